// The module's curve data: values, their float copies, ranges, quantity types and texts.
#include "QELEFeaCurveData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "QELFeaSibling.h"
#include "QELFeaXYPlotServices.h"

// Keeps one curve as two series, abscissa and ordinate, and serves it to a plot through
// ZORIPltCurveData. Values enter through SetData, which stores the doubles, makes the float copy
// that the plot reads and sets the range. The getters then give out pointers into the float
// copies, or single values by 1-based index. The summary is computed on the first request and
// cached, so the values setters drop it. A pointer to the floats or to the summary is good only
// until the values behind it are set again.
ZOR_IMPLEMENT_CLASS(QELEFeaCurveData, ZORIPltCurveData)

namespace {
// A double as float; values beyond the float range become infinities (never undefined).
float ToFloat(double iValue) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The two tests come before the cast because casting an out-of-range double to float is
  // undefined. So 1e39 gives infinity and -1e39 minus infinity, while a NaN fails both tests and
  // passes through the cast as a NaN.
  return iValue > FLT_MAX ? inf : iValue < -FLT_MAX ? -inf : static_cast<float>(iValue);
}
}  // namespace

QELEFeaCurveData::~QELEFeaCurveData() = default;

// The collection is taken by value: a caller with an lvalue pays for a copy, one with an rvalue
// only for a move. The old floats go first, so empty input leaves floats null beside an empty
// collection, with min and max as they were.
void QELEFeaCurveData::SetData(Series& ioSeries, ZORRawColldouble iValues) {
  ioSeries.values = std::move(iValues);
  ioSeries.floats.reset();
  const std::vector<double>& v = ioSeries.values.Items();
  if (v.empty()) return;
  // The new floats are left uninitialised, since one of the two branches below writes all v.size()
  // of them.
  ioSeries.floats = std::make_unique_for_overwrite<float[]>(v.size());
  float* out = ioSeries.floats.get();
  // Both bounds start from the first value and not from 0, so 5, 9, 7 gives the range 5 to 9.
  double lo = v[0], hi = v[0];
  for (double x : v) {
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  // Within the float range (the usual case) a plain conversion; otherwise value by value.
  if (lo >= -FLT_MAX && hi <= FLT_MAX)
    std::copy(v.begin(), v.end(), out);
  else
    std::transform(v.begin(), v.end(), out, ToFloat);
  // The range is stored in double; it becomes float only when GetAbscissaRange or GetOrdinateRange
  // reads it.
  ioSeries.min = lo;
  ioSeries.max = hi;
}

HRESULT QELEFeaCurveData::SetAbscissaData(const ZORRawColldouble& iValues) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetAbscissaData");
  SetData(_abscissa, iValues);
  // The cached summary was computed from the old floats, so a change of either series must drop
  // it.
  _summary.reset();
  return S_OK;
}

HRESULT QELEFeaCurveData::SetOrdinateData(const ZORRawColldouble& iValues) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetOrdinateData");
  SetData(_ordinate, iValues);
  _summary.reset();
  return S_OK;
}

HRESULT QELEFeaCurveData::SetAbscissaData(ZORRawColldouble&& iValues) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetAbscissaData");
  // A named rvalue reference is an lvalue, so without std::move the values would be copied here.
  SetData(_abscissa, std::move(iValues));
  _summary.reset();
  return S_OK;
}

HRESULT QELEFeaCurveData::SetOrdinateData(ZORRawColldouble&& iValues) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetOrdinateData");
  SetData(_ordinate, std::move(iValues));
  _summary.reset();
  return S_OK;
}

HRESULT QELEFeaCurveData::SetAbscissaQuantityType(ZORINveMagnitude_var& iMagnitude,
                                                  ZORINveUnit_var& iUnit,
                                                  ZORUnicodeString& iTitle) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetAbscissaQuantityType");
  _abscissa.magnitude = iMagnitude, _abscissa.unit = iUnit, _abscissa.title = iTitle;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetOrdinateQuantityType(ZORINveMagnitude_var& iMagnitude,
                                                  ZORINveUnit_var& iUnit,
                                                  ZORUnicodeString& iTitle) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetOrdinateQuantityType");
  _ordinate.magnitude = iMagnitude, _ordinate.unit = iUnit, _ordinate.title = iTitle;
  return S_OK;
}

// Replaces the range that SetData took from the values. The order matters: setting non-empty
// values afterwards overwrites it again. The summary can stay, as it depends on the coordinates
// alone.
HRESULT QELEFeaCurveData::SetAbscissaRange(double iMin, double iMax) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetAbscissaRange");
  _abscissa.min = iMin, _abscissa.max = iMax;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetOrdinateRange(double iMin, double iMax) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetOrdinateRange");
  _ordinate.min = iMin, _ordinate.max = iMax;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetNLSLabelDataForAbsAxis(const ZORListValZORUnicodeString& iLabels) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetNLSLabelDataForAbsAxis");
  _abscissa.labels = iLabels;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetNLSLabelDataForOrdAxis(const ZORListValZORUnicodeString& iLabels) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetNLSLabelDataForOrdAxis");
  _ordinate.labels = iLabels;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetMarkerInformation(const ZORListValZORUnicodeString& iInfo) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetMarkerInformation");
  _markerInformation = iInfo;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetLegendLabel(ZORUnicodeString iLabel) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetLegendLabel");
  _legendLabel = std::move(iLabel);
  return S_OK;
}

HRESULT QELEFeaCurveData::SetCurveCoordinatesVisibility(bool iVisible) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetCurveCoordinatesVisibility");
  _coordinatesVisible = iVisible;
  return S_OK;
}

HRESULT QELEFeaCurveData::SetSegments(ZORRawCollint& iSegments) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::SetSegments");
  _segments = iSegments;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
HRESULT QELEFeaCurveData::GetDataFlags(int& oFlags) {
  oFlags = 1;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetLegendLabel(ZORUnicodeString& oLabel) {
  oLabel = _legendLabel;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetNumAbscissa(int& oCount) {
  oCount = _abscissa.values.Size();
  return S_OK;
}

HRESULT QELEFeaCurveData::GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                  ZORINveUnit_var& oUnit,
                                                  ZORUnicodeString& oTitle) {
  oMagnitude = _abscissa.magnitude, oUnit = _abscissa.unit, oTitle = _abscissa.title;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                  ZORINveUnit_var& oUnit) {
  oMagnitude = _abscissa.magnitude, oUnit = _abscissa.unit;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetAbscissaRange(float& oMin, float& oMax) {
  oMin = ToFloat(_abscissa.min), oMax = ToFloat(_abscissa.max);
  return S_OK;
}

HRESULT QELEFeaCurveData::GetNumOrdinate(int& oCount) {
  oCount = _ordinate.values.Size();
  return S_OK;
}

HRESULT QELEFeaCurveData::GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                  ZORINveUnit_var& oUnit,
                                                  ZORUnicodeString& oTitle) {
  oMagnitude = _ordinate.magnitude, oUnit = _ordinate.unit, oTitle = _ordinate.title;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                  ZORINveUnit_var& oUnit) {
  oMagnitude = _ordinate.magnitude, oUnit = _ordinate.unit;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetOrdinateRange(float& oMin, float& oMax) {
  oMin = ToFloat(_ordinate.min), oMax = ToFloat(_ordinate.max);
  return S_OK;
}

HRESULT QELEFeaCurveData::GetValue(const Series& iSeries, int iIndex, float& oValue) {
  // Indexes run from 1 to Size(), so index 1 reads floats[0]. An empty series refuses any index
  // here, which keeps its null floats from being read.
  if (iIndex < 1 || iIndex > iSeries.values.Size()) return E_FAIL;
  oValue = iSeries.floats[static_cast<size_t>(iIndex - 1)];
  return S_OK;
}

HRESULT QELEFeaCurveData::GetAbscissa(int iIndex, float& oValue) {
  return GetValue(_abscissa, iIndex, oValue);
}

HRESULT QELEFeaCurveData::GetOrdinate(int iIndex, float& oValue) {
  return GetValue(_ordinate, iIndex, oValue);
}

// Finds the first abscissa equal to iX and adds the marker text at the same position, split into
// lines. No markers, no match or a match beyond the last marker still gives S_OK, with oInfo
// unchanged.
HRESULT QELEFeaCurveData::GetDataInformation(float iX, float, ZORListValZORUnicodeString& oInfo) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::GetDataInformation");
  if (_markerInformation.IsEmpty()) return S_OK;
  // The plot asks with the float coordinates it was handed, so the abscissa is matched as the
  // plot holds it: 293.15 as a double never equals the float 293.15f widened back.
  const int count = _abscissa.values.Size();
  int position = 0;
  // The floats count from 0 and the collection from 1, hence i beside i + 1. Position is 1-based
  // with 0 for not found; the loop stops at the first match, so of two equal abscissas the earlier
  // one supplies the text.
  for (int i = 0; i < count && position == 0; ++i)
    if (_abscissa.floats ? _abscissa.floats[i] == iX : _abscissa.values[i + 1] == iX)
      position = i + 1;
  if (position == 0 || position > _markerInformation.Size()) return S_OK;
  ZORListValZORUnicodeString lines;
  (void)QELFeaXYPlotServices::SplitLineIntoStrings(_markerInformation[position], "\n", lines);
  oInfo.Append(lines);
  return S_OK;
}

HRESULT QELEFeaCurveData::GetLabelData(const Series& iSeries, int& oCount, const float*& oValues,
                                       ZORListValZORUnicodeString& oLabels) {
  oCount = iSeries.values.Size();
  // For an empty series only the count is set; oValues and oLabels keep what the caller had in
  // them.
  if (oCount > 0) {
    oValues = iSeries.floats.get();
    oLabels = iSeries.labels;
  }
  return S_OK;
}

HRESULT QELEFeaCurveData::GetNLSLabelDataForAbsAxis(int& oCount, const float*& oValues,
                                                    ZORListValZORUnicodeString& oLabels) {
  return GetLabelData(_abscissa, oCount, oValues, oLabels);
}

HRESULT QELEFeaCurveData::GetNLSLabelDataForOrdAxis(int& oCount, const float*& oValues,
                                                    ZORListValZORUnicodeString& oLabels) {
  return GetLabelData(_ordinate, oCount, oValues, oLabels);
}

HRESULT QELEFeaCurveData::GetSegments(const int*& oSegments, int& oCount) {
  oSegments = nullptr;
  oCount = 0;
  // Without segments of its own the curve leaves the answer to the base class.
  if (_segments.IsEmpty()) return ZORExtIPltCurveData::GetSegments(oSegments, oCount);
  // Each call allocates a new array that this object does not keep, so later changes of _segments
  // do not reach an array already given out.
  int* segments = new int[static_cast<size_t>(_segments.Size())];
  std::copy(_segments.begin(), _segments.end(), segments);
  oSegments = segments;
  oCount = _segments.Size();
  return S_OK;
}

HRESULT QELEFeaCurveData::GetCurveCoordinatesVisibility(bool& oVisible) {
  oVisible = _coordinatesVisible;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetCoordinates(const float*& oX, const float*& oY, int& oCount) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::GetCoordinates");
  oX = _abscissa.floats.get();
  oY = _ordinate.floats.get();
  // The series are set separately and may differ in length: 5 abscissas with 3 ordinates give 3
  // points. The count is forced to 0 when either pointer is null, so a caller looping over it
  // never reads through null.
  oCount = std::min(_abscissa.values.Size(), _ordinate.values.Size());
  if (!oX || !oY) oCount = 0;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetSummary(const ZORPltSummary*& oSummary) {
  QELFEA_TRACE_SCOPE("QELEFeaCurveData::GetSummary");
  // Built from GetCoordinates, so it covers just the points that have both coordinates. This
  // object keeps ownership of the summary.
  if (!_summary) {
    const float *x = nullptr, *y = nullptr;
    int count = 0;
    GetCoordinates(x, y, count);
    _summary = std::make_unique<ZORPltSummary>(ZORPltSummarize(x, y, count));
  }
  oSummary = _summary.get();
  return S_OK;
}

HRESULT QELEFeaCurveData::GetAbscissaData(float*& oData, int& oCount) {
  oData = _abscissa.floats.get();
  oCount = 0;
  return S_OK;
}

HRESULT QELEFeaCurveData::GetOrdinateData(float*& oData, int& oCount) {
  oData = _ordinate.floats.get();
  oCount = 0;
  return S_OK;
}
