// The attributes a values frame can show, in display order, kept from one call to the next
// while the component's keys and the combined-attribute triples stay the same (a large panel
// asks for them on every read-only request over all its attributes).
#pragma once

#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORFeature.h"

class QELFeaValuesAttributeOrder {
 public:
  // The names of the attributes the user edits, in declaration order: those declared after
  // "UpgradeVersion", an optional value standing for its combined name, its switch for none.
  // The component must be a spec object with attribute access.
  [[nodiscard]] HRESULT Get(const ZORISamBasicComponent_var& iComponent,
                            const ZORListValZORString& iCombined,
                            const ZORListValZORString& iBooleans,
                            const ZORListValZORString& iOptionals, ZORListValZORString& oAttrNames);
  // The ordering itself, from the component's keys.
  static void Order(const ZORListValZORISpecAttrKey_var& iKeys,
                    const ZORListValZORString& iCombined, const ZORListValZORString& iBooleans,
                    const ZORListValZORString& iOptionals, ZORListValZORString& oAttrNames);

 private:
  // What the last answer was worked out from: the component and its interfaces (asked once
  // per component), the revision of its keys and the triples.
  ZORISamBasicComponent_var _component;
  ZORISpecObject_var _specObject;
  ZORISpecAttrAccess_var _access;
  bool _known = false;  // names worked out at least once
  unsigned long _keysRevision = 0;
  ZORListValZORString _combined, _booleans, _optionals;
  ZORListValZORString _names;
};
