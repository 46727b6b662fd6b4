// The base of UI providers: "not provided" defaults and attribute and component path walks.
#include "QELEFeaUIProviderAdaptor.h"

#include "QELFeaSibling.h"
#include "ZORFeature.h"

// Gives UI providers default answers: frames and commands are not implemented until a derived
// class overrides them. It also resolves backslash-separated paths from the extended object, one
// name at a time, through attribute keys and named lists. GetAttribute looks for a parameter and
// stops at a name it cannot resolve, while GetComponent looks for an object and steps over such a
// name.
ZOR_IMPLEMENT_CLASS(QELEFeaUIProviderAdaptor, QELIFeaUIProvider)

namespace {
// Attributes whose elements are found by name while walking a path.
bool IsNamedListAttribute(const ZORString& iKeyName) {
  return iKeyName == "SonsList" || iKeyName == "CompoundList";
}
}  // namespace

HRESULT QELEFeaUIProviderAdaptor::GetFrame(ZORCommand*, const ZORString&,
                                           const ZORListValZORString&, const ZORListValZORString&,
                                           const ZORPathElement&, ZORVidLayGrid*&) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::GetFrame");
  return E_NOTIMPL;
}

HRESULT QELEFeaUIProviderAdaptor::GetFrame(ZORCommand*, const ZORString&,
                                           const ZORListValZORString&, const ZORListValZORString&,
                                           ZORVidLayGrid*&) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::GetFrame");
  return E_NOTIMPL;
}

HRESULT QELEFeaUIProviderAdaptor::GetCommand(const ZORString&, std::uint64_t, ZORCommandMode,
                                             ZORStateCommand*&) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::GetCommand");
  return E_NOTIMPL;
}

HRESULT QELEFeaUIProviderAdaptor::SetResourceFile(const ZORString& iResourceFile) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::SetResourceFile");
  _resourceFile = iResourceFile;
  return S_OK;
}

ZORListValZORString QELEFeaUIProviderAdaptor::SplitPath(const ZORString& iPath) {
  ZORListValZORString names;
  ZORString rest = iPath;
  // The literal is a single backslash. "Data\Table" is cut at 4 into "Data" and "Table"; a path
  // without a separator comes back as one name, so the result has at least one entry.
  for (int sep = rest.SearchSubString("\\"); sep >= 0; sep = rest.SearchSubString("\\")) {
    names.Append(rest.SubString(0, sep));
    rest = rest.SubString(sep + 1);
  }
  names.Append(rest);
  return names;
}

// Returns S_FALSE when no parameter is found, which SUCCEEDED accepts too: callers must compare
// with S_OK or test oParm. With the formulas switch off, the whole name goes to GetParameter and
// no path is walked.
HRESULT QELEFeaUIProviderAdaptor::GetAttribute(const ZORString& iAttrName, ZORINveParm_var& oParm) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::GetAttribute");
  oParm = NULL_var;
  if (!ZORSwitches::Read().formulas) {
    // Only the presence of the parameter decides the answer.
    QELFeaObjectAccess(GetExtendedObject()).GetParameter(iAttrName, oParm);
    return oParm == NULL_var ? S_FALSE : S_OK;
  }

  ZORBaseUnknown_var current(GetExtendedObject());
  for (const ZORString& name : SplitPath(iAttrName)) {
    ZORISpecAttrAccess_var spAttrAccess(current);
    QELFEA_CHECK(NULL_var != spAttrAccess);
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));

    // Stays null until this name leads to an object. A path whose last name is an object and not a
    // parameter therefore ends with S_FALSE.
    ZORBaseUnknown_var next;
    for (const ZORISpecAttrKey_var& key : keys) {
      if (key == NULL_var) continue;
      const ZORString keyName = key->GetName().ConvertToString();
      ZORISpecObject_var object;
      // A key with the wanted name is tried as a parameter first, then as an object. If it is
      // neither, the remaining keys are still searched, so a named list further on can supply the
      // element.
      if (keyName == name) {
        ZORINveParm_var parm = ZORNve_GetParm(spAttrAccess, key, 1);
        if (parm != NULL_var) {
          // A parameter ends the walk, whatever names follow.
          oParm = parm;
          return S_OK;
        }
        if (SUCCEEDED(QELFeaObjectAccess(current).GetSpecObject(keyName, object, 0)) &&
            object != NULL_var) {
          next = object;
          break;
        }
      } else if (IsNamedListAttribute(keyName)) {
        if (SUCCEEDED(QELFeaObjectAccess(current).GetObjectFromListByName(
                keyName, ZORUnicodeString(name), object, FALSE, TRUE)) &&
            object != NULL_var) {
          next = object;
          break;
        }
      }
    }
    // A name that leads nowhere ends the walk without a parameter.
    if (next == NULL_var) break;
    current = next;
  }
  return oParm == NULL_var ? S_FALSE : S_OK;
}

// Returns the last object reached. Since unresolved names are skipped, a path of which nothing
// resolves gives the extended object itself with S_OK, so success does not prove that the whole
// path exists.
HRESULT QELEFeaUIProviderAdaptor::GetComponent(const ZORString& iName,
                                               ZORBaseUnknown_var& oComponent) {
  QELFEA_TRACE_SCOPE("QELEFeaUIProviderAdaptor::GetComponent");
  oComponent = NULL_var;
  ZORBaseUnknown_var current(GetExtendedObject());
  for (const ZORString& name : SplitPath(iName)) {
    ZORISpecAttrAccess_var spAttrAccess(current);
    QELFEA_CHECK(NULL_var != spAttrAccess);
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));

    for (const ZORISpecAttrKey_var& key : keys) {
      if (key == NULL_var) continue;
      const ZORString keyName = key->GetName().ConvertToString();
      ZORISpecObject_var object;
      HRESULT rc = E_FAIL;
      if (keyName == name)
        rc = QELFeaObjectAccess(current).GetSpecObject(keyName, object, 0);
      else if (IsNamedListAttribute(keyName))
        rc = QELFeaObjectAccess(current).GetObjectFromListByName(keyName, ZORUnicodeString(name),
                                                                 object, FALSE, TRUE);
      if (SUCCEEDED(rc) && object != NULL_var) {
        // The change of object takes effect for the next name; leaving the key loop at once keeps
        // the old object's keys from being matched against the new one.
        current = object;
        break;
      }
    }
    // A name that leads nowhere is skipped: the walk goes on from the same object.
  }
  oComponent = current;
  return oComponent == NULL_var ? S_FALSE : S_OK;
}
