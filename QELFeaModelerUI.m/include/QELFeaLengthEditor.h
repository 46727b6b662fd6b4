// A length literal that offers the two-point measurement in its context menu once it has
// data, or once its property "UseMeasureTool" is switched on.
#pragma once

#include "QELFeaVid.h"
#include "ZORFeature.h"

class QELFeaMeasureAction;

class QELFeaLengthEditor : public QELExsVidLiteral {
  ZOR_DECLARE_CLASS(QELFeaLengthEditor)
 public:
  QELFeaLengthEditor();
  // An editor named iName under iParent.
  QELFeaLengthEditor(ZORCommand* iParent, const ZORString& iName);
  ~QELFeaLengthEditor() override;

  // SetLiteralData(iParm, no object).
  [[nodiscard]] HRESULT SetLiteralData(ZORINveParm_var& iParm);
  // Edits iParm (or, without one, the literal's own parameter, made a "LENGTH" one when the
  // literal has none) and appends a measure action on it to the context menu; the
  // measurement uses the unit scale of the model holding iObject. Each call appends one more
  // entry.
  [[nodiscard]] HRESULT SetLiteralData(ZORINveParm_var& iParm, ZORISpecObject_var& iObject);

  // True attaches the measure action (SetLiteralData without parameter or object); false
  // changes nothing.
  void SetUseMeasureTool(bool iUse);
  // Whether the context menu offers the measurement.
  bool GetUseMeasureTool() const { return _useMeasureTool; }

  // The last measure action attached, or null.
  QELFeaMeasureAction* GetMeasureAction() const;

 private:
  void NameInnerEditor();

  ZORBaseUnknown_var _spMeasureAction;
  bool _useMeasureTool = false;
};

// The builder of the editor's property meta-class, registered as
// "QELFeaLengthEditorSYPMetaClassBuilder": a new ZORVidPropertyMetaClass (one reference).
ZORBaseUnknown* fctCreateQELFeaLengthEditorSYPMetaClassBuilder();
