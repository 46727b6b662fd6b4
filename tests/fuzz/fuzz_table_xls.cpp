// libFuzzer target: the table importer's .xls reader on arbitrary bytes, in the fuzzer's process.
//
// libfreexl reads from a path, so the bytes go to an anonymous in-memory file. The importer reads
// .xls files in a child process; here the reading runs in process so that its coverage and its
// faults reach the fuzzer. The library's known over-read (see freexl.supp) is stepped over.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZORSimTableImporterInternal.h"

extern "C" const char* __asan_default_options() {
  return "suppressions=" QEL_SOURCE_DIR "/tests/fuzz/freexl.supp";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  const int fd = memfd_create("fuzz.xls", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < iSize) {
    const ssize_t n = write(fd, iData + written, iSize - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ZORSimTableImport::Report report("fuzz.xls", true);
  ZORSimTableImport::TableData data;
  ZORSimTableImport::ReadXlsFileInProcess("/proc/self/fd/" + std::to_string(fd), report, data);
  close(fd);
  return 0;
}
