// Table-view toolkit: list models, views over them, configurations, cell actions, the dump.
#include <gtest/gtest.h>

#include "ZORCatalog.h"
#include "ZORFmt.h"

namespace {

// An item with a text "Id" and a parameter cell "Value"; counts how often each is read.
class TestItem : public ZORFmtVidTableItemBase {
  ZOR_DECLARE_CLASS(TestItem)
 public:
  explicit TestItem(const std::string& iId, const std::string& iValue = "")
      : ZORFmtVidTableItemBase(nullptr, TRUE, 1),
        id(iId),
        value(ZORParmDictionary::GetVolatileFactory().CreateString("", iValue)) {}
  // Writing to the value parameter does not by itself refresh a view. This notification, under the
  // property name that the column is bound to, makes the view read the cell again.
  void Announce() { NotifyPropertyChanged("Value"); }
  ZORUnicodeString id;
  ZORINveParm_var value;
  int reads = 0;
};
ZOR_IMPLEMENT_CLASS(TestItem, ZORFmtVidTableItemBase)

ZORBaseUnknown* BuildTestItemMeta() {
  auto* meta = new ZORVidPropertyMetaClass("TestItem", "ZORFmtVidTableItemBase", nullptr);
  // The property names "Id" and "Value" are the ones MakeView passes to AddColumn, so renaming one
  // here means renaming it there too.
  ZORVidProperty id{
      "Id", "ZORUnicodeString", "",
      [](ZORBaseUnknown* o) -> ZORVidPropertyValue { return ZORCast<TestItem>(o)->id; }, nullptr};
  meta->AddProperty(id);
  ZORVidProperty value{"Value", "ZORINveParm", "",
                       [](ZORBaseUnknown* o) -> ZORVidPropertyValue {
                         auto* item = ZORCast<TestItem>(o);
                         ++item->reads;
                         // The getter hands out the parameter object itself, not its text, so an
                         // editor cell can write typed text back into it.
                         return ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(item->value.get()));
                       },
                       nullptr};
  meta->AddProperty(value);
  return meta;
}

// Records the handlers' calls as "<what>:<item id>:<column>".
class Target : public ZORCommand {
  ZOR_DECLARE_CLASS(Target)
 public:
  Target() : ZORCommand(nullptr, "Target") {}
  // Called while a right-click menu is being built. The entries added here decide what the menu
  // holds, and each one leads back to OnRun on this same target.
  void OnMenu(ZORBaseUnknown*, ZORFmtAdvEventArgs* a) {
    calls.push_back("menu:" + Id(a) + ":" + a->GetColumnName().str());
    for (const std::string& entry : entries)
      a->GetView()->AddMenuEntry(entry, this, &Target::OnRun);
  }
  void OnRun(ZORBaseUnknown*, ZORFmtAdvEventArgs* a) {
    calls.push_back("run:" + Id(a) + ":" + a->GetColumnName().str());
  }
  // Runs after the typed text has been written to the item, so the item's value here is already
  // the new one.
  void OnItem(ZORBaseUnknown*, ZORFmtCompoundEventArgs* c) {
    ZORFmtAdvEventArgs* a = c->GetAdvancedArgs();
    calls.push_back("item:" + Id(a) + ":" + a->GetColumnName().str());
    // A table that takes numbers only puts the stored text back for any other.
    auto* item = ZORCast<TestItem>(a->GetItem());
    // With "abc" typed, the letter 'a' is outside the allowed characters and the stored text, such
    // as "20", is written back. The view then reports the typed text as refused.
    if (numbersOnly &&
        item->value->Show().str().find_first_not_of("0123456789.-") != std::string::npos)
      item->value->ValuateFromString(stored);
  }
  void OnSelect(ZORBaseUnknown*, ZORFmtAdvEventArgs* a) {
    calls.push_back("select:" + Id(a) + ":" + a->GetColumnName().str());
  }
  static std::string Id(ZORFmtAdvEventArgs* a) { return ZORCast<TestItem>(a->GetItem())->id.str(); }
  // A test may change this list before a right-click, as OnMenu reads it each time.
  std::vector<std::string> entries{"AddRow", "Other"};
  std::vector<std::string> calls;
  bool numbersOnly = false;
  // Must be set together with numbersOnly, because it is what a rejected cell gets back.
  ZORUnicodeString stored;
};
ZOR_IMPLEMENT_CLASS(Target, ZORCommand)

struct TableViewTest : ::testing::Test {
  static void SetUpTestSuite() {
    // The builder is registered under the class name followed by a fixed suffix, so the string has
    // to follow the class if it is renamed. Once for the suite is enough, since it does not depend
    // on any test's data.
    ZORDictionary::RegisterBuilder("TestItemSYPMetaClassBuilder", &BuildTestItemMeta);
  }
  void SetUp() override {
    // Clears resources and messages first, so that labels defined elsewhere cannot change what a
    // test reads.
    ZORCatalogStore::Reset();
    // Row i gets the id i and the value i * 10, so row position 1 reads "2" and "20". The expected
    // texts below rely on this.
    for (int i = 1; i <= rows; ++i) Append(std::to_string(i), std::to_string(i * 10));
  }
  void TearDown() override {
    ZORVidUser::Reset();
    // The widgets are deleted and the pending events run while the model and the target still
    // exist; those members are destroyed only after TearDown returns.
    ZORCommandDeletion(root);
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
  }
  TestItem* Append(const std::string& iId, const std::string& iValue) {
    auto* item = new TestItem(iId, iValue);
    model->AppendItem(item);
    // The model keeps its own reference, so the creator's is given up here. The returned pointer
    // is valid only as long as something, normally the model, holds the item.
    item->Release();
    return item;
  }
  ZORFmtVidCtlTableView* MakeView(const char* iCfg = "TestTable") {
    // The view is created under root and goes away with it, so tests never delete it.
    auto* v = ZORFmtVidCtlTableView::CreateTable(ZORFmtVidCfg(iCfg), root, "View",
                                                 ZORVidLayGridConstraints(0, 0), model);
    // Columns are numbered from 1 in this order: Index is 1 and Column1 is 2. Rows are counted
    // from 0, so GetCellText(1, 2) is the value in the second row.
    v->AddColumn("Index", ZORFmtVidCellLabelTemplate, "", "Id", -1, "");
    v->AddColumn("Column1", ZORFmtVidCellEditorNoUnitTemplate, "", "Value", -1, "Value (m)");
    v->EndColumns();
    // All three handlers point at the fixture's target, whose calls list then shows the order of
    // events across them.
    v->SetContextMenuHandler(&target, &Target::OnMenu);
    v->SetItemEventHandler(&target, &Target::OnItem);
    v->SetSelectionHandler(&target, &Target::OnSelect);
    return v;
  }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (int i = 0; i < model->GetRowCount(); ++i)
      ids.push_back(ZORCast<TestItem>(model->GetItem(i))->id.str());
    return ids;
  }
  int rows = 3;
  // A raw pointer, freed through ZORCommandDeletion in TearDown and not by a destructor.
  ZORVidLayGrid* root = new ZORVidLayGrid(nullptr, "Root");
  // Adopt takes over the reference that new created instead of adding one, which would keep the
  // model alive for good.
  ZORFmtVidListModel_var model = ZORFmtVidListModel_var::Adopt(new ZORFmtVidListModel);
  Target target;
};
using Strings = std::vector<std::string>;

}  // namespace

TEST_F(TableViewTest, ModelInsertsRemovesASetInOnePassAndRenumbers) {
  auto* item = new TestItem("new");
  EXPECT_EQ(S_OK, model->InsertItem(1, item));
  // There are four rows by now, so position 9 is outside and must be refused without taking a
  // reference.
  EXPECT_EQ(E_INVALIDARG, model->InsertItem(9, item));
  EXPECT_EQ(E_INVALIDARG, model->InsertItem(0, nullptr));
  // One reference belongs to this test and one to the model; the two refused insertions added
  // none.
  EXPECT_EQ(2u, item->GetRefCount());
  EXPECT_EQ(Ids(), (Strings{"1", "new", "2", "3"}));

  // Unsorted, repeated and outside positions are fine.
  EXPECT_EQ(2, model->RemoveItems({3, 0, 3, 7, -1}));
  // Of {3, 0, 3, 7, -1} just positions 0 and 3 count, and both refer to the list before the
  // removal. Taking 0 out first and then using 3 unchanged would miss the last row.
  EXPECT_EQ(Ids(), (Strings{"new", "2"}));
  model->RenumberItems();
  // Item numbers are the position plus 1.
  EXPECT_EQ(1, item->GetItemNumber());
  EXPECT_EQ(2, model->GetItem(1)->GetItemNumber());

  ZORBaseUnknown_var element;
  EXPECT_EQ(S_OK, model->GetElement(model->CreateIndex(1, 0, model->GetRootIndex()), element));
  EXPECT_EQ(element.get(), static_cast<ZORBaseUnknown*>(model->GetItem(1)));
  EXPECT_EQ(E_FAIL, model->GetElement(model->CreateIndex(2, 0, model->GetRootIndex()), element));
  // The earlier successful call filled this variable, so a failed lookup must clear it and not
  // leave the old element behind.
  EXPECT_EQ(NULL_var, element);
  // Only the root has children.
  EXPECT_TRUE(model->CreateIndex(0, 0, model->CreateIndex(0, 0, model->GetRootIndex())).IsRoot());
  item->Release();
}

TEST_F(TableViewTest, ViewShowsColumnsRowsValidityAndSelectionInTheDump) {
  ZORFmtVidCtlTableView* view = MakeView();
  // An empty column name marks the whole row, shown as "row!" in the dump. A column name marks one
  // cell, where a warning shows as "?".
  model->GetItem(1)->SetCellValidity("", ZORFmtListCellInvalid);
  model->GetItem(2)->SetCellValidity("Column1", ZORFmtListCellWarning);
  // Selection positions count from 0, while the dump counts rows from 1, so {0, 2} appears as 1,3.
  view->SetSelection({0, 2});
  EXPECT_EQ(ZORVidDumpTree(view),
            "View (ZORFmtVidCtlTableView) cell=0,0 rows=3 selected=1,3\n"
            "  columns: Index=\"\" Column1=\"Value (m)\"\n"
            "  1: \"1\" \"10\"\n"
            "  2: \"2\" \"20\" row!\n"
            "  3: \"3\" \"30\"?\n");
}

TEST_F(TableViewTest, LargeModelsDumpTheirEdgesAndViewsReadOnlyTheirScreen) {
  // Starts at 4 because SetUp has already added three rows.
  for (int i = 4; i <= 100000; ++i) Append(std::to_string(i), "");
  ZORFmtVidCtlTableView* view = MakeView();
  // With two columns, each row on the screen costs two cell reads, whatever the size of the model.
  EXPECT_EQ(view->GetScreenRowCount(), view->GetCellReadCount() / 2);
  const long long reads = view->GetCellReadCount();
  model->UpdateFromRoot();
  // A full update reads the screen once more, which doubles the count; it does not go through the
  // 100000 rows.
  EXPECT_EQ(2 * reads, view->GetCellReadCount());

  std::string dump = ZORVidDumpTree(view);
  EXPECT_NE(std::string::npos, dump.find("rows=100000"));
  // The dump shows the first five and the last five rows: 100000 - 10 leaves 99990 unlisted, and
  // the second part begins at 99996.
  EXPECT_NE(std::string::npos, dump.find("  5: \"5\" \"\"\n  ... 99990 more rows\n  99996:"));
  EXPECT_NE(std::string::npos, dump.find("  100000: \"100000\" \"\"\n"));
  EXPECT_EQ(std::string::npos, dump.find("  6: "));
}

TEST_F(TableViewTest, ViewsFollowAnnouncedChangesAndNewModels) {
  ZORFmtVidCtlTableView* view = MakeView();
  auto* item = ZORCast<TestItem>(model->GetItem(0));
  item->value->ValuateFromString("99");
  EXPECT_EQ(view->GetCellText(0, 2), "10");  // not announced: the screen is as read
  item->Announce();
  EXPECT_EQ(view->GetCellText(0, 2), "99");

  ZORFmtVidListModel_var other = ZORFmtVidListModel_var::Adopt(new ZORFmtVidListModel);
  view->SetModel(other);
  // The new model has no rows, so the position is outside it and reads as an empty text.
  EXPECT_EQ(view->GetCellText(0, 2), "");
  model = nullptr;  // the old model goes; the view holds nothing of it
  EXPECT_EQ(view->GetModel(), other.get());
}

TEST_F(TableViewTest, RightClickBuildsTheMenuForTheCellAndRunsEntriesOnTheTarget) {
  ZORCatalogStore::Reset();
  // Only AddRow gets a label, so the second entry has to fall back to its own name.
  ZORMsgCatalog::DefineMessage("TestTable", "AddRow.Label", "Add a row");
  ZORFmtVidCtlTableView* view = MakeView();
  ZORListValZORUnicodeString entries;
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(view, 1, "Column1", &entries));
  // Labels from the configuration, else the entry name.
  EXPECT_EQ(entries, (ZORListValZORUnicodeString{"Add a row", "Other"}));
  EXPECT_EQ(view->GetMenuEntryNames(), (ZORListValZORString{"AddRow", "Other"}));
  // The clicked row became the selection.
  EXPECT_EQ(1, view->GetSelectionCount());
  // Entries are run by name, not by label. The run handler still receives the cell that was
  // clicked when the menu was opened.
  EXPECT_TRUE(ZORVidUser::RunMenuEntry("Other"));
  EXPECT_EQ(target.calls, (Strings{"menu:2:Column1", "run:2:Column1"}));

  // A right-click inside a multiple selection keeps it.
  view->SetSelection({0, 2});
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(view, 2, "Index", &entries));
  // The clicked row 2 is part of the selection {0, 2}, so both rows stay selected.
  EXPECT_EQ(2, view->GetSelectionCount());
  // Unknown rows and columns, and a disabled view, build no menu.
  EXPECT_FALSE(ZORVidUser::OpenCellMenu(view, 3, "Index"));
  EXPECT_FALSE(ZORVidUser::OpenCellMenu(view, 0, "Nope"));
  view->SetEnableFlag(FALSE);
  EXPECT_FALSE(ZORVidUser::OpenCellMenu(view, 0, "Index"));
}

TEST_F(TableViewTest, HandlersOfADestroyedTargetAreSkipped) {
  auto* owner = new Target;
  ZORFmtVidCtlTableView* view = MakeView();
  // This replaces the fixture's handler, which is why target must record nothing below.
  view->SetSelectionHandler(owner, &Target::OnSelect);
  // Drops the sole reference, so the owner is gone while the view is still set to call it. The
  // selection must succeed all the same.
  owner->Release();
  EXPECT_TRUE(ZORVidUser::SelectRows(view, {0}));
  EXPECT_TRUE(target.calls.empty());
}

TEST_F(TableViewTest, SelectingAndTypingFireTheirEvents) {
  ZORFmtVidCtlTableView* view = MakeView();
  EXPECT_TRUE(ZORVidUser::SelectRows(view, {2, 0}, "Column1"));
  ZORListValZORBaseUnknown_var selection;
  view->GetSelection(selection);
  ASSERT_EQ(2, selection.Size());
  // The list starts at 1 and keeps the order in which the rows were given, so its first entry is
  // row 2. The event names the last one, row 0, as "select:1".
  EXPECT_EQ(selection[1].get(), static_cast<ZORBaseUnknown*>(model->GetItem(2)));
  // One row outside the model refuses the whole request, and no event is fired, as the call list
  // at the end shows.
  EXPECT_FALSE(ZORVidUser::SelectRows(view, {0, 5}));

  EXPECT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", "4.5"));
  EXPECT_EQ(ZORCast<TestItem>(model->GetItem(1))->value->Show(), "4.5");
  // No Announce is needed here: typing through the view refreshes the cell on its own.
  EXPECT_EQ(view->GetCellText(1, 2), "4.5");
  // The index column is a label; it takes no text.
  EXPECT_FALSE(ZORVidUser::TypeCell(view, 1, "Index", "7"));
  EXPECT_EQ(target.calls, (Strings{"select:1:Column1", "item:2:Column1"}));
}

// A read-only column stays shown; its cells refuse typing (and fire nothing) until unlocked.
TEST_F(TableViewTest, ReadOnlyColumnsRefuseTypingUntilUnlocked) {
  ZORFmtVidCtlTableView* view = MakeView();
  // An unknown column is reported as an error and leaves the others editable.
  EXPECT_EQ(E_INVALIDARG, view->SetColumnReadOnlyFlag("Nope", TRUE));
  EXPECT_TRUE(view->IsCellEditable(1, 2));
  EXPECT_FALSE(view->IsCellEditable(1, 1));  // a label column
  EXPECT_FALSE(view->IsCellEditable(7, 2));  // no such row
  ASSERT_EQ(S_OK, view->SetColumnReadOnlyFlag("Column1", TRUE));
  EXPECT_TRUE(view->GetColumnReadOnlyFlag(2));
  EXPECT_FALSE(view->IsCellEditable(1, 2));
  EXPECT_FALSE(ZORVidUser::TypeCell(view, 1, "Column1", "4.5"));
  EXPECT_EQ(view->GetCellText(1, 2), "20");
  std::string dump;
  view->DumpContent("", dump);
  EXPECT_NE(std::string::npos, dump.find("Column1=\"Value (m)\" read-only")) << dump;
  ASSERT_EQ(S_OK, view->SetColumnReadOnlyFlag("Column1", FALSE));
  EXPECT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", "4.5"));
  // One event in total: the attempt on the locked column left no trace.
  EXPECT_EQ(target.calls, (Strings{"item:2:Column1"}));
}

TEST_F(TableViewTest, ConfigurationReadsSettingsTextsAndMenuLabels) {
  ZORRscCatalog::DefineResource("Cfg", "DefaultNumRows", "12");
  ZORMsgCatalog::DefineMessage("Cfg", "FileOpenLabel", "Open");
  // Defined under the view's class name and not under "Cfg", so GetMenuLabel has to look there
  // when the configuration has no label of its own.
  ZORMsgCatalog::DefineMessage("ZORFmtVidCtlTableView", "DeleteRow.Label", "Delete");
  ZORFmtVidCfg cfg("Cfg");
  ZORString value = "kept";
  EXPECT_EQ(S_OK, cfg.GetResource("DefaultNumRows", value));
  EXPECT_EQ(value, "12");
  EXPECT_EQ(E_FAIL, cfg.GetResource("Missing", value));
  // A failed lookup leaves the output as it was, so a caller can load a default into it first.
  EXPECT_EQ(value, "12");
  ZORUnicodeString text;
  EXPECT_EQ(S_OK, cfg.GetNLSText("FileOpenLabel", text));
  EXPECT_EQ(text, "Open");
  EXPECT_EQ(cfg.GetMenuLabel("DeleteRow"), "Delete");
  EXPECT_EQ(cfg.GetMenuLabel("Unlabelled"), "Unlabelled");
  // A configuration without a name finds nothing, even though the resource exists under "Cfg".
  EXPECT_EQ(E_FAIL, ZORFmtVidCfg().GetResource("DefaultNumRows", value));
}

// What a rendering backend follows: rows coming and going, and items announcing changes.
TEST_F(TableViewTest, ListenersHearRowAndCellChanges) {
  ZORFmtVidCtlTableView* view = MakeView();
  Strings heard;
  int cookie = view->AddChangeListener(
      [&heard](ZORVidWidget*, const ZORString& what) { heard.push_back(what.str()); });
  Append("4", "40");
  ZORCast<TestItem>(model->GetItem(0))->Announce();
  model->RemoveItems({1});
  model->UpdateFromRoot();
  // In order: the append, the announced cell, the removal and the full update. Changes to the set
  // of rows arrive as "Rows", and a changed item as "Cells".
  EXPECT_EQ(heard, (Strings{"Rows", "Cells", "Rows", "Rows"}));
  // The listener refers to a local list that dies at the end of this test, while the view lives
  // until TearDown, so it has to be removed here.
  view->RemoveChangeListener(cookie);
}

TEST_F(TableViewTest, ARefusedCellKeepsTheTypedTextAndTheReasonUntilAnAcceptedOne) {
  ZORFmtVidCtlTableView* view = MakeView();
  target.numbersOnly = true;
  target.stored = "20";
  // Row -1 stands for no refused cell.
  EXPECT_EQ(view->GetRefusedCell().row, -1);
  const struct {
    const char* typed;
    bool refused;
  } cases[] = {{"752 degF", true}, {"abc", true}, {"20.0", false}, {" 20 ", false}};
  // The cases share one view and their order matters: "20.0" follows the refused "abc" and shows
  // that an accepted text clears the record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // True means that the cell took the typing, not that the owner accepted the text, so refused
    // cases return true as well.
    EXPECT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", c.typed));
    const ZORFmtVidCtlTableView::RefusedCell& refused = view->GetRefusedCell();
    if (!c.refused) {
      EXPECT_EQ(refused.row, -1);
      continue;
    }
    EXPECT_EQ(view->GetCellText(1, 2), "20");  // the table's value is unchanged
    EXPECT_EQ(refused.row, 1);
    EXPECT_EQ(refused.column, "Column1");
    EXPECT_EQ(refused.text, c.typed);
    EXPECT_EQ(refused.reason,
              "\"" + std::string(c.typed) +
                  "\" is not a number; type a number in m, or a number and its unit");
    const std::string dump = ZORVidDumpTree(view);
    EXPECT_NE(dump.find("refused: row 2 Column1=\"" + std::string(c.typed) + "\""),
              std::string::npos)
        << dump;
  }
  EXPECT_TRUE(ZORVidUser::TypeCell(view, 1, "Column1", "x"));
  EXPECT_EQ(view->GetRefusedCell().row, 1);
  // Clears the record without a new value being typed.
  view->DropRefusedCell();  // the user's Escape
  EXPECT_EQ(view->GetRefusedCell().row, -1);
}

// The keyboard's state is in the dump: the current cell, the range, the edit in progress; the
// owner's marks show beside the items' own; Delete goes to the owner with the range.
TEST_F(TableViewTest, TheCurrentCellRangeAndEditAreInTheDumpAndDeleteGoesToTheOwner) {
  ZORFmtVidCtlTableView* view = MakeView();
  std::vector<std::string> handed;
  struct Case {
    const char* name;
    std::function<bool()> act;
    const char* state;  // the first line of the dump
  };
  // These are steps in one sequence, each starting from the state the previous one left, so they
  // cannot be reordered. The range runs upwards from row 3 to row 1: the current cell stays where
  // it started, while the dump lists the range from the top.
  const Case cases[] = {
      {"no current cell", [] { return true; }, "View (ZORFmtVidCtlTableView) cell=0,0 rows=3\n"},
      {"a range", [&] { return ZORVidUser::SelectCells(view, 2, "Column1", 0, "Column1"); },
       "View (ZORFmtVidCtlTableView) cell=0,0 rows=3 selected=1,2,3 current=3,Column1 "
       "cells=1,Column1:3,Column1\n"},
      {"typing", [&] { return ZORVidUser::TypeKeys(view, "4"); },
       "View (ZORFmtVidCtlTableView) cell=0,0 rows=3 selected=1,2,3 current=3,Column1 "
       "editing=\"4\"\n"},
      {"Escape", [&] { return ZORVidUser::Key(view, ZORVidKey::Escape); },
       "View (ZORFmtVidCtlTableView) cell=0,0 rows=3 selected=1,2,3 current=3,Column1\n"},
      {"Up", [&] { return ZORVidUser::Key(view, ZORVidKey::Up); },
       "View (ZORFmtVidCtlTableView) cell=0,0 rows=3 selected=2 current=2,Column1\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.act()) << c.name;
    const std::string dump = ZORVidDumpTree(view);
    // Cuts the dump after its first newline, so only the state line is compared and not the rows.
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1), c.state) << c.name;
  }
  // Escape threw away the typed "4" before it reached the item.
  EXPECT_EQ(ZORCast<TestItem>(model->GetItem(2))->value->Show().str(), "30");

  // Rows count from 0 and columns from 1 here as well, so (1, 2) is the "20" in the second row.
  // The mark follows that cell without the "row" word, and the item itself is not changed.
  view->SetCellValidityProvider([](int iRow, int iColumn) {
    return iRow == 1 && iColumn == 2 ? ZORFmtListCellInvalid : ZORFmtListCellValid;
  });
  EXPECT_NE(ZORVidDumpTree(view).find("  2: \"2\" \"20\"!\n"), std::string::npos);
  // OnSelect is reused just to record the call, which is why a Delete appears as "select:". It
  // names row 2, where the Up key left the current cell.
  view->SetKeyHandler(&target, &Target::OnSelect);
  ASSERT_TRUE(ZORVidUser::Key(view, ZORVidKey::Delete));
  EXPECT_EQ(target.calls.back(), "select:2:Column1");
  EXPECT_EQ(view->GetHandedKey(), ZORVidKey::Delete);
}
