// Typed attribute access, parameter lookup and the resource-text services.
#include <cctype>

#include "ZORCatalog.h"
#include "ZORFeatureInternal.h"

namespace {
// Goes through GetImpl() because iObject may be any interface of the feature; the cast then gives
// null for a null input or an implementation that is not a ZORSpecObject. The result is a raw
// pointer, so callers need something else to keep the feature alive.
ZORSpecObject* AsFeature(ZORBaseUnknown* iObject) {
  return iObject ? dynamic_cast<ZORSpecObject*>(iObject->GetImpl()) : nullptr;
}

// With case ignored, the length check must come first: the loop indexes b with a's range. "Mesh"
// and "mesh" then match, while "Mesh" and "Mesh1" fail on size alone.
bool SameName(const std::string& a, const std::string& b, bool iCaseSensitive) {
  if (iCaseSensitive) return a == b;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Compares all elements of one level before descending, so a direct element wins over a deeper one
// of the same name; among equals, the first in list order wins.
ZORSpecObject* FindInList(const ZORSpecObject* iHolder, const ZORString& iList,
                          const std::string& iName, bool iRecursive, bool iCaseSensitive) {
  ZORListValZORISpecObject_var elements;
  // An element lacking this list attribute lands here during recursion, which simply ends that
  // branch of the search.
  if (FAILED(iHolder->GetListObjects(iList, elements))) return nullptr;
  for (const auto& e : elements)
    if (SameName(e->GetName().str(), iName, iCaseSensitive)) return AsFeature(e.get());
  if (iRecursive)
    for (const auto& e : elements)
      if (ZORSpecObject* inner = AsFeature(e.get()))
        if (ZORSpecObject* found = FindInList(inner, iList, iName, true, iCaseSensitive))
          return found;
  return nullptr;
}

// A non-empty message of iKey in iCatalog.
bool Lookup(const ZORString& iCatalog, const std::string& iKey, ZORUnicodeString& oValue) {
  // oValue is written only on success, so callers can try several keys in turn on the same output.
  if (iCatalog.IsEmpty() || !ZORMsgCatalog::HasMessage(iCatalog, iKey)) return false;
  ZORUnicodeString text = ZORMsgCatalog::BuildMessage(iCatalog, iKey);
  if (text.IsEmpty()) return false;
  oValue = text;
  return true;
}
}  // namespace

// =============================================================================================
QELFeaObjectAccess::QELFeaObjectAccess(ZORBaseUnknown* iObject)
    : _object(AsFeature(iObject)), _hold(iObject) {}

// The feature works with bool and this interface with unsigned char, so the value passes through a
// local and oValue changes only on success.
HRESULT QELFeaObjectAccess::GetBoolean(const ZORString& iName, unsigned char& oValue, int) const {
  bool value = false;
  if (!_object) return E_FAIL;
  HRESULT rc = _object->GetBoolean(iName, value);
  if (SUCCEEDED(rc)) oValue = value ? TRUE : FALSE;
  return rc;
}

HRESULT QELFeaObjectAccess::SetBoolean(const ZORString& iName, unsigned char iValue, int) {
  return _object ? _object->SetBoolean(iName, iValue != 0) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetInteger(const ZORString& iName, int& oValue, int) const {
  return _object ? _object->GetInteger(iName, oValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::SetInteger(const ZORString& iName, int iValue, int) {
  return _object ? _object->SetInteger(iName, iValue) : E_FAIL;
}

// Takes the same route as GetInteger, so both answer the same number for an enumerated attribute.
HRESULT QELFeaObjectAccess::GetSimpleInteger(const ZORString& iName, int& oValue, int) const {
  return _object ? _object->GetInteger(iName, oValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetDouble(const ZORString& iName, double& oValue, int) const {
  return _object ? _object->GetDouble(iName, oValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::SetDouble(const ZORString& iName, double iValue, int) {
  return _object ? _object->SetDouble(iName, iValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetString(const ZORString& iName, ZORUnicodeString& oValue, int) const {
  return _object ? _object->GetString(iName, oValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::SetString(const ZORString& iName, const ZORUnicodeString& iValue, int) {
  return _object ? _object->SetString(iName, iValue) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetParameter(const ZORString& iName, ZORINveParm_var& oParm) const {
  return _object ? _object->GetScalarParm(iName, oParm) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetSpecObject(const ZORString& iName, ZORISpecObject_var& oObject,
                                          int) const {
  return _object ? _object->GetSpecObject(iName, oObject) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetListString(const ZORString& iName,
                                          ZORListValZORString& oValues) const {
  return _object ? _object->GetListString(iName, oValues) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetListSpecObjects(const ZORString& iName,
                                               ZORListValZORISpecObject_var& oObjects) const {
  return _object ? _object->GetListObjects(iName, oObjects) : E_FAIL;
}

HRESULT QELFeaObjectAccess::GetObjectFromListByName(const ZORString& iListName,
                                                    const ZORUnicodeString& iElementName,
                                                    ZORISpecObject_var& oObject,
                                                    unsigned char iRecursive,
                                                    unsigned char iCaseSensitive) const {
  if (!_object) return E_FAIL;
  ZORListValZORISpecObject_var probe;
  // FindInList answers null both for an unusable list and for an absent name. This probe tells
  // them apart: E_INVALIDARG for the list, E_FAIL for the name.
  if (FAILED(_object->GetListObjects(iListName, probe))) return E_INVALIDARG;
  ZORSpecObject* found =
      FindInList(_object, iListName, iElementName.str(), iRecursive != 0, iCaseSensitive != 0);
  if (!found) return E_FAIL;
  oObject = static_cast<ZORISpecObject*>(found);
  return S_OK;
}

// =============================================================================================
ZORINveParm_var ZORNve_GetParm(ZORISpecAttrAccess* iAccess, ZORISpecAttrKey* iKey, int) {
  // Only the key's name is used, so the attribute is looked up on iAccess whichever feature the
  // key came from. The result code is dropped because parm starts null, which is the answer for no
  // parameter.
  ZORSpecObject* feature = AsFeature(iAccess);
  if (!feature || !iKey) return nullptr;
  ZORINveParm_var parm;
  feature->GetScalarParm(iKey->GetName().ConvertToString(), parm);
  return parm;
}

// S_OK does not mean a catalog was found: a feature without one gives S_OK and an empty oName.
// Callers must test the name; E_FAIL only means iObject is not a feature.
HRESULT ZORSpecResourceFile(ZORBaseUnknown* iObject, ZORString& oName) {
  oName = ZORString();
  ZORSpecObject* feature = AsFeature(iObject);
  if (!feature) return E_FAIL;
  // Its own catalog, else its resource owner's, else its holder's.
  for (ZORSpecObject* f = feature; f; f = f->GetFatherObject()) {
    // The nearest level wins. If a feature has no file, its owner has "A" and its father "B", the
    // answer is "A", since the owner is tried before climbing.
    if (!f->GetResourceFile().IsEmpty()) {
      oName = f->GetResourceFile();
      return S_OK;
    }
    // The owner handle stays in scope while the raw pointer o is used. Only the owner's own file
    // counts; the owner's fathers are not searched.
    if (ZORISpecObject_var owner = f->GetResourceOwnerObject())
      if (ZORSpecObject* o = AsFeature(owner.get()); o && !o->GetResourceFile().IsEmpty()) {
        oName = o->GetResourceFile();
        return S_OK;
      }
  }
  return S_OK;
}

// =============================================================================================
ZORUnicodeString ZORSimBCNlsServices::GetResourceNamePrefix(ZORBaseUnknown* iObject) {
  // An empty prefix, for a non-feature, makes GetResourceValue skip the prefixed keys rather than
  // look up ".Title".
  ZORSpecObject* feature = AsFeature(iObject);
  return feature ? feature->GetName() : ZORUnicodeString();
}

HRESULT ZORSimBCNlsServices::GetResourceValue(ZORBaseUnknown* iObject, const ZORString& iCatalog,
                                              const ZORString& iKey,
                                              const ZORUnicodeString& iDefault,
                                              ZORUnicodeString& oValue) {
  // For a feature named "Load1" and key "Title", "Load1.Title" is tried before "Title", so a
  // specific text overrides the shared one.
  const std::string prefix = GetResourceNamePrefix(iObject).str();
  if (!prefix.empty() && Lookup(iCatalog, prefix + "." + iKey.str(), oValue)) return S_OK;
  if (Lookup(iCatalog, iKey.str(), oValue)) return S_OK;
  oValue = iDefault;
  return E_FAIL;
}

// With reference name "Beam", prefix "Load1" and key "Title", the entity's catalog is asked for
// "Beam.Load1.Title", then "Load1.Title". The bare "Title" is tried only in the object's own
// catalog.
HRESULT ZORSimBCNlsServices::GetResourceValue(ZORBaseUnknown* iObject, ZORISpecObject* iEntity,
                                              const ZORString& iKey,
                                              const ZORUnicodeString& iDefault,
                                              ZORUnicodeString& oValue) {
  const std::string prefix = GetResourceNamePrefix(iObject).str();
  ZORString catalog;
  if (iEntity && ZORSimNlsServices::GetResourceFileUI(iEntity, catalog)) {
    ZORString reference;
    // A failed reference name skips only this first key; the shorter one below is still tried.
    if (!prefix.empty() &&
        SUCCEEDED(ZORSimBasicCompServices::GetReferenceName(iEntity, reference)) &&
        Lookup(catalog, reference.str() + "." + prefix + "." + iKey.str(), oValue))
      return S_OK;
    if (!prefix.empty() && Lookup(catalog, prefix + "." + iKey.str(), oValue)) return S_OK;
  }
  ZORString own;
  // The result code can be ignored because own stays empty on failure. The search climbs the
  // fathers, so it may end at the same catalog as the entity's.
  ZORSpecResourceFile(iObject, own);
  if (!own.IsEmpty() && SUCCEEDED(GetResourceValue(iObject, own, iKey, iDefault, oValue)))
    return S_OK;
  // Needed when own is empty, since the inner call that would set the default never ran.
  oValue = iDefault;
  return E_FAIL;
}

// oCatalog is left as it was when FALSE is returned.
unsigned char ZORSimNlsServices::GetResourceFileUI(ZORBaseUnknown* iObject, ZORString& oCatalog) {
  ZORString name;
  ZORSpecResourceFile(iObject, name);
  if (name.IsEmpty()) return FALSE;
  oCatalog = name;
  return TRUE;
}

HRESULT ZORSimBasicCompServices::GetReferenceName(ZORBaseUnknown* iObject, ZORString& oName) {
  ZORSpecObject* feature = AsFeature(iObject);
  if (!feature) return E_FAIL;
  // The startup's current name is read at each call, so renaming the startup changes the resource
  // keys built from it.
  if (ZORISpecObject_var reference = feature->GetReferenceObject())
    oName = reference->GetName().ConvertToString();
  else
    oName = feature->GetTypeName();
  return S_OK;
}
