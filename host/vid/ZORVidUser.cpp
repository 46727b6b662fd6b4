// The user-action driver (typing, clicks, selections, focus, menus) and the tree dump.
#include "ZORVid.h"
#include "ZORVidPrivate.h"

namespace {
// Plays user input against widgets and prints a widget tree as text. One focused widget and one
// open menu, kept in a static state, are shared by the input calls. Such a call typically checks
// the widget, holds a reference to it, closes the menu, moves the focus, checks again and then
// hands the input to the widget's own User method. The second check is needed because focus
// callbacks may disable or hide the widget. The tree dump reads the widgets and leaves this state
// alone.
struct UserState {
  ZORBaseUnknown_WR focus;
  bool menuOpen = false;
  // A copy taken when the menu opens: items appended to the widget afterwards do not appear in it.
  std::vector<ZORVidAction_var> menu;
};
UserState& State() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialized.
  static UserState state;
  return state;
}

// Follows one proxy step, not a chain of them. Null stays null, which MoveFocus takes as "no
// focus".
ZORVidWidget* FocusTarget(ZORVidWidget* iWidget) {
  ZORVidWidget* target = iWidget ? iWidget->GetFocusProxy() : nullptr;
  return target ? target : iWidget;
}

// The widget accepts the action now: it takes that kind of action and the user can reach it.
bool Accepts(ZORVidWidget* iWidget, ZORVidUserAction iAction) {
  return iWidget && iWidget->AcceptsUserAction(iAction) && iWidget->IsInteractive();
}

// Also releases the action handles, so a closed menu keeps no action alive. Does no harm when no
// menu is open.
void CloseMenu() {
  State().menuOpen = false;
  State().menu.clear();
}
}  // namespace

ZORVidWidget* ZORVidUser::GetFocus() {
  // A null from Peek passes through the cast and reads as no focus.
  return dynamic_cast<ZORVidWidget*>(State().focus.Peek());
}

// Null clears the focus and cannot fail. True does not prove that the target has the focus: the
// callbacks of the old widget may have made it refuse, so callers that need it compare GetFocus()
// afterwards.
bool ZORVidUser::MoveFocus(ZORVidWidget* iWidget) {
  ZORVidWidget* target = FocusTarget(iWidget);
  if (target && !Accepts(target, ZORVidUserAction::Focus)) return false;
  ZORVidWidget* current = GetFocus();
  if (current == target) return true;
  // Both widgets stay alive while the callbacks of the focus change run.
  ZORBaseUnknown_var keepTarget(static_cast<ZORBaseUnknown*>(target));
  ZORBaseUnknown_var keepCurrent(static_cast<ZORBaseUnknown*>(current));
  // Cleared before the callbacks, so a nested MoveFocus(nullptr) from one of them returns at once
  // instead of ending the same edit twice.
  State().focus = nullptr;
  if (current) {
    // A widget that became unreachable while focused drops what was typed silently.
    if (current->IsInteractive())
      current->UserFocusOut();
    else
      current->UserAbandon();
  }
  // Asked again, as the focus-out callbacks may have disabled or hidden the target since the first
  // test.
  if (target && Accepts(target, ZORVidUserAction::Focus)) {
    // Set before UserFocusIn, so its callbacks already see the target as the focused widget.
    State().focus = target;
    target->UserFocusIn();
  }
  return true;
}

// Leaves the focus on the target, so the edit stays open; Type is the variant that ends it.
bool ZORVidUser::TypeAndStay(ZORVidWidget* iWidget, const ZORUnicodeString& iText) {
  ZORVidWidget* target = FocusTarget(iWidget);
  if (!Accepts(target, ZORVidUserAction::Type) || !Accepts(target, ZORVidUserAction::Focus))
    return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(target));
  CloseMenu();
  // The comparison catches a target that lost or never got the focus although MoveFocus returned
  // true.
  if (!MoveFocus(target) || GetFocus() != target) return false;
  // A focus-in callback may have made the widget read-only.
  if (!target->IsInteractive()) return false;
  return target->UserType(iText);
}

bool ZORVidUser::Type(ZORVidWidget* iWidget, const ZORUnicodeString& iText) {
  // A callback of the focus change or the commit may destroy the widget.
  ZORVidWidget* target = FocusTarget(iWidget);
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(target));
  bool typed = TypeAndStay(target, iText);
  // Ends the edit if the target still has the focus, even when the typing was refused. The result
  // tells about the typing, not about what the focus-out did with the text.
  if (target && GetFocus() == target) MoveFocus(nullptr);
  return typed;
}

bool ZORVidUser::Click(ZORVidWidget* iWidget) {
  if (!Accepts(iWidget, ZORVidUserAction::Click)) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iWidget));
  CloseMenu();
  // Ends a running edit before the click, so the click's callbacks see its outcome.
  MoveFocus(nullptr);
  // When the focus-out made the widget unreachable the click is dropped, but the menu stays closed
  // and the focus stays cleared.
  if (!iWidget->IsInteractive()) return false;
  iWidget->UserClick();
  return true;
}

bool ZORVidUser::Check(ZORVidWidget* iButton, bool iChecked) {
  auto* button = dynamic_cast<ZORVidCtlPushButton*>(iButton);
  if (!button || !button->GetCheckableFlag() || !Accepts(button, ZORVidUserAction::Click))
    return false;
  // Already in the wanted state: true without a click, so the menu and the focus stay as they are.
  if ((button->GetCheckState() != 0) == iChecked) return true;
  return Click(button);
}

bool ZORVidUser::PickRadio(ZORVidWidget* iRadio) {
  if (!dynamic_cast<ZORVidCtlRadioButton*>(iRadio)) return false;
  return Click(iRadio);
}

bool ZORVidUser::SelectLine(ZORVidWidget* iWidget, int iIndex) {
  // A widget that takes Select but is neither a combo box nor a tab keeps a count of 0, so the
  // range test refuses any index for it.
  if (!Accepts(iWidget, ZORVidUserAction::Select)) return false;
  int count = 0;
  if (auto* combo = dynamic_cast<ZORVidCtlComboBox*>(iWidget))
    count = combo->GetLineCount();
  else if (auto* tab = dynamic_cast<ZORVidCtlTab*>(iWidget))
    count = tab->GetPageCount();
  // With 3 lines the indexes 0 to 2 pass; -1 and 3 are refused before the menu or the focus is
  // touched.
  if (iIndex < 0 || iIndex >= count) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iWidget));
  CloseMenu();
  MoveFocus(nullptr);
  if (!iWidget->IsInteractive()) return false;
  return iWidget->UserSelect(iIndex);
}

bool ZORVidUser::Spin(ZORVidWidget* iSpinBox, int iSteps) {
  if (!Accepts(iSpinBox, ZORVidUserAction::Step) || !Accepts(iSpinBox, ZORVidUserAction::Focus))
    return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iSpinBox));
  CloseMenu();
  // Pressing an arrow focuses the box: the focused editor commits first.
  if (!MoveFocus(iSpinBox) || !iSpinBox->IsInteractive()) return false;
  // The box keeps the focus after the steps, unlike a widget that was clicked.
  iSpinBox->UserStep(iSteps);
  return true;
}

bool ZORVidUser::OpenContextMenu(ZORVidWidget* iWidget, ZORListValZORUnicodeString* oEntries) {
  // Emptied first, so a refused call leaves no entries of an earlier menu in the list.
  if (oEntries) oEntries->RemoveAll();
  if (!iWidget || !iWidget->IsInteractive() || iWidget->GetContextMenuItems().empty()) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iWidget));
  CloseMenu();
  // The press elsewhere ends the edit of another widget; the widget's own edit goes on.
  if (GetFocus() && GetFocus() != FocusTarget(iWidget)) {
    MoveFocus(nullptr);
    if (!iWidget->IsInteractive()) return false;
  }
  // Read after the focus change, whose callbacks may have added or removed items since the first
  // test.
  std::vector<ZORVidAction*> items = iWidget->GetContextMenuItems();
  if (items.empty()) return false;
  for (ZORVidAction* action : items) {
    State().menu.emplace_back(action);
    if (oEntries) oEntries->Append(action->GetText());
  }
  State().menuOpen = true;
  return true;
}

// The first entry with this text decides: if it is disabled the call fails, even when a later
// entry has the same text. A failed call leaves the menu open.
bool ZORVidUser::RunMenuEntry(const ZORUnicodeString& iText) {
  if (!State().menuOpen) return false;
  for (const ZORVidAction_var& action : State().menu) {
    if (action->GetText() != iText) continue;
    if (!action->GetEnableFlag()) return false;
    // An own handle, because CloseMenu clears the vector that action refers into.
    ZORVidAction_var run = action;
    // Closed before the run, so a menu opened by the action itself is not closed again.
    CloseMenu();
    run->Run();
    return true;
  }
  return false;
}

bool ZORVidUser::OpenCellMenu(ZORVidWidget* iView, int iRow, const ZORString& iColumn,
                              ZORListValZORUnicodeString* oEntries) {
  if (oEntries) oEntries->RemoveAll();
  if (!iView || !iView->IsInteractive()) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iView));
  CloseMenu();
  MoveFocus(nullptr);
  // The view handles the press on the cell before OpenContextMenu reads its items, so changes it
  // makes to them show in this menu.
  if (!iView->IsInteractive() || !iView->UserCellMenu(iRow, iColumn)) return false;
  return OpenContextMenu(iView, oEntries);
}

bool ZORVidUser::SelectRows(ZORVidWidget* iView, const ZORRawCollint& iRows,
                            const ZORString& iColumn) {
  if (!iView || !iView->IsInteractive()) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iView));
  CloseMenu();
  MoveFocus(nullptr);
  // False can also come after the menu was closed and the focus cleared, when the view became
  // unreachable or refused the rows.
  return iView->IsInteractive() && iView->UserSelectRows(iRows, iColumn);
}

bool ZORVidUser::TypeCell(ZORVidWidget* iView, int iRow, const ZORString& iColumn,
                          const ZORUnicodeString& iText) {
  if (!iView || !iView->IsInteractive()) return false;
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iView));
  CloseMenu();
  MoveFocus(nullptr);
  return iView->IsInteractive() && iView->UserTypeCell(iRow, iColumn, iText);
}

namespace {
// Runs iAct on an interactive view, the menu closed and the focus taken away first.
template <class Act>
bool OnCellView(ZORVidWidget* iView, Act&& iAct) {
  if (!iView || !iView->IsInteractive()) return false;
  // The callers' lambdas use the raw view pointer, so this reference must last until iAct returns.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(iView));
  CloseMenu();
  ZORVidUser::MoveFocus(nullptr);
  return iView->IsInteractive() && iAct();
}

// Serves both directions below; a key without a row here has no name and cannot be read from one.
constexpr std::pair<ZORVidKey, const char*> kKeyNames[] = {
    {ZORVidKey::Enter, "Enter"},
    {ZORVidKey::Tab, "Tab"},
    {ZORVidKey::Backtab, "Backtab"},
    {ZORVidKey::Up, "Up"},
    {ZORVidKey::Down, "Down"},
    {ZORVidKey::Left, "Left"},
    {ZORVidKey::Right, "Right"},
    {ZORVidKey::ShiftUp, "ShiftUp"},
    {ZORVidKey::ShiftDown, "ShiftDown"},
    {ZORVidKey::ShiftLeft, "ShiftLeft"},
    {ZORVidKey::ShiftRight, "ShiftRight"},
    {ZORVidKey::Delete, "Delete"},
    {ZORVidKey::Escape, "Escape"},
    {ZORVidKey::F2, "F2"},
    {ZORVidKey::CtrlEnter, "CtrlEnter"},
    {ZORVidKey::CtrlShiftEnter, "CtrlShiftEnter"},
};
}  // namespace

// The match is exact, including case; oKey is left untouched when the name is unknown.
bool ZORVidKeyFromName(const std::string& iName, ZORVidKey& oKey) {
  for (const auto& [key, name] : kKeyNames)
    if (iName == name) {
      oKey = key;
      return true;
    }
  return false;
}

const char* ZORVidKeyName(ZORVidKey iKey) {
  for (const auto& [key, name] : kKeyNames)
    if (key == iKey) return name;
  return "";
}

bool ZORVidUser::Key(ZORVidWidget* iView, ZORVidKey iKey) {
  return OnCellView(iView, [&] { return iView->UserKey(iKey); });
}

bool ZORVidUser::TypeKeys(ZORVidWidget* iView, const ZORUnicodeString& iText) {
  return OnCellView(iView, [&] { return iView->UserKeyText(iText); });
}

bool ZORVidUser::SelectCells(ZORVidWidget* iView, int iRow, const ZORString& iColumn, int iToRow,
                             const ZORString& iToColumn) {
  return OnCellView(iView,
                    [&] { return iView->UserSelectCells(iRow, iColumn, iToRow, iToColumn); });
}

bool ZORVidUser::OpenHeaderMenu(ZORVidWidget* iView, const ZORString& iColumn,
                                ZORListValZORUnicodeString* oEntries) {
  if (oEntries) oEntries->RemoveAll();
  // The header press comes first, as it may change the items that OpenContextMenu then copies.
  if (!OnCellView(iView, [&] { return iView->UserHeaderMenu(iColumn); })) return false;
  return OpenContextMenu(iView, oEntries);
}

bool ZORVidUser::IsMenuOpen() {
  return State().menuOpen;
}

void ZORVidUser::Reset() {
  // No focus-out callback runs here, unlike with MoveFocus(nullptr), so an open edit is not ended
  // through its widget.
  State().focus = nullptr;
  CloseMenu();
}

// ---------------------------------------------------------------------------------------------
namespace {
void DumpWidget(const ZORVidWidget* iWidget, int iDepth, std::string& ioText) {
  std::string line(2 * iDepth, ' ');
  line += iWidget->GetName().IsEmpty() ? std::string("<unnamed>") : iWidget->GetName().str();
  line += " (";
  line += iWidget->IsA();
  line += ")";
  std::vector<std::string> fields;
  // Cell fields appear for a child placed in a grid: column 1, row 2, two columns wide, attached
  // left and right gives "cell=1,2 span=2x1 attach=LR".
  if (auto* grid = dynamic_cast<const ZORVidLayGrid*>(iWidget->GetParentWidget())) {
    ZORVidLayGridConstraints cell;
    if (grid->GetConstraints(iWidget, cell)) {
      fields.push_back("cell=" + std::to_string(cell.column) + "," + std::to_string(cell.row));
      if (cell.columnSpan != 1 || cell.rowSpan != 1)
        fields.push_back("span=" + std::to_string(cell.columnSpan) + "x" +
                         std::to_string(cell.rowSpan));
      // Attached on all four sides prints nothing; attached on none prints "-".
      if (!(cell.attachLeft && cell.attachRight && cell.attachTop && cell.attachBottom)) {
        std::string attach;
        if (cell.attachLeft) attach += "L";
        if (cell.attachRight) attach += "R";
        if (cell.attachTop) attach += "T";
        if (cell.attachBottom) attach += "B";
        fields.push_back("attach=" + (attach.empty() ? std::string("-") : attach));
      }
    }
  }
  iWidget->DescribeState(fields);
  if (!iWidget->GetVisibleFlag()) fields.push_back("hidden");
  if (!iWidget->GetLayoutWhenUnvisibleFlag()) fields.push_back("nolayout");
  if (!iWidget->GetEnableFlag()) fields.push_back("disabled");
  if (iWidget->GetReadOnlyFlag()) fields.push_back("readonly");
  for (const std::string& field : fields) line += " " + field;
  ioText += line + "\n";
  // Content is indented like the children: at depth 1 the widget's line has 2 spaces and its
  // content 4.
  iWidget->DumpContent(std::string(2 * iDepth + 2, ' '), ioText);
  if (!iWidget->DumpChildren()) return;
  for (ZORVidWidget* child : iWidget->GetChildWidgets()) DumpWidget(child, iDepth + 1, ioText);
}
}  // namespace

std::string ZORVidDumpTree(const ZORVidWidget* iRoot) {
  std::string text;
  if (iRoot) DumpWidget(iRoot, 0, text);
  return text;
}
