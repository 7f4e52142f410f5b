#!/usr/bin/env bash
# Runs every benchmark of a build and prints the ratios each reports (each ratio from one run).
#   bench/run.sh [BUILD_DIR]        (default build/gcc; built first)
#   bench/run.sh BUILD_DIR --callgrind   also the callgrind instruction counts per item kind (slow)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/gcc}
cmake --build "$build" -j2 --target dispatch_bench lookup_bench upload_bench load_bench describe_bench link_bench ddhost >/dev/null
echo "== name look-up: random registered names (hits) and near misses"
"$build/bench/lookup_bench" --benchmark_min_time=0.2 | grep -E '^(hits|misses)'
echo "== loading: dlopen + registration of the component against an empty library (fresh processes)"
"$build/bench/load_bench" 41
echo "== describing every item: a host that keeps a trace against one that does not"
"$build/bench/describe_bench" | grep -E 'traced /'
echo "== upload: full upload against its bare frame exchanges"
"$build/bench/upload_bench" | grep -E '/ bare'
echo "== links: command 3 over HART-IP against a plain echo (TCP, UDP); an upload over HART-IP against in-process"
"$build/bench/link_bench" --benchmark_color=false | grep -E ' / '
if [ "${2:-}" = "--callgrind" ]; then
  echo "== ddhost describe --json under callgrind, per item kind"
  python3 "$here/callgrind_items.py" "$build"
fi
