// Model files at their edges: refusals, field order, round trips and the safe save.
//
// Hostile and strange files refused with file:line, fields in any order, load-save-load round trips
// of every attribute kind, and the safe save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZORCatalog.h"
#include "ZORModel.h"

namespace {

// A feature of the built-in type with the given attribute objects.
std::string WithAttributes(const std::string& iAttributes) {
  return "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\", \"attributes\": [\n" +
         iAttributes + "]}]}";
}

std::string Table(const std::string& iColumns) {
  return "{\"types\": [{\"name\": \"T\", \"parent\": \"ZORSimBCDataTable\"}],\n"
         " \"features\": [{\"type\": \"T\", \"name\": \"Tab\", \"columns\": [\n" +
         iColumns + "]}]}";
}

TEST(ModelFiles, HostileAndStrangeFilesAreRefusedWholeWithFileLineAndReason) {
  struct Case {
    const char* what;
    // A std::string and not a plain pointer, because one case carries a NUL byte in its middle.
    // That case gives its length, 20: 16 characters of JSON, the newline, the NUL and two more;
    // without the length the text would end at the NUL.
    std::string text;
    int line;
    // A part of the message that must appear. Some limits behind the cases: 3000000000 is above
    // the largest 32-bit integer, 2147483647; 1e308km would be 1e311 metres, beyond the double
    // range of about 1.8e308; and the largest double is refused in a table because it marks an
    // empty cell there.
    const char* reason;
  } cases[] = {
      {"too deep", "{\"features\":\n" + std::string(1000, '[') + std::string(1000, ']') + "}", 2,
       "nested deeper than 512 levels"},
      {"truncated", "{\"features\": [{\"type\": \"ZORFeature\",\n \"name\": \"A\"", 2,
       "bad JSON: Missing a comma or '}'"},
      {"empty", "", 1, "bad JSON: The document is empty"},
      {"not an object", "\n[1, 2]", 2, "a model file holds one JSON object"},
      {"trailing text", "{}\n}", 2, "bad JSON: The document root must not be followed"},
      {"NUL byte", std::string("{\"features\": []}\n\0{}", 20), 2, "the file holds a NUL byte"},
      {"invalid UTF-8", "{\"features\": [{\"type\": \"ZORFeature\",\n \"name\": \"A\xff\"}]}", 2,
       "a text that is not valid UTF-8: 'A\\xff'"},
      {"lone surrogate", "{\"features\": [{\"type\": \"ZORFeature\",\n \"name\": \"A\\udc00\"}]}",
       2, "not valid UTF-8"},
      {"invalid UTF-8 key",
       "{\"catalogs\": [{\"name\": \"C\", \"messages\": {\n\"k\xc0\xaf\": \"a\"}}]}", 2,
       "not valid UTF-8"},
      {"duplicate field",
       "{\"features\": [{\"type\": \"ZORFeature\", \"name\": \"A\",\n \"name\": \"B\"}]}", 2,
       "duplicate field 'name' in a feature"},
      {"NaN", WithAttributes("{\"name\": \"X\", \"kind\": \"double\", \"value\": NaN}"), 2,
       "bad JSON: Invalid value"},
      {"infinity as text",
       WithAttributes("{\"name\": \"X\", \"kind\": \"double\", \"value\": \"inf\"}"), 2,
       "cannot read 'inf' as a number"},
      {"double out of range",
       WithAttributes("{\"name\": \"X\", \"kind\": \"double\", \"value\": 1e999}"), 2,
       "bad JSON: Number too big"},
      {"unit overflow",
       WithAttributes(
           "{\"name\": \"X\", \"kind\": \"double\", \"magnitude\": \"LENGTH\", \"value\": "
           "\"1e308km\"}"),
       2, "cannot read '1e308km' as a LENGTH"},
      {"integer out of range",
       WithAttributes("{\"name\": \"N\", \"kind\": \"integer\", \"value\": 3000000000}"), 2,
       "the integer 3000000000 is outside the range of an integer"},
      {"integer with a fraction",
       WithAttributes("{\"name\": \"N\", \"kind\": \"integer\",\n \"value\": 1.5}"), 3,
       "attribute 'N' needs an integer"},
      {"scale as text", "{\"scale\":\n \"big\"}", 2, "'scale' must be an integer"},
      {"unknown kind read late",
       WithAttributes("{\"value\": {\"type\": \"ZORFeature\", \"name\": \"B\"}, \"name\": \"X\",\n"
                      " \"kind\": \"bogus\"}"),
       3, "unknown kind 'bogus' of attribute 'X'"},
      {"empty-cell value",
       Table("{\"name\": \"L\", \"magnitude\": \"LENGTH\", \"values\": [1,\n"
             " 1.7976931348623157e308]}"),
       4, "reserved for empty cells"},
      {"unit the magnitude lacks",
       Table("{\"name\": \"Gap\", \"magnitude\": \"LENGTH\",\n \"unit\": \"MPa\", \"values\": []}"),
       4, "unknown unit 'MPa' of magnitude 'LENGTH' (column 'Gap')"},
      {"fraction in an integer column",
       Table("{\"name\": \"N\", \"values\": [1,\n 2.5], \"unit\": \"\"}"), 4,
       "integer column 'N' holds integers or null"},
      {"text in an integer column", Table("{\"values\": [1,\n \"2mm\"], \"name\": \"N\"}"), 4,
       "integer column 'N' holds integers or null"},
  };
  // A failed case is reported under its label and the loop goes on, so one run shows each case
  // that broke.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ZORModel::LoadFromText(c.text, "m.json", error)) << c.what;
    EXPECT_EQ(error.rfind("m.json:" + std::to_string(c.line) + ": ", 0), 0u)
        << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// Every attribute kind, formulas, references (one to a component held by the same feature),
// startups and a data switcher, a table with empty cells, texts that need escapes and numbers
// at the edges of the double range.
std::unique_ptr<ZORModel> EveryKind() {
  // The model is built afresh on each call and nothing is shared between the results, so a test
  // can change one copy and compare it with another.
  ZORModelBuilder b;
  b.Name("every \"kind\"").Scale(2);
  b.Type("Part").Type("Vals", "ZORSimBCValues").Type("Sw", "ZORSimBCDataSwitcher");
  b.Type("Tab", "ZORSimBCDataTable");
  // Values are numbered from 1, so "Table" is 2. The number 0 is none of them and stands below for
  // an attribute without a choice.
  b.Enumeration("Choice", {{"None", ""}, {"Table", "A table"}});
  // The two catalogs are written to in turn, so the second text of the first catalog must join the
  // first one rather than start a new catalog.
  b.Message("RoundTripNLS", "k1", "one").Message("RoundTripOtherNLS", "k", "other");
  // A newline, quotes, a tab, a control character and letters of two and three UTF-8 bytes: the
  // first four cannot stand unescaped in a JSON string.
  b.Message("RoundTripNLS", "k2", "line\nbreak \"quoted\" \t tab \x01 é ✓");
  // The switcher below names this startup in its list, so it has to exist in the model.
  b.Startup("Tab", "Curve").Column("Time", "TIME", "s", {0.0, 1.5});
  auto root = b.Feature("Part", "Root").ResourceFile("RoundTripNLS").Entity();
  // Component returns the builder of V, so the attributes chained here belong to V and not to
  // Root. The numbers sit at the edges: 5e-324 is the smallest positive double and
  // 1.7976931348623157e308 the largest. The largest is allowed in an attribute, though a table
  // column refuses it as its mark for empty cells.
  auto values = root.Component("Values", "Vals", "V")
                    .Double("Length", "LENGTH", 0.1)
                    .Double("Tiny", "Real", 5e-324, true)
                    .Double("Huge", "Real", 1.7976931348623157e308)
                    .Integer("Count", -2147483647, true)
                    .Enum("Choice", "Choice", "Table", true)
                    .Enum("Unset", "Choice", 0)
                    .Boolean("Flag", true, true)
                    .String("Text", "a \"b\" \\ c\n\u00e9", true)
                    .Strings("Names", {"x", "", "y z"})
                    .Empty("NoComponent", tk_component)
                    .Empty("NoObject", tk_specobject);
  // The version number goes to Inner, which the call has just created, while "values" still stands
  // for V.
  values.Component("Inner", "Vals", "Inner").Integer("UpgradeVersion", 1);
  // Inner is already a component of V, so the save must write this attribute as a path. Writing
  // the feature a second time would give the reload two of them.
  values.Reference("Sibling", "Root\\V\\Inner");  // held by the same feature
  values.SpecObject("Held", "Part", "HeldPart").ResourceName("Custom");
  // Child1 is declared on the next line, so a path may name a feature that does not exist yet at
  // the time of the call.
  root.Reference("Support", "Root\\Child1").ResourceOwner("Root\\V");
  root.Child("SonsList", "Part", "Child1");
  // Together with the list that holds Child2, this reference closes a loop back to Root. Saving it
  // as a path keeps the writer from following it round.
  root.Child("SonsList", "Part", "Child2").Reference("Back", "Root");
  // The switcher needs one startup entry for each value of its enumeration: "Choice" has two
  // values, so there are two entries. A shorter list would be refused.
  root.Component("Switch", "Sw", "Switch")
      .Enum("Values", "Choice", "Table")
      .Strings("Startups", {"", "Curve"})
      .Empty("Data");
  // Values are given in metres whatever the display unit: 0.001 is shown as 1 mm. Each column has
  // an empty cell in row 2, between two filled ones, so a reader that dropped empty cells would
  // move row 3 up.
  root.Component("Table", "Tab", "Table")
      .Column("Length", "LENGTH", "mm", {0.001, ZOREmptyCellValue, 1e-300})
      .IntegerColumn("Ids", {1, ZOREmptyCellValue, -3});
  return b.Build();
}

TEST(ModelFiles, EveryAttributeKindSurvivesLoadSaveLoad) {
  std::unique_ptr<ZORModel> model = EveryKind();
  const std::string saved = model->SaveToText();
  std::string error;
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error);
  ASSERT_TRUE(reloaded) << error << "\n" << saved;
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the differences.
  EXPECT_EQ(ZORModel::Compare(*model, *reloaded), std::vector<std::string>());
  // Compare looks at the models and this looks at the text, so a change in how something is
  // written is caught even where the models agree.
  EXPECT_EQ(reloaded->SaveToText(), saved);

  ZORSpecObject* values = reloaded->FindFeatureObject("Root\\V");
  ASSERT_NE(values, nullptr);
  // GetHeldObject answers for components alone. A null here, with GetSpecObject finding the
  // feature just below, shows that V refers to Inner through this attribute without owning it.
  EXPECT_EQ(values->GetHeldObject("Sibling"), nullptr) << "a reference stays a reference";
  ZORISpecObject_var sibling;
  values->GetSpecObject("Sibling", sibling);
  ASSERT_TRUE(sibling);
  EXPECT_EQ(reloaded->GetPath(dynamic_cast<ZORSpecObject*>(sibling->GetImpl())), "Root\\V\\Inner");
  double tiny = 0.0;
  values->GetDouble("Tiny", tiny);
  // The comparison must be exact. EXPECT_DOUBLE_EQ allows a few units in the last place, and 0 is
  // just one such unit away from 5e-324, so it would accept a value lost on the way.
  EXPECT_EQ(tiny, 5e-324);
  EXPECT_EQ(reloaded->GetName(), "every \"kind\"");
}

// The example is written by hand and may spell values in other ways than the writer, such as
// '12mm'. The saved text is therefore compared with the text saved after a reload, not with the
// example itself.
TEST(ModelFiles, TheExampleSurvivesLoadSaveLoad) {
  std::string error;
  std::unique_ptr<ZORModel> model =
      ZORModel::Load(std::string(QEL_SOURCE_DIR) + "/examples/static_case.json", error);
  ASSERT_TRUE(model) << error;
  const std::string saved = model->SaveToText();
  std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(saved, "saved.json", error);
  ASSERT_TRUE(reloaded) << error;
  EXPECT_EQ(ZORModel::Compare(*model, *reloaded), std::vector<std::string>());
  EXPECT_EQ(reloaded->SaveToText(), saved);
}

TEST(ModelFiles, FieldsInAnyOrderGiveTheSameModel) {
  // Every object with its fields sorted by name, as earlier versions saved files: features
  // before their types, attributes before a feature's type and name, values before kinds
  // and magnitudes, texts before their catalog's name.
  const char* sorted = R"({
    "catalogs": [{"messages": {"k": "v"}, "name": "SortedNLS"}],
    "enumerations": [{"name": "E", "values": [{"name": "a", "text": "A"}, "b"]}],
    "features": [{"attributes": [
        {"kind": "double", "magnitude": "LENGTH", "name": "L", "value": "12mm"},
        {"enumeration": "E", "kind": "integer", "name": "C", "value": "b"},
        {"kind": "specobject", "name": "Ref", "value": "R\\T"},
        {"value": [{"name": "S1", "type": "P"}], "name": "SonsList", "kind": "components"},
        {"kind": "component", "name": "T",
         "value": {"columns": [{"values": ["1mm", null], "unit": "mm", "name": "X",
                                "magnitude": "LENGTH"}], "name": "T", "type": "Tab"}}],
      "entity": true, "name": "R", "type": "P"}],
    "scale": 1,
    "types": [{"name": "P", "parent": "ZORFeature"},
              {"name": "Tab", "parent": "ZORSimBCDataTable"}]
  })";
  // Besides the order, this text spells some things differently: the length is 0.012 instead of
  // "12mm", the enumerated value is 2 instead of its name "b", a cell is 0.001 instead of "1mm".
  // The parent ZORFeature and the scale 1 are left out, so these must be the defaults for the
  // models to be equal.
  const char* ordered = R"({
    "types": [{"name": "P"}, {"name": "Tab", "parent": "ZORSimBCDataTable"}],
    "enumerations": [{"name": "E", "values": [{"name": "a", "text": "A"}, "b"]}],
    "catalogs": [{"name": "SortedNLS", "messages": {"k": "v"}}],
    "features": [{"type": "P", "name": "R", "entity": true, "attributes": [
        {"name": "L", "kind": "double", "magnitude": "LENGTH", "value": 0.012},
        {"name": "C", "kind": "integer", "enumeration": "E", "value": 2},
        {"name": "Ref", "kind": "specobject", "value": "R\\T"},
        {"name": "SonsList", "kind": "components", "value": [{"type": "P", "name": "S1"}]},
        {"name": "T", "kind": "component", "value": {"type": "Tab", "name": "T",
         "columns": [{"name": "X", "magnitude": "LENGTH", "unit": "mm",
                      "values": [0.001, null]}]}}]}]
  })";
  std::string error;
  std::unique_ptr<ZORModel> a = ZORModel::LoadFromText(sorted, "sorted.json", error);
  ASSERT_TRUE(a) << error;
  std::unique_ptr<ZORModel> b = ZORModel::LoadFromText(ordered, "ordered.json", error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(ZORModel::Compare(*a, *b), std::vector<std::string>());
}

// A chain of iLevels features, each holding the next under its component attribute "T"; in
// sorted order each feature's attributes come before its type and name, and the value of "T"
// before its name and kind, so each level is read before the fields it needs.
std::string Chain(int iLevels, bool iSorted) {
  // The text is built like brackets: the first loop opens the levels from the outside in, "null"
  // fills the innermost "T", and the second loop closes them from the inside out.
  std::string text = "{\"types\": [{\"name\": \"P\"}], \"features\": [";
  for (int level = 0; level < iLevels; ++level) {
    const std::string name = "\"F" + std::to_string(level) + "\"";
    // The length differs at each level, 0mm, 1mm and so on, so attributes that ended up on the
    // wrong level would show in the comparison.
    const std::string length =
        "{\"name\": \"L\", \"kind\": \"double\", \"magnitude\": \"LENGTH\", \"value\": \"" +
        std::to_string(level) + "mm\"}";
    text += iSorted ? "{\"attributes\": [" + length + ", {\"value\": "
                    : "{\"type\": \"P\", \"name\": " + name + ", \"attributes\": [" + length +
                          ", {\"name\": \"T\", \"kind\": \"component\", \"value\": ";
  }
  text += "null";
  // Runs backwards because the innermost feature is closed first. In sorted order the names are
  // written here, and counting upwards would give them to the wrong features; in the other order
  // they are already written and just brackets remain.
  for (int level = iLevels - 1; level >= 0; --level) {
    const std::string name = "\"F" + std::to_string(level) + "\"";
    text += iSorted ? ", \"kind\": \"component\", \"name\": \"T\"}], \"name\": " + name +
                          ", \"type\": \"P\"}"
                    : "}]}";
  }
  return text + "]}";
}

TEST(ModelFiles, DeepFeaturesWithFieldsInAnyOrderGiveTheSameModel) {
  // Each level nests three JSON containers: the feature, its attribute list and the attribute.
  // With the two outer ones, 160 levels make 482, still below the limit of 512 that the reader
  // enforces.
  for (int levels : {1, 2, 160}) {
    std::string error;
    std::unique_ptr<ZORModel> sorted = ZORModel::LoadFromText(Chain(levels, true), "s.json", error);
    ASSERT_TRUE(sorted) << error;
    std::unique_ptr<ZORModel> ordered =
        ZORModel::LoadFromText(Chain(levels, false), "o.json", error);
    ASSERT_TRUE(ordered) << error;
    EXPECT_EQ(ZORModel::Compare(*sorted, *ordered), std::vector<std::string>()) << levels;
    // Builds the path to the innermost feature, for two levels "F0\F1". Finding it shows that the
    // names landed on the right levels, which comparing two equally wrong models would not.
    std::string path = "F0";
    for (int level = 1; level < levels; ++level) path += "\\F" + std::to_string(level);
    EXPECT_TRUE(sorted->FindFeature(path)) << path;
  }
  // A look-ahead that cannot tell (an escaped key, a name that is not a string) leaves the
  // object to be read in its own order, with the same result or the same refusal.
  std::string error;
  EXPECT_TRUE(ZORModel::LoadFromText(
      R"({"features": [{"attributes": [], "n\u0061me": "A", "type": "ZORFeature"}]})", "e.json",
      error))
      << error;
  EXPECT_FALSE(ZORModel::LoadFromText(
      R"({"features": [{"attributes": [],
           "name": 3, "type": "ZORFeature"}]})",
      "n.json", error));
  EXPECT_EQ(error, "n.json:2: 'name' must be a string");
}

// Features met before the declarations are read on the spot; what they turn out to need
// (a declaration after them) and a refusal of a later field give what reading them last gives.
TEST(ModelFiles, FeaturesBeforeTheDeclarationsLoadAsIfReadLast) {
  const std::string feature =
      R"({"features": [{"type": "P", "name": "A", "attributes": [{"name": "C", "kind": "integer",
           "enumeration": "E", "value": "b"}]}],)";
  struct Case {
    const char* what;
    std::string text;
    const char* error;  // empty: loads
  } cases[] = {
      {"types and enumerations after", feature + R"(
         "enumerations": [{"name": "E", "values": ["a", "b"]}], "types": [{"name": "P"}]})",
       ""},
      {"a later field refused first", feature + R"(
         "catalogs": [{"name": "C", "messages": {"k": 3}}]})",
       "c.json:3: the text of 'k' must be a string"},
      {"the feature refused", feature + R"(
         "enumerations": [{"name": "E", "values": ["a"]}], "types": [{"name": "P"}]})",
       "c.json:1: enumeration 'E' has no value 'b' (attribute 'C')"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(c.text, "c.json", error);
    // The string is new for each case, so an empty one after a successful load shows that nothing
    // was written to it.
    EXPECT_EQ(error, c.error) << c.what;
    if (!*c.error) {
      ASSERT_TRUE(model) << c.what;
      int value = 0;
      EXPECT_EQ(model->FindFeatureObject("A")->GetInteger("C", value), S_OK);
      // "b" is the second value of the enumeration, so it is stored as 2, although the enumeration
      // was declared after the attribute that uses it.
      EXPECT_EQ(value, 2) << c.what;
    }
  }
}

TEST(ModelFiles, CompareNamesWhatDiffers) {
  std::unique_ptr<ZORModel> a = EveryKind(), b = EveryKind();
  EXPECT_TRUE(ZORModel::Compare(*a, *b).empty());
  // Lengths are set in metres, so the report below reads '0.2m'.
  QELFeaObjectAccess(b->FindFeature("Root\\V")).SetDouble("Length", 0.2);
  // Row 3 of column 2 is the last of the "Ids", -3 in both models until this call.
  ZORISimBCTable_var(b->FindFeature("Root\\Table").get())->SetValue(3, 2, "4");
  std::vector<std::string> differences = ZORModel::Compare(*a, *b);
  ASSERT_EQ(differences.size(), 2u);
  // The differences come in a fixed order, V before Table as the features were declared. Each
  // names the feature by its path, then the value of the first model and that of the second.
  EXPECT_EQ(differences[0], "Root\\V: attribute 'Length': '0.1m' / '0.2m'");
  EXPECT_EQ(differences[1], "Root\\Table: column 2 row 3: -3 / 4");
  // The last argument limits how many differences are returned: two exist, one comes back.
  EXPECT_EQ(ZORModel::Compare(*a, *b, 1).size(), 1u);
}

// Gives each test an empty directory of its own, so that counting its entries shows whether a save
// left something behind. Tests must create their files inside it and nowhere else, as the
// directory is removed as a whole afterwards.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep apart tests that run at the same time from several
    // processes.
    _dir = std::filesystem::path(::testing::TempDir()) /
           ("qel_save_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and process numbers are used again, so old
    // contents are removed first. Otherwise the file counts could be off from the start.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
  }
  void TearDown() override { std::filesystem::remove_all(_dir); }
  // Opened in binary mode so that the bytes are compared as they are on disk. A file that cannot
  // be opened gives an empty text.
  static std::string Read(const std::filesystem::path& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A default-made directory iterator marks the end, so the distance is the number of entries.
  // Links, pipes and directories count as well as files.
  size_t FilesInDir() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(_dir), {}));
  }
  std::filesystem::path _dir;
};

TEST_F(SaveTest, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingElse) {
  const std::filesystem::path path = _dir / "model.json";
  // The unnamed stream is closed at the end of the statement, so the old text is on disk before
  // the save starts.
  std::ofstream(path) << "old";
  ::chmod(path.c_str(), 0640);
  std::unique_ptr<ZORModel> model = EveryKind();
  std::string error;
  ASSERT_TRUE(model->Save(path.string(), error)) << error;
  EXPECT_EQ(Read(path), model->SaveToText());
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The mask drops the bits for the file type and keeps the permissions. They must be those of the
  // file that was replaced, although the save goes through a new temporary file.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left";
  std::unique_ptr<ZORModel> reloaded = ZORModel::Load(path.string(), error);
  ASSERT_TRUE(reloaded) << error;
  EXPECT_TRUE(ZORModel::Compare(*model, *reloaded).empty());
}

TEST_F(SaveTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  const std::filesystem::path path = _dir / "model.json";
  std::ofstream(path) << "old";
  std::unique_ptr<ZORModel> model = EveryKind();
  // The rename accepts bytes that are not valid UTF-8, so the model can hold a name that JSON
  // cannot carry. The save is where this is noticed.
  ASSERT_EQ(ZORIAlias_var(model->FindFeature("Root\\Child1").get())->SetAlias("bad \xff"), S_OK);
  std::string error;
  EXPECT_FALSE(model->Save(path.string(), error));
  EXPECT_NE(error.find(": cannot save the model: the text 'Root\\bad \\xff' is not valid UTF-8"),
            std::string::npos)
      << error;
  // The old text is still whole, so a refusal must come before the target is touched, and the
  // count shows that no temporary file stays either.
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(FilesInDir(), 1u);

  // A model that can be saved is needed here, so that the failure comes from the path alone: it
  // uses a regular file as if it were a directory.
  std::unique_ptr<ZORModel> good = EveryKind();
  const std::string inside = (path / "model.json").string();
  EXPECT_FALSE(good->Save(inside, error));
  EXPECT_EQ(error, inside + ": cannot create a temporary file beside it: Not a directory");
}

TEST_F(SaveTest, FilesThatCannotBeReadSayTheSystemsReason) {
  std::string error;
  // A directory exists but has no text to read. The message gives the system's reason and no line
  // number, as nothing was parsed.
  EXPECT_FALSE(ZORModel::Load(_dir.string(), error));
  EXPECT_EQ(error, _dir.string() + ": cannot read the file: Is a directory");
}

// A device or a pipe is refused before a byte is read (a pipe would block the open, a device
// such as /dev/zero never end); a link to a regular file is read.
TEST_F(SaveTest, OnlyARegularFileOrALinkToOneIsRead) {
  const std::filesystem::path model = _dir / "model.json", link = _dir / "link.json";
  std::ofstream(model) << EveryKind()->SaveToText();
  std::filesystem::create_symlink(model, link);
  std::string error;
  EXPECT_TRUE(ZORModel::Load(link.string(), error)) << error;
  // Nothing ever writes to this pipe, so a plain open for reading would wait for good and the test
  // would hang instead of failing.
  const std::filesystem::path fifo = _dir / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, reason;
  } cases[] = {
      {"/dev/null", "it is a character device, not a regular file"},
      {fifo.string(), "it is a named pipe, not a regular file"},
  };
  // The same error string is used for each case; comparing it whole, path included, shows that it
  // was replaced and not added to.
  for (const Case& c : cases) {
    EXPECT_FALSE(ZORModel::Load(c.path, error));
    EXPECT_EQ(error, c.path + ": cannot read the file: " + c.reason);
  }
}

// Files from 32 MiB on are read into pages of their own rather than the heap.
TEST_F(SaveTest, ALargeFileLoadsAsItsTextAndPlacesErrorsOnTheirLines) {
  const std::string padding = "// " + std::string(size_t{33} << 20, 'x') + "\n";
  const std::string saved = EveryKind()->SaveToText();
  const std::filesystem::path path = _dir / "large.json";
  std::ofstream(path, std::ios::binary) << padding << saved;
  std::string error;
  std::unique_ptr<ZORModel> large = ZORModel::Load(path.string(), error);
  ASSERT_TRUE(large) << error;
  // The same model read from its bare text is what the large file has to equal.
  std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(saved, "saved.json", error);
  ASSERT_TRUE(model) << error;
  EXPECT_TRUE(ZORModel::Compare(*model, *large).empty());

  std::ofstream(path, std::ios::binary | std::ios::trunc) << padding << "{\"features\": [}";
  EXPECT_FALSE(ZORModel::Load(path.string(), error));
  EXPECT_EQ(error.rfind(path.string() + ":2: ", 0), 0u) << error;
}

TEST(ModelFiles, AModelReadForComparisonDefinesNoTexts) {
  const char* text = R"({"catalogs": [{"name": "UndefinedNLS", "messages": {"k": "v"}}]})";
  std::string error;
  // The last argument, false, keeps the texts out of the shared catalogs while the model itself
  // still loads. The catalog name must not be defined by another test in the same process, since
  // the check below asks the shared catalogs.
  ASSERT_TRUE(ZORModel::LoadFromText(text, "m.json", error, false)) << error;
  EXPECT_FALSE(ZORMsgCatalog::HasMessage("UndefinedNLS", "k"));
}

}  // namespace
