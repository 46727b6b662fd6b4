// Host widget toolkit: a headless widget tree whose state is exact and observable.
//
// Every widget is a command. Its father owns it and is the route of its notifications: what a
// widget sends to itself (SendNotification(this, n)) travels up the command tree to whoever
// registered AddAnalyseNotificationCB(widget, widget->GetXxxNotification(), ...). Each widget
// owns its notification objects; they live as long as the widget.
//
// A widget is laid out in its layout parent (GetParentWidget), which is its father when the
// father is a widget. Placing a widget in a container (ZORVidLayGrid::SetConstraints, embedding
// it in a control, adding it as a tab page) makes the container its father and layout parent,
// except for a widget owned by a command that is not a widget (a state command's frame): the
// container becomes its layout parent only, and the command stays its owner and notification
// route. Showing, enabling, read-only state, user actions, iteration and the dump follow the
// layout parent. A widget without a father is laid out nowhere.
//
// Programmatic setters never send notifications. User actions go through ZORVidUser, which
// acts as a user would and fires the notifications a real toolkit fires, in its order. A
// rendering backend observes state through the change listeners of each widget and drives
// the tree through ZORVidUser.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ZORBase.h"
#include "ZORCommand.h"

class ZORVidWidget;
class ZORVidAction;
ZOR_DECLARE_VAR(ZORVidAction)

// A notification sent by a widget; its kind names what happened ("Click", "Select",
// "EditFocusIn", "EditFocusOut", "EditModify", "Expand", "PageSelect", ...).
class ZORVidNotification : public ZORNotification {
  ZOR_DECLARE_CLASS(ZORVidNotification)
 public:
  explicit ZORVidNotification(const ZORString& iKind = ZORString()) : _kind(iKind) {}
  const ZORString& GetKind() const { return _kind; }

 private:
  ZORString _kind;
};
ZOR_DECLARE_VAR(ZORVidNotification)

// A widget's notification made on first use (widgets the user never acts on make none), then
// kept for the widget's life.
inline ZORNotification* ZORVidLazyNotification(ZORVidNotification_var& ioHeld, const char* iKind) {
  if (!ioHeld) ioHeld = ZORVidNotification_var::Adopt(new ZORVidNotification(iKind));
  return ioHeld.get();
}

// Called after a widget's state changed; iWhat names the state ("Visible", "Enable",
// "ReadOnly", "Title", "Text", "Value", "Check", "Lines", "Select", "Layout", "Expanded",
// "Pages", "Menu", "Focus", ...). "Children": a widget was attached to this one or left it (it
// may still be under construction, so a backend looks at the children later). "Destroyed": the
// widget's destructor runs; only its address may be used.
using ZORVidChangeListener = std::function<void(ZORVidWidget* iWidget, const ZORString& iWhat)>;

// The states a change names, for listeners that act on some of them; Other stands for a name
// of none listed here.
enum class ZORVidChange {
  Other,
  Visible,
  Enable,
  ReadOnly,
  Title,
  Text,
  Value,
  Check,
  Lines,
  Select,
  Layout,
  Expanded,
  Pages,
  Menu,
  Focus,
  Help,
  Icon,
  Type,
  Stretch,
  Filter,
  InputError,
  Refused,
  Children,
  Destroyed,
  Rows,
  Model,
  Columns,
  Cells,
};
// The name a listener receives for iChange ("" for Other).
const char* ZORVidChangeName(ZORVidChange iChange);
// The change that iWhat names.
ZORVidChange ZORVidChangeOf(const ZORString& iWhat);

// The kinds of user action a widget may accept (see ZORVidUser).
enum class ZORVidUserAction { Focus, Type, Click, Select, Step };

// Keys a view of cells answers (ZORVidUser::Key): Enter, Tab and Backtab move down, right and
// left (wrapping to the next or previous row), the arrows move, the Shift arrows extend the
// selected range, Delete clears the selected cells, Escape cancels the edit in progress, F2
// edits the current cell, CtrlEnter and CtrlShiftEnter insert an empty row below and above.
enum class ZORVidKey {
  Enter,
  Tab,
  Backtab,
  Up,
  Down,
  Left,
  Right,
  ShiftUp,
  ShiftDown,
  ShiftLeft,
  ShiftRight,
  Delete,
  Escape,
  F2,
  CtrlEnter,
  CtrlShiftEnter,
};
// "Enter", "Tab", ... as the enumerators are spelled; false for another name.
bool ZORVidKeyFromName(const std::string& iName, ZORVidKey& oKey);
const char* ZORVidKeyName(ZORVidKey iKey);

// ---------------------------------------------------------------------------------------------
// Base of all widgets.
class ZORVidWidget : public ZORCommand {
  ZOR_DECLARE_CLASS(ZORVidWidget)
 public:
  explicit ZORVidWidget(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidWidget() override;

  // The container the widget is laid out in: the father when it is a widget, else the
  // container it was placed in; null without either, and for a widget without a father.
  ZORVidWidget* GetParentWidget() const;
  // The widgets laid out in this one, in the order they were attached.
  std::vector<ZORVidWidget*> GetChildWidgets() const;
  // How many GetChildWidgets() would answer, without building the list.
  size_t GetChildWidgetCount() const;
  // True when no widget is laid out in this one, so that it holds none (no embedded widget, no
  // content): a test that reads no child.
  bool LaysOutNoWidget() const { return _layoutChildren.empty(); }

  // Flags. Defaults: visible, laid out when invisible (a hidden widget keeps its space),
  // enabled, editable.
  void SetVisibleFlag(unsigned char iVisible);
  unsigned char GetVisibleFlag() const { return _visible; }
  void SetLayoutWhenUnvisibleFlag(unsigned char iLayout);
  unsigned char GetLayoutWhenUnvisibleFlag() const { return _layoutWhenUnvisible; }
  void SetEnableFlag(unsigned char iEnable);
  unsigned char GetEnableFlag() const { return _enabled; }
  // A read-only widget shows its value but refuses every user action, and so does everything
  // inside it.
  void SetReadOnlyFlag(unsigned char iReadOnly);
  unsigned char GetReadOnlyFlag() const { return _readOnly; }

  // Requested minimum size in pixels (0 = no request; negative values count as 0).
  void SetMinimumDimensions(float iWidth, float iHeight);
  void GetMinimumDimensions(float& oWidth, float& oHeight) const;

  void SetHelpText(const ZORUnicodeString& iText);
  const ZORUnicodeString& GetHelpText() const;

  // True when the widget and every parent widget are visible, and each parent shows the
  // widget it holds (see ShowsChild).
  bool IsShown() const;
  // True when the user can act on the widget: shown, it and every parent widget enabled and
  // not read-only, and neither they nor its owners waiting for destruction.
  bool IsInteractive() const;
  // Whether this widget currently shows iChild, one of the widgets laid out in it (a collapsed
  // expander hides its content, a tab shows only its selected page).
  virtual bool ShowsChild(const ZORVidWidget* /*iChild*/) const { return true; }

  // Context menu entries (one reference held per entry), in order.
  void AppendContextMenuItem(ZORVidAction* iAction);
  virtual std::vector<ZORVidAction*> GetContextMenuItems() const;

  // Change listeners, called after each state change. Answers a cookie, never 0.
  int AddChangeListener(ZORVidChangeListener iListener);
  void RemoveChangeListener(int iCookie);

  // One "key=value" (or bare flag) field per piece of state that differs from the default,
  // for the tree dump. Derived widgets append theirs after their base's.
  virtual void DescribeState(std::vector<std::string>& oFields) const;
  // False for composite widgets shown as one line in the dump (their inner widgets hidden).
  virtual bool DumpChildren() const { return true; }
  // Lines the dump prints below the widget's own line (each starting with iIndent): the
  // content of views that are more than one state line (a table's columns and rows).
  virtual void DumpContent(const std::string& /*iIndent*/, std::string& /*ioText*/) const {}

  // The widget that takes the keyboard when the user aims at this one (itself by default; a
  // composite editor answers its inner editor).
  virtual ZORVidWidget* GetFocusProxy() { return this; }
  // Whether the widget accepts a kind of user action at all (its state aside).
  virtual bool AcceptsUserAction(ZORVidUserAction /*iAction*/) const { return false; }

 protected:
  void NotifyChanged(const ZORString& iWhat);
  void OnFatherChanged(ZORCommand* iOldFather) override;
  // Lays iWidget out in iContainer (see the top of this file); false, changing nothing, when
  // either is null or the container lies inside the widget.
  static bool PlaceInLayout(ZORVidWidget* iContainer, ZORVidWidget* iWidget);

  // User-action hooks, run by ZORVidUser once it has checked the widget accepts the action.
  friend class ZORVidUser;
  virtual void UserFocusIn() {}
  // Leaving the widget: commit what was typed, then report the focus loss.
  virtual void UserFocusOut() {}
  // The focus left a widget the user can no longer reach: drop what was typed, fire nothing.
  virtual void UserAbandon() {}
  // Replaces the edited text; false when the text is refused.
  virtual bool UserType(const ZORUnicodeString& /*iText*/) { return false; }
  virtual void UserClick() {}
  virtual bool UserSelect(int /*iIndex*/) { return false; }
  virtual void UserStep(int /*iSteps*/) {}
  // Cells of views (0-based rows, column names): a right-click that builds the widget's
  // context menu for that cell, a selection of rows (the last one clicked), typing into a
  // cell. False when the widget has no such cell or refuses the action.
  virtual bool UserCellMenu(int /*iRow*/, const ZORString& /*iColumn*/) { return false; }
  virtual bool UserSelectRows(const ZORRawCollint& /*iRows*/, const ZORString& /*iColumn*/) {
    return false;
  }
  virtual bool UserTypeCell(int /*iRow*/, const ZORString& /*iColumn*/,
                            const ZORUnicodeString& /*iText*/) {
    return false;
  }
  // A key pressed in a view of cells, text typed into its current cell (starting an edit), a
  // range of cells selected (the current cell first, the other corner second), a right-click
  // on a column's header.
  virtual bool UserKey(ZORVidKey /*iKey*/) { return false; }
  virtual bool UserKeyText(const ZORUnicodeString& /*iText*/) { return false; }
  virtual bool UserSelectCells(int /*iRow*/, const ZORString& /*iColumn*/, int /*iToRow*/,
                               const ZORString& /*iToColumn*/) {
    return false;
  }
  virtual bool UserHeaderMenu(const ZORString& /*iColumn*/) { return false; }

 private:
  friend class ZORVidLayGrid;
  void SetLayoutParent(ZORVidWidget* iParent);
  void DropCell();
  // Plain pointers: each side clears its entry in the other when it is destroyed.
  ZORVidWidget* _layoutParent = nullptr;
  std::vector<ZORVidWidget*> _layoutChildren;
  unsigned char _visible = 1;
  unsigned char _layoutWhenUnvisible = 1;
  unsigned char _enabled = 1;
  unsigned char _readOnly = 0;
  // The state most widgets never set (minimum size, help text, menu, change listeners), made
  // when first set: a panel holds thousands of widgets.
  struct Extras;
  Extras& MakeExtras();
  std::unique_ptr<Extras> _extras;
  // Cell in the parent grid (valid only while _placed).
  bool _placed = false;
  int _cell[4] = {0, 0, 1, 1};
  unsigned char _attach[4] = {1, 1, 1, 1};
};

// Safe conversion of an object to a widget (null when it is none).
inline ZORVidWidget* ZORVidCastToWidget(ZORBaseUnknown* iObject) {
  return ZORCast<ZORVidWidget>(iObject);
}

// ---------------------------------------------------------------------------------------------
// Menu action: text, icon, record name (the name under which a recorder logs its use), an
// enable flag, and Run, called when the user picks the entry. The base Run calls the run
// callback when one is set.
class ZORVidAction : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORVidAction)
 public:
  ZORVidAction() = default;
  explicit ZORVidAction(const ZORUnicodeString& iText) : _text(iText) {}

  void SetText(const ZORUnicodeString& iText) { _text = iText; }
  const ZORUnicodeString& GetText() const { return _text; }
  void SetIconName(const ZORString& iIcon) { _icon = iIcon; }
  const ZORString& GetIconName() const { return _icon; }
  void SetRecordName(const ZORString& iName) { _recordName = iName; }
  const ZORString& GetRecordName() const { return _recordName; }
  void SetEnableFlag(unsigned char iEnable) { _enabled = iEnable; }
  unsigned char GetEnableFlag() const { return _enabled; }
  void SetRunCallback(std::function<void()> iRun) { _run = std::move(iRun); }

  virtual void Run();

 private:
  ZORUnicodeString _text;
  ZORString _icon;
  ZORString _recordName;
  unsigned char _enabled = 1;
  std::function<void()> _run;
};

// ---------------------------------------------------------------------------------------------
// Layouts.

// Iterator over widgets, a snapshot taken when it was made; widgets destroyed since are
// skipped. Made by a collection with one reference that the caller releases.
class ZORVidLayIterator : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORVidLayIterator)
 public:
  explicit ZORVidLayIterator(const std::vector<ZORVidWidget*>& iWidgets);
  // The next widget, or null at the end.
  ZORVidWidget* Next();
  void Reset() { _next = 0; }

 private:
  std::vector<ZORBaseUnknown_WR> _widgets;
  size_t _next = 0;
};
ZOR_DECLARE_VAR(ZORVidLayIterator)

// A widget that lays out its children.
class ZORVidLayCollection : public ZORVidWidget {
  ZOR_DECLARE_CLASS(ZORVidLayCollection)
 public:
  explicit ZORVidLayCollection(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  // A new iterator over the child widgets in attachment order; the caller releases it.
  virtual ZORVidLayIterator* GetIterator() const;
  // Asks the backend to lay the children out again (listeners see "Layout").
  void UpdateLayout() { NotifyChanged("Layout"); }
};

// Cell of a child in a grid: column, row, spans, and the sides of the cell the child is
// attached to (left, right, top, bottom). A child attached to both sides of a direction
// stretches in it.
class ZORVidLayGridConstraints : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORVidLayGridConstraints)
 public:
  ZORVidLayGridConstraints() = default;
  ZORVidLayGridConstraints(int iColumn, int iRow, int iColumnSpan = 1, int iRowSpan = 1,
                           unsigned char iAttachLeft = 1, unsigned char iAttachRight = 1,
                           unsigned char iAttachTop = 1, unsigned char iAttachBottom = 1)
      : column(iColumn),
        row(iRow),
        columnSpan(iColumnSpan),
        rowSpan(iRowSpan),
        attachLeft(iAttachLeft),
        attachRight(iAttachRight),
        attachTop(iAttachTop),
        attachBottom(iAttachBottom) {}
  ZORVidLayGridConstraints(const ZORVidLayGridConstraints& o)
      : ZORBaseUnknown(o),
        column(o.column),
        row(o.row),
        columnSpan(o.columnSpan),
        rowSpan(o.rowSpan),
        attachLeft(o.attachLeft),
        attachRight(o.attachRight),
        attachTop(o.attachTop),
        attachBottom(o.attachBottom) {}
  ZORVidLayGridConstraints& operator=(const ZORVidLayGridConstraints& o);

  // Column and row at least 0, spans at least 1.
  bool IsValid() const { return column >= 0 && row >= 0 && columnSpan >= 1 && rowSpan >= 1; }
  friend bool operator==(const ZORVidLayGridConstraints& a, const ZORVidLayGridConstraints& b);

  int column = 0;
  int row = 0;
  int columnSpan = 1;
  int rowSpan = 1;
  unsigned char attachLeft = 1;
  unsigned char attachRight = 1;
  unsigned char attachTop = 1;
  unsigned char attachBottom = 1;
};

// Iterator over a grid's placed children row by row: by row, then column, then attachment
// order. Children that were never placed are not given.
class ZORVidLayGridRowIterator : public ZORVidLayIterator {
  ZOR_DECLARE_CLASS(ZORVidLayGridRowIterator)
 public:
  explicit ZORVidLayGridRowIterator(const std::vector<ZORVidWidget*>& iWidgets)
      : ZORVidLayIterator(iWidgets) {}
};

// Grid layout: children placed in cells; columns and rows with weights share spare space.
class ZORVidLayGrid : public ZORVidLayCollection {
  ZOR_DECLARE_CLASS(ZORVidLayGrid)
 public:
  explicit ZORVidLayGrid(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());

  // Space between cells in pixels (negative values count as 0).
  void SetCellSpacing(int iSpacing);
  int GetCellSpacing() const { return _cellSpacing; }
  // Weights are at least 0; a negative index or weight is ignored.
  void SetColumnWeight(int iColumn, float iWeight);
  float GetColumnWeight(int iColumn) const;
  void SetRowWeight(int iRow, float iWeight);
  float GetRowWeight(int iRow) const;

  // Places iChild in a cell; a widget that is not yet a child of this grid becomes one (its
  // ownership moves here). E_INVALIDARG, and nothing changed, for a null child, invalid
  // constraints or a child that contains this grid.
  HRESULT SetConstraints(ZORVidWidget* iChild, const ZORVidLayGridConstraints& iConstraints);
  // The cell of a child placed in this grid; false (oConstraints unchanged) when it has none.
  bool GetConstraints(const ZORVidWidget* iChild, ZORVidLayGridConstraints& oConstraints) const;

  // Columns and rows covered by the placed children (0 for an empty grid).
  int GetNumberOfColumns() const;
  int GetNumberOfRows() const;
  // The first placed child (in row-iterator order) whose cell covers (column, row), or null.
  ZORVidWidget* GetWidgetAt(int iColumn, int iRow) const;
  // A new row iterator (see ZORVidLayGridRowIterator); the caller releases it.
  ZORVidLayGridRowIterator* GetRowIterator() const;

  // Rows a filter hides (ZORVidFilterRows): their widgets stay as they are but do not show.
  // iHidden[r] for row r; rows past its end show. Listeners see "Filter" when it changes.
  void SetFilteredRows(std::vector<bool> iHidden);
  bool IsRowFiltered(int iRow) const;
  bool ShowsChild(const ZORVidWidget* iChild) const override;

  void DescribeState(std::vector<std::string>& oFields) const override;

 private:
  std::vector<ZORVidWidget*> PlacedInRowOrder() const;
  std::unique_ptr<std::vector<bool>> _filtered;  // no false at its end; null while none is hidden
  int _cellSpacing = 0;
  std::vector<float> _columnWeights;
  std::vector<float> _rowWeights;
};

// Layer: children stacked on top of each other, each filling the layer.
class ZORVidLayLayer : public ZORVidLayCollection {
  ZOR_DECLARE_CLASS(ZORVidLayLayer)
 public:
  explicit ZORVidLayLayer(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
};

// Empty widget that only takes space (its minimum dimensions).
class ZORVidSpacer : public ZORVidWidget {
  ZOR_DECLARE_CLASS(ZORVidSpacer)
 public:
  explicit ZORVidSpacer(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
};

// ---------------------------------------------------------------------------------------------
// Controls.

// Base of controls: a title (the caption of labels, buttons, expanders, headered contents),
// an icon name, and an optional embedded widget (a child shown inside the control).
class ZORVidCtl : public ZORVidWidget {
  ZOR_DECLARE_CLASS(ZORVidCtl)
 public:
  explicit ZORVidCtl(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());

  void SetTitle(const ZORUnicodeString& iTitle);
  const ZORUnicodeString& GetTitle() const { return _title; }
  void SetIconName(const ZORString& iIcon);
  const ZORString& GetIconName() const;

  // The embedded widget, or null. Embedding places the widget in this control; null removes
  // the embedding (the widget stays laid out in the control).
  ZORVidWidget* GetEmbededWidget() const;
  HRESULT SetEmbededWidget(ZORVidWidget* iWidget);

  void DescribeState(std::vector<std::string>& oFields) const override;

 private:
  ZORUnicodeString _title;
  std::unique_ptr<ZORString> _icon;  // null while there is none
  ZORBaseUnknown_WR _embedded;
};

// Text label. Vertical alignment: 0 top, 1 centre, 2 bottom.
class ZORVidCtlLabel : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlLabel)
 public:
  explicit ZORVidCtlLabel(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString(),
                          const ZORUnicodeString& iTitle = ZORUnicodeString());
  void SetVerticalAlignment(int iAlignment);
  int GetVerticalAlignment() const { return _verticalAlignment; }
  void DescribeState(std::vector<std::string>& oFields) const override;

 private:
  int _verticalAlignment = 0;
};

// Push button. A click sends the click notification; a checkable button first toggles its
// check state (0 or 1).
class ZORVidCtlPushButton : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlPushButton)
 public:
  explicit ZORVidCtlPushButton(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString(),
                               const ZORUnicodeString& iTitle = ZORUnicodeString());
  ~ZORVidCtlPushButton() override;

  ZORNotification* GetClickNotification() const { return _click; }
  void SetCheckableFlag(unsigned char iCheckable);
  unsigned char GetCheckableFlag() const { return _checkable; }
  // 0 clear, 1 set; other values count as 1.
  virtual void SetCheckState(int iState);
  int GetCheckState() const { return _checkState; }

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  void UserClick() override;
  void StoreCheckState(int iState);

 private:
  ZORVidNotification_var _click;
  unsigned char _checkable = 0;
  int _checkState = 0;
};

// Check box: a checkable button.
class ZORVidCtlCheckBox : public ZORVidCtlPushButton {
  ZOR_DECLARE_CLASS(ZORVidCtlCheckBox)
 public:
  explicit ZORVidCtlCheckBox(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString(),
                             const ZORUnicodeString& iTitle = ZORUnicodeString());
};

// Radio button: radio buttons with the same parent widget form one group in which at most one is
// set. Setting one (by program or by the user) clears the others. The user's click sets the
// button and sends its click notification (also when it was set already); the buttons it
// clears send nothing.
class ZORVidCtlRadioButton : public ZORVidCtlPushButton {
  ZOR_DECLARE_CLASS(ZORVidCtlRadioButton)
 public:
  explicit ZORVidCtlRadioButton(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString(),
                                const ZORUnicodeString& iTitle = ZORUnicodeString());
  void SetCheckState(int iState) override;

 protected:
  void UserClick() override;
};

// Combo box: lines with a text and an optional image; the selected line (0-based, -1 for
// none). The user's selection sends the select notification, also when the line was
// selected already.
class ZORVidCtlComboBox : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlComboBox)
 public:
  explicit ZORVidCtlComboBox(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidCtlComboBox() override;

  // Inserts a line before iPosition (0-based; -1 or past the end appends) and answers its
  // index. iFlags are kept for the backend (0 = plain line). The selection follows its line.
  int AddLine(const ZORUnicodeString& iText, const ZORString& iImage = ZORString(),
              int iPosition = -1, int iFlags = 0);
  int GetLineCount() const { return static_cast<int>(_lines.size()); }
  // Empty for an index outside 0..count-1.
  ZORUnicodeString GetLineText(int iIndex) const;
  ZORString GetLineImage(int iIndex) const;
  int GetLineFlags(int iIndex) const;
  // Removing the selected line leaves no selection.
  void RemoveLine(int iIndex);
  void RemoveAllLines();

  // -1 clears the selection; an index outside -1..count-1 is ignored.
  void SetSelect(int iIndex);
  int GetSelect() const { return _selected; }

  ZORNotification* GetSelectNotification() const { return _select; }

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  bool UserSelect(int iIndex) override;

 private:
  struct Line {
    ZORUnicodeString text;
    ZORString image;
    int flags;
  };
  std::vector<Line> _lines;
  int _selected = -1;
  ZORVidNotification_var _select;
};

// Text editor. The user's edit: focus-in when the editor gets the focus; when it leaves,
// the modify notification (only when the user typed since focus-in, even the same text),
// then focus-out.
class ZORVidCtlEditor : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlEditor)
 public:
  explicit ZORVidCtlEditor(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidCtlEditor() override;

  virtual void SetText(const ZORUnicodeString& iText);
  const ZORUnicodeString& GetText() const { return _text; }

  ZORNotification* GetEditFocusInNotification() const {
    return ZORVidLazyNotification(_focusIn, "EditFocusIn");
  }
  ZORNotification* GetEditFocusOutNotification() const {
    return ZORVidLazyNotification(_focusOut, "EditFocusOut");
  }
  ZORNotification* GetEditModifyNotification() const {
    return ZORVidLazyNotification(_modify, "EditModify");
  }

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  void UserFocusIn() override;
  void UserFocusOut() override;
  void UserAbandon() override;
  bool UserType(const ZORUnicodeString& iText) override;
  // Checks (and may normalise) the text the user commits; false refuses it: the text shown
  // before the edit comes back and no modify notification is sent.
  virtual bool AcceptUserText(ZORUnicodeString& ioText);
  // Shown text changes without a state notification name of its own.
  void StoreText(const ZORUnicodeString& iText);

 private:
  ZORUnicodeString _text;
  ZORUnicodeString _textAtFocusIn;
  bool _typed = false;
  mutable ZORVidNotification_var _focusIn, _focusOut, _modify;  // made on first use
};

// One-line editor: typed text stops at its first line break.
class ZORVidCtlLineEditor : public ZORVidCtlEditor {
  ZOR_DECLARE_CLASS(ZORVidCtlLineEditor)
 public:
  explicit ZORVidCtlLineEditor(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());

 protected:
  bool UserType(const ZORUnicodeString& iText) override;
};

// Spin box: a number in [minimum, maximum] changed by steps or typed. The user's edit sends
// focus-in, and on leaving modify (when the typed value changed) then focus-out; a step
// focuses the box (focus-in when it had no focus) and sends modify when the value changed. Typed
// text that is not a number is refused; numbers outside the range are clamped.
class ZORVidCtlSpinBox : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlSpinBox)
 public:
  explicit ZORVidCtlSpinBox(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidCtlSpinBox() override;

  // Ignored when iMinimum > iMaximum; the value is clamped into the new range.
  void SetRange(double iMinimum, double iMaximum);
  double GetMinimum() const { return _minimum; }
  double GetMaximum() const { return _maximum; }
  void SetStep(double iStep);
  double GetStep() const { return _step; }
  // Clamped into the range.
  void SetValue(double iValue);
  double GetValue() const { return _value; }

  ZORNotification* GetEditFocusInNotification() const {
    return ZORVidLazyNotification(_focusIn, "EditFocusIn");
  }
  ZORNotification* GetEditFocusOutNotification() const {
    return ZORVidLazyNotification(_focusOut, "EditFocusOut");
  }
  ZORNotification* GetEditModifyNotification() const {
    return ZORVidLazyNotification(_modify, "EditModify");
  }

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  void UserFocusIn() override;
  void UserFocusOut() override;
  void UserAbandon() override;
  bool UserType(const ZORUnicodeString& iText) override;
  void UserStep(int iSteps) override;

 private:
  double Clamp(double iValue) const;
  double _minimum = 0.0, _maximum = 100.0, _step = 1.0, _value = 0.0;
  double _valueAtFocusIn = 0.0;
  bool _typed = false;
  mutable ZORVidNotification_var _focusIn, _focusOut, _modify;  // made on first use
};

// Expander: a title and a content (the embedded widget) shown when expanded. The user's click
// on the title toggles it and sends the expand notification.
class ZORVidCtlExpander : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlExpander)
 public:
  explicit ZORVidCtlExpander(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidCtlExpander() override;

  void SetExpandedFlag(unsigned char iExpanded);
  unsigned char GetExpandedFlag() const { return _expanded; }
  ZORNotification* GetExpandNotification() const { return _expand; }
  // The content shows only while expanded.
  bool ShowsChild(const ZORVidWidget* iChild) const override;

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  void UserClick() override;

 private:
  unsigned char _expanded = 1;
  ZORVidNotification_var _expand;
};

// Headered content: a header (the title) above one content widget.
class ZORVidCtlHeaderedContent : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlHeaderedContent)
 public:
  explicit ZORVidCtlHeaderedContent(ZORCommand* iFather = nullptr,
                                    const ZORString& iName = ZORString());
  // The content widget, or null. Setting it places the widget in this control.
  ZORVidWidget* GetContent() const;
  HRESULT SetContent(ZORVidWidget* iContent);

 private:
  ZORBaseUnknown_WR _content;
};

// Tab control: pages (0-based), each a child widget with a title; one page selected (-1 when
// there are none). The user's selection of a page sends the page-select notification.
class ZORVidCtlTab : public ZORVidCtl {
  ZOR_DECLARE_CLASS(ZORVidCtlTab)
 public:
  explicit ZORVidCtlTab(ZORCommand* iFather = nullptr, const ZORString& iName = ZORString());
  ~ZORVidCtlTab() override;

  // Appends a page (the widget is placed in the tab) and answers its index, or -1 for a null
  // widget or one that contains the tab. The first page becomes the selected one.
  int AddPage(ZORVidWidget* iPage, const ZORUnicodeString& iTitle);
  int GetPageCount() const { return static_cast<int>(_pages.size()); }
  // Null for an index outside 0..count-1 or a page destroyed since.
  ZORVidWidget* GetPage(int iIndex) const;
  ZORUnicodeString GetPageTitle(int iIndex) const;
  // An index outside 0..count-1 is ignored.
  void SetSelectedPage(int iIndex);
  int GetSelectedPage() const { return _selected; }
  ZORNotification* GetPageSelectNotification() const { return _pageSelect; }
  // A page shows only while it is the selected one; other widgets laid out in the tab show.
  bool ShowsChild(const ZORVidWidget* iChild) const override;

  bool AcceptsUserAction(ZORVidUserAction iAction) const override;
  void DescribeState(std::vector<std::string>& oFields) const override;

 protected:
  bool UserSelect(int iIndex) override;

 private:
  struct Page {
    ZORBaseUnknown_WR widget;
    ZORUnicodeString title;
  };
  std::vector<Page> _pages;
  int _selected = -1;
  ZORVidNotification_var _pageSelect;
};

// ---------------------------------------------------------------------------------------------
// The headless user. Each action acts as a user would and answers false, firing nothing,
// when the widget refuses it: a widget that is not interactive (hidden, disabled, read-only,
// inside such a parent, a collapsed expander or a tab page not selected), or that does not
// take that kind of action.
//
// Focus: at most one widget holds the keyboard focus. Moving it away from an editor commits
// the edit (modify, then focus-out) before the next widget gets focus-in. Clicking a button,
// selecting a line or opening the menu of another widget first takes the focus away from the
// focused editor, as a pointer press elsewhere does; stepping a spin box moves it there.
class ZORVidUser {
 public:
  // Gives the focus to iWidget (its focus proxy), or takes it away from every widget (null).
  static bool MoveFocus(ZORVidWidget* iWidget);
  static ZORVidWidget* GetFocus();

  // Focuses the widget, replaces its text with iText and leaves it (commit, focus-out). Also
  // false when the widget refuses the text itself (a spin box given no number); it was
  // focused and left then.
  static bool Type(ZORVidWidget* iWidget, const ZORUnicodeString& iText);
  // The same without leaving: the edit is committed when the focus moves on.
  static bool TypeAndStay(ZORVidWidget* iWidget, const ZORUnicodeString& iText);

  // Clicks a button, check box, radio button or an expander's title.
  static bool Click(ZORVidWidget* iWidget);
  // Clicks a check box or checkable button when its state differs from iChecked; answers
  // true without firing anything when it already has that state.
  static bool Check(ZORVidWidget* iButton, bool iChecked);
  // Clicks a radio button.
  static bool PickRadio(ZORVidWidget* iRadio);
  // Selects a combo line or a tab page (0-based; must exist).
  static bool SelectLine(ZORVidWidget* iWidget, int iIndex);
  // Steps a spin box up (positive) or down (negative); the box keeps the focus.
  static bool Spin(ZORVidWidget* iSpinBox, int iSteps);

  // Opens the widget's context menu; false when it refuses or has no entries. oEntries gets
  // the entry texts in order. The focus stays when it is in the widget itself.
  static bool OpenContextMenu(ZORVidWidget* iWidget,
                              ZORListValZORUnicodeString* oEntries = nullptr);
  // Runs the first entry of the open menu with that text and closes the menu; false when no
  // menu is open, no entry has that text or the entry is disabled (the menu then stays open).
  static bool RunMenuEntry(const ZORUnicodeString& iText);
  static bool IsMenuOpen();

  // Views with cells (tables; rows 0-based, columns by name). Right-clicks a cell: the view
  // builds its menu for that cell, which opens as OpenContextMenu does (oEntries: the entry
  // texts in order). Selects rows as by clicks, the last one being the clicked row. Types a
  // text into a cell and commits it. Each takes the focus away from a focused editor first.
  static bool OpenCellMenu(ZORVidWidget* iView, int iRow, const ZORString& iColumn,
                           ZORListValZORUnicodeString* oEntries = nullptr);
  static bool SelectRows(ZORVidWidget* iView, const ZORRawCollint& iRows,
                         const ZORString& iColumn = "Index");
  static bool TypeCell(ZORVidWidget* iView, int iRow, const ZORString& iColumn,
                       const ZORUnicodeString& iText);
  // Keyboard of a view of cells: a key, text typed into the current cell (an edit starts or
  // goes on; Enter, Tab or an arrow commits it), a click on a cell or a drag over a range
  // (iRow, iColumn becomes the current cell), a right-click on a column's header (its menu
  // opens as OpenCellMenu's does). Each takes the focus away from a focused editor first.
  static bool Key(ZORVidWidget* iView, ZORVidKey iKey);
  static bool TypeKeys(ZORVidWidget* iView, const ZORUnicodeString& iText);
  static bool SelectCells(ZORVidWidget* iView, int iRow, const ZORString& iColumn, int iToRow,
                          const ZORString& iToColumn);
  static bool OpenHeaderMenu(ZORVidWidget* iView, const ZORString& iColumn,
                             ZORListValZORUnicodeString* oEntries = nullptr);

  // Forgets the focus and the open menu without firing anything (between tests).
  static void Reset();
};

// ---------------------------------------------------------------------------------------------
// The layout tree below iRoot (included) as indented text, one widget per line:
//   <name> (<class>) [cell=c,r] [span=cxr] [attach=LRTB] [state fields] [flags]
// Two spaces of indent per level. Cells, spans and attachments appear for children placed in
// a grid (spans and attachments only when not the default 1x1 and LRTB); other state only
// when it differs from the default. Texts are quoted with \" \\ \n escaped.
std::string ZORVidDumpTree(const ZORVidWidget* iRoot);

// ---------------------------------------------------------------------------------------------
// Filters the rows of the grids under iRoot (included) by iText, ignoring ASCII case: a row
// stays shown when a widget in it shows iText (a label's or button's title, an editor's text,
// a combo's chosen line, the texts inside a composite such as a literal) or is named with it
// (the attribute it edits), or when a nested grid in it keeps a row; a nested container whose
// own title holds iText shows all of its rows. The other rows are hidden with
// ZORVidLayGrid::SetFilteredRows: no widget is made, destroyed or otherwise changed. An empty
// iText shows every row again. Answers how many rows of fields matched (a label and its field
// are one row).
int ZORVidFilterRows(ZORVidWidget* iRoot, const ZORUnicodeString& iText);

// ---------------------------------------------------------------------------------------------
// Property introspection. A class publishes named properties through a property meta-class,
// made by a builder function registered with ZORDictionary::RegisterBuilder; callers (table
// views, property panels, tests) read and write the properties of an instance by name.

// A property value: none, an integer (also booleans, as 0/1), a text or an object.
using ZORVidPropertyValue = std::variant<std::monostate, int, ZORUnicodeString, ZORBaseUnknown_var>;

struct ZORVidProperty {
  ZORString name;
  ZORString valueType;     // "int", "ZORUnicodeString", an interface name...
  ZORString presentation;  // how an editor shows the value ("bool"); empty for the value type
  // Reads the property of an instance of the class.
  std::function<ZORVidPropertyValue(ZORBaseUnknown* iObject)> getter;
  // Writes it; E_INVALIDARG for a value it does not take. Empty for a read-only property.
  std::function<HRESULT(ZORBaseUnknown* iObject, const ZORVidPropertyValue& iValue)> setter;
};

class ZORVidPropertyMetaClass : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORVidPropertyMetaClass)
 public:
  // Creates a new instance with one reference owned by the caller.
  using Factory = std::function<ZORBaseUnknown*()>;
  ZORVidPropertyMetaClass(const ZORString& iClassName, const ZORString& iBaseClassName,
                          Factory iFactory);

  const ZORString& GetClassName() const { return _className; }
  const ZORString& GetBaseClassName() const { return _baseClassName; }
  // A new instance (one reference, owned by the caller), or null without factory.
  ZORBaseUnknown* CreateInstance() const { return _factory ? _factory() : nullptr; }

  // Adds a property after the others; one with the same name is replaced in place. A
  // property without name or getter is ignored.
  void AddProperty(ZORVidProperty iProperty);
  int GetPropertyCount() const { return static_cast<int>(_properties.size()); }
  // 1-based; null outside 1..GetPropertyCount().
  const ZORVidProperty* GetProperty(int iPosition) const;
  const ZORVidProperty* FindProperty(const ZORString& iName) const;

  // Read and write a property of iObject. E_INVALIDARG (oValue unchanged, nothing written)
  // for an unknown property, an object that is not of the class, or a value the setter
  // refuses; E_FAIL for writing a read-only property.
  HRESULT GetPropertyValue(ZORBaseUnknown* iObject, const ZORString& iName,
                           ZORVidPropertyValue& oValue) const;
  HRESULT SetPropertyValue(ZORBaseUnknown* iObject, const ZORString& iName,
                           const ZORVidPropertyValue& iValue) const;

 private:
  ZORString _className;
  ZORString _baseClassName;
  Factory _factory;
  std::vector<ZORVidProperty> _properties;
};
ZOR_DECLARE_VAR(ZORVidPropertyMetaClass)

// The property meta-class made by the builder registered under iBuilderName, or null when
// there is no such builder or it makes something else.
ZORVidPropertyMetaClass_var ZORVidBuildPropertyMetaClass(const ZORString& iBuilderName);
