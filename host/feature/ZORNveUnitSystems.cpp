// Unit systems: the current unit of every magnitude under "SI", "mm-N-MPa" and "US".
#include <map>
#include <string_view>

#include "ZORFeatureInternal.h"

namespace {

// Keeps three named unit systems and switches the current units of the dictionary's magnitudes to
// one of them, separately per scale. A name is turned into an index, the index picks a unit symbol
// from a constant table, and the magnitude looks that symbol up. One shared state holds the system
// last applied on each scale and a chosen name, which outranks a file's own system when the two
// are resolved. Resolving only returns a name; units change when a name is applied.
struct SystemUnits {
  std::string_view magnitude, si, mmNMPa, us;
};

// One row per magnitude the dictionary knows; a magnitude missing here stays in SI.
constexpr SystemUnits kSystems[] = {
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

// The order matters: GetUnit turns the position found here into a table column, 0 for si, 1 for
// mmNMPa and 2 for us.
constexpr std::string_view kNames[] = {"SI", "mm-N-MPa", "US"};

int IndexOf(const ZORString& iName) {
  for (int i = 0; i < 3; ++i)
    if (iName.str() == kNames[i]) return i;
  return -1;
}

struct State {
  std::map<ZORNveScale, std::string> active;
  std::string chosen;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

namespace zorfeature {
void ResetUnitSystems() {
  // Forgets only the applied and chosen names; units already set on the magnitudes stay as they
  // are.
  GetState() = State();
}
}  // namespace zorfeature

void ZORNveUnitSystems::ListNames(ZORListValZORString& oNames) {
  oNames.RemoveAll();
  for (std::string_view n : kNames) oNames.Append(ZORString(std::string(n)));
}

std::string ZORNveUnitSystems::DescribeNames() {
  std::string text;
  for (std::string_view n : kNames) {
    if (!text.empty()) text += ", ";
    text += n;
  }
  return text;
}

bool ZORNveUnitSystems::IsKnown(const ZORString& iName) {
  return IndexOf(iName) >= 0;
}

ZORINveUnit_var ZORNveUnitSystems::GetUnit(const ZORString& iSystem, const ZORString& iMagnitude) {
  const int index = IndexOf(iSystem);
  if (index < 0) return nullptr;
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iMagnitude);
  if (!magnitude) return nullptr;
  for (const SystemUnits& row : kSystems)
    if (row.magnitude == iMagnitude.str()) {
      // For "US" and "PRESSURE" the index is 2, so the symbol looked up is "psi".
      const std::string_view symbol = index == 0 ? row.si : index == 1 ? row.mmNMPa : row.us;
      return magnitude->FindUnit(ZORUnicodeString(std::string(symbol)));
    }
  return magnitude->GetSIUnit();
}

HRESULT ZORNveUnitSystems::Apply(const ZORString& iName, ZORNveScale iScale) {
  // Checked first, so an unknown name leaves both units and state untouched.
  if (!IsKnown(iName)) return E_INVALIDARG;
  ZORListValZORString magnitudes;
  ZORParmDictionary::ListMagnitudeNames(magnitudes);
  for (int i = 1; i <= magnitudes.Size(); ++i) {
    ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(magnitudes[i]);
    ZORINveUnit_var unit = GetUnit(iName, magnitudes[i]);
    // A magnitude that yields no unit keeps its current one, and the call still succeeds.
    if (magnitude && unit) magnitude->SetCurrentUnit(unit.get(), iScale);
  }
  GetState().active[iScale] = iName.str();
  return S_OK;
}

ZORString ZORNveUnitSystems::GetActive(ZORNveScale iScale) {
  const auto& active = GetState().active;
  auto it = active.find(iScale);
  // A scale on which no system was applied reports SI.
  return ZORString(it == active.end() ? std::string("SI") : it->second);
}

HRESULT ZORNveUnitSystems::SetChosen(const ZORString& iName) {
  // An empty name is accepted and clears the choice, so Resolve falls back to the file's system.
  if (!iName.IsEmpty() && !IsKnown(iName)) return E_INVALIDARG;
  GetState().chosen = iName.str();
  return S_OK;
}

ZORString ZORNveUnitSystems::GetChosen() {
  return ZORString(GetState().chosen);
}

ZORString ZORNveUnitSystems::Resolve(const ZORString& iFileSystem) {
  if (!GetState().chosen.empty()) return ZORString(GetState().chosen);
  if (!iFileSystem.IsEmpty()) return iFileSystem;
  return ZORString("SI");
}
