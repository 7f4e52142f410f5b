#!/usr/bin/env bash
# Sets up the machine, builds with gcc and with clang (-Wall -Wextra -Werror) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for cc in gcc clang; do
  if [ "$cc" = gcc ]; then cxx=g++; else cxx=clang++; fi
  dir=build/$cc
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDDKERNEL_WERROR=ON -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  cmake --build "$dir" -j "$jobs"
done
# The suite runs against the gcc build; the clang build proves it compiles warning-free.
ctest --test-dir build/gcc --output-on-failure -j "$jobs"
