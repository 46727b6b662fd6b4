#!/usr/bin/env bash
# Installs what is missing, builds everything and runs qelfea on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
./build/bin/qelfea "$@"
