// libFuzzer target: the delimited-text reader's threaded and line-by-line paths on the same bytes.
//
// The input is read twice, once with threads whatever its size and once line by line; both
// readings must give the same messages and the same table (the kept texts of numbers too).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZORSimTableImporterInternal.h"

namespace {

using namespace ZORSimTableImport;

struct Reading {
  bool ok = false;
  std::vector<std::string> messages;
  TableData data;
};

Reading Read(std::string_view iText, DelimitedPath iPath) {
  Reading r;
  Report report("fuzz.csv", true);
  r.ok = ReadDelimited(iText, report, r.data, iPath);
  for (const ZORSimTableMessage_var& m : report.Messages())
    r.messages.push_back(std::to_string(m->GetKind()) + " " + m->GetText().str());
  return r;
}

bool SameColumn(const std::vector<double>& iA, const std::vector<double>& iB) {
  return iA.size() == iB.size() &&
         (iA.empty() || std::memcmp(iA.data(), iB.data(), iA.size() * sizeof(double)) == 0);
}

[[noreturn]] void Differ(const char* iWhat) {
  std::fprintf(stderr, "the threaded and line-by-line readings differ: %s\n", iWhat);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const std::string_view text(reinterpret_cast<const char*>(iData), iSize);
  const Reading threaded = Read(text, DelimitedPath::Threads);
  const Reading single = Read(text, DelimitedPath::OneThread);
  if (threaded.ok != single.ok) Differ("success");
  if (threaded.messages != single.messages) {
    for (const std::string& m : threaded.messages)
      std::fprintf(stderr, "threaded: %s\n", m.c_str());
    for (const std::string& m : single.messages) std::fprintf(stderr, "single: %s\n", m.c_str());
    Differ("messages");
  }
  const TableData& a = threaded.data;
  const TableData& b = single.data;
  if (a.rows != b.rows || a.names != b.names || a.units != b.units ||
      a.columns.size() != b.columns.size())
    Differ("table shape");
  for (size_t c = 0; c < a.columns.size(); ++c)
    if (!SameColumn(a.columns[c], b.columns[c])) Differ("column values");
  for (size_t c = 0; c < std::max(a.texts.size(), b.texts.size()); ++c) {
    const KeptTexts none;
    const KeptTexts& x = c < a.texts.size() ? a.texts[c] : none;
    const KeptTexts& y = c < b.texts.size() ? b.texts[c] : none;
    if (x.rows != y.rows || x.chars != y.chars) Differ("kept texts");
  }
  return 0;
}
