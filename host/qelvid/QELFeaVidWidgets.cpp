// The sibling widget wrappers and the factory that creates them in place.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "QELFeaVid.h"

// Wraps toolkit widgets in thin subclasses and creates them under a parent, placed in a grid cell
// where asked. The editor adds an integer mode that checks and normalizes user text, and the
// container adds an inner content grid. The radio box builds on that container, laying its buttons
// out in one line and keeping them in order of creation. The factory methods share one template,
// which checks parent and cell before it creates anything.
ZOR_IMPLEMENT_CLASS(QELFeaVidLabel, ZORVidCtlLabel)
ZOR_IMPLEMENT_CLASS(QELFeaVidEditor, ZORVidCtlEditor)
ZOR_IMPLEMENT_CLASS(QELExsVidLineEditor, ZORVidCtlLineEditor)
ZOR_IMPLEMENT_CLASS(QELFeaVidComboBox, ZORVidCtlComboBox)
ZOR_IMPLEMENT_CLASS(QELFeaVidCheckBox, ZORVidCtlCheckBox)
ZOR_IMPLEMENT_CLASS(QELFeaVidPushButton, ZORVidCtlPushButton)
ZOR_IMPLEMENT_CLASS(QELFeaVidContainer, ZORVidLayLayer)
ZOR_IMPLEMENT_CLASS(QELFeaVidRadioBox, QELFeaVidContainer)

namespace {
// Reads a whole text (blanks around allowed) as an int.
bool ReadInteger(const std::string& iText, int& oValue) {
  const char* begin = iText.c_str();
  char* end = nullptr;
  // Cleared first, because strtol leaves errno alone on success and an old ERANGE would reject a
  // good number.
  errno = 0;
  long value = std::strtol(begin, &end, 10);
  // No digits were found, as in an empty or blank text. Leading blanks need no step of their own,
  // since strtol skips them.
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // ERANGE catches overflow of long; the comparisons with the int limits are needed where long is
  // wider than int. Text left after the number, as in "42x", is refused.
  if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
  oValue = static_cast<int>(value);
  return true;
}
}  // namespace

QELFeaVidLabel::QELFeaVidLabel(ZORCommand* iParent, const ZORString& iName,
                               const ZORUnicodeString& iText)
    : ZORVidCtlLabel(iParent, iName, iText) {}

// ---------------------------------------------------------------------------------------------
QELFeaVidEditor::QELFeaVidEditor(ZORCommand* iParent, const ZORString& iName)
    : ZORVidCtlEditor(iParent, iName) {}

// Unknown types are ignored and the current one stays. The text already in the editor is not
// checked against the new type.
void QELFeaVidEditor::SetDataType(int iType) {
  if (iType != TextType && iType != IntegerType) return;
  _dataType = iType;
  NotifyChanged("Type");
}

void QELFeaVidEditor::SetIntegerValue(int iValue) {
  SetText(ZORUnicodeString(std::to_string(iValue)));
}

// Unreadable text also gives 0, so callers cannot tell it from a typed 0.
int QELFeaVidEditor::GetIntegerValue() const {
  int value = 0;
  return ReadInteger(GetText().str(), value) ? value : 0;
}

// In integer mode, false refuses the text and leaves ioText as it was. Accepted text is rewritten
// in plain form: " 007 " becomes "7" and "+5" becomes "5". In text mode everything passes
// unchanged.
bool QELFeaVidEditor::AcceptUserText(ZORUnicodeString& ioText) {
  if (_dataType != IntegerType) return true;
  int value = 0;
  if (!ReadInteger(ioText.str(), value)) return false;
  ioText = ZORUnicodeString(std::to_string(value));
  return true;
}

void QELFeaVidEditor::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtlEditor::DescribeState(oFields);
  // Only the integer mode is reported; plain text adds no field.
  if (_dataType == IntegerType) oFields.push_back("type=integer");
}

QELExsVidLineEditor::QELExsVidLineEditor(ZORCommand* iParent, const ZORString& iName)
    : ZORVidCtlLineEditor(iParent, iName) {}

QELFeaVidComboBox::QELFeaVidComboBox(ZORCommand* iParent, const ZORString& iName)
    : ZORVidCtlComboBox(iParent, iName) {}

QELFeaVidCheckBox::QELFeaVidCheckBox(ZORCommand* iParent, const ZORString& iName)
    : ZORVidCtlCheckBox(iParent, iName) {}

QELFeaVidPushButton::QELFeaVidPushButton(ZORCommand* iParent, const ZORString& iName,
                                         const ZORUnicodeString& iTitle)
    : ZORVidCtlPushButton(iParent, iName, iTitle) {}

// ---------------------------------------------------------------------------------------------
QELFeaVidContainer::QELFeaVidContainer(ZORCommand* iParent, const ZORString& iName)
    : ZORVidLayLayer(iParent, iName) {
  _content = new ZORVidLayGrid(this, "Content");  // owned by this container
}

// Gives null once the grid is no longer a child of this container, so callers must check before
// placing anything in it.
ZORVidLayGrid* QELFeaVidContainer::GetContent() const {
  auto* grid = dynamic_cast<ZORVidLayGrid*>(_content.Peek());
  return grid && grid->GetFather() == this ? grid : nullptr;
}

// Nonzero flags are stored as 1. The spacing goes straight to the content grid and is not kept
// here.
QELFeaVidRadioBox::QELFeaVidRadioBox(ZORCommand* iParent, const ZORString& iName,
                                     unsigned char iHorizontal, unsigned char iFramed, int iSpacing)
    : QELFeaVidContainer(iParent, iName),
      _horizontal(iHorizontal ? 1 : 0),
      _framed(iFramed ? 1 : 0) {
  if (ZORVidLayGrid* content = GetContent()) content->SetCellSpacing(iSpacing);
}

ZORVidCtlRadioButton* QELFeaVidRadioBox::AddRadioButton(const ZORString& iName,
                                                        const ZORUnicodeString& iText,
                                                        unsigned char iEnabled) {
  ZORVidLayGrid* content = GetContent();
  // Checked before the button is created, so a refused call leaves nothing behind.
  if (iName.IsEmpty() || !content) return nullptr;
  auto* button = new ZORVidCtlRadioButton(content, iName, iText);  // owned by the content grid
  // Read before the button joins _buttons, so it is the zero-based cell index: with two buttons
  // present, the third goes to (2, 0) when horizontal and to (0, 2) otherwise.
  int position = GetRadioButtonCount();
  content->SetConstraints(button, _horizontal ? ZORVidLayGridConstraints(position, 0)
                                              : ZORVidLayGridConstraints(0, position));
  button->SetEnableFlag(iEnabled);
  _buttons.emplace_back(button);
  NotifyChanged("Lines");
  return button;
}

// Positions count from 1, unlike the cell indexes in AddRadioButton: 1 gives the first button,
// while 0 or a position past the count gives null.
ZORVidCtlRadioButton* QELFeaVidRadioBox::GetRadioButton(int iPosition) const {
  if (iPosition < 1 || iPosition > GetRadioButtonCount()) return nullptr;
  return dynamic_cast<ZORVidCtlRadioButton*>(_buttons[iPosition - 1].Peek());
}

void QELFeaVidRadioBox::DescribeState(std::vector<std::string>& oFields) const {
  QELFeaVidContainer::DescribeState(oFields);
  if (_horizontal) oFields.push_back("horizontal");
  if (_framed) oFields.push_back("framed");
}

// ---------------------------------------------------------------------------------------------
namespace {
// Creates a T under iParent and places it; null (nothing created) when it cannot be.
template <class T>
T* CreatePlaced(const ZORCommand* iParent, const ZORString& iName,
                const ZORVidLayGridConstraints* iCell) {
  // The expander methods take a const parent, but widget constructors need a mutable one, so the
  // const is cast away here. A null parent, or one that is not a widget, ends as null.
  auto* parent = const_cast<ZORVidWidget*>(dynamic_cast<const ZORVidWidget*>(iParent));
  // Both tests come before the new, because a widget created first would already belong to the
  // parent.
  if (!parent || (iCell && !iCell->IsValid())) return nullptr;
  // T must be constructible from just a parent and a name, which any type added to the factory has
  // to allow.
  T* widget = new T(parent, iName);  // owned by the parent
  if (iCell) {
    // A parent that is not a grid still gets the widget, but the cell is ignored.
    if (auto* grid = dynamic_cast<ZORVidLayGrid*>(parent)) grid->SetConstraints(widget, *iCell);
  }
  return widget;
}
}  // namespace

QELFeaVidLabel* QELFeaVidWidgetFactory::CreateLabel(ZORCommand* iParent, const ZORString& iName,
                                                    const ZORVidLayGridConstraints& iCell) {
  return CreatePlaced<QELFeaVidLabel>(iParent, iName, &iCell);
}

QELFeaVidEditor* QELFeaVidWidgetFactory::CreateEditor(ZORCommand* iParent, const ZORString& iName,
                                                      const ZORVidLayGridConstraints& iCell) {
  return CreatePlaced<QELFeaVidEditor>(iParent, iName, &iCell);
}

QELFeaVidComboBox* QELFeaVidWidgetFactory::CreateComboBox(ZORCommand* iParent,
                                                          const ZORString& iName,
                                                          const ZORVidLayGridConstraints& iCell) {
  return CreatePlaced<QELFeaVidComboBox>(iParent, iName, &iCell);
}

QELFeaVidCheckBox* QELFeaVidWidgetFactory::CreateCheckBox(ZORCommand* iParent,
                                                          const ZORString& iName,
                                                          const ZORVidLayGridConstraints& iCell) {
  return CreatePlaced<QELFeaVidCheckBox>(iParent, iName, &iCell);
}

ZORVidCtlExpander* QELFeaVidWidgetFactory::CreateZORVidCtlExpander(
    const ZORCommand* iParent, const ZORString& iName, const ZORVidLayGridConstraints& iCell) {
  return CreatePlaced<ZORVidCtlExpander>(iParent, iName, &iCell);
}

ZORVidCtlExpander* QELFeaVidWidgetFactory::CreateZORVidCtlExpander(const ZORCommand* iParent,
                                                                   const ZORString& iName) {
  // Without a cell, the validity test and the placement are both skipped, and the caller can place
  // the expander later.
  return CreatePlaced<ZORVidCtlExpander>(iParent, iName, nullptr);
}
