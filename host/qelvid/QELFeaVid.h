// Sibling widget wrappers: frame widgets, their factory, literals, texts, notices, units.
//
// The widgets the module's frames build, a factory that creates them in place, the magnitude value
// editors (literals), widget texts from message catalogs, error notices and small unit and colour
// services.
//
// Literal editing (QELExsVidLiteral): the value is stored in SI and shown in the current unit
// of its magnitude ("5 mm"). The user types a number, optionally followed by a unit symbol of
// the magnitude; a bare number is read in the current unit. The literal sends, from itself:
// focus-in when the user enters it; on leaving, modify-feature (when the typed text read as a
// value and was stored) then exit-edit-mode. Text that does not read, or a value the bound
// parameter refuses (a formula drives it), is refused: the typed text stays in the editor,
// GetInputError tells why (GetInputErrorAndUnits adds, for text that does not read, the units
// the magnitude takes), no modify-feature is sent
// and the stored value is unchanged. The refusal lasts until an accepted edit, a change of the
// stored value, or RestoreValue (the user's Escape), which shows the stored value again.
#pragma once

#include "ZORFeature.h"
#include "ZORVid.h"

// ---------------------------------------------------------------------------------------------
// Plain wrappers.

class QELFeaVidLabel : public ZORVidCtlLabel {
  ZOR_DECLARE_CLASS(QELFeaVidLabel)
 public:
  explicit QELFeaVidLabel(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString(),
                          const ZORUnicodeString& iText = ZORUnicodeString());
};

// Text editor holding a text (data type 0) or an integer (data type 1). An integer editor
// refuses typed text that is not an integer (the previous text comes back, no modify).
class QELFeaVidEditor : public ZORVidCtlEditor {
  ZOR_DECLARE_CLASS(QELFeaVidEditor)
 public:
  static constexpr int TextType = 0;
  static constexpr int IntegerType = 1;

  explicit QELFeaVidEditor(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString());

  // Other values are ignored.
  void SetDataType(int iType);
  int GetDataType() const { return _dataType; }
  void SetIntegerValue(int iValue);
  // The text read as an integer; 0 when it reads as none.
  int GetIntegerValue() const;

  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  bool AcceptUserText(ZORUnicodeString& ioText) override;

 private:
  int _dataType = TextType;
};

class QELExsVidLineEditor : public ZORVidCtlLineEditor {
  ZOR_DECLARE_CLASS(QELExsVidLineEditor)
 public:
  explicit QELExsVidLineEditor(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString());
};

// Combo box of image-and-label lines.
class QELFeaVidComboBox : public ZORVidCtlComboBox {
  ZOR_DECLARE_CLASS(QELFeaVidComboBox)
 public:
  explicit QELFeaVidComboBox(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString());
};

// Check box. It is its own button: GetButton() answers this widget, whose title, check state
// and click notification are the box's.
class QELFeaVidCheckBox : public ZORVidCtlCheckBox {
  ZOR_DECLARE_CLASS(QELFeaVidCheckBox)
 public:
  explicit QELFeaVidCheckBox(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString());
  ZORVidCtlPushButton* GetButton() { return this; }
};

class QELFeaVidPushButton : public ZORVidCtlPushButton {
  ZOR_DECLARE_CLASS(QELFeaVidPushButton)
 public:
  explicit QELFeaVidPushButton(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString(),
                               const ZORUnicodeString& iTitle = ZORUnicodeString());
};

// A layer holding one content grid ("Content", made with the container).
class QELFeaVidContainer : public ZORVidLayLayer {
  ZOR_DECLARE_CLASS(QELFeaVidContainer)
 public:
  explicit QELFeaVidContainer(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString());
  ZORVidLayGrid* GetContent() const;

 private:
  ZORBaseUnknown_WR _content;
};

// A group of radio buttons laid out in the content grid, side by side (iHorizontal) or one
// under the other; iFramed draws a frame around them, iSpacing is the content's cell spacing.
// The buttons are exclusive. A read-only radio box refuses clicks on its buttons.
class QELFeaVidRadioBox : public QELFeaVidContainer {
  ZOR_DECLARE_CLASS(QELFeaVidRadioBox)
 public:
  explicit QELFeaVidRadioBox(ZORCommand* iParent = nullptr, const ZORString& iName = ZORString(),
                             unsigned char iHorizontal = 0, unsigned char iFramed = 0,
                             int iSpacing = 0);

  // A new button after the others; null for an empty name.
  ZORVidCtlRadioButton* AddRadioButton(const ZORString& iName, const ZORUnicodeString& iText,
                                       unsigned char iEnabled = 1);
  int GetRadioButtonCount() const { return static_cast<int>(_buttons.size()); }
  // Button 1..count, or null.
  ZORVidCtlRadioButton* GetRadioButton(int iPosition) const;
  unsigned char GetHorizontalFlag() const { return _horizontal; }
  unsigned char GetFramedFlag() const { return _framed; }

  void DescribeState(std::vector<std::string>& oFields) const override;

 private:
  unsigned char _horizontal;
  unsigned char _framed;
  std::vector<ZORBaseUnknown_WR> _buttons;
};

// ---------------------------------------------------------------------------------------------
// Magnitude value editors.

// Literal: a control whose embedded grid (GetEmbeddedGrid, also its embedded widget) holds the
// line editor the user types in as its first widget. It edits a knowledge parameter bound
// with SetNveParm, or its own value when unbound. See the header comment for the user's edit.
class QELFeaVidLiteral;
class QELExsVidLiteral : public ZORVidCtl {
  ZOR_DECLARE_CLASS(QELExsVidLiteral)
 public:
  QELExsVidLiteral();
  QELExsVidLiteral(ZORCommand* iParent, const ZORString& iName);
  ~QELExsVidLiteral() override;

  // Binds the literal to a parameter (null unbinds, keeping the value shown). The literal then
  // shows the parameter's value and follows its changes; the user's edits write it.
  virtual HRESULT SetNveParm(ZORINveParm* iParm);
  ZORINveParm* GetNveParm() const { return _parm.get(); }
  // Gives the literal a new parameter of that magnitude, holding the literal's value.
  // E_INVALIDARG (nothing changed) for an unknown magnitude.
  HRESULT SetMagnitude(const ZORString& iMagnitude);
  // The magnitude of the bound parameter, or null.
  ZORINveMagnitude_var GetMagnitude() const;
  ZORString GetMagnitudeName() const;
  // The unit values are shown in (the magnitude's current unit for the scale), or null.
  ZORINveUnit_var GetCurrentUnit() const;
  void SetScale(ZORNveScale iScale);
  ZORNveScale GetScale() const { return _scale; }

  // The value in SI. Setting it writes the bound parameter when it differs (no notification).
  HRESULT SetValue(double iValue);
  double GetValue() const;
  // The text shown ("5 mm").
  ZORUnicodeString GetText() const;
  // Why the text shown was refused; empty when the text shows the stored value.
  const ZORUnicodeString& GetInputError() const { return _inputError; }
  // The same, followed for text that does not read by the units typed values may carry:
  // "\"GPA\" is not a unit of PRESSURE (units: Pa kPa MPa ...)".
  ZORUnicodeString GetInputErrorAndUnits() const;
  // Drops a refused text: the stored value is shown again.
  void RestoreValue();
  // The unit symbols typed values may carry ("Pa kPa MPa"), empty without magnitude.
  ZORUnicodeString GetAcceptedUnits() const;

  ZORNotification* GetFocusInNotification() const {
    return ZORVidLazyNotification(_focusIn, "FocusIn");
  }
  ZORNotification* GetExitEditModeNotification() const {
    return ZORVidLazyNotification(_exitEditMode, "ExitEditMode");
  }
  ZORNotification* GetModifyFeatureNotification() const {
    return ZORVidLazyNotification(_modifyFeature, "ModifyFeature");
  }

  // Adds an entry to the literal's context menu (one reference held).
  void AppendCustomMenuItem(ZORVidAction* iAction) { AppendContextMenuItem(iAction); }

  ZORVidLayGrid* GetEmbeddedGrid() const;
  ZORVidCtlLineEditor* GetLineEditor() const;
  // Places the literal in its father grid; E_FAIL when its father is no grid.
  HRESULT SetConstraints(const ZORVidLayGridConstraints& iConstraints);

  ZORVidWidget* GetFocusProxy() override;
  void DescribeState(std::vector<std::string>& oFields) const override;
  bool DumpChildren() const override { return false; }

 protected:
  bool AnalyseOwnNotification(ZORCommand* iSender, ZORNotification* iNotification) override;

 private:
  void Build();
  void Refresh();
  // Shows the stored value, dropping a refusal.
  void ShowStored();
  void OnEditorModify();
  // Reads typed text as an SI value; false with the reason in oError.
  bool ReadText(const ZORUnicodeString& iText, double& oValue, ZORUnicodeString& oError) const;
  // Tells the listeners (the holding control's first) that the input error changed.
  void NotifyInputError();
  friend class QELFeaVidLiteral;

  ZORINveParm_var _parm;
  int _parmListener = 0;
  double _value = 0.0;  // when unbound
  ZORNveScale _scale = ZORNveScaleNormal;
  ZORUnicodeString _inputError;
  bool _unreadable = false;  // the refused text did not read (as opposed to a refused write)
  ZORBaseUnknown_WR _grid;
  ZORBaseUnknown_WR _editor;
  QELFeaVidLiteral* _outer = nullptr;  // the control holding this literal, while it lives
  mutable ZORVidNotification_var _focusIn, _exitEditMode, _modifyFeature;  // made on first use
};

// The module's literal: a control whose embedded widget is a QELExsVidLiteral ("Literal")
// doing the editing; it relays the inner literal's notifications as its own and forwards the
// editing calls to it. iReadOnly makes it read-only from the start.
class QELFeaVidLiteral : public ZORVidCtl {
  ZOR_DECLARE_CLASS(QELFeaVidLiteral)
 public:
  QELFeaVidLiteral(ZORCommand* iParent, const ZORString& iName,
                   const ZORString& iMagnitude = ZORString(), unsigned char iReadOnly = 0,
                   double iValue = 0.0);
  ~QELFeaVidLiteral() override;

  QELExsVidLiteral* GetLiteral() const;

  HRESULT SetNveParm(ZORINveParm* iParm);
  ZORINveParm* GetNveParm() const;
  HRESULT SetMagnitude(const ZORString& iMagnitude);
  ZORString GetMagnitudeName() const;
  HRESULT SetValue(double iValue);
  double GetValue() const;
  ZORUnicodeString GetText() const;
  ZORUnicodeString GetInputError() const;
  void RestoreValue();

  ZORNotification* GetFocusInNotification() const {
    return ZORVidLazyNotification(_focusIn, "FocusIn");
  }
  ZORNotification* GetExitEditModeNotification() const {
    return ZORVidLazyNotification(_exitEditMode, "ExitEditMode");
  }
  ZORNotification* GetModifyFeatureNotification() const {
    return ZORVidLazyNotification(_modifyFeature, "ModifyFeature");
  }

  void AppendCustomMenuItem(ZORVidAction* iAction);
  std::vector<ZORVidAction*> GetContextMenuItems() const override;
  HRESULT SetConstraints(const ZORVidLayGridConstraints& iConstraints);

  ZORVidWidget* GetFocusProxy() override;
  void DescribeState(std::vector<std::string>& oFields) const override;
  bool DumpChildren() const override { return false; }

 protected:
  bool AnalyseOwnNotification(ZORCommand* iSender, ZORNotification* iNotification) override;

 private:
  friend class QELExsVidLiteral;  // reports its refusals as this control's
  ZORBaseUnknown_WR _literal;
  mutable ZORVidNotification_var _focusIn, _exitEditMode, _modifyFeature;  // made on first use
};

// ---------------------------------------------------------------------------------------------
// Factory: each Create makes the widget as a child of iParent and places it with iCell when
// iParent is a grid. Null when iParent is not a widget or iCell is invalid.
class QELFeaVidWidgetFactory {
 public:
  static QELFeaVidLabel* CreateLabel(ZORCommand* iParent, const ZORString& iName,
                                     const ZORVidLayGridConstraints& iCell);
  static QELFeaVidEditor* CreateEditor(ZORCommand* iParent, const ZORString& iName,
                                       const ZORVidLayGridConstraints& iCell);
  static QELFeaVidComboBox* CreateComboBox(ZORCommand* iParent, const ZORString& iName,
                                           const ZORVidLayGridConstraints& iCell);
  static QELFeaVidCheckBox* CreateCheckBox(ZORCommand* iParent, const ZORString& iName,
                                           const ZORVidLayGridConstraints& iCell);
  static ZORVidCtlExpander* CreateZORVidCtlExpander(const ZORCommand* iParent,
                                                    const ZORString& iName,
                                                    const ZORVidLayGridConstraints& iCell);
  // Without a cell the expander is created unplaced.
  static ZORVidCtlExpander* CreateZORVidCtlExpander(const ZORCommand* iParent,
                                                    const ZORString& iName);
};

// ---------------------------------------------------------------------------------------------
// Widget texts of a message catalog, by widget name: "<name>.Title" is the title of a control
// (label, button, expander...), "<name>.Help" the help text of any widget.
class QELFeaVidWidgetResources {
 public:
  explicit QELFeaVidWidgetResources(const ZORString& iCatalog) : _catalog(iCatalog) {}
  const ZORString& GetCatalog() const { return _catalog; }

  bool HasText(const ZORString& iWidgetName, const ZORString& iSuffix = "Title") const;
  // The text of "<widget name>.<suffix>", empty when the catalog has none.
  ZORUnicodeString GetText(const ZORString& iWidgetName, const ZORString& iSuffix = "Title") const;
  // Gives the widget the texts its name has in the catalog; answers how many it got. Texts
  // the catalog lacks leave the widget as it is.
  int Initialize(ZORVidWidget* iWidget) const;

 private:
  ZORString _catalog;
};

// Error notices shown to the user.
class QELFeaVidNotify {
 public:
  // Shows a modal error notice (title and text from the catalog; the key itself when the
  // catalog lacks it) and waits for the user to close it. Answers S_OK once it was shown.
  // The iParamCount texts of iParams replace the message's parameters /p1, /p2...
  static HRESULT DisplayError(const ZORString& iMessageKey, const ZORString& iTitleKey,
                              const ZORString& iCatalog, const ZORUnicodeString* iParams = nullptr,
                              int iParamCount = 0);
};

class QELExsVidUnitUtils {
 public:
  // The unit scale of the model that holds iObject; the normal scale for null or an object
  // outside any model.
  static ZORNveScale GetScaleFromObject(ZORBaseUnknown* iObject);
};

class QELFeaVidUtilities {
 public:
  // Reads the resource iKey of catalog iCatalog as a colour "R G B" (blanks, commas or
  // semicolons between three integers 0..255) into oRGB. S_OK when read; E_FAIL when the key
  // is missing; E_INVALIDARG when its value is no such colour. oRGB is unchanged on failure.
  static HRESULT GetColorFromResource(const ZORString& iCatalog, const ZORString& iKey,
                                      int oRGB[3]);
};
