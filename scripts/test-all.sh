#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build, and a build
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. After the normal build it
# also checks the installed package and the sample module built on it (scripts/test-extension.sh)
# and builds the API reference with warnings as errors. Then it runs every libFuzzer target of
# tests/fuzz briefly in a clang build of its own (QEL_FUZZ_SECONDS each, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== the installed package, the sample module built on it, the Debian packages"
QEL_JOBS="$jobs" bash scripts/test-extension.sh build

echo "== API reference (doxygen; a warning fails)"
cmake --build build --target doc

echo "== sanitizer build (ASan, UBSan, LSan)"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-san --output-on-failure -j"$jobs"

echo "== fuzz targets (clang, libFuzzer, ASan, UBSan)"
if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQEL_FUZZ=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF \
    -DQEL_FUZZ_SECONDS="${QEL_FUZZ_SECONDS:-20}" >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_targets
  ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
else
  echo "fuzz targets not built: clang++ with libFuzzer is missing (Debian: clang libclang-rt-dev)"
fi
