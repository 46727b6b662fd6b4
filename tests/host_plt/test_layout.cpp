// Plot layout and pictures: ticks, labels, curve pixels, decimation, SVG and PNG output.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "ZORPltDraw.h"

namespace {
// Lays out plot scenes and checks the result at three levels: the numbers of the layout, the SVG
// text and the pixels of the PNG. Most tests start from a scene with one titled chart and one
// curve, adjust its size, axes or curves, and pass it through ZORPltLayOut; the layout then goes
// to a renderer or the file writer. Expected positions are worked out from the plotting area and
// axis ranges of that same layout, with pixel y growing downwards. The zoom, pan and box helpers
// return new axes, which must be put back in the scene and laid out again before they show.
ZORPltScene OneCurve(std::vector<float> x, std::vector<float> y, std::uint32_t color = 0xFF0000FF,
                     int width = 3) {
  ZORPltScene scene;
  ZORPltSceneChart chart;
  ZORPltSceneCurve curve;
  curve.x = std::move(x);
  curve.y = std::move(y);
  curve.color = color;
  curve.width = width;
  chart.curves.push_back(curve);
  chart.abscissaTitle = "Time (s)";
  chart.ordinateTitle = "Pressure (kPa)";
  scene.charts.push_back(chart);
  scene.title = "PressureLoad";
  return scene;
}

// A PNG held in memory, decoded by cairo so that single pixels can be read. It owns the surface
// and destroys it at the end of its life.
struct Pixels {
  cairo_surface_t* surface = nullptr;
  explicit Pixels(const std::vector<unsigned char>& png) {
    // The read position of the decoder. It may live on the stack because cairo reads the whole
    // stream before the create call returns.
    struct Reader {
      const std::vector<unsigned char>* data;
      size_t at = 0;
    } reader{&png};
    // Cairo asks for n bytes at a time and needs all of them or an error, so a request past the
    // end of a truncated picture fails instead of reading beyond the vector.
    surface = cairo_image_surface_create_from_png_stream(
        [](void* c, unsigned char* out, unsigned int n) {
          auto* r = static_cast<Reader*>(c);
          if (r->at + n > r->data->size()) return CAIRO_STATUS_READ_ERROR;
          std::copy_n(r->data->data() + r->at, n, out);
          r->at += n;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
  }
  ~Pixels() { cairo_surface_destroy(surface); }
  int Width() const { return cairo_image_surface_get_width(surface); }
  int Height() const { return cairo_image_surface_get_height(surface); }
  // 0xRRGGBB of pixel (x, y) (opaque pictures).
  std::uint32_t At(int x, int y) const {
    // Rows are a stride apart, in bytes, which may be more than 4 times the width.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // Cairo stores a pixel as one 32-bit number in the machine's byte order, so copying it whole
    // gives 0xAARRGGBB on any machine; the mask then drops the top byte.
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    return argb & 0xFFFFFF;
  }
};
}  // namespace

TEST(PlotTicks, NiceStepsAndLabels) {
  struct Case {
    double span;
    int target;
    double step;
  } cases[] = {{10, 5, 2},      {1, 5, 0.2},    {7, 7, 1},
               {0.03, 3, 0.01}, {1234, 5, 500}, {3e-7, 3, 1e-7}};
  // The raw step is span / target, raised to 1, 2 or 5 times a power of ten: 1234 / 5 is 246.8 and
  // becomes 500, not 200.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ZORPltNiceStep(c.span, c.target), c.step) << c.span;
  // A span of zero or NaN has no step; 0 tells the caller so.
  EXPECT_EQ(ZORPltNiceStep(0, 5), 0);
  EXPECT_EQ(ZORPltNiceStep(NAN, 5), 0);

  struct Label {
    double value, step;
    const char* text;
  } labels[] = {{0.4, 0.2, "0.4"},     {-1e-17, 0.1, "0"},      {5, 1, "5"},
                {1500, 500, "1500"},   {2.5e6, 5e5, "2.5e+06"}, {2e-7, 1e-7, "2e-07"},
                {-0.25, 0.05, "-0.25"}};
  // The step decides what counts as zero and how many decimals are needed: -1e-17 is rounding
  // noise beside a step of 0.1 and must read "0", without a minus sign, while a step of 0.05 needs
  // two decimals for -0.25.
  for (const auto& l : labels) EXPECT_EQ(ZORPltFormatTick(l.value, l.step), l.text);
}

TEST(PlotTicks, LabelsNeverOverlapWhateverTheRangeAndSize) {
  ZORPltTextMetrics metrics;
  // The spans run from tiny to huge and the widths from a thumbnail to a large picture, as label
  // width and tick count pull against each other.
  for (double span : {1.0, 7.3, 123456.0, 0.000123, 9.9e7}) {
    for (int width : {120, 300, 800, 1600}) {
      // The ordinate starts at 1e5, where neighbouring floats are 1/128 apart. With the span
      // 0.000123 both of its values round to 1e5, so the layout must also cope with a curve of no
      // height.
      ZORPltScene scene = OneCurve({float(-span / 3), float(span)}, {1e5f, float(1e5 + span)});
      scene.width = width;
      scene.height = width * 3 / 4;
      ZORPltLayout layout = ZORPltLayOut(scene);
      const ZORPltChartLayout& ch = layout.charts.at(0);
      // Two ticks are the least from which a reader can tell the scale.
      ASSERT_GE(ch.abscissa.ticks.size(), 2u) << span << " " << width;
      // Labels shown (tiny pictures leave some blank) keep apart.
      const ZORPltTick* last = nullptr;
      for (const auto& t : ch.abscissa.ticks) {
        if (t.label.empty()) continue;
        if (last) {
          // Labels are centred on their ticks, so two neighbours stay apart when the ticks are
          // further from each other than half the sum of the label widths, at font size 12.
          EXPECT_GT(t.position - last->position,
                    (metrics.TextWidth(last->label, 12) + metrics.TextWidth(t.label, 12)) / 2)
              << last->label << " " << t.label;
        }
        last = &t;
      }
      last = nullptr;
      for (const auto& t : ch.ordinate.ticks) {
        if (t.label.empty()) continue;
        if (last) {
          // Ticks come in rising value and pixel y grows downwards, so the earlier tick has the
          // larger position.
          EXPECT_GT(last->position - t.position, metrics.TextHeight(12));
        }
        last = &t;
      }
      // Blanking labels for lack of room must spare the first one, or a tiny picture could show no
      // number at all.
      EXPECT_FALSE(ch.abscissa.ticks.front().label.empty());
      // The range covers the data with 5 % headroom, its bounds on half ticks or ticks.
      EXPECT_LE(ch.abscissa.min, -span / 3 - span * 4 / 3 * 0.05 * 0.999);
      // The data run from -span / 3 to span, a width of 4/3 span. For 7.3 that is 9.733, so the
      // upper bound must be at least 7.3 + 0.487; the factor 0.999 forgives the rounding of the
      // data to float.
      EXPECT_GE(ch.abscissa.max, span + span * 4 / 3 * 0.05 * 0.999);
      const double half = ch.abscissa.step / 2;
      // A bound divided by half a step must be a whole number, within rounding.
      EXPECT_NEAR(ch.abscissa.min / half, std::round(ch.abscissa.min / half), 1e-6);
      EXPECT_NEAR(ch.abscissa.max / half, std::round(ch.abscissa.max / half), 1e-6);
      EXPECT_GE(ch.abscissa.ticks.front().value, ch.abscissa.min);
      EXPECT_LE(ch.abscissa.ticks.back().value, ch.abscissa.max);
    }
  }
}

TEST(PlotSvg, KnownCurveHasItsPointsTicksAndTitles) {
  ZORPltLayout layout = ZORPltLayOut(OneCurve({0, 5, 10}, {0, 10, 20}));
  const ZORPltChartLayout& ch = layout.charts.at(0);
  // 5 % headroom, rounded out to half a tick: the points stay off the frame.
  ASSERT_EQ(ch.abscissa.min, -1);
  // Five percent of 10 is 0.5, giving -0.5 to 10.5, and half of the tick step 2 rounds this out to
  // -1 and 11. On the ordinate 5 % of 20 gives -1 to 21, and half of the step 5 rounds it out to
  // -2.5 and 22.5.
  ASSERT_EQ(ch.abscissa.max, 11);
  ASSERT_EQ(ch.ordinate.min, -2.5);
  ASSERT_EQ(ch.ordinate.max, 22.5);
  std::string svg = ZORPltRenderSvg(layout);
  // Writes a coordinate as the SVG does, with at most two decimals and no trailing zeros: 12.50
  // becomes 12.5 and 100.00 becomes 100. The point that %.2f prints stops the loop before it can
  // eat the zeros of the whole part.
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  };
  const ZORPltRect& a = ch.area;
  // The fixed numbers come from the ranges asserted above: 12 is 11 - (-1) and 25 is 22.5 -
  // (-2.5). py starts from the bottom because larger values lie higher up.
  auto px = [&](double v) { return a.x + (v + 1) / 12 * a.width; };
  auto py = [&](double v) { return a.Bottom() - (v + 2.5) / 25 * a.height; };
  std::string points = num(px(0)) + "," + num(py(0)) + " " + num(px(5)) + "," + num(py(10)) + " " +
                       num(px(10)) + "," + num(py(20));
  EXPECT_NE(svg.find("<polyline points=\"" + points +
                     "\" fill=\"none\" stroke=\"#ff0000\" "
                     "stroke-width=\"3\""),
            std::string::npos)
      << svg;
  for (const auto& tick : ch.abscissa.ticks)
    EXPECT_NE(svg.find(">" + tick.label + "</text>"), std::string::npos) << tick.label;
  EXPECT_NE(svg.find(">10</text>"), std::string::npos);
  EXPECT_NE(svg.find(">20</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Time (s)</text>"), std::string::npos);
  // The ordinate title is turned to run upwards along its axis.
  EXPECT_NE(svg.find("rotate(-90"), std::string::npos);
  EXPECT_NE(svg.find("font-weight=\"bold\">PressureLoad</text>"), std::string::npos);
  EXPECT_EQ(svg, ZORPltRenderSvg(ZORPltLayOut(OneCurve({0, 5, 10}, {0, 10, 20}))));
}

TEST(PlotSvg, ValuesThatCannotBeDrawnBreakTheLineAndNeverReachThePicture) {
  ZORPltLayout layout =
      ZORPltLayOut(OneCurve({0, 1, 2, 3, 4, 5}, {1, 2, NAN, 4, INFINITY, FLT_MAX}));
  const ZORPltCurveLayout& c = layout.charts.at(0).curves.at(0);
  // 1, 2 and 4 remain. FLT_MAX is finite but counts as no value, just like NaN and infinity; taken
  // as data it would flatten the rest of the curve.
  EXPECT_EQ(c.pointCount, 3);
  ASSERT_EQ(c.pieces.size(), 2u);
  // The gap at the NaN splits the curve: the points 1 and 2 form one piece and 4 stands alone in
  // the second. Joining across the gap would draw a line that the data do not have.
  EXPECT_EQ(c.pieces[0].size(), 2u);
  EXPECT_EQ(c.pieces[1].size(), 1u);
  // The drawable values run from 1 to 4, so the headroom is 0.15, and 4.15 is rounded out to 4.25,
  // half a tick of 0.5.
  EXPECT_EQ(layout.charts[0].ordinate.max, 4.25);  // 4 and its headroom
  std::string svg = ZORPltRenderSvg(layout);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(PlotLayout, SegmentsSplitTheCurveAndMarkersSitOnThePoints) {
  ZORPltScene scene = OneCurve({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
  // Each entry is a number of points, not a start index: the first two points form one piece and
  // the next three another, with no line from the second point to the third.
  scene.charts[0].curves[0].segments = {2, 3};
  scene.charts[0].curves[0].markerShape = ZORPltMarkerFullCircle;
  ZORPltLayout layout = ZORPltLayOut(scene);
  const ZORPltCurveLayout& c = layout.charts[0].curves[0];
  ASSERT_EQ(c.pieces.size(), 2u);
  EXPECT_EQ(c.pieces[0].size(), 2u);
  EXPECT_EQ(c.pieces[1].size(), 3u);
  EXPECT_EQ(c.markers.size(), 5u);
  std::string svg = ZORPltRenderSvg(layout);
  size_t circles = 0;
  // The search goes on one character after each match, otherwise it would find the same circle
  // again without end.
  for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1))
    ++circles;
  EXPECT_EQ(circles, 5u);
}

TEST(PlotLayout, LongCurvesAreDecimatedPerPixelColumnKeepingTheirExtremes) {
  const size_t n = 1000000;
  std::vector<float> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    // Floats hold whole numbers exactly up to 2^24, so a million abscissas stay distinct.
    x[i] = static_cast<float>(i);
    // The sine makes some 159 waves, so many points share a pixel column; the single raised point
    // is what keeping every n-th point would most likely lose.
    y[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.001) + (i == 123457 ? 5.0 : 0.0));
  }
  ZORPltLayout layout = ZORPltLayOut(OneCurve(x, y));
  const ZORPltChartLayout& ch = layout.charts[0];
  const ZORPltCurveLayout& c = ch.curves[0];
  EXPECT_TRUE(c.decimated);
  ASSERT_EQ(c.pieces.size(), 1u);
  // The bound is four points per pixel column, plus one column for a fractional width, however
  // long the curve is.
  EXPECT_LE(c.pieces[0].size(), 4 * static_cast<size_t>(ch.area.width + 1));
  // Pixel y grows downwards, so the highest point on the picture has the smallest y and the search
  // for it starts from a large number.
  double top = 1e9, bottom = -1e9;
  for (const auto& p : c.pieces[0]) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  auto py = [&](double v) {
    return ch.area.Bottom() -
           (v - ch.ordinate.min) / (ch.ordinate.max - ch.ordinate.min) * ch.area.height;
  };
  // The expected value is cast to float as the curve's own values were, otherwise the rounding
  // could exceed the tight tolerance.
  EXPECT_NEAR(top, py(static_cast<float>(std::sin(123457 * 0.001) + 5.0)),
              1e-6);  // the one spike survives
  // The samples may miss the trough of -1 by a hair, hence the wider tolerance here.
  EXPECT_NEAR(bottom, py(-1.0), 0.01);
  EXPECT_TRUE(c.markers.empty());
}

TEST(PlotPng, HasTheSizeAndTheCurveColourWhereTheCurveRuns) {
  // The colour is 0xRRGGBBAA, with the opacity in the last byte, whereas Pixels::At returns
  // 0xRRGGBB; the same green is therefore 0x00C000 below.
  ZORPltScene scene = OneCurve({0, 10}, {0, 20}, 0x00C000FF, 4);
  scene.width = 640;
  scene.height = 480;
  ZORPltLayout layout = ZORPltLayOut(scene);
  std::vector<unsigned char> png = ZORPltRenderPng(layout);
  ASSERT_GT(png.size(), 8u);
  // The first byte of the PNG signature is not a letter; the three after it spell the name.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  Pixels pixels(png);
  EXPECT_EQ(pixels.Width(), 640);
  EXPECT_EQ(pixels.Height(), 480);
  const ZORPltRect& a = layout.charts[0].area;
  // The headroom is the same on both sides of the data, so the centre of the area is (5, 10), the
  // middle of the line. Its width of 4 pixels absorbs the cut to whole pixels.
  int cx = static_cast<int>(a.x + a.width / 2), cy = static_cast<int>(a.y + a.height / 2);
  EXPECT_EQ(pixels.At(cx, cy), 0x00C000u);
  const ZORPltChartLayout& ch = layout.charts[0];
  const int qx = static_cast<int>(a.x + (7.5 - ch.abscissa.min) /
                                            (ch.abscissa.max - ch.abscissa.min) * a.width),
            qy = static_cast<int>(a.Bottom() - (15 - ch.ordinate.min) /
                                                   (ch.ordinate.max - ch.ordinate.min) * a.height);
  EXPECT_EQ(pixels.At(qx, qy), 0x00C000u);  // (7.5, 15) lies on the line
  // A quarter across and a quarter down is the upper left, while the line climbs from lower left
  // to upper right.
  EXPECT_EQ(
      pixels.At(static_cast<int>(a.x + a.width * 0.25), static_cast<int>(a.y + a.height * 0.25)),
      0xFFFFFFu);                                        // away from the line: background
  EXPECT_EQ(png, ZORPltRenderPng(ZORPltLayOut(scene)));  // same picture on every run
}

TEST(PlotFiles, WriteByExtensionAndRefuseOthers) {
  ZORPltLayout layout = ZORPltLayOut(OneCurve({0, 1}, {0, 1}));
  std::string dir = testing::TempDir(), error;
  // The extension is matched without regard to case.
  EXPECT_TRUE(ZORPltWriteFile(layout, dir + "plot_test.SVG", error)) << error;
  EXPECT_TRUE(ZORPltWriteFile(layout, dir + "plot_test.png", error)) << error;
  EXPECT_FALSE(ZORPltWriteFile(layout, dir + "plot_test.jpg", error));
  EXPECT_NE(error.find(".svg or .png"), std::string::npos);
  // The message speaks of a file beside the target because the picture is first written under
  // another name in the same folder, so a missing folder already fails at that step.
  EXPECT_FALSE(ZORPltWriteFile(layout, dir + "no/such/folder/plot.svg", error));
  EXPECT_NE(error.find("cannot create a file beside"), std::string::npos) << error;
}

TEST(PlotFiles, APictureThatCannotBeWrittenWholeLeavesTheOldOne) {
  // A file size limit makes writes fail the way a full disk does.
  ZORPltLayout layout = ZORPltLayOut(OneCurve({0, 1}, {0, 1}));
  const std::string dir = testing::TempDir();
  for (const char* name : {"kept.svg", "kept.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir + name;
    std::string error;
    // This first write, without a limit, makes the old picture that the failing one must leave in
    // place.
    ASSERT_TRUE(ZORPltWriteFile(layout, path, error)) << error;
    const off_t size = std::filesystem::file_size(path);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error, which is the path under test.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ZORPltWriteFile(layout, path, error);
    // The limit and the signal handler are restored before any check, because a failed check
    // writes output too, and the limit holds for the whole process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // An unchanged size shows that the short write neither truncated nor replaced the old picture.
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(size));
    std::filesystem::remove(path);
  }
}

namespace {
// Sets no colour or width, so these keep the defaults of the scene curve.
ZORPltSceneCurve Curve(std::vector<float> x, std::vector<float> y, std::string legend = "") {
  ZORPltSceneCurve c;
  c.x = std::move(x);
  c.y = std::move(y);
  c.legend = std::move(legend);
  return c;
}
}  // namespace

TEST(PlotLayout, SeveralCurvesTakeDistinctColoursAndShowALegendEntryEach) {
  // Colour 0 stands for no colour of its own, so the layout has to pick one for this curve; a
  // fixed colour here would leave the choice untested.
  ZORPltScene scene = OneCurve({0, 1}, {0, 1}, 0);
  scene.charts[0].curves[0].legend = "Steel A";
  scene.charts[0].curves.push_back(Curve({0, 2}, {1, 3}, "Steel B"));
  scene.charts[0].curves.push_back(Curve({0, 1}, {2, 2}, "Steel C"));
  ZORPltLayout layout = ZORPltLayOut(scene);
  const ZORPltChartLayout& ch = layout.charts[0];
  ASSERT_EQ(ch.curves.size(), 3u);
  EXPECT_FALSE(ch.curves[0].pen.color == ch.curves[1].pen.color);
  EXPECT_FALSE(ch.curves[1].pen.color == ch.curves[2].pen.color);
  EXPECT_FALSE(ch.curves[0].pen.color == ch.curves[2].pen.color);
  EXPECT_TRUE(ch.legendVisible);  // not asked for: more than one curve
  ASSERT_EQ(ch.legend.size(), 3u);
  EXPECT_EQ(ch.legend[1].text, "Steel B");
  // A legend entry names its curve by index in the chart's list, counted from 0.
  EXPECT_EQ(ch.legend[1].curve, 1);
  // The ranges cover every curve, with headroom.
  EXPECT_LT(ch.abscissa.min, 0);
  // The bounds 2 and 3 come from the second curve alone, so ranges taken from the first curve
  // would fail here.
  EXPECT_GT(ch.abscissa.max, 2);
  EXPECT_LT(ch.ordinate.min, 0);
  EXPECT_GT(ch.ordinate.max, 3);
  // One curve keeps its legend hidden unless asked.
  ZORPltScene one = OneCurve({0, 1}, {0, 1});
  one.charts[0].curves[0].legend = "only";
  EXPECT_FALSE(ZORPltLayOut(one).charts[0].legendVisible);
  one.charts[0].legendVisible = true;
  EXPECT_TRUE(ZORPltLayOut(one).charts[0].legendVisible);
  const std::string svg = ZORPltRenderSvg(layout);
  EXPECT_NE(svg.find(">Steel C</text>"), std::string::npos);
  EXPECT_EQ(svg, ZORPltRenderSvg(ZORPltLayOut(scene)));  // the same bytes on every run
  EXPECT_EQ(ZORPltRenderPng(layout), ZORPltRenderPng(ZORPltLayOut(scene)));
}

TEST(PlotLayout, LogAxesTickDecadesAndLeaveOutValuesNotAboveZero) {
  // Over several decades the ticks are the powers of ten. The values 2 to 6 lie within one decade,
  // where those would give no tick at all, so 2 and 5 are used. In the last case 0 and -3 cannot
  // be shown: index 1 is the first of them, and three of the five points remain.
  const struct {
    std::vector<float> y;
    std::vector<double> ticks;  // the tick values of the ordinate
    int firstNotPositive;
    int points;
  } cases[] = {
      {{1, 10, 100, 1000, 10000}, {1, 10, 100, 1000, 10000}, -1, 5},
      {{2, 3, 4, 6}, {2, 5}, -1, 4},
      {{0.01f, 0, 1, -3, 100}, {0.01, 0.1, 1, 10, 100}, 1, 3},
  };
  for (const auto& c : cases) {
    ZORPltScene scene = OneCurve({1, 2, 3, 4, 5}, c.y);
    // The second case has four values, so the abscissas are cut to match.
    scene.charts[0].curves[0].x.resize(c.y.size());
    scene.charts[0].axes.logOrdinate = true;
    scene.height = 900;
    ZORPltLayout layout = ZORPltLayOut(scene);
    const ZORPltChartLayout& ch = layout.charts[0];
    EXPECT_TRUE(ch.ordinate.log);
    std::vector<double> ticks;
    for (const auto& t : ch.ordinate.ticks) ticks.push_back(t.value);
    ASSERT_EQ(ticks.size(), c.ticks.size()) << c.y[0];
    // The tolerance is relative, as the ticks run from 0.01 to 10000.
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9 * c.ticks[i]);
    EXPECT_EQ(ch.curves[0].firstNotPositive, c.firstNotPositive);
    EXPECT_EQ(ch.curves[0].pointCount, c.points);
    // Equal ratios are equal distances.
    if (c.firstNotPositive < 0 && c.y.size() == 5) {
      // The step from 1 to 10 must be as long as the one from 1000 to 10000. The condition above
      // admits just the first case, since the second has two ticks and no index 3 or 4.
      EXPECT_NEAR(ch.ordinate.ticks[0].position - ch.ordinate.ticks[1].position,
                  ch.ordinate.ticks[3].position - ch.ordinate.ticks[4].position, 1e-6);
    }
  }
}

TEST(PlotLayout, AViewRangeClipsLinesAtItsBorderAndKeepsOnlyMarkersInside) {
  // A zoomed part of a line from (0, 0) to (10, 10), and a segment crossing the view with both
  // of its ends outside it.
  ZORPltScene scene = OneCurve({0, 5, 10}, {0, 5, 10});
  scene.charts[0].curves[0].markerShape = ZORPltMarkerFullCircle;
  // This line is y = 5 + x / 50, so it enters the view at (2, 5.04) and leaves it at (8, 5.16),
  // the points expected below.
  scene.charts[0].curves.push_back(Curve({-100, 100}, {3, 7}));
  // A reference into the scene: each change to it takes effect at the next ZORPltLayOut.
  ZORPltAxes& axes = scene.charts[0].axes;
  axes.hasView = true;
  axes.viewXMin = 2, axes.viewXMax = 8, axes.viewYMin = 2, axes.viewYMax = 8;
  ZORPltLayout layout = ZORPltLayOut(scene);
  const ZORPltChartLayout& ch = layout.charts[0];
  EXPECT_EQ(ch.abscissa.min, 2);  // shown exactly: no headroom
  EXPECT_EQ(ch.abscissa.max, 8);
  const ZORPltRect& a = ch.area;
  // Maps a data point to its pixel for the view 2 to 8, which is 6 units wide and high.
  auto at = [&](double x, double y) {
    return ZORPltPoint{a.x + (x - 2) / 6 * a.width, a.Bottom() - (y - 2) / 6 * a.height};
  };
  // The tolerance is slightly more than the half pixel by which a piece may overrun the area in
  // the checks below.
  auto near = [](const ZORPltPoint& p, const ZORPltPoint& q) {
    return std::fabs(p.x - q.x) < 0.6 && std::fabs(p.y - q.y) < 0.6;
  };
  const ZORPltCurveLayout& line = ch.curves[0];
  ASSERT_EQ(line.pieces.size(), 1u);
  ASSERT_EQ(line.pieces[0].size(), 3u);  // in at the border, the point inside, out again
  EXPECT_TRUE(near(line.pieces[0][0], at(2, 2)));
  EXPECT_TRUE(near(line.pieces[0][1], at(5, 5)));
  EXPECT_TRUE(near(line.pieces[0][2], at(8, 8)));
  // Just (5, 5) is a data point inside the view. The ends made by clipping are no data points and
  // must get no marker.
  ASSERT_EQ(line.markers.size(), 1u);
  const ZORPltCurveLayout& crossing = ch.curves[1];
  ASSERT_EQ(crossing.pieces.size(), 1u);
  ASSERT_EQ(crossing.pieces[0].size(), 2u);
  EXPECT_TRUE(near(crossing.pieces[0][0], at(2, 5.04)));
  EXPECT_TRUE(near(crossing.pieces[0][1], at(8, 5.16)));
  for (const auto& piece : {line.pieces[0], crossing.pieces[0]})
    for (const ZORPltPoint& p : piece) {
      EXPECT_GE(p.x, a.x - 0.5);
      EXPECT_LE(p.x, a.Right() + 0.5);
    }
  // Far outside the view (a deep zoom): nothing of the line, no pixel beyond the picture.
  axes.viewXMin = 20, axes.viewXMax = 20.001;
  EXPECT_TRUE(ZORPltLayOut(scene).charts[0].curves[0].pieces.empty());
}

TEST(PlotView, ZoomPanBoxAndTheNearestPointOnLinearAndLogAxes) {
  // Positions are taken as fractions of the plotting area, which moves a little when the tick
  // labels change width.
  auto at = [](const ZORPltChartLayout& c, double fx, double fy) {
    return ZORPltPoint{c.area.x + fx * c.area.width, c.area.y + fy * c.area.height};
  };
  for (bool log : {false, true}) {
    SCOPED_TRACE(log ? "log" : "linear");
    ZORPltScene scene = OneCurve({1, 10, 100, 1000}, {1, 10, 100, 1000});
    // A reference, so assigning the result of a zoom, pan or box changes the scene; ch must then
    // be laid out again, as the helpers work from the current layout.
    ZORPltAxes& axes = scene.charts[0].axes;
    axes.logAbscissa = axes.logOrdinate = log;
    ZORPltChartLayout ch = ZORPltLayOut(scene).charts[0];
    // What a point shows stays there when zooming around it.
    const ZORPltPoint shown = ZORPltDataAt(ch, at(ch, 0.3, 0.6));
    const double span = ch.abscissa.max - ch.abscissa.min;
    ZORPltAxes zoomed = ZORPltZoomed(ch, axes, at(ch, 0.3, 0.6), 0.5);
    EXPECT_TRUE(zoomed.hasView);
    EXPECT_EQ(zoomed.logAbscissa, log);
    axes = zoomed;
    ch = ZORPltLayOut(scene).charts[0];
    const ZORPltPoint again = ZORPltDataAt(ch, at(ch, 0.3, 0.6));
    EXPECT_NEAR(again.x, shown.x, 1e-9 * std::fabs(shown.x));
    EXPECT_NEAR(again.y, shown.y, 1e-9 * std::fabs(shown.y));
    // A factor of 0.5 halves the range on both kinds of axis, so on a log axis the layout's min
    // and max measure logarithms and not data values.
    EXPECT_NEAR(ch.abscissa.max - ch.abscissa.min, span / 2, 1e-9 * span);
    // Dragging the content right by a tenth of the area shows what was a tenth to the left.
    const ZORPltPoint left = ZORPltDataAt(ch, at(ch, 0.4, 0.5));
    // The shift is in pixels, positive to the right. What stood at 0.4 of the width therefore
    // moves to 0.5.
    axes = ZORPltPanned(ch, axes, ch.area.width / 10, 0);
    ch = ZORPltLayOut(scene).charts[0];
    EXPECT_NEAR(ZORPltDataAt(ch, at(ch, 0.5, 0.5)).x, left.x, 1e-9 * std::fabs(left.x));
    // A box frames what it covered; a click is no box.
    const ZORPltPoint corner = ZORPltDataAt(ch, at(ch, 0.1, 0.1));
    const ZORPltPoint box = at(ch, 0.1, 0.1);
    // One short side is enough to refuse a box: this one is 100 pixels high but 2 wide, and the
    // axes come back unchanged.
    EXPECT_EQ(ZORPltBoxed(ch, axes, {box.x, box.y, 2, 100}), axes);
    axes = ZORPltBoxed(ch, axes, {box.x, box.y, ch.area.width / 3, ch.area.height / 3});
    // The box starts at its upper left corner, which gives the smallest x but the largest y of the
    // new view.
    EXPECT_NEAR(axes.viewXMin, corner.x, 1e-9 * std::fabs(corner.x));
    EXPECT_NEAR(axes.viewYMax, corner.y, 1e-9 * std::fabs(corner.y));
    // The nearest point to a pixel near the third point is the third point.
    axes.hasView = false;
    const ZORPltLayout layout = ZORPltLayOut(scene);
    const ZORPltPoint third = layout.charts[0].curves[0].pieces[0][2];
    // The pointer is about 3.6 pixels off the point, which is close enough; the last check, some
    // 57 pixels away, must find nothing.
    ZORPltNearest nearest = ZORPltFindNearest(scene, layout, {third.x + 3, third.y - 2});
    ASSERT_TRUE(nearest.found);
    EXPECT_EQ(nearest.point, 2);
    // The result is in data values on both kinds of axis, not in pixels or logarithms.
    EXPECT_EQ(nearest.x, 100);
    EXPECT_EQ(nearest.y, 100);
    EXPECT_FALSE(ZORPltFindNearest(scene, layout, {third.x + 40, third.y + 40}).found);
  }
}
