// libFuzzer target: the table importer's delimited-text reader on arbitrary bytes.
//
// The first byte, when there are two or more, picks the reader's choices (delimiter, decimal
// separator, header rows; all detected for most values), the rest is the text.
#include <cstddef>
#include <cstdint>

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
  ZORSimTableImport::ReadDelimited(std::string_view(reinterpret_cast<const char*>(iData), iSize),
                                   report, data);
  return 0;
}
