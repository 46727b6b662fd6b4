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

class QELFeaBCValuesFrame : public QELFeaBaseEditFrame {
  ZOR_DECLARE_CLASS(QELFeaBCValuesFrame)
 public:
  // The values frame of iBasicComponent, owned by iFather (when not null).
  QELFeaBCValuesFrame(const ZORISamBasicComponent_var& iBasicComponent, ZORCommand* iFather,
                      const ZORString& iName);
  ~QELFeaBCValuesFrame() override;

  // Hands a new visible list to the nested frame of a component attribute ("a\b": b of the
  // frame under a), or narrows the lines of an enumerated combo ("a").
  [[nodiscard]] HRESULT ChangeVisibleAttributes(const ZORString& iAttrPath,
                                                const ZORListValZORString& iVisibleNames) override;
  [[nodiscard]] HRESULT BuildWidgets() override;
  // Reloads the widgets of the named attributes (all for an empty list) from the component.
  [[nodiscard]] HRESULT UpdateFrame(const ZORListValZORString& iAttrNames) override;

  // Declares combined attributes: combined name i shows switch i and optional value i. All
  // three lists have the same size; a name already declared fails the call. Before BuildWidgets.
  [[nodiscard]] virtual HRESULT SetOptionalAttributes(
      const ZORListValZORString& iCombinedAttrNames, const ZORListValZORString& iBooleanAttrNames,
      const ZORListValZORString& iOptionalAtrrNames);
  // Shows a boolean or enumerated integer as two radio buttons; iParam 2 selects the radio
  // box's alternative arrangement. Before BuildWidgets.
  [[nodiscard]] virtual HRESULT SetRadioButtonParams(const ZORUnicodeString& iAttrName, int iParam);

  // Button 1 or 2 of a radio-form attribute, or null.
  ZORVidCtlRadioButton* GetRadioButton(const ZORString& iAttrName, int iIndex) const;
  // The spec object that holds the basic component, or null.
  ZORISpecObject_var GetFeature();

  // The attribute key of the component named iCompName.
  [[nodiscard]] HRESULT GetSubComponent(const ZORString& iCompName, ZORISpecAttrKey_var& oSubComp);

 protected:
  [[nodiscard]] HRESULT GetOrderedListOfAllAttributes(
      ZORListValZORString& oAttrNames) const override;
  [[nodiscard]] HRESULT SetSpecifiedReadOnlyAttributes(
      unsigned char iReadOnly, const ZORListValZORString& iAttrNames) override;
  // Recomputes the forced read-only attributes: formula-driven values (with
  // QEL_KW_FORMULAS) and optional values whose switch is off.
  [[nodiscard]] HRESULT SetWidgetsState() override;

  // The spacing between the rows' cells, in pixels.
  virtual int GetFrameCellSpacing() const;
  // Creates the widgets of one attribute in row iYlocation of iParentFrame.
  [[nodiscard]] virtual HRESULT CreateWidget(const ZORString& iAttrName,
                                             const ZORListValZORString& iLastNames,
                                             const ZORListValZORString& iExclLastNames,
                                             int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                             int iYlocation, unsigned char iIsOptionalValue);
  // Hook for derived frames to adjust the formula read-only (ioForced) and editable lists.
  [[nodiscard]] virtual HRESULT ModifyForcedReadOnlyAndEditableLists(
      ZORListValZORString& ioForced, ZORListValZORString& ioEditable) const;
  // The grid that receives the rows: the frame itself.
  virtual ZORVidLayGrid* GetParentFrame();

  // Whether the optional value switched by iBoolAttrName is read-only (its switch is off).
  [[nodiscard]] HRESULT GetOptionalValueReadOnlyState(const ZORString& iBoolAttrName,
                                                      unsigned char& oReadOnly) const;
  // Replaces each combined name by its switch and its optional value; drops switches and
  // optional values named directly.
  void ExpandCombinedAttributeNames(const ZORListValZORString& iAttrNames,
                                    ZORListValZORString& oAttrNames) const;
  // Refills the combo of an enumerated integer with the named values (all for an empty list).
  [[nodiscard]] HRESULT ChangeIntegerWidgetVisibility(const ZORString& iAttrName,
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
  [[nodiscard]] HRESULT CreateBooleanWidget(const ZORString& iAttrName, int& ioCBIndex,
                                            ZORVidLayGrid* iParentFrame, int iYlocation,
                                            unsigned char iIsOptionalValue, unsigned char iUnused);
  [[nodiscard]] HRESULT CreateDoubleWidget(const ZORString& iAttrName, int& ioCBIndex,
                                           ZORVidLayGrid* iParentFrame, int iYlocation,
                                           unsigned char iIsOptionalValue);
  [[nodiscard]] HRESULT CreateIntegerWidget(const ZORString& iAttrName,
                                            const ZORListValZORString& iLastNames, int& ioCBIndex,
                                            ZORVidLayGrid* iParentFrame, int iYlocation,
                                            unsigned char iIsOptionalValue);
  [[nodiscard]] HRESULT CreateStringWidget(const ZORString& iAttrName, int& ioCBIndex,
                                           ZORVidLayGrid* iParentFrame, int iYlocation,
                                           unsigned char iIsOptionalValue);
  [[nodiscard]] HRESULT CreateFeatureWidget(const ZORString& iAttrName,
                                            const ZORListValZORString& iLastNames,
                                            const ZORListValZORString& iExclLastNames,
                                            int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                            int iYlocation, unsigned char iIsOptionalValue);
  [[nodiscard]] HRESULT CreateOptionalWidget(const ZORString& iAttrName,
                                             const ZORListValZORString& iLastNames,
                                             const ZORListValZORString& iExclLastNames,
                                             int& ioCBIndex, ZORVidLayGrid* iParentFrame,
                                             int iYlocation);

  // The key of iAttrName and, with oValue, its value object (both checked non-null).
  [[nodiscard]] HRESULT GetAttribute(const ZORString& iAttrName, ZORISpecAttrKey_var& oKey,
                                     ZORBaseUnknown_var* oValue);
  // Creates the row of iAttrName in editor form iForm (an entry of the editor-kind table) in
  // row iYlocation of iParentFrame, and keeps it; the row numbered ioCBIndex, which moves on.
  [[nodiscard]] HRESULT CreateRowOfForm(int iForm, const ZORString& iAttrName,
                                        const ZORISpecAttrKey_var& iKey,
                                        const ZORBaseUnknown_var& iValue,
                                        const ZORListValZORString* iLastNames,
                                        const ZORListValZORString* iExclLastNames, int& ioCBIndex,
                                        ZORVidLayGrid* iParentFrame, int iYlocation,
                                        unsigned char iIsOptionalValue);
  // Creates one attribute's widgets; when that fails part-way nothing of it remains.
  bool CreateRow(int iPosition, int& ioCBIndex, ZORVidLayGrid* iParentFrame, int iRow);
  // Value-changed notification from the frame to itself for one of its widgets.
  void SendValueChanged(ZORVidWidget* ipWidget);
  // What an edit in the row of client data iData asks (read through its editor kind), done.
  void Edit(ZORCallbackData iData, ZORCommand* ipSender);
  // The commit path of the value handlers: read the stored value, write iNewValue when it
  // differs (a refused write reloads the attribute's widgets), reload what a switch governs,
  // update the read-only states and report the edit. Value gives the type, read and write.
  template <class Value>
  void CommitValue(const ZORString& iAttrName, const typename Value::Type& iNewValue,
                   ZORVidWidget* ipSender);
  // The last steps of every accepted edit: read-only states, then the value-changed report.
  void ReportEdit(ZORVidWidget* ipSender);
  // Reloads one attribute's widgets after a refused write, so they show the stored value.
  void RestoreShownValue(const ZORString& iAttrName);

  ZORISamBasicComponent_var _spBasicComponent;
  // The component seen as a spec object (null when it is none), read once.
  ZORISpecObject_var _spSpecObject;
  // Mirrors of the rows, written when a row is kept.
  ZORListValZORBaseUnknown_var _attrKeys;
  ZORListValZORBaseUnknown_var _attrWidgets;
  // Attribute name -> key of the component (held), filled on first use. Flat: a panel looks
  // every attribute up, and the keys never change once filled.
  QELFeaFlatMap<ZORString, ZORISpecAttrKey_var> _attrNameComponentMap;
  ZORListValZORString _firstNames;
  ZORListValZORListValZORString _lastNames;
  ZORListValZORListValZORString _exclLastNames;
  // Attribute name -> identifier of its focus-in, focus-out and value-changed callback (radio
  // buttons: name + "Rad1" and name + "Rad2"): mirrors the rows write as they are kept and
  // taken back, the newest last; flat, as a panel writes one entry per callback.
  QELFeaFlatMap<ZORString, int> _focusInCallbacks;
  QELFeaFlatMap<ZORString, int> _focusOutCallbacks;
  QELFeaFlatMap<ZORString, int> _valueChangedCallbacks;
  ZORListValZORString _combinedAttrNames;
  ZORListValZORString _booleanAttrNames;
  ZORListValZORString _optionalAtrrNames;
  QELFeaMapOfUnicodeStringToInt _radioButtonParams;

  // The rows of the created attributes (each row's widgets, callbacks and kind-specific state;
  // _attrKeys, _attrWidgets and the callback maps mirror them) and the other private state.
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
