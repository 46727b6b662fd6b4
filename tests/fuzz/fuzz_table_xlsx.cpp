// libFuzzer target: the table importer's .xlsx reader on arbitrary bytes taken as an archive.
#include <cstddef>
#include <cstdint>

#include "ZORSimTableImporterInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableImport::Report report("fuzz.xlsx", true);
  ZORSimTableImport::TableData data;
  ZORSimTableImport::ReadXlsxBytes(iData, iSize, report, data);
  return 0;
}
