#!/usr/bin/env bash
# The benchmark programs take what their help says: --help (and -h) tells what each measures and
# runs nothing; --benchmark_min_time as "0.01s" and as "0.01" works with the installed Google
# Benchmark, whichever form it wants.
#   bench_flags.sh BENCH_DIR
set -uo pipefail
dir="$1"
fail=0
for b in dispatch_bench hart_bench describe_bench link_bench lookup_bench upload_bench load_bench startup_bench page_bench history_bench; do
  for flag in --help -h; do
    out=$(timeout 20 "$dir/$b" "$flag" 2>&1); rc=$?
    if [ $rc != 0 ] || ! grep -q '^usage: ' <<<"$out" || grep -qE 'Iterations|[0-9] (ns|us|ms)\b|median [0-9]' <<<"$out"; then
      echo "FAIL $b $flag: exit $rc"; head -5 <<<"$out"; fail=1
    fi
  done
done
[ $fail = 0 ] && echo "ok   --help and -h on every benchmark, nothing measured"
for t in 0.01s 0.01; do
  out=$(timeout 60 "$dir/hart_bench" --benchmark_filter=BM_Command3PlainCopy --benchmark_min_time=$t 2>&1); rc=$?
  if [ $rc != 0 ] || ! grep -q '^BM_Command3PlainCopy' <<<"$out"; then echo "FAIL --benchmark_min_time=$t: exit $rc"; head -5 <<<"$out"; fail=1
  else echo "ok   --benchmark_min_time=$t"; fi
done
exit $fail
