// Registration of the module's classes and extensions; runs once when the library loads.
#include "QELEFeaBCDataSwitcherFrameOnlyUIAdp.h"
#include "QELEFeaBCDataSwitcherUI.h"
#include "QELEFeaBCDataTableUI.h"
#include "QELEFeaBCValuesUI.h"
#include "QELEFeaCurveData.h"
#include "QELFeaBCDataSwitcherCmd.h"
#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaBCDataTableFrame.h"
#include "QELFeaBCTableFrame.h"
#include "QELFeaBCTableModelRow.h"
#include "QELFeaBCValuesFrame.h"
#include "QELFeaBaseEditFrame.h"
#include "QELFeaBasicEntityFrame.h"
#include "QELFeaLengthEditor.h"
#include "QELFeaMatTableFrame.h"
#include "QELFeaMaterialTableFrame.h"
#include "QELFeaMaterialTableRow.h"
#include "QELIFea.h"
#include "ZORBase.h"
#include "ZORPlt.h"

// Makes the module's user interface classes known to the extension registry and the dictionary.
// Extension entries tie a data type's name to a provider, class entries tie a meta object to the
// interface it is created for, and builder entries tie a name to a function that makes a property
// meta-class. The factories construct frames and commands with null handles and empty names, so an
// object made this way starts without a component or parent. No such object is created here, as
// the lambdas are only handed over.
ZOR_MODULE_ENTRY(QELFeaModelerUI) {
  // The key is the name of the data type served, not that of the provider class.
  ZORExtensionRegistry::Register("ZORSimBCValues", QELIFeaUIProvider::ClassIID(),
                                 QELEFeaBCValuesUI::MetaObject(),
                                 [] { return new QELEFeaBCValuesUI; });
  ZORExtensionRegistry::Register("ZORSimBCDataSwitcher", QELIFeaUIProvider::ClassIID(),
                                 QELEFeaBCDataSwitcherUI::MetaObject(),
                                 [] { return new QELEFeaBCDataSwitcherUI; });
  ZORDictionary::RegisterClass(
      QELFeaBasicEntityFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBasicEntityFrame(NULL_var, nullptr, ZORString()); });
  ZORDictionary::RegisterClass(
      QELFeaBCDataSwitcherFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCDataSwitcherFrame(NULL_var, nullptr, ZORString()); });
  // Registered under the command interface, unlike the frames around it; the factory asks for the
  // shared mode.
  ZORDictionary::RegisterClass(
      QELFeaBCDataSwitcherCmd::MetaObject(), QELIFeaFeatureEditingCommand::ClassIID(),
      [] { return new QELFeaBCDataSwitcherCmd(NULL_var, ZORString(), 0, ZORCommandModeShared); });
  // The same provider interface as the extensions above, but registered by class and not for a
  // data type.
  ZORDictionary::RegisterClass(QELEFeaBCDataSwitcherFrameOnlyUIAdp::MetaObject(),
                               QELIFeaUIProvider::ClassIID(),
                               [] { return new QELEFeaBCDataSwitcherFrameOnlyUIAdp; });
  ZORDictionary::RegisterClass(
      QELFeaBCValuesFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCValuesFrame(NULL_var, nullptr, ZORString()); });
  // This frame takes no component, so its factory passes only parent and name.
  ZORDictionary::RegisterClass(QELFeaBaseEditFrame::MetaObject(),
                               QELIFeaFeatureEditingFrame::ClassIID(),
                               [] { return new QELFeaBaseEditFrame(nullptr, ZORString()); });
  ZORDictionary::RegisterClass(QELEFeaCurveData::MetaObject(), ZORIPltCurveData::ClassIID(),
                               [] { return new QELEFeaCurveData; });
  // Passed by address, not called: the function makes the meta-class that carries the editor's
  // UseMeasureTool property.
  ZORDictionary::RegisterBuilder("QELFeaLengthEditorSYPMetaClassBuilder",
                                 &fctCreateQELFeaLengthEditorSYPMetaClassBuilder);
  // Both data types share one provider class. A further type served by it needs only its name in
  // this list.
  for (const char* type : {"ZORSimBCDataTable", "ZORSimBCDataLists"})
    ZORExtensionRegistry::Register(type, QELIFeaUIProvider::ClassIID(),
                                   QELEFeaBCDataTableUI::MetaObject(),
                                   [] { return new QELEFeaBCDataTableUI; });
  ZORDictionary::RegisterClass(
      QELFeaBCTableFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCTableFrame(NULL_var, nullptr, ZORString(), TRUE, FALSE); });
  ZORDictionary::RegisterClass(
      QELFeaBCDataTableFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaBCDataTableFrame(NULL_var, nullptr, ZORString(), TRUE, FALSE); });
  // The trailing flags ask for the menu to be built and for default names not to be used.
  ZORDictionary::RegisterClass(
      QELFeaMaterialTableFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaMaterialTableFrame(NULL_var, nullptr, ZORString(), TRUE, FALSE); });
  // Here the first trailing flag means editable, not menu building as in the material frame above.
  ZORDictionary::RegisterClass(
      QELFeaMatTableFrame::MetaObject(), QELIFeaFeatureEditingFrame::ClassIID(),
      [] { return new QELFeaMatTableFrame(NULL_var, nullptr, ZORString(), TRUE, FALSE); });
  ZORDictionary::RegisterBuilder("QELFeaBCTableModelRowSYPMetaClassBuilder",
                                 &fctCreateQELFeaBCTableModelRowSYPMetaClassBuilder);
  // The meta-class made by this function covers the cells 1 to 135 of a material row.
  ZORDictionary::RegisterBuilder("QELFeaMaterialTableRowSYPMetaClassBuilder",
                                 &fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder);
}
