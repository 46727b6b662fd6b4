// Magnitudes, units, number display, knowledge parameters and enumerations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ZORFeature.h"

namespace {

// These tests check the path from typed text to a stored SI value and back to displayed text.
// Magnitudes supply units, units convert to and from the stored value, and parameters made by the
// volatile factory use both to read and show quantities. Enumerations declared in a feature
// catalog are checked at the end. Current units and the trailing-zeros setting are static state
// shared by the whole process, so the fixture puts both back after each test; without that, a test
// that selects mm would change what a later test sees.
class Units : public ::testing::Test {
 protected:
  void TearDown() override {
    ZORParmDictionary::ResetCurrentUnits();
    ZORNveNumbersDisplay::SetShowTrailingZerosProperty(false);
  }
};

TEST_F(Units, EveryListedMagnitudeHasAnSIUnitThatConvertsToItself) {
  for (const char* name : {"LENGTH", "DISPLACEMENT", "FORCE", "PRESSURE", "STRESS", "TEMPERATURE",
                           "TIME", "ANGLE", "MASS", "DENSITY", "FREQUENCY", "DIMENSIONLESS"}) {
    ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(name);
    ASSERT_TRUE(m) << name;
    ZORINveUnit_var si = m->GetSIUnit();
    ASSERT_TRUE(si) << name;
    EXPECT_EQ(si->Convert(12.5), 12.5) << name;
    // The pointers are compared, not just the symbols: with nothing selected, the current unit is
    // the very object that GetSIUnit returns.
    EXPECT_EQ(m->GetCurrentUnit(ZORNveScaleNormal).get(), si.get()) << name;
  }
  EXPECT_FALSE(ZORParmDictionary::FindMagnitude("Length")) << "names are case-sensitive";
  EXPECT_FALSE(ZORParmDictionary::FindMagnitude("NOSUCH"));
}

TEST_F(Units, ConversionsRoundTripIncludingTemperatureOffsets) {
  struct Case {
    const char* magnitude;
    const char* symbol;
    double inUnit, stored;
  } cases[] = {
      {"LENGTH", "mm", 12.0, 0.012},
      {"LENGTH", "in", 1.0, 0.0254},
      {"PRESSURE", "MPa", 0.25, 250000.0},
      {"STRESS", "psi", 1.0, 6894.757293168361},
      {"TEMPERATURE", "degC", 20.0, 293.15},
      {"TEMPERATURE", "degC", -273.15, 0.0},
      {"TEMPERATURE", "degF", 212.0, 373.15},
      {"TEMPERATURE", "degF", -40.0, 233.15},
      {"ANGLE", "deg", 180.0, std::numbers::pi},
      {"TIME", "h", 2.0, 7200.0},
      {"DENSITY", "g/cm3", 7.85, 7850.0},
      {"FORCE", "kN", 3.0, 3000.0},
  };
  // Each row is checked in both directions, so an offset applied on one side only would show. For
  // example, 212 degF must store as 373.15 and come back as 212.
  for (const Case& c : cases) {
    ZORINveUnit_var unit = ZORParmDictionary::FindMagnitude(c.magnitude)->FindUnit(c.symbol);
    ASSERT_TRUE(unit) << c.symbol;
    // The tolerance scales with the expected value but never drops below 1e-9. 250000 Pa allows an
    // error of 2.5e-4, while -273.15 degC, stored as 0.0, still gets 1e-9 instead of an impossible
    // zero.
    EXPECT_NEAR(unit->ConvertToStored(c.inUnit), c.stored,
                1e-9 * std::max(1.0, std::fabs(c.stored)))
        << c.symbol;
    EXPECT_NEAR(unit->Convert(unit->ConvertToStored(c.inUnit)), c.inUnit,
                1e-9 * std::max(1.0, std::fabs(c.inUnit)))
        << c.symbol;
  }
}

TEST_F(Units, TheEmptyCellValueConvertsToItselfInEveryUnit) {
  for (auto [magnitude, symbol] : {std::pair{"LENGTH", "mm"}, std::pair{"LENGTH", "km"},
                                   std::pair{"TEMPERATURE", "degF"}, std::pair{"TIME", "h"}}) {
    ZORINveUnit_var unit = ZORParmDictionary::FindMagnitude(magnitude)->FindUnit(symbol);
    ASSERT_TRUE(unit) << symbol;
    // The comparison is exact because the empty value is a marker, not a quantity. Scaling it, or
    // adding the degF offset, would turn an empty cell into an ordinary number.
    EXPECT_EQ(unit->Convert(ZOREmptyCellValue), ZOREmptyCellValue) << symbol;
    EXPECT_EQ(unit->ConvertToStored(ZOREmptyCellValue), ZOREmptyCellValue) << symbol;
  }
}

TEST_F(Units, CurrentUnitIsPerScaleAndOnlyTakesUnitsOfItsMagnitude) {
  ZORINveMagnitude_var length = ZORParmDictionary::FindMagnitude("LENGTH");
  ZORINveUnit_var mm = length->FindUnit("mm");
  ASSERT_EQ(length->SetCurrentUnit(mm.get(), ZORNveScaleNormal), S_OK);
  EXPECT_EQ(length->GetCurrentUnit(ZORNveScaleNormal)->GetSymbol(), "mm");
  // Scale 2 was not set, so it still answers the SI unit although the normal scale now answers mm.
  EXPECT_EQ(length->GetCurrentUnit(2)->GetSymbol(), "m");
  ZORINveUnit_var pa = ZORParmDictionary::FindMagnitude("PRESSURE")->GetSIUnit();
  // A unit of another magnitude and a null unit are both refused, and the mm chosen earlier stays
  // in force.
  EXPECT_EQ(length->SetCurrentUnit(pa.get(), ZORNveScaleNormal), E_INVALIDARG);
  EXPECT_EQ(length->SetCurrentUnit(nullptr, ZORNveScaleNormal), E_INVALIDARG);
  EXPECT_EQ(length->GetCurrentUnit(ZORNveScaleNormal)->GetSymbol(), "mm");
  ZORParmDictionary::ResetCurrentUnits();
  EXPECT_EQ(length->GetCurrentUnit(ZORNveScaleNormal)->GetSymbol(), "m");
}

TEST_F(Units, DoubleToStringForceUnitFollowsTheDisplayMode) {
  ZORINveMagnitude_var length = ZORParmDictionary::FindMagnitude("LENGTH");
  ZORINveUnit_var mm = length->FindUnit("mm");
  using D = ZORNveNumbersDisplay;
  // The number is printed as given and the unit is only appended: 5.0 with mm gives 5mm, not
  // 5000mm.
  EXPECT_EQ(D::DoubleToStringForceUnit(5.0, mm.get(), D::DropTrailingZeros, false, length.get()),
            "5mm");
  EXPECT_EQ(D::DoubleToStringForceUnit(5.0, mm.get(), D::FixedDecimals, false, length.get()),
            "5.000mm");
  // In doubles 0.1 + 0.2 is slightly more than 0.3, so the display has to round before it drops
  // zeros. The true argument puts the space between number and unit.
  EXPECT_EQ(
      D::DoubleToStringForceUnit(0.1 + 0.2, mm.get(), D::DropTrailingZeros, true, length.get()),
      "0.3 mm");
  // Unit and magnitude may both be null, which leaves a bare number, and negative zero loses its
  // sign.
  EXPECT_EQ(D::DoubleToStringForceUnit(-0.0, nullptr, D::FixedDecimals, false, nullptr), "0.000");
  EXPECT_FALSE(D::GetShowTrailingZerosProperty());
  D::SetShowTrailingZerosProperty(true);
  EXPECT_TRUE(D::GetShowTrailingZerosProperty());
}

TEST_F(Units, ParameterTypesAndTextValuation) {
  const ZORNveVolatileFactory& factory = ZORParmDictionary::GetVolatileFactory();
  ZORINveParm_var length = factory.CreateParm("Depth", "LENGTH");
  ASSERT_TRUE(length);
  EXPECT_EQ(length->GetType()->GetName(), "LENGTH");
  EXPECT_TRUE(length->GetType()->IsRealType());
  EXPECT_FALSE(length->GetType()->IsStringType());
  EXPECT_EQ(ZORParmDictionary::FindType("Real")->GetMagnitude()->GetName(), "DIMENSIONLESS");

  EXPECT_EQ(length->ValuateFromString("12mm"), S_OK);
  EXPECT_DOUBLE_EQ(length->GetValue(), 0.012);
  // The text is built from the stored value in the current unit, here m, so the mm that was typed
  // is not remembered.
  EXPECT_EQ(length->Show(), "0.012m");
  EXPECT_EQ(length->ValuateFromString(" 0.5 "), S_OK) << "a bare number is SI";
  EXPECT_EQ(length->GetValue(), 0.5);
  // The refused texts are an empty one, a word, a unit of another magnitude, trailing words, a
  // non-number and a number too large for a double. Each must leave the earlier 0.5 untouched.
  for (const char* bad : {"", "abc", "12MPa", "12 mm extra", "nan", "1e999"}) {
    EXPECT_EQ(length->ValuateFromString(bad), E_INVALIDARG) << bad;
    EXPECT_EQ(length->GetValue(), 0.5) << bad;
  }

  ZORINveParm_var text = factory.CreateString("", "");
  EXPECT_TRUE(text->GetType()->IsStringType());
  EXPECT_FALSE(text->GetType()->IsRealType());
  EXPECT_EQ(text->GetName(), "");
  EXPECT_EQ(text->Show(), "");
  // A text parameter accepts the text as it is, and GetValue then reads the number out of it.
  EXPECT_EQ(text->ValuateFromString("2.5"), S_OK);
  EXPECT_EQ(text->GetValue(), 2.5);

  ZORINveParm_var integer = factory.CreateParm("", "Integer");
  // An Integer refuses a fraction both as text and as a number; it does not round.
  EXPECT_EQ(integer->ValuateFromString("2.5"), E_INVALIDARG);
  EXPECT_EQ(integer->Valuate(2.5), E_INVALIDARG);
  EXPECT_EQ(integer->ValuateFromString("-7"), S_OK);
  EXPECT_EQ(integer->Show(), "-7");
  // An unknown type name gives a null parameter, so callers must test the result before using it.
  EXPECT_FALSE(factory.CreateParm("", "Volume"));
}

// A number that fits a double but not once converted to SI does not read: nothing infinite
// reaches a parameter or a model.
TEST_F(Units, AQuantityBeyondTheRangeOfADoubleInSIDoesNotRead) {
  ZORINveMagnitude_var pressure = ZORParmDictionary::FindMagnitude("PRESSURE");
  ASSERT_TRUE(pressure);
  for (const char* text : {"1e308 MPa", "-1e308MPa", "1.7e308 kPa"}) {
    // The start value 1.0 shows that a failed parse does not write to its output. 1e308 MPa would
    // be 1e314 Pa, above the largest double of about 1.8e308.
    double value = 1.0;
    EXPECT_FALSE(ZORParmDictionary::ParseQuantity(text, pressure.get(), value)) << text;
    EXPECT_EQ(value, 1.0) << text;
  }
  double value = 0.0;
  // The largest case that still fits: 1e302 times 1e6 is 1e308.
  EXPECT_TRUE(ZORParmDictionary::ParseQuantity("1e302 MPa", pressure.get(), value));
  EXPECT_DOUBLE_EQ(value, 1e308);
  ZORINveParm_var parm = ZORParmDictionary::GetVolatileFactory().CreateParm("P", "PRESSURE");
  ASSERT_TRUE(parm);
  EXPECT_EQ(parm->ValuateFromString("1e308 MPa"), E_INVALIDARG);
}

TEST_F(Units, FormulaDrivenParametersRefuseWrites) {
  ZORINveParm_var p = ZORParmDictionary::GetVolatileFactory().CreateParm("F", "FORCE");
  // The value is set before the formula flag, since writes fail once the flag is on.
  p->Valuate(10.0);
  p->SetDrivenByFormula(true);
  EXPECT_TRUE(p->IsDrivenByFormula());
  EXPECT_EQ(p->Valuate(20.0), E_FAIL);
  EXPECT_EQ(p->ValuateFromString("20N"), E_FAIL);
  EXPECT_EQ(p->GetValue(), 10.0);
}

TEST_F(Units, ModifyListenersRunOnChangesOnlyAndMayRemoveThemselves) {
  ZORINveParm_var p = ZORParmDictionary::GetVolatileFactory().CreateParm("P", "PRESSURE");
  int first = 0, second = 0;
  // The callback captures the cookie by reference, so it has to exist before the listener is
  // added. Its value is read when the callback runs, after the assignment.
  int cookie = 0;
  cookie = p->AddModifyListener([&] {
    ++first;
    p->RemoveModifyListener(cookie);
  });
  p->AddModifyListener([&] { ++second; });
  p->Valuate(1.0);
  p->Valuate(1.0);  // unchanged: no notification
  p->ValuateFromString("2Pa");
  // The first change reaches both listeners, and the first one removes itself during that round
  // without costing the second its call. The repeated 1.0 reaches neither, and 2Pa reaches the
  // second alone.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST_F(Units, EnumerationsAnswerTextsNamesAndPositions) {
  auto catalog = ZORFeatureCatalog::Create();
  std::string error;
  ASSERT_TRUE(catalog->DeclareEnumeration("Dir", {"Normal", "GlobalZ"},
                                          {"Normal to face", "Along Z"}, error));
  // A name can be declared once; a second declaration fails even with other values.
  EXPECT_FALSE(catalog->DeclareEnumeration("Dir", {"A"}, {"A"}, error));
  EXPECT_FALSE(catalog->DeclareEnumeration("Twice", {"A", "A"}, {"a", "b"}, error));
  EXPECT_NE(error.find("duplicate value 'A'"), std::string::npos);
  ZORIEnumere_var e = catalog->FindEnumeration("Dir");
  ASSERT_TRUE(e);
  // These lists count from 1, so index 2 is the second entry.
  EXPECT_EQ(e->GetValueTexts()[2], "Along Z");
  ZORListValZORUnicodeString texts;
  // One call gives both lists in the same order: names through the returned pointer, display texts
  // through the argument.
  const ZORListValZORString* names = e->GetEnumStrings(texts);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ((*names)[1], "Normal");
  EXPECT_EQ(texts[1], "Normal to face");
  EXPECT_EQ(e->LocateName("GlobalZ"), 2);
  // Positions start at 1, so a result below 1 means the name was not found.
  EXPECT_LT(e->LocateName("Along Z"), 1) << "texts are not names";
}

}  // namespace
