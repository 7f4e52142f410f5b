#!/usr/bin/env bash
# check_rooms.sh finds each kind of include it is there to refuse: a small kernel of two rooms
# gets one fault at a time, and the check must fail on it (and pass on the kernel without it).
# Usage: check_rooms_faults.sh CHECK_ROOMS_SH
set -uo pipefail
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
mkdir -p "$tmp/kernel/base" "$tmp/kernel/shell"
printf '#pragma once\n#include <string>\n#include "platform/variant.hpp"\n' >"$tmp/kernel/base/low.hpp"
printf '#include "base/low.hpp"\n#include "../base/low.hpp"\n#include "top.hpp"\n' >"$tmp/kernel/shell/top.cpp"
printf '#pragma once\n' >"$tmp/kernel/shell/top.hpp"
touch "$tmp/outside.hpp"
if bash "$check" "$tmp/kernel" >"$tmp/out"; then echo "ok   a clean kernel passes"; else echo "FAIL a clean kernel fails"; cat "$tmp/out"; failed=1; fi
while IFS='|' read -r name line; do
  cp "$tmp/kernel/base/low.hpp" "$tmp/low.saved"
  echo "$line" >>"$tmp/kernel/base/low.hpp"
  if bash "$check" "$tmp/kernel" >"$tmp/out"; then echo "FAIL not found: $name ($line)"; failed=1; else echo "ok   found: $name"; fi
  cp "$tmp/low.saved" "$tmp/kernel/base/low.hpp"
done <<'FAULTS'
a higher room by its path|#include "shell/top.hpp"
a higher room through ../|#include "../shell/top.hpp"
a higher room through ./ and ../|#include "./../shell/top.hpp"
a higher room in angle brackets|#include <shell/top.hpp>
a library from outside in angle brackets|#include <httplib.h>
a library from outside in quotes|#include "nlohmann/json.hpp"
a system header|#include <sys/stat.h>
a file outside the kernel through ../|#include "../../outside.hpp"
FAULTS
exit $failed
