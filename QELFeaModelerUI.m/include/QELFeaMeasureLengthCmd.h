// Two-point length measurement in the 3D view. The user picks a first point, moves the
// pointer (a rubber band shows the distance in the current length unit) and picks a second
// point: the distance, in metres, is written into the length parameter and the command ends.
//
// The command runs by itself: create it with new and keep no reference; the dialog engine
// starts it and destroys it when it ends or is cancelled.
#pragma once

#include "ZORBase.h"
#include "ZORDialog.h"
#include "ZORFeature.h"
#include "ZORViz.h"

class QELFeaMeasureLengthCmd : public ZORStateCommand {
  ZOR_DECLARE_CLASS(QELFeaMeasureLengthCmd)
 public:
  // A measurement into the length parameter iParm, lengths shown in the units of iScale.
  QELFeaMeasureLengthCmd(ZORINveParm_var& iParm, ZORNveScale iScale);
  // Copies the parameter, scale, first point, distance and viewer; the copy builds its own
  // agents and cursors and draws its own rubber band.
  QELFeaMeasureLengthCmd(const QELFeaMeasureLengthCmd& iOther);
  QELFeaMeasureLengthCmd& operator=(const QELFeaMeasureLengthCmd&) = delete;
  ~QELFeaMeasureLengthCmd() override;

  void BuildGraph() override;
  // Leaves the parameter as it is; the rubber band goes with the command.
  [[nodiscard]] HRESULT Cancel(ZORCommand* iFrom, ZORNotification* iNotification) override;

  ZORString GetResourceClass(int iLevel = 0) const override;
  ZORString GetResourceFile(int iLevel = 0) const override;
  bool IsOtherResourceFile(int iLevel = 0) const override;

  //@{
  // Transition actions: the first point picked, the pointer moved (the rubber band and the
  // distance follow), the second point picked (the distance is written). Each answers whether
  // the transition is taken.
  bool OnFirstIndication(void* iData);
  bool OnMove(void* iData);
  bool OnSecondIndication(void* iData);
  //@}

  // iDistance (model millimetres) in metres, and as text in the current length unit of the
  // command's scale. E_FAIL, outputs untouched, without a "LENGTH" magnitude or current unit.
  [[nodiscard]] HRESULT GetLengthTextWithUnit(double iDistance, double& oDistanceInMKS,
                                              ZORUnicodeString& oText);
  // Takes the rubber band out of the viewer and destroys it.
  void RemoveAnnotation();

  //@{
  // The measured parameter and the unit scale lengths are shown in.
  const ZORINveParm_var& GetParameter() const { return _spParm; }
  ZORNveScale GetScale() const { return _scale; }
  //@}
  // The distance of the last pointer move, in metres (0 before any).
  double GetDistanceInMKS() const { return _distInMKS; }
  // The first picked point (model millimetres).
  const ZORMathPoint& GetFirstPoint() const { return _firstPoint; }
  //@{
  // The agents that pick the two points, and their cursors, for tests.
  ZORFmtSelectionAgent* GetFirstAgent() const { return _spSelectPoint1Agent; }
  ZORFmtSelectionAgent* GetSecondAgent() const { return _spSelectPoint2Agent; }
  int GetFirstCursor() const { return _cursor1; }
  int GetSecondCursor() const { return _cursor2; }
  //@}
  // The rubber band shown now, or null.
  ZOR3DCustomRep* GetRubberBand() const { return _spRubberBand; }

 private:
  ZORINveParm_var _spParm;
  ZORNveScale _scale;
  ZORFmtSelectionAgent_var _spSelectPoint1Agent;
  ZORFmtSelectionAgent_var _spSelectPoint2Agent;
  int _cursor1 = 0;
  int _cursor2 = 0;
  ZORMathPoint _firstPoint;
  double _distInMKS = 0.0;
  ZORBaseUnknown_WR _viewer;  // the viewer the rubber band went to; not owned
  ZOR3DCustomRep_var _spRubberBand;
};
