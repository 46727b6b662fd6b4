// Widgets, layouts (collections, grids, layers), spacers, layout iteration and actions.
#include <algorithm>
#include <iterator>

#include "ZORVid.h"
#include "ZORVidPrivate.h"

// Implements the widget base, its layout links and change listeners, and the grid built on them. A
// widget has a father, which owns it, and a layout parent, which shows it; they differ when a
// widget owned by a plain command is placed in a container. SetLayoutParent keeps both ends of the
// layout link in step. A cell is stored on the child, and the grid reads it back for its queries.
// Setters store first and then call NotifyChanged, so listeners see the new state. The grid's row
// filter takes effect through ShowsChild, which IsShown asks on its way up.
ZOR_IMPLEMENT_CLASS(ZORVidNotification, ZORNotification)
ZOR_IMPLEMENT_CLASS(ZORVidWidget, ZORCommand)
ZOR_IMPLEMENT_CLASS(ZORVidAction, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORVidLayIterator, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORVidLayCollection, ZORVidWidget)
ZOR_IMPLEMENT_CLASS(ZORVidLayGridConstraints, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORVidLayGridRowIterator, ZORVidLayIterator)
ZOR_IMPLEMENT_CLASS(ZORVidLayGrid, ZORVidLayCollection)
ZOR_IMPLEMENT_CLASS(ZORVidLayLayer, ZORVidLayCollection)
ZOR_IMPLEMENT_CLASS(ZORVidSpacer, ZORVidWidget)

namespace {
// One counter for all widgets, starting at 1, so 0 is free to mean that no listener was added.
int NextListenerCookie() {
  static int cookie = 0;
  return ++cookie;
}

using zorvid::FormatNumber;
using zorvid::StoreFlag;
}  // namespace

// Rarely used state, allocated by the first setter that needs it. Readers test _extras and fall
// back to defaults instead of creating it.
struct ZORVidWidget::Extras {
  float minWidth = 0.0f, minHeight = 0.0f;
  ZORUnicodeString helpText;
  std::vector<ZORVidAction_var> menu;
  struct Listener {
    int cookie;
    ZORVidChangeListener function;
  };
  std::vector<Listener> listeners;
};

ZORVidWidget::Extras& ZORVidWidget::MakeExtras() {
  if (!_extras) _extras = std::make_unique<Extras>();
  return *_extras;
}

// ---------------------------------------------------------------------------------------------
ZORVidWidget::ZORVidWidget(ZORCommand* iFather, const ZORString& iName)
    : ZORCommand(iFather, iName) {
  // A father that is no widget gives null, so the new widget is laid out nowhere yet. Otherwise
  // the father's listeners hear "Children" while the classes derived from this one are not yet
  // constructed.
  SetLayoutParent(dynamic_cast<ZORVidWidget*>(iFather));
}

ZORVidWidget::~ZORVidWidget() {
  // Sent while the layout links still stand. The derived parts are already destroyed, so a
  // listener can use the object as a plain ZORVidWidget at most.
  NotifyChanged("Destroyed");
  if (_extras) _extras->listeners.clear();
  // Widgets laid out here but owned elsewhere stay without a layout parent; the owned ones
  // go when the command part releases them.
  for (ZORVidWidget* child : _layoutChildren) {
    // Cleared directly: SetLayoutParent would erase the child from the very list this loop walks.
    child->_layoutParent = nullptr;
    child->_placed = false;
  }
  _layoutChildren.clear();
  SetLayoutParent(nullptr);
}

ZORVidWidget* ZORVidWidget::GetParentWidget() const {
  // A widget detached from its father (command deletion, an owner gone while a handle keeps
  // the widget) is laid out nowhere, though its old container may still list it.
  return GetFather() ? _layoutParent : nullptr;
}

// Returns a copy, so a caller may change the layout while it walks the result. Children without a
// father are left out, by the same rule as in GetParentWidget.
std::vector<ZORVidWidget*> ZORVidWidget::GetChildWidgets() const {
  std::vector<ZORVidWidget*> widgets;
  widgets.reserve(_layoutChildren.size());
  for (ZORVidWidget* child : _layoutChildren)
    if (child->GetFather()) widgets.push_back(child);
  return widgets;
}

// Must use the same test as GetChildWidgets, so that the count equals the size of that list.
size_t ZORVidWidget::GetChildWidgetCount() const {
  size_t count = 0;
  for (const ZORVidWidget* child : _layoutChildren)
    if (child->GetFather()) ++count;
  return count;
}

// Adds the widget at the end of the new parent's children. The cell is not touched here; callers
// drop it when the container changes.
void ZORVidWidget::SetLayoutParent(ZORVidWidget* iParent) {
  if (iParent == _layoutParent) return;
  ZORVidWidget* old = _layoutParent;
  if (old) std::erase(old->_layoutChildren, this);
  _layoutParent = iParent;
  if (iParent) iParent->_layoutChildren.push_back(this);
  // Both lists and the link are final before either parent is notified, so a listener does not see
  // the widget half moved.
  if (old) old->NotifyChanged("Children");
  if (iParent) iParent->NotifyChanged("Children");
}

void ZORVidWidget::DropCell() {
  if (_placed) {
    // The cell numbers stay stored but mean nothing while _placed is false.
    _placed = false;
    NotifyChanged("Layout");
  }
}

// Puts iWidget under iContainer in the layout, changing its father only when it has none or when
// that father is a widget. False means nothing was changed.
bool ZORVidWidget::PlaceInLayout(ZORVidWidget* iContainer, ZORVidWidget* iWidget) {
  if (!iContainer || !iWidget) return false;
  // Refuses a container that is iWidget itself or is laid out inside it; the link would close a
  // loop, and walks up the parents would not end.
  for (const ZORVidWidget* w = iContainer; w; w = w->GetParentWidget())
    if (w == iWidget) return false;
  // The same test along the owners, since ownership and layout can follow different paths.
  for (const ZORCommand* c = iContainer; c; c = c->GetFather())
    if (c == iWidget) return false;
  ZORCommand* father = iWidget->GetFather();
  if (father == iContainer) return true;
  if (father && !dynamic_cast<ZORVidWidget*>(father)) {
    // Owned by a command: it keeps its owner, and its notifications keep going there.
    if (iWidget->GetParentWidget() != iContainer) {
      // The old cell belonged to another container, so it is dropped after the move.
      iWidget->SetLayoutParent(iContainer);
      iWidget->DropCell();
    }
    return true;
  }
  // The layout link is not set here: OnFatherChanged derives it from the new father.
  iWidget->SetFather(iContainer);
  return true;
}

void ZORVidWidget::SetVisibleFlag(unsigned char iVisible) {
  // Any non-zero value is stored as 1, so going from 1 to 5 changes nothing and notifies nobody.
  if (StoreFlag(_visible, iVisible)) NotifyChanged("Visible");
}

void ZORVidWidget::SetLayoutWhenUnvisibleFlag(unsigned char iLayout) {
  if (StoreFlag(_layoutWhenUnvisible, iLayout)) NotifyChanged("Layout");
}

void ZORVidWidget::SetEnableFlag(unsigned char iEnable) {
  if (StoreFlag(_enabled, iEnable)) NotifyChanged("Enable");
}

void ZORVidWidget::SetReadOnlyFlag(unsigned char iReadOnly) {
  if (StoreFlag(_readOnly, iReadOnly)) NotifyChanged("ReadOnly");
}

void ZORVidWidget::SetMinimumDimensions(float iWidth, float iHeight) {
  const float width = std::max(iWidth, 0.0f), height = std::max(iHeight, 0.0f);
  // Zero sizes on a widget without extras are its defaults already, so nothing is allocated for
  // them.
  if (_extras || width > 0.0f || height > 0.0f) {
    Extras& extras = MakeExtras();
    extras.minWidth = width;
    extras.minHeight = height;
  }
  NotifyChanged("Layout");
}

void ZORVidWidget::GetMinimumDimensions(float& oWidth, float& oHeight) const {
  oWidth = _extras ? _extras->minWidth : 0.0f;
  oHeight = _extras ? _extras->minHeight : 0.0f;
}

const ZORUnicodeString& ZORVidWidget::GetHelpText() const {
  // Lets the getter return a reference even when the widget has no extras.
  static const ZORUnicodeString kNone;
  return _extras ? _extras->helpText : kNone;
}

void ZORVidWidget::SetHelpText(const ZORUnicodeString& iText) {
  if (iText == GetHelpText()) return;
  MakeExtras().helpText = iText;
  NotifyChanged("Help");
}

// Needs the visible flag of the widget and of its layout ancestors, and each parent must show the
// child on the path. A visible field in a filtered grid row is therefore not shown.
bool ZORVidWidget::IsShown() const {
  for (const ZORVidWidget* w = this; w; w = w->GetParentWidget()) {
    if (!w->_visible) return false;
    if (const ZORVidWidget* parent = w->GetParentWidget(); parent && !parent->ShowsChild(w))
      return false;
  }
  return true;
}

bool ZORVidWidget::IsInteractive() const {
  if (!IsShown()) return false;
  // Disabled, read-only or a requested destruction on a layout ancestor blocks the widget too.
  for (const ZORVidWidget* w = this; w; w = w->GetParentWidget())
    if (!w->_enabled || w->_readOnly || w->IsDestructionRequested()) return false;
  // An owner about to be destroyed takes the widget with it.
  for (const ZORCommand* c = GetFather(); c; c = c->GetFather())
    if (c->IsDestructionRequested()) return false;
  return true;
}

void ZORVidWidget::AppendContextMenuItem(ZORVidAction* iAction) {
  if (!iAction) return;
  MakeExtras().menu.emplace_back(iAction);
  NotifyChanged("Menu");
}

std::vector<ZORVidAction*> ZORVidWidget::GetContextMenuItems() const {
  std::vector<ZORVidAction*> items;
  // The pointers are borrowed from the widget's menu; a caller that keeps one longer takes its own
  // handle, as the menu driver does.
  if (_extras)
    for (const ZORVidAction_var& action : _extras->menu) items.push_back(action.get());
  return items;
}

int ZORVidWidget::AddChangeListener(ZORVidChangeListener iListener) {
  // An empty function is refused with 0, a cookie that no listener gets.
  if (!iListener) return 0;
  int cookie = NextListenerCookie();
  MakeExtras().listeners.push_back({cookie, std::move(iListener)});
  return cookie;
}

void ZORVidWidget::RemoveChangeListener(int iCookie) {
  // An unknown cookie, 0 included, removes nothing.
  if (_extras)
    std::erase_if(_extras->listeners,
                  [iCookie](const Extras::Listener& l) { return l.cookie == iCookie; });
}

namespace {
// By ZORVidChange.
constexpr const char* kChangeNames[] = {
    "",        "Visible",  "Enable",    "ReadOnly", "Title",    "Text",    "Value",
    "Check",   "Lines",    "Select",    "Layout",   "Expanded", "Pages",   "Menu",
    "Focus",   "Help",     "Icon",      "Type",     "Stretch",  "Filter",  "InputError",
    "Refused", "Children", "Destroyed", "Rows",     "Model",    "Columns", "Cells",
};
// Catches a table that is too short or too long, but not names in the wrong order: those must
// follow the enum by hand.
static_assert(std::size(kChangeNames) == static_cast<size_t>(ZORVidChange::Cells) + 1);
}  // namespace

const char* ZORVidChangeName(ZORVidChange iChange) {
  const auto at = static_cast<size_t>(iChange);
  return at < std::size(kChangeNames) ? kChangeNames[at] : "";
}

ZORVidChange ZORVidChangeOf(const ZORString& iWhat) {
  // Starts at 1 to skip the empty name at 0; text that matches no name ends as Other.
  for (size_t at = 1; at < std::size(kChangeNames); ++at)
    if (iWhat.str() == kChangeNames[at]) return static_cast<ZORVidChange>(at);
  return ZORVidChange::Other;
}

void ZORVidWidget::NotifyChanged(const ZORString& iWhat) {
  if (!_extras || _extras->listeners.empty()) return;
  // A listener may remove listeners or release the widget.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  // The loop runs on a copy, since a listener may change the list. One added during the round is
  // first called at the next change.
  std::vector<Extras::Listener> listeners = _extras->listeners;
  for (const Extras::Listener& l : listeners) {
    const auto& now = _extras->listeners;
    bool stillThere = std::any_of(now.begin(), now.end(),
                                  [&l](const Extras::Listener& m) { return m.cookie == l.cookie; });
    // If listener A removes B, B is still in the copy, but its cookie is gone from the current
    // list and it is not called.
    if (stillThere) l.function(this, iWhat);
  }
}

void ZORVidWidget::OnFatherChanged(ZORCommand* /*iOldFather*/) {
  // A father that is no widget takes the widget out of its layout; it then has to be placed again
  // to be shown in a container.
  SetLayoutParent(dynamic_cast<ZORVidWidget*>(GetFather()));
  // A cell belongs to the grid the widget was placed in.
  DropCell();
}

void ZORVidWidget::DescribeState(std::vector<std::string>& oFields) const {
  if (!_extras) return;
  const Extras& extras = *_extras;
  // One positive side prints both: a width of 80 without a height gives "min=80x0".
  if (extras.minWidth > 0.0f || extras.minHeight > 0.0f)
    oFields.push_back("min=" + FormatNumber(extras.minWidth) + "x" +
                      FormatNumber(extras.minHeight));
  if (!extras.menu.empty()) {
    std::string menu = "menu=[";
    for (size_t i = 0; i < extras.menu.size(); ++i) {
      if (i) menu += ",";
      menu += ZORQuote(extras.menu[i]->GetText().str(), ZORQuoteForm::Dump);
    }
    oFields.push_back(menu + "]");
  }
}

// ---------------------------------------------------------------------------------------------
void ZORVidAction::Run() {
  // Without a function this does nothing. The enable flag is not tested here; RunMenuEntry tests
  // it before the call.
  if (_run) _run();
}

// ---------------------------------------------------------------------------------------------
ZORVidLayIterator::ZORVidLayIterator(const std::vector<ZORVidWidget*>& iWidgets) {
  // Fixes the list at creation: widgets added to the container later are not visited.
  _widgets.reserve(iWidgets.size());
  for (ZORVidWidget* w : iWidgets) _widgets.emplace_back(w);
}

ZORVidWidget* ZORVidLayIterator::Next() {
  while (_next < _widgets.size()) {
    ZORBaseUnknown* object = _widgets[_next++].Peek();
    // An entry whose object is gone is skipped, so null from Next means the end of the list.
    if (object) return dynamic_cast<ZORVidWidget*>(object);
  }
  return nullptr;
}

ZORVidLayCollection::ZORVidLayCollection(ZORCommand* iFather, const ZORString& iName)
    : ZORVidWidget(iFather, iName) {}

ZORVidLayIterator* ZORVidLayCollection::GetIterator() const {
  // Each call gives a new iterator with a position of its own.
  return new ZORVidLayIterator(GetChildWidgets());
}

// ---------------------------------------------------------------------------------------------
ZORVidLayGridConstraints& ZORVidLayGridConstraints::operator=(const ZORVidLayGridConstraints& o) {
  // Copies the constraint fields alone; the ZORBaseUnknown part of the target stays as it is.
  column = o.column;
  row = o.row;
  columnSpan = o.columnSpan;
  rowSpan = o.rowSpan;
  attachLeft = o.attachLeft;
  attachRight = o.attachRight;
  attachTop = o.attachTop;
  attachBottom = o.attachBottom;
  return *this;
}

bool operator==(const ZORVidLayGridConstraints& a, const ZORVidLayGridConstraints& b) {
  // The attach flags are compared as yes or no, so 1 equals 2, in line with SetConstraints, which
  // stores them as 0 or 1.
  return a.column == b.column && a.row == b.row && a.columnSpan == b.columnSpan &&
         a.rowSpan == b.rowSpan && !a.attachLeft == !b.attachLeft &&
         !a.attachRight == !b.attachRight && !a.attachTop == !b.attachTop &&
         !a.attachBottom == !b.attachBottom;
}

ZORVidLayGrid::ZORVidLayGrid(ZORCommand* iFather, const ZORString& iName)
    : ZORVidLayCollection(iFather, iName) {}

void ZORVidLayGrid::SetCellSpacing(int iSpacing) {
  _cellSpacing = std::max(iSpacing, 0);
  NotifyChanged("Layout");
}

namespace {
void SetWeight(std::vector<float>& ioWeights, int iIndex, float iWeight) {
  // Written as a negated test so that NaN is refused along with negative weights.
  if (iIndex < 0 || !(iWeight >= 0.0f)) return;
  // Fills the gap with zeros: index 3 on an empty list gives four entries, the first three 0.
  if (static_cast<size_t>(iIndex) >= ioWeights.size()) ioWeights.resize(iIndex + 1, 0.0f);
  ioWeights[iIndex] = iWeight;
}
float GetWeight(const std::vector<float>& iWeights, int iIndex) {
  // An index outside the list reads as 0, the same as a weight that was not set.
  return iIndex >= 0 && static_cast<size_t>(iIndex) < iWeights.size() ? iWeights[iIndex] : 0.0f;
}
std::string DescribeWeights(const std::vector<float>& iWeights) {
  std::string text;
  for (size_t i = 0; i < iWeights.size(); ++i) {
    // Zero weights are left out: 1, 0, 0.5 gives "0:1,2:0.5".
    if (iWeights[i] == 0.0f) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(i) + ":" + FormatNumber(iWeights[i]);
  }
  return text;
}
}  // namespace

void ZORVidLayGrid::SetColumnWeight(int iColumn, float iWeight) {
  SetWeight(_columnWeights, iColumn, iWeight);
  NotifyChanged("Layout");
}

float ZORVidLayGrid::GetColumnWeight(int iColumn) const {
  return GetWeight(_columnWeights, iColumn);
}

void ZORVidLayGrid::SetRowWeight(int iRow, float iWeight) {
  SetWeight(_rowWeights, iRow, iWeight);
  NotifyChanged("Layout");
}

float ZORVidLayGrid::GetRowWeight(int iRow) const {
  return GetWeight(_rowWeights, iRow);
}

HRESULT ZORVidLayGrid::SetConstraints(ZORVidWidget* iChild,
                                      const ZORVidLayGridConstraints& iConstraints) {
  // The constraints are tested before PlaceInLayout, so invalid ones do not move the child.
  // Overlap with other children is not tested.
  if (!iChild || !iConstraints.IsValid() || !PlaceInLayout(this, iChild)) return E_INVALIDARG;
  // Set after PlaceInLayout, which may drop the cell when the child changes container.
  iChild->_placed = true;
  // The order column, row, column span, row span is relied on by the grid methods below, which
  // read _cell by index.
  iChild->_cell[0] = iConstraints.column;
  iChild->_cell[1] = iConstraints.row;
  iChild->_cell[2] = iConstraints.columnSpan;
  iChild->_cell[3] = iConstraints.rowSpan;
  iChild->_attach[0] = iConstraints.attachLeft ? 1 : 0;
  iChild->_attach[1] = iConstraints.attachRight ? 1 : 0;
  iChild->_attach[2] = iConstraints.attachTop ? 1 : 0;
  iChild->_attach[3] = iConstraints.attachBottom ? 1 : 0;
  iChild->NotifyChanged("Layout");
  NotifyChanged("Layout");
  return S_OK;
}

bool ZORVidLayGrid::GetConstraints(const ZORVidWidget* iChild,
                                   ZORVidLayGridConstraints& oConstraints) const {
  // Refuses a child that has no cell, is detached from its father or lies in another container;
  // oConstraints is then left unchanged.
  if (!iChild || !iChild->_placed || iChild->GetParentWidget() != this) return false;
  oConstraints = ZORVidLayGridConstraints(iChild->_cell[0], iChild->_cell[1], iChild->_cell[2],
                                          iChild->_cell[3], iChild->_attach[0], iChild->_attach[1],
                                          iChild->_attach[2], iChild->_attach[3]);
  return true;
}

std::vector<ZORVidWidget*> ZORVidLayGrid::PlacedInRowOrder() const {
  std::vector<ZORVidWidget*> placed;
  for (ZORVidWidget* w : GetChildWidgets())
    if (w->_placed) placed.push_back(w);
  std::stable_sort(placed.begin(), placed.end(), [](const ZORVidWidget* a, const ZORVidWidget* b) {
    // By row, then by column; the stable sort keeps children that start in the same cell in child
    // order. Column 1 of row 0 thus comes before column 0 of row 1.
    if (a->_cell[1] != b->_cell[1]) return a->_cell[1] < b->_cell[1];
    return a->_cell[0] < b->_cell[0];
  });
  return placed;
}

int ZORVidLayGrid::GetNumberOfColumns() const {
  int count = 0;
  // The furthest end counts, not the number of used columns: one widget at column 2 spanning 3
  // gives 5. A grid without placed children gives 0.
  for (ZORVidWidget* w : PlacedInRowOrder()) count = std::max(count, w->_cell[0] + w->_cell[2]);
  return count;
}

int ZORVidLayGrid::GetNumberOfRows() const {
  int count = 0;
  for (ZORVidWidget* w : PlacedInRowOrder()) count = std::max(count, w->_cell[1] + w->_cell[3]);
  return count;
}

ZORVidWidget* ZORVidLayGrid::GetWidgetAt(int iColumn, int iRow) const {
  // Spans are half open: column 1 with span 2 covers 1 and 2, not 3. Where children overlap, the
  // first in row order wins.
  for (ZORVidWidget* w : PlacedInRowOrder())
    if (iColumn >= w->_cell[0] && iColumn < w->_cell[0] + w->_cell[2] && iRow >= w->_cell[1] &&
        iRow < w->_cell[1] + w->_cell[3])
      return w;
  return nullptr;
}

ZORVidLayGridRowIterator* ZORVidLayGrid::GetRowIterator() const {
  return new ZORVidLayGridRowIterator(PlacedInRowOrder());
}

void ZORVidLayGrid::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidLayCollection::DescribeState(oFields);
  if (_cellSpacing) oFields.push_back("spacing=" + std::to_string(_cellSpacing));
  std::string columns = DescribeWeights(_columnWeights);
  if (!columns.empty()) oFields.push_back("colweights=" + columns);
  std::string rows = DescribeWeights(_rowWeights);
  if (!rows.empty()) oFields.push_back("rowweights=" + rows);
  // Lists the hidden rows by index: rows 1 and 3 give "filtered=1,3".
  std::string filtered;
  if (_filtered)
    for (size_t r = 0; r < _filtered->size(); ++r)
      if ((*_filtered)[r]) filtered += (filtered.empty() ? "" : ",") + std::to_string(r);
  if (!filtered.empty()) oFields.push_back("filtered=" + filtered);
}

void ZORVidLayGrid::SetFilteredRows(std::vector<bool> iHidden) {
  while (!iHidden.empty() && !iHidden.back()) iHidden.pop_back();
  // With the shown rows at the end cut off, equal filters have equal vectors: {false, true, false}
  // is compared as {false, true}. A filter that hides nothing is empty and stored as null, so a
  // stored one ends with a hidden row.
  if (_filtered ? iHidden == *_filtered : iHidden.empty()) return;
  if (iHidden.empty())
    _filtered.reset();
  else
    _filtered = std::make_unique<std::vector<bool>>(std::move(iHidden));
  NotifyChanged("Filter");
}

bool ZORVidLayGrid::IsRowFiltered(int iRow) const {
  // Rows past the end of the stored filter count as shown, which is what makes the cut in
  // SetFilteredRows valid.
  return _filtered && iRow >= 0 && static_cast<size_t>(iRow) < _filtered->size() &&
         (*_filtered)[static_cast<size_t>(iRow)];
}

bool ZORVidLayGrid::ShowsChild(const ZORVidWidget* iChild) const {
  // The filter has no say over a child without a cell in this grid.
  if (!_filtered || !iChild || !iChild->_placed || iChild->GetParentWidget() != this) return true;
  // A child spanning rows shows while one of them does.
  for (int r = iChild->_cell[1]; r < iChild->_cell[1] + iChild->_cell[3]; ++r)
    if (!IsRowFiltered(r)) return true;
  // Reached when all rows of the span are filtered: a child on rows 1 and 2 still shows if row 1
  // alone is hidden.
  return false;
}

ZORVidLayLayer::ZORVidLayLayer(ZORCommand* iFather, const ZORString& iName)
    : ZORVidLayCollection(iFather, iName) {}

// A widget like others for the layout, so a grid can give it a cell through SetConstraints.
ZORVidSpacer::ZORVidSpacer(ZORCommand* iFather, const ZORString& iName)
    : ZORVidWidget(iFather, iName) {}
