// The curves of a table plot made again from other columns, through the table plotter.
#include "QELFeaTableCurveSource.h"

#include "QELFeaSibling.h"
#include "QELFeaTablePlotter.h"

// Rebuilds the curves of a plot from chosen table columns, and remembers which columns are shown
// and the edit-history state they were drawn at. Follow compares that state with the table's
// present one and, when it has moved, calls ShowColumns again with the same columns. ShowColumns
// stores new columns and state only after the chart has accepted each step. Titles and curve data
// both come from a plotter made on the held table.
ZOR_IMPLEMENT_CLASS(QELFeaTableCurveSource, ZORIPltCurveSource)

QELFeaTableCurveSource::QELFeaTableCurveSource(ZORISimBCTable_var iTable, int iAbscissa,
                                               int iOrdinate)
    : _table(std::move(iTable)), _abscissa(iAbscissa), _ordinates{iOrdinate} {
  _state = StateNow();
}

// A table without an edit history yields 0, so as long as it has none Follow sees no change and
// leaves the chart alone.
unsigned long long QELFeaTableCurveSource::StateNow() const {
  const ZOREditHistory* history = ZOREditHistory::Of(_table.get());
  return history ? history->GetStateId() : 0;
}

bool QELFeaTableCurveSource::Follow(ZORIPltChart& ioChart) {
  QELFEA_TRACE_SCOPE("QELFeaTableCurveSource::Follow");
  if (StateNow() == _state) return false;
  std::string error;
  // ShowColumns assigns to _ordinates, so it is handed a copy and not a reference to the member it
  // overwrites.
  const std::vector<int> ordinates = _ordinates;
  // A table that cannot be plotted any more keeps the curves it had.
  if (FAILED(ShowColumns(ioChart, _abscissa, ordinates, error))) _state = StateNow();
  // True means that the table had changed, even if the redraw failed. Since a failure records the
  // state too, the next call does not try again until another edit moves it.
  return true;
}

std::vector<std::string> QELFeaTableCurveSource::GetColumnTitles() {
  QELFEA_TRACE_SCOPE("QELFeaTableCurveSource::GetColumnTitles");
  std::vector<std::string> titles;
  QELFeaTablePlotter plotter(_table);
  for (int column = 1; column <= _table->GetNumberOfColumns(); ++column) {
    ZORUnicodeString title;
    QELFEA_TRY_CALL(plotter.GetColumnTitle(column, title));
    // An untitled column 3 reads "Column 3". Each column adds exactly one entry, so index k - 1
    // belongs to column k.
    titles.push_back(title.IsEmpty() ? "Column " + std::to_string(column) : title.str());
  }
  return titles;
}

void QELFeaTableCurveSource::GetShownColumns(int& oAbscissa, std::vector<int>& oOrdinates) {
  oAbscissa = _abscissa;
  oOrdinates = _ordinates;
}

HRESULT QELFeaTableCurveSource::ShowColumns(ZORIPltChart& ioChart, int iAbscissa,
                                            const std::vector<int>& iOrdinates,
                                            std::string& oError) {
  QELFEA_TRACE_SCOPE("QELFeaTableCurveSource::ShowColumns");
  if (iOrdinates.empty()) {
    oError = "choose at least one column to plot";
    return E_FAIL;
  }
  // All curve data is made before the chart is touched, so a column that cannot be plotted leaves
  // the old curves standing.
  ZORListValZORBaseUnknown_var curves;
  for (int ordinate : iOrdinates) {
    QELFeaTablePlotter plotter(_table);
    ZORIPltCurveData_var data;
    if (FAILED(plotter.CreatePlotCurveData(iAbscissa, ordinate)) ||
        FAILED(plotter.GetPlotCurveData(data)) || NULL_var == data) {
      ZORListValZORUnicodeString messages;
      (void)plotter.GetListOfErrorMessages(messages);
      // Only the last of the plotter's messages is added to the reason, and none when its list is
      // empty.
      oError = "column " + std::to_string(ordinate) + " cannot be plotted against column " +
               std::to_string(iAbscissa) +
               (messages.IsEmpty() ? std::string() : ": " + messages[messages.Size()].str());
      return E_FAIL;
    }
    curves.Append(ZORBaseUnknown_var(data.get()));
  }
  // The new curves are drawn like the first one, the others in colours of their own.
  int color = 0, width = 1, style = 1, markerColor = 0, markerType = 0;
  unsigned char markers = TRUE;
  // The look has to be read before RemoveCurves takes the first curve away. A chart without curves
  // leaves the defaults above in force.
  if (ZORIPltCurve_var first; SUCCEEDED(ioChart.GetCurve(first, 1)) && NULL_var != first) {
    first->GetCurveProperties(color, width, style);
    first->GetMarkerProperties(markerColor, markerType);
    markers = first->GetMarkersVisibility();
  }
  QELFEA_CALL(ioChart.RemoveCurves());
  QELFEA_CALL(ioChart.AddCurves(curves, TRUE));
  for (int k = 1; k <= ioChart.GetNumberOfCurves(); ++k) {
    ZORIPltCurve_var curve;
    QELFEA_CALL(ioChart.GetCurve(curve, k));
    QELFEA_CALL(curve->SetCurveProperties(k == 1 ? color : 0, width, style));
    QELFEA_CALL(curve->SetMarkerProperties(k == 1 ? markerColor : 0, markerType));
    QELFEA_CALL(curve->SetMarkersVisibility(markers));
  }
  _abscissa = iAbscissa;
  _ordinates = iOrdinates;
  _state = StateNow();
  return S_OK;
}
