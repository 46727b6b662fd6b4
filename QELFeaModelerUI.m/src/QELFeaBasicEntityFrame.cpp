// The whole-feature panel: name row, support row hook, nested sub-component frames and the
// selection moves that follow the focus.
#include "QELFeaBasicEntityFrame.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "QELFeaSibling.h"
#include "QELFeaUIFocusInNotification.h"
#include "QELFeaUINotification.h"
#include "QELIFea.h"
#include "ZORDialog.h"
#include "detail/QELFeaAttributePath.h"
#include "detail/QELFeaCallbackRows.h"
#include "detail/QELFeaNestedFrame.h"

// Turns the ordered attribute names of one feature into a column of grid rows and keeps those rows
// in step with the feature. BuildWidgets asks each sub-component's UI provider for a nested frame
// or command, and Connect ties their notifications to the On handlers, which adjust selection or
// widget state here and then send the event on. Building, updating and focus handling share
// _subFrames, the base's attribute state commands and the callback rows in Impl. Those rows must
// be sized by InitializeCallbackData before a widget is connected. Subclasses can take over single
// rows through the Override hooks.
ZOR_IMPLEMENT_CLASS(QELFeaBasicEntityFrame, QELFeaBaseEditFrame)

struct QELFeaBasicEntityFrame::Impl {
  // The rows work on the frame's own four callback lists through pointers, so an Impl belongs to
  // the frame that made it and must not outlive it.
  explicit Impl(QELFeaBasicEntityFrame& ioFrame)
      : rows(&ioFrame, {&ioFrame._focusInCallbacks, &ioFrame._focusOutCallbacks,
                        &ioFrame._valueChangedCallbacks, &ioFrame._reloadResourcesCallbacks}) {}

  // The rows' callbacks by callback number, in the order of CallbackKind.
  QELFeaCallbackRows rows;
  // The container list by name during BuildWidgets; empty otherwise.
  std::optional<std::unordered_map<std::string, ZORISpecObject_var>> subComponents;
};

namespace {
// The name row's widget resources and its error messages are both looked up in this catalog, so
// the AliasLabel keys used below have to exist there.
constexpr const char* kCatalog = "QELFeaBasicEntityFrame";

// Places a panel row in column 0. iBottom stays 0 for a row that keeps its own height and is 1 for
// a row that takes up spare height.
ZORVidLayGridConstraints RowCell(int iRow, unsigned char iBottom = 0) {
  return ZORVidLayGridConstraints(0, iRow, 1, 1, 1, 1, 1, iBottom);
}

// Compares the exact class name, so a class derived from either command under a name of its own
// does not match. ipObject must not be null.
bool IsAxisSystemCommand(ZORBaseUnknown* ipObject) {
  const ZORString name = ipObject->GetImpl()->IsA();
  return name == "QELFeaBCAxisSystemCmd" || name == "QELFeaBCAxisSystemExtendedCmd";
}
}  // namespace

// No widget is made and the feature is not checked yet; both wait for BuildWidgets. The callback
// rows do exist from here on, so the destructor can release them even if nothing was ever built.
QELFeaBasicEntityFrame::QELFeaBasicEntityFrame(const ZORISpecObject_var& iFeature,
                                               ZORCommand* iFather, const ZORString& iName)
    : QELFeaBaseEditFrame(iFather, iName),
      _spFeature(iFeature),
      _impl(std::make_unique<Impl>(*this)) {}

// The callbacks are released in the body because _impl and the callback lists are still alive
// here; members are destroyed after it. The editor pointer is just cleared, as this class does not
// delete the widget.
QELFeaBasicEntityFrame::~QELFeaBasicEntityFrame() {
  QELFeaIndentedTraceManager::PrintDebugIndent(2);
  QELFeaTraceManager::_Debug.Print("~~~~~~~~~~~~~~~~~~~Entity frame this: %d, numCBs=%d\n",
                                   static_cast<int>(reinterpret_cast<std::intptr_t>(this)),
                                   _numCallbacks);
  (void)DeleteCallbackData();
  _pAliasEditor = nullptr;
}

HRESULT QELFeaBasicEntityFrame::GetFeature(ZORISpecObject_var& oFeature) {
  oFeature = _spFeature;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Attributes

HRESULT QELFeaBasicEntityFrame::GetOrderedListOfAllAttributes(
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::GetOrderedListOfAllAttributes");
  // The cast serves the call to GetContainerListName alone; the list itself is gathered by the
  // const helper.
  auto* self = const_cast<QELFeaBasicEntityFrame*>(this);
  QELFEA_CALL(
      GetOrderedListOfAllAttributesHelper(self->GetContainerListName(), _spFeature, oAttrNames));
  return S_OK;
}

// The order of this list becomes the order of the rows. A container holding A and B gives name,
// support, A, B. Null entries are skipped. With a null feature the call fails, but the list
// already holds the name and support strings by then.
HRESULT QELFeaBasicEntityFrame::GetOrderedListOfAllAttributesHelper(
    const ZORString& iContainerName, const ZORISpecObject_var& ispFeature,
    ZORListValZORString& oAttrNames) const {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::GetOrderedListOfAllAttributesHelper");
  oAttrNames.RemoveAll();
  oAttrNames.Append(GetNameString());
  oAttrNames.Append(GetSupportString());
  QELFEA_CHECK(NULL_var != ispFeature);
  ZORListValZORISpecObject_var objects;
  QELFEA_CALL(QELFeaObjectAccess(ispFeature).GetListSpecObjects(iContainerName, objects));
  for (const ZORISpecObject_var& spObject : objects)
    if (spObject) oAttrNames.Append(spObject->GetName().ConvertToString());
  return S_OK;
}

// The result is cleared first, so a failed lookup hands back null and not an object from an
// earlier call. During BuildWidgets the index answers; at other times the feature's list is
// searched on each call.
HRESULT QELFeaBasicEntityFrame::GetSubComponent(const ZORString& iCompName,
                                                ZORISpecObject_var& oSubComp) const {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::GetSubComponent");
  oSubComp = ZORISpecObject_var();
  if (const auto& index = _impl->subComponents) {
    const auto found = index->find(iCompName.str());
    // While the index exists it is the sole source: a name missing from it is a failure, with no
    // second search of the list.
    QELFEA_CHECK(found != index->end());
    oSubComp = found->second;
    return S_OK;
  }
  auto* self = const_cast<QELFeaBasicEntityFrame*>(this);
  QELFEA_CALL(QELFeaObjectAccess(_spFeature)
                  .GetObjectFromListByName(self->GetContainerListName(),
                                           ZORUnicodeString(iCompName), oSubComp, FALSE, TRUE));
  return S_OK;
}

void QELFeaBasicEntityFrame::IndexSubComponents() {
  auto& index = _impl->subComponents;
  // An absent index and an empty one mean different things to GetSubComponent. Absent makes it
  // search the feature's list, empty makes each lookup fail. So the old index goes first, and a
  // new one is set only after the list has been read.
  index.reset();
  ZORListValZORISpecObject_var objects;
  // Without the list every lookup searches (and fails) as before.
  if (FAILED(QELFeaObjectAccess(_spFeature).GetListSpecObjects(GetContainerListName(), objects)))
    return;
  index.emplace();
  // The first of equal names wins, as in a search of the list.
  for (const ZORISpecObject_var& spObject : objects)
    if (spObject) index->try_emplace(spObject->GetName().str(), spObject);
}

// ---------------------------------------------------------------------------------------------
// Building

HRESULT QELFeaBasicEntityFrame::BuildWidgets() {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::BuildWidgets");
  QELFEA_CHECK(NULL_var != _spFeature);
  ZORListValZORListValZORString fullPaths, subNames, exclNames;
  ZORListValZORString firstNames;
  QELFEA_CALL(GetOrderedAttributes(fullPaths, firstNames, subNames, exclNames));
  (void)InitializeCallbackData(firstNames.Size() + 2);
  // A rebuild starts from an empty list; otherwise UpdateFrame and IsResizable would still visit
  // the frames of the previous build.
  _subFrames.RemoveAll();
  // Sub-components are looked up by name once per row: through an index while building.
  IndexSubComponents();
  // The loop below can leave early through QELFEA_CALL. The destructor drops the index on those
  // paths too, so that a later lookup does not answer from a list that has since changed.
  struct DropIndex {
    Impl& impl;
    ~DropIndex() { impl.subComponents.reset(); }
  } dropIndex{*_impl};

  int row = 0;
  unsigned char addFiller = TRUE;
  // Own rows count their callback numbers from 0, while a sub-component uses its position less
  // one. With the order name, support, A, B the numbers are 0, 1, 2 and 3, so none collide.
  int rowCallbackNumber = 0;
  for (int i = 1; i <= firstNames.Size(); ++i) {
    const ZORString& name = firstNames[i];
    unsigned char overridden = FALSE;
    // The hook gets the row, the filler flag and both name lists by reference, so a subclass that
    // builds the row itself must also advance row. If the hook fails, the row is built in the
    // default way even if overridden was set.
    if (SUCCEEDED(OverrideWidgetCreation(name, subNames[i], exclNames[i], i, row, addFiller,
                                         overridden)) &&
        overridden)
      continue;
    if (name == GetNameString() || name == GetSupportString()) {
      CreateOwnRow(name, rowCallbackNumber++, row);
      continue;
    }
    // One failing row ends the build: the rows before it stay, but the filler, the default state
    // command and the first update are not reached.
    QELFEA_CALL(CreateSubComponentRow(name, subNames[i], exclNames[i], i, row, addFiller));
  }
  // If no row takes the spare height, an empty spacer below the last one does, which keeps the
  // rows together at the top. A resizable row clears the flag.
  if (addFiller) {
    auto* pFiller = new ZORVidSpacer(this, "Filler");
    SetConstraints(pFiller, ZORVidLayGridConstraints(0, row, 1, 1, 1, 1, 1, 1));
    SetRowWeight(row, 1.0f);
  }
  EnableDefaultAttributeStateCommand();
  // The first fill has to come after the loop, when _subFrames holds the nested frames. Its result
  // is ignored, so a nested frame that fails to update does not fail the build.
  UpdateFrame(ZORListValZORString());
  return S_OK;
}

// A row number is used up only when a frame really comes back. The default CreateSupportFrame
// succeeds without a frame, so the support string then leaves no gap in the grid, although its
// callback number is spent.
void QELFeaBasicEntityFrame::CreateOwnRow(const ZORString& iName, int iCallbackNumber, int& ioRow) {
  ZORVidLayGrid* pFrame = nullptr;
  const HRESULT rc = iName == GetNameString() ? CreateNameFrame(this, iCallbackNumber, pFrame)
                                              : CreateSupportFrame(this, iCallbackNumber, pFrame);
  if (rc != S_OK || !pFrame) return;
  SetConstraints(pFrame, RowCell(ioRow));
  ++ioRow;
}

HRESULT QELFeaBasicEntityFrame::CreateSubComponentRow(const ZORString& iName,
                                                      const ZORListValZORString& iLastNames,
                                                      const ZORListValZORString& iExclLastNames,
                                                      int iPosition, int& ioRow,
                                                      unsigned char& ioAddFiller) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::CreateSubComponentRow");
  ZORISpecObject_var spComp;
  QELFEA_CALL(GetSubComponent(iName, spComp));
  // Nothing was found but the lookup did not fail: the name gets no row and no entry in
  // _subFrames.
  if (NULL_var == spComp) return S_OK;
  QELIFeaUIProvider_var spProvider(spComp);
  if (NULL_var == spProvider) {
    (void)AppendAttributeStateCommand(nullptr);
    // A component without a UI provider gets no row. Null entries go into both lists, so loops
    // over either have to skip nulls, as those in this class do.
    _subFrames.Append(nullptr);
    return S_OK;
  }
  const int number = iPosition - 1;
  ZORVidLayGrid* pFrame = nullptr;
  ZORStateCommand* pCommand = nullptr;
  const HRESULT rc =
      GetSubComponentFrame(spProvider, iName, iLastNames, iExclLastNames, number, pFrame, pCommand);
  if (SUCCEEDED(rc) && pFrame) {
    // Registering the frame under its component name is what lets ChangeVisibleAttributes find it
    // later.
    QELFEA_CALL(AppendWidgetToMap(iName, pFrame));
    SetConstraints(pFrame, RowCell(ioRow));
    QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
    if (NULL_var != spEditFrame) {
      unsigned char first = FALSE, second = FALSE;
      // The second flag stands for the height. Such a row gets new constraints and a weight, and
      // the filler is no longer needed. If the question fails, the row keeps its fixed height.
      if (SUCCEEDED(spEditFrame->IsResizable(first, second)) && second) {
        SetConstraints(pFrame, RowCell(ioRow, 1));
        SetRowWeight(ioRow, 1.0f);
        ioAddFiller = FALSE;
      }
      // When the provider also returned a command, GetSubComponentFrame has already connected that
      // command, and connecting the frame as well would handle one event twice.
      if (!pCommand) ConnectNestedFrame(iName, pFrame, spEditFrame, number);
    }
    ++ioRow;
  }
  // A failed frame is recorded as null so that later updates pass it by. The failure itself does
  // not stop the build, unlike a failed lookup of the component.
  if (FAILED(rc)) pFrame = nullptr;
  _subFrames.Append(pFrame);
  return S_OK;
}

HRESULT QELFeaBasicEntityFrame::GetSubComponentFrame(QELIFeaUIProvider* ipProvider,
                                                     const ZORString& iName,
                                                     const ZORListValZORString& iLastNames,
                                                     const ZORListValZORString& iExclLastNames,
                                                     int iNumber, ZORVidLayGrid*& oFrame,
                                                     ZORStateCommand*& oCommand) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::GetSubComponentFrame");
  QELFeaNestedFrame nested;
  // The provider may return a frame, a command or both. The outputs are filled and a command is
  // registered even if the result is a failure, and the result is handed back at the end for the
  // caller to judge.
  const HRESULT rc =
      QELFeaAskNestedFrame(ipProvider, GetResourceFile(), this, this, iName, iLastNames,
                           iExclLastNames, GetAttributePathInfo(), nested);
  oFrame = nested.frame;
  oCommand = nested.command;
  if (!oCommand) return rc;
  // The command itself is the sender here, not its frame. This is the one place where reload
  // notifications are connected; nested frames without a command do not get that link.
  if (QELIFeaFeatureEditingCommand* pEdit = nested.editCommand.get()) {
    Connect(FocusInKind, iNumber, oCommand, pEdit->GetFocusInNotification(),
            &QELFeaBasicEntityFrame::OnFocusIn);
    Connect(FocusOutKind, iNumber, oCommand, pEdit->GetFocusOutNotification(),
            &QELFeaBasicEntityFrame::OnFocusOut);
    Connect(ValueChangedKind, iNumber, oCommand, pEdit->GetValueChangedNotification(),
            &QELFeaBasicEntityFrame::OnValueChanged);
    Connect(ReloadResourcesKind, iNumber, oCommand, pEdit->GetReloadResourcesNotification(),
            &QELFeaBasicEntityFrame::OnReloadResources);
  }
  (void)AppendAttributeStateCommand(oCommand);
  (void)AppendCommandToDeletionList(oCommand);
  return rc;
}

// Used for a frame that came without a command of its own. Its state commands join this panel's
// list, so that ManageCommandSelectionFocus can switch off selection in them when another field
// takes the focus.
void QELFeaBasicEntityFrame::ConnectNestedFrame(const ZORString& iName, ZORVidLayGrid* ipFrame,
                                                QELIFeaFeatureEditingFrame* ipEditFrame,
                                                int iNumber) {
  ZORListPtrZORBaseUnknown commands;
  ipEditFrame->GetAttributeStateCommands(commands);
  for (ZORBaseUnknown* pCommand : commands)
    if (pCommand) (void)AppendAttributeStateCommand(ZORCast<ZORStateCommand>(pCommand));
  Connect(FocusInKind, iNumber, ipFrame, ipEditFrame->GetFocusInNotification(),
          &QELFeaBasicEntityFrame::OnFocusIn);
  Connect(FocusOutKind, iNumber, ipFrame, ipEditFrame->GetFocusOutNotification(),
          &QELFeaBasicEntityFrame::OnFocusOut);
  unsigned char overridden = FALSE;
  // The default link is made only if the hook succeeds and declines. A failing hook leaves the row
  // without a value callback, whereas a failing OverrideWidgetCreation falls back to the default
  // row.
  if (SUCCEEDED(OverrideValueChangedCallback(iName, ipFrame, iNumber, overridden)) && !overridden)
    Connect(ValueChangedKind, iNumber, ipFrame, ipEditFrame->GetValueChangedNotification(),
            &QELFeaBasicEntityFrame::OnValueChanged);
}

// Declines by default, so each name gets its standard row.
HRESULT QELFeaBasicEntityFrame::OverrideWidgetCreation(const ZORString&, ZORListValZORString&,
                                                       ZORListValZORString&, int, int&,
                                                       unsigned char&, unsigned char& oOverridden) {
  oOverridden = FALSE;
  return S_OK;
}

HRESULT QELFeaBasicEntityFrame::OverrideValueChangedCallback(const ZORString&, ZORVidLayGrid*, int,
                                                             unsigned char& oOverridden) {
  oOverridden = FALSE;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Name row

HRESULT QELFeaBasicEntityFrame::CreateNameFrame(ZORCommand*, int iCallbackNumber,
                                                ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::CreateNameFrame");
  auto* pGrid = new ZORVidLayGrid(this, "AliasFrame");
  pGrid->SetCellSpacing(GetDefaultCellSpacing());
  // Column 1 holds the editor; with the only weight in this grid it takes the spare width while
  // the label keeps its own.
  pGrid->SetColumnWeight(1, 1.0f);
  const QELFeaVidWidgetResources resources(kCatalog);
  QELFeaVidLabel* pLabel = QELFeaVidWidgetFactory::CreateLabel(
      pGrid, "AliasLabel", ZORVidLayGridConstraints(0, 0, 1, 1, 1, 1, 1, 0));
  if (pLabel) resources.Initialize(pLabel);
  _pAliasEditor = QELFeaVidWidgetFactory::CreateEditor(
      pGrid, "AliasEditor", ZORVidLayGridConstraints(1, 0, 1, 1, 1, 1, 1, 0));
  // The row can do without its label but not without its editor, because the three connections
  // below need it as their sender.
  QELFEA_CHECK(NULL != _pAliasEditor);
  resources.Initialize(_pAliasEditor);
  Connect(FocusInKind, iCallbackNumber, _pAliasEditor, _pAliasEditor->GetEditFocusInNotification(),
          &QELFeaBasicEntityFrame::OnFocusIn);
  Connect(FocusOutKind, iCallbackNumber, _pAliasEditor,
          _pAliasEditor->GetEditFocusOutNotification(), &QELFeaBasicEntityFrame::OnFocusOut);
  Connect(ValueChangedKind, iCallbackNumber, _pAliasEditor,
          _pAliasEditor->GetEditModifyNotification(), &QELFeaBasicEntityFrame::OnNameChanged);
  oFrame = pGrid;
  QELFEA_CALL(AppendWidgetToMap(GetNameString(), pGrid));
  return S_OK;
}

// Leaves the frame pointer untouched, so CreateOwnRow sees null and adds no row. A subclass with a
// support must return a frame to get one.
HRESULT QELFeaBasicEntityFrame::CreateSupportFrame(ZORCommand*, int, ZORVidLayGrid*&) {
  return S_OK;
}

HRESULT QELFeaBasicEntityFrame::UpdateNameFrame() {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::UpdateNameFrame");
  // There is no editor before the name row is built, or if the order has no name row; that counts
  // as success.
  if (!_pAliasEditor) return S_OK;
  if (ZORIAlias_var spAlias(_spFeature); NULL_var != spAlias)
    _pAliasEditor->SetText(spAlias->GetAlias());
  const ZORUnicodeString& text = _pAliasEditor->GetText();
  if (_resizeForName && !text.IsEmpty()) {
    if (auto* pGrid = dynamic_cast<ZORVidLayGrid*>(_pAliasEditor->GetParentWidget())) {
      // Characters, not bytes: UTF-8 continuation bytes are not counted.
      const long length = std::count_if(text.str().begin(), text.str().end(),
                                        [](char c) { return (c & 0xC0) != 0x80; });
      // The width grows with the name up to a limit of 400. Ten characters give (10 + 5) * 7 + 12
      // = 117, fifty give 397, and from fifty-one on the limit applies. An accented letter stored
      // in two bytes counts once.
      pGrid->SetMinimumDimensions(static_cast<float>(std::min(400L, (length + 5) * 7 + 12)), 0);
    }
  }
  return S_OK;
}

// Writes the typed name to the feature. An empty or refused name shows a message and puts the
// feature's present alias back into the editor, and no value change is sent in either case.
void QELFeaBasicEntityFrame::OnNameChanged(ZORCommand*, ZORNotification*, ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::OnNameChanged");
  if (!_pAliasEditor) return;
  const ZORUnicodeString text = _pAliasEditor->GetText();
  if (text.IsEmpty()) {
    QELFeaVidNotify::DisplayError("AliasLabel.Error.Message", "AliasLabel.Error.Title", kCatalog);
    (void)UpdateNameFrame();
    return;
  }
  if (ZORIAlias_var spAlias(_spFeature); NULL_var != spAlias) {
    ZORUnicodeString reason;
    if (FAILED(QELFEA_TRY_CALL(spAlias->SetAlias(text, reason)))) {
      QELFeaVidNotify::DisplayError("AliasLabel.Refused.Message", "AliasLabel.Error.Title",
                                    kCatalog, &reason, 1);
      (void)UpdateNameFrame();
      return;
    }
  }
  // Widget states are settled before the notification goes out, so a receiver finds the panel up
  // to date. If that step fails, nothing is sent.
  if (FAILED(QELFEA_TRY_CALL(SetWidgetsState()))) return;
  (void)PackageAndSendNotification(this, GetValueChangedNotification(), _pAliasEditor);
}

// ---------------------------------------------------------------------------------------------
// Frame interface

HRESULT QELFeaBasicEntityFrame::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::UpdateFrame");
  HRESULT result = S_OK;
  (void)UpdateNameFrame();
  // The loop runs over a copy, because a nested update that rebuilds the panel would change
  // _subFrames under it.
  const ZORListPtrZORBaseUnknown subFrames = _subFrames;
  for (ZORBaseUnknown* pFrame : subFrames) {
    QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
    if (NULL_var == spEditFrame) continue;
    if (FAILED(QELFEA_TRY_CALL(spEditFrame->UpdateFrame(iAttrNames)))) result = E_FAIL;
  }
  // A failing nested frame does not keep the others from updating. It turns the result into
  // E_FAIL, and a failure of SetWidgetsState replaces that with its own code.
  if (const HRESULT rc = QELFEA_TRY_CALL(SetWidgetsState()); FAILED(rc)) result = rc;
  return result;
}

HRESULT QELFeaBasicEntityFrame::IsResizable(unsigned char& oFirst, unsigned char& oSecond) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::IsResizable");
  oFirst = oSecond = FALSE;
  HRESULT result = S_OK;
  // The panel can stretch in a direction as soon as one nested frame can. A frame that cannot
  // answer adds nothing to the flags but makes the whole call fail, and a surrounding panel then
  // treats this one as fixed in height.
  for (ZORBaseUnknown* pFrame : _subFrames) {
    QELIFeaFeatureEditingFrame_var spEditFrame(pFrame);
    if (NULL_var == spEditFrame) continue;
    unsigned char first = FALSE, second = FALSE;
    if (FAILED(spEditFrame->IsResizable(first, second))) {
      result = E_FAIL;
      continue;
    }
    oFirst = oFirst || first;
    oSecond = oSecond || second;
  }
  return result;
}

HRESULT QELFeaBasicEntityFrame::ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                        const ZORListValZORString& iVisibleNames) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::ChangeVisibleAttributes");
  ZORListPtrZORBaseUnknown frames;
  QELFEA_CALL(GetWidgetFromMap(iAttrPath, frames));
  QELFEA_CHECK(!frames.IsEmpty());
  ZORString first, rest;
  QELFeaAttributePath::Decompose(iAttrPath, first, rest);
  // ZOR lists count from 1, so this is the first frame found. It receives the rest of the path,
  // which means each nested level takes off one step before passing the request down.
  auto* pFrame = dynamic_cast<QELFeaBaseEditFrame*>(frames[1]);
  QELFEA_CHECK(NULL != pFrame);
  QELFEA_CALL(pFrame->ChangeVisibleAttributes(rest, iVisibleNames));
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Focus and selection

bool QELFeaBasicEntityFrame::SelectCommand(QELIFeaFeatureEditingCommand* ipCommand,
                                           ZORBaseUnknown* ipObject) {
  // The command is enabled before the prompt for its current state is shown. The return value
  // tells the caller whether this is an axis system command, which needs a second enabling later.
  ipCommand->EnableSelection();
  ZORSimSetPromptWithCurrentSubCommandStateMessage(ipObject, 1);
  return IsAxisSystemCommand(ipObject);
}

HRESULT QELFeaBasicEntityFrame::ManageCommandSelectionFocus(ZORCommand* ipNotifSender,
                                                            ZORNotification* ipNotification,
                                                            int& oNumCmdsEnabled) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::ManageCommandSelectionFocus");
  QELFEA_CHECK(ipNotifSender != NULL);
  QELFEA_CHECK(ipNotification != NULL);
  // A focus notification of another type is refused here, and OnFocusIn then does not relay it
  // either.
  auto* pCurrentNotif = dynamic_cast<QELFeaUIFocusInNotification*>(ipNotification);
  QELFEA_CHECK(pCurrentNotif != NULL);
  ZORListPtrZORBaseUnknown attrCmds;
  QELFEA_CALL(GetAttributeStateCommands(attrCmds));
  oNumCmdsEnabled = 0;
  // Commands are matched by the identity of their notification object. If none of the panel's
  // commands owns it, the sender may be a nested frame passing on an event, and FindOriginCommands
  // looks for the command behind it.
  ZORListPtrZORBaseUnknown focused;
  for (ZORBaseUnknown* pCommand : attrCmds)
    if (QELIFeaFeatureEditingCommand_var spCommand(pCommand);
        NULL_var != spCommand && spCommand->GetFocusInNotification() == ipNotification)
      focused.Append(pCommand);
  if (auto* pSenderFrame = dynamic_cast<QELFeaBaseEditFrame*>(ipNotifSender);
      focused.IsEmpty() && pSenderFrame)
    QELFEA_CALL(FindOriginCommands(pSenderFrame, pCurrentNotif, focused));
  // A focused command may have enabled itself already: it counts all the same.
  QELIFeaFeatureEditingCommand_var spAxisCmd;
  for (ZORBaseUnknown* pCommand : focused) {
    QELIFeaFeatureEditingCommand_var spCommand(pCommand);
    if (!spCommand->IsSelectionEnabled() && SelectCommand(spCommand, pCommand))
      spAxisCmd = spCommand;
    ++oNumCmdsEnabled;
  }
  // With no command behind the focus, the present selection stays as it is; stopping here keeps
  // the loop below from switching everything off.
  if (oNumCmdsEnabled == 0) return S_OK;
  // Every other command lets go, so that the focused field's command alone selects.
  bool disabled = false;
  // Take commands A, B and C with C selecting. Focus on A enables A and gives a count of 1; B is
  // skipped as it was not selecting, and C is disabled.
  for (ZORBaseUnknown* pCommand : attrCmds) {
    QELIFeaFeatureEditingCommand_var spCommand(pCommand);
    if (NULL_var == spCommand || focused.Locate(pCommand) || !spCommand->IsSelectionEnabled())
      continue;
    spCommand->DisableSelection();
    disabled = true;
  }
  // The axis command was enabled before the others let go, so it is enabled once more after them.
  // This happens only if it was newly enabled in this call and another command was really
  // disabled.
  if (disabled && NULL_var != spAxisCmd) spAxisCmd->EnableSelection();
  return S_OK;
}

HRESULT QELFeaBasicEntityFrame::FindOriginCommands(QELFeaBaseEditFrame* ipSenderFrame,
                                                   QELFeaUIFocusInNotification* ipNotification,
                                                   ZORListPtrZORBaseUnknown& ioFocused) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::FindOriginCommands");
  // The notification names the command it started from. Without one, or if that command has no
  // focus notification of the expected type, nothing is added and the call still succeeds.
  QELIFeaFeatureEditingCommand_var spOrigin(ipNotification->GetOriginatedCommand());
  if (NULL_var == spOrigin ||
      !dynamic_cast<QELFeaUIFocusInNotification*>(spOrigin->GetFocusInNotification()))
    return S_OK;
  ZORListPtrZORBaseUnknown frameCmds;
  QELFEA_CALL(ipSenderFrame->GetAttributeStateCommands(frameCmds));
  // More than one command of the frame can share the origin's notification, and each is taken, but
  // none twice.
  for (ZORBaseUnknown* pCommand : frameCmds)
    if (QELIFeaFeatureEditingCommand_var spCommand(pCommand);
        NULL_var != spCommand &&
        spCommand->GetFocusInNotification() == spOrigin->GetFocusInNotification() &&
        !ioFocused.Locate(pCommand))
      ioFocused.Append(pCommand);
  return S_OK;
}

void QELFeaBasicEntityFrame::OnFocusIn(ZORCommand* ipSender, ZORNotification* ipNotification,
                                       ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::OnFocusIn");
  int count = 0;
  // Selection moves before the father hears of the focus. A count of zero is no failure, so the
  // event is relayed then too.
  if (FAILED(QELFEA_TRY_CALL(ManageCommandSelectionFocus(ipSender, ipNotification, count)))) return;
  RelayToFather(GetFocusInNotification(), ipNotification);
}

// Leaving a field does not end its command's selection; that happens when another command takes
// the focus.
void QELFeaBasicEntityFrame::OnFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                        ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::OnFocusOut");
  RelayToFather(GetFocusOutNotification(), ipNotification);
}

void QELFeaBasicEntityFrame::OnValueChanged(ZORCommand*, ZORNotification* ipNotification,
                                            ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::OnValueChanged");
  // Dependent widgets are brought up to date first, so the father reacts to a settled panel. On
  // failure the change is not relayed.
  if (FAILED(QELFEA_TRY_CALL(SetWidgetsState()))) return;
  RelayToFather(GetValueChangedNotification(), ipNotification);
}

void QELFeaBasicEntityFrame::OnReloadResources(ZORCommand*, ZORNotification* ipNotification,
                                               ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::OnReloadResources");
  RelayToFather(GetReloadResourcesNotification(), ipNotification);
}

// ---------------------------------------------------------------------------------------------
// Callback tables

void QELFeaBasicEntityFrame::Connect(
    CallbackKind iKind, int iNumber, ZORCommand* ipSender, ZORNotification* ipNotification,
    void (QELFeaBasicEntityFrame::*iHandler)(ZORCommand*, ZORNotification*, ZORCallbackData)) {
  // A number taken by an earlier row (an owner's order that puts a sub-component before the
  // name row) shares that row; the table keeps the first cookie.
  _impl->rows.Connect(iNumber, iKind, ipSender, ipNotification, QELFeaHandlerOf(this, iHandler));
}

// Must run before the first Connect of a build. A negative count is refused before the old
// callbacks are touched.
HRESULT QELFeaBasicEntityFrame::InitializeCallbackData(int iNumCallbacks) {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::InitializeCallbackData");
  QELFEA_CHECK(iNumCallbacks >= 0);
  QELFEA_CALL(DeleteCallbackData());
  // Set after the release, because DeleteCallbackData still prints the old count.
  _numCallbacks = iNumCallbacks;
  _impl->rows.Reset(iNumCallbacks);
  return S_OK;
}

HRESULT QELFeaBasicEntityFrame::DeleteCallbackData() {
  QELFEA_TRACE_SCOPE("QELFeaBasicEntityFrame::DeleteCallbackData");
  QELFeaIndentedTraceManager::PrintDebugIndent(2);
  QELFeaTraceManager::_Debug.Print(
      "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!Entity frame this: %d, numCBs=%d\n",
      static_cast<int>(reinterpret_cast<std::intptr_t>(this)), _numCallbacks);
  // Serves both the destructor and the start of a new build.
  _impl->rows.Release();
  return S_OK;
}
