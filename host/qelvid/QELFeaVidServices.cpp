// Widget texts from catalogs, error notices, unit scales and colours from resources.
#include <cstdlib>
#include <sstream>

#include "QELFeaVid.h"
#include "ZORCatalog.h"
#include "ZORDlg.h"

// Looks up widget titles and help texts in a message catalog, shows blocking error notices, and
// reads scales and colours for the other controls. Texts are keyed by widget name and suffix, such
// as "Length.Title" for a widget named "Length". Initialize tests for each key before applying its
// text, so entries absent from the catalog leave the widget as it was.
bool QELFeaVidWidgetResources::HasText(const ZORString& iWidgetName,
                                       const ZORString& iSuffix) const {
  return ZORMsgCatalog::HasMessage(_catalog, iWidgetName + "." + iSuffix);
}

ZORUnicodeString QELFeaVidWidgetResources::GetText(const ZORString& iWidgetName,
                                                   const ZORString& iSuffix) const {
  return ZORMsgCatalog::BuildMessage(_catalog, iWidgetName + "." + iSuffix);
}

// Returns how many texts were applied, from 0 to 2; a null widget gives 0. Only a ZORVidCtl can
// take a title, while help applies to other widgets too.
int QELFeaVidWidgetResources::Initialize(ZORVidWidget* iWidget) const {
  if (!iWidget) return 0;
  int applied = 0;
  const ZORString& name = iWidget->GetName();
  if (auto* control = dynamic_cast<ZORVidCtl*>(iWidget); control && HasText(name, "Title")) {
    control->SetTitle(GetText(name, "Title"));
    ++applied;
  }
  if (HasText(name, "Help")) {
    iWidget->SetHelpText(GetText(name, "Help"));
    ++applied;
  }
  return applied;
}

// ---------------------------------------------------------------------------------------------
HRESULT QELFeaVidNotify::DisplayError(const ZORString& iMessageKey, const ZORString& iTitleKey,
                                      const ZORString& iCatalog, const ZORUnicodeString* iParams,
                                      int iParamCount) {
  ZORUnicodeString message = ZORMsgCatalog::BuildMessage(
      iCatalog, iMessageKey, iParams, iParamCount, ZORUnicodeString(iMessageKey));
  ZORUnicodeString title =
      ZORMsgCatalog::BuildMessage(iCatalog, iTitleKey, nullptr, 0, ZORUnicodeString(iTitleKey));
  ZORCommand* father = ZORApplication::GetApplication();
  auto* notify =
      new ZORDlgNotify(father, "QELFeaVidNotify",
                       ZORDlgNotify::ErrorIcon | ZORDlgNotify::OkButton | ZORDlgNotify::Modal);
  notify->DisplayBlocked(message, title);
  // Closed now: the application owns the window when there is one; otherwise it is ours.
  ZORCommandDeletion(notify);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
ZORNveScale QELExsVidUnitUtils::GetScaleFromObject(ZORBaseUnknown* iObject) {
  // A null object gets the normal scale.
  return iObject ? ZORParmDictionary::GetScaleOfObject(iObject) : ZORNveScaleNormal;
}

HRESULT QELFeaVidUtilities::GetColorFromResource(const ZORString& iCatalog, const ZORString& iKey,
                                                 int oRGB[3]) {
  ZORString value;
  if (!ZORRscCatalog::BuildResource(iCatalog, iKey, value)) return E_FAIL;
  std::string text = value.str();
  // Commas, semicolons and tabs all count as separators, so "255, 128;0" is read as 255, 128 and
  // 0.
  for (char& c : text)
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  std::istringstream in(text);
  int rgb[3];
  for (int& component : rgb) {
    std::string word;
    if (!(in >> word)) return E_INVALIDARG;
    char* end = nullptr;
    long number = std::strtol(word.c_str(), &end, 10);
    // The whole word must be a decimal number from 0 to 255: "12a" stops at the "a" and is
    // refused. An overflowing number is clamped by strtol and fails the range test.
    if (*end != '\0' || number < 0 || number > 255) return E_INVALIDARG;
    component = static_cast<int>(number);
  }
  std::string rest;
  // A fourth word makes the resource invalid.
  if (in >> rest) return E_INVALIDARG;
  // Copied only after all checks, so the caller's colour is unchanged on failure.
  for (int i = 0; i < 3; ++i) oRGB[i] = rgb[i];
  return S_OK;
}
