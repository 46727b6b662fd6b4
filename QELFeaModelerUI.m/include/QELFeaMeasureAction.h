// Context-menu entry of length fields: starts a two-point measurement into its parameter.
#pragma once

#include "ZORFeature.h"
#include "ZORVid.h"

class QELFeaMeasureAction : public ZORVidAction {
  ZOR_DECLARE_CLASS(QELFeaMeasureAction)
 public:
  // The measurement shows lengths in the unit scale of the model that holds iObject. Text
  // and icon come from the catalog "QELFeaMeasureAction".
  QELFeaMeasureAction(ZORINveParm_var& iParm, ZORISpecObject_var& iObject);
  ~QELFeaMeasureAction() override;

  // Starts a QELFeaMeasureLengthCmd on the parameter; nothing without a parameter.
  void Run() override;

  //@{
  // The measured parameter and the unit scale lengths are shown in.
  const ZORINveParm_var& GetParameter() const { return _spParm; }
  ZORNveScale GetScale() const { return _scale; }
  //@}

 private:
  ZORINveParm_var _spParm;
  ZORNveScale _scale = 1;
};
ZOR_DECLARE_VAR(QELFeaMeasureAction)
