#!/usr/bin/env bash
# The component library exports only its entry points and runs no start-up code of its own:
# no static initialisers, and .init_array holds only the toolchain's own entry.
set -uo pipefail
lib="$1"
fail=0
exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
expected="ComponentCanUnloadNow ComponentGetClassObject ComponentRegisterServer ComponentUnregisterServer "
if [ "$exports" != "$expected" ]; then
  echo "FAIL exports: got [$exports], want [$expected]"; fail=1
else
  echo "ok   exports only the four entry points"
fi
if nm "$lib" | grep -q '_GLOBAL__sub_I'; then
  echo "FAIL static initialisers:"; nm -C "$lib" | grep '_GLOBAL__sub_I'; fail=1
else
  echo "ok   no static initialisers"
fi
# The error types' type information is the platform library's, shared by host and component.
if nm -C --defined-only "$lib" | grep -Eq 'typeinfo for platform::(Error|HostError|ComponentError)$'; then
  echo "FAIL the library holds its own type information of the platform's error types"; fail=1
else
  echo "ok   error types' type information comes from the platform library"
fi
# Every .init_array entry is the toolchain's or a sanitizer's, never a routine of ours.
read -r start size < <(readelf -SW "$lib" | awk '$2==".init_array" {print $4, $6}')
entries=()
if [ -n "${start:-}" ]; then
  lo=$((16#$start)); hi=$((16#$start + 16#$size))
  while read -r offset target; do
    o=$((16#$offset))
    if [ "$o" -ge "$lo" ] && [ "$o" -lt "$hi" ]; then
      t=$(printf '%x' $((16#$target)))
      entries+=("$(nm "$lib" | awk -v a="$t" '{x=$1; sub(/^0*/,"",x); if (x==a) {print $3; exit}}')")
    fi
  done < <(readelf -rW "$lib" | awk '$3=="R_X86_64_RELATIVE" {print $1, $4}')
fi
ours=()
for e in "${entries[@]}"; do
  case "$e" in
    frame_dummy|asan.module_ctor|ubsan.module_ctor|sancov.module_ctor*|msan.module_ctor|tsan.module_ctor) ;;
    *) ours+=("${e:-unnamed}") ;;
  esac
done
if [ ${#ours[@]} -gt 0 ]; then
  echo "FAIL .init_array runs ${ours[*]}"; fail=1
else
  echo "ok   .init_array holds only the toolchain's and sanitizers' entries (${entries[*]:-none})"
fi
if readelf -dW "$lib" | grep -q 'INIT)'; then
  init=$(readelf -dW "$lib" | awk '/\(INIT\)/ {print $3}')
  sym=$(nm "$lib" | awk -v a="$init" 'BEGIN{a=tolower(a); sub(/^0x0*/,"",a)} {x=$1; sub(/^0*/,"",x); if (x==a) print $3}')
  [ "$sym" = "_init" ] || { echo "FAIL DT_INIT is $sym"; fail=1; }
fi
exit $fail
