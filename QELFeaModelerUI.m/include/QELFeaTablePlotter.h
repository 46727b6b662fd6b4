// Turns two columns of a basic component's table into an XY curve and shows it in a plot
// window with its own panel; problems the user can fix are shown in a blocking message window
// (catalog "QELFeaTableXYPlot") and kept in a message list.
#pragma once

#include <cstdint>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORPlt.h"

class QELEFeaCurveData;

class QELFeaTablePlotter {
 public:
  // A plotter of the columns of iTable.
  explicit QELFeaTablePlotter(ZORISimBCTable_var iTable);
  virtual ~QELFeaTablePlotter();
  //@{
  // A copy shares table, plot manager, curve data and messages with its source.
  QELFeaTablePlotter(const QELFeaTablePlotter& iOther);
  QELFeaTablePlotter& operator=(const QELFeaTablePlotter& iOther);
  //@}

  // Builds the curve data of column iAbsIndex against column iOrdIndex (1-based), in the
  // columns' display units. A failure keeps the previous curve data.
  [[nodiscard]] HRESULT CreatePlotCurveData(int iAbsIndex, int iOrdIndex);
  // The curve data as plot interface (null before a successful CreatePlotCurveData). S_OK.
  [[nodiscard]] HRESULT GetPlotCurveData(ZORIPltCurveData_var& oCurveData);
  // Shows the curve data in a new plot window; oPlot is set on success only.
  [[nodiscard]] HRESULT Plot(ZORIPltVidPlot_var& oPlot);
  // The title of column iIndex (1-based) as its plot shows it: "title (unit)" in the
  // magnitude's current unit, "title" without a unit.
  [[nodiscard]] HRESULT GetColumnTitle(int iIndex, ZORUnicodeString& oTitle);
  // The feature's alias up to its first "." (the whole alias without one).
  [[nodiscard]] HRESULT GetPlotPanelTitle(ZORUnicodeString& oTitle);
  // The feature that owns the table.
  [[nodiscard]] HRESULT GetFeature(ZORISpecObject_var& oFeature);
  // Every message displayed so far, in order. S_OK.
  [[nodiscard]] HRESULT GetListOfErrorMessages(ZORListValZORUnicodeString& oMessages);
  // Shows the message in a blocking notification window when there is an application (the
  // window's answer, else 0) and appends it to the message list.
  int DisplayMessage(const ZORString& iWindowName, const ZORUnicodeString& iTitle,
                     const ZORUnicodeString& iMessage, std::uint64_t iStyle);

 private:
  struct Column;
  [[nodiscard]] HRESULT ReadColumn(int iIndex, const ZORString& iName, ZORISpecObject_var& iFeature,
                                   Column& oColumn);
  [[nodiscard]] HRESULT ConvertColumn(Column& ioColumn, bool iStopAtEmptyCell, int& ioEmptyRow);
  // A new curve data of the two columns (their values move into it) and the legend.
  [[nodiscard]] HRESULT StoreCurveData(Column& ioAbs, Column& ioOrd,
                                       const ZORUnicodeString& iLegend);
  // A chart of the curve data, drawn with the table's line and marker style.
  [[nodiscard]] HRESULT CreateChart(ZORIPltChart_var& oChart);
  int ShowError(const ZORString& iKey, const ZORUnicodeString* iParams = nullptr, int iCount = 0,
                const ZORUnicodeString& iDetail = ZORUnicodeString());

  ZORISimBCTable_var _spBCDataTable;
  QELEFeaCurveData* _pCurveData = nullptr;
  ZORIPltManager_var _spltManager;
  ZORListValZORUnicodeString _errorMessages;
  int _absIndex = 0, _ordIndex = 0;  // the columns of the curve data
};
