// The length editor: a literal whose context menu offers the measurement.
#include "QELFeaLengthEditor.h"

#include "QELFeaMeasureAction.h"
#include "QELFeaSibling.h"

// Extends the literal editor with a measure action in its context menu, bound to the editor's
// parameter and an optional object. Both ways in, a direct SetLiteralData call and the
// UseMeasureTool property, end in the two-argument SetLiteralData, which settles the parameter
// before it creates the action. The meta-class builder at the end publishes the property by name
// and creates editors without a parent.
ZOR_IMPLEMENT_CLASS(QELFeaLengthEditor, QELExsVidLiteral)

QELFeaLengthEditor::QELFeaLengthEditor() = default;

QELFeaLengthEditor::QELFeaLengthEditor(ZORCommand* iParent, const ZORString& iName)
    : ZORBaseUnknown(), QELExsVidLiteral(iParent, iName) {}

QELFeaLengthEditor::~QELFeaLengthEditor() = default;

HRESULT QELFeaLengthEditor::SetLiteralData(ZORINveParm_var& iParm) {
  ZORISpecObject_var spNoObject;
  return SetLiteralData(iParm, spNoObject);
}

HRESULT QELFeaLengthEditor::SetLiteralData(ZORINveParm_var& iParm, ZORISpecObject_var& iObject) {
  QELFEA_TRACE_SCOPE("QELFeaLengthEditor::SetLiteralData");
  ZORINveParm_var spParm = iParm;
  if (spParm != NULL_var) {
    QELFEA_CALL(SetNveParm(spParm));
  } else {
    // Without a parameter from the caller the editor keeps the one it has, and only an editor with
    // none is given the LENGTH magnitude. The action below thus gets the parameter the editor
    // shows.
    if (!GetNveParm()) QELFEA_CALL(SetMagnitude("LENGTH"));
    spParm = GetNveParm();
  }

  auto spAction = ZORVar<QELFeaMeasureAction>::Adopt(new QELFeaMeasureAction(spParm, iObject));
  AppendCustomMenuItem(spAction);
  _spMeasureAction = spAction;
  _useMeasureTool = true;

  if (ZORSwitches::Read().editorNames) NameInnerEditor();
  return S_OK;
}

// Gives the line editor the user types in the name "Editor" (record and replay find it so).
void QELFeaLengthEditor::NameInnerEditor() {
  ZORVidLayGrid* pEmbeddedGrid = GetEmbeddedGrid();
  if (!QELFEA_TRY_CHECK(pEmbeddedGrid != NULL)) return;
  auto spGridRowIter = ZORVar<ZORVidLayGridRowIterator>::Adopt(pEmbeddedGrid->GetRowIterator());
  if (!QELFEA_TRY_CHECK(spGridRowIter != NULL_var)) return;
  // Only the first widget of the grid is looked at, and it is renamed only if it is a line editor.
  ZORVidWidget* pFirst = spGridRowIter->Next();
  if (pFirst && pFirst->IsAKindOf("ZORVidCtlLineEditor")) pFirst->SetName("Editor");
}

// Switching the property on again adds no second menu entry.
void QELFeaLengthEditor::SetUseMeasureTool(bool iUse) {
  QELFEA_TRACE_SCOPE("QELFeaLengthEditor::SetUseMeasureTool");
  // Switching off is ignored, so a tool that is on stays on.
  if (!iUse || _useMeasureTool) return;
  // The null parameter makes SetLiteralData keep the editor's present one.
  ZORINveParm_var spNoParm;
  ZORISpecObject_var spNoObject;
  (void)SetLiteralData(spNoParm, spNoObject);
}

QELFeaMeasureAction* QELFeaLengthEditor::GetMeasureAction() const {
  return ZORCast<QELFeaMeasureAction>(_spMeasureAction.get());
}

ZORBaseUnknown* fctCreateQELFeaLengthEditorSYPMetaClassBuilder() {
  auto* pMeta = new ZORVidPropertyMetaClass("QELFeaLengthEditor", "QELExsVidLiteral", [] {
    return static_cast<ZORBaseUnknown*>(new QELFeaLengthEditor());
  });
  ZORVidProperty useMeasureTool;
  useMeasureTool.name = "UseMeasureTool";
  useMeasureTool.valueType = "int";
  useMeasureTool.presentation = "bool";
  useMeasureTool.getter = [](ZORBaseUnknown* iObject) -> ZORVidPropertyValue {
    auto* pEditor = ZORCast<QELFeaLengthEditor>(iObject);
    return pEditor && pEditor->GetUseMeasureTool() ? 1 : 0;
  };
  useMeasureTool.setter = [](ZORBaseUnknown* iObject, const ZORVidPropertyValue& iValue) {
    auto* pEditor = ZORCast<QELFeaLengthEditor>(iObject);
    // Any value not held as an int is refused. Zero is accepted but changes nothing, since
    // SetUseMeasureTool ignores it.
    const int* pValue = std::get_if<int>(&iValue);
    if (!pEditor || !pValue) return E_INVALIDARG;
    pEditor->SetUseMeasureTool(*pValue != 0);
    return S_OK;
  };
  pMeta->AddProperty(std::move(useMeasureTool));
  return pMeta;
}
