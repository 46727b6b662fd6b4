// Message and resource catalogs: reading catalog files, lookup and parameter substitution.
#include "ZORCatalog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>

#ifndef QEL_DEFAULT_RESOURCE_PATH
#define QEL_DEFAULT_RESOURCE_PATH ""
#endif

namespace {

using Entries = std::unordered_map<std::string, std::string>;

// The two maps stay apart so that a definition in memory shadows a file entry whichever of them
// arrives first. Defining one key leaves the other keys of the file reachable.
struct Catalog {
  Entries defined;  // in memory, take precedence
  Entries file;     // read from the catalog file
  // Means that loading was attempted, not that it succeeded: a missing or unreadable file is not
  // tried again until Reset drops the catalog.
  bool loaded = false;
};

enum class Kind { Message, Resource };

// State shared by all the static entry points. Messages and resources have separate maps, so the
// same catalog name can exist in both without mixing keys. A Catalog reference stays valid while
// other catalogs are added, because unordered_map does not move its elements on a rehash.
struct Store {
  std::unordered_map<std::string, Catalog> messages;
  std::unordered_map<std::string, Catalog> resources;
  std::vector<ZORCatalogError> errors;

  std::unordered_map<std::string, Catalog>& Catalogs(Kind iKind) {
    return iKind == Kind::Message ? messages : resources;
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

void ReportError(std::string iFile, int iLine, std::string iMessage) {
  ZORCatalogError error{std::move(iFile), iLine, std::move(iMessage)};
  // Must come before the push_back, which moves the strings out of error.
  std::fprintf(stderr, "catalog error: %s\n", error.ToString().c_str());
  TheStore().errors.push_back(std::move(error));
}

// A catalog name is a plain file stem: it never leads out of the resource folders.
bool IsPlainName(const std::string& iName) {
  // Refusing a leading dot covers ".." as well as hidden files. An embedded null character would
  // cut the path short once it reaches the operating system.
  return !iName.empty() && iName.front() != '.' &&
         iName.find_first_of("/\\") == std::string::npos && iName.find('\0') == std::string::npos;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// One-shot parser for a single line: _pos only moves forward, so each line needs a new object. It
// holds a view, so the caller's line must outlive it.
class LineParser {
 public:
  explicit LineParser(std::string_view iLine) : _s(iLine) {}

  // Answers false with an empty oError for a blank or comment line.
  bool Parse(std::string& oKey, std::string& oText, std::string& oError) {
    SkipBlanks();
    // oError is left untouched here, so the caller has to clear it beforehand to tell a skipped
    // line from a faulty one.
    if (AtEnd() || AtComment()) return false;
    size_t start = _pos;
    // A single slash may be part of a key, but two end it: "a/b" is one key, while "a//b" stops
    // after "a" and then fails for want of '='.
    while (!AtEnd() && !IsBlank(Peek()) && Peek() != '=' && Peek() != '"' && Peek() != ';' &&
           !AtComment())
      ++_pos;
    oKey = std::string(_s.substr(start, _pos - start));
    if (oKey.empty()) return Fail(oError, "expected a key");
    SkipBlanks();
    if (AtEnd() || Peek() != '=')
      return Fail(oError, "expected '=' after the key \"" + oKey + "\"");
    ++_pos;
    SkipBlanks();
    if (AtEnd() || Peek() != '"') return Fail(oError, "expected a quoted text after '='");
    ++_pos;
    oText.clear();
    // Within the quotes only '"' and '\' are special, so "//" and ';' are plain text here.
    for (;;) {
      if (AtEnd()) return Fail(oError, "the text of \"" + oKey + "\" is not closed by '\"'");
      char c = _s[_pos++];
      if (c == '"') break;
      if (c != '\\') {
        oText += c;
        continue;
      }
      if (AtEnd()) return Fail(oError, "the text of \"" + oKey + "\" is not closed by '\"'");
      char e = _s[_pos++];
      switch (e) {
        case '"':
          oText += '"';
          break;
        case '\\':
          oText += '\\';
          break;
        case 'n':
          oText += '\n';
          break;
        case 't':
          oText += '\t';
          break;
        default:
          return Fail(oError, std::string("unknown escape \\") + e);
      }
    }
    SkipBlanks();
    // Takes one ';' at most; a second one is reported as unexpected text.
    if (!AtEnd() && Peek() == ';') ++_pos;
    SkipBlanks();
    if (!AtEnd() && !AtComment())
      return Fail(oError, "unexpected text after the definition of \"" + oKey + "\"");
    return true;
  }

 private:
  bool AtEnd() const { return _pos >= _s.size(); }
  char Peek() const { return _s[_pos]; }
  // substr throws when _pos is past the end, so each advance of _pos must follow an AtEnd check.
  // Near the end it returns a shorter view, so a lone last '/' is no comment.
  bool AtComment() const { return _s.substr(_pos, 2) == "//"; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++_pos;
  }
  static bool Fail(std::string& oError, std::string iMessage) {
    oError = std::move(iMessage);
    return false;
  }

  std::string_view _s;
  size_t _pos = 0;
};

void ReadFile(const std::filesystem::path& iPath, Entries& oEntries) {
  const std::string file = iPath.string();
  // Binary mode gives the same bytes on every platform; the '\r' of a CRLF line end is removed
  // below.
  std::ifstream in(iPath, std::ios::binary);
  if (!in) {
    ReportError(file, 0, "the file cannot be read");
    return;
  }
  std::unordered_map<std::string, int> firstLine;
  std::string line, key, text, error;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view view(line);
    // Drops the UTF-8 byte order mark, which would otherwise become part of the first key.
    if (number == 1 && view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    error.clear();
    if (!LineParser(view).Parse(key, text, error)) {
      if (!error.empty()) ReportError(file, number, error);
      continue;
    }
    auto [it, inserted] = firstLine.emplace(key, number);
    if (!inserted) {
      ReportError(file, number,
                  "the key \"" + key + "\" is defined again (first on line " +
                      std::to_string(it->second) + ")");
      continue;
    }
    oEntries.emplace(key, text);
  }
}

void Load(Kind iKind, const std::string& iName, Catalog& ioCatalog) {
  // Set before any early return, so that each outcome counts as the one attempt.
  ioCatalog.loaded = true;
  if (!IsPlainName(iName)) return;
  const std::string fileName = iName + (iKind == Kind::Message ? ".catnls" : ".catrsc");
  for (const std::string& folder : ZORCatalogStore::GetResourceFolders()) {
    std::filesystem::path path = std::filesystem::path(folder) / fileName;
    std::error_code ec;
    // The error_code overload does not throw for a file system error; such a folder counts as not
    // holding the file and the search goes on.
    if (std::filesystem::is_regular_file(path, ec)) {
      ReadFile(path, ioCatalog.file);
      // The first match ends the search even if reading it failed; files of the same name in later
      // folders are not merged.
      return;
    }
  }
}

// The text of iKey, or null when the catalog has none.
const std::string* Lookup(Kind iKind, const ZORString& iCatalog, const ZORString& iKey) {
  // Creates an empty catalog for an unknown name, which then remembers that its file was looked
  // for. The returned pointer refers into the store, so callers copy the text before anything can
  // redefine or reset it.
  Catalog& catalog = TheStore().Catalogs(iKind)[iCatalog.str()];
  // A hit here returns without reading the file, so errors in that file show up only once another
  // key is asked for.
  if (auto it = catalog.defined.find(iKey.str()); it != catalog.defined.end()) return &it->second;
  if (!catalog.loaded) Load(iKind, iCatalog.str(), catalog);
  if (auto it = catalog.file.find(iKey.str()); it != catalog.file.end()) return &it->second;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
ZORUnicodeString ZORMsgCatalog::BuildMessage(const ZORString& iCatalog, const ZORString& iKey,
                                             const ZORUnicodeString* iParams, int iParamCount,
                                             const ZORUnicodeString& iDefault) {
  const std::string* text = Lookup(Kind::Message, iCatalog, iKey);
  return ZORUnicodeString(
      ZORCatalogStore::SubstituteParameters(text ? *text : iDefault.str(), iParams, iParamCount));
}

bool ZORMsgCatalog::HasMessage(const ZORString& iCatalog, const ZORString& iKey) {
  // May read the catalog file and record its errors, like any other lookup.
  return Lookup(Kind::Message, iCatalog, iKey) != nullptr;
}

void ZORMsgCatalog::DefineMessage(const ZORString& iCatalog, const ZORString& iKey,
                                  const ZORUnicodeString& iText) {
  // Leaves loaded alone, so the file is still read when a key not defined in memory is looked up.
  // Defining a key again replaces its text.
  TheStore().messages[iCatalog.str()].defined[iKey.str()] = iText.str();
}

int ZORRscCatalog::BuildResource(const ZORString& iCatalog, const ZORString& iKey,
                                 ZORString& oValue) {
  const std::string* value = Lookup(Kind::Resource, iCatalog, iKey);
  if (!value) return 0;
  oValue = ZORString(*value);
  return 1;
}

int ZORRscCatalog::BuildResource(const ZORString& iCatalog, const ZORString& iKey,
                                 ZORString& oValue, const ZORUnicodeString* iParams,
                                 int iParamCount, const ZORString& iDefault) {
  const std::string* value = Lookup(Kind::Resource, iCatalog, iKey);
  // oValue is written in both cases, so only the return value tells a found key from the default.
  oValue = ZORString(
      ZORCatalogStore::SubstituteParameters(value ? *value : iDefault.str(), iParams, iParamCount));
  return value ? 1 : 0;
}

void ZORRscCatalog::DefineResource(const ZORString& iCatalog, const ZORString& iKey,
                                   const ZORString& iValue) {
  TheStore().resources[iCatalog.str()].defined[iKey.str()] = iValue.str();
}

// ---------------------------------------------------------------------------------------------
std::string ZORCatalogError::ToString() const {
  return file + ":" + std::to_string(line) + ": " + message;
}

void ZORCatalogStore::Reset() {
  // The loaded flags go with the catalogs, so the next lookup searches the folders and reads the
  // files again.
  Store& store = TheStore();
  store.messages.clear();
  store.resources.clear();
  store.errors.clear();
}

std::vector<std::string> ZORCatalogStore::GetResourceFolders() {
  // Must stay a named local, because path is a view into its string.
  const std::optional<std::string> setting = ZORSwitches::Read().resourcePath;
  std::string_view path = setting ? std::string_view(*setting) : QEL_DEFAULT_RESOURCE_PATH;
  std::vector<std::string> folders;
  while (!path.empty()) {
    size_t colon = path.find(':');
    std::string_view folder = path.substr(0, colon);
    // Empty parts are skipped: "a::b" gives "a" and "b".
    if (!folder.empty()) folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return folders;
}

const std::vector<ZORCatalogError>& ZORCatalogStore::GetErrors() {
  return TheStore().errors;
}

void ZORCatalogStore::ClearErrors() {
  // Loaded catalogs stay loaded, so errors already found in their files do not come back.
  TheStore().errors.clear();
}

std::string ZORCatalogStore::SubstituteParameters(const std::string& iText,
                                                  const ZORUnicodeString* iParams,
                                                  int iParamCount) {
  if (!iParams || iParamCount <= 0) return iText;
  std::string out;
  out.reserve(iText.size());
  size_t pos = 0;
  for (;;) {
    size_t mark = iText.find("/p", pos);
    if (mark == std::string::npos) break;
    size_t end = mark + 2;
    long long number = 0;
    while (end < iText.size() && iText[end] >= '0' && iText[end] <= '9') {
      // Stops growing once the number exceeds iParamCount, so a long run of digits cannot
      // overflow; the remaining digits are still consumed. With 2 parameters, "/p999" stays at 9
      // and counts as unmatched.
      if (number <= iParamCount) number = number * 10 + (iText[end] - '0');
      ++end;
    }
    // True for "/p" without digits, for "/p0" and for numbers too high. With 2 parameters "/p12"
    // is kept whole, not read as "/p1" followed by "2".
    if (end == mark + 2 || number < 1 || number > iParamCount) {
      // Not a placeholder of a given parameter: keep it as written.
      out.append(iText, pos, end - pos);
    } else {
      out.append(iText, pos, mark - pos);
      out += iParams[number - 1].str();
    }
    // Scanning goes on in iText, not in out, so a "/p1" inside a parameter text is not expanded.
    pos = end;
  }
  out.append(iText, pos, std::string::npos);
  return out;
}
