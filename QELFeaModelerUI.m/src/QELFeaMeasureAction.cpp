// The measure action of a length literal's menu: starts the length measurement.
#include "QELFeaMeasureAction.h"

#include "QELFeaMeasureLengthCmd.h"
#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"

ZOR_IMPLEMENT_CLASS(QELFeaMeasureAction, ZORVidAction)

namespace {
constexpr const char* kCatalog = "QELFeaMeasureAction";
}

QELFeaMeasureAction::QELFeaMeasureAction(ZORINveParm_var& iParm, ZORISpecObject_var& iObject)
    : _spParm(iParm) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureAction::QELFeaMeasureAction");
  _scale = QELExsVidUnitUtils::GetScaleFromObject(iObject);

  SetText(ZORMsgCatalog::BuildMessage(kCatalog, "QELFeaMeasureAction.MenuItem.Label", nullptr, 0,
                                      "Measure distance"));
  ZORString icon("I_New_Measure");
  ZORRscCatalog::BuildResource(kCatalog, "QELFeaMeasureAction.MenuItem.IconName", icon);
  SetIconName(icon);
  SetRecordName("Measure");
}

QELFeaMeasureAction::~QELFeaMeasureAction() = default;

void QELFeaMeasureAction::Run() {
  QELFEA_TRACE_SCOPE("QELFeaMeasureAction::Run");
  if (!_spParm) return;
  // The command runs by itself and ends by itself: the dialog engine holds it.
  new QELFeaMeasureLengthCmd(_spParm, _scale);
}
