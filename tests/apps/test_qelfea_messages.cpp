// qelfea's messages where a user goes wrong: verbs, paths, panels that cannot be built, values
// the panel refuses, names the model could not save, and files that are not regular.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QelfeaRun.h"

namespace {

// Files in the temporary folder named after the running test and process (ctest runs the tests
// of this file in parallel, other builds may run them at once): a copy of the example, a
// script, and what the script saves.
struct Files {
  // Must stay the first member: the paths below are built from it, and members are initialised in
  // the order of declaration. The running test's name is asked for here, so a Files object can be
  // made only inside a test body.
  std::string stem = ::testing::TempDir() + "/qelfea_messages_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                     std::to_string(getpid());
  std::string model = stem + "_model.json";
  std::string script = stem + ".qel";
  std::string saved = stem + "_saved.json";
  // The run gets its own copy of the model, so the bundled example is left alone. Without
  // overwrite_existing, a file left by an earlier process with the same id would make the copy
  // throw.
  Files() {
    std::filesystem::copy_file(Example(), model, std::filesystem::copy_options::overwrite_existing);
  }
  // Removes the result of an earlier run first, so that finding the saved file afterwards proves
  // that this script wrote it. The temporary stream closes at the end of its statement, so the
  // text is on disk before qelfea starts.
  void Script(const std::string& iText) const {
    std::filesystem::remove(saved);
    std::ofstream(script) << iText;
  }
  // Removing a path that does not exist is no error, so tests that write no script or save nothing
  // need no special care.
  ~Files() {
    for (const std::string& path : {model, script, saved}) std::filesystem::remove(path);
  }
};

// Inside single quotes the shell keeps backslashes and spaces as they are. The text itself must
// not hold a single quote, which would end the quoting.
std::string Quoted(const std::string& iText) {
  return "'" + iText + "'";
}

// One command line with its exit code and the texts its output must and must not hold. The last
// member has a default, so a case can leave it out.
struct Case {
  std::string arguments;
  int exit;
  std::vector<std::string> expected;
  std::vector<std::string> unexpected = {};
};

// Each run bounded in time: reading a pipe or a device would never end.
void RunCases(const std::vector<Case>& iCases) {
  for (const Case& c : iCases) {
    std::string out;
    // When the time is up, timeout itself exits with 124, which none of the cases expects, so a
    // hanging run fails its case. EXPECT rather than ASSERT lets the cases after a failed one
    // still run.
    EXPECT_EQ(c.exit, RunCommand("timeout 60 '" + Qelfea() + "' " + c.arguments, out))
        << c.arguments << "\n"
        << out;
    for (const std::string& e : c.expected)
      EXPECT_NE(out.find(e), std::string::npos) << c.arguments << ": " << e << "\n" << out;
    for (const std::string& u : c.unexpected)
      EXPECT_EQ(out.find(u), std::string::npos) << c.arguments << ": " << u << "\n" << out;
  }
}

}  // namespace

TEST(QelfeaMessages, AnUnknownVerbIsNamedWithTheNearestAndHelpExitsZero) {
  // Verbs are matched with their case, so 'Check' is unknown but close to check. 'frobnicate' is
  // close to no verb, and the fourth member makes sure that no guess is printed for it.
  RunCases({
      {"featurs", 1, {"qelfea: unknown verb 'featurs' (did you mean features?)\n", "usage:"}},
      {"shwo x", 1, {"unknown verb 'shwo' (did you mean show?)"}},
      {"Check x", 1, {"unknown verb 'Check' (did you mean check?)"}},
      {"frobnicate", 1, {"qelfea: unknown verb 'frobnicate'\n", "usage:"}, {"did you mean"}},
      {"--help", 0, {"usage: qelfea\n", "qelfea run MODEL PATH SCRIPT\n"}, {"unknown"}},
      {"-h", 0, {"qelfea features [MODEL]\n"}},
      {"help", 0, {"qelfea export [--exact] MODEL PATH FILE\n"}},
      {"run " + Quoted(Example()),
       1,
       {"qelfea: run: PATH and SCRIPT are missing\nusage: qelfea run MODEL PATH SCRIPT\n"}},
      {"check a b c", 1, {"qelfea: check: too many arguments\nusage: qelfea check MODEL [OUT]\n"}},
  });
  // Help goes to standard output, as asked for.
  std::string out;
  EXPECT_EQ(0, Qel("--help 2>/dev/null", out));
  EXPECT_NE(out.find("usage:"), std::string::npos) << out;
}

TEST(QelfeaMessages, APathThatFindsNothingNamesTheFirstMissingNameAndWhatIsThere) {
  Files files;
  files.Script("open StaticCase/FixedEdge\n");
  const std::string model = Quoted(Example()) + " ";
  // Shared by the two cases where a name is missing directly under 'StaticCase'; the features must
  // be listed in this order.
  const std::string features =
      "its features are: LidFace, BottomEdge, PressureLoad, FixedEdge, LoadHistory, Steel, "
      "CompositePly";
  // Each doubled backslash in these literals is one backslash on the command line, and the single
  // quotes carry it through the shell. The third case has no quotes, so the shell drops the
  // backslashes and qelfea sees one long name. In the fifth, four in the literal leave two in a
  // row, which make an empty name.
  RunCases({
      {"show " + model + "'StaticCase\\Pressureload\\PressureValues'",
       1,
       {"qelfea: no feature at path 'StaticCase\\Pressureload\\PressureValues': 'StaticCase' "
        "holds no feature named 'Pressureload' (did you mean 'PressureLoad'?); " +
        features + "\n"}},
      {"show " + model + "'StaticCase/PressureLoad/PressureValues'",
       1,
       {"the model has no top feature named 'StaticCase/PressureLoad/PressureValues'; its top "
        "features are: StaticCase; names are separated by backslashes, not slashes: "
        "'StaticCase\\PressureLoad\\PressureValues', quoted for the shell\n"}},
      // What the shell leaves of an unquoted path.
      {"show " + model + "StaticCase\\PressureLoad\\PressureValues",
       1,
       {"top feature named 'StaticCasePressureLoadPressureValues'",
        "were its backslashes lost? Quote the PATH for the shell: 'StaticCase\\...'"}},
      {"show " + model + "'StaticCase\\PressureLoad\\PressureValues\\Depth'",
       1,
       {"'StaticCase\\PressureLoad\\PressureValues' holds no feature named 'Depth'; it holds no "
        "features\n"}},
      {"show " + model + "'StaticCase\\\\LidFace'",
       1,
       {"the PATH holds an empty name (a backslash at an end, or two in a row)"}},
      {"plot " + model + "'StaticCase\\Stel' x.svg",
       1,
       {"'StaticCase' holds no feature named 'Stel' (did you mean 'Steel'?); " + features}},
      {"run " + model + "'StaticCase\\LidFace' " + Quoted(files.script),
       1,
       {"no panel for 'StaticCase\\LidFace'"}},
      {"run " + model + "'StaticCase\\PressureLoad' " + Quoted(files.script),
       1,
       {files.script + ":1: no feature at path 'StaticCase/FixedEdge'",
        "names are separated by backslashes, not slashes: 'StaticCase\\FixedEdge'"}},
  });
}

TEST(QelfeaMessages, AFeatureWithoutAPanelIsToldInWordsWithItsComponents) {
  const std::string model = Quoted(Example()) + " ";
  // Three reasons for having no panel: a feature that has components to suggest, one that has
  // none, and a component that is not a table. The unwanted "0x" keeps a bare hexadecimal code out
  // of the first two messages.
  RunCases({
      {"show " + model + "'StaticCase\\Steel'",
       1,
       {"qelfea: no panel for 'StaticCase\\Steel': it is a feature without a 'SonsList' "
        "attribute, the list of sub-components a feature's panel shows; its components are: "
        "ElasticProperties (give the PATH of one, e.g. 'StaticCase\\Steel\\ElasticProperties')\n"},
       {"0x"}},
      {"show " + model + "'StaticCase\\LidFace'",
       1,
       {"no panel for 'StaticCase\\LidFace': it is a feature without a 'SonsList' attribute",
        ", and it holds no components\n"},
       {"0x"}},
      {"material " + model + "'StaticCase\\PressureLoad\\PressureValues'",
       1,
       {"no panel for 'StaticCase\\PressureLoad\\PressureValues': it is not a table component"}},
  });
}

TEST(QelfeaMessages, ShowOnAModelWithoutAPathListsItsFeatures) {
  const std::string path =
      ::testing::TempDir() + "/qelfea_messages_bracket_" + std::to_string(getpid()) + ".json";
  // A small model of its own, with one feature holding one child, so the whole list of paths can
  // be compared: the parent first, then the child with its full path.
  std::ofstream(path) << R"({"types": [{"name": "Bracket"}, {"name": "Face"}],
    "features": [{"type": "Bracket", "name": "Bracket", "attributes": [
      {"name": "SonsList", "kind": "components", "value": [{"type": "Face", "name": "TopFace"}]}
    ]}]})";
  RunCases({{"show " + Quoted(path),
             1,
             {"qelfea: show: give the PATH of a component or a feature of " + path +
              ", one of:\n  Bracket\n  Bracket\\TopFace\n"},
             {"no feature at path"}}});
  // Reached even when a check above fails, since EXPECT does not leave the test.
  std::filesystem::remove(path);
}

TEST(QelfeaMessages, RefusedValuesArePrintedAndTheRunExitsOneAfterTheScript) {
  Files files;
  const std::string values = Quoted(files.model) + " 'StaticCase\\PressureLoad\\PressureValues' ";
  const std::string table = Quoted(files.model) + " 'StaticCase\\Steel\\ElasticProperties' ";
  const std::string script = Quoted(files.script);
  // The count is in the singular here; two refusals read "2 actions were refused", as the rename
  // test expects.
  const std::string refused = files.script + ": 1 action was refused\n";
  // The rows are printed with their number first, so typed column 1 is the second value shown. In
  // the last case 752 °F becomes (752 - 32) * 5 / 9 = 400 in the column's degC, and 175 GPa
  // becomes 175000, which gives the row "1" "400" "175000".
  struct ScriptCase {
    std::string arguments, script;
    int exit;
    std::vector<std::string> expected;
  } cases[] = {
      {values,
       "type PressureEditor 200 GPA\ntype DepthEditor 3mm\n",
       1,
       {"  refused: \"GPA\" is not a unit of PRESSURE (Pa, kPa, MPa, GPa, N/mm2, bar, psi, ksi)\n",
        "write StaticCase\\PressureLoad\\PressureValues\\Depth = 3 mm", refused}},
      {table,
       "cell ElasticPropertiesFrameTableView 1 1 752 degX\n",
       1,
       {"  refused: \"752 degX\" is not a value of column \"Temperature (degC)\": a cell takes a "
        "number in the column's unit, or followed by a unit of its quantity\n",
        refused}},
      {table,
       "cell ElasticPropertiesFrameTableView 5 3 abc\ncell ElasticPropertiesFrameTableView 2 2 "
       "2.1e5\n",
       1,
       {"  refused: \"abc\" is not a value of column \"Poisson's ratio\"",
        "    2: \"2\" \"100\" \"210000\"", files.script + ": 1 action was refused\n"}},
      // Accepted texts, whatever the cell then shows, are no refusal.
      {table,
       "cell ElasticPropertiesFrameTableView 2 2 2.1e5\ncell ElasticPropertiesFrameTableView 5 1 "
       "400\ncell ElasticPropertiesFrameTableView 5 1 \n",
       0,
       {"    2: \"2\" \"100\" \"210000\""}},
      // A cell takes any unit of its column's quantity; a bare number is in the column's unit.
      {table,
       "cell ElasticPropertiesFrameTableView 1 1 752 \u00b0F\ncell ElasticPropertiesFrameTableView "
       "1 "
       "2 175 GPa\n",
       0,
       {"    1: \"1\" \"400\" \"175000\""}},
  };
  for (const ScriptCase& c : cases) {
    // The added show prints the table as the typed cells left it. The added save comes after every
    // action of the case, so its file tells whether the script ran to the end.
    files.Script(c.script + "show\nsave " + files.saved + "\n");
    std::string out;
    EXPECT_EQ(c.exit, Qel("run " + c.arguments + script, out)) << c.script << "\n" << out;
    for (const std::string& e : c.expected)
      EXPECT_NE(out.find(e), std::string::npos) << c.script << ": " << e << "\n" << out;
    // An accepted script must not print the word anywhere, neither at an action nor in a closing
    // count.
    if (c.exit == 0) {
      EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    }
    // Checked for refused cases too: a refusal changes the exit code but does not stop the script.
    // Script() removed the file of the case before, so it cannot be mistaken for this one's.
    EXPECT_TRUE(std::filesystem::exists(files.saved)) << "the script stopped at the refusal";
  }
}

TEST(QelfeaMessages, ANameTheModelCouldNotSaveIsRefusedWhereItIsTyped) {
  Files files;
  // The first name holds a backslash, which separates names in a path, and the second is taken by
  // another feature of 'StaticCase'. The third, with a space, is allowed, so two refusals are
  // counted.
  files.Script(
      "rename Lid\\Face\n"
      "rename LidFace\n"
      "rename Lid load\n"
      "save " +
      files.saved + "\n");
  std::string out;
  // The exit code is 1 although the last rename and the save succeed, because earlier actions were
  // refused.
  EXPECT_EQ(
      1, Qel("run " + Quoted(files.model) + " 'StaticCase\\PressureLoad' " + Quoted(files.script),
             out));
  for (const char* expected :
       {"> rename Lid\\Face\n", "window Notify \"Invalid name\": A name cannot hold a backslash",
        "the previous name is kept.\n  refused: the name row kept \"PressureLoad\"\n",
        "window Notify \"Invalid name\": 'StaticCase' already holds a feature named 'LidFace': "
        "the previous name is kept.\n",
        "notification ValueChanged command=- frame=PressureLoadFrame widget=AliasEditor",
        "  saved ", ": 2 actions were refused\n"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  // The quotation marks belong to the searched text, so the name must stand in the saved file as a
  // whole string. It also shows that the rename after the two refusals took effect.
  EXPECT_NE(Read(files.saved).find("\"Lid load\""), std::string::npos);
}

TEST(QelfeaMessages, AModelOrScriptThatIsNotARegularFileIsRefusedUnread) {
  Files files;
  files.Script("show\n");
  const std::string fifo = files.stem + "_fifo";
  const std::string link = files.stem + "_link.qel";
  // ASSERT, because the cases below mean nothing without the pipe. Nobody writes to it, so a plain
  // open for reading would wait.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(files.script, link);
  const std::string run = "run " + Quoted(files.model) + " 'StaticCase\\PressureLoad' ";
  // The script and the model are each tried as a device and as a pipe. The last case is the
  // counterpart: a symbolic link that leads to a regular file is accepted and its script runs.
  RunCases({
      {run + "/dev/zero",
       1,
       {"qelfea: /dev/zero: cannot read the script: it is a character device, not a regular "
        "file\n"}},
      {run + Quoted(fifo),
       1,
       {fifo + ": cannot read the script: it is a named pipe, not a regular file\n"}},
      {"features /dev/zero",
       1,
       {"qelfea: /dev/zero: cannot read the file: it is a character device, not a regular "
        "file\n"}},
      {"features " + Quoted(fifo),
       1,
       {fifo + ": cannot read the file: it is a named pipe, not a regular file\n"}},
      {run + Quoted(link), 0, {"== panel StaticCase\\PressureLoad\n"}},
  });
  // These two are not among the paths that the destructor of Files removes, so the test removes
  // them itself.
  std::filesystem::remove(fifo);
  std::filesystem::remove(link);
}
