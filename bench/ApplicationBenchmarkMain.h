// The main of the benchmarks that stand for the host application's process: the C allocator set
// as the application sets it at startup (ZORSysKeepFreedMemory), then the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include "ZORSystem.h"

#define QEL_APPLICATION_BENCHMARK_MAIN()                              \
  int main(int argc, char** argv) {                                   \
    ZORSysKeepFreedMemory();                                          \
    benchmark::Initialize(&argc, argv);                               \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
    benchmark::RunSpecifiedBenchmarks();                              \
    benchmark::Shutdown();                                            \
    return 0;                                                         \
  }
