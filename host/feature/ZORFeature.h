// Host feature modeler: features, components, tables, parameters, units, attribute access.
//
// Features (spec objects) with typed attributes, basic components, component tables, knowledge
// parameters, enumerations, magnitudes and units, typed attribute access and the resource-text
// services.
//
// Units rule: every parameter and table value is stored in SI units (metre, pascal, kelvin,
// radian, ...). Units only convert for display and input. 3D model coordinates are millimetres.
//
// Ownership: a feature owns the features held in its component attributes and in its lists of
// spec objects (their father is the holder). A father is known to its children by a weak link,
// so trees never form reference cycles. Startups (the templates features are instantiated
// from) belong to the feature catalog of their model.
#pragma once

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZORBase.h"

class ZORINveMagnitude;
class ZORINveUnit;
class ZORINveType;
class ZORINveParm;
class ZORIEnumere;
class ZORISpecObject;
class ZORISpecAttrKey;
class ZORFeatureCatalog;
class ZORSpecObject;
class ZORAttrKeyPool;
class ZOREditHistory;
ZOR_DECLARE_VAR(ZORINveMagnitude)
ZOR_DECLARE_VAR(ZORINveUnit)
ZOR_DECLARE_VAR(ZORINveType)
ZOR_DECLARE_VAR(ZORINveParm)
ZOR_DECLARE_VAR(ZORIEnumere)
ZOR_DECLARE_VAR(ZORISpecObject)
ZOR_DECLARE_VAR(ZORISpecAttrKey)

using ZORListValZORISpecObject_var = ZORListVal<ZORISpecObject_var>;
using ZORListValZORISpecAttrKey_var = ZORListVal<ZORISpecAttrKey_var>;
using ZORListValZORINveUnit_var = ZORListVal<ZORINveUnit_var>;

namespace zorfeature {
// Memory for the objects a model holds by the thousand (features, their parameters): slots of
// a few sizes, carved from blocks whose pages are faulted in by one call rather than one fault
// per page, without an allocator's header, and reused through a free list per size and
// thread; the blocks are kept for the process's lifetime. Sanitizer builds allocate each
// object on its own, so that misuse stays visible.
void* AllocateSlot(size_t iSize);
void FreeSlot(void* iSlot, size_t iSize);
// The bytes of the slots the calling thread's pools have handed out and not taken back, which
// the C allocator's statistics (mallinfo2) do not see: measures of memory add them.
size_t GetPooledBytes();
// The same for the storage of a container (a feature's few attributes).
template <class T>
struct SlotAllocator {
  using value_type = T;
  SlotAllocator() = default;
  template <class U>
  SlotAllocator(const SlotAllocator<U>&) {}
  T* allocate(size_t iCount) { return static_cast<T*>(AllocateSlot(iCount * sizeof(T))); }
  void deallocate(T* iSlot, size_t iCount) { FreeSlot(iSlot, iCount * sizeof(T)); }
  friend bool operator==(const SlotAllocator&, const SlotAllocator&) { return true; }
};
}  // namespace zorfeature

// The value an empty table cell reads as a double.
inline constexpr double ZOREmptyCellValue = DBL_MAX;

// =============================================================================================
// Magnitudes and units

// A model's unit scale: each magnitude has one current unit per scale.
using ZORNveScale = int;
inline constexpr ZORNveScale ZORNveScaleNormal = 1;

class ZORINveUnit : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORINveUnit)
 public:
  virtual const ZORString& GetName() const = 0;
  virtual const ZORUnicodeString& GetSymbol() const = 0;
  // A stored (SI) value expressed in this unit, and back. ZOREmptyCellValue converts to
  // itself both ways, so that an empty table cell stays recognisable after conversion.
  virtual double Convert(double iStoredValue) const = 0;
  virtual double ConvertToStored(double iValueInUnit) const = 0;
  // Name of the magnitude the unit belongs to.
  virtual const ZORString& GetMagnitudeName() const = 0;
};

class ZORINveMagnitude : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORINveMagnitude)
 public:
  virtual const ZORString& GetName() const = 0;
  virtual ZORINveUnit_var GetSIUnit() const = 0;
  // All units, the SI unit first.
  virtual void ListUnits(ZORListValZORINveUnit_var& oUnits) const = 0;
  // The unit with exactly that symbol, or null.
  virtual ZORINveUnit_var FindUnit(const ZORUnicodeString& iSymbol) const = 0;
  // The unit values of this magnitude are shown in for a scale (the SI unit by default).
  virtual ZORINveUnit_var GetCurrentUnit(ZORNveScale iScale = ZORNveScaleNormal) const = 0;
  // E_INVALIDARG when the unit is not one of this magnitude's.
  virtual HRESULT SetCurrentUnit(ZORINveUnit* iUnit, ZORNveScale iScale = ZORNveScaleNormal) = 0;
};

// Number formatting of the platform.
class ZORNveNumbersDisplay {
 public:
  // Display modes: 2 drops trailing zeros (up to GetSignificantDigits() significant digits),
  // 10 shows GetDecimalPlaces() decimals with their trailing zeros.
  static constexpr int DropTrailingZeros = 2;
  static constexpr int FixedDecimals = 10;

  // iValue (already expressed in iUnit) followed by the unit's symbol ("5mm"); iBlank puts a
  // blank between number and symbol. A null unit gives the number alone.
  static ZORUnicodeString DoubleToStringForceUnit(double iValue, const ZORINveUnit* iUnit,
                                                  int iMode, bool iBlank,
                                                  const ZORINveMagnitude* iMagnitude);
  static ZORUnicodeString DoubleToString(double iValue, int iMode);
  static unsigned char GetShowTrailingZerosProperty();
  static void SetShowTrailingZerosProperty(bool iShow);
  static int GetDecimalPlaces();
  static void SetDecimalPlaces(int iPlaces);
  static int GetSignificantDigits() { return 6; }
  // Shortest text that reads back as exactly iValue ("0.1", "1e+300").
  static std::string RoundTrip(double iValue);
  // A converted value for the user: at most 15 significant digits, which drop the noise of
  // the conversion ("-253.15", not "-253.14999999999998"); no negative zero.
  static std::string ShowDigits(double iValue);
  // iStored shown in iUnit with its symbol after a blank ("12 mm"); the number alone for a
  // null unit or an empty symbol.
  static ZORUnicodeString ShowInUnit(double iStored, const ZORINveUnit* iUnit);
  // iStored as a model file keeps it in iUnit ("12 mm"): the shortest number that reads back
  // to exactly iStored, else the stored value in SI with the SI symbol; the number alone for a
  // null unit or an empty symbol.
  static std::string SaveInUnit(double iStored, const ZORINveUnit* iUnit);
};

// Unit systems: named sets of current units, one unit per magnitude ("SI", "mm-N-MPa", "US").
// Applying one sets the current unit of every magnitude for a scale; single magnitudes may then
// be changed with ZORINveMagnitude::SetCurrentUnit.
class ZORNveUnitSystems {
 public:
  static void ListNames(ZORListValZORString& oNames);
  // "SI, mm-N-MPa, US": for messages.
  static std::string DescribeNames();
  static bool IsKnown(const ZORString& iName);
  // The unit iSystem shows iMagnitude in; null for an unknown system or magnitude.
  static ZORINveUnit_var GetUnit(const ZORString& iSystem, const ZORString& iMagnitude);
  // E_INVALIDARG (nothing changed) for an unknown name.
  static HRESULT Apply(const ZORString& iName, ZORNveScale iScale = ZORNveScaleNormal);
  // The system last applied to the scale ("SI" until one is).
  static ZORString GetActive(ZORNveScale iScale = ZORNveScaleNormal);
  // The user's choice for the session (a command-line option, a preference): it wins over the
  // system a model file names. Empty: none. E_INVALIDARG for an unknown name.
  static HRESULT SetChosen(const ZORString& iName);
  static ZORString GetChosen();
  // The system a model naming iFileSystem (possibly empty) is shown in: the choice, else the
  // file's system, else "SI".
  static ZORString Resolve(const ZORString& iFileSystem);
};

// =============================================================================================
// Knowledge parameters and enumerations

// Type of a knowledge parameter: "Real" (plain real), a magnitude name such as "LENGTH" (a real
// with that magnitude), "Integer", "Boolean" or "String".
class ZORINveType : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORINveType)
 public:
  virtual const ZORString& GetName() const = 0;
  virtual unsigned char IsStringType() const = 0;
  virtual unsigned char IsRealType() const = 0;
  // The magnitude of a real type ("DIMENSIONLESS" for "Real"); null for other types.
  virtual ZORINveMagnitude_var GetMagnitude() const = 0;
};

class ZORINveParm : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORINveParm)
 public:
  virtual ZORINveType_var GetType() const = 0;
  virtual const ZORUnicodeString& GetName() const = 0;

  // Value in SI units (reals), the integer (integers, booleans as 0/1), or the number the text
  // reads as (strings; 0 when it reads as none).
  virtual double GetValue() const = 0;
  // The value as text: a real in SI followed by its SI symbol when it has a magnitude
  // ("0.012m"), an integer, "true"/"false", or the text itself.
  virtual ZORUnicodeString Show() const = 0;
  // Sets the value from an SI double. E_FAIL while a formula drives the value.
  virtual HRESULT Valuate(double iValue) = 0;
  // Sets the value from text: a number, optionally followed by a unit symbol of the magnitude
  // ("12mm"); an integer; "true"/"false"/"1"/"0"; any text for strings. E_INVALIDARG (value
  // unchanged) when the text does not read as a value of the type.
  virtual HRESULT ValuateFromString(const ZORUnicodeString& iText) = 0;

  virtual unsigned char IsDrivenByFormula() const = 0;
  virtual void SetDrivenByFormula(bool iDriven) = 0;

  // Listeners run after every change of the value (not when a write leaves it as it was).
  virtual int AddModifyListener(std::function<void()> iListener) = 0;
  virtual void RemoveModifyListener(int iCookie) = 0;
};

class ZORIEnumere : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIEnumere)
 public:
  virtual const ZORString& GetName() const = 0;
  virtual int GetSize() const = 0;
  // Displayed texts (positions 1..N) and internal names in the same order.
  virtual const ZORListValZORUnicodeString& GetValueTexts() const = 0;
  virtual const ZORListValZORString& GetValueNames() const = 0;
  // Fills both lists (the texts, and the names when asked) and answers the names.
  virtual const ZORListValZORString* GetEnumStrings(ZORListValZORUnicodeString& oTexts) const = 0;
  // 1-based position of a value name, 0 when absent.
  virtual int LocateName(const ZORString& iName) const = 0;
};

// Parameter factory for values not held by a feature.
class ZORNveVolatileFactory {
 public:
  // A "String" parameter. Unnamed ones are small pooled objects (table cells create a million
  // of them): the type is shared, short texts are held inline, listeners kept aside.
  ZORINveParm_var CreateString(const ZORUnicodeString& iName, const ZORUnicodeString& iValue) const;
  // Bytes taken by one unnamed text parameter.
  static size_t GetTextParmSize();
  // iTypeName: "Real", a magnitude name, "Integer", "Boolean" or "String"; null when unknown.
  ZORINveParm_var CreateParm(const ZORUnicodeString& iName, const ZORString& iTypeName) const;
};

class ZORParmDictionary {
 public:
  // LENGTH, DISPLACEMENT, FORCE, PRESSURE, STRESS, TEMPERATURE, TIME, ANGLE, MASS, DENSITY,
  // FREQUENCY, DIMENSIONLESS (and a few more); null for an unknown name.
  static ZORINveMagnitude_var FindMagnitude(const ZORString& iName);
  static void ListMagnitudeNames(ZORListValZORString& oNames);
  // Parameter type by name; null for an unknown name.
  static ZORINveType_var FindType(const ZORString& iName);
  static const ZORNveVolatileFactory& GetVolatileFactory();
  // Every magnitude back to its SI current unit for every scale (and no unit system chosen).
  static void ResetCurrentUnits();
  // The scale of the model that holds iObject (a feature or a parameter of one); the normal
  // scale when it cannot be told.
  static ZORNveScale GetScaleOfObject(ZORBaseUnknown* iObject);
  // Reads a number, optionally followed (after blanks) by a unit symbol of iMagnitude; the
  // result is in SI. A bare number is taken as SI. False when the text does not read, or its
  // value in SI is beyond the range of a double.
  static bool ParseQuantity(const std::string& iText, const ZORINveMagnitude* iMagnitude,
                            double& oStoredValue);
  // The unit of iMagnitude written as iText: its exact symbol, or a common spelling of it
  // ("°C" and "℃" for degC, "N/mm²" and "N/mm^2" for N/mm2, "1/°C", "µm", "N·m", "sec",
  // "tonne"). Null otherwise.
  static ZORINveUnit_var FindUnitSpelled(const ZORINveMagnitude* iMagnitude,
                                         const ZORUnicodeString& iText);
  // The symbols of iMagnitude's units, comma-separated ("m, mm, cm, ...").
  static std::string DescribeUnits(const ZORINveMagnitude* iMagnitude);
  // "\"X\" is not a unit of LENGTH (m, mm, ...)".
  static std::string RefuseUnit(const std::string& iText, const ZORINveMagnitude* iMagnitude);
  // For tests: an unavailable magnitude is not found by name (FindMagnitude answers null)
  // until it is made available again; parameters and units keep working.
  static void SetMagnitudeAvailable(const ZORString& iName, bool iAvailable);
};

// =============================================================================================
// Feature objects

// Attribute kinds. tk_list holds strings or spec objects (see the key's element kind).
enum ZORTypeKind {
  tk_unknown = 0,
  tk_double,
  tk_integer,
  tk_string,
  tk_boolean,
  tk_component,
  tk_specobject,
  tk_list,
};

class ZORISpecAttrKey : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORISpecAttrKey)
 public:
  virtual ZORUnicodeString GetName() const = 0;
  virtual ZORTypeKind GetType() const = 0;
  // Kind of the elements of a tk_list (tk_string, tk_component or tk_specobject).
  virtual ZORTypeKind GetElementType() const = 0;
  // Parameter type of a scalar attribute ("LENGTH", "Real", "Integer", ...), else empty.
  virtual const ZORString& GetParmTypeName() const = 0;
  // Enumeration of an enumerated integer, else null.
  virtual ZORIEnumere_var GetEnumeration() const = 0;
};

class ZORISpecObject : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORISpecObject)
 public:
  virtual ZORUnicodeString GetName() const = 0;
  virtual const ZORString& GetTypeName() const = 0;
  // TRUE when the object is of the feature type iType or derives from it.
  virtual unsigned char IsSubTypeOf(const ZORString& iType) const = 0;
  // The holder, the startup it was instantiated from, the object whose resource file holds its
  // texts; each a new handle, null when absent.
  virtual ZORISpecObject_var GetFather() const = 0;
  virtual ZORISpecObject_var GetReferenceObject() const = 0;
  virtual ZORISpecObject_var GetResourceOwnerObject() const = 0;
  // Name under which the feature's resource texts are found (its catalog name).
  virtual ZORString GetResourceName() const = 0;
};

class ZORISpecAttrAccess : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORISpecAttrAccess)
 public:
  // All keys in declaration order.
  virtual HRESULT ListAttrKeys(ZORListValZORISpecAttrKey_var& oKeys) const = 0;
  // A number that changes whenever the keys ListAttrKeys answers change, so that a caller can
  // keep what it worked out from them without listing them again.
  virtual unsigned long GetAttrKeysRevision() const = 0;
  // Key of an attribute, null when the object has none of that name.
  virtual ZORISpecAttrKey_var GetAttrKey(const ZORString& iName) const = 0;
  // Value object of an attribute: the parameter of a scalar, the enumeration of an enumerated
  // integer, the object of a spec-object attribute (null when empty). E_INVALIDARG for an
  // unknown name or a list.
  virtual HRESULT GetValueAsObject(const ZORString& iName, ZORBaseUnknown_var& oValue) const = 0;
};

class ZORIAlias : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIAlias)
 public:
  virtual ZORUnicodeString GetAlias() const = 0;
  // Renames the feature. E_INVALIDARG, and no change, for a name its model could not save: an
  // empty one, one holding a backslash (it separates the names of a path) or the name of
  // another feature of the same father.
  virtual HRESULT SetAlias(const ZORUnicodeString& iName) = 0;
  // As above; a refused name's reason goes to oReason (a sentence without its full stop).
  virtual HRESULT SetAlias(const ZORUnicodeString& iName, ZORUnicodeString& oReason) = 0;
};
ZOR_DECLARE_VAR(ZORISpecAttrAccess)
ZOR_DECLARE_VAR(ZORIAlias)

class ZORISamBasicComponent : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORISamBasicComponent)
 public:
  // The feature the component belongs to (null when it belongs to none).
  virtual HRESULT GetDefinedEntity(ZORISpecObject_var& oEntity) const = 0;
  // Value object of an attribute (see ZORISpecAttrAccess::GetValueAsObject); the three flags
  // are accepted for compatibility and have no effect.
  virtual HRESULT GetBaseUnknownValue(ZORBaseUnknown_var& oValue, const ZORString& iName,
                                      int iFlag1 = 1, int iFlag2 = 1, int iFlag3 = 1) const = 0;
  // An integer or boolean attribute. An empty name designates "Values".
  virtual HRESULT GetIntegerValue(int& oValue, const ZORString& iName = ZORString()) const = 0;
  virtual HRESULT SetIntegerValue(int iValue, const ZORString& iName = ZORString()) = 0;
};
ZOR_DECLARE_VAR(ZORISamBasicComponent)

// Table of a basic component: columns of values, rows and columns numbered from 1. Doubles
// are SI; texts are expressed in the column's unit (its unit text) when the magnitude knows
// that unit, else in SI. An empty cell reads "" and ZOREmptyCellValue; a row past the end of
// a column reads as an empty cell.
class ZORISimBCTable : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORISimBCTable)
 public:
  virtual HRESULT GetColumnAttributeNames(ZORListValZORString& oNames) const = 0;
  virtual int GetNumberOfColumns() const = 0;
  // Number of values of a column (-1 for a bad column).
  virtual int GetNumberOfValues(int iColumn) const = 0;
  // Magnitude name (empty for an integer column) and unit text (possibly empty).
  virtual HRESULT GetColumnMagnitudeName(int iColumn, ZORString& oName) const = 0;
  virtual HRESULT GetColumnUnit(int iColumn, ZORUnicodeString& oUnit) const = 0;

  virtual HRESULT GetColumnValues(int iColumn, ZORListValZORUnicodeString& oTexts) const = 0;
  // The column becomes exactly these values; an empty text is an empty cell. E_INVALIDARG and
  // no change when a text does not read.
  virtual HRESULT SetColumnValues(int iColumn, const ZORListValZORUnicodeString& iTexts) = 0;
  virtual HRESULT AppendValue(int iColumn, const ZORUnicodeString& iText) = 0;
  virtual HRESULT GetColumnDoubleValues(int iColumn, ZORRawColldouble& oValues) const = 0;
  // E_FAIL (negative) on an integer column.
  virtual HRESULT SetColumnDoubleValues(int iColumn, const ZORRawColldouble& iValues) = 0;
  virtual HRESULT SetColumnIntegerValues(int iColumn, const ZORRawCollint& iValues) = 0;

  virtual HRESULT GetValue(int iRow, int iColumn, ZORUnicodeString& oText) const = 0;
  virtual HRESULT GetDoubleValue(int iRow, int iColumn, double& oValue) const = 0;
  // Sets one value from text (normalised: "1e3" reads back "1000"); a row past the end pads
  // the column with empty cells. An empty text empties the cell.
  virtual HRESULT SetValue(int iRow, int iColumn, const ZORUnicodeString& iText) = 0;
  // Deletes the rows of the (sorted) list from every column; later rows move up. Unsorted or
  // repeated row numbers are accepted; numbers outside the table are ignored.
  virtual HRESULT DeleteRows(const ZORRawCollint& iRows) = 0;
  virtual HRESULT DeleteAllValues() = 0;
};
ZOR_DECLARE_VAR(ZORISimBCTable)

// =============================================================================================
// Implementation classes (used by the model builder; module code uses the interfaces).

// Feature types of one model: each type has a parent; the built-in roots are always present:
// "ZORFeature" and under it "ZORSimBasicComponent" with "ZORSimBCValues",
// "ZORSimBCDataSwitcher", "ZORSimBCDataTable", "ZORSimBCDataLists" and "ZORSimBCColumn".
class ZORFeatureCatalog : public std::enable_shared_from_this<ZORFeatureCatalog> {
 public:
  // Always held by a std::shared_ptr (features keep their catalog).
  static std::shared_ptr<ZORFeatureCatalog> Create();
  ZORFeatureCatalog();
  ZORFeatureCatalog(const ZORFeatureCatalog&) = delete;
  ZORFeatureCatalog& operator=(const ZORFeatureCatalog&) = delete;
  ~ZORFeatureCatalog();

  // False with a reason when the type exists already or the parent does not.
  bool DeclareType(const ZORString& iName, const ZORString& iParent, std::string& oError);
  bool HasType(const ZORString& iName) const;
  bool IsBuiltinType(const ZORString& iName) const;
  ZORString GetParentType(const ZORString& iName) const;
  // The type then its ancestors.
  std::vector<std::string> GetAncestry(const ZORString& iName) const;
  bool Derives(const ZORString& iType, const ZORString& iBase) const;
  // Derives(iType, "ZORSimBCDataSwitcher"), with one look-up.
  bool IsSwitcherType(const ZORString& iType) const;
  // Declared (non built-in) types in declaration order.
  const std::vector<std::string>& GetDeclaredTypes() const { return _declared; }

  // A new feature of a declared type, of the implementation class its type derives from.
  // Null when the type is unknown.
  ZORVar<ZORSpecObject> CreateFeature(const ZORString& iType, const ZORUnicodeString& iName);

  // Enumerations by name.
  bool DeclareEnumeration(const ZORString& iName, const ZORListValZORString& iNames,
                          const ZORListValZORUnicodeString& iTexts, std::string& oError);
  ZORIEnumere_var FindEnumeration(const ZORString& iName) const;
  const std::vector<std::string>& GetEnumerationNames() const { return _enumOrder; }

  // Startups: the templates features are instantiated from, by name.
  bool AddStartup(ZORSpecObject* iStartup, std::string& oError);
  ZORVar<ZORSpecObject> FindStartup(const ZORString& iName) const;
  const std::vector<ZORVar<ZORSpecObject>>& GetStartups() const { return _startups; }
  // A deep copy of the startup, named after it, whose reference object is the startup.
  ZORVar<ZORSpecObject> Instantiate(const ZORString& iStartup);
  // Drops the startups and the edit history (their features hold this catalog: this breaks
  // the cycle).
  void ReleaseStartups();

  // The model's edit history, null until EnableEditHistory (a model does so once built, so
  // that loading records nothing).
  ZOREditHistory* GetEditHistory() const { return _history.get(); }
  ZOREditHistory& EnableEditHistory();

  ZORNveScale GetScale() const { return _scale; }
  void SetScale(ZORNveScale iScale) { _scale = iScale; }

  // Objects other components keep for the model's lifetime, by key (one reference each; null
  // removes). They must not hold the model's features, or the model would never go.
  ZORBaseUnknown* GetAttachedObject(const std::string& iKey) const;
  void SetAttachedObject(const std::string& iKey, ZORBaseUnknown* iObject);

  // The attribute keys of the catalog's features, one per distinct declaration (keys never
  // change, so features share them).
  ZORAttrKeyPool& GetKeyPool() { return *_keys; }

 private:
  // A type's parent, and one bit per built-in type it is or derives from (built-in bases are
  // then told with one look-up).
  struct TypeRecord {
    std::string parent;
    unsigned builtins = 0;
    unsigned self = 0;  // the bit of a built-in type
  };
  std::unordered_map<std::string, TypeRecord> _types;
  std::vector<std::string> _declared;
  std::unordered_map<std::string, ZORIEnumere_var> _enums;
  std::vector<std::string> _enumOrder;
  std::vector<ZORVar<ZORSpecObject>> _startups;
  std::unordered_map<std::string, size_t> _startupIndex;  // by name when added
  ZORNveScale _scale = ZORNveScaleNormal;
  std::unordered_map<std::string, ZORBaseUnknown_var> _attached;
  std::unique_ptr<ZORAttrKeyPool> _keys;
  std::unique_ptr<ZOREditHistory> _history;
};

// A feature: implements the spec-object interfaces; attributes in declaration order.
class ZORSpecObject : public virtual ZORISpecObject,
                      public virtual ZORISpecAttrAccess,
                      public virtual ZORIAlias {
  ZOR_DECLARE_CLASS(ZORSpecObject)
 public:
  ZORSpecObject(std::shared_ptr<ZORFeatureCatalog> iCatalog, const ZORString& iType,
                const ZORUnicodeString& iName);
  ~ZORSpecObject() override;
  // Features, of every class, take pooled slots (the size given is the object's class's).
  static void* operator new(size_t iSize) { return zorfeature::AllocateSlot(iSize); }
  static void operator delete(void* iSlot, size_t iSize) { zorfeature::FreeSlot(iSlot, iSize); }

  // --- ZORISpecObject
  ZORUnicodeString GetName() const override { return _name; }
  const ZORString& GetTypeName() const override { return _type; }
  unsigned char IsSubTypeOf(const ZORString& iType) const override;
  ZORISpecObject_var GetFather() const override;
  ZORISpecObject_var GetReferenceObject() const override;
  ZORISpecObject_var GetResourceOwnerObject() const override;
  ZORString GetResourceName() const override;
  // --- ZORISpecAttrAccess
  HRESULT ListAttrKeys(ZORListValZORISpecAttrKey_var& oKeys) const override;
  unsigned long GetAttrKeysRevision() const override;
  ZORISpecAttrKey_var GetAttrKey(const ZORString& iName) const override;
  HRESULT GetValueAsObject(const ZORString& iName, ZORBaseUnknown_var& oValue) const override;
  // --- ZORIAlias
  ZORUnicodeString GetAlias() const override { return _name; }
  HRESULT SetAlias(const ZORUnicodeString& iName) override;
  HRESULT SetAlias(const ZORUnicodeString& iName, ZORUnicodeString& oReason) override;

  std::vector<std::string> GetExtensionTypes() const override;

  // --- Declaration (model builder). Each answers false with a reason on a duplicate name or
  // a wrong value; nothing is changed then.
  struct AttrDecl {
    ZORString name;
    ZORTypeKind kind = tk_unknown;
    ZORTypeKind elementKind = tk_unknown;  // tk_list only
    ZORString parmType;                    // tk_double: "Real" or a magnitude name
    ZORIEnumere_var enumeration;           // tk_integer, optional
  };
  bool DeclareAttribute(AttrDecl iDecl, std::string& oError);
  // A declaration seen through views: a key the catalog has already is found without copying
  // a text (the model reader declares its attributes so).
  struct AttrDeclView {
    std::string_view name;
    ZORTypeKind kind = tk_unknown;
    ZORTypeKind elementKind = tk_unknown;
    std::string_view parmType;
    ZORIEnumere* enumeration = nullptr;
  };
  bool DeclareAttribute(const AttrDeclView& iDecl, std::string& oError);
  // Declares a scalar attribute (double, integer, boolean, string) with its first value, as
  // DeclareAttribute then the kind's setter and SetDoubleFromText would: a double's, an
  // integer's or a boolean's number (0 or 1), a string's text, a double's source text (kept
  // unless iFormula). E_FAIL with oError when the declaration is refused; E_INVALIDARG when
  // the value is (the attribute then stays declared with its default value, as after a
  // refused write); iFormula then marks the value driven by a formula.
  HRESULT DeclareValue(const AttrDeclView& iDecl, double iNumber, std::string_view iText,
                       bool iFormula, std::string& oError);
  bool HasAttribute(const ZORString& iName) const { return FindAttr(iName) != nullptr; }

  // --- Typed values (QELFeaObjectAccess and the model use these). E_INVALIDARG for an unknown
  // attribute or one of another kind.
  HRESULT GetScalarParm(const ZORString& iName, ZORINveParm_var& oParm) const;
  HRESULT GetDouble(const ZORString& iName, double& oValue) const;
  HRESULT SetDouble(const ZORString& iName, double iValue);
  // A double with the text it was read from ("12mm"), kept (GetDoubleText) until the value
  // changes, so that a model file writes back what its user wrote.
  HRESULT SetDoubleFromText(const ZORString& iName, double iValue, const std::string& iText);
  // The source text of a double that has not changed since it was read; empty otherwise.
  std::string GetDoubleText(const ZORString& iName) const;
  HRESULT GetInteger(const ZORString& iName, int& oValue) const;  // integers and booleans
  HRESULT SetInteger(const ZORString& iName, int iValue);         // enumerated: 0..N
  HRESULT GetBoolean(const ZORString& iName, bool& oValue) const;
  HRESULT SetBoolean(const ZORString& iName, bool iValue);
  HRESULT GetString(const ZORString& iName, ZORUnicodeString& oValue) const;
  HRESULT SetString(const ZORString& iName, const ZORUnicodeString& iValue);
  // tk_component and tk_specobject. A component attribute adopts the object (its father
  // becomes this feature, and the previous object is released from it).
  HRESULT GetSpecObject(const ZORString& iName, ZORISpecObject_var& oObject) const;
  HRESULT SetSpecObject(const ZORString& iName, ZORSpecObject* iObject);
  HRESULT GetListString(const ZORString& iName, ZORListValZORString& oValues) const;
  HRESULT SetListString(const ZORString& iName, const ZORListValZORString& iValues);
  HRESULT GetListObjects(const ZORString& iName, ZORListValZORISpecObject_var& oObjects) const;
  // Appends to a list of spec objects, which adopts the object. E_INVALIDARG when the object
  // is held by another feature or holds this one. (Names are not checked here: the model
  // builder keeps the names of a feature's sub-features unique.)
  HRESULT AppendListObject(const ZORString& iName, ZORSpecObject* iObject);

  // The sub-features this feature owns (component attributes, then lists), in attribute order.
  std::vector<ZORSpecObject*> GetOwnedFeatures() const;
  // An owned sub-feature by name (the first in attribute order), or null. A feature of many
  // sub-features looked up a few times keeps them indexed by name until they change.
  ZORSpecObject* FindOwnedFeature(const ZORUnicodeString& iName) const;
  // The feature a component or spec-object attribute owns; null when it is empty or refers to
  // a feature held elsewhere (even one held by another attribute of this feature).
  ZORSpecObject* GetHeldObject(const ZORString& iName) const;

  // --- Identity and resources (model builder).
  // The name without a copy (GetName answers a new string).
  const ZORUnicodeString& GetNameRef() const { return _name; }
  ZORSpecObject* GetFatherObject() const;
  void SetReferenceObject(ZORISpecObject* iStartup) { Extra().reference = iStartup; }
  void SetResourceOwnerObject(ZORISpecObject* iOwner) { Extra().resourceOwner = iOwner; }
  const ZORString& GetResourceFile() const;
  void SetResourceFile(const ZORString& iCatalog) { Extra().resourceFile = iCatalog; }
  const ZORString& GetOwnResourceName() const;
  void SetResourceName(const ZORString& iName) { Extra().resourceName = iName; }
  // An entity is the feature its basic components belong to (GetDefinedEntity).
  bool IsEntity() const { return _entity; }
  void SetEntity(bool iEntity) { _entity = iEntity; }
  const std::shared_ptr<ZORFeatureCatalog>& GetCatalog() const { return _catalog; }

  // A deep copy (attributes, owned sub-features, table values); no father.
  virtual ZORVar<ZORSpecObject> Clone() const;

  // Called after a scalar attribute changed value.
  virtual void OnAttributeChanged(const ZORString& iName);

 protected:
  friend class ZORFeatureEdit;
  struct Attr;
  Attr* FindAttr(const ZORString& iName) const { return FindAttr(std::string_view(iName.str())); }
  Attr* FindAttr(std::string_view iName) const;
  // DeclareAttribute's work: the new attribute, or null with the reason.
  Attr* AddAttribute(const AttrDeclView& iDecl, std::string& oError);
  void CopyInto(ZORSpecObject& oCopy) const;

 private:
  void Adopt(ZORSpecObject* iChild);
  void Disown(ZORSpecObject* iChild);
  // Edit history records (ZOREditHistory.cpp), each after its write: what the write replaced.
  void RecordRename(const ZORUnicodeString& iOldName);
  void RecordHeldObject(const ZORString& iAttr, ZORVar<ZORSpecObject> iOwned,
                        ZORBaseUnknown_WR iReferenced);
  void RecordStrings(const ZORString& iAttr, std::vector<ZORString> iOld);
  void RecordAppended(const ZORString& iAttr, const ZORSpecObject& iObject);

 protected:
  // True when writes are recorded (the model has a history that is not replaying).
  bool IsRecordingEdits() const;
  bool IsReplayingEdits() const;

 private:
  std::shared_ptr<ZORFeatureCatalog> _catalog;
  ZORString _type;
  ZORUnicodeString _name;
  ZORBaseUnknown_WR _father;
  // The startup and resources, which few features have: kept aside so that features stay small.
  struct Extras {
    ZORISpecObject_var reference;
    ZORBaseUnknown_WR resourceOwner;
    ZORString resourceFile;
    ZORString resourceName;
  };
  Extras& Extra();
  std::unique_ptr<Extras> _extras;
  bool _entity = false;
  mutable unsigned char _ownedScans = 0;  // look-ups by scanning since the sub-features changed
  std::vector<Attr, zorfeature::SlotAllocator<Attr>> _attrs;
  // Attributes by name, looked up through views (many attributes only).
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view iName) const { return std::hash<std::string_view>()(iName); }
  };
  using AttrIndex = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;
  std::unique_ptr<AttrIndex> _attrIndex;
  // Owned sub-features by name (many of them, looked up again and again), dropped when one
  // joins, leaves or is renamed (Adopt, Disown, SetAlias); a hit is checked against the
  // feature, a miss scans.
  mutable std::unique_ptr<std::unordered_map<std::string, ZORSpecObject*>> _ownedIndex;
};

// A basic component; components of "ZORSimBCDataSwitcher" (or a derived type) replace their
// "Data" object when "Values" changes: by a new instance of the startup that "Startups" names
// for the new choice, or by none when that startup is empty.
class ZORBasicComponent : public ZORSpecObject, public virtual ZORISamBasicComponent {
  ZOR_DECLARE_CLASS(ZORBasicComponent)
 public:
  ZORBasicComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog, const ZORString& iType,
                    const ZORUnicodeString& iName);
  // iSwitcher: whether the type is a data switcher's (the catalog, creating it, knows).
  ZORBasicComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog, const ZORString& iType,
                    const ZORUnicodeString& iName, bool iSwitcher);

  HRESULT GetDefinedEntity(ZORISpecObject_var& oEntity) const override;
  HRESULT GetBaseUnknownValue(ZORBaseUnknown_var& oValue, const ZORString& iName, int iFlag1 = 1,
                              int iFlag2 = 1, int iFlag3 = 1) const override;
  HRESULT GetIntegerValue(int& oValue, const ZORString& iName = ZORString()) const override;
  HRESULT SetIntegerValue(int iValue, const ZORString& iName = ZORString()) override;

  bool IsDataSwitcher() const { return _switcher; }
  // Makes "Data" match the current choice (used after loading a switcher without "Data").
  HRESULT ReplaceSwitcherData();

  ZORVar<ZORSpecObject> Clone() const override;
  void OnAttributeChanged(const ZORString& iName) override;

 private:
  bool _switcher;  // the type never changes
  bool _replacing = false;
};

// A table component ("ZORSimBCDataTable", "ZORSimBCDataLists"): answers ZORISimBCTable. Each
// column also has a spec object of type "ZORSimBCColumn" named after it in the list "Values".
class ZORBCTableComponent : public ZORBasicComponent, public virtual ZORISimBCTable {
  ZOR_DECLARE_CLASS(ZORBCTableComponent)
 public:
  ZORBCTableComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog, const ZORString& iType,
                      const ZORUnicodeString& iName);

  // Declares a column: a magnitude name and unit text, or an integer column (empty
  // magnitude). False with a reason on a duplicate name, an unknown magnitude or a unit on an
  // integer column. A unit text that is no unit of the magnitude is kept as the column's
  // unit text, its values then read and write in SI. A column declaring no unit shows and
  // reads its texts in the magnitude's current unit; a text may name any unit of the
  // magnitude ("175 GPa").
  bool DeclareColumn(const ZORString& iName, const ZORString& iMagnitude,
                     const ZORUnicodeString& iUnit, std::string& oError);
  bool IsIntegerColumn(int iColumn) const;
  // The unit text the column was declared with (GetColumnUnit answers the unit it shows: this
  // one, or the current unit of its magnitude when it declares none).
  HRESULT GetDeclaredColumnUnit(int iColumn, ZORUnicodeString& oUnit) const;
  // Raw stored values of a column (SI; ZOREmptyCellValue for an empty cell).
  const std::vector<double>* GetStoredColumn(int iColumn) const;
  bool SetStoredColumn(int iColumn, std::vector<double> iValues, std::string& oError);
  // Inserts a copy of row iRow below it in every column, as one edit; a column shorter than
  // iRow is padded with empty cells to iRow + 1 values. E_INVALIDARG for a row below 1.
  HRESULT InsertRowCopy(int iRow);

  // --- ZORISimBCTable
  HRESULT GetColumnAttributeNames(ZORListValZORString& oNames) const override;
  int GetNumberOfColumns() const override { return static_cast<int>(_columns.size()); }
  int GetNumberOfValues(int iColumn) const override;
  HRESULT GetColumnMagnitudeName(int iColumn, ZORString& oName) const override;
  HRESULT GetColumnUnit(int iColumn, ZORUnicodeString& oUnit) const override;
  HRESULT GetColumnValues(int iColumn, ZORListValZORUnicodeString& oTexts) const override;
  HRESULT SetColumnValues(int iColumn, const ZORListValZORUnicodeString& iTexts) override;
  HRESULT AppendValue(int iColumn, const ZORUnicodeString& iText) override;
  HRESULT GetColumnDoubleValues(int iColumn, ZORRawColldouble& oValues) const override;
  HRESULT SetColumnDoubleValues(int iColumn, const ZORRawColldouble& iValues) override;
  HRESULT SetColumnIntegerValues(int iColumn, const ZORRawCollint& iValues) override;
  HRESULT GetValue(int iRow, int iColumn, ZORUnicodeString& oText) const override;
  HRESULT GetDoubleValue(int iRow, int iColumn, double& oValue) const override;
  HRESULT SetValue(int iRow, int iColumn, const ZORUnicodeString& iText) override;
  HRESULT DeleteRows(const ZORRawCollint& iRows) override;
  HRESULT DeleteAllValues() override;

  ZORVar<ZORSpecObject> Clone() const override;

 private:
  friend class ZORTableEdit;
  struct Column {
    ZORString name;
    ZORString magnitudeName;  // empty: integer column
    ZORUnicodeString unitText;
    ZORINveUnit_var unit;            // the declared unit, null: none, unknown or an integer column
    ZORINveMagnitude_var magnitude;  // null: integer column
    std::vector<double> values;
  };
  const Column* GetColumn(int iColumn) const;
  Column* GetColumn(int iColumn);
  std::string ToText(const Column& iColumn, double iStored) const;
  bool FromText(const Column& iColumn, const std::string& iText, double& oStored) const;
  // Edit history records (ZOREditHistory.cpp), each after its write: what it replaced.
  bool RecordCell(int iColumn, int iRow, size_t iOldSize, double iOldValue);
  void RecordColumns(std::vector<std::pair<int, std::vector<double>>> iOld,
                     const std::string& iText);
  void RecordDeletedRows(std::vector<int> iRows, std::vector<std::vector<double>> iValues);
  void RecordColumnWrite(int iColumn, std::vector<double> iOld);
  void RecordInsertedRow(int iRow, std::vector<size_t> iOldSizes);
  // The unit texts are shown and read in: the declared one, else the magnitude's current unit
  // for the model's scale; null: SI (an unknown declared unit) or an integer column.
  ZORINveUnit_var ShownUnit(const Column& iColumn) const;

  std::vector<Column> _columns;
};

// =============================================================================================
// Typed attribute access on an object (a feature). A failure code means nothing was read or
// written; outputs are then left as they were.
class QELFeaObjectAccess {
 public:
  explicit QELFeaObjectAccess(ZORBaseUnknown* iObject);
  template <class T>
  QELFeaObjectAccess(const ZORVar<T>& iObject)
      : QELFeaObjectAccess(static_cast<ZORBaseUnknown*>(iObject.get())) {}

  HRESULT GetBoolean(const ZORString& iName, unsigned char& oValue, int iFlag = 0) const;
  HRESULT SetBoolean(const ZORString& iName, unsigned char iValue, int iFlag = 0);
  HRESULT GetInteger(const ZORString& iName, int& oValue, int iFlag = 0) const;
  HRESULT SetInteger(const ZORString& iName, int iValue, int iFlag = 0);
  // The stored integer whatever enumeration it has.
  HRESULT GetSimpleInteger(const ZORString& iName, int& oValue, int iFlag = 0) const;
  HRESULT GetDouble(const ZORString& iName, double& oValue, int iFlag = 0) const;
  HRESULT SetDouble(const ZORString& iName, double iValue, int iFlag = 0);
  HRESULT GetString(const ZORString& iName, ZORUnicodeString& oValue, int iFlag = 0) const;
  HRESULT SetString(const ZORString& iName, const ZORUnicodeString& iValue, int iFlag = 0);
  HRESULT GetParameter(const ZORString& iName, ZORINveParm_var& oParm) const;
  // Null object (and S_OK) when the attribute is empty.
  HRESULT GetSpecObject(const ZORString& iName, ZORISpecObject_var& oObject, int iFlag = 0) const;
  HRESULT GetListString(const ZORString& iName, ZORListValZORString& oValues) const;
  HRESULT GetListSpecObjects(const ZORString& iName, ZORListValZORISpecObject_var& oObjects) const;
  // The element of a list attribute with that name. iRecursive also searches the same list
  // attribute of the elements, depth first; iCaseSensitive compares names exactly (else
  // ignoring ASCII case). E_FAIL (null object) when no element has the name.
  HRESULT GetObjectFromListByName(const ZORString& iListName, const ZORUnicodeString& iElementName,
                                  ZORISpecObject_var& oObject, unsigned char iRecursive = FALSE,
                                  unsigned char iCaseSensitive = TRUE) const;

 private:
  ZORSpecObject* _object = nullptr;
  ZORBaseUnknown_var _hold;
};

// The parameter of an attribute, or null.
ZORINveParm_var ZORNve_GetParm(ZORISpecAttrAccess* iAccess, ZORISpecAttrKey* iKey, int iFlag = 1);
// Name of the object's resource catalog, empty when it has none.
HRESULT ZORSpecResourceFile(ZORBaseUnknown* iObject, ZORString& oName);

// =============================================================================================
// Resource texts of features (read through ZORMsgCatalog).
class ZORSimBCNlsServices {
 public:
  // The prefix of an object's resource keys: its name.
  static ZORUnicodeString GetResourceNamePrefix(ZORBaseUnknown* iObject);
  // Text of iKey for iObject in iCatalog: the keys "<prefix>.<iKey>" then "<iKey>". S_OK with
  // the text; E_FAIL with oValue = iDefault when neither has a non-empty text.
  static HRESULT GetResourceValue(ZORBaseUnknown* iObject, const ZORString& iCatalog,
                                  const ZORString& iKey, const ZORUnicodeString& iDefault,
                                  ZORUnicodeString& oValue);
  // The same in the context of an entity: in the entity's UI catalog the keys
  // "<R>.<prefix>.<iKey>" (R the entity's reference name) and "<prefix>.<iKey>", then the
  // object's own catalog as above.
  static HRESULT GetResourceValue(ZORBaseUnknown* iObject, ZORISpecObject* iEntity,
                                  const ZORString& iKey, const ZORUnicodeString& iDefault,
                                  ZORUnicodeString& oValue);
};

class ZORSimNlsServices {
 public:
  // TRUE and the catalog name when the object has a UI resource file.
  static unsigned char GetResourceFileUI(ZORBaseUnknown* iObject, ZORString& oCatalog);
};

class ZORSimBasicCompServices {
 public:
  // Reference name of a feature: the name of its reference object (startup) when it has one,
  // else its feature type. E_FAIL for an object that is not a feature.
  static HRESULT GetReferenceName(ZORBaseUnknown* iObject, ZORString& oName);
};

// =============================================================================================
// Edit history: one per model (its feature catalog). Every write of the model's features
// through the feature modeler (parameter values, renames, held or referenced objects, string
// lists, list elements appended, table cells, columns, deleted rows, cleared tables) is
// recorded, whoever writes it: a panel, a script or a program. A step groups the writes of one
// user action (ZOREditGroup); a write outside any group is a step of its own, together with
// what it causes (a switcher's choice and its new "Data"). A step keeps what it changed and
// swaps it back, so undo restores the identical values, texts, rows and objects, and redo
// replays the step exactly. A new step clears the redo steps. The history keeps at most
// GetMaxSteps() steps (1,000) and GetMaxBytes() bytes (256 MiB) of kept values, dropping the
// oldest steps first; the newest step is always kept, even when it alone is larger.

// What an undo or a redo changed: a feature and the name of what changed in it (an attribute
// name, "Alias" for its name, "_All" for the contents of a table). The feature lives at least
// as long as the call to the listeners.
struct ZOREditChange {
  ZORSpecObject* feature = nullptr;
  ZORString name;
};

class ZOREditHistory {
 public:
  // The history of the model an object (a feature or an attribute's parameter) belongs to;
  // null when it has none.
  static ZOREditHistory* Of(ZORBaseUnknown* iObject);

  ZOREditHistory();
  ZOREditHistory(const ZOREditHistory&) = delete;
  ZOREditHistory& operator=(const ZOREditHistory&) = delete;
  ~ZOREditHistory();

  bool CanUndo() const;
  bool CanRedo() const;
  // The description of the step Undo / Redo would take back / replay (empty when none).
  std::string GetUndoText() const;
  std::string GetRedoText() const;
  // Takes back the newest step (replays the newest undone step); false when there is none
  // or while a group is open. oText: the step's description.
  bool Undo(std::string* oText = nullptr);
  bool Redo(std::string* oText = nullptr);
  size_t GetUndoCount() const;
  size_t GetRedoCount() const;
  // Bytes the steps keep (the values they hold, their entries and descriptions).
  size_t GetBytes() const;
  void SetLimits(size_t iMaxSteps, size_t iMaxBytes);
  size_t GetMaxSteps() const { return _maxSteps; }
  size_t GetMaxBytes() const { return _maxBytes; }
  // Forgets every step (the model stays as it is).
  void Clear();

  // Identifies the model's state: it moves with every recorded step and comes back to an
  // earlier number when undo or redo brings the model back to that state. 0: as loaded.
  unsigned long long GetStateId() const;

  // Listeners run after a step is recorded (no changes given), undone or redone (the changes
  // it made, in the order they were applied).
  enum class Event { Recorded, Undone, Redone };
  using Listener = std::function<void(Event, const std::vector<ZOREditChange>&)>;
  int AddListener(Listener iListener);
  void RemoveListener(int iCookie);

  // --- For the feature modeler.
  class Entry {
   public:
    virtual ~Entry() = default;
    // Exchanges the model's current state with the state the entry keeps (undo and redo
    // both: applied last first to undo, first to last to redo).
    virtual void Swap() = 0;
    virtual size_t GetBytes() const = 0;
    virtual void ListChanges(std::vector<ZOREditChange>& oChanges) const = 0;
  };
  // False while an undo or redo applies its entries (their writes are not recorded again).
  bool IsRecording() const { return !_replaying; }
  bool IsReplaying() const { return _replaying; }
  // Records an entry (already applied) with its description.
  void Record(std::unique_ptr<Entry> iEntry, std::string iText);
  void OpenGroup(const std::string& iText);
  void CloseGroup();

 private:
  struct Step;
  void Push(Step&& iStep);
  void Trim();
  void Notify(Event iEvent, const std::vector<ZOREditChange>& iChanges);

  std::vector<std::unique_ptr<Step>> _undo;  // oldest first
  std::vector<std::unique_ptr<Step>> _redo;  // newest undone last
  std::unique_ptr<Step> _open;               // the open group
  int _depth = 0;
  bool _replaying = false;
  size_t _maxSteps = 1000;
  size_t _maxBytes = size_t(256) << 20;
  size_t _bytes = 0;
  unsigned long long _nextId = 1;
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextCookie = 1;
};

// One user action's writes as one step: open it around the action (a typed field, a choice,
// an import, a paste) on any object of the model. Groups nest (the outermost makes the step);
// an empty group records nothing. iText describes the step ("Import elastic.xlsx into
// ElasticProperties"); empty: the description of its first write. Without a history (an
// object of no model), it does nothing.
// "Import elastic.xlsx into ElasticProperties": the description of a table import's step.
std::string ZOREditImportText(const std::string& iPath, ZORBaseUnknown* iTable);

class ZOREditGroup {
 public:
  ZOREditGroup(ZORBaseUnknown* iObject, const std::string& iText = std::string());
  template <class T>
  ZOREditGroup(const ZORVar<T>& iObject, const std::string& iText = std::string())
      : ZOREditGroup(static_cast<ZORBaseUnknown*>(iObject.get()), iText) {}
  explicit ZOREditGroup(ZOREditHistory* iHistory, const std::string& iText = std::string());
  ZOREditGroup(const ZOREditGroup&) = delete;
  ZOREditGroup& operator=(const ZOREditGroup&) = delete;
  ~ZOREditGroup();

 private:
  ZOREditHistory* _history;
};
