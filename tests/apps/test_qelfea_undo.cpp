// qelfea's undo and redo: the model's history taken back and replayed, and the open panel
// showing the restored model (values, switcher and table panels, old and new table frames).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "QelfeaRun.h"

namespace {

// Runs SCRIPT on the panel at iPath of the example; the exit status and the output.
int RunScript(const std::string& iPath, const std::string& iScript, std::string& oOut,
              bool iOlderTable = false) {
  // The name holds the test and the process, so tests running side by side do not share a script.
  // Within one test a second call would overwrite the first script, which is gone by then anyway.
  const std::string script = ::testing::TempDir() + "/qelfea_undo_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(getpid()) + ".qel";
  std::ofstream(script) << iScript;
  // The variable is set or removed explicitly, so the frame under test does not depend on the
  // environment the tests are started from.
  const std::string environment =
      iOlderTable ? "env QELFEA_OLD_TABLE=1 " : "env -u QELFEA_OLD_TABLE ";
  const int rc = RunCommand(
      environment + "'" + Qelfea() + "' run '" + Example() + "' '" + iPath + "' '" + script + "'",
      oOut);
  // Removed before the caller checks anything, so a failing test leaves no script behind.
  std::filesystem::remove(script);
  return rc;
}

// The text of iOut after the n-th occurrence of iMark (1-based), up to the next script line.
std::string After(const std::string& iOut, const std::string& iMark, int iNth = 1) {
  // The result begins with the mark itself. From \"> undo\\nnothing to undo\\n> type ...\" the
  // mark \"> undo\" gives \"> undo\\nnothing to undo\".
  size_t at = 0;
  for (int i = 0; i < iNth; ++i) {
    // Later rounds start one character past the last hit, or they would find the same one again.
    at = iOut.find(iMark, i ? at + 1 : 0);
    // With fewer occurrences than asked for the result is empty. A check that a text is present
    // then fails as it should, but a check that a text is absent would pass, so it needs a second
    // check beside it.
    if (at == std::string::npos) return {};
  }
  // qelfea echoes each script line after \"> \", so the next echo ends the output of this one; the
  // last line's output runs to the end of the text.
  const size_t end = iOut.find("\n> ", at + iMark.size());
  return iOut.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Written without shell quotes, unlike in the other tests: RunScript adds them on the command
// line, and scripts use the path bare.
const char* kValues = "StaticCase\\PressureLoad\\PressureValues";
const char* kHistory = "StaticCase\\LoadHistory\\History";

}  // namespace

TEST(QelfeaUndo, UndoAndRedoRefreshTheValuesPanel) {
  std::string out;
  // The script asks for one undo before any change and one redo after the last, and the run must
  // still end with 0: having nothing to undo or redo is reported, not treated as an error.
  ASSERT_EQ(0, RunScript(kValues,
                         "undo\ntype PressureEditor 0.3MPa\nundo\nshow\nredo\nshow\nredo\n", out))
      << out;
  EXPECT_NE(After(out, "> undo", 1).find("nothing to undo"), std::string::npos) << out;
  EXPECT_NE(After(out, "> undo", 2).find("undone: Pressure = 0.3 MPa"), std::string::npos) << out;
  EXPECT_NE(After(out, "> show", 1).find("value=\"0.25 MPa\""), std::string::npos) << out;
  EXPECT_NE(After(out, "> redo", 1).find("redone: Pressure = 0.3 MPa"), std::string::npos) << out;
  EXPECT_NE(After(out, "> show", 2).find("value=\"0.3 MPa\""), std::string::npos) << out;
  EXPECT_NE(After(out, "> redo", 2).find("nothing to redo"), std::string::npos) << out;
}

TEST(QelfeaUndo, UndoingASwitcherChoiceShowsTheRestoredChoiceAndData) {
  std::string out;
  // Typing and choosing are two steps. The first undo takes back the choice alone, so select goes
  // from 2 to 1 with the typed 2 mm still there; the second takes back the typing and brings the
  // 0.5 mm of the example.
  ASSERT_EQ(0, RunScript("StaticCase\\FixedEdge",
                         "type DisplacementFrame/DisplacementEditor 2mm\n"
                         "choose DisplacementFrame Time table\nshow\nundo\nshow\nundo\nshow\n",
                         out))
      << out;
  EXPECT_NE(After(out, "> show", 1).find("select=2"), std::string::npos) << out;
  const std::string restored = After(out, "> show", 2);
  EXPECT_NE(restored.find("select=1"), std::string::npos) << out;
  EXPECT_NE(restored.find("value=\"2 mm\""), std::string::npos) << out;
  EXPECT_NE(After(out, "> show", 3).find("value=\"0.5 mm\""), std::string::npos) << out;
}

TEST(QelfeaUndo, AWrongImportIsUndoneAndRedone) {
  // Another load history of 10 rows, imported over the 36 of the example.
  const std::string file = testing::TempDir() + "/" + std::to_string(getpid()) + "_other.csv";
  {
    // The braces around the stream close it, and so write out its contents, before qelfea reads
    // the file.
    std::ofstream csv(file);
    csv << "Time (s),Pressure (MPa)\n";
    // Row 3 comes from i = 2: time 1, pressure 0.02. Row 3 of the example has time 1 too but
    // pressure 0.05, so the pressure tells which table is shown.
    for (int i = 0; i < 10; ++i) csv << i * 0.5 << "," << i * 0.01 << "\n";
  }
  std::string out;
  ASSERT_EQ(0, RunScript(kHistory,
                         "answer " + file +
                             "\n"
                             "menu HistoryFrameTableView 1\nentry Import from a file...\n"
                             "undo\nshow\nredo\nshow\n",
                         out))
      << out;
  std::remove(file.c_str());
  // The step is named after the file without its folder, so the part after the last slash is cut
  // out for the comparison.
  EXPECT_NE(After(out, "> undo")
                .find("undone: Import " + file.substr(file.rfind('/') + 1) + " into History"),
            std::string::npos)
      << out;
  const std::string original = After(out, "> show", 1);
  EXPECT_NE(original.find("rows=36"), std::string::npos) << out;
  EXPECT_NE(original.find("3: \"3\" \"1\" \"0.05\""), std::string::npos) << out;
  const std::string imported = After(out, "> show", 2);
  EXPECT_NE(imported.find("rows=10"), std::string::npos) << out;  // no stale rows
  EXPECT_NE(imported.find("3: \"3\" \"1\" \"0.02\""), std::string::npos) << out;
}

TEST(QelfeaUndo, AStepIsUndoneAfterItsPanelWasClosedAndOpenedAgain) {
  std::string out;
  // The edited panel is left for another and opened anew before the undo, so the step has to come
  // from the model's history and cannot depend on the panel in which it was made.
  ASSERT_EQ(0, RunScript(kHistory,
                         "cell HistoryFrameTableView 3 2 0.07\nopen " + std::string(kValues) +
                             "\nopen " + kHistory + "\nundo\nshow\n",
                         out))
      << out;
  EXPECT_NE(After(out, "> undo").find("undone: History row 3, Pressure = 0.07 MPa"),
            std::string::npos)
      << out;
  EXPECT_NE(After(out, "> show").find("3: \"3\" \"1\" \"0.05\""), std::string::npos) << out;
}

TEST(QelfeaUndo, TheOlderTableFrameShowsTheUndoneTable) {
  std::string out;
  ASSERT_EQ(
      0, RunScript(kHistory, "cell HistoryFrameTableView 3 2 0.07\nshow\nundo\nshow\n", out, true))
      << out;
  EXPECT_NE(After(out, "> show", 1).find("\"0.07\""), std::string::npos) << out;
  // This would also hold for an empty text, had the second show not been printed; the check for
  // 0.05 that follows rules that out.
  EXPECT_EQ(After(out, "> show", 2).find("\"0.07\""), std::string::npos) << out;
  EXPECT_NE(After(out, "> show", 2).find("\"0.05\""), std::string::npos) << out;
}

TEST(QelfeaUndo, UndoingARenameShowsTheOldNameInTheEntityPanel) {
  std::string out;
  // No panel is opened again after the rename, so the panel already shown must follow the undo to
  // FixedEdge and the redo to Restraint.
  ASSERT_EQ(0,
            RunScript("StaticCase\\FixedEdge", "rename Restraint\nundo\nshow\nredo\nshow\n", out))
      << out;
  EXPECT_NE(After(out, "> undo").find("undone: Rename FixedEdge to Restraint"), std::string::npos)
      << out;
  EXPECT_NE(After(out, "> show", 1)
                .find("AliasEditor (QELFeaVidEditor) cell=1,0 attach=LRT text=\"FixedEdge\""),
            std::string::npos)
      << out;
  EXPECT_NE(After(out, "> show", 2).find("text=\"Restraint\""), std::string::npos) << out;
}
