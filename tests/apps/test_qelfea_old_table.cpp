// qelfea with the older table frame (QELFEA_OLD_TABLE) and the material table panels.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Example(const char* iName) {
  return std::string(QEL_SOURCE_DIR) + "/examples/" + iName;
}

const char* kHistory = "'StaticCase\\LoadHistory\\History'";
const char* kPly = "'StaticCase\\CompositePly\\OrthotropicProperties'";

// qelfea with iEnvironment ("" or "QELFEA_OLD_TABLE=1") before it; the exit status.
int Qel(const std::string& iEnvironment, const std::string& iArguments, std::string& oOutput) {
  const std::string program =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "qelfea").string();
  const std::string unset = iEnvironment.empty() ? "env -u QELFEA_OLD_TABLE " : "env ";
  FILE* pipe =
      popen((unset + iEnvironment + " '" + program + "' " + iArguments + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) oOutput.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectAll(const std::string& iOut, std::initializer_list<std::string> iExpected) {
  for (const std::string& e : iExpected)
    EXPECT_NE(iOut.find(e), std::string::npos) << e << "\n" << iOut;
}

}  // namespace

TEST(QelfeaOldTable, ShowBuildsTheOlderFrameWhenTheVariableIsDefined) {
  std::string out;
  ASSERT_EQ(
      0, Qel("QELFEA_OLD_TABLE=1", "show '" + Example("static_case.json") + "' " + kHistory, out))
      << out;
  ExpectAll(out, {"HistoryFrame (QELFeaBCDataTableFrame)",
                  "HistoryFrameTableView (ZORFmtVidList) cell=0,0 min=300x200 rows=36 multiple",
                  "1=\"Time (s)\" 2=\"Pressure (MPa)\"", "2: \"2\" \"0.5\" \"0.025\""});
  EXPECT_EQ(std::string::npos, out.find("blabla")) << out;
}

TEST(QelfeaOldTable, TableActionsDriveTheOlderFrame) {
  const std::string script =
      ::testing::TempDir() + "/qelfea_old_" + std::to_string(getpid()) + ".qel";
  std::ofstream(script) << "cell HistoryFrameTableView 1 2 0.01\n"
                        << "menu HistoryFrameTableView 2\n"
                        << "entry Add a row\n"
                        << "rows HistoryFrameTableView 2 3\n"
                        << "menu HistoryFrameTableView 3 1\n"
                        << "xyplot HistoryFrameTableView\n"
                        << "show\n";
  std::string out;
  EXPECT_EQ(0,
            Qel("QELFEA_OLD_TABLE=1",
                "run '" + Example("static_case.json") + "' " + kHistory + " '" + script + "'", out))
      << out;
  std::filesystem::remove(script);
  ExpectAll(out, {"  menu: Add a row | Delete the row | Import from a file...\n",
                  "  notification RowSelected row=3 column=Index", "  menu: Delete the rows\n",
                  "window PlotWindow \"LoadHistory\"", "rows=37", "1: \"1\" \"0\" \"0.01\"",
                  "3: \"3\" \"0.5\" \"0.025\""});
}

TEST(QelfeaOldTable, MaterialPanelsShowEveryColumnOfTheWidePly) {
  std::string out;
  ASSERT_EQ(0, Qel("", "material '" + Example("static_case.json") + "' " + kPly, out)) << out;
  ExpectAll(out, {"OrthotropicPropertiesFrame (QELFeaMaterialTableFrame)", "rows=3 stretch",
                  "Column40=\"Strength S12 (MPa)\"", "3: \"3\" \"150\""});
  out.clear();
  ASSERT_EQ(
      0, Qel("QELFEA_OLD_TABLE=1", "material '" + Example("static_case.json") + "' " + kPly, out))
      << out;
  ExpectAll(out, {"OrthotropicPropertiesFrame (QELFeaMatTableFrame)", "40=\"Strength S12 (MPa)\""});
  out.clear();
  EXPECT_EQ(1, Qel("",
                   "material '" + Example("static_case.json") +
                       "' 'StaticCase\\PressureLoad\\PressureValues'",
                   out));
  ExpectAll(out, {"is not a table component"});
}
