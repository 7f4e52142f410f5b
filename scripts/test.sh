#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole suite three times: with gcc, with clang
# (both -Wall -Wextra -Werror) and with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# which also runs each fuzz target for a few seconds.
#   scripts/test.sh                 all three stages
#   scripts/test.sh gcc|clang|sanitize ...   only the stages named
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(gcc clang sanitize)
for stage in "${stages[@]}"; do
  case "$stage" in
    gcc | clang | sanitize) ;;
    *) echo "scripts/test.sh: unknown stage \"$stage\": use gcc, clang or sanitize" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh
jobs=$(nproc)
build() {  # build DIR CC CXX BUILD_TYPE [CMAKE ARGS...]
  local dir="$1" cc="$2" cxx="$3" type="$4"
  shift 4
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DDDKERNEL_WERROR=ON \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}
for stage in "${stages[@]}"; do
  echo "== $stage"
  case "$stage" in
    # gcc optimises fully (Release), where its flow-sensitive warnings show.
    gcc) build build/gcc-release gcc g++ Release ;;
    clang) build build/clang clang clang++ RelWithDebInfo ;;
    sanitize)
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        build build/sanitize clang clang++ RelWithDebInfo -DDDKERNEL_SANITIZE=address,undefined -DDDKERNEL_FUZZ=ON ;;
  esac
done
