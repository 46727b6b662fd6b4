// Registration of the module's classes; runs once when its library loads.
#include "BoltPretensionFrame.h"
#include "BoltPretensionUI.h"
#include "QELIFea.h"

ZOR_MODULE_ENTRY(BoltPretension) {
  // Components of type "BoltPretension" (and of types derived from it) answer this provider;
  // it takes precedence over the module's values provider, registered for "ZORSimBCValues".
  ZORExtensionRegistry::Register("BoltPretension", QELIFeaUIProvider::ClassIID(),
                                 BoltPretensionUI::MetaObject(),
                                 [] { return new BoltPretensionUI; });
  ZORDictionary::RegisterClass(
      BoltPretensionFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new BoltPretensionFrame(NULL_var, nullptr, ZORString()); });
}
