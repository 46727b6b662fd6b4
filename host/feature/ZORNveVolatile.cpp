// Unnamed text parameters of the volatile factory: small, pooled objects for table cells.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>

#include "ZORFeature.h"
#include "ZORFeatureInternal.h"

namespace {

// A text of up to 23 bytes held inline, longer ones on the heap; 24 bytes in all. The last
// byte is the inline length, or kHeapTag when bytes 0-15 hold a pointer and a length.
class CompactText {
 public:
  CompactText() { _bytes[kTag] = 0; }
  CompactText(const CompactText&) = delete;
  CompactText& operator=(const CompactText&) = delete;
  ~CompactText() { Free(); }

  // The view borrows its bytes: short text points into this object, longer text into its heap
  // buffer, so the next Assign or the destructor ends its validity.
  std::string_view View() const {
    if (!IsHeap()) return std::string_view(_bytes, static_cast<std::uint8_t>(_bytes[kTag]));
    char* data = nullptr;
    size_t size = 0;
    std::memcpy(&data, _bytes, sizeof data);
    std::memcpy(&size, _bytes + sizeof data, sizeof size);
    return std::string_view(data, size);
  }
  // iText must not point into this object's own text, because Free runs before the bytes are
  // copied. If new throws, the object is left as a valid empty text.
  void Assign(std::string_view iText) {
    Free();
    // A text of 22 bytes stays inline and one of 23 goes to the heap. An inline length therefore
    // cannot be mistaken for kHeapTag.
    if (iText.size() < kTag) {
      std::memcpy(_bytes, iText.data(), iText.size());
      _bytes[kTag] = static_cast<char>(iText.size());
      return;
    }
    char* data = new char[iText.size()];
    std::memcpy(data, iText.data(), iText.size());
    const size_t size = iText.size();
    std::memcpy(_bytes, &data, sizeof data);
    std::memcpy(_bytes + sizeof data, &size, sizeof size);
    _bytes[kTag] = static_cast<char>(kHeapTag);
  }

 private:
  static constexpr size_t kTag = 23;
  static constexpr std::uint8_t kHeapTag = 0xFF;
  bool IsHeap() const { return static_cast<std::uint8_t>(_bytes[kTag]) == kHeapTag; }
  void Free() {
    if (IsHeap()) {
      char* data = nullptr;
      std::memcpy(&data, _bytes, sizeof data);
      delete[] data;
    }
    _bytes[kTag] = 0;
  }
  alignas(8) char _bytes[24];
};
static_assert(sizeof(CompactText) == 24);

// Fixed-size slots carved from large blocks and reused through a free list. The blocks are
// kept for the process's lifetime (user-interface thread only). Sanitizer builds allocate each
// object on its own so that misuse stays visible.
class SlotPool {
 public:
  // A free slot stores the link to the next one in its own first bytes, so it must have room for a
  // pointer.
  explicit SlotPool(size_t iSlotSize)
      : _slotSize(iSlotSize < sizeof(void*) ? sizeof(void*) : iSlotSize) {}
  void* Allocate() {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(_slotSize);
#else
    if (!_free) Grow();
    void* slot = _free;
    _free = *static_cast<void**>(_free);
    return slot;
#endif
  }
  void Free(void* iSlot) {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(iSlot);
#else
    *static_cast<void**>(iSlot) = _free;
    _free = iSlot;
#endif
  }

 private:
  void Grow() {
    constexpr size_t kSlotsPerBlock = 4096;
    char* block = static_cast<char*>(::operator new(_slotSize* kSlotsPerBlock));
    _blocks.push_back(block);
    // Going from the last slot to the first leaves slot 0 at the head of the list, so a fresh
    // block is handed out in ascending address order.
    for (size_t i = kSlotsPerBlock; i-- > 0;) Free(block + i * _slotSize);
  }
  size_t _slotSize;
  void* _free = nullptr;
  std::vector<char*> _blocks;
};

// A "String" parameter without name: the cells of table views. Its modify listeners, rarely
// used, live in a side table so that the object stays small.
class ZORNveVolatileTextParm final : public virtual ZORINveParm {
  ZOR_DECLARE_CLASS(ZORNveVolatileTextParm)
 public:
  ZORNveVolatileTextParm() = default;
  ~ZORNveVolatileTextParm() override {
    // The table is keyed by address and the pool hands addresses out again. Without this erase, a
    // later object in the same slot would take over the old listeners with its first
    // AddModifyListener.
    if (_hasListeners) Listeners().erase(this);
  }

  static void* operator new(size_t iSize);
  static void operator delete(void* iSlot);

  ZORINveType_var GetType() const override { return StringType(); }
  const ZORUnicodeString& GetName() const override {
    static const ZORUnicodeString empty;
    return empty;
  }
  // The number counts only if the parse uses up the trimmed text: if it stops after "12" in "12
  // mm", used is 2 against a size of 5 and the result is 0.0.
  double GetValue() const override {
    double value = 0.0;
    size_t used = 0;
    std::string_view text = zorfeature::Trim(_text.View());
    return zorfeature::ParseDouble(text, value, used) && used == text.size() ? value : 0.0;
  }
  ZORUnicodeString Show() const override { return ZORUnicodeString(std::string(_text.View())); }
  // The number is kept as text, which GetValue parses back. While the formula flag is set, both
  // setters return E_FAIL, so a caller has to clear it with SetDrivenByFormula before writing.
  HRESULT Valuate(double iValue) override {
    if (_formula) return E_FAIL;
    if (!std::isfinite(iValue)) return E_INVALIDARG;
    return Store(ZORNveNumbersDisplay::RoundTrip(iValue));
  }
  HRESULT ValuateFromString(const ZORUnicodeString& iText) override {
    if (_formula) return E_FAIL;
    return Store(iText.str());
  }
  unsigned char IsDrivenByFormula() const override { return _formula; }
  void SetDrivenByFormula(bool iDriven) override { _formula = iDriven; }
  int AddModifyListener(std::function<void()> iListener) override {
    auto& entry = Listeners()[this];
    _hasListeners = true;
    // Cookies start at 1 and are not reused while the object lives, since lastCookie survives
    // removals: add, add, remove 2, add gives 1, 2 and then 3.
    entry.listeners.emplace_back(++entry.lastCookie, std::move(iListener));
    return entry.lastCookie;
  }
  void RemoveModifyListener(int iCookie) override {
    if (!_hasListeners) return;
    auto& list = Listeners()[this].listeners;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->first == iCookie) {
        list.erase(it);
        return;
      }
  }

 private:
  struct ListenerList {
    int lastCookie = 0;
    std::vector<std::pair<int, std::function<void()>>> listeners;
  };
  static std::unordered_map<const void*, ListenerList>& Listeners() {
    static std::unordered_map<const void*, ListenerList> table;
    return table;
  }
  static const ZORINveType_var& StringType() {
    static const ZORINveType_var type = ZORParmDictionary::FindType("String");
    return type;
  }
  HRESULT Store(std::string_view iText) {
    // Writing the text already held succeeds without a notification, so a listener that writes the
    // same text back does not start an endless round.
    if (iText == _text.View()) return S_OK;
    _text.Assign(iText);
    if (_hasListeners) {
      // A copy: a listener may remove listeners.
      auto listeners = Listeners()[this].listeners;
      // A listener removed during this round is still called in it, and one added during the round
      // waits for the next change.
      for (auto& [cookie, listener] : listeners) listener();
    }
    return S_OK;
  }

  CompactText _text;
  bool _formula = false;
  bool _hasListeners = false;
};
ZOR_IMPLEMENT_CLASS(ZORNveVolatileTextParm, ZORINveParm)

SlotPool& ParmPool() {
  static SlotPool pool(sizeof(ZORNveVolatileTextParm));
  return pool;
}
void* ZORNveVolatileTextParm::operator new(size_t iSize) {
  if (iSize != sizeof(ZORNveVolatileTextParm)) return ::operator new(iSize);
  return ParmPool().Allocate();
}
// The destructor is virtual, so a delete through ZORINveParm also arrives here. The pool may
// overwrite the first bytes of the slot with its link, so the object must already be destroyed.
void ZORNveVolatileTextParm::operator delete(void* iSlot) {
  if (iSlot) ParmPool().Free(iSlot);
}

}  // namespace

ZORINveParm_var ZORNveVolatileFactory::CreateString(const ZORUnicodeString& iName,
                                                    const ZORUnicodeString& iValue) const {
  if (iName.IsEmpty()) {
    auto* parm = new ZORNveVolatileTextParm;
    if (!iValue.IsEmpty()) parm->ValuateFromString(iValue);
    return ZORINveParm_var::Adopt(parm);
  }
  ZORINveParm_var parm = CreateParm(iName, "String");
  parm->ValuateFromString(iValue);
  return parm;
}

// The class sits in an unnamed namespace, so other files cannot take its size themselves. Heap
// text and listener entries are not included.
size_t ZORNveVolatileFactory::GetTextParmSize() {
  return sizeof(ZORNveVolatileTextParm);
}
