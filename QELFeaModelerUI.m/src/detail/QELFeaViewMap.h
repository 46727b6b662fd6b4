// A map from texts the caller keeps (string views) to small values: the path algorithms'
// indexes over lists of tens of thousands of names, without a node per name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "QELFeaNameHash.h"

// The entries in insertion order in one array, found through an open-addressed table (at most
// half full) whose slots keep a part of each key's hash beside its position, so that probing
// reads only the table. The texts the keys view must outlive the map; a value's address holds
// until the next insertion.
template <class V>
class QELFeaViewMap {
 public:
  // Room for iCount keys without growing.
  void reserve(size_t iCount) {
    _entries.reserve(iCount);
    if (2 * iCount > _slots.size()) Reindex(iCount);
  }
  size_t size() const { return _entries.size(); }
  // The value of iKey, added as iValue when absent; true when added.
  std::pair<V*, bool> try_emplace(std::string_view iKey, const V& iValue) {
    if (2 * (_entries.size() + 1) > _slots.size()) Reindex(_entries.size() + 1);
    const size_t hash = QELFeaNameHash::Of(iKey);
    const size_t mask = _slots.size() - 1;
    size_t slot = hash & mask;
    for (; _slots[slot].position != 0; slot = (slot + 1) & mask)
      if (_slots[slot].hash == Part(hash)) {
        Entry& entry = _entries[_slots[slot].position - 1];
        if (entry.key == iKey) return {&entry.value, false};
      }
    _entries.push_back(Entry{iKey, iValue});
    _slots[slot] = Slot{Part(hash), static_cast<std::uint32_t>(_entries.size())};
    return {&_entries.back().value, true};
  }
  V* find(std::string_view iKey) { return const_cast<V*>(std::as_const(*this).find(iKey)); }
  const V* find(std::string_view iKey) const {
    if (_slots.empty()) return nullptr;
    const size_t hash = QELFeaNameHash::Of(iKey);
    const size_t mask = _slots.size() - 1;
    for (size_t slot = hash & mask; _slots[slot].position != 0; slot = (slot + 1) & mask)
      if (_slots[slot].hash == Part(hash)) {
        const Entry& entry = _entries[_slots[slot].position - 1];
        if (entry.key == iKey) return &entry.value;
      }
    return nullptr;
  }
  bool contains(std::string_view iKey) const { return find(iKey) != nullptr; }

 private:
  struct Entry {
    std::string_view key;
    V value;
  };
  struct Slot {
    std::uint32_t hash = 0;      // the high half of the key's hash (the low bits pick the slot)
    std::uint32_t position = 0;  // of the entry, + 1; 0 for a free slot
  };
  static std::uint32_t Part(size_t iHash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(iHash) >> 32);
  }
  // A table for at least iCount entries, filled again from the keys.
  void Reindex(size_t iCount) {
    size_t size = 16;
    while (size < 2 * iCount) size *= 2;
    _slots.assign(size, Slot{});
    const size_t mask = size - 1;
    for (size_t position = 0; position < _entries.size(); ++position) {
      const size_t hash = QELFeaNameHash::Of(_entries[position].key);
      size_t slot = hash & mask;
      while (_slots[slot].position != 0) slot = (slot + 1) & mask;
      _slots[slot] = Slot{Part(hash), static_cast<std::uint32_t>(position + 1)};
    }
  }

  std::vector<Entry> _entries;
  std::vector<Slot> _slots;
};
