// Plot windows in Qt: the plot layout painted with QPainter, point tooltips, picture saving.
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ZORPlt.h"
#include "ZORSystem.h"
#include "ZORVidQt_p.h"

namespace zorvidqt {

namespace {

// Paints plots in Qt windows and lets the user zoom, pan, read values, choose columns and save the
// picture or the data. PlotCanvas stores no layout: painting, tooltips, the readout and the zoom
// and pan gestures build the scene at the widget's current size and lay it out with QtMetrics, so
// hit tests match what is painted. Gestures write new axes to the chart and request a repaint, so
// the view lives in the plot and not in the widget. PlotWindow adds the tools around the canvas
// and looks up panel, plot and curve source afresh for each action, which does nothing once Forget
// has cleared the panel.
QColor ToQt(const ZORPltColor& iColor) {
  return QColor(iColor.r, iColor.g, iColor.b, iColor.a);
}

QPointF ToQt(const ZORPltPoint& iPoint) {
  return {iPoint.x, iPoint.y};
}

QRectF ToQt(const ZORPltRect& iRect) {
  return {iRect.x, iRect.y, iRect.width, iRect.height};
}

QPen ToQt(const ZORPltPen& iPen) {
  QPen pen(ToQt(iPen.color), iPen.width);
  // A zero width would divide by zero below, so such a pen stays solid. With width 2, dashes of 6
  // and 3 become 3 and 1.5.
  if (!iPen.dashes.empty() && iPen.width > 0) {
    QVector<qreal> pattern;
    for (double d : iPen.dashes) pattern << d / iPen.width;  // Qt counts in pen widths
    pen.setDashPattern(pattern);
  }
  // Qt's default square cap would lengthen each dash by half a pen width at both ends and narrow
  // the gaps.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QFont FontOf(double iSize, bool iBold) {
  QFont font;
  // Pixel sizes are whole and must be above zero: 11.6 becomes 12, and 0.3 is raised to 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(iSize))));
  font.setBold(iBold);
  return font;
}

// The layout's texts measured with Qt's fonts, so labels fit what is painted.
class QtMetrics : public ZORPltTextMetrics {
 public:
  double TextWidth(const std::string& iUtf8, double iSize) const override {
    return QFontMetricsF(FontOf(iSize, false)).horizontalAdvance(QString::fromStdString(iUtf8));
  }
};

// The shortest text that reads back to iValue (the plot's values are floats).
std::string Shortest(float iValue) {
  // Room enough for the shortest form of any float. to_chars writes no terminating zero, so the
  // string is built from the start and the end pointer.
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, iValue).ptr);
}

// The plot painter over a QPainter.
class QtPainter : public ZORPltPainter {
 public:
  explicit QtPainter(QPainter& ioPainter) : _p(ioPainter) {}
  void Begin(int, int) override { _p.setRenderHint(QPainter::Antialiasing); }
  void FillRect(const ZORPltRect& iRect, const ZORPltColor& iColor) override {
    _p.fillRect(ToQt(iRect), ToQt(iColor));
  }
  void StrokeRect(const ZORPltRect& iRect, const ZORPltPen& iPen) override {
    _p.setPen(ToQt(iPen));
    _p.setBrush(Qt::NoBrush);
    _p.drawRect(ToQt(iRect));
  }
  void DrawLine(const ZORPltPoint& iFrom, const ZORPltPoint& iTo, const ZORPltPen& iPen) override {
    _p.setPen(ToQt(iPen));
    _p.drawLine(ToQt(iFrom), ToQt(iTo));
  }
  void DrawPolyline(const std::vector<ZORPltPoint>& iPoints, const ZORPltPen& iPen) override {
    QPolygonF line;
    for (const ZORPltPoint& p : iPoints) line << ToQt(p);
    _p.setPen(ToQt(iPen));
    _p.drawPolyline(line);
  }
  void FillCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltColor& iColor) override {
    // Without a pen the disc keeps exactly iRadius; an outline would widen it.
    _p.setPen(Qt::NoPen);
    _p.setBrush(ToQt(iColor));
    _p.drawEllipse(ToQt(iCentre), iRadius, iRadius);
  }
  void StrokeCircle(const ZORPltPoint& iCentre, double iRadius, const ZORPltPen& iPen) override {
    _p.setPen(ToQt(iPen));
    _p.setBrush(Qt::NoBrush);
    _p.drawEllipse(ToQt(iCentre), iRadius, iRadius);
  }
  void DrawText(const ZORPltText& iText) override {
    const QString text = QString::fromStdString(iText.text);
    const QFont font = FontOf(iText.size, iText.bold);
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // The distance the text moves back from its anchor point. For a text 40 wide that is 20 for
    // Middle, 40 for End and 0 otherwise.
    const double shift = iText.anchor == ZORPltAnchor::Middle ? width / 2
                         : iText.anchor == ZORPltAnchor::End  ? width
                                                              : 0.0;
    // Keeps the translation and rotation below from carrying over to whatever is drawn next.
    _p.save();
    _p.setFont(font);
    _p.setPen(ToQt(iText.color));
    // Moving to the anchor before rotating makes the text turn about that point, and the shift
    // then runs along the turned baseline.
    _p.translate(ToQt(iText.at));
    // Qt turns clockwise for positive angles, so the sign is flipped to make iText.angle count
    // counterclockwise.
    _p.rotate(-iText.angle);
    _p.drawText(QPointF(-shift, 0), text);
    _p.restore();
  }
  void SetClip(const ZORPltRect& iRect) override { _p.setClipRect(ToQt(iRect)); }
  void ResetClip() override { _p.setClipping(false); }
  void End() override {}

 private:
  QPainter& _p;
};

// The 1-based index, in the curve data, of the n-th (0-based) point the layout kept.
int DataIndexOfMarker(ZORIPltCurveData& iData, int iMarker) {
  int count = 0, seen = 0;
  iData.GetNumAbscissa(count);
  for (int i = 1; i <= count; ++i) {
    float x = 0, y = 0;
    if (FAILED(iData.GetAbscissa(i, x)) || FAILED(iData.GetOrdinate(i, y))) continue;
    // Skipped points do not advance seen, which keeps it in step with the markers. With ordinates
    // 1, NaN and 3, marker 1 is data point 3.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (seen++ == iMarker) return i;
  }
  // Data points count from 1, so 0 can stand for "no such point".
  return 0;
}

}  // namespace

PlotCanvas::PlotCanvas(ZORPltPlot* iPlot, QWidget* iParent) : QWidget(iParent), _plot(iPlot) {
  // The size used when there is no plot to ask.
  int width = 800, height = 600;
  if (iPlot) iPlot->GetSize(width, height);
  setMinimumSize(320, 240);
  resize(width, height);
  // Without tracking, Qt sends move events only while a button is held, and the readout would not
  // follow the pointer.
  setMouseTracking(true);
}

ZORPltPlot* PlotCanvas::GetPlot() const {
  // Null when the reference is empty or holds something other than a ZORPltPlot; callers test for
  // it.
  return dynamic_cast<ZORPltPlot*>(_plot.Peek());
}

ZORPltLayout PlotCanvas::Layout() const {
  ZORPltPlot* plot = GetPlot();
  if (!plot) return {};
  ZORPltScene scene = plot->BuildScene(width(), height());
  QtMetrics metrics;
  return ZORPltLayOut(scene, &metrics);
}

void PlotCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtPainter adapter(painter);
  ZORPltPaint(Layout(), adapter);
}

// Walks charts, curves and markers in layout order and returns the texts of the first marker
// within reach that has any. Each marker is traced back to its data point, because the layout
// knows only positions.
QString PlotCanvas::ToolTipAt(const QPointF& iAt) const {
  ZORPltPlot* plot = GetPlot();
  if (!plot) return QString();
  const ZORPltLayout layout = Layout();
  for (size_t c = 0; c < layout.charts.size(); ++c) {
    const auto& curves = layout.charts[c].curves;
    for (size_t k = 0; k < curves.size(); ++k) {
      for (size_t m = 0; m < curves[k].markers.size(); ++m) {
        const ZORPltPoint& p = curves[k].markers[m];
        // Small markers still get a reach of 4 pixels: size 2 is hit within 4, size 7 within 7.
        if (std::hypot(p.x - iAt.x(), p.y - iAt.y()) > std::max(4.0, curves[k].markerSize))
          continue;
        ZORIPltChart_var chart;
        ZORIPltCurve_var curve;
        ZORIPltCurveData_var data;
        // The layout counts charts and curves from 0, the plot from 1.
        plot->GetChart(chart, static_cast<int>(c) + 1);
        if (chart) chart->GetCurve(curve, static_cast<int>(k) + 1);
        if (curve) curve->GetCurveData(data);
        const int index = data ? DataIndexOfMarker(*data, static_cast<int>(m)) : 0;
        if (!index) continue;
        ZORListValZORUnicodeString info;
        data->GetDataInformation(index, info);
        // Data that knows its texts by the point's values answers that form instead.
        if (float x = 0, y = 0; info.IsEmpty() && SUCCEEDED(data->GetAbscissa(index, x)) &&
                                SUCCEEDED(data->GetOrdinate(index, y)))
          data->GetDataInformation(x, y, info);
        QStringList lines;
        for (const ZORUnicodeString& line : info) lines << QString::fromStdString(line.str());
        // The plain tooltip is the last resort, asked for only when neither form of
        // GetDataInformation gave a line.
        if (lines.isEmpty()) {
          ZORUnicodeString tip;
          if (SUCCEEDED(data->GetToolTip(index, tip))) lines << QString::fromStdString(tip.str());
        }
        // A marker without texts does not end the search; another one close by may still answer.
        if (!lines.isEmpty()) return lines.join('\n');
      }
    }
  }
  return QString();
}

// Finds the first chart whose area holds the point, edges included. oLayout is filled only on
// success, so callers must test the returned pointer before using it.
ZORIPltChart* PlotCanvas::ChartAt(const QPointF& iAt, ZORPltChartLayout& oLayout) const {
  ZORPltPlot* plot = GetPlot();
  if (!plot) return nullptr;
  const ZORPltLayout layout = Layout();
  for (size_t c = 0; c < layout.charts.size(); ++c) {
    const ZORPltRect& a = layout.charts[c].area;
    if (iAt.x() < a.x || iAt.x() > a.Right() || iAt.y() < a.y || iAt.y() > a.Bottom()) continue;
    ZORIPltChart_var chart;
    if (FAILED(plot->GetChart(chart, static_cast<int>(c) + 1)) || !chart) return nullptr;
    oLayout = layout.charts[c];
    return chart.get();  // the plot holds it
  }
  return nullptr;
}

QString PlotCanvas::ReadoutAt(const QPointF& iAt) const {
  ZORPltPlot* plot = GetPlot();
  if (!plot) return QString();
  // Scene and layout are built here instead of through Layout() because both are needed: the
  // search takes the two together, the legend comes from the scene and the axis titles from the
  // layout.
  const ZORPltScene scene = plot->BuildScene(width(), height());
  QtMetrics metrics;
  const ZORPltLayout layout = ZORPltLayOut(scene, &metrics);
  const ZORPltNearest nearest = ZORPltFindNearest(scene, layout, {iAt.x(), iAt.y()});
  if (!nearest.found) return QString();
  const ZORPltChartLayout& chart = layout.charts[static_cast<size_t>(nearest.chart)];
  const std::string& legend = scene.charts[static_cast<size_t>(nearest.chart)]
                                  .curves[static_cast<size_t>(nearest.curve)]
                                  .legend;
  auto named = [](const std::string& iTitle, const char* iDefault) {
    return iTitle.empty() ? std::string(iDefault) : iTitle;
  };
  // Gives a text such as "Run 1: x = 0.1, y = 20". The cast back to float matters: the float 0.1
  // held as a double would print as 0.10000000149011612.
  return QString::fromStdString(
      (legend.empty() ? "" : legend + ": ") + named(chart.abscissa.title, "x") + " = " +
      Shortest(static_cast<float>(nearest.x)) + ", " + named(chart.ordinate.title, "y") + " = " +
      Shortest(static_cast<float>(nearest.y)));
}

void PlotCanvas::ZoomAt(const QPointF& iAt, double iFactor) {
  ZORPltChartLayout layout;
  if (ZORIPltChart* chart = ChartAt(iAt, layout)) {
    // The current axes go in and changed ones come back, with the layout from ChartAt describing
    // the chart as it is on screen.
    chart->SetAxes(ZORPltZoomed(layout, chart->GetAxes(), {iAt.x(), iAt.y()}, iFactor));
    update();
  }
}

void PlotCanvas::Pan(const QPointF& iAt, double iDx, double iDy) {
  ZORPltChartLayout layout;
  if (ZORIPltChart* chart = ChartAt(iAt, layout)) {
    chart->SetAxes(ZORPltPanned(layout, chart->GetAxes(), iDx, iDy));
    update();
  }
}

void PlotCanvas::ZoomToBox(const QRectF& iBox) {
  ZORPltChartLayout layout;
  // The middle of the box picks the chart, so a box may reach beyond the chart's area. If the
  // middle lies outside every chart, nothing happens.
  if (ZORIPltChart* chart = ChartAt(iBox.center(), layout)) {
    chart->SetAxes(
        ZORPltBoxed(layout, chart->GetAxes(), {iBox.x(), iBox.y(), iBox.width(), iBox.height()}));
    update();
  }
}

void PlotCanvas::ShowAll() {
  ZORPltPlot* plot = GetPlot();
  // The plot is tested in the loop condition, so without one only the repaint request remains.
  for (int c = 1; plot && c <= plot->GetNumberOfCharts(); ++c) {
    ZORIPltChart_var chart;
    if (FAILED(plot->GetChart(chart, c)) || !chart) continue;
    ZORPltAxes axes = chart->GetAxes();
    // Only the view is dropped. The axes are read, changed and written back, so a log scale set
    // earlier stays.
    axes.hasView = false;
    chart->SetAxes(axes);
  }
  update();
}

void PlotCanvas::SetLogAxes(bool iAbscissa, bool iOrdinate) {
  ZORPltPlot* plot = GetPlot();
  // The setting goes to all charts of the plot, not just the one under the pointer.
  for (int c = 1; plot && c <= plot->GetNumberOfCharts(); ++c) {
    ZORIPltChart_var chart;
    if (FAILED(plot->GetChart(chart, c)) || !chart) continue;
    ZORPltAxes axes = chart->GetAxes();
    // A view of the other scale would show another part: the whole data instead.
    if (axes.logAbscissa != iAbscissa || axes.logOrdinate != iOrdinate) axes.hasView = false;
    axes.logAbscissa = iAbscissa;
    axes.logOrdinate = iOrdinate;
    chart->SetAxes(axes);
  }
  update();
}

void PlotCanvas::wheelEvent(QWheelEvent* iEvent) {
  // Qt reports 120 for one notch of an ordinary wheel; finer devices give fractions of a step.
  const double steps = iEvent->angleDelta().y() / 120.0;
  // One notch gives the factor 0.8, two give 0.64 and one notch back gives 1.25, so opposite turns
  // cancel out. A purely sideways scroll has no steps and is left out.
  if (steps != 0) ZoomAt(iEvent->position(), std::pow(0.8, steps));
  iEvent->accept();
}

void PlotCanvas::mousePressEvent(QMouseEvent* iEvent) {
  // The Home key reaches keyPressEvent only while the canvas has the focus.
  setFocus();
  _pressed = _last = iEvent->position();
  // The right button, or the left one with Shift, draws a zoom box; the left one alone pans, and
  // other buttons start no drag.
  const bool box = iEvent->button() == Qt::RightButton ||
                   (iEvent->button() == Qt::LeftButton && iEvent->modifiers() & Qt::ShiftModifier);
  _drag = box ? Drag::Box : iEvent->button() == Qt::LeftButton ? Drag::Pan : Drag::None;
  if (_drag == Drag::Box) {
    // Made at the first box drag and reused after that; as a child of the canvas it is destroyed
    // with it.
    if (!_band) _band = new QRubberBand(QRubberBand::Rectangle, this);
    _band->setGeometry(QRect(_pressed.toPoint(), QSize()));
    _band->show();
  }
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* iEvent) {
  const QPointF at = iEvent->position();
  if (_drag == Drag::Pan) {
    // Each move pans by the distance since the last one, so _last must advance with it. Going from
    // 100 to 110 to 115 pans by 10 and then 5; measured from the press, the second step would be
    // 15 and the plot would run ahead of the pointer.
    Pan(_last, at.x() - _last.x(), at.y() - _last.y());
    _last = at;
  } else if (_drag == Drag::Box) {
    // Dragging up or to the left gives a negative size, which normalized() turns into a proper
    // rectangle.
    _band->setGeometry(QRectF(_pressed, at).normalized().toRect());
  } else if (_readout) {
    // Reached only while no drag is going on, so the readout text stands still during a pan or a
    // box.
    _readout(ReadoutAt(at));
  }
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* iEvent) {
  if (_drag == Drag::Box) {
    _band->hide();
    ZoomToBox(QRectF(_pressed, iEvent->position()).normalized());
  }
  _drag = Drag::None;
}

// Qt sends this event in place of the second press, so a double click starts no drag of its own.
void PlotCanvas::mouseDoubleClickEvent(QMouseEvent*) {
  ShowAll();
}

void PlotCanvas::keyPressEvent(QKeyEvent* iEvent) {
  if (iEvent->key() == Qt::Key_Home)
    ShowAll();
  else
    QWidget::keyPressEvent(iEvent);
}

bool PlotCanvas::event(QEvent* iEvent) {
  if (iEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(iEvent);
    // The hit test needs the position within the widget, whereas showText below needs the one on
    // the screen.
    const QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    // Marks the event as handled, so QWidget does not go on to show its own tooltip.
    return true;
  }
  return QWidget::event(iEvent);
}

// The Qt::Window flag makes this a window of its own even when it has a parent. iPanel must not be
// null, since its title and plot are read at once. The child widgets, menu and timer belong to
// this window and go with it.
PlotWindow::PlotWindow(ZORPltVidPanel* iPanel, QWidget* iParent)
    : QWidget(iParent, Qt::Window), _panel(iPanel) {
  setObjectName("PlotWindow");
  setWindowTitle(QString::fromStdString(iPanel->GetTitle().str()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QToolBar(this);
  _save = tools->addAction("Save picture...", this, [this] { SavePicture(); });
  _saveData = tools->addAction("Save data...", this, [this] { SaveData(); });
  tools->addSeparator();
  _logX = tools->addAction("Log X");
  _logY = tools->addAction("Log Y");
  _showAll = tools->addAction("Show all");
  _showAll->setToolTip("Show the whole data again (Home, or a double click)");
  _canvas = new PlotCanvas(iPanel->GetPlot(), this);
  _canvas->setFocusPolicy(Qt::StrongFocus);
  _canvas->setToolTip(QString());
  // Either switch passes on the state of both, because SetLogAxes sets the two scales together.
  for (QAction* log : {_logX, _logY}) {
    log->setCheckable(true);
    QObject::connect(log, &QAction::toggled, this,
                     [this] { _canvas->SetLogAxes(_logX->isChecked(), _logY->isChecked()); });
  }
  QObject::connect(_showAll, &QAction::triggered, this, [this] { _canvas->ShowAll(); });
  if (ZORPltPlot* plot = iPanel->GetPlot(); plot && plot->GetNumberOfCharts() > 0) {
    ZORIPltChart_var chart;
    plot->GetChart(chart, 1);
    if (chart) {
      // Setting the ticks must not run the toggled handler. For a chart with both scales log,
      // ticking X first would call SetLogAxes(true, false) and make Y linear before its state is
      // read.
      QSignalBlocker blockX(_logX), blockY(_logY);
      _logX->setChecked(chart->GetAxes().logAbscissa);
      _logY->setChecked(chart->GetAxes().logOrdinate);
    }
  }
  if (ZORPltPlot* plot = iPanel->GetPlot(); plot && plot->GetNumberOfCharts() > 0) {
    ZORIPltChart_var chart;
    plot->GetChart(chart, 1);
    // The Columns button and the timer exist only if the first chart has a curve source when the
    // window is made.
    if (chart && chart->GetCurveSource()) {
      _columns = new QMenu("Columns", this);
      // Refilled at each opening, so the ticks show the columns in use at that moment.
      QObject::connect(_columns, &QMenu::aboutToShow, this, [this] { FillColumnsMenu(); });
      FillColumnsMenu();
      auto* button = new QToolButton(tools);
      button->setText("Columns");
      button->setToolTip("The columns to plot: one abscissa, one or more ordinates");
      button->setMenu(_columns);
      button->setPopupMode(QToolButton::InstantPopup);
      tools->addWidget(button);
      auto* follow = new QTimer(this);
      QObject::connect(follow, &QTimer::timeout, this, [this] { FollowTable(); });
      // Asks the source twice a second whether the curves need a repaint.
      follow->start(500);
    }
  }
  _readout = new QLabel(this);
  _readout->setObjectName("PlotReadout");
  _readout->setContentsMargins(6, 2, 6, 2);
  _readout->setText("Wheel: zoom. Drag: pan. Shift+drag: zoom to a box. Home: show all.");
  _canvas->SetReadoutListener([this](const QString& iText) {
    // An empty readout leaves the last text standing, so the hint or the last value does not
    // vanish between points.
    if (!iText.isEmpty()) _readout->setText(iText);
  });
  column->addWidget(tools);
  column->addWidget(_canvas, 1);
  column->addWidget(_readout);
  // The canvas already has the plot's size, so the heights of the toolbar and readout are added
  // instead of being taken from it.
  resize(_canvas->size() + QSize(0, tools->sizeHint().height() + _readout->sizeHint().height()));
}

// The source of the first chart's curves (null when it has none).
static ZORIPltCurveSource* SourceOf(ZORBaseUnknown* iPanel, ZORIPltChart_var& oChart) {
  auto* panel = dynamic_cast<ZORPltVidPanel*>(iPanel);
  ZORPltPlot* plot = panel ? panel->GetPlot() : nullptr;
  // The chart goes back through oChart as well, because ShowColumns and FollowTable must hand it
  // to the source. Only the first chart is ever looked at.
  if (!plot || plot->GetNumberOfCharts() < 1 || FAILED(plot->GetChart(oChart, 1)) || !oChart)
    return nullptr;
  return oChart->GetCurveSource();
}

void PlotWindow::FillColumnsMenu() {
  ZORIPltChart_var chart;
  ZORIPltCurveSource* source = SourceOf(_panel.Peek(), chart);
  // Cleared before the source is tested, so a panel without one leaves an empty menu instead of
  // old entries.
  _columns->clear();
  if (!source) return;
  int abscissa = 0;
  std::vector<int> ordinates;
  source->GetShownColumns(abscissa, ordinates);
  const std::vector<std::string> titles = source->GetColumnTitles();
  // Each column is listed twice, once as a possible abscissa and once as a possible ordinate.
  for (int part = 0; part < 2; ++part) {
    _columns->addSection(part == 0 ? "Abscissa" : "Ordinates");
    for (size_t i = 0; i < titles.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      QAction* entry = _columns->addAction(QString::fromStdString(titles[i]));
      entry->setCheckable(true);
      const bool shown =
          part == 0 ? column == abscissa
                    : std::find(ordinates.begin(), ordinates.end(), column) != ordinates.end();
      entry->setChecked(shown);
      QObject::connect(entry, &QAction::triggered, this, [this, part, column] {
        ZORIPltChart_var current;
        // Source and columns are asked for again at the click instead of being kept from the time
        // the menu was filled, since either may have changed.
        ZORIPltCurveSource* from = SourceOf(_panel.Peek(), current);
        if (!from) return;
        int x = 0;
        std::vector<int> ys;
        from->GetShownColumns(x, ys);
        // An abscissa entry replaces the one in use, while an ordinate entry switches its column
        // on or off. With ordinates 2 and 4 shown, choosing 3 gives 2, 3, 4 and choosing 4 gives
        // just 2.
        if (part == 0) {
          x = column;
        } else if (auto it = std::find(ys.begin(), ys.end(), column); it != ys.end()) {
          ys.erase(it);
        } else {
          ys.push_back(column);
          std::sort(ys.begin(), ys.end());
        }
        // The click has already flipped the entry's tick. If the source refuses the columns, the
        // refill at the next opening sets it right.
        ShowColumns(x, ys);
      });
    }
  }
}

// Returns false without a source, or when the source refuses. A refusal puts its error text in the
// readout and leaves the axes as they are.
bool PlotWindow::ShowColumns(int iAbscissa, const std::vector<int>& iOrdinates) {
  ZORIPltChart_var chart;
  ZORIPltCurveSource* source = SourceOf(_panel.Peek(), chart);
  if (!source) return false;
  std::string error;
  if (FAILED(source->ShowColumns(*chart, iAbscissa, iOrdinates, error))) {
    _readout->setText(QString::fromStdString(error));
    return false;
  }
  ZORPltAxes axes = chart->GetAxes();
  axes.hasView = false;  // other values: the whole of them
  chart->SetAxes(axes);
  _canvas->update();
  return true;
}

void PlotWindow::FollowTable() {
  ZORIPltChart_var chart;
  // Repaints only when the source answers true. Unlike ShowColumns, this does not touch the axes
  // here, so a zoomed view is not reset by the window.
  if (ZORIPltCurveSource* source = SourceOf(_panel.Peek(), chart); source && source->Follow(*chart))
    _canvas->update();
}

void PlotWindow::Forget() {
  // From here on the lookups through _panel give null: the save and column actions and the timer
  // do nothing, and closeEvent sends no answer. The canvas has its own reference to the plot and
  // is not affected.
  _panel = nullptr;
}

// The picture is saved where the user chooses, as PNG or SVG by the file's extension.
void PlotWindow::SavePicture() {
  auto* panel = dynamic_cast<ZORPltVidPanel*>(_panel.Peek());
  ZORPltPlot* plot = panel ? panel->GetPlot() : nullptr;
  if (!plot) return;
  ZORUnicodeString patterns[2] = {"*.png", "*.svg"};
  ZORUnicodeString labels[2] = {"PNG pictures", "SVG pictures"};
  auto* dialog = new ZORDlgStdFile(panel, "Save the picture", ZORDlgStdFile::FileSave);
  dialog->SetFilterStrings(labels, patterns, 2);
  const bool chosen = dialog->ShowModal() == 1;
  // Read before the dialog is handed over for deletion on the next line.
  const ZORUnicodeString path = dialog->GetSelection();
  ZORCommandDeletion(dialog);
  if (!chosen) return;
  ZORUnicodeString error;
  if (SUCCEEDED(plot->WriteToFile(path, error))) return;
  auto* box = new ZORDlgMsgBox(panel, "PlotSaveError");
  box->SetTitle("Cannot save the picture");
  box->SetIcon(ZORDlgErrorIcon);
  // When the writer gives no reason, the box shows at least the path that failed.
  box->SetText(error.IsEmpty() ? path : error);
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
}

void PlotWindow::SaveData() {
  auto* panel = dynamic_cast<ZORPltVidPanel*>(_panel.Peek());
  ZORPltPlot* plot = panel ? panel->GetPlot() : nullptr;
  if (!plot) return;
  ZORUnicodeString patterns[1] = {"*.csv"};
  ZORUnicodeString labels[1] = {"CSV files"};
  auto* dialog = new ZORDlgStdFile(panel, "Save the plotted data", ZORDlgStdFile::FileSave);
  dialog->SetFilterStrings(labels, patterns, 1);
  const bool chosen = dialog->ShowModal() == 1;
  std::string path = dialog->GetSelection().str();
  ZORCommandDeletion(dialog);
  if (!chosen) return;
  // The length is tested first because size() - 4 would wrap around for a shorter path. "run"
  // becomes "run.csv", and "run.csv" stays as it is.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".csv") != 0) path += ".csv";
  // Every point of every curve as its data holds it, not the thinned points of the picture.
  auto quoted = [](const std::string& iText) {
    // Doubling the inner quotes keeps a text in one CSV field even with commas or line breaks in
    // it: a "b" is written as "a ""b""".
    std::string out = "\"";
    for (char c : iText) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  // Only the axis titles are taken from this scene, so its size does not matter; the points come
  // from the curve data.
  const ZORPltScene scene = plot->BuildScene(1, 1);
  std::string text;
  for (int c = 1; c <= plot->GetNumberOfCharts(); ++c) {
    ZORIPltChart_var chart;
    plot->GetChart(chart, c);
    const ZORPltSceneChart& titles = scene.charts[static_cast<size_t>(c - 1)];
    // Each chart starts with a header row of its own, so a plot with two charts gives two headers
    // in the file.
    text += quoted("curve") + "," + quoted(titles.abscissaTitle) + "," +
            quoted(titles.ordinateTitle) + "\n";
    for (int k = 1; chart && k <= chart->GetNumberOfCurves(); ++k) {
      ZORIPltCurve_var curve;
      ZORIPltCurveData_var data;
      if (FAILED(chart->GetCurve(curve, k)) || FAILED(curve->GetCurveData(data)) || !data) continue;
      ZORUnicodeString legend;
      data->GetLegendLabel(legend);
      int n = 0, ny = 0;
      data->GetNumAbscissa(n);
      data->GetNumOrdinate(ny);
      // A row needs both values, so the shorter count sets the end: 10 abscissas and 8 ordinates
      // give at most 8 rows.
      for (int i = 1; i <= std::min(n, ny); ++i) {
        float x = 0, y = 0;
        if (FAILED(data->GetAbscissa(i, x)) || FAILED(data->GetOrdinate(i, y))) continue;
        // to_chars ignores the locale, so the decimal sign is always a point and cannot be
        // mistaken for the comma between fields.
        text += quoted(legend.str()) + "," + Shortest(x) + "," + Shortest(y) + "\n";
      }
    }
  }
  ZORSysReplacingFile file(ZORUnicodeString(path), ZORSysReplacingFile::Durability::Replaced);
  std::string error;
  // The steps run in this order and stop at the first failure, whose message is then shown in the
  // box below.
  if (SUCCEEDED(file.Open(error)) && SUCCEEDED(file.Write(text, error)) &&
      SUCCEEDED(file.Commit(error))) {
    // Shows the part after the last slash. Without a slash, rfind gives npos, and adding 1 wraps
    // to 0, which keeps the whole path.
    _readout->setText(QString::fromStdString("Data saved to " + path.substr(path.rfind('/') + 1)));
    return;
  }
  auto* box = new ZORDlgMsgBox(panel, "PlotSaveError");
  box->SetTitle("Cannot save the data");
  box->SetIcon(ZORDlgErrorIcon);
  box->SetText(ZORUnicodeString(error));
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
}

// The IsOpen test keeps a panel that is already closed from being answered again.
void PlotWindow::closeEvent(QCloseEvent* iEvent) {
  // The user closing the window answers the plot window: it closes headless too.
  if (auto* panel = dynamic_cast<ZORPltVidPanel*>(_panel.Peek()); panel && panel->IsOpen())
    ZORDlgDriver::Answer(panel, ZORDlgAnswer::MakeCancel());
  iEvent->accept();
}

}  // namespace zorvidqt
