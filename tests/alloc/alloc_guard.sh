#!/usr/bin/env bash
# The component allocates nothing on the heap of its own, in `ddhost describe --json` of every
# item and in the run of every method (each confirmed with --yes, so that a method that asks runs
# to its end instead of being refused before it starts): each runs with the preloaded counter, which tells the
# component's allocations from the host's, and those of loading (registration, the class objects)
# from those of requests.
#   alloc_guard.sh COUNTER.so DDHOST COMPONENT.so
set -uo pipefail
counter="$1" ddhost="$2" lib="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DDALLOC_COMPONENT
DDALLOC_COMPONENT=$(basename "$lib")
fail=0 total=0

# Runs one ddhost command line under the counter; adds its component allocations to the total.
# ALLOWED (default 0) is how many the component may make: one for each text it must return
# that does not fit in a std::string without the heap.
count_allowing() {
  local allowed="$1" name="$2"; shift 2
  local report="$work/report"
  rm -f "$report"
  if ! timeout 120 env DDALLOC_REPORT="$report" LD_PRELOAD="$counter" "$ddhost" --library "$lib" "$@" >"$work/out" 2>"$work/err"; then
    # A method may end in failure on purpose (an abort); only a missing report is the guard's trouble.
    :
  fi
  if [ ! -s "$report" ]; then
    echo "FAIL $name: no report from the counter"; cat "$work/err"; fail=1; return
  fi
  # The two class instances the host creates through the class objects are made once per load,
  # like registration: allocations whose frames lie in a class object's CreateInstance are loading's.
  local n=0 loading; loading=$(awk '/^component/ {print $4}' "$report")
  while read -r _ c offsets; do
    [ -n "${c:-}" ] || continue
    if addr2line -f -C -i -e "$lib" $offsets 2>/dev/null | grep -qE '(^|::)CreateInstance(\(|$)'; then
      loading=$((loading + c))
    else
      n=$((n + c))
    fi
  done < <(awk '/^site/' "$report")
  total=$((total + n))
  if [ "$n" -gt "$allowed" ]; then
    echo "FAIL $name: the component made $n heap allocations ($allowed allowed); where (count: the component's frames, innermost first):"
    awk '/^site/' "$report" | sort -k2 -nr | head -20 | while read -r _ c offsets; do
      echo "  $c: $(for o in $offsets; do addr2line -f -C -e "$lib" "$o" 2>/dev/null | head -1; done | grep -v '^std::' | paste -sd'<' | cut -c1-300)"
    done
    fail=1
  else
    echo "ok   $name: $n allocations by the component in requests ($allowed allowed; $loading in loading, $(awk '/^component/ {print $6}' "$report") by the host)"
  fi
}
count() { count_allowing 0 "$@"; }

# The kernel information: every name and text, the standard menu entries 1 to 12 and both icons.
# A text the component returns allocates once when it is longer than what a std::string holds in
# place (15 characters); nothing else may. The server path is the platform's answer (the host's
# allocation), handed on as it is.
"$ddhost" --library "$lib" info >"$work/info" 2>&1 || { echo "FAIL ddhost info"; cat "$work/info"; exit 1; }
returned=$(awk '
  done { next }
  /^Standard menu entries/ { menus = 1; next }
  /^$/ { if (menus) done = 1; next }
  menus { if ($2 != "(empty)") print $2; next }
  /^Server path/ { next }
  /"[^"]*"$/ { sub(/^[^"]*"/, ""); sub(/"$/, ""); print }' "$work/info")
[ "$(wc -l <<<"$returned")" -ge 12 ] || { echo "FAIL ddhost info shows fewer texts than the kernel information has"; exit 1; }
allowed=0
while IFS= read -r text; do
  if [ ${#text} -gt 15 ]; then allowed=$((allowed + 1)); fi
done <<<"$returned"
mkdir -p "$work/icons"
count_allowing "$allowed" "info --icons (kernel information)" info --icons "$work/icons"

count "describe --json of every item" describe --json
methods=$("$ddhost" --library "$lib" items --kind method | awk '{print $NF}')
[ -n "$methods" ] || { echo "FAIL no methods listed"; exit 1; }
for m in $methods; do
  count "run $m --yes" run "$m" --yes
done
echo "component allocations in all: $total"
exit $fail
