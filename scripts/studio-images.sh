#!/usr/bin/env bash
# Regenerates the studio's pictures in docs/images/ on Qt's offscreen platform (no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target qelfea-studio-shots
# A fixed scale factor, whatever the desktop's, so the pictures keep their size.
QT_QPA_PLATFORM=offscreen QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1 \
  ./build/bin/qelfea-studio-shots docs/images
