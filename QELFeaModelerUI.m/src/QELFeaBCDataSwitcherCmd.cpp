// The data switcher command: its frame, its one-state dialog graph and the selection of the
// data frame's sub-commands.
#include "QELFeaBCDataSwitcherCmd.h"

#include "QELFeaBCDataSwitcherFrame.h"
#include "QELFeaSibling.h"
#include "QELIFea.h"
#include "detail/QELFeaCallbackRows.h"
#include "detail/QELFeaConnections.h"

// Edits a component through a data switcher frame and coordinates the sub-commands that the
// frame's current data brings. GetFrame builds the frame and connects its notifications to relays
// towards the father; BuildGraph then sets up one state whose transitions lead back to itself.
// GetFrame has to come first, because BuildGraph wires the sub-commands only when the frame
// exists. When another choice replaces the data frame, the old sub-commands leave the state and
// the new ones are wired in their place. Selection is shared out among the sub-commands according
// to focus.
ZOR_IMPLEMENT_CLASS(QELFeaBCDataSwitcherCmd, QELFeaBaseEditCommand)

namespace {
constexpr const char* kClassName = "QELFeaBCDataSwitcherCmd";
constexpr const char* kResourceFile = "QELFeaBCCmd";

void DeleteAgent(ZORDialogAgent*& ioAgent) {
  // The pointer is nulled before the deletion is requested, so a second call finds nothing to
  // delete.
  if (ioAgent) ZORCommandDeletion(std::exchange(ioAgent, nullptr));
}
}  // namespace

QELFeaBCDataSwitcherCmd::QELFeaBCDataSwitcherCmd(const ZORISamBasicComponent_var& iComponent,
                                                 const ZORString& iName, std::uint64_t iBehavior,
                                                 ZORCommandMode iMode)
    : QELFeaBaseEditCommand(iName, iBehavior, iMode),
      _spBasicComponent(iComponent),
      _frameCallbacks(std::make_unique<QELFeaConnections>(this)) {}

QELFeaBCDataSwitcherCmd::~QELFeaBCDataSwitcherCmd() {
  _dataSwitcherFrame = nullptr;
  DeleteAgent(_pSelectFocusAgent);
  DeleteAgent(_pComponentFrameAgent);
  DeleteAgent(_pComponentCmdAgent);
  // The connected handlers are bound to this object, so they must be cut before it is gone.
  _frameCallbacks->DisconnectAll();
  _frameFocusInCB = _frameFocusOutCB = _frameValueChangedCB = 0;
  _pModifyState = nullptr;
}

QELFeaBCDataSwitcherFrame* QELFeaBCDataSwitcherCmd::GetDataSwitcherFrame() const {
  // Gives null before GetFrame has run, as a dynamic_cast of null is null; callers test for it.
  return dynamic_cast<QELFeaBCDataSwitcherFrame*>(_dataSwitcherFrame.Peek());
}

ZORString QELFeaBCDataSwitcherCmd::GetResourceClass(int iLevel) const {
  // Level 0 is this class. Higher levels go straight to ZORDialogAgent with one level less, so
  // level 1 here is level 0 there, and no override in QELFeaBaseEditCommand takes part.
  return iLevel == 0 ? ZORString(kClassName) : ZORDialogAgent::GetResourceClass(iLevel - 1);
}

ZORString QELFeaBCDataSwitcherCmd::GetResourceFile(int iLevel) const {
  return iLevel == 0 ? ZORString(kResourceFile) : ZORDialogAgent::GetResourceFile(iLevel - 1);
}

bool QELFeaBCDataSwitcherCmd::IsOtherResourceFile(int iLevel) const {
  return iLevel == 0 ? true : ZORDialogAgent::IsOtherResourceFile(iLevel - 1);
}

HRESULT QELFeaBCDataSwitcherCmd::SetFeature(const ZORISpecObject_var& iFeature) {
  // The qualified call runs this ancestor's version directly, even if QELFeaBaseEditCommand has
  // its own.
  return ZORSimFeatureCmd::SetFeature(iFeature);
}

// ---------------------------------------------------------------------------------------------
// Frame

HRESULT QELFeaBCDataSwitcherCmd::GetFrame(const ZORString& iName,
                                          const ZORListValZORString& iAttrNames,
                                          const ZORListValZORString& iExclAttrPathNames,
                                          ZORVidLayGrid*& oFrame) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::GetFrame");
  auto* pDataSwitcherFrame = new QELFeaBCDataSwitcherFrame(_spBasicComponent, this, iName);
  _dataSwitcherFrame = pDataSwitcherFrame;
  QELFEA_CHECK(NULL != pDataSwitcherFrame);
  // The attribute lists must be in place before BuildWidgets, which works out the shown choices
  // once and keeps them.
  QELFEA_CALL(pDataSwitcherFrame->SetVisibleAttributes(iAttrNames));
  QELFEA_CALL(pDataSwitcherFrame->SetExcludedAttributes(iExclAttrPathNames));
  QELFEA_CALL(pDataSwitcherFrame->BuildWidgets());
  QELIFeaFeatureEditingFrame* pEditFrame = pDataSwitcherFrame;
  QELFeaConnections& callbacks = *_frameCallbacks;
  // Connected only after the widgets are built, so what the frame sends during BuildWidgets does
  // not reach these handlers.
  _frameFocusInCB =
      callbacks.Connect(pDataSwitcherFrame, pEditFrame->GetFocusInNotification(),
                        QELFeaHandlerOf(this, &QELFeaBCDataSwitcherCmd::OnFieldFocusIn));
  _frameFocusOutCB =
      callbacks.Connect(pDataSwitcherFrame, pEditFrame->GetFocusOutNotification(),
                        QELFeaHandlerOf(this, &QELFeaBCDataSwitcherCmd::OnFieldFocusOut));
  _frameValueChangedCB =
      callbacks.Connect(pDataSwitcherFrame, pEditFrame->GetValueChangedNotification(),
                        QELFeaHandlerOf(this, &QELFeaBCDataSwitcherCmd::OnFieldValueChanged));
  SetEditFrame(pDataSwitcherFrame);
  oFrame = pDataSwitcherFrame;
  return S_OK;
}

HRESULT QELFeaBCDataSwitcherCmd::UpdateFrame(const ZORListValZORString& iAttrNames) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::UpdateFrame");
  QELFeaBCDataSwitcherFrame* pFrame = GetDataSwitcherFrame();
  if (!pFrame) return S_OK;
  // The data frame is noted before the update, since afterwards only the new one can be asked for.
  // Rewiring also needs the state, which is null until BuildGraph; that method does the first
  // wiring itself.
  const ZORBaseUnknown_WR shown(pFrame->GetDataFrame());
  pFrame->UpdateFrame(iAttrNames);
  // A data frame replaced by the update brings its own sub-commands: the graph follows them.
  if (_pModifyState && shown.Peek() != pFrame->GetDataFrame()) RewireSubCommands();
  return S_OK;
}

ZORListPtrZORBaseUnknown QELFeaBCDataSwitcherCmd::GetSubCommands() const {
  ZORListPtrZORBaseUnknown commands;
  if (QELFeaBCDataSwitcherFrame* pFrame = GetDataSwitcherFrame())
    pFrame->GetAttributeStateCommands(commands);
  return commands;
}

// ---------------------------------------------------------------------------------------------
// Graph

void QELFeaBCDataSwitcherCmd::BuildGraph() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::BuildGraph");
  _pSelectFocusAgent = new ZORDialogAgent("SelectFocus", 0, ZORCommandModeShared);
  _pComponentFrameAgent = new ZORDialogAgent("ComponentFrameAgent", 0, ZORCommandModeShared);
  _pComponentCmdAgent = new ZORDialogAgent("ComponentCmdAgent", 0, ZORCommandModeShared);
  _pModifyState = GetInitialState("ModifyDataSwitcherState");
  _pModifyState->AddDialogAgent(_pSelectFocusAgent);
  _pModifyState->AddDialogAgent(_pComponentFrameAgent);
  _pModifyState->AddDialogAgent(_pComponentCmdAgent);
  // Counted before any sub-command joins the state. RewireSubCommands removes the agents above
  // this number, so a further permanent agent must be added before this line.
  _nbFixedAgents = _pModifyState->GetAgentCount();
  AddTransition(_pModifyState, _pModifyState, IsOutputSetCondition(_pSelectFocusAgent),
                Action(&QELFeaBCDataSwitcherCmd::OnFocusChanged));
  AddTransition(_pModifyState, _pModifyState, IsOutputSetCondition(_pComponentFrameAgent),
                Action(&QELFeaBCDataSwitcherCmd::OnComponentValueChanged));
  if (QELFeaBCDataSwitcherFrame* pFrame = GetDataSwitcherFrame()) {
    WireSubCommands();
    QELIFeaFeatureEditingFrame* pEditFrame = pFrame;
    _pComponentFrameAgent->AcceptOnNotify(pFrame, pEditFrame->GetValueChangedNotification());
  }
}

// Adds each sub-command to the state as an agent with its own transition. An object that is not a
// state command, or that the state refuses, is skipped entirely, so no transition is left without
// its agent.
void QELFeaBCDataSwitcherCmd::WireSubCommands() {
  const ZORListPtrZORBaseUnknown commands = GetSubCommands();
  for (ZORBaseUnknown* pObject : commands) {
    auto* pCommand = ZORCast<ZORStateCommand>(pObject);
    if (!pCommand) continue;
    if (FAILED(_pModifyState->AddDialogAgent(pCommand))) continue;
    // The sub-command travels as the action's data; InitializeSupportAgent casts it back to the
    // same type.
    AddTransition(_pModifyState, _pModifyState, IsOutputSetCondition(pCommand),
                  Action(&QELFeaBCDataSwitcherCmd::InitializeSupportAgent, pCommand));
    QELIFeaFeatureEditingCommand_var spEditCommand(pCommand);
    if (NULL_var == spEditCommand) continue;
    // The sub-command's frame stays under its own command, so that command keeps hearing it;
    // its notifications travel up the frames to this command, where the agents catch them.
    ZORCommand* pSender = nullptr;
    ZORNotification* pNotification = nullptr;
    if (SUCCEEDED(spEditCommand->GetFocusInNotification(pSender, pNotification)) && pSender &&
        pNotification)
      _pSelectFocusAgent->AcceptOnNotify(pSender, pNotification);
    // Both are reset so that a pair left by the focus query cannot pass the test below as a
    // value-changed pair.
    pSender = nullptr;
    pNotification = nullptr;
    if (SUCCEEDED(spEditCommand->GetValueChangedNotification(pSender, pNotification)) && pSender &&
        pNotification)
      _pComponentCmdAgent->AcceptOnNotify(pSender, pNotification);
  }
}

bool QELFeaBCDataSwitcherCmd::OnFocusChanged(void*) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::OnFocusChanged");
  ZORNotification* pCurrentNotif = _pSelectFocusAgent->GetCurrentNotification();
  if (!QELFEA_TRY_CHECK(NULL != pCurrentNotif)) return false;
  // Held to the end of the method, because the notification is compared in the loop and relayed
  // after it.
  ZORNotification_var spHeld(pCurrentNotif);
  AnalyseSelection();
  const ZORListPtrZORBaseUnknown commands = GetSubCommands();
  for (ZORBaseUnknown* pObject : commands) {
    QELIFeaFeatureEditingCommand_var spCommand(pObject);
    if (NULL_var == spCommand) continue;
    ZORCommand* pSender = nullptr;
    ZORNotification* pFrameNotif = nullptr;
    // The result is not tested: if nothing is delivered, pFrameNotif stays null and cannot equal
    // the current notification, which was checked to be non-null.
    spCommand->GetFocusInNotification(pSender, pFrameNotif);
    // The focus may be reported by the sub-command's frame or by the sub-command itself, so both
    // notifications are compared. A match gets the selection and its prompt; the others give the
    // selection up.
    if (pFrameNotif == pCurrentNotif || spCommand->GetFocusInNotification() == pCurrentNotif) {
      spCommand->EnableSelection();
      ZORSimSetPromptWithCurrentSubCommandStateMessage(pObject, 1);
    } else {
      spCommand->DisableSelection();
    }
  }
  RelayToFather(GetFocusInNotification(), pCurrentNotif);
  // Comes last, once the current notification has been used, and makes the agent ready for the
  // next one.
  _pSelectFocusAgent->InitializeAcquisition();
  return true;
}

// Runs when the frame reports a new value. A new choice has replaced the data frame by then,
// because the frame sends its notification after the replacement; GetSubCommands therefore already
// returns the new sub-commands.
bool QELFeaBCDataSwitcherCmd::OnComponentValueChanged(void*) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::OnComponentValueChanged");
  if (GetDataSwitcherFrame()) {
    // Taken before the rewiring, so that the relay below still has the notification.
    ZORNotification_var spHeld(_pComponentFrameAgent->GetCurrentNotification());
    RewireSubCommands();
    // The frame's value-changed callback has reported this change already; without it the
    // transition is the only report.
    if (_frameCallbacks->IsEmpty()) RelayToFather(GetValueChangedNotification(), spHeld.get());
  }
  _pComponentFrameAgent->InitializeAcquisition();
  return true;
}

// Positions count from 1 and are removed from the top, so a removal does not shift those still to
// go: with 3 fixed agents and 2 sub-commands, 5 goes, then 4, and the loop stops at 3.
void QELFeaBCDataSwitcherCmd::RewireSubCommands() {
  // Removing an agent drops its transitions, so the old sub-commands never fire again.
  for (int pos = _pModifyState->GetAgentCount(); pos > _nbFixedAgents; --pos)
    _pModifyState->RemoveDialogAgent(_pModifyState->GetAgent(pos));
  // The two agents accept the old sub-commands' notifications only: forget them all, so the
  // pairs of frames about to go neither fire nor pile up.
  _pSelectFocusAgent->IgnoreAllOnNotify();
  _pComponentCmdAgent->IgnoreAllOnNotify();
  WireSubCommands();
}

// Passes a sub-command's result on as a value change of this command. The notification is fetched
// and held before InitializeAcquisition resets the sub-command.
bool QELFeaBCDataSwitcherCmd::InitializeSupportAgent(void* iData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::InitializeSupportAgent");
  auto* pCommand = static_cast<ZORStateCommand*>(iData);
  ZORNotification_var spHeld(pCommand->GetCurrentNotification());
  RelayToFather(GetValueChangedNotification(), spHeld.get());
  pCommand->InitializeAcquisition();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Frame callbacks and selection

void QELFeaBCDataSwitcherCmd::OnFieldFocusIn(ZORCommand*, ZORNotification* ipNotification,
                                             ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::OnFieldFocusIn");
  EnableSelection();
  RelayToFather(GetFocusInNotification(), ipNotification);
}

void QELFeaBCDataSwitcherCmd::OnFieldFocusOut(ZORCommand*, ZORNotification* ipNotification,
                                              ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::OnFieldFocusOut");
  unsigned char visible = FALSE;
  IsFrameVisible(visible);
  // Losing focus ends the selection only when no sub-command frame is visible; otherwise the user
  // may just have moved on to one of those frames.
  if (!visible) DisableSelection();
  RelayToFather(GetFocusOutNotification(), ipNotification);
}

void QELFeaBCDataSwitcherCmd::OnFieldValueChanged(ZORCommand*, ZORNotification* ipNotification,
                                                  ZORCallbackData) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::OnFieldValueChanged");
  RelayToFather(GetValueChangedNotification(), ipNotification);
}

// Enables the base command and the first sub-command that supports editing, then stops;
// OnFocusChanged moves the selection to another one when focus goes there.
HRESULT QELFeaBCDataSwitcherCmd::EnableSelection() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::EnableSelection");
  bool failed = FAILED(QELFeaBaseEditCommand::EnableSelection());
  for (ZORBaseUnknown* pObject : GetSubCommands()) {
    QELIFeaFeatureEditingCommand_var spCommand(pObject);
    if (NULL_var == spCommand) continue;
    failed = FAILED(spCommand->EnableSelection()) || failed;
    break;
  }
  return failed ? E_FAIL : S_OK;
}

HRESULT QELFeaBCDataSwitcherCmd::DisableSelection() {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::DisableSelection");
  bool failed = FAILED(QELFeaBaseEditCommand::DisableSelection());
  for (ZORBaseUnknown* pObject : GetSubCommands()) {
    QELIFeaFeatureEditingCommand_var spCommand(pObject);
    // The call stands left of the ||, so it is made even after an earlier failure; the other way
    // round, one failure would leave the remaining sub-commands enabled.
    if (NULL_var != spCommand) failed = FAILED(spCommand->DisableSelection()) || failed;
  }
  return failed ? E_FAIL : S_OK;
}

// Visible means that at least one sub-command reports a visible frame. Without a switcher frame
// the answer is FALSE with S_FALSE; a sub-command whose query fails counts as hidden.
HRESULT QELFeaBCDataSwitcherCmd::IsFrameVisible(unsigned char& oVisible) {
  QELFEA_TRACE_SCOPE("QELFeaBCDataSwitcherCmd::IsFrameVisible");
  oVisible = FALSE;
  if (!GetDataSwitcherFrame()) return S_FALSE;
  for (ZORBaseUnknown* pObject : GetSubCommands()) {
    QELIFeaFeatureEditingCommand_var spCommand(pObject);
    unsigned char visible = FALSE;
    if (NULL_var != spCommand && SUCCEEDED(spCommand->IsFrameVisible(visible)) && visible)
      oVisible = TRUE;
  }
  return S_OK;
}
