// The state command that edits one feature.
#include "ZORDialog.h"

// A state command that carries the feature it edits; the graph and its running come from
// ZORStateCommand.
ZOR_IMPLEMENT_CLASS(ZORSimFeatureCmd, ZORStateCommand)

ZORSimFeatureCmd::ZORSimFeatureCmd(const ZORString& iName, ZORDialogBehavior iBehavior,
                                   ZORCommandMode iMode)
    : ZORStateCommand(iName, iBehavior, iMode) {}

// The copy starts with the same feature. If its mode is exclusive, the base constructor also
// queues it for its own start.
ZORSimFeatureCmd::ZORSimFeatureCmd(const ZORSimFeatureCmd& iOther)
    : ZORBaseUnknown(),
      ZORStateCommand(iOther),
      _spFeature(iOther._spFeature),
      _analysingSelection(iOther._analysingSelection) {}

ZORSimFeatureCmd::~ZORSimFeatureCmd() = default;

HRESULT ZORSimFeatureCmd::SetFeature(const ZORISpecObject_var& iFeature) {
  _spFeature = iFeature;
  return S_OK;
}

// The prompt lookup walks the levels upwards from 0, so a message under this class's name is found
// before one under ZORStateCommand.
ZORString ZORSimFeatureCmd::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORSimFeatureCmd")
                     : ZORStateCommand::GetResourceClass(iLevel - 1);
}
ZORString ZORSimFeatureCmd::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORSimFeatureCmd") : ZORStateCommand::GetResourceFile(iLevel - 1);
}
bool ZORSimFeatureCmd::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORStateCommand::IsOtherResourceFile(iLevel - 1);
}
