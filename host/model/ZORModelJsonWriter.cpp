// Writing JSON model files: the text of a model and the safe save.
//
// The text of a model, and the safe save (temporary file, flush to disk, rename) after checking
// that the text loads back to the same model.
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ZORModel.h"
#include "ZORModelJson_p.h"
#include "ZORSystem.h"

namespace {

// Turns a model into JSON text, and saves it only once that text has loaded back equal to the
// model. The writer goes through the catalog first (types, enumerations, messages, startups) and
// then the root features, appending to one string; a feature, its attributes and their values call
// one another recursively for nested features. The feature being written is kept in a shared
// field, so that an error thrown at depth can say where it arose. Saving turns those errors into a
// message before the file on disk is touched.
const char* KindName(const ZORISpecAttrKey& iKey) {
  switch (iKey.GetType()) {
    case tk_double:
      return "double";
    case tk_integer:
      return "integer";
    case tk_string:
      return "string";
    case tk_boolean:
      return "boolean";
    case tk_component:
      return "component";
    case tk_specobject:
      return "specobject";
    case tk_list:
      return iKey.GetElementType() == tk_string       ? "strings"
             : iKey.GetElementType() == tk_specobject ? "specobjects"
                                                      : "components";
    default:
      return nullptr;
  }
}

// --- numbers as text ----------------------------------------------------------------------
// ZORNveNumbersDisplay::RoundTrip written in place: the shortest digits that read back as the
// value, in fixed notation for decimal exponents -5..15, else in scientific notation.

constexpr double kPow10[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                             1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The powers of ten that are exact doubles.
constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr size_t kNumberRoom = 64;  // bytes a number may write past where it starts

// The eight decimal digits of iValue < 10^8 as byte values, the first in the lowest byte.
[[gnu::always_inline]] inline uint64_t EightDigits(uint64_t iValue) {
  uint64_t v = iValue / 10000 | (iValue % 10000) << 32;
  uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Fu;  // each half / 100
  v = q | (v - q * 100) << 16;
  q = ((v * 103) >> 10) & 0x000F000F000F000Fu;  // each quarter / 10
  return q | (v - q * 10) << 8;
}

// Fixed notation of digit characters (the first in the lowest byte): iFirst the index of the
// leading one, iLast of the last non-zero one, iUnits of the one that weighs 1. Writes whole
// words: the room after the text is scratch.
template <class Word>
[[gnu::always_inline]] inline char* Layout(char* p, Word iDigits, int iFirst, int iLast,
                                           int iUnits) {
  const Word digits = iDigits >> (8 * iFirst);
  if (iFirst <= iUnits) {
    const int whole = iUnits + 1 - iFirst;
    std::memcpy(p, &digits, sizeof digits);
    if (iLast <= iUnits) return p + whole;
    const Word fraction = digits >> (8 * whole);
    std::memcpy(p + whole + 1, &fraction, sizeof fraction);
    p[whole] = '.';
    return p + whole + 1 + (iLast - iUnits);
  }
  std::memcpy(p, "0.000000", 8);
  p += 1 + iFirst - iUnits;
  std::memcpy(p, &digits, sizeof digits);
  return p + iLast + 1 - iFirst;
}

// More than 15 digits, or outside the fixed range: as RoundTrip does it.
[[gnu::noinline]] char* WriteRoundTripSlowly(char* p, double iValue) {
  char* const start = p;
  auto [end, ec] = std::to_chars(p, p + kNumberRoom, iValue, std::chars_format::scientific);
  if (ec != std::errc()) return std::copy_n("nan", 3, start);
  const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<size_t>(end - p)));
  int exponent = 0;
  if (e) std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  if (exponent < -5 || exponent > 15) return end;
  auto [fixed, fixedEc] =
      std::to_chars(start, start + kNumberRoom, iValue, std::chars_format::fixed);
  return fixedEc == std::errc() ? fixed : end;
}

[[gnu::always_inline]] inline char* WriteRoundTrip(char* p, double iValue) {
  const double a = std::fabs(iValue);
  if (a >= 1e-5 && a < 1e15) {
    // E: the decimal exponent of a, or one more when a is the double just below a power of
    // ten. Digits m of a at a fixed count (8, then 15) that read back as a are the only ones
    // of that count that do (their spacing is wider than a's rounding interval), so with
    // their trailing zeros dropped they are the shortest digits.
    uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int binary = static_cast<int>(bits >> 52) - 1023;  // a in [2^binary, 2^(binary+1))
    int E = std::max(-5, (binary * 1233) >> 12);             // floor(log10(2^binary))
    if (E < 14 && a >= kPow10[E + 6]) ++E;
    constexpr uint64_t kZeros = 0x3030303030303030u;
    if (E <= 7) {
      const double scale = kExact10[7 - E];
      const auto m = static_cast<int64_t>(a * scale + 0.5);
      // Both exact: the quotient is what the digits read back as.
      if (m < 100000000 && static_cast<double>(m) / scale == a) {
        const uint64_t digits = EightDigits(static_cast<uint64_t>(m));  // index i weighs 10^(E-i)
        if (iValue < 0) *p++ = '-';
        return Layout(p, digits | kZeros, __builtin_ctzll(digits) / 8,
                      (63 - __builtin_clzll(digits)) / 8, E);
      }
    }
    const double scale = kExact10[14 - E];
    const auto m = static_cast<int64_t>(a * scale + 0.5);
    if (static_cast<double>(m) / scale == a) {
      // Sixteen digits, index i weighing 10^(E+1-i).
      const uint64_t high = EightDigits(static_cast<uint64_t>(m) / 100000000);
      const uint64_t low = EightDigits(static_cast<uint64_t>(m) % 100000000);
      const int first = high ? __builtin_ctzll(high) / 8 : 8 + __builtin_ctzll(low) / 8;
      const int last = low ? 8 + (63 - __builtin_clzll(low)) / 8 : (63 - __builtin_clzll(high)) / 8;
      if (iValue < 0) *p++ = '-';
      return Layout(p, static_cast<unsigned __int128>(low | kZeros) << 64 | (high | kZeros), first,
                    last, E + 1);
    }
  } else if (iValue == 0) {
    if (std::signbit(iValue)) *p++ = '-';
    *p++ = '0';
    return p;
  }
  return WriteRoundTripSlowly(p, iValue);
}

// Reads iText back as the model reader reads a column's values: true when it is exactly the
// values iValues[0..iCount) with ", " between them (and before the first when iFollows), each
// reading as its value without being refused (a number reserved for empty cells; in an integer
// column, a fraction or a value past the range of int).
bool ReadsBack(std::string_view iText, const double* iValues, size_t iCount, bool iFollows,
               bool iIntegers) {
  const char* s = iText.data();
  const char* const end = s + iText.size();
  auto digit = [&] { return s < end && static_cast<unsigned>(*s - '0') < 10; };
  for (size_t i = 0; i < iCount; ++i) {
    if (i > 0 || iFollows) {
      if (end - s < 2 || s[0] != ',' || s[1] != ' ') return false;
      s += 2;
    }
    if (end - s >= 4 && std::memcmp(s, "null", 4) == 0) {
      if (iValues[i] != ZOREmptyCellValue) return false;
      s += 4;
      continue;
    }
    const char* const start = s;
    const bool negative = s < end && *s == '-';
    s += negative;
    uint64_t digits = 0;
    int count = 0, exponent = 0;  // significant digits; the power of ten digits is scaled by
    if (!digit()) return false;
    if (*s == '0')
      ++s;
    else
      for (; digit(); ++s, ++count) digits = digits * 10 + static_cast<unsigned>(*s - '0');
    if (s < end && *s == '.') {
      ++s;
      if (!digit()) return false;
      for (; digit(); ++s, --exponent) {
        digits = digits * 10 + static_cast<unsigned>(*s - '0');
        if (digits) ++count;
      }
    }
    if (s < end && (*s == 'e' || *s == 'E')) {
      ++s;
      if (s < end && (*s == '+' || *s == '-')) ++s;
      if (!digit()) return false;
      while (digit()) ++s;
      count = INT_MAX;  // left to the library
    }
    double read = 0.0;
    if (count <= 15 && exponent >= -22) {
      // Both exact: the quotient is the correctly rounded value of the text.
      read = static_cast<double>(digits) / kExact10[-exponent];
      if (negative) read = -read;
    } else {
      auto [ptr, ec] = std::from_chars(start, s, read);
      if (ec != std::errc() || ptr != s) return false;
    }
    if (read != iValues[i] || !std::isfinite(read) || read == ZOREmptyCellValue ||
        read == -ZOREmptyCellValue)
      return false;
    if (iIntegers && (read != std::trunc(read) || std::fabs(read) > INT_MAX)) return false;
  }
  return s == end;
}

// A column whose values did not read back: the save falls back to the whole model's text,
// loaded back and compared, which names the difference.
struct NotReadBack {};

// A save on its way to the temporary file beside its target: the model's text outside the
// table columns, which stays whole to be loaded back, and between its pieces the columns'
// values in blocks, each read back before it is sent. A failure to create or write the file
// is kept for Commit: a model that would not load back is said first.
class SaveStream {
 public:
  static constexpr size_t kBlock = 4096;  // values formatted and read back at once
  static constexpr size_t kFlushAt = size_t{1} << 20;

  explicit SaveStream(const std::string& iPath)
      : _path(iPath),
        _file(ZORUnicodeString(iPath)),
        _buffer(new char[kFlushAt + kBlock * (kNumberRoom + 2)]) {
    std::string ignored;
    _failed = FAILED(_file.Open(ignored));
  }

  // The skeleton up to its end, then the values of a column; iFormat writes a block.
  template <class Format>
  void Column(std::string_view iSkeleton, const std::vector<double>& iValues, bool iIntegers,
              const Format& iFormat) {
    Send(iSkeleton.substr(_sent));
    _sent = iSkeleton.size();
    for (size_t b = 0; b < iValues.size(); b += kBlock) {
      const size_t n = std::min(kBlock, iValues.size() - b);
      char* const start = _buffer.get() + _used;
      char* const end = iFormat(start, iValues.data() + b, n, b > 0);
      if (!ReadsBack(std::string_view(start, static_cast<size_t>(end - start)), iValues.data() + b,
                     n, b > 0, iIntegers))
        throw NotReadBack();
      _used += static_cast<size_t>(end - start);
      if (_used >= kFlushAt) Flush();
    }
  }
  void Finish(std::string_view iSkeleton) {
    Send(iSkeleton.substr(_sent));
    _sent = iSkeleton.size();
    Flush();
  }
  bool Commit(std::string& oError) {
    std::string ignored;
    if (!_failed && SUCCEEDED(_file.Commit(ignored))) return true;
    oError = zormodel::ReplacingFileError(_path, _file);
    return false;
  }

 private:
  void Send(std::string_view iText) {
    if (iText.size() <= kFlushAt - std::min(_used, kFlushAt)) {
      std::memcpy(_buffer.get() + _used, iText.data(), iText.size());
      _used += iText.size();
      return;
    }
    Flush();
    Write(iText);
  }
  void Flush() {
    Write(std::string_view(_buffer.get(), _used));
    _used = 0;
  }
  void Write(std::string_view iText) {
    std::string ignored;
    if (!_failed && !iText.empty()) _failed = FAILED(_file.Write(iText, ignored));
  }

  std::string _path;
  ZORSysReplacingFile _file;
  std::unique_ptr<char[]> _buffer;
  size_t _used = 0;  // bytes in _buffer
  size_t _sent = 0;  // bytes of the skeleton sent
  bool _failed = false;
};

class Writer {
 public:
  // With iSave, the plain columns' values go to it, not into the text.
  explicit Writer(const ZORModel& iModel, SaveStream* iSave = nullptr)
      : _model(iModel), _save(iSave) {}

  // The columns whose values went to the save stream, by table and 1-based column.
  const zormodel::ColumnSet& GetColumnsApart() const { return _apart; }

  std::string Text() {
    _out = "{\n";
    if (!_model.GetName().empty()) _out += "  \"model\": " + Str(_model.GetName()) + ",\n";
    if (!_model.GetUnitSystem().empty())
      _out += "  \"units\": " + Str(_model.GetUnitSystem()) + ",\n";
    if (_model.GetScale() != ZORNveScaleNormal)
      _out += "  \"scale\": " + std::to_string(_model.GetScale()) + ",\n";
    Types();
    Enumerations();
    Catalogs();
    _out += "  \"startups\": [";
    Features(_model.GetCatalog()->GetStartups(), "    ");
    _out += "],\n  \"features\": [";
    Features(_model.GetRootFeatures(), "    ");
    _out += "]\n}\n";
    return std::move(_out);
  }

 private:
  // A JSON string; a text that is not UTF-8 cannot be written faithfully.
  std::string Str(std::string_view iText) const {
    size_t bad = 0;
    if (!zormodel::IsValidUtf8(iText, bad))
      throw ZORModelError("the text " + ZORQuote(iText) + " is not valid UTF-8" + Where());
    std::string json = "\"";
    for (char c : iText) {
      switch (c) {
        case '"':
          json += "\\\"";
          break;
        case '\\':
          json += "\\\\";
          break;
        case '\n':
          json += "\\n";
          break;
        case '\t':
          json += "\\t";
          break;
        case '\r':
          json += "\\r";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            json += "\\u00";
            json += kHex[(c >> 4) & 15];
            json += kHex[c & 15];
          } else {
            json += c;
          }
      }
    }
    return json + "\"";
  }
  std::string Num(double iValue) const {
    if (!std::isfinite(iValue)) throw ZORModelError("a value is not a finite number" + Where());
    return ZORNveNumbersDisplay::RoundTrip(iValue);
  }
  // A double as the user wrote it (iText, while it reads back to iValue), else in the unit
  // the model's unit system gives its magnitude ("12 mm"), else in SI as a number.
  std::string Quantity(double iValue, const ZORString& iMagnitude, const std::string& iText) const {
    const std::string number = Num(iValue);
    ZORINveMagnitude_var magnitude =
        iMagnitude == "Real" ? nullptr : ZORParmDictionary::FindMagnitude(iMagnitude);
    double back = 0.0;
    if (!iText.empty() && ZORParmDictionary::ParseQuantity(iText, magnitude.get(), back) &&
        back == iValue)
      return Str(iText);
    if (_model.GetUnitSystem().empty() || !magnitude) return number;
    ZORINveUnit_var unit =
        ZORNveUnitSystems::GetUnit(ZORString(_model.GetUnitSystem()), magnitude->GetName());
    if (!unit || unit->GetSymbol().IsEmpty()) return number;
    return Str(ZORNveNumbersDisplay::SaveInUnit(iValue, unit.get()));
  }
  std::string Where() const {
    return _feature ? " (feature " + ZORQuote(_model.GetPath(_feature).str()) + ")" : std::string();
  }
  std::string PathTo(const ZORSpecObject* iTarget) const {
    ZORString path = _model.GetPath(iTarget);
    if (path.IsEmpty())
      throw ZORModelError("a reference to " +
                          ZORQuote(iTarget ? iTarget->GetName().str() : std::string()) +
                          ", which is not in the model" + Where());
    return Str(path.str());
  }

  void Types() {
    _out += "  \"types\": [";
    // Holds what goes before the next entry: a line break for the first, a comma and line break
    // from the second on. An empty list thus gives [] with no stray comma.
    const char* separator = "\n";
    for (const std::string& t : _model.GetCatalog()->GetDeclaredTypes()) {
      _out += separator + std::string("    { \"name\": ") + Str(t) +
              ", \"parent\": " + Str(_model.GetCatalog()->GetParentType(t).str()) + " }";
      separator = ",\n";
    }
    _out += "],\n";
  }

  void Enumerations() {
    _out += "  \"enumerations\": [";
    const char* separator = "\n";
    for (const std::string& name : _model.GetCatalog()->GetEnumerationNames()) {
      ZORIEnumere_var e = _model.GetCatalog()->FindEnumeration(name);
      _out += separator + std::string("    { \"name\": ") + Str(name) + ", \"values\": [";
      // These lists count from 1, so the loop runs up to and including GetSize(), and the comma
      // starts at i > 1.
      for (int i = 1; i <= e->GetSize(); ++i)
        _out += std::string(i > 1 ? ",\n" : "\n") +
                "        { \"name\": " + Str(e->GetValueNames()[i].str()) +
                ", \"text\": " + Str(e->GetValueTexts()[i].str()) + " }";
      _out += " ] }";
      separator = ",\n";
    }
    _out += "],\n";
  }

  // Messages are grouped by catalog, with the catalogs in order of first appearance: messages of
  // A, B, A are written as A with two messages, then B with one. The separate order list is needed
  // because an unordered_map has no dependable order, and the text would otherwise vary.
  void Catalogs() {
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<const ZORModelMessage*>> byCatalog;
    for (const ZORModelMessage& m : _model.GetMessages()) {
      auto& messages = byCatalog[m.catalog];
      // An empty group means the catalog is new, so this test must come before the push_back
      // below. The stored pointers refer to the model's messages and are used after this loop.
      if (messages.empty()) order.push_back(m.catalog);
      messages.push_back(&m);
    }
    _out += "  \"catalogs\": [";
    for (size_t c = 0; c < order.size(); ++c) {
      _out += (c ? ",\n" : "\n") + std::string("    { \"name\": ") + Str(order[c]) +
              ", \"messages\": {";
      const auto& messages = byCatalog[order[c]];
      for (size_t i = 0; i < messages.size(); ++i)
        _out += (i ? ",\n" : "\n") + std::string("        ") + Str(messages[i]->key) + ": " +
                Str(messages[i]->text);
      _out += " } }";
    }
    _out += "],\n";
  }

  // Writes what stands between the brackets; the caller writes the brackets themselves. The final
  // line break is added only for a non-empty list, so an empty one stays [].
  void Features(const std::vector<ZORVar<ZORSpecObject>>& iFeatures, const std::string& iIndent) {
    for (size_t i = 0; i < iFeatures.size(); ++i) {
      _out += (i ? ",\n" : "\n") + iIndent;
      Feature(*iFeatures[i], iIndent);
    }
    if (!iFeatures.empty()) _out += "\n  ";
  }

  void Feature(const ZORSpecObject& iFeature, const std::string& iIndent) {
    // Features nest through Object and List, so the outer one is put back at the end: errors in
    // its remaining attributes must name it and not the nested feature just finished.
    const ZORSpecObject* outer = _feature;
    _feature = &iFeature;
    _out += "{ \"type\": " + Str(iFeature.GetTypeName().str()) +
            ", \"name\": " + Str(iFeature.GetName().str());
    Identity(iFeature);
    const auto* table = dynamic_cast<const ZORBCTableComponent*>(&iFeature);
    ZORListValZORISpecAttrKey_var keys;
    iFeature.ListAttrKeys(keys);
    bool first = true;
    for (const auto& key : keys) {
      const ZORString name = key->GetName().ConvertToString();
      if (table && name == "Values") continue;  // the column objects come with the columns
      // The "attributes" array is opened by the first key actually written. A feature without
      // keys, or a table whose only key is "Values", gets no array, and first then also suppresses
      // the closing bracket.
      _out += first ? ",\n" + iIndent + "  \"attributes\": [\n" : std::string(",\n");
      _out += iIndent + "    ";
      Attribute(iFeature, *key, name, iIndent + "    ");
      first = false;
    }
    if (!first) _out += " ]";
    if (table) Columns(*table, iIndent);
    _out += " }";
    _feature = outer;
  }

  void Identity(const ZORSpecObject& iFeature) {
    if (ZORISpecObject_var reference = iFeature.GetReferenceObject()) {
      const ZORString name = reference->GetName().ConvertToString();
      ZORVar<ZORSpecObject> startup = _model.GetCatalog()->FindStartup(name);
      if (!startup || static_cast<ZORISpecObject*>(startup.get()) != reference.get())
        throw ZORModelError("the startup " + ZORQuote(name.str()) + " is not in the model" +
                            Where());
      _out += ", \"startup\": " + Str(name.str());
    }
    if (iFeature.IsEntity()) _out += ", \"entity\": true";
    if (!iFeature.GetResourceFile().IsEmpty())
      _out += ", \"resourceFile\": " + Str(iFeature.GetResourceFile().str());
    if (!iFeature.GetOwnResourceName().IsEmpty())
      _out += ", \"resourceName\": " + Str(iFeature.GetOwnResourceName().str());
    if (ZORISpecObject_var owner = iFeature.GetResourceOwnerObject())
      _out += ", \"resourceOwner\": " + PathTo(dynamic_cast<ZORSpecObject*>(owner->GetImpl()));
  }

  void Attribute(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
                 const std::string& iIndent) {
    const char* kind = KindName(iKey);
    if (!kind) throw ZORModelError("attribute " + ZORQuote(iName.str()) + " has no kind" + Where());
    _out += "{ \"name\": " + Str(iName.str()) + ", \"kind\": \"" + kind + "\"";
    ZORINveParm_var parm;
    const bool scalar = SUCCEEDED(iFeature.GetScalarParm(iName, parm)) && parm;
    if (iKey.GetType() == tk_double && iKey.GetParmTypeName() != "Real")
      _out += ", \"magnitude\": " + Str(iKey.GetParmTypeName().str());
    ZORIEnumere_var enumeration = iKey.GetType() == tk_integer ? iKey.GetEnumeration() : nullptr;
    if (enumeration) _out += ", \"enumeration\": " + Str(enumeration->GetName().str());
    if (scalar && parm->IsDrivenByFormula()) _out += ", \"formula\": true";
    _out += ", \"value\": ";
    Value(iFeature, iKey, iName, enumeration.get(), iIndent);
    _out += " }";
  }

  void Value(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
             const ZORIEnumere* iEnumeration, const std::string& iIndent) {
    switch (iKey.GetType()) {
      case tk_double: {
        double v = 0.0;
        iFeature.GetDouble(iName, v);
        _out += Quantity(v, iKey.GetParmTypeName(), iFeature.GetDoubleText(iName));
        return;
      }
      case tk_integer: {
        int v = 0;
        iFeature.GetInteger(iName, v);
        _out += iEnumeration && v >= 1 && v <= iEnumeration->GetSize()
                    ? Str(iEnumeration->GetValueNames()[v].str())
                    : std::to_string(v);
        return;
      }
      case tk_boolean: {
        bool v = false;
        iFeature.GetBoolean(iName, v);
        _out += v ? "true" : "false";
        return;
      }
      case tk_string: {
        ZORUnicodeString v;
        iFeature.GetString(iName, v);
        _out += Str(v.str());
        return;
      }
      case tk_component:
      case tk_specobject:
        return Object(iFeature, iName, iIndent);
      case tk_list:
        return List(iFeature, iKey, iName, iIndent);
      default:
        return;
    }
  }

  // A held feature is written in place, a reference as the path of the feature it refers to.
  void Object(const ZORSpecObject& iFeature, const ZORString& iName, const std::string& iIndent) {
    if (const ZORSpecObject* held = iFeature.GetHeldObject(iName)) {
      // Relies on Attribute having just appended the blank; with anything else at the end of _out,
      // a needed character would be lost.
      _out.pop_back();  // the blank after "value":
      _out += "\n" + iIndent + "  ";
      Feature(*held, iIndent + "  ");
      return;
    }
    ZORISpecObject_var object;
    iFeature.GetSpecObject(iName, object);
    _out += object ? PathTo(dynamic_cast<ZORSpecObject*>(object->GetImpl())) : "null";
  }

  // Strings are written on one line. Components and spec objects are both written in place as full
  // features, unlike a single spec object, which may be written as a path.
  void List(const ZORSpecObject& iFeature, const ZORISpecAttrKey& iKey, const ZORString& iName,
            const std::string& iIndent) {
    _out += "[";
    if (iKey.GetElementType() == tk_string) {
      ZORListValZORString texts;
      iFeature.GetListString(iName, texts);
      for (int i = 1; i <= texts.Size(); ++i) _out += (i > 1 ? ", " : "") + Str(texts[i].str());
      _out += "]";
      return;
    }
    ZORListValZORISpecObject_var objects;
    iFeature.GetListObjects(iName, objects);
    for (int i = 1; i <= objects.Size(); ++i) {
      _out += (i > 1 ? ",\n" : "\n") + iIndent + "  ";
      Feature(*dynamic_cast<ZORSpecObject*>(objects[i]->GetImpl()), iIndent + "  ");
    }
    _out += " ]";
  }

  void Columns(const ZORBCTableComponent& iTable, const std::string& iIndent) {
    ZORListValZORString names;
    iTable.GetColumnAttributeNames(names);
    _out += ",\n" + iIndent + "  \"columns\": [";
    for (int c = 1; c <= names.Size(); ++c) {
      ZORString magnitude;
      ZORUnicodeString unit;
      iTable.GetColumnMagnitudeName(c, magnitude);
      iTable.GetDeclaredColumnUnit(c, unit);
      _out += (c > 1 ? ",\n" : "\n") + iIndent + "    { \"name\": " + Str(names[c].str());
      if (!magnitude.IsEmpty()) _out += ", \"magnitude\": " + Str(magnitude.str());
      if (!unit.IsEmpty()) _out += ", \"unit\": " + Str(unit.str());
      _out += ", \"values\": [";
      // In a model that names its unit system, values are written in the unit the column
      // declares, else in the system's unit ("20 degC"); otherwise as SI numbers.
      ZORINveUnit_var shown;
      if (!_model.GetUnitSystem().empty() && !magnitude.IsEmpty()) {
        ZORINveMagnitude_var m = ZORParmDictionary::FindMagnitude(magnitude);
        shown = unit.IsEmpty()
                    ? ZORNveUnitSystems::GetUnit(ZORString(_model.GetUnitSystem()), magnitude)
                    : ZORParmDictionary::FindUnitSpelled(m.get(), unit);
        if (shown && shown->GetSymbol().IsEmpty()) shown = nullptr;
      }
      const std::vector<double>& values = *iTable.GetStoredColumn(c);
      if (shown) {
        bool first = true;
        for (double v : values) {
          if (!first) _out += ", ";
          first = false;
          if (v == ZOREmptyCellValue)
            _out += "null";
          else if (std::isfinite(v))
            _out += Str(ZORNveNumbersDisplay::SaveInUnit(v, shown.get()));
          else
            _out += Num(v);
        }
      } else {
        PlainValues(values, magnitude.IsEmpty());
        if (_save) _apart.insert({&iTable, c});
      }
      _out += "] }";
    }
    _out += " ]";
  }

  // Numbers (integers in an integer column) and nulls, formatted a block at a time.
  void PlainValues(const std::vector<double>& iValues, bool iIntegers) {
    auto format = [&](char* p, const double* iBlock, size_t iCount, bool iFollows) {
      for (size_t i = 0; i < iCount; ++i) {
        if (i > 0 || iFollows) p = std::copy_n(", ", 2, p);
        const double v = iBlock[i];
        if (v == ZOREmptyCellValue)
          p = std::copy_n("null", 4, p);
        else if (iIntegers)
          p = std::to_chars(p, p + kNumberRoom, static_cast<long long>(v)).ptr;
        else if (std::isfinite(v))
          p = WriteRoundTrip(p, v);
        else
          Num(v);  // throws
      }
      return p;
    };
    if (_save) return _save->Column(_out, iValues, iIntegers, format);
    constexpr size_t kBlock = SaveStream::kBlock;
    for (size_t b = 0; b < iValues.size(); b += kBlock) {
      const size_t n = std::min(kBlock, iValues.size() - b);
      const size_t used = _out.size();
      _out.resize(used + n * (kNumberRoom + 2));
      char* const start = _out.data() + used;
      _out.resize(used + static_cast<size_t>(format(start, iValues.data() + b, n, b > 0) - start));
    }
  }

  const ZORModel& _model;
  SaveStream* _save;
  zormodel::ColumnSet _apart;
  const ZORSpecObject* _feature = nullptr;  // the feature being written, for messages
  std::string _out;
};

// The whole text, loaded back and compared before it is written.
bool SaveWholeText(const ZORModel& iModel, const std::string& iPath, std::string& oError) {
  std::string text;
  try {
    text = iModel.SaveToText();
    std::string error;
    std::unique_ptr<ZORModel> reloaded = ZORModel::LoadFromText(text, iPath, error, false);
    if (!reloaded) throw ZORModelError("its text would not load back: " + error);
    std::vector<std::string> differences = ZORModel::Compare(iModel, *reloaded, 1);
    if (!differences.empty())
      throw ZORModelError("its text would load back a different model: " + differences.front());
  } catch (const ZORModelError& e) {
    oError = iPath + ": cannot save the model: " + e.what();
    return false;
  } catch (const std::bad_alloc&) {
    oError = iPath + ": not enough memory to save the model";
    return false;
  }
  return zormodel::WriteFileSafely(iPath, text, oError);
}

}  // namespace

// =============================================================================================
std::string ZORModel::SaveToText() const {
  return Writer(*this).Text();
}

// The values of plain table columns are streamed to the file and read back block by block; the
// rest of the text is loaded back and compared, those columns' values aside. Anything that
// does not read back sends the save the long way (the whole text loaded back and compared),
// which says what differs.
bool ZORModel::Save(const std::string& iPath, std::string& oError) const {
  try {
    SaveStream stream(iPath);
    Writer writer(*this, &stream);
    const std::string skeleton = writer.Text();
    stream.Finish(skeleton);
    std::string error;
    std::unique_ptr<ZORModel> reloaded = LoadFromText(skeleton, iPath, error, false);
    if (reloaded &&
        zormodel::CompareExceptColumns(*this, *reloaded, 1, writer.GetColumnsApart()).empty())
      return stream.Commit(oError);
  } catch (const NotReadBack&) {
  } catch (const ZORModelError& e) {
    oError = iPath + ": cannot save the model: " + e.what();
    return false;
  } catch (const std::bad_alloc&) {
    oError = iPath + ": not enough memory to save the model";
    return false;
  }
  return SaveWholeText(*this, iPath, oError);
}
