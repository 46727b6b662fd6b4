#!/usr/bin/env bash
# Builds on QELFeaModelerUI as a module outside this tree does, from a configured and built
# build folder (default build):
#  1. installs it into a temporary prefix and checks the prefix (no file refers to the build
#     tree, no private header, versioned libraries, qelfea --version, a program built with the
#     flags pkg-config gives);
#  2. builds the sample module examples/extension against that prefix alone, runs its test, and
#     runs the installed qelfea with the sample's module (QEL_MODULE_PATH) on the sample's model,
#     after moving the prefix elsewhere (programs find their libraries relative to themselves);
#  3. makes the Debian packages (cpack -G DEB), unpacks them into another prefix (dpkg -x) and
#     builds and tests the sample against that.
# The packages are left in BUILD/packages.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
jobs=${QEL_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/qel-extension.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test-extension: $*" >&2
  exit 1
}

echo "== install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
if grep -rlF "$build" "$prefix"; then fail "the files above refer to the build tree $build"; fi
private=$(find "$prefix/include" -name '*Internal.h' -o -name '*Private.h' -o -name '*_p.h')
[ -z "$private" ] || fail "private headers installed: $private"
version=$(sed -n 's/^project(QELFeaModelerUI VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
major=${version%%.*}
for lib in QELFeaModelerUI ZORBase; do
  [ "$(readlink "$prefix/lib/lib$lib.so.$major")" = "lib$lib.so.$version" ] ||
    fail "lib$lib.so.$major is not a link to lib$lib.so.$version"
  objdump -p "$prefix/lib/lib$lib.so.$version" | grep -q "SONAME *lib$lib.so.$major" ||
    fail "lib$lib.so.$version has no SONAME lib$lib.so.$major"
done
[ "$("$prefix/bin/qelfea" --version)" = "qelfea $version" ] || fail "qelfea --version"

# build_sample PREFIX FOLDER: the sample configured against PREFIX only, built and tested.
build_sample() {
  cmake -S examples/extension -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$1" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
  found=$(sed -n 's/^QELFeaModelerUI_DIR:PATH=//p' "$2/CMakeCache.txt")
  case $found in "$1"/*) ;; *) fail "the sample found QELFeaModelerUI in '$found', not in $1" ;; esac
  cmake --build "$2" -j"$jobs"
  ctest --test-dir "$2" --output-on-failure
}

echo "== pkg-config"
cat >"$work/pc.cpp" <<'CPP'
#include <cstring>

#include "QELFeaBCValuesFrame.h"
int main() {
  return std::strcmp(QELFeaBCValuesFrame::MetaObject().GetModuleName(), "QELFeaModelerUI");
}
CPP
# shellcheck disable=SC2046  # the flags are words
c++ "$work/pc.cpp" -o "$work/pc" $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags \
  --libs QELFeaModelerUI) -Wl,-rpath,"$prefix/lib"
"$work/pc" || fail "a program built with pkg-config's flags"

echo "== the sample module against the installed prefix"
build_sample "$prefix" "$work/sample"
moved=$work/moved
mv "$prefix" "$moved"
panel=$(env -u QEL_RESOURCE_PATH QEL_MODULE_PATH="$work/sample/libBoltPretension.so" \
  "$moved/bin/qelfea" show examples/extension/bolt_case.json 'Assembly\FlangeBolt\Pretension')
echo "$panel"
for expected in BoltPretensionFrame "Pretension force" ForceEditor MethodCombo; do
  grep -qF "$expected" <<<"$panel" || fail "the sample's panel shows no $expected"
done
# The installed qelfea runs its bundled session from share/qelfea.
(cd "$work" && env -u QEL_RESOURCE_PATH "$moved/bin/qelfea" >/dev/null) ||
  fail "the installed qelfea's bundled session"

echo "== Debian packages"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$build/packages" >/dev/null)
debs=("$build"/packages/*.deb)
((${#debs[@]} == 2)) || fail "expected a runtime and a -dev package, got: ${debs[*]}"
root=$work/debroot
for deb in "${debs[@]}"; do
  echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
  dpkg -x "$deb" "$root"
done
build_sample "$root/usr" "$work/sample-deb"
