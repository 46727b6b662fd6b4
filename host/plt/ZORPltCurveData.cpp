// The default curve data adaptor: every query answers an empty curve.
#include "ZORPlt.h"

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
  oSegments = nullptr;
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetCoordinates(const float*& oX, const float*& oY, int& oCount) {
  oX = oY = nullptr;
  oCount = 0;
  return E_NOTIMPL;
}
HRESULT ZORExtIPltCurveData::GetCurveCoordinatesVisibility(bool& oVisible) {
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
