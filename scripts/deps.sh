#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# "deps.sh bench" also installs the Python peers the table benchmarks compare against.
set -euo pipefail
packages=(cmake g++ make pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
  clang-format qt6-base-dev fonts-dejavu-core libcairo2-dev libzip-dev libexpat1-dev libfreexl-dev
  clang libclang-rt-dev  # clang and libFuzzer: the fuzz targets of tests/fuzz
  doxygen python3  # the API reference (python3 runs its input filter)
  dpkg-dev file)  # cpack -G DEB: the runtime package's dependencies (dpkg-shlibdeps)
[ "${1:-}" = bench ] && packages+=(python3-pandas python3-openpyxl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
