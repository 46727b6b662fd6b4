// The two-point length measurement: picks, rubber band and the write of the distance.
#include "QELFeaMeasureLengthCmd.h"

#include <cmath>

#include "QELFeaSibling.h"

// Runs an exclusive two-point dialog that writes the distance between two indicated points into a
// parameter. BuildGraph links two states: the first indication fills _firstPoint, each change of
// the second agent makes OnMove recompute _distInMKS and redraw the rubber band, and the second
// indication ends the measurement. The value written is therefore the one the last OnMove left
// behind. RemoveAnnotation takes the band down before each redraw, at the end and on destruction.
ZOR_IMPLEMENT_CLASS(QELFeaMeasureLengthCmd, ZORStateCommand)

namespace {
constexpr const char* kClassName = "QELFeaMeasureLengthCmd";
constexpr ZORDialogBehavior kCommandBehavior = 64;
constexpr ZORDialogBehavior kFirstAgentBehavior = 0x801000;
// The second agent also follows the pointer moves.
constexpr ZORDialogBehavior kSecondAgentBehavior = kFirstAgentBehavior | 0x8000;

constexpr int kTextAnchorPoint = 3;
constexpr int kMarkerSymbol = 12;
const ZORGraphicAttributeSet kTextAttributes({0x01, 0x14, 0x04, 0xF9, 0xFF, 0x00, 0x00, 0x00});
const ZORGraphicAttributeSet kShapeAttributes({0x01, 0x14, 0x04, 0xF6, 0xFF, 0x00, 0x00, 0x00});

// Shared set-up of both point agents, which differ only in name, behavior and cursor.
ZORFmtSelectionAgent_var CreatePointAgent(const char* iName, ZORDialogBehavior iBehavior,
                                          int iCursor) {
  auto spAgent = ZORFmtSelectionAgent_var::Adopt(
      new ZORFmtSelectionAgent(iName, -1, 1, ZORUnicodeString(), 0));
  spAgent->SetBehavior(iBehavior);
  spAgent->SetPreselectionCursor(iCursor);
  return spAgent;
}
}  // namespace

// The scale only selects the unit of the displayed text; the distance written to the parameter
// does not depend on it.
QELFeaMeasureLengthCmd::QELFeaMeasureLengthCmd(ZORINveParm_var& iParm, ZORNveScale iScale)
    : ZORStateCommand(kClassName, kCommandBehavior, ZORCommandModeExclusive),
      _spParm(iParm),
      _scale(iScale) {}

// Agents, cursors and the rubber band belong to one command only: the copy makes its own.
QELFeaMeasureLengthCmd::QELFeaMeasureLengthCmd(const QELFeaMeasureLengthCmd& iOther)
    : ZORBaseUnknown(iOther),
      ZORStateCommand(iOther),
      _spParm(iOther._spParm),
      _scale(iOther._scale),
      _firstPoint(iOther._firstPoint),
      _distInMKS(iOther._distInMKS),
      _viewer(iOther._viewer) {}

QELFeaMeasureLengthCmd::~QELFeaMeasureLengthCmd() {
  // Needs _viewer to find where the band was drawn, so it must run before _viewer is cleared.
  RemoveAnnotation();
  _viewer = nullptr;
  ZORDlgFreeCur(_cursor1);
  ZORDlgFreeCur(_cursor2);
  _cursor1 = _cursor2 = 0;
  _spSelectPoint1Agent = NULL_var;
  _spSelectPoint2Agent = NULL_var;
  _spParm = NULL_var;
}

void QELFeaMeasureLengthCmd::BuildGraph() {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::BuildGraph");
  if (_spSelectPoint1Agent != NULL_var) return;  // built already

  _cursor1 = ZORDlgDefCur("I_QELFea_Cursor-1.png", 0, 0);
  _cursor2 = ZORDlgDefCur("I_QELFea_Cursor-2.png", 0, 0);
  _spSelectPoint1Agent = CreatePointAgent("SelectPoint1", kFirstAgentBehavior, _cursor1);
  _spSelectPoint2Agent = CreatePointAgent("SelectPoint2", kSecondAgentBehavior, _cursor2);

  ZORDialogState* pFirstState = GetInitialState("SelectPoint1State");
  ZORDialogState* pSecondState = AddDialogState("SelectPoint2State");
  // Without both states no agent is attached and no transition is added.
  if (!QELFEA_TRY_CHECK(pFirstState && pSecondState)) return;
  QELFEA_TRY_CALL(pFirstState->AddDialogAgent(_spSelectPoint1Agent));
  QELFEA_TRY_CALL(pSecondState->AddDialogAgent(_spSelectPoint2Agent));

  AddTransition(pFirstState, pSecondState, IsOutputSetCondition(_spSelectPoint1Agent),
                Action(&QELFeaMeasureLengthCmd::OnFirstIndication));
  // A transition from the second state to itself, so OnMove can run again and again until the
  // point is indicated.
  AddTransition(pSecondState, pSecondState, IsLastModifiedAgentCondition(_spSelectPoint2Agent),
                Action(&QELFeaMeasureLengthCmd::OnMove));
  // There is no target state here; OnSecondIndication itself asks for the command's destruction.
  AddTransition(pSecondState, nullptr, IsOutputSetCondition(_spSelectPoint2Agent),
                Action(&QELFeaMeasureLengthCmd::OnSecondIndication));
}

HRESULT QELFeaMeasureLengthCmd::Cancel(ZORCommand*, ZORNotification*) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::Cancel");
  return S_OK;
}

// Above level 0 the resources are those of the dialog agent class.
ZORString QELFeaMeasureLengthCmd::GetResourceClass(int iLevel) const {
  // This class takes level 0, so the base's own levels move up by one: level 2 here is level 1 of
  // ZORDialogAgent.
  return iLevel == 0 ? ZORString(kClassName) : ZORDialogAgent::GetResourceClass(iLevel - 1);
}

ZORString QELFeaMeasureLengthCmd::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString(kClassName) : ZORDialogAgent::GetResourceFile(iLevel - 1);
}

bool QELFeaMeasureLengthCmd::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? false : ZORDialogAgent::IsOtherResourceFile(iLevel - 1);
}

bool QELFeaMeasureLengthCmd::OnFirstIndication(void*) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::OnFirstIndication");
  if (!QELFEA_TRY_CHECK(_spSelectPoint1Agent != NULL_var)) return false;
  // OnMove measures from _firstPoint, so a failed read must not count as a first indication.
  if (FAILED(QELFEA_TRY_CALL(_spSelectPoint1Agent->GetIndication(_firstPoint)))) return false;
  return true;
}

bool QELFeaMeasureLengthCmd::OnMove(void*) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::OnMove");
  if (!QELFEA_TRY_CHECK(_spSelectPoint2Agent != NULL_var)) return false;
  ZORMathPoint p2;
  if (FAILED(QELFEA_TRY_CALL(_spSelectPoint2Agent->GetIndication(p2)))) return false;
  const ZORMathPoint& p1 = _firstPoint;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);

  // Cleared first because GetLengthTextWithUnit can fail before it writes the distance; 0 then
  // remains instead of the value of an earlier move.
  _distInMKS = 0.0;
  ZORUnicodeString distTextInCur;
  // The record carries the call text the callers know, spaces included.
  const HRESULT rc = GetLengthTextWithUnit(dist, _distInMKS, distTextInCur);
  if (FAILED(rc)) {
    QELFEA_RECORD_CALL(rc, "GetLengthTextWithUnit( dist, _distInMKS, distTextInCur )");
    return false;
  }

  // The old band sits in the viewer remembered in _viewer, so it has to go before _viewer is set
  // to the current one, which may be another.
  RemoveAnnotation();

  ZORVizViewer* pViewer = ZORViewer::GetCurrentViewer();
  _viewer = pViewer;
  if (!pViewer) return true;  // nothing to draw in; measuring goes on

  const ZORMathPointf p1f = ZORToPointf(p1);
  const ZORMathPointf p2f = ZORToPointf(p2);
  // The text is anchored halfway between the points: (0, 0, 0) and (10, 20, 0) give (5, 10, 0).
  const ZORMathPointf middle = {(p1f.x + p2f.x) * 0.5f, (p1f.y + p2f.y) * 0.5f,
                                (p1f.z + p2f.z) * 0.5f};
  // Both points as six consecutive floats, read as two points by the marker and by the line.
  const float ends[6] = {p1f.x, p1f.y, p1f.z, p2f.x, p2f.y, p2f.z};

  auto spRep = ZOR3DCustomRep_var::Adopt(new ZOR3DCustomRep());
  spRep->AddGP(new ZOR3DAnnotationTextGP(middle, distTextInCur, kTextAnchorPoint, 0.0f, 1, false),
               kTextAttributes);
  spRep->AddGP(new ZOR3DMarkerGP(ends, 2, kMarkerSymbol, 1), kShapeAttributes);
  spRep->AddGP(new ZOR3DLineGP(ends, 2, 1, 0), kShapeAttributes);
  // Kept as a member so that RemoveAnnotation can later take out this same representation.
  _spRubberBand = spRep;
  QELFEA_TRY_CALL(pViewer->AddRep(_spRubberBand));
  pViewer->Draw();
  return true;
}

bool QELFeaMeasureLengthCmd::OnSecondIndication(void*) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::OnSecondIndication");
  // Without a parameter nothing is written, but the band is still removed and the command still
  // ends.
  if (_spParm != NULL_var) QELFEA_TRY_CALL(_spParm->Valuate(_distInMKS));
  RemoveAnnotation();
  RequestDelayedDestruction();
  return true;
}

HRESULT QELFeaMeasureLengthCmd::GetLengthTextWithUnit(double iDistance, double& oDistanceInMKS,
                                                      ZORUnicodeString& oText) {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::GetLengthTextWithUnit");
  ZORINveMagnitude_var spMagnitude = ZORParmDictionary::FindMagnitude("LENGTH");
  QELFEA_CHECK(spMagnitude != NULL_var);
  ZORINveUnit_var spCurUnit = spMagnitude->GetCurrentUnit(_scale);
  QELFEA_CHECK(spCurUnit != NULL_var);

  // For points 30 apart in x and 40 in y, the distance 50 becomes 0.05. This metre value goes to
  // the parameter, while the conversion to the current unit below serves the text alone.
  oDistanceInMKS = iDistance * 0.001;  // model millimetres to metres
  const int mode = ZORNveNumbersDisplay::GetShowTrailingZerosProperty()
                       ? ZORNveNumbersDisplay::FixedDecimals
                       : ZORNveNumbersDisplay::DropTrailingZeros;
  oText = ZORNveNumbersDisplay::DoubleToStringForceUnit(spCurUnit->Convert(oDistanceInMKS),
                                                        spCurUnit, mode, false, spMagnitude);
  return S_OK;
}

void QELFeaMeasureLengthCmd::RemoveAnnotation() {
  QELFEA_TRACE_SCOPE("QELFeaMeasureLengthCmd::RemoveAnnotation");
  if (!_spRubberBand) return;
  // The viewer may be gone by now. The cast then gives null, and only the reference to the band is
  // dropped.
  ZORBaseUnknown_var spViewer = _viewer.GetStrong();
  if (auto* pViewer = dynamic_cast<ZORVizViewer*>(spViewer.get())) {
    pViewer->RemoveRep(_spRubberBand);
    pViewer->Draw();
  }
  _spRubberBand = NULL_var;
}
