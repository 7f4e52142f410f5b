#!/usr/bin/env bash
# The component's constant tables need (almost) no relocation when the library is loaded: every
# R_X86_64_RELATIVE entry is a pointer the loader writes into the image before the first request,
# and each costs start-up time and keeps a page private. The bound is the count the tables reach
# today with some room for the toolchain's own (vtables, type information, .init_array); a table
# of pointers to strings added by mistake pushes far past it.
#   relocations.sh COMPONENT.so BOUND
set -uo pipefail
lib="$1" bound="$2"
n=$(readelf -rW "$lib" | grep -c 'R_X86_64_RELATIVE')
data_rel_ro=$(readelf -SW "$lib" | awk '$2==".data.rel.ro" {print strtonum("0x" $6)}')
echo "relative relocations: $n (bound $bound); .data.rel.ro: ${data_rel_ro:-0} bytes"
if [ "$n" -gt "$bound" ]; then
  echo "FAIL more relative relocations than the bound; the largest pointer tables:"
  readelf -rW "$lib" | awk '$3=="R_X86_64_RELATIVE" {print $1}' >/dev/null
  nm -S --size-sort -C "$lib" | grep -E ' [dDrR] ' | tail -15
  exit 1
fi
echo "ok   within the bound"
