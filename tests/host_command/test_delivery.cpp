// Notification delivery up the command tree, and ownership by the father.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ZORCommand.h"

namespace {

// A chain of three commands, root over middle over leaf, and one notification. The members are
// initialized in the order of declaration, so each father exists before its child is built.
struct Tree {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  ZORCommand* middle = new ZORCommand(root, "middle");
  ZORCommand* leaf = new ZORCommand(middle, "leaf");
  ZORNotification* note = new ZORNotification;
  ~Tree() {
    // Deleting root takes middle and leaf with it, so a test may delete either of them earlier
    // without upsetting this destructor. The notification is no part of the tree and is released
    // separately.
    ZORCommandDeletion(root);
    note->Release();
  }
};

TEST(Delivery, TravelsUpToTheFirstReceiverWithACallback) {
  Tree t;
  std::vector<std::string> seen;
  t.root->AddAnalyseNotificationCB(t.leaf, t.note,
                                   [&](ZORCommand* s, ZORNotification*, ZORCallbackData) {
                                     seen.push_back("root from " + s->GetName().str());
                                   });
  // The sender is the command the call is made on. Neither leaf nor middle has a callback yet, so
  // the notification climbs to root.
  t.leaf->SendNotification(t.leaf, t.note);
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("root from leaf", seen[0]);

  // A nearer receiver with a matching callback stops the travel.
  t.middle->AddAnalyseNotificationCB(
      t.leaf, t.note,
      [&](ZORCommand*, ZORNotification*, ZORCallbackData) { seen.push_back("middle"); });
  // The callback on root is still registered, but middle now answers first, so "root from leaf"
  // must not appear a second time.
  t.leaf->SendNotification(t.leaf, t.note);
  EXPECT_EQ((std::vector<std::string>{"root from leaf", "middle"}), seen);
}

TEST(Delivery, MatchesSenderAndNotificationObject) {
  Tree t;
  ZORNotification* other = new ZORNotification;
  int calls = 0;
  t.root->AddAnalyseNotificationCB(
      t.middle, t.note, [&](ZORCommand*, ZORNotification*, ZORCallbackData) { ++calls; });
  // The callback waits for middle together with t.note. Each of these two calls gets one of the
  // pair wrong, which shows that both are compared.
  t.leaf->SendNotification(t.root, t.note);   // other sender
  t.middle->SendNotification(t.root, other);  // other notification
  EXPECT_EQ(0, calls);
  t.middle->SendNotification(t.root, t.note);
  EXPECT_EQ(1, calls);
  other->Release();
}

TEST(Delivery, CallbackRemovedOrReceiverDeletedDuringDelivery) {
  Tree t;
  int first = 0, second = 0;
  // Declared ahead of both registrations because the first callback captures it by reference,
  // while its value only arrives with the second registration.
  int cookie2 = 0;
  t.middle->AddAnalyseNotificationCB(t.leaf, t.note,
                                     [&](ZORCommand*, ZORNotification*, ZORCallbackData) {
                                       ++first;
                                       // Callbacks run in registration order, so the second is
                                       // still waiting when it is removed here. The removal has to
                                       // count within the delivery under way, which is why second
                                       // stays 0.
                                       t.middle->RemoveAnalyseNotificationCB(cookie2);
                                     });
  cookie2 = t.middle->AddAnalyseNotificationCB(
      t.leaf, t.note, [&](ZORCommand*, ZORNotification*, ZORCallbackData) { ++second; });
  t.leaf->SendNotification(t.leaf, t.note);
  EXPECT_EQ(1, first);
  EXPECT_EQ(0, second);

  // The receiver deletes itself (and the sender below it) while handling the notification.
  t.middle->AddAnalyseNotificationCB(t.leaf, t.note,
                                     [&](ZORCommand*, ZORNotification*, ZORCallbackData) {
                                       // Deleting middle also deletes leaf, so both the receiver
                                       // and the sender vanish while SendNotification is still
                                       // running on leaf. The delivery must not touch either of
                                       // them afterwards.
                                       ZORCommandDeletion(t.middle);
                                       t.middle = nullptr;
                                       t.leaf = nullptr;
                                     });
  // A copy of the pointer, since the callback sets t.leaf to null. It must not be dereferenced
  // once the call returns.
  ZORCommand* leaf = t.leaf;
  leaf->SendNotification(leaf, t.note);
  EXPECT_EQ(nullptr, t.middle);
  EXPECT_TRUE(t.root->GetChildren().empty());
}

TEST(Delivery, RemovingManyCallbacksKeepsTheOthersInOrder) {
  Tree t;
  std::vector<int> fired;
  std::vector<int> cookies;
  for (int i = 0; i < 10; ++i)
    cookies.push_back(t.root->AddAnalyseNotificationCB(
        t.leaf, t.note,
        [&fired, i](ZORCommand*, ZORNotification*, ZORCallbackData) { fired.push_back(i); }));
  // Takes out seven of the ten, both single ones and runs of neighbours, and leaves 0, 2 and 7.
  for (int i : {1, 3, 4, 5, 6, 8, 9}) t.root->RemoveAnalyseNotificationCB(cookies[i]);
  t.root->RemoveAnalyseNotificationCB(cookies[3]);  // twice: no effect
  t.root->RemoveAnalyseNotificationCB(-7);          // unknown: no effect
  // 10 - 7 = 3, so the repeated and the unknown cookie removed nothing more.
  EXPECT_EQ(3, t.root->GetCallbackCount());
  t.leaf->SendNotification(t.leaf, t.note);
  EXPECT_EQ((std::vector<int>{0, 2, 7}), fired);
}

// Callbacks of several senders and of any sender, added and removed in the orders a frame's
// rows, an undo and a rebuild use: each delivery runs exactly the live callbacks matching its
// sender, in registration order, as a plain list of them would.
TEST(Delivery, CallbacksOfManySendersStayExactThroughRemovalsAndAdditions) {
  struct Step {
    bool add;
    int sender;  // index into the senders, -1 for any sender
    int id;      // the callback added, or removed
  };
  auto adds = [](int iFrom, int iTo, int iSenders) {
    std::vector<Step> steps;
    // Deals the ids out in turn to any sender and then to each sender. With three senders, ids 0,
    // 1, 2, 3 give -1, 0, 1, 2, and id 4 starts again at -1.
    for (int id = iFrom; id < iTo; ++id) steps.push_back({true, id % (iSenders + 1) - 1, id});
    return steps;
  };
  auto removes = [](std::initializer_list<int> iIds) {
    std::vector<Step> steps;
    // The sender is not read when a callback is removed; the id alone finds the cookie.
    for (int id : iIds) steps.push_back({false, 0, id});
    return steps;
  };
  auto join = [](std::vector<std::vector<Step>> iParts) {
    std::vector<Step> steps;
    for (auto& part : iParts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
  };
  const int kSenders = 3;
  // By the dealing above, ids 1, 5 and 9 are all that sender 0 has among the first twelve, and 11,
  // 10, 9 and 8 are the last of each of the four groups. Changing kSenders would change what these
  // id lists stand for.
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"each chain's last removed, then one added after it",
       join({adds(0, 12, kSenders), removes({11, 10, 9, 8}), adds(12, 16, kSenders)})},
      {"a chain's first and middle removed", join({adds(0, 12, kSenders), removes({1, 5, 0})})},
      {"a sender's every callback removed, then new ones",
       join({adds(0, 12, kSenders), removes({1, 5, 9}), adds(12, 20, kSenders)})},
      {"oldest first, past a compaction, then more",
       join({adds(0, 16, kSenders), removes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
             adds(16, 24, kSenders)})},
      {"newest first, past a compaction",
       join({adds(0, 16, kSenders), removes({15, 14, 13, 12, 11, 10, 9, 8, 7})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZORCommand* receiver = new ZORCommand(nullptr, "receiver");
    std::vector<ZORCommand*> senders;
    for (int k = 0; k < kSenders; ++k) senders.push_back(new ZORCommand(receiver, "sender"));
    ZORNotification* note = new ZORNotification;
    std::vector<int> fired;
    std::map<int, int> cookieOf;            // id -> cookie
    // The plain list that the receiver is checked against: it gets the same additions and removals
    // and is searched in the simplest way.
    std::vector<std::pair<int, int>> live;  // (id, sender) in registration order
    for (const Step& step : c.steps) {
      if (step.add) {
        // Registering with a null sender makes the callback answer to every sender.
        ZORCommand* sender = step.sender < 0 ? nullptr : senders[static_cast<size_t>(step.sender)];
        // The callback runs long after this step of the loop, so it captures the id by value.
        const int id = step.id;
        cookieOf[id] = receiver->AddAnalyseNotificationCB(
            sender, note,
            [&fired, id](ZORCommand*, ZORNotification*, ZORCallbackData) { fired.push_back(id); });
        live.emplace_back(id, step.sender);
      } else {
        // at() throws if a case removes an id that it never added, so a mistake in the table
        // cannot pass unnoticed.
        receiver->RemoveAnalyseNotificationCB(cookieOf.at(step.id));
        std::erase_if(live, [&](const auto& l) { return l.first == step.id; });
      }
    }
    EXPECT_EQ(static_cast<int>(live.size()), receiver->GetCallbackCount());
    for (int k = 0; k < kSenders; ++k) {
      std::vector<int> expected;
      // Callbacks for any sender are mixed in by registration order, not put before or after the
      // sender's own. With ids 1, 5 and 0 removed from twelve, sender 0 expects 4, 8, 9.
      for (const auto& [id, sender] : live)
        if (sender < 0 || sender == k) expected.push_back(id);
      fired.clear();
      senders[static_cast<size_t>(k)]->SendNotification(receiver, note);
      EXPECT_EQ(expected, fired) << "sender " << k;
    }
    // The senders are children of the receiver and go with it.
    ZORCommandDeletion(receiver);
    note->Release();
  }
}

TEST(Delivery, DroppedWithoutFather) {
  ZORCommand* lone = new ZORCommand(nullptr, "lone");
  ZORNotification* note = new ZORNotification;
  lone->SendNotification(lone, note);  // nobody listens: no effect
  ZORCommandDeletion(lone);
  note->Release();
}

TEST(Ownership, FatherOwnsChildrenAndDelayedDestructionRunsInTheLoop) {
  ZORCommand* root = new ZORCommand(nullptr, "root");
  ZORCommand* child = new ZORCommand(root, "child");
  // A weak reference watches the child without keeping it alive.
  ZORBaseUnknown_WR weak(child);
  child->RequestDelayedDestruction();
  EXPECT_FALSE(weak.IsEmpty());
  // The request alone destroys nothing; the child goes when the loop runs, and the result counts
  // the one request handled.
  EXPECT_EQ(1, ZOREventLoop::ProcessPendingEvents());
  EXPECT_TRUE(weak.IsEmpty());
  EXPECT_TRUE(root->GetChildren().empty());

  ZORCommand* moved = new ZORCommand(nullptr, "moved");
  // Taking a father hands over ownership, so deleting root must destroy this command as well.
  moved->SetFather(root);
  ZORBaseUnknown_WR weakMoved(moved);
  ZORCommandDeletion(root);
  EXPECT_TRUE(weakMoved.IsEmpty());
}

// The tree revision moves with every command that joins or leaves a father, and only then.
TEST(Ownership, TheTreeRevisionMovesWhenTheTreeChanges) {
  Tree tree;
  unsigned long seen = ZORCommand::GetTreeRevision();
  // Remembers the revision it has just read, so each call reports only what changed since the call
  // before it.
  const auto moved = [&seen] {
    const unsigned long now = ZORCommand::GetTreeRevision();
    const bool changed = now != seen;
    seen = now;
    return changed;
  };
  tree.leaf->SendNotification(tree.root, tree.note);
  tree.middle->SetName("renamed");
  EXPECT_FALSE(moved()) << "deliveries and names leave the tree as it is";
  auto* loose = new ZORCommand(nullptr, "loose");
  EXPECT_FALSE(moved()) << "a command without a father is in no tree";
  loose->SetFather(tree.leaf);
  EXPECT_TRUE(moved());
  loose->SetFather(tree.root);
  EXPECT_TRUE(moved());
  ZORCommandDeletion(loose);
  EXPECT_TRUE(moved());
  // The pointer is not kept because middle owns the child from its construction on.
  new ZORCommand(tree.middle, "child");
  EXPECT_TRUE(moved());
  tree.middle->RequestDelayedDestruction();
  EXPECT_FALSE(moved());
  // One request is counted, although middle takes its remaining children with it.
  EXPECT_EQ(1, ZOREventLoop::ProcessPendingEvents());
  EXPECT_TRUE(moved());
}

}  // namespace
