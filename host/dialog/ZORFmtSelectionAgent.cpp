// The selection agent: the point and path a pick or a pointer move indicates.
#include "ZORDialog.h"

// Turns picks and pointer moves into agent events. A pick stores the point and path and then calls
// Valuate; a move stores them and calls Modify, provided the agent follows moves.
// InitializeAcquisition clears the stored indication for the next acquisition.
ZOR_IMPLEMENT_CLASS(ZORFmtSelectionAgent, ZORDialogAgent)

ZORFmtSelectionAgent::ZORFmtSelectionAgent(const ZORString& iName, int iCursorType,
                                           int iSelectionKind, const ZORUnicodeString& iPrompt,
                                           int iOptions)
    : ZORDialogAgent(iName),
      _cursorType(iCursorType),
      _selectionKind(iSelectionKind),
      _prompt(iPrompt),
      _options(iOptions) {}

// Copies the settings but not the current indication. ZORBaseUnknown is a virtual base, so the
// most derived class initialises it, here with its default constructor.
ZORFmtSelectionAgent::ZORFmtSelectionAgent(const ZORFmtSelectionAgent& iOther)
    : ZORBaseUnknown(),
      ZORDialogAgent(iOther),
      _cursorType(iOther._cursorType),
      _selectionKind(iOther._selectionKind),
      _prompt(iOther._prompt),
      _options(iOther._options),
      _preselectionCursor(iOther._preselectionCursor) {}

ZORFmtSelectionAgent::~ZORFmtSelectionAgent() = default;

// On failure oPoint keeps the caller's value.
HRESULT ZORFmtSelectionAgent::GetIndication(ZORMathPoint& oPoint) const {
  if (!_hasIndication) return E_FAIL;
  oPoint = _indication;
  return S_OK;
}

void ZORFmtSelectionAgent::SetIndication(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  _hasIndication = true;
  _indication = iPoint;
  _path = iPath;
}

void ZORFmtSelectionAgent::Pick(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  // Stored before Valuate, so that conditions and actions run by the event can read the new point.
  SetIndication(iPoint, iPath);
  Valuate(nullptr);
}

void ZORFmtSelectionAgent::Move(const ZORMathPoint& iPoint, ZORPathElement* iPath) {
  if (!FollowsPointerMoves()) return;
  SetIndication(iPoint, iPath);
  Modify(nullptr);
}

void ZORFmtSelectionAgent::InitializeAcquisition() {
  ZORDialogAgent::InitializeAcquisition();
  _hasIndication = false;
  _indication = ZORMathPoint();
  _path = nullptr;
}

// Level 0 is this class and higher levels pass to the base with one less: level 2 here is level 1
// of ZORDialogAgent.
ZORString ZORFmtSelectionAgent::GetResourceClass(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORFmtSelectionAgent")
                     : ZORDialogAgent::GetResourceClass(iLevel - 1);
}
ZORString ZORFmtSelectionAgent::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString("ZORFmtSelectionAgent")
                     : ZORDialogAgent::GetResourceFile(iLevel - 1);
}
bool ZORFmtSelectionAgent::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORDialogAgent::IsOtherResourceFile(iLevel - 1);
}
