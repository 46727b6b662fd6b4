// Paste and copy of blocks of cells on both table frames, through the clipboard handlers their
// views offer the peer: blocks as two spreadsheet programs put them on the clipboard, refused
// blocks that change nothing (values, edit history, notifications), one paste as one undo step,
// and a copy pasted into another table giving the identical values.
#include <gtest/gtest.h>

#include <cstring>

#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaTestNotifications.h"
#include "ZORModel.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

// A load history (Time in s, Pressure in MPa) in one frame, newer or older.
struct Panel {
  Panel(bool iOlder, bool iFixedRows = false, std::vector<double> iTimes = {0, 1, 2, 3},
        std::vector<double> iPressures = {0, 1e5, 2e5}, bool iWithCycles = false,
        const char* iPressureUnit = "MPa")
      : older(iOlder) {
    ZORModelBuilder b;
    b.Type("Load").Type("History", "ZORSimBCDataTable");
    auto history = b.Feature("Load", "Load").Entity().Component("Values", "History", "History");
    history.Column("Time", "TIME", "s", iTimes);
    history.Column("Pressure", "PRESSURE", iPressureUnit, iPressures);
    if (iWithCycles) history.IntegerColumn("Cycles", {1, 2});
    model = b.Build();
    QELFeaObjectAccess access(model->FindFeature("Load"));
    access.GetSpecObject("Values", component);
    table = ZORISimBCTable_var(component);
    ZORISamBasicComponent_var bc(component);
    if (older) {
      oldFrame = new QELFeaBCDataTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      oldFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? 0 : 1);
      EXPECT_EQ(S_OK, oldFrame->BuildWidgets());
    } else {
      newFrame = new QELFeaBCTableFrame(bc, root, "HistoryFrame", TRUE, FALSE);
      newFrame->SetNonFixedNumberOfRowsFlag(iFixedRows ? FALSE : TRUE);
      EXPECT_EQ(S_OK, newFrame->BuildWidgets());
    }
    RecordUINotifications(root, received);
  }
  ~Panel() {
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
  }
  QELFeaBaseEditFrame* Frame() const {
    return older ? static_cast<QELFeaBaseEditFrame*>(oldFrame)
                 : static_cast<QELFeaBaseEditFrame*>(newFrame);
  }
  const ZORFmtViewClipboard& Clipboard() const {
    return older ? oldFrame->GetTableList()->GetClipboard()
                 : newFrame->GetTableWidget()->GetClipboard();
  }
  int ShownRows() const {
    return older ? oldFrame->GetTableList()->GetModel()->GetRowCount()
                 : newFrame->GetTableWidget()->GetModel()->GetRowCount();
  }
  Table Values() const {
    Table values;
    for (int c = 1; c <= table->GetNumberOfColumns(); ++c) {
      ZORListValZORUnicodeString texts;
      table->GetColumnValues(c, texts);
      values.emplace_back();
      for (const auto& t : texts) values.back().push_back(t.str());
    }
    return values;
  }
  std::vector<std::vector<double>> Stored() const {
    std::vector<std::vector<double>> stored;
    for (int c = 1; c <= table->GetNumberOfColumns(); ++c) {
      ZORRawColldouble values;
      table->GetColumnDoubleValues(c, values);
      stored.push_back(values.Items());
    }
    return stored;
  }
  ZOREditHistory& History() const { return *model->GetCatalog()->GetEditHistory(); }

  bool older;
  std::unique_ptr<ZORModel> model;
  ZORISpecObject_var component;
  ZORISimBCTable_var table;
  ZORCommand* root = new ZORCommand(nullptr, "root");
  QELFeaBCTableFrame* newFrame = nullptr;
  QELFeaBCDataTableFrame* oldFrame = nullptr;
  std::vector<Received> received;
};

const Table kBefore = {{"0", "1", "2", "3"}, {"0", "0.1", "0.2"}};

}  // namespace

// Each block pasted at a cell (table row, data column) through the view, as the peer's Ctrl+V
// does: the table then holds exactly the expected values, one notification went up, one step
// was recorded, and undoing it gives back the table as it was.
TEST(TablePaste, BlocksOfBothClipboardFlavoursArePastedAsOneUndoStep) {
  struct Case {
    const char* what;
    int row, column;
    const char* text;
    Table after;
    int shownRows;  // 0: the default 10
  };
  const Case cases[] = {
      {"LF with a line end after the last row",
       2,
       1,
       "10\t1.5\n20\t2.5\n",
       {{"0", "10", "20", "3"}, {"0", "1.5", "2.5"}},
       0},
      {"CRLF without a last line end, quoted cells",
       1,
       2,
       "\"0,5\"\r\n\"0,75\"",
       {{"0", "1", "2", "3"}, {"0.5", "0.75", "0.2"}},
       0},
      {"a title line with units converts, decimal commas",
       1,
       1,
       "Time (min)\tPressure (kPa)\r\n0,5\t250\r\n1,5\t500\r\n",
       {{"30", "90", "2", "3"}, {"0.25", "0.5", "0.2"}},
       0},
      {"a quoted title holding a line end",
       3,
       2,
       "\"Pressure\n(kPa)\"\n300\n",
       {{"0", "1", "2", "3"}, {"0", "0.1", "0.3"}},
       0},
      {"rows grow past the shown ones",
       9,
       1,
       "9\t0.9\n10\t1\n11\t1.1\n12\t1.2\n",
       {{"0", "1", "2", "3", "", "", "", "", "9", "10", "11", "12"},
        {"0", "0.1", "0.2", "", "", "", "", "", "0.9", "1", "1.1", "1.2"}},
       12},
      {"empty cells empty their cells", 2, 1, "\t\n", {{"0", "", "2", "3"}, {"0", "", "0.2"}}, 0},
      {"a short row leaves the cells it lacks",
       1,
       1,
       "5\t0.5\n6\n",
       {{"5", "6", "2", "3"}, {"0.5", "0.1", "0.2"}},
       0},
  };
  for (bool older : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(older ? "older: " : "newer: ") + c.what);
      Panel panel(older);
      ASSERT_EQ(kBefore, panel.Values());
      const size_t steps = panel.History().GetUndoCount();
      ZORUnicodeString reason;
      ASSERT_TRUE(
          panel.Clipboard().Paste(c.row - 1, c.column + 1, ZORUnicodeString(c.text), reason))
          << reason.str();
      EXPECT_EQ(c.after, panel.Values());
      EXPECT_EQ(c.shownRows ? c.shownRows : 10, panel.ShownRows());
      EXPECT_EQ(1u, panel.received.size());
      EXPECT_EQ(steps + 1, panel.History().GetUndoCount());
      ASSERT_TRUE(panel.History().Undo());
      EXPECT_EQ(kBefore, panel.Values());
    }
}

// A refused block names the cell and changes nothing: no value, no step, no notification.
TEST(TablePaste, RefusedBlocksNameTheCellAndChangeNothing) {
  struct Case {
    const char* what;
    bool fixedRows;
    int row, column;
    const char* text;
    const char* message;
    const char* readOnly = nullptr;  // a column made read-only first
  };
  const Case cases[] = {
      {"a text among the numbers", false, 3, 1, "1\t2\n2\tabc\n",
       "row 4, column 2: \"abc\" is not a number"},
      {"wider than the columns left", false, 1, 2, "1\t2\n",
       "the block is 2 columns wide: from column 2 it would reach column 3, and the table shows 2"},
      {"a comma that reads two ways", false, 2, 1, "1,500\n2\n",
       "row 2, column 1: \"1,500\" reads as 1.500 with a decimal comma or as 1500 with a "
       "thousands separator, and no number of the block tells which"},
      {"a unit of another quantity", false, 1, 1, "Time (mm)\n1\n",
       "the title line, column 1: \"mm\" is not a unit of TIME"},
      {"more rows than a fixed table holds", true, 9, 1, "1\n2\n3\n",
       "the block has 3 rows: from row 9 it would reach row 11, and the table holds at most 10"},
      {"a quote never closed", false, 1, 1, "1\n\"2\n",
       "row 2, column 1: a quoted cell is never closed"},
      {"nothing", false, 1, 1, "", "there is nothing to paste"},
      {"a read-only column", false, 1, 1, "1\t2\n", "column 2: Pressure is read-only", "Pressure"},
  };
  for (bool older : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(older ? "older: " : "newer: ") + c.what);
      Panel panel(older, c.fixedRows);
      if (c.readOnly) {
        ASSERT_EQ(S_OK, panel.Frame()->SetReadOnlyState(TRUE, {c.readOnly}));
      }
      const size_t steps = panel.History().GetUndoCount();
      ZORUnicodeString reason;
      EXPECT_FALSE(
          panel.Clipboard().Paste(c.row - 1, c.column + 1, ZORUnicodeString(c.text), reason));
      EXPECT_EQ(0u, reason.str().rfind(c.message, 0)) << reason.str();
      EXPECT_EQ(kBefore, panel.Values());
      EXPECT_EQ(steps, panel.History().GetUndoCount());
      EXPECT_TRUE(panel.received.empty());
    }
}

// Values that no short decimal text gives in the shown unit come back bit for bit after a copy
// from one frame and a paste into the other (and into a frame of the same kind); in MPa also
// those no double in MPa converts to (2055747.3501925904 Pa, 8186995.565724238 Pa).
TEST(TablePaste, ACopyPastedIntoAnotherTableGivesTheIdenticalValues) {
  const std::vector<double> times = {0.1, 1.0 / 3.0, 1e-7, 12345.678901234567};
  const std::vector<double> pressures = {
      123456.789, 0.1, 1e6 / 3.0, 2055747.3501925904, 8186995.565724238, -8264692.16286828};
  for (bool fromOlder : {false, true})
    for (bool toOlder : {false, true}) {
      SCOPED_TRACE(std::string(fromOlder ? "older" : "newer") + " to " +
                   (toOlder ? "older" : "newer"));
      Panel from(fromOlder, false, times, pressures);
      Panel to(toOlder, false, {}, {});
      ZORUnicodeString text;
      ASSERT_TRUE(from.Clipboard().Copy({3, 0, 1, 2, 1, 4, 5}, 1, 3, text));
      EXPECT_EQ(0u, text.str().rfind("Time (s)\tPressure (MPa)\n", 0)) << text.str();
      EXPECT_NE(std::string::npos, text.str().find("\n12345.678901234567\t2.0557473501925904\n"))
          << text.str();
      ZORUnicodeString reason;
      ASSERT_TRUE(to.Clipboard().Paste(0, 2, text, reason)) << reason.str();
      const auto a = from.Stored(), b = to.Stored();
      ASSERT_EQ(a.size(), b.size());
      for (size_t c = 0; c < a.size(); ++c) {
        ASSERT_EQ(a[c].size(), b[c].size()) << "column " << c + 1;
        EXPECT_EQ(0, std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(double)))
            << "column " << c + 1;
      }
    }
}

// An integer column takes whole numbers (within 0.001, rounded there) and refuses fractions,
// naming the cell; its title's unit is not looked for.
TEST(TablePaste, AnIntegerColumnTakesWholeNumbersOnly) {
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older" : "newer");
    Panel panel(older, false, {0, 1}, {0, 1e5}, true);
    ZORUnicodeString reason;
    ASSERT_TRUE(panel.Clipboard().Paste(0, 4, ZORUnicodeString("Cycles (-)\n3,0004\n-2\n"), reason))
        << reason.str();
    EXPECT_EQ(panel.Values()[2], (std::vector<std::string>{"3", "-2"}));
    EXPECT_FALSE(panel.Clipboard().Paste(1, 4, ZORUnicodeString("2\n2.5\n"), reason));
    EXPECT_EQ(reason.str(),
              "row 3, column 3: 2.5 is not a whole number, and the column holds integers");
    EXPECT_EQ(panel.Values()[2], (std::vector<std::string>{"3", "-2"}));
  }
}

// A column without a unit text shows the unit system's unit: a bare number pasted is read in
// it, and a copy titles its column with it and writes the value in it.
TEST(TablePaste, AColumnWithoutAUnitTextFollowsTheUnitSystem) {
  struct UnitsBackToSI {
    ~UnitsBackToSI() { ZORParmDictionary::ResetCurrentUnits(); }
  } back;
  ASSERT_EQ(S_OK, ZORNveUnitSystems::Apply("mm-N-MPa"));
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older" : "newer");
    Panel panel(older, false, {0, 1}, {0, 1e5}, false, "");
    ZORUnicodeString reason, text;
    ASSERT_TRUE(panel.Clipboard().Paste(0, 3, ZORUnicodeString("2\n"), reason)) << reason.str();
    EXPECT_EQ(panel.Stored()[1], (std::vector<double>{2e6, 1e5}));
    ASSERT_TRUE(panel.Clipboard().Copy({0}, 1, 3, text));
    EXPECT_EQ(text.str(), "Time (s)\tPressure (MPa)\n0\t2\n");
  }
}

// A paste polls its progress; a cancel leaves the values, the edit history and the
// notifications as they were, and a paste that is not cancelled is as without a progress.
TEST(TablePasteProgress, ACancelledPasteChangesNothing) {
  struct Cancelling : ZORProgressPresenter {
    struct Progress : ZORProgress {
      explicit Progress(Cancelling& iOwner) : owner(iOwner) {}
      bool Step(double) override { return ++owner.polls < owner.at; }
      Cancelling& owner;
    };
    std::unique_ptr<ZORProgress> Begin(const ZORUnicodeString&) override {
      return std::make_unique<Progress>(*this);
    }
    int at = 1 << 30, polls = 0;
  } progress;
  ZORProgressPresenter::Set(&progress);
  for (bool older : {false, true}) {
    for (int cancelAt : {1, 2, 0}) {
      SCOPED_TRACE(std::string(older ? "older, " : "newer, ") + "cancel at poll " +
                   std::to_string(cancelAt));
      Panel panel(older);
      const Table before = panel.Values();
      const size_t received = panel.received.size();
      const size_t steps = panel.History().GetUndoCount();
      progress.polls = 0;
      progress.at = cancelAt == 0 ? 1 << 30 : cancelAt;
      ZORUnicodeString reason;
      const bool pasted =
          panel.Clipboard().Paste(0, 1, ZORUnicodeString("7\t0.5\n8\t0.6\n"), reason);
      EXPECT_TRUE(pasted);
      EXPECT_TRUE(reason.IsEmpty()) << reason.str();
      EXPECT_EQ(progress.polls, cancelAt == 1 ? 1 : 2);
      if (cancelAt != 0) {
        EXPECT_EQ(panel.Values(), before);
        EXPECT_EQ(panel.received.size(), received);
        EXPECT_EQ(panel.History().GetUndoCount(), steps);
      } else {
        EXPECT_NE(panel.Values(), before);
        EXPECT_EQ(panel.received.size(), received + 1);
        EXPECT_EQ(panel.History().GetUndoCount(), steps + 1);
      }
    }
  }
  ZORProgressPresenter::Set(nullptr);
}
