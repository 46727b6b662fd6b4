// Implementation classes the feature modeler's sources share (not part of its interface).
#pragma once

#include <array>
#include <cmath>
#include <map>

#include "ZORFeature.h"

class ZORNveUnitImpl : public virtual ZORINveUnit {
  ZOR_DECLARE_CLASS(ZORNveUnitImpl)
 public:
  // stored = value * factor + offset
  ZORNveUnitImpl(ZORString iMagnitude, ZORString iName, ZORUnicodeString iSymbol, double iFactor,
                 double iOffset)
      : _magnitude(std::move(iMagnitude)),
        _name(std::move(iName)),
        _symbol(std::move(iSymbol)),
        _factor(iFactor),
        _offset(iOffset),
        _divisor(DivisorOf(iFactor)) {}
  const ZORString& GetName() const override { return _name; }
  const ZORUnicodeString& GetSymbol() const override { return _symbol; }
  double Convert(double iStoredValue) const override {
    if (iStoredValue == ZOREmptyCellValue) return ZOREmptyCellValue;
    if (_divisor != 0.0) return (iStoredValue - _offset) * _divisor;
    return (iStoredValue - _offset) / _factor;
  }
  double ConvertToStored(double iValueInUnit) const override {
    if (iValueInUnit == ZOREmptyCellValue) return ZOREmptyCellValue;
    if (_divisor != 0.0) return iValueInUnit / _divisor + _offset;
    return iValueInUnit * _factor + _offset;
  }
  const ZORString& GetMagnitudeName() const override { return _magnitude; }

 private:
  // A factor that is the inverse of a whole number (1e-3 for mm) converts by dividing by that
  // number, which is exact where the factor itself is not: "12mm" is the double nearest 0.012.
  static double DivisorOf(double iFactor) {
    if (iFactor <= 0.0 || iFactor >= 1.0) return 0.0;
    const double inverse = std::round(1.0 / iFactor);
    return inverse < 9007199254740992.0 && std::fabs(1.0 / inverse - iFactor) <= 1e-15 * iFactor
               ? inverse
               : 0.0;
  }

  ZORString _magnitude, _name;
  ZORUnicodeString _symbol;
  double _factor, _offset;
  double _divisor;  // non-zero: values convert to stored by dividing by it
};

class ZORNveMagnitudeImpl : public virtual ZORINveMagnitude {
  ZOR_DECLARE_CLASS(ZORNveMagnitudeImpl)
 public:
  explicit ZORNveMagnitudeImpl(ZORString iName) : _name(std::move(iName)) {}
  void AddUnit(const char* iName, const char* iSymbol, double iFactor, double iOffset = 0.0);

  const ZORString& GetName() const override { return _name; }
  ZORINveUnit_var GetSIUnit() const override { return _units.empty() ? nullptr : _units.front(); }
  void ListUnits(ZORListValZORINveUnit_var& oUnits) const override;
  ZORINveUnit_var FindUnit(const ZORUnicodeString& iSymbol) const override;
  ZORINveUnit_var GetCurrentUnit(ZORNveScale iScale) const override;
  HRESULT SetCurrentUnit(ZORINveUnit* iUnit, ZORNveScale iScale) override;
  void ResetCurrentUnits() { _current.clear(); }

 private:
  ZORString _name;
  std::vector<ZORINveUnit_var> _units;
  std::map<ZORNveScale, ZORINveUnit_var> _current;
};

class ZORNveTypeImpl : public virtual ZORINveType {
  ZOR_DECLARE_CLASS(ZORNveTypeImpl)
 public:
  enum Family { Real, Integer, Boolean, String };
  ZORNveTypeImpl(ZORString iName, Family iFamily, ZORINveMagnitude_var iMagnitude)
      : _name(std::move(iName)), _family(iFamily), _magnitude(std::move(iMagnitude)) {}
  const ZORString& GetName() const override { return _name; }
  unsigned char IsStringType() const override { return _family == String; }
  unsigned char IsRealType() const override { return _family == Real; }
  ZORINveMagnitude_var GetMagnitude() const override { return _magnitude; }
  Family GetFamily() const { return _family; }

 private:
  ZORString _name;
  Family _family;
  ZORINveMagnitude_var _magnitude;
};

// A knowledge parameter. An attribute's parameter knows its feature (weakly), whose attribute
// bears the parameter's name, and tells the feature after every change.
class ZORNveParmImpl : public virtual ZORINveParm {
  ZOR_DECLARE_CLASS(ZORNveParmImpl)
 public:
  static void* operator new(size_t iSize) { return zorfeature::AllocateSlot(iSize); }
  static void operator delete(void* iSlot, size_t iSize) { zorfeature::FreeSlot(iSlot, iSize); }
  ZORNveParmImpl(ZORINveType_var iType, ZORUnicodeString iName);
  // iFamily: that of iType (spares the look-up).
  ZORNveParmImpl(ZORINveType_var iType, ZORNveTypeImpl::Family iFamily, ZORUnicodeString iName)
      : _type(std::move(iType)), _family(iFamily), _name(std::move(iName)) {}
  ZORINveType_var GetType() const override { return _type; }
  const ZORUnicodeString& GetName() const override { return _name; }
  double GetValue() const override;
  ZORUnicodeString Show() const override;
  HRESULT Valuate(double iValue) override;
  HRESULT ValuateFromString(const ZORUnicodeString& iText) override;
  unsigned char IsDrivenByFormula() const override { return _formula; }
  void SetDrivenByFormula(bool iDriven) override { _formula = iDriven; }
  int AddModifyListener(std::function<void()> iListener) override;
  void RemoveModifyListener(int iCookie) override;

  const std::string& GetText() const;
  // Reals: the text the value was read from ("12mm"), kept until the value changes; empty
  // when there is none.
  void SetSourceText(std::string iText);
  // The first value of a new attribute's parameter (no listeners, nothing recorded), written
  // as Valuate and ValuateFromString write it; true when it differs from the default (0, no
  // text), the change the feature is then told of.
  bool InitNumber(double iValue) {
    if (iValue == _number) return false;
    _number = iValue;
    if (_family == ZORNveTypeImpl::Real) _text.reset();
    return true;
  }
  bool InitText(std::string_view iText) {
    if (iText == GetText()) return false;
    SetText(std::string(iText));
    return true;
  }
  // The parameter of iOwner's attribute of the parameter's name.
  void Bind(ZORSpecObject* iOwner);
  ZORSpecObject* GetOwner() const;
  ZORNveTypeImpl::Family GetFamily() const { return _family; }
  // Copies value and formula flag (no listeners, no owner).
  void CopyValueFrom(const ZORNveParmImpl& iOther);
  // Exchanges the value with the one given and tells the feature and the listeners (the edit
  // history's undo and redo; formulas do not stop it).
  void SwapValue(double& ioNumber, std::unique_ptr<std::string>& ioText);

 private:
  // The history a change of the value is recorded in (null: none, or it is replaying).
  ZOREditHistory* RecordingHistory() const;
  // Records the change from the value given to the current one.
  void RecordChange(ZOREditHistory* iHistory, double iOldNumber,
                    std::unique_ptr<std::string> iOldText);
  void Changed();
  void SetText(std::string iText);

  // Listeners are rare: kept aside, so that a feature's many parameters stay small.
  struct Listeners {
    std::vector<std::pair<int, std::function<void()>>> calls;
    int nextCookie = 1;
  };

  ZORINveType_var _type;
  ZORNveTypeImpl::Family _family;  // of _type, which never changes
  bool _formula = false;
  ZORUnicodeString _name;
  double _number = 0.0;                // reals, integers, booleans
  std::unique_ptr<std::string> _text;  // strings, once set; reals: their source text, if any
  std::unique_ptr<Listeners> _listeners;
  ZORBaseUnknown_WR _owner;
  ZORSpecObject* _ownerObject = nullptr;  // valid while _owner is set
};
ZOR_DECLARE_VAR(ZORNveParmImpl)

class ZOREnumereImpl : public virtual ZORIEnumere {
  ZOR_DECLARE_CLASS(ZOREnumereImpl)
 public:
  ZOREnumereImpl(ZORString iName, ZORListValZORString iNames, ZORListValZORUnicodeString iTexts)
      : _name(std::move(iName)), _names(std::move(iNames)), _texts(std::move(iTexts)) {}
  const ZORString& GetName() const override { return _name; }
  int GetSize() const override { return _names.Size(); }
  const ZORListValZORUnicodeString& GetValueTexts() const override { return _texts; }
  const ZORListValZORString& GetValueNames() const override { return _names; }
  const ZORListValZORString* GetEnumStrings(ZORListValZORUnicodeString& oTexts) const override {
    oTexts = _texts;
    return &_names;
  }
  int LocateName(const ZORString& iName) const override { return _names.Locate(iName); }

 private:
  ZORString _name;
  ZORListValZORString _names;
  ZORListValZORUnicodeString _texts;
};

class ZORSpecAttrKeyImpl : public virtual ZORISpecAttrKey {
  ZOR_DECLARE_CLASS(ZORSpecAttrKeyImpl)
 public:
  // iType: the parameter type of a scalar (null for the other kinds).
  ZORSpecAttrKeyImpl(ZORSpecObject::AttrDecl iDecl, ZORINveType_var iType)
      : _decl(std::move(iDecl)), _type(std::move(iType)) {}
  ZORUnicodeString GetName() const override { return ZORUnicodeString(_decl.name); }
  ZORTypeKind GetType() const override { return _decl.kind; }
  ZORTypeKind GetElementType() const override { return _decl.elementKind; }
  const ZORString& GetParmTypeName() const override { return _decl.parmType; }
  ZORIEnumere_var GetEnumeration() const override { return _decl.enumeration; }
  const ZORSpecObject::AttrDecl& GetDecl() const { return _decl; }
  const ZORINveType_var& GetParmType() const { return _type; }

 private:
  ZORSpecObject::AttrDecl _decl;
  ZORINveType_var _type;
};

// The shared keys of a catalog, by declaration.
class ZORAttrKeyPool {
 public:
  // The key of a (valid, normalised) declaration, or null when the pool has none yet.
  ZORSpecAttrKeyImpl* Find(const ZORSpecObject::AttrDeclView& iDecl);
  // The key of a declaration the pool lacks, made with its parameter type.
  ZORVar<ZORSpecAttrKeyImpl> Add(const ZORSpecObject::AttrDeclView& iDecl, ZORINveType_var iType);

 private:
  // A declaration seen through views: a look-up copies no text; a stored signature views the
  // declaration its key holds. Compared kinds first, texts last.
  struct Signature {
    int kind, elementKind;
    const void* enumeration;
    std::string_view name, parmType;
    explicit Signature(const ZORSpecObject::AttrDecl& iDecl)
        : kind(iDecl.kind),
          elementKind(iDecl.elementKind),
          enumeration(iDecl.enumeration.get()),
          name(iDecl.name.str()),
          parmType(iDecl.parmType.str()) {}
    explicit Signature(const ZORSpecObject::AttrDeclView& iDecl)
        : kind(iDecl.kind),
          elementKind(iDecl.elementKind),
          enumeration(iDecl.enumeration),
          name(iDecl.name),
          parmType(iDecl.parmType) {}
    bool operator==(const Signature&) const = default;
  };
  struct Hash {
    size_t operator()(const Signature& iKey) const {
      return std::hash<std::string_view>()(iKey.name) ^ (static_cast<size_t>(iKey.kind) << 8) ^
             (static_cast<size_t>(iKey.elementKind) << 12) ^
             std::hash<const void*>()(iKey.enumeration);
    }
  };
  std::unordered_map<Signature, ZORVar<ZORSpecAttrKeyImpl>, Hash> _keys;
  // The keys handed out last (held by _keys): the features of a file repeat the same few
  // declarations, and comparing with a few costs less than hashing.
  std::array<ZORSpecAttrKeyImpl*, 4> _recent{};
  size_t _nextRecent = 0;
};

struct ZORSpecObject::Attr {
  // The elements of a list, kept aside: most attributes are scalars.
  struct List {
    std::vector<ZORString> strings;
    std::vector<ZORVar<ZORSpecObject>> objects;
  };
  ZORVar<ZORSpecAttrKeyImpl> key;
  ZORVar<ZORNveParmImpl> parm;   // scalars
  ZORVar<ZORSpecObject> owned;   // component, or a spec object this feature holds
  ZORBaseUnknown_WR referenced;  // a spec object held elsewhere
  std::unique_ptr<List> list;    // lists only

  const ZORSpecObject::AttrDecl& Decl() const { return key->GetDecl(); }
};

// Shared helpers.
namespace zorfeature {

bool ParseDouble(std::string_view iText, double& oValue, size_t& oUsed);
bool ParseInt(std::string_view iText, long long& oValue);
std::string_view Trim(std::string_view iText);
void ResetUnitSystems();
}  // namespace zorfeature
