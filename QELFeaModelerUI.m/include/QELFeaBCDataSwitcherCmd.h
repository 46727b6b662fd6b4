// The state command editing a data switcher component: it builds the switcher frame and runs
// one dialog state that follows the focus between the data frame's sub-commands, relays value
// changes to its father and rewires the sub-commands whenever the data frame is replaced.
#pragma once

#include <cstdint>
#include <memory>

#include "QELFeaBaseEditCommand.h"
#include "ZORBase.h"
#include "ZORDialog.h"
#include "ZORFeature.h"

class QELFeaBCDataSwitcherFrame;
class QELFeaConnections;

class QELFeaBCDataSwitcherCmd : public QELFeaBaseEditCommand {
  ZOR_DECLARE_CLASS(QELFeaBCDataSwitcherCmd)
 public:
  // The editing command of the data switcher iComponent, named iName.
  QELFeaBCDataSwitcherCmd(const ZORISamBasicComponent_var& iComponent, const ZORString& iName,
                          std::uint64_t iBehavior, ZORCommandMode iMode);
  ~QELFeaBCDataSwitcherCmd() override;

  ZORString GetResourceClass(int iLevel = 0) const override;
  ZORString GetResourceFile(int iLevel = 0) const override;
  bool IsOtherResourceFile(int iLevel = 0) const override;
  void BuildGraph() override;
  [[nodiscard]] HRESULT SetFeature(const ZORISpecObject_var& iFeature) override;

  [[nodiscard]] HRESULT GetFrame(const ZORString& iName, const ZORListValZORString& iAttrNames,
                                 const ZORListValZORString& iExclAttrPathNames,
                                 ZORVidLayGrid*& oFrame) override;
  // Forwards to the frame when there is one, and rewires the sub-commands when the update
  // replaced the data frame; always S_OK.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  // Also enables the first editing sub-command of the frame, and only that one.
  [[nodiscard]] HRESULT EnableSelection() override;
  // Also disables every editing sub-command of the frame.
  [[nodiscard]] HRESULT DisableSelection() override;
  // TRUE when a sub-command shows its frame; S_FALSE without a frame.
  [[nodiscard]] HRESULT IsFrameVisible(unsigned char& oVisible) override;

  // The command's frame, or null before GetFrame.
  QELFeaBCDataSwitcherFrame* GetDataSwitcherFrame() const;
  // The state the command waits in while the panel is edited, or null before BuildGraph.
  ZORDialogState* GetModifyState() const { return _pModifyState; }
  // The agents of the modify state that are not the frame's sub-commands.
  int GetFixedAgentCount() const { return _nbFixedAgents; }

 protected:
  //@{
  // Relay the frame's focus-in, focus-out and value-changed notifications as the command's.
  void OnFieldFocusIn(ZORCommand* ipSender, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnFieldFocusOut(ZORCommand* ipSender, ZORNotification* ipNotification,
                       ZORCallbackData iData);
  void OnFieldValueChanged(ZORCommand* ipSender, ZORNotification* ipNotification,
                           ZORCallbackData iData);
  //@}
  //@{
  // Transition actions of the modify state: the focus moved to another field, the data
  // component changed (the sub-commands are gathered again), the support agent is re-armed.
  // Each answers whether the transition is taken.
  bool OnFocusChanged(void* iData);
  bool OnComponentValueChanged(void* iData);
  bool InitializeSupportAgent(void* iData);
  //@}

 private:
  // The frame's attribute state commands, or an empty list without a frame.
  ZORListPtrZORBaseUnknown GetSubCommands() const;
  // Adds each sub-command as an agent with its transition, and accepts its notifications.
  void WireSubCommands();
  // Drops the sub-command agents and their accepted pairs, then wires the frame's current
  // sub-commands.
  void RewireSubCommands();

  ZORISamBasicComponent_var _spBasicComponent;
  // Weak: the frame belongs to the widget tree.
  ZORBaseUnknown_WR _dataSwitcherFrame;
  ZORDialogState* _pModifyState = nullptr;
  ZORDialogAgent* _pSelectFocusAgent = nullptr;
  ZORDialogAgent* _pComponentFrameAgent = nullptr;
  ZORDialogAgent* _pComponentCmdAgent = nullptr;
  int _nbFixedAgents = 0;
  // The cookies of the frame's three callbacks (0 = none): mirrors of _frameCallbacks, written
  // where the callbacks are connected and read by nothing.
  int _frameFocusInCB = 0;
  int _frameFocusOutCB = 0;
  int _frameValueChangedCB = 0;
  // The frame's callbacks, removed with the command.
  std::unique_ptr<QELFeaConnections> _frameCallbacks;
};
