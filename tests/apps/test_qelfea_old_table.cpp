// qelfea with the older table frame (QELFEA_OLD_TABLE) and the material table panels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QelfeaRun.h"

namespace {

// Runs qelfea as a separate process through the shell and searches its printed output for expected
// fragments. Scripts of table actions go to a temporary file that the program reads, then the exit
// status and the dump are checked. Paths carry their own single quotes so that the shell keeps the
// backslashes.
const char* kHistory = "'StaticCase\\LoadHistory\\History'";
const char* kPly = "'StaticCase\\CompositePly\\OrthotropicProperties'";

// qelfea with QELFEA_OLD_TABLE defined (iOlder) or not; the exit status.
int Qel(bool iOlder, const std::string& iArguments, std::string& oOutput) {
  // Unsetting matters as much as setting: a QELFEA_OLD_TABLE inherited from the caller's
  // environment would otherwise pick the older frame in the runs that expect the other one.
  const std::string environment = iOlder ? "env QELFEA_OLD_TABLE=1 " : "env -u QELFEA_OLD_TABLE ";
  return RunCommand(environment + "'" + Qelfea() + "' " + iArguments, oOutput);
}

// Each fragment is searched from the start of the output, so their order is not checked, and one
// that is absent does not stop the search for the rest.
void ExpectAll(const std::string& iOut, std::initializer_list<std::string> iExpected) {
  for (const std::string& e : iExpected)
    EXPECT_NE(iOut.find(e), std::string::npos) << e << "\n" << iOut;
}

}  // namespace

TEST(QelfeaOldTable, ShowBuildsTheOlderFrameWhenTheVariableIsDefined) {
  std::string out;
  ASSERT_EQ(0, Qel(true, "show '" + Example() + "' " + kHistory, out)) << out;
  ExpectAll(out, {"HistoryFrame (QELFeaBCDataTableFrame)",
                  "HistoryFrameTableView (ZORFmtVidList) cell=0,0 min=300x200 rows=36 multiple",
                  "1=\"Time (s)\" 2=\"Pressure (MPa)\"", "2: \"2\" \"0.5\" \"0.025\""});
  EXPECT_EQ(std::string::npos, out.find("blabla")) << out;
}

TEST(QelfeaOldTable, TableActionsDriveTheOlderFrame) {
  const std::string script =
      ::testing::TempDir() + "/qelfea_old_" + std::to_string(getpid()) + ".qel";
  // The unnamed stream closes at the end of this statement, so the script is complete before
  // qelfea opens it. "Add a row" on row 2 takes the table from 36 to 37 rows, and the new row 3
  // repeats time 0.5, which the dump marks with "?".
  std::ofstream(script) << "cell HistoryFrameTableView 1 2 0.01\n"
                        << "menu HistoryFrameTableView 2\n"
                        << "entry Add a row\n"
                        << "rows HistoryFrameTableView 2 3\n"
                        << "menu HistoryFrameTableView 3 1\n"
                        << "xyplot HistoryFrameTableView\n"
                        << "show\n";
  std::string out;
  // EXPECT rather than ASSERT, because a fatal failure would return before the script is removed.
  EXPECT_EQ(0, Qel(true, "run '" + Example() + "' " + kHistory + " '" + script + "'", out)) << out;
  std::filesystem::remove(script);
  ExpectAll(out, {"  menu: Add a row | Delete the row | Import from a file...\n",
                  "  notification RowSelected row=3 column=Index", "  menu: Delete the rows\n",
                  "window PlotWindow \"LoadHistory\"", "rows=37", "1: \"1\" \"0\" \"0.01\"",
                  "3: \"3\" \"0.5\"? \"0.025\""});
}

TEST(QelfeaOldTable, MaterialPanelsShowEveryColumnOfTheWidePly) {
  std::string out;
  ASSERT_EQ(0, Qel(false, "material '" + Example() + "' " + kPly, out)) << out;
  ExpectAll(out, {"OrthotropicPropertiesFrame (QELFeaMaterialTableFrame)", "rows=3 stretch",
                  "Column40=\"Strength S12 (MPa)\"", "3: \"3\" \"150\""});
  out.clear();
  ASSERT_EQ(0, Qel(true, "material '" + Example() + "' " + kPly, out)) << out;
  ExpectAll(out, {"OrthotropicPropertiesFrame (QELFeaMatTableFrame)", "40=\"Strength S12 (MPa)\""});
  out.clear();
  EXPECT_EQ(1, Qel(false, "material '" + Example() + "' 'StaticCase\\PressureLoad\\PressureValues'",
                   out));
  ExpectAll(out, {"is not a table component"});
}

TEST(QelfeaOldTable, KeyInsertAndSortActionsDriveTheOlderFrame) {
  const std::string script =
      ::testing::TempDir() + "/qelfea_old_keys_" + std::to_string(getpid()) + ".qel";
  // The first Down lands on row 1, Tab moves to its pressure and Delete empties it. The insert
  // makes 37 rows; sorted descending, 17.5 comes first and the empty row goes to 37.
  std::ofstream(script) << "key HistoryFrameTableView Down\n"
                        << "key HistoryFrameTableView Tab\n"
                        << "key HistoryFrameTableView Delete\n"
                        << "insert HistoryFrameTableView 1 above\n"
                        << "sort HistoryFrameTableView 1 descending\n"
                        << "show\n"
                        << "undo\n"
                        << "show\n";
  std::string out;
  EXPECT_EQ(0, Qel(true, "run '" + Example() + "' " + kHistory + " '" + script + "'", out)) << out;
  std::filesystem::remove(script);
  ExpectAll(out, {"multiple selected=1 current=1,1\n", "1: \"1\" \"17.5\" \"0\"\n",
                  "2: \"2\" \"17\"! \"0\"\n", "37: \"37\" \"\" \"\"\n", "undone: Sort the rows",
                  "1: \"1\" \"\" \"\"\n      2: \"2\" \"0\" \"\"\n"});
}
