// Registration of the module's classes and extensions; runs once when the library loads.
#include "QELEFeaBCValuesUI.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBaseEditFrame.h"
#include "QELFeaLengthEditor.h"
#include "QELIFea.h"
#include "ZORBase.h"

ZOR_MODULE_ENTRY(QELFeaModelerUI) {
  ZORExtensionRegistry::Register("ZORSimBCValues", QELIFeaUIProvider::ClassIID(),
                                 QELEFeaBCValuesUI::MetaObject(),
                                 [] { return new QELEFeaBCValuesUI; });
  ZORDictionary::RegisterClass(
      QELFeaBCValuesFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCValuesFrame(NULL_var, nullptr, ZORString()); });
  ZORDictionary::RegisterClass(QELFeaBaseEditFrame::MetaObject(),
                               QELIFeaFeatureEditingFrame::ClassIID(),
                               [] { return new QELFeaBaseEditFrame(nullptr, ZORString()); });
  ZORDictionary::RegisterBuilder("QELFeaLengthEditorSYPMetaClassBuilder",
                                 &fctCreateQELFeaLengthEditorSYPMetaClassBuilder);
}
