// libFuzzer target: the table importer's .xls reader on arbitrary bytes, in the fuzzer's process.
//
// libfreexl reads from a path, so the bytes go to an anonymous in-memory file. The importer reads
// .xls files in a child process, since crafted files make the library read past its buffers and
// free what it does not own; here the reading runs in process so that its coverage and the
// importer's own faults reach the fuzzer, and the library's known faults are stepped over:
// - its malloc and free are redirected (through its relocation slots) to an arena of the
//   target's, emptied before each input: the library's wild and double frees touch nothing,
//   and what a failed read leaves is dropped with the arena (files and iconv descriptors it
//   left open are closed before the next input);
// - its calls of memcpy, memset, strlen, strcmp and iconv go to the C library's own functions
//   (its iconv over-read of a stack buffer is no longer reported; freexl.supp keeps the report
//   suppressed should a call still reach the sanitizer);
// - a fault whose instruction lies in the library, or in the C library, which the importer's
//   own code only reaches through the sanitizer's checks, abandons the read (files it opened
//   are closed before the next input). Faults anywhere else still crash.
#include <dlfcn.h>
#include <elf.h>
#include <iconv.h>
#include <link.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZORSimTableImporterInternal.h"

extern "C" const char* __asan_default_options() {
  return "suppressions=" QEL_SOURCE_DIR "/tests/fuzz/freexl.supp";
}

// iconv descriptors and FILE objects the library opened before a fault are the C library's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfreexl.so\n";
}

namespace {

// ---- The library's heap: a bump arena, emptied before each input. Some crafted files make the
// library allocate without end; it then runs out of the arena and refuses them.
constexpr size_t kArenaBytes = size_t(64) << 20;  // the inputs are small
char* gArena = nullptr;
size_t gUsed = 0;

void* ArenaMalloc(size_t iSize) {
  const size_t need = (iSize + 16 + 15) & ~size_t(15);
  if (iSize > kArenaBytes || need > kArenaBytes - gUsed) return nullptr;
  char* block = gArena + gUsed;
  gUsed += need;
  std::memcpy(block, &iSize, sizeof iSize);
  return block + 16;
}

void ArenaFree(void*) {}

void EmptyArena() {
  if (gUsed) madvise(gArena, gUsed, MADV_DONTNEED);  // the pages read as zeros again
  gUsed = 0;
}

// ---- Files the library opened and has not closed.
std::vector<FILE*> gFiles;

FILE* TrackedOpen(const char* iPath, const char* iMode) {
  FILE* file = std::fopen(iPath, iMode);
  if (file) gFiles.push_back(file);
  return file;
}

int TrackedClose(FILE* iFile) {
  for (size_t i = 0; i < gFiles.size(); ++i)
    if (gFiles[i] == iFile) {
      gFiles.erase(gFiles.begin() + static_cast<std::ptrdiff_t>(i));
      return std::fclose(iFile);
    }
  return EOF;  // not one of its files
}

// ---- Conversion descriptors the library opened and has not closed.
std::vector<iconv_t> gConversions;

iconv_t TrackedIconvOpen(const char* iTo, const char* iFrom) {
  iconv_t conversion = iconv_open(iTo, iFrom);
  if (conversion != reinterpret_cast<iconv_t>(-1)) gConversions.push_back(conversion);
  return conversion;
}

int TrackedIconvClose(iconv_t iConversion) {
  for (size_t i = 0; i < gConversions.size(); ++i)
    if (gConversions[i] == iConversion) {
      gConversions.erase(gConversions.begin() + static_cast<std::ptrdiff_t>(i));
      return iconv_close(iConversion);
    }
  return -1;
}

// What a read that faulted, or the library itself, left open.
void CloseLeftFiles() {
  for (FILE* file : gFiles) std::fclose(file);
  gFiles.clear();
  for (iconv_t conversion : gConversions) iconv_close(conversion);
  gConversions.clear();
}

// ---- The library's code and relocation slots.
uintptr_t gLibraryStart = 0, gLibraryEnd = 0;
uintptr_t gLibcStart = 0, gLibcEnd = 0;

void Redirect(uintptr_t iBase, const ElfW(Rela) * iRelocations, size_t iBytes,
              const ElfW(Sym) * iSymbols, const char* iNames) {
  // The C library's own string functions and iconv, not the sanitizer's checking ones: the
  // library's over-reads through them then fault in the C library, where they are stepped over.
  static void* const libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  const struct {
    const char* name;
    void* to;
  } redirects[] = {{"malloc", reinterpret_cast<void*>(&ArenaMalloc)},
                   {"free", reinterpret_cast<void*>(&ArenaFree)},
                   {"fopen", reinterpret_cast<void*>(&TrackedOpen)},
                   {"fclose", reinterpret_cast<void*>(&TrackedClose)},
                   {"iconv_open", reinterpret_cast<void*>(&TrackedIconvOpen)},
                   {"iconv_close", reinterpret_cast<void*>(&TrackedIconvClose)},
                   {"memcpy", dlsym(libc, "memcpy")},
                   {"memset", dlsym(libc, "memset")},
                   {"strlen", dlsym(libc, "strlen")},
                   {"strcmp", dlsym(libc, "strcmp")},
                   {"iconv", dlsym(libc, "iconv")}};
  const long page = sysconf(_SC_PAGESIZE);
  for (size_t i = 0; i < iBytes / sizeof(ElfW(Rela)); ++i) {
    const ElfW(Rela)& r = iRelocations[i];
    const auto type = ELF64_R_TYPE(r.r_info);
    if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT) continue;
    const char* name = iNames + iSymbols[ELF64_R_SYM(r.r_info)].st_name;
    for (const auto& redirect : redirects) {
      if (!redirect.to || std::strcmp(name, redirect.name) != 0) continue;
      auto* slot = reinterpret_cast<void**>(iBase + r.r_offset);
      void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(page - 1));
      mprotect(start, static_cast<size_t>(page) * 2, PROT_READ | PROT_WRITE);
      *slot = redirect.to;
    }
  }
}

int PrepareLibrary(dl_phdr_info* iInfo, size_t, void*) {
  if (iInfo->dlpi_name && std::strstr(iInfo->dlpi_name, "/libc.so"))
    for (int i = 0; i < iInfo->dlpi_phnum; ++i)
      if (iInfo->dlpi_phdr[i].p_type == PT_LOAD && (iInfo->dlpi_phdr[i].p_flags & PF_X)) {
        gLibcStart = iInfo->dlpi_addr + iInfo->dlpi_phdr[i].p_vaddr;
        gLibcEnd = gLibcStart + iInfo->dlpi_phdr[i].p_memsz;
      }
  if (!iInfo->dlpi_name || !std::strstr(iInfo->dlpi_name, "libfreexl")) return 0;
  const uintptr_t base = iInfo->dlpi_addr;
  auto address = [base](ElfW(Addr) iValue) { return iValue < base ? base + iValue : iValue; };
  for (int i = 0; i < iInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = iInfo->dlpi_phdr[i];
    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
      gLibraryStart = base + segment.p_vaddr;
      gLibraryEnd = gLibraryStart + segment.p_memsz;
    }
    if (segment.p_type != PT_DYNAMIC) continue;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* plt = nullptr, *rela = nullptr;
    size_t pltBytes = 0, relaBytes = 0;
    for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(base + segment.p_vaddr); d->d_tag != DT_NULL;
         ++d) {
      if (d->d_tag == DT_SYMTAB)
        symbols = reinterpret_cast<const ElfW(Sym)*>(address(d->d_un.d_ptr));
      if (d->d_tag == DT_STRTAB) names = reinterpret_cast<const char*>(address(d->d_un.d_ptr));
      if (d->d_tag == DT_JMPREL) plt = reinterpret_cast<const ElfW(Rela)*>(address(d->d_un.d_ptr));
      if (d->d_tag == DT_PLTRELSZ) pltBytes = d->d_un.d_val;
      if (d->d_tag == DT_RELA) rela = reinterpret_cast<const ElfW(Rela)*>(address(d->d_un.d_ptr));
      if (d->d_tag == DT_RELASZ) relaBytes = d->d_un.d_val;
    }
    if (!symbols || !names) continue;
    if (plt) Redirect(base, plt, pltBytes, symbols, names);
    if (rela) Redirect(base, rela, relaBytes, symbols, names);
  }
  return 0;
}

// The library's code, or the C library's that it calls directly.
bool InLibrary(uintptr_t iAddress) {
  return (iAddress >= gLibraryStart && iAddress < gLibraryEnd) ||
         (iAddress >= gLibcStart && iAddress < gLibcEnd);
}

sigjmp_buf gAbandon;
struct sigaction gPrevious[2];

void OnFault(int iSignal, siginfo_t*, void* iContext) {
  const auto pc =
      static_cast<uintptr_t>(static_cast<ucontext_t*>(iContext)->uc_mcontext.gregs[REG_RIP]);
  if (InLibrary(pc)) siglongjmp(gAbandon, 1);
  // Not the library: the fault comes again under the previous handler (the sanitizer's).
  sigaction(iSignal, &gPrevious[iSignal == SIGBUS], nullptr);
}

bool Prepare() {
  void* arena = mmap(nullptr, kArenaBytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (arena == MAP_FAILED) std::abort();
  gArena = static_cast<char*>(arena);
  dl_iterate_phdr(&PrepareLibrary, nullptr);
  if (!gLibraryEnd) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const bool prepared = Prepare();
  (void)prepared;
  EmptyArena();
  CloseLeftFiles();
  const int fd = memfd_create("fuzz.xls", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < iSize) {
    const ssize_t n = write(fd, iData + written, iSize - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  ZORSimTableImport::Report report("fuzz.xls", true);
  ZORSimTableImport::TableData data;
  struct sigaction onFault = {};
  onFault.sa_sigaction = &OnFault;
  onFault.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGSEGV, &onFault, &gPrevious[0]);
  sigaction(SIGBUS, &onFault, &gPrevious[1]);
  if (sigsetjmp(gAbandon, 1) == 0) ZORSimTableImport::ReadXlsFileInProcess(path, report, data);
  sigaction(SIGSEGV, &gPrevious[0], nullptr);
  sigaction(SIGBUS, &gPrevious[1], nullptr);
  close(fd);
  return 0;
}
