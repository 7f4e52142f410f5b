#!/usr/bin/env bash
# The installed package as a user and another project meet it. `cmake --install` into a
# temporary prefix, then the tree is moved elsewhere (nothing may depend on where it was put):
# the installed ddhost finds the installed component and the settings file beside it and tells
# the build's version; the manual page formats without warnings and tells of every command and
# setting; a tiny host of our own (tests/install_app) builds against the tree with find_package
# and with pkg-config, loads the component with dlopen and describes one item.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR CXX VERSION BINDIR LIBDIR INCLUDEDIR MANDIR [SANITIZERS]
set -uo pipefail
build=$(cd "$1" && pwd -P)
src=$(cd "$2" && pwd -P)
cxx="$3" version="$4" bindir="$5" libdir="$6" includedir="$7" mandir="$8" sanitize="${9:-}"
passed=0
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tmp=$(cd "$tmp" && pwd -P)
flags=""
[ -n "$sanitize" ] && flags="-fsanitize=$sanitize -fno-omit-frame-pointer"
unset LD_LIBRARY_PATH

ok() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; shift; [ $# -gt 0 ] && printf '%s\n' "$@" | head -30; failed=$((failed + 1)); }
# run LOG COMMAND...: runs it with its output in LOG; on failure shows the output's end.
run() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 && return 0
  echo "  $* failed:"; tail -20 "$log"; return 1
}

if ! run "$tmp/install.log" cmake --install "$build" --prefix "$tmp/staged"; then
  fail "cmake --install"
  echo "$passed passed, $failed failed"
  exit 1
fi
mv "$tmp/staged" "$tmp/p"
p="$tmp/p"
component="$p/$libdir/ddkernel/ZEKQMH_H7E550301.so"

missing=()
for f in "$bindir/ddhost" "$libdir/libddplatform.so" "$libdir/libddrefhost.a" "$libdir/libddhart.a" \
  "$libdir/ddkernel/ZEKQMH_H7E550301.so" "$includedir/ddkernel/platform/component.hpp" \
  "$includedir/ddkernel/host/component.hpp" "$includedir/ddkernel/hart/frame.hpp" \
  "$includedir/ddkernel/refhost/host.hpp" "$libdir/cmake/ddkernel/ddkernelConfig.cmake" \
  "$libdir/cmake/ddkernel/ddkernelConfigVersion.cmake" "$libdir/pkgconfig/ddplatform.pc" \
  "$libdir/pkgconfig/ddrefhost.pc" "$mandir/man1/ddhost.1"; do
  [ -e "$p/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -eq 0 ]; then ok "installed layout"; else fail "installed layout: missing" "${missing[@]}"; fi

# Programs and libraries find each other by paths relative to themselves, and no installed text
# file (CMake package, pkg-config) names the build or source tree. Binaries do, in their debug
# information and in ddhost's build-tree default, which it uses only inside the build tree.
bad=()
while IFS= read -r -d '' f; do
  if head -c 4 "$f" | grep -q 'ELF'; then
    paths=$(readelf -dW "$f" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]/\2/p')
    IFS=: read -ra parts <<<"$paths"
    for part in "${parts[@]}"; do
      case "$part" in '$ORIGIN'*) ;; *) bad+=("$f: run path $part") ;; esac
    done
  elif grep -qIF -e "$build" -e "$src" "$f"; then
    bad+=("$f names the build or source tree")
  fi
done < <(find "$p" -type f -print0)
if [ ${#bad[@]} -eq 0 ]; then ok "relocatable: run paths from \$ORIGIN, no build paths"; else fail "relocatable" "${bad[@]}"; fi

# The installed ddhost, moved with its tree, takes the component installed beside it.
if run "$tmp/info" "$p/$bindir/ddhost" info; then
  if grep -qxF "  file $component" "$tmp/info"; then ok "installed ddhost loads the installed component"
  else fail "installed ddhost loads the installed component" "$(grep -E '^  file ' "$tmp/info")"; fi
else
  fail "installed ddhost info"
fi
# It opens a history through the SQLite module installed beside the component.
if run "$tmp/history" env LD_DEBUG=files DDHOST_HISTORY="$tmp/history.sqlite3" "$p/$bindir/ddhost" history; then
  if grep -qF "file=$p/$libdir/ddkernel/ddhistory_sqlite.so" "$tmp/history"; then ok "installed ddhost opens a history with the installed SQLite module"
  else fail "installed ddhost opens a history with the installed SQLite module" "$(grep -E 'file=.*(sqlite|ddhistory)' "$tmp/history")"; fi
else
  fail "installed ddhost history"
fi
# It writes the icons through the PNG module installed beside the component.
if run "$tmp/icons.log" env LD_DEBUG=files "$p/$bindir/ddhost" info --icons "$tmp/icons"; then
  if grep -qF "file=$p/$libdir/ddkernel/ddhost_png.so" "$tmp/icons.log" && [ -s "$tmp/icons/device.png" ]; then
    ok "installed ddhost writes the icons with the installed PNG module"
  else fail "installed ddhost writes the icons with the installed PNG module" "$(grep -E 'file=.*png' "$tmp/icons.log")"; fi
else
  fail "installed ddhost info --icons"
fi

# The installed ddhost serve becomes the installed ddhost-serve, which serves the installed
# component's page; stopped once it says where it listens.
"$p/$bindir/ddhost" serve --listen 127.0.0.1:0 >"$tmp/serve" 2>&1 &
server=$!
for _ in $(seq 100); do
  grep -q '^open http://127.0.0.1:' "$tmp/serve" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if grep -q '^open http://127.0.0.1:' "$tmp/serve"; then ok "installed ddhost serve starts the installed ddhost-serve"
else fail "installed ddhost serve" "$(cat "$tmp/serve")"; fi
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null

if run "$tmp/version" "$p/$bindir/ddhost" --version; then
  first=$(head -1 "$tmp/version")
  if [ "$first" = "ddhost $version" ] && grep -qE "^  file version +$version\$" "$tmp/version" &&
    grep -qxF "component $component" "$tmp/version" && ! grep -q 'built with' "$tmp/version"; then
    ok "--version: ddhost and component $version"
  else
    fail "--version" "$(cat "$tmp/version")"
  fi
else
  fail "ddhost --version"
fi

# A component that does not load: ddhost's own version, then the failure (exit status 1).
"$p/$bindir/ddhost" --library "$tmp/none.so" --version >"$tmp/version-none" 2>&1
status=$?
if [ "$status" -eq 1 ] && [ "$(head -1 "$tmp/version-none")" = "ddhost $version" ] &&
  grep -q "cannot load $tmp/none.so" "$tmp/version-none"; then
  ok "--version without a component: ddhost's version, then exit 1"
else
  fail "--version without a component: exit $status" "$(cat "$tmp/version-none")"
fi

# The settings file beside the installed component changes the access codes.
service='^    \[menu\] service  \(SERVICE_MENU\)$'
run "$tmp/menu0" "$p/$bindir/ddhost" menu --set parOperationCode=1234
printf '# test\nservice_menu_code = 1234\n' >"${component%.so}.settings"
run "$tmp/menu1" "$p/$bindir/ddhost" menu --set parOperationCode=1234
if ! grep -qE "$service" "$tmp/menu0" && grep -qE "$service" "$tmp/menu1"; then
  ok "settings file beside the installed component"
else
  fail "settings file beside the installed component: code 1234 should open the service menu only with the file"
fi
rm -f "${component%.so}.settings"

# The manual page: no formatting warnings; every command of ddhost --help, every option of each
# command's --help, every setting.
page="$p/$mandir/man1/ddhost.1"
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -z "$warnings" ]; then ok "manual page formats without warnings"; else fail "manual page warnings" "$warnings"; fi
else
  fail "groff is missing (scripts/setup.sh installs groff-base)"
fi
undocumented=()
commands=$("$p/$bindir/ddhost" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
settings=$(sed -nE 's/^ *\{"([a-z_]+)", [0-9]+, &AccessCodes::.*/\1/p' "$src/settings/include/settings/access_codes.hpp")
for c in $commands; do
  grep -qE "^\.B $c( |$)" "$page" || undocumented+=("command $c")
  # and every option its --help names
  for o in $("$p/$bindir/ddhost" "$c" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$(printf '%s' "$o" | sed 's/-/\\-/g')" "$page" || undocumented+=("$c $o")
  done
done
for s in $settings ZEKQMH_H7E550301_SETTINGS ZEKQMH_H7E550301.settings --version --library; do
  grep -qF -- "$(printf '%s' "$s" | sed 's/-/\\-/g')" "$page" || undocumented+=("$s")
done
if [ -n "$commands" ] && [ -n "$settings" ] && [ ${#undocumented[@]} -eq 0 ]; then
  ok "manual page tells of $(echo $commands | wc -w) commands and $(echo $settings | wc -w) settings"
else
  fail "manual page does not tell of" "${undocumented[@]}" "(commands: $commands; settings: $settings)"
fi

# The bash completion script: installed, the one the installed ddhost makes, and it completes.
completion=$(find "$p" -path '*/bash-completion/completions/ddhost' -type f)
offered=$([ -n "$completion" ] && bash -c 'source "$1" && COMP_LINE="ddhost desc" && COMP_POINT=11 && _ddhost && echo "${COMPREPLY[*]}"' _ "$completion")
if [ -n "$completion" ] && "$p/$bindir/ddhost" completion bash | cmp -s - "$completion" && [ "$offered" = describe ]; then
  ok "bash completion installed"
else
  fail "bash completion installed" "file: ${completion:-(none)}" "offered for 'ddhost desc': $offered"
fi

# A host of our own: find_package(ddkernel) and ddkernel::refhost.
expected='parEmptyCalibration "empty calibr." "Leerabgleich"'
app_checks() {  # NAME PROGRAM
  if run "$tmp/$1.out" "$2" && grep -qxF "$expected" "$tmp/$1.out" && grep -qxF "component $component" "$tmp/$1.out"; then
    ok "$1: a host of our own loads the installed component and describes parEmptyCalibration"
  else
    fail "$1: host of our own" "$(cat "$tmp/$1.out")"
  fi
}
if run "$tmp/cmake.log" cmake -S "$src/tests/install_app" -B "$tmp/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$p" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" &&
  run "$tmp/cmake-build.log" cmake --build "$tmp/cmake"; then
  app_checks find_package "$tmp/cmake/install_app"
else
  fail "find_package: configure and build"
fi

# The same host with pkg-config.
export PKG_CONFIG_PATH="$p/$libdir/pkgconfig"
if cflags=$(pkg-config --cflags ddrefhost) && libs=$(pkg-config --libs ddrefhost) &&
  from_pc=$(pkg-config --variable=component ddplatform) && rpath=$(pkg-config --variable=libdir ddplatform) &&
  run "$tmp/pc-build.log" "$cxx" -std=c++20 $flags -DCOMPONENT_PATH="\"$from_pc\"" $cflags \
    "$src/tests/install_app/main.cpp" -o "$tmp/app-pc" $libs -Wl,-rpath,"$rpath"; then
  app_checks pkg-config "$tmp/app-pc"
else
  fail "pkg-config: flags and build" "$(pkg-config --print-errors --cflags --libs ddrefhost 2>&1)"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
