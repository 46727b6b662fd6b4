// Frames and commands written for the tests of the editing framework.
#include "QELFeaTestEditFrame.h"

// Provides a concrete edit frame and commands that the editing framework's tests can drive. The
// host command's GetFrame creates the frame, passes it the visible and excluded paths, has it
// build its line editors and then registers it as the command's edit frame. Some of the calls that
// arrive are logged in public members, which the tests read back.
ZOR_IMPLEMENT_CLASS(QELFeaTestEditFrame, QELFeaBaseEditFrame)
ZOR_IMPLEMENT_CLASS(QELFeaTestEditCommand, QELFeaBaseEditCommand)
ZOR_IMPLEMENT_CLASS(QELFeaTestSelectCmd, QELFeaBaseEditCommand)
ZOR_IMPLEMENT_CLASS(QELFeaSelectSupportCmd, QELFeaTestSelectCmd)

QELFeaTestEditFrame::QELFeaTestEditFrame(ZORCommand* iParent, const ZORString& iName,
                                         ZORListValZORString iAllAttributes,
                                         bool iProvidesAttributes)
    : QELFeaBaseEditFrame(iParent, iName),
      _allAttributes(std::move(iAllAttributes)),
      _providesAttributes(iProvidesAttributes) {}

// Makes one editor per merged group, so visible paths A\x, B, A\y give AEditor in row 0 and
// BEditor in row 1. The widget map is cleared after the grouping has succeeded; a failure there
// leaves the old entries in place.
HRESULT QELFeaTestEditFrame::BuildWidgets() {
  ZORListValZORListValZORString full, subs, excls;
  ZORListValZORString firsts;
  HRESULT rc = GetUniqueAttributes(full, firsts, subs, excls);
  if (FAILED(rc)) return rc;
  ClearWidgetMap();
  int row = 0;
  for (const ZORString& first : firsts) {
    auto* editor = new ZORVidCtlLineEditor(this, first + "Editor");
    SetConstraints(editor, ZORVidLayGridConstraints(0, row++));
    AppendWidgetToMap(first, editor);
  }
  return ReApplyReadOnlyState();
}

HRESULT QELFeaTestEditFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  updates.push_back(iAttrNames);
  return S_OK;
}

HRESULT QELFeaTestEditFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  if (!_providesAttributes) return QELFeaBaseEditFrame::GetOrderedListOfAllAttributes(oAttrNames);
  oAttrNames = _allAttributes;
  return S_OK;
}

HRESULT QELFeaTestEditFrame::SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                                          const ZORListValZORString& iAttrNames) {
  // Logged before the base runs, so a push that the base refuses is still on record.
  pushes.push_back({iReadOnly, iAttrNames});
  return QELFeaBaseEditFrame::SetReadOnlyStateOnAttributes(iReadOnly, iAttrNames);
}

ZORVidWidget* QELFeaTestEditFrame::GetEditor(const ZORString& iFirst) const {
  ZORListPtrZORBaseUnknown widgets;
  if (FAILED(GetWidgetFromMap(iFirst, widgets)) || widgets.IsEmpty()) return nullptr;
  // List positions start at 1, so this is the first widget mapped; the empty check above keeps the
  // access in range.
  return dynamic_cast<ZORVidWidget*>(widgets[1]);
}

QELFeaTestEditCommand::QELFeaTestEditCommand(const ZORString& iName)
    : QELFeaBaseEditCommand(iName, 0, ZORCommandModeShared) {}

HRESULT QELFeaTestEditCommand::GetFrame(const ZORString& iName,
                                        const ZORListValZORString& iAttrNames,
                                        const ZORListValZORString& iExclAttrPathNames,
                                        ZORVidLayGrid*& oFrame) {
  auto* frame = new QELFeaTestEditFrame(this, iName, {"A", "B"});
  // Both lists must be set before BuildWidgets, which derives its groups from them. With no
  // visible names the frame falls back to its own A and B.
  frame->SetVisibleAttributes(iAttrNames);
  frame->SetExcludedAttributes(iExclAttrPathNames);
  HRESULT rc = frame->BuildWidgets();
  if (FAILED(rc)) return rc;
  SetEditFrame(frame);
  oFrame = frame;
  return S_OK;
}

HRESULT QELFeaTestSelectCmd::SetAllowableSelectionTypes(const ZORRawCollint& iTypes,
                                                        const ZORListValZORString& iTypeNames) {
  ++allowableCalls;
  types = iTypes;
  typeNames = iTypeNames;
  return E_FAIL;  // the frame does not pass the command's answer on
}
