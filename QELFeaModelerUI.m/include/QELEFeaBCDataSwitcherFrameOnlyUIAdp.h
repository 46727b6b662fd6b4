// UI provider giving the data switcher frame and never a command; registered on no type here,
// other modules derive from it or register it for their component types.
#pragma once

#include <cstdint>

#include "QELEFeaUIProviderAdaptor.h"

class QELEFeaBCDataSwitcherFrameOnlyUIAdp : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(QELEFeaBCDataSwitcherFrameOnlyUIAdp)
 public:
  QELEFeaBCDataSwitcherFrameOnlyUIAdp() = default;
  ~QELEFeaBCDataSwitcherFrameOnlyUIAdp() override = default;

  using QELEFeaUIProviderAdaptor::GetFrame;
  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
  // Always E_NOTIMPL.
  [[nodiscard]] HRESULT GetCommand(const ZORString& iName, std::uint64_t iFlags,
                                   ZORCommandMode iMode, ZORStateCommand*& oCommand) override;
};
