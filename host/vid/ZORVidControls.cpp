// Controls: labels, buttons, combos, editors, spin boxes, tabs and expanders.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ZORVid.h"
#include "ZORVidPrivate.h"

// Holds the state of the basic controls and turns user actions into changes of that state. Setters
// tidy their input, store it and call NotifyChanged with a word for what changed, and many skip
// that call when nothing differs. User methods go through the same storing code and then send
// notifications, so a receiver that reads the control sees the new state. The text editor and spin
// box share an edit cycle: UserFocusIn takes a snapshot, UserType marks an edit, and then
// UserFocusOut settles it or UserAbandon restores the snapshot. Contained widgets are kept as
// references that count only while the widget's parent is still this control.
ZOR_IMPLEMENT_CLASS(ZORVidCtl, ZORVidWidget)
ZOR_IMPLEMENT_CLASS(ZORVidCtlLabel, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlPushButton, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlCheckBox, ZORVidCtlPushButton)
ZOR_IMPLEMENT_CLASS(ZORVidCtlRadioButton, ZORVidCtlPushButton)
ZOR_IMPLEMENT_CLASS(ZORVidCtlComboBox, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlEditor, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlLineEditor, ZORVidCtlEditor)
ZOR_IMPLEMENT_CLASS(ZORVidCtlSpinBox, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlExpander, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlHeaderedContent, ZORVidCtl)
ZOR_IMPLEMENT_CLASS(ZORVidCtlTab, ZORVidCtl)

using zorvid::FormatNumber;
using zorvid::StoreFlag;

namespace {
ZORVidNotification_var MakeNotification(const char* iKind) {
  return ZORVidNotification_var::Adopt(new ZORVidNotification(iKind));
}

// The referenced widget while it is still laid out in iOwner.
ZORVidWidget* ChildFromRef(const ZORBaseUnknown_WR& iRef, const ZORVidWidget* iOwner) {
  // An empty reference peeks as null, and dynamic_cast passes null through, so the one test covers
  // both a missing object and one that is not a widget. A widget since moved under another parent
  // also reads as absent, although the stored reference still points to it.
  auto* widget = dynamic_cast<ZORVidWidget*>(iRef.Peek());
  return widget && widget->GetParentWidget() == iOwner ? widget : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
ZORVidCtl::ZORVidCtl(ZORCommand* iFather, const ZORString& iName) : ZORVidWidget(iFather, iName) {}

void ZORVidCtl::SetTitle(const ZORUnicodeString& iTitle) {
  if (iTitle == _title) return;
  _title = iTitle;
  NotifyChanged("Title");
}

void ZORVidCtl::SetIconName(const ZORString& iIcon) {
  if (iIcon == GetIconName()) return;
  // No icon is stored as a null pointer, never as an empty string, which is why DescribeState can
  // test the pointer alone.
  _icon = iIcon.IsEmpty() ? nullptr : std::make_unique<ZORString>(iIcon);
  NotifyChanged("Icon");
}

const ZORString& ZORVidCtl::GetIconName() const {
  // The method returns a reference, so the empty name has to outlive the call; a local or
  // temporary string would dangle.
  static const ZORString kNone;
  return _icon ? *_icon : kNone;
}

ZORVidWidget* ZORVidCtl::GetEmbededWidget() const {
  return ChildFromRef(_embedded, this);
}

HRESULT ZORVidCtl::SetEmbededWidget(ZORVidWidget* iWidget) {
  // Null skips the placement and just clears the reference. When placement is refused, the method
  // leaves before touching _embedded, so the earlier embedded widget stays current.
  if (iWidget && !PlaceInLayout(this, iWidget)) return E_INVALIDARG;
  _embedded = iWidget;
  NotifyChanged("Layout");
  return S_OK;
}

// Title and icon are added before the base widget's fields, whereas the derived controls call
// their base first and append. Moving the base call changes the order of the described fields.
void ZORVidCtl::DescribeState(std::vector<std::string>& oFields) const {
  if (!_title.IsEmpty()) oFields.push_back("title=" + ZORQuote(_title.str(), ZORQuoteForm::Dump));
  if (_icon) oFields.push_back("icon=" + _icon->str());
  ZORVidWidget::DescribeState(oFields);
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlLabel::ZORVidCtlLabel(ZORCommand* iFather, const ZORString& iName,
                               const ZORUnicodeString& iTitle)
    : ZORVidCtl(iFather, iName) {
  SetTitle(iTitle);
}

void ZORVidCtlLabel::SetVerticalAlignment(int iAlignment) {
  // Out-of-range values are pulled to the nearest end rather than refused: -1 becomes 0 and 5
  // becomes 2. The default 0 is left out of DescribeState.
  _verticalAlignment = std::clamp(iAlignment, 0, 2);
  NotifyChanged("Layout");
}

void ZORVidCtlLabel::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  if (_verticalAlignment) oFields.push_back("valign=" + std::to_string(_verticalAlignment));
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlPushButton::ZORVidCtlPushButton(ZORCommand* iFather, const ZORString& iName,
                                         const ZORUnicodeString& iTitle)
    : ZORVidCtl(iFather, iName), _click(MakeNotification("Click")) {
  SetTitle(iTitle);
}

ZORVidCtlPushButton::~ZORVidCtlPushButton() = default;

void ZORVidCtlPushButton::SetCheckableFlag(unsigned char iCheckable) {
  // Only the flag changes here; a button that is already checked stays checked when it stops being
  // checkable.
  _checkable = iCheckable ? 1 : 0;
  NotifyChanged("Check");
}

void ZORVidCtlPushButton::SetCheckState(int iState) {
  StoreCheckState(iState);
}

// Changes this one button and knows nothing of groups, so the radio button can clear its siblings
// through it without starting another round of group handling. Any nonzero state is folded to 1
// first, so going from 1 to 5 counts as no change.
void ZORVidCtlPushButton::StoreCheckState(int iState) {
  int value = iState ? 1 : 0;
  if (value == _checkState) return;
  _checkState = value;
  NotifyChanged("Check");
}

bool ZORVidCtlPushButton::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Click;
}

void ZORVidCtlPushButton::UserClick() {
  // A button that is not checkable keeps its check state but still reports the click.
  if (_checkable) StoreCheckState(!_checkState);
  SendNotification(this, _click);
}

void ZORVidCtlPushButton::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  if (_checkState) oFields.push_back("checked");
}

ZORVidCtlCheckBox::ZORVidCtlCheckBox(ZORCommand* iFather, const ZORString& iName,
                                     const ZORUnicodeString& iTitle)
    : ZORVidCtlPushButton(iFather, iName, iTitle) {
  // This flag is what makes the inherited UserClick toggle the box.
  SetCheckableFlag(1);
}

// The checkable flag is not set here because the radio button's own UserClick sets the state
// without consulting it.
ZORVidCtlRadioButton::ZORVidCtlRadioButton(ZORCommand* iFather, const ZORString& iName,
                                           const ZORUnicodeString& iTitle)
    : ZORVidCtlPushButton(iFather, iName, iTitle) {}

// The group is the set of radio buttons that are direct children of the same parent. Siblings are
// cleared before this one is set, so with A checked, checking B first reports A as 0 and then B as
// 1, never both checked. Unchecking, or having no parent, leaves the siblings alone.
void ZORVidCtlRadioButton::SetCheckState(int iState) {
  if (ZORVidWidget* parent = iState ? GetParentWidget() : nullptr) {
    for (ZORVidWidget* sibling : parent->GetChildWidgets()) {
      auto* radio = dynamic_cast<ZORVidCtlRadioButton*>(sibling);
      if (radio && radio != this) radio->StoreCheckState(0);
    }
  }
  StoreCheckState(iState);
}

void ZORVidCtlRadioButton::UserClick() {
  // A click always checks and never toggles, so clicking the checked button leaves it checked; the
  // notification is sent all the same.
  SetCheckState(1);
  SendNotification(this, GetClickNotification());
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlComboBox::ZORVidCtlComboBox(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName), _select(MakeNotification("Select")) {}

ZORVidCtlComboBox::~ZORVidCtlComboBox() = default;

int ZORVidCtlComboBox::AddLine(const ZORUnicodeString& iText, const ZORString& iImage,
                               int iPosition, int iFlags) {
  int count = GetLineCount();
  // A negative position or one beyond the end appends; a position equal to the count does so too.
  int index = iPosition < 0 || iPosition > count ? count : iPosition;
  _lines.insert(_lines.begin() + index, Line{iText, iImage, iFlags});
  if (_selected >= index) ++_selected;
  NotifyChanged("Lines");
  return index;
}

ZORUnicodeString ZORVidCtlComboBox::GetLineText(int iIndex) const {
  return iIndex >= 0 && iIndex < GetLineCount() ? _lines[iIndex].text : ZORUnicodeString();
}

ZORString ZORVidCtlComboBox::GetLineImage(int iIndex) const {
  return iIndex >= 0 && iIndex < GetLineCount() ? _lines[iIndex].image : ZORString();
}

int ZORVidCtlComboBox::GetLineFlags(int iIndex) const {
  return iIndex >= 0 && iIndex < GetLineCount() ? _lines[iIndex].flags : 0;
}

void ZORVidCtlComboBox::RemoveLine(int iIndex) {
  if (iIndex < 0 || iIndex >= GetLineCount()) return;
  _lines.erase(_lines.begin() + iIndex);
  if (_selected == iIndex)
    _selected = -1;
  else if (_selected > iIndex)
    --_selected;
  NotifyChanged("Lines");
}

void ZORVidCtlComboBox::RemoveAllLines() {
  _lines.clear();
  _selected = -1;
  NotifyChanged("Lines");
}

void ZORVidCtlComboBox::SetSelect(int iIndex) {
  // Here -1 is valid and clears the selection; other indexes outside the list are ignored.
  if (iIndex < -1 || iIndex >= GetLineCount() || iIndex == _selected) return;
  _selected = iIndex;
  NotifyChanged("Select");
}

bool ZORVidCtlComboBox::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Select;
}

bool ZORVidCtlComboBox::UserSelect(int iIndex) {
  // Unlike SetSelect, a user choice must name a real line, so -1 is refused. Picking the line
  // already selected changes nothing but still sends the notification.
  if (iIndex < 0 || iIndex >= GetLineCount()) return false;
  SetSelect(iIndex);
  SendNotification(this, _select);
  return true;
}

void ZORVidCtlComboBox::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  std::string lines = "lines=[";
  for (size_t i = 0; i < _lines.size(); ++i) {
    if (i) lines += ",";
    lines += ZORQuote(_lines[i].text.str(), ZORQuoteForm::Dump);
    if (!_lines[i].image.IsEmpty()) lines += "@" + _lines[i].image.str();
  }
  oFields.push_back(lines + "]");
  oFields.push_back("select=" + std::to_string(_selected));
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlEditor::ZORVidCtlEditor(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName) {}

ZORVidCtlEditor::~ZORVidCtlEditor() = default;

void ZORVidCtlEditor::SetText(const ZORUnicodeString& iText) {
  StoreText(iText);
}

// Leaves _typed alone, so text set by the program does not count as a user edit when focus leaves.
void ZORVidCtlEditor::StoreText(const ZORUnicodeString& iText) {
  if (iText == _text) return;
  _text = iText;
  NotifyChanged("Text");
}

bool ZORVidCtlEditor::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Focus || iAction == ZORVidUserAction::Type;
}

void ZORVidCtlEditor::UserFocusIn() {
  // Both UserFocusOut and UserAbandon fall back on this copy, so it must be taken before any
  // typing.
  _textAtFocusIn = _text;
  _typed = false;
  NotifyChanged("Focus");
  SendNotification(this, GetEditFocusInNotification());
}

bool ZORVidCtlEditor::UserType(const ZORUnicodeString& iText) {
  StoreText(iText);
  // Set even when the text is unchanged, so retyping the same text still goes through
  // AcceptUserText and is reported as a modification on focus out.
  _typed = true;
  return true;
}

// Accepts everything by default. The parameter is a reference so that an override can rewrite the
// text before UserFocusOut stores it.
bool ZORVidCtlEditor::AcceptUserText(ZORUnicodeString& /*ioText*/) {
  return true;
}

void ZORVidCtlEditor::UserFocusOut() {
  if (_typed) {
    _typed = false;
    // The check works on a copy, so a refused edit cannot leave a half-rewritten _text. If the
    // text was "12" at focus in and a typed "abc" is refused, "12" comes back and no modify
    // notification goes out. If accepted, the text is stored first, then modify is sent, then
    // focus out.
    ZORUnicodeString text = _text;
    if (AcceptUserText(text)) {
      StoreText(text);
      SendNotification(this, GetEditModifyNotification());
    } else {
      StoreText(_textAtFocusIn);
    }
  }
  NotifyChanged("Focus");
  SendNotification(this, GetEditFocusOutNotification());
}

void ZORVidCtlEditor::UserAbandon() {
  // Going back is silent towards clients: neither the modify nor the focus-out notification is
  // sent.
  if (_typed) StoreText(_textAtFocusIn);
  _typed = false;
  NotifyChanged("Focus");
}

void ZORVidCtlEditor::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  oFields.push_back("text=" + ZORQuote(_text.str(), ZORQuoteForm::Dump));
}

ZORVidCtlLineEditor::ZORVidCtlLineEditor(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtlEditor(iFather, iName) {}

bool ZORVidCtlLineEditor::UserType(const ZORUnicodeString& iText) {
  const std::string& text = iText.str();
  // Keeps only the first line: "ab\ncd" is stored as "ab". Without a newline, find returns npos
  // and substr takes the whole text.
  return ZORVidCtlEditor::UserType(ZORUnicodeString(text.substr(0, text.find('\n'))));
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlSpinBox::ZORVidCtlSpinBox(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName) {}

ZORVidCtlSpinBox::~ZORVidCtlSpinBox() = default;

// std::clamp requires the minimum not to exceed the maximum, which is why SetRange refuses
// reversed bounds.
double ZORVidCtlSpinBox::Clamp(double iValue) const {
  return std::clamp(iValue, _minimum, _maximum);
}

void ZORVidCtlSpinBox::SetRange(double iMinimum, double iMaximum) {
  // Written as a negation so that a NaN bound is refused as well, since every comparison with NaN
  // is false; testing for minimum > maximum would let it in.
  if (!(iMinimum <= iMaximum)) return;
  _minimum = iMinimum;
  _maximum = iMaximum;
  // The current value must follow the new bounds: 50 becomes 10 when the range shrinks to 0..10.
  _value = Clamp(_value);
  NotifyChanged("Value");
}

void ZORVidCtlSpinBox::SetStep(double iStep) {
  // Zero, negative and NaN steps are ignored and the previous step stays in force.
  if (iStep > 0.0) _step = iStep;
}

void ZORVidCtlSpinBox::SetValue(double iValue) {
  // NaN would pass through the clamp unchanged and would never compare equal to the stored value.
  if (std::isnan(iValue)) return;
  double value = Clamp(iValue);
  if (value == _value) return;
  _value = value;
  NotifyChanged("Value");
}

bool ZORVidCtlSpinBox::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Focus || iAction == ZORVidUserAction::Type ||
         iAction == ZORVidUserAction::Step;
}

void ZORVidCtlSpinBox::UserFocusIn() {
  _valueAtFocusIn = _value;
  _typed = false;
  NotifyChanged("Focus");
  SendNotification(this, GetEditFocusInNotification());
}

bool ZORVidCtlSpinBox::UserType(const ZORUnicodeString& iText) {
  const char* begin = iText.c_str();
  char* end = nullptr;
  // strtod sets errno on overflow but never resets it, so an old ERANGE would make a good number
  // look out of range.
  errno = 0;
  double value = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  // Trailing blanks are allowed but other leftovers are not: "12 " gives 12, while "12x" is
  // refused. A refusal leaves both the value and _typed as they were.
  if (end == begin || !end || *end != '\0' || errno == ERANGE || std::isnan(value)) return false;
  // A number outside the range is accepted and clamped, so 500 in a 0..100 box becomes 100.
  SetValue(value);
  _typed = true;
  return true;
}

void ZORVidCtlSpinBox::UserFocusOut() {
  // Must be worked out before _typed is reset. Only the net result counts: typing 7 and then 5
  // over an initial 5 sends no modify notification.
  bool changed = _typed && _value != _valueAtFocusIn;
  _typed = false;
  if (changed) SendNotification(this, GetEditModifyNotification());
  NotifyChanged("Focus");
  SendNotification(this, GetEditFocusOutNotification());
}

void ZORVidCtlSpinBox::UserAbandon() {
  // Steps do not set _typed, so a value changed by stepping alone survives an abandon.
  if (_typed) SetValue(_valueAtFocusIn);
  _typed = false;
  NotifyChanged("Focus");
}

void ZORVidCtlSpinBox::UserStep(int iSteps) {
  double before = _value;
  // SetValue clamps, and the comparison below then drops steps that had no effect. With value 9,
  // step 2 and maximum 10, one step gives 10 and is reported; the next changes nothing and stays
  // silent. Negative counts step down.
  SetValue(_value + iSteps * _step);
  if (_value != before) SendNotification(this, GetEditModifyNotification());
}

void ZORVidCtlSpinBox::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  oFields.push_back("value=" + FormatNumber(_value));
  oFields.push_back("range=" + FormatNumber(_minimum) + ".." + FormatNumber(_maximum));
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlExpander::ZORVidCtlExpander(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName), _expand(MakeNotification("Expand")) {}

ZORVidCtlExpander::~ZORVidCtlExpander() = default;

void ZORVidCtlExpander::SetExpandedFlag(unsigned char iExpanded) {
  if (StoreFlag(_expanded, iExpanded)) NotifyChanged("Expanded");
}

// The child is not looked at because all children share the expander's single state.
bool ZORVidCtlExpander::ShowsChild(const ZORVidWidget* /*iChild*/) const {
  return _expanded != 0;
}

bool ZORVidCtlExpander::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Click;
}

void ZORVidCtlExpander::UserClick() {
  SetExpandedFlag(!_expanded);
  SendNotification(this, _expand);
}

void ZORVidCtlExpander::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  if (!_expanded) oFields.push_back("collapsed");
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlHeaderedContent::ZORVidCtlHeaderedContent(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName) {}

ZORVidWidget* ZORVidCtlHeaderedContent::GetContent() const {
  return ChildFromRef(_content, this);
}

HRESULT ZORVidCtlHeaderedContent::SetContent(ZORVidWidget* iContent) {
  // Follows the same rule as SetEmbededWidget: null clears the content, and a refused placement
  // keeps the old one.
  if (iContent && !PlaceInLayout(this, iContent)) return E_INVALIDARG;
  _content = iContent;
  NotifyChanged("Layout");
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
ZORVidCtlTab::ZORVidCtlTab(ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName), _pageSelect(MakeNotification("PageSelect")) {}

ZORVidCtlTab::~ZORVidCtlTab() = default;

int ZORVidCtlTab::AddPage(ZORVidWidget* iPage, const ZORUnicodeString& iTitle) {
  // Placement comes first so that a refused widget never gets a page entry.
  if (!PlaceInLayout(this, iPage)) return -1;
  _pages.push_back(Page{ZORBaseUnknown_WR(iPage), iTitle});
  // The first page added becomes the selected one, so a tab with pages always has a selection;
  // this is reported as a page change, not as a selection.
  if (_selected < 0) _selected = 0;
  NotifyChanged("Pages");
  return GetPageCount() - 1;
}

ZORVidWidget* ZORVidCtlTab::GetPage(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetPageCount()) return nullptr;
  // A page whose widget has moved to another parent yields null, but its entry stays, so the
  // indexes and titles of the other pages do not shift.
  return ChildFromRef(_pages[iIndex].widget, this);
}

ZORUnicodeString ZORVidCtlTab::GetPageTitle(int iIndex) const {
  return iIndex >= 0 && iIndex < GetPageCount() ? _pages[iIndex].title : ZORUnicodeString();
}

void ZORVidCtlTab::SetSelectedPage(int iIndex) {
  if (iIndex < 0 || iIndex >= GetPageCount() || iIndex == _selected) return;
  _selected = iIndex;
  NotifyChanged("Select");
}

// With page 1 of three selected, only that page's widget is shown. A child that is not registered
// as a page, such as one set through SetEmbededWidget, is shown whatever the selection.
bool ZORVidCtlTab::ShowsChild(const ZORVidWidget* iChild) const {
  for (int i = 0; i < GetPageCount(); ++i)
    if (_pages[i].widget.Peek() == iChild) return i == _selected;
  return true;
}

bool ZORVidCtlTab::AcceptsUserAction(ZORVidUserAction iAction) const {
  return iAction == ZORVidUserAction::Select;
}

bool ZORVidCtlTab::UserSelect(int iIndex) {
  if (iIndex < 0 || iIndex >= GetPageCount()) return false;
  SetSelectedPage(iIndex);
  // Sent even when the chosen page was already selected, in which case SetSelectedPage changed
  // nothing.
  SendNotification(this, _pageSelect);
  return true;
}

void ZORVidCtlTab::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  std::string pages = "pages=[";
  // Titles come from the stored entries, so a page is listed even if GetPage would return null for
  // it, and the page index below matches its position in this list.
  for (size_t i = 0; i < _pages.size(); ++i) {
    if (i) pages += ",";
    pages += ZORQuote(_pages[i].title.str(), ZORQuoteForm::Dump);
  }
  oFields.push_back(pages + "]");
  oFields.push_back("page=" + std::to_string(_selected));
}
