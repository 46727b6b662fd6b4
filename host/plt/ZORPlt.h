// Host plot component: curve data, the plot manager, charts, curves, plots, plot windows.
//
// Curve data (interface and default adaptor), the plot manager and its factory, charts, curves,
// plots and the plot window (a panel around a plot).
//
// Ownership: a plot holds its charts, a chart its curves, a curve its curve data; the plot
// manager holds none of them. The manager of a model lives in the model's volatile container
// ("VolatileContainer", type "ZORFeatContVolatile"), which answers ZORIPltManagerFactory
// through an extension this component registers. A plot window (ZORPltVidPanel) is a non-modal
// window recorded by ZORDlgDriver; its plot holds it, and closing or destroying the plot closes
// it. A plot's picture is made by ZORPltLayOut and painted by a ZORPltPainter (ZORPltDraw.h).
#pragma once

#include <string>
#include <vector>

#include "ZORBase.h"
#include "ZORDlg.h"
#include "ZORFeature.h"
#include "ZORPltDraw.h"

// Colours are packed 0xRRGGBBAA; 0 draws in the plot's default curve colour.
// Line styles: 0 no line, 1 solid, 2 dashed, 3 dotted, 4 dash-dot (others: solid).
// Marker types: ZORPltMarkerShape (5: full circle).
enum ZORPltMarkerType : int { FULLCIRCLE = ZORPltMarkerFullCircle };

// Where a plot window puts the plot's tool bar.
enum ZORPltVidToolbarPosition : int {
  ZORPltVidToolbar_None = 0,
  ZORPltVidToolbar_Inside = 1,
  ZORPltVidToolbar_Outside = 2,
};

// Data flags of a curve: its abscissa and ordinate values pair up point by point.
inline constexpr int ZORPltDataFlagXY = 1;

// ---------------------------------------------------------------------------------------------
// What the plot component asks of a curve's data. Positions are 1-based. Every query has a
// default in ZORExtIPltCurveData (see there).
// Summaries of a curve's points in blocks of consecutive points, so that a long curve is
// thinned without reading each point: level l holds blocks of ZORPltBlockSizes[l] points
// (block b of it holds points b * size and on), coarse first, each size a multiple of the next.
constexpr int ZORPltBlockLevels = 3;
constexpr int ZORPltBlockSizes[ZORPltBlockLevels] = {512, 64, 8};
struct ZORPltBlock {
  float xMin = 0, xMax = 0;    // of the block's points
  int yMinAt = 0, yMaxAt = 0;  // 0-based indexes of its lowest and highest point
  float yFirst = 0, yMin = 0, yMax = 0, yLast = 0;  // the ordinates of those and of its ends
  bool finite = false;                              // every point of the block finite
};
struct ZORPltSummary {
  int count = 0;  // the points summarized
  std::vector<ZORPltBlock> levels[ZORPltBlockLevels];
};
ZORPltSummary ZORPltSummarize(const float* iX, const float* iY, int iCount);

class ZORIPltCurveData : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltCurveData)
 public:
  virtual HRESULT GetDataFlags(int& oFlags) = 0;
  virtual HRESULT GetLegendLabel(ZORUnicodeString& oLabel) = 0;
  virtual HRESULT GetNumAbscissa(int& oCount) = 0;
  virtual HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                                          ZORUnicodeString& oTitle) = 0;
  virtual HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                          ZORINveUnit_var& oUnit) = 0;
  virtual HRESULT GetAbscissaRange(float& oMin, float& oMax) = 0;
  virtual HRESULT GetNumOrdinate(int& oCount) = 0;
  virtual HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                                          ZORUnicodeString& oTitle) = 0;
  virtual HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                          ZORINveUnit_var& oUnit) = 0;
  virtual HRESULT GetOrdinateRange(float& oMin, float& oMax) = 0;
  virtual HRESULT GetAbscissa(int iIndex, float& oValue) = 0;
  virtual HRESULT GetOrdinate(int iIndex, float& oValue) = 0;
  // Texts shown for the point at (x, y), appended to oInfo.
  virtual HRESULT GetDataInformation(float iX, float iY, ZORListValZORUnicodeString& oInfo) = 0;
  // Texts shown for point iIndex, appended to oInfo.
  virtual HRESULT GetDataInformation(int iIndex, ZORListValZORUnicodeString& oInfo) = 0;
  // Axis label texts: oCount values (an array the data keeps) with their texts.
  virtual HRESULT GetNLSLabelDataForAbsAxis(int& oCount, const float*& oValues,
                                            ZORListValZORUnicodeString& oLabels) = 0;
  virtual HRESULT GetNLSLabelDataForOrdAxis(int& oCount, const float*& oValues,
                                            ZORListValZORUnicodeString& oLabels) = 0;
  // Point counts of consecutive pieces of the curve. A non-null oSegments is a new array that
  // passes to the caller, who releases it with delete[].
  virtual HRESULT GetSegments(const int*& oSegments, int& oCount) = 0;
  virtual HRESULT GetCurveCoordinatesVisibility(bool& oVisible) = 0;
  // The points as two arrays the data keeps (valid until the data changes), oCount long, so
  // that a long curve is read without a call per point; E_NOTIMPL (nulls, 0) when the data
  // answers point by point only.
  virtual HRESULT GetCoordinates(const float*& oX, const float*& oY, int& oCount) = 0;
  // The summaries of those points (ZORPltSummarize of them, kept by the data); E_NOTIMPL
  // (null) when the data keeps none.
  virtual HRESULT GetSummary(const ZORPltSummary*& oSummary) = 0;

  // Further queries; the plot component does not need them to draw a curve.
  virtual HRESULT GetNumDepth(int& oCount) = 0;
  virtual HRESULT GetDepthQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                                       ZORUnicodeString& oTitle) = 0;
  virtual HRESULT GetLinkedQuantityType(int iIndex, ZORINveMagnitude_var& oMagnitude,
                                        ZORINveUnit_var& oUnit) = 0;
  virtual HRESULT GetIndexFromAbscissa(float iValue, int& oIndex) = 0;
  virtual HRESULT GetOrdinateFromAbscissa(float iValue, float& oValue) = 0;
  virtual HRESULT GetNumAnimationSteps(int& oCount) = 0;
  virtual HRESULT SetAnimationStep(int iStep) = 0;
  virtual HRESULT GetInterpolationType(int& oType) = 0;
  virtual HRESULT GetUserDataType(ZORString& oType) = 0;
  virtual HRESULT GetDescription(ZORUnicodeString& oDescription) = 0;
  virtual HRESULT GetToolTip(int iIndex, ZORUnicodeString& oToolTip) = 0;
};
ZOR_DECLARE_VAR(ZORIPltCurveData)

// The default curve data: an empty curve. Queries of values answer E_NOTIMPL with empty
// outputs (counts 0, null arrays, lists and texts untouched); GetDataFlags answers
// ZORPltDataFlagXY; GetCurveCoordinatesVisibility answers true; GetSegments, GetCoordinates and
// GetSummary answer E_NOTIMPL
// with a null array and a count of 0, which the plot reads as "one piece". Derive from it and
// answer the queries your data has.
class ZORExtIPltCurveData : public virtual ZORIPltCurveData {
  ZOR_DECLARE_CLASS(ZORExtIPltCurveData)
 public:
  HRESULT GetDataFlags(int& oFlags) override;
  HRESULT GetLegendLabel(ZORUnicodeString& oLabel) override;
  HRESULT GetNumAbscissa(int& oCount) override;
  HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                                  ZORUnicodeString& oTitle) override;
  HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                  ZORINveUnit_var& oUnit) override;
  HRESULT GetAbscissaRange(float& oMin, float& oMax) override;
  HRESULT GetNumOrdinate(int& oCount) override;
  HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                                  ZORUnicodeString& oTitle) override;
  HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                  ZORINveUnit_var& oUnit) override;
  HRESULT GetOrdinateRange(float& oMin, float& oMax) override;
  HRESULT GetAbscissa(int iIndex, float& oValue) override;
  HRESULT GetOrdinate(int iIndex, float& oValue) override;
  HRESULT GetDataInformation(float iX, float iY, ZORListValZORUnicodeString& oInfo) override;
  HRESULT GetDataInformation(int iIndex, ZORListValZORUnicodeString& oInfo) override;
  HRESULT GetNLSLabelDataForAbsAxis(int& oCount, const float*& oValues,
                                    ZORListValZORUnicodeString& oLabels) override;
  HRESULT GetNLSLabelDataForOrdAxis(int& oCount, const float*& oValues,
                                    ZORListValZORUnicodeString& oLabels) override;
  HRESULT GetSegments(const int*& oSegments, int& oCount) override;
  HRESULT GetCurveCoordinatesVisibility(bool& oVisible) override;
  HRESULT GetCoordinates(const float*& oX, const float*& oY, int& oCount) override;
  HRESULT GetSummary(const ZORPltSummary*& oSummary) override;
  HRESULT GetNumDepth(int& oCount) override;
  HRESULT GetDepthQuantityType(ZORINveMagnitude_var& oMagnitude, ZORINveUnit_var& oUnit,
                               ZORUnicodeString& oTitle) override;
  HRESULT GetLinkedQuantityType(int iIndex, ZORINveMagnitude_var& oMagnitude,
                                ZORINveUnit_var& oUnit) override;
  HRESULT GetIndexFromAbscissa(float iValue, int& oIndex) override;
  HRESULT GetOrdinateFromAbscissa(float iValue, float& oValue) override;
  HRESULT GetNumAnimationSteps(int& oCount) override;
  HRESULT SetAnimationStep(int iStep) override;
  HRESULT GetInterpolationType(int& oType) override;
  HRESULT GetUserDataType(ZORString& oType) override;
  HRESULT GetDescription(ZORUnicodeString& oDescription) override;
  HRESULT GetToolTip(int iIndex, ZORUnicodeString& oToolTip) override;
};

// ---------------------------------------------------------------------------------------------
class ZORIPltCurve : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltCurve)
 public:
  virtual HRESULT SetCurveProperties(int iColor, int iWidth, int iStyle) = 0;
  virtual HRESULT GetCurveProperties(int& oColor, int& oWidth, int& oStyle) const = 0;
  virtual HRESULT SetMarkerProperties(int iColor, int iType) = 0;
  virtual HRESULT GetMarkerProperties(int& oColor, int& oType) const = 0;
  // Markers are drawn at the points when visible (the default) and the curve has a marker type.
  virtual HRESULT SetMarkersVisibility(unsigned char iVisible) = 0;
  virtual unsigned char GetMarkersVisibility() const = 0;
  virtual HRESULT GetCurveData(ZORIPltCurveData_var& oData) const = 0;
};
ZOR_DECLARE_VAR(ZORIPltCurve)

class ZORIPltChart;

// Where a chart's curves come from when it can make others: the columns of a table. A window
// offers the columns and asks for the curves of those the user picks.
class ZORIPltCurveSource : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltCurveSource)
 public:
  // The columns' titles ("title (unit)"), column n at n - 1.
  virtual std::vector<std::string> GetColumnTitles() = 0;
  // The columns the chart shows: the abscissa and the ordinates (1-based).
  virtual void GetShownColumns(int& oAbscissa, std::vector<int>& oOrdinates) = 0;
  // Replaces ioChart's curves by those of column iAbscissa against each of iOrdinates, drawn
  // like its first curve; a failure leaves the chart as it was, with the reason in oError.
  virtual HRESULT ShowColumns(ZORIPltChart& ioChart, int iAbscissa,
                              const std::vector<int>& iOrdinates, std::string& oError) = 0;
  // Makes ioChart's curves again when the table changed since they were made; true when it
  // did (a window then paints again).
  virtual bool Follow(ZORIPltChart& ioChart) = 0;
};
ZOR_DECLARE_VAR(ZORIPltCurveSource)

class ZORIPltChart : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltChart)
 public:
  // One curve per element that answers ZORIPltCurveData, in order. iShowInLegend: the new
  // curves are listed in the legend. E_INVALIDARG (nothing added) when an element lacks the
  // interface.
  virtual HRESULT AddCurves(const ZORListValZORBaseUnknown_var& iCurveData,
                            unsigned char iShowInLegend) = 0;
  virtual HRESULT SetLegendVisibility(unsigned char iVisible) = 0;
  virtual unsigned char GetLegendVisibility() const = 0;
  virtual HRESULT SetGridVisibility(unsigned char iVisible) = 0;
  virtual unsigned char GetGridVisibility() const = 0;
  virtual int GetNumberOfCurves() const = 0;
  // Curve iIndex (1-based); E_INVALIDARG and a null output outside 1..count.
  virtual HRESULT GetCurve(ZORIPltCurve_var& oCurve, int iIndex) const = 0;
  // Log-10 axes and the view range (a zoomed part). S_OK.
  virtual HRESULT SetAxes(const ZORPltAxes& iAxes) = 0;
  virtual const ZORPltAxes& GetAxes() const = 0;
  // Removes every curve. S_OK.
  virtual HRESULT RemoveCurves() = 0;
  // What the curves can be made again from (null: nothing). S_OK.
  virtual HRESULT SetCurveSource(ZORIPltCurveSource* iSource) = 0;
  virtual ZORIPltCurveSource* GetCurveSource() const = 0;
};
ZOR_DECLARE_VAR(ZORIPltChart)

class ZORIPltPlot : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltPlot)
 public:
  virtual HRESULT SetContextualMenuVisibility(unsigned char iVisible) = 0;
  virtual unsigned char GetContextualMenuVisibility() const = 0;
  virtual int GetNumberOfCharts() const = 0;
  virtual HRESULT GetChart(ZORIPltChart_var& oChart, int iIndex) const = 0;
  // The picture's size in pixels.
  virtual void GetSize(int& oWidth, int& oHeight) const = 0;
  // The layout of the picture, with the panel title when the plot has a panel.
  virtual ZORPltLayout BuildLayout(const ZORPltTextMetrics* iMetrics = nullptr) const = 0;
  // Writes the picture to a ".svg" or ".png" file. E_INVALIDARG for another extension, E_FAIL
  // when the file cannot be written; oError tells why.
  virtual HRESULT WriteToFile(const ZORUnicodeString& iPath, ZORUnicodeString& oError) const = 0;
};
ZOR_DECLARE_VAR(ZORIPltPlot)

class ZORPltVidPanel;

// A plot shown in a window of its own.
class ZORIPltVidPlot : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltVidPlot)
 public:
  // Opens the plot's window with the title and the tool bar at iToolbar; iFather is the
  // window's father command (null: a top-level window the plot holds). E_FAIL while a window
  // of this plot is open.
  virtual HRESULT CreateVidPanel(const ZORUnicodeString& iTitle, int iToolbar,
                                 ZORCommand* iFather) = 0;
  // Closes the window (nothing when none is open).
  virtual HRESULT Close() = 0;
  virtual bool IsOpen() const = 0;
  // The window, null before CreateVidPanel.
  virtual ZORPltVidPanel* GetPanel() const = 0;
};
ZOR_DECLARE_VAR(ZORIPltVidPlot)

class ZORIPltManager : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltManager)
 public:
  // A new empty chart (iType 0: an XY chart; others E_INVALIDARG).
  virtual HRESULT CreateChart(ZORIPltChart_var& oChart, int iType) = 0;
  // A new plot of the charts (each must answer ZORIPltChart; at least one), stacked from top
  // to bottom; iWidth, iHeight: picture size in pixels (0: 800 by 600); iFlags reserved (0).
  virtual HRESULT CreatePlot(const ZORListValZORBaseUnknown_var& iCharts, ZORIPltPlot_var& oPlot,
                             int iWidth, int iHeight, int iFlags) = 0;
  virtual int GetNumberOfPlotsCreated() const = 0;
};
ZOR_DECLARE_VAR(ZORIPltManager)

class ZORIPltManagerFactory : public virtual ZORBaseUnknown {
  ZOR_DECLARE_INTERFACE(ZORIPltManagerFactory)
 public:
  // The manager of the container; iCreate 1 creates it when there is none yet. S_FALSE and a
  // null output when there is none and iCreate is 0.
  virtual HRESULT GetPlotManager(int iCreate, ZORIPltManager_var& oManager) = 0;
};
ZOR_DECLARE_VAR(ZORIPltManagerFactory)

// ---------------------------------------------------------------------------------------------
// Implementations.
class ZORPltCurve : public virtual ZORIPltCurve {
  ZOR_DECLARE_CLASS(ZORPltCurve)
 public:
  ZORPltCurve(ZORIPltCurveData* iData, bool iInLegend) : _data(iData), _inLegend(iInLegend) {}
  HRESULT SetCurveProperties(int iColor, int iWidth, int iStyle) override;
  HRESULT GetCurveProperties(int& oColor, int& oWidth, int& oStyle) const override;
  HRESULT SetMarkerProperties(int iColor, int iType) override;
  HRESULT GetMarkerProperties(int& oColor, int& oType) const override;
  HRESULT SetMarkersVisibility(unsigned char iVisible) override;
  unsigned char GetMarkersVisibility() const override { return _markersVisible; }
  HRESULT GetCurveData(ZORIPltCurveData_var& oData) const override;
  bool IsInLegend() const { return _inLegend; }

 private:
  ZORIPltCurveData_var _data;
  bool _inLegend;
  int _color = 0, _width = 1, _style = 1, _markerColor = 0, _markerType = 0;
  unsigned char _markersVisible = TRUE;
};

class ZORPltChart : public virtual ZORIPltChart {
  ZOR_DECLARE_CLASS(ZORPltChart)
 public:
  HRESULT AddCurves(const ZORListValZORBaseUnknown_var& iCurveData,
                    unsigned char iShowInLegend) override;
  HRESULT SetLegendVisibility(unsigned char iVisible) override;
  unsigned char GetLegendVisibility() const override { return _legend; }
  HRESULT SetGridVisibility(unsigned char iVisible) override;
  unsigned char GetGridVisibility() const override { return _grid; }
  int GetNumberOfCurves() const override { return static_cast<int>(_curves.size()); }
  HRESULT GetCurve(ZORIPltCurve_var& oCurve, int iIndex) const override;
  HRESULT SetAxes(const ZORPltAxes& iAxes) override;
  const ZORPltAxes& GetAxes() const override { return _axes; }
  HRESULT RemoveCurves() override;
  HRESULT SetCurveSource(ZORIPltCurveSource* iSource) override;
  ZORIPltCurveSource* GetCurveSource() const override { return _source.get(); }

 private:
  std::vector<ZORVar<ZORPltCurve>> _curves;
  ZORPltAxes _axes;
  ZORIPltCurveSource_var _source;
  unsigned char _legend = TRUE;
  unsigned char _grid = FALSE;
};

class ZORPltPlot : public virtual ZORIPltPlot, public virtual ZORIPltVidPlot {
  ZOR_DECLARE_CLASS(ZORPltPlot)
 public:
  ZORPltPlot(std::vector<ZORIPltChart_var> iCharts, int iWidth, int iHeight);
  ~ZORPltPlot() override;

  HRESULT SetContextualMenuVisibility(unsigned char iVisible) override;
  unsigned char GetContextualMenuVisibility() const override { return _menu; }
  int GetNumberOfCharts() const override { return static_cast<int>(_charts.size()); }
  HRESULT GetChart(ZORIPltChart_var& oChart, int iIndex) const override;
  void GetSize(int& oWidth, int& oHeight) const override;
  ZORPltLayout BuildLayout(const ZORPltTextMetrics* iMetrics = nullptr) const override;
  HRESULT WriteToFile(const ZORUnicodeString& iPath, ZORUnicodeString& oError) const override;

  HRESULT CreateVidPanel(const ZORUnicodeString& iTitle, int iToolbar,
                         ZORCommand* iFather) override;
  HRESULT Close() override;
  bool IsOpen() const override;
  ZORPltVidPanel* GetPanel() const override { return _panel.get(); }

  // What the picture is made from: the charts' curves read through their data, for a picture
  // of iWidth by iHeight pixels (0: the plot's size). Curves of more points than a few per
  // pixel column are thinned while they are read (first, lowest, highest and last point of
  // each run of points in one of 2 x width abscissa buckets over the range shown), so that
  // the picture of a million points costs little more than that of ten thousand.
  ZORPltScene BuildScene(int iWidth = 0, int iHeight = 0) const;

 private:
  std::vector<ZORIPltChart_var> _charts;
  int _width, _height;
  unsigned char _menu = TRUE;
  ZORVar<ZORPltVidPanel> _panel;
};

// The window of a plot: non-modal, recorded by ZORDlgDriver as kind "PlotWindow" (its text
// lists the curves' legend labels, one a line); the user closes it with ZORDlgDriver::Answer.
class ZORPltVidPanel : public ZORDlgWindow {
  ZOR_DECLARE_CLASS(ZORPltVidPanel)
 public:
  ZORPltVidPanel(ZORCommand* iFather, ZORPltPlot* iPlot, int iToolbar);
  ~ZORPltVidPanel() override;
  int GetToolbarPosition() const { return _toolbar; }
  // The plot shown, null once the plot is gone.
  ZORPltPlot* GetPlot() const;
  void Show(const ZORUnicodeString& iText);
  void CloseWindow();

 private:
  ZORBaseUnknown_WR _plot;
  int _toolbar;
};

class ZORPltManager : public virtual ZORIPltManager {
  ZOR_DECLARE_CLASS(ZORPltManager)
 public:
  HRESULT CreateChart(ZORIPltChart_var& oChart, int iType) override;
  HRESULT CreatePlot(const ZORListValZORBaseUnknown_var& iCharts, ZORIPltPlot_var& oPlot,
                     int iWidth, int iHeight, int iFlags) override;
  int GetNumberOfPlotsCreated() const override { return _plots; }

 private:
  int _plots = 0;
};

// The factory served on "ZORFeatContVolatile" containers: keeps the manager in the container.
class ZORPltManagerFactory : public ZORExtension, public virtual ZORIPltManagerFactory {
  ZOR_DECLARE_CLASS(ZORPltManagerFactory)
 public:
  HRESULT GetPlotManager(int iCreate, ZORIPltManager_var& oManager) override;
};
