// The two-point measurement driven as a user would.
//
// Picks and pointer moves over the viewer, the event loop run after each action.
#include <gtest/gtest.h>

#include "QELFeaMeasureLengthCmd.h"
#include "QELFeaSibling.h"
#include "ZORDialog.h"
#include "ZORFeature.h"
#include "ZORViz.h"

namespace {

// Runs a two-point length measurement through a viewer and checks the parameter it writes, the
// rubber band it draws and the cursors it uses. The first pick fixes a point, a pointer move
// computes the distance and redraws the band, and the second pick writes the distance of the last
// move and ends the command. The engine, current units, number display, error records and current
// viewer are shared by the whole process, so SetUp and TearDown put them into a known state around
// a test. TearDown also compares the counts of live reps and cursors with those taken at the
// start, so a leak in a test makes it fail.
class MeasureLengthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZORParmDictionary::ResetCurrentUnits();
    ZORNveNumbersDisplay::SetShowTrailingZerosProperty(false);
    ZORNveNumbersDisplay::SetDecimalPlaces(3);
    QELFeaErrorManager::ClearRecords();
    // Baselines, not zeros: TearDown asks that the test adds nothing, whatever was already alive
    // when it began.
    _liveReps = ZOR3DCustomRep::GetLiveCount();
    _cursors = ZORDlgGetCursorCount();
    _spViewer = ZORVizViewer_var::Adopt(new ZORVizViewer());
    ZORViewer::SetCurrentViewer(_spViewer);
    _spParm = ZORParmDictionary::GetVolatileFactory().CreateParm("Length.1", "LENGTH");
    ASSERT_NE(_spParm, NULL_var);
    ASSERT_TRUE(SUCCEEDED(_spParm->Valuate(0.25)));
  }

  void TearDown() override {
    // Commands are destroyed from the event loop and not at the moment they end, so the counts
    // below mean something only after the engine reset and one run of the loop.
    ZORDialogEngine::Get().Reset();
    ZOREventLoop::ProcessPendingEvents();
    ZORViewer::SetCurrentViewer(nullptr);
    _spViewer = NULL_var;
    ZORParmDictionary::ResetCurrentUnits();
    ZORNveNumbersDisplay::SetShowTrailingZerosProperty(false);
    EXPECT_EQ(ZOR3DCustomRep::GetLiveCount(), _liveReps);
    EXPECT_EQ(ZORDlgGetCursorCount(), _cursors);
  }

  // A measurement started as the measure action starts it: created and left to the engine.
  QELFeaMeasureLengthCmd* Start(ZORINveParm_var iParm) {
    // The test never deletes the command. The raw pointer is good only while the command lives,
    // and after a last pick or a cancel only _command may be asked.
    auto* pCommand = new QELFeaMeasureLengthCmd(iParm, ZORNveScaleNormal);
    _command = pCommand;
    // A new command begins only when the event loop runs; without this step the first pick would
    // find no state waiting for it.
    ZOREventLoop::ProcessPendingEvents();
    return pCommand;
  }
  QELFeaMeasureLengthCmd* Start() { return Start(_spParm); }

  void Pick(const ZORMathPoint& iPoint) {
    ZORVizDriver::PickAt(*_spViewer, iPoint);
    _driver.ProcessEvents();
  }
  void Move(const ZORMathPoint& iPoint) {
    ZORVizDriver::MoveMouseTo(*_spViewer, iPoint);
    _driver.ProcessEvents();
  }
  bool CommandAlive() const { return !_command.IsEmpty(); }
  // ASSERT_TRUE returns from this helper alone, which is why it must stay void. A failure here
  // marks the test as failed but does not stop the test that called it.
  static void SetCurrentLengthUnit(const char* iSymbol) {
    ZORINveMagnitude_var spLength = ZORParmDictionary::FindMagnitude("LENGTH");
    ASSERT_TRUE(SUCCEEDED(spLength->SetCurrentUnit(spLength->FindUnit(iSymbol))));
  }
  static ZORString CursorImage() {
    return ZORDlgGetCursorImage(ZORDialogEngine::Get().GetCurrentCursor());
  }

  ZORDialogTestDriver _driver;
  ZORVizViewer_var _spViewer;
  ZORINveParm_var _spParm;
  // Weak reference: it does not keep the command alive and turns empty once the command is
  // destroyed, which is what CommandAlive reads.
  ZORBaseUnknown_WR _command;
  int _liveReps = 0;
  int _cursors = 0;
};

TEST_F(MeasureLengthTest, GraphAgentsCursorsAndResources) {
  QELFeaMeasureLengthCmd* pCommand = Start();
  ASSERT_TRUE(pCommand->IsRunning());
  EXPECT_STREQ(pCommand->IsA(), "QELFeaMeasureLengthCmd");
  EXPECT_TRUE(pCommand->IsAKindOf("ZORStateCommand"));
  EXPECT_EQ(pCommand->GetName(), "QELFeaMeasureLengthCmd");
  EXPECT_EQ(pCommand->GetBehavior(), 64u);
  EXPECT_EQ(pCommand->GetMode(), ZORCommandModeExclusive);

  ZORDialogState* pFirst = pCommand->GetInitialState();
  ZORDialogState* pSecond = pCommand->GetDialogState("SelectPoint2State");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pFirst->GetName(), "SelectPoint1State");
  EXPECT_EQ(pCommand->GetCurrentState(), pFirst);
  ASSERT_EQ(pFirst->GetAgentCount(), 1);
  ASSERT_EQ(pSecond->GetAgentCount(), 1);
  EXPECT_EQ(pFirst->GetAgent(1), pCommand->GetFirstAgent());
  EXPECT_EQ(pSecond->GetAgent(1), pCommand->GetSecondAgent());
  EXPECT_EQ(pCommand->GetFirstAgent()->GetName(), "SelectPoint1");
  EXPECT_EQ(pCommand->GetSecondAgent()->GetName(), "SelectPoint2");
  EXPECT_EQ(pCommand->GetFirstAgent()->GetBehavior(), 0x801000u);
  // Differs from the first agent's value in bit 0x8000 alone.
  EXPECT_EQ(pCommand->GetSecondAgent()->GetBehavior(), 0x809000u);
  EXPECT_EQ(pCommand->GetFirstAgent()->GetCursorType(), -1);
  EXPECT_EQ(pCommand->GetTransitions(pFirst).size(), 1u);
  EXPECT_EQ(pCommand->GetTransitions(pSecond).size(), 2u);

  EXPECT_EQ(ZORDlgGetCursorImage(pCommand->GetFirstCursor()), "I_QELFea_Cursor-1.png");
  EXPECT_EQ(ZORDlgGetCursorImage(pCommand->GetSecondCursor()), "I_QELFea_Cursor-2.png");
  EXPECT_EQ(CursorImage(), "I_QELFea_Cursor-1.png");

  EXPECT_EQ(pCommand->GetResourceClass(0), "QELFeaMeasureLengthCmd");
  EXPECT_EQ(pCommand->GetResourceFile(0), "QELFeaMeasureLengthCmd");
  EXPECT_FALSE(pCommand->IsOtherResourceFile(0));
  // Above level 0: what the dialog agent class answers one level down.
  EXPECT_EQ(pCommand->GetResourceClass(1), "ZORDialogAgent");
  EXPECT_EQ(pCommand->GetResourceFile(1), "ZORDialogAgent");
  // Level 0 belongs to the command, so level n must give what the base class gives for n - 1:
  // level 1 its level 0, level 2 its level 1. The qualified calls reach the base version directly,
  // past the command's own answer.
  for (int level : {1, 2}) {
    EXPECT_EQ(pCommand->GetResourceClass(level),
              pCommand->ZORDialogAgent::GetResourceClass(level - 1));
    EXPECT_EQ(pCommand->GetResourceFile(level),
              pCommand->ZORDialogAgent::GetResourceFile(level - 1));
    EXPECT_EQ(pCommand->IsOtherResourceFile(level),
              pCommand->ZORDialogAgent::IsOtherResourceFile(level - 1));
  }
}

TEST_F(MeasureLengthTest, RubberBandFollowsThePointerAndThePickWritesMetres) {
  // The current unit changes the text only. The viewer's coordinates count as millimetres, so a
  // distance of 5 reads "5mm" here and goes into the parameter as 0.005 metres.
  SetCurrentLengthUnit("mm");
  QELFeaMeasureLengthCmd* pCommand = Start();

  Pick({0, 0, 0});
  EXPECT_EQ(pCommand->GetCurrentState()->GetName(), "SelectPoint2State");
  EXPECT_EQ(CursorImage(), "I_QELFea_Cursor-2.png");
  // A pick by itself draws nothing; the band appears with the first move after it.
  EXPECT_EQ(_spViewer->GetRepCount(), 0);

  Move({1, 0, 0});
  ASSERT_EQ(_spViewer->GetRepCount(), 1);
  EXPECT_DOUBLE_EQ(pCommand->GetDistanceInMKS(), 0.001);
  // Taken after the first move, so the check below proves that replacing a band asks for a redraw
  // of its own.
  const int redraws = _spViewer->GetRedrawCount();

  // The distance is sqrt(3*3 + 4*4) = 5, and the text sits halfway between the two points, at (1.5
  // 2 0).
  Move({3, 4, 0});
  ASSERT_EQ(_spViewer->GetRepCount(), 1) << "one rubber band at a time";
  EXPECT_GT(_spViewer->GetRedrawCount(), redraws);
  EXPECT_EQ(_spViewer->GetRep(1), pCommand->GetRubberBand());
  EXPECT_EQ(ZOR3DCustomRep::GetLiveCount(), _liveReps + 1) << "the previous band is destroyed";
  EXPECT_EQ(
      _spViewer->Dump(),
      "Rep 1\n"
      "  AnnotationText \"5mm\" at (1.5 2 0) anchor 3 size 0 font 1 [01 14 04 F9 FF 00 00 00]\n"
      "  Marker symbol 12 on (0 0 0) (3 4 0) [01 14 04 F6 FF 00 00 00]\n"
      "  Line type 0 through (0 0 0) (3 4 0) [01 14 04 F6 FF 00 00 00]\n");
  auto* pMarker = pCommand->GetRubberBand()->FindGP<ZOR3DMarkerGP>();
  ASSERT_NE(pMarker, nullptr);
  EXPECT_EQ(pMarker->GetAllocMode(), 1);
  auto* pLine = pCommand->GetRubberBand()->FindGP<ZOR3DLineGP>();
  ASSERT_NE(pLine, nullptr);
  EXPECT_EQ(pLine->GetAllocMode(), 1);
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.25) << "nothing is written before the second pick";

  // This pick ends the command, so pCommand dangles from here on and the checks below use only the
  // viewer, the parameter and the weak reference.
  Pick({3, 4, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.005);
  EXPECT_EQ(_spViewer->GetRepCount(), 0);
  EXPECT_FALSE(CommandAlive()) << "destroyed when the event loop ran";
  EXPECT_EQ(ZORDlgGetCursorCount(), _cursors);
  EXPECT_TRUE(QELFeaErrorManager::GetRecords().empty());
}

TEST_F(MeasureLengthTest, SecondPickWritesTheDistanceOfTheLastMove) {
  Start();
  Pick({0, 0, 0});
  // The second pick does not measure its own point. With no move before it the distance is still
  // 0, and that 0 replaces the 0.25 in the parameter.
  Pick({30, 40, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.0) << "no move: nothing was measured";
  EXPECT_FALSE(CommandAlive());

  ASSERT_TRUE(SUCCEEDED(_spParm->Valuate(0.25)));
  Start();
  Pick({10, 10, 0});
  Move({13, 14, 0});
  // The last move gave sqrt(3*3 + 4*4) = 5 mm from (10, 10, 0). The point picked here is about 127
  // mm away, yet 0.005 is written.
  Pick({100, 100, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.005);
}

TEST_F(MeasureLengthTest, CancelKeepsTheParameterAndTheBandGoesWithTheCommand) {
  QELFeaMeasureLengthCmd* pCommand = Start();
  Pick({0, 0, 0});
  Move({3, 4, 0});
  ASSERT_EQ(_spViewer->GetRepCount(), 1);
  // Calls the command's own cancel method, which neither ends the command nor removes the band.
  // The driver's Cancel below ends it, and the band then goes with its destruction.
  EXPECT_EQ(pCommand->Cancel(nullptr, nullptr), S_OK);
  EXPECT_EQ(_spViewer->GetRepCount(), 1) << "Cancel itself leaves the band to the destructor";

  EXPECT_EQ(_driver.Cancel(pCommand), S_OK);
  EXPECT_FALSE(CommandAlive());
  EXPECT_EQ(_spViewer->GetRepCount(), 0);
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.25);
}

// Without a "LENGTH" magnitude nothing is drawn and the distance stays 0.
TEST_F(MeasureLengthTest, MissingLengthMagnitudeDrawsNothingAndWritesZero) {
  Start();
  Pick({0, 0, 0});
  // The magnitude is missing during the move only and is put back at once, since the dictionary is
  // shared with the other tests.
  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", false);
  Move({3, 4, 0});
  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", true);
  EXPECT_EQ(_spViewer->GetRepCount(), 0);
  Pick({3, 4, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.0);
  EXPECT_FALSE(CommandAlive());

  std::vector<QELFeaErrorRecord> records = QELFeaErrorManager::GetRecords();
  // One failure leaves two records, from the inside out: the assertion that found no magnitude,
  // then the record of the call that returned E_FAIL because of it.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].assertion);
  EXPECT_EQ(records[0].text, "spMagnitude != NULL_var");
  EXPECT_FALSE(records[1].assertion);
  EXPECT_EQ(records[1].text, "GetLengthTextWithUnit( dist, _distInMKS, distTextInCur )");
  EXPECT_EQ(records[1].code, E_FAIL);
}

// A failed move leaves the band of the previous move in place.
TEST_F(MeasureLengthTest, FailedMoveKeepsThePreviousBand) {
  QELFeaMeasureLengthCmd* pCommand = Start();
  Pick({0, 0, 0});
  Move({3, 4, 0});
  ZOR3DCustomRep* pBand = pCommand->GetRubberBand();
  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", false);
  Move({6, 8, 0});
  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", true);
  EXPECT_EQ(_spViewer->GetRepCount(), 1);
  EXPECT_EQ(_spViewer->GetRep(1), pBand);
  // Band and distance part ways here: the viewer still shows the 5 of the earlier move, while the
  // stored distance has gone back to 0.
  EXPECT_DOUBLE_EQ(pCommand->GetDistanceInMKS(), 0.0);
}

TEST_F(MeasureLengthTest, LengthTextFollowsUnitAndTrailingZerosSetting) {
  struct Case {
    const char* unit;
    bool trailingZeros;
    const char* text;
  };
  const Case cases[] = {{"m", false, "0.005m"},
                        {"mm", false, "5mm"},
                        {"mm", true, "5.000mm"},
                        {"cm", false, "0.5cm"}};
  ZORINveParm_var spNone;
  // The event loop is not run, so the command never starts. Making the text needs neither a
  // running command nor a parameter.
  auto* pCommand = new QELFeaMeasureLengthCmd(spNone, ZORNveScaleNormal);
  _command = pCommand;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetCurrentLengthUnit(c.unit);
    ZORNveNumbersDisplay::SetShowTrailingZerosProperty(c.trailingZeros);
    // -1 can't be a length, so the check on 0.005 proves that the call wrote its output.
    double inMKS = -1.0;
    ZORUnicodeString text;
    // The 5.0 is in millimetres whatever the current unit: 0.005 in m, 0.5 in cm. The zeros of
    // "5.000mm" come from the three decimal places set in SetUp.
    ASSERT_EQ(pCommand->GetLengthTextWithUnit(5.0, inMKS, text), S_OK);
    EXPECT_DOUBLE_EQ(inMKS, 0.005);
    EXPECT_EQ(text, c.text);
  }

  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", false);
  double inMKS = -1.0;
  ZORUnicodeString text("kept");
  // On failure both outputs keep what the caller put in them, hence the values preset above.
  EXPECT_EQ(pCommand->GetLengthTextWithUnit(5.0, inMKS, text), E_FAIL);
  ZORParmDictionary::SetMagnitudeAvailable("LENGTH", true);
  EXPECT_EQ(inMKS, -1.0);
  EXPECT_EQ(text, "kept");
}

// Measuring goes on without a viewer, and a viewer destroyed under the band is no trouble.
TEST_F(MeasureLengthTest, MissingOrDestroyedViewer) {
  ZORViewer::SetCurrentViewer(nullptr);
  Start();
  Pick({0, 0, 0});
  Move({3, 4, 0});
  Pick({3, 4, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.005);
  EXPECT_EQ(ZOR3DCustomRep::GetLiveCount(), _liveReps);

  ZORViewer::SetCurrentViewer(_spViewer);
  QELFeaMeasureLengthCmd* pCommand = Start();
  Pick({0, 0, 0});
  Move({3, 4, 0});
  ASSERT_NE(pCommand->GetRubberBand(), nullptr);
  ZORVizViewer_var spOther = ZORVizViewer_var::Adopt(new ZORVizViewer());
  ZORViewer::SetCurrentViewer(spOther);
  // Made from the bare pointer, so it holds no count. Once _spViewer is pointed at the other
  // viewer, the first one goes while the command still has a band that was drawn in it.
  ZORBaseUnknown_WR firstViewer(_spViewer.get());
  _spViewer = spOther;
  ASSERT_TRUE(firstViewer.IsEmpty()) << "the viewer of the band is destroyed";
  // This move has to drop a band whose viewer is gone and draw the new one in the current viewer.
  // The distance is now sqrt(6*6 + 8*8) = 10 mm.
  Move({6, 8, 0});
  EXPECT_EQ(spOther->GetRepCount(), 1);
  Pick({6, 8, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.01);
  EXPECT_EQ(spOther->GetRepCount(), 0);
}

TEST_F(MeasureLengthTest, WithoutParameterTheCommandStillEnds) {
  Start(ZORINveParm_var());
  Pick({0, 0, 0});
  Move({3, 4, 0});
  Pick({3, 4, 0});
  EXPECT_FALSE(CommandAlive());
  EXPECT_EQ(_spViewer->GetRepCount(), 0);
  // The command was given a null parameter, so the fixture's own one must stay as SetUp left it.
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.25);
}

// A parameter that refuses the value (a formula drives it) keeps it; the failure is recorded.
TEST_F(MeasureLengthTest, RefusedWriteIsRecordedAndTheCommandEnds) {
  _spParm->SetDrivenByFormula(true);
  Start();
  Pick({0, 0, 0});
  Move({3, 4, 0});
  Pick({3, 4, 0});
  EXPECT_FALSE(CommandAlive());
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.25);
  std::vector<QELFeaErrorRecord> records = QELFeaErrorManager::GetRecords();
  // The refused write is the single failure; it neither keeps the command alive nor adds a second
  // record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "_spParm->Valuate(_distInMKS)");
}

// A copy shares the parameter and the measured state but owns no agent, cursor or band of
// the original; each frees only its own.
TEST_F(MeasureLengthTest, CopyOwnsNothingOfTheOriginal) {
  SetCurrentLengthUnit("mm");
  QELFeaMeasureLengthCmd* pOriginal = Start();
  Pick({1, 2, 0});
  Move({4, 6, 0});
  ASSERT_NE(pOriginal->GetRubberBand(), nullptr);
  const int cursorsInUse = ZORDlgGetCursorCount();

  // Copied in the middle of a measurement, so that the original has a point, a distance, agents,
  // cursors and a band that could be shared by mistake.
  auto* pCopy = new QELFeaMeasureLengthCmd(*pOriginal);
  ZORBaseUnknown_WR copyRef(pCopy);
  EXPECT_EQ(pCopy->GetParameter().get(), _spParm.get());
  EXPECT_EQ(pCopy->GetFirstPoint(), (ZORMathPoint{1, 2, 0}));
  EXPECT_DOUBLE_EQ(pCopy->GetDistanceInMKS(), 0.005);
  EXPECT_EQ(pCopy->GetFirstAgent(), nullptr);
  EXPECT_EQ(pCopy->GetSecondAgent(), nullptr);
  EXPECT_EQ(pCopy->GetFirstCursor(), 0);
  EXPECT_EQ(pCopy->GetRubberBand(), nullptr);

  // The copy runs by itself and replaces the original, which takes its band and cursors away.
  while (ZOREventLoop::GetPendingCount() > 0) _driver.ProcessEvents();
  EXPECT_FALSE(CommandAlive());
  ASSERT_FALSE(copyRef.IsEmpty());
  EXPECT_EQ(_spViewer->GetRepCount(), 0);
  // The totals match because the original gave its cursors back and the copy made as many for
  // itself when it started.
  EXPECT_EQ(ZORDlgGetCursorCount(), cursorsInUse);
  EXPECT_NE(pCopy->GetFirstAgent(), nullptr);
  EXPECT_EQ(ZORDlgGetCursorImage(pCopy->GetFirstCursor()), "I_QELFea_Cursor-1.png");

  // The weak reference now watches the copy. The copy starts over at the first point: had it kept
  // the copied (1, 2, 0), the move to (3, 4, 0) would give about 2.8 mm and not 5.
  _command = pCopy;
  Pick({0, 0, 0});
  Move({3, 4, 0});
  Pick({3, 4, 0});
  EXPECT_DOUBLE_EQ(_spParm->GetValue(), 0.005);
  EXPECT_FALSE(CommandAlive());
}

}  // namespace
