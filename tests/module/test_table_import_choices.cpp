// The import's choices through both table frames: what a person chooses in the preview changes
// what is imported, the choices are remembered per table, and a cancel (of the preview or of
// the progress of a long import) leaves the table, its undo history and the notifications as
// they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "ZORFmt.h"
#include "ZORModel.h"
#include "ZORSimTableImporter.h"
#include "ZORVid.h"

namespace fs = std::filesystem;

namespace {

using Values = std::vector<std::vector<double>>;

// The preview a person answers: records what it was shown, then applies its answer.
struct Asker : ZORSimTableImportAsker {
  // An empty answer stands for a cancelled preview: ioChoices stays untouched and the result is
  // false. Otherwise the answer replaces the choices and the import goes on.
  bool Ask(const ZORUnicodeString& iPath, const std::vector<ZORUnicodeString>& iColumns,
           ZORSimTableImportChoices& ioChoices) override {
    paths.push_back(iPath.str());
    columns = iColumns;
    // Recorded before the answer overwrites ioChoices, so this holds what the import offered and
    // not what was answered. The remembering of choices is checked through this list.
    defaults.push_back(ioChoices);
    if (answer) ioChoices = *answer;
    return answer.has_value();
  }
  std::optional<ZORSimTableImportChoices> answer = ZORSimTableImportChoices();
  std::vector<std::string> paths;
  // Holds the columns of the latest call, while paths and defaults grow by one entry per call.
  std::vector<ZORUnicodeString> columns;
  std::vector<ZORSimTableImportChoices> defaults;
};

// A progress that cancels at its n-th poll.
struct Cancelling : ZORProgressPresenter {
  struct Progress : ZORProgress {
    explicit Progress(Cancelling& iOwner) : owner(iOwner) {}
    // The count lives in the owner, so it runs on across several Begin calls until a test resets
    // it. With at = 20, polls 1 to 19 return true and the 20th returns false; with at = 1 the
    // first poll already cancels.
    bool Step(double) override { return ++owner.polls < owner.at; }
    Cancelling& owner;
  };
  std::unique_ptr<ZORProgress> Begin(const ZORUnicodeString& iTitle) override {
    titles.push_back(iTitle.str());
    return std::make_unique<Progress>(*this);
  }
  // The default is far beyond the polls of these imports and exports, so it means "do not cancel".
  int at = 1 << 30, polls = 0;
  std::vector<std::string> titles;
};

// One table panel (newer or older frame) over its own model, imported into as a user does.
struct Panel {
  // The table starts as Time {9, 9} and Pressure {9e6}, stored in SI and shown in s and MPa.
  // Refused imports are recognised by these values still being there.
  explicit Panel(bool iOlder) : older(iOlder) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    b.Feature("Load", "Load")
        .Entity()
        .Component("Values", "History", "History")
        .Column("Time", "TIME", "s", {9, 9})
        .Column("Pressure", "PRESSURE", "MPa", {9e6});
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    ZORISamBasicComponent_var bc(component);
    if (older)
      oldFrame = new QELFeaBCDataTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
    else
      newFrame = new QELFeaBCTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
    QELFeaBaseEditFrame* frame = older ? static_cast<QELFeaBaseEditFrame*>(oldFrame) : newFrame;
    EXPECT_EQ(frame->BuildWidgets(), S_OK);
    // The callback holds this, so a Panel has to stay where it was built. A test reads changes to
    // tell how many times the frame announced a new value.
    root->AddAnalyseNotificationCB(
        frame, frame->GetValueChangedNotification(),
        [this](ZORCommand*, ZORNotification*, ZORCallbackData) { ++changes; });
  }
  ~Panel() {
    // The body runs before the members are destroyed, so the frame under root is deleted, and the
    // pending events are handled, while the model and the table still exist.
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
  }
  // Runs the menu's import entry with iPath chosen in the file dialog.
  bool Import(const std::string& iPath) {
    // The path is queued first because the menu entry opens the file dialog while it runs, and the
    // dialog needs its answer by then.
    ZORDlgDriver::QueuePath(ZORUnicodeString(iPath));
    ZORVidWidget* widget = older ? static_cast<ZORVidWidget*>(oldFrame->GetTableList())
                                 : static_cast<ZORVidWidget*>(newFrame->GetTableWidget());
    // The two frames name their first column differently, "1" and "Column1". The result says that
    // the menu opened and its entry ran, not that anything was imported: a refused or cancelled
    // import gives true as well.
    const bool ran = ZORVidUser::OpenCellMenu(widget, 0, older ? "1" : "Column1") &&
                     ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel("ImportFile"));
    ZOREventLoop::ProcessPendingEvents();
    return ran;
  }
  // Column numbers start at 1, and the values come back in stored units: 2 MPa reads as 2e6.
  // Columns may differ in length, so this is a list of columns and not a grid.
  Values Table() const {
    Values values;
    for (int c = 1; c <= table->GetNumberOfColumns(); ++c) {
      ZORRawColldouble column;
      table->GetColumnDoubleValues(c, column);
      values.push_back(column.Items());
    }
    return values;
  }
  size_t Steps() const { return ZOREditHistory::Of(table.get())->GetUndoCount(); }

  bool older;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCTableFrame* newFrame = nullptr;
  QELFeaBCDataTableFrame* oldFrame = nullptr;
  int changes = 0;
};

struct ImportChoicesTest : ::testing::Test {
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() /
          ("qel_import_choices_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ZORParmDictionary::ResetCurrentUnits();
    // The asker is registered by address for the whole process, so TearDown unregisters it before
    // the fixture goes away.
    ZORSimTableImportAsker::Set(&asker);
  }
  void TearDown() override {
    ZORSimTableImportAsker::Set(nullptr);
    // Tests register a presenter that is a local of their body; it is unregistered here so that
    // the next test does not reach it.
    ZORProgressPresenter::Set(nullptr);
    ZORCatalogStore::Reset();
    ZORDlgDriver::Reset();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& iName, const std::string& iText) {
    const std::string path = (dir / iName).string();
    // Binary mode keeps "\n" as written on any platform. The temporary stream closes at the end of
    // the statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << iText;
    return path;
  }
  fs::path dir;
  Asker asker;
};

// The defaults leave everything to detection. iColumns has one entry per table column, giving the
// number of the file column it takes, from 1, or 0 to leave it out. iUnits goes by file column
// instead.
ZORSimTableImportChoices Choose(std::vector<int> iColumns, char iDelimiter = 0, char iDecimal = 0,
                                int iHeaderLines = -1, std::vector<ZORUnicodeString> iUnits = {}) {
  ZORSimTableImportChoices c;
  c.columns = std::move(iColumns);
  c.delimiter = iDelimiter;
  c.decimal = iDecimal;
  c.headerLines = iHeaderLines;
  c.units = std::move(iUnits);
  return c;
}

TEST_F(ImportChoicesTest, WhatIsChosenInThePreviewIsWhatIsImported) {
  // Three file columns, the third in minutes, with a decimal comma.
  const std::string file = "a;b;c (min)\n1,5;2;3\n4;5;6\n";
  struct Case {
    const char* name;
    ZORSimTableImportChoices choices;
    Values table;  // Time (s), Pressure (Pa) after the import
  };
  // The file's columns hold a = 1.5, 4, b = 2, 5 and c = 3, 6 minutes. Choosing {3, 1} gives Time
  // 3 * 60 = 180 and 360 s, and Pressure 1.5 and 4 MPa. With units {"bar", "h"} and columns {2,
  // 1}, Time takes b in hours, 2 * 3600 = 7200, and Pressure takes a in bar, 1.5e5. Two header
  // rows leave just the row 4;5;6. A case that expects {9, 9} and {9e6} is a refused import.
  const Case cases[] = {
      {"all detected: by position", {}, {{1.5, 4}, {2e6, 5e6}}},
      {"columns chosen: Time from the minutes, Pressure from a",
       Choose({3, 1}),
       {{180, 360}, {1.5e6, 4e6}}},
      {"a column left out keeps its values", Choose({2, 0}), {{2, 5}, {9e6}}},
      {"one file column chosen for both", Choose({2, 2}), {{2, 5}, {2e6, 5e6}}},
      {"units chosen for the file's columns",
       Choose({2, 1}, 0, 0, -1, {"bar", "h"}),
       {{7200, 18000}, {1.5e5, 4e5}}},
      {"a decimal point chosen: \"1,5\" refuses the import", Choose({}, 0, '.'), {{9, 9}, {9e6}}},
      {"one more header row chosen", Choose({1, 3}, 0, 0, 2), {{4}, {6e6}}},
      {"a column the file lacks refuses the import", Choose({1, 4}), {{9, 9}, {9e6}}},
      {"commas chosen: one column of text", Choose({}, ',', '.'), {{9, 9}, {9e6}}},
  };
  for (bool older : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(older ? "older: " : "newer: ") + c.name);
      // A new panel per case brings back the starting values and a table that remembers no
      // choices.
      Panel panel(older);
      asker.answer = c.choices;
      ASSERT_TRUE(panel.Import(Write("history.csv", file)));
      EXPECT_EQ(panel.Table(), c.table);
      ASSERT_EQ(asker.columns.size(), 2u);
      // A match at position 0 is a prefix test: the label has to begin with "Time" and may go on,
      // with a unit for example.
      EXPECT_EQ(asker.columns[0].str().rfind("Time", 0), 0u);
      // The records and queued paths belong to the process, so they are cleared before the next
      // case.
      ZORDlgDriver::Reset();
    }
  }
}

TEST_F(ImportChoicesTest, ChoicesAreRememberedPerTable) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older" : "newer");
    // Assigning a new value clears what was recorded for the other frame and keeps the address
    // that SetUp registered.
    asker = Asker();
    Panel first(older), second(older);
    const std::string path = Write("h.csv", "1;2;3\n4;5;6\n");
    // The unit "min" belongs to file column 1, which neither table column takes. Time therefore
    // reads column 3 in its own seconds, 3 and 6, and not 180 and 360.
    const ZORSimTableImportChoices chosen = Choose({3, 2}, ';', ',', 0, {"min"});
    asker.answer = chosen;
    ASSERT_TRUE(first.Import(path));
    EXPECT_EQ(first.Table(), (Values{{3, 6}, {2e6, 5e6}}));
    // The first table's next import starts from them; another table from detection.
    asker.answer = ZORSimTableImportChoices();
    ASSERT_TRUE(first.Import(path));
    ASSERT_TRUE(second.Import(path));
    // One entry per import so far: the first table twice, then the second table.
    ASSERT_EQ(asker.defaults.size(), 3u);
    EXPECT_EQ(asker.defaults[0], ZORSimTableImportChoices());
    EXPECT_EQ(asker.defaults[1], chosen);
    EXPECT_EQ(asker.defaults[2], ZORSimTableImportChoices());
    // What was answered last is what the first table remembers now.
    asker.answer.reset();
    // The empty answer cancels this preview, but Ask records the offered choices before that,
    // which is what the next line looks at.
    first.Import(path);
    EXPECT_EQ(asker.defaults.back(), ZORSimTableImportChoices());
    ZORDlgDriver::Reset();
  }
}

TEST_F(ImportChoicesTest, ACancelLeavesTheTableItsHistoryAndTheNotificationsAsTheyWere) {
  std::string text = "Time (s);Pressure (MPa)\n";
  // The file has to be long enough for the progress to be polled at least 20 times, as one case
  // cancels at poll 20. The header is followed by 300000 data rows with a decimal comma.
  for (int r = 0; r < 300000; ++r) text += std::to_string(r) + ";0,5\n";
  const std::string path = Write("long.csv", text);
  Cancelling progress;
  ZORProgressPresenter::Set(&progress);
  struct Case {
    const char* name;
    bool previewCancelled;
    // With previewCancelled false, 0 asks for the last poll, whose number is found by a trial
    // import below.
    int progressCancelsAt;  // 0: not cancelled
  };
  const Case cases[] = {
      {"the preview cancelled", true, 0},
      {"the progress cancelled at once", false, 1},
      {"the progress cancelled midway", false, 20},
      {"the progress cancelled at its last poll, before anything is written", false, 0},
  };
  for (bool older : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(older ? "older: " : "newer: ") + c.name);
      Panel panel(older);
      // A step before, so that the history has something to keep as it was.
      ASSERT_EQ(panel.table->SetColumnValues(1, {ZORUnicodeString("9"), ZORUnicodeString("8")}),
                S_OK);
      const Values before = panel.Table();
      const size_t steps = panel.Steps();
      // The undo count alone could come out equal after one step was dropped and another added;
      // the state id is compared as well to notice that.
      const auto state = ZOREditHistory::Of(panel.table.get())->GetStateId();
      if (c.previewCancelled)
        asker.answer.reset();
      else
        asker.answer = ZORSimTableImportChoices();
      progress.polls = 0;
      progress.at = c.progressCancelsAt;
      // The last poll: count the polls of a full import first, then cancel at that one.
      if (!c.previewCancelled && c.progressCancelsAt == 0) {
        // The trial runs on a table of its own, in the same kind of frame, so the panel under test
        // stays as it was. If the full import polls N times, at becomes N and the second run is
        // refused at exactly its last poll.
        Panel probe(older);
        progress.at = 1 << 30;
        ASSERT_TRUE(probe.Import(path));
        progress.at = progress.polls;
        progress.polls = 0;
        // Drops the trial's dialog records, since the check below expects a single record from the
        // panel's own import.
        ZORDlgDriver::Reset();
      }
      ASSERT_TRUE(panel.Import(path));
      EXPECT_EQ(panel.Table(), before);
      EXPECT_EQ(panel.Steps(), steps);
      EXPECT_EQ(ZOREditHistory::Of(panel.table.get())->GetStateId(), state);
      EXPECT_EQ(panel.changes, 0);
      EXPECT_TRUE(ZORDlgDriver::GetRecords().size() == 1 &&
                  ZORDlgDriver::GetRecords()[0].kind == "FileDialog")
          << "no window but the file dialog";
      if (!c.previewCancelled) {
        // Equality shows two things: the import got as far as the chosen poll, and it did not poll
        // again after being told to stop.
        EXPECT_EQ(progress.polls, progress.at);
      }
      ZORDlgDriver::Reset();
    }
  }
  // Not cancelled: the same import replaces the table in one step, titled by its file.
  Panel panel(false);
  asker.answer = ZORSimTableImportChoices();
  progress.at = 1 << 30;
  // The cancelled runs have left their titles here, and the check below reads the first one.
  progress.titles.clear();
  ASSERT_TRUE(panel.Import(path));
  EXPECT_EQ(panel.Table()[0].size(), 300000u);
  EXPECT_EQ(panel.changes, 1);
  ASSERT_FALSE(progress.titles.empty());
  EXPECT_EQ(progress.titles[0], "Importing long.csv");
}

}  // namespace

namespace {

// A long export cancelled at its progress writes nothing: a file already there stays as it was.
TEST_F(ImportChoicesTest, ACancelledExportLeavesTheFileAsItWas) {
  Panel panel(false);
  std::vector<double> times(200000);
  for (size_t r = 0; r < times.size(); ++r) times[r] = 0.5 * static_cast<double>(r);
  ZORRawColldouble column;
  column.Items() = times;
  ASSERT_EQ(panel.table->SetColumnDoubleValues(1, column), S_OK);
  panel.newFrame->SetExportOptionFlag(TRUE);
  const std::string path = Write("out.csv", "kept\n");
  Cancelling progress;
  ZORProgressPresenter::Set(&progress);
  // Exports through the menu and returns what the file holds afterwards. The check inside is an
  // EXPECT because the ASSERT macros return without a value, which a lambda returning a string
  // does not allow.
  auto exportFile = [&] {
    ZORDlgDriver::QueuePath(ZORUnicodeString(path));
    EXPECT_TRUE(ZORVidUser::OpenCellMenu(panel.newFrame->GetTableWidget(), 0, "Column1") &&
                ZORVidUser::RunMenuEntry(ZORFmtVidCfg().GetMenuLabel("ExportToFile")));
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  progress.at = 1;  // the first poll, after the first MiB
  // Compared inside EXPECT_TRUE so that a failure prints the short message rather than the text of
  // the whole export.
  EXPECT_TRUE(exportFile() == "kept\n") << "the file was replaced";
  EXPECT_EQ(progress.polls, 1);
  EXPECT_EQ(progress.titles.back(), "Exporting out.csv");
  // A cancel is the person's own choice, so no message box may report it.
  EXPECT_EQ(std::count_if(ZORDlgDriver::GetRecords().begin(), ZORDlgDriver::GetRecords().end(),
                          [](const ZORDlgRecord& r) { return r.kind == "MessageBox"; }),
            0);
  // Not cancelled: the whole table.
  progress.at = 1 << 30;
  const std::string text = exportFile();
  // One header line and 200000 rows. Time sets the number of rows; Pressure has a single value.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200001);
}

}  // namespace
