#!/usr/bin/env bash
# The page of ddhost serve in headless Chromium: installs puppeteer-core and axe-core from npm into WORK at
# the version package-lock.json names (once), starts ddhost serve on a simulated transmitter
# of its own, and runs page_test.mjs against it. Screenshots go to WORK/screenshots.
# usage: run.sh DDHOST SOURCE_DIR WORK_DIR
set -euo pipefail
ddhost=$1 src=$2
mkdir -p "$3"
work=$(cd "$3" && pwd)
chromium=${CHROMIUM:-/usr/bin/chromium}

fail() { echo "serve_page_in_browser: FAILED: $*" >&2; exit 1; }
command -v node >/dev/null || fail "node is not installed (scripts/setup.sh installs nodejs)"
command -v npm >/dev/null || fail "npm is not installed (scripts/setup.sh installs it)"
[ -x "$chromium" ] || fail "$chromium is missing (scripts/setup.sh installs chromium)"

# puppeteer-core at the locked version; installed again only when the lock changes.
if ! cmp -s "$src/package-lock.json" "$work/node_modules/.ddhost-lock" 2>/dev/null; then
  cp "$src/package.json" "$src/package-lock.json" "$work/"
  rm -rf "$work/node_modules"
  if ! (cd "$work" && timeout 600 npm ci --ignore-scripts --no-audit --no-fund >"$work/npm.log" 2>&1); then
    cat "$work/npm.log" >&2
    fail "npm could not install puppeteer-core and axe-core (is the npm registry reachable?); the page was NOT tested"
  fi
  cp "$src/package-lock.json" "$work/node_modules/.ddhost-lock"
fi
cp "$src/page_test.mjs" "$work/"

state=$(mktemp -d "$work/run.XXXXXX")
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$state"
}
trap cleanup EXIT

XDG_CONFIG_HOME="$state/config" timeout 900 "$ddhost" serve --listen 127.0.0.1:0 --device "$state/tank.state" --poll 250 >"$state/serve.log" 2>&1 &
server=$!
url=""
for _ in $(seq 1 300); do
  url=$(sed -n 's/^open \(http:.*\)$/\1/p' "$state/serve.log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$state/serve.log" >&2; fail "ddhost serve did not start"; }
  sleep 0.1
done
[ -n "$url" ] || { cat "$state/serve.log" >&2; fail "ddhost serve printed no address"; }

mkdir -p "$work/screenshots"
timeout 300 node "$work/page_test.mjs" "$url" "$work/screenshots" "$chromium" "$state" "$ddhost" || {
  echo "--- ddhost serve's output:" >&2
  cat "$state/serve.log" >&2
  fail "the page test failed"
}
