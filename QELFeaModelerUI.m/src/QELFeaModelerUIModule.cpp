// Registration of the module's classes and extensions; runs once when the library loads.
#include "QELEFeaBCDataTableUI.h"
#include "QELEFeaBCValuesUI.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableModelRow.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBaseEditFrame.h"
#include "QELFeaLengthEditor.h"
#include "QELFeaMaterialTableRow.h"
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
  for (const char* type : {"ZORSimBCDataTable", "ZORSimBCDataLists"})
    ZORExtensionRegistry::Register(type, QELIFeaUIProvider::ClassIID(),
                                   QELEFeaBCDataTableUI::MetaObject(),
                                   [] { return new QELEFeaBCDataTableUI; });
  ZORDictionary::RegisterClass(
      QELFeaBCTableFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCTableFrame(NULL_var, nullptr, ZORString(), TRUE, FALSE); });
  ZORDictionary::RegisterBuilder("QELFeaBCTableModelRowSYPMetaClassBuilder",
                                 &fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder);
  ZORDictionary::RegisterBuilder("QELFeaMaterialTableRowSYPMetaClassBuilder",
                                 &fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder);
}
