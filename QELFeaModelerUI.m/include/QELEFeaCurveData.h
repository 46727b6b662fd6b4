// The curve data the module hands to the plot component: abscissa and ordinate values with
// float copies for the plot, quantity types, ranges, axis labels, marker texts, a legend and
// an optional segmentation.
#pragma once

#include <memory>
#include <vector>

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORPlt.h"

class QELEFeaCurveData : public ZORExtIPltCurveData {
  ZOR_DECLARE_CLASS(QELEFeaCurveData)
 public:
  QELEFeaCurveData() = default;
  ~QELEFeaCurveData() override;
  QELEFeaCurveData(const QELEFeaCurveData&) = delete;
  QELEFeaCurveData& operator=(const QELEFeaCurveData&) = delete;

  // --- Setters (each S_OK). Setting values rebuilds the float copy and the range.
  //@{
  // The abscissa and ordinate values, in SI.
  [[nodiscard]] HRESULT SetAbscissaData(const ZORRawColldouble& iValues);
  [[nodiscard]] HRESULT SetOrdinateData(const ZORRawColldouble& iValues);
  //@}
  //@{
  // The same, taking the list over instead of copying it.
  [[nodiscard]] HRESULT SetAbscissaData(ZORRawColldouble&& iValues);
  [[nodiscard]] HRESULT SetOrdinateData(ZORRawColldouble&& iValues);
  //@}
  //@{
  // The magnitude, display unit and axis title of the abscissa and of the ordinate.
  [[nodiscard]] HRESULT SetAbscissaQuantityType(ZORINveMagnitude_var& iMagnitude,
                                                ZORINveUnit_var& iUnit, ZORUnicodeString& iTitle);
  [[nodiscard]] HRESULT SetOrdinateQuantityType(ZORINveMagnitude_var& iMagnitude,
                                                ZORINveUnit_var& iUnit, ZORUnicodeString& iTitle);
  //@}
  //@{
  // The ranges the axes show, replacing those of the values.
  [[nodiscard]] HRESULT SetAbscissaRange(double iMin, double iMax);
  [[nodiscard]] HRESULT SetOrdinateRange(double iMin, double iMax);
  //@}
  //@{
  // Texts shown on the axes instead of numbers, one per value.
  [[nodiscard]] HRESULT SetNLSLabelDataForAbsAxis(const ZORListValZORUnicodeString& iLabels);
  [[nodiscard]] HRESULT SetNLSLabelDataForOrdAxis(const ZORListValZORUnicodeString& iLabels);
  //@}
  // One text per abscissa value, lines separated by a line feed.
  [[nodiscard]] HRESULT SetMarkerInformation(const ZORListValZORUnicodeString& iInfo);
  // The curve's name in the legend.
  [[nodiscard]] HRESULT SetLegendLabel(ZORUnicodeString iLabel);
  // Whether the points' coordinates are shown beside them.
  [[nodiscard]] HRESULT SetCurveCoordinatesVisibility(bool iVisible);
  // The point counts of the curve's pieces, drawn as separate lines.
  [[nodiscard]] HRESULT SetSegments(ZORRawCollint& iSegments);

  // --- The plot component's queries.
  [[nodiscard]] HRESULT GetDataFlags(int& oFlags) override;
  [[nodiscard]] HRESULT GetLegendLabel(ZORUnicodeString& oLabel) override;
  [[nodiscard]] HRESULT GetNumAbscissa(int& oCount) override;
  [[nodiscard]] HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                ZORINveUnit_var& oUnit,
                                                ZORUnicodeString& oTitle) override;
  [[nodiscard]] HRESULT GetAbscissaQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                ZORINveUnit_var& oUnit) override;
  [[nodiscard]] HRESULT GetAbscissaRange(float& oMin, float& oMax) override;
  [[nodiscard]] HRESULT GetNumOrdinate(int& oCount) override;
  [[nodiscard]] HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                ZORINveUnit_var& oUnit,
                                                ZORUnicodeString& oTitle) override;
  [[nodiscard]] HRESULT GetOrdinateQuantityType(ZORINveMagnitude_var& oMagnitude,
                                                ZORINveUnit_var& oUnit) override;
  [[nodiscard]] HRESULT GetOrdinateRange(float& oMin, float& oMax) override;
  // Value iIndex (1-based) as float; E_FAIL (oValue unchanged) outside 1..count.
  [[nodiscard]] HRESULT GetAbscissa(int iIndex, float& oValue) override;
  [[nodiscard]] HRESULT GetOrdinate(int iIndex, float& oValue) override;
  // The lines of the marker text of the first abscissa exactly equal to iX.
  [[nodiscard]] HRESULT GetDataInformation(float iX, float iY,
                                           ZORListValZORUnicodeString& oInfo) override;
  using ZORExtIPltCurveData::GetDataInformation;
  [[nodiscard]] HRESULT GetNLSLabelDataForAbsAxis(int& oCount, const float*& oValues,
                                                  ZORListValZORUnicodeString& oLabels) override;
  [[nodiscard]] HRESULT GetNLSLabelDataForOrdAxis(int& oCount, const float*& oValues,
                                                  ZORListValZORUnicodeString& oLabels) override;
  // A new array (the caller's, released with delete[]) when there are segments; else the
  // adaptor's answer.
  [[nodiscard]] HRESULT GetSegments(const int*& oSegments, int& oCount) override;
  [[nodiscard]] HRESULT GetCurveCoordinatesVisibility(bool& oVisible) override;
  // The float copies of both series, as long as the shorter one.
  [[nodiscard]] HRESULT GetCoordinates(const float*& oX, const float*& oY, int& oCount) override;
  // The summaries of those points, made when first asked for after the values were set.
  [[nodiscard]] HRESULT GetSummary(const ZORPltSummary*& oSummary) override;

  //@{
  // The float arrays (kept by the object); oCount is set to 0.
  [[nodiscard]] HRESULT GetAbscissaData(float*& oData, int& oCount);
  [[nodiscard]] HRESULT GetOrdinateData(float*& oData, int& oCount);
  //@}

 private:
  struct Series {
    ZORRawColldouble values;
    std::unique_ptr<float[]> floats;
    ZORListValZORUnicodeString labels;
    double min = 0.0, max = 0.0;
    ZORINveMagnitude_var magnitude;
    ZORINveUnit_var unit;
    ZORUnicodeString title;
  };
  static void SetData(Series& ioSeries, ZORRawColldouble iValues);
  [[nodiscard]] static HRESULT GetValue(const Series& iSeries, int iIndex, float& oValue);
  [[nodiscard]] static HRESULT GetLabelData(const Series& iSeries, int& oCount,
                                            const float*& oValues,
                                            ZORListValZORUnicodeString& oLabels);

  Series _abscissa, _ordinate;
  ZORListValZORUnicodeString _markerInformation;
  ZORUnicodeString _legendLabel;
  bool _coordinatesVisible = true;
  ZORRawCollint _segments;
  std::unique_ptr<ZORPltSummary> _summary;  // null: not made since the values were set
};
