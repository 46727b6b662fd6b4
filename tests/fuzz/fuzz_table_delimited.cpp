// libFuzzer target: the table importer's delimited-text reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "ZORSimTableImporterInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  ZORSimTableImport::Report report("fuzz.csv", true);
  ZORSimTableImport::TableData data;
  ZORSimTableImport::ReadDelimited(std::string_view(reinterpret_cast<const char*>(iData), iSize),
                                   report, data);
  return 0;
}
