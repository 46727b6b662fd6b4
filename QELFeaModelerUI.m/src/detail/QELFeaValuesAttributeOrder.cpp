// The values frame's attribute order and the copy of its last answer.
#include "QELFeaValuesAttributeOrder.h"

#include <utility>

// Serves the display names from a one-entry cache. A different component clears the whole cache,
// and a new key revision or a change in one of the three lists makes Order work the names out
// again. Otherwise the call compares its inputs with the remembered ones and copies the stored
// names out.
HRESULT QELFeaValuesAttributeOrder::Get(const ZORISamBasicComponent_var& iComponent,
                                        const ZORListValZORString& iCombined,
                                        const ZORListValZORString& iBooleans,
                                        const ZORListValZORString& iOptionals,
                                        ZORListValZORString& oAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaValuesAttributeOrder::Get");
  if (_component.get() != iComponent.get()) {
    *this = QELFeaValuesAttributeOrder{};
    _component = iComponent;
    _specObject = ZORISpecObject_var(iComponent);
    _access = ZORISpecAttrAccess_var(iComponent);
  }
  const ZORISpecObject_var& spSpecObject = _specObject;
  QELFEA_CHECK(NULL_var != spSpecObject);
  const ZORISpecAttrAccess_var& spAttrAccess = _access;
  QELFEA_CHECK(NULL_var != spAttrAccess);
  // The names follow from the keys (a key never changes its name) and the optional triples.
  const unsigned long keysRevision = spAttrAccess->GetAttrKeysRevision();
  // _known is needed because a fresh cache holds revision 0 and empty lists, which could match a
  // real first request. The inputs are remembered after ListAttrKeys succeeds, so a failed listing
  // is tried again on the next call.
  if (!_known || _keysRevision != keysRevision || _combined != iCombined ||
      _booleans != iBooleans || _optionals != iOptionals) {
    ZORListValZORISpecAttrKey_var keys;
    QELFEA_CALL(spAttrAccess->ListAttrKeys(keys));
    Order(keys, iCombined, iBooleans, iOptionals, _names);
    _known = true;
    _keysRevision = keysRevision;
    _combined = iCombined;
    _booleans = iBooleans;
    _optionals = iOptionals;
  }
  oAttrNames = _names;
  return S_OK;
}

void QELFeaValuesAttributeOrder::Order(const ZORListValZORISpecAttrKey_var& iKeys,
                                       const ZORListValZORString& iCombined,
                                       const ZORListValZORString& iBooleans,
                                       const ZORListValZORString& iOptionals,
                                       ZORListValZORString& oAttrNames) {
  oAttrNames.RemoveAll();
  oAttrNames.Reserve(iKeys.Size());
  bool afterUpgradeVersion = false;
  for (const ZORISpecAttrKey_var& key : iKeys) {
    if (key == NULL_var) continue;
    ZORString name = key->GetName().ConvertToString();
    // The "UpgradeVersion" key sets the flag and is itself skipped. Without such a key the answer
    // is an empty list.
    if (!afterUpgradeVersion) {
      afterUpgradeVersion = name == "UpgradeVersion";
      continue;
    }
    if (iBooleans.Locate(name)) continue;
    // Locate counts from 1 and gives 0 for an absent name, so the lists run in parallel: the
    // second optional name is replaced by the second combined one.
    if (int optional = iOptionals.Locate(name)) {
      oAttrNames.Append(iCombined[optional]);
      continue;
    }
    oAttrNames.Append(std::move(name));
  }
}
