// The default curve data adaptor: every query answers an empty curve.
#include <algorithm>
#include <cmath>

#include "ZORPlt.h"

// Answers curve queries with E_NOTIMPL, apart from the data flags and the coordinate visibility,
// which succeed. Counts and array pointers are still set to zero or null on failure, while
// strings, ranges and single values keep what the caller put there. ReadPoints and ReadCurve test
// each result and fall back to another query or to no points. Separately, ZORPltSummarize
// condenses real coordinates into blocks of several sizes, which ReadThinned descends from level 0
// so that it need not visit each point of a long curve.
ZOR_IMPLEMENT_INTERFACE(ZORIPltCurveData, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORExtIPltCurveData, ZORIPltCurveData)

HRESULT ZORExtIPltCurveData::GetDataFlags(int& oFlags) {
  oFlags = ZORPltDataFlagXY;
  return S_OK;
}
HRESULT ZORExtIPltCurveData::GetLegendLabel(ZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetNumAbscissa(int& oCount) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetAbscissaQuantityType(ZORINveMagnitude_var&, ZORINveUnit_var&,
                                                     ZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetAbscissaQuantityType(ZORINveMagnitude_var&, ZORINveUnit_var&) {
  return E_NOTIMPL;
}
// On failure ReadPoints clears hasRange and, for bulk coordinates without a view on the axes,
// scans the points for the range instead.
HRESULT ZORExtIPltCurveData::GetAbscissaRange(float&, float&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetNumOrdinate(int& oCount) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetOrdinateQuantityType(ZORINveMagnitude_var&, ZORINveUnit_var&,
                                                     ZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetOrdinateQuantityType(ZORINveMagnitude_var&, ZORINveUnit_var&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetOrdinateRange(float&, float&) {
  return E_NOTIMPL;
}
// ReadPoints asks for indexes from 1 to n, and turns a failed point into NaN so that it is not
// drawn.
HRESULT ZORExtIPltCurveData::GetAbscissa(int, float&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetOrdinate(int, float&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetDataInformation(float, float, ZORListValZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetDataInformation(int, ZORListValZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetNLSLabelDataForAbsAxis(int& oCount, const float*&,
                                                       ZORListValZORUnicodeString&) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetNLSLabelDataForOrdAxis(int& oCount, const float*&,
                                                       ZORListValZORUnicodeString&) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetSegments(const int*& oSegments, int& oCount) {
  // Must be null even though the call fails: ReadPoints takes ownership of the array before it
  // looks at the result, and releases it with delete[].
  oSegments = nullptr;
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetCoordinates(const float*& oX, const float*& oY, int& oCount) {
  // Failure here sends ReadPoints to GetAbscissa and GetOrdinate, one point at a time.
  oX = oY = nullptr;
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetSummary(const ZORPltSummary*& oSummary) {
  oSummary = nullptr;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetCurveCoordinatesVisibility(bool& oVisible) {
  // A successful false would make ReadCurve return the legend and style without reading points.
  oVisible = true;
  return S_OK;
}
HRESULT ZORExtIPltCurveData::GetNumDepth(int& oCount) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetDepthQuantityType(ZORINveMagnitude_var&, ZORINveUnit_var&,
                                                  ZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetLinkedQuantityType(int, ZORINveMagnitude_var&, ZORINveUnit_var&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetIndexFromAbscissa(float, int& oIndex) {
  oIndex = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetOrdinateFromAbscissa(float, float&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetNumAnimationSteps(int& oCount) {
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::SetAnimationStep(int) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetInterpolationType(int& oType) {
  oType = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetUserDataType(ZORString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetDescription(ZORUnicodeString&) {
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetToolTip(int, ZORUnicodeString&) {
  return E_NOTIMPL;
}

namespace {
std::vector<ZORPltBlock> Blocks(const float* iX, const float* iY, int iCount, int iSize) {
  // Rounds up so that a partial last block counts: 10 points in blocks of 4 give 13 / 4 = 3
  // blocks, the last covering points 8 and 9. A zero or negative count gives no blocks, so
  // iX[start] below always exists.
  std::vector<ZORPltBlock> blocks(static_cast<size_t>((std::max(iCount, 0) + iSize - 1) / iSize));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const int start = static_cast<int>(b) * iSize, end = std::min(iCount, start + iSize);
    ZORPltBlock& block = blocks[b];
    block.xMin = block.xMax = iX[start];
    block.yMinAt = block.yMaxAt = start;
    block.finite = true;
    for (int i = start; i < end; ++i) {
      // One non-finite coordinate marks the whole block, and ReadThinned then goes to finer blocks
      // or single points, which keeps the break in the line.
      block.finite = block.finite && std::isfinite(iX[i]) && std::isfinite(iY[i]);
      block.xMin = std::min(block.xMin, iX[i]), block.xMax = std::max(block.xMax, iX[i]);
      // Positions index the whole curve, not the block, and the strict comparison keeps the first
      // of equal values.
      if (iY[i] < iY[block.yMinAt]) block.yMinAt = i;
      if (iY[i] > iY[block.yMaxAt]) block.yMaxAt = i;
    }
    block.yFirst = iY[start], block.yLast = iY[end - 1];
    block.yMin = iY[block.yMinAt], block.yMax = iY[block.yMaxAt];
  }
  return blocks;
}
}  // namespace

ZORPltSummary ZORPltSummarize(const float* iX, const float* iY, int iCount) {
  ZORPltSummary summary;
  // ReadThinned uses the summary only when this equals its own point count; otherwise it feeds the
  // points singly.
  summary.count = iCount;
  for (int l = 0; l < ZORPltBlockLevels; ++l)
    summary.levels[l] = Blocks(iX, iY, iCount, ZORPltBlockSizes[l]);
  return summary;
}
