#include "QELFeaBaseEditFrame.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QELFeaModelerUIServices.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUIFocusOutNotification.h"
#include "QELFeaUIReloadResourcesNotification.h"
#include "QELFeaUIValueChangedNotification.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"
#include "ZORDialog.h"

ZOR_IMPLEMENT_CLASS(QELFeaBaseEditFrame, ZORVidLayGrid)

namespace {
constexpr int kBucketCount = 12;
constexpr double kLoadFactor = 0.75;

// The notification held in ioSlot, created on the first request.
template <class T>
ZORNotification* GetOrCreate(T*& ioSlot) {
  if (!ioSlot) ioSlot = new T;
  return ioSlot;
}

template <class T>
void ReleaseSlot(T*& ioSlot) {
  if (T* held = std::exchange(ioSlot, nullptr)) held->Release();
}
}  // namespace

QELFeaBaseEditFrame::QELFeaBaseEditFrame(ZORCommand* iParentCommand, const ZORString& iFrameName)
    : ZORVidLayGrid(iParentCommand, iFrameName),
      _duplicateNameToAttrMap(kBucketCount, kLoadFactor),
      _attrWidgetMap(kBucketCount, kLoadFactor),
      _pParentCommand(iParentCommand),
      _frameName(iFrameName) {}

QELFeaBaseEditFrame::~QELFeaBaseEditFrame() {
  ReleaseSlot(_pFocusInNotification);
  ReleaseSlot(_pFocusOutNotification);
  ReleaseSlot(_pValueChangedNotification);
  ReleaseSlot(_pReloadResourcesNotification);
  ReleaseSlot(_pAttrPathInfo);
  ClearWidgetMap();
  DeleteAttributeStateCommands();
  DeleteCommandsInDeletionList();
  _pParentCommand = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Identity and owner's lists

HRESULT QELFeaBaseEditFrame::SetResourceFile(const ZORString& iResourceFile) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetResourceFile");
  _resourceFile = iResourceFile;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetVisibleAttributes(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetVisibleAttributes");
  _visibleAttrNames = iAttrNames;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetExcludedAttributes(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetExcludedAttributes");
  _excludedAttrNames = iAttrNames;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ChangeVisibleAttributes(const ZORString&, const ZORListValZORString&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ChangeVisibleAttributes");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditFrame::SetAttributePathInfo(const ZORPathElement& iPath) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetAttributePathInfo");
  ReleaseSlot(_pAttrPathInfo);
  _pAttrPathInfo = iPath.Duplicate();
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::BuildWidgets");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditFrame::UpdateFrame(const ZORListValZORString&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::UpdateFrame");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditFrame::IsResizable(unsigned char& oFirst, unsigned char& oSecond) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::IsResizable");
  oFirst = TRUE;
  oSecond = FALSE;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DumpFrame(ZORListValZORUnicodeString& oNames,
                                       ZORListValZORUnicodeString& oValues) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DumpFrame");
  oNames.Append("resourceFile");
  oValues.Append(ZORUnicodeString("\"" + _resourceFile.str() + "\""));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::EnableKeyboardListener() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::EnableKeyboardListener");
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DisableKeyboardListener() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DisableKeyboardListener");
  return S_OK;
}

void QELFeaBaseEditFrame::OnKeyboardEvent(const ZORString&, void*, ZORNotification*, void*, int) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::OnKeyboardEvent");
}

// ---------------------------------------------------------------------------------------------
// Notifications

ZORNotification* QELFeaBaseEditFrame::GetFocusInNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetFocusInNotification");
  return GetOrCreate(_pFocusInNotification);
}

ZORNotification* QELFeaBaseEditFrame::GetFocusOutNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetFocusOutNotification");
  return GetOrCreate(_pFocusOutNotification);
}

ZORNotification* QELFeaBaseEditFrame::GetValueChangedNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetValueChangedNotification");
  return GetOrCreate(_pValueChangedNotification);
}

ZORNotification* QELFeaBaseEditFrame::GetReloadResourcesNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetReloadResourcesNotification");
  return GetOrCreate(_pReloadResourcesNotification);
}

HRESULT QELFeaBaseEditFrame::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                        ZORNotification* iopOutNotification,
                                                        ZORNotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  auto* pOutNotif = dynamic_cast<QELFeaUINotification*>(iopOutNotification);
  auto* pInNotif = dynamic_cast<QELFeaUINotification*>(ipInNotif);
  if (pOutNotif && (!ipInNotif || pInNotif)) QELFEA_CALL(SetNotificationData(*pOutNotif, pInNotif));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                        ZORNotification* iopOutNotification,
                                                        ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  if (auto* pOutNotif = dynamic_cast<QELFeaUINotification*>(iopOutNotification))
    QELFEA_CALL(SetNotificationData(*pOutNotif, ipWidget));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                 QELFeaUINotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetNotificationData");
  if (!ipInNotif) {
    iOutNotif.SetOriginatedCommand(nullptr);
    iOutNotif.SetOriginatedFrame(this);
    iOutNotif.SetOriginatedWidget(nullptr);
    return S_OK;
  }
  // Read everything first: the incoming and outgoing notification may be the same object.
  ZORStateCommand* pCommand = ipInNotif->GetOriginatedCommand();
  ZORVidLayCollection* pFrame = ipInNotif->GetOriginatedFrame();
  ZORVidWidget* pWidget = ipInNotif->GetOriginatedWidget();
  if (!pFrame && !pCommand) pFrame = this;
  iOutNotif.SetOriginatedCommand(pCommand);
  iOutNotif.SetOriginatedFrame(pFrame);
  iOutNotif.SetOriginatedWidget(pWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                 ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetNotificationData");
  iOutNotif.SetOriginatedCommand(nullptr);
  iOutNotif.SetOriginatedFrame(this);
  iOutNotif.SetOriginatedWidget(ipWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ResetNotificationData(QELFeaUINotification& iOutNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ResetNotificationData");
  iOutNotif.SetOriginatedCommand(nullptr);
  iOutNotif.SetOriginatedFrame(nullptr);
  iOutNotif.SetOriginatedWidget(nullptr);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// State commands

HRESULT QELFeaBaseEditFrame::GetAttributeStateCommands(ZORListPtrZORBaseUnknown& oCommands) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetAttributeStateCommands");
  oCommands = _attrStateCommands;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DeleteAttributeStateCommands() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DeleteAttributeStateCommands");
  ZORListPtrZORBaseUnknown held;
  std::swap(held, _attrStateCommands);
  for (ZORBaseUnknown* pCommand : held)
    if (pCommand) pCommand->Release();
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::AppendAttributeStateCommand(ZORStateCommand* ipCommand) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendAttributeStateCommand");
  if (ipCommand) ipCommand->AddRef();
  _attrStateCommands.Append(ipCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ClearAttributeStateCommands() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ClearAttributeStateCommands");
  _attrStateCommands.RemoveAll();
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::AppendCommandToDeletionList(ZORStateCommand* ipCommand) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendCommandToDeletionList");
  if (ipCommand) _commandsToDelete.emplace_back(ipCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetCommandsInDeletionList(ZORListPtrZORBaseUnknown& oCommands) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCommandsInDeletionList");
  oCommands.RemoveAll();
  for (const ZORBaseUnknown_WR& command : _commandsToDelete)
    if (ZORBaseUnknown* pCommand = command.Peek()) oCommands.Append(pCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DeleteCommandsInDeletionList() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DeleteCommandsInDeletionList");
  std::vector<ZORBaseUnknown_WR> toDelete;
  std::swap(toDelete, _commandsToDelete);
  // A command destroyed meanwhile (with its father, say) reads as empty and is skipped.
  for (const ZORBaseUnknown_WR& command : toDelete)
    if (auto* pCommand = dynamic_cast<ZORCommand*>(command.Peek())) ZORCommandDeletion(pCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::EnableDefaultAttributeStateCommand() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::EnableDefaultAttributeStateCommand");
  bool enabled = false;
  // A copy: enabling a command may run code that changes the list.
  const ZORListPtrZORBaseUnknown commands = _attrStateCommands;
  for (ZORBaseUnknown* pCommand : commands) {
    QELIFeaFeatureEditingCommand_var spEditCmd(pCommand);
    if (!spEditCmd) continue;
    if (!enabled) {
      spEditCmd->EnableSelection();
      enabled = true;
    } else {
      spEditCmd->DisableSelection();
    }
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DisableAttributeStateCommands() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DisableAttributeStateCommands");
  const ZORListPtrZORBaseUnknown commands = _attrStateCommands;
  for (ZORBaseUnknown* pCommand : commands) {
    QELIFeaFeatureEditingCommand_var spEditCmd(pCommand);
    if (spEditCmd) spEditCmd->DisableSelection();
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetAttributeAllowableSelectionTypes(
    const ZORString& iAttrName, const ZORRawCollint& iTypes,
    const ZORListValZORString& iTypeNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetAttributeAllowableSelectionTypes");
  int supportCount = 0;
  const ZORListPtrZORBaseUnknown commands = _attrStateCommands;
  for (ZORBaseUnknown* pCommand : commands) {
    if (!pCommand || !pCommand->IsAKindOf("QELFeaSelectSupportCmd")) continue;
    ++supportCount;
    if (ZORString("Support") + ZORString::BuildFromNum(supportCount) != iAttrName) continue;
    QELIFeaFeatureEditingCommand_var spEditCmd(pCommand);
    if (spEditCmd) spEditCmd->SetAllowableSelectionTypes(iTypes, iTypeNames);
    break;
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ClearCallbackMap(QELFeaMapOfStringToCallback& ioMap) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ClearCallbackMap");
  for (auto iter = ioMap.Begin(); !iter.IsEnd();) {
    int cookie = 0;
    QELFEA_CALL(iter.GetVal(cookie));
    RemoveAnalyseNotificationCB(cookie);
    QELFEA_CALL(iter.Next());
  }
  ioMap.Clear(kBucketCount, kLoadFactor);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Resources and layout

namespace {
// A non-empty message of iCatalog for iKey.
bool FindMessage(const ZORString& iCatalog, const ZORString& iKey, ZORUnicodeString& oValue) {
  ZORUnicodeString text = ZORMsgCatalog::BuildMessage(iCatalog, iKey);
  if (text.IsEmpty()) return false;
  oValue = std::move(text);
  return true;
}

bool SameObject(ZORBaseUnknown* a, ZORBaseUnknown* b) {
  return a && b && a->GetImpl() == b->GetImpl();
}
}  // namespace

HRESULT QELFeaBaseEditFrame::GetResourceValue(const ZORISpecObject_var& iFeature,
                                              const ZORString& iKey,
                                              const ZORUnicodeString& iDefault,
                                              ZORUnicodeString& oValue) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetResourceValue");
  // The lookups below may fail: each failure only moves on to the next place.
  if (!_resourceFile.IsEmpty() && SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(
                                      iFeature, _resourceFile, iKey, iDefault, oValue)))
    return S_OK;

  ZORISamBasicComponent_var spBasicComp(iFeature);
  if (!spBasicComp) oValue = iDefault;
  QELFEA_CHECK(NULL_var != spBasicComp);

  const ZORString featureName = iFeature->GetName().ConvertToString();
  ZORISpecObject_var spParent = iFeature->GetFather();

  ZORISpecObject_var spEntity;
  ZORString entityCatalog;
  if (SUCCEEDED(spBasicComp->GetDefinedEntity(spEntity)) && spEntity &&
      ZORSimNlsServices::GetResourceFileUI(spEntity, entityCatalog)) {
    ZORString referenceName;
    if (SUCCEEDED(ZORSimBasicCompServices::GetReferenceName(spEntity, referenceName))) {
      if (spParent && !SameObject(spParent, spEntity)) {
        const ZORString parentName = spParent->GetName().ConvertToString();
        if (!parentName.IsEmpty() &&
            FindMessage(entityCatalog,
                        referenceName + "." + parentName + "." + featureName + "." + iKey, oValue))
          return S_OK;
      }
      if (FindMessage(entityCatalog, referenceName + "." + featureName + "." + iKey, oValue))
        return S_OK;
    }
    if (SUCCEEDED(
            ZORSimBCNlsServices::GetResourceValue(iFeature, entityCatalog, iKey, iDefault, oValue)))
      return S_OK;
  }

  ZORString catalog;
  if (spParent) {
    ZORISpecObject_var spOwner = spParent->GetResourceOwnerObject();
    if (spOwner && ZORSimNlsServices::GetResourceFileUI(spOwner, catalog) &&
        SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(iFeature, catalog, iKey, iDefault, oValue)))
      return S_OK;
  }
  ZORISpecObject_var spOwner = iFeature->GetResourceOwnerObject();
  if (spOwner && ZORSimNlsServices::GetResourceFileUI(spOwner, catalog) &&
      SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(iFeature, catalog, iKey, iDefault, oValue)))
    return S_OK;

  oValue = iDefault;
  return E_FAIL;
}

ZORVidCtlExpander* QELFeaBaseEditFrame::CreateZORVidCtlExpander(const ZORCommand* ipFather,
                                                                const ZORString& iName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::CreateZORVidCtlExpander");
  return QELFeaVidWidgetFactory::CreateZORVidCtlExpander(ipFather, iName);
}

int QELFeaBaseEditFrame::GetDefaultCellSpacing() const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetDefaultCellSpacing");
  if (QELFeaModelerUIServices::GetCustomSpacingFlag() && _pParentCommand)
    return QELFeaModelerUIServices::GetCustomSpacingValue(_frameName, _pParentCommand->IsA());
  return 4;
}
// ---------------------------------------------------------------------------------------------
// Attribute paths and ordering

namespace {
// Whether iPath lies below iAncestor (or equals it): both are compared with a trailing
// backslash so that ForceX does not lie below Force.
bool IsBelowOrEqual(const ZORString& iPath, const ZORString& iAncestor) {
  const std::string& path = iPath.str();
  const std::string& ancestor = iAncestor.str();
  if (path.size() < ancestor.size()) return false;
  if (path.compare(0, ancestor.size(), ancestor) != 0) return false;
  return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

void SplitPath(const ZORString& iPath, ZORString& oFirst, ZORString& oSub) {
  const std::string& path = iPath.str();
  const size_t pos = path.find('\\');
  if (pos == std::string::npos) {
    oFirst = iPath;
    oSub = ZORString();
  } else {
    oFirst = ZORString(path.substr(0, pos));
    oSub = ZORString(path.substr(pos + 1));
  }
}
}  // namespace

HRESULT QELFeaBaseEditFrame::GetFirstAndSubAttributes(const ZORString& iAttrPath, ZORString& oFirst,
                                                      ZORString& oSub) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetFirstAndSubAttributes");
  SplitPath(iAttrPath, oFirst, oSub);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ParseAttributeNames(const ZORListValZORString& iAttrNames,
                                                 ZORListValZORString& oFirstAttrs,
                                                 ZORListValZORString*& oSubAttrs) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ParseAttributeNames");
  oFirstAttrs.RemoveAll();
  oSubAttrs = nullptr;
  if (iAttrNames.IsEmpty()) return S_OK;

  std::vector<ZORListValZORString> subLists;
  for (const ZORString& path : iAttrNames) {
    if (path.IsEmpty()) continue;
    ZORString first, sub;
    SplitPath(path, first, sub);
    int pos = oFirstAttrs.Locate(first);
    if (!pos) {
      oFirstAttrs.Append(first);
      subLists.emplace_back();
      pos = oFirstAttrs.Size();
    }
    if (!sub.IsEmpty()) subLists[pos - 1].Append(sub);
  }
  if (!subLists.empty()) {
    oSubAttrs = new ZORListValZORString[subLists.size()];
    for (size_t i = 0; i < subLists.size(); ++i) oSubAttrs[i] = std::move(subLists[i]);
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::AppendDuplicateName(const ZORString& iDuplicateName,
                                                 const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendDuplicateName");
  QELFEA_CHECK(FALSE == _duplicateNameToAttrMap.Find(iDuplicateName));
  QELFEA_CALL(_duplicateNameToAttrMap.Put(iDuplicateName, iAttrNames));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::IsDuplicateNameAlreadyAdded(const ZORString& iDuplicateName,
                                                         unsigned char& oAdded) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::IsDuplicateNameAlreadyAdded");
  oAdded = _duplicateNameToAttrMap.Find(iDuplicateName) ? TRUE : FALSE;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::RemoveDuplicateNameMapKey(const ZORString& iDuplicateName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::RemoveDuplicateNameMapKey");
  _duplicateNameToAttrMap.Remove(iDuplicateName);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ProcessDuplicateNames(const ZORListValZORString& iAttrNames,
                                                   ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ProcessDuplicateNames");
  if (_duplicateNameToAttrMap.IsEmpty()) {
    oAttrNames = iAttrNames;
    return S_OK;
  }
  ZORListValZORString expanded;
  expanded.Reserve(iAttrNames.Size());
  for (const ZORString& path : iAttrNames) {
    ZORString firstAtr, subAtr;
    SplitPath(path, firstAtr, subAtr);
    if (!_duplicateNameToAttrMap.Find(firstAtr)) {
      expanded.Append(path);
      continue;
    }
    ZORListValZORString replaceStrings;
    QELFEA_CALL(_duplicateNameToAttrMap.Get(firstAtr, replaceStrings));
    for (const ZORString& name : replaceStrings)
      expanded.Append(subAtr.IsEmpty() ? name : name + "\\" + subAtr);
  }
  oAttrNames = std::move(expanded);
  return S_OK;
}

unsigned char QELFeaBaseEditFrame::GetCombinedPath(const ZORString& iFirst,
                                                   const ZORString& iSecond,
                                                   ZORString& oCombined) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCombinedPath");
  if (IsBelowOrEqual(iFirst, iSecond)) {
    oCombined = iFirst;
    return TRUE;
  }
  if (IsBelowOrEqual(iSecond, iFirst)) {
    oCombined = iSecond;
    return TRUE;
  }
  return FALSE;
}

HRESULT QELFeaBaseEditFrame::GetCombinedPaths(const ZORListValZORString& iVisAttrs,
                                              const ZORListValZORString& iAllAttributes,
                                              ZORListValZORString& oCombinedVisAttrs) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCombinedPaths");
  oCombinedVisAttrs.RemoveAll();
  // Related paths share their first-level name: only those are compared, in display order.
  std::unordered_map<ZORString, std::vector<const ZORString*>> pathsOf;
  for (const ZORString& known : iAllAttributes) {
    ZORString first, sub;
    SplitPath(known, first, sub);
    pathsOf[first].push_back(&known);
  }
  for (const ZORString& visible : iVisAttrs) {
    ZORString first, sub;
    SplitPath(visible, first, sub);
    auto found = pathsOf.find(first);
    if (found == pathsOf.end()) continue;
    for (const ZORString* known : found->second) {
      ZORString combined;
      if (GetCombinedPath(visible, *known, combined)) oCombinedVisAttrs.Append(combined);
    }
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::FilterSubLevelAttributes(const ZORListValZORString& iAttrNames,
                                                      ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::FilterSubLevelAttributes");
  // A path stays unless another path of the list is an ancestor of it. Of equal paths the
  // first stays, so a path named twice is shown once. The ancestors of a path are its
  // prefixes that end before a backslash, looked up in a set of the listed paths.
  // The sets hold views into iAttrNames, which outlives them.
  std::unordered_set<std::string_view> listed;
  listed.reserve(static_cast<size_t>(iAttrNames.Size()));
  for (const ZORString& path : iAttrNames) listed.insert(path.str());
  std::unordered_set<std::string_view> kept;
  kept.reserve(static_cast<size_t>(iAttrNames.Size()));
  ZORListValZORString filtered;
  filtered.Reserve(iAttrNames.Size());
  for (const ZORString& path : iAttrNames) {
    const std::string_view text(path.str());
    bool covered = kept.count(text) != 0;
    for (size_t pos = text.find('\\'); !covered && pos != std::string::npos;
         pos = text.find('\\', pos + 1))
      covered = listed.count(text.substr(0, pos)) != 0;
    if (covered) continue;
    kept.insert(text);
    filtered.Append(path);
  }
  oAttrNames = std::move(filtered);
  return S_OK;
}

namespace {
// The exclusion test, built once for an exclusion list and then answered for any number of
// paths in time independent of the list's length. A path is excluded when an exclusion is a
// plain text prefix of it (the exclusion Force also removes ForceX); those prefixes are looked
// up among the path's prefixes. Otherwise the exclusions that extend the path, found by binary
// search in the sorted list, give their sub-level names in exclusion order.
class ExclusionIndex {
 public:
  explicit ExclusionIndex(const ZORListValZORString& iExclusions) {
    _sorted.reserve(static_cast<size_t>(iExclusions.Size()));
    for (int i = 1; i <= iExclusions.Size(); ++i) _sorted.emplace_back(iExclusions[i].str(), i);
    std::sort(_sorted.begin(), _sorted.end());
    for (const auto& entry : _sorted) _texts.insert(std::string_view(entry.first));
  }

  unsigned char Survives(const ZORString& iAttrPath, ZORListValZORString& oSubExcl) const {
    oSubExcl.RemoveAll();
    const std::string_view path(iAttrPath.str());
    for (size_t length = 0; length <= path.size(); ++length)
      if (_texts.count(path.substr(0, length))) return FALSE;
    std::vector<std::pair<int, const std::string*>> extending;
    for (auto it =
             std::lower_bound(_sorted.begin(), _sorted.end(), std::make_pair(std::string(path), 0));
         it != _sorted.end() && std::string_view(it->first).substr(0, path.size()) == path; ++it)
      extending.emplace_back(it->second, &it->first);
    std::sort(extending.begin(), extending.end());
    for (const auto& [position, text] : extending) {
      const size_t pos = text->find('\\');
      if (pos != std::string::npos && pos + 1 < text->size())
        oSubExcl.Append(ZORString(text->substr(pos + 1)));
    }
    return TRUE;
  }

 private:
  std::vector<std::pair<std::string, int>> _sorted;  // (text, 1-based position)
  std::unordered_set<std::string_view> _texts;
};
}  // namespace

unsigned char QELFeaBaseEditFrame::IdentifyExcludedAttributes(
    const ZORString& iAttrPath, const ZORListValZORString& iExclusions,
    ZORListValZORString& oSubExcl) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::IdentifyExcludedAttributes");
  return ExclusionIndex(iExclusions).Survives(iAttrPath, oSubExcl);
}

HRESULT QELFeaBaseEditFrame::GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetOrderedListOfAllAttributes");
  oAttrNames.RemoveAll();
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditFrame::GetOrderedListOfDefaultAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetOrderedListOfDefaultAttributes");
  ZORListValZORString allAttributesUnFiltrd;
  QELFEA_CALL(GetOrderedListOfAllAttributes(allAttributesUnFiltrd));
  QELFEA_CALL(FilterSubLevelAttributes(allAttributesUnFiltrd, oAttrNames));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetValidatedListOfVisibleAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetValidatedListOfVisibleAttributes");
  ZORListValZORString validated;
  if (!_visibleAttrNames.IsEmpty()) {
    ZORListValZORString visAttrs, allAttributes, combinedVisAttrs;
    QELFEA_CALL(ProcessDuplicateNames(_visibleAttrNames, visAttrs));
    QELFEA_CALL(GetOrderedListOfAllAttributes(allAttributes));
    QELFEA_CALL(GetCombinedPaths(visAttrs, allAttributes, combinedVisAttrs));
    QELFEA_CALL(FilterSubLevelAttributes(combinedVisAttrs, validated));
  } else {
    ZORListValZORString startAttrs, visAttrs;
    if (!_excludedAttrNames.IsEmpty() || ZORGetEnv("QELFEA_NOFILTERINGUI"))
      QELFEA_CALL(GetOrderedListOfAllAttributes(startAttrs));
    else
      QELFEA_CALL(GetOrderedListOfDefaultAttributes(startAttrs));
    QELFEA_CALL(ProcessDuplicateNames(startAttrs, visAttrs));
    QELFEA_CALL(FilterSubLevelAttributes(visAttrs, validated));
  }
  oAttrNames = std::move(validated);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetOrderedAttributes(
    ZORListValZORListValZORString& oOrdFullAttributePath, ZORListValZORString& oOrdFirstAttributes,
    ZORListValZORListValZORString& oOrdSubAttributes,
    ZORListValZORListValZORString& oOrdSubExclAttributes) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetOrderedAttributes");
  oOrdFirstAttributes.RemoveAll();
  oOrdSubAttributes.RemoveAll();
  oOrdSubExclAttributes.RemoveAll();

  ZORListValZORString visibleAttrNames;
  QELFEA_CALL(GetValidatedListOfVisibleAttributes(visibleAttrNames));
  ZORListValZORString exclVisDuplAttrs, exclusions;
  QELFEA_CALL(ProcessDuplicateNames(_excludedAttrNames, exclVisDuplAttrs));
  QELFEA_CALL(FilterSubLevelAttributes(exclVisDuplAttrs, exclusions));

  // The exclusion test of IdentifyExcludedAttributes, built once for all visible paths.
  const ExclusionIndex exclusionIndex(exclusions);
  ZORString lastFirst;
  for (const ZORString& path : visibleAttrNames) {
    ZORString first, sub;
    SplitPath(path, first, sub);
    if (first.IsEmpty()) continue;
    ZORListValZORString subExcl;
    if (!exclusionIndex.Survives(path, subExcl)) continue;
    if (oOrdFirstAttributes.IsEmpty() || first != lastFirst) {
      oOrdFullAttributePath.Append(ZORListValZORString{path});
      oOrdFirstAttributes.Append(first);
      oOrdSubAttributes.Append(sub.IsEmpty() ? ZORListValZORString() : ZORListValZORString{sub});
      oOrdSubExclAttributes.Append(subExcl);
      lastFirst = first;
    } else {
      const int last = oOrdFirstAttributes.Size();
      oOrdFullAttributePath[oOrdFullAttributePath.Size()].Append(path);
      oOrdSubAttributes[last].Append(sub);
      oOrdSubExclAttributes[last].Append(subExcl);
    }
  }

  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubExclAttributes.Size());
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetUniqueAttributes(
    ZORListValZORListValZORString& oOrdFullAttributePath, ZORListValZORString& oOrdFirstAttributes,
    ZORListValZORListValZORString& oOrdSubAttributes,
    ZORListValZORListValZORString& oOrdSubExclAttributes) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetUniqueAttributes");
  oOrdFullAttributePath.RemoveAll();
  oOrdFirstAttributes.RemoveAll();
  oOrdSubAttributes.RemoveAll();
  oOrdSubExclAttributes.RemoveAll();

  ZORListValZORListValZORString ordFullAttributePath, ordSubAttributes, ordSubExclAttributes;
  ZORListValZORString ordFirstAttributes;
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, ordFirstAttributes, ordSubAttributes,
                                   ordSubExclAttributes));
  // First-level name to its entry in the outputs, so that merging stays linear.
  std::unordered_map<ZORString, int> entryOf;
  for (int group = 1; group <= ordFirstAttributes.Size(); ++group) {
    const ZORString& first = ordFirstAttributes[group];
    auto [it, added] = entryOf.try_emplace(first, oOrdFirstAttributes.Size() + 1);
    if (added) {
      oOrdFullAttributePath.Append(ordFullAttributePath[group]);
      oOrdFirstAttributes.Append(first);
      oOrdSubAttributes.Append(ordSubAttributes[group]);
      oOrdSubExclAttributes.Append(ordSubExclAttributes[group]);
    } else {
      const int entry = it->second;
      oOrdFullAttributePath[entry].Append(ordFullAttributePath[group]);
      oOrdSubAttributes[entry].Append(ordSubAttributes[group]);
      oOrdSubExclAttributes[entry].Append(ordSubExclAttributes[group]);
    }
  }

  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubExclAttributes.Size());
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetOrderedListOfSingleAttributes(
    ZORListValZORString& oOrdFullAttributePath, ZORListValZORString& oOrdFirstAttributes,
    ZORListValZORString& oOrdSubAttributes,
    ZORListValZORListValZORString& oOrdSubExclAttributes) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetOrderedListOfSingleAttributes");
  oOrdFullAttributePath.RemoveAll();
  oOrdFirstAttributes.RemoveAll();
  oOrdSubAttributes.RemoveAll();
  oOrdSubExclAttributes.RemoveAll();

  ZORListValZORListValZORString ordFullAttributePath, ordSubAttributes, ordSubExclAttributes;
  ZORListValZORString ordFirstAttributes;
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, ordFirstAttributes, ordSubAttributes,
                                   ordSubExclAttributes));
  for (int group = 1; group <= ordFirstAttributes.Size(); ++group) {
    const ZORListValZORString& fullPaths = ordFullAttributePath[group];
    const ZORListValZORString& subs = ordSubAttributes[group];
    if (subs.IsEmpty()) {
      oOrdFullAttributePath.Append(fullPaths[1]);
      oOrdFirstAttributes.Append(ordFirstAttributes[group]);
      oOrdSubAttributes.Append(ZORString());
      oOrdSubExclAttributes.Append(ordSubExclAttributes[group]);
      continue;
    }
    for (int k = 1; k <= subs.Size(); ++k) {
      oOrdFullAttributePath.Append(fullPaths[k]);
      oOrdFirstAttributes.Append(ordFirstAttributes[group]);
      oOrdSubAttributes.Append(subs[k]);
      oOrdSubExclAttributes.Append(ordSubExclAttributes[group]);
    }
  }

  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubExclAttributes.Size());
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetOrderedListOfFirstLevelAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetOrderedListOfFirstLevelAttributes");
  ZORListValZORListValZORString ordFullAttributePath, ordSubAttributes, ordSubExclAttributes;
  ZORListValZORString ordFirstAttributes;
  QELFEA_CALL(GetOrderedAttributes(ordFullAttributePath, ordFirstAttributes, ordSubAttributes,
                                   ordSubExclAttributes));
  oAttrNames = std::move(ordFirstAttributes);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Widget map and read-only state

namespace {
// How a plain widget shows a read-only state, by kind, the first matching kind deciding.
// Buttons are disabled instead: a read-only button would still look clickable.
struct WidgetStateRule {
  const char* kind;
  bool disable;
};
constexpr WidgetStateRule kWidgetStateRules[] = {
    {"QELFeaVidComboBox", false},   {"QELExsVidLineEditor", false}, {"QELExsVidLiteral", false},
    {"QELFeaVidLiteral", false},    {"QELFeaVidCheckBox", false},   {"QELFeaVidRadioBox", false},
    {"ZORVidCtlRadioButton", true}, {"ZORVidCtlEditor", false},     {"QELFeaVidPushButton", true},
    {"ZORVidCtlSpinBox", false},
};

void ApplyOwnState(ZORVidWidget* ipWidget, unsigned char iReadOnly) {
  for (const WidgetStateRule& rule : kWidgetStateRules) {
    if (!ipWidget->IsAKindOf(rule.kind)) continue;
    if (rule.disable)
      ipWidget->SetEnableFlag(iReadOnly ? FALSE : TRUE);
    else
      ipWidget->SetReadOnlyFlag(iReadOnly);
    return;
  }
}
}  // namespace

HRESULT QELFeaBaseEditFrame::AppendWidgetToMap(const ZORString& iAttrName, ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendWidgetToMap");
  if (!ipWidget) return S_OK;
  ZORString key, sub;
  SplitPath(iAttrName, key, sub);
  ZORBaseUnknown* pWidget = ipWidget;
  if (ZORListPtrZORBaseUnknown* widgets = _attrWidgetMap.FindValue(key)) {
    if (!widgets->Locate(pWidget)) widgets->Append(pWidget);
    return S_OK;
  }
  QELFEA_CALL(_attrWidgetMap.Put(key, ZORListPtrZORBaseUnknown{pWidget}));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::GetWidgetFromMap(const ZORString& iAttrName,
                                              ZORListPtrZORBaseUnknown& oWidgets) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetWidgetFromMap");
  oWidgets.RemoveAll();
  ZORString key, sub;
  SplitPath(iAttrName, key, sub);
  QELFEA_CHECK(_attrWidgetMap.Find(key) == TRUE);
  QELFEA_CALL(_attrWidgetMap.Get(key, oWidgets));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::RemoveKeyFromWidgetMap(const ZORString& iAttrName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::RemoveKeyFromWidgetMap");
  ZORString key, sub;
  SplitPath(iAttrName, key, sub);
  QELFEA_CHECK(_attrWidgetMap.Find(key) == TRUE);
  QELFEA_CALL(_attrWidgetMap.Remove(key));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ClearWidgetMap() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ClearWidgetMap");
  _attrWidgetMap.Clear(kBucketCount, kLoadFactor);
  return S_OK;
}

ZORListValZORString QELFeaBaseEditFrame::GetEffectiveReadOnlyAttributes() const {
  ZORListValZORString effective = _specifiedReadOnlyAttrNames;
  effective.Append(_forcedReadOnlyAttrNames);
  return effective;
}

HRESULT QELFeaBaseEditFrame::SetReadOnlyState(unsigned char iReadOnly,
                                              const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetReadOnlyState");
  if (!iAttrNames.IsEmpty()) {
    QELFEA_CALL(SetSpecifiedReadOnlyAttributes(iReadOnly, iAttrNames));
    return S_OK;
  }
  ZORListValZORString allAttributes;
  QELFEA_CALL(GetOrderedListOfAllAttributes(allAttributes));
  QELFEA_CALL(SetSpecifiedReadOnlyAttributes(iReadOnly, allAttributes));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes(unsigned char iReadOnly,
                                                            const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetSpecifiedReadOnlyAttributes");
  QELFEA_CALL(ChangeReadOnlyList(_specifiedReadOnlyAttrNames, iReadOnly, iAttrNames));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                         const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetForcedReadOnlyAttributes");
  QELFEA_CALL(ChangeReadOnlyList(_forcedReadOnlyAttrNames, iReadOnly, iAttrNames));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                         const ZORString& iAttrName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetForcedReadOnlyAttributes");
  QELFEA_CALL(SetForcedReadOnlyAttributes(iReadOnly, ZORListValZORString{iAttrName}));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ChangeReadOnlyList(ZORListValZORString& ioList,
                                                unsigned char iReadOnly,
                                                const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ChangeReadOnlyList");
  if (iAttrNames.IsEmpty()) return S_OK;
  const ZORListValZORString prevAttrs = GetEffectiveReadOnlyAttributes();
  ZORListValZORString expandedAttrs;
  QELFEA_CALL(ProcessDuplicateNames(iAttrNames, expandedAttrs));
  // Membership through a set keeps large requests linear; the list keeps the order and
  // never holds a name twice.
  std::unordered_set<ZORString> members(ioList.begin(), ioList.end());
  std::unordered_set<ZORString> removed;
  for (const ZORString& name : expandedAttrs) {
    const bool present = members.count(name) != 0;
    if (present && !iReadOnly) {
      members.erase(name);
      removed.insert(name);
    } else if (!present && iReadOnly) {
      ioList.Append(name);
      members.insert(name);
    }
  }
  if (!removed.empty()) {
    std::vector<ZORString>& items = ioList.Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const ZORString& name) { return removed.count(name) != 0; }),
                items.end());
  }
  QELFEA_CALL(UpdateReadOnlyState(prevAttrs));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::UpdateReadOnlyState(const ZORListValZORString& iPrevAttrs) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::UpdateReadOnlyState");
  const ZORListValZORString current = GetEffectiveReadOnlyAttributes();
  const std::unordered_set<ZORString> previous(iPrevAttrs.begin(), iPrevAttrs.end());
  const std::unordered_set<ZORString> now(current.begin(), current.end());
  ZORListValZORString readOnlyList, editableList;
  for (const ZORString& name : current)
    if (!previous.count(name)) readOnlyList.Append(name);
  for (const ZORString& name : iPrevAttrs)
    if (!now.count(name)) editableList.Append(name);
  if (!editableList.IsEmpty()) QELFEA_CALL(SetReadOnlyStateOnAttributes(FALSE, editableList));
  if (!readOnlyList.IsEmpty()) QELFEA_CALL(SetReadOnlyStateOnAttributes(TRUE, readOnlyList));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                                          const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetReadOnlyStateOnAttributes");
  // First-level name to its sub-level names; an empty list stands for the whole attribute.
  QELFeaMapOfStringToListString subNamesOf(kBucketCount, kLoadFactor);
  for (const ZORString& name : iAttrNames) {
    ZORString first, sub;
    SplitPath(name, first, sub);
    ZORListValZORString subNames;
    if (!subNamesOf.Find(first)) {
      if (!sub.IsEmpty()) subNames.Append(sub);
      QELFEA_CALL(subNamesOf.Put(first, subNames));
      continue;
    }
    if (sub.IsEmpty()) {
      QELFEA_CALL(subNamesOf.Put(first, subNames));
      continue;
    }
    QELFEA_CALL(subNamesOf.Get(first, subNames));
    if (!subNames.IsEmpty() && !subNames.Locate(sub)) {
      subNames.Append(sub);
      QELFEA_CALL(subNamesOf.Put(first, subNames));
    }
  }

  for (auto iter = subNamesOf.Begin(); !iter.IsEnd();) {
    ZORString first;
    ZORListValZORString subNames;
    QELFEA_CALL(iter.GetKey(first));
    QELFEA_CALL(iter.GetVal(subNames));
    QELFEA_CALL(iter.Next());
    ZORListPtrZORBaseUnknown widgets;
    if (FAILED(_attrWidgetMap.Get(first, widgets))) continue;  // no widget: nothing to do
    for (ZORBaseUnknown* pWidgetUnk : widgets) {
      QELFEA_CHECK(pWidgetUnk);
      ZORVidWidget* pWidget = QELFeaModelerUIServices::ConvertToWidgetPtr(pWidgetUnk);
      QELFEA_CHECK(pWidget);
      QELFEA_CALL(SetReadOnlyStateHelperRecursive(iReadOnly, subNames, pWidget));
    }
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetReadOnlyStateHelperRecursive(unsigned char iReadOnly,
                                                             const ZORListValZORString& iAttrNames,
                                                             ZORVidWidget* ipWid) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetReadOnlyStateHelperRecursive");
  if (!ipWid) return S_OK;
  QELIFeaFeatureEditingFrame_var spNestedFrame(ipWid);
  if (spNestedFrame) {
    QELFEA_CALL(spNestedFrame->SetReadOnlyState(iReadOnly, iAttrNames));
    return S_OK;
  }
  ApplyOwnState(ipWid, iReadOnly);

  ZORListPtrZORBaseUnknown subWidgets;
  QELFEA_CALL(QELFeaModelerUIServices::GetNestedWidgets(ipWid, subWidgets));
  for (ZORBaseUnknown* subWidgetUnk : subWidgets) {
    QELFEA_CHECK(subWidgetUnk);
    ZORVidWidget* subWidget = QELFeaModelerUIServices::ConvertToWidgetPtr(subWidgetUnk);
    QELFEA_CHECK(subWidget);
    QELFEA_CALL(SetReadOnlyStateHelperRecursive(iReadOnly, iAttrNames, subWidget));
  }
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetWidgetsState() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetWidgetsState");
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ReApplyReadOnlyState() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ReApplyReadOnlyState");
  for (auto iter = _attrWidgetMap.Begin(); !iter.IsEnd();) {
    ZORListPtrZORBaseUnknown widgets;
    QELFEA_CALL(iter.GetVal(widgets));
    QELFEA_CALL(iter.Next());
    for (ZORBaseUnknown* pWidgetUnk : widgets) {
      QELFEA_CHECK(pWidgetUnk);
      ZORVidWidget* pWidget = QELFeaModelerUIServices::ConvertToWidgetPtr(pWidgetUnk);
      QELFEA_CHECK(pWidget);
      QELFEA_CALL(SetReadOnlyStateHelperRecursive(FALSE, ZORListValZORString(), pWidget));
    }
  }
  QELFEA_CALL(UpdateReadOnlyState(ZORListValZORString()));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::IsAttributeValueByFormula(ZORBaseUnknown* ipObject,
                                                       const ZORUnicodeString& iAttrName,
                                                       unsigned char& oByFormula) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::IsAttributeValueByFormula");
  oByFormula = FALSE;
  ZORISpecAttrAccess_var spAccess(ipObject);
  QELFEA_CHECK(spAccess != NULL_var);
  const ZORString name = iAttrName.ConvertToString();
  ZORISpecAttrKey_var spKey = spAccess->GetAttrKey(name);
  ZORISpecAttrKey* piKey = spKey.get();
  QELFEA_CHECK(piKey != NULL);
  ZORBaseUnknown_var spValue;
  if (SUCCEEDED(spAccess->GetValueAsObject(name, spValue)) && spValue) {
    ZORINveParm_var spParm(spValue);
    if (spParm && spParm->IsDrivenByFormula()) oByFormula = TRUE;
  }
  return S_OK;
}
