// Model files and unit systems: the "units" field, values kept as written, saved in the system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZORModel.h"

namespace {

// Loads small JSON models made from one template, in which the unit system, a length and the cells
// of a temperature column vary, and compares what is read, shown and saved. A model only names its
// unit system; ApplyUnitSystem is what changes the current units, which belong to the shared
// parameter dictionary and not to the model. So the cell test applies the system before it reads
// shown values, and the fixture resets the current units after each test.
class ModelUnits : public ::testing::Test {
 protected:
  // Without this, inches or millimetres applied by one test would still be current in the next,
  // and the check for "m" right after a load would depend on the test order.
  void TearDown() override { ZORParmDictionary::ResetCurrentUnits(); }
  // EXPECT does not stop a test, so a failed load still returns a null pointer here; callers
  // assert on the result before using it where a failure should end the test.
  static std::unique_ptr<ZORModel> Load(const std::string& iText) {
    std::string error;
    std::unique_ptr<ZORModel> model = ZORModel::LoadFromText(iText, "m.json", error, false);
    EXPECT_TRUE(model) << error;
    return model;
  }
  // The arguments are pasted in as raw JSON. iUnits is a whole field with its trailing comma, or
  // empty for a model without a system; iDepth and iCells carry their own quotes when the value is
  // a text with a unit, as "12mm" against the bare number 0.012.
  static std::string Model(const std::string& iUnits, const std::string& iDepth,
                           const std::string& iCells) {
    return "{" + iUnits +
           R"("types": [{"name": "Plate"}, {"name": "T", "parent": "ZORSimBCDataTable"}],
      "features": [{"type": "Plate", "name": "P", "attributes": [
        {"name": "Depth", "kind": "double", "magnitude": "LENGTH", "value": )" +
           iDepth + R"(},
        {"name": "Ratio", "kind": "double", "value": 0.5},
        {"name": "Table", "kind": "component", "value": {"type": "T", "name": "T", "columns": [
          {"name": "Temperature", "magnitude": "TEMPERATURE", "unit": "degC", "values": [)" +
           iCells + R"(]},
          {"name": "Gap", "magnitude": "LENGTH", "values": [0.001]}]}}]}]})";
  }
};

TEST_F(ModelUnits, TheUnitSystemIsReadKeptAndAppliedOnlyWhenAsked) {
  std::unique_ptr<ZORModel> model = Load(Model(R"("units": "US",)", "\"12mm\"", "20"));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->GetUnitSystem(), "US");
  EXPECT_EQ(ZORParmDictionary::FindMagnitude("LENGTH")->GetCurrentUnit()->GetSymbol(), "m")
      << "loading changes no current unit";
  model->ApplyUnitSystem();
  EXPECT_EQ(ZORParmDictionary::FindMagnitude("LENGTH")->GetCurrentUnit()->GetSymbol(), "in");
  // A chosen system wins over the one the model names: the model says US, yet the next
  // ApplyUnitSystem gives mm and not in.
  ASSERT_EQ(ZORNveUnitSystems::SetChosen("mm-N-MPa"), S_OK);
  EXPECT_EQ(model->GetShownUnitSystem().str(), "mm-N-MPa");
  model->ApplyUnitSystem();
  EXPECT_EQ(ZORParmDictionary::FindMagnitude("LENGTH")->GetCurrentUnit()->GetSymbol(), "mm");
  // Offset 4 leaves room for no more than the opening brace and white space, so the field comes
  // first in the saved text.
  EXPECT_EQ(model->SaveToText().find("\"units\": \"US\""), 4u) << "the file's own system stays";

  std::unique_ptr<ZORModel> none = Load(Model("", "0.012", "293.15"));
  EXPECT_EQ(none->GetUnitSystem(), "");
  EXPECT_EQ(none->SaveToText().find("\"units\""), std::string::npos);

  std::string error;
  EXPECT_FALSE(ZORModel::LoadFromText(Model(R"("units": "metric",)", "1", "1"), "m.json", error));
  EXPECT_EQ(error, "m.json:1: unknown unit system 'metric' (SI, mm-N-MPa, US)");
  // The field must be a string; a number is refused as well as an unknown name.
  EXPECT_FALSE(ZORModel::LoadFromText(Model(R"("units": 3,)", "1", "1"), "m.json", error));
}

TEST_F(ModelUnits, ValuesAreSavedAsWrittenUntilChangedThenInTheModelsSystem) {
  std::unique_ptr<ZORModel> model =
      Load(Model(R"("units": "mm-N-MPa",)", "\"12.0mm\"", "\"20degC\""));
  ASSERT_TRUE(model);
  std::string text = model->SaveToText();
  // The trailing zero of 12.0 shows that the text itself is kept, since a number formatted anew
  // would lose it.
  EXPECT_NE(text.find("\"value\": \"12.0mm\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"value\": 0.5"), std::string::npos) << "a plain real stays a number";
  // Table values in the unit the column declares, else in the system's unit.
  EXPECT_NE(text.find("\"values\": [\"20 degC\"]"), std::string::npos) << text;
  // Gap was written as the bare number 0.001, which is in metres, and declares no unit.
  EXPECT_NE(text.find("\"values\": [\"1 mm\"]"), std::string::npos) << text;

  ZORISpecObject_var plate = model->FindFeature("P");
  // 0.1 / 3 m is 33.33... mm, which has no short decimal form, so the reload below also proves
  // that the conversion to millimetres and back loses no bit.
  QELFeaObjectAccess(plate).SetDouble("Depth", 0.1 / 3);
  text = model->SaveToText();
  EXPECT_EQ(text.find("12.0mm"), std::string::npos);
  EXPECT_NE(text.find("\"value\": \"33.3333333333333"), std::string::npos) << text;
  std::string error;
  std::unique_ptr<ZORModel> again = ZORModel::LoadFromText(text, "again.json", error, false);
  ASSERT_TRUE(again) << error;
  EXPECT_TRUE(ZORModel::Compare(*model, *again).empty()) << "identical doubles";

  // Setting the same value keeps the text; a model without a system saves numbers in SI.
  std::unique_ptr<ZORModel> none = Load(Model("", "\"12mm\"", "20"));
  // "12mm" was read as 0.012, so this is no change; the 0.02 set afterwards is one, and drops the
  // text.
  QELFeaObjectAccess(none->FindFeature("P")).SetDouble("Depth", 0.012);
  EXPECT_NE(none->SaveToText().find("\"value\": \"12mm\""), std::string::npos);
  QELFeaObjectAccess(none->FindFeature("P")).SetDouble("Depth", 0.02);
  EXPECT_NE(none->SaveToText().find("\"value\": 0.02"), std::string::npos);
}

TEST_F(ModelUnits, CellsTakeAnyUnitOfTheirQuantityAndBareNumbersInTheShownUnit) {
  std::unique_ptr<ZORModel> model = Load(Model(R"("units": "mm-N-MPa",)", "1", "\"20degC\""));
  ZORISimBCTable_var table(model->FindFeature("P\\T"));
  ASSERT_TRUE(table);
  model->ApplyUnitSystem();
  // stored is in SI and shown is in the column's unit: 752 °F is (752 - 32) * 5 / 9 = 400 °C, kept
  // as 673.15 K.
  struct Case {
    int column;
    const char* text;
    double stored;
    const char* shown;
  } cases[] = {
      {1, "752 \u00b0F", 673.15, "400"},
      {1, "100", 373.15, "100"},  // the declared unit
      {1, "300 K", 300, "26.85"},
      {2, "20", 0.02, "20"},  // no declared unit: the system's (mm)
      {2, "2 in", 0.0508, "50.8"},
      {2, "0.5 m", 0.5, "500"},
  };
  for (const Case& c : cases) {
    // Rows and columns count from 1: column 1 is Temperature, column 2 is Gap.
    ASSERT_EQ(table->SetValue(1, c.column, c.text), S_OK) << c.text;
    double stored = 0;
    table->GetDoubleValue(1, c.column, stored);
    EXPECT_NEAR(stored, c.stored, 1e-12 * std::fabs(c.stored)) << c.text;
    ZORUnicodeString shown;
    table->GetValue(1, c.column, shown);
    EXPECT_EQ(shown.str(), c.shown) << c.text;
  }
  ZORUnicodeString unit;
  table->GetColumnUnit(2, unit);
  EXPECT_EQ(unit.str(), "mm");
  // A value the column could not show back ("1e308 m" is beyond range in millimetres).
  for (const char* refused : {"3 MPa", "3 furlong", "3,5 mm", "mm", "1e308 m"})
    EXPECT_LT(table->SetValue(1, 2, refused), 0) << refused;
}

}  // namespace
