// UI notifications and the originator rules.
//
// Originator fields, copies, kinds, and the originator rules applied by frames and commands when
// they send or relay.
#include <gtest/gtest.h>

#include "QELFeaFeatureUINotification.h"
#include "QELFeaTestEditFrame.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUIReloadResourcesNotification.h"
#include "QELFeaUIValueChangedNotification.h"
#include "ZORVid.h"

namespace {

template <class T>
ZORVar<T> Make() {
  // A new object starts with one reference, and Adopt takes that one over without adding another,
  // so the returned holder is the sole owner. The copy test relies on this when it expects a count
  // of 1.
  return ZORVar<T>::Adopt(new T);
}

// A command tree with a child command, a grid and a widget to name as originators.
struct Originators {
  // Members are initialised in the order written, so root must come before the grid that hangs
  // under it, and the grid before the widget. The command is created without a father and joins
  // the tree in the constructor body.
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaTestEditCommand* command = new QELFeaTestEditCommand("Cmd");
  ZORVidLayGrid* grid = new ZORVidLayGrid(root, "Grid");
  ZORVidWidget* widget = new ZORVidCtlLineEditor(grid, "Editor");
  Originators() { command->SetFather(root); }
  // Deleting the root is the one cleanup for the whole tree. A test may delete the widget earlier,
  // since the tree then no longer holds it.
  ~Originators() { ZORCommandDeletion(root); }
};

TEST(UINotification, FreshNotificationHasNoOriginators) {
  auto n = Make<QELFeaUIValueChangedNotification>();
  EXPECT_EQ(nullptr, n->GetOriginatedCommand());
  EXPECT_EQ(nullptr, n->GetOriginatedFrame());
  EXPECT_EQ(nullptr, n->GetOriginatedWidget());
  EXPECT_EQ(0, n->GetDeleteFlag());
}

TEST(UINotification, DestroyedOriginatorReadsAsNullOthersStay) {
  Originators o;
  auto n = Make<QELFeaUIFocusInNotification>();
  n->SetOriginatedCommand(o.command);
  n->SetOriginatedFrame(o.grid);
  n->SetOriginatedWidget(o.widget);
  EXPECT_EQ(o.widget, n->GetOriginatedWidget());
  // The notification does not keep its originators alive. Deleting the widget must turn that one
  // field into null instead of leaving a dangling pointer, while the command and the grid, still
  // in the tree, read back unchanged.
  ZORCommandDeletion(o.widget);
  EXPECT_EQ(nullptr, n->GetOriginatedWidget());
  EXPECT_EQ(o.command, n->GetOriginatedCommand());
  EXPECT_EQ(o.grid, n->GetOriginatedFrame());
  n->SetOriginatedFrame(nullptr);
  EXPECT_EQ(nullptr, n->GetOriginatedFrame());
}

TEST(UINotification, CopiesShareOriginatorsButNotLaterChanges) {
  Originators o;
  auto source = Make<QELFeaUIValueChangedNotification>();
  source->SetOriginatedCommand(o.command);
  source->SetOriginatedFrame(o.grid);
  source->SetOriginatedWidget(o.widget);

  // Copy construction and assignment are separate ways to fill the same three fields, so both are
  // run and then go through the same checks.
  auto copy = ZORVar<QELFeaUIValueChangedNotification>::Adopt(
      new QELFeaUIValueChangedNotification(*source));
  auto assigned = Make<QELFeaUIValueChangedNotification>();
  *assigned = *source;
  for (auto* n : {copy.get(), assigned.get()}) {
    EXPECT_EQ(o.command, n->GetOriginatedCommand());
    EXPECT_EQ(o.grid, n->GetOriginatedFrame());
    EXPECT_EQ(o.widget, n->GetOriginatedWidget());
    EXPECT_EQ(1u, n->GetRefCount());  // identity is not copied
  }
  // Two fields of the source are cleared, and each copy is asked for one of them. If a copy shared
  // storage with its source, it would now read null.
  source->SetOriginatedWidget(nullptr);
  source->SetOriginatedCommand(nullptr);
  EXPECT_EQ(o.widget, copy->GetOriginatedWidget());
  EXPECT_EQ(o.command, assigned->GetOriginatedCommand());
}

TEST(UINotification, KindsAndMetaObjects) {
  // The order matters: the check after the loop takes element 0 to be the focus-in notification.
  ZORNotification_var kinds[] = {
      ZORNotification_var::Adopt(new QELFeaUIFocusInNotification),
      ZORNotification_var::Adopt(new QELFeaUIFocusOutNotification),
      ZORNotification_var::Adopt(new QELFeaUIValueChangedNotification),
      ZORNotification_var::Adopt(new QELFeaUIReloadResourcesNotification)};
  for (const auto& n : kinds) {
    EXPECT_TRUE(n->IsAKindOf("QELFeaUINotification")) << n->IsA();
    EXPECT_TRUE(n->IsAKindOf("ZORNotification"));
    EXPECT_STREQ("QELFeaModelerUI", n->GetMetaObject().GetModuleName());
    EXPECT_STREQ("QELFeaUINotification", n->GetMetaObject().GetMetaParent()->GetName());
  }
  EXPECT_FALSE(kinds[0]->IsAKindOf("QELFeaUIFocusOutNotification"));
  // This kind derives directly from ZORNotification, not from QELFeaUINotification, so it has no
  // part in the originator rules and a kind test for the UI base must fail on it.
  auto feature = ZORNotification_var::Adopt(new QELFeaFeatureUINotification);
  EXPECT_FALSE(feature->IsAKindOf("QELFeaUINotification"));
  EXPECT_STREQ("ZORNotification", feature->GetMetaObject().GetMetaParent()->GetName());
}

TEST(FeatureUINotification, HoldsTheFeatureStrongly) {
  auto n = Make<QELFeaFeatureUINotification>();
  // The holder starts with an object in it, so reading null afterwards proves that GetFeature
  // overwrote it and did not just leave it alone.
  ZORBaseUnknown_var out = ZORBaseUnknown_var::Adopt(new ZORPathElement);
  n->GetFeature(out);
  EXPECT_EQ(nullptr, out.get());  // a fresh notification holds none

  ZORBaseUnknown* raw = new ZORPathElement;
  ZORBaseUnknown_var feature = ZORBaseUnknown_var::Adopt(raw);
  n->SetFeature(feature);
  feature = nullptr;
  // The new element starts with a count of 1, SetFeature adds the notification's own reference to
  // make 2, and dropping the local holder brings it back to 1.
  EXPECT_EQ(1u, raw->GetRefCount());  // kept alive by the notification
  n->GetFeature(out);
  EXPECT_EQ(raw, out.get());
}

// ---------------------------------------------------------------------------------------------
// The originator rules, row by row: each row fills an outgoing notification by one sender
// operation and checks the three fields.
enum class Sender { Frame, Command };
// Widget and Reset pick a different operation, and Nothing passes a null incoming notification.
// The other four values say which fields of the incoming notification are filled before it is
// relayed.
enum class Relay { Widget, Nothing, CmdFrameWidget, FrameOnly, CommandOnly, WidgetOnly, Reset };
enum class Who { None, Self, InCommand, InFrame, Widget };

struct OriginatorRow {
  const char* name;
  Sender sender;
  Relay relay;
  // The kind matters to a command: it adds itself beside a frame that came without a command when
  // both notifications are focus-in, but not when either one is a value change.
  bool inFocusIn;   // kind of the relayed notification
  bool outFocusIn;  // kind of the notification being sent
  Who command, frame, widget;
};

// The rows pin down two rules. A frame passes the incoming fields on and names itself as frame
// when the incoming notification has neither a command nor a frame. A command also passes them on,
// and names itself as command when the incoming one has no command and either has no frame or both
// kinds are focus-in. For example, a relayed widget alone gives frame Self from a frame, but
// command Self and no frame from a command.
const OriginatorRow kOriginatorRows[] = {
    {"frame for its widget", Sender::Frame, Relay::Widget, false, false, Who::None, Who::Self,
     Who::Widget},
    {"frame relaying full origin", Sender::Frame, Relay::CmdFrameWidget, false, false,
     Who::InCommand, Who::InFrame, Who::Widget},
    {"frame relaying frame only", Sender::Frame, Relay::FrameOnly, false, false, Who::None,
     Who::InFrame, Who::None},
    {"frame relaying command only", Sender::Frame, Relay::CommandOnly, false, false, Who::InCommand,
     Who::None, Who::None},
    {"frame relaying widget only: puts itself in", Sender::Frame, Relay::WidgetOnly, false, false,
     Who::None, Who::Self, Who::Widget},
    {"frame relaying nothing", Sender::Frame, Relay::Nothing, false, false, Who::None, Who::Self,
     Who::None},
    {"frame reset", Sender::Frame, Relay::Reset, false, false, Who::None, Who::None, Who::None},
    {"command for a widget", Sender::Command, Relay::Widget, false, false, Who::Self, Who::None,
     Who::Widget},
    {"command relaying full origin", Sender::Command, Relay::CmdFrameWidget, false, false,
     Who::InCommand, Who::InFrame, Who::Widget},
    {"command relaying focus-in with frame, no command", Sender::Command, Relay::FrameOnly, true,
     true, Who::Self, Who::InFrame, Who::None},
    {"command relaying value change with frame, no command", Sender::Command, Relay::FrameOnly,
     false, false, Who::None, Who::InFrame, Who::None},
    {"command relaying focus-in as value change", Sender::Command, Relay::FrameOnly, true, false,
     Who::None, Who::InFrame, Who::None},
    {"command relaying origin without frame", Sender::Command, Relay::WidgetOnly, false, false,
     Who::Self, Who::None, Who::Widget},
    {"command relaying command only", Sender::Command, Relay::CommandOnly, true, true,
     Who::InCommand, Who::None, Who::None},
    {"command relaying nothing", Sender::Command, Relay::Nothing, false, false, Who::Self,
     Who::None, Who::None},
    {"command reset", Sender::Command, Relay::Reset, false, false, Who::None, Who::None, Who::None},
};

class OriginatorRules : public ::testing::TestWithParam<OriginatorRow> {};

// Returns a raw pointer that still carries its first reference, so the caller must adopt it.
QELFeaUINotification* NewNotification(bool iFocusIn) {
  if (iFocusIn) return new QELFeaUIFocusInNotification;
  return new QELFeaUIValueChangedNotification;
}

TEST_P(OriginatorRules, FillsTheThreeFields) {
  const OriginatorRow& row = GetParam();
  ZORCommand* root = new ZORCommand(nullptr, "root");
  auto* frame = new QELFeaTestEditFrame(root, "Frame");
  auto* command = new QELFeaTestEditCommand("Cmd");
  command->SetFather(root);
  auto* inCommand = new QELFeaTestEditCommand("InCmd");
  inCommand->SetFather(root);
  auto* inFrame = new QELFeaTestEditFrame(root, "InFrame");
  ZORVidWidget* widget = new ZORVidCtlLineEditor(inFrame, "W");

  auto in = ZORVar<QELFeaUINotification>::Adopt(NewNotification(row.inFocusIn));
  auto out = ZORVar<QELFeaUINotification>::Adopt(NewNotification(row.outFocusIn));
  // Stale values that every rule must overwrite.
  out->SetOriginatedCommand(inCommand);
  out->SetOriginatedFrame(inFrame);
  out->SetOriginatedWidget(widget);
  // A field not set here stays null, as in a fresh notification. Widget, Nothing and Reset fall to
  // the default because their calls below do not read the incoming notification.
  switch (row.relay) {
    case Relay::CmdFrameWidget:
      in->SetOriginatedCommand(inCommand);
      in->SetOriginatedFrame(inFrame);
      in->SetOriginatedWidget(widget);
      break;
    case Relay::FrameOnly:
      in->SetOriginatedFrame(inFrame);
      break;
    case Relay::CommandOnly:
      in->SetOriginatedCommand(inCommand);
      break;
    case Relay::WidgetOnly:
      in->SetOriginatedWidget(widget);
      break;
    default:
      break;
  }

  HRESULT rc = E_FAIL;
  if (row.sender == Sender::Frame) {
    // SetNotificationData is overloaded on its second argument, a widget or a notification. The
    // conditional expression below keeps the notification's pointer type even when its value is
    // null, so the Nothing row still reaches the relaying overload.
    if (row.relay == Relay::Widget)
      rc = frame->SetNotificationData(*out, widget);
    else if (row.relay == Relay::Reset)
      rc = frame->ResetNotificationData(*out);
    else
      rc = frame->SetNotificationData(*out, row.relay == Relay::Nothing ? nullptr : in.get());
  } else {
    if (row.relay == Relay::Widget)
      rc = command->SetNotificationData(*out, widget);
    else if (row.relay == Relay::Reset)
      rc = command->ResetNotificationData(*out);
    else
      rc = command->SetNotificationData(*out, row.relay == Relay::Nothing ? nullptr : in.get());
  }
  ASSERT_EQ(S_OK, rc);

  // Frames, commands and widgets have different static types, so everything is brought to
  // ZORBaseUnknown before comparing. The lambda asUnknown does the same for the getters' results,
  // and a null pointer stays null through the conversion.
  ZORBaseUnknown* self = row.sender == Sender::Frame ? static_cast<ZORBaseUnknown*>(frame)
                                                     : static_cast<ZORBaseUnknown*>(command);
  auto expected = [&](Who who) -> ZORBaseUnknown* {
    switch (who) {
      case Who::Self:
        return self;
      case Who::InCommand:
        return static_cast<ZORBaseUnknown*>(inCommand);
      case Who::InFrame:
        return static_cast<ZORBaseUnknown*>(inFrame);
      case Who::Widget:
        return static_cast<ZORBaseUnknown*>(widget);
      default:
        return nullptr;
    }
  };
  auto asUnknown = [](auto* p) -> ZORBaseUnknown* { return p; };
  EXPECT_EQ(expected(row.command), asUnknown(out->GetOriginatedCommand())) << row.name;
  EXPECT_EQ(expected(row.frame), asUnknown(out->GetOriginatedFrame())) << row.name;
  EXPECT_EQ(expected(row.widget), asUnknown(out->GetOriginatedWidget())) << row.name;
  ZORCommandDeletion(root);
}

// The prefix makes the parameterised suite Table/OriginatorRules, so the plain test below can use
// the name OriginatorRules as a suite of its own.
INSTANTIATE_TEST_SUITE_P(Table, OriginatorRules, ::testing::ValuesIn(kOriginatorRows));

TEST(OriginatorRules, DeepestOriginSurvivesRelays) {
  // A widget of a frame nested three levels down: every relay keeps that widget and frame.
  ZORCommand* root = new ZORCommand(nullptr, "root");
  auto* top = new QELFeaTestEditFrame(root, "Top");
  auto* middle = new QELFeaTestEditFrame(top, "Middle");
  auto* deep = new QELFeaTestEditFrame(middle, "Deep");
  ZORVidWidget* widget = new ZORVidCtlLineEditor(deep, "W");
  ZORVidWidget* seenWidget = nullptr;
  ZORVidLayCollection* seenFrame = nullptr;

  // Each level relays what its child sent with its own notification object.
  middle->AddAnalyseNotificationCB(deep, deep->GetValueChangedNotification(),
                                   [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
                                     // Passing the received notification, not a widget, selects
                                     // the relaying form. It already names a frame, so middle
                                     // copies the originators into its own notification and does
                                     // not put itself in.
                                     middle->PackageAndSendNotification(
                                         middle->GetFather(), middle->GetValueChangedNotification(),
                                         n);
                                   });
  top->AddAnalyseNotificationCB(middle, middle->GetValueChangedNotification(),
                                [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
                                  top->PackageAndSendNotification(
                                      top->GetFather(), top->GetValueChangedNotification(), n);
                                });
  root->AddAnalyseNotificationCB(top, top->GetValueChangedNotification(),
                                 [&](ZORCommand*, ZORNotification* n, ZORCallbackData) {
                                   auto* ui = dynamic_cast<QELFeaUINotification*>(n);
                                   seenWidget = ui->GetOriginatedWidget();
                                   seenFrame = ui->GetOriginatedFrame();
                                 });
  // This starts the chain: deep names itself as frame and the editor as widget, then middle and
  // top relay in turn. The callbacks run inside this call, so the two seen pointers can be checked
  // right after it. Had a level put itself in, seenFrame would be top or middle.
  ASSERT_EQ(S_OK, deep->PackageAndSendNotification(deep->GetFather(),
                                                   deep->GetValueChangedNotification(), widget));
  EXPECT_EQ(widget, seenWidget);
  EXPECT_EQ(deep, seenFrame);
  ZORCommandDeletion(root);
}

}  // namespace
