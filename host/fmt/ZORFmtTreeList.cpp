// Tree-list rows, the tree-list model and its factory from column names, list notifications.
#include <unordered_set>

#include "ZORFmt.h"

// Supplies the data side of a tree list: rows with default cell answers, a model that keeps rows
// in order under fixed column names, and the notification that carries a clicked element and its
// column. The concrete model class is local to this file, so callers obtain one through the
// factory, which checks the names first, and then use it through the interface. Row classes
// override the cell queries they care about; the model itself never calls them.
ZOR_IMPLEMENT_CLASS(ZORFmtTreeListRow, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIFmtTreeListModel, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORFmtVidListNotification, ZORNotification)

ZORFmtTreeListRow::ZORFmtTreeListRow(ZORFmtTreeListRow* iParent, ZORBaseUnknown* iObject,
                                     int iColumnCount)
    : _parent(iParent), _object(iObject), _columnCount(iColumnCount) {}

// _parent is a plain pointer that holds no reference, so a parent row must outlive any use of
// GetParentRow on its children.
ZORFmtTreeListRow::~ZORFmtTreeListRow() = default;

HRESULT ZORFmtTreeListRow::BuildTreeIcon(ZORString& oIcon) {
  oIcon = ZORString();
  return S_OK;
}
HRESULT ZORFmtTreeListRow::BuildTreeLabel(ZORUnicodeString& oLabel) {
  oLabel = ZORUnicodeString();
  return S_OK;
}
HRESULT ZORFmtTreeListRow::BuildCellLabel(int, const ZORString&, ZORUnicodeString& oLabel) {
  oLabel = ZORUnicodeString();
  return S_OK;
}
HRESULT ZORFmtTreeListRow::BuildCellIcon(int, const ZORString&, ZORString& oIcon) {
  oIcon = ZORString();
  return S_OK;
}
// Accepts the typed text and drops it, still answering S_OK; a row class that keeps edits
// overrides this.
HRESULT ZORFmtTreeListRow::UpdateCell(int, const ZORString&, const ZORUnicodeString&, int) {
  return S_OK;
}
unsigned char ZORFmtTreeListRow::IsCellEditable(int, const ZORString&) {
  return TRUE;
}
HRESULT ZORFmtTreeListRow::GetComboChoices(int, const ZORString&,
                                           ZORListValZORUnicodeString& oChoices) {
  oChoices.RemoveAll();
  return S_OK;
}

HRESULT ZORFmtVidListNotification::GetContent(ZORBaseUnknown_var& oElement,
                                              ZORString& oColumnName) const {
  // On failure both outputs keep their previous values.
  if (!_element) return E_FAIL;
  oElement = _element;
  oColumnName = _columnName;
  return S_OK;
}

namespace {

class ZORFmtTreeListModel : public ZORIFmtTreeListModel {
  ZOR_DECLARE_CLASS(ZORFmtTreeListModel)
 public:
  explicit ZORFmtTreeListModel(const ZORListValZORString& iColumnNames) : _names(iColumnNames) {}
  ~ZORFmtTreeListModel() override { RemoveAllRows(); }

  int GetColumnCount() const override { return _names.Size(); }
  ZORString GetColumnName(int iColumn) const override {
    return iColumn >= 1 && iColumn <= _names.Size() ? _names[iColumn] : ZORString();
  }
  int LocateColumn(const ZORString& iName) const override { return _names.Locate(iName); }
  int GetRowCount() const override { return static_cast<int>(_rows.size()); }
  ZORFmtTreeListRow* GetRow(int iPosition) const override {
    return iPosition >= 0 && iPosition < GetRowCount() ? _rows[static_cast<size_t>(iPosition)]
                                                       : nullptr;
  }
  int Locate(const ZORFmtTreeListRow* iRow) const override {
    for (size_t i = 0; i < _rows.size(); ++i)
      if (_rows[i] == iRow) return static_cast<int>(i);
    return -1;
  }
  HRESULT AppendRow(ZORFmtTreeListRow* iRow) override {
    if (!iRow) return E_INVALIDARG;
    // _rows stores plain pointers, so this reference is what keeps the row alive until
    // RemoveAllRows. A row appended twice holds two, and Locate finds its first position.
    iRow->AddRef();
    _rows.push_back(iRow);
    return S_OK;
  }
  void RemoveAllRows() override {
    std::vector<ZORFmtTreeListRow*> rows;
    // Emptying _rows before any Release means a row destructor that calls back into the model sees
    // no rows, and cannot disturb this loop.
    rows.swap(_rows);
    for (ZORFmtTreeListRow* row : rows) row->Release();
  }

 private:
  ZORListValZORString _names;
  std::vector<ZORFmtTreeListRow*> _rows;
};
ZOR_IMPLEMENT_CLASS(ZORFmtTreeListModel, ZORIFmtTreeListModel)

}  // namespace

HRESULT ZORFmtCreateTreeListModel(const ZORListValZORString& iColumnNames,
                                  ZORIFmtTreeListModel*& oModel) {
  // Overwritten without a Release, so oModel must not hold a reference still owed.
  oModel = nullptr;
  if (iColumnNames.IsEmpty()) return E_INVALIDARG;
  std::unordered_set<std::string> seen;
  // With "Id", "Name", "Id" the third insert reports a repeat, and no model is created.
  for (const ZORString& name : iColumnNames)
    if (name.IsEmpty() || !seen.insert(name.str()).second) return E_INVALIDARG;
  oModel = new ZORFmtTreeListModel(iColumnNames);
  return S_OK;
}
