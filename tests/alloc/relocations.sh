#!/usr/bin/env bash
# The component's relative relocations stay under a bound: every R_X86_64_RELATIVE entry is a
# pointer the loader writes into the image before the first request, each costs loading time and
# keeps a page private. The bound (set in tests/CMakeLists.txt, with its reason) catches a table of
# pointers added by mistake.
#   relocations.sh COMPONENT.so BOUND
set -uo pipefail
lib="$1" bound="$2"
n=$(readelf -rW "$lib" | grep -c 'R_X86_64_RELATIVE')
size_hex=$(readelf -SW "$lib" | awk '$2==".data.rel.ro" {print $6}')
echo "relative relocations: $n (bound $bound); .data.rel.ro: $((16#${size_hex:-0})) bytes"
if [ "$n" -gt "$bound" ]; then
  echo "FAIL more relative relocations than the bound; the largest pointer tables:"
  nm -S --size-sort -C "$lib" | grep -E ' [dDrR] ' | tail -15
  exit 1
fi
echo "ok   within the bound"
