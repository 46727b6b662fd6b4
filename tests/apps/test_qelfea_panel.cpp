// qelfea show, qelfea run on small scripts and bad scripts, and the bundled session.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "QelfeaRun.h"

namespace {

// Runs qelfea on a copy of the example model with a short script and checks three things: the exit
// status, fragments of the printed log and widget dump, and the model the script saves. A Files
// object owns the copy, the script and the saved model for the length of a test, and adds the save
// command to the script's end. A missing saved file therefore shows that a script stopped early.
// Refused values are reported and counted while the script goes on, whereas a line that cannot be
// carried out ends the run at once; both give exit status 1.
const char* kValues = "'StaticCase\\PressureLoad\\PressureValues'";

// A copy of the example and a script in the temporary folder, named after the running test and
// process (ctest runs the tests of this file in parallel, other builds may run them at once).
struct Files {
  // Declared first because the other paths are built from it, and members are initialised in
  // declaration order. Two Files in one test get the same paths, so the second replaces the first
  // one's files: read what the first run saved before constructing another.
  std::string stem = ::testing::TempDir() + "/qelfea_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid());
  std::string model = stem + "_model.json";
  std::string script = stem + ".qel";
  std::string saved = stem + "_saved.json";
  // The text must be empty or end in a newline, or the save command would join its last line. A
  // saved model left by an earlier process with the same id is removed, so that finding one
  // afterwards proves this run wrote it.
  explicit Files(const std::string& iScript) {
    std::filesystem::copy_file(Example(), model, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(saved);
    std::ofstream(script) << iScript << "save " << saved << "\n";
  }
  // Also runs when an ASSERT leaves the test early. Removing a path that does not exist is no
  // error, which covers scripts that never reached their save line and paths another Files of the
  // same test already removed.
  ~Files() {
    for (const std::string& path : {model, script, saved}) std::filesystem::remove(path);
  }
};

// Looks for each fragment anywhere in the output, so order counts only inside one fragment. That
// is why sequences which must be adjacent are written as one long string with newlines.
void ExpectAll(const std::string& iOut, std::initializer_list<const char*> iExpected) {
  for (const char* e : iExpected) EXPECT_NE(iOut.find(e), std::string::npos) << e << "\n" << iOut;
}

}  // namespace

TEST(QelfeaPanel, ShowPrintsTheWidgetDumpOfTheProvidersFrame) {
  std::string out;
  ASSERT_EQ(0, Qel("show", out)) << out;
  ExpectAll(out, {"PressureValuesFrame (QELFeaBCValuesFrame)",
                  "DepthEditor (QELFeaVidLiteral) cell=1,0", "menu=[\"Measure distance\"]",
                  "PressureLabel (QELFeaVidLabel) cell=0,1 attach=LT title=\"Pressure\"",
                  "DirectionCombo (QELFeaVidComboBox)", "UseRampButton (QELFeaVidCheckBox)",
                  "CommentEditor (QELFeaVidEditor)"});
  // The whole output must be equal, not just some fragments: show without arguments stands for the
  // example model and its PressureValues path.
  std::string explicitOut;
  ASSERT_EQ(0, Qel("show '" + Example() + "' " + kValues, explicitOut));
  EXPECT_EQ(out, explicitOut);
}

TEST(QelfeaPanel, ShowRefusesPathsWithoutAPanel) {
  std::string out;
  EXPECT_EQ(1, Qel("show '" + Example() + "' 'StaticCase\\Nowhere'", out));
  ExpectAll(out, {"no feature at path 'StaticCase\\Nowhere'"});
  out.clear();
  // This path differs from the one above: the feature exists but has no panel, so the message must
  // not claim that the path is unknown.
  EXPECT_EQ(1, Qel("show '" + Example() + "' 'StaticCase\\LidFace'", out));
  ExpectAll(out, {"no panel for 'StaticCase\\LidFace'"});
  out.clear();
  EXPECT_EQ(1, Qel("show a b c", out));
  ExpectAll(out, {"usage:"});
}

TEST(QelfeaPanel, AWholeFeatureShowsItsNameRowAndTheNestedPanelOfEachSubComponent) {
  std::string out;
  ASSERT_EQ(0, Qel("show '" + Example() + "' 'StaticCase\\PressureLoad'", out)) << out;
  ExpectAll(out, {"PressureLoadFrame (QELFeaBasicEntityFrame) rowweights=2:1\n",
                  "  AliasFrame (ZORVidLayGrid) cell=0,0 attach=LRT",
                  "    AliasLabel (QELFeaVidLabel) cell=0,0 attach=LRT title=\"Name\"\n",
                  "    AliasEditor (QELFeaVidEditor) cell=1,0 attach=LRT text=\"PressureLoad\"\n",
                  "  PressureValuesFrame (QELFeaBCValuesFrame) cell=0,1 attach=LRT",
                  "    PressureEditor (QELFeaVidLiteral)", "  Filler (ZORVidSpacer) cell=0,2\n"});
  out.clear();
  // The select value in the dump counts from 0, so select=1 is "Constant value". The stored
  // attribute counts from 1: choosing "Free" writes Values = 1, and "Time table" is written as 3
  // but dumped as select=2.
  ASSERT_EQ(0, Qel("show '" + Example() + "' 'StaticCase\\FixedEdge'", out)) << out;
  ExpectAll(out, {"  DisplacementFrame (QELFeaBCDataSwitcherFrame) cell=0,1",
                  "lines=[\"Free\",\"Constant value\",\"Time table\"] select=1",
                  "      ConstantDisplacementFrame (QELFeaBCValuesFrame) cell=0,0"});
}

TEST(QelfeaPanel, RunOnAWholeFeatureRenamesSwitchesDataAndReportsSelection) {
  // The second rename has no text, to provoke a refusal in the middle of the script. Choosing
  // "Free" twice checks that a choice which changes nothing is silent: the log goes straight from
  // the second choose to show, with no write or notification between.
  Files files(
      "rename Left edge\n"
      "rename\n"
      "focus DisplacementFrame/DisplacementEditor\n"
      "type DisplacementFrame/DisplacementEditor 1mm\n"
      "choose DisplacementFrame Free\n"
      "choose DisplacementFrame Free\n"
      "show\n");
  std::string out;
  // The empty name is refused: the script goes on and exits 1 at its end.
  ASSERT_EQ(1, Qel("run '" + files.model + "' 'StaticCase\\FixedEdge' '" + files.script + "'", out))
      << out;
  ExpectAll(out, {"> rename Left edge\n  notification ValueChanged command=- frame=FixedEdgeFrame "
                  "widget=AliasEditor\n",
                  "window Notify \"Invalid name\": A feature needs a name",
                  "refused: the name row kept \"Left edge\"", ": 1 action was refused\n",
                  "notification FocusIn command=DisplacementCmd frame=ConstantDisplacementFrame "
                  "widget=DisplacementEditor",
                  "write StaticCase\\FixedEdge\\Displacement\\ConstantDisplacement\\Displacement = "
                  "1 mm",
                  "notification ValueChanged command=- frame=ConstantDisplacementFrame "
                  "widget=DisplacementEditor",
                  "  selection off DisplacementCmd\n",
                  "write StaticCase\\FixedEdge\\Displacement\\Values = 1",
                  "notification ValueChanged command=- frame=DisplacementFrame widget=ValuesCombo",
                  "> choose DisplacementFrame Free\n> show\n",
                  "ContainerFrame (ZORVidLayGrid) cell=0,1 span=2x1 spacing=4 hidden\n  Filler",
                  "text=\"Left edge\""});
  // The refused rename does not keep the script from its save line, and the earlier name is what
  // gets saved. This has to be read before the next Files object removes the file at the same
  // path.
  EXPECT_NE(Read(files.saved).find("\"Left edge\""), std::string::npos);
  // A widget name that is not in the panel, and a name row on a panel that has none.
  Files bad("choose DisplacementFrame/Nowhere Free\n");
  out.clear();
  EXPECT_EQ(1, Qel("run '" + bad.model + "' 'StaticCase\\FixedEdge' '" + bad.script + "'", out));
  ExpectAll(out, {":1: no widget named 'DisplacementFrame/Nowhere'"});
  // The values component is opened by itself here, without the feature's frame around it, so there
  // is no name to edit.
  Files noName("rename Lid\n");
  out.clear();
  EXPECT_EQ(1, Qel("run '" + noName.model + "' " + kValues + " '" + noName.script + "'", out));
  ExpectAll(out, {":1: the panel has no name row"});
}

TEST(QelfeaPanel, RunPerformsTheScriptAndReportsWhatReachesTheTop) {
  // The comment and the blank line are skipped. Typing 20mm again must give only FocusIn and
  // FocusOut, because the value is already 20 mm and nothing is written. Text after the widget
  // name is taken whole, so a combo line with blanks in it needs no quotes.
  Files files(
      "# edits\n"
      "type DepthEditor 20mm\n"
      "\n"
      "type DepthEditor 20mm\n"
      "select DirectionCombo Along global Z\n"
      "check UseRampButton on\n"
      "type CommentEditor checked\n"
      "show\n");
  const std::string before = Read(files.model);
  std::string out;
  ASSERT_EQ(0, Qel("run '" + files.model + "' " + kValues + " '" + files.script + "'", out)) << out;
  // The first fragment runs on to "> select" in one piece, so that an extra write or ValueChanged
  // after the second type would break the match. Direction is written as 2 while the dump has
  // select=1, as one counts from 1 and the other from 0.
  ExpectAll(out,
            {"> type DepthEditor 20mm\n"
             "  notification FocusIn command=- frame=PressureValuesFrame widget=DepthEditor\n"
             "  write StaticCase\\PressureLoad\\PressureValues\\Depth = 20 mm\n"
             "  notification ValueChanged command=- frame=PressureValuesFrame widget=DepthEditor\n"
             "  notification FocusOut command=- frame=PressureValuesFrame widget=DepthEditor\n"
             "> type DepthEditor 20mm\n"
             "  notification FocusIn command=- frame=PressureValuesFrame widget=DepthEditor\n"
             "  notification FocusOut command=- frame=PressureValuesFrame widget=DepthEditor\n"
             "> select",
             "write StaticCase\\PressureLoad\\PressureValues\\Direction = 2",
             "ValueChanged command=- frame=PressureValuesFrame widget=DirectionCombo",
             "write StaticCase\\PressureLoad\\PressureValues\\UseRamp = true",
             "widget=UseRampButton", "Comment = checked", "saved ", "select=1", "value=\"20 mm\""});
  EXPECT_EQ(before, Read(files.model));  // the model file is not overwritten
  const std::string saved = Read(files.saved);
  ExpectAll(saved, {"\"checked\""});
}

TEST(QelfeaPanel, ABadScriptLineStopsWithItsNumberAndLeavesTheModel) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"show\nfrobnicate DepthEditor\n", ":2: unknown action 'frobnicate'"},
      {"type NoSuchWidget 3\n", ":1: no widget named 'NoSuchWidget' in the panel"},
      {"# c\nselect DirectionCombo Sideways\n", ":2: 'DirectionCombo' has no line 'Sideways'"},
      {"select DirectionCombo 3\n", ":1: 'DirectionCombo' has no line '3'"},
      {"select DirectionCombo 0\n", ":1: 'DirectionCombo' has no line '0'"},
      {"select DirectionCombo 99999999999\n", ":1: 'DirectionCombo' has no line '99999999999'"},
      {"check UseRampButton maybe\n", ":1: 'check' needs on or off"},
      {"select DepthEditor 1\n", ":1: 'DepthEditor' is not a combo box"},
      {"optional Ramp UseRamp\n", ":1: 'optional' needs a combined name, a switch and a value"},
      {"optional Ramp UseRamp RampTime\noptional Ramp2 UseRamp Depth\n",
       ":2: cannot declare 'Ramp2'"},
  };
  for (const Case& c : cases) {
    // Built inside the loop so that each case starts with a fresh model copy and no saved file;
    // the destructor clears them before the next case.
    Files files(c.script);
    const std::string before = Read(files.model);
    std::string out;
    EXPECT_EQ(1, Qel("run '" + files.model + "' " + kValues + " '" + files.script + "'", out))
        << c.script;
    EXPECT_NE(out.find(files.script + c.error), std::string::npos) << c.error << "\n" << out;
    EXPECT_EQ(before, Read(files.model));
    EXPECT_FALSE(std::filesystem::exists(files.saved)) << "the script went on after its error";
  }
}

// Input to a widget that is switched off stops the script, unlike a value that is refused for its
// text, after which the script goes on. The same typing is therefore tried in two runs: once
// before the switch is on, and once after.
TEST(QelfeaPanel, OptionalDeclaresACombinedAttributeAndRebuildsThePanel) {
  Files files(
      "optional Ramp UseRamp RampTime\n"
      "type RampTimeEditor 5s\n"
      "check UseRampButton on\n"
      "type RampTimeEditor 5s\n"
      "show\n");
  std::string out;
  EXPECT_EQ(1, Qel("run '" + files.model + "' " + kValues + " '" + files.script + "'", out)) << out;
  // Switched off, the optional value refuses input; switched on, it takes it.
  ExpectAll(out, {"panel built again with Ramp = UseRamp + RampTime",
                  "> type RampTimeEditor 5s\n"
                  "qelfea: ",
                  "'RampTimeEditor' refused the action"});
  EXPECT_EQ(std::string::npos, out.find("> check")) << "the script went on after its error";

  // Reuses the paths of the first run, whose output has already been checked.
  Files enabled(
      "optional Ramp UseRamp RampTime\n"
      "check UseRampButton on\n"
      "type RampTimeEditor 5s\n"
      "show\n");
  out.clear();
  ASSERT_EQ(0, Qel("run '" + enabled.model + "' " + kValues + " '" + enabled.script + "'", out))
      << out;
  ExpectAll(out, {"RampOuterFrame (ZORVidLayGrid)",
                  "write StaticCase\\PressureLoad\\PressureValues\\UseRamp = true",
                  "write StaticCase\\PressureLoad\\PressureValues\\RampTime = 5 s",
                  "RampTimeEditor (QELFeaVidLiteral) cell=1,0 attach=LRT value=\"5 s\""});
}

TEST(QelfeaPanel, WithoutArgumentsRunsTheBundledSession) {
  std::string out;
  ASSERT_EQ(0, Qel("", out)) << out;
  // The two RampTimeEditor fragments differ only in "readonly" before the newline: the value 2 s
  // is kept while the switch is off, and the field becomes editable once UseRamp is true.
  ExpectAll(out,
            {"session session.qel", "== panel StaticCase\\PressureLoad\\PressureValues",
             "> type PressureEditor", "notification ValueChanged", "> check UseRampButton on",
             "write StaticCase\\PressureLoad\\PressureValues\\UseRamp = true", "value=\"0.3 MPa\"",
             "RampTimeEditor (QELFeaVidLiteral) cell=1,0 attach=LRT value=\"2 s\" "
             "magnitude=TIME readonly\n",
             "RampTimeEditor (QELFeaVidLiteral) cell=1,0 attach=LRT value=\"2 s\" "
             "magnitude=TIME\n",
             "> open StaticCase\\FixedEdge\n", "== panel StaticCase\\FixedEdge",
             "write StaticCase\\FixedEdge\\Displacement\\Values = 3",
             "lines=[\"Free\",\"Constant value\",\"Time table\"] select=2"});
}

TEST(QelfeaPanel, TableActionsEditTheLoadHistoryAndTheEditsAreSaved) {
  // A column can be given by name or by number: Column2 is the pressure and 1 the time. The row
  // added from row 1 becomes row 2 and repeats time 0, shown as "0"?. That makes 37 rows, and
  // deleting rows 3 and 4 leaves 35, with 1.5 s moving up to row 3.
  Files files(
      "menu HistoryFrameTableView 1\n"
      "entry Add a row\n"
      "cell HistoryFrameTableView 2 Column2 0.01\n"
      "cell HistoryFrameTableView 2 1 later\n"
      "rows HistoryFrameTableView 3 4\n"
      "menu HistoryFrameTableView 4\n"
      "entry Delete the rows\n"
      "show\n");
  std::string out;
  // The refused cell text is printed; the script goes on and exits 1 at its end.
  ASSERT_EQ(
      1, Qel("run '" + files.model + "' 'StaticCase\\LoadHistory\\History' '" + files.script + "'",
             out))
      << out;
  ExpectAll(
      out, {"  menu: Add a row | Delete the row | Import from a file...\n",
            "notification ValueChanged command=- frame=HistoryFrame "
            "widget=HistoryFrameTableView",
            "notification RowSelected row=4 column=Index rows=3,4", "  menu: Delete the rows\n",
            "rows=35 stretch\n", "    2: \"2\" \"0\"? \"0.01\"\n    3: \"3\" \"1.5\" \"0.075\"\n"});
  ExpectAll(out, {"  refused: \"later\" is not a value of column \"Time (s)\"",
                  ": 1 action was refused\n"});
  // The refused text sent nothing: two edits, one notification each, plus add and delete.
  size_t changes = 0;
  for (size_t at = out.find("ValueChanged"); at != std::string::npos;
       at = out.find("ValueChanged", at + 1))
    ++changes;
  // The added row, the 0.01 pressure and the deletion each send one.
  EXPECT_EQ(3u, changes);
  // Saved in SI (0.01 MPa), whatever the layout of the file.
  std::string saved = Read(files.saved);
  // Blanks inside values go too, which is why the text expected below reads "0.01MPa" without a
  // space.
  std::erase_if(saved, [](char c) { return c == ' ' || c == '\n'; });
  // The model names its unit system: the table is saved in the column's unit.
  ExpectAll(saved,
            {"\"PRESSURE\",\"unit\":\"MPa\",\"values\":[\"0MPa\",\"0.01MPa\",\"0.075MPa\","});

  Files bad("rows HistoryFrameTableView 1 x\n");
  out.clear();
  EXPECT_EQ(
      1,
      Qel("run '" + bad.model + "' 'StaticCase\\LoadHistory\\History' '" + bad.script + "'", out));
  ExpectAll(out, {"'rows' needs row numbers, not 'x'"});
}

TEST(QelfeaPanel, FilterHidesAndShowsTheRowsOfANestedPanel) {
  Files files("filter imposed\nshow\nfilter\nshow\n");
  std::string out;
  ASSERT_EQ(0, Qel("run '" + files.model + "' 'StaticCase\\FixedEdge' '" + files.script + "'", out))
      << out;
  // The one match is in the nested displacement panel, which sits in grid row 1, so rows 0 and 2
  // are the ones filtered out.
  ExpectAll(out, {"  1 field matches\n",
                  "FixedEdgeFrame (QELFeaBasicEntityFrame) rowweights=2:1 filtered=0,2\n",
                  "  every row shown\n"});
  // Once cleared, the panel is dumped as before the filter.
  const size_t last = out.rfind("== panel");
  // Needed before the search below: starting from npos, find would also return npos, and the test
  // would pass without having looked at a dump.
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(out.find("filtered=", last), std::string::npos) << out;
}

TEST(QelfeaPanel, ShowPrintsARefusedFieldWithItsTextAndReason) {
  // Units are case-sensitive: GPa is accepted but GPA is not. The dump must keep the text as typed
  // next to the reason, instead of falling back to the former value.
  Files files("type PressureEditor 200 GPA\nshow\n");
  std::string out;
  Qel("run '" + files.model + "' 'StaticCase\\PressureLoad\\PressureValues' '" + files.script + "'",
      out);  // the exit status of a refusal is not what this test is about
  ExpectAll(out, {"PressureEditor (QELFeaVidLiteral) cell=1,1 attach=LRT value=\"200 GPA\" "
                  "magnitude=PRESSURE refused=\"\\\"GPA\\\" is not a unit of PRESSURE (Pa, kPa, "
                  "MPa, GPa, N/mm2, bar, psi, ksi)\"\n"});
}

TEST(QelfeaPanel, ShowPrintsARefusedCellWithItsTextAndReason) {
  // Column 1 is the time, so the reason names s as the unit. The dump reports the refusal under
  // the table by row and column.
  Files files("cell HistoryFrameTableView 2 1 later\nshow\n");
  std::string out;
  Qel("run '" + files.model + "' 'StaticCase\\LoadHistory\\History' '" + files.script + "'",
      out);  // the exit status of a refusal is not what this test is about
  ExpectAll(out, {"    refused: row 2 Column1=\"later\": \"later\" is not a number; type a number "
                  "in s, or a number and its unit\n"});
}

TEST(QelfeaPanel, CheckSavesLoadsAndComparesTheModel) {
  // Used for its saved path and the clean-up; the script is never run. The checks build on each
  // other: the second writes the file that the third loads, so a saved model must itself survive a
  // round trip.
  Files files("");
  std::string out;
  EXPECT_EQ(0, Qel("check '" + Example() + "'", out)) << out;
  EXPECT_NE(out.find(Example() + ": round-trips (1 top features)"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(0, Qel("check '" + Example() + "' '" + files.saved + "'", out)) << out;
  EXPECT_NE(out.find("saved to " + files.saved), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(0, Qel("check '" + files.saved + "'", out)) << out;
}

TEST(QelfeaPanel, BadArgumentsScriptsAndModelsExitOneSayingWhereAndWhy) {
  Files files("");
  const std::string folder = ::testing::TempDir();
  const std::string deep = files.stem + "_deep.json";
  std::ofstream(deep) << "{\"features\": " << std::string(1000, '[') << std::string(1000, ']')
                      << "}";
  const std::string script = "'" + Example() + "' " + kValues + " '" + files.script + "'";
  struct Case {
    std::string scriptText, arguments, expected;
  } cases[] = {
      {"", "check /no/such/model.json",
       "/no/such/model.json: cannot open the file: No such file or directory"},
      {"", "check '" + folder + "'", ": cannot read the file: Is a directory"},
      {"", "features '" + deep + "'", deep + ":1: nested deeper than 512 levels"},
      {"", "run '" + Example() + "' " + kValues + " '" + folder + "'",
       ": cannot read the script: Is a directory"},
      {"optional Ramp UseRamp Nope\n", "run " + script,
       files.script + ":1: cannot declare 'Ramp': 'StaticCase\\PressureLoad\\PressureValues' "
                      "has no attribute 'Nope'"},
      {"\noptional Ramp Depth RampTime\n", "run " + script,
       files.script + ":2: cannot declare 'Ramp': the switch 'Depth' is not a boolean attribute"},
      {"select DirectionCombo 99999999999999999999\n", "run " + script,
       files.script + ":1: 'DirectionCombo' has no line '99999999999999999999'"},
      {"", "check", "usage:"},
  };
  for (const Case& c : cases) {
    // Opening truncates the file, so this replaces all that the constructor wrote, including the
    // save line: the cases that run a script name the example itself as their model, not the copy.
    std::ofstream(files.script) << c.scriptText;
    std::string out;
    EXPECT_EQ(1, Qel(c.arguments, out)) << c.arguments << "\n" << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.expected << "\n" << out;
  }
  std::filesystem::remove(deep);
}

// A values component whose type lacks what the values panel shows gets a panel that says why.
TEST(QelfeaPanel, ShowSaysWhyAValuesPanelHasNoRows) {
  const std::string model =
      ::testing::TempDir() + "/qelfea_bare_" + std::to_string(getpid()) + ".json";
  // BareValues derives from the values type but declares only Depth. The panel is still built and
  // show exits 0, with a label in place of the rows. The dump escapes quotes inside a title, hence
  // the backslashes in the expected text.
  std::ofstream(model) << R"({ "model": "bare",
  "types": [ { "name": "Load" }, { "name": "BareValues", "parent": "ZORSimBCValues" } ],
  "features": [ { "type": "Load", "name": "Load", "attributes": [
    { "name": "Values", "kind": "component", "value": { "type": "BareValues", "name": "Values",
      "attributes": [ { "name": "Depth", "kind": "double", "magnitude": "LENGTH", "value": 1.0 } ]
    } } ] } ] })";
  std::string out;
  EXPECT_EQ(0, Qel("show '" + model + "' 'Load\\Values'", out)) << out;
  ExpectAll(out,
            {"NoValuesLabel (QELFeaVidLabel)",
             "No values to edit: \\\"Values\\\" (BareValues) declares no \\\"UpgradeVersion\\\""});
  std::filesystem::remove(model);
}

// key, insert and sort: the keyboard of a table from a script, each edit one undo step.
TEST(QelfeaPanel, KeyInsertAndSortActionsWorkTheLoadHistoryAsASpreadsheet) {
  // Home is not a key the action accepts, so the last line makes the run exit 1. It stands at the
  // end because such an error stops the script, and both dumps must be printed first.
  Files files(
      "key HistoryFrameTableView Down\n"
      "key HistoryFrameTableView Tab\n"
      "key HistoryFrameTableView Delete\n"
      "insert HistoryFrameTableView 1 above\n"
      "sort HistoryFrameTableView 1 descending\n"
      "show\n"
      "undo\n"
      "show\n"
      "key HistoryFrameTableView Home\n");
  std::string out;
  ASSERT_EQ(
      1, Qel("run '" + files.model + "' 'StaticCase\\LoadHistory\\History' '" + files.script + "'",
             out))
      << out;
  // The 36 times run from 0 to 17.5 in steps of 0.5, so with the inserted row the sorted table
  // ends at 37. Row 2 holds 17, below the 17.5 above it, and so carries the "!" mark.
  ExpectAll(out,
            {// The inserted row's cell is current; by time, latest first (a time that goes
             // down is marked), the empty row last.
             "stretch selected=1 current=1,Column1\n", "    1: \"1\" \"17.5\" \"0\"\n",
             "    2: \"2\" \"17\"! \"0\"\n", "    37: \"37\" \"\" \"\"\n",
             // Undo takes the sort back in one step: the empty row above the first, whose
             // pressure Down, Tab and Delete emptied.
             "undone: Sort the rows", "    1: \"1\" \"\" \"\"\n    2: \"2\" \"0\" \"\"\n",
             "'key' needs one of Enter, Tab"});
}
