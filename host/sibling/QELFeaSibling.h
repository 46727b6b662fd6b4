// Sibling utilities: insertion-ordered hash maps, error recording and call tracing.
//
// Every operation of the module starts with QELFEA_TRACE_SCOPE and reports failures through
// QELFEA_CHECK / QELFEA_CALL, so these stay cheap: with tracing off (the default) a scope costs
// a flag test, and errors are recorded only when something failed.
//
// Tracing is switched on by the environment variable QELFEA_TRACE (read when the library
// loads): both traces then print to stderr. A numeric value limits the call-stack trace to
// scopes of that level or below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZORBase.h"

// ---------------------------------------------------------------------------------------------
// The bucket count and load factor the module creates and clears its chained maps with.
struct QELFeaMapDefault {
  static constexpr int kBucketCount = 12;
  static constexpr double kLoadFactor = 0.75;
};

// Hash map with chaining that rehashes once the load factor is passed and iterates in
// insertion order (dumps and walks are deterministic). Put, Get, Find and Remove are O(1)
// expected. The module always creates and clears its maps with QELFeaMapDefault.
//
// Iterators are read-only. Adding or removing a key invalidates them: an invalidated iterator
// reads as ended and its operations answer E_FAIL (never undefined behaviour). Replacing the
// value of an existing key keeps them valid.
template <class K, class V>
class QELFeaHashMap {
  using Entry = std::pair<K, V>;
  using Order = std::list<Entry>;

 public:
  using key_type = K;
  using mapped_type = V;

  class ConstIterator {
   public:
    ConstIterator() = default;
    bool IsEnd() const { return !IsValid() || _it == _map->_order.end(); }
    HRESULT GetKey(K& oKey) const {
      if (IsEnd()) return E_FAIL;
      oKey = _it->first;
      return S_OK;
    }
    HRESULT GetVal(V& oVal) const {
      if (IsEnd()) return E_FAIL;
      oVal = _it->second;
      return S_OK;
    }
    HRESULT Next() {
      if (IsEnd()) return E_FAIL;
      ++_it;
      return S_OK;
    }
    // The current entry in place; only while !IsEnd().
    const K& Key() const { return _it->first; }
    const V& Val() const { return _it->second; }

   private:
    friend class QELFeaHashMap;
    ConstIterator(const QELFeaHashMap* iMap, typename Order::const_iterator iIt)
        : _map(iMap), _it(iIt), _version(iMap->_version) {}
    bool IsValid() const { return _map && _version == _map->_version; }

    const QELFeaHashMap* _map = nullptr;
    typename Order::const_iterator _it;
    unsigned long _version = 0;
  };
  using const_iterator = ConstIterator;

  explicit QELFeaHashMap(int iBucketCount = QELFeaMapDefault::kBucketCount,
                         double iLoadFactor = QELFeaMapDefault::kLoadFactor) {
    Clear(iBucketCount, iLoadFactor);
  }
  QELFeaHashMap(const QELFeaHashMap& o) : _order(o._order) {
    Configure(static_cast<int>(o._index.bucket_count()), o._index.max_load_factor());
    Reindex();
  }
  QELFeaHashMap(QELFeaHashMap&& o) noexcept
      : _order(std::move(o._order)), _index(std::move(o._index)) {
    o._order.clear();
    o._index.clear();
    ++o._version;
    ++o._revision;
  }
  QELFeaHashMap& operator=(QELFeaHashMap&& o) noexcept {
    if (this != &o) {
      _order = std::move(o._order);
      _index = std::move(o._index);
      o._order.clear();
      o._index.clear();
      ++o._version;
      ++_version;
      ++o._revision;
      ++_revision;
    }
    return *this;
  }
  QELFeaHashMap& operator=(const QELFeaHashMap& o) {
    if (this != &o) {
      QELFeaHashMap copy(o);
      _order.swap(copy._order);
      _index.swap(copy._index);
      ++_version;
      ++_revision;
    }
    return *this;
  }

  // Empties the map and starts again with iBucketCount buckets and that load factor. Counts
  // below 1 and load factors that are not positive fall back to QELFeaMapDefault.
  void Clear(int iBucketCount = QELFeaMapDefault::kBucketCount,
             double iLoadFactor = QELFeaMapDefault::kLoadFactor) {
    _order.clear();
    Configure(iBucketCount, iLoadFactor);
    ++_version;
    ++_revision;
  }

  // Adds the key or replaces its value.
  HRESULT Put(const K& iKey, const V& iVal) {
    if (auto [value, added] = FindOrPut(iKey, iVal); !added) *value = iVal;
    return S_OK;
  }
  // The value stored under iKey, to read or change in place (as FindValue), added as iVal at
  // the end of the order when absent; true when added. One search either way.
  std::pair<V*, bool> FindOrPut(const K& iKey, const V& iVal = V()) {
    ++_revision;
    // The index entry is made first and points at the new entry once it exists.
    auto [found, added] = _index.try_emplace(iKey);
    if (!added) return {&found->second->second, false};
    try {
      _order.emplace_back(iKey, iVal);
    } catch (...) {
      _index.erase(found);
      throw;
    }
    found->second = std::prev(_order.end());
    ++_version;
    return {&found->second->second, true};
  }
  // E_FAIL, oVal unchanged, when the key is absent.
  HRESULT Get(const K& iKey, V& oVal) const {
    auto found = _index.find(iKey);
    if (found == _index.end()) return E_FAIL;
    oVal = found->second->second;
    return S_OK;
  }
  bool Find(const K& iKey) const { return _index.find(iKey) != _index.end(); }
  // The value stored under iKey, to read or change in place, or null when the key is absent.
  // Stays valid until the key is removed or the map cleared.
  V* FindValue(const K& iKey) {
    ++_revision;  // the value may change through the pointer
    auto found = _index.find(iKey);
    return found == _index.end() ? nullptr : &found->second->second;
  }
  const V* FindValue(const K& iKey) const {
    auto found = _index.find(iKey);
    return found == _index.end() ? nullptr : &found->second->second;
  }
  // Tells the map that a value handed out earlier (FindValue, FindOrPut) and still valid was
  // changed in place: the revision moves, as it would have through a new FindValue.
  void NoteValueChanged() { ++_revision; }
  // E_FAIL when the key is absent.
  HRESULT Remove(const K& iKey) {
    auto found = _index.find(iKey);
    if (found == _index.end()) return E_FAIL;
    _order.erase(found->second);
    _index.erase(found);
    ++_version;
    ++_revision;
    return S_OK;
  }
  bool IsEmpty() const { return _order.empty(); }
  int GetLength() const { return static_cast<int>(_order.size()); }
  int GetBucketCount() const { return static_cast<int>(_index.bucket_count()); }
  double GetLoadFactor() const { return _index.max_load_factor(); }

  // A number that moves whenever the map may have changed: a key added or removed, a value
  // replaced or handed out for change (FindValue), the map cleared or assigned. Callers that
  // keep something worked out from the map compare it to know whether that still holds.
  unsigned long GetRevision() const { return _revision; }

  // The first entry in insertion order.
  ConstIterator Begin() const { return ConstIterator(this, _order.begin()); }
  // The entry of iKey, from which iteration goes on in insertion order; ended when absent.
  ConstIterator Locate(const K& iKey) const {
    auto found = _index.find(iKey);
    return ConstIterator(this, found == _index.end() ? _order.end() : found->second);
  }

 private:
  // Deliberately not noexcept: the standard library then keeps each key's hash in its node,
  // so a lookup walking a bucket or a rehash never hashes a stored key again.
  struct KeyHash {
    size_t operator()(const K& iKey) const { return std::hash<K>()(iKey); }
  };
  using Index = std::unordered_map<K, typename Order::iterator, KeyHash>;

  void Configure(int iBucketCount, double iLoadFactor) {
    if (iBucketCount < 1) iBucketCount = QELFeaMapDefault::kBucketCount;
    if (!(iLoadFactor > 0.0)) iLoadFactor = QELFeaMapDefault::kLoadFactor;
    Index fresh;
    fresh.max_load_factor(static_cast<float>(iLoadFactor));
    fresh.rehash(static_cast<size_t>(iBucketCount));
    _index.swap(fresh);
  }
  void Reindex() {
    for (auto it = _order.begin(); it != _order.end(); ++it) _index.emplace(it->first, it);
  }

  Order _order;
  Index _index;
  unsigned long _version = 0;   // moves when keys change: iterators check it
  unsigned long _revision = 0;  // moves on every change
};

using QELFeaMapOfStringToString = QELFeaHashMap<ZORString, ZORString>;
using QELFeaMapOfStringToListString = QELFeaHashMap<ZORString, ZORListValZORString>;
// Plain pointers: the map holds no references.
using QELFeaMapOfStringToListOfZORBaseUnknown = QELFeaHashMap<ZORString, ZORListPtrZORBaseUnknown>;
// One reference per stored object, released when the entry goes.
using QELFeaMapOfStringToBaseUnknownVar = QELFeaHashMap<ZORString, ZORBaseUnknown_var>;
// Values are analyse-notification callback cookies.
using QELFeaMapOfStringToCallback = QELFeaHashMap<ZORString, int>;
using QELFeaMapOfIntToInt = QELFeaHashMap<int, int>;
using QELFeaMapOfIntToUnicodeString = QELFeaHashMap<int, ZORUnicodeString>;
using QELFeaMapOfUnicodeStringToInt = QELFeaHashMap<ZORUnicodeString, int>;

// ---------------------------------------------------------------------------------------------
// The flat map's hash. Texts go eight bytes at a time (attribute names are short), mixed so that
// the low bits, which pick the slot, depend on every byte; integers and pointers are mixed alike.
struct QELFeaFlatHash {
  static std::uint64_t Mix(std::uint64_t iValue) {
    iValue *= 0xFF51AFD7ED558CCDull;
    return iValue ^ (iValue >> 32);
  }
  size_t operator()(std::string_view iText) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ iText.size();
    size_t i = 0;
    for (; i + 8 <= iText.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, iText.data() + i, 8);
      h = Mix(h ^ word);
    }
    std::uint64_t tail = 0;
    for (; i < iText.size(); ++i) tail = (tail << 8) | static_cast<unsigned char>(iText[i]);
    return static_cast<size_t>(Mix(h ^ tail));
  }
  size_t operator()(const std::string& iText) const { return (*this)(std::string_view(iText)); }
  size_t operator()(const char* iText) const { return (*this)(std::string_view(iText)); }
  size_t operator()(const ZORString& iText) const { return (*this)(std::string_view(iText.str())); }
  template <class T>
  requires(std::is_integral_v<T> || std::is_pointer_v<T>) size_t operator()(T iValue) const {
    std::uint64_t bits;
    if constexpr (std::is_pointer_v<T>)
      bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iValue));
    else
      bits = static_cast<std::uint64_t>(iValue);
    return static_cast<size_t>(Mix(bits * 0x9E3779B97F4A7C15ull));
  }
};

// Flat open-addressed map: the entries in insertion order in one array, found through a table of
// slots (a power of two, at most half full, linear probing) that keep 32 bits of each key's hash
// beside its position, so that probing reads only the table and the one entry it finds. No node
// per key, and no stored key is hashed again: growing and closing up use the kept hashes.
//
// Lookups take any key that Hash hashes and Equal compares with a stored key (Equal is called as
// equal(storedKey, key)); with a stateful Hash and Equal the stored key can be a handle on a name
// the caller keeps (a row number, say). A value's address, and the entries' order, hold until the
// next insertion or erasure.
template <class K, class V, class Hash = QELFeaFlatHash, class Equal = std::equal_to<>>
class QELFeaFlatMap {
 public:
  using key_type = K;
  using mapped_type = V;
  struct Entry {
    K key;
    V value;
  };
  static constexpr size_t npos = static_cast<size_t>(-1);

  QELFeaFlatMap() = default;
  explicit QELFeaFlatMap(Hash iHash, Equal iEqual = Equal())
      : _hash(std::move(iHash)), _equal(std::move(iEqual)) {}

  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  // The entries in insertion order.
  const Entry* begin() const { return _entries.data(); }
  const Entry* end() const { return _entries.data() + _entries.size(); }
  // Room for iCount keys without growing.
  void reserve(size_t iCount) {
    _entries.reserve(iCount);
    _hashes.reserve(iCount);
    if (2 * iCount > _slots.size()) Rebuild(iCount);
  }
  // Forgets every key, with room for iCount of them.
  void clear(size_t iCount = 0) {
    _entries.clear();
    _hashes.clear();
    Rebuild(iCount);
  }

  // The 0-based insertion position of iKey, or npos.
  template <class Key>
  size_t position(const Key& iKey) const {
    if (_slots.empty()) return npos;
    const auto hash = static_cast<std::uint32_t>(_hash(iKey));
    const size_t slot = Probe(iKey, hash);
    return _slots[slot].position == 0 ? npos : _slots[slot].position - 1;
  }
  template <class Key>
  V* find(const Key& iKey) {
    const size_t at = position(iKey);
    return at == npos ? nullptr : &_entries[at].value;
  }
  template <class Key>
  const V* find(const Key& iKey) const {
    const size_t at = position(iKey);
    return at == npos ? nullptr : &_entries[at].value;
  }
  template <class Key>
  bool contains(const Key& iKey) const {
    return position(iKey) != npos;
  }

  // The value of iKey, added as iValue (the key stored as a K made of iKey) when absent; true
  // when added.
  template <class Key>
  std::pair<V*, bool> try_emplace(const Key& iKey, const V& iValue = V()) {
    return Emplace(iKey, [&] { return Entry{K(iKey), iValue}; });
  }
  // The same, storing iStored (which Equal finds equal to iProbe) as the key when absent.
  template <class Probe>
  std::pair<V*, bool> try_emplace_as(const Probe& iProbe, const K& iStored, const V& iValue) {
    return Emplace(iProbe, [&] { return Entry{iStored, iValue}; });
  }

  // Removes iKey; the last entry moves into its place (so the order of the others holds when the
  // last entry is the one removed, as taking back the newest key does). False when absent.
  template <class Key>
  bool erase(const Key& iKey) {
    if (_slots.empty()) return false;
    const size_t slot = Probe(iKey, static_cast<std::uint32_t>(_hash(iKey)));
    if (_slots[slot].position == 0) return false;
    const size_t at = _slots[slot].position - 1;
    const size_t last = _entries.size() - 1;
    Unplace(slot);
    if (at != last) {
      _entries[at] = std::move(_entries[last]);
      _hashes[at] = _hashes[last];
      const size_t mask = _slots.size() - 1;
      size_t moved = _hashes[at] & mask;
      while (_slots[moved].position != last + 1) moved = (moved + 1) & mask;
      _slots[moved].position = static_cast<std::uint32_t>(at + 1);
    }
    _entries.pop_back();
    _hashes.pop_back();
    return true;
  }
  // Removes the entries for which iRemove(entry) holds, keeping the others' order; iRemove sees
  // each entry once, in order, and may move the key or value out of an entry it removes, or give
  // an entry it keeps a key that stands for the same key (a handle following its name). Answers
  // how many went.
  template <class Remove>
  size_t erase_if(Remove iRemove) {
    size_t kept = 0;
    for (size_t at = 0; at < _entries.size(); ++at) {
      if (iRemove(_entries[at])) continue;
      if (kept != at) {
        _entries[kept] = std::move(_entries[at]);
        _hashes[kept] = _hashes[at];
      }
      ++kept;
    }
    const size_t removed = _entries.size() - kept;
    if (removed == 0) return 0;
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
    _hashes.resize(kept);
    Rebuild(kept);
    return removed;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;      // 32 bits of the key's hash; the low ones pick the home slot
    std::uint32_t position = 0;  // of the entry, + 1; 0 for a free slot
  };
  // The slot holding iKey, or the free slot that ends its probe; the table is not empty.
  template <class Key>
  size_t Probe(const Key& iKey, std::uint32_t iHash) const {
    const size_t mask = _slots.size() - 1;
    size_t slot = iHash & mask;
    for (; _slots[slot].position != 0; slot = (slot + 1) & mask)
      if (_slots[slot].hash == iHash && _equal(_entries[_slots[slot].position - 1].key, iKey))
        break;
    return slot;
  }
  template <class Key, class Make>
  std::pair<V*, bool> Emplace(const Key& iKey, Make iMake) {
    if (2 * (_entries.size() + 1) > _slots.size()) Rebuild(_entries.size() + 1);
    const auto hash = static_cast<std::uint32_t>(_hash(iKey));
    const size_t slot = Probe(iKey, hash);
    if (_slots[slot].position != 0) return {&_entries[_slots[slot].position - 1].value, false};
    _entries.push_back(iMake());
    _hashes.push_back(hash);
    _slots[slot] = Slot{hash, static_cast<std::uint32_t>(_entries.size())};
    return {&_entries.back().value, true};
  }
  // A table for at least iCount entries (16 slots or more), filled again from the kept hashes.
  void Rebuild(size_t iCount) {
    size_t size = 16;
    while (size < 2 * iCount) size *= 2;
    _slots.assign(size, Slot{});
    const size_t mask = size - 1;
    for (size_t at = 0; at < _hashes.size(); ++at) {
      size_t slot = _hashes[at] & mask;
      while (_slots[slot].position != 0) slot = (slot + 1) & mask;
      _slots[slot] = Slot{_hashes[at], static_cast<std::uint32_t>(at + 1)};
    }
  }
  // Frees iSlot; the slots after it whose probe passes it move back (linear probing).
  void Unplace(size_t iSlot) {
    const size_t mask = _slots.size() - 1;
    size_t hole = iSlot;
    for (size_t slot = (hole + 1) & mask; _slots[slot].position != 0; slot = (slot + 1) & mask) {
      const size_t home = _slots[slot].hash & mask;
      // The slot stays when its home lies cyclically in (hole, slot].
      if (((slot - home) & mask) < ((slot - hole) & mask)) continue;
      _slots[hole] = _slots[slot];
      hole = slot;
    }
    _slots[hole] = Slot{};
  }

  std::vector<Entry> _entries;
  std::vector<std::uint32_t> _hashes;  // of each entry, by position
  std::vector<Slot> _slots;            // empty until the first key or reserve
  [[no_unique_address]] Hash _hash;
  [[no_unique_address]] Equal _equal;
};

// ---------------------------------------------------------------------------------------------
// Error recording. Failures are kept as records (the last kMaxRecords of them) that tests and
// diagnostics read; with tracing on they are also printed on stderr.
struct QELFeaErrorRecord {
  std::string file;
  std::string function;
  int line = 0;
  std::string text;  // the failing call, or the condition that did not hold
  HRESULT code = S_OK;
  bool assertion = false;
};

class QELFeaErrorManager {
 public:
  static constexpr size_t kMaxRecords = 256;

  // The status of the current operation: cleared by QELFEA_TRACE_SCOPE, set by each record.
  static HRESULT _ErrorStatus;

  // Records a failed call; answers iCode unchanged.
  static HRESULT CreateErrorOnCall(const char* iFile, const char* iFunction, int iLine,
                                   const char* iCallText, HRESULT iCode);
  // Records a precondition that did not hold; answers E_FAIL.
  static HRESULT CreateAssertionError(const char* iFile, const char* iFunction, int iLine,
                                      const char* iConditionText);
  // Records iCode as a failed call when it is a failure; answers iCode in any case.
  static HRESULT RecordIfFailed(const char* iFile, const char* iFunction, int iLine,
                                const char* iCallText, HRESULT iCode) {
    if (FAILED(iCode)) [[unlikely]]
      return CreateErrorOnCall(iFile, iFunction, iLine, iCallText, iCode);
    return iCode;
  }

  // The records, oldest first.
  static std::vector<QELFeaErrorRecord> GetRecords();
  static void ClearRecords();
};

// ---------------------------------------------------------------------------------------------
// Tracing. A trace is a named channel printed on stderr while it is active. A scope of level L
// prints only when L is at most the trace's level.
class QELFeaTrace {
 public:
  explicit QELFeaTrace(const char* iName) : _name(iName) {}
  QELFeaTrace(const QELFeaTrace&) = delete;
  QELFeaTrace& operator=(const QELFeaTrace&) = delete;

  const char* GetName() const { return _name; }
  bool IsActive() const { return _active; }
  bool IsActive(int iLevel) const { return _active && iLevel <= _level; }
  void SetActive(bool iActive, int iLevel = kAllLevels) {
    _active = iActive;
    _level = iLevel;
  }
  // printf-style output on the trace, when it is active.
  void Print(const char* iFormat, ...) const __attribute__((format(printf, 2, 3)));

  static constexpr int kAllLevels = 1 << 30;

 private:
  const char* _name;
  bool _active = false;
  int _level = kAllLevels;
};

class QELFeaTraceManager {
 public:
  // Operations entered and left (QELFEA_TRACE_SCOPE opens scopes at level 2 on it).
  static QELFeaTrace _CallStack;
  // Free-form debug output of the module.
  static QELFeaTrace _Debug;
};

// Scoped tracer: prints the entry and exit of an operation on a trace, indented by the depth
// of the open scopes. Does nothing but a flag test when the trace is not active.
class QELFeaIndentedTraceManager {
 public:
  QELFeaIndentedTraceManager(const char* iFunction, const char* iFile, int iLine,
                             QELFeaTrace& iTrace, int iLevel)
      : _function(iFunction), _trace(iTrace) {
    if (iTrace.IsActive(iLevel)) [[unlikely]]
      Enter(iFile, iLine);
  }
  ~QELFeaIndentedTraceManager() {
    if (_entered) [[unlikely]]
      Leave();
  }
  QELFeaIndentedTraceManager(const QELFeaIndentedTraceManager&) = delete;
  QELFeaIndentedTraceManager& operator=(const QELFeaIndentedTraceManager&) = delete;

  // Prints the current indentation on the debug trace when it is active at iLevel, so that
  // what follows lines up with the call-stack trace.
  static void PrintDebugIndent(int iLevel);
  // Number of scopes currently open on printing traces.
  static int GetDepth();

 private:
  void Enter(const char* iFile, int iLine);
  void Leave();

  const char* _function;
  QELFeaTrace& _trace;
  bool _entered = false;
};

// Record levels switch optional diagnostics on (for example the enhanced widget dump). They
// are set by SetRecordLevel or listed, separated by commas, in QELFEA_RECORD_LEVELS.
class QELFeaRecordTool {
 public:
  static bool IsRecordLevel(int iLevel);
  static void SetRecordLevel(int iLevel, bool iOn);
};

// ---------------------------------------------------------------------------------------------
// The common form of an operation:
//
//   HRESULT QELFeaFoo::Bar(ZORBaseUnknown* ipObject) {
//     QELFEA_TRACE_SCOPE("QELFeaFoo::Bar");
//     QELFEA_CHECK(NULL != ipObject);        // records "NULL != ipObject", returns E_FAIL
//     QELFEA_CALL(Baz(ipObject));            // a failing Baz is recorded, its code returned
//     return S_OK;
//   }

// Opens the call-stack scope of the operation and clears the error status.
#define QELFEA_TRACE_SCOPE(name)                                                   \
  QELFeaIndentedTraceManager qelfeaTraceScope_(name, __FILE__, __LINE__,           \
                                               QELFeaTraceManager::_CallStack, 2); \
  QELFeaErrorManager::_ErrorStatus = S_OK

// A false condition is recorded as an assertion with its text; the operation returns E_FAIL.
#define QELFEA_CHECK(condition)                                                                  \
  do {                                                                                           \
    if (!(condition)) [[unlikely]]                                                               \
      return QELFeaErrorManager::CreateAssertionError(__FILE__, __func__, __LINE__, #condition); \
  } while (0)

// A failing (negative) call is recorded with its text and code; the operation returns that code.
#define QELFEA_CALL(call)                                                               \
  do {                                                                                  \
    const HRESULT qelfeaCallRc_ = (call);                                               \
    if (FAILED(qelfeaCallRc_)) [[unlikely]]                                             \
      return QELFeaErrorManager::CreateErrorOnCall(__FILE__, __func__, __LINE__, #call, \
                                                   qelfeaCallRc_);                      \
  } while (0)

// Records rc when it is a failure, without returning; the expression's value is rc.
#define QELFEA_RECORD_CALL(rc, callText) \
  QELFeaErrorManager::RecordIfFailed(__FILE__, __func__, __LINE__, callText, rc)

// Records an assertion without returning; the expression's value is E_FAIL.
#define QELFEA_RECORD_ASSERTION(conditionText) \
  QELFeaErrorManager::CreateAssertionError(__FILE__, __func__, __LINE__, conditionText)

// Runs call and records it with its own text when it fails, without returning; the
// expression's value is the call's code.
#define QELFEA_TRY_CALL(call) \
  QELFeaErrorManager::RecordIfFailed(__FILE__, __func__, __LINE__, #call, (call))

// Records condition with its own text when it does not hold, without returning; the
// expression's value is whether it held.
#define QELFEA_TRY_CHECK(condition) \
  ((condition) ? true : (QELFEA_RECORD_ASSERTION(#condition), false))
