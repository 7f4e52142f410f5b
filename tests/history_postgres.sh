#!/usr/bin/env bash
# The device's history on a real PostgreSQL server that this script starts in a temporary folder
# (initdb and pg_ctl, a Unix socket there, no TCP) and stops at the end, however it ends. The
# server runs as the test's user, or as nobody when that is root (initdb refuses root); the tests
# connect over the socket as the server's superuser role.
#   history_postgres.sh HISTORY_TESTS DDHOST
set -uo pipefail
tests="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
ddhost="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then echo "skip: no PostgreSQL server installed (scripts/setup.sh installs it)"; exit 0; fi
work=$(mktemp -d /tmp/history-pg-XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$work"
fi
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$work"
}
trap stop EXIT
chmod 700 "$work"
if ! (cd "$work" && "${as[@]}" "$bin/initdb" -D "$work/data" -U ddtest --auth=trust -E UTF8 --no-sync >"$work/initdb.log" 2>&1); then
  echo "FAIL initdb: $(tail -3 "$work/initdb.log")"; exit 1
fi
if ! (cd "$work" && "${as[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 30 \
      -o "-k $work -c listen_addresses= -c fsync=off" start >/dev/null 2>&1); then
  echo "FAIL the server did not start: $(tail -3 "$work/server.log")"; exit 1
fi
url="postgresql://ddtest@/postgres?host=$work"
fail=0
DDHOST_TEST_POSTGRES="$url" "$tests" --gtest_filter='History/Backend.*/postgresql' || fail=1

# A commissioning from the command line into the server's history: a write, a procedure and a
# download, then the history read back from the server, with the URL's password never kept.
cli=$(mktemp -d)
trap 'rm -rf "$cli"; stop' EXIT
cd "$cli"
export DDHOST_HISTORY=/nonexistent/never-used.sqlite3
"$bin/createdb" -h "$work" -U ddtest cli || { echo "FAIL createdb"; exit 1; }
h=(--history "postgresql://ddtest:n0tshown@/cli?host=$work")
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fail=1; fi; }
"$ddhost" "${h[@]}" upload before.json --device dev.state >/dev/null 2>&1 || { echo "FAIL upload"; fail=1; }
"$ddhost" "${h[@]}" write parOperationCode=958 parOutputDamping=7 --device dev.state >out 2>&1 || { echo "FAIL write: $(cat out)"; fail=1; }
"$ddhost" "${h[@]}" run WriteTableToDevice_StdLin --device dev.state --set LEInputLevelManual_1_5=1.25 >/dev/null 2>&1
"$ddhost" "${h[@]}" history --json >all.json 2>&1
check "the write on the server, with its outcome" 'grep -q "\"outcome\": \"ok\"" all.json && grep -q "\"variable\": \"parOutputDamping\"" all.json'
check "the procedure on the server" 'grep -q "\"kind\": \"procedure WriteTableToDevice_StdLin\"" all.json'
# The code's digits as a value or in the command line (a time or a process id may hold them too).
check "the access level by its name only" 'grep -q "\"access\": \"the user code\"" all.json && ! grep -qE "(\"value\": |=)958" all.json'
check "no password in the records" '! grep -q n0tshown all.json'
tag=$("$ddhost" read tag --device dev.state --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["values"][0]["value"]["value"])')
sleep 1
check "the state now from the server's history is the device's" '"$ddhost" "${h[@]}" diff "history:$tag@$(date -u +%Y-%m-%dT%H:%M:%S)" device --device dev.state >out 2>&1'
"$ddhost" "${h[@]}" history --csv >csv.out 2>&1
check "the history in csv" 'head -1 csv.out | grep -q "^time,"'
rm -f out all.json
exit $fail
