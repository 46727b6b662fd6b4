// The table plotter: column checks, unit conversion, the curve data and the plot chain.
#include "QELFeaTablePlotter.h"

#include <algorithm>

#include "QELEFeaCurveData.h"
#include "QELFeaSibling.h"
#include "QELFeaXYPlotServices.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"
#include "detail/QELFeaTableCurveSource.h"
#include "detail/QELFeaTableRows.h"

namespace {
constexpr const char* kCatalog = "QELFeaTableXYPlot";
constexpr const char* kWindowName = "QELFeaFeaXYPlotWindow";
constexpr std::uint64_t kErrorStyle = 0x10140000;
constexpr std::uint64_t kWarningStyle = 0x10240000;

// The key is also passed as the default text, so a key without a catalog entry shows up as the key
// itself and not as an empty message.
ZORUnicodeString Message(const ZORString& iKey, const ZORUnicodeString* iParams = nullptr,
                         int iCount = 0) {
  return ZORMsgCatalog::BuildMessage(kCatalog, iKey, iParams, iCount, ZORUnicodeString(iKey));
}
}  // namespace

// One plotted column: its values, title, magnitude and unit.
struct QELFeaTablePlotter::Column {
  // Filled from the table, converted in place by ConvertColumn, then moved out by StoreCurveData;
  // nothing may read the values after that.
  ZORRawColldouble values;
  ZORUnicodeString title;
  ZORString magnitudeName;
  ZORUnicodeString shownUnit;  // the unit text the table shows the column in
  // ReadColumn gives only the magnitude's name; ConvertColumn looks up the magnitude and unit
  // objects that StoreCurveData passes on.
  ZORINveMagnitude_var magnitude;
  ZORINveUnit_var unit;
};

QELFeaTablePlotter::QELFeaTablePlotter(ZORISimBCTable_var iTable)
    : _spBCDataTable(std::move(iTable)) {}

QELFeaTablePlotter::~QELFeaTablePlotter() {
  // A plotter owns one reference to its curve data: it comes from new in StoreCurveData or from
  // AddRef in a copy, and is given back here.
  if (_pCurveData) _pCurveData->Release();
}

// The copy shares the curve data object with iOther and does not clone it, hence the AddRef in the
// body.
QELFeaTablePlotter::QELFeaTablePlotter(const QELFeaTablePlotter& iOther)
    : _spBCDataTable(iOther._spBCDataTable),
      _pCurveData(iOther._pCurveData),
      _spltManager(iOther._spltManager),
      _errorMessages(iOther._errorMessages) {
  if (_pCurveData) _pCurveData->AddRef();
}

QELFeaTablePlotter& QELFeaTablePlotter::operator=(const QELFeaTablePlotter& iOther) {
  if (this == &iOther) return *this;
  // The new reference is taken before the old one is given up. When both plotters already share
  // one object, its count goes up, comes down again and ends unchanged.
  if (iOther._pCurveData) iOther._pCurveData->AddRef();
  if (_pCurveData) _pCurveData->Release();
  _pCurveData = iOther._pCurveData;
  _spBCDataTable = iOther._spBCDataTable;
  _spltManager = iOther._spltManager;
  _errorMessages = iOther._errorMessages;
  return *this;
}

// Returns what the window returns, or 0 without an application. Either way the message ends up in
// _errorMessages once: DisplayMessage appends it on the path without detail, this method on the
// other.
int QELFeaTablePlotter::ShowError(const ZORString& iKey, const ZORUnicodeString* iParams,
                                  int iCount, const ZORUnicodeString& iDetail) {
  const ZORUnicodeString message = Message(iKey, iParams, iCount);
  if (iDetail.IsEmpty())
    return DisplayMessage(kWindowName, Message("ERR_XYPLOT_ERROR.Title"), message, kErrorStyle);
  // The list keeps the message; the window adds the detail below it.
  _errorMessages.Append(message);
  ZORApplication* pApplication = ZORApplication::GetApplication();
  if (!pApplication) return 0;
  auto* pNotify = new ZORDlgNotify(pApplication, kWindowName, kErrorStyle);
  const int result = pNotify->DisplayBlocked(ZORUnicodeString(message.str() + "\n" + iDetail.str()),
                                             Message("ERR_XYPLOT_ERROR.Title"));
  pNotify->RequestDelayedDestruction();
  return result;
}

// Reads everything about a column except its values. iName must be the attribute name at iIndex:
// the title is found by name, the magnitude and unit by the 1-based index, and a mismatch would
// mix two columns.
HRESULT QELFeaTablePlotter::ReadColumn(int iIndex, const ZORString& iName,
                                       ZORISpecObject_var& iFeature, Column& oColumn) {
  ZORISpecObject_var spColumn;
  QELFEA_CALL(QELFeaObjectAccess(_spBCDataTable)
                  .GetObjectFromListByName("Values", ZORUnicodeString(iName), spColumn, 0, 1));
  QELFEA_CHECK(NULL_var != spColumn);
  ZORSimBCNlsServices::GetResourceValue(spColumn, iFeature, "Title",
                                        ZORSimBCNlsServices::GetResourceNamePrefix(spColumn),
                                        oColumn.title);
  QELFEA_CALL(_spBCDataTable->GetColumnMagnitudeName(iIndex, oColumn.magnitudeName));
  QELFEA_CALL(_spBCDataTable->GetColumnUnit(iIndex, oColumn.shownUnit));
  return S_OK;
}

// Converts the values into the unit the table shows the column in (a unit text the magnitude
// does not know: SI, as the table shows it; no text: the magnitude's current unit); the first
// empty cell met (when none was found before) gives ioEmptyRow, and with iStopAtEmptyCell the
// scan ends there.
HRESULT QELFeaTablePlotter::ConvertColumn(Column& ioColumn, bool iStopAtEmptyCell,
                                          int& ioEmptyRow) {
  ioColumn.magnitude = ZORParmDictionary::FindMagnitude(ioColumn.magnitudeName);
  QELFEA_CHECK(NULL_var != ioColumn.magnitude);
  // The unit is chosen in three steps: no unit text takes the current unit for the table's scale,
  // a text the magnitude knows takes that unit, and an unknown text falls back to SI.
  if (ioColumn.shownUnit.IsEmpty())
    ioColumn.unit = ioColumn.magnitude->GetCurrentUnit(
        ZORParmDictionary::GetScaleOfObject(_spBCDataTable.get()));
  else if (!(ioColumn.unit =
                 ZORParmDictionary::FindUnitSpelled(ioColumn.magnitude.get(), ioColumn.shownUnit)))
    ioColumn.unit = ioColumn.magnitude->GetSIUnit();
  QELFEA_CHECK(NULL_var != ioColumn.unit);
  const ZORINveUnit* unit = ioColumn.unit.get();
  std::vector<double>& values = ioColumn.values.Items();
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = unit->Convert(values[i]);
    // Rows are 1-based, so 0 can mean that none was found: a match at index 3 gives row 4. A row
    // found earlier, even in another column, is kept.
    if (values[i] == ZOREmptyCellValue && ioEmptyRow == 0) {
      ioEmptyRow = static_cast<int>(i) + 1;
      // The cells after this one stay unconverted, so a caller that asks for the early stop must
      // drop the column when ioEmptyRow is set.
      if (iStopAtEmptyCell) break;
    }
  }
  return S_OK;
}

// Has to succeed before Plot, which draws the data stored here. The checks run before
// StoreCurveData, so a refused pair of columns leaves the earlier curve data and indexes in place.
HRESULT QELFeaTablePlotter::CreatePlotCurveData(int iAbsIndex, int iOrdIndex) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::CreatePlotCurveData");
  QELFEA_CHECK(NULL_var != _spBCDataTable);
  ZORListValZORString names;
  QELFEA_CALL(_spBCDataTable->GetColumnAttributeNames(names));
  QELFEA_CHECK(iAbsIndex >= 1 && iAbsIndex <= names.Size());
  QELFEA_CHECK(iOrdIndex >= 1 && iOrdIndex <= names.Size());
  // The counts are compared first, because each abscissa value is paired with the ordinate value
  // of the same row.
  const int absRows = _spBCDataTable->GetNumberOfValues(iAbsIndex);
  const int ordRows = _spBCDataTable->GetNumberOfValues(iOrdIndex);
  if (absRows != ordRows) {
    // The window says where the shorter column ends, on a line of its own.
    const int shorter = absRows < ordRows ? iAbsIndex : iOrdIndex;
    ZORUnicodeString title;
    // The title only serves the message, so a failure to get it falls back to the attribute name
    // and does not hide the real error.
    if (FAILED(GetColumnTitle(shorter, title)) || title.IsEmpty())
      title = ZORUnicodeString(names[shorter]);
    // With 8 abscissa and 5 ordinate values the parameters are the ordinate's title, 5 and 8.
    const ZORUnicodeString params[] = {
        title, ZORUnicodeString(std::to_string(std::min(absRows, ordRows))),
        ZORUnicodeString(std::to_string(std::max(absRows, ordRows)))};
    // The window adds, when the catalog has its text, where the shorter column ends.
    ShowError("ERR_XYPLOT_INSUFFICIENTDATA", nullptr, 0,
              ZORMsgCatalog::BuildMessage(kCatalog, "ERR_XYPLOT_SHORTERCOLUMN", params, 3,
                                          ZORUnicodeString()));
    return E_FAIL;
  }
  Column abs, ord;
  const int nbColumns = _spBCDataTable->GetNumberOfColumns();
  if (iAbsIndex <= nbColumns && iOrdIndex <= nbColumns &&
      (FAILED(_spBCDataTable->GetColumnDoubleValues(iAbsIndex, abs.values)) ||
       FAILED(_spBCDataTable->GetColumnDoubleValues(iOrdIndex, ord.values)))) {
    ShowError("ERR_XYPLOT_INSUFFICIENTDATA");
    return E_FAIL;
  }
  ZORISpecObject_var spFeature;
  QELFEA_CALL(GetFeature(spFeature));
  QELFEA_CALL(ReadColumn(iAbsIndex, names[iAbsIndex], spFeature, abs));
  QELFEA_CALL(ReadColumn(iOrdIndex, names[iOrdIndex], spFeature, ord));
  ZORUnicodeString legend =
      abs.title + Message("XYPLOT_LEGEND_HIPHEN") + ord.title + Message("XYPLOT_LEGEND_CURVE");
  // Both conversions share this variable and the abscissa goes first: with an empty abscissa cell
  // in row 5 and an empty ordinate cell in row 2, the message names row 5.
  int emptyRow = 0;
  QELFEA_CALL(ConvertColumn(abs, true, emptyRow));
  QELFEA_CALL(ConvertColumn(ord, false, emptyRow));
  if (emptyRow != 0) {
    ZORUnicodeString row(std::to_string(emptyRow));
    ShowError("ERR_XYPLOT_EMPTYCELLS", &row, 1);
    return E_FAIL;
  }
  // Times and temperatures that do not increase are drawn as they are, after a warning that
  // names the rows.
  if (QELFeaIncreasingColumn(_spBCDataTable, iAbsIndex))
    if (const std::vector<int> rows = QELFeaNonIncreasingRows(abs.values.Items()); !rows.empty()) {
      // The rows were found in the converted abscissa values, which are still here because
      // StoreCurveData moves them out only afterwards. The warning does not stop the plot.
      const ZORUnicodeString params[] = {abs.title, QELFeaRowList(rows)};
      DisplayMessage(kWindowName, Message("ERR_XYPLOT_ERROR.Title"),
                     Message("WARN_XYPLOT_NOTINCREASING", params, 2), kWarningStyle);
    }
  QELFEA_CALL(StoreCurveData(abs, ord, legend));
  // Set only after the data is stored; Plot hands these indexes to the curve source.
  _absIndex = iAbsIndex, _ordIndex = iOrdIndex;
  return S_OK;
}

// Gives the title with the symbol of the magnitude's current unit: the title Force with the symbol
// N becomes "Force (N)".
HRESULT QELFeaTablePlotter::GetColumnTitle(int iIndex, ZORUnicodeString& oTitle) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::GetColumnTitle");
  QELFEA_CHECK(NULL_var != _spBCDataTable);
  ZORListValZORString names;
  QELFEA_CALL(_spBCDataTable->GetColumnAttributeNames(names));
  QELFEA_CHECK(iIndex >= 1 && iIndex <= names.Size());
  ZORISpecObject_var spFeature;
  QELFEA_CALL(GetFeature(spFeature));
  Column column;
  QELFEA_CALL(ReadColumn(iIndex, names[iIndex], spFeature, column));
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(column.magnitudeName);
  // An unknown magnitude is no error here, unlike in ConvertColumn: the title is then given
  // without a unit.
  ZORINveUnit_var unit =
      NULL_var != magnitude
          ? magnitude->GetCurrentUnit(ZORParmDictionary::GetScaleOfObject(_spBCDataTable.get()))
          : ZORINveUnit_var();
  const std::string symbol = NULL_var != unit ? unit->GetSymbol().str() : std::string();
  oTitle =
      symbol.empty() ? column.title : ZORUnicodeString(column.title.str() + " (" + symbol + ")");
  return S_OK;
}

HRESULT QELFeaTablePlotter::StoreCurveData(Column& ioAbs, Column& ioOrd,
                                           const ZORUnicodeString& iLegend) {
  if (_pCurveData) _pCurveData->Release();
  // A new object is made and the old one is not refilled, since a copy of this plotter may still
  // share it and must keep its curve.
  _pCurveData = new QELEFeaCurveData;
  QELFEA_CALL(_pCurveData->SetAbscissaData(std::move(ioAbs.values)));
  QELFEA_CALL(_pCurveData->SetAbscissaQuantityType(ioAbs.magnitude, ioAbs.unit, ioAbs.title));
  QELFEA_CALL(_pCurveData->SetOrdinateData(std::move(ioOrd.values)));
  QELFEA_CALL(_pCurveData->SetOrdinateQuantityType(ioOrd.magnitude, ioOrd.unit, ioOrd.title));
  QELFEA_CALL(_pCurveData->SetLegendLabel(iLegend));
  return S_OK;
}

HRESULT QELFeaTablePlotter::GetPlotCurveData(ZORIPltCurveData_var& oCurveData) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::GetPlotCurveData");
  oCurveData = _pCurveData;
  return S_OK;
}

// Needs the curve data, which is checked, and _spltManager, which Plot obtains before it calls
// this method. oChart is set only when every checked step has succeeded.
HRESULT QELFeaTablePlotter::CreateChart(ZORIPltChart_var& oChart) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::CreateChart");
  QELFEA_CHECK(nullptr != _pCurveData);
  ZORIPltChart_var spChart;
  QELFEA_CALL(_spltManager->CreateChart(spChart, 0));
  QELFEA_CHECK(NULL_var != spChart);
  ZORListValZORBaseUnknown_var curves;
  curves.Append(ZORBaseUnknown_var(_pCurveData));
  QELFEA_CALL(spChart->AddCurves(curves, TRUE));
  QELFEA_CALL(spChart->SetLegendVisibility(FALSE));
  spChart->SetGridVisibility(TRUE);
  ZORIPltCurve_var spCurve;
  // Curves count from 1, and the chart was given just one.
  QELFEA_CALL(spChart->GetCurve(spCurve, 1));
  QELFEA_CHECK(NULL_var != spCurve);
  // Starting values for the resource lookup. Its result is ignored on purpose, so a failed lookup
  // does not stop the chart.
  int color = 0, width = 1, style = 1;
  (void)QELFeaXYPlotServices::GetLinePropertiesFromResource("QELFeaBCTableFrame", "Line", "XYPlot",
                                                            color, width, style);
  QELFEA_CALL(spCurve->SetCurveProperties(color, width, style));
  QELFEA_CALL(spCurve->SetMarkerProperties(color, FULLCIRCLE));
  spCurve->SetMarkersVisibility(TRUE);
  oChart = spChart;
  return S_OK;
}

// Builds from the inside out: manager, chart with its curve, plot, then the panel that shows it.
// oPlot is set last, so a caller never receives a plot whose panel could not be created.
HRESULT QELFeaTablePlotter::Plot(ZORIPltVidPlot_var& oPlot) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::Plot");
  ZORISpecObject_var spFeature;
  QELFEA_CALL(GetFeature(spFeature));
  // The manager is fetched once and kept for later plots.
  if (NULL_var == _spltManager) {
    QELFEA_CALL(QELFeaXYPlotServices::GetXYPlotManager(spFeature, _spltManager));
    QELFEA_CHECK(NULL_var != _spltManager);
  }
  ZORIPltChart_var spChart;
  QELFEA_CALL(CreateChart(spChart));
  // A window may make the chart's curves again from other columns of the table.
  QELFEA_CALL(
      spChart->SetCurveSource(ZORIPltCurveSource_var::Adopt(
                                  new QELFeaTableCurveSource(_spBCDataTable, _absIndex, _ordIndex))
                                  .get()));
  ZORListValZORBaseUnknown_var charts;
  charts.Append(ZORBaseUnknown_var(spChart.get()));
  ZORIPltPlot_var spPlot;
  QELFEA_CALL(_spltManager->CreatePlot(charts, spPlot, 0, 0, 0));
  QELFEA_CHECK(NULL_var != spPlot);
  QELFEA_CALL(spPlot->SetContextualMenuVisibility(FALSE));
  // The panel is created through the plot's ZORIPltVidPlot interface; a null result ends the
  // method before it is used.
  ZORIPltVidPlot_var spVidPlot(spPlot);
  QELFEA_CHECK(NULL_var != spVidPlot);
  ZORUnicodeString title;
  QELFEA_CALL(GetPlotPanelTitle(title));
  QELFEA_CALL(spVidPlot->CreateVidPanel(title, ZORPltVidToolbar_Inside, nullptr));
  oPlot = spVidPlot;
  return S_OK;
}

HRESULT QELFeaTablePlotter::GetPlotPanelTitle(ZORUnicodeString& oTitle) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::GetPlotPanelTitle");
  ZORISpecObject_var spFeature;
  QELFEA_CALL(GetFeature(spFeature));
  ZORIAlias_var featAlias(spFeature);
  QELFEA_CHECK(NULL_var != featAlias);
  const std::string alias = featAlias->GetAlias().str();
  // Keeps the text before the first dot: Pressure.1 gives Pressure. Without a dot, find returns
  // npos and substr keeps the whole alias.
  oTitle = ZORUnicodeString(alias.substr(0, alias.find('.')));
  return S_OK;
}

// Goes from the table, seen as a basic component, to the entity it defines. oFeature stays
// untouched when a step fails.
HRESULT QELFeaTablePlotter::GetFeature(ZORISpecObject_var& oFeature) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::GetFeature");
  ZORISamBasicComponent_var spBCComp(_spBCDataTable);
  QELFEA_CHECK(spBCComp);
  ZORISpecObject_var piFather;
  QELFEA_CHECK(SUCCEEDED(spBCComp->GetDefinedEntity(piFather)));
  QELFEA_CHECK(NULL_var != piFather);
  oFeature = piFather;
  return S_OK;
}

HRESULT QELFeaTablePlotter::GetListOfErrorMessages(ZORListValZORUnicodeString& oMessages) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::GetListOfErrorMessages");
  // The list also holds warnings, as DisplayMessage records every text it is given. It is not
  // emptied here, so messages from earlier attempts stay in it.
  oMessages = _errorMessages;
  return S_OK;
}

int QELFeaTablePlotter::DisplayMessage(const ZORString& iWindowName, const ZORUnicodeString& iTitle,
                                       const ZORUnicodeString& iMessage, std::uint64_t iStyle) {
  QELFEA_TRACE_SCOPE("QELFeaTablePlotter::DisplayMessage");
  // Recorded before the application is looked up, so that the message is kept even when no window
  // can be shown.
  _errorMessages.Append(iMessage);
  ZORApplication* pApplication = ZORApplication::GetApplication();
  if (!pApplication) return 0;
  auto* pNotify = new ZORDlgNotify(pApplication, iWindowName, iStyle);
  int result = pNotify->DisplayBlocked(iMessage, iTitle);
  pNotify->RequestDelayedDestruction();
  return result;
}
