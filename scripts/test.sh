#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole suite three times: with gcc, with clang
# (both -Wall -Wextra -Werror) and with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# which also runs each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
build() {  # build DIR CC CXX [CMAKE ARGS...]
  local dir="$1" cc="$2" cxx="$3"
  shift 3
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDDKERNEL_WERROR=ON \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
build build/gcc gcc g++
build build/clang clang clang++
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build build/sanitize clang clang++ -DDDKERNEL_SANITIZE=address,undefined -DDDKERNEL_FUZZ=ON
