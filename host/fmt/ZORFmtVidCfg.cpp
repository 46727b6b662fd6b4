// View configurations over the catalogs, and the event arguments views hand to handlers.
#include "ZORCatalog.h"
#include "ZORFmt.h"

// Answers lookups of resources, texts and menu labels from the catalogs under the configuration's
// name, and lets event handlers reach the item, column and view an event concerns. A failed lookup
// is reported through the HRESULT, which GetMenuLabel uses to fall back step by step. Compound
// arguments hold a list of single ones, handed out by position.
ZOR_IMPLEMENT_CLASS(ZORFmtAdvEventArgs, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORFmtCompoundEventArgs, ZORBaseUnknown)

HRESULT ZORFmtVidCfg::GetResource(const ZORString& iKey, ZORString& oValue) const {
  if (_name.IsEmpty()) return E_FAIL;
  return ZORRscCatalog::BuildResource(_name, iKey, oValue) ? S_OK : E_FAIL;
}

// A message that exists but builds to an empty text counts as missing. oText is written only on
// success.
HRESULT ZORFmtVidCfg::GetNLSText(const ZORString& iKey, ZORUnicodeString& oText) const {
  if (_name.IsEmpty() || !ZORMsgCatalog::HasMessage(_name, iKey)) return E_FAIL;
  ZORUnicodeString text = ZORMsgCatalog::BuildMessage(_name, iKey);
  if (text.IsEmpty()) return E_FAIL;
  oText = text;
  return S_OK;
}

// For an entry "Open" the key is "Open.Label", tried here, then under ZORFmtVidCtlTableView;
// failing both, the label is "Open" itself.
ZORUnicodeString ZORFmtVidCfg::GetMenuLabel(const ZORString& iEntryName) const {
  ZORUnicodeString label;
  const ZORString key = iEntryName + ".Label";
  if (SUCCEEDED(GetNLSText(key, label))) return label;
  if (SUCCEEDED(ZORFmtVidCfg("ZORFmtVidCtlTableView").GetNLSText(key, label))) return label;
  return ZORUnicodeString(iEntryName);
}

ZORFmtAdvEventArgs::ZORFmtAdvEventArgs(ZORBaseUnknown* iItem, const ZORString& iColumnName,
                                       ZORFmtVidCtlTableView* iView)
    : _item(iItem), _columnName(iColumnName), _view(static_cast<ZORBaseUnknown*>(iView)) {}

ZORFmtVidCtlTableView* ZORFmtAdvEventArgs::GetView() const {
  return ZORCast<ZORFmtVidCtlTableView>(_view.Peek());
}

// Positions count from 1: with two arguments, 1 gives _args[0], 2 gives _args[1], and 0 or 3 gives
// null.
ZORFmtAdvEventArgs* ZORFmtCompoundEventArgs::GetAdvancedArgs(int iPosition) const {
  if (iPosition < 1 || iPosition > GetCount()) return nullptr;
  return _args[static_cast<size_t>(iPosition - 1)].get();
}
