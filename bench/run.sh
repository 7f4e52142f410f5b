#!/usr/bin/env bash
# Runs every benchmark of a build and prints the ratios each reports (each ratio from one run).
#   bench/run.sh [BUILD_DIR]        (default build/gcc; built first)
#   bench/run.sh BUILD_DIR --callgrind   also the callgrind instruction counts per item kind (slow)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/gcc}
cmake --build "$build" -j2 --target dispatch_bench lookup_bench upload_bench load_bench describe_bench link_bench \
  startup_bench page_bench process_floor history_bench ddhost ddhost-serve >/dev/null
echo "== commands: wall and CPU time of each in a fresh process against the process floor (load + register the component)"
"$build/bench/startup_bench" --runs 21
echo "== upload in a fresh process against its bare frame exchanges in a fresh process"
"$build/bench/upload_bench" --fresh 21 | grep -E ' / '
echo "== the page: one API call on a kept-alive connection"
"$build/bench/page_bench" --calls 30
echo "== name look-up against the chain of comparisons within the kind's list: hits and near misses"
"$build/bench/lookup_bench" --benchmark_min_time=0.05s | grep -E '(hits|misses):'
echo "== loading: dlopen + registration of the component against an empty library (fresh processes)"
"$build/bench/load_bench" 41
echo "== describing every item: a host that keeps a trace against one that does not"
"$build/bench/describe_bench" | grep -E 'traced /'
echo "== upload in one process: full upload against its bare frame exchanges"
"$build/bench/upload_bench" | grep -E '/ bare'
echo "== links: command 3 over HART-IP against a plain echo (TCP, UDP); an upload over HART-IP against in-process"
"$build/bench/link_bench" --benchmark_color=false | grep -E ' / '
echo "== the device's history: a write with its record against the write alone (SQLite; PostgreSQL with DDHOST_BENCH_POSTGRES); history over 100,000 records"
"$build/bench/history_bench" --benchmark_color=false | grep -E ' / |100,000'
if [ "${2:-}" = "--callgrind" ]; then
  echo "== ddhost describe --json under callgrind, per item kind"
  python3 "$here/callgrind_items.py" "$build"
fi
