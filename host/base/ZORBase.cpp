// Host object model: strings, reference counts, weak references, meta-objects, extensions.
#include "ZORBase.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
int ZORString::SearchSubString(const ZORString& iWhat, int iFrom) const {
  // A negative start would become a huge unsigned offset and find nothing.
  if (iFrom < 0) iFrom = 0;
  size_t pos = _text.find(iWhat._text, static_cast<size_t>(iFrom));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Offsets and lengths count bytes. A negative start becomes 0 without shortening the length, and a
// start at or past the end answers an empty text, where substr would throw for one past the end.
// "Bolt" with start 1 and length 2 gives "ol".
ZORString ZORString::SubString(int iStart, int iLength) const {
  if (iStart < 0) iStart = 0;
  if (static_cast<size_t>(iStart) >= _text.size()) return ZORString();
  return ZORString(_text.substr(static_cast<size_t>(iStart),
                                iLength < 0 ? std::string::npos : static_cast<size_t>(iLength)));
}

// ---------------------------------------------------------------------------------------------
size_t ZORUtf8SequenceLength(std::string_view iText, size_t i) {
  // Plain char may be signed, so bytes are compared as unsigned; otherwise those from 0x80 up
  // could be negative. The caller must pass i inside the text.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(iText[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  // Most lead bytes allow the full continuation range; four of them narrow it. After 0xE0, a
  // second byte of 0x80 would spell a code point below U+0800, which fits in two bytes, so the
  // range starts at 0xA0.
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  // 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes. They end in the
  // last branch, as do stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // overlong
    if (c == 0xED) high = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;   // overlong
    if (c == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off by the end of the text answers 0 without
  // reading beyond it.
  if (i + n > iText.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

namespace {
std::string QuoteForMessage(std::string_view iText) {
  constexpr size_t kShown = 80;
  std::string quoted = "'";
  // The limit counts input bytes, not the longer escaped output, and is tested only where a
  // sequence starts. A two-byte character starting at offset 79 is therefore copied whole.
  for (size_t i = 0; i < iText.size() && i < kShown;) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    // Zero stands for a byte to escape: control characters and DEL as well as malformed UTF-8. A
    // newline becomes \x0a, and the loop resumes at the very next byte.
    const size_t n = c < 0x80 ? (c >= 0x20 && c != 0x7F ? 1 : 0) : ZORUtf8SequenceLength(iText, i);
    if (n == 0) {
      static const char kHex[] = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
      ++i;
    } else {
      quoted.append(iText.substr(i, n));
      i += n;
    }
  }
  if (iText.size() > kShown) quoted += "...";
  return quoted + "'";
}

std::string QuoteForDump(std::string_view iText) {
  std::string quoted = "\"";
  for (char c : iText) {
    // The backslash is escaped as well, so that a backslash followed by the letter n reads back
    // differently from a real newline.
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}
}  // namespace

std::string ZORQuote(std::string_view iText, ZORQuoteForm iForm) {
  constexpr size_t kCellShown = 40;
  switch (iForm) {
    case ZORQuoteForm::Message:
      return QuoteForMessage(iText);
    case ZORQuoteForm::Dump:
      return QuoteForDump(iText);
    case ZORQuoteForm::Cell:
      // A text of exactly 40 bytes stays whole and gets no dots.
      return "\"" + std::string(iText.substr(0, kCellShown)) +
             (iText.size() > kCellShown ? "...\"" : "\"");
  }
  return std::string(iText);
}

// ---------------------------------------------------------------------------------------------
namespace {
// Meta-objects register during static initialization, whose order across source files is not
// fixed. A static inside a function is built at its first use, so the table exists for whichever
// registers first. The other tables below are built the same way.
std::unordered_map<std::string, const ZORMetaObject*>& MetaTable() {
  static std::unordered_map<std::string, const ZORMetaObject*> table;
  return table;
}
}  // namespace

ZORMetaObject::ZORMetaObject(const char* iName, const ZORMetaObject* iParent, const char* iModule,
                             Caster iCast, bool iInterface)
    : _name(iName), _parent(iParent), _module(iModule), _cast(iCast), _interface(iInterface) {
  // The first meta-object entered under a name stays; emplace ignores a later one with the same
  // name.
  MetaTable().emplace(iName, this);
}

bool ZORMetaObject::Inherits(std::string_view iName) const {
  for (const ZORMetaObject* m = this; m; m = m->_parent)
    if (iName == m->_name) return true;
  return false;
}

const ZORMetaObject* ZORMetaObject::Find(std::string_view iName) {
  auto it = MetaTable().find(std::string(iName));
  return it == MetaTable().end() ? nullptr : it->second;
}

// Names decide when addresses differ, so two meta-objects made for one class in different
// libraries still compare equal.
bool operator==(const ZORMetaObject& a, const ZORMetaObject& b) {
  return &a == &b || std::strcmp(a._name, b._name) == 0;
}

const ZORMetaObject& ZORBaseUnknown::MetaObject() {
  static const ZORMetaObject meta(
      "ZORBaseUnknown", nullptr, ZOR_MODULE_NAME, [](ZORBaseUnknown* o) -> void* { return o; },
      true);
  return meta;
}
// Forces registration at load time; without it Find would miss this name until something called
// MetaObject().
static const ZORMetaObject& zorMetaRegistrar_ZORBaseUnknown = ZORBaseUnknown::MetaObject();

// ---------------------------------------------------------------------------------------------
namespace {
// Marks an object whose destructor runs, so that handles taken on it meanwhile cannot
// delete it a second time.
constexpr unsigned long kDestroying = std::numeric_limits<unsigned long>::max() / 2;

// The object and its weak references share the cell, and whichever lets go last deletes it. Null
// is accepted.
void ReleaseCell(ZORWeakCell* cell) {
  if (cell && --cell->refs == 0) delete cell;
}
}  // namespace

ZORBaseUnknown::~ZORBaseUnknown() {
  // This base destructor runs after the derived ones, so weak references still answer the object
  // until here. The pointer is cleared before the cell is released, because that release may
  // delete the cell.
  if (_weakCell) {
    _weakCell->object = nullptr;
    ReleaseCell(_weakCell);
    _weakCell = nullptr;
  }
}

unsigned long ZORBaseUnknown::AddRef() {
  return ++_refCount;
}

unsigned long ZORBaseUnknown::Release() {
  // While the destructor runs, a handle taken and dropped only raises the count above the marker;
  // this return prevents a second delete.
  if (_refCount >= kDestroying) return _refCount;
  // The report throws, so the unsigned count cannot wrap around below zero.
  if (_refCount == 0) ZORReportNullHandle("released ZORBaseUnknown");
  if (--_refCount == 0) {
    _refCount = kDestroying;
    delete this;
    return 0;
  }
  return _refCount;
}

// The cell is made at the first weak reference. Its initial count of one belongs to the object and
// is given up in the destructor.
ZORWeakCell* ZORBaseUnknown::WeakCell() const {
  if (!_weakCell) {
    _weakCell = new ZORWeakCell;
    _weakCell->object = const_cast<ZORBaseUnknown*>(this);
  }
  return _weakCell;
}

HRESULT ZORBaseUnknown::QueryInterface(const ZORIID& iIID, void** oObject) {
  if (!oObject) return E_INVALIDARG;
  *oObject = nullptr;
  if (void* self = iIID.Cast(this)) {
    AddRef();
    *oObject = self;
    return S_OK;
  }
  // Each query that gets here creates a new extension, so two queries for the same interface
  // answer different objects. If the registered class turns out not to offer the interface, its
  // only reference is released and the query fails.
  if (ZORExtension* ext = ZORExtensionRegistry::Create(this, iIID)) {
    // The extension's creation reference goes to the caller.
    *oObject = iIID.Cast(ext);
    if (*oObject) return S_OK;
    ext->Release();
  }
  return E_NOINTERFACE;
}

// The first test follows the chain of meta-parents; the second casts the object itself and so
// finds interfaces outside that chain. Extensions are not consulted.
bool ZORBaseUnknown::IsAKindOf(std::string_view iName) const {
  if (GetMetaObject().Inherits(iName)) return true;
  const ZORMetaObject* meta = ZORMetaObject::Find(iName);
  return meta && meta->Cast(const_cast<ZORBaseUnknown*>(this)) != nullptr;
}

void ZORReportNullHandle(const char* iInterface) {
  throw ZORNullHandleError(iInterface);
}

// ---------------------------------------------------------------------------------------------
ZORBaseUnknown_WR& ZORBaseUnknown_WR::operator=(const ZORBaseUnknown_WR& o) {
  if (this != &o) {
    if (o._cell) ++o._cell->refs;
    ReleaseCell(_cell);
    _cell = o._cell;
  }
  return *this;
}

// Only the cell's count changes, so the object's lifetime is not affected. Null detaches the
// reference.
void ZORBaseUnknown_WR::Set(ZORBaseUnknown* iObject) {
  ZORWeakCell* cell = iObject ? iObject->WeakCell() : nullptr;
  if (cell) ++cell->refs;
  ReleaseCell(_cell);
  _cell = cell;
}

// ---------------------------------------------------------------------------------------------
ZOR_IMPLEMENT_CLASS(ZORPathElement, ZORBaseUnknown)
ZOR_IMPLEMENT_CLASS(ZORExtension, ZORBaseUnknown)

HRESULT ZORExtension::QueryInterface(const ZORIID& iIID, void** oObject) {
  // The extension answers for itself first, then passes the query to the object it extends, which
  // never asks back, so the two cannot loop.
  HRESULT rc = ZORBaseUnknown::QueryInterface(iIID, oObject);
  if (FAILED(rc) && _extended) rc = _extended->QueryInterface(iIID, oObject);
  return rc;
}

namespace {
// The row keeps the address of the meta-object, which must therefore outlive the table entry;
// those from MetaObject() are statics.
struct ExtensionRow {
  const ZORMetaObject* implementation;
  ZORExtensionRegistry::Factory factory;
};
// (type name, interface name) -> implementation
std::map<std::pair<std::string, std::string>, ExtensionRow>& ExtensionTable() {
  static std::map<std::pair<std::string, std::string>, ExtensionRow> table;
  return table;
}
}  // namespace

void ZORExtensionRegistry::Register(const std::string& iTypeName, const ZORIID& iIID,
                                    const ZORMetaObject& iClass, Factory iFactory) {
  // Registering the same type and interface again replaces the earlier row.
  ExtensionTable()[{iTypeName, iIID.GetName()}] = ExtensionRow{&iClass, std::move(iFactory)};
}

void ZORExtensionRegistry::Unregister(const std::string& iTypeName, const ZORIID& iIID) {
  ExtensionTable().erase({iTypeName, iIID.GetName()});
}

// Answers the class without creating anything. A row counts here even when its factory is empty,
// whereas Create passes over it.
const ZORMetaObject* ZORExtensionRegistry::FindClass(const std::vector<std::string>& iTypes,
                                                     const ZORIID& iIID) {
  for (const std::string& type : iTypes) {
    auto it = ExtensionTable().find({type, iIID.GetName()});
    if (it != ExtensionTable().end()) return it->second.implementation;
  }
  return nullptr;
}

ZORExtension* ZORExtensionRegistry::Create(ZORBaseUnknown* iObject, const ZORIID& iIID) {
  if (!iObject) return nullptr;
  // The order of the types decides: for an object answering "BoltPretension" before
  // "ZORSimBCValues", a row for the first wins over one for the second.
  for (const std::string& type : iObject->GetExtensionTypes()) {
    auto it = ExtensionTable().find({type, iIID.GetName()});
    if (it == ExtensionTable().end() || !it->second.factory) continue;
    ZORExtension* ext = it->second.factory();
    // A factory that answers null ends the search; less derived types are not tried.
    if (!ext) return nullptr;
    // The extension takes a strong reference, so the extended object lives at least as long as it
    // does.
    ext->BindExtendedObject(iObject);
    return ext;
  }
  return nullptr;
}

namespace {
struct ClassRow {
  const ZORMetaObject* meta;
  const ZORIID* iid;
  ZORDictionary::Creator create;
};
std::map<std::string, ClassRow>& ClassTable() {
  static std::map<std::string, ClassRow> table;
  return table;
}
// Builders have their own table, so a builder and a class may share a name without replacing each
// other.
std::map<std::string, ZORDictionary::Creator>& BuilderTable() {
  static std::map<std::string, ZORDictionary::Creator> table;
  return table;
}
}  // namespace

void ZORDictionary::RegisterClass(const ZORMetaObject& iClass, const ZORIID& iIID,
                                  Creator iCreate) {
  ClassTable()[iClass.GetName()] = ClassRow{&iClass, &iIID, std::move(iCreate)};
}

void ZORDictionary::RegisterBuilder(const std::string& iName, Creator iCreate) {
  BuilderTable()[iName] = std::move(iCreate);
}

const ZORIID* ZORDictionary::FindClassInterface(const std::string& iClassName) {
  auto it = ClassTable().find(iClassName);
  return it == ClassTable().end() ? nullptr : it->second.iid;
}

ZORBaseUnknown* ZORDictionary::CreateClass(const std::string& iClassName) {
  auto it = ClassTable().find(iClassName);
  return it == ClassTable().end() || !it->second.create ? nullptr : it->second.create();
}

ZORBaseUnknown* ZORDictionary::CreateFromBuilder(const std::string& iName) {
  auto it = BuilderTable().find(iName);
  return it == BuilderTable().end() || !it->second ? nullptr : it->second();
}

// Tells only that the name is entered: with an empty function this is true, yet CreateFromBuilder
// answers null.
bool ZORDictionary::HasBuilder(const std::string& iName) {
  return BuilderTable().count(iName) != 0;
}

namespace {
std::map<std::string, int>& ModuleTable() {
  static std::map<std::string, int> table;
  return table;
}
}  // namespace

void ZORModuleRegistry::Run(const char* iModule, void (*iEntry)()) {
  int& count = ModuleTable()[iModule];
  // The count goes up before the entry runs, so the entry already sees its module as loaded, and a
  // nested call for the same module does not run it again. Later calls only count.
  if (count++ == 0 && iEntry) iEntry();
}

bool ZORModuleRegistry::IsLoaded(const std::string& iModule) {
  return RunCount(iModule) > 0;
}

int ZORModuleRegistry::RunCount(const std::string& iModule) {
  // Looking up with find keeps a question about an unknown module from adding a row for it.
  auto it = ModuleTable().find(iModule);
  return it == ModuleTable().end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------------
const char* ZORGetEnv(const char* iName) {
  return iName ? std::getenv(iName) : nullptr;
}

// ---------------------------------------------------------------------------------------------
namespace {
ZORProgressPresenter* gProgressPresenter = nullptr;
}

void ZORProgressPresenter::Set(ZORProgressPresenter* iPresenter) {
  // Only the pointer is kept, so a presenter must be replaced or set to null here before it is
  // destroyed.
  gProgressPresenter = iPresenter;
}

ZORProgressPresenter* ZORProgressPresenter::Get() {
  return gProgressPresenter;
}

ZORProgressScope::ZORProgressScope(const ZORUnicodeString& iTitle) {
  // The presenter is read once, at construction; changing it later does not affect a scope that is
  // already open.
  if (gProgressPresenter) _progress = gProgressPresenter->Begin(iTitle);
}

bool ZORProgressScope::Step(double iDone) {
  // After a cancel the progress is not polled again, which keeps the answer false. Without a
  // progress the answer stays true.
  if (!_cancelled && _progress) _cancelled = !_progress->Step(iDone);
  return !_cancelled;
}

ZORSwitches ZORSwitches::Read() {
  // Each row ties a variable name to the member it fills, so a new switch needs a member and a
  // row, not another branch in the loop.
  struct Text {
    std::string_view name;
    std::optional<std::string> ZORSwitches::*value;
  };
  static constexpr Text kTexts[] = {
      {"QEL_RESOURCE_PATH", &ZORSwitches::resourcePath},
      {"QEL_MODULE_PATH", &ZORSwitches::modulePath},
      {"QELFEA_TRACE", &ZORSwitches::trace},
      {"QELFEA_RECORD_LEVELS", &ZORSwitches::recordLevels},
  };
  struct Flag {
    std::string_view name;
    bool ZORSwitches::*on;
  };
  static constexpr Flag kFlags[] = {
      {"QEL_FEA_ENHANCED_DUMP", &ZORSwitches::enhancedDump},
      {"QEL_KW_FORMULAS", &ZORSwitches::formulas},
      {"QELFEA_EXSLITERAL_SETEDITORNAME", &ZORSwitches::editorNames},
      {"QELFEA_NOFILTERINGUI", &ZORSwitches::allAttributes},
      {"QELFEA_OLD_TABLE", &ZORSwitches::oldTable},
  };
  ZORSwitches switches;
  // environ ends with a null entry and may itself be null once the environment has been cleared.
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // A cheap filter ahead of the table searches. Every name in both tables starts with this
    // prefix; a switch named otherwise would never be seen.
    if (!text.starts_with("QEL")) continue;
    // The first equals sign splits the entry, so a value may contain others. "QELFEA_TRACE=2"
    // splits at offset 12 and gives "2"; with nothing after the sign, the text is set but empty.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = text.substr(0, equals);
    for (const Text& t : kTexts)
      if (name == t.name && !(switches.*t.value))  // the first, as getenv answers
        switches.*t.value = std::string(text.substr(equals + 1));
    for (const Flag& f : kFlags)
      if (name == f.name) switches.*f.on = true;
  }
  return switches;
}
