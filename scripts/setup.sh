#!/usr/bin/env bash
# Installs what the project needs to build and test, with apt-get, idempotently.
set -euo pipefail
packages=(g++ clang cmake make googletest libgtest-dev libgmock-dev libbenchmark-dev binutils pkg-config libpng-dev groff-base nlohmann-json3-dev libcli11-dev ccache)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
