// Speed bars of the table importer on one core, as ratios against baselines in the same program:
//
// - importing a 1,000,000-row, 10-column CSV of full-precision numbers (every column read)
//   against pandas.read_csv of the same file on the same core (bar 0.5), every value exact;
// - importing the same table as UTF-16 text against the UTF-8 file (bar 1.5).
// The program and the Python peer are pinned to one processor. Each side counts its best of
// three runs. QEL_WIDE_ROWS sets fewer rows for a quick look (the bars then are not judged).
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ZORSimTableImporter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColumns = 10;
constexpr int kBarRows = 1000000;

std::vector<double> Values(int iRows) {
  std::mt19937_64 random(10);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-6, 6);
  std::vector<double> v(static_cast<size_t>(iRows) * kColumns);
  for (double& x : v) x = mantissa(random) * std::pow(10.0, exponent(random));
  return v;
}

std::string CsvText(const std::vector<double>& iValues) {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) text += "c" + std::to_string(c) + (c < kColumns ? "," : "\n");
  char b[32];
  for (size_t i = 0; i < iValues.size(); ++i) {
    text.append(b, std::to_chars(b, b + sizeof b, iValues[i]).ptr);
    text += (i + 1) % kColumns ? ',' : '\n';
  }
  return text;
}

std::string Utf16(const std::string& iAscii) {
  std::string out = "\xFF\xFE";
  out.reserve(2 * iAscii.size() + 2);
  for (char c : iAscii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The best of three imports reading every column; false when a value differs.
bool TimeImport(const std::string& iPath, const std::vector<double>& iExpected, double& oSeconds) {
  oSeconds = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    ZORSimTableImporter importer{ZORUnicodeString(iPath), FALSE};
    ZORListValZORSimTableMessage_var messages;
    if (FAILED(importer.ReadFile(messages))) return false;
    std::vector<ZORRawColldouble> columns(kColumns);
    for (int c = 0; c < kColumns; ++c)
      if (FAILED(importer.GetColumnData(ZORString(), c + 1, columns[c], messages))) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    oSeconds = std::min(oSeconds, took.count());
    const size_t rows = iExpected.size() / kColumns;
    for (int c = 0; c < kColumns; ++c) {
      if (static_cast<size_t>(columns[c].Size()) != rows) return false;
      for (size_t r = 0; r < rows; ++r)
        if (columns[c].Items()[r] != iExpected[r * kColumns + c]) return false;
    }
  }
  return true;
}

double PandasSeconds(const std::string& iPath, int iCpu) {
  const std::string script =
      "import time, pandas\nbest = 1e9\nfor _ in range(3):\n    t = time.perf_counter()\n"
      "    pandas.read_csv('" +
      iPath + "')\n    best = min(best, time.perf_counter() - t)\nprint(best)\n";
  const std::string scriptPath = iPath + ".py";
  std::ofstream(scriptPath) << script;
  FILE* p = popen(
      ("taskset -c " + std::to_string(iCpu) + " /usr/bin/python3 " + scriptPath + " 2>/dev/null")
          .c_str(),
      "r");
  if (!p) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  return read ? std::atof(line) : -1;
}

}  // namespace

int main() {
  const char* rowsText = std::getenv("QEL_WIDE_ROWS");
  const int rows = rowsText ? std::max(1, std::atoi(rowsText)) : kBarRows;
  const int cpu = std::max(0, sched_getcpu());
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);

  const fs::path dir = fs::temp_directory_path() / ("qel_bench_wide_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<double> values = Values(rows);
  const std::string text = CsvText(values);
  const std::string utf8 = (dir / "wide.csv").string(), utf16 = (dir / "wide16.csv").string();
  std::ofstream(utf8, std::ios::binary) << text;
  std::ofstream(utf16, std::ios::binary) << Utf16(text);

  double ours = 0, ours16 = 0;
  bool ok = TimeImport(utf8, values, ours);
  ok = TimeImport(utf16, values, ours16) && ok;
  if (!ok) std::printf("an import failed or a value was not read exactly\n");
  const double pandas = PandasSeconds(utf8, cpu);
  const bool judged = rows == kBarRows;
  std::printf("%d x %d CSV (%.0f MiB) on processor %d:\n", rows, kColumns, text.size() / 1048576.0,
              cpu);
  if (pandas > 0) {
    const double ratio = ours / pandas;
    std::printf("  import / pandas.read_csv: %.1f ms / %.1f ms = %.3f%s\n", ours * 1e3,
                pandas * 1e3, ratio,
                judged ? (ratio <= 0.5 ? "  (bar 0.5 met)" : "  (bar 0.5 MISSED)") : "");
    ok &= !judged || ratio <= 0.5;
  } else {
    std::printf("  pandas.read_csv not measured (python3-pandas missing)\n");
  }
  const double ratio16 = ours16 / ours;
  std::printf("  UTF-16 / UTF-8 import: %.1f ms / %.1f ms = %.3f%s\n", ours16 * 1e3, ours * 1e3,
              ratio16, judged ? (ratio16 <= 1.5 ? "  (bar 1.5 met)" : "  (bar 1.5 MISSED)") : "");
  ok &= !judged || ratio16 <= 1.5;
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
