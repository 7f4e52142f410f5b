#!/usr/bin/env bash
# Sets up the machine, builds, and runs the command-line host against the component.
# With no arguments (or only --lang L) it uploads the built-in simulated transmitter's data set
# into build/gcc/data-set.json and prints the device's parameter sheet from it; any other
# arguments go to ddhost as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/gcc -j "$(nproc)" --target ddhost ZEKQMH_H7E550301
if [ $# -eq 0 ] || { [ $# -eq 2 ] && [ "$1" = "--lang" ]; }; then
  build/gcc/ddhost/ddhost upload build/gcc/data-set.json
  echo
  exec build/gcc/ddhost/ddhost sheet build/gcc/data-set.json "$@"
fi
exec build/gcc/ddhost/ddhost "$@"
