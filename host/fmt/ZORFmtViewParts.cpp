// What views of rows of cells share: the screen of texts, the selection, the context menu.
#include <algorithm>

#include "ZORFmt.h"

// Caches the texts of a range of rows, tracks selected elements and collects menu entries for
// views. Setting the range only marks the texts stale; Text fills them on demand through the
// reader the view passes in. The first row is at least 0 and the row count at least 1.
void ZORFmtViewScreen::SetRange(int iFirstRow, int iRowCount) {
  _firstRow = std::max(0, iFirstRow);
  _rowCount = std::max(1, iRowCount);
  _stale = true;
}

void ZORFmtViewScreen::Read(int iRows, int iColumns, const CellReader& iRead) {
  _texts.clear();
  _stale = false;
  // Stops at the last row there is: with first row 10, 5 rows on the screen and 12 in all, only
  // rows 10 and 11 are read.
  const int end = std::min(iRows, _firstRow + _rowCount);
  for (int row = _firstRow; row < end; ++row) {
    std::vector<ZORUnicodeString> texts;
    texts.reserve(static_cast<size_t>(std::max(0, iColumns)));
    for (int column = 1; column <= iColumns; ++column) texts.push_back(iRead(row, column));
    _texts.push_back(std::move(texts));
  }
}

ZORUnicodeString ZORFmtViewScreen::Text(int iRow, int iColumn, int iRows, int iColumns,
                                        const CellReader& iRead) {
  const int onScreen = iRow - _firstRow;
  // Rows outside the range are read directly, without refreshing or filling the cache.
  if (onScreen < 0 || onScreen >= _rowCount) return iRead(iRow, iColumn);
  if (_stale) Read(iRows, iColumns, iRead);
  if (onScreen >= static_cast<int>(_texts.size()) || iColumn < 1 || iColumn > iColumns) return {};
  const std::vector<ZORUnicodeString>& row = _texts[static_cast<size_t>(onScreen)];
  return iColumn <= static_cast<int>(row.size()) ? row[static_cast<size_t>(iColumn - 1)]
                                                 : ZORUnicodeString();
}

// Compares object identity, not content.
bool ZORFmtViewSelection::Contains(const ZORBaseUnknown* iElement) const {
  return std::any_of(_elements.begin(), _elements.end(),
                     [&](const ZORBaseUnknown_var& e) { return e.get() == iElement; });
}

// Earlier content of the list is discarded, not added to.
void ZORFmtViewSelection::CopyTo(ZORListValZORBaseUnknown_var& oElements) const {
  oElements.RemoveAll();
  for (const ZORBaseUnknown_var& element : _elements) oElements.Append(element);
}

// Lists positions in order of selection, not sorted, such as "selected=3,1".
std::string ZORFmtViewSelection::Describe(
    const std::function<int(ZORBaseUnknown*)>& iPositionOf) const {
  std::string selected = "selected=";
  for (size_t i = 0; i < _elements.size(); ++i) {
    if (i) selected += ",";
    selected += std::to_string(iPositionOf(_elements[i].get()));
  }
  return selected;
}

// The label is for display and may come from a catalog; the record name stays the plain entry
// name.
void ZORFmtViewMenu::Append(const ZORFmtVidCfg& iCfg, const ZORString& iName,
                            std::function<void()> iRun) {
  ZORVidAction_var action = ZORVidAction_var::Adopt(new ZORVidAction(iCfg.GetMenuLabel(iName)));
  action->SetRecordName(iName);
  action->SetRunCallback(std::move(iRun));
  _entries.emplace_back(iName, action);
}

ZORListValZORString ZORFmtViewMenu::GetNames() const {
  ZORListValZORString names;
  for (const auto& entry : _entries) names.Append(entry.first);
  return names;
}

// Adds borrowed pointers after those already in the vector; _entries keeps the references.
void ZORFmtViewMenu::AppendItems(std::vector<ZORVidAction*>& ioItems) const {
  for (const auto& entry : _entries) ioItems.push_back(entry.second.get());
}
