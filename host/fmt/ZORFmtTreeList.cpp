// Tree-list rows, the tree-list model and its factory from column names, list notifications.
#include <algorithm>
#include <unordered_set>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

// Keeps the rows of a tree list in a model that can make them on demand, and gives rows their
// default answers. A read goes through GetRow, which calls the maker for an empty slot, stamps the
// row with a rising use count and, once many rows are made, drops those used longest ago that the
// maker can make again. The slots, the made positions and the made count describe the same rows,
// so they change together, even in const reads.
ZOR_IMPLEMENT_CLASS(ZORFmtTreeListRow, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIFmtTreeListModel, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORFmtVidListNotification, ZORNotification)

ZORFmtTreeListRow::ZORFmtTreeListRow(ZORFmtTreeListRow* iParent, ZORBaseUnknown* iObject,
                                     int iColumnCount)
    : _parent(iParent), _object(iObject), _columnCount(iColumnCount) {}

ZORFmtTreeListRow::~ZORFmtTreeListRow() = default;

// The default row answers S_OK with an emptied output, so a value left in the caller's variable
// from another row is not taken for this one's.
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
  if (!_element) return E_FAIL;
  oElement = _element;
  oColumnName = _columnName;
  return S_OK;
}

class ZORFmtTreeListModel : public ZORIFmtTreeListModel {
  ZOR_DECLARE_CLASS(ZORFmtTreeListModel)
 public:
  explicit ZORFmtTreeListModel(const ZORListValZORString& iColumnNames) : _names(iColumnNames) {}
  ~ZORFmtTreeListModel() override {
    _maker = nullptr;
    RemoveAllRows();
  }

  int GetColumnCount() const override { return _names.Size(); }
  ZORString GetColumnName(int iColumn) const override {
    return iColumn >= 1 && iColumn <= _names.Size() ? _names[iColumn] : ZORString();
  }
  int LocateColumn(const ZORString& iName) const override { return _names.Locate(iName); }
  int GetRowCount() const override { return static_cast<int>(_rows.size()); }
  ZORFmtTreeListRow* GetRow(int iPosition) const override {
    if (iPosition < 0 || iPosition >= GetRowCount()) return nullptr;
    ZORFmtTreeListRow*& slot = _rows[static_cast<size_t>(iPosition)];
    if (!slot && _maker) {
      ZORFmtTreeListRow* made = _maker(iPosition);
      if (!made) return nullptr;
      if (slot) {  // the maker was re-entered for this position
        // The inner call's row is in the slot and may be in use already, so it stays and this
        // one's reference is given back.
        made->Release();
      } else {
        made->_remakable = true;
        // The slot takes over the reference that came with the made row, hence no AddRef here,
        // unlike in AppendRow.
        slot = made;
        ++_madeCount;
        _madePositions.push_back(iPosition);
      }
    }
    if (slot) slot->_lastUse = ++_clock;
    ZORFmtTreeListRow* row = slot;
    // The row just stamped has the highest use count, so the drop keeps it and the returned
    // pointer stays good.
    if (_madeCount > _dropAbove) DropOldRows();
    return row;
  }
  ZORFmtTreeListRow* GetMadeRow(int iPosition) const override {
    return iPosition >= 0 && iPosition < GetRowCount() ? _rows[static_cast<size_t>(iPosition)]
                                                       : nullptr;
  }
  int GetMadeRowCount() const override { return _madeCount; }
  int Locate(const ZORFmtTreeListRow* iRow) const override {
    if (!iRow) return -1;
    for (size_t i = 0; i < _rows.size(); ++i)
      if (_rows[i] == iRow) return static_cast<int>(i);
    return -1;
  }
  HRESULT AppendRow(ZORFmtTreeListRow* iRow) override {
    if (!iRow) return E_INVALIDARG;
    iRow->AddRef();
    _madePositions.push_back(GetRowCount());
    _rows.push_back(iRow);
    ++_madeCount;
    return S_OK;
  }
  HRESULT AppendRowsWhenRead(int iCount, RowMaker iMaker) override {
    if (iCount < 0) return E_INVALIDARG;
    // The maker gets positions in the whole list: after 3 appended rows, the first row made on
    // read has position 3.
    _maker = std::move(iMaker);
    _rows.resize(_rows.size() + static_cast<size_t>(iCount), nullptr);
    return S_OK;
  }
  void RemoveAllRows() override {
    std::vector<ZORFmtTreeListRow*> rows;
    // The rows leave the model before they are released, so a release that calls back finds an
    // empty list and not rows already let go.
    rows.swap(_rows);
    _madeCount = 0;
    _madePositions.clear();
    for (ZORFmtTreeListRow* row : rows)
      if (row) row->Release();
  }

 private:
  // Drops the made rows beyond the kKeptItems handed out last that the maker makes again.
  void DropOldRows() const {
    auto droppable = [](const ZORFmtTreeListRow* iRow) {
      // A count of 1 is the model's own reference. A row held elsewhere must stay, or a later read
      // would make a second row for the same position.
      return iRow && iRow->_remakable && iRow->GetRefCount() == 1;
    };
    constexpr int kKept = ZORFmtVidListModel::kKeptItems;
    ZORFmtInternal::DropOldestRows(
        _rows, _madePositions, _madeCount, kKept, droppable,
        [](const ZORFmtTreeListRow* iRow) { return iRow->_lastUse; },
        [](ZORFmtTreeListRow* iRow) { iRow->Release(); });
    // Rows that could not be dropped raise the limit, so the scan is not repeated at each read:
    // with 500 rows left and kKept at 100, the next drop starts above 1000.
    _dropAbove = std::max(2 * kKept, 2 * _madeCount);
  }

  ZORListValZORString _names;
  mutable std::vector<ZORFmtTreeListRow*> _rows;  // null: a position whose row is not made
  RowMaker _maker;
  mutable int _madeCount = 0;
  mutable int _dropAbove = 2 * ZORFmtVidListModel::kKeptItems;
  mutable unsigned long long _clock = 0;
  mutable std::vector<int> _madePositions;  // rows never move: the made rows' positions
};
ZOR_IMPLEMENT_CLASS(ZORFmtTreeListModel, ZORIFmtTreeListModel)

HRESULT ZORFmtCreateTreeListModel(const ZORListValZORString& iColumnNames,
                                  ZORIFmtTreeListModel*& oModel) {
  oModel = nullptr;
  if (iColumnNames.IsEmpty()) return E_INVALIDARG;
  std::unordered_set<std::string> seen;
  // insert reports false for a name already seen, so "A", "B", "A" fails at the third;
  // LocateColumn could not tell two equal names apart.
  for (const ZORString& name : iColumnNames)
    if (name.IsEmpty() || !seen.insert(name.str()).second) return E_INVALIDARG;
  oModel = new ZORFmtTreeListModel(iColumnNames);
  return S_OK;
}
