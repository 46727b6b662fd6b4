// List models and the base of their items.
#include <algorithm>
#include <unordered_map>

#include "ZORFmt.h"
#include "ZORFmtInternal.h"

// Keeps an ordered, flat list of items and tells observers when the list or an item changes. The
// model holds one reference on each item it adopts, and the item points back to the model without
// one, so that its changes can be passed on through NotifyPropertyChanged. Changes to the list
// finish their bookkeeping before observers are called. Items also carry validity marks per column
// and find the description of their properties through their class.
ZOR_IMPLEMENT_CLASS(ZORFmtVidTableItemBase, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORFmtVidListModel, ZORBaseUnknown)

ZORFmtVidTableItemBase::ZORFmtVidTableItemBase(ZORFmtVidTableItemBase* iParent,
                                               unsigned char iEditable, int iItemNumber)
    : _parent(iParent), _itemNumber(iItemNumber), _editable(iEditable) {}

ZORFmtVidTableItemBase::~ZORFmtVidTableItemBase() = default;

// The list of marks doesn't exist until the first one is set, and a column without an entry is
// valid.
ZORFmtListCellValidity ZORFmtVidTableItemBase::GetCellValidity(const ZORString& iColumn) const {
  if (_validity)
    for (const auto& [column, validity] : *_validity)
      if (column == iColumn) return validity;
  return ZORFmtListCellValid;
}

// Keeps at most one entry per column: a second mark overwrites the first, and setting a column
// back to valid keeps its entry. The notification carries an empty property name because no
// property value changed.
void ZORFmtVidTableItemBase::SetCellValidity(const ZORString& iColumn,
                                             ZORFmtListCellValidity iValidity) {
  if (!_validity)
    _validity = std::make_unique<std::vector<std::pair<ZORString, ZORFmtListCellValidity>>>();
  for (auto& entry : *_validity)
    if (entry.first == iColumn) {
      entry.second = iValidity;
      NotifyPropertyChanged(ZORString());
      return;
    }
  _validity->emplace_back(iColumn, iValidity);
  NotifyPropertyChanged(ZORString());
}

const ZORVidPropertyMetaClass* ZORFmtVidTableItemBase::GetPropertyMetaClass() const {
  // One meta-class per item class, found by walking the meta-parents (user-interface thread).
  static std::unordered_map<const ZORMetaObject*, ZORVidPropertyMetaClass_var> cache;
  const ZORMetaObject* meta = &GetMetaObject();
  auto it = cache.find(meta);
  if (it != cache.end()) return it->second.get();
  ZORVidPropertyMetaClass_var found;
  // Starts at the item's own class and goes up, so the nearest class with a builder wins. For a
  // class X the builder's name is "XSYPMetaClassBuilder".
  for (const ZORMetaObject* m = meta; m && !found; m = m->GetMetaParent())
    found = ZORVidBuildPropertyMetaClass(std::string(m->GetName()) + "SYPMetaClassBuilder");
  // A failed search is stored as null too, so it isn't repeated; a builder that becomes available
  // later is not noticed for that class.
  return cache.emplace(meta, found).first->second.get();
}

// An item outside a model has nobody to tell, so its changes pass silently.
void ZORFmtVidTableItemBase::NotifyPropertyChanged(const ZORString& iName) {
  if (_model) _model->ItemChanged(this, iName);
}

// ---------------------------------------------------------------------------------------------
ZORFmtVidListModel::~ZORFmtVidListModel() {
  for (ZORFmtVidModelObserver* observer : std::vector(_observers)) observer->OnModelDestroyed(this);
  for (ZORFmtVidTableItemBase* item : _items)
    if (item) LetGo(item);
}

// The list has no levels: an index under anything but the root, or with a negative row, comes back
// as a default one. The upper bound is left to GetItem.
ZORFmtVidModelIndex ZORFmtVidListModel::CreateIndex(int iRow, int iColumn,
                                                    const ZORFmtVidModelIndex& iParent) const {
  if (!iParent.IsRoot() || iRow < 0) return {};
  return {iRow, iColumn};
}

// The output is reset first, so it is null after a failure and never keeps an earlier element.
HRESULT ZORFmtVidListModel::GetElement(const ZORFmtVidModelIndex& iIndex,
                                       ZORBaseUnknown_var& oElement) const {
  oElement = nullptr;
  ZORFmtVidTableItemBase* item = iIndex.IsRoot() ? nullptr : GetItem(iIndex.row);
  if (!item) return E_FAIL;
  oElement = static_cast<ZORBaseUnknown*>(item);
  return S_OK;
}

ZORFmtVidTableItemBase* ZORFmtVidListModel::GetItem(int iPosition) const {
  if (iPosition < 0 || iPosition >= GetRowCount()) return nullptr;
  ZORFmtVidTableItemBase*& slot = _items[static_cast<size_t>(iPosition)];
  if (!slot && _maker) {
    ZORFmtVidTableItemBase* made = _maker(iPosition);
    if (!made) return nullptr;
    // The maker may have been re-entered for this position.
    if (slot) {
      made->Release();
    } else {
      made->_model = const_cast<ZORFmtVidListModel*>(this);
      made->_remakable = true;
      if (_numbered) made->SetItemNumber(iPosition + 1);
      slot = made;
      ++_madeCount;
      if (_madeListed) _madePositions.push_back(iPosition);
    }
  }
  if (slot) slot->_lastUse = ++_clock;
  ZORFmtVidTableItemBase* item = slot;
  if (_madeCount > _dropAbove) DropOldItems();
  return item;
}

ZORFmtVidTableItemBase* ZORFmtVidListModel::GetMadeItem(int iPosition) const {
  if (iPosition < 0 || iPosition >= GetRowCount()) return nullptr;
  return _items[static_cast<size_t>(iPosition)];
}

void ZORFmtVidListModel::DropOldItems() const {
  // Only items nobody else holds, without marks, that the maker makes alike again.
  auto droppable = [](const ZORFmtVidTableItemBase* iItem) {
    return iItem && iItem->_remakable && iItem->GetRefCount() == 1 && !iItem->_validity;
  };
  if (!_madeListed) {
    _madePositions.clear();
    for (size_t p = 0; p < _items.size(); ++p)
      if (_items[p]) _madePositions.push_back(static_cast<int>(p));
    _madeListed = true;
  }
  ZORFmtInternal::DropOldestRows(
      _items, _madePositions, _madeCount, kKeptItems, droppable,
      [](const ZORFmtVidTableItemBase* iItem) { return iItem->_lastUse; },
      [this](ZORFmtVidTableItemBase* iItem) {
        const_cast<ZORFmtVidListModel*>(this)->LetGo(iItem);
      });
  // Items that stay (held elsewhere, marked, kept) do not make every later item drop again.
  _dropAbove = std::max(2 * kKeptItems, 2 * _madeCount);
}

int ZORFmtVidListModel::Locate(const ZORFmtVidTableItemBase* iItem) const {
  if (!iItem) return -1;
  auto it = std::find(_items.begin(), _items.end(), iItem);
  return it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
}

HRESULT ZORFmtVidListModel::AppendPositions(int iCount) {
  if (iCount < 0) return E_INVALIDARG;
  if (iCount == 0) return S_OK;
  _items.resize(_items.size() + static_cast<size_t>(iCount), nullptr);
  Changed(false);
  return S_OK;
}

void ZORFmtVidListModel::ForgetMadePositions() {
  _madePositions.clear();
  _madeListed = false;
}

void ZORFmtVidListModel::KeepItem(ZORFmtVidTableItemBase* iItem) {
  if (iItem && iItem->_model == this) iItem->_remakable = false;
}

HRESULT ZORFmtVidListModel::AppendItem(ZORFmtVidTableItemBase* iItem) {
  return InsertItem(GetRowCount(), iItem);
}

HRESULT ZORFmtVidListModel::InsertItem(int iPosition, ZORFmtVidTableItemBase* iItem) {
  if (!iItem || iPosition < 0 || iPosition > GetRowCount()) return E_INVALIDARG;
  const bool appended = iPosition == GetRowCount();
  _items.insert(_items.begin() + iPosition, iItem);
  ++_madeCount;
  if (!appended)
    ForgetMadePositions();
  else if (_madeListed)
    _madePositions.push_back(iPosition);
  Adopt(iItem);
  Changed(false);
  return S_OK;
}

int ZORFmtVidListModel::RemoveItems(const ZORRawCollint& iPositions) {
  std::vector<char> doomed(_items.size(), 0);
  for (int position : iPositions)
    if (position >= 0 && position < GetRowCount()) doomed[static_cast<size_t>(position)] = 1;
  size_t kept = 0;
  std::vector<ZORFmtVidTableItemBase*> removed;
  int count = 0;
  for (size_t i = 0; i < _items.size(); ++i) {
    if (doomed[i]) {
      ++count;
      if (_items[i]) removed.push_back(_items[i]);
    } else {
      _items[kept++] = _items[i];
    }
  }
  _items.resize(kept);
  _madeCount -= static_cast<int>(removed.size());
  if (count) ForgetMadePositions();
  for (ZORFmtVidTableItemBase* item : removed) LetGo(item);
  if (count) Changed(false);
  return count;
}

void ZORFmtVidListModel::RemoveAllItems() {
  std::vector<ZORFmtVidTableItemBase*> removed;
  removed.swap(_items);
  _madeCount = 0;
  _madePositions.clear();
  _madeListed = true;
  for (ZORFmtVidTableItemBase* item : removed)
    if (item) LetGo(item);
  Changed(false);
}

void ZORFmtVidListModel::RenumberItems() {
  _numbered = true;
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i]) _items[i]->SetItemNumber(static_cast<int>(i) + 1);
}

void ZORFmtVidListModel::UpdateFromRoot() {
  Changed(true);
}

// Null and repeated registrations are ignored, so one RemoveObserver is enough however often an
// observer was added.
void ZORFmtVidListModel::AddObserver(ZORFmtVidModelObserver* iObserver) {
  if (iObserver && std::find(_observers.begin(), _observers.end(), iObserver) == _observers.end())
    _observers.push_back(iObserver);
}

void ZORFmtVidListModel::RemoveObserver(ZORFmtVidModelObserver* iObserver) {
  _observers.erase(std::remove(_observers.begin(), _observers.end(), iObserver), _observers.end());
}

void ZORFmtVidListModel::Adopt(ZORFmtVidTableItemBase* iItem) {
  iItem->AddRef();
  iItem->_model = this;
}

// The back pointer is cleared only if it is still ours, since another model may have adopted the
// item meanwhile. This precedes Release, after which the item may be gone.
void ZORFmtVidListModel::LetGo(ZORFmtVidTableItemBase* iItem) {
  if (iItem->_model == this) iItem->_model = nullptr;
  iItem->Release();
}

void ZORFmtVidListModel::ItemChanged(ZORFmtVidTableItemBase* iItem, const ZORString& iProperty) {
  for (ZORFmtVidModelObserver* observer : _observers) observer->OnItemChanged(iItem, iProperty);
}

void ZORFmtVidListModel::Changed(bool iReadAgain) {
  // Observers may register or unregister during the call, which would invalidate iterators into
  // _observers; hence the copy.
  for (ZORFmtVidModelObserver* observer : std::vector(_observers))
    observer->OnModelChanged(this, iReadAgain);
}
