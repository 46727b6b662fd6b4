// qelfea's XY plots: the table plotter run on a component, and pictures of open plot windows.
#include "Plot.h"

#include <ostream>

#include "QELFeaTablePlotter.h"
#include "ZORDlg.h"
#include "ZORModel.h"
#include "ZORPlt.h"

namespace {
// The separator goes in front of a message once there is text before it, so "a" and "b" give "a;
// b" and an empty list gives an empty string.
std::string Joined(const ZORListValZORUnicodeString& iMessages) {
  std::string text;
  for (const auto& m : iMessages) text += (text.empty() ? "" : "; ") + m.str();
  return text;
}

bool Write(const ZORIPltPlot* iPlot, const std::string& iFile, std::string& oError) {
  ZORUnicodeString error;
  if (FAILED(iPlot->WriteToFile(ZORUnicodeString(iFile), error))) {
    oError = error.str();
    return false;
  }
  return true;
}
}  // namespace

bool PlotTableComponent(ZORModel& iModel, const ZORString& iPath, int iAbs, int iOrd,
                        const std::string& iFile, std::ostream& oOut, std::string& oError) {
  // One null test covers both a path that finds nothing and a feature that is no table.
  ZORISimBCTable_var table(iModel.FindFeature(iPath));
  if (table == NULL_var) {
    oError = "'" + iPath.str() + "' is no table component of the model";
    return false;
  }
  QELFeaTablePlotter plotter(table);
  ZORIPltVidPlot_var plot;
  // Plot runs only once the curve data exists; a failure of either step ends in the same message
  // gathering.
  if (FAILED(plotter.CreatePlotCurveData(iAbs, iOrd)) || FAILED(plotter.Plot(plot))) {
    ZORListValZORUnicodeString messages;
    plotter.GetListOfErrorMessages(messages);
    oError = "cannot plot column " + std::to_string(iAbs) + " against column " +
             std::to_string(iOrd) + (messages.IsEmpty() ? "" : ": " + Joined(messages));
    return false;
  }
  ZORIPltPlot_var picture(plot);
  if (!Write(picture, iFile, oError)) return false;
  oOut << "qelfea: plot \"" << plot->GetPanel()->GetTitle() << "\" written to " << iFile << "\n";
  return true;
}

bool WriteOpenPlot(const std::string& iFile, std::string& oError) {
  const std::vector<ZORDlgWindow*> open = ZORDlgDriver::GetOpenWindows();
  // Going from the end finds the newest plot window. Other windows and panels without a plot are
  // skipped, but a failed write is returned as it is, without trying an older window.
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (auto* panel = dynamic_cast<ZORPltVidPanel*>(*it); panel && panel->GetPlot())
      return Write(panel->GetPlot(), iFile, oError);
  oError = "no plot window is open";
  return false;
}
