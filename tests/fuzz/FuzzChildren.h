// Child processes of a fuzz target (the importer reads .xls files in one) die as plain processes.
//
// A child forked from the fuzzer inherits its crash handlers, so a child that dies (as the .xls
// reader's may on a crafted file: the importer then reports a corrupt workbook) would be
// written out as the target's crash. In the child the fuzzer's death callback and signal
// handlers are dropped: it dies of its signal, the parent sees that, the run goes on. The
// .xls reading itself is fuzzed in process by fuzz_table_xls.
#pragma once

#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>

// The library's known over-read, which the child survives outside the sanitizer, is not
// reported there either (see freexl.supp). Each target is one source: defined here once.
extern "C" const char* __asan_default_options() {
  return "suppressions=" QEL_SOURCE_DIR "/tests/fuzz/freexl.supp";
}

namespace fuzzchildren {

inline void DieAsPlainProcesses() {
  pthread_atfork(nullptr, nullptr, [] {
    __sanitizer_set_death_callback(nullptr);
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE}) signal(s, SIG_DFL);
  });
}

}  // namespace fuzzchildren
