// The edit history: every kind of write undone and redone to the identical model, groups,
// bounds, the redo steps a new edit clears, a large import.
#include <gtest/gtest.h>

#include <functional>

#include "ZORFeature.h"
#include "ZORModel.h"

namespace {

// A load with a values component, a switcher (none / a constant / a table) and a table.
std::unique_ptr<ZORModel> MakeModel() {
  ZORModelBuilder b;
  b.Type("Analysis").Type("Load").Type("LoadValues", "ZORSimBCValues");
  b.Type("Switcher", "ZORSimBCDataSwitcher").Type("Constant", "ZORSimBCValues");
  b.Type("Curve", "ZORSimBCDataTable");
  // Enumerated attributes are written by position, counted from 1: Direction 1 is "Normal", and
  // Choice 3 is "Table".
  b.Enumeration("Dir", {{"Normal", "Normal to face"}, {"GlobalZ", "Along Z"}});
  b.Enumeration("Choice", {{"Free", ""}, {"Constant", "Constant value"}, {"Table", "Time table"}});
  b.Startup("Constant", "ConstantValue")
      .Integer("UpgradeVersion", 1)
      .Double("Value", "LENGTH", 0.001);
  b.Startup("Curve", "CurveTable").Column("Time", "TIME", "s", {0.0, 1.0});
  auto analysis = b.Feature("Analysis", "Case");
  auto load = analysis.Child("SonsList", "Load", "Pressure").Entity();
  // The tests rely on these starting values, both to write something different and to write the
  // same value again on purpose. The last argument of Locked makes it refuse writes.
  load.Component("Values", "LoadValues", "PressureValues")
      .Integer("UpgradeVersion", 1)
      .Double("Pressure", "PRESSURE", 1.0e5)
      .Double("Locked", "PRESSURE", 2.0e5, true)
      .Integer("Count", 3)
      .Enum("Direction", "Dir", "GlobalZ")
      .Boolean("Ramp", true)
      .String("Comment", "lid")
      .Strings("Tags", {"a", "b"});
  // Startups runs parallel to the entries of Choice: none for Free, ConstantValue for Constant,
  // CurveTable for Table. Choosing an entry replaces what Data holds, so one write changes two
  // attributes.
  load.Component("Restraint", "Switcher", "Displacement")
      .Enum("Values", "Choice", "Constant")
      .Strings("Startups", {"", "ConstantValue", "CurveTable"})
      .Empty("Data");
  // Step has three values and the other columns four, so row 4 is incomplete. The case that copies
  // a row past a column's end depends on this.
  load.Component("History", "Curve", "LoadHistory")
      .Column("Time", "TIME", "s", {0.0, 1.0, 2.0, 3.0})
      .Column("Pressure", "PRESSURE", "MPa", {0.0, 1.0e5, 2.0e5, 3.0e5})
      .IntegerColumn("Step", {1, 2, 3});
  return b.Build();
}

// Copies the model by saving it to text and loading that text, so later edits to the original do
// not reach the copy.
std::unique_ptr<ZORModel> Snapshot(const ZORModel& iModel) {
  std::string error;
  auto copy = ZORModel::LoadFromText(iModel.SaveToText(), "snapshot", error, false);
  EXPECT_TRUE(copy) << error;
  return copy;
}

// An empty result means the two models are the same; otherwise each difference is a line in the
// failure message.
std::string Differences(const ZORModel& iA, const ZORModel& iB) {
  std::string text;
  for (const std::string& line : ZORModel::Compare(iA, iB)) text += line + "\n";
  return text;
}

// The members are public because the edits in the case table are lambdas that receive the fixture
// and work on it directly.
class EditHistory : public ::testing::Test {
 public:
  void SetUp() override {
    model = MakeModel();
    // The history belongs to the catalog of this model, so it is replaced together with the model
    // whenever SetUp runs again.
    history = model->GetCatalog()->GetEditHistory();
    ASSERT_TRUE(history);
    values = model->FindFeatureObject("Case\\Pressure\\PressureValues");
    switcher = model->FindFeatureObject("Case\\Pressure\\Displacement");
    table =
        dynamic_cast<ZORBCTableComponent*>(model->FindFeatureObject("Case\\Pressure\\LoadHistory"));
    ASSERT_TRUE(values && switcher && table);
  }
  // Owns what the raw pointers below refer to. They are valid only until the next SetUp, which
  // fetches them anew.
  std::unique_ptr<ZORModel> model;
  ZOREditHistory* history = nullptr;
  ZORSpecObject* values = nullptr;
  ZORSpecObject* switcher = nullptr;
  ZORBCTableComponent* table = nullptr;
};

TEST_F(EditHistory, LoadingRecordsNothing) {
  EXPECT_FALSE(history->CanUndo());
  EXPECT_FALSE(history->CanRedo());
  // State 0 is the model as loaded; building it and its startup data must not count as edits.
  EXPECT_EQ(history->GetStateId(), 0u);
}

TEST_F(EditHistory, EveryKindOfWriteIsUndoneAndRedoneToTheIdenticalModel) {
  // An edit paired with the exact text that the undo step must show for it.
  struct Case {
    const char* what;
    std::function<void(EditHistory&)> edit;
    const char* text;
  };
  const Case cases[] = {
      {"double", [](EditHistory& t) { t.values->SetDouble("Pressure", 2.5e5); },
       "Pressure = 250000 Pa"},
      {"double from text",
       [](EditHistory& t) {
         // Goes through the parameter object instead of the feature. The refused text must leave
         // no step behind, and the accepted one is stored in Pa and shown as 300000 Pa.
         ZORINveParm_var parm;
         t.values->GetScalarParm("Pressure", parm);
         parm->ValuateFromString("0.1 + 0.2");  // refused: not a quantity
         parm->ValuateFromString("0.30000000000000004MPa");
       },
       "Pressure = 300000 Pa"},
      {"integer", [](EditHistory& t) { t.values->SetInteger("Count", 7); }, "Count = 7"},
      {"enumeration", [](EditHistory& t) { t.values->SetInteger("Direction", 1); },
       "Direction = Normal to face"},
      {"boolean", [](EditHistory& t) { t.values->SetBoolean("Ramp", false); }, "Ramp = false"},
      {"text", [](EditHistory& t) { t.values->SetString("Comment", "bolt head"); },
       "Comment = \"bolt head\""},
      {"string list", [](EditHistory& t) { t.values->SetListString("Tags", {"c"}); },
       "Set Tags of PressureValues"},
      {"rename", [](EditHistory& t) { t.values->SetAlias("TopPressure"); },
       "Rename PressureValues to TopPressure"},
      {"switcher choice", [](EditHistory& t) { t.switcher->SetInteger("Values", 3); },
       "Values = Time table"},
      {"switcher to none", [](EditHistory& t) { t.switcher->SetInteger("Values", 1); },
       "Values = Free"},
      {"table cell", [](EditHistory& t) { t.table->SetValue(2, 2, "0.15"); },
       "LoadHistory row 2, Pressure = 0.15 MPa"},
      {"cell past the end", [](EditHistory& t) { t.table->SetValue(7, 3, "9"); },
       "LoadHistory row 7, Step = 9"},
      {"cell emptied", [](EditHistory& t) { t.table->SetValue(1, 1, ""); },
       "LoadHistory row 1, Time = empty"},
      {"appended value", [](EditHistory& t) { t.table->AppendValue(1, "4"); },
       "LoadHistory row 5, Time = 4 s"},
      {"deleted rows",
       [](EditHistory& t) {
         // The rows come unsorted, with a duplicate and with one past the end. The step text shows
         // what remains of 4, 2, 2, 40: rows 2 and 4.
         ZORRawCollint rows;
         rows.Append(4);
         rows.Append(2);
         rows.Append(2);
         rows.Append(40);
         t.table->DeleteRows(rows);
       },
       "Delete rows 2, 4"},
      {"row copy", [](EditHistory& t) { t.table->InsertRowCopy(2); }, "Add row 3 of LoadHistory"},
      {"row copy past a column's end", [](EditHistory& t) { t.table->InsertRowCopy(4); },
       "Add row 5 of LoadHistory"},
      {"column from texts",
       [](EditHistory& t) {
         ZORListValZORUnicodeString texts;
         texts.Append("0.5");
         texts.Append("");
         t.table->SetColumnValues(2, texts);
       },
       "Set column Pressure of LoadHistory"},
      {"column from doubles",
       [](EditHistory& t) {
         ZORRawColldouble v;
         v.Append(0.1);
         // Marks a cell as empty within a column of numbers, as the empty text does in the case
         // above.
         v.Append(ZOREmptyCellValue);
         t.table->SetColumnDoubleValues(1, v);
       },
       "Set column Time of LoadHistory"},
      {"integer column",
       [](EditHistory& t) {
         ZORRawCollint v;
         v.Append(5);
         t.table->SetColumnIntegerValues(3, v);
       },
       "Set column Step of LoadHistory"},
      {"cleared table", [](EditHistory& t) { t.table->DeleteAllValues(); }, "Clear LoadHistory"},
      {"grouped import",
       [](EditHistory& t) {
         // The group closes when this lambda returns, so the clearing and both column writes are
         // one step by the time the test counts them.
         ZOREditGroup group(t.table, "Import steel.csv into LoadHistory");
         t.table->DeleteAllValues();
         ZORRawColldouble v;
         for (int i = 0; i < 50; ++i) v.Append(i * 0.5);
         t.table->SetColumnDoubleValues(1, v);
         t.table->SetColumnDoubleValues(2, v);
       },
       "Import steel.csv into LoadHistory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives every case a new model and an empty history, so each can expect exactly one step.
    SetUp();
    auto before = Snapshot(*model);
    c.edit(*this);
    auto after = Snapshot(*model);
    // Without this check an edit that did nothing would pass all the comparisons below.
    ASSERT_FALSE(Differences(*model, *before).empty()) << "the edit changed nothing";
    ASSERT_EQ(history->GetUndoCount(), 1u);
    EXPECT_EQ(history->GetUndoText(), c.text);
    std::string text;
    ASSERT_TRUE(history->Undo(&text));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Differences(*model, *before), "");
    EXPECT_FALSE(history->CanUndo());
    ASSERT_TRUE(history->Redo(&text));
    EXPECT_EQ(Differences(*model, *after), "");
    // Undoing once more after the redo shows that the redone step still holds what it needs to go
    // back.
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(Differences(*model, *before), "");
  }
}

TEST_F(EditHistory, UndoingAChoiceBringsBackTheSameDataObject) {
  ZORISpecObject_var data;
  switcher->GetSpecObject("Data", data);
  ZORSpecObject* constant = dynamic_cast<ZORSpecObject*>(data->GetImpl());
  // The first step lies inside the data object that the next line takes out of the model.
  constant->SetDouble("Value", 0.004);
  switcher->SetInteger("Values", 3);
  switcher->GetSpecObject("Data", data);
  // Kept only to compare identity after the redo.
  ZORBaseUnknown* tableData = data->GetImpl();
  ASSERT_TRUE(history->Undo());  // the choice and its new data are one step
  switcher->GetSpecObject("Data", data);
  // The original object has to return, not an equal copy: it still carries 0.004, and older steps
  // refer to it.
  EXPECT_EQ(data->GetImpl(), constant->GetImpl());
  EXPECT_EQ(constant->GetFatherObject(), switcher);
  double value = 0;
  constant->GetDouble("Value", value);
  EXPECT_EQ(value, 0.004);
  ASSERT_TRUE(history->Redo());
  switcher->GetSpecObject("Data", data);
  EXPECT_EQ(data->GetImpl(), tableData);  // the same instance, not a new one
  // The constant is out of the tree but still readable through this pointer, so the history must
  // keep it alive while a step can bring it back.
  EXPECT_EQ(constant->GetFatherObject(), nullptr);
  ASSERT_TRUE(history->Undo());
  ASSERT_TRUE(history->Undo());  // the edit inside the constant
  constant->GetDouble("Value", value);
  // Back to the value that the startup data gave it.
  EXPECT_EQ(value, 0.001);
}

TEST_F(EditHistory, RefusedAndUnchangingWritesRecordNothing) {
  values->SetDouble("Locked", 1.0);      // a formula drives it
  values->SetDouble("Pressure", 1.0e5);  // the value it has
  values->SetString("Comment", "lid");
  // Dir has two entries, so 9 is out of range.
  values->SetInteger("Direction", 9);  // no such position
  values->SetAlias("PressureValues");
  // Row 2 of Time already holds 1, and emptying a cell beyond the end, as on the next line, leaves
  // the column as it was.
  table->SetValue(2, 1, "1");
  table->SetValue(9, 1, "");
  table->SetValue(1, 1, "abc");
  ZORRawCollint none;
  none.Append(99);
  table->DeleteRows(none);
  EXPECT_FALSE(history->CanUndo());
}

TEST_F(EditHistory, AGroupIsOneStepAndNestedGroupsJoinTheOutermost) {
  auto before = Snapshot(*model);
  {
    ZOREditGroup outer(values, "Paste 3 cells");
    values->SetDouble("Pressure", 1.0);
    {
      // Opened inside another group, so its end must not close the step; only the outermost group
      // does that.
      ZOREditGroup inner(values);
      values->SetInteger("Count", 1);
    }
    table->SetValue(1, 1, "5");
    EXPECT_FALSE(history->CanUndo());  // not while a group is open
  }
  { ZOREditGroup empty(values, "nothing"); }
  // Three writes made one step, and the group without writes added none.
  ASSERT_EQ(history->GetUndoCount(), 1u);
  EXPECT_EQ(history->GetUndoText(), "Paste 3 cells");
  ASSERT_TRUE(history->Undo());
  EXPECT_EQ(Differences(*model, *before), "");
  // Without a text, the step tells its first write.
  {
    ZOREditGroup group(values);
    values->SetDouble("Pressure", 3.0e5);
    values->SetInteger("Count", 2);
  }
  // The later write to Count does not show in the text.
  EXPECT_EQ(history->GetUndoText(), "Pressure = 300000 Pa");
}

TEST_F(EditHistory, ANewEditClearsTheRedoSteps) {
  values->SetDouble("Pressure", 1.0);
  values->SetDouble("Pressure", 2.0);
  ASSERT_TRUE(history->Undo());
  ASSERT_TRUE(history->CanRedo());
  values->SetInteger("Count", 9);
  EXPECT_FALSE(history->CanRedo());
  EXPECT_FALSE(history->Redo());
  // The steps left are Pressure = 1 and Count = 9; the undone Pressure = 2 is gone for good.
  EXPECT_EQ(history->GetUndoCount(), 2u);
}

TEST_F(EditHistory, StateIdComesBackWithTheModel) {
  const auto loaded = history->GetStateId();
  values->SetDouble("Pressure", 1.0);
  const auto edited = history->GetStateId();
  // The id changes with an edit and comes back on undo and redo, so comparing ids tells whether
  // the model is at a known state without comparing models.
  EXPECT_NE(edited, loaded);
  history->Undo();
  EXPECT_EQ(history->GetStateId(), loaded);
  history->Redo();
  EXPECT_EQ(history->GetStateId(), edited);
  history->Undo();
  values->SetDouble("Pressure", 1.0);  // the same value again, but another step
  // The id belongs to the step and not to the content, so an equal model reached by a new edit
  // counts as a different state.
  EXPECT_NE(history->GetStateId(), edited);
}

TEST_F(EditHistory, TheBoundsDropTheOldestSteps) {
  // A bound of 1 GiB keeps memory out of play, so only the limit of five steps matters here.
  history->SetLimits(5, size_t(1) << 30);
  for (int i = 1; i <= 8; ++i) values->SetInteger("Count", 10 + i);
  EXPECT_EQ(history->GetUndoCount(), 5u);
  while (history->Undo()) {
  }
  int count = 0;
  values->GetInteger("Count", count);
  // The writes were 11 to 18, and the five steps kept are 14 to 18. Undoing the oldest of them
  // restores the value before it, 13.
  EXPECT_EQ(count, 13);  // the first three steps are gone
  while (history->Redo()) {
  }

  // By memory: a column of 100,000 doubles keeps some 800 KB.
  history->Clear();
  // The bound is 2,097,152 bytes. A column of 800,000 bytes fits twice but not three times, so
  // four such steps cannot all stay.
  history->SetLimits(1000, 2u << 20);
  ZORRawColldouble big;
  for (int i = 0; i < 100000; ++i) big.Append(i);
  for (int i = 0; i < 4; ++i) {
    table->SetColumnDoubleValues(1, big);
    // Changes the first value, to -1, then -2 and so on, because writing the column it already has
    // would record nothing.
    big[1] = -i - 1.0;
  }
  EXPECT_LE(history->GetBytes(), 2u << 20);
  EXPECT_LT(history->GetUndoCount(), 4u);
  EXPECT_GE(history->GetUndoCount(), 1u);
  // The newest step stays even when it alone is above the bound.
  history->SetLimits(1000, 1000);
  // Lowering the bounds trims the steps already recorded at once, without waiting for the next
  // edit.
  EXPECT_EQ(history->GetUndoCount(), 1u);
  ASSERT_TRUE(history->Undo());
}

TEST_F(EditHistory, ListenersHearStepsAndWhatUndoChanged) {
  std::vector<std::string> heard;
  // The cookie is what RemoveListener needs later to find this listener.
  int cookie =
      history->AddListener([&](ZOREditHistory::Event e, const std::vector<ZOREditChange>& c) {
        std::string line = e == ZOREditHistory::Event::Recorded ? "recorded"
                           : e == ZOREditHistory::Event::Undone ? "undone"
                                                                : "redone";
        // The changes name what an undo or redo touched. For a recorded step the list is empty, as
        // the bare "recorded" lines below show.
        for (const ZOREditChange& ch : c)
          line += " " + ch.feature->GetNameRef().str() + "." + ch.name.str();
        heard.push_back(line);
      });
  switcher->SetInteger("Values", 3);
  table->SetValue(1, 1, "3");
  history->Undo();
  history->Undo();
  history->RemoveListener(cookie);
  // Runs after the listener was removed, so no "redone" line may appear.
  history->Redo();
  // Undo goes backwards: the table edit first, then the choice, and within the choice Data before
  // Values. A table reports its change under the one name _All.
  EXPECT_EQ(heard, (std::vector<std::string>{"recorded", "recorded", "undone LoadHistory._All",
                                             "undone Displacement.Data Displacement.Values"}));
}

TEST_F(EditHistory, AnImportOf10000RowsIsUndoneAndRedone) {
  auto before = Snapshot(*model);
  ZORRawColldouble time, pressure;
  for (int i = 0; i < 10000; ++i) {
    time.Append(i * 0.1);
    pressure.Append(1.0e5 + i / 3.0);
  }
  {
    ZOREditGroup group(table, "Import big.csv into LoadHistory");
    // Also empties Step, which the import does not fill again, so the undo has to restore a column
    // that no later write touched.
    table->DeleteAllValues();
    table->SetColumnDoubleValues(1, time);
    table->SetColumnDoubleValues(2, pressure);
  }
  auto after = Snapshot(*model);
  ASSERT_TRUE(history->Undo());
  EXPECT_EQ(Differences(*model, *before), "");
  // The four original values are back, not merely the right number of differences.
  EXPECT_EQ(table->GetNumberOfValues(1), 4);
  ASSERT_TRUE(history->Redo());
  EXPECT_EQ(Differences(*model, *after), "");
  EXPECT_EQ(table->GetNumberOfValues(2), 10000);
}

TEST_F(EditHistory, AThousandFieldEditsHoldUnderOneMebibyte) {
  // The + 1 makes even the first write differ from the starting 1.0e5, so all thousand are
  // recorded.
  for (int i = 0; i < 1000; ++i) values->SetDouble("Pressure", 1.0e5 + i + 1);
  EXPECT_EQ(history->GetUndoCount(), 1000u);
  // 1,048,576 bytes for 1000 steps leaves about 1 KB for each.
  EXPECT_LT(history->GetBytes(), size_t(1) << 20);
}

TEST_F(EditHistory, ObjectsOfNoModelHaveNoHistory) {
  // A catalog made on its own, without a model, so its features have no edit history.
  auto catalog = ZORFeatureCatalog::Create();
  std::string error;
  catalog->DeclareType("Thing", "ZORSimBCValues", error);
  auto thing = catalog->CreateFeature("Thing", "T");
  ZORSpecObject::AttrDecl d;
  d.name = "X";
  d.kind = tk_double;
  thing->DeclareAttribute(d, error);
  EXPECT_EQ(ZOREditHistory::Of(thing.get()), nullptr);
  { ZOREditGroup group(thing.get(), "x"); }
  // The write must still succeed without a history to record it, and the group opened above must
  // cope with finding none.
  EXPECT_EQ(thing->SetDouble("X", 2.0), S_OK);
  EXPECT_EQ(ZOREditHistory::Of(values), history);
}

}  // namespace
