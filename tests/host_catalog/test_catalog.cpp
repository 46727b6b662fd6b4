// Catalogs: reading files, defaults, malformed files, parameters, precedence, folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZORCatalog.h"

namespace fs = std::filesystem;

namespace {

// Two resource folders in a fresh temporary directory, named by QEL_RESOURCE_PATH.
class CatalogTest : public ::testing::Test {
 protected:
  // Gives each test its own folders. mkdtemp replaces the X characters in place, so it needs a
  // writable buffer and the final name is read from pattern afterwards. The store is reset after
  // the variable is set, so nothing loaded under earlier folders stays in use.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qelcatXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _root = pattern;
    fs::create_directories(_root / "first");
    fs::create_directories(_root / "second");
    // The doubled colon leaves an empty entry between the folders, which the reader of the list
    // has to skip.
    std::string path = (_root / "first").string() + "::" + (_root / "second").string();
    setenv("QEL_RESOURCE_PATH", path.c_str(), 1);
    ZORCatalogStore::Reset();
  }
  void TearDown() override {
    ZORCatalogStore::Reset();
    unsetenv("QEL_RESOURCE_PATH");
    fs::remove_all(_root);
  }
  // Binary mode keeps the line ends as given, so a test decides between CRLF and LF. The temporary
  // stream is closed at the end of its statement, so the file is complete on return. The path
  // returned is the one that load errors are compared with.
  std::string Write(const std::string& iFolder, const std::string& iFile,
                    const std::string& iContent) {
    fs::path path = _root / iFolder / iFile;
    std::ofstream(path, std::ios::binary) << iContent;
    return path.string();
  }
  // The default differs from empty text, so a test can tell a key defined as empty from a key that
  // was not found.
  static std::string Message(const char* iCatalog, const char* iKey) {
    return ZORMsgCatalog::BuildMessage(iCatalog, iKey, nullptr, 0, "<missing>").str();
  }

  fs::path _root;
};

TEST_F(CatalogTest, ReadsTextsWithEscapesCommentsAndOptionalSemicolon) {
  // The text mixes a byte order mark, CRLF and LF ends, a blank line and comments. The slashes
  // inside the second value are part of it, because a comment can only start outside the quotes.
  Write("first", "Frame.catnls",
        "\xEF\xBB\xBF// labels of the frame\r\n"
        "\n"
        "  Title = \"Loads\";   // trailing comment\r\n"
        "Quote.Label=\"say \\\"hi\\\"\\n\\tnext \\\\ // not a comment\"\n"
        "NoSemicolon = \"plain\"\n"
        "Empty = \"\";\n");
  EXPECT_EQ(Message("Frame", "Title"), "Loads");
  EXPECT_EQ(Message("Frame", "Quote.Label"), "say \"hi\"\n\tnext \\ // not a comment");
  EXPECT_EQ(Message("Frame", "NoSemicolon"), "plain");
  EXPECT_EQ(Message("Frame", "Empty"), "");
  // An empty text counts as defined, so the default is not used for it.
  EXPECT_TRUE(ZORMsgCatalog::HasMessage("Frame", "Empty"));
  EXPECT_TRUE(ZORCatalogStore::GetErrors().empty());
}

TEST_F(CatalogTest, MissingKeyOrCatalogAnswersTheDefault) {
  Write("first", "Frame.catnls", "Title = \"Loads\";\n");
  EXPECT_EQ(Message("Frame", "Nope"), "<missing>");
  EXPECT_EQ(Message("NoSuchCatalog", "Title"), "<missing>");
  // With no default given, a missing key yields empty text.
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Frame", "Nope").str(), "");
  EXPECT_FALSE(ZORMsgCatalog::HasMessage("Frame", "Nope"));
  // Catalog names never lead out of the resource folders.
  Write("first", "Secret.catnls", "Title = \"secret\";\n");
  // Seen from either resource folder this path leads to the file just written, so the missing
  // answer comes from the name being refused and not from an absent file.
  EXPECT_EQ(Message("../first/Secret", "Title"), "<missing>");
  EXPECT_EQ(Message("", "Title"), "<missing>");
}

TEST_F(CatalogTest, MalformedFileNamesFileAndLineAndKeepsTheRest) {
  std::string bad = Write("first", "Broken.catnls",
                          "Good = \"yes\";\n"
                          "NoEquals \"x\";\n"
                          "Unclosed = \"abc\n"
                          "BadEscape = \"a\\qb\";\n"
                          "Trailing = \"a\" junk\n"
                          "= \"no key\";\n"
                          "NotQuoted = abc;\n"
                          "Good = \"again\";\n"
                          "Last = \"kept\";\n");
  Write("second", "Other.catnls", "Title = \"other works\";\n");

  // The capture starts before the first lookup, because that lookup loads the file and prints its
  // errors.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Message("Broken", "Good"), "yes");  // the first definition wins
  EXPECT_EQ(Message("Broken", "Last"), "kept");
  EXPECT_EQ(Message("Broken", "Unclosed"), "<missing>");
  EXPECT_EQ(Message("Broken", "Missing"), "<missing>");  // no second load, no second report
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Message("Other", "Title"), "other works");

  const auto& errors = ZORCatalogStore::GetErrors();
  // Seven errors after four lookups in Broken show that the file was parsed once. The well-formed
  // Other catalog adds none.
  ASSERT_EQ(errors.size(), 7u);
  const int lines[] = {2, 3, 4, 5, 6, 7, 8};
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].file, bad);
    EXPECT_EQ(errors[i].line, lines[i]);
    EXPECT_NE(printed.find(errors[i].ToString()), std::string::npos) << errors[i].ToString();
  }
  EXPECT_NE(errors[0].message.find("'='"), std::string::npos);
  EXPECT_NE(errors[1].message.find("not closed"), std::string::npos);
  EXPECT_NE(errors[2].message.find("\\q"), std::string::npos);
  // A duplicate is reported at its own line, 8, and the message also names the line of the
  // definition that stays in force.
  EXPECT_NE(errors[6].message.find("first on line 1"), std::string::npos);
  EXPECT_EQ(errors[0].ToString(), bad + ":2: " + errors[0].message);
}

TEST_F(CatalogTest, ParametersAreSubstitutedOnce) {
  Write("first", "Plot.catnls",
        "Row = \"Row /p1 of /p2 is empty\";\n"
        "Twice = \"/p1-/p1, /p3 /p10 /px /p\";\n");
  // The second value looks like a placeholder itself. It has to come out as written, since
  // inserted text is not scanned again.
  const ZORUnicodeString two[] = {"7", "/p2"};
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Plot", "Row", two, 2).str(), "Row 7 of /p2 is empty");
  // With two parameters, /p3 and /p10 are out of range, and /px and /p carry no number, so these
  // four stay as written. /p10 is not taken as /p1 followed by a zero.
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Plot", "Twice", two, 2).str(), "7-7, /p3 /p10 /px /p");
  // Without parameters the text stays as written; the default takes parameters too.
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Plot", "Row").str(), "Row /p1 of /p2 is empty");
  // A null array is treated as no parameters, whatever count comes with it.
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Plot", "Row", nullptr, 3).str(),
            "Row /p1 of /p2 is empty");
  EXPECT_EQ(ZORMsgCatalog::BuildMessage("Plot", "None", two, 1, "Cell /p1").str(), "Cell 7");
  std::vector<ZORUnicodeString> many(12, ZORUnicodeString("x"));
  many[9] = "ten";
  // Placeholders count from 1 and take all the digits that follow: /p10 reads many[9], which is
  // ten, and /p1 reads many[0], which is x.
  EXPECT_EQ(ZORCatalogStore::SubstituteParameters("/p10/p1", many.data(), 12), "tenx");
  // A number too long for a 64-bit integer stays as text and must not wrap round to a valid index.
  EXPECT_EQ(ZORCatalogStore::SubstituteParameters("/p99999999999999999999", many.data(), 12),
            "/p99999999999999999999");
}

TEST_F(CatalogTest, ResourcesAndPrecedence) {
  Write("first", "Layout.catrsc", "HorizontalLayout = \"TRUE\";\nIcon = \"I_First\";\n");
  Write("second", "Layout.catrsc", "Icon = \"I_Second\";\nOnlySecond = \"2\";\n");
  Write("second", "Layout.catnls", "Icon = \"a message, not a resource\";\n");

  ZORString value("unchanged");
  // Without a default, a missing resource returns 0 and leaves the caller's value untouched.
  EXPECT_EQ(ZORRscCatalog::BuildResource("Layout", "Missing", value), 0);
  EXPECT_EQ(value, "unchanged");
  EXPECT_NE(ZORRscCatalog::BuildResource("Layout", "HorizontalLayout", value), 0);
  EXPECT_EQ(value, "TRUE");
  // The first folder holding the file supplies the whole catalog.
  EXPECT_NE(ZORRscCatalog::BuildResource("Layout", "Icon", value), 0);
  EXPECT_EQ(value, "I_First");
  EXPECT_EQ(ZORRscCatalog::BuildResource("Layout", "OnlySecond", value), 0);
  // Messages and resources are looked up apart: the resource file in the first folder does not
  // hide the message file in the second.
  EXPECT_EQ(Message("Layout", "Icon"), "a message, not a resource");
  // The form with parameters and a default: the default answers a missing key.
  EXPECT_EQ(ZORRscCatalog::BuildResource("Layout", "Style", value, nullptr, 0, "1"), 0);
  EXPECT_EQ(value, "1");
  EXPECT_NE(ZORRscCatalog::BuildResource("Layout", "Icon", value, nullptr, 0, "1"), 0);
  EXPECT_EQ(value, "I_First");

  // In-memory definitions win over files, and Reset forgets them.
  ZORRscCatalog::DefineResource("Layout", "Icon", "I_Memory");
  ZORMsgCatalog::DefineMessage("Layout", "Icon", "memory text");
  EXPECT_NE(ZORRscCatalog::BuildResource("Layout", "Icon", value), 0);
  EXPECT_EQ(value, "I_Memory");
  EXPECT_EQ(Message("Layout", "Icon"), "memory text");
  ZORCatalogStore::Reset();
  EXPECT_NE(ZORRscCatalog::BuildResource("Layout", "Icon", value), 0);
  EXPECT_EQ(value, "I_First");
}

TEST_F(CatalogTest, FilesLoadLazilyAndResetRereads) {
  Write("first", "Lazy.catnls", "Key = \"one\";\n");
  EXPECT_EQ(Message("Lazy", "Key"), "one");
  Write("first", "Lazy.catnls", "Key = \"two\";\n");
  // The changed file goes unnoticed, because the catalog is served from memory until Reset drops
  // it.
  EXPECT_EQ(Message("Lazy", "Key"), "one");
  ZORCatalogStore::Reset();
  EXPECT_EQ(Message("Lazy", "Key"), "two");
}

TEST(CatalogFolders, SettingOrBundledDefault) {
  // Leading, trailing and doubled colons give empty entries, which are dropped, while the order of
  // the others is kept.
  setenv("QEL_RESOURCE_PATH", ":/a:/b/c::", 1);
  EXPECT_EQ(ZORCatalogStore::GetResourceFolders(), (std::vector<std::string>{"/a", "/b/c"}));
  unsetenv("QEL_RESOURCE_PATH");
  EXPECT_EQ(ZORCatalogStore::GetResourceFolders(),
            (std::vector<std::string>{std::string(QEL_SOURCE_DIR) + "/examples/resources"}));
}

}  // namespace
