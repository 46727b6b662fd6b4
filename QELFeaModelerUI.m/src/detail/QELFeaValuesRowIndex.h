// The values frame's rows by attribute name: the first and last row of each name, in an
// open-addressed table that keeps no name of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QELFeaNameHash.h"
#include "QELFeaValuesRow.h"
#include "ZORBase.h"

// A slot holds a name's hash and its first and last rows; a lookup compares the name of the
// first row, which the caller goes on to read anyway. One slot per name, no node: finding a
// name touches the slot and the row.
class QELFeaValuesRowIndex {
 public:
  static constexpr size_t kNoRow = QELFeaValuesRow::kNoRow;

  explicit QELFeaValuesRowIndex(const std::vector<QELFeaValuesRow>& iRows) : _rows(iRows) {}

  // Forgets every name, with room for iNames of them.
  void Clear(size_t iNames) {
    size_t size = 16;
    while (4 * iNames > 3 * size) size *= 2;  // at most three quarters full
    _slots.assign(size, Slot{});
    _count = 0;
  }
  // The first row of iName, or kNoRow.
  size_t First(const ZORString& iName) const {
    const size_t slot = Find(iName, QELFeaNameHash::Of(iName));
    return slot == kNone ? kNoRow : _slots[slot].first;
  }
  // Makes iRow the last row of iName (iRow is the row iName now has at that position); answers
  // the previous last row, which iRow follows in the name's chain, or kNoRow for a new name.
  size_t Append(const ZORString& iName, size_t iRow) {
    const size_t hash = QELFeaNameHash::Of(iName);
    if (const size_t slot = Find(iName, hash); slot != kNone) {
      const size_t previous = _slots[slot].last;
      _slots[slot].last = static_cast<std::uint32_t>(iRow);
      return previous;
    }
    if (4 * (_count + 1) > 3 * _slots.size()) Grow();
    Place(Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(iRow),
               static_cast<std::uint32_t>(iRow)});
    ++_count;
    return kNoRow;
  }
  // Takes back the last Append of iName: iPrevious (what that Append answered) becomes its
  // last row again, or the name goes when it had no row before.
  void Unappend(const ZORString& iName, size_t iPrevious) {
    const size_t slot = Find(iName, QELFeaNameHash::Of(iName));
    if (slot == kNone) return;
    if (iPrevious != kNoRow) {
      _slots[slot].last = static_cast<std::uint32_t>(iPrevious);
      return;
    }
    Erase(slot);
    --_count;
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Slot {
    std::uint32_t hash = 0;  // low bits of the name's hash
    std::uint32_t first = kEmpty, last = kEmpty;
  };
  size_t Mask() const { return _slots.size() - 1; }
  size_t Find(const ZORString& iName, size_t iHash) const {
    const auto hash = static_cast<std::uint32_t>(iHash);
    for (size_t slot = iHash & Mask(); _slots[slot].first != kEmpty; slot = (slot + 1) & Mask())
      if (_slots[slot].hash == hash && _rows[_slots[slot].first].name == iName) return slot;
    return kNone;
  }
  void Place(const Slot& iSlot) {
    size_t slot = iSlot.hash & Mask();
    while (_slots[slot].first != kEmpty) slot = (slot + 1) & Mask();
    _slots[slot] = iSlot;
  }
  void Grow() {
    std::vector<Slot> old(2 * _slots.size());
    old.swap(_slots);
    for (const Slot& slot : old)
      if (slot.first != kEmpty) Place(slot);
  }
  // Linear probing: the slots after a freed one that could sit in it move back.
  void Erase(size_t iSlot) {
    size_t hole = iSlot;
    for (size_t slot = (hole + 1) & Mask(); _slots[slot].first != kEmpty;
         slot = (slot + 1) & Mask()) {
      const size_t home = _slots[slot].hash & Mask();
      // The slot stays when its home lies cyclically in (hole, slot].
      if (((slot - home) & Mask()) < ((slot - hole) & Mask())) continue;
      _slots[hole] = _slots[slot];
      hole = slot;
    }
    _slots[hole] = Slot{};
  }

  const std::vector<QELFeaValuesRow>& _rows;
  std::vector<Slot> _slots = std::vector<Slot>(16);
  size_t _count = 0;
};
