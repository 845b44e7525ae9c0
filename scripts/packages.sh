#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only when one is missing.
set -euo pipefail

QINGHE_PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-qpa-plugins libgl-dev qt6-translations-l10n
  libsodium-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev
  libcurl4-openssl-dev
  libsqlcipher-dev sqlcipher
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-nacl python3-pyftpdlib
  poppler-utils
  libreoffice-calc-nogui
  fonts-wqy-microhei
  # Same metrics as the workbooks' default font, so the office suite lays sheets out as sized.
  fonts-crosextra-carlito
)

ensure_packages() {
  local missing=()
  local p
  for p in "${QINGHE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures once, then builds only what changed.
build_project() {
  local build_dir=$1
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build_dir" -j "$(nproc)"
}
