// The connection holder: what it registers is delivered until the holder goes, removal by
// sender, moves, and callbacks whose sender is already destroyed.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ZORCommand.h"
#include "detail/QELFeaConnections.h"

namespace {

// Both senders are created as children of the receiver, and TearDown deletes just the receiver
// explicitly, then gives up the one notification that all of them share.
struct ConnectionsTest : ::testing::Test {
  ZORCommand* receiver = new ZORCommand(nullptr, "receiver");
  ZORCommand* a = new ZORCommand(receiver, "a");
  ZORCommand* b = new ZORCommand(receiver, "b");
  ZORNotification* notification = new ZORNotification;
  std::vector<const char*> heard;

  void TearDown() override {
    ZORCommandDeletion(receiver);
    notification->Release();
  }
  // The returned callback captures the fixture and the bare pointer, so the text must outlive the
  // registration; string literals do.
  ZORCallbackFunction Hear(const char* iWhat) {
    return
        [this, iWhat](ZORCommand*, ZORNotification*, ZORCallbackData) { heard.push_back(iWhat); };
  }
  // The notification is the same for both senders, so what is heard depends on the sender each
  // callback was registered for. Both senders must still exist.
  void SendFromBoth() {
    a->SendNotification(receiver, notification);
    b->SendNotification(receiver, notification);
  }
};

TEST_F(ConnectionsTest, CallbacksLiveAsLongAsTheHolder) {
  // Counts are compared with this starting value, so callbacks the command may hold on its own do
  // not matter.
  const int before = receiver->GetCallbackCount();
  {
    QELFeaConnections connections(receiver);
    EXPECT_NE(0, connections.Connect(a, notification, Hear("a")));
    EXPECT_NE(0, connections.Connect(b, notification, Hear("b")));
    EXPECT_EQ(2u, connections.Size());
    SendFromBoth();
    EXPECT_EQ((std::vector<const char*>{"a", "b"}), heard);
  }
  EXPECT_EQ(before, receiver->GetCallbackCount());
  heard.clear();
  SendFromBoth();
  EXPECT_TRUE(heard.empty());
}

TEST_F(ConnectionsTest, NothingIsRegisteredWithoutReceiverSenderOrNotification) {
  const int before = receiver->GetCallbackCount();
  // This holder has no receiver, so Connect has nowhere to register and answers 0, the cookie for
  // "nothing registered".
  QELFeaConnections unbound;
  EXPECT_EQ(0, unbound.Connect(a, notification, Hear("a")));
  QELFeaConnections connections(receiver);
  EXPECT_EQ(0, connections.Connect(nullptr, notification, Hear("any")));
  EXPECT_EQ(0, connections.Connect(a, nullptr, Hear("any")));
  // Adopting cookie 0 must add no entry, otherwise the holder would list a callback that was never
  // registered.
  connections.Adopt(a, 0);
  EXPECT_TRUE(connections.IsEmpty());
  EXPECT_TRUE(unbound.IsEmpty());
  EXPECT_EQ(before, receiver->GetCallbackCount());
}

TEST_F(ConnectionsTest, DisconnectingOneSenderKeepsTheOthers) {
  QELFeaConnections connections(receiver);
  connections.Connect(a, notification, Hear("a1"));
  connections.Connect(b, notification, Hear("b"));
  // With a connected twice and b once, Disconnect(a) must drop two of the three entries, leaving b
  // at index 0.
  connections.Connect(a, notification, Hear("a2"));
  connections.Disconnect(a);
  ASSERT_EQ(1u, connections.Size());
  EXPECT_EQ(b, connections[0].sender);
  SendFromBoth();
  EXPECT_EQ((std::vector<const char*>{"b"}), heard);
}

TEST_F(ConnectionsTest, AdoptedCallbacksAreRemovedLikeOwnOnes) {
  const int before = receiver->GetCallbackCount();
  {
    QELFeaConnections connections(receiver);
    // The callback is registered directly on the receiver; Adopt only hands its cookie to the
    // holder, whose end must then remove it.
    connections.Adopt(a, receiver->AddAnalyseNotificationCB(a, notification, Hear("a")));
  }
  EXPECT_EQ(before, receiver->GetCallbackCount());
}

TEST_F(ConnectionsTest, AMoveHandsTheCallbacksOverOnce) {
  const int before = receiver->GetCallbackCount();
  QELFeaConnections target(receiver);
  target.Connect(b, notification, Hear("old b"));
  {
    QELFeaConnections source(receiver);
    source.Connect(a, notification, Hear("a"));
    QELFeaConnections moved(std::move(source));
    EXPECT_TRUE(source.IsEmpty());
    target = std::move(moved);  // the target's own callback goes first
  }
  // By now source and moved are both destroyed. Hearing "a" once shows that neither removed the
  // callback it had handed over, and that "old b" went with the assignment.
  SendFromBoth();
  EXPECT_EQ((std::vector<const char*>{"a"}), heard);
  target.DisconnectAll();
  EXPECT_EQ(before, receiver->GetCallbackCount());
}

TEST_F(ConnectionsTest, ASenderDestroyedFirstLeavesNothingBehind) {
  const int before = receiver->GetCallbackCount();
  {
    QELFeaConnections connections(receiver);
    connections.Connect(a, notification, Hear("a"));
    // The exchange clears the fixture's pointer before the sender dies. SendFromBoth would use
    // that pointer, so only b sends below.
    ZORCommandDeletion(std::exchange(a, nullptr));
    b->SendNotification(receiver, notification);
  }
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(before, receiver->GetCallbackCount());
}

TEST_F(ConnectionsTest, ReleasedCallbacksStayRegistered) {
  const int before = receiver->GetCallbackCount();
  int cookie = 0;
  {
    QELFeaConnections connections(receiver);
    cookie = connections.Connect(a, notification, Hear("a"));
    connections.Release();
  }
  // After Release the holder's end removes nothing, so one callback is left over and has to be
  // removed by its cookie.
  EXPECT_EQ(before + 1, receiver->GetCallbackCount());
  receiver->RemoveAnalyseNotificationCB(cookie);
}

}  // namespace
