// qelfea-studio-shots DIR: renders the documentation's pictures of the studio into DIR.
//
// It runs on whatever Qt platform is chosen; scripts/studio-images.sh uses the offscreen one at
// a scale factor of 1. Models are opened by paths relative to the source tree, so no path of
// the machine shows in a picture.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "QELFeaStudioWindow.h"
#include "QELFeaTablePlotter.h"
#include "QELFeaVid.h"
#include "ZORDialog.h"
#include "ZORModel.h"
#include "ZORVidQt.h"
#include "ZORVidQtTableImport.h"

namespace {

// Prefix of the model paths opened in main, fixed when the program is built; the DIR argument only
// says where the pictures go.
const QString kSource = QEL_SOURCE_DIR;

// Events still queued are handled first, so that the grab shows the finished layout. The outcome
// is printed either way, and the answer lets main's chain stop at the first failure.
bool Save(QWidget& iWidget, const QString& iPath) {
  QCoreApplication::processEvents();
  const bool saved = iWidget.grab().save(iPath);
  std::printf("%s %s\n", saved ? "wrote" : "cannot write", iPath.toStdString().c_str());
  return saved;
}

// Pixel of a model point in the plane z = 0, rounded to the nearest: 104.7 gives 105, where a bare
// cast would give 104.
QPoint PixelOf(ZORVizViewer& iViewer, double iX, double iY) {
  double u = 0, v = 0;
  iViewer.ModelToScreen({iX, iY, 0}, u, v);
  return {static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v))};
}

// The length field's menu entry started, one point picked, the mouse on the second point.
bool ShowMeasurement(QELFeaStudioWindow& ioWindow) {
  // A panel must be shown already, since GetPanelFrame can answer null; main selects a feature
  // first.
  auto* depth =
      dynamic_cast<QELFeaVidLiteral*>(ioWindow.GetPanelFrame()->FindCommand("DepthEditor"));
  QWidget* edit = depth ? ioWindow.GetBackend().GetPeer(depth) : nullptr;
  if (!edit) return false;
  // sendEvent returns only once the backend has handled the event, so the menu is open on the next
  // line.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(edit, &event);
  QMenu* menu = ioWindow.GetBackend().GetOpenMenu();
  if (!menu || menu->actions().isEmpty()) return false;
  // Triggered before it is closed: the menu deletes itself on close and is not touched afterwards.
  menu->actions()[0]->trigger();
  menu->close();
  ZORVidQtViewerWidget* view = ioWindow.GetView();
  QTest::mouseClick(view, Qt::LeftButton, {}, PixelOf(*view->GetViewer(), 15, 20));
  // A move without a click leaves the second point open, so the picture shows the measurement
  // under way.
  QTest::mouseMove(view, PixelOf(*view->GetViewer(), 85, 60));
  return true;
}

// "200 GPA" typed into the pressure field and refused: the text stays, framed, with the reason.
bool ShowRefusal(QELFeaStudioWindow& ioWindow) {
  auto* pressure =
      dynamic_cast<QELFeaVidLiteral*>(ioWindow.GetPanelFrame()->FindCommand("PressureEditor"));
  auto* edit =
      pressure ? qobject_cast<QLineEdit*>(ioWindow.GetBackend().GetPeer(pressure)) : nullptr;
  if (!edit) return false;
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, "200 GPA");
  QTest::keyClick(edit, Qt::Key_Return);
  return edit->text() == "200 GPA";
}

// The table plotter's window of Young's modulus against temperature.
bool SavePlot(QELFeaStudioWindow& ioWindow, const QString& iPath) {
  auto* table = dynamic_cast<ZORBCTableComponent*>(
      ioWindow.GetModel()->FindFeatureObject("StaticCase\\Steel\\ElasticProperties"));
  if (!table) return false;
  QELFeaTablePlotter plotter{ZORISimBCTable_var(table)};
  ZORIPltVidPlot_var plot;
  // Plot runs only when the curve data was made.
  if (FAILED(plotter.CreatePlotCurveData(1, 2)) || FAILED(plotter.Plot(plot))) return false;
  auto* window = ioWindow.findChild<QWidget*>("PlotWindow", Qt::FindDirectChildrenOnly);
  if (!window) return false;
  window->resize(720, 520);
  const bool saved = Save(*window, iPath);
  // The plot is closed only after the grab, which needs its window.
  plot->Close();
  return saved;
}

// The import preview of the steel sample over the steel's table, as the table's menu opens it.
bool SavePreview(QELFeaStudioWindow& ioWindow, const QString& iPath) {
  const std::vector<ZORUnicodeString> columns = {"Temperature (degC)", "Young's modulus (MPa)",
                                                 "Poisson's ratio", "Thermal expansion (1/K)"};
  ZORVidQtImportPreview preview(ZORUnicodeString("examples/elastic_steel_semicolon.txt"), columns,
                                ZORSimTableImportChoices(), &ioWindow);
  preview.resize(760, 620);
  preview.show();
  return Save(preview, iPath);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qelfea-studio-shots DIR\n");
    return 2;
  }
  const QDir out(QDir(argv[1]).absolutePath());
  QDir().mkpath(out.path());
  QDir::setCurrent(kSource);  // models by relative paths
  const QString settings = out.filePath(".shots-settings.ini");
  QFile::remove(settings);  // a fixed size, whatever a former run left
  bool ok = true;
  {
    QELFeaStudioWindow window(out.filePath(".shots-settings.ini"));
    window.resize(1120, 680);
    window.show();
    ok = window.OpenModel("examples/static_case.json") &&
         window.SelectFeature("StaticCase\\PressureLoad\\PressureValues") &&
         Save(window, out.filePath("studio-values-panel.png"));
    ok = ok && ShowRefusal(window) && Save(window, out.filePath("studio-refused-input.png"));
    if (ok) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);  // the value again
    ok = ok && ShowMeasurement(window) && Save(window, out.filePath("studio-measurement.png"));
    ZORDialogEngine::Get().Cancel();
    ok = ok && window.SelectFeature("StaticCase\\Steel\\ElasticProperties") &&
         Save(window, out.filePath("studio-table.png"));
    ok = ok && SavePlot(window, out.filePath("studio-plot.png"));
    ok = ok && SavePreview(window, out.filePath("studio-import-preview.png"));
    if (ok) {
      window.GetSearchBox()->setText("ramp");
      ok = window.SelectFeature("StaticCase\\PressureLoad\\PressureValues") &&
           Save(window, out.filePath("studio-search.png"));
      window.GetSearchBox()->clear();
    }
    ok = ok && window.OpenModel("studio/samples/entity_case.json") &&
         window.SelectFeature("FixedEdge") && Save(window, out.filePath("studio-entity-panel.png"));
  }
  QFile::remove(settings);
  return ok ? 0 : 1;
}
