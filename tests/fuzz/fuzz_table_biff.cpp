// libFuzzer target: the .xls reader of BIFF8 workbooks (compound file, records, shared strings
// over CONTINUE records, formula results) on arbitrary bytes, in this process.
#include <cstddef>
#include <cstdint>

#include "ZORSimTableImporterInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableImport::Report report("fuzz.xls", true);
  ZORSimTableImport::TableData data;
  ZORSimTableImport::ReadBiffBytes(iData, iSize, report, data);
  return 0;
}
