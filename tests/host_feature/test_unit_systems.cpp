// Unit systems, exact conversion factors, unit spellings, refusals and the shown digits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "ZORFeature.h"

namespace {

// Checks how stored values, which are in SI, are converted, shown, saved and read back in the
// units of each magnitude. The tests look units up in the shared dictionary, switch whole unit
// systems or single units, and compare the results with fixed tables. A final pair of tests sends
// values through text and back, at random for each unit and then for chosen numbers. Current units
// and the chosen system are shared state, so the fixture resets them after each test.
class UnitSystems : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed assertion, so a system left applied does not change
  // what the next test sees.
  void TearDown() override { ZORParmDictionary::ResetCurrentUnits(); }
};

// Gives an empty handle for an unknown magnitude, so a caller can test one result for both
// lookups.
ZORINveUnit_var UnitOf(const char* iMagnitude, const char* iSymbol) {
  ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(iMagnitude);
  return m ? m->FindUnit(iSymbol) : nullptr;
}

// The magnitude must exist, as the result of the lookup is used without a test.
std::string CurrentSymbol(const char* iMagnitude, ZORNveScale iScale = ZORNveScaleNormal) {
  return ZORParmDictionary::FindMagnitude(iMagnitude)->GetCurrentUnit(iScale)->GetSymbol().str();
}

TEST_F(UnitSystems, EachSystemSetsTheCurrentUnitOfEveryMagnitude) {
  // One row per magnitude, with its symbol under each of the three systems; a new magnitude needs
  // a new row.
  struct Row {
    const char *magnitude, *si, *mm, *us;
  } rows[] = {
      {"LENGTH", "m", "mm", "in"},
      {"DISPLACEMENT", "m", "mm", "in"},
      {"FORCE", "N", "N", "lbf"},
      {"PRESSURE", "Pa", "MPa", "psi"},
      {"STRESS", "Pa", "MPa", "psi"},
      {"TEMPERATURE", "K", "degC", "degF"},
      {"TIME", "s", "s", "s"},
      {"ANGLE", "rad", "deg", "deg"},
      {"MASS", "kg", "t", "lbm"},
      {"DENSITY", "kg/m3", "t/mm3", "lbm/in3"},
      {"FREQUENCY", "Hz", "Hz", "Hz"},
      {"DIMENSIONLESS", "", "", ""},
      {"AREA", "m2", "mm2", "in2"},
      {"MOMENT", "N.m", "N.mm", "lbf.in"},
      {"THERMAL_EXPANSION", "1/K", "1/degC", "1/degF"},
      {"ENERGY", "J", "mJ", "in.lbf"},
  };
  ZORListValZORString names;
  ZORParmDictionary::ListMagnitudeNames(names);
  // The loop below visits only the rows, so without this count a newly added magnitude would go
  // unchecked.
  EXPECT_EQ(names.Size(), static_cast<int>(std::size(rows))) << "a magnitude without a row";
  // SI comes last, after the others have changed the units, so that it has to restore them and
  // cannot pass merely by being the starting state.
  for (const char* system : {"mm-N-MPa", "US", "SI"}) {
    // Applied to scale 2 only; the normal scale must keep its SI units through all three rounds.
    ASSERT_EQ(ZORNveUnitSystems::Apply(system, 2), S_OK) << system;
    EXPECT_EQ(ZORNveUnitSystems::GetActive(2).str(), system);
    for (const Row& r : rows) {
      const std::string expected = std::string(system) == "SI"   ? r.si
                                   : std::string(system) == "US" ? r.us
                                                                 : r.mm;
      EXPECT_EQ(CurrentSymbol(r.magnitude, 2), expected) << system << " " << r.magnitude;
      EXPECT_EQ(CurrentSymbol(r.magnitude, ZORNveScaleNormal),
                ZORParmDictionary::FindMagnitude(r.magnitude)->GetSIUnit()->GetSymbol().str())
          << "another scale keeps its units";
    }
  }
}

TEST_F(UnitSystems, SingleMagnitudesMayBeOverriddenAndUnknownNamesChangeNothing) {
  ASSERT_EQ(ZORNveUnitSystems::Apply("mm-N-MPa"), S_OK);
  ZORINveMagnitude_var pressure = ZORParmDictionary::FindMagnitude("PRESSURE");
  // Changes one magnitude on top of the applied system; "LENGTH" keeps the millimetre that came
  // with it.
  ASSERT_EQ(pressure->SetCurrentUnit(pressure->FindUnit("bar").get()), S_OK);
  EXPECT_EQ(CurrentSymbol("PRESSURE"), "bar");
  EXPECT_EQ(CurrentSymbol("LENGTH"), "mm");
  // A refused name must change neither the units nor the active system, and the single override to
  // "bar" has to survive too.
  EXPECT_EQ(ZORNveUnitSystems::Apply("imperial"), E_INVALIDARG);
  EXPECT_EQ(ZORNveUnitSystems::Apply(""), E_INVALIDARG);
  EXPECT_EQ(CurrentSymbol("PRESSURE"), "bar");
  EXPECT_EQ(ZORNveUnitSystems::GetActive().str(), "mm-N-MPa");
  EXPECT_EQ(ZORNveUnitSystems::DescribeNames(), "SI, mm-N-MPa, US");

  // With nothing chosen by the user, an empty name resolves to "SI" and a known name to itself.
  // Once a choice is set it is returned whatever name is asked for.
  EXPECT_EQ(ZORNveUnitSystems::Resolve("").str(), "SI");
  EXPECT_EQ(ZORNveUnitSystems::Resolve("US").str(), "US");
  EXPECT_EQ(ZORNveUnitSystems::SetChosen("metric"), E_INVALIDARG);
  ASSERT_EQ(ZORNveUnitSystems::SetChosen("SI"), S_OK);
  EXPECT_EQ(ZORNveUnitSystems::Resolve("mm-N-MPa").str(), "SI") << "the user's choice wins";
  // Clears the user's choice as well as the current units, so "PRESSURE" goes from "bar" back to
  // "Pa".
  ZORParmDictionary::ResetCurrentUnits();
  EXPECT_EQ(ZORNveUnitSystems::GetChosen().str(), "");
  EXPECT_EQ(CurrentSymbol("PRESSURE"), "Pa");
}

// Factors from NIST Special Publication 811 (2008 edition), "Guide for the Use of the
// International System of Units", Appendix B.8 and B.9 (factors for units listed
// alphabetically and by kind of quantity): the value of one unit in SI, with the number of
// significant digits the guide gives (exact ones marked exact there). Temperatures from its
// section B.9 formulas: T/K = t/degC + 273.15, T/K = (t/degF + 459.67)/1.8.
TEST_F(UnitSystems, FactorsAgreeWithAStandardsTable) {
  struct Row {
    const char *magnitude, *symbol;
    double si;        // one unit in SI
    double relative;  // the table's rounding; 0: exact
  } rows[] = {
      {"LENGTH", "in", 2.54e-2, 0},
      {"LENGTH", "ft", 3.048e-1, 0},
      {"LENGTH", "mm", 1e-3, 0},
      {"DISPLACEMENT", "in", 2.54e-2, 0},
      {"AREA", "in2", 6.4516e-4, 0},
      {"MASS", "lbm", 4.5359237e-1, 0},
      {"MASS", "t", 1e3, 0},
      {"FORCE", "lbf", 4.4482216152605, 0},  // lb x standard gravity 9.80665 m/s2
      {"FORCE", "lbf", 4.448222, 5e-7},
      {"PRESSURE", "psi", 6.894757e3, 5e-7},
      {"STRESS", "ksi", 6.894757e6, 5e-7},
      {"PRESSURE", "bar", 1e5, 0},
      {"PRESSURE", "MPa", 1e6, 0},
      {"DENSITY", "lbm/in3", 2.767990e4, 5e-7},
      {"MOMENT", "lbf.in", 1.129848e-1, 5e-7},
      {"ENERGY", "in.lbf", 1.129848e-1, 5e-7},
      {"ENERGY", "mJ", 1e-3, 0},
      {"TIME", "min", 60, 0},
      {"TIME", "h", 3600, 0},
  };
  for (const Row& r : rows) {
    ZORINveUnit_var unit = UnitOf(r.magnitude, r.symbol);
    ASSERT_TRUE(unit) << r.symbol;
    // Exact factors are compared to within a few units in the last place. Rounded ones get the
    // table's relative error: for psi, 5e-7 of 6894.757 allows about 0.0034 Pa.
    if (r.relative == 0)
      EXPECT_DOUBLE_EQ(unit->ConvertToStored(1.0), r.si) << r.symbol;
    else
      EXPECT_NEAR(unit->ConvertToStored(1.0), r.si, r.relative * r.si) << r.symbol;
  }
  // psi is lbf per square inch, exactly.
  EXPECT_DOUBLE_EQ(UnitOf("PRESSURE", "psi")->ConvertToStored(1.0), 4.4482216152605 / 6.4516e-4);
  // These units have an offset as well as a factor, so one point would not be enough. For example
  // 212 degF gives (212 + 459.67) / 1.8 = 373.15 K.
  struct Temperature {
    const char* symbol;
    double t, kelvin;
  } temperatures[] = {{"degC", 0, 273.15},  {"degC", 100, 373.15}, {"degC", -273.15, 0},
                      {"degF", 32, 273.15}, {"degF", 212, 373.15}, {"degF", -459.67, 0},
                      {"degF", -40, 233.15}};
  for (const Temperature& c : temperatures) {
    ZORINveUnit_var unit = UnitOf("TEMPERATURE", c.symbol);
    // Both directions are checked with an absolute tolerance, since a relative one would allow
    // nothing at 0 K.
    EXPECT_NEAR(unit->ConvertToStored(c.t), c.kelvin, 1e-12) << c.symbol << " " << c.t;
    EXPECT_NEAR(unit->Convert(c.kelvin), c.t, 1e-12) << c.symbol << " " << c.kelvin;
  }
  // Only the size of the degree counts in a "per degree" unit: one degF is 1/1.8 K, so 1/degF is
  // 1.8 per kelvin and no offset enters.
  EXPECT_DOUBLE_EQ(UnitOf("THERMAL_EXPANSION", "1/degF")->ConvertToStored(1.0), 1.8);
}

TEST_F(UnitSystems, CommonSpellingsAreUnits) {
  // The text is what a user may type, the symbol what the unit calls itself. Several spellings
  // lead to one unit, and blanks around the text are ignored.
  struct Case {
    const char *magnitude, *text, *symbol;
  } cases[] = {
      {"TEMPERATURE", "\u00b0C", "degC"},
      {"TEMPERATURE", "\u00b0F", "degF"},
      {"TEMPERATURE", "degC", "degC"},
      {"PRESSURE", "N/mm\u00b2", "N/mm2"},
      {"PRESSURE", "N/mm^2", "N/mm2"},
      {"STRESS", "N/mm2", "N/mm2"},
      {"THERMAL_EXPANSION", "1/\u00b0C", "1/degC"},
      {"THERMAL_EXPANSION", "1/K", "1/K"},
      {"TIME", "sec", "s"},
      {"TIME", "min", "min"},
      {"TIME", "h", "h"},
      {"FORCE", "kN", "kN"},
      {"MASS", "t", "t"},
      {"MASS", "tonne", "t"},
      {"STRESS", "ksi", "ksi"},
      {"PRESSURE", "GPa", "GPa"},
      {"PRESSURE", "kPa", "kPa"},
      {"LENGTH", " mm ", "mm"},
  };
  for (const Case& c : cases) {
    ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(c.magnitude);
    ZORINveUnit_var unit = ZORParmDictionary::FindUnitSpelled(m.get(), c.text);
    ASSERT_TRUE(unit) << c.text;
    EXPECT_EQ(unit->GetSymbol().str(), c.symbol) << c.text;
  }
  double stored = 0;
  ASSERT_TRUE(ZORParmDictionary::ParseQuantity(
      "175 GPa", ZORParmDictionary::FindMagnitude("STRESS").get(), stored));
  EXPECT_EQ(stored, 1.75e11);
  // (752 + 459.67) / 1.8 = 673.15, so the number and the degree sign are handled in one call,
  // offset included.
  ASSERT_TRUE(ZORParmDictionary::ParseQuantity(
      "752 \u00b0F", ZORParmDictionary::FindMagnitude("TEMPERATURE").get(), stored));
  EXPECT_NEAR(stored, 673.15, 1e-9);
  // Case counts: "GPa" is found above while "GPA" is not. The next check shows that a spelling is
  // valid only within its own magnitude, as "sec" belongs to "TIME".
  EXPECT_FALSE(ZORParmDictionary::FindUnitSpelled(
      ZORParmDictionary::FindMagnitude("PRESSURE").get(), "GPA"));
  EXPECT_FALSE(
      ZORParmDictionary::FindUnitSpelled(ZORParmDictionary::FindMagnitude("LENGTH").get(), "sec"));
}

TEST_F(UnitSystems, ARefusalListsTheUnitsTheMagnitudeAccepts) {
  // The message lists the units' own symbols in order, without their other spellings such as
  // "N/mm^2".
  EXPECT_EQ(
      ZORParmDictionary::RefuseUnit("GPA", ZORParmDictionary::FindMagnitude("PRESSURE").get()),
      "\"GPA\" is not a unit of PRESSURE (Pa, kPa, MPa, GPa, N/mm2, bar, psi, ksi)");
  EXPECT_EQ(ZORParmDictionary::RefuseUnit("mm", nullptr),
            "\"mm\" follows the number, which takes no unit");
}

TEST_F(UnitSystems, ShownValuesHaveAtMostFifteenDigitsAndNoNoise) {
  // Rounding to fifteen significant digits removes the noise of binary fractions, so 0.1 + 0.2
  // shows as "0.3". Very small and very large numbers turn to an exponent, and minus zero loses
  // its sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5.0000000000000004e-08, "5e-08"},
      {0.05000000000000001, "0.05"},
      {-253.14999999999998, "-253.15"},
      {99.99999999999997, "100"},
      {0.012, "0.012"},
      {250000, "250000"},
      {2.1e11, "210000000000"},
      {1e300, "1e+300"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {1.25e-5, "0.0000125"},
  };
  for (const Case& c : cases) EXPECT_EQ(ZORNveNumbersDisplay::ShowDigits(c.value), c.text);
  // The stored 20 is in kelvin, and 20 - 273.15 = -253.15. The subtraction is the kind that leaves
  // noise in the last digits.
  EXPECT_EQ(ZORNveNumbersDisplay::ShowInUnit(20.0, UnitOf("TEMPERATURE", "degC").get()).str(),
            "-253.15 degC");
  EXPECT_EQ(ZORNveNumbersDisplay::ShowInUnit(0.012, UnitOf("LENGTH", "mm").get()).str(), "12 mm");
  // An empty symbol must not leave a trailing blank, so the text equals the one shown with no unit
  // at all.
  EXPECT_EQ(ZORNveNumbersDisplay::ShowInUnit(0.5, UnitOf("DIMENSIONLESS", "").get()).str(), "0.5");
  EXPECT_EQ(ZORNveNumbersDisplay::ShowInUnit(0.5, nullptr).str(), "0.5");
}

// Random stored values, log-uniform over many decades, both signs.
std::vector<double> RandomValues(unsigned iSeed, size_t iCount) {
  // A fixed seed makes a run repeatable, so a failing value can be met again.
  std::mt19937_64 random(iSeed);
  std::uniform_real_distribution<double> exponent(-12.0, 12.0), mantissa(1.0, 10.0);
  std::vector<double> values;
  values.reserve(iCount);
  for (size_t i = 0; i < iCount; ++i) {
    // The exponent is rounded down to a whole number from -12 to 11 and the mantissa lies between
    // 1 and 10, which gives sizes from 1e-12 up to 1e12. Odd positions are made negative.
    const double v = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
    values.push_back(i % 2 ? -v : v);
  }
  return values;
}

TEST_F(UnitSystems, ShownAndSavedTextsOfEveryUnitReadBack) {
  ZORListValZORString names;
  ZORParmDictionary::ListMagnitudeNames(names);
  unsigned seed = 1;
  for (int i = 1; i <= names.Size(); ++i) {
    ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(names[i]);
    ZORListValZORINveUnit_var units;
    m->ListUnits(units);
    for (int u = 1; u <= units.Size(); ++u) {
      const ZORINveUnit* unit = units[u].get();
      // The stored value of zero in this unit: 273.15 for degC, 0 for a unit with a factor only. A
      // tiny temperature shown in degC spends its fifteen digits on the offset, so the tolerance
      // has to include it.
      const double offset = std::fabs(unit->ConvertToStored(0.0));
      // Misses are counted and reported once per unit, rather than once for each of the 10000
      // values.
      int shownOff = 0, savedOff = 0;
      for (double v : RandomValues(seed++, 10000)) {
        const std::string shown = ZORNveNumbersDisplay::ShowInUnit(v, unit).str();
        double back = 0;
        ASSERT_TRUE(ZORParmDictionary::ParseQuantity(shown, m.get(), back)) << shown;
        // Fifteen digits in the unit: the offset's digits count as the value's.
        shownOff += std::fabs(back - v) > 1e-14 * (std::fabs(v) + offset);
        // Saved text is held to a stricter rule than shown text: it must give back the same
        // double, with no tolerance.
        const std::string saved = ZORNveNumbersDisplay::SaveInUnit(v, unit);
        ASSERT_TRUE(ZORParmDictionary::ParseQuantity(saved, m.get(), back)) << saved;
        savedOff += back != v;
      }
      EXPECT_EQ(shownOff, 0) << names[i].str() << " " << unit->GetSymbol().str();
      EXPECT_EQ(savedOff, 0) << names[i].str() << " " << unit->GetSymbol().str();
    }
  }
}

TEST_F(UnitSystems, SavedTextsAreInTheUnitWhenTheyReadBackExactly) {
  // 0.012 m divided by 0.001 should read as plain "12 mm", without the noise digits that a
  // conversion can add.
  EXPECT_EQ(ZORNveNumbersDisplay::SaveInUnit(0.012, UnitOf("LENGTH", "mm").get()), "12 mm");
  EXPECT_EQ(ZORNveNumbersDisplay::SaveInUnit(250000, UnitOf("PRESSURE", "MPa").get()), "0.25 MPa");
  // The offset must come out clean as well: 293.15 - 273.15 is saved as "20 degC".
  EXPECT_EQ(ZORNveNumbersDisplay::SaveInUnit(293.15, UnitOf("TEMPERATURE", "degC").get()),
            "20 degC");
  EXPECT_EQ(ZORNveNumbersDisplay::SaveInUnit(0.5, UnitOf("DIMENSIONLESS", "").get()), "0.5");
  EXPECT_EQ(ZORNveNumbersDisplay::SaveInUnit(0.5, nullptr), "0.5");
}

}  // namespace
