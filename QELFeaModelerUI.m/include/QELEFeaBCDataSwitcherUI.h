// UI provider of data switcher components ("ZORSimBCDataSwitcher"): the switcher frame, and
// the switcher command except under a simulation task, where the frame alone edits it.
#pragma once

#include <cstdint>

#include "QELEFeaUIProviderAdaptor.h"

class QELEFeaBCDataSwitcherUI : public QELEFeaUIProviderAdaptor {
  ZOR_DECLARE_CLASS(QELEFeaBCDataSwitcherUI)
 public:
  QELEFeaBCDataSwitcherUI() = default;
  ~QELEFeaBCDataSwitcherUI() override = default;

  using QELEFeaUIProviderAdaptor::GetFrame;
  // A built switcher frame, child of iFather; on failure no frame is left under iFather.
  [[nodiscard]] HRESULT GetFrame(ZORCommand* iFather, const ZORString& iName,
                                 const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
  // A QELFeaBCDataSwitcherCmd for the component; E_NOTIMPL when its entity is a
  // "QELFeaSimulationTask".
  [[nodiscard]] HRESULT GetCommand(const ZORString& iName, std::uint64_t iFlags,
                                   ZORCommandMode iMode, ZORStateCommand*& oCommand) override;
};
