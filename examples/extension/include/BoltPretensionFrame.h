// The panel of a bolt pretension: the module's values frame (one row per attribute, values read
// and written in units), with one hook overridden: while the method is "Lock" the bolt keeps
// the length it reached, so its force is read-only.
#pragma once

#include "QELFeaBCValuesFrame.h"

class BoltPretensionFrame : public QELFeaBCValuesFrame {
  ZOR_DECLARE_CLASS(BoltPretensionFrame)
 public:
  // The enumeration position of "Lock" in "BoltPretensionMethod".
  static constexpr int kLock = 2;

  BoltPretensionFrame(const ZORISamBasicComponent_var& iComponent, ZORCommand* iFather,
                      const ZORString& iName);

 protected:
  // Adds "Force" to the forced read-only attributes while "Method" is "Lock".
  HRESULT ModifyForcedReadOnlyAndEditableLists(ZORListValZORString& ioForced,
                                               ZORListValZORString& ioEditable) const override;

 private:
  ZORISamBasicComponent_var _component;
};
