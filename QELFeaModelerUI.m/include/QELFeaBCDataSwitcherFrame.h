// The frame of a data switcher component: a combo (with an optional label) listing the
// alternative data definitions ("choices") and a container holding the frame of the active
// choice's data object. Choosing a line writes the choice, rebuilds the data frame and
// notifies the parent.
#pragma once

#include <memory>
#include <vector>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaSibling.h"
#include "QELFeaVid.h"
#include "ZORBase.h"
#include "ZORFeature.h"

class QELFeaBCDataSwitcherFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBCDataSwitcherFrame)
 public:
  // The frame of the data switcher iComponent, owned by iParent (when not null).
  QELFeaBCDataSwitcherFrame(const ZORISamBasicComponent_var& iComponent, ZORCommand* iParent,
                            const ZORString& iFrameName);
  ~QELFeaBCDataSwitcherFrame() override;

  [[nodiscard]] HRESULT BuildWidgets() override;
  // Selects the line of the component's current choice and rebuilds the data frame when the
  // choice changed; the data frame is updated with the sub-names iAttrNames gives it.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;
  // Named choices only, or the whole frame (the combo included).
  [[nodiscard]] HRESULT SetReadOnlyState(unsigned char iReadOnly,
                                         const ZORListValZORString& iAttrNames) override;

  //@{
  // The widgets, for hosts and tests (the choice combo, its label, the grid holding the data
  // frame); null when not built.
  QELFeaVidComboBox* GetValuesCombo() const { return _pValuesCombo; }
  QELFeaVidLabel* GetValuesLabel() const { return _pValuesLabel; }
  ZORVidLayGrid* GetContainerFrame() const { return _pContainerFrame; }
  //@}
  // The frame of the current data object, or null.
  ZORVidLayGrid* GetDataFrame() const;
  // The choice names shown, in display order.
  const ZORListValZORString& GetShownChoices() const { return _firstAttributes; }

 protected:
  // The choices (enumeration names), then "Values".
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const override;
  [[nodiscard]] HRESULT GetOrderedListOfDefaultAttributes(
      ZORListValZORString& oAttrNames) const override;

  // Whether the data frame goes without a group box; a derived frame that makes one says no.
  virtual bool DisableGroupBox() const { return false; }
  // Registers "<startup>Inst" as an alias of the one choice that uses each startup.
  [[nodiscard]] virtual HRESULT AppendDuplicateNames();
  // Hook run when the user picks a choice, before the data frame is rebuilt; does nothing here.
  virtual void ComboValueChangedAdp(ZORCommand* ipSender, ZORNotification* ipNotification,
                                    ZORCallbackData iData);
  // Rebuilds the data frame for combo line iNewSelection (0-based).
  [[nodiscard]] virtual HRESULT UpdateSwitcherContents(int iNewSelection);

  // The combo line (0-based) of the component's current choice, -1 for none.
  [[nodiscard]] HRESULT GetCurrentDataSelection(int& oValue) const;
  // The resource iKey of the component: in the entity's resource catalog under
  // "<entity reference>.<component reference>.<iKey>", else in the component's under
  // "<component reference>.<iKey>"; oValue unchanged when neither has it.
  [[nodiscard]] HRESULT GetRSCResourceValue(const ZORISamBasicComponent_var& iComponent,
                                            const ZORString& iKey, ZORString& oValue);
  // The name of the choice attribute: "Values".
  ZORString GetValuesString() const { return "Values"; }
  // Maps the combo under "Values", so the read-only state reaches it.
  [[nodiscard]] HRESULT AppendValuesAttributeToMap();
  // Removes the callbacks of one row (-1: all rows, and the table itself).
  [[nodiscard]] HRESULT ClearCallbackData(int iRow);
  // A group box around the container, made by a derived frame.
  void SetGroupBox(ZORVidCtl* ipGroupBox) { _pGroupBox = ipGroupBox; }

  // Writes the picked choice, rebuilds the data frame and reports the value change.
  void OnComboValueChanged(ZORCommand* ipSender, ZORNotification* ipNotification,
                           ZORCallbackData iData);
  //@{
  // Relay the data frame's focus-in, focus-out and value-changed notifications as the
  // switcher's own, keeping the deepest originators.
  void OnComponentFocusIn(ZORCommand* ipSender, ZORNotification* ipNotification,
                          ZORCallbackData iData);
  void OnComponentFocusOut(ZORCommand* ipSender, ZORNotification* ipNotification,
                           ZORCallbackData iData);
  void OnComponentValueChanged(ZORCommand* ipSender, ZORNotification* ipNotification,
                               ZORCallbackData iData);
  //@}

 private:
  [[nodiscard]] HRESULT ComputeWidgetVisibility(bool& oNeedCombo, bool& oNeedSubBcUI,
                                                ZORListValZORString& oFirst,
                                                ZORListValZORListValZORString& oSub,
                                                ZORListValZORListValZORString& oSubExcl);
  [[nodiscard]] HRESULT InitializeEnumToStartupMap();
  [[nodiscard]] HRESULT GetOrderedListOfEnums(ZORListValZORString& oNames) const;
  [[nodiscard]] HRESULT GetOrderedListOfStartups(ZORListValZORString& oStartups) const;
  // The names and texts of the choices, read from the "Values" enumeration.
  [[nodiscard]] HRESULT ReadEnumStrings(ZORListValZORString& oNames,
                                        ZORListValZORUnicodeString& oTexts) const;
  int GetCurrentSelectionIndex() const;
  // Unmaps the data frame and hands it to delayed destruction.
  void ClearDataFrame();
  // Maps the combo and its label under "Values" and ipDataFrame (when given) under iChoice,
  // and nothing else: the map never keeps a data frame that is going.
  [[nodiscard]] HRESULT MapWidgets(ZORVidLayGrid* ipDataFrame, const ZORString& iChoice);
  // Whether the component's data object is another than the one the data frame was built for.
  [[nodiscard]] HRESULT HasDataChanged(bool& oChanged) const;
  // Selects no line and shows no data frame.
  [[nodiscard]] HRESULT ShowNoChoice();

  // Drops shown names that have no position or no displayed text in the enumeration.
  void DropUnknownChoices(const ZORListValZORString& iEnumNames,
                          const ZORListValZORUnicodeString& iTexts);
  [[nodiscard]] HRESULT BuildCombo(const ZORListValZORString& iEnumNames,
                                   const ZORListValZORUnicodeString& iTexts);
  [[nodiscard]] HRESULT SelectSingleChoice(const ZORListValZORString& iEnumNames);
  void BuildContainer();
  // The data frame of the data object through its provider (command "<D>Cmd" first, else
  // frame "<D>Frame" in the container); oCommand is the command when one was used.
  void GetDataObjectFrame(const ZORISpecObject_var& ispData, int iChoice, ZORVidLayGrid*& oFrame,
                          ZORStateCommand*& oCommand);
  void ConnectDataFrame(ZORVidLayGrid* ipFrame, int iNewSelection);
  void ReplaceStateCommands(ZORStateCommand* ipCommand, ZORVidLayGrid* ipFrame);
  void ShowDataFrame(ZORVidLayGrid* ipFrame, const ZORISpecObject_var& ispData);
  // The combo lines: the enumeration position each line (0-based) stands for, in line order.
  void SetLines(std::vector<int> iPositions);
  // Makes iCount empty callback rows, after removing every callback.
  void ResetCallbackRows(int iCount);

  struct Impl;

  ZORISamBasicComponent_var _spBasicComponent;
  // Mirrors of the lines (enumeration position to line and back), written by SetLines alone.
  QELFeaMapOfIntToInt _enumToComboMapping;
  QELFeaMapOfIntToInt _comboToEnumMapping;
  int _selectionIndex = -1;
  ZORListValZORString _firstAttributes;
  ZORListValZORListValZORString _subAttributes;
  ZORListValZORListValZORString _subExclAttributes;
  QELFeaVidComboBox* _pValuesCombo = nullptr;
  QELFeaVidLabel* _pValuesLabel = nullptr;
  ZORVidCtl* _pGroupBox = nullptr;
  ZORVidLayGrid* _pContainerFrame = nullptr;
  // Weak: a data frame that belongs to a data command goes when that command is deleted.
  ZORBaseUnknown_WR _dataFrame;
  // Weak: the data object the data frame was built for (null when it had none).
  ZORBaseUnknown_WR _shownData;
  // The callback tables by row (0 = none; row 0 the combo's, row k the data frame of line k-1):
  // mirrors of the callbacks the rows hold, written by the rows alone.
  int _nbCallbackSlots = 0;
  std::vector<int> _focusInCallbacks;
  std::vector<int> _focusOutCallbacks;
  std::vector<int> _valueChangedCallbacks;
  bool _horizontalLayout = false;
  QELFeaMapOfStringToString _enumToStartupMap;
  // Declared last: the rows write the tables above until they go.
  std::unique_ptr<Impl> _impl;
};
