// List widgets over tree-list models: columns, the screen of rows read, selection, highlight,
// the context menu built per clicked cell, typing into cells, and the dump.
#include <algorithm>
#include <charconv>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

ZOR_IMPLEMENT_CLASS(ZORFmtVidList, ZORVidCtl)

ZORFmtVidList::ZORFmtVidList(const ZORFmtVidCfg& iCfg, ZORCommand* iFather, const ZORString& iName)
    : ZORVidCtl(iFather, iName), _cfg(iCfg) {}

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
  _selection.clear();
  _highlighted = ZORBaseUnknown_WR();
  // Columns refer to the model's columns by position.
  for (Column& column : _columns)
    column.modelColumn = _model ? _model->LocateColumn(column.name) : 0;
  _screenStale = true;
  NotifyChanged("Model");
}

// ---- Columns --------------------------------------------------------------------------------
HRESULT ZORFmtVidList::AddColumn(const ZORString& iName, int iWidth, int iCellFormat,
                                 const ZORUnicodeString& iTitle) {
  const int modelColumn = _model ? _model->LocateColumn(iName) : 0;
  if (!modelColumn || LocateColumn(iName)) return E_INVALIDARG;
  _columns.push_back({iName, modelColumn, iWidth, iCellFormat, iTitle});
  // Read when next shown: declaring n columns costs no screen reads.
  _screenStale = true;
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
  auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), rows);
  if (ec == std::errc() && last == text.data() + text.size() && rows > 0)
    SetScreen(_firstRow, rows);
}

void ZORFmtVidList::Update() {
  ReadScreen();
  NotifyChanged("Rows");
}

// ---- Cells ----------------------------------------------------------------------------------
void ZORFmtVidList::SetScreen(int iFirstRow, int iRowCount) {
  _firstRow = std::max(0, iFirstRow);
  _screenRows = std::max(1, iRowCount);
  _screenStale = true;
}

ZORUnicodeString ZORFmtVidList::ReadCell(int iRow, int iColumn) const {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  if (!row || iColumn < 1 || iColumn > GetColumnCount()) return {};
  const Column& column = _columns[static_cast<size_t>(iColumn - 1)];
  ++_cellReads;
  ZORUnicodeString label;
  if (FAILED(row->BuildCellLabel(column.modelColumn, column.name, label))) return {};
  return label;
}

void ZORFmtVidList::ReadScreen() {
  _screen.clear();
  _screenStale = false;
  if (!_model) return;
  const int end = std::min(_model->GetRowCount(), _firstRow + _screenRows);
  for (int row = _firstRow; row < end; ++row) {
    std::vector<ZORUnicodeString> texts;
    texts.reserve(_columns.size());
    for (int column = 1; column <= GetColumnCount(); ++column)
      texts.push_back(ReadCell(row, column));
    _screen.push_back(std::move(texts));
  }
}

ZORUnicodeString ZORFmtVidList::GetCellText(int iRow, int iColumn) const {
  const int onScreen = iRow - _firstRow;
  if (onScreen < 0 || onScreen >= _screenRows) return ReadCell(iRow, iColumn);
  if (_screenStale) const_cast<ZORFmtVidList*>(this)->ReadScreen();
  if (onScreen >= static_cast<int>(_screen.size()) || iColumn < 1 || iColumn > GetColumnCount())
    return {};
  return _screen[static_cast<size_t>(onScreen)][static_cast<size_t>(iColumn - 1)];
}

// ---- Selection ------------------------------------------------------------------------------
HRESULT ZORFmtVidList::GetSelection(ZORListValZORBaseUnknown_var& oElements) const {
  oElements.RemoveAll();
  for (const ZORBaseUnknown_var& element : _selection) oElements.Append(element);
  return S_OK;
}

void ZORFmtVidList::SetSelection(const ZORRawCollint& iRows) {
  _selection.clear();
  for (int row : iRows)
    if (ZORFmtTreeListRow* item = _model ? _model->GetRow(row) : nullptr)
      _selection.emplace_back(static_cast<ZORBaseUnknown*>(item));
  NotifyChanged("Select");
}

void ZORFmtVidList::ClearSelection() {
  _selection.clear();
  NotifyChanged("Select");
}

// ---- Callbacks and menu ---------------------------------------------------------------------
void ZORFmtVidList::Fire(const Callback& iCallback, ZORFmtTreeListRow* iRow,
                         const ZORString& iColumn) {
  if (!iCallback) return;
  // The callback may replace or destroy the list: the list and the callback stay alive.
  ZORBaseUnknown_var keep(static_cast<ZORBaseUnknown*>(this));
  Callback callback = iCallback;
  auto notification = ZORFmtVidListNotification_var::Adopt(
      new ZORFmtVidListNotification(static_cast<ZORBaseUnknown*>(iRow), iColumn));
  callback(this, notification.get());
}

void ZORFmtVidList::AppendMenuEntry(const ZORString& iEntryName, EntryRun iRun) {
  ZORVidAction_var action =
      ZORVidAction_var::Adopt(new ZORVidAction(_cfg.GetMenuLabel(iEntryName)));
  action->SetRecordName(iEntryName);
  ZORBaseUnknown_WR list(static_cast<ZORBaseUnknown*>(this));
  ZORFmtVidListNotification_var notification = _menuNotification;
  const int position = static_cast<int>(_menu.size()) + 1;
  action->SetRunCallback([list, notification, iEntryName, position, run = std::move(iRun)] {
    ZORBaseUnknown_var keep = list.GetStrong();
    if (keep && run) run(iEntryName, notification.get(), position);
  });
  _menu.push_back({iEntryName, action});
}

ZORListValZORString ZORFmtVidList::GetMenuEntryNames() const {
  ZORListValZORString names;
  for (const MenuEntry& entry : _menu) names.Append(entry.name);
  return names;
}

std::vector<ZORVidAction*> ZORFmtVidList::GetContextMenuItems() const {
  std::vector<ZORVidAction*> items;
  for (const MenuEntry& entry : _menu) items.push_back(entry.action.get());
  for (ZORVidAction* item : ZORVidCtl::GetContextMenuItems()) items.push_back(item);
  return items;
}

// ---- User actions ---------------------------------------------------------------------------
bool ZORFmtVidList::UserCellMenu(int iRow, const ZORString& iColumn) {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  if (!row || !LocateColumn(iColumn)) return false;
  // A right-click outside the selection selects the clicked row alone.
  auto* element = static_cast<ZORBaseUnknown*>(row);
  if (std::none_of(_selection.begin(), _selection.end(),
                   [&](const ZORBaseUnknown_var& e) { return e.get() == element; }))
    SetSelection({iRow});
  _menu.clear();
  _menuNotification =
      ZORFmtVidListNotification_var::Adopt(new ZORFmtVidListNotification(element, iColumn));
  if (_onMenu) {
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
  if (_highlighted.GetStrong().get() != static_cast<ZORBaseUnknown*>(clicked)) {
    _highlighted = ZORBaseUnknown_WR(static_cast<ZORBaseUnknown*>(clicked));
    Fire(_onHighlight, clicked, iColumn);
  }
  Fire(_onSelection, clicked, iColumn);
  return true;
}

bool ZORFmtVidList::UserTypeCell(int iRow, const ZORString& iColumn,
                                 const ZORUnicodeString& iText) {
  ZORFmtTreeListRow* row = _model ? _model->GetRow(iRow) : nullptr;
  const int position = LocateColumn(iColumn);
  if (!row || !position) return false;
  const Column& column = _columns[static_cast<size_t>(position - 1)];
  if (!row->IsCellEditable(column.modelColumn, column.name)) return false;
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
  if (!_selection.empty()) {
    std::string selected = "selected=";
    for (size_t i = 0; i < _selection.size(); ++i) {
      auto* row = ZORCast<ZORFmtTreeListRow>(_selection[i].get());
      if (i) selected += ",";
      selected += std::to_string(row && _model ? _model->Locate(row) + 1 : 0);
    }
    oFields.push_back(selected);
  }
}

void ZORFmtVidList::DumpContent(const std::string& iIndent, std::string& ioText) const {
  std::string header = iIndent + "columns:";
  for (const Column& column : _columns)
    header += " " + column.name.str() + "=" + ZORFmtInternal::Quote(column.title.str());
  ioText += header + "\n";
  ZORFmtInternal::DumpRows(_model ? _model->GetRowCount() : 0, iIndent, ioText, [&](int iRow) {
    std::string line = iIndent + std::to_string(iRow + 1) + ":";
    for (int column = 1; column <= GetColumnCount(); ++column)
      line += " " + ZORFmtInternal::Quote(GetCellText(iRow, column).str());
    ioText += line + "\n";
  });
}
