// Magnitudes, units, number display, parameter types, knowledge parameters, enumerations.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "ZORFeatureInternal.h"

// Holds the process-wide table of magnitudes, units and parameter types, and the typed parameters
// built on it. Text such as "25.4 mm" is split into number and symbol, the symbol is looked up
// among the units of the parameter's magnitude, and the value is converted to the stored SI form
// before Valuate accepts it. An accepted change is recorded in the edit history if one is
// recording, then announced to the owning feature and after it to the listeners. The display
// functions run the other way, from a stored value to text, either rounded for reading or written
// so that it parses back to the identical number.
ZOR_IMPLEMENT_INTERFACE(ZORINveUnit, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORINveMagnitude, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORINveType, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORINveParm, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIEnumere, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORNveUnitImpl, ZORINveUnit)
ZOR_IMPLEMENT_CLASS(ZORNveMagnitudeImpl, ZORINveMagnitude)
ZOR_IMPLEMENT_CLASS(ZORNveTypeImpl, ZORINveType)
ZOR_IMPLEMENT_CLASS(ZORNveParmImpl, ZORINveParm)
ZOR_IMPLEMENT_CLASS(ZOREnumereImpl, ZORIEnumere)

// ---------------------------------------------------------------------------------------------
namespace zorfeature {

// Returns a view into iText, so the result must not outlive the caller's characters. Text that is
// empty or all blanks gives an empty view.
std::string_view Trim(std::string_view iText) {
  size_t b = iText.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = iText.find_last_not_of(" \t\r\n");
  return iText.substr(b, e - b + 1);
}

// Parses a number at the very start of iText and reports in oUsed how many characters it took,
// leaving the rest to the caller. Leading blanks are not skipped, so callers trim first. "inf",
// "nan" and numbers out of range for a double answer false.
bool ParseDouble(std::string_view iText, double& oValue, size_t& oUsed) {
  const char* first = iText.data();
  const char* last = first + iText.size();
  // from_chars does not accept a leading plus sign. It is stepped over here, and oUsed still
  // counts it because the length is measured from iText.data().
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, oValue);
  if (ec != std::errc() || !std::isfinite(oValue)) return false;
  oUsed = static_cast<size_t>(ptr - iText.data());
  return true;
}

// Unlike ParseDouble, the whole trimmed text must be the number: " 12 " gives 12, while "12 mm",
// "1.5" and a value too big for long long answer false.
bool ParseInt(std::string_view iText, long long& oValue) {
  iText = Trim(iText);
  const char* first = iText.data();
  const char* last = first + iText.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, oValue);
  return ec == std::errc() && ptr == last && first != last;
}

}  // namespace zorfeature

// ---------------------------------------------------------------------------------------------
void ZORNveMagnitudeImpl::AddUnit(const char* iName, const char* iSymbol, double iFactor,
                                  double iOffset) {
  // The unit is given the magnitude's name, which SaveInUnit later uses to get from a unit back to
  // its magnitude.
  _units.push_back(
      ZORINveUnit_var::Adopt(new ZORNveUnitImpl(_name, iName, iSymbol, iFactor, iOffset)));
}

void ZORNveMagnitudeImpl::ListUnits(ZORListValZORINveUnit_var& oUnits) const {
  oUnits.RemoveAll();
  for (const auto& u : _units) oUnits.Append(u);
}

ZORINveUnit_var ZORNveMagnitudeImpl::FindUnit(const ZORUnicodeString& iSymbol) const {
  for (const auto& u : _units)
    if (u->GetSymbol() == iSymbol) return u;
  return nullptr;
}

// A scale with no unit of its own set falls back to the SI unit, so an entry in _current is an
// override and its absence is normal.
ZORINveUnit_var ZORNveMagnitudeImpl::GetCurrentUnit(ZORNveScale iScale) const {
  auto it = _current.find(iScale);
  return it != _current.end() ? it->second : GetSIUnit();
}

// Units are matched by object identity, not by symbol. LENGTH and DISPLACEMENT each own a separate
// "mm" object, so handing the one from LENGTH to DISPLACEMENT gives E_INVALIDARG and changes
// nothing.
HRESULT ZORNveMagnitudeImpl::SetCurrentUnit(ZORINveUnit* iUnit, ZORNveScale iScale) {
  if (!iUnit) return E_INVALIDARG;
  for (const auto& u : _units)
    if (u.get() == iUnit) {
      _current[iScale] = u;
      return S_OK;
    }
  return E_INVALIDARG;
}

// ---------------------------------------------------------------------------------------------
namespace {

// Filled once by its constructor. Each magnitude is entered under its name in all three members,
// so a type of the same name is there for parameters such as a "LENGTH".
struct Dictionary {
  std::map<std::string, ZORVar<ZORNveMagnitudeImpl>> magnitudes;
  // Keeps the order in which magnitudes were added, which the sorted map loses; ListMagnitudeNames
  // reports names in this order.
  std::vector<std::string> magnitudeOrder;
  std::unordered_map<std::string, ZORINveType_var> types;  // looked up per attribute

  // Creates the magnitude together with a Real type that refers to it. The returned reference
  // stays good because the map entry keeps the object alive, so the caller can go on adding units.
  // A name must be added once only: a second call would replace the object and list the name
  // twice.
  ZORNveMagnitudeImpl& Add(const char* iName) {
    auto m = ZORVar<ZORNveMagnitudeImpl>::Adopt(new ZORNveMagnitudeImpl(iName));
    magnitudes[iName] = m;
    magnitudeOrder.push_back(iName);
    types[iName] = ZORINveType_var::Adopt(
        new ZORNveTypeImpl(iName, ZORNveTypeImpl::Real, ZORINveMagnitude_var(m.get())));
    return *m;
  }

  // Shared by LENGTH and DISPLACEMENT, which get equal units but separate objects, so the current
  // unit of one can be changed without the other. In this and the other unit tables the factor is
  // the size of one unit in the SI unit: 1 mm is 1e-3 m.
  static void Lengths(ZORNveMagnitudeImpl& m) {
    m.AddUnit("Meter", "m", 1.0);
    m.AddUnit("Millimeter", "mm", 1e-3);
    m.AddUnit("Centimeter", "cm", 1e-2);
    m.AddUnit("Kilometer", "km", 1e3);
    m.AddUnit("Micrometer", "um", 1e-6);
    m.AddUnit("Inch", "in", 0.0254);
    m.AddUnit("Foot", "ft", 0.3048);
  }
  static void Energies(ZORNveMagnitudeImpl& m) {
    m.AddUnit("Joule", "J", 1.0);
    m.AddUnit("Millijoule", "mJ", 1e-3);
    m.AddUnit("Kilojoule", "kJ", 1e3);
    // One inch times one pound-force in SI: 0.0254 m * 4.4482 N is about 0.11298 J.
    m.AddUnit("InchPoundForce", "in.lbf", 0.0254 * 4.4482216152605);
  }
  static void Pressures(ZORNveMagnitudeImpl& m) {
    m.AddUnit("Pascal", "Pa", 1.0);
    m.AddUnit("Kilopascal", "kPa", 1e3);
    m.AddUnit("Megapascal", "MPa", 1e6);
    m.AddUnit("Gigapascal", "GPa", 1e9);
    m.AddUnit("NewtonPerSquareMillimeter", "N/mm2", 1e6);
    m.AddUnit("Bar", "bar", 1e5);
    m.AddUnit("PoundPerSquareInch", "psi", 6894.757293168361);
    m.AddUnit("KilopoundPerSquareInch", "ksi", 6894757.293168361);
  }

  Dictionary() {
    Lengths(Add("LENGTH"));
    Lengths(Add("DISPLACEMENT"));
    ZORNveMagnitudeImpl& force = Add("FORCE");
    force.AddUnit("Newton", "N", 1.0);
    force.AddUnit("Kilonewton", "kN", 1e3);
    force.AddUnit("Meganewton", "MN", 1e6);
    force.AddUnit("PoundForce", "lbf", 4.4482216152605);
    Pressures(Add("PRESSURE"));
    Pressures(Add("STRESS"));
    ZORNveMagnitudeImpl& temperature = Add("TEMPERATURE");
    temperature.AddUnit("Kelvin", "K", 1.0);
    temperature.AddUnit("Celsius", "degC", 1.0, 273.15);
    // The offset is in kelvin and is added after the factor: 32 degF gives 32 * 5/9 + 255.372 =
    // 273.15 K, the same as 0 degC.
    temperature.AddUnit("Fahrenheit", "degF", 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0);
    ZORNveMagnitudeImpl& time = Add("TIME");
    time.AddUnit("Second", "s", 1.0);
    time.AddUnit("Millisecond", "ms", 1e-3);
    time.AddUnit("Minute", "min", 60.0);
    time.AddUnit("Hour", "h", 3600.0);
    ZORNveMagnitudeImpl& angle = Add("ANGLE");
    angle.AddUnit("Radian", "rad", 1.0);
    angle.AddUnit("Degree", "deg", std::numbers::pi / 180.0);
    ZORNveMagnitudeImpl& mass = Add("MASS");
    mass.AddUnit("Kilogram", "kg", 1.0);
    mass.AddUnit("Gram", "g", 1e-3);
    mass.AddUnit("Tonne", "t", 1e3);
    mass.AddUnit("Pound", "lb", 0.45359237);
    mass.AddUnit("PoundMass", "lbm", 0.45359237);
    ZORNveMagnitudeImpl& density = Add("DENSITY");
    density.AddUnit("KilogramPerCubicMeter", "kg/m3", 1.0);
    density.AddUnit("GramPerCubicCentimeter", "g/cm3", 1e3);
    // A tonne is 1e3 kg and a cubic millimetre 1e-9 m3, so the factor is 1e3 / 1e-9 = 1e12.
    density.AddUnit("TonnePerCubicMillimeter", "t/mm3", 1e12);
    density.AddUnit("PoundMassPerCubicInch", "lbm/in3", 0.45359237 / (0.0254 * 0.0254 * 0.0254));
    ZORNveMagnitudeImpl& frequency = Add("FREQUENCY");
    frequency.AddUnit("Hertz", "Hz", 1.0);
    frequency.AddUnit("Kilohertz", "kHz", 1e3);
    // One turn per minute is 1/60 Hz, so 3000 rpm is stored as 50.
    frequency.AddUnit("RevolutionPerMinute", "rpm", 1.0 / 60.0);
    Add("DIMENSIONLESS").AddUnit("None", "", 1.0);
    ZORNveMagnitudeImpl& area = Add("AREA");
    area.AddUnit("SquareMeter", "m2", 1.0);
    area.AddUnit("SquareMillimeter", "mm2", 1e-6);
    area.AddUnit("SquareInch", "in2", 0.0254 * 0.0254);
    ZORNveMagnitudeImpl& moment = Add("MOMENT");
    moment.AddUnit("NewtonMeter", "N.m", 1.0);
    moment.AddUnit("NewtonMillimeter", "N.mm", 1e-3);
    moment.AddUnit("PoundForceInch", "lbf.in", 4.4482216152605 * 0.0254);
    ZORNveMagnitudeImpl& expansion = Add("THERMAL_EXPANSION");
    expansion.AddUnit("PerKelvin", "1/K", 1.0);
    // A coefficient per degree depends on the size of the degree and not on where its zero lies,
    // so there is no offset. Celsius and kelvin degrees are equally large, hence the factor 1.
    expansion.AddUnit("PerDegreeCelsius", "1/degC", 1.0);
    // A Fahrenheit degree is 5/9 of a kelvin, so a rate per degF is 9/5 = 1.8 times as large per
    // kelvin.
    expansion.AddUnit("PerDegreeFahrenheit", "1/degF", 1.8);
    Energies(Add("ENERGY"));

    // DIMENSIONLESS must already have been added: operator[] on a missing name would insert an
    // empty entry and leave this type without a magnitude. The three types after it are built with
    // no magnitude at all.
    types["Real"] = ZORINveType_var::Adopt(new ZORNveTypeImpl(
        "Real", ZORNveTypeImpl::Real, ZORINveMagnitude_var(magnitudes["DIMENSIONLESS"].get())));
    types["Integer"] =
        ZORINveType_var::Adopt(new ZORNveTypeImpl("Integer", ZORNveTypeImpl::Integer, nullptr));
    types["Boolean"] =
        ZORINveType_var::Adopt(new ZORNveTypeImpl("Boolean", ZORNveTypeImpl::Boolean, nullptr));
    types["String"] =
        ZORINveType_var::Adopt(new ZORNveTypeImpl("String", ZORNveTypeImpl::String, nullptr));
  }
};

// Built on first use, so code that runs during static initialisation elsewhere can call it without
// depending on the order of initialisation.
Dictionary& Dict() {
  static Dictionary dictionary;
  return dictionary;
}

bool gShowTrailingZeros = false;
int gDecimalPlaces = 3;

}  // namespace

namespace {
// Names that FindMagnitude must answer as missing. FindType and ListMagnitudeNames do not consult
// this set, so types of a hidden magnitude still resolve and its name is still listed.
std::set<std::string>& UnavailableMagnitudes() {
  static std::set<std::string> names;
  return names;
}
}  // namespace

ZORINveMagnitude_var ZORParmDictionary::FindMagnitude(const ZORString& iName) {
  auto& d = Dict();
  auto it = d.magnitudes.find(iName.str());
  if (it == d.magnitudes.end() || UnavailableMagnitudes().count(iName.str())) return nullptr;
  return ZORINveMagnitude_var(it->second.get());
}

// Only the set of hidden names changes; the magnitude, its units and its current units stay as
// they are, so making it available again restores it unchanged. The name is not checked against
// the dictionary.
void ZORParmDictionary::SetMagnitudeAvailable(const ZORString& iName, bool iAvailable) {
  if (iAvailable)
    UnavailableMagnitudes().erase(iName.str());
  else
    UnavailableMagnitudes().insert(iName.str());
}

void ZORParmDictionary::ListMagnitudeNames(ZORListValZORString& oNames) {
  oNames.RemoveAll();
  for (const auto& n : Dict().magnitudeOrder) oNames.Append(ZORString(n));
}

ZORINveType_var ZORParmDictionary::FindType(const ZORString& iName) {
  auto& d = Dict();
  auto it = d.types.find(iName.str());
  return it == d.types.end() ? nullptr : it->second;
}

const ZORNveVolatileFactory& ZORParmDictionary::GetVolatileFactory() {
  static const ZORNveVolatileFactory factory;
  return factory;
}

void ZORParmDictionary::ResetCurrentUnits() {
  for (auto& [name, m] : Dict().magnitudes) m->ResetCurrentUnits();
  zorfeature::ResetUnitSystems();
}

// Accepts a feature or a parameter; a parameter stands for the feature that owns it. With a null
// object, no live owner or no catalog the answer is the normal scale.
ZORNveScale ZORParmDictionary::GetScaleOfObject(ZORBaseUnknown* iObject) {
  if (!iObject) return ZORNveScaleNormal;
  ZORSpecObject* feature = dynamic_cast<ZORSpecObject*>(iObject->GetImpl());
  if (!feature)
    if (auto* parm = dynamic_cast<ZORNveParmImpl*>(iObject->GetImpl())) feature = parm->GetOwner();
  if (feature && feature->GetCatalog()) return feature->GetCatalog()->GetScale();
  return ZORNveScaleNormal;
}

// Turns "25.4 mm" into 0.0254 for a length: ParseDouble takes "25.4", and the trimmed rest "mm" is
// looked up as a unit. A bare number is taken to be in the stored unit already, so "25.4" means
// 25.4 m. oStoredValue is written only on success, so a caller's default survives a refusal.
bool ZORParmDictionary::ParseQuantity(const std::string& iText, const ZORINveMagnitude* iMagnitude,
                                      double& oStoredValue) {
  std::string_view text = zorfeature::Trim(iText);
  double value = 0.0;
  size_t used = 0;
  if (!zorfeature::ParseDouble(text, value, used)) return false;
  std::string_view symbol = zorfeature::Trim(text.substr(used));
  if (symbol.empty()) {
    oStoredValue = value;
    return true;
  }
  // A symbol after the number cannot be resolved without a magnitude, so "5 mm" is refused here
  // although "5" alone was accepted above.
  if (!iMagnitude) return false;
  ZORINveUnit_var unit =
      ZORParmDictionary::FindUnitSpelled(iMagnitude, ZORUnicodeString(std::string(symbol)));
  if (!unit) return false;
  const double stored = unit->ConvertToStored(value);
  if (!std::isfinite(stored)) return false;  // in range as written, not once in SI
  oStoredValue = stored;
  return true;
}

namespace {

// Spellings of the symbols in files other programs write: each piece on the left is written as
// the piece on the right, then the symbol is looked up; a few whole symbols are named apart.
constexpr std::pair<std::string_view, std::string_view> kSpelledPieces[] = {
    {"\u2103", "degC"}, {"\u2109", "degF"}, {"\u00b0", "deg"}, {"\u00b2", "2"},
    {"\u00b3", "3"},    {"^2", "2"},        {"^3", "3"},       {"\u00b5", "u"},
    {"\u03bc", "u"},    {"\u00b7", "."},    {"*", "."}};
constexpr std::pair<std::string_view, std::string_view> kSpelledSymbols[] = {
    {"degK", "K"}, {"Nm", "N.m"}, {"Nmm", "N.mm"}, {"sec", "s"}, {"tonne", "t"}};

// Scans from the left, replacing a known piece or else copying one byte; bytes of other multi-byte
// characters pass through in order. The micro sign followed by "m" becomes "um", "kg/m^3" becomes
// "kg/m3", and "N*mm" becomes "N.mm".
std::string RespellUnit(std::string_view iText) {
  std::string out;
  while (!iText.empty()) {
    bool replaced = false;
    for (const auto& [from, to] : kSpelledPieces)
      if (iText.starts_with(from)) {
        out += to;
        iText.remove_prefix(from.size());
        replaced = true;
        break;
      }
    if (!replaced) {
      out += iText.front();
      iText.remove_prefix(1);
    }
  }
  // Compared with the whole result after the pieces are replaced, not as a prefix; otherwise "Nm"
  // would also catch the start of "Nmm".
  for (const auto& [from, to] : kSpelledSymbols)
    if (out == from) return std::string(to);
  return out;
}

}  // namespace

// The text as written is tried first, so a symbol the magnitude knows is never respelled. A second
// lookup is made only if respelling changed something.
ZORINveUnit_var ZORParmDictionary::FindUnitSpelled(const ZORINveMagnitude* iMagnitude,
                                                   const ZORUnicodeString& iText) {
  if (!iMagnitude) return nullptr;
  const std::string_view text = zorfeature::Trim(iText.str());
  if (ZORINveUnit_var unit = iMagnitude->FindUnit(ZORUnicodeString(std::string(text)))) return unit;
  const std::string respelled = RespellUnit(text);
  return respelled == text ? nullptr : iMagnitude->FindUnit(ZORUnicodeString(respelled));
}

// Gives for example "m, mm, cm, km, um, in, ft" for LENGTH, in the order the magnitude lists its
// units.
std::string ZORParmDictionary::DescribeUnits(const ZORINveMagnitude* iMagnitude) {
  std::string text;
  if (!iMagnitude) return text;
  ZORListValZORINveUnit_var units;
  iMagnitude->ListUnits(units);
  // These lists count from 1, so the last index is Size() itself.
  for (int i = 1; i <= units.Size(); ++i) {
    if (!text.empty()) text += ", ";
    text += units[i]->GetSymbol().str();
  }
  return text;
}

// Builds the message for a unit that was refused; iText is the symbol alone, without its number.
// With no magnitude the message says that no unit is allowed, otherwise it lists the symbols that
// would be.
std::string ZORParmDictionary::RefuseUnit(const std::string& iText,
                                          const ZORINveMagnitude* iMagnitude) {
  if (!iMagnitude) return "\"" + iText + "\" follows the number, which takes no unit";
  return "\"" + iText + "\" is not a unit of " + iMagnitude->GetName().str() + " (" +
         DescribeUnits(iMagnitude) + ")";
}

// An unknown type name gives null rather than a parameter of some default type, so callers must
// test the result.
ZORINveParm_var ZORNveVolatileFactory::CreateParm(const ZORUnicodeString& iName,
                                                  const ZORString& iTypeName) const {
  ZORINveType_var type = ZORParmDictionary::FindType(iTypeName);
  if (!type) return nullptr;
  return ZORINveParm_var::Adopt(new ZORNveParmImpl(type, iName));
}

// ---------------------------------------------------------------------------------------------
std::string ZORNveNumbersDisplay::RoundTrip(double iValue) {
  // Shortest exact digits; fixed notation for exponents -5..15 ("200000", "0.0000125").
  char buffer[400];
  // The scientific form is made first to read off the decimal exponent: 200000 gives "2e+05",
  // exponent 5, so it is written again as "200000", whereas 1e20 stays "1e+20". An infinity has no
  // 'e' in its text, counts as exponent 0 and comes out as "inf".
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::scientific);
  if (ec != std::errc()) return "nan";
  std::string text(buffer, end);
  size_t e = text.find('e');
  int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  if (exponent < -5 || exponent > 15) return text;
  auto [fend, fec] =
      std::to_chars(buffer, buffer + sizeof buffer, iValue, std::chars_format::fixed);
  return fec == std::errc() ? std::string(buffer, fend) : text;
}

ZORUnicodeString ZORNveNumbersDisplay::DoubleToString(double iValue, int iMode) {
  char buffer[64];
  if (iMode == FixedDecimals)
    std::snprintf(buffer, sizeof buffer, "%.*f", gDecimalPlaces, iValue);
  else
    std::snprintf(buffer, sizeof buffer, "%.*g", GetSignificantDigits(), iValue);
  std::string text(buffer);
  // Rounding can leave a sign on nothing: -0.0001 with three decimals prints as "-0.000". Text
  // made up of just zeros, point and sign loses the sign and becomes "0.000".
  if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
    if (!text.empty() && text[0] == '-') text.erase(0, 1);  // no negative zero
  }
  return ZORUnicodeString(text);
}

// Only appends the symbol and converts nothing, so iValue must already be expressed in iUnit.
ZORUnicodeString ZORNveNumbersDisplay::DoubleToStringForceUnit(double iValue,
                                                               const ZORINveUnit* iUnit, int iMode,
                                                               bool iBlank,
                                                               const ZORINveMagnitude*) {
  ZORUnicodeString text = DoubleToString(iValue, iMode);
  if (iUnit && !iUnit->GetSymbol().IsEmpty()) {
    if (iBlank) text += ZORUnicodeString(" ");
    text += iUnit->GetSymbol();
  }
  return text;
}

namespace {
// At most 15 significant digits into oBuffer (48 bytes); answers the length.
size_t FormatDigits(double iValue, char* oBuffer) {
  // Also catches negative zero, which to_chars would write as "-0".
  if (iValue == 0.0) {
    oBuffer[0] = '0';
    return 1;
  }
  char* const end = oBuffer + 48;
  auto [last, ec] = std::to_chars(oBuffer, end, iValue, std::chars_format::general, 15);
  if (ec != std::errc()) {
    const std::string exact = ZORNveNumbersDisplay::RoundTrip(iValue);
    return exact.copy(oBuffer, 47);
  }
  const size_t length = static_cast<size_t>(last - oBuffer);
  // Plain notation up to 15 integer digits and down to 1e-5, as RoundTrip writes.
  const double magnitude = std::fabs(iValue);
  // General notation switches to an exponent below 1e-4, so 0.0000125 arrives as "1.25e-05" and is
  // rewritten as "0.0000125". The test for 'e' leaves out values just under 1e-4 that rounding has
  // already turned into "0.0001".
  if (magnitude < 1e-4 && magnitude >= 1e-5 &&
      std::string_view(oBuffer, length).find('e') != std::string_view::npos) {
    // The rounded text is read back and that number is printed, not iValue, because the shortest
    // fixed form of iValue could bring back the digits beyond the fifteenth.
    double rounded = 0.0;
    std::from_chars(oBuffer, last, rounded);
    auto [fixedEnd, fec] = std::to_chars(oBuffer, end, rounded, std::chars_format::fixed);
    if (fec == std::errc()) return static_cast<size_t>(fixedEnd - oBuffer);
  }
  return length;
}
}  // namespace

// Fifteen digits hide the noise of binary arithmetic: 0.1 + 0.2 shows as "0.3", where RoundTrip
// gives "0.30000000000000004". Use it for reading, not for saving.
std::string ZORNveNumbersDisplay::ShowDigits(double iValue) {
  char buffer[48];
  return std::string(buffer, FormatDigits(iValue, buffer));
}

ZORUnicodeString ZORNveNumbersDisplay::ShowInUnit(double iStored, const ZORINveUnit* iUnit) {
  char buffer[80];
  size_t length = FormatDigits(iUnit ? iUnit->Convert(iStored) : iStored, buffer);
  if (iUnit) {
    const std::string& symbol = iUnit->GetSymbol().str();
    // FormatDigits uses at most the first 48 of the 80 bytes, so an ordinary symbol fits behind
    // the number in place. A longer one takes the branch below, which builds the text in a string
    // instead of cutting it.
    if (!symbol.empty() && length + 1 + symbol.size() <= sizeof buffer) {
      buffer[length++] = ' ';
      length += symbol.copy(buffer + length, symbol.size());
    } else if (!symbol.empty()) {
      return ZORUnicodeString(std::string(buffer, length) + " " + symbol);
    }
  }
  return ZORUnicodeString(std::string(buffer, length));
}

// Writes a value in the user's unit so that reading it back gives exactly iStored. Converting
// there and back can be off in the last bit, so each candidate text is tested by really parsing
// and converting it, from the most readable to the least.
std::string ZORNveNumbersDisplay::SaveInUnit(double iStored, const ZORINveUnit* iUnit) {
  if (!iUnit || iUnit->GetSymbol().IsEmpty() || !std::isfinite(iStored)) return RoundTrip(iStored);
  const double inUnit = iUnit->Convert(iStored);
  auto readsBack = [&](const std::string& iNumber) {
    double value = 0.0;
    size_t used = 0;
    return zorfeature::ParseDouble(iNumber, value, used) && used == iNumber.size() &&
           iUnit->ConvertToStored(value) == iStored;
  };
  // Fifteen digits, the shortest exact digits of the converted value, then of its neighbours.
  if (std::isfinite(inUnit)) {
    const std::string symbol = " " + iUnit->GetSymbol().str();
    if (std::string shown = ShowDigits(inUnit); readsBack(shown)) return shown + symbol;
    // Both start at the converted value and move outwards one representable double per step, up to
    // four on each side. Rounding in the conversion can mean that a neighbour, not the converted
    // value itself, maps back to iStored.
    double below = inUnit, above = inUnit;
    if (std::string exact = RoundTrip(inUnit); readsBack(exact)) return exact + symbol;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, -HUGE_VAL);
      above = std::nextafter(above, HUGE_VAL);
      if (std::string text = RoundTrip(below); readsBack(text)) return text + symbol;
      if (std::string text = RoundTrip(above); readsBack(text)) return text + symbol;
    }
  }
  // No text in the unit reproduced the value, so it is written exactly as stored, with the SI
  // symbol. If the magnitude is not found, for instance because it is unavailable, the number
  // stands alone, which ParseQuantity also reads as a stored value.
  std::string text = RoundTrip(iStored);
  if (ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(iUnit->GetMagnitudeName()))
    if (ZORINveUnit_var si = m->GetSIUnit())
      if (!si->GetSymbol().IsEmpty()) text += " " + si->GetSymbol().str();
  return text;
}

unsigned char ZORNveNumbersDisplay::GetShowTrailingZerosProperty() {
  return gShowTrailingZeros;
}
void ZORNveNumbersDisplay::SetShowTrailingZerosProperty(bool iShow) {
  gShowTrailingZeros = iShow;
}
int ZORNveNumbersDisplay::GetDecimalPlaces() {
  return gDecimalPlaces;
}
void ZORNveNumbersDisplay::SetDecimalPlaces(int iPlaces) {
  // Clamped to 0..15, so -2 becomes 0 and 20 becomes 15. DoubleToString uses this as its precision
  // in FixedDecimals mode.
  gDecimalPlaces = iPlaces < 0 ? 0 : (iPlaces > 15 ? 15 : iPlaces);
}

// ---------------------------------------------------------------------------------------------
ZORNveParmImpl::ZORNveParmImpl(ZORINveType_var iType, ZORUnicodeString iName)
    : _type(std::move(iType)),
      _family(
          static_cast<const ZORNveTypeImpl*>(ZORCast<ZORNveTypeImpl>(_type.get()))->GetFamily()),
      _name(std::move(iName)) {}

// Absent text answers a shared empty string, so a reference can be returned in either case. The
// reference is good until the text is next changed.
const std::string& ZORNveParmImpl::GetText() const {
  static const std::string kNone;
  return _text ? *_text : kNone;
}

// Remembers how a Real was written in its source, without touching the number, the history or the
// listeners. Call it after Valuate, which drops this text when the number changes. Other families
// ignore the call, as for a String _text is the value itself.
void ZORNveParmImpl::SetSourceText(std::string iText) {
  if (GetFamily() != ZORNveTypeImpl::Real) return;
  if (iText.empty())
    _text.reset();
  else
    SetText(std::move(iText));
}

void ZORNveParmImpl::SetText(std::string iText) {
  if (_text)
    *_text = std::move(iText);
  else
    _text = std::make_unique<std::string>(std::move(iText));
}

// A String counts as a number only if its whole trimmed text is one: " 12.5 " gives 12.5, while
// "12 mm" and an absent text give 0.
double ZORNveParmImpl::GetValue() const {
  if (GetFamily() != ZORNveTypeImpl::String) return _number;
  double value = 0.0;
  size_t used = 0;
  std::string_view text = zorfeature::Trim(GetText());
  return zorfeature::ParseDouble(text, value, used) && used == text.size() ? value : 0.0;
}

// A Real is shown with its exact digits and the SI symbol directly behind them, whatever the
// current unit is: 25.4 mm reads "0.0254m".
ZORUnicodeString ZORNveParmImpl::Show() const {
  switch (GetFamily()) {
    case ZORNveTypeImpl::String:
      return ZORUnicodeString(GetText());
    case ZORNveTypeImpl::Boolean:
      return _number != 0.0 ? "true" : "false";
    case ZORNveTypeImpl::Integer:
      return ZORUnicodeString(std::to_string(static_cast<long long>(_number)));
    case ZORNveTypeImpl::Real: {
      std::string text = ZORNveNumbersDisplay::RoundTrip(_number);
      if (ZORINveMagnitude_var m = _type->GetMagnitude())
        if (ZORINveUnit_var si = m->GetSIUnit()) text += si->GetSymbol().str();
      return ZORUnicodeString(text);
    }
  }
  return {};
}

// A parameter driven by a formula refuses direct writes with E_FAIL. Setting the value it already
// has answers S_OK without a history entry or a notification, which also ends chains of parameters
// that set each other to the same value.
HRESULT ZORNveParmImpl::Valuate(double iValue) {
  if (_formula) return E_FAIL;
  if (!std::isfinite(iValue)) return E_INVALIDARG;
  ZOREditHistory* history = RecordingHistory();
  // The write and what it causes (a switcher's new "Data") make one step.
  ZOREditGroup group(history);
  switch (GetFamily()) {
    case ZORNveTypeImpl::String: {
      std::string text = ZORNveNumbersDisplay::RoundTrip(iValue);
      if (text == GetText()) return S_OK;
      // The old text is copied before SetText overwrites it, and only when a history is recording.
      // A null copy tells RecordChange that there was no text before.
      std::unique_ptr<std::string> old =
          history && _text ? std::make_unique<std::string>(*_text) : nullptr;
      SetText(std::move(text));
      if (history) RecordChange(history, _number, std::move(old));
      break;
    }
    case ZORNveTypeImpl::Boolean:
      // Any nonzero value becomes 1, so 0.5 is stored as true and then passes the whole-number
      // test it falls into.
      iValue = iValue != 0.0 ? 1.0 : 0.0;
      [[fallthrough]];
    case ZORNveTypeImpl::Integer:
      // Whole numbers within plus or minus 2147483647 are accepted; 2.5 and 3000000000 are refused
      // before anything is written.
      if (iValue != std::trunc(iValue) || std::fabs(iValue) > 2147483647.0) return E_INVALIDARG;
      [[fallthrough]];
    case ZORNveTypeImpl::Real: {
      if (iValue == _number) return S_OK;
      const double old = _number;
      _number = iValue;
      if (history)
        RecordChange(history, old, _text ? std::make_unique<std::string>(*_text) : nullptr);
      // Must come after RecordChange, which is given a copy of this text so that the earlier
      // spelling is kept with the old number.
      if (GetFamily() == ZORNveTypeImpl::Real) _text.reset();  // the source text is stale
      break;
    }
  }
  Changed();
  return S_OK;
}

// A String is stored here directly, as Valuate would replace it with a formatted number. The other
// families are parsed and passed to Valuate, which applies the range checks, history and
// notification.
HRESULT ZORNveParmImpl::ValuateFromString(const ZORUnicodeString& iText) {
  if (_formula) return E_FAIL;
  const std::string& text = iText.str();
  switch (GetFamily()) {
    case ZORNveTypeImpl::String: {
      if (text == GetText()) return S_OK;
      ZOREditHistory* history = RecordingHistory();
      ZOREditGroup group(history);
      std::unique_ptr<std::string> old =
          history && _text ? std::make_unique<std::string>(*_text) : nullptr;
      SetText(text);
      if (history) RecordChange(history, _number, std::move(old));
      Changed();
      return S_OK;
    }
    case ZORNveTypeImpl::Boolean: {
      std::string_view t = zorfeature::Trim(text);
      // Just these spellings are accepted, after trimming; "True" or "yes" gives E_INVALIDARG.
      if (t == "true" || t == "1" || t == "TRUE") return Valuate(1.0);
      if (t == "false" || t == "0" || t == "FALSE") return Valuate(0.0);
      return E_INVALIDARG;
    }
    case ZORNveTypeImpl::Integer: {
      long long value = 0;
      if (!zorfeature::ParseInt(text, value)) return E_INVALIDARG;
      return Valuate(static_cast<double>(value));
    }
    case ZORNveTypeImpl::Real: {
      double value = 0.0;
      ZORINveMagnitude_var m = _type->GetMagnitude();
      if (!ZORParmDictionary::ParseQuantity(text, m.get(), value)) return E_INVALIDARG;
      return Valuate(value);
    }
  }
  return E_INVALIDARG;
}

// The cookie identifies the listener for removal. Numbers are not handed out again after a
// removal, which Changed relies on to tell a removed listener from a newly added one.
int ZORNveParmImpl::AddModifyListener(std::function<void()> iListener) {
  if (!_listeners) _listeners = std::make_unique<Listeners>();
  int cookie = _listeners->nextCookie++;
  _listeners->calls.emplace_back(cookie, std::move(iListener));
  return cookie;
}

void ZORNveParmImpl::RemoveModifyListener(int iCookie) {
  if (!_listeners) return;
  auto& calls = _listeners->calls;
  for (auto it = calls.begin(); it != calls.end(); ++it)
    if (it->first == iCookie) {
      calls.erase(it);
      return;
    }
}

// Both members must be set together: GetOwner tests _owner and then answers _ownerObject.
void ZORNveParmImpl::Bind(ZORSpecObject* iOwner) {
  _owner = static_cast<ZORISpecObject*>(iOwner);
  _ownerObject = iOwner;
}

// The raw pointer is given out only while _owner still yields an object, so go through here rather
// than reading _ownerObject.
ZORSpecObject* ZORNveParmImpl::GetOwner() const {
  return _owner.Peek() ? _ownerObject : nullptr;
}

// Copies number, text and formula but leaves name, type, owner and listeners alone. Nothing is
// recorded or announced and the families are not compared, so callers must pair parameters of the
// same kind.
void ZORNveParmImpl::CopyValueFrom(const ZORNveParmImpl& iOther) {
  _number = iOther._number;
  _text = iOther._text ? std::make_unique<std::string>(*iOther._text) : nullptr;
  _formula = iOther._formula;
}

// Tells the owner first, by attribute name, then the listeners in the order they were added. The
// value must be fully written before this is called, since either may read it back or set it
// again.
void ZORNveParmImpl::Changed() {
  ZORINveParm_var self(this);  // listeners may drop the last other reference
  if (ZORSpecObject* owner = GetOwner()) {
    ZORISpecObject_var holdOwner(static_cast<ZORISpecObject*>(owner));
    owner->OnAttributeChanged(ZORString(_name.str()));
  }
  if (!_listeners) return;
  // A listener may remove itself or others: run a snapshot, skipping removed ones.
  const auto& calls = _listeners->calls;
  // Cookies are kept rather than iterators, because adding or removing a listener during a call
  // can invalidate iterators. A listener added meanwhile is not in the snapshot and first runs at
  // the next change.
  std::vector<int> cookies;
  cookies.reserve(calls.size());
  for (const auto& l : calls) cookies.push_back(l.first);
  for (int cookie : cookies)
    for (const auto& l : calls)
      if (l.first == cookie) {
        // Called through a copy, because a listener that removes itself would otherwise destroy
        // the function while it is running. The break must follow the call at once, since the
        // loop's iterator may no longer be valid.
        std::function<void()> call = l.second;
        call();
        break;
      }
}
