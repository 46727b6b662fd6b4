// Static services of XY plots: the plot manager of a model, line properties from resources,
// colour packing and the splitting of texts into lines.
#pragma once

#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORPLM.h"
#include "ZORPlt.h"

class QELFeaXYPlotServices {
 public:
  QELFeaXYPlotServices() = default;
  // The class has no state: assignment copies nothing.
  QELFeaXYPlotServices& operator=(const QELFeaXYPlotServices&) { return *this; }

  //@{
  // The plot manager of the current editor's model, or of the model holding ispFeature; it
  // lives in the model's "VolatileContainer", created on first request. A failing step leaves
  // oManager untouched.
  [[nodiscard]] static HRESULT GetXYPlotManager(ZORIPltManager_var& oManager);
  [[nodiscard]] static HRESULT GetXYPlotManager(ZORISpecObject_var& ispFeature,
                                                ZORIPltManager_var& oManager);
  //@}

  // Colour, width and style of a line from the resources iFirst.<iSecond>Color, ...Style and
  // ...Width of iCatalog (dynamic names read <prefix>.Color, ...). A missing colour falls back
  // to "DefaultLine.Color", then 0; style and width default to 1. Always S_OK.
  [[nodiscard]] static HRESULT GetLinePropertiesFromResource(const ZORString& iCatalog,
                                                             const ZORString& iFirst,
                                                             const ZORString& iSecond, int& oColor,
                                                             int& oWidth, int& oStyle);
  // 0xRRGGBBFF from the low bytes of the components.
  static int GetIntegerFromRGB(int iRed, int iGreen, int iBlue);
  // True for names holding "ERI" or "CYCLEINI": the keys become <prefix>.Color, <prefix>.Style
  // and <prefix>.Width, the prefix being the name before its first "_" (the whole name without
  // one). Other names leave the keys alone.
  static bool isDynamicPlot(const ZORString& iName, ZORString& oColorKey, ZORString& oStyleKey,
                            ZORString& oWidthKey);
  // The non-empty pieces of iText between separators, line feeds stripped from both ends of
  // each remainder; an empty separator gives the stripped text as one piece. Always S_OK.
  [[nodiscard]] static HRESULT SplitLineIntoStrings(ZORUnicodeString iText,
                                                    const ZORUnicodeString& iSeparator,
                                                    ZORListValZORUnicodeString& oPieces);
  // oFirst = ioText up to the first separator (all of it without one); that part leaves
  // ioText, which keeps the separator at its front. Always S_OK.
  [[nodiscard]] static HRESULT GetFirstString(ZORUnicodeString& ioText,
                                              const ZORUnicodeString& iSeparator,
                                              ZORUnicodeString& oFirst);

 private:
  [[nodiscard]] static HRESULT GetManagerFromPLMComp(ZORIPLMComponent* ipPLMComp,
                                                     ZORIContainer_var& ioContainer,
                                                     ZORIPltManager_var& oManager);
};
