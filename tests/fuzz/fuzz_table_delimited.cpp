// libFuzzer target: the table importer's delimited-text reader on arbitrary bytes.
//
// The first byte, when there are two or more, picks the reader's choices (delimiter, decimal
// separator, header rows; all detected for most values), the rest is the text. A number's kept
// text reads again as its number, and converts in a power-of-ten unit to a number or refuses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ZORSimTableImporterInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableImport::Report report("fuzz.csv", true);
  ZORSimTableImport::TableData data;
  if (iSize >= 2 && iData[0] >= 0x80) {
    static constexpr char kDelimiters[] = {0, ',', ';', '\t', ' ', '|', ':', 'x'};
    static constexpr char kDecimals[] = {0, '.', ',', '/'};
    report.choices.delimiter = kDelimiters[iData[0] & 7];
    report.choices.decimal = kDecimals[(iData[0] >> 3) & 3];
    report.choices.headerLines = ((iData[0] >> 5) & 3) - 1;
    ++iData;
    --iSize;
  }
  if (!ZORSimTableImport::ReadDelimited(
          std::string_view(reinterpret_cast<const char*>(iData), iSize), report, data))
    return 0;
  using ZORSimTableImport::NumberRead;
  for (size_t c = 0; c < data.texts.size(); ++c) {
    const ZORSimTableImport::KeptTexts& kept = data.texts[c];
    for (size_t i = 0; i < kept.rows.size(); ++i) {
      if (c >= data.columns.size() || kept.rows[i] >= data.columns[c].size() ||
          (i > 0 && kept.rows[i] <= kept.rows[i - 1]))
        std::abort();
      double value = 0.0;
      if (ZORSimTableImport::ReadNumber(kept.Text(i), data.decimalComma, value) !=
              NumberRead::Number ||
          value != data.columns[c][kept.rows[i]])
        std::abort();
      for (int shift : {-30, -3, 6, 30}) {
        const NumberRead read =
            ZORSimTableImport::ReadNumber(kept.Text(i), data.decimalComma, value, shift);
        if (read == NumberRead::Text || (read == NumberRead::Number && !std::isfinite(value)))
          std::abort();
      }
    }
  }
  return 0;
}
