// Table views: columns bound to item properties, selection, menus, typing, the dump.
//
// Columns bound to item properties, the screen of rows read, selection, the context menu built per
// clicked cell, typing into cells, and the dump.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

// Shows the items of a list model as a table: each column names an item property, and a cell's
// text is what that property's getter gives. Columns are added first and closed with EndColumns;
// after that the model's notices either read the screen again or mark it stale. Mouse, keyboard
// and typing entries check the cell, update selection or value, and then fire the handler the
// application set, with the clicked element and column as arguments. Typed text goes through
// UserTypeCell, also when it comes from the keyboard cursor, and a refused text is kept for the
// dump. Rows count from 0 and columns from 1, with 0 for an unknown column.
ZOR_IMPLEMENT_CLASS(ZORFmtVidCtlTableView, ZORVidCtl)

namespace {

const char* ValidityMark(ZORFmtListCellValidity iValidity) {
  switch (iValidity) {
    case ZORFmtListCellWarning:
      return "?";
    case ZORFmtListCellInvalid:
      return "!";
    default:
      return "";
  }
}

// Cuts blanks and tabs at both ends: for "  ab " begin is 2 and the last kept position 3, so 2
// characters remain. A text of blanks alone gives an empty string.
std::string Trimmed(const std::string& iText) {
  const size_t begin = iText.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  return iText.substr(begin, iText.find_last_not_of(" \t") - begin + 1);
}

// The whole text reads as one finite number (blanks around it allowed); its value in oValue.
bool ReadsAsNumber(const std::string& iText, double* oValue = nullptr) {
  const std::string text = Trimmed(iText);
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "175 GPa" leaves end on the blank and
  // fails. ERANGE rejects values too large for a double, and isfinite rejects "inf" and "nan",
  // which strtod accepts.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return false;
  if (oValue) *oValue = value;
  return true;
}

// A cell showing iShown after iTyped was typed into it took the text: as typed, or as the same
// number written another way ("2.50" shown "2.5").
bool ShowsTyped(const std::string& iShown, const std::string& iTyped) {
  if (Trimmed(iShown) == Trimmed(iTyped)) return true;
  double shown = 0, typed = 0;
  // The tolerance is relative, to let through the rounding of a shown value: at 1000000 it is
  // 0.001, so 1000000.0005 still counts as equal. Two zeros pass because 0 <= 0.
  return ReadsAsNumber(iShown, &shown) && ReadsAsNumber(iTyped, &typed) &&
         std::fabs(shown - typed) <= 1e-9 * std::max(std::fabs(shown), std::fabs(typed));
}
}  // namespace

ZORFmtVidCtlTableView::ZORFmtVidCtlTableView(const ZORFmtVidCfg& iCfg, ZORCommand* iFather,
                                             const ZORString& iName)
    : ZORVidCtl(iFather, iName), _cfg(iCfg) {}

ZORFmtVidCtlTableView* ZORFmtVidCtlTableView::CreateTable(
    const ZORFmtVidCfg& iCfg, ZORVidLayGrid* iParent, const ZORString& iName,
    const ZORVidLayGridConstraints& iConstraints, ZORFmtVidListModel* iModel) {
  if (!iParent || !iConstraints.IsValid()) return nullptr;
  auto* view = new ZORFmtVidCtlTableView(iCfg, iParent, iName);
  // The view already exists as a child of iParent here, so a failed placement has to delete it
  // through the command tree before returning null.
  if (FAILED(iParent->SetConstraints(view, iConstraints))) {
    ZORCommandDeletion(view);
    return nullptr;
  }
  view->SetModel(iModel);
  return view;
}

ZORFmtVidCtlTableView::~ZORFmtVidCtlTableView() {
  if (_model) _model->RemoveObserver(this);
}

void ZORFmtVidCtlTableView::SetModel(ZORFmtVidListModel* iModel) {
  // The view stops observing the old model before it takes the new one, so it gets no notices from
  // a model it no longer shows. Selection, refused cell and cursor refer to the old rows and are
  // reset before the screen is read.
  if (_model) _model->RemoveObserver(this);
  _model = iModel;
  _selection.Clear();
  _refused = RefusedCell();
  _cells.cursor.Reset();
  if (_model) _model->AddObserver(this);
  ReadScreen();
  NotifyChanged("Model");
}

// ---- Columns --------------------------------------------------------------------------------
HRESULT ZORFmtVidCtlTableView::AddColumn(const ZORString& iName, const ZORString& iCellTemplate,
                                         const ZORString& iStyleFile,
                                         const ZORString& iBoundProperty, float iWidth,
                                         const ZORUnicodeString& iTitle) {
  // Names must be unique because menus, typing and the refused cell find their column by name.
  // After EndColumns no column can be added, so positions handed out by then stay valid.
  if (_columnsEnded || iName.IsEmpty() || LocateColumn(iName)) return E_INVALIDARG;
  _columns.push_back(
      {iName, iCellTemplate, iStyleFile, iBoundProperty, iWidth, iTitle, false, false});
  _screen.MarkStale();
  return S_OK;
}

HRESULT ZORFmtVidCtlTableView::SetStandardSort(const ZORString& iColumnName) {
  int position = LocateColumn(iColumnName);
  if (!position) return E_INVALIDARG;
  // Only sets the column's flag; the rows are not reordered here and no change is notified.
  _columns[static_cast<size_t>(position - 1)].sorted = true;
  return S_OK;
}

void ZORFmtVidCtlTableView::EndColumns() {
  _columnsEnded = true;
  ReadScreen();
  NotifyChanged("Columns");
}

ZORString ZORFmtVidCtlTableView::GetColumnName(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].name
                                                         : ZORString();
}
ZORUnicodeString ZORFmtVidCtlTableView::GetColumnTitle(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].title
                                                         : ZORUnicodeString();
}
ZORString ZORFmtVidCtlTableView::GetColumnBoundProperty(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].property
                                                         : ZORString();
}
ZORString ZORFmtVidCtlTableView::GetColumnTemplate(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].cellTemplate
                                                         : ZORString();
}
// Returns the position from 1, so that 0 can mean "not found" and callers can test the result
// directly. Subtract 1 before indexing _columns.
int ZORFmtVidCtlTableView::LocateColumn(const ZORString& iName) const {
  for (size_t i = 0; i < _columns.size(); ++i)
    if (_columns[i].name == iName) return static_cast<int>(i) + 1;
  return 0;
}

HRESULT ZORFmtVidCtlTableView::SetColumnReadOnlyFlag(const ZORString& iName,
                                                     unsigned char iReadOnly) {
  const int position = LocateColumn(iName);
  if (!position) return E_INVALIDARG;
  Column& column = _columns[static_cast<size_t>(position - 1)];
  // An unchanged flag sends no notice. Any nonzero value counts as read-only, hence the comparison
  // with 0 on both sides.
  if (column.readOnly == (iReadOnly != 0)) return S_OK;
  column.readOnly = iReadOnly != 0;
  NotifyChanged("Columns");
  return S_OK;
}

unsigned char ZORFmtVidCtlTableView::GetColumnReadOnlyFlag(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() && _columns[iPosition - 1].readOnly;
}

// Three things must agree: the item allows editing, the column is not read-only, and its template
// is the cell editor. A missing model, item or column gives false, so UserTypeCell can use _model
// and the item without testing them again.
bool ZORFmtVidCtlTableView::IsCellEditable(int iRow, int iColumn) const {
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(iRow) : nullptr;
  if (!item || !item->IsEditable() || iColumn < 1 || iColumn > GetColumnCount()) return false;
  const Column& column = _columns[static_cast<size_t>(iColumn - 1)];
  return !column.readOnly && column.cellTemplate == ZORFmtVidCellEditorNoUnitTemplate;
}

void ZORFmtVidCtlTableView::SetStretchLastColumnFlag(unsigned char iStretch) {
  _stretchLast = iStretch ? 1 : 0;
  NotifyChanged("Stretch");
}

// ---- Cells ----------------------------------------------------------------------------------
void ZORFmtVidCtlTableView::SetScreen(int iFirstRow, int iRowCount) {
  _screen.SetRange(iFirstRow, iRowCount);
  ReadScreen();
}

const ZORVidProperty* ZORFmtVidCtlTableView::FindCellProperty(ZORFmtVidTableItemBase* iItem,
                                                              int iColumn) const {
  const ZORVidPropertyMetaClass* meta = iItem ? iItem->GetPropertyMetaClass() : nullptr;
  if (!meta || iColumn < 1 || iColumn > GetColumnCount()) return nullptr;
  return meta->FindProperty(_columns[static_cast<size_t>(iColumn - 1)].property);
}

// Reads the property afresh from the item, past the screen; GetCellText is the way in for callers
// that want the cell as shown. The value can be an int, a text or an object, and an object shows
// text only if it is a ZORINveParm. Anything else, or a missing item or property, gives an empty
// text. _cellReads counts the getter calls.
ZORUnicodeString ZORFmtVidCtlTableView::ReadCell(int iRow, int iColumn) const {
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(iRow) : nullptr;
  const ZORVidProperty* property = FindCellProperty(item, iColumn);
  if (!property) return {};
  ++_cellReads;
  ZORVidPropertyValue value = property->getter(static_cast<ZORBaseUnknown*>(item));
  if (const int* number = std::get_if<int>(&value))
    return ZORUnicodeString(std::to_string(*number));
  if (const auto* text = std::get_if<ZORUnicodeString>(&value)) return *text;
  if (const auto* object = std::get_if<ZORBaseUnknown_var>(&value))
    if (auto* parm = ZORCast<ZORINveParm>(object->get())) return parm->Show();
  return {};
}

// The reader captures this, so it must not be kept or called after the view is gone.
ZORFmtViewScreen::CellReader ZORFmtVidCtlTableView::Reader() const {
  return [this](int iRow, int iColumn) { return ReadCell(iRow, iColumn); };
}

void ZORFmtVidCtlTableView::ReadScreen() {
  _screen.Read(_model ? _model->GetRowCount() : 0, GetColumnCount(), Reader());
}

ZORUnicodeString ZORFmtVidCtlTableView::GetCellText(int iRow, int iColumn) const {
  return _screen.Text(iRow, iColumn, _model ? _model->GetRowCount() : 0, GetColumnCount(),
                      Reader());
}

void ZORFmtVidCtlTableView::OnModelChanged(ZORFmtVidListModel*, bool iReadAgain) {
  // Rows came or went: the selection is the current cells' rows again.
  if (_cells.cursor.HasCurrent()) {
    // The clamp comes before GetRangeRows, since the cursor may still point at rows that have
    // gone. Without a current cell the selection is left as it was.
    _cells.cursor.Clamp(CursorView());
    SetSelection(_cells.cursor.GetRangeRows());
  }
  if (iReadAgain)
    ReadScreen();
  else
    _screen.MarkStale();
  NotifyChanged("Rows");
}

void ZORFmtVidCtlTableView::OnItemChanged(ZORFmtVidTableItemBase*, const ZORString&) {
  // No cell is read here; the screen is only marked, so a change to many items does not cost a
  // read for each notice.
  _screen.MarkStale();
  NotifyChanged("Cells");
}

void ZORFmtVidCtlTableView::OnModelDestroyed(ZORFmtVidListModel*) {
  // Only reached when the model dies while the view holds none of its references.
  _screen.Clear();
}

// ---- Selection ------------------------------------------------------------------------------
HRESULT ZORFmtVidCtlTableView::GetSelection(ZORListValZORBaseUnknown_var& oElements) const {
  _selection.CopyTo(oElements);
  return S_OK;
}

// Replaces the selection with the items of iRows. It stores the elements and not the row numbers,
// so it still names the same items when rows shift; rows without an item are skipped. "Select" is
// notified even if nothing changed.
void ZORFmtVidCtlTableView::SetSelection(const ZORRawCollint& iRows) {
  _selection.Clear();
  for (int row : iRows)
    if (ZORFmtVidTableItemBase* item = _model ? _model->GetItem(row) : nullptr)
      _selection.Append(static_cast<ZORBaseUnknown*>(item));
  NotifyChanged("Select");
}

void ZORFmtVidCtlTableView::ClearSelection() {
  _selection.Clear();
  NotifyChanged("Select");
}

// ---- Handlers and menu ----------------------------------------------------------------------
void ZORFmtVidCtlTableView::Fire(const Callback& iHandler, void* iArgs) {
  if (!iHandler) return;
  // The handler may rebuild or destroy the view: the view and the handler stay alive.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  Callback handler = iHandler;
  handler(static_cast<ZORBaseUnknown*>(this), iArgs);
}

void ZORFmtVidCtlTableView::AppendMenuEntry(const ZORString& iEntryName, Callback iRun) {
  // The view owns the menu and the menu owns this function, so a strong reference would keep the
  // view alive in a circle. The arguments are captured now: an entry keeps those of the click it
  // was made for, even after a later click replaces _menuArgs.
  ZORBaseUnknown_WR view(static_cast<ZORBaseUnknown*>(this));
  ZORFmtAdvEventArgs_var args = _menuArgs;
  _menu.Append(_cfg, iEntryName, [view, args, run = std::move(iRun)] {
    ZORBaseUnknown_var sender = view.GetStrong();
    if (sender && run) run(sender.get(), args.get());
  });
}

ZORListValZORString ZORFmtVidCtlTableView::GetMenuEntryNames() const {
  return _menu.GetNames();
}

std::vector<ZORVidAction*> ZORFmtVidCtlTableView::GetContextMenuItems() const {
  std::vector<ZORVidAction*> items;
  _menu.AppendItems(items);
  // The table's own entries come first, then those of the base class.
  for (ZORVidAction* item : ZORVidCtl::GetContextMenuItems()) items.push_back(item);
  return items;
}

// ---- User actions ---------------------------------------------------------------------------
bool ZORFmtVidCtlTableView::AcceptsUserAction(ZORVidUserAction) const {
  return false;
}

bool ZORFmtVidCtlTableView::UserCellMenu(int iRow, const ZORString& iColumn) {
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(iRow) : nullptr;
  if (!item || !LocateColumn(iColumn)) return false;
  // A right-click outside the selection selects the clicked row alone.
  auto* element = static_cast<ZORBaseUnknown*>(item);
  if (!_selection.Contains(element)) SetSelection({iRow});
  // The old entries go and the new arguments are set before the handler runs, because
  // AppendMenuEntry, called from the handler, adds to this menu and captures _menuArgs. "Menu" is
  // notified only after the handler has filled it.
  _menu.Clear();
  _menuArgs = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(element, iColumn, this));
  Fire(_contextMenu, _menuArgs.get());
  NotifyChanged("Menu");
  return true;
}

bool ZORFmtVidCtlTableView::UserSelectRows(const ZORRawCollint& iRows, const ZORString& iColumn) {
  if (iRows.IsEmpty() || !LocateColumn(iColumn)) return false;
  // All rows are checked before the selection changes, so one bad row leaves the old selection
  // untouched.
  for (int row : iRows)
    if (!_model || !_model->GetItem(row)) return false;
  SetSelection(iRows);
  // The list counts from 1, so index Size() is its last row; that one is reported as the clicked
  // cell.
  auto* clicked = static_cast<ZORBaseUnknown*>(_model->GetItem(iRows[iRows.Size()]));
  auto args = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(clicked, iColumn, this));
  Fire(_selectionMade, args.get());
  return true;
}

// Returns false if the cell cannot be typed into or the parameter cannot read the text, and true
// once the handler was given the value. True does not mean the table took it: a value the handler
// turned down is seen only in _refused.
bool ZORFmtVidCtlTableView::UserTypeCell(int iRow, const ZORString& iColumn,
                                         const ZORUnicodeString& iText) {
  const int column = LocateColumn(iColumn);
  if (!IsCellEditable(iRow, column)) return false;
  ZORFmtVidTableItemBase* item = _model->GetItem(iRow);
  const ZORVidProperty* property = FindCellProperty(item, column);
  if (!property) return false;
  auto* element = static_cast<ZORBaseUnknown*>(item);
  ZORVidPropertyValue value = property->getter(element);
  const auto* object = std::get_if<ZORBaseUnknown_var>(&value);
  auto* parm = object ? ZORCast<ZORINveParm>(object->get()) : nullptr;
  if (!parm) return false;
  // Has to be read before the parameter takes the new value, as the test for a refusal compares
  // the cell before and after.
  const std::string before = GetCellText(iRow, column).str();
  if (FAILED(parm->ValuateFromString(iText))) {
    MarkRefused(true, iRow, column, iText);
    return false;
  }
  auto compound = ZORFmtCompoundEventArgs_var::Adopt(new ZORFmtCompoundEventArgs);
  compound->Append(ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(element, iColumn, this)));
  // Marked before the handler runs, so that the handler and the comparison below do not work with
  // the text from before the typing.
  _screen.MarkStale();
  Fire(_itemEvent, compound.get());
  // The handler stores the value; a cell that shows neither the text typed (as typed or as the
  // same number) nor a new value (the text read in another unit: "175 GPa" shows "175000") was
  // refused.
  const bool inModel = _model && iRow < _model->GetRowCount() && LocateColumn(iColumn) == column;
  const std::string now = inModel ? GetCellText(iRow, column).str() : before;
  // With "10" shown, typing "-5" and still seeing "10" is a refusal; typing "10.0" is not, since
  // it is the same number. A cell that goes from "210000" to "175000" after "175 GPa" has changed,
  // so it was taken.
  MarkRefused(inModel && now == before && !ShowsTyped(now, iText.str()), iRow, column, iText);
  return true;
}

void ZORFmtVidCtlTableView::MarkRefused(bool iRefused, int iRow, int iColumn,
                                        const ZORUnicodeString& iText) {
  // A text that was taken clears the refusal left by an earlier one, so at most one refused cell
  // exists.
  if (!iRefused) return DropRefusedCell();
  _refused.row = iRow;
  _refused.column = GetColumnName(iColumn);
  _refused.text = iText;
  // The unit a column takes is the one its title names in parentheses.
  const std::string title = GetColumnTitle(iColumn).str();
  // Searching from the end picks the last pair: "E (mean) (MPa)" gives "MPa". With no parentheses,
  // or an empty pair, the reason names no unit.
  const size_t open = title.rfind('('), close = title.rfind(')');
  const std::string unit = open != std::string::npos && close != std::string::npos && close > open
                               ? title.substr(open + 1, close - open - 1)
                               : std::string();
  std::string reason = ReadsAsNumber(iText.str()) ? "the table did not take \"" + iText.str() + "\""
                                                  : "\"" + iText.str() + "\" is not a number";
  if (!unit.empty()) reason += "; type a number in " + unit + ", or a number and its unit";
  _refused.reason = ZORUnicodeString(reason);
  NotifyChanged("Refused");
}

void ZORFmtVidCtlTableView::DropRefusedCell() {
  // A negative row means that no cell is refused; then nothing changes and no notice is sent.
  if (_refused.row < 0) return;
  _refused = RefusedCell();
  NotifyChanged("Refused");
}

// ---- Dump -----------------------------------------------------------------------------------
void ZORFmtVidCtlTableView::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  oFields.push_back("rows=" + std::to_string(_model ? _model->GetRowCount() : 0));
  if (_stretchLast) oFields.push_back("stretch");
  if (!_selection.IsEmpty())
    oFields.push_back(_selection.Describe([this](ZORBaseUnknown* iElement) {
      auto* item = ZORCast<ZORFmtVidTableItemBase>(iElement);
      // Rows are described counting from 1, as in the dump; an element that is not a table item
      // shows as 0.
      return item && _model ? _model->Locate(item) + 1 : 0;
    }));
  _cells.cursor.Describe(oFields, [this](int iColumn) { return GetColumnName(iColumn).str(); });
}

// Needs a model; DumpContent ensures this by passing 0 rows when there is none. Writes the row
// number from 1, then each cell quoted with its validity mark, and last the mark of the row as a
// whole, if it has one.
void ZORFmtVidCtlTableView::DumpRow(int iRow, const std::string& iIndent,
                                    std::string& ioText) const {
  ZORFmtVidTableItemBase* item = _model->GetItem(iRow);
  std::string line = iIndent + std::to_string(iRow + 1) + ":";
  for (int column = 1; column <= GetColumnCount(); ++column) {
    line += " " + ZORQuote(GetCellText(iRow, column).str(), ZORQuoteForm::Dump);
    line += ValidityMark(GetCellValidity(iRow, column));
  }
  if (const char* mark = ValidityMark(item->GetCellValidity(ZORString())); *mark)
    line += std::string(" row") + mark;
  ioText += line + "\n";
}

void ZORFmtVidCtlTableView::DumpContent(const std::string& iIndent, std::string& ioText) const {
  std::string header = iIndent + "columns:";
  for (const Column& column : _columns)
    header += " " + column.name.str() + "=" + ZORQuote(column.title.str(), ZORQuoteForm::Dump) +
              (column.readOnly ? " read-only" : "");
  ioText += header + "\n";
  // With 30 rows this prints rows 1 to 5, a line for the 20 left out, and rows 26 to 30. Only the
  // printed rows are read.
  ZORFmtInternal::DumpRows(_model ? _model->GetRowCount() : 0, iIndent, ioText,
                           [&](int iRow) { DumpRow(iRow, iIndent, ioText); });
  if (_refused.row >= 0)
    ioText += iIndent + "refused: row " + std::to_string(_refused.row + 1) + " " +
              _refused.column.str() + "=" + ZORQuote(_refused.text.str(), ZORQuoteForm::Dump) +
              ": " + _refused.reason.str() + "\n";
}

// ---- Keyboard -------------------------------------------------------------------------------
ZORFmtViewCursor::View ZORFmtVidCtlTableView::CursorView() {
  ZORFmtViewCursor::View view;
  view.rows = _model ? _model->GetRowCount() : 0;
  // The label columns before the first editor column (the row numbers) are row headers.
  view.firstColumn = 1;
  // With two label columns before an editor column, firstColumn becomes 3. The loop stops at the
  // last column, so a table without an editor column leaves that one to the cursor.
  while (view.firstColumn < GetColumnCount() &&
         _columns[static_cast<size_t>(view.firstColumn - 1)].cellTemplate !=
             ZORFmtVidCellEditorNoUnitTemplate)
    ++view.firstColumn;
  view.lastColumn = GetColumnCount();
  view.editable = [this](int iRow, int iColumn) { return IsCellEditable(iRow, iColumn); };
  view.text = [this](int iRow, int iColumn) { return GetCellText(iRow, iColumn); };
  view.commit = [this](int iRow, int iColumn, const ZORUnicodeString& iText) {
    const ZORString name = GetColumnName(iColumn);
    // UserTypeCell also returns true when the handler turned the value down, so the refused cell
    // is checked as well; otherwise the cursor would take a refused text as committed.
    return UserTypeCell(iRow, name, iText) && !(_refused.row == iRow && _refused.column == name);
  };
  return view;
}

// Carries a cursor move over to the table: the rows of the range become the selection and the
// selection handler is told the current cell. Other outcomes leave the selection alone, but all
// except None notify "Current".
void ZORFmtVidCtlTableView::FollowCursor(ZORFmtViewCursor::Outcome iOutcome) {
  if (iOutcome == ZORFmtViewCursor::Outcome::Moved && _cells.cursor.HasCurrent() && _model) {
    const ZORFmtViewCursor::Cell current = _cells.cursor.GetCurrent();
    if (ZORFmtVidTableItemBase* item = _model->GetItem(current.row)) {
      SetSelection(_cells.cursor.GetRangeRows());
      auto args = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(
          static_cast<ZORBaseUnknown*>(item), GetColumnName(current.column), this));
      Fire(_selectionMade, args.get());
    }
  }
  if (iOutcome != ZORFmtViewCursor::Outcome::None) NotifyChanged("Current");
}

bool ZORFmtVidCtlTableView::GetCurrentCell(int& oRow, int& oColumn) const {
  return _cells.cursor.GetCurrentCell(oRow, oColumn);
}

bool ZORFmtVidCtlTableView::GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow,
                                             int& oLastColumn) const {
  return _cells.cursor.GetSelectedCells(oFirstRow, oFirstColumn, oLastRow, oLastColumn);
}

void ZORFmtVidCtlTableView::SetCellValidityProvider(ValidityProvider iProvider) {
  _cells.validity = std::move(iProvider);
  NotifyChanged("Cells");
}

ZORFmtListCellValidity ZORFmtVidCtlTableView::GetCellValidity(int iRow, int iColumn) const {
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(iRow) : nullptr;
  if (!item) return ZORFmtListCellValid;
  const ZORFmtListCellValidity own = item->GetCellValidity(GetColumnName(iColumn));
  // The worse of the item's and the provider's verdict wins. std::max compares the enum values, so
  // these must rise with severity.
  return _cells.validity ? std::max(own, _cells.validity(iRow, iColumn)) : own;
}

bool ZORFmtVidCtlTableView::UserKey(ZORVidKey iKey) {
  // Fire keeps the view alive only during the handler's call, while this method still uses members
  // afterwards, for instance to notify in FollowCursor.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  if (iKey == ZORVidKey::Escape) DropRefusedCell();
  const ZORFmtViewCursor::Outcome outcome = _cells.cursor.Key(iKey, CursorView());
  // The cursor deals with most keys itself. One it hands over goes to the key handler with the
  // current cell, and counts as not taken if there is no item or handler.
  if (outcome != ZORFmtViewCursor::Outcome::HandOver) {
    FollowCursor(outcome);
    return ZORFmtViewCursor::KeyTaken(outcome, iKey);
  }
  const ZORFmtViewCursor::Cell current = _cells.cursor.GetCurrent();
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(current.row) : nullptr;
  if (!item || !_keyHandler) return false;
  // Stored before the call, because the arguments carry only the element and column and not the
  // key.
  _cells.handedKey = iKey;
  auto args = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(
      static_cast<ZORBaseUnknown*>(item), GetColumnName(current.column), this));
  Fire(_keyHandler, args.get());
  return true;
}

bool ZORFmtVidCtlTableView::UserKeyText(const ZORUnicodeString& iText) {
  const ZORFmtViewCursor::Outcome outcome = _cells.cursor.Type(iText, CursorView());
  FollowCursor(outcome);
  return outcome != ZORFmtViewCursor::Outcome::None;
}

bool ZORFmtVidCtlTableView::UserSelectCells(int iRow, const ZORString& iColumn, int iToRow,
                                            const ZORString& iToColumn) {
  // An unknown column name becomes 0, which lies below the view's firstColumn. On success the
  // selection and its handler follow exactly as after a keyboard move.
  if (!_cells.cursor.SelectWithin({iRow, LocateColumn(iColumn)}, {iToRow, LocateColumn(iToColumn)},
                                  CursorView()))
    return false;
  FollowCursor(ZORFmtViewCursor::Outcome::Moved);
  return true;
}

bool ZORFmtVidCtlTableView::UserHeaderMenu(const ZORString& iColumn) {
  if (!LocateColumn(iColumn)) return false;
  // Uses the same menu and arguments as the cell menu, so it replaces the entries of an earlier
  // click. The arguments carry no element, and the selection stays as it is.
  _menu.Clear();
  _menuArgs = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(nullptr, iColumn, this));
  Fire(_headerMenu, _menuArgs.get());
  NotifyChanged("Menu");
  return true;
}
