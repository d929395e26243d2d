#!/usr/bin/env bash
# Builds Brindle in Release (without tests and benchmarks) in build-package
# and packs it into a Debian package with CPack. Prints the package's path,
# alone, on standard output; the build's messages go to standard error.
#
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=$PWD/build-package
# Debian's hardening flags (fortified functions, stack protector, full RELRO,
# immediate binding), given to CMake directly so that they hold for a build
# folder configured before as well.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBRINDLE_TESTS=OFF -DBRINDLE_BENCH=OFF -DBRINDLE_FUZZ=OFF \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j"${BRINDLE_JOBS:-$(nproc)}" >&2

# A package left from an earlier version must not be taken for this one.
rm -f "$build"/brindle_*.deb
if ! (cd "$build" && cpack -G DEB >cpack.log 2>&1); then
    cat "$build/cpack.log" >&2
    exit 1
fi

debs=("$build"/brindle_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: expected one brindle_*.deb in $build" >&2
    exit 1
fi
echo "${debs[0]}"
