// Table components through ZORISimBCTable.
#include <gtest/gtest.h>

#include "ZORFeature.h"
#include "ZORModel.h"

namespace {

// One table whose four columns differ on purpose: a unit with an offset, a scaled unit, no unit,
// and integers. Their lengths are 3, 4, 1 and 3, so row operations meet columns that end early.
// Rows and columns are counted from 1.
class Table : public ::testing::Test {
 protected:
  void SetUp() override {
    ZORModelBuilder b;
    b.Type("Material").Type("Elastic", "ZORSimBCDataTable");
    b.Feature("Material", "Steel")
        .Component("Values", "Elastic", "Props")
        .Column("Temperature", "TEMPERATURE", "degC", {293.15, 373.15, 473.15})
        .Column("Young", "PRESSURE", "MPa", {2.1e11, 2.0e11, 1.9e11, 1.8e11})
        .Column("Strain", "DIMENSIONLESS", "", {0.001})
        .IntegerColumn("Id", {1, 2, 3});
    model = b.Build();
    // The query gives null when the component is not a table, which the assertion below catches
    // before a test uses it.
    table = ZORISimBCTable_var(model->FindFeature("Steel\\Props").get());
    ASSERT_TRUE(table);
  }
  // Copies a column's texts into a plain vector for comparison; a column without values gives an
  // empty one. The check inside is an EXPECT because a fatal ASSERT cannot be used in a function
  // that returns a value.
  std::vector<std::string> Texts(int iColumn) const {
    ZORListValZORUnicodeString texts;
    EXPECT_EQ(table->GetColumnValues(iColumn, texts), S_OK);
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.str());
    return out;
  }
  // Declared before the table handle, so it is destroyed after it.
  std::unique_ptr<ZORModel> model;
  ZORISimBCTable_var table;
};

TEST_F(Table, ColumnsDescribeThemselves) {
  ZORListValZORString names;
  ASSERT_EQ(table->GetColumnAttributeNames(names), S_OK);
  EXPECT_EQ(names, (ZORListValZORString{"Temperature", "Young", "Strain", "Id"}));
  EXPECT_EQ(table->GetNumberOfColumns(), 4);
  EXPECT_EQ(table->GetNumberOfValues(2), 4);
  // An unknown column gives -1, which keeps it apart from an existing column with 0 values.
  EXPECT_EQ(table->GetNumberOfValues(5), -1);
  // Both start as "x", so that an empty result proves the call wrote to the output.
  ZORString magnitude("x");
  ZORUnicodeString unit("x");
  EXPECT_EQ(table->GetColumnMagnitudeName(4, magnitude), S_OK);
  EXPECT_EQ(magnitude, "") << "integer columns have no magnitude";
  EXPECT_EQ(table->GetColumnUnit(1, unit), S_OK);
  EXPECT_EQ(unit, "degC");
  EXPECT_EQ(table->GetColumnMagnitudeName(0, magnitude), E_INVALIDARG);

  // Each column has its spec object, by name, in the list "Values".
  ZORISpecObject_var column;
  ASSERT_EQ(
      QELFeaObjectAccess(table).GetObjectFromListByName("Values", "Young", column, FALSE, TRUE),
      S_OK);
  EXPECT_TRUE(column->IsSubTypeOf("ZORSimBCColumn"));
}

TEST_F(Table, TextAndDoubleReadsAgree) {
  // Texts are in the column's unit, doubles in SI.
  struct Case {
    // Each pair describes one cell in two ways: 473.15 less 273.15 is "200" in degC, and 2.1e11
    // divided by 1e6 is "210000" in MPa.
    int row, column;
    const char* text;
    double stored;
  } cases[] = {{1, 1, "20", 293.15},
               {3, 1, "200", 473.15},
               {1, 2, "210000", 2.1e11},
               {1, 3, "0.001", 0.001},
               {2, 4, "2", 2.0}};
  for (const Case& c : cases) {
    ZORUnicodeString text;
    double value = 0.0;
    ASSERT_EQ(table->GetValue(c.row, c.column, text), S_OK);
    ASSERT_EQ(table->GetDoubleValue(c.row, c.column, value), S_OK);
    EXPECT_EQ(text, c.text) << c.row << "," << c.column;
    EXPECT_DOUBLE_EQ(value, c.stored) << c.row << "," << c.column;
  }
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"20", "100", "200"}));
  // A value set from text reads back normalised, as text and as double.
  ASSERT_EQ(table->SetValue(2, 2, "1.5e5"), S_OK);
  ZORUnicodeString text;
  double value = 0.0;
  table->GetValue(2, 2, text);
  table->GetDoubleValue(2, 2, value);
  EXPECT_EQ(text, "150000");
  EXPECT_DOUBLE_EQ(value, 1.5e11);
}

TEST_F(Table, EmptyCellsAndRowsPastTheEnd) {
  // Row 2 is emptied between two filled rows. The loop compares it with row 4, the first past the
  // end, and with row 100: all three must read the same way and without an error.
  ASSERT_EQ(table->SetValue(2, 1, ""), S_OK);
  for (int row : {2, 4, 100}) {
    ZORUnicodeString text("x");
    double value = 0.0;
    EXPECT_EQ(table->GetValue(row, 1, text), S_OK);
    EXPECT_EQ(table->GetDoubleValue(row, 1, value), S_OK);
    EXPECT_EQ(text, "") << row;
    // An empty cell reads as the largest finite double, so a caller has to compare with that value
    // before calculating with the number.
    EXPECT_EQ(value, 1.7976931348623157e308) << row;
  }
  ZORRawColldouble doubles;
  table->GetColumnDoubleValues(1, doubles);
  EXPECT_EQ(doubles[2], ZOREmptyCellValue);
  ZORUnicodeString text;
  // Row 0 and column 9 are errors, unlike rows past the end, which count as empty.
  EXPECT_EQ(table->GetValue(0, 1, text), E_INVALIDARG);
  EXPECT_EQ(table->GetValue(1, 9, text), E_INVALIDARG);

  // Typing below the end pads with empty cells; an empty text there stores nothing.
  ASSERT_EQ(table->SetValue(6, 3, "0.5"), S_OK);
  EXPECT_EQ(Texts(3), (std::vector<std::string>{"0.001", "", "", "", "", "0.5"}));
  ASSERT_EQ(table->SetValue(9, 3, ""), S_OK);
  EXPECT_EQ(table->GetNumberOfValues(3), 6);
}

TEST_F(Table, IntegerColumnsRefuseDoublesAndFractions) {
  // Doubles are refused for an integer column even when they are whole numbers. Text is judged by
  // its value instead, so "3.0" passes further down.
  EXPECT_LT(table->SetColumnDoubleValues(4, ZORRawColldouble{1.0, 2.0}), 0);
  EXPECT_LT(table->SetValue(1, 4, "2.5"), 0);
  EXPECT_EQ(Texts(4), (std::vector<std::string>{"1", "2", "3"})) << "refusals change nothing";
  // Replaces the whole column, which shrinks from three values to two.
  EXPECT_EQ(table->SetColumnIntegerValues(4, ZORRawCollint{7, -3}), S_OK);
  EXPECT_EQ(Texts(4), (std::vector<std::string>{"7", "-3"}));
  EXPECT_EQ(table->SetValue(1, 4, "3.0"), S_OK) << "an integral number is an integer";
  // Doubles are in SI, so 1.0e6 reads back as "1" in MPa, and the column drops from four values to
  // one.
  EXPECT_EQ(table->SetColumnDoubleValues(2, ZORRawColldouble{1.0e6}), S_OK);
  EXPECT_EQ(Texts(2), (std::vector<std::string>{"1"}));
}

TEST_F(Table, SetColumnValuesIsAllOrNothing) {
  // The bad text comes second, so a version that stored values while parsing would already have
  // changed row 1.
  EXPECT_EQ(table->SetColumnValues(1, ZORListValZORUnicodeString{"0", "x", "10"}), E_INVALIDARG);
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"20", "100", "200"}));
  // An empty text is valid input here and makes an empty cell; it still counts as a row.
  ASSERT_EQ(table->SetColumnValues(1, ZORListValZORUnicodeString{"0", "", "-40"}), S_OK);
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"0", "", "-40"}));
  ASSERT_EQ(table->AppendValue(1, "25"), S_OK);
  EXPECT_EQ(table->AppendValue(1, "warm"), E_INVALIDARG);
  EXPECT_EQ(table->GetNumberOfValues(1), 4);
}

TEST_F(Table, DeleteRowsMovesLaterRowsUp) {
  struct Case {
    // Row numbers refer to the table before the call, so an earlier deletion does not shift the
    // later ones: {2, 4} leaves the first and third values. Numbers outside the table are ignored,
    // so {0, 1, 9} removes row 1 alone.
    std::vector<int> rows;
    std::vector<std::string> young;
  } cases[] = {
      {{2, 4}, {"210000", "190000"}},
      {{4, 2, 2}, {"210000", "190000"}},  // unsorted and repeated
      {{0, 1, 9}, {"200000", "190000", "180000"}},
      {{}, {"210000", "200000", "190000", "180000"}},
  };
  for (const Case& c : cases) {
    // Deletion changes the table, so each case starts from a newly built one.
    SetUp();
    ZORRawCollint rows;
    for (int r : c.rows) rows.Append(r);
    ASSERT_EQ(table->DeleteRows(rows), S_OK);
    EXPECT_EQ(Texts(2), c.young);
  }
  // Shorter columns lose only the rows they have.
  SetUp();
  // Temperature has three values and loses only the first. Strain has one and ends up empty.
  ASSERT_EQ(table->DeleteRows(ZORRawCollint{1, 4}), S_OK);
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"100", "200"}));
  EXPECT_EQ(Texts(3), std::vector<std::string>{});
  ASSERT_EQ(table->DeleteAllValues(), S_OK);
  // The columns themselves remain: the count is 0, not the -1 of an unknown column.
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(table->GetNumberOfValues(c), 0);
}

TEST(TableBuild, ColumnsNeedKnownMagnitudesAndUnitlessIntegers) {
  struct Case {
    const char* magnitude;
    const char* unit;
    const char* error;
  } cases[] = {{"VOLUME", "", "unknown magnitude 'VOLUME'"}, {"", "mm", "cannot have a unit"}};
  for (const Case& c : cases) {
    ZORModelBuilder b;
    b.Type("T", "ZORSimBCDataLists");
    auto table = b.Feature("T", "Lists");
    try {
      // The error must come from this call, while the column is being declared, and not later from
      // Build.
      table.Column("C", c.magnitude, c.unit);
      ADD_FAILURE() << c.error;
    } catch (const ZORModelError& e) {
      // Looks for a part of the message, so the text around it may change without breaking the
      // test.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// MPa is no unit of LENGTH, so "Gap" is shown unconverted as "0.5". "Depth" holds the same number
// and shows "500" in mm.
TEST(TableBuild, AUnitTextTheMagnitudeLacksIsKeptAndItsValuesStayInSI) {
  ZORModelBuilder b;
  b.Type("T", "ZORSimBCDataLists");
  b.Feature("T", "Lists")
      .Column("Gap", "LENGTH", "MPa", {0.5})
      .Column("Depth", "LENGTH", "mm", {0.5});
  std::unique_ptr<ZORModel> model = b.Build();
  ZORISimBCTable_var table(model->FindFeature("Lists").get());
  ZORUnicodeString unit, gap, depth;
  ASSERT_EQ(table->GetColumnUnit(1, unit), S_OK);
  EXPECT_EQ(unit, "MPa");
  table->GetValue(1, 1, gap);
  table->GetValue(1, 2, depth);
  EXPECT_EQ(gap, "0.5");
  EXPECT_EQ(depth, "500") << "a known unit still converts";
  // Writing skips the conversion as well: "2" is stored as 2.0.
  ASSERT_EQ(table->SetValue(1, 1, "2"), S_OK);
  double value = 0.0;
  table->GetDoubleValue(1, 1, value);
  EXPECT_EQ(value, 2.0);
}

}  // namespace
