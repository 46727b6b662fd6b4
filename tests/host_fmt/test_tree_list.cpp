// Tree-list toolkit: rows answering their cells, the model factory, the list widget's columns,
// callbacks, menus, typing, multiple selection, replacement and the dump.
#include <gtest/gtest.h>

#include "ZORCatalog.h"
#include "ZORFmt.h"

namespace {

// A row over a vector of texts: column 1 is its number, column c the text c - 1; a text can
// be typed in only where one is (or right after the last one).
class TextRow : public ZORFmtTreeListRow {
  ZOR_DECLARE_CLASS(TextRow)
 public:
  // The base takes the column count before `texts` is initialised, so iTexts still has its
  // contents there; the move comes after. {"a1", "b1"} gives 3 columns.
  TextRow(int iNumber, std::vector<std::string> iTexts)
      : ZORFmtTreeListRow(nullptr, nullptr, static_cast<int>(iTexts.size()) + 1),
        number(iNumber),
        texts(std::move(iTexts)) {}
  HRESULT BuildTreeLabel(ZORUnicodeString& oLabel) override {
    oLabel = "tree";
    return S_OK;
  }
  HRESULT BuildCellLabel(int iColumn, const ZORString&, ZORUnicodeString& oLabel) override {
    ++reads;
    // Columns count from 1 and the first is the number, hence the - 2: column 3 of {"a1", "b1"} is
    // texts[1], "b1". A column past the texts throws instead of reading outside.
    oLabel = iColumn == 1 ? std::to_string(number) : texts.at(static_cast<size_t>(iColumn - 2));
    return S_OK;
  }
  unsigned char IsCellEditable(int iColumn, const ZORString&) override { return iColumn > 1; }
  HRESULT UpdateCell(int iColumn, const ZORString& iName, const ZORUnicodeString& iValue,
                     int) override {
    // Refused before anything is stored, so a failed edit leaves the text and the record of
    // updates as they were.
    if (iValue.str() == "bad") return E_INVALIDARG;
    texts.at(static_cast<size_t>(iColumn - 2)) = iValue.str();
    updates.push_back(iName.str() + "=" + iValue.str());
    return S_OK;
  }
  int number;
  std::vector<std::string> texts;
  std::vector<std::string> updates;
  int reads = 0;
};
ZOR_IMPLEMENT_CLASS(TextRow, ZORFmtTreeListRow)

// Records the callbacks as "<what>:<row number>:<column>" and builds menus of `entries`.
class Listener : public ZORCommand {
  ZOR_DECLARE_CLASS(Listener)
 public:
  Listener() : ZORCommand(nullptr, "Listener") {}
  int OnSelection(ZORCommand*, ZORNotification* n) { return Record("select", n); }
  int OnHighlight(ZORCommand*, ZORNotification* n) { return Record("highlight", n); }
  int OnCellEdited(ZORCommand*, ZORNotification* n) { return Record("edited", n); }
  // The sender is cast without a check, so this may be set as the menu callback of a ZORFmtVidList
  // and nothing else.
  int OnMenu(ZORCommand* iList, ZORNotification* n) {
    Record("menu", n);
    for (const std::string& entry : entries)
      static_cast<ZORFmtVidList*>(iList)->AddMenuEntry(entry, this, &Listener::OnEntry);
    return 0;
  }
  void OnEntry(const ZORString& iName, void*, ZORNotification* n, void*, int iPosition) {
    Record("run " + iName.str() + "#" + std::to_string(iPosition), n);
    // Calling an empty std::function throws, and a test that needs no action sets none.
    if (onEntry) onEntry();
  }
  int Record(const std::string& iWhat, ZORNotification* n) {
    ZORBaseUnknown_var element;
    ZORString column;
    auto* list = dynamic_cast<ZORFmtVidListNotification*>(n);
    // A notification of another kind, or one without a cell, is recorded as "none"; the element is
    // not touched in that case.
    if (!list || FAILED(list->GetContent(element, column))) {
      calls.push_back(iWhat + ":none");
      return 0;
    }
    calls.push_back(iWhat + ":" + std::to_string(ZORCast<TextRow>(element.get())->number) + ":" +
                    column.str());
    return 0;
  }
  std::vector<std::string> entries{"One", "Two"};
  std::vector<std::string> calls;
  std::function<void()> onEntry;
};
ZOR_IMPLEMENT_CLASS(Listener, ZORCommand)

using Strings = std::vector<std::string>;

struct TreeListTest : ::testing::Test {
  void SetUp() override {
    ZORCatalogStore::Reset();
    ZORIFmtTreeListModel* pModel = nullptr;
    ASSERT_EQ(S_OK, ZORFmtCreateTreeListModel({"Index", "1", "2"}, pModel));
    // The factory hands its reference out through the raw pointer, and Adopt takes it over without
    // adding one.
    model = ZORIFmtTreeListModel_var::Adopt(pModel);
    for (int r = 1; r <= 3; ++r) Append(r, {"a" + std::to_string(r), "b" + std::to_string(r)});
  }
  void TearDown() override {
    ZORVidUser::Reset();
    ZORCommandDeletion(root);
    // Widgets may go through delayed destruction, so pending events run here, while the listener
    // still exists.
    ZOREventLoop::ProcessPendingEvents();
    ZORCatalogStore::Reset();
  }
  TextRow* Append(int iNumber, std::vector<std::string> iTexts) {
    auto* row = new TextRow(iNumber, std::move(iTexts));
    model->AppendRow(row);
    row->Release();
    return row;
  }
  TextRow* Row(int iPosition) { return ZORCast<TextRow>(model->GetRow(iPosition)); }
  ZORFmtVidList* MakeList(ZORIFmtTreeListModel* iModel = nullptr) {
    auto* l = ZORFmtVidList::Create(ZORFmtVidCfg("TestList"), root, "List",
                                    iModel ? iModel : model.get(), ZORVidLayGridConstraints(0, 0));
    l->AddColumn("Index", 60, 0, "Index");
    // The name has to be a column of the model; the last argument is the heading shown. Callbacks
    // report the name.
    l->AddColumn("1", 105, 0, "First (m)");
    l->AddColumn("2", 105, 0, "Second");
    l->SetSelectionCallback(&listener, &Listener::OnSelection);
    l->SetHighlightCallback(&listener, &Listener::OnHighlight);
    l->SetMenuCallback(&listener, &Listener::OnMenu);
    l->SetCellEditedCallback(&listener, &Listener::OnCellEdited);
    return l;
  }
  ZORVidLayGrid* root = new ZORVidLayGrid(nullptr, "Root");
  ZORIFmtTreeListModel_var model;
  Listener listener;
};

}  // namespace

TEST(TreeListModel, FactoryRefusesEmptyOrRepeatedNamesAndHoldsOneReferencePerRow) {
  // Starts as a pointer that is not null, so that the check below proves a refusal clears it. It
  // is never dereferenced.
  ZORIFmtTreeListModel* pModel = reinterpret_cast<ZORIFmtTreeListModel*>(1);
  EXPECT_EQ(E_INVALIDARG, ZORFmtCreateTreeListModel({}, pModel));
  EXPECT_EQ(nullptr, pModel);
  EXPECT_EQ(E_INVALIDARG, ZORFmtCreateTreeListModel({"Index", "1", "Index"}, pModel));
  EXPECT_EQ(E_INVALIDARG, ZORFmtCreateTreeListModel({"Index", ""}, pModel));
  ASSERT_EQ(S_OK, ZORFmtCreateTreeListModel({"Index", "1"}, pModel));
  EXPECT_EQ(2, pModel->GetColumnCount());
  EXPECT_EQ(ZORString("1"), pModel->GetColumnName(2));
  // Columns count from 1, so 3 is past the two columns; the answer is an empty name.
  EXPECT_EQ(ZORString(), pModel->GetColumnName(3));
  EXPECT_EQ(2, pModel->LocateColumn("1"));

  auto* row = new TextRow(1, {"x"});
  EXPECT_EQ(2, row->GetColumnCount());
  EXPECT_EQ(E_INVALIDARG, pModel->AppendRow(nullptr));
  EXPECT_EQ(S_OK, pModel->AppendRow(row));
  EXPECT_EQ(2u, row->GetRefCount());
  EXPECT_EQ(0, pModel->Locate(row));
  pModel->Release();
  // The model's last reference is gone and its hold on the row with it; the test's own remains.
  EXPECT_EQ(1u, row->GetRefCount());
  row->Release();
}

TEST(TreeListRow, DefaultsAnswerEmptyCellsNoChoicesAndHoldTheObject) {
  auto* object = new ZORCommand(nullptr, "Object");
  ZORFmtTreeListRow row(nullptr, object, 3);
  EXPECT_EQ(2u, object->GetRefCount());
  EXPECT_EQ(static_cast<ZORBaseUnknown*>(object), row.GetObject());
  ZORUnicodeString label = "x";
  ZORListValZORUnicodeString choices{"a"};
  EXPECT_EQ(S_OK, row.BuildCellLabel(2, "1", label));
  EXPECT_TRUE(label.IsEmpty());
  EXPECT_EQ(S_OK, row.GetComboChoices(2, "1", choices));
  EXPECT_TRUE(choices.IsEmpty());
  EXPECT_TRUE(row.IsCellEditable(2, "1"));
  object->Release();
}

TEST_F(TreeListTest, ListShowsItsColumnsAndCellsButNeverTheTreeLabel) {
  ZORFmtVidList* list = MakeList();
  EXPECT_EQ(E_INVALIDARG, list->AddColumn("3", 105, 0, "not a model column"));
  EXPECT_EQ(E_INVALIDARG, list->AddColumn("1", 105, 0, "shown already"));
  list->SetMultipleSelection(TRUE);
  list->SetSelection({1});
  const std::string dump = ZORVidDumpTree(root);
  EXPECT_NE(std::string::npos, dump.find("List (ZORFmtVidList)")) << dump;
  EXPECT_NE(std::string::npos, dump.find("rows=3 multiple selected=2")) << dump;
  EXPECT_NE(std::string::npos, dump.find("columns: Index=\"Index\" 1=\"First (m)\" 2=\"Second\""))
      << dump;
  EXPECT_NE(std::string::npos, dump.find("2: \"2\" \"a2\" \"b2\"")) << dump;
  // The rows' tree label is the marker "tree", so no widget name or text in this dump may contain
  // that word in lower case.
  EXPECT_EQ(std::string::npos, dump.find("tree")) << dump;
  EXPECT_EQ(105, list->GetColumnWidth(2));
}

TEST_F(TreeListTest, ListReadsOnlyItsScreenAndSettingsSetIt) {
  for (int r = 4; r <= 1000; ++r) Append(r, {"a", "b"});
  // Named like the configuration in MakeList; ApplySettings below brings it into force.
  ZORRscCatalog::DefineResource("TestList", "ScreenRows", "5");
  ZORFmtVidList* list = MakeList();
  EXPECT_EQ(0, list->GetCellReadCount());  // declaring columns reads nothing
  list->ApplySettings();
  // Zeroed after the settings have been applied, so the counts below come from the single Update.
  for (int r = 0; r < 1000; ++r) Row(r)->reads = 0;
  list->Update();
  // Five rows are on the screen, positions 0 to 4. The last of them is read once per column, 3
  // times; position 5 is the first outside.
  EXPECT_EQ(3, Row(4)->reads);
  EXPECT_EQ(0, Row(5)->reads);
  EXPECT_EQ(0, Row(999)->reads);
  EXPECT_EQ(ZORUnicodeString("a"), list->GetCellText(999, 2));  // off screen: read when asked
}

TEST_F(TreeListTest, TypingGoesToTheRowThenTheCellEditedCallback) {
  ZORFmtVidList* list = MakeList();
  EXPECT_TRUE(ZORVidUser::TypeCell(list, 1, "2", "new"));
  // The row is given the column's name, "2", while its position in the list is 3.
  EXPECT_EQ(Row(1)->updates, (Strings{"2=new"}));
  EXPECT_EQ(ZORUnicodeString("new"), list->GetCellText(1, 3));
  // A column the row refuses, a text it refuses, an unknown column or row: nothing called.
  EXPECT_FALSE(ZORVidUser::TypeCell(list, 1, "Index", "9"));
  EXPECT_FALSE(ZORVidUser::TypeCell(list, 1, "1", "bad"));
  EXPECT_FALSE(ZORVidUser::TypeCell(list, 1, "7", "x"));
  EXPECT_FALSE(ZORVidUser::TypeCell(list, 5, "1", "x"));
  // Just the accepted edit is reported: position 1 is row number 2, and the second 2 is the
  // column's name.
  EXPECT_EQ(listener.calls, (Strings{"edited:2:2"}));
}

TEST_F(TreeListTest, SelectionHighlightsOnlyWhenTheCurrentRowMovesAndNeedsMultipleForSeveral) {
  ZORFmtVidList* list = MakeList();
  // Several rows at once are refused while multiple selection is off, and no callback runs.
  EXPECT_FALSE(ZORVidUser::SelectRows(list, {0, 2}));
  EXPECT_TRUE(ZORVidUser::SelectRows(list, {0}));
  EXPECT_TRUE(ZORVidUser::SelectRows(list, {0}, "1"));
  list->SetMultipleSelection(TRUE);
  EXPECT_TRUE(ZORVidUser::SelectRows(list, {2, 1}));
  // The second click on row 1 gives a selection but no highlight, since the current row has not
  // moved. For {2, 1} the last position is the current one, so number 2 is highlighted. Without a
  // column the first one, "Index", is reported.
  EXPECT_EQ(listener.calls, (Strings{"highlight:1:Index", "select:1:Index", "select:1:1",
                                     "highlight:2:Index", "select:2:Index"}));
  ZORListValZORBaseUnknown_var selection;
  list->GetSelection(selection);
  ASSERT_EQ(2, selection.Size());
  EXPECT_EQ(3, ZORCast<TextRow>(selection[1].get())->number);
}

TEST_F(TreeListTest, MenuEntriesByNameRunWithTheClickedCell) {
  ZORFmtVidList* list = MakeList();
  ZORListValZORUnicodeString entries;
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(list, 2, "1", &entries));
  EXPECT_EQ(entries, (ZORListValZORUnicodeString{"One", "Two"}));
  EXPECT_EQ(list->GetMenuEntryNames(), (ZORListValZORString{"One", "Two"}));
  EXPECT_TRUE(ZORVidUser::RunMenuEntry("Two"));
  // Entry positions count from 1 and rows report their number: position 2 is row 3.
  EXPECT_EQ(listener.calls, (Strings{"menu:3:1", "run Two#2:3:1"}));
  // Labels come from the configuration, as for table views.
  ZORMsgCatalog::DefineMessage("TestList", "One.Label", "First entry");
  // The label was defined after the list was made, so labels are looked up when the menu opens.
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(list, 0, "Index", &entries));
  EXPECT_EQ(ZORUnicodeString("First entry"), entries[1]);
  // A menu callback that adds nothing: no menu opens.
  listener.entries.clear();
  EXPECT_FALSE(ZORVidUser::OpenCellMenu(list, 0, "Index", &entries));
}

// An entry may replace its own list: the old one goes through delayed destruction and stays
// usable until the event loop runs.
TEST_F(TreeListTest, AReplacedListIsDestroyedLaterWithItsModel) {
  ZORFmtVidList* list = MakeList();
  // Watches the list without keeping it alive.
  ZORBaseUnknown_WR weakList(static_cast<ZORBaseUnknown*>(list));
  TextRow* firstRow = Row(0);
  // Kept so that the row can still be asked for its count after its model is gone.
  firstRow->AddRef();
  listener.onEntry = [&] {
    list->RequestDelayedDestruction();
    ZORIFmtTreeListModel* pModel = nullptr;
    ZORFmtCreateTreeListModel({"Index", "1", "2"}, pModel);
    auto* row = new TextRow(7, {"x", "y"});
    pModel->AppendRow(row);
    row->Release();
    // The new list takes the same name and grid cell while the old one still exists. It holds its
    // own reference to the model, so the one from the factory can be released.
    MakeList(pModel);
    pModel->Release();
    // Leaves the old list as the last holder of the old model.
    model = nullptr;
  };
  ASSERT_TRUE(ZORVidUser::OpenCellMenu(list, 0, "Index"));
  EXPECT_TRUE(ZORVidUser::RunMenuEntry("One"));
  // The request alone destroys nothing; the menu entry was still running inside this list when it
  // was made.
  EXPECT_TRUE(weakList.GetStrong());
  ZOREventLoop::ProcessPendingEvents();
  EXPECT_FALSE(weakList.GetStrong());
  EXPECT_EQ(1u, firstRow->GetRefCount());  // the old model went with the old list
  firstRow->Release();
  const std::string dump = ZORVidDumpTree(root);
  EXPECT_NE(std::string::npos, dump.find("1: \"7\" \"x\" \"y\"")) << dump;
}
