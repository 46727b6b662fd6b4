// The panel of a whole feature (a load, a boundary condition): a name row editing the
// feature's alias, an optional support row, and one nested frame per sub-component, each
// obtained from the sub-component's UI provider. Focus moves the selection to the state
// command that owns the focused field. Subclasses replace rows through the hooks.
#pragma once

#include <memory>
#include <vector>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaVid.h"
#include "ZORBase.h"
#include "ZORFeature.h"

class QELFeaUIFocusInNotification;

class QELFeaBasicEntityFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBasicEntityFrame)
 public:
  // The frame of the whole feature iFeature, owned by iFather (when not null).
  QELFeaBasicEntityFrame(const ZORISpecObject_var& iFeature, ZORCommand* iFather,
                         const ZORString& iName);
  ~QELFeaBasicEntityFrame() override;

  // Hands a new visible list to the nested frame that the first name of iAttrPath names.
  [[nodiscard]] HRESULT ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                const ZORListValZORString& iVisibleNames) override;
  [[nodiscard]] HRESULT BuildWidgets() override;
  // Reloads the name and every nested frame with the same list.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  // The flags of the nested frames, or-ed.
  [[nodiscard]] HRESULT IsResizable(unsigned char& oFirst, unsigned char& oSecond) override;

  // The edited feature.
  [[nodiscard]] HRESULT GetFeature(ZORISpecObject_var& oFeature);
  // Reloads the name editor from the feature's alias (and widens the row when asked).
  [[nodiscard]] HRESULT UpdateNameFrame();
  // When TRUE the name row asks for a width that fits the name (at most 400).
  void SetResizeForName(unsigned char iResize) { _resizeForName = iResize; }

  // Enables the selection of the state command whose field got the focus (ipNotification,
  // a UI focus-in notification sent by ipNotifSender) and disables every other one that had
  // it; oNumCmdsEnabled counts the focused commands, already enabled or not.
  [[nodiscard]] virtual HRESULT ManageCommandSelectionFocus(ZORCommand* ipNotifSender,
                                                            ZORNotification* ipNotification,
                                                            int& oNumCmdsEnabled);

  // The nested frames in build order (null for a sub-component without one), for hosts and
  // tests.
  const ZORListPtrZORBaseUnknown& GetSubFrames() const { return _subFrames; }
  // The editor of the name row, or null when not built.
  QELFeaVidEditor* GetAliasEditor() const { return _pAliasEditor; }

 protected:
  // "Alias", "_Support", then the names of the spec objects of the container list.
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const override;
  // The same list for the feature ispFeature and its container list iContainerName.
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributesHelper(const ZORString& iContainerName,
                                                            const ZORISpecObject_var& ispFeature,
                                                            ZORListValZORString& oAttrNames) const;
  // The sub-component of that name in the container list (while building, from the index the
  // build made of it).
  [[nodiscard]] virtual HRESULT GetSubComponent(const ZORString& iCompName,
                                                ZORISpecObject_var& oSubComp) const;
  // The list attribute holding the sub-components: "SonsList".
  virtual ZORString GetContainerListName() { return "SonsList"; }

  // Makes the name row (label and editor of the feature's alias) under iFather; its
  // notifications use callback number iCallbackNumber.
  [[nodiscard]] virtual HRESULT CreateNameFrame(ZORCommand* iFather, int iCallbackNumber,
                                                ZORVidLayGrid*& oFrame);
  // No support row here; subclasses provide one.
  [[nodiscard]] virtual HRESULT CreateSupportFrame(ZORCommand* iFather, int iCallbackNumber,
                                                   ZORVidLayGrid*& oFrame);
  // Lets a subclass make the row of iAttrName itself (oOverridden TRUE); FALSE here.
  [[nodiscard]] virtual HRESULT OverrideWidgetCreation(const ZORString& iAttrName,
                                                       ZORListValZORString& iLastNames,
                                                       ZORListValZORString& iExclLastNames,
                                                       int iPosition, int& ioRow,
                                                       unsigned char& ioAddFiller,
                                                       unsigned char& oOverridden);
  // Lets a subclass handle value changes of a nested frame itself; FALSE here.
  [[nodiscard]] virtual HRESULT OverrideValueChangedCallback(const ZORString& iAttrName,
                                                             ZORVidLayGrid* iFrame,
                                                             int iCallbackNumber,
                                                             unsigned char& oOverridden);

  //@{
  // The tables of callback cookies, one slot per nested frame: made for iNumCallbacks frames,
  // removed with every callback they hold.
  [[nodiscard]] HRESULT InitializeCallbackData(int iNumCallbacks);
  [[nodiscard]] HRESULT DeleteCallbackData();
  //@}

  //@{
  // Relay a nested frame's focus-in, focus-out, value-changed and reload-resources
  // notifications (client data: the callback number) as the entity frame's own.
  void OnFocusIn(ZORCommand* ipSender, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnFocusOut(ZORCommand* ipSender, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnValueChanged(ZORCommand* ipSender, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnReloadResources(ZORCommand* ipSender, ZORNotification* ipNotification,
                         ZORCallbackData iData);
  //@}
  // Writes the typed name as the feature's alias and reports the value change.
  void OnNameChanged(ZORCommand* ipSender, ZORNotification* ipNotification, ZORCallbackData iData);

 private:
  enum CallbackKind { FocusInKind, FocusOutKind, ValueChangedKind, ReloadResourcesKind };
  // Registers a handler on (ipSender, ipNotification) and keeps its cookie in the table of
  // iKind at iNumber.
  void Connect(CallbackKind iKind, int iNumber, ZORCommand* ipSender,
               ZORNotification* ipNotification,
               void (QELFeaBasicEntityFrame::*iHandler)(ZORCommand*, ZORNotification*,
                                                        ZORCallbackData));
  // The name or the support row (iName tells which), placed at ioRow when it is made.
  void CreateOwnRow(const ZORString& iName, int iCallbackNumber, int& ioRow);
  [[nodiscard]] HRESULT CreateSubComponentRow(const ZORString& iName,
                                              const ZORListValZORString& iLastNames,
                                              const ZORListValZORString& iExclLastNames,
                                              int iPosition, int& ioRow,
                                              unsigned char& ioAddFiller);
  // The frame of a sub-component through its provider: command "<name>Cmd" first, else frame
  // "<name>Frame"; oCommand is the command when one was used.
  [[nodiscard]] HRESULT GetSubComponentFrame(QELIFeaUIProvider* ipProvider, const ZORString& iName,
                                             const ZORListValZORString& iLastNames,
                                             const ZORListValZORString& iExclLastNames, int iNumber,
                                             ZORVidLayGrid*& oFrame, ZORStateCommand*& oCommand);
  void ConnectNestedFrame(const ZORString& iName, ZORVidLayGrid* ipFrame,
                          QELIFeaFeatureEditingFrame* ipEditFrame, int iNumber);
  // Enables the selection of ipCommand and sets the prompt from it; TRUE when it is an
  // axis-system command.
  static bool SelectCommand(QELIFeaFeatureEditingCommand* ipCommand, ZORBaseUnknown* ipObject);
  // When no command of this frame owns the focused field: appends to ioFocused the commands of
  // the sending frame that share the focus-in notification of the command the notification
  // comes from.
  [[nodiscard]] HRESULT FindOriginCommands(QELFeaBaseEditFrame* ipSenderFrame,
                                           QELFeaUIFocusInNotification* ipNotification,
                                           ZORListPtrZORBaseUnknown& ioFocused);
  // Indexes the container list by name, for the lookups of one build.
  void IndexSubComponents();

  struct Impl;

  ZORISpecObject_var _spFeature;
  QELFeaVidEditor* _pAliasEditor = nullptr;
  ZORListPtrZORBaseUnknown _subFrames;
  unsigned char _resizeForName = FALSE;
  // The callback tables by callback number (0 = none): mirrors of the callbacks the rows hold,
  // written by the rows alone.
  int _numCallbacks = 0;
  std::vector<int> _focusInCallbacks;
  std::vector<int> _focusOutCallbacks;
  std::vector<int> _valueChangedCallbacks;
  std::vector<int> _reloadResourcesCallbacks;
  // Declared last: the rows write the tables above until they go.
  std::unique_ptr<Impl> _impl;
};
