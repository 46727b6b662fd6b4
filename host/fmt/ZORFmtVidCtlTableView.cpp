// Table views: columns bound to item properties, selection, menus, typing, the dump.
//
// Columns bound to item properties, the screen of rows read, selection, the context menu built per
// clicked cell, typing into cells, and the dump.
#include <algorithm>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

ZOR_IMPLEMENT_CLASS(ZORFmtVidCtlTableView, ZORVidCtl)

namespace {
using ZORFmtInternal::Quote;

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
}  // namespace

ZORFmtVidCtlTableView::ZORFmtVidCtlTableView(const ZORFmtVidCfg& iCfg, ZORCommand* iFather,
                                             const ZORString& iName)
    : ZORVidCtl(iFather, iName), _cfg(iCfg) {}

ZORFmtVidCtlTableView* ZORFmtVidCtlTableView::CreateTable(
    const ZORFmtVidCfg& iCfg, ZORVidLayGrid* iParent, const ZORString& iName,
    const ZORVidLayGridConstraints& iConstraints, ZORFmtVidListModel* iModel) {
  if (!iParent || !iConstraints.IsValid()) return nullptr;
  auto* view = new ZORFmtVidCtlTableView(iCfg, iParent, iName);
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
  if (_model) _model->RemoveObserver(this);
  _model = iModel;
  _selection.clear();
  if (_model) _model->AddObserver(this);
  ReadScreen();
  NotifyChanged("Model");
}

// ---- Columns --------------------------------------------------------------------------------
HRESULT ZORFmtVidCtlTableView::AddColumn(const ZORString& iName, const ZORString& iCellTemplate,
                                         const ZORString& iStyleFile,
                                         const ZORString& iBoundProperty, float iWidth,
                                         const ZORUnicodeString& iTitle) {
  if (_columnsEnded || iName.IsEmpty() || LocateColumn(iName)) return E_INVALIDARG;
  _columns.push_back({iName, iCellTemplate, iStyleFile, iBoundProperty, iWidth, iTitle, false});
  _screenStale = true;
  return S_OK;
}

HRESULT ZORFmtVidCtlTableView::SetStandardSort(const ZORString& iColumnName) {
  int position = LocateColumn(iColumnName);
  if (!position) return E_INVALIDARG;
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
int ZORFmtVidCtlTableView::LocateColumn(const ZORString& iName) const {
  for (size_t i = 0; i < _columns.size(); ++i)
    if (_columns[i].name == iName) return static_cast<int>(i) + 1;
  return 0;
}

void ZORFmtVidCtlTableView::SetStretchLastColumnFlag(unsigned char iStretch) {
  _stretchLast = iStretch ? 1 : 0;
  NotifyChanged("Stretch");
}

// ---- Cells ----------------------------------------------------------------------------------
void ZORFmtVidCtlTableView::SetScreen(int iFirstRow, int iRowCount) {
  _firstRow = std::max(0, iFirstRow);
  _screenRows = std::max(1, iRowCount);
  ReadScreen();
}

const ZORVidProperty* ZORFmtVidCtlTableView::FindCellProperty(ZORFmtVidTableItemBase* iItem,
                                                              int iColumn) const {
  const ZORVidPropertyMetaClass* meta = iItem ? iItem->GetPropertyMetaClass() : nullptr;
  if (!meta || iColumn < 1 || iColumn > GetColumnCount()) return nullptr;
  return meta->FindProperty(_columns[static_cast<size_t>(iColumn - 1)].property);
}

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

void ZORFmtVidCtlTableView::ReadScreen() {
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

ZORUnicodeString ZORFmtVidCtlTableView::GetCellText(int iRow, int iColumn) const {
  const int onScreen = iRow - _firstRow;
  if (onScreen < 0 || onScreen >= _screenRows) return ReadCell(iRow, iColumn);
  if (_screenStale) const_cast<ZORFmtVidCtlTableView*>(this)->ReadScreen();
  if (onScreen >= static_cast<int>(_screen.size()) || iColumn < 1 || iColumn > GetColumnCount())
    return {};
  return _screen[static_cast<size_t>(onScreen)][static_cast<size_t>(iColumn - 1)];
}

void ZORFmtVidCtlTableView::OnModelChanged(ZORFmtVidListModel*, bool iReadAgain) {
  if (iReadAgain)
    ReadScreen();
  else
    _screenStale = true;
  NotifyChanged("Rows");
}

void ZORFmtVidCtlTableView::OnItemChanged(ZORFmtVidTableItemBase*, const ZORString&) {
  _screenStale = true;
  NotifyChanged("Cells");
}

void ZORFmtVidCtlTableView::OnModelDestroyed(ZORFmtVidListModel*) {
  // Only reached when the model dies while the view holds none of its references.
  _screen.clear();
}

// ---- Selection ------------------------------------------------------------------------------
HRESULT ZORFmtVidCtlTableView::GetSelection(ZORListValZORBaseUnknown_var& oElements) const {
  oElements.RemoveAll();
  for (const ZORBaseUnknown_var& element : _selection) oElements.Append(element);
  return S_OK;
}

void ZORFmtVidCtlTableView::SetSelection(const ZORRawCollint& iRows) {
  _selection.clear();
  for (int row : iRows)
    if (ZORFmtVidTableItemBase* item = _model ? _model->GetItem(row) : nullptr)
      _selection.emplace_back(static_cast<ZORBaseUnknown*>(item));
  NotifyChanged("Select");
}

void ZORFmtVidCtlTableView::ClearSelection() {
  _selection.clear();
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
  ZORVidAction_var action =
      ZORVidAction_var::Adopt(new ZORVidAction(_cfg.GetMenuLabel(iEntryName)));
  action->SetRecordName(iEntryName);
  ZORBaseUnknown_WR view(static_cast<ZORBaseUnknown*>(this));
  ZORFmtAdvEventArgs_var args = _menuArgs;
  action->SetRunCallback([view, args, run = std::move(iRun)] {
    ZORBaseUnknown_var sender = view.GetStrong();
    if (sender && run) run(sender.get(), args.get());
  });
  _menu.push_back({iEntryName, action});
}

ZORListValZORString ZORFmtVidCtlTableView::GetMenuEntryNames() const {
  ZORListValZORString names;
  for (const MenuEntry& entry : _menu) names.Append(entry.name);
  return names;
}

std::vector<ZORVidAction*> ZORFmtVidCtlTableView::GetContextMenuItems() const {
  std::vector<ZORVidAction*> items;
  for (const MenuEntry& entry : _menu) items.push_back(entry.action.get());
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
  if (std::none_of(_selection.begin(), _selection.end(),
                   [&](const ZORBaseUnknown_var& e) { return e.get() == element; }))
    SetSelection({iRow});
  _menu.clear();
  _menuArgs = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(element, iColumn, this));
  Fire(_contextMenu, _menuArgs.get());
  NotifyChanged("Menu");
  return true;
}

bool ZORFmtVidCtlTableView::UserSelectRows(const ZORRawCollint& iRows, const ZORString& iColumn) {
  if (iRows.IsEmpty() || !LocateColumn(iColumn)) return false;
  for (int row : iRows)
    if (!_model || !_model->GetItem(row)) return false;
  SetSelection(iRows);
  auto* clicked = static_cast<ZORBaseUnknown*>(_model->GetItem(iRows[iRows.Size()]));
  auto args = ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(clicked, iColumn, this));
  Fire(_selectionMade, args.get());
  return true;
}

bool ZORFmtVidCtlTableView::UserTypeCell(int iRow, const ZORString& iColumn,
                                         const ZORUnicodeString& iText) {
  ZORFmtVidTableItemBase* item = _model ? _model->GetItem(iRow) : nullptr;
  const int column = LocateColumn(iColumn);
  if (!item || !column || !item->IsEditable() ||
      _columns[static_cast<size_t>(column - 1)].cellTemplate != ZORFmtVidCellEditorNoUnitTemplate)
    return false;
  const ZORVidProperty* property = FindCellProperty(item, column);
  if (!property) return false;
  auto* element = static_cast<ZORBaseUnknown*>(item);
  ZORVidPropertyValue value = property->getter(element);
  const auto* object = std::get_if<ZORBaseUnknown_var>(&value);
  auto* parm = object ? ZORCast<ZORINveParm>(object->get()) : nullptr;
  if (!parm || FAILED(parm->ValuateFromString(iText))) return false;
  auto compound = ZORFmtCompoundEventArgs_var::Adopt(new ZORFmtCompoundEventArgs);
  compound->Append(ZORFmtAdvEventArgs_var::Adopt(new ZORFmtAdvEventArgs(element, iColumn, this)));
  _screenStale = true;
  Fire(_itemEvent, compound.get());
  return true;
}

// ---- Dump -----------------------------------------------------------------------------------
void ZORFmtVidCtlTableView::DescribeState(std::vector<std::string>& oFields) const {
  ZORVidCtl::DescribeState(oFields);
  oFields.push_back("rows=" + std::to_string(_model ? _model->GetRowCount() : 0));
  if (_stretchLast) oFields.push_back("stretch");
  if (!_selection.empty()) {
    std::string selected = "selected=";
    for (size_t i = 0; i < _selection.size(); ++i) {
      auto* item = ZORCast<ZORFmtVidTableItemBase>(_selection[i].get());
      if (i) selected += ",";
      selected += std::to_string(item && _model ? _model->Locate(item) + 1 : 0);
    }
    oFields.push_back(selected);
  }
}

void ZORFmtVidCtlTableView::DumpRow(int iRow, const std::string& iIndent,
                                    std::string& ioText) const {
  ZORFmtVidTableItemBase* item = _model->GetItem(iRow);
  std::string line = iIndent + std::to_string(iRow + 1) + ":";
  for (int column = 1; column <= GetColumnCount(); ++column) {
    line += " " + Quote(GetCellText(iRow, column).str());
    line += ValidityMark(item->GetCellValidity(GetColumnName(column)));
  }
  if (const char* mark = ValidityMark(item->GetCellValidity(ZORString())); *mark)
    line += std::string(" row") + mark;
  ioText += line + "\n";
}

void ZORFmtVidCtlTableView::DumpContent(const std::string& iIndent, std::string& ioText) const {
  std::string header = iIndent + "columns:";
  for (const Column& column : _columns)
    header += " " + column.name.str() + "=" + Quote(column.title.str());
  ioText += header + "\n";
  ZORFmtInternal::DumpRows(_model ? _model->GetRowCount() : 0, iIndent, ioText,
                           [&](int iRow) { DumpRow(iRow, iIndent, ioText); });
}
