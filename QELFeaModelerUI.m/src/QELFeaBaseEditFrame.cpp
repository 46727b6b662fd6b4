// The base edit frame: identity, owner's lists, attribute-path operations, read-only state,
// widget map, notifications, state commands and label lookup shared by every frame.
#include "QELFeaBaseEditFrame.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "QELFeaModelerUIServices.h"
#include "QELFeaUINotification.h"
#include "QELFeaVid.h"
#include "ZORCatalog.h"
#include "ZORDialog.h"
#include "detail/QELFeaAttributePath.h"
#include "detail/QELFeaNestedWidgets.h"
#include "detail/QELFeaReadOnlyState.h"
#include "detail/QELFeaReadOnlyWalk.h"
#include "detail/QELFeaUINotificationPlumbing.h"
#include "detail/QELFeaWidgetKinds.h"

// Gives edit frames their shared machinery: it turns the owner's visible and excluded names into
// ordered attribute groups, maps attribute names to widgets, and carries read-only state from
// names to those widgets. Attribute lists have aliases expanded first and are then filtered and
// grouped. A read-only request changes one of two name lists, and the resulting difference is
// walked through the widget map and down into nested widgets. A widget mapped later takes the
// current state on arrival, so state may be set before or after the widgets are built.
// Notifications are stamped with their originators before they are sent.
ZOR_IMPLEMENT_CLASS(QELFeaBaseEditFrame, ZORVidLayGrid)

namespace {
// Every hash map of the frame is created and cleared with these.
constexpr int kBucketCount = QELFeaMapDefault::kBucketCount;
constexpr double kLoadFactor = QELFeaMapDefault::kLoadFactor;
}  // namespace

struct QELFeaBaseEditFrame::Impl {
  Impl(ZORCommand* iParentCommand, const ZORString& iFrameName)
      : parentCommand(iParentCommand), frameName(iFrameName) {}
  // The pointer is emptied before Release, so nothing reached through the release can find a path
  // element that is on its way out.
  ~Impl() {
    if (ZORPathElement* held = std::exchange(attrPathInfo, nullptr)) held->Release();
  }

  ZORString resourceFile;
  // Kept as the owner gave them, with aliases unexpanded. The expansion happens each time the
  // ordered lists are worked out, so an alias registered after this list was set still counts.
  ZORListValZORString visibleAttrNames;
  ZORListValZORString excludedAttrNames;
  ZORPathElement* attrPathInfo = nullptr;  // one reference held
  // Holds the specified and the forced names as two separate lists. Widgets follow the effective
  // state worked out from them, so change a list through ChangeReadOnlyList, which also passes the
  // difference on to the widgets.
  QELFeaReadOnlyState readOnly;
  ZORListPtrZORBaseUnknown attrStateCommands;  // one reference per non-null entry
  // Weak: a command destroyed before the frame (with its father, say) is skipped.
  std::vector<ZORBaseUnknown_WR> commandsToDelete;
  QELFeaUINotificationSlots notifications;
  // Borrowed: stored by the constructor and not released here. It may be null, which
  // GetDefaultCellSpacing tests for.
  ZORCommand* parentCommand;
  ZORString frameName;
  // The read-only walk's copy of the widget map and the rule it hands to the recursion.
  QELFeaReadOnlyWalk walk;
  // The widgets of the name mapped last, while the map has not changed since (a row maps its
  // widgets one after the other under one name).
  struct LastMapped {
    ZORString key;
    ZORListPtrZORBaseUnknown* widgets = nullptr;
    // The map's revision when the widgets pointer was taken. The pointer leads into the map
    // itself, so it may be followed only while the map still reports this same revision.
    unsigned long revision = 0;
  } lastMapped;
};

QELFeaBaseEditFrame::QELFeaBaseEditFrame(ZORCommand* iParentCommand, const ZORString& iFrameName)
    : ZORVidLayGrid(iParentCommand, iFrameName),
      _duplicateNameToAttrMap(kBucketCount, kLoadFactor),
      _attrWidgetMap(kBucketCount, kLoadFactor),
      _impl(std::make_unique<Impl>(iParentCommand, iFrameName)) {}

// The results are dropped because a destructor cannot report them. Calls made from here reach this
// class's versions even where a derived frame overrides them, so a derived frame must free its own
// additions in its own destructor.
QELFeaBaseEditFrame::~QELFeaBaseEditFrame() {
  (void)ClearWidgetMap();
  (void)DeleteAttributeStateCommands();
  (void)DeleteCommandsInDeletionList();
  // The notifications and the path element go with _impl.
}

ZORCommand* QELFeaBaseEditFrame::GetParentCommand() const {
  return _impl->parentCommand;
}
ZORString QELFeaBaseEditFrame::GetFrameName() const {
  return _impl->frameName;
}
const ZORString& QELFeaBaseEditFrame::GetResourceFile() const {
  return _impl->resourceFile;
}
const ZORListValZORString& QELFeaBaseEditFrame::GetVisibleAttributeNames() const {
  return _impl->visibleAttrNames;
}
const ZORListValZORString& QELFeaBaseEditFrame::GetExcludedAttributeNames() const {
  return _impl->excludedAttrNames;
}
// The pointer is borrowed: no reference is added for the caller, and the next SetAttributePathInfo
// or the end of the frame releases it. It is null until a path has been set.
ZORPathElement* QELFeaBaseEditFrame::GetAttributePathInfo() {
  return _impl->attrPathInfo;
}

// ---------------------------------------------------------------------------------------------
// Identity and owner's lists

HRESULT QELFeaBaseEditFrame::SetResourceFile(const ZORString& iResourceFile) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetResourceFile");
  _impl->resourceFile = iResourceFile;
  return S_OK;
}

// Only stores the names; no widget is built or hidden here. The list takes effect when the ordered
// attributes are next asked for, and while it is not empty it replaces the default selection.
// Exclusions are still applied on top of it.
HRESULT QELFeaBaseEditFrame::SetVisibleAttributes(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetVisibleAttributes");
  _impl->visibleAttrNames = iAttrNames;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetExcludedAttributes(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetExcludedAttributes");
  _impl->excludedAttrNames = iAttrNames;
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ChangeVisibleAttributes(const ZORString&, const ZORListValZORString&) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ChangeVisibleAttributes");
  return E_NOTIMPL;
}

HRESULT QELFeaBaseEditFrame::SetAttributePathInfo(const ZORPathElement& iPath) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetAttributePathInfo");
  if (ZORPathElement* held = std::exchange(_impl->attrPathInfo, nullptr)) held->Release();
  _impl->attrPathInfo = iPath.Duplicate();
  return S_OK;
}

// There is nothing to build at this level, and the E_NOTIMPL answer counts as a failure. The
// keyboard listener methods, by contrast, do nothing and report S_OK.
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

// Appends one name and one value, so the two lists stay aligned by position and entries already in
// them are kept. The quotes make an empty resource file name visible in the dump.
HRESULT QELFeaBaseEditFrame::DumpFrame(ZORListValZORUnicodeString& oNames,
                                       ZORListValZORUnicodeString& oValues) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DumpFrame");
  oNames.Append("resourceFile");
  oValues.Append(ZORUnicodeString("\"" + _impl->resourceFile.str() + "\""));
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
  return _impl->notifications.FocusIn();
}

ZORNotification* QELFeaBaseEditFrame::GetFocusOutNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetFocusOutNotification");
  return _impl->notifications.FocusOut();
}

ZORNotification* QELFeaBaseEditFrame::GetValueChangedNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetValueChangedNotification");
  return _impl->notifications.ValueChanged();
}

ZORNotification* QELFeaBaseEditFrame::GetReloadResourcesNotification() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetReloadResourcesNotification");
  return _impl->notifications.ReloadResources();
}

// Stamping comes before sending, since the receiver reads the originators from the notification.
// When RelayTarget gives no target, the notification is sent with whatever it already holds.
HRESULT QELFeaBaseEditFrame::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                        ZORNotification* iopOutNotification,
                                                        ZORNotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  QELFeaUINotification* pInNotif = nullptr;
  if (QELFeaUINotification* pOutNotif =
          QELFeaUINotificationPlumbing::RelayTarget(iopOutNotification, ipInNotif, pInNotif))
    QELFEA_CALL(SetNotificationData(*pOutNotif, pInNotif));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::PackageAndSendNotification(ZORCommand* ipNotifReceiver,
                                                        ZORNotification* iopOutNotification,
                                                        ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::PackageAndSendNotification");
  QELFEA_CHECK(NULL != ipNotifReceiver);
  QELFEA_CHECK(NULL != iopOutNotification);
  if (QELFeaUINotification* pOutNotif =
          QELFeaUINotificationPlumbing::AsUINotification(iopOutNotification))
    QELFEA_CALL(SetNotificationData(*pOutNotif, ipWidget));
  SendNotification(ipNotifReceiver, iopOutNotification);
  return S_OK;
}

// Passes a notification one level up, with the originators of ipIn carried over. It does nothing
// without a father, and a failure stays unreported because the method returns void.
void QELFeaBaseEditFrame::RelayToFather(ZORNotification* ipOut, ZORNotification* ipIn) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::RelayToFather");
  if (ZORCommand* pFather = GetFather())
    QELFEA_TRY_CALL(PackageAndSendNotification(pFather, ipOut, ipIn));
}

HRESULT QELFeaBaseEditFrame::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                 QELFeaUINotification* ipInNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetNotificationData");
  if (!ipInNotif) {
    QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, nullptr, this, nullptr);
    return S_OK;
  }
  // Read everything first: the incoming and outgoing notification may be the same object.
  ZORStateCommand* pCommand = ipInNotif->GetOriginatedCommand();
  ZORVidLayCollection* pFrame = ipInNotif->GetOriginatedFrame();
  ZORVidWidget* pWidget = ipInNotif->GetOriginatedWidget();
  // This frame names itself only when the incoming notification has neither a frame nor a command.
  // If a nested frame F sent it, F stays the originator; if only a command is named, the frame
  // stays null.
  if (!pFrame && !pCommand) pFrame = this;
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, pCommand, pFrame, pWidget);
  return S_OK;
}

// For a notification that starts in this frame: the frame and the given widget become the
// originators, and any command left from an earlier send is cleared.
HRESULT QELFeaBaseEditFrame::SetNotificationData(QELFeaUINotification& iOutNotif,
                                                 ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetNotificationData");
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, nullptr, this, ipWidget);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ResetNotificationData(QELFeaUINotification& iOutNotif) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ResetNotificationData");
  QELFeaUINotificationPlumbing::SetOriginators(iOutNotif, nullptr, nullptr, nullptr);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// State commands

HRESULT QELFeaBaseEditFrame::GetAttributeStateCommands(ZORListPtrZORBaseUnknown& oCommands) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetAttributeStateCommands");
  oCommands = _impl->attrStateCommands;
  return S_OK;
}

// The list is taken out of the frame before anything is released, so code that a Release runs and
// that comes back to this frame finds an empty list. Null entries carry no reference and are
// skipped.
HRESULT QELFeaBaseEditFrame::DeleteAttributeStateCommands() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DeleteAttributeStateCommands");
  ZORListPtrZORBaseUnknown held;
  std::swap(held, _impl->attrStateCommands);
  for (ZORBaseUnknown* pCommand : held)
    if (pCommand) pCommand->Release();
  return S_OK;
}

// Takes one reference for a non-null command, which DeleteAttributeStateCommands gives back. A
// null command is still appended and occupies a place, so loops over the list must test for it.
HRESULT QELFeaBaseEditFrame::AppendAttributeStateCommand(ZORStateCommand* ipCommand) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendAttributeStateCommand");
  if (ipCommand) ipCommand->AddRef();
  _impl->attrStateCommands.Append(ipCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ClearAttributeStateCommands() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ClearAttributeStateCommands");
  _impl->attrStateCommands.RemoveAll();
  return S_OK;
}

// Takes no reference, only a weak one, and ignores null. The command may therefore be destroyed by
// someone else first without leaving a dangling pointer in the list.
HRESULT QELFeaBaseEditFrame::AppendCommandToDeletionList(ZORStateCommand* ipCommand) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendCommandToDeletionList");
  if (ipCommand) _impl->commandsToDelete.emplace_back(ipCommand);
  return S_OK;
}

// Lists the commands that are still alive, so the result can be shorter than the number appended.
// Whatever the caller's list held before is removed.
HRESULT QELFeaBaseEditFrame::GetCommandsInDeletionList(ZORListPtrZORBaseUnknown& oCommands) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCommandsInDeletionList");
  oCommands.RemoveAll();
  for (const ZORBaseUnknown_WR& command : _impl->commandsToDelete)
    if (ZORBaseUnknown* pCommand = command.Peek()) oCommands.Append(pCommand);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::DeleteCommandsInDeletionList() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::DeleteCommandsInDeletionList");
  std::vector<ZORBaseUnknown_WR> toDelete;
  // Emptying the member list first means that a command appended while the deletions run goes into
  // a fresh list and does not disturb the loop. It then waits for the next call.
  std::swap(toDelete, _impl->commandsToDelete);
  // A command destroyed meanwhile (with its father, say) reads as empty and is skipped.
  for (const ZORBaseUnknown_WR& command : toDelete)
    if (auto* pCommand = dynamic_cast<ZORCommand*>(command.Peek())) ZORCommandDeletion(pCommand);
  return S_OK;
}

// The first entry that offers the editing interface gets its selection enabled and the later ones
// get it disabled, so one command at most is left enabled by this loop. With the entries null, A,
// B, the null is passed over, A is enabled and B is disabled. An empty list is not an error.
HRESULT QELFeaBaseEditFrame::EnableDefaultAttributeStateCommand() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::EnableDefaultAttributeStateCommand");
  bool enabled = false;
  // A copy: enabling a command may run code that changes the list.
  const ZORListPtrZORBaseUnknown commands = _impl->attrStateCommands;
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
  const ZORListPtrZORBaseUnknown commands = _impl->attrStateCommands;
  for (ZORBaseUnknown* pCommand : commands) {
    QELIFeaFeatureEditingCommand_var spEditCmd(pCommand);
    if (spEditCmd) spEditCmd->DisableSelection();
  }
  return S_OK;
}

// Finds a support command by its number among the support commands, not by its place in the list.
// With the entries other, support, null, support, the name "Support2" reaches the fourth entry. A
// name that matches none changes nothing and still returns S_OK.
HRESULT QELFeaBaseEditFrame::SetAttributeAllowableSelectionTypes(
    const ZORString& iAttrName, const ZORRawCollint& iTypes,
    const ZORListValZORString& iTypeNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetAttributeAllowableSelectionTypes");
  int supportCount = 0;
  const ZORListPtrZORBaseUnknown commands = _impl->attrStateCommands;
  for (ZORBaseUnknown* pCommand : commands) {
    if (!pCommand || !pCommand->IsAKindOf("QELFeaSelectSupportCmd")) continue;
    // Counted before the name is compared, so the numbering starts at 1 and \"Support0\" can match
    // nothing.
    ++supportCount;
    if (ZORString("Support") + ZORString::BuildFromNum(supportCount) != iAttrName) continue;
    QELIFeaFeatureEditingCommand_var spEditCmd(pCommand);
    if (spEditCmd) spEditCmd->SetAllowableSelectionTypes(iTypes, iTypeNames);
    break;
  }
  return S_OK;
}

// The map holds the cookies of registered callbacks. Each one is unregistered before the map is
// cleared, because clearing first would lose the cookies needed to remove the callbacks.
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

// Compares the implementation objects, since two interface pointers to one object can differ in
// address. Null is equal to nothing, not even to another null.
bool SameObject(ZORBaseUnknown* a, ZORBaseUnknown* b) {
  return a && b && a->GetImpl() == b->GetImpl();
}
}  // namespace

// Tries places from the most specific to the most general: the frame's own resource file, the
// catalog of the entity that defines the feature, the catalog of the parent's resource owner, then
// that of the feature's own owner. The first hit wins. If none has the key, oValue holds the
// default and the result is E_FAIL, so a caller content with the default can ignore the code.
HRESULT QELFeaBaseEditFrame::GetResourceValue(const ZORISpecObject_var& iFeature,
                                              const ZORString& iKey,
                                              const ZORUnicodeString& iDefault,
                                              ZORUnicodeString& oValue) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetResourceValue");
  // The lookups below may fail: each failure only moves on to the next place.
  if (!_impl->resourceFile.IsEmpty() && SUCCEEDED(ZORSimBCNlsServices::GetResourceValue(
                                            iFeature, _impl->resourceFile, iKey, iDefault, oValue)))
    return S_OK;

  ZORISamBasicComponent_var spBasicComp(iFeature);
  // Set ahead of the check so that the caller gets the default text even when the feature is not a
  // basic component.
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
      // Inside the entity's catalog the key with the parent's name is tried before the one
      // without. For reference Ref, parent P, feature F and key Title, that is Ref.P.F.Title and
      // then Ref.F.Title. When the parent is the entity itself, its name would add nothing and the
      // longer key is left out.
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

  // Written again because a lookup that failed above was also handed oValue and may have changed
  // it.
  oValue = iDefault;
  return E_FAIL;
}

ZORVidCtlExpander* QELFeaBaseEditFrame::CreateZORVidCtlExpander(const ZORCommand* ipFather,
                                                                const ZORString& iName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::CreateZORVidCtlExpander");
  return QELFeaVidWidgetFactory::CreateZORVidCtlExpander(ipFather, iName);
}

// The custom value is looked up by frame name and by the class name of the parent command, so both
// the flag and a parent are needed. Otherwise the spacing is 4.
int QELFeaBaseEditFrame::GetDefaultCellSpacing() const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetDefaultCellSpacing");
  if (QELFeaModelerUIServices::GetCustomSpacingFlag() && _impl->parentCommand)
    return QELFeaModelerUIServices::GetCustomSpacingValue(_impl->frameName,
                                                          _impl->parentCommand->IsA());
  return 4;
}
// ---------------------------------------------------------------------------------------------
// Attribute paths and ordering

HRESULT QELFeaBaseEditFrame::GetFirstAndSubAttributes(const ZORString& iAttrPath, ZORString& oFirst,
                                                      ZORString& oSub) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetFirstAndSubAttributes");
  QELFeaAttributePath::Decompose(iAttrPath, oFirst, oSub);
  return S_OK;
}

// On return oSubAttrs is either null or an array made with new[], which the caller must free with
// delete[]. It is null for an empty request, so test it before use. The array counts from 0, while
// the lists of this library are indexed from 1.
HRESULT QELFeaBaseEditFrame::ParseAttributeNames(const ZORListValZORString& iAttrNames,
                                                 ZORListValZORString& oFirstAttrs,
                                                 ZORListValZORString*& oSubAttrs) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ParseAttributeNames");
  oFirstAttrs.RemoveAll();
  oSubAttrs = nullptr;
  if (iAttrNames.IsEmpty()) return S_OK;

  std::vector<ZORListValZORString> subLists;
  QELFeaAttributePath::ParseNames(iAttrNames, oFirstAttrs, subLists);
  if (!subLists.empty()) {
    oSubAttrs = new ZORListValZORString[subLists.size()];
    for (size_t i = 0; i < subLists.size(); ++i) oSubAttrs[i] = std::move(subLists[i]);
  }
  return S_OK;
}

// Registers an alias that stands for one or more attribute names. An alias must not be registered
// twice: to change its names, take it out with RemoveDuplicateNameMapKey first.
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

// Replaces a path whose first part is an alias by one path for each name behind it, in place and
// in order. With Dup standing for A and B, the list C, Dup\\x becomes C, A\\x, B\\x. The
// replacement names are not looked up again, so an alias of an alias is expanded one level only.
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
    QELFeaAttributePath::Decompose(path, firstAtr, subAtr);
    if (!_duplicateNameToAttrMap.Find(firstAtr)) {
      expanded.Append(path);
      continue;
    }
    ZORListValZORString replaceStrings;
    QELFEA_CALL(_duplicateNameToAttrMap.Get(firstAtr, replaceStrings));
    for (const ZORString& name : replaceStrings)
      expanded.Append(subAtr.IsEmpty() ? name : name + "\\" + subAtr);
  }
  // Built aside and moved in at the end, so the caller may pass the same list as input and output.
  oAttrNames = std::move(expanded);
  return S_OK;
}

unsigned char QELFeaBaseEditFrame::GetCombinedPath(const ZORString& iFirst,
                                                   const ZORString& iSecond,
                                                   ZORString& oCombined) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCombinedPath");
  return QELFeaAttributePath::Combine(iFirst, iSecond, oCombined) ? TRUE : FALSE;
}

HRESULT QELFeaBaseEditFrame::GetCombinedPaths(const ZORListValZORString& iVisAttrs,
                                              const ZORListValZORString& iAllAttributes,
                                              ZORListValZORString& oCombinedVisAttrs) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetCombinedPaths");
  QELFeaAttributePath::CombineWithKnown(iVisAttrs, iAllAttributes, oCombinedVisAttrs);
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::FilterSubLevelAttributes(const ZORListValZORString& iAttrNames,
                                                      ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::FilterSubLevelAttributes");
  // Of equal paths the first stays, so a path named twice is shown once.
  QELFeaAttributePath::FilterSubLevels(iAttrNames, oAttrNames);
  return S_OK;
}

// Despite the name, TRUE means that the path survives the exclusions and FALSE that it is
// excluded. The index is built anew on each call, so testing many paths this way repeats that
// work.
unsigned char QELFeaBaseEditFrame::IdentifyExcludedAttributes(
    const ZORString& iAttrPath, const ZORListValZORString& iExclusions,
    ZORListValZORString& oSubExcl) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::IdentifyExcludedAttributes");
  return QELFeaAttributePath::ExclusionIndex(iExclusions).Survives(iAttrPath, oSubExcl) ? TRUE
                                                                                        : FALSE;
}

// A frame with attributes has to supply this list. Here the output is emptied and E_NOTIMPL
// returned, and the default list, the visible list and a SetReadOnlyState without names all depend
// on this call.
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

// Works out which attributes to show. Names given by the owner are expanded and combined with the
// known attributes. Without them the start is the full list if there are exclusions or the
// allAttributes switch is on, else the default list. Both ways end in the sub-level filter, and
// the output is written only after the steps have succeeded.
HRESULT QELFeaBaseEditFrame::GetValidatedListOfVisibleAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetValidatedListOfVisibleAttributes");
  ZORListValZORString validated;
  if (!_impl->visibleAttrNames.IsEmpty()) {
    ZORListValZORString visAttrs, allAttributes, combinedVisAttrs;
    QELFEA_CALL(ProcessDuplicateNames(_impl->visibleAttrNames, visAttrs));
    QELFEA_CALL(GetOrderedListOfAllAttributes(allAttributes));
    QELFEA_CALL(GetCombinedPaths(visAttrs, allAttributes, combinedVisAttrs));
    QELFEA_CALL(FilterSubLevelAttributes(combinedVisAttrs, validated));
  } else {
    ZORListValZORString startAttrs, visAttrs;
    // The default list has already been through the sub-level filter. Exclusions may name
    // sub-level paths, so they are worked out against the unfiltered list.
    if (!_impl->excludedAttrNames.IsEmpty() || ZORSwitches::Read().allAttributes)
      QELFEA_CALL(GetOrderedListOfAllAttributes(startAttrs));
    else
      QELFEA_CALL(GetOrderedListOfDefaultAttributes(startAttrs));
    QELFEA_CALL(ProcessDuplicateNames(startAttrs, visAttrs));
    QELFEA_CALL(FilterSubLevelAttributes(visAttrs, validated));
  }
  oAttrNames = std::move(validated);
  return S_OK;
}

// Splits the visible attributes into groups described by four lists that belong together by
// position: full paths, first-level name, sub-level names and sub-level exclusions. Entry n of
// each list speaks of the same group.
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
  // Exclusions get the same alias expansion as the visible names. Otherwise excluding an alias
  // would miss the attributes it stands for, since the visible list holds their real names by now.
  QELFEA_CALL(ProcessDuplicateNames(_impl->excludedAttrNames, exclVisDuplAttrs));
  QELFEA_CALL(FilterSubLevelAttributes(exclVisDuplAttrs, exclusions));

  QELFeaAttributePath::Groups groups{oOrdFullAttributePath, oOrdFirstAttributes, oOrdSubAttributes,
                                     oOrdSubExclAttributes};
  QELFeaAttributePath::GroupConsecutive(visibleAttrNames, exclusions, groups);

  // Callers index the four lists with one position, so unequal lengths would send them past the
  // end of a shorter list.
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubExclAttributes.Size());
  return S_OK;
}

// The same four lists as GetOrderedAttributes, but with the groups passed through a merge by
// first-level name. The ordered groups are collected in local lists because the merge reads them
// while it fills the caller's lists.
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
  QELFeaAttributePath::Groups groups{ordFullAttributePath, ordFirstAttributes, ordSubAttributes,
                                     ordSubExclAttributes};
  QELFeaAttributePath::Groups merged{oOrdFullAttributePath, oOrdFirstAttributes, oOrdSubAttributes,
                                     oOrdSubExclAttributes};
  QELFeaAttributePath::MergeByFirst(groups, merged);

  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdFirstAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubAttributes.Size());
  QELFEA_CHECK(oOrdFullAttributePath.Size() == oOrdSubExclAttributes.Size());
  return S_OK;
}

// Flattens the groups into one row for each path. A group A with the sub-levels x and y gives two
// rows, both with first name A, and both repeat the exclusions of the group.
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
    // No sub-levels means that the whole attribute is wanted. It still needs a row, so an empty
    // sub name is stored to keep the four lists the same length.
    if (subs.IsEmpty()) {
      oOrdFullAttributePath.Append(fullPaths[1]);
      oOrdFirstAttributes.Append(ordFirstAttributes[group]);
      oOrdSubAttributes.Append(ZORString());
      oOrdSubExclAttributes.Append(ordSubExclAttributes[group]);
      continue;
    }
    // Full paths and sub names run in parallel within a group, both counted from 1, so position k
    // describes the same attribute in each.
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

// Takes the first-level names straight from the ordered groups. There is no merge here, unlike in
// GetUniqueAttributes, so callers should not count on a name being listed once.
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

HRESULT QELFeaBaseEditFrame::AppendWidgetToMap(const ZORString& iAttrName, ZORVidWidget* ipWidget) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::AppendWidgetToMap");
  if (!ipWidget) return S_OK;
  const ZORString key = QELFeaAttributePath::FirstOf(iAttrName);
  ZORBaseUnknown* pWidget = ipWidget;
  Impl::LastMapped& last = _impl->lastMapped;
  ZORListPtrZORBaseUnknown* widgets = nullptr;
  if (last.widgets && last.revision == _attrWidgetMap.GetRevision() && last.key == key) {
    if (last.widgets->Locate(pWidget)) return S_OK;
    widgets = last.widgets;
    // The append below goes through a remembered pointer, so the map would not notice it. Without
    // this call the walk's copy of the map would still pass as current and would miss the new
    // widget.
    _attrWidgetMap.NoteValueChanged();
  } else {
    auto [found, added] = _attrWidgetMap.FindOrPut(key);
    if (!added && found->Locate(pWidget)) return S_OK;
    widgets = found;
    last.key = key;
    last.widgets = found;
  }
  widgets->Append(pWidget);
  // Taken after the append and before the state is applied. If applying it changes the map, the
  // revision no longer agrees and the next call looks the key up again.
  last.revision = _attrWidgetMap.GetRevision();
  // The owner may have asked before the widgets existed: a new widget takes the current state.
  QELFEA_CALL(ApplyReadOnlyStateToNewWidget(key, ipWidget));
  return S_OK;
}

// A sub-level path finds the widgets of its first-level attribute, as these are the keys of the
// map. The output is emptied before the lookup, so it holds no old pointers when the name is
// unknown.
HRESULT QELFeaBaseEditFrame::GetWidgetFromMap(const ZORString& iAttrName,
                                              ZORListPtrZORBaseUnknown& oWidgets) const {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::GetWidgetFromMap");
  oWidgets.RemoveAll();
  const ZORString key = QELFeaAttributePath::FirstOf(iAttrName);
  QELFEA_CHECK(_attrWidgetMap.Find(key) == TRUE);
  QELFEA_CALL(_attrWidgetMap.Get(key, oWidgets));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::RemoveKeyFromWidgetMap(const ZORString& iAttrName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::RemoveKeyFromWidgetMap");
  const ZORString key = QELFeaAttributePath::FirstOf(iAttrName);
  QELFEA_CHECK(_attrWidgetMap.Find(key) == TRUE);
  QELFEA_CALL(_attrWidgetMap.Remove(key));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::ClearWidgetMap() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ClearWidgetMap");
  _attrWidgetMap.Clear(kBucketCount, kLoadFactor);
  return S_OK;
}

// Only read-only names have to be passed on, so a widget whose key has none is left as it was
// built. If A\\x is read-only when a widget for A is mapped, the widget is visited with the
// sub-level list x and the value TRUE.
HRESULT QELFeaBaseEditFrame::ApplyReadOnlyStateToNewWidget(const ZORString& iKey,
                                                           ZORVidWidget* ipWidget) {
  ZORListValZORString names;
  if (!_impl->readOnly.NamesUnder(iKey, names)) return S_OK;
  for (const auto& [first, subNames] : QELFeaAttributePath::GroupSubNames(names))
    QELFEA_CALL(SetReadOnlyStateHelperRecursive(TRUE, subNames, ipWidget));
  return S_OK;
}

// An empty list here means the whole frame and is replaced by the list of known attributes. The
// methods further down take an empty list literally and do nothing.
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
  QELFEA_CALL(ChangeReadOnlyList(_impl->readOnly.Specified(), iReadOnly, iAttrNames));
  return S_OK;
}

// Works like the specified list but on a separate one, so that a forced name and a request by the
// owner can be set and withdrawn independently.
HRESULT QELFeaBaseEditFrame::SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                         const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetForcedReadOnlyAttributes");
  QELFEA_CALL(ChangeReadOnlyList(_impl->readOnly.Forced(), iReadOnly, iAttrNames));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetForcedReadOnlyAttributes(unsigned char iReadOnly,
                                                         const ZORString& iAttrName) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetForcedReadOnlyAttributes");
  QELFEA_CALL(SetForcedReadOnlyAttributes(iReadOnly, ZORListValZORString{iAttrName}));
  return S_OK;
}

// The common path of both lists. Aliases are expanded, the list is changed, and only then are
// widgets touched, with the difference that the change produced. ioList has to be one of the lists
// inside _impl->readOnly, since Change works out the effective state from there.
HRESULT QELFeaBaseEditFrame::ChangeReadOnlyList(QELFeaReadOnlyNames& ioList,
                                                unsigned char iReadOnly,
                                                const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ChangeReadOnlyList");
  if (iAttrNames.IsEmpty()) return S_OK;
  // Aliases stand for their names; without any, the names are used as they are.
  const ZORListValZORString* names = &iAttrNames;
  // Declared outside the branch because names may point to it until the end of the method.
  ZORListValZORString expandedAttrs;
  if (!_duplicateNameToAttrMap.IsEmpty()) {
    QELFEA_CALL(ProcessDuplicateNames(iAttrNames, expandedAttrs));
    names = &expandedAttrs;
  }
  // Only the names whose effective state changes reach the widgets, editable ones first.
  const QELFeaReadOnlyState::Difference difference =
      _impl->readOnly.Change(ioList, iReadOnly != FALSE, *names);
  // The order matters when a whole attribute gives way to a part of it. If the effective names go
  // from A to A\\x, A is first made editable and A\\x then made read-only; the other way round,
  // freeing A would undo A\\x.
  if (!difference.editable.IsEmpty())
    QELFEA_CALL(SetReadOnlyStateOnAttributes(FALSE, difference.editable));
  if (!difference.readOnly.IsEmpty())
    QELFEA_CALL(SetReadOnlyStateOnAttributes(TRUE, difference.readOnly));
  return S_OK;
}

// Brings the widgets from an earlier effective state to the present one. With A, B before and B, C
// now, A becomes editable, C becomes read-only and B is not touched. An empty earlier list makes
// the present names read-only afresh.
HRESULT QELFeaBaseEditFrame::UpdateReadOnlyState(const ZORListValZORString& iPrevAttrs) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::UpdateReadOnlyState");
  const ZORListValZORString current = _impl->readOnly.Effective();
  const QELFeaAttributePath::NameIndex previous(iPrevAttrs), now(current);
  ZORListValZORString readOnlyList, editableList;
  for (const ZORString& name : current)
    if (!previous.Locate(name)) readOnlyList.Append(name);
  for (const ZORString& name : iPrevAttrs)
    if (!now.Locate(name)) editableList.Append(name);
  // Editable names go first for the same reason as in ChangeReadOnlyList: freeing a whole
  // attribute afterwards would wipe out a read-only part of it.
  if (!editableList.IsEmpty()) QELFEA_CALL(SetReadOnlyStateOnAttributes(FALSE, editableList));
  if (!readOnlyList.IsEmpty()) QELFEA_CALL(SetReadOnlyStateOnAttributes(TRUE, readOnlyList));
  return S_OK;
}

// Applies one state to the widgets of the given names. Names without mapped widgets are passed
// over without an error; AppendWidgetToMap gives their widgets the state when they arrive.
HRESULT QELFeaBaseEditFrame::SetReadOnlyStateOnAttributes(unsigned char iReadOnly,
                                                          const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetReadOnlyStateOnAttributes");
  // Names of whole first-level attributes need no grouping: a name listed twice only sets the
  // same state twice.
  const bool subLevels = QELFeaAttributePath::AnyHasSubLevel(iAttrNames);
  QELFeaReadOnlyWalk::Cursor cursor(_attrWidgetMap);
  if (!subLevels) {
    static const ZORListValZORString kWhole;
    // Names in the map's order take their widgets from the map as the walk last read it, as
    // long as the map does not change under the walk; the others are looked up. That copy is
    // worked out again only for a request over half the map or more, which costs as much.
    const bool copyHolds = _impl->walk.MappedHolds(_attrWidgetMap);
    // For a map of 10 keys, 5 names are enough to have the copy worked out (2 * 5 >= 10), while 4
    // names use single lookups unless the copy is still current.
    const QELFeaReadOnlyWalk::MappedWidgets* mapped =
        copyHolds || 2 * iAttrNames.Size() >= _attrWidgetMap.GetLength()
            ? &_impl->walk.Mapped(_attrWidgetMap)
            : nullptr;
    const unsigned long revision = _attrWidgetMap.GetRevision();
    size_t next = 0;  // the key after the last one found
    for (const ZORString& name : iAttrNames) {
      // The revision is compared before the keys are read, so a copy that no longer fits the map
      // is not used. With the keys A, B, C and the names A, X, B, A comes from the copy, X is
      // looked up while next stays at 1, and B comes from the copy again.
      if (mapped && _attrWidgetMap.GetRevision() == revision && next < mapped->keys.size() &&
          mapped->keys[next].name == name) {
        QELFEA_CALL(SetReadOnlyStateOnMapped(iReadOnly, next++, name, kWhole));
        continue;
      }
      if (const ZORListPtrZORBaseUnknown* widgets = cursor.Find(name))
        QELFEA_CALL(SetReadOnlyStateOnWidgets(iReadOnly, *widgets, kWhole));
    }
    return S_OK;
  }
  // First-level name to its sub-level names; an empty list stands for the whole attribute.
  for (const auto& [first, subNames] : QELFeaAttributePath::GroupSubNames(iAttrNames))
    if (const ZORListPtrZORBaseUnknown* widgets = cursor.Find(first))
      QELFEA_CALL(SetReadOnlyStateOnWidgets(iReadOnly, *widgets, subNames));
  return S_OK;
}

// Starts at iFrom so that a walk interrupted by a change of the map can go on where it stopped.
// Positions count from 0 here, and the size is read again on each turn because the list may grow
// meanwhile.
HRESULT QELFeaBaseEditFrame::SetReadOnlyStateOnWidgets(unsigned char iReadOnly,
                                                       const ZORListPtrZORBaseUnknown& iWidgets,
                                                       const ZORListValZORString& iSubNames,
                                                       size_t iFrom) {
  // By position: the map keeps its values in place, and a nested frame only changes its own.
  for (size_t k = iFrom; k < iWidgets.Items().size(); ++k) {
    ZORBaseUnknown* pWidgetUnk = iWidgets.Items()[k];
    QELFEA_CALL(SetReadOnlyStateOnWidget(iReadOnly, pWidgetUnk,
                                         QELFeaWidgetReadOnly::TargetOf(pWidgetUnk), iSubNames));
  }
  return S_OK;
}

// Does the same as SetReadOnlyStateOnWidgets, but takes the objects and their targets from the
// walk's copy, which saves working them out again. iKey is a position in that copy, so the caller
// must have checked that the copy matches the map.
HRESULT QELFeaBaseEditFrame::SetReadOnlyStateOnMapped(unsigned char iReadOnly, size_t iKey,
                                                      const ZORString& iName,
                                                      const ZORListValZORString& iSubNames) {
  const QELFeaReadOnlyWalk::MappedWidgets& mapped = _impl->walk.LastMapped();
  const unsigned long revision = mapped.revision;
  // Kept in local variables because visiting a widget can cause the copy to be rebuilt, and its
  // entries may then mean something else.
  const size_t first = mapped.keys[iKey].first, count = mapped.keys[iKey].count;
  for (size_t k = 0; k < count; ++k) {
    const QELFeaReadOnlyWalk::MappedObject& object = mapped.objects[first + k];
    QELFEA_CALL(SetReadOnlyStateOnWidget(iReadOnly, object.object, object.target, iSubNames));
    if (_attrWidgetMap.GetRevision() != revision) {
      // The map changed under the walk (and the copy may have been worked out again): the
      // key's other widgets are read from the map.
      const ZORListPtrZORBaseUnknown* widgets = std::as_const(_attrWidgetMap).FindValue(iName);
      // With three widgets and a change during the first (k = 0), the walk goes on at position 1
      // in the map's own list. A key that has been removed meanwhile leaves nothing to do.
      return widgets ? SetReadOnlyStateOnWidgets(iReadOnly, *widgets, iSubNames, k + 1) : S_OK;
    }
  }
  return S_OK;
}

// Visits one mapped widget and hands the already known rule to the recursion. What is needed from
// iTarget is read before the recursion starts, because it may lie in the walk's copy, which a
// change of the map can replace.
HRESULT QELFeaBaseEditFrame::SetReadOnlyStateOnWidget(unsigned char iReadOnly,
                                                      ZORBaseUnknown* pWidgetUnk,
                                                      const QELFeaWidgetReadOnly::Target& iTarget,
                                                      const ZORListValZORString& iSubNames) {
  QELFEA_CHECK(pWidgetUnk);
  ZORVidWidget* pWidget = iTarget.widget;
  QELFEA_CHECK(pWidget);
  _impl->walk.HandRule(pWidget, iTarget.rule);
  // The result is held back instead of being checked at once, so that the rule is dropped after a
  // failure too. A rule left behind could otherwise be there when another widget is visited.
  const HRESULT rc = SetReadOnlyStateHelperRecursive(iReadOnly, iSubNames, pWidget);
  _impl->walk.DropRule();  // an override may not have used it
  QELFEA_CALL(rc);
  return S_OK;
}

// Sets the state on a widget and then on what it contains, down to the innermost widgets. The
// sub-level names are passed down unchanged and matter to nested frames, which can tell their
// attributes apart; other widgets take the state as a whole. A null widget is accepted and
// ignored.
HRESULT QELFeaBaseEditFrame::SetReadOnlyStateHelperRecursive(unsigned char iReadOnly,
                                                             const ZORListValZORString& iAttrNames,
                                                             ZORVidWidget* ipWid) {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetReadOnlyStateHelperRecursive");
  if (!ipWid) return S_OK;
  const QELFeaWidgetReadOnly::Rule rule = _impl->walk.TakeRule(*ipWid);
  if (rule.nestedFrame) [[unlikely]] {
    bool handed = false;
    QELFEA_CALL(QELFeaReadOnlyWalk::SetNestedFrameState(iReadOnly, iAttrNames, *ipWid, handed));
    // A nested frame that took the request looks after its own widgets, so going on would override
    // its choice of sub-levels. If it did not take it, the frame is treated like any other widget
    // below.
    if (handed) return S_OK;
  }
  QELFeaWidgetReadOnly::Apply(*ipWid, rule.form, iReadOnly);
  // Most widgets hold no widget or one; only collections need a list.
  ZORVidWidget* inside = nullptr;
  switch (QELFeaNestedWidgets::Inside(*ipWid, rule.shape, inside)) {
    case QELFeaNestedWidgets::Held::None:
      return S_OK;
    case QELFeaNestedWidgets::Held::One:
      QELFEA_CALL(SetReadOnlyStateHelperRecursive(iReadOnly, iAttrNames, inside));
      return S_OK;
    case QELFeaNestedWidgets::Held::Several:
      break;
  }
  // A failure in one of the contained widgets is returned from the lambda to the walk, so that it
  // can reach the caller.
  QELFEA_CALL(QELFeaReadOnlyWalk::ForEachInside(*ipWid, rule.shape, [&](ZORVidWidget* ipSub) {
    return SetReadOnlyStateHelperRecursive(iReadOnly, iAttrNames, ipSub);
  }));
  return S_OK;
}

HRESULT QELFeaBaseEditFrame::SetWidgetsState() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::SetWidgetsState");
  return S_OK;
}

// Resets the mapped widgets to editable and then applies the effective read-only names again. Use
// it when widgets may have lost their state: the name lists are unchanged, so ChangeReadOnlyList
// would see no difference and leave the widgets alone.
HRESULT QELFeaBaseEditFrame::ReApplyReadOnlyState() {
  QELFEA_TRACE_SCOPE("QELFeaBaseEditFrame::ReApplyReadOnlyState");
  for (auto iter = _attrWidgetMap.Begin(); !iter.IsEnd();) {
    ZORListPtrZORBaseUnknown widgets;
    QELFEA_CALL(iter.GetVal(widgets));
    // The iterator moves on, and the list has been copied, before the widgets are visited, so
    // neither is read again after the widgets' code has run.
    QELFEA_CALL(iter.Next());
    for (ZORBaseUnknown* pWidgetUnk : widgets) {
      QELFEA_CHECK(pWidgetUnk);
      ZORVidWidget* pWidget = QELFeaModelerUIServices::ConvertToWidgetPtr(pWidgetUnk);
      QELFEA_CHECK(pWidget);
      // The empty name list stands for the whole widget, so sub-level states inside nested frames
      // are reset as well.
      QELFEA_CALL(SetReadOnlyStateHelperRecursive(FALSE, ZORListValZORString(), pWidget));
    }
  }
  // An empty earlier list makes the present effective names count as new, which is right after the
  // reset above.
  QELFEA_CALL(UpdateReadOnlyState(ZORListValZORString()));
  return S_OK;
}

// The answer is FALSE with S_OK when the attribute exists but has no value, or when its value is
// not a parameter. An object without attribute access or an unknown attribute name fails a check
// instead, with oByFormula already set to FALSE.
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
