// Literals: values in units, the user's edit and its notifications, the embedded editor.
#include <gtest/gtest.h>

#include "QELFeaVid.h"
#include "VidRecorder.h"

namespace {
using Events = std::vector<std::string>;

// Drives number fields as a user would, through ZORVidUser, and compares three results: the value
// stored in the parameter, the text shown, and the notifications kept by the recorder. Lengths are
// stored in metres but typed and shown in the current unit, millimetres unless a test changes it,
// so typing 5 stores 0.005. Tests bind a literal to the fixture's parameter or let it have its
// own, then type, and Take returns what was recorded since the previous Take.
struct VidLiteralTest : ::testing::Test {
  void SetUp() override {
    ZORINveMagnitude_var length = ZORParmDictionary::FindMagnitude("LENGTH");
    ASSERT_TRUE(length);
    // This changes the dictionary's LENGTH magnitude itself and not something of the fixture, so
    // TearDown has to reset it or later tests would start in millimetres.
    length->SetCurrentUnit(length->FindUnit("mm"));
    parm = ZORParmDictionary::GetVolatileFactory().CreateParm("Thickness", "LENGTH");
    ASSERT_TRUE(parm);
  }
  void TearDown() override {
    ZORVidUser::Reset();
    ZORParmDictionary::ResetCurrentUnits();
    ZOREventLoop::ProcessPendingEvents();
  }
  void Listen(QELExsVidLiteral* l) {
    recorder.Listen(l, l->GetFocusInNotification());
    recorder.Listen(l, l->GetModifyFeatureNotification());
    recorder.Listen(l, l->GetExitEditModeNotification());
  }
  ZORVar<ZORVidLayGrid> root = ZORVar<ZORVidLayGrid>::Adopt(new ZORVidLayGrid(nullptr, "Root"));
  ZORINveParm_var parm;
  // Declared after root because it is built from it; members are destroyed in reverse order, so
  // the recorder goes before the grid.
  VidRecorder recorder{root};
};
}  // namespace

TEST_F(VidLiteralTest, TypedValuesAreReadInTheCurrentUnitOrTheUnitGiven) {
  auto* literal = new QELExsVidLiteral(root, "Editor");
  ASSERT_EQ(literal->SetNveParm(parm), S_OK);
  // The text shown is always in the current unit, whatever was typed: 0.25 m is stored as 0.25 and
  // shown as 250 mm. Spaces around the text, or none before the unit, make no difference, and -1e1
  // is read as -10 mm.
  const struct {
    const char* typed;
    double stored;
    const char* shown;
  } cases[] = {
      {"5 mm", 0.005, "5 mm"},    {"5", 0.005, "5 mm"},      {" 2.5mm ", 0.0025, "2.5 mm"},
      {"0.25 m", 0.25, "250 mm"}, {"-1e1", -0.01, "-10 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(ZORVidUser::Type(literal, c.typed));
    EXPECT_DOUBLE_EQ(parm->GetValue(), c.stored);
    EXPECT_EQ(literal->GetText(), c.shown);
    EXPECT_EQ(literal->GetInputError(), "");
  }
}

// ModifyFeature comes between the other two, so whoever handles the end of the edit already finds
// the new value announced.
TEST_F(VidLiteralTest, AnEditSendsFocusInModifyFeatureThenExitEditMode) {
  auto* literal = new QELExsVidLiteral(root, "Editor");
  literal->SetNveParm(parm);
  Listen(literal);
  ZORVidUser::Type(literal, "7");
  EXPECT_EQ(recorder.Take(),
            (Events{"Editor:FocusIn", "Editor:ModifyFeature", "Editor:ExitEditMode"}));
}

TEST_F(VidLiteralTest, RefusedTextStaysWithItsReasonAndKeepsTheValue) {
  auto* literal = new QELExsVidLiteral(root, "Editor");
  literal->SetNveParm(parm);
  // SetValue takes metres, so this shows as 3 mm. It comes before Listen to keep the recorder
  // empty for the first case.
  literal->SetValue(0.003);
  Listen(literal);
  // Reasons are compared as beginnings only, since the list of units after them is longer. 1e999
  // is too large for a double and is refused as no number instead of being stored as infinity.
  const struct {
    const char* typed;
    const char* reason;
  } cases[] = {
      {"abc", "\"abc\" is not a number (units: m"},
      {"5 kg", "\"kg\" is not a unit of LENGTH (m, mm"},
      {"", "\"\" is not a number"},
      {"1e999", "\"1e999\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ZORVidUser::Type(literal, c.typed);
    EXPECT_DOUBLE_EQ(parm->GetValue(), 0.003);
    // The text stays where it was typed, with the reason and the units the field takes.
    EXPECT_EQ(literal->GetText(), c.typed);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(literal->GetInputErrorAndUnits().str().rfind(c.reason, 0), 0u)
        << literal->GetInputErrorAndUnits();
    EXPECT_NE(literal->GetInputErrorAndUnits().str().find(" mm"), std::string::npos);
    EXPECT_EQ(literal->GetInputErrorAndUnits().str().rfind(literal->GetInputError().str(), 0), 0u);
    EXPECT_NE(ZORVidDumpTree(literal).find("refused=\""), std::string::npos);
    // ModifyFeature is missing because nothing was stored; the edit still opens and closes.
    EXPECT_EQ(recorder.Take(), (Events{"Editor:FocusIn", "Editor:ExitEditMode"}));
    // Escape: the stored value shows again, the refusal is gone.
    literal->RestoreValue();
    EXPECT_EQ(literal->GetText(), "3 mm");
    EXPECT_EQ(literal->GetInputError(), "");
    EXPECT_EQ(ZORVidDumpTree(literal).find("refused="), std::string::npos);
  }
  // A parameter driven by a formula refuses the write.
  parm->SetDrivenByFormula(true);
  // The text itself is valid here; the parameter refuses the write. The reason then stands alone,
  // since no choice of unit would help.
  ZORVidUser::Type(literal, "9");
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.003);
  EXPECT_EQ(literal->GetText(), "9");
  EXPECT_EQ(literal->GetInputError(), "the value is driven by a formula");
  EXPECT_EQ(literal->GetInputErrorAndUnits(), "the value is driven by a formula");
  EXPECT_EQ(recorder.Take(), (Events{"Editor:FocusIn", "Editor:ExitEditMode"}));
}

TEST_F(VidLiteralTest, ARefusalEndsWithAnAcceptedEditOrANewStoredValue) {
  // The last two arguments are the read-only flag and the initial value in metres, so the field
  // starts at 2 mm.
  auto* literal = new QELFeaVidLiteral(root, "DepthEditor", "LENGTH", 0, 0.002);
  int refusalChanges = 0;
  // Other state changes reach this listener as well; filtering by name leaves one count for a
  // refusal appearing and one for it going away.
  literal->AddChangeListener([&](ZORVidWidget*, const ZORString& iWhat) {
    if (iWhat.str() == "InputError") ++refusalChanges;
  });
  ZORVidUser::Type(literal, "3 inch");
  EXPECT_EQ(literal->GetText(), "3 inch");
  EXPECT_NE(literal->GetInputError(), "");
  EXPECT_EQ(refusalChanges, 1);  // the module literal tells its own listeners
  EXPECT_TRUE(ZORVidUser::Type(literal, "4"));
  EXPECT_EQ(literal->GetText(), "4 mm");
  EXPECT_EQ(literal->GetInputError(), "");
  EXPECT_EQ(refusalChanges, 2);

  ZORVidUser::Type(literal, "x");
  EXPECT_EQ(literal->GetText(), "x");
  // A value written by code also ends a refusal: the typed x is discarded and the new value is
  // shown.
  literal->SetValue(0.007);  // written by the program (a measurement)
  EXPECT_EQ(literal->GetText(), "7 mm");
  EXPECT_EQ(literal->GetInputError(), "");
  ZORVidUser::Type(literal, "y");
  literal->RestoreValue();
  EXPECT_EQ(literal->GetText(), "7 mm");
  EXPECT_EQ(literal->GetInputError(), "");
}

TEST_F(VidLiteralTest, TheLiteralFollowsItsParameterAndUnbindingKeepsTheValue) {
  auto* literal = new QELExsVidLiteral(root, "Editor");
  literal->SetNveParm(parm);
  // Written to the parameter and not through the literal, which must notice and refresh its text.
  parm->Valuate(0.012);
  EXPECT_EQ(literal->GetText(), "12 mm");
  ASSERT_EQ(literal->SetNveParm(nullptr), S_OK);
  parm->Valuate(1.0);
  // The literal keeps the last value it saw while bound, 0.012, and no longer follows the
  // parameter to 1.0.
  EXPECT_DOUBLE_EQ(literal->GetValue(), 0.012);
  // An unbound literal without magnitude shows the bare number and edits its own value.
  EXPECT_TRUE(ZORVidUser::Type(literal, "4"));
  EXPECT_DOUBLE_EQ(literal->GetValue(), 4.0);
  EXPECT_EQ(literal->GetText(), "4");
  EXPECT_DOUBLE_EQ(parm->GetValue(), 1.0);
  // Without a magnitude there are no units to convert from, so even mm is refused.
  ZORVidUser::Type(literal, "4 mm");
  EXPECT_NE(literal->GetInputError(), "");

  auto text = ZORParmDictionary::GetVolatileFactory().CreateString("S", "x");
  // Only a parameter with a numeric value can be bound; a string parameter is turned down.
  EXPECT_EQ(literal->SetNveParm(text), E_INVALIDARG);
}

TEST_F(VidLiteralTest, SettingAMagnitudeGivesTheLiteralAParameterOfIt) {
  QELExsVidLiteral literal;  // a literal created on its own, without parent
  // Stored in the literal itself, as there is no parameter yet. The parameter created by
  // SetMagnitude takes this value over, and 0.5 is then read as metres and shown as 500 mm.
  literal.SetValue(0.5);
  EXPECT_EQ(literal.GetNveParm(), nullptr);
  EXPECT_EQ(literal.SetMagnitude("NO_SUCH_MAGNITUDE"), E_INVALIDARG);
  ASSERT_EQ(literal.SetMagnitude("LENGTH"), S_OK);
  ASSERT_NE(literal.GetNveParm(), nullptr);
  EXPECT_EQ(literal.GetMagnitudeName(), "LENGTH");
  EXPECT_DOUBLE_EQ(literal.GetNveParm()->GetValue(), 0.5);
  EXPECT_EQ(literal.GetText(), "500 mm");
}

// The nesting is module literal, inner literal, grid, line editor. Code that walks down to the
// text field relies on each level and on the editor coming first in row order.
TEST_F(VidLiteralTest, ALiteralEmbedsAGridWhoseFirstWidgetIsItsLineEditor) {
  auto* literal = new QELFeaVidLiteral(root, "ForceEditor", "LENGTH", 0, 0.002);
  auto* inner = dynamic_cast<QELExsVidLiteral*>(literal->GetEmbededWidget());
  ASSERT_NE(inner, nullptr);
  auto* grid = dynamic_cast<ZORVidLayGrid*>(inner->GetEmbededWidget());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid, inner->GetEmbeddedGrid());
  auto rows = ZORVar<ZORVidLayGridRowIterator>::Adopt(grid->GetRowIterator());
  ZORVidWidget* first = rows->Next();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsAKindOf("ZORVidCtlLineEditor"));
  EXPECT_EQ(first, inner->GetLineEditor());
  EXPECT_EQ(literal->GetText(), "2 mm");
}

TEST_F(VidLiteralTest, TheModuleLiteralRelaysItsInnerLiteralAndHonoursReadOnly) {
  root->SetConstraints(new ZORVidCtlLabel(root, "Label"), ZORVidLayGridConstraints(0, 0));
  auto* literal = new QELFeaVidLiteral(root, "ForceEditor", "LENGTH");
  // The literal places itself in the grid it was created under; the dump below shows the resulting
  // cell.
  ASSERT_EQ(literal->SetConstraints(ZORVidLayGridConstraints(1, 0, 1, 1, 1, 1, 1, 0)), S_OK);
  ASSERT_EQ(literal->SetNveParm(parm), S_OK);
  // Listening on the outer literal: the inner one handles the typing, but the events must arrive
  // under the outer name.
  recorder.Listen(literal, literal->GetFocusInNotification());
  recorder.Listen(literal, literal->GetModifyFeatureNotification());
  recorder.Listen(literal, literal->GetExitEditModeNotification());

  EXPECT_TRUE(ZORVidUser::Type(literal, "5"));
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.005);
  EXPECT_EQ(recorder.Take(), (Events{"ForceEditor:FocusIn", "ForceEditor:ModifyFeature",
                                     "ForceEditor:ExitEditMode"}));
  // The dump ends at the literal and shows its value and magnitude; the inner literal, grid and
  // editor are not listed.
  EXPECT_EQ(
      ZORVidDumpTree(root),
      "Root (ZORVidLayGrid)\n"
      "  Label (ZORVidCtlLabel) cell=0,0\n"
      "  ForceEditor (QELFeaVidLiteral) cell=1,0 attach=LRT value=\"5 mm\" magnitude=LENGTH\n");

  literal->SetReadOnlyFlag(1);
  // A read-only literal refuses before the edit begins, so not even FocusIn is sent.
  EXPECT_FALSE(ZORVidUser::Type(literal, "6"));
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.005);
  EXPECT_TRUE(recorder.Take().empty());

  // The flag given to the constructor has the same effect as setting it later.
  auto readOnly = ZORVar<QELFeaVidLiteral>::Adopt(new QELFeaVidLiteral(nullptr, "RO", "", 1));
  EXPECT_FALSE(ZORVidUser::Type(readOnly, "1"));
}

TEST_F(VidLiteralTest, CustomMenuItemsShowInTheContextMenu) {
  auto* literal = new QELFeaVidLiteral(root, "ForceEditor", "LENGTH");
  auto action = ZORVidAction_var::Adopt(new ZORVidAction("Measure distance"));
  int runs = 0;
  action->SetRunCallback([&runs] { ++runs; });
  // Added first here, but the order in the menu does not depend on that: custom entries come ahead
  // of those appended to the control.
  literal->AppendCustomMenuItem(action);
  // An entry appended to the control itself shows after the custom ones.
  literal->AppendContextMenuItem(ZORVidAction_var::Adopt(new ZORVidAction("Direct")));
  ZORListValZORUnicodeString entries;
  ASSERT_TRUE(ZORVidUser::OpenContextMenu(literal, &entries));
  EXPECT_EQ(entries, (ZORListValZORUnicodeString{"Measure distance", "Direct"}));
  // The call names an entry but no literal, so it acts on the menu opened just before.
  EXPECT_TRUE(ZORVidUser::RunMenuEntry("Measure distance"));
  EXPECT_EQ(runs, 1);
  literal->SetReadOnlyFlag(1);
  EXPECT_FALSE(ZORVidUser::OpenContextMenu(literal));
}

// The shown text is rounded, so reading it back may not give the stored number. Committing it
// untouched must therefore not write at all.
TEST_F(VidLiteralTest, ShownTextsHaveFifteenDigitsAndCommittedUnchangedKeepTheValue) {
  ZORINveMagnitude_var length = ZORParmDictionary::FindMagnitude("LENGTH");
  length->SetCurrentUnit(length->FindUnit("in"));
  auto* literal = new QELExsVidLiteral(root, "Editor");
  literal->SetNveParm(parm);
  literal->SetValue(0.1);
  EXPECT_EQ(literal->GetText(), "3.93700787401575 in");
  // "3.93700787401575 in" reads back as 0.10000000000000005 m: the shown text keeps 0.1.
  EXPECT_TRUE(ZORVidUser::Type(literal, "3.93700787401575 in"));
  // Compared exactly on purpose: a tolerant comparison would accept the slightly different number
  // that parsing the text gives.
  EXPECT_EQ(parm->GetValue(), 0.1);
  EXPECT_TRUE(ZORVidUser::Type(literal, "2"));
  // Inches are the current unit now, so 2 is stored as 2 x 0.0254 = 0.0508 m.
  EXPECT_DOUBLE_EQ(parm->GetValue(), 0.0508);
  // Common spellings are units; a refusal lists the units the magnitude takes.
  auto* duration = new QELExsVidLiteral(root, "Duration");
  // This literal is bound to no parameter of the fixture; the magnitude gives it one of its own,
  // in seconds.
  duration->SetMagnitude("TIME");
  EXPECT_TRUE(ZORVidUser::Type(duration, "90 sec"));
  EXPECT_EQ(duration->GetValue(), 90.0);
  ZORVidUser::Type(duration, "3 days");
  EXPECT_EQ(duration->GetInputError(), "\"days\" is not a unit of TIME (s, ms, min, h)");
}
