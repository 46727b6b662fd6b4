// The host's windows as Qt dialogs, plot windows, and the 3D view widget.
//
// Message boxes answered by clicking, non-modal windows open until answered, file dialogs,
// plot windows painting the plot with point tooltips and a saved picture, zoom and pan.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "StudioTestApp.h"
#include "ZORPlt.h"
#include "ZORVidQt.h"
#include "ZORVidQt_p.h"

namespace {

// Drives the host's dialogs, plots and viewer through their Qt widgets and checks that both sides
// agree. A dialog takes an answer queued in ZORDlgDriver first; without one it opens in Qt, where
// a timer armed beforehand answers a modal window, and a non-modal one is fetched with
// GetModelessWidget. The plot tests feed three known points into a chart, send mouse, wheel and
// key events to the canvas, and read the layout and axes back. The driver's state is static and is
// reset after a test, and the application base comes first because the dialogs member needs a
// running QApplication.
struct QtDialogs : WithStudioTestApp, ::testing::Test {
  void TearDown() override {
    // The host's windows go first, while the dialogs member still exists to follow them; the
    // fixture's members are destroyed after TearDown. Events left by the deletion are then worked
    // off, on the host's side before Qt's.
    ZORCommandDeletion(owner);
    ZOREventLoop::ProcessPendingEvents();
    ZORDlgDriver::Reset();
    ProcessQtEvents();
  }
  // Clicks the button with that text in the modal Qt dialog as soon as it shows.
  static void ClickWhenShown(const QString& iText) {
    // A zero timer fires once an event loop runs, here the one inside the modal dialog. It must be
    // armed before the call that shows the dialog, because that call does not return until the
    // dialog is answered.
    QTimer::singleShot(0, [iText] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // Qt marks a shortcut letter with an ampersand, so the text is compared without it: "&No"
      // matches "No".
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove('&') == iText) return button->click();
      ADD_FAILURE() << "no button " << iText.toStdString();
      // Closes the box although no button matched, so the waiting Show returns and the test fails
      // instead of hanging.
      box->reject();
    });
  }
  ZORVidQtDialogs dialogs;
  ZORCommand* owner = new ZORCommand(nullptr, "Owner");
};

// Points (1, 10), (2, 20), (3, 15) whose texts name the point.
class ThreePoints : public ZORExtIPltCurveData {
 public:
  HRESULT GetLegendLabel(ZORUnicodeString& oLabel) override {
    oLabel = "Stiffness";
    return S_OK;
  }
  HRESULT GetNumAbscissa(int& oCount) override {
    oCount = 3;
    return S_OK;
  }
  // Both axes have the same number of values, one pair for each point.
  HRESULT GetNumOrdinate(int& oCount) override { return GetNumAbscissa(oCount); }
  // Points count from 1, and the abscissa is the index itself.
  HRESULT GetAbscissa(int iIndex, float& oValue) override {
    oValue = static_cast<float>(iIndex);
    return S_OK;
  }
  HRESULT GetOrdinate(int iIndex, float& oValue) override {
    const float y[] = {10, 20, 15};
    // The array counts from 0, so point 2 reads y[1], which is 20. The index must lie between 1
    // and 3.
    oValue = y[iIndex - 1];
    return S_OK;
  }
  HRESULT GetDataInformation(int iIndex, ZORListValZORUnicodeString& oInfo) override {
    oInfo.Append(ZORUnicodeString("Row " + std::to_string(iIndex)));
    return S_OK;
  }
};

// The same points, whose texts are known by the point's values only.
class ThreePointsByValue : public ThreePoints {
 public:
  // Refusing the text by index is what sends the caller on to the overload that takes the point's
  // values.
  HRESULT GetDataInformation(int, ZORListValZORUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetDataInformation(float iX, float iY, ZORListValZORUnicodeString& oInfo) override {
    // The casts drop the decimals, so the third point reads "x=3 y=15".
    oInfo.Append(ZORUnicodeString("x=" + std::to_string(static_cast<int>(iX)) +
                                  " y=" + std::to_string(static_cast<int>(iY))));
    return S_OK;
  }
  using ThreePoints::GetDataInformation;
};

// A plot window of one curve of iData with markers, open under iOwner.
ZORIPltVidPlot_var ShowPlot(ZORPltManager& ioManager, ZORIPltCurveData* iData, ZORCommand* iOwner) {
  ZORIPltChart_var chart;
  ioManager.CreateChart(chart, 0);
  ZORListValZORBaseUnknown_var curves;
  curves.Append(ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(iData)));
  chart->AddCurves(curves, TRUE);
  ZORIPltCurve_var curve;
  // Curves are numbered from 1 here, while the layout's curve and marker lists start at 0.
  chart->GetCurve(curve, 1);
  // The tests take the points' positions on the canvas from the layout's markers.
  curve->SetMarkerProperties(0, ZORPltMarkerFullCircle);
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(chart));
  ZORIPltPlot_var plot;
  ioManager.CreatePlot(charts, plot, 500, 400, 0);
  // The plot and its window are two interfaces asked of one object; the window appears with
  // CreateVidPanel.
  ZORIPltVidPlot_var shown(plot);
  shown->CreateVidPanel("Young's modulus", 0, iOwner);
  return shown;
}

}  // namespace

TEST_F(QtDialogs, PointTooltipsComeFromTheDataByIndexElseByTheValues) {
  ZORPltManager manager;
  auto data = ZORVar<ThreePointsByValue>::Adopt(new ThreePointsByValue);
  ZORIPltVidPlot_var shown = ShowPlot(manager, data, owner);
  auto* window = dynamic_cast<zorvidqt::PlotWindow*>(dialogs.GetModelessWidget(shown->GetPanel()));
  ASSERT_NE(window, nullptr);
  const ZORPltLayout layout = window->GetCanvas()->Layout();
  // Position 2 in the list is the third point, (3, 15).
  const ZORPltPoint third = layout.charts[0].curves[0].markers.at(2);
  EXPECT_EQ(window->GetCanvas()->ToolTipAt({third.x, third.y}), "x=3 y=15");
  shown->Close();
}

TEST_F(QtDialogs, AModalMessageBoxWithoutQueuedAnswerAsksInQt) {
  auto* box = new ZORDlgMsgBox(owner, "Question");
  box->SetTitle("Delete rows");
  box->SetText("Delete the 3 selected rows?");
  box->SetIcon(ZORDlgQuestionIcon);
  box->SetStandardButtons(ZORDlgYesButton | ZORDlgNoAnswerButton);
  // Armed before Show, which blocks until the button is clicked.
  ClickWhenShown("No");
  EXPECT_EQ(box->Show(), ZORDlgNoAnswerButton);
  const ZORDlgRecord& record = ZORDlgDriver::GetRecords().back();
  // An answer given in Qt is recorded like a queued one, and does not count as unanswered.
  EXPECT_FALSE(record.unanswered);
  EXPECT_EQ(record.result, ZORDlgNoAnswerButton);
  // No click is armed this time: if the queued answer were not taken first, the box would open and
  // wait.
  ZORDlgDriver::QueueButton(ZORDlgYesButton);  // queued answers still come first
  EXPECT_EQ(box->Show(), ZORDlgYesButton);
}

TEST_F(QtDialogs, ANonModalWindowStaysOpenUntilTheUserAnswersOrTheProgramClosesIt) {
  auto* notify =
      new ZORDlgNotify(owner, "Info", ZORDlgNotify::InformationIcon | ZORDlgNotify::OkButton);
  // Returns while the window is still open, so the test can look at the window and click it
  // afterwards.
  notify->Display("Import done: 12 rows", "Import");
  auto* box = qobject_cast<QMessageBox*>(dialogs.GetModelessWidget(notify));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), "Import done: 12 rows");
  box->button(QMessageBox::Ok)->click();
  // The click reaches the host object: it is closed, holds the button as its result, and no longer
  // has a Qt window to look up.
  EXPECT_FALSE(notify->IsOpen());
  EXPECT_EQ(notify->GetResult(), ZORDlgOkButton);
  EXPECT_EQ(dialogs.GetModelessWidget(notify), nullptr);

  notify->Display("Again", "Import");
  // A QPointer turns null when its widget is destroyed, so it can be tested after the deletion
  // where a plain pointer could not.
  QPointer<QWidget> again = dialogs.GetModelessWidget(notify);
  ASSERT_FALSE(again.isNull());
  ZORCommandDeletion(notify);  // destroyed while open: the Qt window goes too
  // A widget released with deleteLater goes when its DeferredDelete event is delivered; sending
  // those events here makes that happen before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(again.isNull());
}

TEST_F(QtDialogs, APlotWindowPaintsThePlotShowsPointTextsAndSavesItsPicture) {
  QTemporaryDir dir;
  ZORPltManager manager;
  ZORIPltChart_var chart;
  ASSERT_EQ(manager.CreateChart(chart, 0), S_OK);
  auto data = ZORVar<ThreePoints>::Adopt(new ThreePoints);
  ZORListValZORBaseUnknown_var curves;
  curves.Append(ZORBaseUnknown_var(static_cast<ZORBaseUnknown*>(data.get())));
  ASSERT_EQ(chart->AddCurves(curves, TRUE), S_OK);
  ZORIPltCurve_var curve;
  chart->GetCurve(curve, 1);
  curve->SetMarkerProperties(0, ZORPltMarkerFullCircle);
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(chart));
  ZORIPltPlot_var plot;
  ASSERT_EQ(manager.CreatePlot(charts, plot, 500, 400, 0), S_OK);
  ZORIPltVidPlot_var shown(plot);
  ASSERT_EQ(shown->CreateVidPanel("Young's modulus", 0, owner), S_OK);

  auto* window = dynamic_cast<zorvidqt::PlotWindow*>(dialogs.GetModelessWidget(shown->GetPanel()));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Young's modulus");
  zorvidqt::PlotCanvas* canvas = window->GetCanvas();
  const QImage picture = canvas->grab().toImage();
  int coloured = 0;
  // Looks at every second pixel in both directions. Greys, black and white have little or no
  // saturation, so the background and plain text hardly count and the coloured curve does.
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2)
      if (QColor(picture.pixel(x, y)).saturation() > 60) ++coloured;
  EXPECT_GT(coloured, 20);  // the curve and its markers are painted

  // The tooltip over the second marker is the curve data's text for point 2.
  const ZORPltLayout layout = canvas->Layout();
  ASSERT_EQ(layout.charts.size(), 1u);
  ASSERT_EQ(layout.charts[0].curves[0].markers.size(), 3u);
  const ZORPltPoint second = layout.charts[0].curves[0].markers[1];
  // One pixel beside the marker still finds the point; 40 pixels away in both directions finds
  // none.
  EXPECT_EQ(canvas->ToolTipAt({second.x + 1, second.y}), "Row 2");
  EXPECT_EQ(canvas->ToolTipAt({second.x + 40, second.y + 40}), "");
  // Carries the position twice, in the canvas and on the screen. sendEvent delivers it at once, so
  // the tooltip's text can be read on the next line.
  QHelpEvent help(
      QEvent::ToolTip, QPoint(static_cast<int>(second.x), static_cast<int>(second.y)),
      canvas->mapToGlobal(QPoint(static_cast<int>(second.x), static_cast<int>(second.y))));
  QApplication::sendEvent(canvas, &help);
  EXPECT_EQ(QToolTip::text(), "Row 2");

  // Save picture: PNG or SVG by the extension chosen; a refused one is reported.
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("plot.png").toStdString()));
  window->GetSaveAction()->trigger();
  QFile png(dir.filePath("plot.png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // A PNG file begins with these four bytes, so the content is checked and not just the name.
  EXPECT_EQ(png.read(4), QByteArray("\x89PNG"));
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("plot.svg").toStdString()));
  window->GetSaveAction()->trigger();
  QFile svg(dir.filePath("plot.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  // Two answers are needed: the path for the file dialog, then the button for the message that
  // reports the refused extension.
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("plot.bmp").toStdString()));
  ZORDlgDriver::QueueButton(ZORDlgOkButton);
  window->GetSaveAction()->trigger();
  EXPECT_EQ(ZORDlgDriver::GetRecords().back().title, "Cannot save the picture");

  // The user closes the window: the plot's window is closed for the host too.
  window->close();
  EXPECT_FALSE(shown->IsOpen());
}

TEST_F(QtDialogs, AFileDialogWithoutQueuedAnswerIsAQtFileDialog) {
  QTemporaryDir dir;
  const QString path = dir.filePath("table.csv");
  // Creates an empty file, because a dialog for opening accepts a file that exists.
  QFile(path).open(QIODevice::WriteOnly);
  ZORUnicodeString patterns[2] = {"*.csv", "*.txt"};
  ZORUnicodeString labels[2] = {"CSV files", "Text files"};
  auto* dialog = new ZORDlgStdFile(owner, "Import a table", ZORDlgStdFile::FileOpen);
  dialog->SetFilterStrings(labels, patterns, 2);
  QStringList filtersShown;
  // Captures by reference, which holds because the timer fires inside ShowModal, while these
  // locals are still alive.
  QTimer::singleShot(0, [&] {
    auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(qt, nullptr);
    filtersShown = qt->nameFilters();
    qt->selectFile(path);
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(qt, "accept");
  });
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(dialog->GetSelection().str(), path.toStdString());
  EXPECT_EQ(filtersShown, (QStringList{"CSV files (*.csv)", "Text files (*.txt)"}));

  // Closing the window without choosing makes ShowModal answer 0 instead of 1.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_EQ(dialog->ShowModal(), 0);  // closed without a choice: cancelled
  EXPECT_TRUE(ZORDlgDriver::GetRecords().back().cancelled);
}

TEST_F(QtDialogs, TheViewerWidgetZoomsAboutTheMousePansAndOrbits) {
  auto viewer = ZORVizViewer_var::Adopt(new ZORVizViewer);
  viewer->AddRectangle(0, 0, 100, 80, 0, nullptr);
  ZORVidQtViewerWidget view(viewer);
  view.resize(400, 300);
  view.show();
  // Fitted after the resize, so the starting scale belongs to a view of 400 by 300.
  view.FitScene();
  const double scale = viewer->GetScale();
  const ZORMathPoint under = viewer->ScreenToModel(100, 120);
  // An angle delta of 120 is one notch of a usual mouse wheel, turned away from the user.
  QWheelEvent wheel(QPointF(100, 120), view.mapToGlobal(QPointF(100, 120)), QPoint(),
                    QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  // The scale is model units per pixel, so a smaller one means a closer view.
  EXPECT_LT(viewer->GetScale(), scale);  // zoomed in
  const ZORMathPoint still = viewer->ScreenToModel(100, 120);
  // The model point under the cursor is the same before and after, which is what zooming about the
  // mouse means.
  EXPECT_NEAR(still.x, under.x, 1e-9);
  EXPECT_NEAR(still.y, under.y, 1e-9);

  const ZORMathPoint before = viewer->ScreenToModel(0, 0);
  QTest::mousePress(&view, Qt::RightButton, {}, QPoint(50, 50));
  QMouseEvent drag(QEvent::MouseMove, QPointF(80, 40), view.mapToGlobal(QPointF(80, 40)),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &drag);
  QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(80, 40));
  const ZORMathPoint after = viewer->ScreenToModel(0, 0);
  // The drag goes 30 pixels right and 10 up. The model point in the corner changes by minus the
  // drag times the scale: 30 units of scale less in x, 10 more in y.
  EXPECT_NEAR(after.x, before.x - 30 * viewer->GetScale(), 1e-9);  // the scene moved with the mouse
  EXPECT_NEAR(after.y, before.y + 10 * viewer->GetScale(), 1e-9);

  // A middle drag turns the view about the point at the centre, which stays there.
  const ZORMathPoint centre = viewer->ScreenToModel(200, 150);
  QTest::mousePress(&view, Qt::MiddleButton, {}, QPoint(200, 150));
  QMouseEvent turn(QEvent::MouseMove, QPointF(240, 190), view.mapToGlobal(QPointF(240, 190)),
                   Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &turn);
  QTest::mouseRelease(&view, Qt::MiddleButton, {}, QPoint(240, 190));
  double yaw = 0, pitch = 0;
  viewer->GetViewAngles(yaw, pitch);
  // Half a degree for each pixel: 40 pixels give 20 degrees, which is 40 times pi / 360 in
  // radians. The drag is 40 pixels both ways, so both angles are equal.
  EXPECT_NEAR(yaw, 40 * std::acos(-1.0) / 360, 1e-12);
  EXPECT_NEAR(pitch, 40 * std::acos(-1.0) / 360, 1e-12);
  double u = 0, v = 0;
  viewer->ModelToScreen(centre, u, v);
  EXPECT_NEAR(u, 200, 1e-6);
  EXPECT_NEAR(v, 150, 1e-6);
}

TEST_F(QtDialogs, APlotWindowZoomsPansBoxesShowsAllReadsOutAndSavesItsData) {
  QTemporaryDir dir;
  ZORPltManager manager;
  auto data = ZORVar<ThreePoints>::Adopt(new ThreePoints);
  ZORIPltVidPlot_var shown = ShowPlot(manager, data, owner);
  auto* window = dynamic_cast<zorvidqt::PlotWindow*>(dialogs.GetModelessWidget(shown->GetPanel()));
  ASSERT_NE(window, nullptr);
  zorvidqt::PlotCanvas* canvas = window->GetCanvas();
  ZORIPltChart_var chart;
  ZORIPltPlot_var(shown)->GetChart(chart, 1);
  // Asks for the layout afresh at each call, because the zooms and pans below change it.
  auto span = [&] {
    const ZORPltChartLayout c = canvas->Layout().charts.at(0);
    return c.abscissa.max - c.abscissa.min;
  };
  auto centre = [&] {
    const ZORPltRect a = canvas->Layout().charts.at(0).area;
    return QPointF(a.x + a.width / 2, a.y + a.height / 2);
  };
  const double whole = span();
  // The wheel zooms in around the cursor, and out again.
  QWheelEvent in(centre(), canvas->mapToGlobal(centre()), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &in);
  EXPECT_TRUE(chart->GetAxes().hasView);
  // One notch leaves 80 percent of the range; the tolerance is taken relative to the full span.
  EXPECT_NEAR(span(), whole * 0.8, 1e-9 * whole);
  // A drag pans: the span stays, the range moves.
  const double before = canvas->Layout().charts[0].abscissa.min;
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, centre().toPoint());
  QTest::mouseMove(canvas, (centre() + QPointF(50, 0)).toPoint());
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier,
                      (centre() + QPointF(50, 0)).toPoint());
  // Dragging to the right brings smaller abscissas into view, so the lower end falls while the
  // span stays.
  EXPECT_LT(canvas->Layout().charts[0].abscissa.min, before);
  EXPECT_NEAR(span(), whole * 0.8, 1e-9 * whole);
  // Shift and a drag zoom to the box.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, centre().toPoint());
  QTest::mouseMove(canvas, (centre() + QPointF(60, 40)).toPoint());
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier,
                      (centre() + QPointF(60, 40)).toPoint());
  // Just an upper bound, since the exact span depends on how wide the plot area is compared with
  // the box's 60 pixels.
  EXPECT_LT(span(), whole * 0.5);
  // Home shows the whole data again.
  QTest::keyClick(canvas, Qt::Key_Home);
  // Home drops the chart's own view instead of setting one with the full range, so the axes follow
  // the data again.
  EXPECT_FALSE(chart->GetAxes().hasView);
  EXPECT_NEAR(span(), whole, 1e-9 * whole);
  // The log toggles set the chart's axes.
  window->GetLogYAction()->trigger();
  EXPECT_TRUE(chart->GetAxes().logOrdinate);
  EXPECT_TRUE(canvas->Layout().charts[0].ordinate.log);
  // Switched back, so the steps below work on a linear axis.
  window->GetLogYAction()->trigger();
  EXPECT_FALSE(chart->GetAxes().logOrdinate);
  // Moving over a point reads its values out below the plot.
  const ZORPltPoint second = canvas->Layout().charts[0].curves[0].markers.at(1);
  // Two pixels beside the marker, which is near enough to read out point 2. The marker's position
  // was taken after the view was reset.
  QTest::mouseMove(canvas, QPoint(static_cast<int>(second.x) + 2, static_cast<int>(second.y)));
  EXPECT_EQ(window->GetReadout()->text().toStdString(), "Stiffness: x = 2, y = 20");
  // Save data: every point in full, with a header line.
  ZORDlgDriver::QueuePath(ZORUnicodeString(dir.filePath("points").toStdString()));
  window->GetSaveDataAction()->trigger();
  QFile csv(dir.filePath("points.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // Texts are quoted and numbers are not. The two empty header cells stand over the x and y
  // columns.
  EXPECT_EQ(csv.readAll().toStdString(),
            "\"curve\",\"\",\"\"\n\"Stiffness\",1,10\n\"Stiffness\",2,20\n\"Stiffness\",3,15\n");
  shown->Close();
}
