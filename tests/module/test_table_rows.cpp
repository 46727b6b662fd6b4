// Table model rows.
//
// Cell bounds, column mapping, refresh from the table, the row number and its announcements, and
// the properties table views read and write.
#include <gtest/gtest.h>

#include "QELFeaBCTableModelRow.h"
#include "QELFeaMaterialTableRow.h"
#include "ZORModel.h"

namespace {

// Counts the changes the rows of a model announce.
struct Announcements : ZORFmtVidModelObserver {
  void OnModelChanged(ZORFmtVidListModel*, bool) override {}
  // Keeps one entry for each announced change, so the length of the list is the number of
  // announcements since it was last cleared.
  void OnItemChanged(ZORFmtVidTableItemBase*, const ZORString& iProperty) override {
    names.push_back(iProperty.str());
  }
  void OnModelDestroyed(ZORFmtVidListModel*) override {}
  std::vector<std::string> names;
};

struct TableRowTest : ::testing::Test {
  void SetUp() override {
    ZORModelBuilder b;
    b.Type("Tab", "ZORSimBCDataTable");
    auto t = b.Feature("Tab", "Tab");
    // Seven columns with three rows each. A value tells which cell it came from: the column number
    // times 1, 10 or 100 for rows 1, 2 and 3, so row 2 of column 3 holds 30 and row 3 of column 6
    // holds 600.
    for (int c = 1; c <= 7; ++c)
      t.Column(ZORString("C" + std::to_string(c)), "LENGTH", "", {c * 1.0, c * 10.0, c * 100.0});
    model = b.Build();
    table = ZORISimBCTable_var(model->FindFeature("Tab"));
    ASSERT_NE(NULL_var, table);
  }
  // Makes a new parameter with an empty text. A row fills it with the text of its table cell when
  // the cell is read.
  ZORINveParm_var Cell() { return ZORParmDictionary::GetVolatileFactory().CreateString("", ""); }
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
};

// Reads a property by name through its metaclass, as a table view does, instead of calling the
// row's own getter.
ZORVidPropertyValue Read(ZORBaseUnknown* iRow, const char* iBuilder, const char* iProperty) {
  ZORVidPropertyMetaClass_var meta = ZORVidBuildPropertyMetaClass(iBuilder);
  ZORVidPropertyValue value;
  EXPECT_EQ(S_OK, meta->GetPropertyValue(iRow, iProperty, value)) << iProperty;
  return value;
}

// Gives "(none)" when the value holds no parameter, which keeps such a cell apart from one whose
// parameter shows an empty text.
ZORUnicodeString Shown(const ZORVidPropertyValue& iValue) {
  const auto* object = std::get_if<ZORBaseUnknown_var>(&iValue);
  ZORINveParm_var parm = object ? ZORINveParm_var(*object) : nullptr;
  return parm ? parm->Show() : ZORUnicodeString("(none)");
}

}  // namespace

TEST_F(TableRowTest, CellPositionsOutsideTheRowFailAndChangeNothing) {
  auto row = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  auto material = QELFeaMaterialTableRow_var::Adopt(new QELFeaMaterialTableRow(table, TRUE));
  ZORINveParm_var parm = Cell();
  // Starts out pointing at a known parameter, so the loop can show that a refused position leaves
  // the caller's pointer untouched.
  ZORINveParm* out = parm.get();
  for (int position : {0, 36, -1}) {
    EXPECT_EQ(E_FAIL, row->GetColumnData(position, out)) << position;
    EXPECT_EQ(E_FAIL, row->GetDisplayedColumnData(position, out)) << position;
    EXPECT_EQ(E_FAIL, row->SetColumnData(position, parm, 1)) << position;
    EXPECT_EQ(out, parm.get());
  }
  // Position 35 is the last one of a plain row. A valid position without a parameter succeeds and
  // gives null, unlike the positions above, which fail.
  EXPECT_EQ(S_OK, row->GetColumnData(35, out));
  EXPECT_EQ(nullptr, out);  // never set: empty
  EXPECT_EQ(S_OK, material->SetColumnData(135, parm, 1));
  EXPECT_EQ(S_OK, material->GetColumnData(135, out));
  EXPECT_EQ(out, parm.get());
  EXPECT_EQ(E_FAIL, material->GetColumnData(136, out));
}

TEST_F(TableRowTest, CellsReadTheirMappedColumnAtTheRowNumberOnEveryRead) {
  auto row = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  row->SetId("2");
  ZORINveParm_var own = Cell(), mapped = Cell();
  // Table column 0 means the column with the cell's own position, so cell 3 reads column 3 and
  // shows 30 in row 2. Cell 4 below is mapped to column 7 and shows 70.
  ASSERT_EQ(S_OK, row->SetColumnData(3, own, 0));
  ASSERT_EQ(S_OK, row->SetColumnData(4, mapped, 7));
  EXPECT_EQ(row->GetColumn3()->Show(), "30");
  EXPECT_EQ(row->GetColumn4()->Show(), "70");
  table->SetValue(2, 7, "0.5");
  EXPECT_EQ(Shown(Read(row, "QELFeaBCTableModelRowSYPMetaClassBuilder", "Column4")), "0.5");
  // The displayed value is the stored one, as last read.
  table->SetValue(2, 7, "0.25");
  ZORINveParm* displayed = nullptr;
  // The table already holds 0.25, but this call doesn't read it again and still gives the 0.5 left
  // by the property read above.
  row->GetDisplayedColumnData(4, displayed);
  EXPECT_EQ(displayed->Show(), "0.5");
  EXPECT_EQ(
      std::get<int>(Read(row, "QELFeaBCTableModelRowSYPMetaClassBuilder", "Column2_WithTooltip")),
      0);
  // A row past the end of the table reads empty cells.
  row->SetId("9");
  // The parameter is still there and only its text is empty; row 9 lies beyond the three rows of
  // the table.
  EXPECT_EQ(row->GetColumn3()->Show(), "");
}

TEST_F(TableRowTest, IdTextsSetTheRowNumberOnlyWhenTheyAreIntegers) {
  ZORFmtVidListModel_var list = ZORFmtVidListModel_var::Adopt(new ZORFmtVidListModel);
  Announcements heard;
  list->AddObserver(&heard);
  auto row = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  // The row's changes reach the observer through the list it belongs to, so it has to be appended
  // before the ids are set.
  list->AppendItem(row);
  struct Case {
    const char* id;
    int index;
    size_t announced;
  };
  // The cases run on one row and build on each other: after "12", the texts "x", "3 " and "" are
  // kept as the id, but the number stays 12 and nothing is announced. A negative integer such as
  // -4 is accepted here.
  for (Case c : {Case{"12", 12, 1}, Case{"x", 12, 0}, Case{"3 ", 12, 0}, Case{"", 12, 0},
                 Case{"-4", -4, 1}, Case{"7", 7, 1}}) {
    heard.names.clear();
    row->SetId(c.id);
    EXPECT_EQ(row->GetId(), c.id);
    EXPECT_EQ(row->GetIndex(), c.index) << c.id;
    EXPECT_EQ(heard.names.size(), c.announced) << c.id;
  }
  // Through the "Id" property as a view writes it.
  ZORVidPropertyMetaClass_var meta =
      ZORVidBuildPropertyMetaClass("QELFeaBCTableModelRowSYPMetaClassBuilder");
  EXPECT_EQ(S_OK, meta->SetPropertyValue(row, "Id", ZORUnicodeString("5")));
  EXPECT_EQ(5, row->GetIndex());
  // The observer is destroyed before the list, being declared after it, so it must be taken off
  // first or the list could call an object that is gone.
  list->RemoveObserver(&heard);
}

TEST_F(TableRowTest, RenumberingRefusesResultsBelowOne) {
  auto row = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  row->SetId("1");
  // The argument is added to the current number: 1 - 1 gives 0 and is refused, with number and id
  // unchanged, while 1 + 4 gives 5 and rewrites the id text too.
  EXPECT_EQ(E_FAIL, row->UpdateIndex(-1));
  EXPECT_EQ(1, row->GetIndex());
  EXPECT_EQ(row->GetId(), "1");
  EXPECT_EQ(S_OK, row->UpdateIndex(4));
  EXPECT_EQ(5, row->GetIndex());
  EXPECT_EQ(row->GetId(), "5");
}

TEST_F(TableRowTest, CellPropertiesTakeParametersOrNothingAndIgnoreOtherObjects) {
  auto row = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  row->SetId("1");
  ZORINveParm_var parm = Cell();
  row->SetColumnData(4, parm, 4);
  ZORVidPropertyMetaClass_var meta =
      ZORVidBuildPropertyMetaClass("QELFeaBCTableModelRowSYPMetaClassBuilder");
  ZORBaseUnknown_var foreign = ZORBaseUnknown_var::Adopt(new ZORVidLayGridConstraints);
  // An object that is no parameter is ignored without an error: the call returns S_OK and the cell
  // keeps what it had.
  EXPECT_EQ(S_OK, meta->SetPropertyValue(row, "Column4", foreign));
  EXPECT_EQ(row->GetColumn4(), parm.get());
  // An empty value does clear the cell, in contrast to the foreign object above.
  EXPECT_EQ(S_OK, meta->SetPropertyValue(row, "Column4", std::monostate()));
  EXPECT_EQ(row->GetColumn4(), nullptr);
  ZORINveParm_var other = Cell();
  EXPECT_EQ(S_OK, meta->SetPropertyValue(row, "Column4",
                                         ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(other))));
  EXPECT_EQ(row->GetColumn4(), other.get());
  // The new parameter shows the 4 from row 1 of column 4, so the cell kept its table column while
  // it was empty.
  EXPECT_EQ(row->GetColumn4()->Show(), "4");
  EXPECT_EQ(E_FAIL, meta->SetPropertyValue(row, "Column4_WithTooltip", 1));
  EXPECT_EQ(nullptr, meta->FindProperty("Column36"));
}

TEST_F(TableRowTest, MaterialRowsPublishAllOneHundredThirtyFiveCells) {
  ZORVidPropertyMetaClass_var meta =
      ZORVidBuildPropertyMetaClass("QELFeaMaterialTableRowSYPMetaClassBuilder");
  ASSERT_NE(NULL_var, meta);
  EXPECT_EQ(meta->GetBaseClassName(), "QELFeaBCTableModelRow");
  // The names lie on both sides of the plain row's limit: up to Column35 a plain row has them too,
  // and from Column36 on only the material row does.
  for (const char* name :
       {"Id", "Column1", "Column35", "Column36", "Column135", "Column135_WithTooltip"})
    EXPECT_NE(nullptr, meta->FindProperty(name)) << name;
  EXPECT_EQ(nullptr, meta->FindProperty("Column136"));
  auto row = QELFeaMaterialTableRow_var::Adopt(new QELFeaMaterialTableRow(table, TRUE));
  row->SetId("3");
  ZORINveParm_var parm = Cell();
  row->SetColumnData(40, parm, 6);
  EXPECT_EQ(row->GetColumn40()->Show(), "600");
  // A plain row is not of the material class.
  auto plain = QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
  ZORVidPropertyValue value;
  // The material properties check the class of the row they are given, so a plain row is turned
  // down with E_INVALIDARG.
  EXPECT_EQ(E_INVALIDARG, meta->GetPropertyValue(plain, "Column40", value));
}

// A cell given no parameter reads empty and keeps the table column it was given, which the
// parameter the view writes later reads; on plain and material rows, fresh or not.
TEST_F(TableRowTest, ACellGivenNoParameterIsEmptyAndKnowsItsTableColumn) {
  struct Case {
    const char* what;
    bool material;
    int position;
    bool setBefore;  // a later cell was set first, so the cell list is already long enough
  };
  for (Case c : {Case{"plain, fresh", false, 5, false}, Case{"plain, set", false, 5, true},
                 Case{"material, fresh", true, 40, false}}) {
    QELFeaBCTableModelRow_var row =
        c.material ? QELFeaBCTableModelRow_var(
                         QELFeaMaterialTableRow_var::Adopt(new QELFeaMaterialTableRow(table, TRUE)))
                   : QELFeaBCTableModelRow_var::Adopt(new QELFeaBCTableModelRow(table, TRUE));
    row->SetId("2");
    // Setting the next cell first makes the row's cell list reach past the tested position, so the
    // null parameter goes into an existing entry and not a new one.
    if (c.setBefore) row->SetColumnData(c.position + 1, Cell(), 1);
    ASSERT_EQ(S_OK, row->SetColumnData(c.position, nullptr, 7)) << c.what;
    ZORINveParm_var marker = Cell();
    // Points at a real parameter before the read, so a null afterwards must come from the call. It
    // is set again before the second read for the same reason.
    ZORINveParm* out = marker.get();
    EXPECT_EQ(S_OK, row->GetColumnData(c.position, out)) << c.what;
    EXPECT_EQ(nullptr, out) << c.what;
    out = marker.get();
    EXPECT_EQ(S_OK, row->GetDisplayedColumnData(c.position, out)) << c.what;
    EXPECT_EQ(nullptr, out) << c.what;
    // The view writes a parameter into the empty cell: it reads table column 7.
    ZORVidPropertyMetaClass_var meta =
        ZORVidBuildPropertyMetaClass(c.material ? "QELFeaMaterialTableRowSYPMetaClassBuilder"
                                                : "QELFeaBCTableModelRowSYPMetaClassBuilder");
    ZORINveParm_var parm = Cell();
    const std::string name = "Column" + std::to_string(c.position);
    // This write names no table column, so column 7 can only come from the earlier call that
    // passed no parameter. Row 2 of column 7 holds 70.
    ASSERT_EQ(S_OK, meta->SetPropertyValue(row, name.c_str(),
                                           ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(parm))));
    EXPECT_EQ(Shown(Read(row,
                         c.material ? "QELFeaMaterialTableRowSYPMetaClassBuilder"
                                    : "QELFeaBCTableModelRowSYPMetaClassBuilder",
                         name.c_str())),
              "70")
        << c.what;
  }
}
