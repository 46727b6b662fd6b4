// Fuzz target: any bytes as a message catalog (.catnls) and a resource catalog (.catrsc).
//
// The bytes are written to both files of one catalog in a private folder searched for
// resources. Every key a line defines is looked up in both and must answer what a reading of
// the documented format gives (first definition wins; bad lines skipped); parameters are
// substituted as documented, parameter texts never scanned again. The store prints each bad
// line on stderr: while it reads, stderr goes nowhere and sanitizer reports to the real one.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzFolder.h"
#include "ZORCatalog.h"

namespace {

int gStderr = -1;
int gNowhere = -1;

[[noreturn]] void Fail(const std::string& iWhat) {
  dup2(gStderr, 2);
  std::fprintf(stderr, "%s\n", iWhat.c_str());
  std::abort();
}

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// One line as the format describes it: false for a blank, comment or bad line.
bool ReadLine(std::string_view iLine, std::string& oKey, std::string& oText) {
  size_t p = 0;
  auto skip = [&] {
    while (p < iLine.size() && Blank(iLine[p])) ++p;
  };
  auto comment = [&] { return iLine.substr(p, 2) == "//"; };
  skip();
  const size_t start = p;
  while (p < iLine.size() && !Blank(iLine[p]) && iLine[p] != '=' && iLine[p] != '"' &&
         iLine[p] != ';' && !comment())
    ++p;
  oKey = std::string(iLine.substr(start, p - start));
  if (oKey.empty()) return false;
  skip();
  if (p >= iLine.size() || iLine[p++] != '=') return false;
  skip();
  if (p >= iLine.size() || iLine[p++] != '"') return false;
  oText.clear();
  for (;;) {
    if (p >= iLine.size()) return false;
    const char c = iLine[p++];
    if (c == '"') break;
    if (c != '\\') {
      oText += c;
      continue;
    }
    if (p >= iLine.size()) return false;
    const char e = iLine[p++];
    if (e == '"' || e == '\\')
      oText += e;
    else if (e == 'n')
      oText += '\n';
    else if (e == 't')
      oText += '\t';
    else
      return false;
  }
  skip();
  if (p < iLine.size() && iLine[p] == ';') ++p;
  skip();
  return p >= iLine.size() || comment();
}

std::map<std::string, std::string> ReadAll(const std::string& iText,
                                           std::vector<std::string>& oKeys) {
  std::map<std::string, std::string> entries;
  size_t start = 0;
  for (int number = 1; start < iText.size(); ++number) {
    const size_t end = std::min(iText.find('\n', start), iText.size());
    std::string_view line(iText.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    std::string key, text;
    if (ReadLine(line, key, text)) {
      entries.emplace(key, text);
      oKeys.push_back(key);
    } else if (!key.empty()) {
      oKeys.push_back(key);  // looked up too: a bad line defines nothing
    }
  }
  return entries;
}

// "/pN" replaced by parameter N (the longest run of digits); others stay as written.
std::string Substitute(const std::string& iText, const std::vector<ZORUnicodeString>& iParams) {
  std::string out;
  for (size_t i = 0; i < iText.size();) {
    if (iText.compare(i, 2, "/p") == 0 && i + 2 < iText.size() &&
        std::isdigit(static_cast<unsigned char>(iText[i + 2]))) {
      size_t j = i + 2;
      size_t n = 0;
      bool big = false;
      for (; j < iText.size() && std::isdigit(static_cast<unsigned char>(iText[j])); ++j) {
        n = n * 10 + static_cast<size_t>(iText[j] - '0');
        big |= n > 1000;
      }
      if (!big && n >= 1 && n <= iParams.size()) {
        out += iParams[n - 1].str();
        i = j;
        continue;
      }
      out.append(iText, i, j - i);
      i = j;
      continue;
    }
    out += iText[i++];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QEL_RESOURCE_PATH", fuzzfolder::Get().c_str(), 1);
  gStderr = dup(2);
  gNowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(gStderr)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::string text(reinterpret_cast<const char*>(iData), iSize);
  for (const char* extension : {".catnls", ".catrsc"})
    std::ofstream(fuzzfolder::Get() / (std::string("Fuzz") + extension), std::ios::binary) << text;
  ZORCatalogStore::Reset();
  dup2(gNowhere, 2);
  std::vector<std::string> keys;
  const std::map<std::string, std::string> expected = ReadAll(text, keys);
  const std::vector<ZORUnicodeString> params = {ZORUnicodeString("/p2"), ZORUnicodeString("x"),
                                                ZORUnicodeString("/p1/p3")};
  for (const std::string& key : keys) {
    const auto it = expected.find(key);
    const bool defined = it != expected.end();
    if (ZORMsgCatalog::HasMessage("Fuzz", ZORString(key)) != defined)
      Fail("key \"" + key + "\": " + (defined ? "not found" : "found, yet no line defines it"));
    const ZORUnicodeString message = ZORMsgCatalog::BuildMessage(
        "Fuzz", ZORString(key), params.data(), static_cast<int>(params.size()),
        ZORUnicodeString("default /p1"));
    const std::string wanted = Substitute(defined ? it->second : "default /p1", params);
    if (message.str() != wanted)
      Fail("key \"" + key + "\": message \"" + message.str() + "\", not \"" + wanted + "\"");
    ZORString value("unchanged");
    const int found = ZORRscCatalog::BuildResource("Fuzz", ZORString(key), value);
    if ((found != 0) != defined || value.str() != (defined ? it->second : "unchanged"))
      Fail("key \"" + key + "\": resource \"" + value.str() + "\"");
  }
  dup2(gStderr, 2);
  for (const ZORCatalogError& error : ZORCatalogStore::GetErrors())
    if (error.line < 0) Fail("an error at line " + std::to_string(error.line));
  return 0;
}
