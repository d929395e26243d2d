#!/usr/bin/env bash
# Installs the Debian packages that building and running Brindle need, and
# with --test also those that testing, fuzzing, benchmarking and checking the
# Debian package need, skipping those already present. Run as root (or
# through sudo).
#
#   scripts/setup.sh [--test]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libqt6opengl6-dev libgl-dev
    libcurl4-openssl-dev ca-certificates
    nlohmann-json3-dev
    libcpp-httplib-dev
    fonts-dejavu-core
    xdg-utils
)
if [ "${1:-}" = "--test" ]; then
    packages+=(
        clang libclang-rt-dev clang-format
        curl
        libgtest-dev libgmock-dev libbenchmark-dev
        lintian desktop-file-utils appstream dpkg-dev file man-db python3
        wrk nginx
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
