// The panel the module builds by itself for a basic component: one row per value attribute,
// a label and an editor chosen by the attribute's kind (literal, check box or radio pair,
// text or integer editor, combo over an enumeration, nested frame of a sub-component), and
// optional values switched on by a boolean. Each edit is written back to the component and
// reported as a value-changed notification that travels up the command tree.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "QELFeaBaseEditFrame.h"
#include "QELFeaSibling.h"
#include "ZORBase.h"
#include "ZORFeature.h"
#include "ZORVid.h"

class QELFeaVidLabel;

class QELFeaBCValuesFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBCValuesFrame)
 public:
  // The values frame of iBasicComponent, owned by iFather (when not null).
  QELFeaBCValuesFrame(const ZORISamBasicComponent_var& iBasicComponent, ZORCommand* iFather,
                      const ZORString& iName);
  ~QELFeaBCValuesFrame() override;

  // Hands a new visible list to the nested frame of a component attribute ("a\b": b of the
  // frame under a), or narrows the lines of an enumerated combo ("a").
  HRESULT ChangeVisibleAttributes(const ZORString& iAttrPath,
                                  const ZORListValZORString& iVisibleNames) override;
  HRESULT BuildWidgets() override;
  // Reloads the widgets of the named attributes (all for an empty list) from the component.
  HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;

  // Declares combined attributes: combined name i shows switch i and optional value i. All
  // three lists have the same size; a name already declared fails the call. Before BuildWidgets.
  virtual HRESULT SetOptionalAttributes(const ZORListValZORString& iCombinedAttrNames,
                                        const ZORListValZORString& iBooleanAttrNames,
                                        const ZORListValZORString& iOptionalAtrrNames);
  // Shows a boolean or enumerated integer as two radio buttons; iParam 2 selects the radio
  // box's alternative arrangement. Before BuildWidgets.
  virtual HRESULT SetRadioButtonParams(const ZORUnicodeString& iAttrName, int iParam);

  // Button 1 or 2 of a radio-form attribute, or null.
  ZORVidCtlRadioButton* GetRadioButton(const ZORString& iAttrName, int iIndex) const;
  // The spec object that holds the basic component, or null.
  ZORISpecObject_var GetFeature();

  // The attribute key of the component named iCompName.
  HRESULT GetSubComponent(const ZORString& iCompName, ZORISpecAttrKey_var& oSubComp);

 protected:
  HRESULT GetOrderedListOfAllAttributes(ZORListValZORString& oAttrNames) const override;
  HRESULT SetSpecifiedReadOnlyAttributes(unsigned char iReadOnly,
                                         const ZORListValZORString& iAttrNames) override;
  // Recomputes the forced read-only attributes: formula-driven values (with
  // QEL_KW_FORMULAS) and optional values whose switch is off.
  HRESULT SetWidgetsState() override;

  // The spacing between the rows' cells, in pixels.
  virtual int GetFrameCellSpacing() const;
  // Creates the widgets of one attribute in row iYlocation of iParentFrame.
  virtual HRESULT CreateWidget(const ZORString& iAttrName, const ZORListValZORString& iLastNames,
                               const ZORListValZORString& iExclLastNames, int& ioCBIndex,
                               ZORVidLayGrid* iParentFrame, int iYlocation,
                               unsigned char iIsOptionalValue);
  // Hook for derived frames to adjust the formula read-only (ioForced) and editable lists.
  virtual HRESULT ModifyForcedReadOnlyAndEditableLists(ZORListValZORString& ioForced,
                                                       ZORListValZORString& ioEditable) const;
  // The grid that receives the rows: the frame itself.
  virtual ZORVidLayGrid* GetParentFrame();

  // Whether the optional value switched by iBoolAttrName is read-only (its switch is off).
  HRESULT GetOptionalValueReadOnlyState(const ZORString& iBoolAttrName,
                                        unsigned char& oReadOnly) const;
  // Replaces each combined name by its switch and its optional value; drops switches and
  // optional values named directly.
  void ExpandCombinedAttributeNames(const ZORListValZORString& iAttrNames,
                                    ZORListValZORString& oAttrNames) const;
  // Refills the combo of an enumerated integer with the named values (all for an empty list).
  HRESULT ChangeIntegerWidgetVisibility(const ZORString& iAttrName,
                                        const ZORListValZORString& iVisibleNames,
                                        ZORISpecAttrKey_var& iAttrKey,
                                        ZORListPtrZORBaseUnknown iWidgets);

  // ---- Widget callbacks
  //@{
  // Commit an edit of the editor, check box, radio pair or combo of one attribute (client
  // data: the attribute's callback index): write the value when it differs, update the
  // read-only states and report the value change.
  void OnBooleanValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                             ZORCallbackData iData);
  void OnRadioBooleanValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                                  ZORCallbackData iData);
  void OnDoubleValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                            ZORCallbackData iData);
  void OnEnumereValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                             ZORCallbackData iData);
  void OnIntegerValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                             ZORCallbackData iData);
  void OnStringValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                            ZORCallbackData iData);
  void OnComponentValueChanged(ZORCommand* ipCommand, ZORNotification* ipNotification,
                               ZORCallbackData iData);
  //@}
  //@{
  // Report the focus entering and leaving an attribute's widget, or a nested frame's.
  void OnFocusIn(ZORCommand* ipCommand, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnFocusOut(ZORCommand* ipCommand, ZORNotification* ipNotification, ZORCallbackData iData);
  void OnComponentFocusIn(ZORCommand* ipCommand, ZORNotification* ipNotification,
                          ZORCallbackData iData);
  void OnComponentFocusOut(ZORCommand* ipCommand, ZORNotification* ipNotification,
                           ZORCallbackData iData);
  //@}

 private:
  HRESULT CreateBooleanWidget(const ZORString& iAttrName, int& ioCBIndex,
                              ZORVidLayGrid* iParentFrame, int iYlocation,
                              unsigned char iIsOptionalValue, unsigned char iUnused);
  HRESULT CreateDoubleWidget(const ZORString& iAttrName, int& ioCBIndex,
                             ZORVidLayGrid* iParentFrame, int iYlocation,
                             unsigned char iIsOptionalValue);
  HRESULT CreateIntegerWidget(const ZORString& iAttrName, const ZORListValZORString& iLastNames,
                              int& ioCBIndex, ZORVidLayGrid* iParentFrame, int iYlocation,
                              unsigned char iIsOptionalValue);
  HRESULT CreateStringWidget(const ZORString& iAttrName, int& ioCBIndex,
                             ZORVidLayGrid* iParentFrame, int iYlocation,
                             unsigned char iIsOptionalValue);
  HRESULT CreateFeatureWidget(const ZORString& iAttrName, const ZORListValZORString& iLastNames,
                              const ZORListValZORString& iExclLastNames, int& ioCBIndex,
                              ZORVidLayGrid* iParentFrame, int iYlocation,
                              unsigned char iIsOptionalValue);
  HRESULT CreateOptionalWidget(const ZORString& iAttrName, const ZORListValZORString& iLastNames,
                               const ZORListValZORString& iExclLastNames, int& ioCBIndex,
                               ZORVidLayGrid* iParentFrame, int iYlocation);

  // The key of iAttrName and, with oValue, its value object (both checked non-null).
  HRESULT GetAttribute(const ZORString& iAttrName, ZORISpecAttrKey_var& oKey,
                       ZORBaseUnknown_var* oValue);
  // The attribute name recorded for a callback index, empty when none is.
  ZORString GetCallbackAttrName(ZORCallbackData iData) const;
  // The enumeration positions behind the lines of the combo with that callback index, or null.
  ZORRawCollint* GetEnumValueList(int iSlot);
  // Positions of iNames in the enumeration (all positions for an empty list).
  HRESULT ResolveEnumPositions(ZORIEnumere* ipEnum, const ZORListValZORString& iNames,
                               ZORRawCollint& oPositions) const;
  HRESULT FillCombo(ZORVidCtlComboBox* ipCombo, ZORIEnumere* ipEnum,
                    const ZORRawCollint& iPositions) const;
  // Selects the line whose enumeration position is iValue (none when no line has it).
  static void SelectEnumLine(ZORVidCtlComboBox* ipCombo, const ZORRawCollint& iPositions,
                             int iValue);
  // Value-changed notification from the frame to itself for one of its widgets.
  void SendValueChanged(ZORVidWidget* ipWidget);
  // The commit path of the value handlers: read the stored value, write iNewValue when it
  // differs (a refused write reloads the attribute's widgets), reload what a switch governs,
  // update the read-only states and report the edit. Value gives the type, read and write.
  template <class Value>
  void CommitValue(const ZORString& iAttrName, const typename Value::Type& iNewValue,
                   ZORVidWidget* ipSender);
  // The last steps of every accepted edit: read-only states, then the value-changed report.
  void ReportEdit(ZORVidWidget* ipSender);
  // Appends a created attribute: its key and principal widget.
  void AppendAttribute(const ZORISpecAttrKey_var& iKey, ZORVidWidget* ipWidget, int iForm);
  // AppendWidgetToMap, undone when the attribute's creation fails.
  HRESULT MapWidget(const ZORString& iAttrName, ZORVidWidget* ipWidget);
  // A widget placed in the frame's grids for the attribute being created, deleted when its
  // creation fails.
  template <class W>
  W* Created(W* ipWidget);
  // Records a callback of the attribute being created under iKey of ioMap.
  void RecordCallback(QELFeaMapOfStringToCallback& ioMap, const ZORString& iKey, int iCookie);
  // Records the attribute of callback index ioCBIndex and moves on to the next index.
  void ConsumeCallbackIndex(int& ioCBIndex, const ZORUnicodeString& iAttrName);
  // Connects an editing widget's focus-in, focus-out and value-changed notifications under
  // the current callback index, records them under iAttrName, then consumes the index.
  template <void (QELFeaBCValuesFrame::*OnValueChanged)(ZORCommand*, ZORNotification*,
                                                        ZORCallbackData)>
  void ConnectEditor(ZORCommand* ipEditor, ZORNotification* ipFocusIn, ZORNotification* ipFocusOut,
                     ZORNotification* ipModify, const ZORString& iAttrName,
                     const ZORUnicodeString& iKeyName, int& ioCBIndex);
  // The feature's resource text "<iAttrName>.Label".
  ZORUnicodeString LabelText(const ZORString& iAttrName);
  // The label of an editor row in column 0 and, for an optional value, a spacer in column 1;
  // oEditorColumn is where the editor goes. Null when the label cannot be created.
  QELFeaVidLabel* CreateLabelCell(ZORVidLayGrid* iParentFrame, const ZORString& iAttrName,
                                  int iYlocation, unsigned char iIsOptionalValue,
                                  int& oEditorColumn);
  // Connects a widget notification to a handler with the callback index as client data.
  template <void (QELFeaBCValuesFrame::*Handler)(ZORCommand*, ZORNotification*, ZORCallbackData)>
  int Connect(ZORCommand* ipSender, ZORNotification* ipNotification, int iCBIndex) {
    if (!ipSender || !ipNotification) return 0;
    return AddAnalyseNotificationCB(
        ipSender, ipNotification,
        [this](ZORCommand* s, ZORNotification* n, ZORCallbackData d) { (this->*Handler)(s, n, d); },
        reinterpret_cast<ZORCallbackData>(static_cast<std::intptr_t>(iCBIndex)));
  }
  // Follows the parameter of the double about to be appended: a bound literal's changes are
  // reported by its next value-changed, and an unbound literal shows each stored value.
  void WatchParameter(ZORINveParm* ipParm);
  void OnParameterModified(size_t iRow);
  // The rows UpdateFrame reloads for iNames (iAll: every row), in row order, each with the
  // sub-level names of its attribute (held by oSubNames or static).
  void CollectReloadTargets(
      const ZORListValZORString& iNames, bool iAll, ZORListValZORString& oFirstNames,
      std::vector<ZORListValZORString>& oSubNames,
      std::vector<std::pair<size_t, const ZORListValZORString*>>& oTargets) const;
  // Reloads the widgets of the row at iPosition (1-based) from the component.
  HRESULT ReloadRow(int iPosition, const ZORListValZORString& iSubNames,
                    QELFeaObjectAccess& ioAccess);
  // Reloads one attribute's widgets after a refused write, so they show the stored value.
  void RestoreShownValue(const ZORString& iAttrName);
  // Creates one attribute's widgets; when that fails part-way nothing of it remains.
  bool CreateRow(int iPosition, int& ioCBIndex, ZORVidLayGrid* iParentFrame, int iRow);

  ZORISamBasicComponent_var _spBasicComponent;
  // The component seen as a spec object (null when it is none), read once.
  ZORISpecObject_var _spSpecObject;
  ZORListValZORBaseUnknown_var _attrKeys;
  ZORListValZORBaseUnknown_var _attrWidgets;
  // Per combo (indexed by callback index - 1), the enumeration positions of its lines.
  std::vector<ZORRawCollint> _enumValueLists;
  QELFeaMapOfIntToInt _attrIndexToEnumSlot;
  QELFeaMapOfIntToUnicodeString _callbackIndexToAttrName;
  // Attribute name -> key of the component (held), filled on first use.
  QELFeaHashMap<ZORString, ZORISpecAttrKey_var> _attrNameComponentMap;
  ZORListValZORString _firstNames;
  ZORListValZORListValZORString _lastNames;
  ZORListValZORListValZORString _exclLastNames;
  QELFeaMapOfStringToCallback _focusInCallbacks;
  QELFeaMapOfStringToCallback _focusOutCallbacks;
  QELFeaMapOfStringToCallback _valueChangedCallbacks;
  ZORListPtrZORBaseUnknown _measureActions;
  ZORListValZORString _combinedAttrNames;
  ZORListValZORString _booleanAttrNames;
  ZORListValZORString _optionalAtrrNames;
  QELFeaMapOfUnicodeStringToInt _radioButtonParams;
  QELFeaMapOfStringToListOfZORBaseUnknown _radioButtons;

  // The rows of the created attributes and the other private state (see the source).
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
