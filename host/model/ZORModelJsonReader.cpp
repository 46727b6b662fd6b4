// Reading JSON model files: RapidJSON's SAX reader streams the text into a stack of contexts
// (one per open object or array) that feed the model builder; no document tree is built.
//
// Each event carries the byte offset of its token, which gives file:line in messages. Numbers
// arrive as their text and are read exactly and without the process locale (std::from_chars).
// Fields may come in any order. A value that needs fields not read yet (attributes before a
// feature's type and name, a value before its attribute's name and kind) has them looked up
// ahead in the object's text, stepping over nested values by an index of container ends, so
// each value is read once however deep such objects nest. Where that look-up cannot tell
// (escapes in keys), the value is skipped and read again from its offset once the object it
// belongs to is complete. Features before the types and enumerations are read on the spot; when
// a declaration follows them, or the load fails, the text is loaded again with those features
// skipped and read once the model object is complete, so that the result and the error are
// what reading them last gives.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "ZORModel.h"
#include "ZORModelJson_p.h"

namespace {

// Containers nested deeper than this are refused (features hold features some 3 levels down).
constexpr int kMaxDepth = 512;
// Comments in the JSON text are accepted, and numbers reach RawNumber as text instead of being
// converted by RapidJSON. Parse adds kParseStopWhenDoneFlag when it reads a single value out of a
// longer text.
constexpr unsigned kFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseNumbersAsStringsFlag;

// iAt is an offset into the whole text, not into a replayed part of it; LoadText turns it into a
// line number once the exception has reached it.
[[noreturn]] void Fail(size_t iAt, const std::string& iWhat) {
  throw ZORModelError(iWhat, iAt);
}

// Thrown when features read before the declarations turn out to need them.
struct ReadAgain {};

// The text is read through rapidjson::StringStream (NUL-terminated, as std::string keeps it),
// which RapidJSON scans fastest. (Its SIMD scans stay off: they read aligned blocks past the
// end of the text.) It reads strings and numbers through a copy of the stream, so
// during their events the stream may still stand at the token's first byte: scalar events take
// the stream's position as their offset (on the token's line either way), container events the
// byte before it (the bracket just taken).
using TextStream = rapidjson::StringStream;

// The text is a view of characters that RapidJSON lends for the duration of one event, so a
// context that needs them later has to copy them (KeptToken, TextField).
struct Token {
  enum Kind { Null, Boolean, Number, String } kind = Null;
  bool boolean = false;
  std::string_view text;  // a number's or a string's text
  size_t at = 0;
};

// A token that outlives its event.
struct KeptToken {
  // The same members as Token, but the text is owned, so the value stays readable after RapidJSON
  // has reused its buffer.
  Token::Kind kind = Token::Null;
  bool boolean = false;
  std::string text;
  size_t at = 0;
  explicit KeptToken(const Token& iToken)
      : kind(iToken.kind), boolean(iToken.boolean), text(iToken.text), at(iToken.at) {}
  // The token returned views this object's own text and must not outlive it; the callers use it
  // within a single call.
  Token View() const { return {kind, boolean, text, at}; }
};

// A reader of one open object or array. The reader of a value a context opens belongs to that
// context and lasts until it opens the next one: readers of the many small objects of a file
// are kept in place and used again rather than allocated per object.
class Context {
 public:
  virtual ~Context() = default;
  // Keys go to the innermost open context, which for an array is not possible in JSON, so array
  // readers leave this empty.
  virtual void Key(std::string_view, size_t) {}
  virtual void Scalar(const Token& iToken) = 0;
  // The context that reads the object (iObject) or array opening at iAt; null skips it.
  virtual Context* Open(bool iObject, size_t iAt) = 0;
  // Called at the closing bracket, while the context is still on the stack and after its nested
  // values have been closed. Checks that need the complete object belong here, and a context may
  // replay values from here.
  virtual void Close() {}

 protected:
  // Keeps iReader as the reader of the value being opened.
  Context* Own(std::unique_ptr<Context> iReader) {
    // Replacing the reader destroys the one before. That is possible because a context's values
    // are read one after another: by the time the next value opens, the reader of the previous one
    // has been closed and popped off the dispatcher's stack.
    _opened = std::move(iReader);
    return _opened.get();
  }

 private:
  // Owns the reader whose raw pointer Open returned. The chain of these members keeps nested
  // readers alive while the dispatcher's stack points to them.
  std::unique_ptr<Context> _opened;
};

// What every context of one file shares.
struct Env {
  Env(std::string_view iText, ZORModelBuilder& iBuilder, bool iReadEarly)
      : text(iText), builder(iBuilder), mayReadEarly(iReadEarly) {}
  std::string_view text;
  ZORModelBuilder& builder;
  int depth = 0;
  // Features and startups met before the types and enumerations are read on the spot rather
  // than again once the model object is complete (mayReadEarly), which the load then relies
  // on (readEarly): a declaration after them, or any error, loads the text again the other way.
  bool mayReadEarly;
  bool readEarly = false;
  // Whether iName is a parameter type; the last one found is kept, since the attributes of a
  // file name the same few.
  bool IsType(std::string_view iName) {
    if (iName == _knownType && !_knownType.empty()) return true;
    if (!ZORParmDictionary::FindType(ZORString(iName))) return false;
    _knownType.assign(iName);
    return true;
  }
  // Reads the value starting at iAt again, as the value of iInto's current field.
  void Replay(size_t iAt, Context& iInto);
  // The plain string values (no escapes) of iKeys among the fields of the object whose brace is
  // at iAt, looked up without reading its nested values. False when the object has a key with
  // an escape, a wanted key twice, or one that is missing or not such a string: the caller
  // then reads the object in its own order. Each value is read once either way: the first call
  // indexes the ends of every container of the text, in one pass, and the look-up steps over
  // nested values by that index.
  bool Peek(size_t iAt, std::initializer_list<std::string_view> iKeys, Token* oValues);

 private:
  size_t SkipBlank(size_t iAt) const;
  size_t EndOfString(size_t iAt) const;          // past the closing quote; npos when unterminated
  size_t EndOfContainer(size_t iAt);             // the closing bracket; npos when unknown
  std::vector<std::pair<size_t, size_t>> _ends;  // (opening, closing) by opening offset
  std::string _knownType;
  enum class Index { None, Built, Failed } _index = Index::None;
};

// RapidJSON's handler: hands each event to the innermost context.
class Dispatcher {
 public:
  // iBase is the place in the whole text where iStream begins. iBottom takes the events of the
  // outermost value, for which the stack holds no context yet.
  Dispatcher(Env& iEnv, const TextStream& iStream, size_t iBase, Context& iBottom)
      : _env(iEnv), _stream(iStream), _base(iBase), _bottom(iBottom) {}

  bool Null() {
    // Inside a skipped value, scalars and keys are accepted without work. Brackets still go
    // through Do, since they have to be counted to find where the skipped value ends.
    return _skip || Do([&] { Top().Scalar({Token::Null, false, {}, Here()}); });
  }
  bool Bool(bool iValue) {
    return _skip || Do([&] { Top().Scalar({Token::Boolean, iValue, {}, Here()}); });
  }
  bool RawNumber(const char* iText, rapidjson::SizeType iLength, bool) {
    return _skip || Do([&] { Top().Scalar({Token::Number, false, {iText, iLength}, Here()}); });
  }
  bool String(const char* iText, rapidjson::SizeType iLength, bool) {
    return _skip || Do([&] {
             // Only strings and keys are checked for encoding; a number's characters have already
             // passed RapidJSON's grammar. Text in a skipped value is checked when it is replayed.
             Top().Scalar({Token::String, false, Checked(iText, iLength), Here()});
           });
  }
  bool Key(const char* iText, rapidjson::SizeType iLength, bool) {
    return _skip || Do([&] { Top().Key(Checked(iText, iLength), Here()); });
  }
  bool StartObject() {
    // True opens an object, false an array. The context's Open gets this flag and decides whether
    // the container fits the current field.
    return Do([&] { Push(true); });
  }
  bool EndObject(rapidjson::SizeType) {
    return Do([&] { Pop(); });
  }
  bool StartArray() {
    return Do([&] { Push(false); });
  }
  bool EndArray(rapidjson::SizeType) {
    return Do([&] { Pop(); });
  }
  // Numbers always come as text (kParseNumbersAsStringsFlag).
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }

  // Holds the error that made a handler method return false; Parse throws it again once RapidJSON
  // has returned.
  const std::optional<ZORModelError>& GetError() const { return _error; }

 private:
  template <class F>
  bool Do(F iWork) {
    try {
      iWork();
      return true;
    } catch (const ZORModelError& e) {
      _error = e;
    }
    return false;
  }
  size_t Here() const { return _base + _stream.Tell(); }  // a scalar's offset
  size_t At() const { return Here() - 1; }                // a container's bracket
  Context& Top() { return _stack.empty() ? _bottom : *_stack.back(); }
  std::string_view Checked(const char* iText, size_t iLength) const {
    std::string_view text(iText, iLength);
    size_t bad = 0;
    if (!zormodel::IsValidUtf8(text, bad))
      Fail(Here(), "a text that is not valid UTF-8: " + ZORQuote(text));
    return text;
  }
  void Push(bool iObject) {
    if (++_env.depth > kMaxDepth)
      Fail(At(), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (_skip) {
      ++_skip;
      return;
    }
    if (Context* next = Top().Open(iObject, At()))
      _stack.push_back(next);
    else
      _skip = 1;
  }
  void Pop() {
    if (_skip) {
      --_skip;
    } else {
      _stack.back()->Close();
      _stack.pop_back();
    }
    --_env.depth;
  }

  Env& _env;
  const TextStream& _stream;
  size_t _base;
  Context& _bottom;
  std::vector<Context*> _stack;  // each owned by the one below it
  int _skip = 0;                 // depth inside a skipped value
  std::optional<ZORModelError> _error;
};

// Parses the value at iFrom into iBottom (iWhole: the value is the rest of the text).
void Parse(Env& iEnv, size_t iFrom, Context& iBottom, bool iWhole) {
  // The stream has no length and ends at the first NUL, so the text needs one after its last byte.
  TextStream stream(iEnv.text.data() + iFrom);
  Dispatcher dispatcher(iEnv, stream, iFrom, iBottom);
  // A fresh reader for each call: a replay starts while the outer reader is still in the middle of
  // its own Parse, so the two cannot share one.
  rapidjson::Reader reader;
  rapidjson::ParseResult result =
      iWhole ? reader.Parse<kFlags>(stream, dispatcher)
             : reader.Parse<kFlags | rapidjson::kParseStopWhenDoneFlag>(stream, dispatcher);
  // Comes first because RapidJSON reports a stop by the handler merely as a termination, which
  // would hide the real message.
  if (dispatcher.GetError()) throw *dispatcher.GetError();
  // Both the stream's position and RapidJSON's error offset count from iFrom, so adding it gives a
  // place in the whole text.
  size_t at = iFrom + (result ? stream.Tell() : result.Offset());
  // A complete parse of the whole text must also reach its end. The stream takes an embedded NUL
  // for the end, so without this test whatever follows that byte would be ignored silently.
  if (result && (!iWhole || at >= iEnv.text.size())) return;
  // Catches a NUL met after a complete object as well as one in the middle of the JSON. Text that
  // merely ends too early has at equal to the size and gets RapidJSON's message instead.
  if (at < iEnv.text.size() && iEnv.text[at] == '\0') Fail(at, "the file holds a NUL byte");
  Fail(at, std::string("bad JSON: ") + rapidjson::GetParseError_En(result.Code()));
}

// Runs a second parse inside the current event; the outer stream and its stack stay where they
// are. Replays may nest: features deferred by the model can hold attributes deferred by their
// feature, and the offsets still fit because they count from the start of the text.
void Env::Replay(size_t iAt, Context& iInto) {
  // The context answers the replayed value's events as those of its current field.
  class Slot : public Context {
   public:
    explicit Slot(Context& iInto) : _into(iInto) {}
    // The slot sees the outermost value alone; nested values go to the context that Open returned.
    // As the slot is the bottom and not on the stack, a replay does not close iInto a second time.
    void Scalar(const Token& iToken) override { _into.Scalar(iToken); }
    Context* Open(bool iObject, size_t iAt) override { return _into.Open(iObject, iAt); }

   private:
    Context& _into;
  } slot(iInto);
  const int depth = this->depth;
  Parse(*this, iAt, slot, false);
  this->depth = depth;
}

size_t Env::SkipBlank(size_t iAt) const {
  while (iAt < text.size()) {
    const char c = text[iAt];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++iAt;
    } else if (c == '/' && iAt + 1 < text.size() && text[iAt + 1] == '/') {
      const size_t eol = text.find('\n', iAt);
      iAt = eol == std::string_view::npos ? text.size() : eol + 1;
    } else if (c == '/' && iAt + 1 < text.size() && text[iAt + 1] == '*') {
      const size_t end = text.find("*/", iAt + 2);
      iAt = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      break;
    }
  }
  return iAt;
}

size_t Env::EndOfString(size_t iAt) const {
  for (size_t i = iAt + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i + 1;
  }
  return std::string_view::npos;
}

size_t Env::EndOfContainer(size_t iAt) {
  if (_index == Index::None) {
    _index = Index::Built;
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size() && _index == Index::Built;) {
      const size_t next = SkipBlank(i);
      if (next != i) {
        i = next;
        continue;
      }
      const char c = text[i];
      if (c == '"') {
        i = EndOfString(i);
        if (i == std::string_view::npos) _index = Index::Failed;
        continue;
      }
      if (c == '{' || c == '[') {
        open.push_back(i);
      } else if (c == '}' || c == ']') {
        if (open.empty() || text[open.back()] != (c == '}' ? '{' : '['))
          _index = Index::Failed;
        else
          _ends.emplace_back(open.back(), i);
        if (_index == Index::Built) open.pop_back();
      }
      ++i;
    }
    if (!open.empty()) _index = Index::Failed;
    std::sort(_ends.begin(), _ends.end());
  }
  if (_index != Index::Built) return std::string_view::npos;
  auto it = std::lower_bound(_ends.begin(), _ends.end(), std::make_pair(iAt, size_t{0}));
  return it != _ends.end() && it->first == iAt ? it->second : std::string_view::npos;
}

bool Env::Peek(size_t iAt, std::initializer_list<std::string_view> iKeys, Token* oValues) {
  constexpr size_t npos = std::string_view::npos;
  if (iAt >= text.size() || text[iAt] != '{') return false;
  unsigned found = 0;
  for (size_t at = SkipBlank(iAt + 1); at < text.size() && text[at] != '}';) {
    const size_t keyEnd = text[at] == '"' ? EndOfString(at) : npos;
    if (keyEnd == npos) return false;
    const std::string_view key = text.substr(at + 1, keyEnd - at - 2);
    if (key.find('\\') != npos) return false;
    at = SkipBlank(keyEnd);
    if (at >= text.size() || text[at] != ':') return false;
    at = SkipBlank(at + 1);
    if (at >= text.size()) return false;
    const size_t valueAt = at;
    if (text[at] == '"') {
      at = EndOfString(at);
    } else if (text[at] == '{' || text[at] == '[') {
      at = EndOfContainer(at);
      if (at != npos) ++at;
    } else {
      at = text.find_first_of(",} \t\r\n/", at);
    }
    if (at == npos) return false;
    int wanted = 0;
    for (std::string_view name : iKeys) {
      if (name == key) break;
      ++wanted;
    }
    if (wanted < static_cast<int>(iKeys.size())) {
      const std::string_view value = text.substr(valueAt + 1, at - valueAt - 2);
      size_t bad = 0;
      if ((found >> wanted) & 1u || text[valueAt] != '"' || value.find('\\') != npos ||
          !zormodel::IsValidUtf8(value, bad))
        return false;
      found |= 1u << wanted;
      oValues[wanted] = {Token::String, false, value, valueAt};
    }
    at = SkipBlank(at);
    if (at < text.size() && text[at] == ',') at = SkipBlank(at + 1);
  }
  return found == (1u << iKeys.size()) - 1;
}

// --- values -------------------------------------------------------------------------------
double NumberOf(const Token& iToken) {
  // Requires the whole token to be consumed and the result to be finite, so "1e999" is an error at
  // the number's offset instead of an infinity in the model.
  double value = 0.0;
  const char* end = iToken.text.data() + iToken.text.size();
  auto [ptr, ec] = std::from_chars(iToken.text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value))
    Fail(iToken.at, "the number " + std::string(iToken.text) + " is out of range");
  return value;
}

// An integer: a number with an integral value ("3", "3.0", "3e0"); false when it has a
// fraction, an error when it is outside the range of int.
bool IntegerOf(const Token& iToken, int& oValue) {
  const double value = NumberOf(iToken);
  // The fraction is tested before the range: 2.5 returns false, with oValue untouched, and lets
  // the caller say what it needs, while 3000000000 throws here. Both limits of int are exact in a
  // double, so the comparison is exact too.
  if (value != std::trunc(value)) return false;
  if (value < INT_MIN || value > INT_MAX)
    Fail(iToken.at,
         "the integer " + std::string(iToken.text) + " is outside the range of an integer");
  oValue = static_cast<int>(value);
  return true;
}

std::string_view TextOf(const Token& iToken, std::string_view iField) {
  // The field name serves the message alone. The view returned lasts no longer than the token's
  // text, so callers copy it before their event ends.
  if (iToken.kind != Token::String)
    Fail(iToken.at, "'" + std::string(iField) + "' must be a string");
  return iToken.text;
}

bool FlagOf(const Token& iToken, std::string_view iField) {
  // The numbers 0 and 1 and the texts "true" and "false" are refused, as no conversion is made.
  if (iToken.kind != Token::Boolean)
    Fail(iToken.at, "'" + std::string(iField) + "' must be true or false");
  return iToken.boolean;
}

// A double in SI: a number, or a text with a unit of the magnitude ("12mm"; none: "").
template <class What>
double QuantityOf(const Token& iToken, std::string_view iMagnitude, const What& iWhat) {
  if (iToken.kind == Token::Number) return NumberOf(iToken);
  if (iToken.kind != Token::String) Fail(iToken.at, iWhat() + " needs a number");
  double stored = 0.0;
  ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(ZORString(iMagnitude));
  if (!ZORParmDictionary::ParseQuantity(std::string(iToken.text), magnitude.get(), stored) ||
      !std::isfinite(stored))
    Fail(iToken.at, "cannot read " + ZORQuote(iToken.text) + " as a " +
                        (iMagnitude.empty() ? std::string("number") : std::string(iMagnitude)) +
                        " (" + iWhat() + ")");
  return stored;
}

// --- generic contexts ---------------------------------------------------------------------
// An array whose elements are read by functions.
class ArrayContext : public Context {
 public:
  using OpenFn = std::function<std::unique_ptr<Context>(bool iObject, size_t iAt)>;
  using ScalarFn = std::function<void(const Token&)>;
  // The functions may capture the context that creates this array, since that context owns the
  // array through Own and so outlives it.
  ArrayContext(OpenFn iOpen, ScalarFn iScalar)
      : _open(std::move(iOpen)), _scalar(std::move(iScalar)) {}
  void Scalar(const Token& iToken) override { _scalar(iToken); }
  // The reader of an element replaces that of the element before it, so one element's reader
  // exists at a time however long the array is.
  Context* Open(bool iObject, size_t iAt) override { return Own(_open(iObject, iAt)); }

 private:
  OpenFn _open;
  ScalarFn _scalar;
};

// An array of objects, each read by a context iMake makes; iWhat names an element.
std::unique_ptr<Context> ObjectsOf(std::string iWhat,
                                   std::function<std::unique_ptr<Context>(size_t)> iMake) {
  // Shared by both functions below, so that a nested array and a scalar in place of an object give
  // the same message.
  auto refuse = [iWhat](size_t iAt) { Fail(iAt, iWhat + " must be a JSON object"); };
  return std::make_unique<ArrayContext>(
      [refuse, iMake](bool iObject, size_t iAt) {
        if (!iObject) refuse(iAt);
        return iMake(iAt);
      },
      [refuse](const Token& iToken) { refuse(iToken.at); });
}

// An array of objects, each read by Element(env, iArgument, offset), made in the same place
// for every element.
template <class Element, class Argument>
class ObjectArray : public Context {
 public:
  // iWhat is kept as a pointer and must outlive the array; the callers pass string literals.
  // _argument stays here and is handed to one element after another.
  ObjectArray(Env& iEnv, Argument iArgument, const char* iWhat)
      : _env(iEnv), _argument(std::move(iArgument)), _what(iWhat) {}
  void Scalar(const Token& iToken) override { Refuse(iToken.at); }
  Context* Open(bool iObject, size_t iAt) override {
    if (!iObject) Refuse(iAt);
    // emplace destroys the previous element and builds the next in the same storage, so a long
    // array costs no allocation for the element object itself. Pointers to the previous element
    // end here; it has been closed and is off the stack by then.
    return &_element.emplace(_env, _argument, iAt);
  }

 private:
  [[noreturn]] void Refuse(size_t iAt) const {
    Fail(iAt, std::string(_what) + " must be a JSON object");
  }
  Env& _env;
  Argument _argument;
  const char* _what;
  std::optional<Element> _element;
};

// An object with a fixed set of fields, each at most once. Values of the current field go to
// OnScalar / OnOpen.
class ObjectContext : public Context {
 public:
  // A field's place in its table is the number that OnScalar, OnOpen and Seen use. The enumerators
  // or literal numbers in each derived class must therefore keep the order of its table.
  struct Field {
    std::string_view name;  // compared with every key: its length is known
    const char* expected;   // "a string", "an array", ...
  };
  // The table is not copied and must outlive the context. iCount may not exceed the bits of _seen,
  // normally 32; the longest table here has 9 fields. iStart is the object's opening brace, used
  // for errors about a field that is missing.
  ObjectContext(Env& iEnv, const char* iWhat, const Field* iFields, int iCount, size_t iStart)
      : _env(iEnv), _what(iWhat), _start(iStart), _fields(iFields), _count(iCount) {}

  void Key(std::string_view iKey, size_t iAt) override {
    for (int i = 0; i < _count; ++i) {
      const std::string_view name = _fields[i].name;  // never empty
      if (iKey.size() != name.size() || iKey[0] != name[0] || iKey != name) continue;
      if (Seen(i)) Fail(iAt, "duplicate field " + ZORQuote(iKey) + " in " + std::string(_what));
      _seen |= 1u << i;
      _field = i;
      return;
    }
    Fail(iAt, "unknown field " + ZORQuote(iKey) + " in " + std::string(_what));
  }
  void Scalar(const Token& iToken) override { OnScalar(_field, iToken); }
  Context* Open(bool iObject, size_t iAt) override { return OnOpen(_field, iObject, iAt); }

 protected:
  virtual void OnScalar(int iField, const Token& iToken) = 0;
  // The default for objects that hold nothing but scalars: a nested object or array is refused
  // with the type the field expects.
  virtual Context* OnOpen(int iField, bool, size_t iAt) { Refuse(iField, iAt); }
  [[noreturn]] void Refuse(int iField, size_t iAt) const {
    Fail(iAt, "'" + std::string(_fields[iField].name) + "' must be " + _fields[iField].expected);
  }
  bool Seen(int iField) const { return (_seen >> iField) & 1u; }
  // Reads a skipped value of iField again from iAt.
  void Replay(int iField, size_t iAt) {
    // A replay begins at the value and brings no key, so the field is set by hand. Going round Key
    // also avoids a duplicate error for a field already marked as seen.
    _field = iField;
    _env.Replay(iAt, *this);
  }
  // Gives the builder the source offset for the calls that follow. Nested objects set their own,
  // so it has to be set again right before a builder call that comes after them.
  void At(size_t iAt) { _env.builder.SetSourceOffset(iAt); }

  Env& _env;
  const char* _what;
  size_t _start;

 private:
  const Field* _fields;
  int _count;
  unsigned _seen = 0;
  int _field = 0;
};

// A string field kept with its offset.
struct TextField {
  // A copy, because the token's text is gone when the event ends. The flag set tells a missing
  // field from one given as "".
  std::string text;
  size_t at = 0;
  bool set = false;
  void Set(const Token& iToken, std::string_view iField) {
    text.assign(TextOf(iToken, iField));
    at = iToken.at;
    set = true;
  }
};

// --- features -----------------------------------------------------------------------------
// How a feature read from a file is created: as a top feature or a startup, or under an
// attribute of its holder.
struct Creator {
  enum How { Top, Startup, Component, SpecObject, Child } how;
  // Stays null for Top and Startup, which go through the model builder; the other ways need the
  // holder and its attribute name.
  ZORFeatureBuilder holder{nullptr, nullptr};
  ZORString attribute;
  // The choice made where the array or value was opened is carried out here, after the feature's
  // type and name have been read.
  ZORFeatureBuilder operator()(ZORModelBuilder& iModel, const ZORString& iType,
                               const ZORUnicodeString& iName) {
    switch (how) {
      case Top:
        return iModel.Feature(iType, iName);
      case Startup:
        return iModel.Startup(iType, iName);
      case Component:
        return holder.Component(attribute, iType, iName);
      case SpecObject:
        return holder.SpecObject(attribute, iType, iName);
      default:
        return holder.Child(attribute, iType, iName);
    }
  }
};
// Features hold attributes and attributes hold features. The two functions below are declared here
// for AttributeContext and defined after FeatureContext, because ObjectArray can be instantiated
// only with a complete element type.
class FeatureContext;
using FeatureArray = ObjectArray<FeatureContext, Creator>;
std::unique_ptr<Context> MakeFeature(Env& iEnv, Creator iCreate, size_t iAt);
// An array of features (iWhat names one).
std::unique_ptr<Context> MakeFeatures(Env& iEnv, Creator iCreate, const char* iWhat);

// Attribute kinds as files name them.
enum class Kind { Double, Integer, String, Boolean, Component, SpecObject, Strings, Components };
// "components" and "specobjects" give the same kind, since the elements of both lists are created
// as children of the attribute. An unknown name gives no kind, and the caller reports it at the
// offset of the name.
std::optional<Kind> KindNamed(std::string_view iName) {
  static constexpr std::pair<std::string_view, Kind> kKinds[] = {
      {"double", Kind::Double},         {"integer", Kind::Integer},
      {"string", Kind::String},         {"boolean", Kind::Boolean},
      {"component", Kind::Component},   {"specobject", Kind::SpecObject},
      {"strings", Kind::Strings},       {"components", Kind::Components},
      {"specobjects", Kind::Components}};
  for (const auto& [name, kind] : kKinds)
    if (iName == name) return kind;
  return std::nullopt;
}

const ObjectContext::Field kAttributeFields[] = {
    {"name", "a string"},        {"kind", "a string"},         {"magnitude", "a string"},
    {"enumeration", "a string"}, {"formula", "true or false"}, {"value", "a value"}};

class AttributeContext : public ObjectContext {
 public:
  enum { Name, KindField, Magnitude, Enumeration, Formula, Value };
  AttributeContext(Env& iEnv, ZORFeatureBuilder iFeature, size_t iStart)
      : ObjectContext(iEnv, "an attribute", kAttributeFields, 6, iStart), _feature(iFeature) {}

  void OnScalar(int iField, const Token& iToken) override {
    switch (iField) {
      case Name:
        _name.Set(iToken, "name");
        break;
      case KindField:
        _kindName.Set(iToken, "kind");
        break;
      case Magnitude:
        _magnitude.Set(iToken, "magnitude");
        break;
      case Enumeration:
        _enumeration.Set(iToken, "enumeration");
        break;
      case Formula:
        _formula = FlagOf(iToken, "formula");
        _formulaAt = iToken.at;
        break;
      default:
        _value.emplace(iToken);
        break;
    }
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if (iField != Value) Refuse(iField, iAt);
    if (!_name.set || !_kindName.set) {
      Token found[2];
      if (!_env.Peek(_start, {"name", "kind"}, found)) {
        _deferred = iAt;  // read once the name and kind are known
        return nullptr;
      }
      _name.Set(found[0], "name");
      _kindName.Set(found[1], "kind");
    }
    _valueRead = true;
    return OpenValue(ResolveKind(), iObject, iAt);
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    if (!_kindName.set) Fail(_start, "'kind' must be a string");
    const Kind kind = ResolveKind();
    CheckQualifiers(kind);
    if (_deferred) Replay(Value, *_deferred);
    if (!_valueRead) {
      Apply(kind, _value ? _value->View() : Token{Token::Null, false, {}, _start});
    } else if (kind == Kind::Strings) {
      At(_start);
      _feature.Strings(ZORString(_name.text), _strings);
    }
  }

 private:
  std::string What() const { return "attribute " + ZORQuote(_name.text); }
  Kind ResolveKind() const {
    std::optional<Kind> kind = KindNamed(_kindName.text);
    if (!kind) Fail(_kindName.at, "unknown kind " + ZORQuote(_kindName.text) + " of " + What());
    return *kind;
  }
  void CheckQualifiers(Kind iKind) const {
    if (_magnitude.set && iKind != Kind::Double)
      Fail(_magnitude.at, "only a double has a magnitude");
    if (_enumeration.set && iKind != Kind::Integer)
      Fail(_enumeration.at, "only an integer has an enumeration");
    if (_formula && iKind != Kind::Double && iKind != Kind::Integer && iKind != Kind::Boolean &&
        iKind != Kind::String)
      Fail(_formulaAt, "only a double, integer, boolean or string has a formula");
  }
  Context* OpenValue(Kind iKind, bool iObject, size_t iAt);
  void Apply(Kind iKind, const Token& iValue);
  void ApplyInteger(const Token& iValue);

  ZORFeatureBuilder _feature;
  TextField _name, _kindName, _magnitude, _enumeration;
  bool _formula = false;
  size_t _formulaAt = 0;
  std::optional<KeptToken> _value;
  std::optional<size_t> _deferred;
  bool _valueRead = false;
  std::vector<std::string> _strings;
};

Context* AttributeContext::OpenValue(Kind iKind, bool iObject, size_t iAt) {
  const ZORString name(_name.text);
  At(_start);
  if (iKind == Kind::Component || iKind == Kind::SpecObject) {
    if (!iObject) Fail(iAt, What() + " needs a feature or null");
    // The nested feature is created through the builder of the feature that holds it, under this
    // attribute's name.
    return Own(MakeFeature(
        _env, {iKind == Kind::Component ? Creator::Component : Creator::SpecObject, _feature, name},
        iAt));
  }
  if (iKind == Kind::Components) {
    if (iObject) Fail(iAt, What() + " needs an array of features");
    // Called before the elements are read, so the list reaches the builder ahead of its children,
    // and also when the array is empty.
    _feature.List(name);
    return Own(MakeFeatures(_env, Creator{Creator::Child, _feature, name}, "a feature"));
  }
  if (iKind == Kind::Strings && !iObject) {
    return Own(std::make_unique<ArrayContext>(
        [this](bool, size_t iElementAt) -> std::unique_ptr<Context> {
          Fail(iElementAt, What() + " needs an array of strings");
        },
        [this](const Token& iToken) {
          if (iToken.kind != Token::String) Fail(iToken.at, What() + " needs an array of strings");
          // Copied, since the array's later elements reuse the parser's buffer.
          _strings.emplace_back(iToken.text);
        }));
  }
  // What gets here is a double, integer, boolean or string, or a strings attribute given an
  // object. Null suits none of them, so Apply throws the message of that kind at the opening
  // bracket.
  Apply(iKind, {Token::Null, false, {}, iAt});  // a scalar kind given an object or array fails
  Fail(iAt, What() + " needs a value");
}

void AttributeContext::Apply(Kind iKind, const Token& iValue) {
  const std::string_view name = _name.text;
  At(_start);
  switch (iKind) {
    case Kind::Double: {
      const std::string_view magnitude =
          _magnitude.set ? std::string_view(_magnitude.text) : std::string_view("Real");
      if (!_env.IsType(magnitude)) Fail(_magnitude.at, "unknown magnitude " + ZORQuote(magnitude));
      const double stored = QuantityOf(iValue, magnitude == "Real" ? std::string_view() : magnitude,
                                       [this] { return What(); });
      _feature.Scalar({name, tk_double, tk_unknown, magnitude, nullptr}, stored,
                      iValue.kind == Token::String ? iValue.text : std::string_view(), _formula);
      return;
    }
    case Kind::Integer:
      return ApplyInteger(iValue);
    case Kind::Boolean:
      if (iValue.kind != Token::Boolean) Fail(iValue.at, What() + " needs true or false");
      _feature.Scalar({name, tk_boolean, tk_unknown, {}, nullptr}, iValue.boolean ? 1.0 : 0.0, {},
                      _formula);
      return;
    case Kind::String:
      if (iValue.kind != Token::String) Fail(iValue.at, What() + " needs a string");
      _feature.Scalar({name, tk_string, tk_unknown, {}, nullptr}, 0.0, iValue.text, _formula);
      return;
    case Kind::Component:
    case Kind::SpecObject:
      if (iValue.kind == Token::Null)
        _feature.Empty(name, iKind == Kind::Component ? tk_component : tk_specobject);
      else if (iValue.kind == Token::String && iKind == Kind::SpecObject)
        _feature.Reference(name, ZORString(std::string(iValue.text)));
      else
        Fail(iValue.at, What() + (iKind == Kind::Component ? " needs a feature or null"
                                                           : " needs a feature, a path or null"));
      return;
    case Kind::Strings:
      Fail(iValue.at, What() + " needs an array of strings");
    case Kind::Components:
      Fail(iValue.at, What() + " needs an array of features");
  }
}

void AttributeContext::ApplyInteger(const Token& iValue) {
  int value = 0;
  if (_enumeration.set) {
    const ZORString name(_name.text);
    const ZORString enumeration(_enumeration.text);
    if (iValue.kind == Token::String)
      _feature.Enum(name, enumeration, ZORString(std::string(iValue.text)), _formula);
    else if (iValue.kind == Token::Number && IntegerOf(iValue, value))
      _feature.Enum(name, enumeration, value, _formula);
    else
      Fail(iValue.at, What() + " needs a value name or a position");
    return;
  }
  if (iValue.kind != Token::Number || !IntegerOf(iValue, value))
    Fail(iValue.at, What() + " needs an integer");
  _feature.Scalar({_name.text, tk_integer, tk_unknown, {}, nullptr}, value, {}, _formula);
}

// --- table columns ------------------------------------------------------------------------
const ObjectContext::Field kColumnFields[] = {
    {"name", "a string"}, {"magnitude", "a string"}, {"unit", "a string"}, {"values", "an array"}};

class ColumnContext : public ObjectContext {
 public:
  enum { Name, Magnitude, Unit, Values };
  ColumnContext(Env& iEnv, ZORFeatureBuilder iFeature, size_t iStart)
      : ObjectContext(iEnv, "a column", kColumnFields, 4, iStart), _feature(iFeature) {}

  void OnScalar(int iField, const Token& iToken) override {
    if (iField == Name) return _name.Set(iToken, "name");
    if (iField == Magnitude) return _magnitude.Set(iToken, "magnitude");
    if (iField == Unit) return _unit.Set(iToken, "unit");
    Refuse(iField, iToken.at);
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if (iField != Values || iObject) Refuse(iField, iAt);
    // The columns of a table mostly have one length: room for as many values as the last one.
    if (auto* table = dynamic_cast<const ZORBCTableComponent*>(_feature.Get()))
      _values.reserve(
          static_cast<size_t>(std::max(0, table->GetNumberOfValues(table->GetNumberOfColumns()))));
    return Own(std::make_unique<ArrayContext>(
        [](bool, size_t iElementAt) -> std::unique_ptr<Context> {
          Fail(iElementAt, "a column value must be a number, a text or null");
        },
        [this](const Token& iToken) { Add(iToken); }));
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    const ZORString magnitude = _magnitude.set ? ZORString(_magnitude.text) : ZORString();
    if (!magnitude.IsEmpty()) CheckUnit(magnitude);
    for (size_t i = 0; i < _texts.size(); ++i) Store(_texts[i].View(), magnitude, _indexes[i]);
    if (magnitude.IsEmpty() && _firstFraction)
      Fail(*_firstFraction, "integer column " + ZORQuote(_name.text) + " holds integers or null");
    At(_start);
    _feature.Column(_name.text, magnitude, ZORUnicodeString(_unit.text), std::move(_values));
  }

 private:
  void Add(const Token& iToken) {
    if (iToken.kind == Token::Null) {
      _values.push_back(ZOREmptyCellValue);
    } else if (iToken.kind == Token::Number) {
      const double value = NumberOf(iToken);
      if (!_firstFraction && (value != std::trunc(value) || std::fabs(value) > INT_MAX))
        _firstFraction = iToken.at;
      Check(value, iToken.at);
      _values.push_back(value);
    } else if (iToken.kind == Token::String && _magnitude.set) {
      _values.push_back(0.0);
      Store(iToken, ZORString(_magnitude.text), _values.size() - 1);
    } else if (iToken.kind == Token::String) {
      _values.push_back(0.0);  // read once the magnitude is known; text holds its index
      _texts.emplace_back(Token{Token::String, false, iToken.text, iToken.at});
      _indexes.push_back(_values.size() - 1);
    } else {
      Fail(iToken.at, "a column value must be a number, a text or null");
    }
  }
  // A text value: converted in the magnitude (an integer column holds none).
  void Store(const Token& iToken, const ZORString& iMagnitude, size_t iIndex) {
    if (iMagnitude.IsEmpty())
      Fail(iToken.at, "integer column " + ZORQuote(_name.text) + " holds integers or null");
    const double value =
        QuantityOf(iToken, iMagnitude.str(), [this] { return "column " + ZORQuote(_name.text); });
    Check(value, iToken.at);
    _values[iIndex] = value;
  }
  void Check(double iValue, size_t iAt) const {
    if (iValue == ZOREmptyCellValue || iValue == -ZOREmptyCellValue)
      Fail(iAt, "the value " + ZORNveNumbersDisplay::RoundTrip(iValue) +
                    " is reserved for empty cells (column " + ZORQuote(_name.text) + ")");
  }
  void CheckUnit(const ZORString& iMagnitude) const {
    ZORINveMagnitude_var magnitude = ZORParmDictionary::FindMagnitude(iMagnitude);
    if (!magnitude) Fail(_magnitude.at, "unknown magnitude " + ZORQuote(iMagnitude.str()));
    if (_unit.set && !_unit.text.empty() &&
        !ZORParmDictionary::FindUnitSpelled(magnitude.get(), ZORUnicodeString(_unit.text)))
      Fail(_unit.at, "unknown unit " + ZORQuote(_unit.text) + " of magnitude " +
                         ZORQuote(iMagnitude.str()) + " (column " + ZORQuote(_name.text) +
                         "); its units are " + ZORParmDictionary::DescribeUnits(magnitude.get()));
  }

  ZORFeatureBuilder _feature;
  TextField _name, _magnitude, _unit;
  std::vector<double> _values;
  std::vector<KeptToken> _texts;  // texts read before the magnitude
  std::vector<size_t> _indexes;   // their places in _values
  // Offset of the first number that has a fraction or is too large for an integer column; unset if
  // there is none.
  std::optional<size_t> _firstFraction;
};

// --- features -----------------------------------------------------------------------------
const ObjectContext::Field kFeatureFields[] = {
    {"type", "a string"},          {"name", "a string"},         {"startup", "a string"},
    {"entity", "true or false"},   {"resourceFile", "a string"}, {"resourceName", "a string"},
    {"resourceOwner", "a string"}, {"attributes", "an array"},   {"columns", "an array"}};

class FeatureContext : public ObjectContext {
 public:
  enum {
    Type,
    Name,
    Startup,
    Entity,
    ResourceFile,
    ResourceName,
    ResourceOwner,
    Attributes,
    Columns
  };
  FeatureContext(Env& iEnv, Creator iCreate, size_t iStart)
      : ObjectContext(iEnv, iCreate.how == Creator::Startup ? "a startup" : "a feature",
                      kFeatureFields, 9, iStart),
        _create(std::move(iCreate)) {}

  void OnScalar(int iField, const Token& iToken) override {
    switch (iField) {
      case Type:
        _type.Set(iToken, "type");
        break;
      case Name:
        _name.Set(iToken, "name");
        break;
      case Startup:
        _startup.Set(iToken, "startup");
        break;
      case Entity:
        _entity = FlagOf(iToken, "entity");
        break;
      case ResourceFile:
        _resourceFile.Set(iToken, "resourceFile");
        break;
      case ResourceName:
        _resourceName.Set(iToken, "resourceName");
        break;
      case ResourceOwner:
        _resourceOwner.Set(iToken, "resourceOwner");
        break;
      default:
        Refuse(iField, iToken.at);
    }
    if (_type.set && _name.set && !_feature) Create();
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if ((iField != Attributes && iField != Columns) || iObject) Refuse(iField, iAt);
    if (!_feature) {
      Token found[2];
      if (!_env.Peek(_start, {"type", "name"}, found)) {
        _deferred.emplace_back(iField, iAt);  // read once the type and name are known
        return nullptr;
      }
      _type.Set(found[0], "type");
      _name.Set(found[1], "name");
      Create();
    }
    if (iField == Attributes) return &_attributes.emplace(_env, *_feature, "an attribute");
    return Own(std::make_unique<ObjectArray<ColumnContext, ZORFeatureBuilder>>(_env, *_feature,
                                                                               "a column"));
  }
  void Close() override {
    if (!_type.set) Fail(_start, "'type' must be a string");
    if (!_name.set) Fail(_start, "'name' must be a string");
    if (!_feature) Create();
    if (_startup.set) {
      At(_startup.at);
      _feature->Startup(_startup.text);
    }
    _feature->Entity(_entity);
    if (_resourceFile.set) _feature->ResourceFile(_resourceFile.text);
    if (_resourceName.set) _feature->ResourceName(_resourceName.text);
    if (_resourceOwner.set) {
      At(_resourceOwner.at);
      _feature->ResourceOwner(_resourceOwner.text);
    }
    for (const auto& [field, at] : _deferred) Replay(field, at);
  }

 private:
  void Create() {
    // The feature belongs to its opening brace, although it is created further on, when the second
    // of type and name arrives.
    At(_start);
    _feature = _create(_env.builder, ZORString(_type.text), ZORUnicodeString(_name.text));
  }

  Creator _create;
  std::optional<ZORFeatureBuilder> _feature;
  std::optional<ObjectArray<AttributeContext, ZORFeatureBuilder>> _attributes;
  TextField _type, _name, _startup, _resourceFile, _resourceName, _resourceOwner;
  bool _entity = false;
  std::vector<std::pair<int, size_t>> _deferred;
};

// Defined here, where FeatureContext is complete; AttributeContext calls it through the
// declaration above.
std::unique_ptr<Context> MakeFeature(Env& iEnv, Creator iCreate, size_t iAt) {
  return std::make_unique<FeatureContext>(iEnv, std::move(iCreate), iAt);
}

std::unique_ptr<Context> MakeFeatures(Env& iEnv, Creator iCreate, const char* iWhat) {
  return std::make_unique<FeatureArray>(iEnv, std::move(iCreate), iWhat);
}

// --- declarations -------------------------------------------------------------------------
const ObjectContext::Field kTypeFields[] = {{"name", "a string"}, {"parent", "a string"}};

// Both fields are texts, so nested values are left to the refusal in ObjectContext. The type is
// handed over at Close, when it is known whether a parent was given.
class TypeContext : public ObjectContext {
 public:
  TypeContext(Env& iEnv, size_t iStart) : ObjectContext(iEnv, "a type", kTypeFields, 2, iStart) {}
  void OnScalar(int iField, const Token& iToken) override {
    (iField == 0 ? _name : _parent).Set(iToken, iField == 0 ? "name" : "parent");
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    At(_start);
    // A type without a parent field derives from ZORFeature; a parent given as "" is passed on as
    // it is.
    _env.builder.Type(_name.text, _parent.set ? ZORString(_parent.text) : ZORString("ZORFeature"));
  }

 private:
  TextField _name, _parent;
};

using EnumValues = std::vector<std::pair<std::string, std::string>>;
const ObjectContext::Field kEnumValueFields[] = {{"name", "a string"}, {"text", "a string"}};

// Appends to the list of the enumeration that holds it. The reference stays valid because that
// enumeration owns this context through its array.
class EnumValueContext : public ObjectContext {
 public:
  EnumValueContext(Env& iEnv, EnumValues& oValues, size_t iStart)
      : ObjectContext(iEnv, "an enumeration value", kEnumValueFields, 2, iStart),
        _values(oValues) {}
  void OnScalar(int iField, const Token& iToken) override {
    (iField == 0 ? _name : _text).Set(iToken, iField == 0 ? "name" : "text");
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    // Added at Close, so the values keep the order of the file. The text may be missing and is
    // then empty.
    _values.emplace_back(_name.text, _text.text);
  }

 private:
  EnumValues& _values;
  TextField _name, _text;
};

const ObjectContext::Field kEnumFields[] = {{"name", "a string"}, {"values", "an array"}};

// Collects the values and declares the enumeration in one call at Close, since its name may come
// after them. Without a values field the builder gets an empty list.
class EnumContext : public ObjectContext {
 public:
  EnumContext(Env& iEnv, size_t iStart)
      : ObjectContext(iEnv, "an enumeration", kEnumFields, 2, iStart) {}
  void OnScalar(int iField, const Token& iToken) override {
    if (iField != 0) Refuse(iField, iToken.at);
    _name.Set(iToken, "name");
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if (iField != 1 || iObject) Refuse(iField, iAt);
    return Own(std::make_unique<ArrayContext>(
        [this](bool iIsObject, size_t iValueAt) -> std::unique_ptr<Context> {
          if (!iIsObject) Fail(iValueAt, "an enumeration value must be a JSON object");
          return std::make_unique<EnumValueContext>(_env, _values, iValueAt);
        },
        [this](const Token& iToken) {
          if (iToken.kind != Token::String)
            Fail(iToken.at, "an enumeration value must be a JSON object");
          // A plain text is the short form of an object with just a name: "A" adds the same entry
          // as {"name": "A"}.
          _values.emplace_back(iToken.text, std::string());
        }));
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    At(_start);
    _env.builder.Enumeration(_name.text, _values);
  }

 private:
  TextField _name;
  EnumValues _values;
};

// The texts of a catalog: any keys, each with a string.
class MessagesContext : public Context {
 public:
  using Add = std::function<void(std::string_view, std::string_view, size_t)>;
  explicit MessagesContext(Add iAdd) : _add(std::move(iAdd)) {}
  void Key(std::string_view iKey, size_t) override { _key = iKey; }
  void Scalar(const Token& iToken) override {
    if (iToken.kind != Token::String)
      Fail(iToken.at, "the text of " + ZORQuote(_key) + " must be a string");
    _add(_key, iToken.text, iToken.at);
  }
  Context* Open(bool, size_t iAt) override {
    Fail(iAt, "the text of " + ZORQuote(_key) + " must be a string");
  }

 private:
  Add _add;
  std::string _key;
};

const ObjectContext::Field kCatalogFields[] = {{"name", "a string"}, {"messages", "an object"}};

class CatalogContext : public ObjectContext {
 public:
  CatalogContext(Env& iEnv, size_t iStart)
      : ObjectContext(iEnv, "a catalog", kCatalogFields, 2, iStart) {}
  void OnScalar(int iField, const Token& iToken) override {
    if (iField != 0) Refuse(iField, iToken.at);
    _name.Set(iToken, "name");
    for (const Message& m : _early) Define(m.key, m.text, m.at);
    _early.clear();
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if (iField != 1 || !iObject) Refuse(iField, iAt);
    return Own(std::make_unique<MessagesContext>(
        [this](std::string_view iKey, std::string_view iText, size_t iTextAt) {
          if (_name.set)
            Define(std::string(iKey), std::string(iText), iTextAt);
          else
            _early.push_back({std::string(iKey), std::string(iText), iTextAt});
        }));
  }
  void Close() override {
    if (!_name.set) Fail(_start, "'name' must be a string");
    if (!Seen(1)) Fail(_start, "catalog " + ZORQuote(_name.text) + " needs an object 'messages'");
  }

 private:
  struct Message {
    std::string key, text;
    size_t at;
  };
  void Define(const std::string& iKey, const std::string& iText, size_t iAt) {
    // Points at the message itself, so that an error names its line and not that of the catalog.
    At(iAt);
    _env.builder.Message(_name.text, iKey, ZORUnicodeString(iText));
  }
  TextField _name;
  std::vector<Message> _early;  // texts read before the catalog's name
};

const ObjectContext::Field kModelFields[] = {{"model", "a string"},    {"scale", "an integer"},
                                             {"types", "an array"},    {"enumerations", "an array"},
                                             {"catalogs", "an array"}, {"startups", "an array"},
                                             {"features", "an array"}, {"units", "a string"}};

class ModelContext : public ObjectContext {
 public:
  enum { Model, Scale, Types, Enumerations, Catalogs, Startups, Features, Units };
  ModelContext(Env& iEnv, size_t iStart)
      : ObjectContext(iEnv, "the model", kModelFields, 8, iStart) {}

  void Key(std::string_view iKey, size_t iAt) override {
    ObjectContext::Key(iKey, iAt);
    // Declarations (and the scale) after features read early: the features may depend on them.
    if (_env.readEarly && (iKey == "types" || iKey == "enumerations" || iKey == "scale"))
      throw ReadAgain();
  }

  void OnScalar(int iField, const Token& iToken) override {
    if (iField == Model) {
      _env.builder.Name(std::string(TextOf(iToken, "model")));
      return;
    }
    if (iField == Units) {
      const std::string name(TextOf(iToken, "units"));
      At(iToken.at);
      _env.builder.Units(name);
      return;
    }
    int scale = 0;
    if (iField != Scale || iToken.kind != Token::Number || !IntegerOf(iToken, scale))
      Refuse(iField, iToken.at);
    At(iToken.at);
    _env.builder.Scale(scale);
  }
  Context* OnOpen(int iField, bool iObject, size_t iAt) override {
    if (iObject || iField == Model || iField == Scale || iField == Units) Refuse(iField, iAt);
    Env& env = _env;
    switch (iField) {
      case Types:
        return Own(ObjectsOf(
            "a type", [&env](size_t iAt2) { return std::make_unique<TypeContext>(env, iAt2); }));
      case Enumerations:
        return Own(ObjectsOf("an enumeration", [&env](size_t iAt2) {
          return std::make_unique<EnumContext>(env, iAt2);
        }));
      case Catalogs:
        return Own(ObjectsOf("a catalog", [&env](size_t iAt2) {
          return std::make_unique<CatalogContext>(env, iAt2);
        }));
      default:
        break;
    }
    if (!_replaying && (!Seen(Types) || !Seen(Enumerations))) {
      if (!_env.mayReadEarly) {
        _deferred.emplace_back(iField, iAt);  // read once the declarations are
        return nullptr;
      }
      _env.readEarly = true;
    }
    const bool startups = iField == Startups;
    return Own(MakeFeatures(
        env, Creator{startups ? Creator::Startup : Creator::Top, {nullptr, nullptr}, ZORString()},
        startups ? "a startup" : "a feature"));
  }
  void Close() override {
    _replaying = true;
    for (const auto& [field, at] : _deferred) Replay(field, at);
  }

 private:
  bool _replaying = false;
  std::vector<std::pair<int, size_t>> _deferred;
};

// The whole text: one object.
class FileContext : public Context {
 public:
  explicit FileContext(Env& iEnv) : _env(iEnv) {}
  void Scalar(const Token& iToken) override {
    Fail(iToken.at, "a model file holds one JSON object");
  }
  Context* Open(bool iObject, size_t iAt) override {
    if (!iObject) Fail(iAt, "a model file holds one JSON object");
    // Its reader lives as long as the FileContext in LoadText, which covers the whole parse and
    // the replays within it.
    return Own(std::make_unique<ModelContext>(_env, iAt));
  }

 private:
  Env& _env;
};

std::string Located(const std::string& iFile, std::string_view iText, const ZORModelError& iError) {
  // Errors that belong to no place in the text give "file: message"; the others give "file:line:
  // message".
  if (iError.GetOffset() == ZORModelError::kNoOffset) return iFile + ": " + iError.what();
  return iFile + ":" + std::to_string(zormodel::LineOf(iText, iError.GetOffset())) + ": " +
         iError.what();
}

// The model of iText. iReadEarly: features may be read before the declarations; then
// ReadAgain, or any failure, says that the text must be loaded again without.
std::unique_ptr<ZORModel> Build(std::string_view iText, bool iDefineMessages, bool iReadEarly) {
  ZORModelBuilder builder;
  Env env{iText, builder, iReadEarly};
  try {
    FileContext file(env);
    const size_t start = iText.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;  // a byte-order mark
    Parse(env, start, file, true);
    return builder.Build(iDefineMessages);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    if (env.readEarly) throw ReadAgain();
    throw;
  }
}

// Loads iText, which a NUL must follow (the reader's stream stops there).
std::unique_ptr<ZORModel> LoadText(std::string_view iText, const std::string& iFileName,
                                   std::string& oError, bool iDefineMessages) {
  try {
    try {
      return Build(iText, iDefineMessages, true);
    } catch (const ReadAgain&) {
      return Build(iText, iDefineMessages, false);
    }
  } catch (const ZORModelError& e) {
    oError = Located(iFileName, iText, e);
  } catch (const std::bad_alloc&) {
    oError = iFileName + ": not enough memory to load the model";
  } catch (const std::exception& e) {
    oError = iFileName + ": " + e.what();
  }
  return nullptr;
}

}  // namespace

// =============================================================================================
std::unique_ptr<ZORModel> ZORModel::LoadFromText(const std::string& iText,
                                                 const std::string& iFileName, std::string& oError,
                                                 bool iDefineMessages) {
  // std::string keeps a NUL after its last character, which is what LoadText asks for.
  return LoadText(iText, iFileName, oError, iDefineMessages);
}

std::unique_ptr<ZORModel> ZORModel::Load(const std::string& iPath, std::string& oError) {
  zormodel::FileText text;
  // ReadFile runs outside LoadText and its handlers, so running out of memory while reading the
  // file is caught here, with a message of its own.
  try {
    if (!zormodel::ReadFile(iPath, text, oError)) return nullptr;
  } catch (const std::bad_alloc&) {
    oError = iPath + ": not enough memory to read the file";
    return nullptr;
  }
  // The view refers to the local text, which lasts until LoadText has returned. Messages are asked
  // for here; LoadFromText leaves that choice to its caller.
  return LoadText(text.View(), iPath, oError, true);
}
