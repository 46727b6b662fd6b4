// qelfea's XY plots: the table plotter run on components, and pictures of open plot windows.
#include "Plot.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <ostream>

#include "QELEFeaCurveData.h"
#include "QELFeaTablePlotter.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORPlt.h"

namespace {
// The separator goes in only once text has content, so two messages give "a; b" and an empty list
// gives an empty string.
std::string Joined(const ZORListValZORUnicodeString& iMessages) {
  std::string text;
  for (const auto& m : iMessages) text += (text.empty() ? "" : "; ") + m.str();
  return text;
}

// Turns the plot's own error text into oError; on success oError is left as it was.
bool Write(const ZORIPltPlot* iPlot, const std::string& iFile, std::string& oError) {
  ZORUnicodeString error;
  if (FAILED(iPlot->WriteToFile(ZORUnicodeString(iFile), error))) {
    oError = error.str();
    return false;
  }
  return true;
}

// A column position: a whole number from 1.
bool ReadColumn(std::string_view iText, int& oColumn) {
  const char* end = iText.data() + iText.size();
  const auto [stop, error] = std::from_chars(iText.data(), end, oColumn);
  return !iText.empty() && error == std::errc() && stop == end && oColumn >= 1;
}

// from_chars also reads "inf" and "nan", which cannot bound an axis, hence the isfinite test. The
// whole text must be used up, so "5mm" fails.
bool ReadNumber(std::string_view iText, double& oValue) {
  const char* end = iText.data() + iText.size();
  const auto [stop, error] = std::from_chars(iText.data(), end, oValue);
  return !iText.empty() && error == std::errc() && stop == end && std::isfinite(oValue);
}

// "MIN:MAX", MIN below MAX.
bool ReadInterval(std::string_view iText, double& oMin, double& oMax) {
  // Only the first colon splits, so "1:2:3" fails when "2:3" is read as a number. Equal limits are
  // refused, which leaves them free to mark a Y range that was not given.
  const size_t colon = iText.find(':');
  return colon != std::string_view::npos && ReadNumber(iText.substr(0, colon), oMin) &&
         ReadNumber(iText.substr(colon + 1), oMax) && oMin < oMax;
}

// "XMIN:XMAX[,YMIN:YMAX]"; an axis not given keeps the data's range.
bool ReadRange(const std::string& iText, ZORPltAxes& ioAxes) {
  // Without a comma, substr(0, npos) is the whole text, so "0:10" sets X from 0 to 10 and leaves
  // both Y limits at 0. With one, "0:10,-1:1" sets both axes.
  const size_t comma = iText.find(',');
  ioAxes.hasView = true;
  if (!ReadInterval(std::string_view(iText).substr(0, comma), ioAxes.viewXMin, ioAxes.viewXMax))
    return false;
  if (comma == std::string::npos) {
    ioAxes.viewYMin = ioAxes.viewYMax = 0;  // empty: the data's range
    return true;
  }
  return ReadInterval(std::string_view(iText).substr(comma + 1), ioAxes.viewYMin, ioAxes.viewYMax);
}

// "PATH2[:ABS:ORD]".
bool ReadComparison(const std::string& iText, PlotComparison& oWith) {
  // Searches from the right because the path may hold colons itself. The second == 0 case is split
  // off since second - 1 would wrap round to the end of the text. For "T1:2:3" first is 2 and
  // second is 4, giving path "T1", abs 2 and ord 3.
  const size_t second = iText.rfind(':'), first = second == std::string::npos || second == 0
                                                      ? std::string::npos
                                                      : iText.rfind(':', second - 1);
  if (first != std::string::npos &&
      ReadColumn(iText.substr(first + 1, second - first - 1), oWith.abs) &&
      ReadColumn(iText.substr(second + 1), oWith.ord)) {
    oWith.path = iText.substr(0, first);
  } else {
    // Unless both trailing parts are valid columns, the whole text is the path. This also resets
    // an abs already read before ord failed; 0 tells PlotTableComponent to use the request's own
    // columns.
    oWith = {iText, 0, 0};
  }
  return !oWith.path.empty();
}

// A curve drawn with a warning (a time that does not increase) says so, as its window would.
void PrintWarnings(QELFeaTablePlotter& iPlotter) {
  // The list that explains a failure holds the warnings after a success, so callers print it only
  // once the curve has been made. It goes to cerr, apart from the result line written to oOut.
  ZORListValZORUnicodeString warnings;
  (void)iPlotter.GetListOfErrorMessages(warnings);
  for (const ZORUnicodeString& w : warnings) std::cerr << "qelfea: warning: " << w.str() << "\n";
}

// The curve data of column iAbs against iOrd of iTable, through the table plotter.
bool MakeCurve(const ZORISimBCTable_var& iTable, int iAbs, int iOrd, ZORIPltCurveData_var& oCurve,
               std::string& oError) {
  QELFeaTablePlotter plotter(iTable);
  // The data must be created before it can be fetched. A null curve counts as a failure even when
  // both calls succeed, so callers may use oCurve without a check after true.
  if (FAILED(plotter.CreatePlotCurveData(iAbs, iOrd)) || FAILED(plotter.GetPlotCurveData(oCurve)) ||
      oCurve == NULL_var) {
    ZORListValZORUnicodeString messages;
    (void)plotter.GetListOfErrorMessages(messages);
    oError = "cannot plot column " + std::to_string(iAbs) + " against column " +
             std::to_string(iOrd) + " (the table has " +
             std::to_string(iTable->GetNumberOfColumns()) + " columns)" +
             (messages.IsEmpty() ? "" : ": " + Joined(messages));
    return false;
  }
  PrintWarnings(plotter);
  return true;
}

// Gives a name to compare and to print. The unit is fetched with the magnitude but ignored, so
// curves in different units of one magnitude still match. Data without a magnitude is "a number",
// so two such axes match each other.
std::string MagnitudeOf(ZORIPltCurveData& iCurve, bool iAbscissa) {
  ZORINveMagnitude_var magnitude;
  ZORINveUnit_var unit;
  if (iAbscissa)
    iCurve.GetAbscissaQuantityType(magnitude, unit);
  else
    iCurve.GetOrdinateQuantityType(magnitude, unit);
  return magnitude != NULL_var ? magnitude->GetName().str() : std::string("a number");
}

// Names the curve by its table's feature when tables are compared.
void NameAfterFeature(ZORIPltCurveData& ioCurve, const std::string& iPath) {
  // Curve data of another class keeps its legend.
  auto* data = dynamic_cast<QELEFeaCurveData*>(&ioCurve);
  if (!data) return;
  ZORUnicodeString legend;
  data->GetLegendLabel(legend);
  // Drops the last path step, the table, and names the curve by the step before it:
  // "Part\Load\Table" with legend "Force" becomes "Load: Force". Where no backslash is found, npos
  // + 1 is 0 and the whole text is kept.
  const size_t slash = iPath.rfind('\\');
  const std::string owner = slash == std::string::npos ? iPath : iPath.substr(0, slash);
  (void)data->SetLegendLabel(
      ZORUnicodeString(owner.substr(owner.rfind('\\') + 1) + ": " + legend.str()));
}

std::string Shortest(float iValue) {  // the plot reads floats
  char text[32];
  // to_chars without a precision writes the fewest digits that read back as the same float, so
  // 0.1f prints as 0.1 and not as the longer digits of its double value. The result has no
  // terminating zero, so the string is built from the end pointer.
  return std::string(text, std::to_chars(text, text + sizeof text, iValue).ptr);
}

// The first value a log axis of the chart cannot show, named by its curve and row.
bool CheckLogAxes(const ZORIPltChart& iChart, const ZORPltAxes& iAxes, std::string& oError) {
  if (!iAxes.logAbscissa && !iAxes.logOrdinate) return true;
  for (int k = 1; k <= iChart.GetNumberOfCurves(); ++k) {
    ZORIPltCurve_var curve;
    ZORIPltCurveData_var data;
    if (FAILED(iChart.GetCurve(curve, k)) || FAILED(curve->GetCurveData(data)) || !data) continue;
    int count = 0;
    data->GetNumAbscissa(count);
    for (int i = 1; i <= count; ++i) {
      // Starting at 1 keeps a value that the getter leaves unset from being reported as unfit for
      // a log axis.
      float x = 1, y = 1;
      data->GetAbscissa(i, x);
      data->GetOrdinate(i, y);
      // Written as !(x > 0) so that NaN is caught as well, which x <= 0 would let through. When
      // both values are bad, the message names the abscissa.
      const bool badX = iAxes.logAbscissa && !(x > 0), badY = iAxes.logOrdinate && !(y > 0);
      if (!badX && !badY) continue;
      ZORUnicodeString legend;
      data->GetLegendLabel(legend);
      oError = "row " + std::to_string(i) + " of '" + legend.str() +
               "': " + Shortest(badX ? x : y) + " cannot be shown on a log " +
               (badX ? "abscissa" : "ordinate") + " (its values must be above 0)";
      return false;
    }
  }
  return true;
}
}  // namespace

bool ReadPlotArguments(const std::vector<std::string>& iArgs, PlotRequest& oRequest,
                       std::string& oFile, std::string& oError) {
  std::vector<std::string> positional;
  for (size_t i = 0; i < iArgs.size(); ++i) {
    const std::string& arg = iArgs[i];
    const bool valued = arg == "--range" || arg == "--with";
    // Checked before the branches below so that their ++i stays inside iArgs. The returns use the
    // comma operator: oError is assigned first, then false is returned.
    if (valued && i + 1 == iArgs.size()) return oError = arg + " needs a value", false;
    if (arg == "--log-x") {
      oRequest.axes.logAbscissa = true;
    } else if (arg == "--log-y") {
      oRequest.axes.logOrdinate = true;
    } else if (arg == "--range") {
      if (!ReadRange(iArgs[++i], oRequest.axes))
        return oError = "--range " + iArgs[i] +
                        ": give XMIN:XMAX or XMIN:XMAX,YMIN:YMAX, each minimum below its maximum",
               false;
    } else if (arg == "--with") {
      PlotComparison with;
      if (!ReadComparison(iArgs[++i], with))
        return oError = "--with " + iArgs[i] + ": give PATH2 or PATH2:ABS:ORD", false;
      // Repeated --with options add up in the order given, whereas a later --range replaces the
      // earlier one.
      oRequest.with.push_back(with);
    } else if (arg.rfind("--", 0) == 0) {
      return oError = "unknown option " + arg + " (--log-x, --log-y, --range, --with)", false;
    } else {
      positional.push_back(arg);
    }
  }
  // Counted after the loop, so options may stand before, between or after the positional
  // arguments.
  if (positional.size() < 2 || positional.size() > 4)
    return oError = "give PATH OUT [ABS] [ORD[,ORD...]]", false;
  oRequest.path = positional[0];
  oFile = positional[1];
  if (positional.size() > 2 && !ReadColumn(positional[2], oRequest.abs))
    return oError = "column positions are whole numbers from 1: " + positional[2], false;
  if (positional.size() > 3) {
    oRequest.ords.clear();
    std::string_view list = positional[3];
    // comma is set in the body before the loop's step uses it to drop the item just read. "2,3"
    // gives ords {2, 3}; an empty item, as in "2,,3", fails in ReadColumn.
    for (size_t comma; !list.empty();
         list.remove_prefix(comma == list.npos ? list.size() : comma + 1)) {
      comma = list.find(',');
      int ord = 0;
      if (!ReadColumn(list.substr(0, comma), ord))
        return oError = "column positions are whole numbers from 1: " + positional[3], false;
      oRequest.ords.push_back(ord);
    }
    // A trailing comma leaves the list empty and ends the loop without an error, so it is caught
    // here. Testing ords first keeps back() from being called on an empty argument.
    if (oRequest.ords.empty() || positional[3].back() == ',')
      return oError = "column positions are whole numbers from 1: " + positional[3], false;
  }
  return true;
}

// Builds the plot from the first ordinate, gathers further curves, adds them together, then sets
// the axes and writes the picture. iRequest.ords must hold at least one column, since ords[0] is
// read without a check.
bool PlotTableComponent(ZORModel& iModel, const PlotRequest& iRequest, const std::string& iFile,
                        std::ostream& oOut, std::string& oError) {
  auto table = [&](const std::string& iPath, ZORISimBCTable_var& oTable) {
    oTable = ZORISimBCTable_var(iModel.FindFeature(ZORString(iPath)));
    if (oTable == NULL_var) oError = "'" + iPath + "' is no table component of the model";
    return oTable != NULL_var;
  };
  ZORISimBCTable_var first;
  if (!table(iRequest.path, first)) return false;
  QELFeaTablePlotter plotter(first);
  ZORIPltVidPlot_var plot;
  if (FAILED(plotter.CreatePlotCurveData(iRequest.abs, iRequest.ords[0])) ||
      FAILED(plotter.Plot(plot))) {
    ZORListValZORUnicodeString messages;
    (void)plotter.GetListOfErrorMessages(messages);
    oError = "cannot plot column " + std::to_string(iRequest.abs) + " against column " +
             std::to_string(iRequest.ords[0]) + " (the table has " +
             std::to_string(first->GetNumberOfColumns()) + " columns)" +
             (messages.IsEmpty() ? "" : ": " + Joined(messages));
    return false;
  }
  PrintWarnings(plotter);
  ZORIPltPlot_var picture(plot);
  ZORIPltChart_var chart;
  picture->GetChart(chart, 1);
  ZORIPltCurve_var firstCurve;
  chart->GetCurve(firstCurve, 1);
  ZORIPltCurveData_var firstData;
  firstCurve->GetCurveData(firstData);
  // Further ordinates of the same table, then the curves of the tables compared.
  ZORListValZORBaseUnknown_var more;
  // Starts at 1 because ords[0] is already drawn as the plot's first curve.
  for (size_t k = 1; k < iRequest.ords.size(); ++k) {
    ZORIPltCurveData_var data;
    if (!MakeCurve(first, iRequest.abs, iRequest.ords[k], data, oError)) return false;
    more.Append(ZORBaseUnknown_var(data.get()));
  }
  // Legends get a feature name only when tables are compared.
  if (!iRequest.with.empty()) NameAfterFeature(*firstData, iRequest.path);
  for (const PlotComparison& with : iRequest.with) {
    ZORISimBCTable_var other;
    ZORIPltCurveData_var data;
    if (!table(with.path, other) ||
        !MakeCurve(other, with.abs ? with.abs : iRequest.abs,
                   with.ord ? with.ord : iRequest.ords[0], data, oError))
      return false;
    // Curves share the chart's axes, so each compared curve must match the first in both
    // magnitudes. This runs before AddCurves, so a mismatch ends the call with the chart
    // unextended and no file written.
    for (bool abscissa : {true, false})
      if (MagnitudeOf(*data, abscissa) != MagnitudeOf(*firstData, abscissa)) {
        oError = "cannot compare '" + with.path + "' with '" + iRequest.path + "': its " +
                 (abscissa ? "abscissa" : "ordinate") + " is " + MagnitudeOf(*data, abscissa) +
                 ", not " + MagnitudeOf(*firstData, abscissa);
        return false;
      }
    NameAfterFeature(*data, with.path);
    more.Append(ZORBaseUnknown_var(data.get()));
  }
  if (more.Size() > 0 && FAILED(chart->AddCurves(more, TRUE)))
    return oError = "the curves cannot be added to the plot", false;
  // The added curves are drawn like the first, each in a colour of its own (0: by its place).
  int color = 0, width = 1, style = 1, markerType = 0;
  // Only width, style and marker type are reused; color is read because the getters return it, and
  // the loop passes 0 instead.
  firstCurve->GetCurveProperties(color, width, style);
  firstCurve->GetMarkerProperties(color, markerType);
  for (int i = 2; i <= chart->GetNumberOfCurves(); ++i) {
    ZORIPltCurve_var curve;
    chart->GetCurve(curve, i);
    curve->SetCurveProperties(0, width, style);
    curve->SetMarkerProperties(0, markerType);
    curve->SetMarkersVisibility(firstCurve->GetMarkersVisibility());
  }
  chart->SetAxes(iRequest.axes);
  // Runs once all curves are in the chart, so added ones are checked too, and before Write, so a
  // value that a log axis cannot show leaves no picture file.
  if (!CheckLogAxes(*chart, iRequest.axes, oError)) return false;
  if (!Write(picture, iFile, oError)) return false;
  oOut << "qelfea: plot \"" << plot->GetPanel()->GetTitle() << "\" written to " << iFile << "\n";
  return true;
}

bool WriteOpenPlot(const std::string& iFile, std::string& oError) {
  const std::vector<ZORDlgWindow*> open = ZORDlgDriver::GetOpenWindows();
  // Goes through the list from its end and writes the first plot panel that has a plot. Other
  // windows, and plot panels still without one, are passed over.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (auto* panel = dynamic_cast<ZORPltVidPanel*>(*it); panel && panel->GetPlot())
      return Write(panel->GetPlot(), iFile, oError);
  oError = "no plot window is open";
  return false;
}
