#!/usr/bin/env bash
# Sets up the machine, builds, and runs the command-line host against the component.
# With no arguments (or only --lang L) it uploads the built-in simulated transmitter's data set
# into build/gcc/data-set.json and prints the device's parameter sheet from it; any other
# arguments go to ddhost as they are.
# What the setup and the build print goes to build/run.log, so that the terminal shows ddhost's
# output alone; a step that fails says so in one line with the log's last lines, and run.sh ends
# with that step's exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
log=build/run.log
: >"$log"

# step WHAT COMMAND...: runs COMMAND with its output in the log.
step() {
  local what="$1" status=0
  shift
  printf '=== %s: %s\n' "$what" "$*" >>"$log"
  [ -t 2 ] && printf 'run.sh: %s (output in %s) ...' "$what" "$log" >&2
  "$@" >>"$log" 2>&1 || status=$?
  [ -t 2 ] && printf '\r\033[K' >&2
  if [ "$status" -ne 0 ]; then
    echo "run.sh: $what failed (exit status $status); all its output is in $log, which ends:" >&2
    tail -n 15 "$log" | sed 's/^/    /' >&2
    exit "$status"
  fi
}

step "setting up the machine" bash scripts/setup.sh
step "configuring the build" cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "building ddhost and the component" cmake --build build/gcc -j "$(nproc)" --target ddhost ZEKQMH_H7E550301
if [ $# -eq 0 ] || { [ $# -eq 2 ] && [ "$1" = "--lang" ]; }; then
  build/gcc/ddhost/ddhost upload build/gcc/data-set.json
  echo
  exec build/gcc/ddhost/ddhost sheet build/gcc/data-set.json "$@"
fi
exec build/gcc/ddhost/ddhost "$@"
