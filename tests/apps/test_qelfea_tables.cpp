// qelfea's table verbs and script actions: import a sample into a table, export it, and the
// file-dialog and menu actions of scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QelfeaRun.h"

namespace {

// The path comes back without quotes: command lines add them, while script lines and expected
// texts use it bare.
std::string Example(const char* iName) {
  return std::string(QEL_SOURCE_DIR) + "/examples/" + iName;
}

// Quoted for the shell. Scripts are not read by a shell, so the ones below write the same path
// without quotes.
const char* kSteel = "'StaticCase\\Steel\\ElasticProperties'";

// Gives a test a file name stem of its own and removes what was written under it, also when a
// failed ASSERT leaves the test early. It must be created inside a running test, because the stem
// contains that test's name.
struct Scratch {
  std::string stem = ::testing::TempDir() + "/qelfea_tables_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid());
  ~Scratch() {
    // A file under any other suffix would stay behind, so a test that writes one has to extend
    // this list. Suffixes the test did not use do no harm.
    for (const char* suffix : {".json", ".csv", ".qel", "_back.json"})
      std::filesystem::remove(stem + suffix);
  }
};

// The texts are searched for independently: their order in the output is not checked, and each
// missing one is reported on its own.
void ExpectAll(const std::string& iOut, std::initializer_list<std::string> iExpected) {
  for (const std::string& e : iExpected)
    EXPECT_NE(iOut.find(e), std::string::npos) << e << "\n" << iOut;
}

}  // namespace

TEST(QelfeaTables, ImportPrintsTheMessagesAndTheTableAndSaves) {
  Scratch files;
  std::string out;
  ASSERT_EQ(0, Qel("import '" + Example("static_case.json") + "' " + kSteel + " '" +
                       Example("elastic_steel.xls") + "' '" + files.stem + ".json'",
                   out))
      << out;
  ExpectAll(out, {"row 1 is a header row naming the columns",
                  "3: \"3\" \"200\" \"197000\" \"0.31\" \"0.000013\"", "saved " + files.stem});
  // The example holds 0.3 in all four rows of this column, as the export test below shows, so the
  // two 0.31 prove that imported values, not the old ones, reached the saved model.
  EXPECT_NE(Read(files.stem + ".json").find("[0.3, 0.3, 0.31, 0.31]"), std::string::npos)
      << Read(files.stem + ".json");
}

TEST(QelfeaTables, AFailedImportExitsNonZeroAndChangesNothing) {
  Scratch files;
  std::ofstream(files.stem + ".csv") << "T;E\n20;1\n30;x\n";
  std::string out;
  EXPECT_EQ(1, Qel("import '" + Example("static_case.json") + "' " + kSteel + " '" + files.stem +
                       ".csv' '" + files.stem + ".json'",
                   out));
  // Row 1 still has the modulus 210000 of the example and not the 1 of the file.
  ExpectAll(out, {"Table import failed", ":3:2: text \"x\" in a data row",
                  "1: \"1\" \"20\" \"210000\" \"0.3\" \"0.000012\""});
  // An output model was asked for, but a failed import must not write it.
  EXPECT_FALSE(std::filesystem::exists(files.stem + ".json"));
}

// The header names the steel table's columns by their titles, in another order, in other
// spellings of their units: the columns go by name; only information: an information title.
TEST(QelfeaTables, HeaderTitlesMapTheColumnsByName) {
  Scratch files;
  std::ofstream(files.stem + ".csv")
      << "Poisson's ratio;YOUNG'S MODULUS (N/mm\u00b2);temperature (\u00b0C);"
         "Thermal expansion (1/K)\n0.3;210000;20;1.2e-05\n0.31;188000;300;1.35e-05\n";
  std::string out;
  ASSERT_EQ(
      0, Qel("import '" + Example("static_case.json") + "' " + kSteel + " '" + files.stem + ".csv'",
             out))
      << out;
  ExpectAll(out, {"window MessageBox \"Table imported\"", "the columns are taken by their names",
                  "1: \"1\" \"20\" \"210000\" \"0.3\" \"0.000012\"",
                  "2: \"2\" \"300\" \"188000\" \"0.31\" \"0.0000135\""});
}

TEST(QelfeaTables, AFailedExportIsTitledAsAnExport) {
  std::string out;
  EXPECT_EQ(
      1,
      Qel("export '" + Example("static_case.json") + "' " + kSteel + " '/no/such/dir/x.csv'", out));
  ExpectAll(out, {"window MessageBox \"Table export failed\"", "cannot create a file beside"});
  // Import and export report through the same kind of message box, so the wrong title is ruled out
  // as well as the right one found.
  EXPECT_EQ(out.find("Table import failed"), std::string::npos) << out;
}

TEST(QelfeaTables, ExportWritesTheSemicolonFileThatImportsBack) {
  Scratch files;
  std::string out;
  ASSERT_EQ(
      0, Qel("export '" + Example("static_case.json") + "' " + kSteel + " '" + files.stem + ".csv'",
             out))
      << out;
  // The whole file is compared, so separators, line ends, units and number texts are all fixed by
  // this test. The file has 1.2e-05 where the printed table shows 0.000012.
  EXPECT_EQ(Read(files.stem + ".csv"),
            "Temperature (degC);YoungModulus (MPa);PoissonRatio;Expansion (1/K)\n"
            "20;210000;0.3;1.2e-05\n100;205000;0.3;1.25e-05\n200;197000;0.3;1.3e-05\n"
            "300;188000;0.3;1.35e-05\n");
  out.clear();
  ASSERT_EQ(
      0, Qel("import '" + Example("static_case.json") + "' " + kSteel + " '" + files.stem + ".csv'",
             out))
      << out;
  // The row written as 100;205000;0.3;1.25e-05 has to come back with its four values in the same
  // columns.
  ExpectAll(out, {"2: \"2\" \"100\" \"205000\" \"0.3\" \"0.0000125\""});
}

// --exact writes the shortest text of each double under the same header (these short values
// read the same either way); an unknown option is refused.
TEST(QelfeaTables, ExportExactWritesTheSameHeaderAndTheShortestTexts) {
  Scratch files;
  std::string out;
  ASSERT_EQ(0, Qel("export --exact '" + Example("static_case.json") + "' " + kSteel + " '" +
                       files.stem + ".csv'",
                   out))
      << out;
  EXPECT_EQ(Read(files.stem + ".csv"),
            "Temperature (degC);YoungModulus (MPa);PoissonRatio;Expansion (1/K)\n"
            "20;210000;0.3;1.2e-05\n100;205000;0.3;1.25e-05\n200;197000;0.3;1.3e-05\n"
            "300;188000;0.3;1.35e-05\n");
  out.clear();
  // The option is refused by name with status 1, not skipped or taken for a file name.
  EXPECT_EQ(1, Qel("export --fast '" + Example("static_case.json") + "' " + kSteel + " '" +
                       files.stem + ".csv'",
                   out));
  ExpectAll(out, {"unknown option '--fast'"});
}

TEST(QelfeaTables, ScriptsAnswerFileDialogsAndRunMenuEntries) {
  Scratch files;
  // A reply is given before the menu entry that opens its dialog: cancel serves the first import,
  // answer with a file the second. The last line has no file name and is itself an error. The run
  // starts on the pressure panel, so the steel table has to be opened first.
  std::ofstream(files.stem + ".qel") << "open StaticCase\\Steel\\ElasticProperties\n"
                                     << "cancel\n"
                                     << "menu ElasticPropertiesFrameTableView 1\n"
                                     << "entry Import from a file...\n"
                                     << "answer " << Example("displacement_history.xlsx") << "\n"
                                     << "menu ElasticPropertiesFrameTableView 1\n"
                                     << "entry Import from a file...\n"
                                     << "answer\n";
  std::string out;
  // The import that does not fit and the bare answer both go wrong, and the status cannot tell
  // them apart; the texts below do. That the last line is still reported shows that the script
  // went on after the failed import.
  EXPECT_EQ(1, Qel("run '" + Example("static_case.json") +
                       "' 'StaticCase\\PressureLoad\\PressureValues' '" + files.stem + ".qel'",
                   out));
  ExpectAll(out, {"opened StaticCase\\Steel\\ElasticProperties", "the next dialog is cancelled",
                  "    cancelled\n", "chose " + Example("displacement_history.xlsx"),
                  // The history has two columns, the steel's table four.
                  "column 3 was asked for; the file has 2 columns", "'answer' needs a file name"});
}

TEST(QelfeaTables, TheBundledSessionImportsASample) {
  std::string out;
  ASSERT_EQ(0, Qel("", out)) << out;
  // Row 4 of the example has the ratio 0.3, so 0.31 can only come from the imported sample.
  ExpectAll(out, {"> open StaticCase\\Steel\\ElasticProperties",
                  "elastic_steel_semicolon.txt: fields are separated by semicolons",
                  "4: \"4\" \"300\" \"188000\" \"0.31\" \"0.0000135\""});
}

// paste and copy on both table frames: a block with a title line in other units pasted, copied
// out again in the table's units, a block too wide refused (printed, exit 1), and the paste
// taken back as one step.
TEST(QelfeaTables, PasteAndCopyBlocksOnBothFrames) {
  // The same script and the same expected texts serve for both frames, so a difference in
  // behaviour between them fails one of the two rounds.
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older" : "newer");
    Scratch files;
    // Binary mode keeps the line ends exactly as written on any platform. The numbers use a
    // decimal comma, and the title line gives units other than the table's: 0,5 min becomes 30 s
    // and 250 kPa becomes 0.25 MPa.
    std::ofstream(files.stem + ".csv", std::ios::binary)
        << "Time (min)\tPressure (kPa)\r\n0,5\t250\r\n1,5\t500\r\n";
    // The first paste fills rows 1 and 2, and the copy shows them above row 3, which keeps its 1
    // and 0.05. The second paste starts at column 2 with two columns and is refused. A refusal
    // adds no step to the history, so the undo takes back the first paste and row 1 is 0 and 0
    // again.
    std::ofstream(files.stem + ".qel")
        << "paste HistoryFrameTableView 1 1 " << files.stem << ".csv\n"
        << "copy HistoryFrameTableView 1 2 3\n"
        << "paste HistoryFrameTableView 1 2 " << files.stem << ".csv\n"
        << "undo\n"
        << "copy HistoryFrameTableView 1\n";
    std::string out;
    // The status is 1 because of the refused paste, although the lines after it still run. For the
    // newer frame the variable is removed explicitly, in case the caller's environment has it set.
    EXPECT_EQ(1, RunCommand(
                     std::string(older ? "env QELFEA_OLD_TABLE=1 '" : "env -u QELFEA_OLD_TABLE '") +
                         Qelfea() + "' run '" + Example("static_case.json") +
                         "' 'StaticCase\\LoadHistory\\History' '" + files.stem + ".qel'",
                     out));
    ExpectAll(out, {"  Time (s)\tPressure (MPa)\n  30\t0.25\n  90\t0.5\n  1\t0.05\n",
                    "refused: the block is 2 columns wide: from column 2 it would reach column 3",
                    "undone: Paste 2 rows into History", "  Time (s)\tPressure (MPa)\n  0\t0\n"});
  }
}

// import's options choose the delimiter, decimal separator, header rows and column mapping;
// a bad option is refused naming it, before the model is read.
TEST(QelfeaTables, ImportOptionsChangeWhatIsImported) {
  Scratch files;
  const std::string csv = files.stem + ".csv";
  // There is no header row, and the fields hold decimal commas, so a delimiter other than the
  // comma has to be named for the lines to split as meant.
  std::ofstream(csv) << "25|211000|0,29|1,1e-05\n300|188000|0,31|1,35e-05\n";
  // Ends in a blank, as the options of each case are appended directly. No output model is given,
  // so the cases do not affect each other.
  const std::string import =
      "import '" + Example("static_case.json") + "' " + kSteel + " '" + csv + "' ";
  // In --columns the position is the table's column and the number the file's: 2,1,3,4 puts 211000
  // under temperature and 25 under modulus. A 0 leaves the table's column as it is, so 1,2,0,0
  // keeps 0.3 and 0.000012; the file has two rows, which leaves row 3 with two blank cells beside
  // its old 0.3. With --header 1 the first line is skipped and the 300 row becomes row 1.
  const struct {
    const char* options;
    int rc;
    std::vector<std::string> expected;
  } cases[] = {
      {"--delimiter '|'", 0, {"1: \"1\" \"25\" \"211000\" \"0.29\" \"0.000011\""}},
      {"--delimiter '|' --columns 1,2,0,0",
       0,
       {"1: \"1\" \"25\" \"211000\" \"0.3\" \"0.000012\"", "3: \"3\" \"\" \"\" \"0.3\""}},
      {"--delimiter '|' --header 1", 0, {"1: \"1\" \"300\" \"188000\" \"0.31\" \"0.0000135\""}},
      {"--delimiter '|' --columns 2,1,3,4 --decimal ,",
       0,
       {"1: \"1\" \"211000\" \"25\" \"0.29\" \"0.000011\""}},
      {"--delimiter '|' --decimal .", 1, {"Table import failed", "text \"0,29\" in a data row"}},
      {"--delimiter x", 1, {"--delimiter takes , ; | : comma semicolon tab or blanks, not 'x'"}},
      {"--decimal ';'", 1, {"--decimal takes . or , not ';'"}},
      {"--header two", 1, {"--header takes the number of header rows (0 or more), not 'two'"}},
      {"--columns 1,x", 1, {"--columns takes file column numbers separated by commas"}},
      {"--header 1 --header 2", 1, {"--header is given twice"}},
      {"--columns", 1, {"--columns needs a value"}},
      {"--sep ,", 1, {"unknown option '--sep'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    std::string out;
    // The output is printed with a failure, and the trace above adds the options, which are all
    // that differs between the cases.
    EXPECT_EQ(c.rc, Qel(import + c.options, out)) << out;
    for (const std::string& e : c.expected) EXPECT_NE(out.find(e), std::string::npos) << out;
  }
}
