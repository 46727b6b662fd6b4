// The plot manager of a model, line properties from resources and text splitting.
#include "QELFeaXYPlotServices.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"
#include "ZORPLM.h"

namespace {
// Obtains the plot manager of a PLM component, reads the colour, style and width of a plot line
// from a resource catalog, and cuts texts at a separator. Both GetXYPlotManager overloads find a
// component, one from the current editor and one from a feature, then pass it with its container
// to GetManagerFromPLMComp. GetLinePropertiesFromResource composes its keys first and lets
// isDynamicPlot replace them before any lookup.
constexpr const char* kVolatileContainer = "VolatileContainer";

// The C library's decimal reading: a text that is no number reads 0.
int ToInteger(const ZORString& iText) {
  errno = 0;
  long value = std::strtol(iText.c_str(), nullptr, 10);
  // Clamping keeps the cast below in range where long is wider than int: 3000000000 gives
  // 2147483647.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Trims line feeds at both ends only; those inside the text stay. A text of nothing but line feeds
// becomes empty.
std::string StripLineFeeds(const std::string& iText) {
  size_t first = iText.find_first_not_of('\n');
  if (first == std::string::npos) return std::string();
  return iText.substr(first, iText.find_last_not_of('\n') - first + 1);
}
}  // namespace

HRESULT QELFeaXYPlotServices::GetXYPlotManager(ZORIPltManager_var& oManager) {
  QELFEA_TRACE_SCOPE("QELFeaXYPlotServices::GetXYPlotManager");
  ZORFrmEditor* pFrmEditor = ZORFrmEditor::GetCurrentEditor();
  QELFEA_CHECK(NULL != pFrmEditor);
  ZORBaseUnknown_var spManager;
  QELFEA_CALL(ZORSimAccessServicesUI::GetSpecManagerFrom(pFrmEditor, spManager));
  ZORISpecObject_var hSpecObj(spManager);
  QELFEA_CHECK(NULL_var != hSpecObj);
  ZORIPLMComponent_var spPLMComp;
  QELFEA_CALL(ZORSimAccessServices::GetPLMCompFromFeature(hSpecObj, spPLMComp));
  ZORIContainer_var spContainer;
  QELFEA_CALL(
      ZORPLMApplicativeContainerServices::Retrieve(spPLMComp, kVolatileContainer, spContainer));
  return GetManagerFromPLMComp(spPLMComp, spContainer, oManager);
}

HRESULT QELFeaXYPlotServices::GetXYPlotManager(ZORISpecObject_var& ispFeature,
                                               ZORIPltManager_var& oManager) {
  QELFEA_TRACE_SCOPE("QELFeaXYPlotServices::GetXYPlotManager");
  QELFEA_CHECK(NULL_var != ispFeature);
  ZORIContainer_var spFeatCont = ZORSimAccessServices::GetFeatContainer(ispFeature);
  QELFEA_CHECK(NULL_var != spFeatCont);
  ZORIPLMComponent_var spPLMComp;
  QELFEA_CALL(ZORSimAccessServices::GetPLMCompFromFeature(spFeatCont, spPLMComp));
  ZORIContainer_var spContainer;
  // The result is not checked here, because a container that is still null is created by
  // GetManagerFromPLMComp.
  ZORPLMApplicativeContainerServices::Retrieve(spPLMComp, kVolatileContainer, spContainer);
  return GetManagerFromPLMComp(spPLMComp, spContainer, oManager);
}

HRESULT QELFeaXYPlotServices::GetManagerFromPLMComp(ZORIPLMComponent* ipPLMComp,
                                                    ZORIContainer_var& ioContainer,
                                                    ZORIPltManager_var& oManager) {
  // Creates the container only when the caller has none; ioContainer then hands the new one back
  // to the caller.
  if (NULL_var == ioContainer)
    QELFEA_CALL(ZORPLMApplicativeContainerServices::Create(
        ipPLMComp, "ZORFeatContVolatile", "ZORFeatCont", kVolatileContainer, ioContainer));
  ZORIPltManagerFactory_var spFactory(ioContainer);
  if (NULL_var == spFactory) return E_FAIL;
  // A local receives the manager, so oManager changes only once a non-null one is there.
  ZORIPltManager_var oPlotMngr;
  spFactory->GetPlotManager(1, oPlotMngr);
  QELFEA_CHECK(NULL_var != oPlotMngr);
  oManager = oPlotMngr;
  return S_OK;
}

HRESULT QELFeaXYPlotServices::GetLinePropertiesFromResource(const ZORString& iCatalog,
                                                            const ZORString& iFirst,
                                                            const ZORString& iSecond, int& oColor,
                                                            int& oWidth, int& oStyle) {
  QELFEA_TRACE_SCOPE("QELFeaXYPlotServices::GetLinePropertiesFromResource");
  ZORString colorKey = iFirst + "." + iSecond + "Color";
  ZORString styleKey = iFirst + "." + iSecond + "Style";
  ZORString widthKey = iFirst + "." + iSecond + "Width";
  // Must run before the lookups, since it may overwrite all three keys; its answer is not needed.
  isDynamicPlot(iSecond, colorKey, styleKey, widthKey);

  int rgb[3] = {0, 0, 0};
  // The line's own colour is tried first, then the catalog's DefaultLine.Color. If both fail the
  // colour is 0, which differs from black, packed as 255 because its low byte is set.
  if (SUCCEEDED(QELFeaVidUtilities::GetColorFromResource(iCatalog, colorKey, rgb)) ||
      SUCCEEDED(QELFeaVidUtilities::GetColorFromResource(iCatalog, "DefaultLine.Color", rgb)))
    oColor = GetIntegerFromRGB(rgb[0], rgb[1], rgb[2]);
  else
    oColor = 0;

  ZORString style, width;
  ZORRscCatalog::BuildResource(iCatalog, styleKey, style, nullptr, 0, "1");
  ZORRscCatalog::BuildResource(iCatalog, widthKey, width, nullptr, 0, "1");
  oStyle = ToInteger(style);
  oWidth = ToInteger(width);
  return S_OK;
}

// Packs red, green and blue from the high byte down, with 0xFF in the lowest byte: 1, 2, 3 gives
// 0x010203FF, or 16909311. A red of 128 or more sets the top bit, so the int is negative.
int QELFeaXYPlotServices::GetIntegerFromRGB(int iRed, int iGreen, int iBlue) {
  // Unsigned arithmetic: the high bits of red leave the word without overflow.
  std::uint32_t packed = static_cast<std::uint32_t>(iRed);
  packed = (packed << 8) | (static_cast<std::uint32_t>(iGreen) & 0xFFu);
  packed = (packed << 8) | (static_cast<std::uint32_t>(iBlue) & 0xFFu);
  packed = (packed << 8) | 0xFFu;
  return static_cast<int>(packed);
}

// For names containing ERI or CYCLEINI the keys depend only on the part before the first
// underscore, so ERI_1 and ERI_2 both read ERI.Color. Other names leave the keys as they were
// passed in.
bool QELFeaXYPlotServices::isDynamicPlot(const ZORString& iName, ZORString& oColorKey,
                                         ZORString& oStyleKey, ZORString& oWidthKey) {
  if (iName.SearchSubString("ERI") < 0 && iName.SearchSubString("CYCLEINI") < 0) return false;
  int underscore = iName.SearchSubString("_");
  ZORString prefix = underscore < 0 ? iName : iName.SubString(0, underscore);
  oColorKey = prefix + "." + "Color";
  oStyleKey = prefix + "." + "Style";
  oWidthKey = prefix + "." + "Width";
  return true;
}

// Appends to oPieces without clearing it. The first empty piece ends the loop: with separator ";"
// the text "a;b" gives a and b, while "a;;b" gives only a.
HRESULT QELFeaXYPlotServices::SplitLineIntoStrings(ZORUnicodeString iText,
                                                   const ZORUnicodeString& iSeparator,
                                                   ZORListValZORUnicodeString& oPieces) {
  QELFEA_TRACE_SCOPE("QELFeaXYPlotServices::SplitLineIntoStrings");
  std::string rest = iText.str();
  const std::string& separator = iSeparator.str();
  for (;;) {
    // Stripping on every round lets a line feed separator skip blank lines: "a", two line feeds
    // and "b" give a and b.
    rest = StripLineFeeds(rest);
    // An empty separator would match at position 0, so the whole text is taken as one piece
    // instead.
    size_t end = separator.empty() ? std::string::npos : rest.find(separator);
    std::string piece = rest.substr(0, end);
    if (piece.empty()) break;
    oPieces.Append(ZORUnicodeString(piece));
    // The piece leaves the text, and so does the separator after it.
    rest.erase(0, end == std::string::npos ? std::string::npos : end + separator.size());
  }
  return S_OK;
}

HRESULT QELFeaXYPlotServices::GetFirstString(ZORUnicodeString& ioText,
                                             const ZORUnicodeString& iSeparator,
                                             ZORUnicodeString& oFirst) {
  QELFEA_TRACE_SCOPE("QELFeaXYPlotServices::GetFirstString");
  const std::string& text = ioText.str();
  size_t end = text.find(iSeparator.str());
  oFirst = ZORUnicodeString(text.substr(0, end));
  // The separator stays at the head of the remainder: "a;b" leaves ";b". The caller has to remove
  // it, or the next call yields an empty first string. Without a separator the remainder is empty.
  ioText = ZORUnicodeString(end == std::string::npos ? std::string() : text.substr(end));
  return S_OK;
}
