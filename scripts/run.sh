#!/usr/bin/env bash
# Sets up the machine, builds, and runs the command-line host against the component.
# With no arguments it shows the device identity and reads live values from the built-in
# simulated transmitter; any arguments go to ddhost as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/gcc -j "$(nproc)" --target ddhost ZEKQMH_H7E550301
if [ $# -eq 0 ]; then
  build/gcc/ddhost/ddhost info
  echo
  exec build/gcc/ddhost/ddhost read tag parMeasuredValue parCustomerUnit parDistanceUnit
fi
exec build/gcc/ddhost/ddhost "$@"
