#!/usr/bin/env bash
# The kernel's rooms include only from themselves and from the rooms below them. The order is the
# one kernel/CMakeLists.txt describes, lowest first.
set -uo pipefail
kernel="$1"
rooms=(base texts registry device conditions variables commands menus relations methods resources shell)
declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done
fail=0
for dir in "$kernel"/*/; do
  room=$(basename "$dir")
  if [ -z "${rank[$room]+x}" ]; then
    echo "FAIL kernel/$room is a room without a place in the order"; fail=1; continue
  fi
  for file in "$dir"*; do
    while IFS= read -r included; do
      to=${included%%/*}
      [ -n "${rank[$to]+x}" ] || continue  # outside the kernel: host/, platform/, settings/ ...
      if [ "${rank[$to]}" -gt "${rank[$room]}" ]; then
        echo "FAIL kernel/$room/$(basename "$file") includes $included, a higher room"; fail=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
[ $fail -eq 0 ] && echo "ok   every include runs to the same room or a lower one"
exit $fail
