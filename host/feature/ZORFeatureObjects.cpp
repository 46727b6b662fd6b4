// Feature types, features, basic components and the data switcher.
#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "ZORFeatureInternal.h"

// Keeps a catalog of feature types, enumerations and startups, and the features made from them,
// whose attributes hold their values. CreateFeature picks the class of a new feature from bits
// that each type inherits from its built-in ancestors, and Instantiate clones a startup. A feature
// declares an attribute before using it; AddAttribute takes its key from the catalog's shared pool
// and gives scalars a parameter bound to the feature. Setters write through that parameter or
// change the held objects, and hand old states to the Record calls for undo. Holding is a tree: a
// feature has one father, and name look-ups and cloning follow that link. A data switcher reacts
// to a change of its choice by replacing the feature it holds in "Data".
ZOR_IMPLEMENT_INTERFACE(ZORISpecAttrKey, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORISpecObject, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORISpecAttrAccess, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORIAlias, ZORBaseUnknown)
ZOR_IMPLEMENT_INTERFACE(ZORISamBasicComponent, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORSpecAttrKeyImpl, ZORISpecAttrKey)
ZOR_IMPLEMENT_CLASS(ZORSpecObject, ZORISpecObject)
ZOR_IMPLEMENT_CLASS(ZORBasicComponent, ZORSpecObject)

namespace {
// Each row is a type and its parent. A parent's row must come before those of its children, since
// the catalog constructor looks up the parent's bits while filling the table. The row number is
// also the type's bit, so the table cannot have more rows than an unsigned has bits.
constexpr const char* kBuiltinTypes[][2] = {
    {"ZORFeature", ""},
    {"ZORSimBasicComponent", "ZORFeature"},
    {"ZORSimBCValues", "ZORSimBasicComponent"},
    {"ZORSimBCDataSwitcher", "ZORSimBasicComponent"},
    {"ZORSimBCDataTable", "ZORSimBasicComponent"},
    {"ZORSimBCDataLists", "ZORSimBasicComponent"},
    {"ZORSimBCColumn", "ZORFeature"},
};

#if defined(__SANITIZE_ADDRESS__)
// With the address sanitizer each object gets an allocation of its own. Slots reused from a pool
// would look like live memory to it, hiding uses of a freed object.
#define ZOR_POOLS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_POOLS_OFF 1
#endif
#endif

#if !defined(ZOR_POOLS_OFF)
// Slots are whole multiples of this; sizes up to kPooledUpTo have a pool.
constexpr size_t kSlotGrain = 16;
// A whole multiple of kSlotGrain, as it also sets the number of pools: 512 / 16 gives 32, for
// slots of 16, 32 and so on up to 512 bytes.
constexpr size_t kPooledUpTo = 512;

// A list of free slots of one size. A free slot stores the pointer to the next free one in its own
// first bytes, so the list takes no extra memory, but a slot must be at least as large as a
// pointer. The pool does not store its slot size: the caller must pass the same one each time.
class SlotPool {
 public:
  void* Allocate(size_t iSlotSize) {
    if (!_free) Grow(iSlotSize);
    void* slot = _free;
    // The link has to be read before the slot is handed out, because the new object overwrites it.
    _free = *static_cast<void**>(_free);
    return slot;
  }
  void Free(void* iSlot) {
    *static_cast<void**>(iSlot) = _free;
    // The slot freed last is the first to be handed out again.
    _free = iSlot;
  }

 private:
  // Blocks double from 64 KiB to 256 KiB: a small model takes little, a large one wastes little.
  void Grow(size_t iSlotSize) {
    // The size is read before it is doubled, so the blocks are 64, 128 and then 256 KiB each time.
    const size_t bytes = _nextBlock;
    _nextBlock = std::min<size_t>(2 * _nextBlock, size_t{256} << 10);
    // The pages are populated at once instead of one fault at a time on first use. The pool keeps
    // no record of its blocks: they stay mapped, and their slots are reused.
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // mmap reports failure as MAP_FAILED, not as null. Throwing bad_alloc makes a pooled
    // allocation fail just as operator new does.
    if (block == MAP_FAILED) throw std::bad_alloc();
    char* first = static_cast<char*>(block);
    // Freed from the last slot to the first, so that the list hands them out in rising address
    // order. With 48-byte slots a 64 KiB block gives 65536 / 48 = 1365 slots, and the 16 bytes
    // left over stay unused.
    for (size_t i = bytes / iSlotSize; i-- > 0;) Free(first + i * iSlotSize);
  }
  void* _free = nullptr;
  size_t _nextBlock = size_t{64} << 10;
};

// One pool per slot size and per thread, so taking and returning a slot needs no lock. Entry n
// serves slots of (n + 1) * 16 bytes.
thread_local SlotPool tPools[kPooledUpTo / kSlotGrain];
thread_local size_t tPooledBytes = 0;
#endif

// The bit of a built-in type in TypeRecord::builtins (its row in kBuiltinTypes).
constexpr unsigned BuiltinBit(std::string_view iName) {
  // The bit is 1 shifted by the row number, which must agree with the bits the catalog constructor
  // hands out row by row.
  for (size_t i = 0; i < std::size(kBuiltinTypes); ++i)
    if (iName == kBuiltinTypes[i][0]) return 1u << i;
  // A name missing from the table gives an empty mask, which no type matches. The constants below
  // must therefore spell the names exactly as the table does.
  return 0;
}
constexpr unsigned kComponentBit = BuiltinBit("ZORSimBasicComponent");
constexpr unsigned kSwitcherBit = BuiltinBit("ZORSimBCDataSwitcher");
// Either bit will do: both kinds of table are made as a ZORBCTableComponent.
constexpr unsigned kTableBits = BuiltinBit("ZORSimBCDataTable") | BuiltinBit("ZORSimBCDataLists");
}  // namespace

// =============================================================================================
void* zorfeature::AllocateSlot(size_t iSize) {
#if defined(ZOR_POOLS_OFF)
  return ::operator new(iSize);
#else
  // Sizes without a pool go to the general allocator. FreeSlot has to make the same test, or a
  // slot would go back to the wrong place.
  if (iSize == 0 || iSize > kPooledUpTo) return ::operator new(iSize);
  // Rounded up to whole grains: 40 bytes become (40 + 15) / 16 = 3 grains, a 48-byte slot from
  // pool 2.
  const size_t slots = (iSize + kSlotGrain - 1) / kSlotGrain;
  void* slot = tPools[slots - 1].Allocate(slots * kSlotGrain);
  tPooledBytes += slots * kSlotGrain;
  return slot;
#endif
}

// iSize must be the size given to AllocateSlot, since nothing in the slot tells which pool it came
// from. Null is accepted, as operator delete accepts it.
void zorfeature::FreeSlot(void* iSlot, size_t iSize) {
#if defined(ZOR_POOLS_OFF)
  ::operator delete(iSlot);
  static_cast<void>(iSize);
#else
  if (!iSlot) return;
  if (iSize == 0 || iSize > kPooledUpTo) return ::operator delete(iSlot);
  const size_t slots = (iSize + kSlotGrain - 1) / kSlotGrain;
  tPools[slots - 1].Free(iSlot);
  tPooledBytes -= slots * kSlotGrain;
#endif
}

// Counts the slots in use by the calling thread's tally, at their rounded size: a 40-byte object
// adds 48. Free slots in mapped blocks are not included.
size_t zorfeature::GetPooledBytes() {
#if defined(ZOR_POOLS_OFF)
  return 0;  // each object on its own: the C allocator counts it
#else
  return tPooledBytes;
#endif
}

// CreateFeature calls shared_from_this, which throws unless a shared_ptr already owns the catalog.
// Making catalogs here ensures that one does.
std::shared_ptr<ZORFeatureCatalog> ZORFeatureCatalog::Create() {
  return std::make_shared<ZORFeatureCatalog>();
}

// Tries the four recent keys first and the hash map next. iDecl must be normalised as AddAttribute
// does it: a double without a parameter type is looked up as "Real", otherwise it would not match
// the stored key.
ZORSpecAttrKeyImpl* ZORAttrKeyPool::Find(const ZORSpecObject::AttrDeclView& iDecl) {
  const Signature wanted(iDecl);
  for (ZORSpecAttrKeyImpl* key : _recent)
    if (key && Signature(key->GetDecl()) == wanted) return key;
  auto known = _keys.find(wanted);
  if (known == _keys.end()) return nullptr;
  // The four places are overwritten in turn. A hit among the recent keys returns above and leaves
  // the order as it is.
  _recent[_nextRecent++ % _recent.size()] = known->second.get();
  return known->second.get();
}

// Call only after Find has returned null. For a declaration already in the map emplace would keep
// the old key, and _recent would then point to a new one that the pool does not hold.
ZORVar<ZORSpecAttrKeyImpl> ZORAttrKeyPool::Add(const ZORSpecObject::AttrDeclView& iDecl,
                                               ZORINveType_var iType) {
  auto key = ZORVar<ZORSpecAttrKeyImpl>::Adopt(
      new ZORSpecAttrKeyImpl({ZORString(iDecl.name), iDecl.kind, iDecl.elementKind,
                              ZORString(iDecl.parmType), iDecl.enumeration},
                             std::move(iType)));
  // The signature is built from the key's own copy of the declaration, not from iDecl: it only
  // views its texts, and those of iDecl belong to the caller and may be gone after the call.
  _keys.emplace(Signature(key->GetDecl()), key);
  _recent[_nextRecent++ % _recent.size()] = key.get();
  return key;
}

// Gives each built-in type its own bit joined with its parent's bits, so one mask answers for the
// whole ancestry. In table order ZORFeature has 1, ZORSimBasicComponent 2 | 1 = 3, and
// ZORSimBCDataSwitcher 8 | 3 = 11.
ZORFeatureCatalog::ZORFeatureCatalog() : _keys(std::make_unique<ZORAttrKeyPool>()) {
  unsigned bit = 1;
  for (const auto& row : kBuiltinTypes) {  // parents come first
    auto parent = _types.find(row[1]);
    _types[row[0]] = {row[1], bit | (parent == _types.end() ? 0u : parent->second.builtins), bit};
    bit <<= 1;
  }
}

// Defined here, where ZORAttrKeyPool is a complete type, which the unique_ptr holding it needs in
// order to delete it.
ZORFeatureCatalog::~ZORFeatureCatalog() = default;

ZORBaseUnknown* ZORFeatureCatalog::GetAttachedObject(const std::string& iKey) const {
  auto it = _attached.find(iKey);
  return it == _attached.end() ? nullptr : it->second.get();
}

// A null object removes the entry, after which GetAttachedObject answers null for the key.
void ZORFeatureCatalog::SetAttachedObject(const std::string& iKey, ZORBaseUnknown* iObject) {
  if (iObject)
    _attached[iKey] = iObject;
  else
    _attached.erase(iKey);
}

// Checks everything before changing anything, so a refused type leaves the catalog as it was.
// Since the parent must already exist and a name cannot be declared twice, the parent links cannot
// form a loop, which the walks in GetAncestry and Derives depend on.
bool ZORFeatureCatalog::DeclareType(const ZORString& iName, const ZORString& iParent,
                                    std::string& oError) {
  if (iName.IsEmpty()) {
    oError = "a feature type needs a name";
    return false;
  }
  if (HasType(iName)) {
    oError = "duplicate feature type " + ZORQuote(iName.str());
    return false;
  }
  if (!HasType(iParent)) {
    oError = "unknown parent type " + ZORQuote(iParent.str()) + " of feature type " +
             ZORQuote(iName.str());
    return false;
  }
  // A declared type takes over its parent's bits but has no bit of its own. The 0 tells Derives
  // that it must walk the parents when this type is the base.
  _types[iName.str()] = {iParent.str(), _types.at(iParent.str()).builtins, 0};
  _declared.push_back(iName.str());
  return true;
}

bool ZORFeatureCatalog::HasType(const ZORString& iName) const {
  return !iName.IsEmpty() && _types.count(iName.str()) != 0;
}

bool ZORFeatureCatalog::IsBuiltinType(const ZORString& iName) const {
  for (const auto& row : kBuiltinTypes)
    if (iName == row[0]) return true;
  return false;
}

// True as well for a declared type that descends from the built-in switcher, since it inherited
// the bit. An unknown type is no switcher.
bool ZORFeatureCatalog::IsSwitcherType(const ZORString& iType) const {
  auto type = _types.find(iType.str());
  return type != _types.end() && (type->second.builtins & kSwitcherBit) != 0;
}

ZORString ZORFeatureCatalog::GetParentType(const ZORString& iName) const {
  auto it = _types.find(iName.str());
  return it == _types.end() ? ZORString() : ZORString(it->second.parent);
}

// Lists the type itself first and its farthest ancestor last: ZORSimBCDataTable,
// ZORSimBasicComponent, ZORFeature. An unknown type gives an empty list.
std::vector<std::string> ZORFeatureCatalog::GetAncestry(const ZORString& iName) const {
  std::vector<std::string> chain;
  std::string type = iName.str();
  // Types are declared after their parents, so the chain always ends.
  while (!type.empty()) {
    auto it = _types.find(type);
    if (it == _types.end()) break;
    chain.push_back(type);
    type = it->second.parent;
  }
  return chain;
}

// A type derives from itself. Both names must be known, otherwise the answer is false.
bool ZORFeatureCatalog::Derives(const ZORString& iType, const ZORString& iBase) const {
  auto type = _types.find(iType.str()), base = _types.find(iBase.str());
  if (type == _types.end() || base == _types.end()) return false;
  // A built-in base needs no walk: ZORSimBCDataTable has the bits 16 | 3 = 19, and 19 & 2 shows
  // that it is a ZORSimBasicComponent.
  if (base->second.self != 0) return (type->second.builtins & base->second.self) != 0;
  // Types are declared after their parents, so the walk always ends.
  for (const std::string* name = &iType.str(); !name->empty();) {
    auto it = _types.find(*name);
    if (it == _types.end()) return false;
    if (*name == iBase.str()) return true;
    name = &it->second.parent;
  }
  return false;
}

// Returns null for an unknown type. The feature starts without a father, and it holds a shared
// pointer to the catalog, which therefore lives at least as long as the feature.
ZORVar<ZORSpecObject> ZORFeatureCatalog::CreateFeature(const ZORString& iType,
                                                       const ZORUnicodeString& iName) {
  auto type = _types.find(iType.str());
  if (iType.IsEmpty() || type == _types.end()) return nullptr;
  const unsigned builtins = type->second.builtins;
  std::shared_ptr<ZORFeatureCatalog> self = shared_from_this();
  // Tested before kComponentBit: table types also carry the component bit and would otherwise be
  // made as plain basic components.
  if (builtins & kTableBits)
    return ZORVar<ZORSpecObject>::Adopt(new ZORBCTableComponent(self, iType, iName));
  if (builtins & kComponentBit)
    return ZORVar<ZORSpecObject>::Adopt(
        new ZORBasicComponent(std::move(self), iType, iName, (builtins & kSwitcherBit) != 0));
  return ZORVar<ZORSpecObject>::Adopt(new ZORSpecObject(self, iType, iName));
}

bool ZORFeatureCatalog::DeclareEnumeration(const ZORString& iName,
                                           const ZORListValZORString& iNames,
                                           const ZORListValZORUnicodeString& iTexts,
                                           std::string& oError) {
  if (iName.IsEmpty()) {
    oError = "an enumeration needs a name";
    return false;
  }
  if (_enums.count(iName.str())) {
    oError = "duplicate enumeration " + ZORQuote(iName.str());
    return false;
  }
  if (iNames.IsEmpty()) {
    oError = "enumeration " + ZORQuote(iName.str()) + " has no values";
    return false;
  }
  if (iTexts.Size() != iNames.Size()) {
    oError = "enumeration " + ZORQuote(iName.str()) + " has " + std::to_string(iNames.Size()) +
             " names but " + std::to_string(iTexts.Size()) + " texts";
    return false;
  }
  // List positions count from 1.
  for (int i = 1; i <= iNames.Size(); ++i) {
    if (iNames[i].IsEmpty()) {
      oError = "enumeration " + ZORQuote(iName.str()) + " has an empty value name";
      return false;
    }
    // Locate is expected to find the first position of a name, so a repeated one is found earlier
    // than i: in A, B, A the third name is located at 1, not at 3.
    if (iNames.Locate(iNames[i]) != i) {
      oError = "duplicate value " + ZORQuote(iNames[i].str()) + " in enumeration " +
               ZORQuote(iName.str());
      return false;
    }
  }
  // Stored only after all the checks, so a refused enumeration leaves nothing behind.
  _enums[iName.str()] = ZORIEnumere_var::Adopt(new ZOREnumereImpl(iName, iNames, iTexts));
  _enumOrder.push_back(iName.str());
  return true;
}

ZORIEnumere_var ZORFeatureCatalog::FindEnumeration(const ZORString& iName) const {
  auto it = _enums.find(iName.str());
  return it == _enums.end() ? nullptr : it->second;
}

bool ZORFeatureCatalog::AddStartup(ZORSpecObject* iStartup, std::string& oError) {
  if (!iStartup) {
    oError = "null startup";
    return false;
  }
  const std::string name = iStartup->GetName().str();
  auto known = _startupIndex.find(name);
  // The index keeps the name a startup had when it was added. An entry counts only while the
  // startup at that position still bears the name; after a renaming it is overwritten below.
  if (known != _startupIndex.end() && _startups[known->second]->GetName().str() == name) {
    oError = "duplicate startup " + ZORQuote(name);
    return false;
  }
  _startupIndex[name] = _startups.size();
  _startups.emplace_back(iStartup);
  return true;
}

ZORVar<ZORSpecObject> ZORFeatureCatalog::FindStartup(const ZORString& iName) const {
  auto known = _startupIndex.find(iName.str());
  if (known != _startupIndex.end() && _startups[known->second]->GetName().str() == iName.str())
    return _startups[known->second];
  for (const auto& s : _startups)  // a startup renamed since it was added
    if (s->GetName().str() == iName.str()) return s;
  return nullptr;
}

// Returns null when there is no such startup. The reference has to be set after cloning, because
// Clone copies the startup's extras, its own reference included.
ZORVar<ZORSpecObject> ZORFeatureCatalog::Instantiate(const ZORString& iStartup) {
  ZORVar<ZORSpecObject> startup = FindStartup(iStartup);
  if (!startup) return nullptr;
  ZORVar<ZORSpecObject> instance = startup->Clone();
  instance->SetReferenceObject(startup.get());
  return instance;
}

// Startups hold the catalog by shared pointer and the catalog holds the startups, so each would
// keep the other alive without this call. The members are emptied first and the objects destroyed
// afterwards: whatever their destruction calls finds an empty catalog list, not a half-cleared
// one.
void ZORFeatureCatalog::ReleaseStartups() {
  std::vector<ZORVar<ZORSpecObject>> startups;
  startups.swap(_startups);
  _startupIndex.clear();
  std::unique_ptr<ZOREditHistory> history = std::move(_history);  // its steps hold features
  history.reset();
}

// =============================================================================================
ZORSpecObject::ZORSpecObject(std::shared_ptr<ZORFeatureCatalog> iCatalog, const ZORString& iType,
                             const ZORUnicodeString& iName)
    : _catalog(std::move(iCatalog)), _type(iType), _name(iName) {}

// Defined here, where Attr is a complete type, as destroying the vector of attributes requires.
ZORSpecObject::~ZORSpecObject() = default;

// Without a catalog no ancestry is known, and only the exact type name matches.
unsigned char ZORSpecObject::IsSubTypeOf(const ZORString& iType) const {
  if (_catalog) return _catalog->Derives(_type, iType);
  return _type == iType;
}

std::vector<std::string> ZORSpecObject::GetExtensionTypes() const {
  if (_catalog) return _catalog->GetAncestry(_type);
  return {_type.str()};
}

// Null for a feature that nobody holds, or whose holder is gone.
ZORSpecObject* ZORSpecObject::GetFatherObject() const {
  ZORBaseUnknown* father = _father.Peek();
  return father ? dynamic_cast<ZORSpecObject*>(father) : nullptr;
}

ZORISpecObject_var ZORSpecObject::GetFather() const {
  return ZORISpecObject_var(static_cast<ZORISpecObject*>(GetFatherObject()));
}

ZORISpecObject_var ZORSpecObject::GetReferenceObject() const {
  return _extras ? _extras->reference : ZORISpecObject_var();
}

ZORISpecObject_var ZORSpecObject::GetResourceOwnerObject() const {
  ZORBaseUnknown* owner = _extras ? _extras->resourceOwner.Peek() : nullptr;
  return owner ? ZORISpecObject_var(owner) : ZORISpecObject_var();
}

// The feature's own resource name wins; the resource file is asked for only when there is none.
ZORString ZORSpecObject::GetResourceName() const {
  if (!GetOwnResourceName().IsEmpty()) return GetOwnResourceName();
  ZORString file;
  ZORSpecResourceFile(const_cast<ZORSpecObject*>(this), file);
  return file;
}

namespace {
// Lets the getters below return a reference even when the feature has no extras.
const ZORString kNoText;
}

const ZORString& ZORSpecObject::GetResourceFile() const {
  return _extras ? _extras->resourceFile : kNoText;
}

const ZORString& ZORSpecObject::GetOwnResourceName() const {
  return _extras ? _extras->resourceName : kNoText;
}

// Makes the extras on first use, so that features without any pay only for a pointer. Writers come
// through here, while readers must cope with null extras.
ZORSpecObject::Extras& ZORSpecObject::Extra() {
  if (!_extras) _extras = std::make_unique<Extras>();
  return *_extras;
}

HRESULT ZORSpecObject::ListAttrKeys(ZORListValZORISpecAttrKey_var& oKeys) const {
  oKeys.RemoveAll();
  oKeys.Reserve(static_cast<int>(_attrs.size()));
  for (const Attr& a : _attrs) oKeys.Append(ZORISpecAttrKey_var(a.key.get()));
  return S_OK;
}

// Attributes are only ever added, at the end: their count tells the key lists apart.
unsigned long ZORSpecObject::GetAttrKeysRevision() const {
  return static_cast<unsigned long>(_attrs.size());
}

ZORISpecAttrKey_var ZORSpecObject::GetAttrKey(const ZORString& iName) const {
  Attr* a = FindAttr(iName);
  return a ? ZORISpecAttrKey_var(a->key.get()) : ZORISpecAttrKey_var();
}

// Gives the object behind an attribute: the parameter of a scalar, or the object held or referred
// to, which may be null with S_OK. Lists are refused.
HRESULT ZORSpecObject::GetValueAsObject(const ZORString& iName, ZORBaseUnknown_var& oValue) const {
  Attr* a = FindAttr(iName);
  if (!a) return E_INVALIDARG;
  switch (a->Decl().kind) {
    case tk_double:
    case tk_string:
    case tk_boolean:
      oValue = a->parm.get();
      return S_OK;
    case tk_integer:
      // An enumerated integer answers with its enumeration, not with its parameter. Its value is
      // read with GetInteger, and its parameter with GetScalarParm.
      if (a->Decl().enumeration)
        oValue = a->Decl().enumeration.get();
      else
        oValue = a->parm.get();
      return S_OK;
    case tk_component:
    case tk_specobject: {
      ZORISpecObject_var object;
      GetSpecObject(iName, object);
      oValue = object.get();
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

HRESULT ZORSpecObject::SetAlias(const ZORUnicodeString& iName) {
  ZORUnicodeString ignored;
  return SetAlias(iName, ignored);
}

HRESULT ZORSpecObject::SetAlias(const ZORUnicodeString& iName, ZORUnicodeString& oReason) {
  // Paths name features by their names, separated by backslashes: a name holding one, or one
  // that a sibling has, would find no feature or another one.
  const std::string& name = iName.str();
  if (name.empty()) {
    oReason = "A feature needs a name";
    return E_INVALIDARG;
  }
  if (name.find('\\') != std::string::npos) {
    oReason = "A name cannot hold a backslash, which separates the names of a path";
    return E_INVALIDARG;
  }
  if (const ZORSpecObject* father = GetFatherObject())
    for (const ZORSpecObject* sibling : father->GetOwnedFeatures())
      if (sibling != this && sibling->GetNameRef().str() == name) {
        oReason =
            "'" + father->GetNameRef().str() + "' already holds a feature named '" + name + "'";
        return E_INVALIDARG;
      }
  // Tested after the checks, so an unchanged name passes without being recorded as an edit.
  if (iName == _name) return S_OK;
  ZORUnicodeString old = std::move(_name);
  if (ZORSpecObject* father = GetFatherObject()) {
    // The father's index is keyed by name and would still list this feature under the old one.
    father->_ownedIndex.reset();
    father->_ownedScans = 0;
  }
  _name = iName;
  RecordRename(old);
  return S_OK;
}

// The pointer is good only until the next attribute is added, which may move the whole vector.
// Code that can trigger a declaration must hold on to the key or the parameter instead.
ZORSpecObject::Attr* ZORSpecObject::FindAttr(std::string_view iName) const {
  // The attributes belong to a feature that is never itself const.
  auto* attrs = const_cast<decltype(_attrs)*>(&_attrs);
  if (!_attrIndex) {
    // Few attributes: a scan is faster than hashing. Newest first: the builder sets an
    // attribute right after declaring it.
    for (auto a = attrs->rbegin(); a != attrs->rend(); ++a) {
      const std::string& declared = a->Decl().name.str();  // never empty
      if (declared.size() == iName.size() && declared[0] == iName[0] && declared == iName)
        return &*a;
    }
    return nullptr;
  }
  auto it = _attrIndex->find(iName);
  return it == _attrIndex->end() ? nullptr : &(*attrs)[it->second];
}

namespace {
constexpr size_t kScannedAttributes = 8;  // features with more attributes index them by name

ZORNveTypeImpl::Family ScalarFamily(ZORTypeKind iKind) {
  return iKind == tk_integer   ? ZORNveTypeImpl::Integer
         : iKind == tk_boolean ? ZORNveTypeImpl::Boolean
                               : ZORNveTypeImpl::String;
}

// The parameter type of integers, booleans or strings (looked up once).
const ZORINveType_var& ScalarType(ZORNveTypeImpl::Family iFamily) {
  // Indexed by Family, so the order must follow that enum: Real, Integer, Boolean, String. The
  // place of Real is null because a real's type depends on its magnitude and is looked up by name.
  static const ZORINveType_var kTypes[] = {nullptr, ZORParmDictionary::FindType("Integer"),
                                           ZORParmDictionary::FindType("Boolean"),
                                           ZORParmDictionary::FindType("String")};
  return kTypes[iFamily];
}
}  // namespace

// The views point into iDecl, a by-value copy that lives until the call returns. The key makes its
// own copies of the texts.
bool ZORSpecObject::DeclareAttribute(AttrDecl iDecl, std::string& oError) {
  return DeclareAttribute(AttrDeclView{iDecl.name.str(), iDecl.kind, iDecl.elementKind,
                                       iDecl.parmType.str(), iDecl.enumeration.get()},
                          oError);
}

bool ZORSpecObject::DeclareAttribute(const AttrDeclView& iDecl, std::string& oError) {
  return AddAttribute(iDecl, oError) != nullptr;
}

// Checks and normalises the declaration, finds or makes its key, then adds the attribute with what
// its kind needs: a parameter for scalars, a list for lists. Returns null with oError set on
// failure, before the feature has changed.
ZORSpecObject::Attr* ZORSpecObject::AddAttribute(const AttrDeclView& iDecl, std::string& oError) {
  auto where = [&] { return " of attribute " + ZORQuote(std::string(iDecl.name)); };
  if (iDecl.name.empty()) {
    oError = "an attribute needs a name";
    return nullptr;
  }
  if (FindAttr(iDecl.name)) {
    oError = "duplicate attribute " + ZORQuote(std::string(iDecl.name)) + " in feature " +
             ZORQuote(_name.str());
    return nullptr;
  }
  // The declaration as its key keeps it: what does not apply to the kind is dropped.
  AttrDeclView decl{iDecl.name, iDecl.kind, tk_unknown, {}, nullptr};
  ZORNveTypeImpl::Family family = ZORNveTypeImpl::Real;
  switch (iDecl.kind) {
    case tk_double:
      // A double declared without a parameter type and one declared as "Real" thus share one key.
      decl.parmType = iDecl.parmType.empty() ? std::string_view("Real") : iDecl.parmType;
      break;
    case tk_integer:
    case tk_boolean:
    case tk_string:
      family = ScalarFamily(iDecl.kind);
      // The view stays good because ScalarType keeps its types in a static array.
      decl.parmType = ScalarType(family)->GetName().str();
      if (iDecl.kind == tk_integer) decl.enumeration = iDecl.enumeration;
      break;
    case tk_component:
    case tk_specobject:
      break;
    case tk_list:
      if (iDecl.elementKind != tk_string && iDecl.elementKind != tk_component &&
          iDecl.elementKind != tk_specobject) {
        oError = "a list holds strings or spec objects" + where();
        return nullptr;
      }
      decl.elementKind = iDecl.elementKind;
      break;
    default:
      oError = "unknown kind" + where();
      return nullptr;
  }
  // A key the catalog has already was checked when it was made, and knows its parameter type.
  ZORVar<ZORSpecAttrKeyImpl> key(_catalog ? _catalog->GetKeyPool().Find(decl) : nullptr);
  ZORINveType_var type = key ? key->GetParmType() : nullptr;
  if (!key) {
    if (decl.kind == tk_double) {
      type = ZORParmDictionary::FindType(ZORString(decl.parmType));
      if (!type || !type->IsRealType()) {
        oError = "unknown magnitude " + ZORQuote(std::string(decl.parmType)) + where();
        return nullptr;
      }
    } else if (!decl.parmType.empty()) {
      type = ScalarType(family);
    }
    // Without a catalog there is no pool, and the attribute gets a key of its own.
    key = _catalog ? _catalog->GetKeyPool().Add(decl, type)
                   : ZORVar<ZORSpecAttrKeyImpl>::Adopt(
                         new ZORSpecAttrKeyImpl({ZORString(decl.name), decl.kind, decl.elementKind,
                                                 ZORString(decl.parmType), decl.enumeration},
                                                type));
  }

  Attr attr;
  if (decl.kind == tk_list) attr.list = std::make_unique<Attr::List>();
  // Only scalars have a parameter type here; components, spec objects and lists leave it null and
  // get no parameter.
  if (type) {
    attr.parm = ZORVar<ZORNveParmImpl>::Adopt(
        new ZORNveParmImpl(std::move(type), family, ZORUnicodeString(std::string(decl.name))));
    attr.parm->Bind(this);
  }
  attr.key = std::move(key);
  if (_attrs.empty()) _attrs.reserve(4);  // most features have a few attributes
  _attrs.push_back(std::move(attr));
  // Up to eight attributes are scanned. The ninth makes the index: the loop enters the first eight
  // and the line after it enters the ninth, as it does for each later one. The index holds
  // positions, not pointers, because the vector moves its elements when it grows.
  if (_attrs.size() > kScannedAttributes) {
    if (!_attrIndex) {
      _attrIndex = std::make_unique<AttrIndex>();
      for (size_t i = 0; i + 1 < _attrs.size(); ++i)
        _attrIndex->emplace(_attrs[i].Decl().name.str(), i);
    }
    _attrIndex->emplace(_attrs.back().Decl().name.str(), _attrs.size() - 1);
  }
  return &_attrs.back();
}

// Declares a scalar and gives it its first value in one step. When the value is refused the
// attribute remains declared with its default, and the return code tells of it. iText is the value
// of a string, or the source text of a double, which is ignored when a formula drives the value.
HRESULT ZORSpecObject::DeclareValue(const AttrDeclView& iDecl, double iNumber,
                                    std::string_view iText, bool iFormula, std::string& oError) {
  if (iDecl.kind != tk_double && iDecl.kind != tk_integer && iDecl.kind != tk_boolean &&
      iDecl.kind != tk_string) {
    oError = "only a double, integer, boolean or string has a value of its own";
    return E_FAIL;
  }
  Attr* a = AddAttribute(iDecl, oError);
  if (!a) return E_FAIL;
  const ZORString& name = a->Decl().name;  // the key's, which the attribute holds
  // Telling the feature of the change may declare further attributes and move the vector, leaving
  // a pointing at nothing. The held parameter, and the name inside its key, stay where they are.
  const ZORVar<ZORNveParmImpl> hold = a->parm;
  HRESULT rc = S_OK;
  if (IsRecordingEdits()) {
    // A history records the write through the setters.
    switch (iDecl.kind) {
      case tk_double:
        rc = iText.empty() || iFormula ? SetDouble(name, iNumber)
                                       : SetDoubleFromText(name, iNumber, std::string(iText));
        break;
      case tk_integer:
        rc = iNumber == std::trunc(iNumber) && std::fabs(iNumber) <= 2147483647.0
                 ? SetInteger(name, static_cast<int>(iNumber))
                 : E_INVALIDARG;
        break;
      case tk_boolean:
        rc = SetBoolean(name, iNumber != 0.0);
        break;
      default:
        rc = SetString(name, ZORUnicodeString(std::string(iText)));
        break;
    }
  } else {
    // A new parameter has no listeners and its default value (0, or no text): it is set, and
    // the feature told of a change, as its first write would.
    ZORNveParmImpl& parm = *hold;
    bool changed = false;
    switch (iDecl.kind) {
      case tk_double:
        if (!std::isfinite(iNumber)) {
          rc = E_INVALIDARG;
          break;
        }
        changed = parm.InitNumber(iNumber);
        // The text comes after the number, because InitNumber drops the text of a real whose value
        // changes.
        if (!iText.empty() && !iFormula) parm.SetSourceText(std::string(iText));
        break;
      case tk_integer:
        // With three values in the enumeration 0, 1, 2 and 3 are accepted: the values count from
        // 1, and 0 is let through as well.
        if (const ZORIEnumere_var& e = a->Decl().enumeration)
          if (iNumber < 0 || iNumber > e->GetSize()) rc = E_INVALIDARG;
        if (iNumber != std::trunc(iNumber) || std::fabs(iNumber) > 2147483647.0) rc = E_INVALIDARG;
        if (SUCCEEDED(rc)) changed = parm.InitNumber(iNumber);
        break;
      case tk_boolean:
        changed = parm.InitNumber(iNumber != 0.0 ? 1.0 : 0.0);
        break;
      default:
        changed = parm.InitText(iText);
        break;
    }
    if (changed) OnAttributeChanged(name);
  }
  // Set last, so that the first value is written before the parameter counts as driven by a
  // formula.
  if (iFormula) hold->SetDrivenByFormula(true);
  return rc;
}

// ---------------------------------------------------------------------------------------------
namespace {
bool IsScalar(ZORTypeKind k) {
  return k == tk_double || k == tk_integer || k == tk_boolean || k == tk_string;
}
}  // namespace

HRESULT ZORSpecObject::GetScalarParm(const ZORString& iName, ZORINveParm_var& oParm) const {
  Attr* a = FindAttr(iName);
  if (!a || !IsScalar(a->Decl().kind)) return E_INVALIDARG;
  oParm = a->parm.get();
  return S_OK;
}

HRESULT ZORSpecObject::GetDouble(const ZORString& iName, double& oValue) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_double) return E_INVALIDARG;
  oValue = a->parm->GetValue();
  return S_OK;
}

HRESULT ZORSpecObject::SetDouble(const ZORString& iName, double iValue) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_double) return E_INVALIDARG;
  return a->parm->Valuate(iValue);
}

// The text is attached after the value and only if that was accepted: a change of value drops the
// source text, so the reverse order would lose it. Setting 0.012 from "12mm" lets GetDoubleText
// return "12mm" later.
HRESULT ZORSpecObject::SetDoubleFromText(const ZORString& iName, double iValue,
                                         const std::string& iText) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_double) return E_INVALIDARG;
  HRESULT hr = a->parm->Valuate(iValue);
  if (SUCCEEDED(hr))
    if (auto* parm = dynamic_cast<ZORNveParmImpl*>(a->parm->GetImpl())) parm->SetSourceText(iText);
  return hr;
}

std::string ZORSpecObject::GetDoubleText(const ZORString& iName) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_double) return std::string();
  auto* parm = dynamic_cast<ZORNveParmImpl*>(a->parm->GetImpl());
  return parm ? parm->GetText() : std::string();
}

// Also reads a boolean, as 0 or 1. SetInteger does not write one.
HRESULT ZORSpecObject::GetInteger(const ZORString& iName, int& oValue) const {
  Attr* a = FindAttr(iName);
  if (!a || (a->Decl().kind != tk_integer && a->Decl().kind != tk_boolean)) return E_INVALIDARG;
  oValue = static_cast<int>(a->parm->GetValue());
  return S_OK;
}

HRESULT ZORSpecObject::SetInteger(const ZORString& iName, int iValue) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_integer) return E_INVALIDARG;
  if (const ZORIEnumere_var& e = a->Decl().enumeration)
    if (iValue < 0 || iValue > e->GetSize()) return E_INVALIDARG;
  return a->parm->Valuate(iValue);
}

HRESULT ZORSpecObject::GetBoolean(const ZORString& iName, bool& oValue) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_boolean) return E_INVALIDARG;
  oValue = a->parm->GetValue() != 0.0;
  return S_OK;
}

HRESULT ZORSpecObject::SetBoolean(const ZORString& iName, bool iValue) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_boolean) return E_INVALIDARG;
  return a->parm->Valuate(iValue ? 1.0 : 0.0);
}

HRESULT ZORSpecObject::GetString(const ZORString& iName, ZORUnicodeString& oValue) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_string) return E_INVALIDARG;
  oValue = ZORUnicodeString(a->parm->GetText());
  return S_OK;
}

// A new text goes through the parameter, as numbers do, so the feature is told of the change.
HRESULT ZORSpecObject::SetString(const ZORString& iName, const ZORUnicodeString& iValue) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_string) return E_INVALIDARG;
  return a->parm->ValuateFromString(iValue);
}

// An object that is held comes before one that is referred to. A referenced object that no longer
// exists reads as null, still with S_OK.
HRESULT ZORSpecObject::GetSpecObject(const ZORString& iName, ZORISpecObject_var& oObject) const {
  Attr* a = FindAttr(iName);
  if (!a || (a->Decl().kind != tk_component && a->Decl().kind != tk_specobject))
    return E_INVALIDARG;
  if (a->owned)
    oObject = static_cast<ZORISpecObject*>(a->owned.get());
  else if (ZORBaseUnknown* ref = a->referenced.Peek())
    oObject = ZORISpecObject_var(ref);
  else
    oObject = nullptr;
  return S_OK;
}

// Only sets the link back to the holder; the caller stores the child in an attribute, which keeps
// it alive. The name index is dropped because it does not know the new child.
void ZORSpecObject::Adopt(ZORSpecObject* iChild) {
  iChild->_father = static_cast<ZORISpecObject*>(this);
  _ownedIndex.reset();
  _ownedScans = 0;
}

// Clears the link only if it still points here, so a child that another feature has taken over
// keeps its new father.
void ZORSpecObject::Disown(ZORSpecObject* iChild) {
  if (iChild && iChild->GetFatherObject() == this) iChild->_father = nullptr;
  _ownedIndex.reset();
  _ownedScans = 0;
}

// Puts an object into an attribute, or empties it when iObject is null. A component is always
// held. A spec object is held if nobody holds it yet, and is otherwise only referred to. The
// checks come before any change, so a refusal leaves the attribute as it was.
HRESULT ZORSpecObject::SetSpecObject(const ZORString& iName, ZORSpecObject* iObject) {
  Attr* a = FindAttr(iName);
  if (!a || (a->Decl().kind != tk_component && a->Decl().kind != tk_specobject))
    return E_INVALIDARG;
  bool own = false;
  if (iObject) {
    // A feature cannot hold itself or one of its holders.
    for (ZORSpecObject* f = this; f; f = f->GetFatherObject())
      if (f == iObject) {
        // A component must be held, which would close a loop here. A spec object attribute may
        // still refer to a holder.
        if (a->Decl().kind == tk_component) return E_INVALIDARG;
        break;
      }
    ZORSpecObject* father = iObject->GetFatherObject();
    if (a->Decl().kind == tk_component) {
      if (father && father != this) return E_INVALIDARG;  // held by another feature
      own = true;
    } else {
      // Setting the object that this attribute holds already keeps it held; one held through
      // another attribute of this feature becomes a reference.
      own = father == nullptr || (father == this && a->owned.get() == iObject);
      if (own)
        for (ZORSpecObject* f = this; f; f = f->GetFatherObject())
          if (f == iObject) own = false;
    }
  }
  ZORVar<ZORSpecObject> previous = a->owned;
  ZORBaseUnknown_WR previousReference = a->referenced;
  // Keeps the object alive while the attribute is emptied, in case it is the very object that the
  // attribute held.
  ZORVar<ZORSpecObject> keep(iObject);
  a->owned = nullptr;
  a->referenced = nullptr;
  _ownedIndex.reset();
  _ownedScans = 0;
  if (previous && previous.get() != iObject) Disown(previous.get());
  if (iObject) {
    if (own) {
      a->owned = iObject;
      Adopt(iObject);
    } else {
      a->referenced = static_cast<ZORISpecObject*>(iObject);
    }
  }
  // Setting the same object again is not an edit. Otherwise the history gets the previous object
  // as a counted pointer, so that undo can put it back.
  if (a->owned.get() != previous.get() || a->referenced.Peek() != previousReference.Peek())
    RecordHeldObject(iName, std::move(previous), std::move(previousReference));
  return S_OK;
}

HRESULT ZORSpecObject::GetListString(const ZORString& iName, ZORListValZORString& oValues) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_list || a->Decl().elementKind != tk_string) return E_INVALIDARG;
  oValues = ZORListValZORString(a->list->strings);
  return S_OK;
}

HRESULT ZORSpecObject::SetListString(const ZORString& iName, const ZORListValZORString& iValues) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_list || a->Decl().elementKind != tk_string) return E_INVALIDARG;
  // An unchanged list is not recorded, so undo has no steps without effect.
  if (a->list->strings == iValues.Items()) return S_OK;
  std::vector<ZORString> old = std::move(a->list->strings);
  a->list->strings = iValues.Items();
  RecordStrings(iName, std::move(old));
  return S_OK;
}

HRESULT ZORSpecObject::GetListObjects(const ZORString& iName,
                                      ZORListValZORISpecObject_var& oObjects) const {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_list || a->Decl().elementKind == tk_string) return E_INVALIDARG;
  oObjects.RemoveAll();
  oObjects.Reserve(static_cast<int>(a->list->objects.size()));
  for (const auto& o : a->list->objects)
    oObjects.Append(ZORISpecObject_var(static_cast<ZORISpecObject*>(o.get())));
  return S_OK;
}

// Only an object without a father can be appended, which also keeps one object from being in two
// lists. The walk up catches the one holder this can still apply to, the topmost feature of the
// tree, as well as this feature itself.
HRESULT ZORSpecObject::AppendListObject(const ZORString& iName, ZORSpecObject* iObject) {
  Attr* a = FindAttr(iName);
  if (!a || a->Decl().kind != tk_list || a->Decl().elementKind == tk_string || !iObject)
    return E_INVALIDARG;
  if (iObject->GetFatherObject()) return E_INVALIDARG;  // held by another feature
  for (ZORSpecObject* f = this; f; f = f->GetFatherObject())
    if (f == iObject) return E_INVALIDARG;
  a->list->objects.emplace_back(iObject);
  Adopt(iObject);
  RecordAppended(iName, *iObject);
  return S_OK;
}

// In the order of the attributes, with the elements of a list in list order. FindOwnedFeature
// searches in the same order, so both agree on which of several features with one name comes
// first. The pointers do not keep the features alive.
std::vector<ZORSpecObject*> ZORSpecObject::GetOwnedFeatures() const {
  std::vector<ZORSpecObject*> owned;
  for (const Attr& a : _attrs) {
    // An attribute can also share an object whose father is another feature, as CopyInto leaves
    // it; that one is not listed here.
    if (a.owned && a.owned->GetFatherObject() == this) owned.push_back(a.owned.get());
    if (a.list)
      for (const auto& o : a.list->objects) owned.push_back(o.get());
  }
  return owned;
}

// The first three look-ups scan, and the fourth makes an index if there are at least 16
// sub-features. The index holds plain pointers, so code that changes what the feature holds must
// drop it, as Adopt, Disown and SetSpecObject do.
ZORSpecObject* ZORSpecObject::FindOwnedFeature(const ZORUnicodeString& iName) const {
  // Below this many sub-features, or this many look-ups since they changed, a scan costs less
  // than making an index.
  constexpr size_t kIndexedFeatures = 16;
  constexpr unsigned char kScansBeforeIndex = 3;
  if (!_ownedIndex && _ownedScans < kScansBeforeIndex) {
    ++_ownedScans;
  } else if (!_ownedIndex) {
    size_t count = 0;
    // This count may include an object shared with another feature. It only decides on the index
    // and its size, so an upper limit is enough.
    for (const Attr& a : _attrs) count += (a.owned ? 1 : 0) + (a.list ? a.list->objects.size() : 0);
    if (count >= kIndexedFeatures) {
      auto index = std::make_unique<std::unordered_map<std::string, ZORSpecObject*>>();
      index->reserve(count);
      for (ZORSpecObject* owned : GetOwnedFeatures())
        index->emplace(owned->GetNameRef().str(), owned);  // the first of a name stays
      _ownedIndex = std::move(index);
    }
  }
  if (_ownedIndex) {
    // A hit is checked against the feature itself; a miss, or a hit on a feature that has
    // since changed name or holder, is answered by the scan below.
    auto hit = _ownedIndex->find(iName.str());
    if (hit != _ownedIndex->end() && hit->second->GetNameRef() == iName &&
        hit->second->GetFatherObject() == this)
      return hit->second;
  }
  ZORSpecObject* found = nullptr;
  for (const Attr& a : _attrs) {
    if (a.owned && a.owned->GetFatherObject() == this && a.owned->GetNameRef() == iName) {
      found = a.owned.get();
      break;
    }
    if (a.list)
      for (const auto& o : a.list->objects)
        if (o->GetNameRef() == iName) {
          found = o.get();
          break;
        }
    if (found) break;
  }
  if (found && _ownedIndex) {  // the index missed a change: made again when looked up again
    _ownedIndex.reset();
    _ownedScans = 0;
  }
  return found;
}

// Unlike GetSpecObject, this gives only an object whose father is this feature, never a mere
// reference.
ZORSpecObject* ZORSpecObject::GetHeldObject(const ZORString& iName) const {
  Attr* a = FindAttr(iName);
  if (!a || !a->owned || a->owned->GetFatherObject() != this) return nullptr;
  return a->owned.get();
}

void ZORSpecObject::OnAttributeChanged(const ZORString&) {}

// Sub-features are cloned with all they hold and get the copy as father. An object that another
// feature holds is shared, and a reference keeps pointing to the same object as in the original.
void ZORSpecObject::CopyInto(ZORSpecObject& oCopy) const {
  if (_extras) oCopy._extras = std::make_unique<Extras>(*_extras);
  oCopy._entity = _entity;
  for (const Attr& a : _attrs) {
    std::string ignored;
    // An attribute the copy has already is filled instead of being declared a second time.
    if (!oCopy.FindAttr(a.Decl().name)) oCopy.DeclareAttribute(a.Decl(), ignored);
    // Looked up after the declaration, which may have moved the copy's attributes.
    Attr* c = oCopy.FindAttr(a.Decl().name);
    if (!c) continue;
    if (a.parm && c->parm) c->parm->CopyValueFrom(*a.parm);
    if (a.list && c->list) c->list->strings = a.list->strings;
    if (a.owned && a.owned->GetFatherObject() == this) {
      ZORVar<ZORSpecObject> child = a.owned->Clone();
      c->owned = child;
      oCopy.Adopt(child.get());
    } else if (a.owned) {
      c->owned = a.owned;
    } else {
      c->referenced = a.referenced;
    }
    if (a.list && c->list && !a.list->objects.empty()) {
      c->list->objects.clear();
      for (const auto& o : a.list->objects) {
        ZORVar<ZORSpecObject> child = o->Clone();
        c->list->objects.push_back(child);
        oCopy.Adopt(child.get());
      }
    }
  }
}

// The copy has no father, so it can be put into an attribute or a list of another feature. Classes
// with a state of their own need their own version, as ZORBasicComponent has, or the copy would be
// a plain feature.
ZORVar<ZORSpecObject> ZORSpecObject::Clone() const {
  auto copy = ZORVar<ZORSpecObject>::Adopt(new ZORSpecObject(_catalog, _type, _name));
  CopyInto(*copy);
  return copy;
}

// =============================================================================================
HRESULT ZORBasicComponent::GetDefinedEntity(ZORISpecObject_var& oEntity) const {
  ZORSpecObject* firstFeature = nullptr;
  for (ZORSpecObject* f = GetFatherObject(); f; f = f->GetFatherObject()) {
    if (f->IsEntity()) {
      oEntity = static_cast<ZORISpecObject*>(f);
      return S_OK;
    }
    if (!firstFeature && !dynamic_cast<ZORBasicComponent*>(f)) firstFeature = f;
  }
  oEntity = static_cast<ZORISpecObject*>(firstFeature);
  return S_OK;
}

HRESULT ZORBasicComponent::GetBaseUnknownValue(ZORBaseUnknown_var& oValue, const ZORString& iName,
                                               int, int, int) const {
  return GetValueAsObject(iName, oValue);
}

// Without a name the "Values" attribute is meant, here and in SetIntegerValue.
HRESULT ZORBasicComponent::GetIntegerValue(int& oValue, const ZORString& iName) const {
  return GetInteger(iName.IsEmpty() ? ZORString("Values") : iName, oValue);
}

HRESULT ZORBasicComponent::SetIntegerValue(int iValue, const ZORString& iName) {
  return SetInteger(iName.IsEmpty() ? ZORString("Values") : iName, iValue);
}

ZORBasicComponent::ZORBasicComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog,
                                     const ZORString& iType, const ZORUnicodeString& iName)
    : ZORSpecObject(std::move(iCatalog), iType, iName),
      _switcher(GetCatalog() ? GetCatalog()->IsSwitcherType(iType)
                             : iType == "ZORSimBCDataSwitcher") {}

// For CreateFeature, which has the type's bits at hand and saves the second look-up.
ZORBasicComponent::ZORBasicComponent(std::shared_ptr<ZORFeatureCatalog> iCatalog,
                                     const ZORString& iType, const ZORUnicodeString& iName,
                                     bool iSwitcher)
    : ZORSpecObject(std::move(iCatalog), iType, iName), _switcher(iSwitcher) {}

// Puts a fresh instance of the chosen startup into "Data". Choices count from 1: with the startups
// A, an empty name and C, choice 1 instantiates A and 3 instantiates C, while 0, 2 and 4 leave
// "Data" empty and succeed.
HRESULT ZORBasicComponent::ReplaceSwitcherData() {
  // "Values" may be set while the switcher is still being declared; until "Data" exists there is
  // nothing to replace.
  if (!IsDataSwitcher() || !HasAttribute("Data")) return E_FAIL;
  int choice = 0;
  ZORListValZORString startups;
  if (FAILED(GetInteger("Values", choice)) || FAILED(GetListString("Startups", startups)))
    return E_FAIL;
  // Keeps OnAttributeChanged from starting another replacement while this one is under way, and
  // must be cleared again on each way out from here on.
  _replacing = true;
  HRESULT rc = S_OK;
  ZORVar<ZORSpecObject> data;
  if (choice >= 1 && choice <= startups.Size() && !startups[choice].IsEmpty()) {
    data = GetCatalog() ? GetCatalog()->Instantiate(startups[choice]) : nullptr;
    if (!data) rc = E_FAIL;  // the startup is gone: no data rather than stale data
  }
  // The new instance has no father yet, so the attribute takes hold of it. The call is made with
  // null too, which is how the old data is removed.
  HRESULT set = SetSpecObject("Data", data.get());
  _replacing = false;
  return FAILED(rc) ? rc : set;
}

void ZORBasicComponent::OnAttributeChanged(const ZORString& iName) {
  // An undone or redone choice gets back its own "Data" from the same step.
  if (!_replacing && IsDataSwitcher() && iName == "Values" && !IsReplayingEdits())
    ReplaceSwitcherData();
}

// Makes the copy a ZORBasicComponent again, so that it keeps reacting to its choice. Whether it is
// a switcher is worked out anew from the type name.
ZORVar<ZORSpecObject> ZORBasicComponent::Clone() const {
  auto copy =
      ZORVar<ZORSpecObject>::Adopt(new ZORBasicComponent(GetCatalog(), GetTypeName(), GetName()));
  CopyInto(*copy);
  return copy;
}
