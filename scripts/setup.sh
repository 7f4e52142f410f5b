#!/usr/bin/env bash
# Installs what the project needs to build and test, with apt-get, idempotently.
set -euo pipefail
# libasio-dev: the HART-IP and serial links (standalone Asio, header only). libssl-dev: secured
# HART-IP sessions (TLS with pre-shared keys). tshark: the test that decodes ddhost's capture
# files with a decoder that is not ours. libsqlite3-dev, libpq-dev: the device's history, in a
# file or on a PostgreSQL server; postgresql: the server the history's tests start themselves.
packages=(g++ clang cmake make googletest libgtest-dev libgmock-dev libbenchmark-dev binutils pkg-config libpng-dev groff-base nlohmann-json3-dev libcli11-dev ccache libasio-dev libssl-dev tshark
  libcpp-httplib-dev chromium nodejs poppler-utils libsqlite3-dev libpq-dev postgresql)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # tshark's package asks whether non-root users may capture; the answer is given beforehand.
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# npm (for the browser test's puppeteer-core): Debian's package, unless the installed Node.js
# brings its own.
if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends npm
fi
