#!/usr/bin/env bash
# The kernel's rooms include only from themselves and from the rooms below them; from outside the
# kernel only the standard library (<name>) and our platform layer (platform/, host/, settings/,
# the generated ddkernel/version.hpp). Quoted includes are resolved as the compiler does: beside
# the including file first (./, ../ and bare names), then from the kernel's folder. The order of
# the rooms is the one kernel/CMakeLists.txt describes, lowest first.
# Usage: check_rooms.sh KERNEL_DIR
set -uo pipefail
kernel="$(cd "$1" && pwd -P)"
rooms=(base texts registry device conditions variables commands menus relations methods resources shell)
outside=(platform host settings ddkernel)
declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done
fail=0
for dir in "$kernel"/*/; do
  room=$(basename "$dir")
  if [ -z "${rank[$room]+x}" ]; then
    echo "FAIL kernel/$room is a room without a place in the order"; fail=1; continue
  fi
  for file in "$dir"*; do
    [ -f "$file" ] || continue
    here="kernel/$room/$(basename "$file")"
    while IFS= read -r line; do
      kind=${line:0:1}
      included=${line:1}
      if [ "$kind" = "<" ]; then
        # The standard library's headers are plain names: <string>, <cstdint>.
        [[ "$included" =~ ^[a-z_]+$ ]] || { echo "FAIL $here includes <$included>, not the standard library"; fail=1; }
        continue
      fi
      beside="$(dirname "$file")/$included"
      if [ -e "$beside" ]; then
        resolved=$(realpath -m "$beside")
        case "$resolved" in
          "$kernel"/*) to=${resolved#"$kernel"/}; to=${to%%/*} ;;
          *) echo "FAIL $here includes \"$included\", outside the kernel"; fail=1; continue ;;
        esac
      else
        case "$included" in
          ./* | ../* | */../* | /*) echo "FAIL $here includes \"$included\", which is not a file beside it"; fail=1; continue ;;
        esac
        to=${included%%/*}
        if [ -z "${rank[$to]+x}" ]; then
          allowed=0
          for o in "${outside[@]}"; do [ "$to" = "$o" ] && allowed=1; done
          [ $allowed -eq 1 ] || { echo "FAIL $here includes \"$included\", from outside the kernel and its platform"; fail=1; }
          continue
        fi
      fi
      if [ -z "${rank[$to]+x}" ]; then
        echo "FAIL $here includes \"$included\", in no room"; fail=1
      elif [ "${rank[$to]}" -gt "${rank[$room]}" ]; then
        echo "FAIL $here includes \"$included\", a higher room ($to)"; fail=1
      fi
    done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/"\1/p' \
                    -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/<\1/p' "$file")
  done
done
[ $fail -eq 0 ] && echo "ok   every include runs to the same room or a lower one, or to the standard library and the platform"
exit $fail
