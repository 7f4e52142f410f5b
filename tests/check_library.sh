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
size=$(readelf -SW "$lib" | awk '$2==".init_array" {print $6}')
if [ -n "$size" ] && [ $((16#$size)) -gt 8 ]; then
  echo "FAIL .init_array holds $((16#$size / 8)) entries"; fail=1
else
  echo "ok   .init_array holds at most the toolchain's entry (size 0x${size:-0})"
fi
if readelf -dW "$lib" | grep -q 'INIT)'; then
  init=$(readelf -dW "$lib" | awk '/\(INIT\)/ {print $3}')
  sym=$(nm "$lib" | awk -v a="$init" 'BEGIN{a=tolower(a); sub(/^0x0*/,"",a)} {x=$1; sub(/^0*/,"",x); if (x==a) print $3}')
  [ "$sym" = "_init" ] || { echo "FAIL DT_INIT is $sym"; fail=1; }
fi
exit $fail
