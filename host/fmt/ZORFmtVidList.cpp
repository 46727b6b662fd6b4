// List widgets over tree-list models: columns, the screen of rows read, selection, highlight,
// the context menu built per clicked cell, typing into cells, and the dump.
#include <algorithm>
#include <charconv>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

// Shows the rows of a tree-list model as a list of columns, each tied to a model column by name
// and position. Cell texts come from a cached screen that most changes only mark stale, so it is
// read when a cell on it is asked for, or at once by Update and after an edit. User actions check
// their input, change the state of the list and then call back with a notification naming the row
// and column. The selection holds row objects rather than positions, and the highlight is a weak
// reference to one row.
ZOR_IMPLEMENT_CLASS(ZORFmtVidList, ZORVidCtl)

ZORFmtVidList::ZORFmtVidList(const ZORFmtVidCfg& iCfg, ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName), _cfg(iCfg) {}

// As the constraints are tried before the model is set, a refused list is deleted without having
// touched the model. A null model is accepted and can be set later.
ZORFmtVidList* ZORFmtVidList::Create(const ZORFmtVidCfg& iCfg, ZORVidLayGrid* iParent,
                                     const ZORString& iName, ZORIFmtTreeListModel* iModel,
                                     const ZORVidLayGridConstraints& iConstraints) {
  if (!iParent || !iConstraints.IsValid()) return nullptr;
  auto* list = new ZORFmtVidList(iCfg, iParent, iName);
  if (FAILED(iParent->SetConstraints(list, iConstraints))) {
    ZORCommandDeletion(list);
    return nullptr;
  }
  list->SetModel(iModel);
  return list;
}

ZORFmtVidList::~ZORFmtVidList() = default;

void ZORFmtVidList::SetModel(ZORIFmtTreeListModel* iModel) {
  _model = iModel;
  _selection.Clear();
  _cells.cursor.Reset();
  _highlighted = nullptr;
  // Columns refer to the model's columns by position.
  for (Column& column : _columns)
    column.modelColumn = _model ? _model->LocateColumn(column.name) : 0;
  _screen.MarkStale();
  NotifyChanged("Model");
}

// ---- Columns --------------------------------------------------------------------------------
HRESULT ZORFmtVidList::AddColumn(const ZORString& iName, int iWidth, int iCellFormat,
                                 const ZORUnicodeString& iTitle) {
  // The model must be set before columns are added: without one the position is 0 and the column
  // is refused, as is a name the model doesn't know or the list already has.
  const int modelColumn = _model ? _model->LocateColumn(iName) : 0;
  if (!modelColumn || LocateColumn(iName)) return E_INVALIDARG;
  _columns.push_back({iName, modelColumn, iWidth, iCellFormat, iTitle});
  // Read when next shown: declaring n columns costs no screen reads.
  _screen.MarkStale();
  NotifyChanged("Columns");
  return S_OK;
}

ZORString ZORFmtVidList::GetColumnName(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].name
                                                         : ZORString();
}
ZORUnicodeString ZORFmtVidList::GetColumnTitle(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].title
                                                         : ZORUnicodeString();
}
int ZORFmtVidList::GetColumnWidth(int iPosition) const {
  return iPosition >= 1 && iPosition <= GetColumnCount() ? _columns[iPosition - 1].width : 0;
}
// Positions count from 1, and 0 means there is no such column. This is the position in the list,
// which may differ from the column's position in the model.
int ZORFmtVidList::LocateColumn(const ZORString& iName) const {
  for (size_t i = 0; i < _columns.size(); ++i)
    if (_columns[i].name == iName) return static_cast<int>(i) + 1;
  return 0;
}

void ZORFmtVidList::ApplySettings() {
  ZORString value;
  int rows = 0;
  if (FAILED(_cfg.GetResource("ScreenRows", value))) return;
  const std::string& text = value.str();
  // The whole text must be a positive number. "40" sets 40 rows; "40px" stops before the end, "0"
  // is not positive and an empty text doesn't parse, so these leave the screen as it was.
  auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
  if (ec == std::errc() && last == text.data() + text.size() && rows > 0)
    SetScreen(_screen.GetFirstRow(), rows);
}

void ZORFmtVidList::Update() {
  _cells.cursor.Clamp(CursorView());
  ReadScreen();
  NotifyChanged("Rows");
}

// ---- Cells ----------------------------------------------------------------------------------
void ZORFmtVidList::SetScreen(int iFirstRow, int iRowCount) {
  _screen.SetRange(iFirstRow, iRowCount);
}

// iColumn is a position in the list, while the row is asked with the column's position in the
// model. A label the row fails to build shows as empty.
ZORUnicodeString ZORFmtVidList::ReadCell(int iRow, int iColumn) const {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  if (!row || iColumn < 1 || iColumn > GetColumnCount()) return {};
  const Column& column = _columns[static_cast<size_t>(iColumn - 1)];
  // Counted before the label is built, so a failed attempt counts as a read too.
  ++_cellReads;
  ZORUnicodeString label;
  if (FAILED(row->BuildCellLabel(column.modelColumn, column.name, label))) return {};
  return label;
}

ZORFmtViewScreen::CellReader ZORFmtVidList::Reader() const {
  return [this](int iRow, int iColumn) { return ReadCell(iRow, iColumn); };
}

void ZORFmtVidList::ReadScreen() {
  _screen.Read(_model ? _model->GetRowCount() : 0, GetColumnCount(), Reader());
}

// Cells on the screen come from the cache, which is filled first if stale; other rows are read
// directly and not kept.
ZORUnicodeString ZORFmtVidList::GetCellText(int iRow, int iColumn) const {
  return _screen.Text(iRow, iColumn, _model ? _model->GetRowCount() : 0, GetColumnCount(),
                      Reader());
}

// ---- Selection ------------------------------------------------------------------------------
HRESULT ZORFmtVidList::GetSelection(ZORListValZORBaseUnknown_var& oElements) const {
  _selection.CopyTo(oElements);
  return S_OK;
}

// Positions the model has no row for are skipped. This raises the notification but calls no
// callback; _onSelection is fired by UserSelectRows.
void ZORFmtVidList::SetSelection(const ZORRawCollint& iRows) {
  _selection.Clear();
  for (int row : iRows)
    if (ZORFmtTreeListRow* item = _model ? _model->GetRow(row) : nullptr)
      _selection.Append(static_cast<ZORBaseUnknown*>(item));
  NotifyChanged("Select");
}

void ZORFmtVidList::ClearSelection() {
  _selection.Clear();
  NotifyChanged("Select");
}

// ---- Callbacks and menu ---------------------------------------------------------------------
void ZORFmtVidList::Fire(const Callback& iCallback, ZORFmtTreeListRow* iRow,
                         const ZORString& iColumn) {
  if (!iCallback) return;
  // The callback may replace or destroy the list: the list and the callback stay alive.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  // iCallback refers to a member of the list, which the callback may replace while it runs; the
  // copy is what gets called.
  Callback callback = iCallback;
  auto notification = ZORFmtVidListNotification_var::Adopt(
      new ZORFmtVidListNotification(static_cast<ZORBaseUnknown*>(iRow), iColumn));
  callback(this, notification.get());
}

// The notification and position are captured when the entry is added, so an entry keeps the click
// it was built for even after the next menu replaces _menuNotification. The list is held weakly to
// avoid a cycle through its own menu, and an entry run after the list has gone does nothing.
void ZORFmtVidList::AppendMenuEntry(const ZORString& iEntryName, EntryRun iRun) {
  ZORBaseUnknown_WR list(static_cast<ZORBaseUnknown*>(this));
  ZORFmtVidListNotification_var notification = _menuNotification;
  // Taken before the entry is added, so the first entry gets position 1, the second 2.
  const int position = _menu.Count() + 1;
  _menu.Append(_cfg, iEntryName, [list, notification, iEntryName, position, run = std::move(iRun)] {
    ZORBaseUnknown_var keep = list.GetStrong();
    if (keep && run) run(iEntryName, notification.get(), position);
  });
}

ZORListValZORString ZORFmtVidList::GetMenuEntryNames() const {
  return _menu.GetNames();
}

// Entries added by the callback come before those of the base class. The actions stay owned by
// their menus, so don't keep the pointers across a rebuild.
std::vector<ZORVidAction*> ZORFmtVidList::GetContextMenuItems() const {
  std::vector<ZORVidAction*> items;
  _menu.AppendItems(items);
  for (ZORVidAction* item : ZORVidCtl::GetContextMenuItems()) items.push_back(item);
  return items;
}

// ---- User actions ---------------------------------------------------------------------------
bool ZORFmtVidList::UserCellMenu(int iRow, const ZORString& iColumn) {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  if (!row || !LocateColumn(iColumn)) return false;
  // A right-click outside the selection selects the clicked row alone.
  auto* element = static_cast<ZORBaseUnknown*>(row);
  if (!_selection.Contains(element)) SetSelection({iRow});
  _menu.Clear();
  // Stored in the member before the callback runs, since AppendMenuEntry copies it into each
  // entry. Fire would make a notification of its own that the entries could not reach, which is
  // why the callback is called directly here.
  _menuNotification =
      ZORFmtVidListNotification_var::Adopt(new ZORFmtVidListNotification(element, iColumn));
  if (_onMenu) {
    // The callback may take the row out of the model; this reference keeps it alive until the
    // callback returns.
    ZORBaseUnknown_var keep(element);
    Callback callback = _onMenu;
    callback(this, _menuNotification.get());
  }
  NotifyChanged("Menu");
  return true;
}

bool ZORFmtVidList::UserSelectRows(const ZORRawCollint& iRows, const ZORString& iColumn) {
  if (iRows.IsEmpty() || !LocateColumn(iColumn)) return false;
  if (iRows.Size() > 1 && !_multipleSelection) return false;
  for (int row : iRows)
    if (!_model || !_model->GetRow(row)) return false;
  SetSelection(iRows);
  ZORFmtTreeListRow* clicked = _model->GetRow(iRows[iRows.Size()]);
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(clicked));
  // The current row moving is a highlight; every click is a selection.
  if (_highlighted.get() != static_cast<ZORBaseUnknown*>(clicked)) {
    _highlighted = static_cast<ZORBaseUnknown*>(clicked);
    Fire(_onHighlight, clicked, iColumn);
  }
  Fire(_onSelection, clicked, iColumn);
  return true;
}

// The row itself decides whether the cell is editable and whether the text is acceptable; if it
// refuses either, nothing is read again and no callback runs. After success the screen is read
// before _onCellEdited, so the callback sees the new text.
bool ZORFmtVidList::UserTypeCell(int iRow, const ZORString& iColumn,
                                 const ZORUnicodeString& iText) {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  const int position = LocateColumn(iColumn);
  if (!row || !position) return false;
  const Column& column = _columns[static_cast<size_t>(position - 1)];
  if (!row->IsCellEditable(column.modelColumn, column.name)) return false;
  // Keeps the row alive while UpdateCell and the callback run, in case either makes the model drop
  // it.
  ZORFmtTreeListRow_var keep(row);
  if (FAILED(row->UpdateCell(column.modelColumn, column.name, iText, 0))) return false;
  ReadScreen();
  NotifyChanged("Cells");
  Fire(_onCellEdited, row, column.name);
  return true;
}

// ---- Dump -----------------------------------------------------------------------------------
void ZORFmtVidList::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  oFields.push_back("rows=" + std::to_string(_model ? _model->GetRowCount() : 0));
  if (_multipleSelection) oFields.push_back("multiple");
  if (!_selection.IsEmpty())
    oFields.push_back(_selection.Describe([this](ZORBaseUnknown* iElement) {
      auto* row = ZORCast<ZORFmtTreeListRow>(iElement);
      return row && _model ? _model->Locate(row) + 1 : 0;
    }));
  _cells.cursor.Describe(oFields, [this](int iColumn) { return GetColumnName(iColumn).str(); });
}

void ZORFmtVidList::DumpContent(const std::string& iIndent, std::string& ioText) const {
  std::string header = iIndent + "columns:";
  for (const Column& column : _columns)
    header += " " + column.name.str() + "=" + ZORQuote(column.title.str(), ZORQuoteForm::Dump);
  ioText += header + "\n";
  ZORFmtInternal::DumpRows(_model ? _model->GetRowCount() : 0, iIndent, ioText, [&](int iRow) {
    std::string line = iIndent + std::to_string(iRow + 1) + ":";
    for (int column = 1; column <= GetColumnCount(); ++column) {
      line += " " + ZORQuote(GetCellText(iRow, column).str(), ZORQuoteForm::Dump);
      const ZORFmtListCellValidity validity = GetCellValidity(iRow, column);
      line += validity == ZORFmtListCellWarning   ? "?"
              : validity == ZORFmtListCellInvalid ? "!"
                                                  : "";
    }
    ioText += line + "\n";
  });
}

// ---- Keyboard -------------------------------------------------------------------------------
ZORFmtViewCursor::View ZORFmtVidList::CursorView() {
  ZORFmtViewCursor::View view;
  view.rows = _model ? _model->GetRowCount() : 0;
  // A first column "Index" holds the row numbers: a row header.
  view.firstColumn = GetColumnCount() > 1 && GetColumnName(1) == "Index" ? 2 : 1;
  view.lastColumn = GetColumnCount();
  view.editable = [this](int iRow, int iColumn) {
    ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
    if (!row || iColumn < 1 || iColumn > GetColumnCount()) return false;
    const Column& column = _columns[static_cast<size_t>(iColumn - 1)];
    return row->IsCellEditable(column.modelColumn, column.name) != 0;
  };
  view.text = [this](int iRow, int iColumn) { return GetCellText(iRow, iColumn); };
  view.commit = [this](int iRow, int iColumn, const ZORUnicodeString& iText) {
    return UserTypeCell(iRow, GetColumnName(iColumn), iText);
  };
  return view;
}

void ZORFmtVidList::FollowCursor(ZORFmtViewCursor::Outcome iOutcome) {
  if (iOutcome == ZORFmtViewCursor::Outcome::Moved && _cells.cursor.HasCurrent() && _model) {
    const ZORFmtViewCursor::Cell current = _cells.cursor.GetCurrent();
    if (ZORFmtTreeListRow* row = _model->GetRow(current.row)) {
      ZORFmtTreeListRow_var keep(row);
      SetSelection(_cells.cursor.GetRangeRows());
      if (_highlighted.get() != static_cast<ZORBaseUnknown*>(row)) {
        _highlighted = static_cast<ZORBaseUnknown*>(row);
        Fire(_onHighlight, row, GetColumnName(current.column));
      }
      Fire(_onSelection, row, GetColumnName(current.column));
    }
  }
  if (iOutcome != ZORFmtViewCursor::Outcome::None) NotifyChanged("Current");
}

bool ZORFmtVidList::GetCurrentCell(int& oRow, int& oColumn) const {
  return _cells.cursor.GetCurrentCell(oRow, oColumn);
}

bool ZORFmtVidList::GetSelectedCells(int& oFirstRow, int& oFirstColumn, int& oLastRow,
                                     int& oLastColumn) const {
  return _cells.cursor.GetSelectedCells(oFirstRow, oFirstColumn, oLastRow, oLastColumn);
}

void ZORFmtVidList::RestoreCursor(const ZORFmtViewCursor& iCursor) {
  _cells.cursor = iCursor;
  _cells.cursor.Clamp(CursorView());
  if (_cells.cursor.HasCurrent()) SetSelection(_cells.cursor.GetRangeRows());
  NotifyChanged("Current");
}

void ZORFmtVidList::SetCellValidityProvider(ValidityProvider iProvider) {
  _cells.validity = std::move(iProvider);
  NotifyChanged("Cells");
}

ZORFmtListCellValidity ZORFmtVidList::GetCellValidity(int iRow, int iColumn) const {
  return _cells.validity && _model && iRow >= 0 && iRow < _model->GetRowCount()
             ? _cells.validity(iRow, iColumn)
             : ZORFmtListCellValid;
}

bool ZORFmtVidList::UserKey(ZORVidKey iKey) {
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  const ZORFmtViewCursor::Outcome outcome = _cells.cursor.Key(iKey, CursorView());
  if (outcome != ZORFmtViewCursor::Outcome::HandOver) {
    FollowCursor(outcome);
    return ZORFmtViewCursor::KeyTaken(outcome, iKey);
  }
  const ZORFmtViewCursor::Cell current = _cells.cursor.GetCurrent();
  ZORFmtTreeListRow* row = _model ? _model->GetRow(current.row) : nullptr;
  if (!row || !_onKey) return false;
  _cells.handedKey = iKey;
  Fire(_onKey, row, GetColumnName(current.column));
  return true;
}

bool ZORFmtVidList::UserKeyText(const ZORUnicodeString& iText) {
  const ZORFmtViewCursor::Outcome outcome = _cells.cursor.Type(iText, CursorView());
  FollowCursor(outcome);
  return outcome != ZORFmtViewCursor::Outcome::None;
}

bool ZORFmtVidList::UserSelectCells(int iRow, const ZORString& iColumn, int iToRow,
                                    const ZORString& iToColumn) {
  if (iRow != iToRow && !_multipleSelection) return false;
  if (!_cells.cursor.SelectWithin({iRow, LocateColumn(iColumn)}, {iToRow, LocateColumn(iToColumn)},
                                  CursorView()))
    return false;
  FollowCursor(ZORFmtViewCursor::Outcome::Moved);
  return true;
}

bool ZORFmtVidList::UserHeaderMenu(const ZORString& iColumn) {
  if (!LocateColumn(iColumn)) return false;
  _menu.Clear();
  _menuNotification =
      ZORFmtVidListNotification_var::Adopt(new ZORFmtVidListNotification(nullptr, iColumn));
  if (_onHeaderMenu) {
    Callback callback = _onHeaderMenu;
    callback(this, _menuNotification.get());
  }
  NotifyChanged("Menu");
  return true;
}
