// Plot windows in Qt: the plot layout painted with QPainter, point tooltips, picture saving.
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "ZORPlt.h"
#include "ZORVidQt_p.h"

namespace zorvidqt {

namespace {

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
  if (!iPen.dashes.empty() && iPen.width > 0) {
    QVector<qreal> pattern;
    for (double d : iPen.dashes) pattern << d / iPen.width;  // Qt counts in pen widths
    pen.setDashPattern(pattern);
  }
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QFont FontOf(double iSize, bool iBold) {
  QFont font;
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
    const double shift = iText.anchor == ZORPltAnchor::Middle ? width / 2
                         : iText.anchor == ZORPltAnchor::End  ? width
                                                              : 0.0;
    _p.save();
    _p.setFont(font);
    _p.setPen(ToQt(iText.color));
    _p.translate(ToQt(iText.at));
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
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (seen++ == iMarker) return i;
  }
  return 0;
}

}  // namespace

PlotCanvas::PlotCanvas(ZORPltPlot* iPlot, QWidget* iParent) : QWidget(iParent), _plot(iPlot) {
  int width = 800, height = 600;
  if (iPlot) iPlot->GetSize(width, height);
  setMinimumSize(320, 240);
  resize(width, height);
  setMouseTracking(true);
}

ZORPltPlot* PlotCanvas::GetPlot() const {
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

QString PlotCanvas::ToolTipAt(const QPointF& iAt) const {
  ZORPltPlot* plot = GetPlot();
  if (!plot) return QString();
  const ZORPltLayout layout = Layout();
  for (size_t c = 0; c < layout.charts.size(); ++c) {
    const auto& curves = layout.charts[c].curves;
    for (size_t k = 0; k < curves.size(); ++k) {
      for (size_t m = 0; m < curves[k].markers.size(); ++m) {
        const ZORPltPoint& p = curves[k].markers[m];
        if (std::hypot(p.x - iAt.x(), p.y - iAt.y()) > std::max(4.0, curves[k].markerSize))
          continue;
        ZORIPltChart_var chart;
        ZORIPltCurve_var curve;
        ZORIPltCurveData_var data;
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
        if (lines.isEmpty()) {
          ZORUnicodeString tip;
          if (SUCCEEDED(data->GetToolTip(index, tip))) lines << QString::fromStdString(tip.str());
        }
        if (!lines.isEmpty()) return lines.join('\n');
      }
    }
  }
  return QString();
}

bool PlotCanvas::event(QEvent* iEvent) {
  if (iEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(iEvent);
    const QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, this);
    return true;
  }
  return QWidget::event(iEvent);
}

PlotWindow::PlotWindow(ZORPltVidPanel* iPanel, QWidget* iParent)
    : QWidget(iParent, Qt::Window), _panel(iPanel) {
  setObjectName("PlotWindow");
  setWindowTitle(QString::fromStdString(iPanel->GetTitle().str()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QToolBar(this);
  _save = tools->addAction("Save picture...", this, [this] { SavePicture(); });
  _canvas = new PlotCanvas(iPanel->GetPlot(), this);
  column->addWidget(tools);
  column->addWidget(_canvas, 1);
  resize(_canvas->size() + QSize(0, tools->sizeHint().height()));
}

void PlotWindow::Forget() {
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
  const ZORUnicodeString path = dialog->GetSelection();
  ZORCommandDeletion(dialog);
  if (!chosen) return;
  ZORUnicodeString error;
  if (SUCCEEDED(plot->WriteToFile(path, error))) return;
  auto* box = new ZORDlgMsgBox(panel, "PlotSaveError");
  box->SetTitle("Cannot save the picture");
  box->SetIcon(ZORDlgErrorIcon);
  box->SetText(error.IsEmpty() ? path : error);
  box->SetEscapeButton(ZORDlgOkButton);
  box->Show();
  ZORCommandDeletion(box);
}

void PlotWindow::closeEvent(QCloseEvent* iEvent) {
  // The user closing the window answers the plot window: it closes headless too.
  if (auto* panel = dynamic_cast<ZORPltVidPanel*>(_panel.Peek()); panel && panel->IsOpen())
    ZORDlgDriver::Answer(panel, ZORDlgAnswer::MakeCancel());
  iEvent->accept();
}

}  // namespace zorvidqt
