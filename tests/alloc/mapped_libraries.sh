#!/usr/bin/env bash
# A command loads only what it uses: the libraries the dynamic loader maps for a command
# (LD_DEBUG=files) hold neither OpenSSL (libssl, libcrypto), brotli nor cpp-httplib, which the
# page's server (ddhost-serve) alone needs. The server itself is asked too, so that the check is
# seen to find them where they are.
#   mapped_libraries.sh DDHOST DDHOST_SERVE
set -uo pipefail
ddhost="$1" server="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unwanted='lib(ssl|crypto|brotli(common|dec|enc)|cpp-httplib)\.so'
fail=0

# The libraries a command line maps, one name a line.
mapped() {
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$@" >/dev/null 2>&1
  cat "$work"/ld.* 2>/dev/null | sed -n 's/.*file=\([^ ]*\) *\[[0-9]*\]; *\(needed\|dynamically loaded\) by.*/\1/p' | sort -u
  rm -f "$work"/ld.*
}

check() {
  local name="$1"; shift
  local libs; libs=$(mapped "$@")
  if [ -z "$libs" ]; then echo "FAIL $name: the loader reported no library"; fail=1; return; fi
  local bad; bad=$(grep -E "$unwanted" <<<"$libs")
  if [ -n "$bad" ]; then
    echo "FAIL $name maps $(paste -sd' ' <<<"$bad")"; fail=1
  else
    echo "ok   $name: $(wc -l <<<"$libs") libraries, none of OpenSSL, brotli or cpp-httplib"
  fi
}

check "ddhost --version" "$ddhost" --version
check "ddhost read tag (a plain link)" "$ddhost" read tag --device "$work/device.state"
check "ddhost upload" "$ddhost" upload "$work/data-set.json"
check "ddhost serve --help" "$ddhost" serve --help

# The server maps them: the pattern finds what it looks for.
libs=$(mapped "$server" --help)
for l in libssl libcrypto libbrotlidec libcpp-httplib; do
  if ! grep -q "^$l\.so" <<<"$libs"; then echo "FAIL ddhost-serve does not map $l, which it needs: the check looks in the wrong place"; fail=1; fi
done
[ $fail = 0 ] && echo "ok   ddhost-serve maps libssl, libcrypto, brotli and cpp-httplib"
exit $fail
