// Host object model: result codes, strings, lists, counted objects, weak references, extensions.
//
// Every object derives (virtually) from ZORBaseUnknown and carries one reference count.
// Interfaces are abstract classes that also derive virtually from ZORBaseUnknown, so an
// object that implements several interfaces still has a single count and a single
// identity (GetImpl()). Interface handles (ZORVar<I>, spelled I_var) hold one reference.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef ZOR_MODULE_NAME
#define ZOR_MODULE_NAME "ZORUnknownModule"
#endif

// ---------------------------------------------------------------------------------------------
// Result codes. Callers test for a negative code.
using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr unsigned char TRUE = 1;
constexpr unsigned char FALSE = 0;

// A point in model space (model coordinates are millimetres).
struct ZORMathPoint {
  double x = 0.0, y = 0.0, z = 0.0;
  friend bool operator==(const ZORMathPoint&, const ZORMathPoint&) = default;
};

// ---------------------------------------------------------------------------------------------
// Strings. ZORString holds narrow (internal) text, ZORUnicodeString user text in UTF-8.
class ZORString {
 public:
  ZORString() = default;
  ZORString(const char* text) : _text(text ? text : "") {}
  ZORString(std::string text) : _text(std::move(text)) {}
  ZORString(std::string_view text) : _text(text) {}

  const char* CastToCharPtr() const { return _text.c_str(); }
  const char* c_str() const { return _text.c_str(); }
  const std::string& str() const { return _text; }
  int GetLengthInChar() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }
  // 0-based position of the first occurrence at or after iFrom, -1 when absent.
  int SearchSubString(const ZORString& iWhat, int iFrom = 0) const;
  // iLength < 0 takes the rest of the text.
  ZORString SubString(int iStart, int iLength = -1) const;
  void Append(const ZORString& iText) { _text += iText._text; }
  static ZORString BuildFromNum(long long iValue) { return ZORString(std::to_string(iValue)); }

  ZORString& operator+=(const ZORString& iText) {
    _text += iText._text;
    return *this;
  }
  friend ZORString operator+(const ZORString& a, const ZORString& b) {
    return ZORString(a._text + b._text);
  }
  friend ZORString operator+(const ZORString& a, const char* b) { return ZORString(a._text + b); }
  friend ZORString operator+(const char* a, const ZORString& b) { return ZORString(a + b._text); }
  friend bool operator==(const ZORString& a, const ZORString& b) = default;
  friend auto operator<=>(const ZORString& a, const ZORString& b) = default;
  friend bool operator==(const ZORString& a, const char* b) { return a._text == b; }
  friend std::ostream& operator<<(std::ostream& os, const ZORString& s) { return os << s._text; }

 private:
  std::string _text;
};

class ZORUnicodeString {
 public:
  ZORUnicodeString() = default;
  ZORUnicodeString(const char* utf8) : _text(utf8 ? utf8 : "") {}
  ZORUnicodeString(std::string utf8) : _text(std::move(utf8)) {}
  explicit ZORUnicodeString(const ZORString& text) : _text(text.str()) {}

  void BuildFromUTF8(const std::string& utf8) { _text = utf8; }
  const std::string& ConvertToUTF8() const { return _text; }
  ZORString ConvertToString() const { return ZORString(_text); }
  const char* c_str() const { return _text.c_str(); }
  const std::string& str() const { return _text; }
  int GetLengthInChar() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }
  void Append(const ZORUnicodeString& iText) { _text += iText._text; }

  ZORUnicodeString& operator+=(const ZORUnicodeString& iText) {
    _text += iText._text;
    return *this;
  }
  friend ZORUnicodeString operator+(const ZORUnicodeString& a, const ZORUnicodeString& b) {
    return ZORUnicodeString(a._text + b._text);
  }
  friend bool operator==(const ZORUnicodeString& a, const ZORUnicodeString& b) = default;
  friend auto operator<=>(const ZORUnicodeString& a, const ZORUnicodeString& b) = default;
  friend bool operator==(const ZORUnicodeString& a, const char* b) { return a._text == b; }
  friend std::ostream& operator<<(std::ostream& os, const ZORUnicodeString& s) {
    return os << s._text;
  }

 private:
  std::string _text;
};

template <>
struct std::hash<ZORString> {
  size_t operator()(const ZORString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
template <>
struct std::hash<ZORUnicodeString> {
  size_t operator()(const ZORUnicodeString& s) const noexcept {
    return std::hash<std::string>()(s.str());
  }
};

// Length of the UTF-8 sequence starting at iText[i] (0 when it is not well-formed: overlong forms,
// surrogates and code points past U+10FFFF are not).
size_t ZORUtf8SequenceLength(std::string_view iText, size_t i);

// How ZORQuote shows a text.
enum class ZORQuoteForm {
  // 'text': bytes that are not printable ASCII or valid UTF-8 as \xNN, cut after 80 bytes with
  // "...": names in error messages, which come from files and must stay on one line.
  Message,
  // "text" with \" \\ and \n escaped, whole: the widget dumps, which tests and tools read back.
  Dump,
  // "text", cut after 40 bytes with "..." inside the quotes: a table cell in an import message.
  Cell,
};
// The one quoting of texts for dumps and messages.
std::string ZORQuote(std::string_view iText, ZORQuoteForm iForm = ZORQuoteForm::Message);
inline std::string ZORQuote(const std::string& iText, ZORQuoteForm iForm = ZORQuoteForm::Message) {
  return ZORQuote(std::string_view(iText), iForm);
}
inline std::string ZORQuote(const char* iText, ZORQuoteForm iForm = ZORQuoteForm::Message) {
  return ZORQuote(std::string_view(iText), iForm);
}
inline std::string ZORQuote(const ZORString& iText, ZORQuoteForm iForm = ZORQuoteForm::Message) {
  return ZORQuote(std::string_view(iText.str()), iForm);
}
inline std::string ZORQuote(const ZORUnicodeString& iText,
                            ZORQuoteForm iForm = ZORQuoteForm::Message) {
  return ZORQuote(std::string_view(iText.str()), iForm);
}

// ---------------------------------------------------------------------------------------------
// 1-based list over a std::vector. Positions run 1..Size(); Locate answers 0 when absent.
// Out-of-range positions throw std::out_of_range (never undefined behaviour).
template <class T>
class ZORListVal {
 public:
  using value_type = T;
  ZORListVal() = default;
  ZORListVal(std::initializer_list<T> values) : _items(values) {}
  explicit ZORListVal(std::vector<T> values) : _items(std::move(values)) {}

  int Size() const { return static_cast<int>(_items.size()); }
  bool IsEmpty() const { return _items.empty(); }
  void Append(const T& v) { _items.push_back(v); }
  void Append(T&& v) { _items.push_back(std::move(v)); }
  void Append(const ZORListVal& other) {
    _items.insert(_items.end(), other._items.begin(), other._items.end());
  }
  // Inserts before position iPos (1..Size()+1).
  void InsertAt(int iPos, const T& v) {
    Check(iPos, Size() + 1);
    _items.insert(_items.begin() + (iPos - 1), v);
  }
  int Locate(const T& v, int iFrom = 1) const {
    for (int i = iFrom < 1 ? 1 : iFrom; i <= Size(); ++i)
      if (_items[i - 1] == v) return i;
    return 0;
  }
  void RemovePosition(int iPos) {
    Check(iPos, Size());
    _items.erase(_items.begin() + (iPos - 1));
  }
  // Removes the first occurrence; answers its former position or 0.
  int RemoveValue(const T& v) {
    int pos = Locate(v);
    if (pos) RemovePosition(pos);
    return pos;
  }
  void RemoveAll() { _items.clear(); }
  void Reserve(int n) { _items.reserve(n < 0 ? 0 : static_cast<size_t>(n)); }

  T& operator[](int iPos) {
    Check(iPos, Size());
    return _items[iPos - 1];
  }
  const T& operator[](int iPos) const {
    Check(iPos, Size());
    return _items[iPos - 1];
  }

  auto begin() { return _items.begin(); }
  auto end() { return _items.end(); }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }
  const std::vector<T>& Items() const { return _items; }
  std::vector<T>& Items() { return _items; }

  friend bool operator==(const ZORListVal& a, const ZORListVal& b) = default;

 private:
  static void Check(int iPos, int iMax) {
    if (iPos < 1 || iPos > iMax)
      throw std::out_of_range("ZORListVal: position " + std::to_string(iPos) + " outside 1.." +
                              std::to_string(iMax));
  }
  std::vector<T> _items;
};

using ZORListValZORString = ZORListVal<ZORString>;
using ZORListValZORUnicodeString = ZORListVal<ZORUnicodeString>;
using ZORListValZORListValZORString = ZORListVal<ZORListValZORString>;
using ZORRawCollint = ZORListVal<int>;
using ZORRawColldouble = ZORListVal<double>;

// ---------------------------------------------------------------------------------------------
// Meta-objects. One per class and per interface, declared with ZOR_DECLARE_CLASS (in the
// class body) and ZOR_IMPLEMENT_CLASS (one line in a source file). A meta-object also serves
// as the interface identifier: QueryInterface(I::ClassIID()) answers the object seen as I.
class ZORBaseUnknown;

class ZORMetaObject {
 public:
  using Caster = void* (*)(ZORBaseUnknown*);
  ZORMetaObject(const char* iName, const ZORMetaObject* iParent, const char* iModule, Caster iCast,
                bool iInterface);
  ZORMetaObject(const ZORMetaObject&) = delete;
  ZORMetaObject& operator=(const ZORMetaObject&) = delete;

  const char* GetName() const { return _name; }
  const ZORMetaObject* GetMetaParent() const { return _parent; }
  const char* GetModuleName() const { return _module; }
  bool IsInterface() const { return _interface; }
  // The object seen as this class or interface, or null (no reference added).
  void* Cast(ZORBaseUnknown* iObject) const { return iObject ? _cast(iObject) : nullptr; }
  // True when this meta-object or one of its meta-parents is named iName.
  bool Inherits(std::string_view iName) const;

  // Registered meta-object of that name, or null.
  static const ZORMetaObject* Find(std::string_view iName);

  friend bool operator==(const ZORMetaObject& a, const ZORMetaObject& b);

 private:
  const char* _name;
  const ZORMetaObject* _parent;
  const char* _module;
  Caster _cast;
  bool _interface;
};
using ZORIID = ZORMetaObject;

#define ZOR_DECLARE_CLASS(Class)                        \
 public:                                                \
  static const ZORMetaObject& MetaObject();             \
  static const ZORIID& ClassIID() {                     \
    return MetaObject();                                \
  }                                                     \
  const ZORMetaObject& GetMetaObject() const override { \
    return Class::MetaObject();                         \
  }                                                     \
                                                        \
 private:

// Interfaces use the same declaration: the meta-object is flagged as an interface.
#define ZOR_DECLARE_INTERFACE(Interface) ZOR_DECLARE_CLASS(Interface)

#define ZOR_IMPLEMENT_META_(Class, ParentMeta, IsInterface)                               \
  const ZORMetaObject& Class::MetaObject() {                                              \
    static const ZORMetaObject meta(                                                      \
        #Class, ParentMeta, ZOR_MODULE_NAME,                                              \
        [](ZORBaseUnknown* o) -> void* { return dynamic_cast<Class*>(o); }, IsInterface); \
    return meta;                                                                          \
  }                                                                                       \
  static const ZORMetaObject& zorMetaRegistrar_##Class = Class::MetaObject();

// One line per class: its name, its meta-parent, and the module named by ZOR_MODULE_NAME.
#define ZOR_IMPLEMENT_CLASS(Class, Parent) ZOR_IMPLEMENT_META_(Class, &Parent::MetaObject(), false)
#define ZOR_IMPLEMENT_INTERFACE(Interface, Parent) \
  ZOR_IMPLEMENT_META_(Interface, &Parent::MetaObject(), true)

// ---------------------------------------------------------------------------------------------
struct ZORWeakCell;

class ZORBaseUnknown {
 public:
  ZORBaseUnknown() = default;
  // Copies start with a count of one and no weak references: identity is never copied.
  ZORBaseUnknown(const ZORBaseUnknown&) {}
  ZORBaseUnknown& operator=(const ZORBaseUnknown&) { return *this; }
  virtual ~ZORBaseUnknown();

  static const ZORMetaObject& MetaObject();
  static const ZORIID& ClassIID() { return MetaObject(); }
  virtual const ZORMetaObject& GetMetaObject() const { return MetaObject(); }

  // A new object starts with one reference, owned by whoever created it.
  unsigned long AddRef();
  unsigned long Release();
  unsigned long GetRefCount() const { return _refCount; }

  // The object seen as iIID, with one reference added, in *oObject. The object itself
  // answers first; otherwise an extension registered for one of its extension types is
  // created, bound to this object. E_NOINTERFACE (and *oObject null) when neither offers it.
  virtual HRESULT QueryInterface(const ZORIID& iIID, void** oObject);

  // The object behind an interface pointer (the same for every interface of one object).
  virtual ZORBaseUnknown* GetImpl() { return this; }

  const char* IsA() const { return GetMetaObject().GetName(); }
  // True for the class name, any meta-parent, and any interface the object answers.
  bool IsAKindOf(std::string_view iName) const;

  // Type names under which extensions are looked up, most derived first. Plain objects have
  // none; feature objects answer their feature type and its ancestors.
  virtual std::vector<std::string> GetExtensionTypes() const { return {}; }

 private:
  friend class ZORBaseUnknown_WR;
  ZORWeakCell* WeakCell() const;

  unsigned long _refCount = 1;
  mutable ZORWeakCell* _weakCell = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Raised when an empty handle is used. The handle reports the misuse; it never dereferences.
class ZORNullHandleError : public std::logic_error {
 public:
  explicit ZORNullHandleError(const std::string& iInterface)
      : std::logic_error("use of an empty " + iInterface + "_var handle") {}
};
[[noreturn]] void ZORReportNullHandle(const char* iInterface);

struct ZORNullVar {};
inline constexpr ZORNullVar NULL_var{};

// Interface handle: holds one reference. Built from an object that lacks the interface, it
// is empty.
template <class T>
class ZORVar {
 public:
  ZORVar() = default;
  ZORVar(std::nullptr_t) {}
  ZORVar(ZORNullVar) {}
  ZORVar(T* p) : _p(p) {
    if (_p) _p->AddRef();
  }
  template <class U>
  requires(!std::is_convertible_v<U*, T*>) ZORVar(U* p) { Query(p); }
  ZORVar(const ZORVar& o) : ZORVar(o._p) {}
  ZORVar(ZORVar&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
  template <class U>
  ZORVar(const ZORVar<U>& o) {
    if constexpr (std::is_convertible_v<U*, T*>) {
      _p = o.get();
      if (_p) _p->AddRef();
    } else {
      Query(o.get());
    }
  }
  ~ZORVar() { Reset(); }

  ZORVar& operator=(const ZORVar& o) {
    ZORVar tmp(o);
    Swap(tmp);
    return *this;
  }
  ZORVar& operator=(ZORVar&& o) noexcept {
    ZORVar tmp(std::move(o));
    Swap(tmp);
    return *this;
  }
  template <class U>
  ZORVar& operator=(const ZORVar<U>& o) {
    ZORVar tmp(o);
    Swap(tmp);
    return *this;
  }
  template <class U>
  ZORVar& operator=(U* p) {
    ZORVar tmp(p);
    Swap(tmp);
    return *this;
  }
  ZORVar& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ZORVar& operator=(ZORNullVar) {
    Reset();
    return *this;
  }

  // Takes over a reference the caller already owns (for example a new object's).
  static ZORVar Adopt(T* p) {
    ZORVar v;
    v._p = p;
    return v;
  }
  // Gives up the held reference to the caller.
  T* Detach() { return std::exchange(_p, nullptr); }

  T* operator->() const {
    if (!_p) ZORReportNullHandle(T::MetaObject().GetName());
    return _p;
  }
  T& operator*() const {
    if (!_p) ZORReportNullHandle(T::MetaObject().GetName());
    return *_p;
  }
  T* get() const { return _p; }
  operator T*() const { return _p; }
  bool operator!() const { return _p == nullptr; }

  void Reset() {
    if (T* p = std::exchange(_p, nullptr)) p->Release();
  }
  void Swap(ZORVar& o) noexcept { std::swap(_p, o._p); }

  friend bool operator==(const ZORVar& v, ZORNullVar) { return v._p == nullptr; }
  friend bool operator==(ZORNullVar, const ZORVar& v) { return v._p == nullptr; }
  friend bool operator!=(const ZORVar& v, ZORNullVar) { return v._p != nullptr; }
  friend bool operator!=(ZORNullVar, const ZORVar& v) { return v._p != nullptr; }

 private:
  template <class U>
  void Query(U* p) {
    if (!p) return;
    void* out = nullptr;
    if (SUCCEEDED(p->QueryInterface(T::ClassIID(), &out))) _p = static_cast<T*>(out);
  }
  T* _p = nullptr;
};

#define ZOR_DECLARE_VAR(Interface) using Interface##_var = ZORVar<Interface>;

using ZORBaseUnknown_var = ZORVar<ZORBaseUnknown>;

// The object seen as T without adding a reference (dynamic_cast through the object model).
template <class T>
T* ZORCast(ZORBaseUnknown* iObject) {
  return iObject ? dynamic_cast<T*>(iObject) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Weak reference: does not keep the object alive and reads empty once it is gone.
struct ZORWeakCell {
  ZORBaseUnknown* object = nullptr;
  unsigned long refs = 1;  // the object's own, plus one per weak reference
};

class ZORBaseUnknown_WR {
 public:
  ZORBaseUnknown_WR() = default;
  ZORBaseUnknown_WR(ZORBaseUnknown* iObject) { Set(iObject); }
  ZORBaseUnknown_WR(const ZORBaseUnknown_WR& o) : _cell(o._cell) {
    if (_cell) ++_cell->refs;
  }
  ZORBaseUnknown_WR(ZORBaseUnknown_WR&& o) noexcept : _cell(std::exchange(o._cell, nullptr)) {}
  ZORBaseUnknown_WR& operator=(const ZORBaseUnknown_WR& o);
  ZORBaseUnknown_WR& operator=(ZORBaseUnknown_WR&& o) noexcept {
    std::swap(_cell, o._cell);
    return *this;
  }
  ZORBaseUnknown_WR& operator=(ZORBaseUnknown* iObject) {
    Set(iObject);
    return *this;
  }
  ~ZORBaseUnknown_WR() { Set(nullptr); }

  void Set(ZORBaseUnknown* iObject);
  // A strong handle on the object, empty when it is gone or none was set.
  ZORBaseUnknown_var GetStrong() const { return ZORBaseUnknown_var(Peek()); }
  // The object without a reference, or null.
  ZORBaseUnknown* Peek() const { return _cell ? _cell->object : nullptr; }
  bool IsEmpty() const { return Peek() == nullptr; }

 private:
  ZORWeakCell* _cell = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lists of objects. ZORListPtrZORBaseUnknown holds plain pointers (no references);
// ZORListValZORBaseUnknown_var holds one reference per element.
using ZORListPtrZORBaseUnknown = ZORListVal<ZORBaseUnknown*>;
using ZORListValZORBaseUnknown_var = ZORListVal<ZORBaseUnknown_var>;

// A path from a root object down to a selected object (1-based elements, root first).
class ZORPathElement : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORPathElement)
 public:
  ZORPathElement() = default;
  ZORPathElement(const ZORPathElement& o) : ZORBaseUnknown(o), _elements(o._elements) {}
  explicit ZORPathElement(const ZORListValZORBaseUnknown_var& iElements) : _elements(iElements) {}

  int GetSize() const { return _elements.Size(); }
  ZORBaseUnknown* operator[](int iPos) const { return _elements[iPos].get(); }
  void AddChildElement(ZORBaseUnknown* iObject) { _elements.Append(ZORBaseUnknown_var(iObject)); }
  ZORBaseUnknown* FindLeaf() const {
    return _elements.IsEmpty() ? nullptr : _elements[GetSize()].get();
  }
  // A new path element with the same elements (one reference, owned by the caller).
  ZORPathElement* Duplicate() const { return new ZORPathElement(*this); }

 private:
  ZORListValZORBaseUnknown_var _elements;
};
ZOR_DECLARE_VAR(ZORPathElement)
using ZORListPtrZORPathElement = ZORListVal<ZORPathElement*>;

// ---------------------------------------------------------------------------------------------
// Extensions: an implementation class registered for (feature type name, interface). An
// object whose extension types include that name (or that derives from it) answers the
// interface with a new extension object bound to it.
class ZORExtension : public virtual ZORBaseUnknown {
  ZOR_DECLARE_CLASS(ZORExtension)
 public:
  ZORExtension() = default;
  // The object this extension extends (no reference added), or null.
  ZORBaseUnknown* GetExtendedObject() const { return _extended.get(); }
  void BindExtendedObject(ZORBaseUnknown* iObject) { _extended = iObject; }
  // Interfaces the extension lacks are answered by the extended object.
  HRESULT QueryInterface(const ZORIID& iIID, void** oObject) override;

 private:
  ZORBaseUnknown_var _extended;
};

class ZORExtensionRegistry {
 public:
  // Creates a new extension object (one reference) for iExtended.
  using Factory = std::function<ZORExtension*()>;

  // Enters iClass as the implementation of iIID for objects of type iTypeName.
  static void Register(const std::string& iTypeName, const ZORIID& iIID,
                       const ZORMetaObject& iClass, Factory iFactory);
  // The class registered for the first type of iTypes (most derived first) that has one.
  static const ZORMetaObject* FindClass(const std::vector<std::string>& iTypes, const ZORIID& iIID);
  // A new extension bound to iObject, or null. One reference, owned by the caller.
  static ZORExtension* Create(ZORBaseUnknown* iObject, const ZORIID& iIID);
  static void Unregister(const std::string& iTypeName, const ZORIID& iIID);
};

// Class dictionary: classes entered with the interface they implement and a creation
// function, and named builders (creation functions the toolkit calls by name).
class ZORDictionary {
 public:
  using Creator = std::function<ZORBaseUnknown*()>;
  static void RegisterClass(const ZORMetaObject& iClass, const ZORIID& iIID, Creator iCreate);
  static void RegisterBuilder(const std::string& iName, Creator iCreate);
  // The interface entered for a class name, or null.
  static const ZORIID* FindClassInterface(const std::string& iClassName);
  // A new object from the named class or builder (one reference), or null.
  static ZORBaseUnknown* CreateClass(const std::string& iClassName);
  static ZORBaseUnknown* CreateFromBuilder(const std::string& iName);
  static bool HasBuilder(const std::string& iName);
};

// Module entry points: ZOR_MODULE_ENTRY(Name) { ... } defines a registration function that
// runs once when the module's shared library is loaded.
class ZORModuleRegistry {
 public:
  static void Run(const char* iModule, void (*iEntry)());
  static bool IsLoaded(const std::string& iModule);
  static int RunCount(const std::string& iModule);
};
#define ZOR_MODULE_ENTRY(Module)                                                              \
  static void zorModuleEntry_##Module();                                                      \
  namespace {                                                                                 \
  struct ZORModuleLoader_##Module {                                                           \
    ZORModuleLoader_##Module() { ZORModuleRegistry::Run(#Module, &zorModuleEntry_##Module); } \
  } zorModuleLoader_##Module;                                                                 \
  }                                                                                           \
  static void zorModuleEntry_##Module()

// ---------------------------------------------------------------------------------------------
// Environment: non-null when the variable is defined (its value is not interpreted).
const char* ZORGetEnv(const char* iName);

// ---------------------------------------------------------------------------------------------
// Progress of long work (an import, an export, a paste). The worker polls Step now and then
// with the share done; Step answers false once the user cancelled, and the worker then stops
// and leaves what it works on as it was. A presenter (the studio's: a bar with Cancel shown
// after half a second) makes the progress of each piece of work; without one nothing is shown
// and nothing is ever cancelled.
class ZORProgress {
 public:
  virtual ~ZORProgress() = default;
  // iDone in 0..1; false: cancelled, stop.
  virtual bool Step(double iDone) = 0;
};

class ZORProgressPresenter {
 public:
  virtual ~ZORProgressPresenter() = default;
  // The progress of one piece of work titled iTitle ("Importing loads.csv"); it ends (the bar
  // goes) when the object is destroyed.
  virtual std::unique_ptr<ZORProgress> Begin(const ZORUnicodeString& iTitle) = 0;
  // The presenter in use, or null (the default). Not owned.
  static void Set(ZORProgressPresenter* iPresenter);
  static ZORProgressPresenter* Get();
};

// One piece of work: its progress from the presenter, or none. Step answers false once the
// user cancelled, and keeps answering false.
class ZORProgressScope {
 public:
  explicit ZORProgressScope(const ZORUnicodeString& iTitle);
  ZORProgressScope(const ZORProgressScope&) = delete;
  ZORProgressScope& operator=(const ZORProgressScope&) = delete;
  bool Step(double iDone);
  bool IsCancelled() const { return _cancelled; }
  // The progress workers poll (null without a presenter).
  ZORProgress* Get() const { return _progress.get(); }

 private:
  std::unique_ptr<ZORProgress> _progress;
  bool _cancelled = false;
};

// The environment switches of the host, the module and qelfea, read together in one pass over
// the environment. A flag is on when its variable is defined, whatever its value. Tests and
// programs change the environment between operations, so an operation reads the switches when
// it needs them instead of once per process.
struct ZORSwitches {
  std::optional<std::string> resourcePath;  // QEL_RESOURCE_PATH: resource folders, ':'-separated
  std::optional<std::string> modulePath;    // QEL_MODULE_PATH: the modules qelfea loads
  std::optional<std::string> trace;         // QELFEA_TRACE: tracing on; a number limits its level
  std::optional<std::string> recordLevels;  // QELFEA_RECORD_LEVELS: record levels, comma-separated
  bool enhancedDump = false;   // QEL_FEA_ENHANCED_DUMP: walks enter tab pages and containers
  bool formulas = false;       // QEL_KW_FORMULAS: literals show formulas, unbound
  bool editorNames = false;    // QELFEA_EXSLITERAL_SETEDITORNAME: length literals name their editor
  bool allAttributes = false;  // QELFEA_NOFILTERINGUI: frames start from all attributes
  bool oldTable = false;       // QELFEA_OLD_TABLE: the older, list-based table frames

  static ZORSwitches Read();
};
