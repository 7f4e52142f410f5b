#!/usr/bin/env bash
# The device's history as a user meets it: every way of changing a device leaves an intent and an
# outcome (the terminal and the page), uploads and edits of a file are kept, a process killed
# between intent and outcome leaves "outcome unknown" that the next command names and settle
# reads back, and a history that cannot be written stops the change before anything is sent.
#   history_cli.sh DDHOST
set -uo pipefail
ddhost="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
passed=0 failed=0
tmp=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; rm -rf "$tmp"; }
trap cleanup EXIT
cd "$tmp"
export DDHOST_HISTORY="$tmp/history.sqlite3"
ok() { echo "ok   $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; [ -n "${2:-}" ] && head -c 800 <<<"$2" && echo; failed=$((failed + 1)); }

# last CONDITION...: a Python condition on the history's changes (c: the list, newest last).
query() { "$ddhost" history --json >"$tmp/h.json" 2>"$tmp/h.err" && python3 - "$tmp/h.json" "$1" <<'PY'
import json, sys
c = json.load(open(sys.argv[1]))["changes"]
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}
# recorded NAME PYTHON-CONDITION
recorded() { if query "$2"; then ok "$1"; else bad "$1" "$(python3 -m json.tool "$tmp/h.json" 2>/dev/null | tail -40)"; fi; }

# --- every path that changes a device: an intent with the value before and asked, an outcome ---
"$ddhost" upload before.json --device dev.state >/dev/null 2>&1 || bad "upload"
tag=$("$ddhost" read tag --device dev.state --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["values"][0]["value"]["value"])')
start=$(date -u +%Y-%m-%dT%H:%M:%S)
sleep 1
"$ddhost" write parOperationCode=958 parOutputDamping=7 --device dev.state >/dev/null 2>&1 || bad "write"
# A read records nothing and so maps no history back-end (nor the PNG writer); the history's own
# command loads the SQLite one.
LD_DEBUG=files "$ddhost" read tag --device dev.state >/dev/null 2>libs.read
LD_DEBUG=files "$ddhost" history >/dev/null 2>libs.history
if grep -q 'libddplatform' libs.read && ! grep -qE 'libsqlite3|ddhistory_|libpng' libs.read &&
   grep -q 'ddhistory_sqlite' libs.history && grep -q 'libsqlite3' libs.history; then
  ok "a read maps neither SQLite, libpng nor a history module; reading the history loads the SQLite module"
else bad "libraries of a read and of history" "$(grep -E 'sqlite|ddhistory' libs.read libs.history | head -5)"; fi
# The state before the session, against the device: the one change made.
"$ddhost" diff "history:$tag@$start" device --device dev.state --json >diff.json 2>diff.err
python3 - diff.json <<'PY' && ok "diff history:TAG@TIME device shows the change made since" || bad "diff history" "$(head -c 800 diff.json)"
import json, sys
d = json.load(open(sys.argv[1]))
sys.exit(0 if {x["name"] for x in d["differences"]} - {"parOperationCode"} == {"parOutputDamping"} else 1)
PY
"$ddhost" diff "history:$tag@$start" before.json >out 2>&1 && ok "the state at the start is the upload before it" || bad "history state at the start" "$(cat out)"
"$ddhost" run WriteTableToDevice_StdLin --device dev.state --set LEInputLevelManual_1_5=1.25 >/dev/null 2>&1
"$ddhost" --no-history write parOutputDamping=9 --device dev.state >/dev/null 2>"$tmp/err" || bad "write without history" "$(cat "$tmp/err")"
"$ddhost" write parOutputDamping=7 --device dev.state >/dev/null 2>&1 || bad "write back"
cp before.json ds.json
"$ddhost" set ds.json parOutputDamping=3 >/dev/null 2>&1 || bad "set"
"$ddhost" download ds.json --device dev.state >/dev/null 2>&1 || bad "download"
# A record as a killed download leaves it: recover gives the device back the code it held.
printf '%s\n' "ddhost download recovery, format 1" "data_set = $tmp/ds.json" "device = $tmp/dev.state" \
  "access_code = 0" "linearisation = 0" "level_ullage_mode = 0" "started = 2026-01-01T00:00:00Z" >rec.ddhost-recovery
"$ddhost" recover rec.ddhost-recovery >/dev/null 2>&1 || bad "recover" "$("$ddhost" recover rec.ddhost-recovery 2>&1)"
"$ddhost" set ds.json parOutputDamping=11 >/dev/null 2>&1 || bad "set"
sleep 1
now=$(date -u +%Y-%m-%dT%H:%M:%S)
# The upload with every change recorded since is the device as it is now.
"$ddhost" diff "history:$tag@$now" device --device dev.state >out 2>&1 && ok "the state now, from the history, is the device's" \
  || bad "history state now" "$(cat out)"
"$ddhost" sheet "history:$tag@$start" >sheet.out 2>&1 && grep -qi 'damping' sheet.out && ok "sheet of a past state" || bad "sheet history" "$(head -5 sheet.out)"
"$ddhost" diff "history:NO-SUCH@$start" device --device dev.state >out 2>&1; [ $? -eq 2 ] && grep -q 'holds no upload of "NO-SUCH"' out && ok "a tag never uploaded is named" || bad "unknown tag" "$(cat out)"

# The page: a write and a download through ddhost serve's API, as the browser sends them.
"$ddhost" serve --device dev.state --listen 127.0.0.1:0 >serve.out 2>serve.err &
pids+=($!)
for _ in $(seq 100); do grep -q 'token=' serve.out 2>/dev/null && break; sleep 0.1; done
url=$(grep -o 'http://[^ ]*' serve.out | head -1)
base=$(sed 's|^\(http://[^/]*\).*|\1|' <<<"$url"); token=${url##*token=}; token=${token%%&*}
api() { curl -s -H "X-Ddhost-Token: $token" -H "Content-Type: application/json" -H "Origin: $base" "$@"; }
api -X POST "$base/api/write" -d '{"name":"parOperationCode","value":"958"}' >page-code.json
api -X POST "$base/api/write" -d '{"name":"parOutputDamping","value":"21"}' >page-write.json
api -X POST "$base/api/download" --data-binary @before.json >page-download.json
api "$base/api/history" >page-history.json

rows=(
  "write|c['kind']=='write' and c['variable']=='parOutputDamping' and c['asked']['value']==7 and c['before']['value']==1 and c['now']['value']==7 and 'ddhost write' in c['request']"
  "access level by name|c['kind']=='access' and c['asked']=={'access':'the user code'} and c['outcome']=='ok'"
  "procedure|c['kind']=='procedure WriteTableToDevice_StdLin' and c['outcome'] in ('ok','failed') and c['responseCode'] is not None"
  "download|c['kind']=='download' and c['variable']=='parOutputDamping' and c['asked']['value']==3 and c['before']['value']==7 and c['outcome']=='ok'"
  "recover|c['kind']=='recover' and c['variable']=='parOperationCode' and 'access' in c['asked']"
  "set on a file|c['kind']=='set' and c['link']=='file:ds.json' and c['asked']['value']==11 and c['before']['value']==3"
  "page write|c['kind']=='write' and c['request']=='page POST /api/write' and c['client']=='127.0.0.1' and c['asked']['value']==21"
  "page download|c['kind']=='download' and c['request']=='page POST /api/download' and c['variable']=='parOutputDamping' and c['asked']['value']==1"
)
for row in "${rows[@]}"; do
  name=${row%%|*} cond=${row#*|}
  recorded "$name: intent and outcome" "any(($cond) and c['outcome']!='unknown' and c['user'] and c['time'] and c['versions']['ddhost'] and c['device']['deviceId'] for c in c)"
done
recorded "the index that selects a parameter or a table row is not on record as a change" \
  "not any(c['variable'] in ('variable_array_index', 'Lin2index') for c in c)"
recorded "--no-history leaves no record" "not any(c['asked'] and c['asked'].get('value')==9 for c in c)"
grep -q -- '--no-history: the changes of this command are not recorded' "$tmp/err" && ok "--no-history says so" || bad "--no-history says nothing" "$(cat "$tmp/err")"
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["document"]=="history" and any(c["request"]=="page POST /api/write" for c in d["changes"]) else 1)' page-history.json \
  && ok "the page's /api/history gives the history document" || bad "/api/history" "$(head -c 400 page-history.json)"
kill "${pids[-1]}" 2>/dev/null; wait "${pids[-1]}" 2>/dev/null
"$ddhost" history --csv >csv.out 2>&1; head -1 csv.out | grep -q '^time,manufacturer' && ok "history --csv" || bad "history --csv" "$(head -3 csv.out)"
n=$("$ddhost" history --variable parOutputDamping --tag "$tag" | wc -l)
[ "$n" -ge 4 ] && ok "history --tag --variable selects ($n lines)" || bad "history --tag --variable: $n lines"

# --- a process killed between intent and outcome ---
# The device's gateway answers the writes "delayed response running" for a few seconds: the
# writer is killed while it waits, its intent on record.
delayed=33$(printf ',34%.0s' $(seq 8))
"$ddhost" simulate --hart-ip 127.0.0.1:0 --device hip.state --answer-first "175=$delayed" >sim.out 2>sim.err &
sim=$!; pids+=($sim)
for _ in $(seq 100); do grep -q '^stop it with' sim.out 2>/dev/null && break; sleep 0.1; done
hip=$(sed -n 's/^HART-IP: \(.*\) (TCP and UDP)$/\1/p' sim.out)
link="hart-ip://$hip"
"$ddhost" write parOperationCode=958 --link "$link" >/dev/null 2>&1 &
w=$!; pids+=($w)
for _ in $(seq 200); do
  "$ddhost" history --json 2>/dev/null | grep -q '"outcome": "unknown"' && break
  sleep 0.05
done
kill -9 $w; wait $w 2>/dev/null
"$ddhost" history >hist.txt 2>&1
grep 'parOperationCode' hist.txt | tail -1 | grep -q 'outcome unknown' && ok "a killed write shows outcome unknown" || bad "killed write" "$(tail -3 hist.txt)"
"$ddhost" write parOperationCode=958 parOutputDamping=13 --link "$link" >out 2>err
grep -q 'outcome unknown.*ddhost history --settle' err && ok "the next command names the change of unknown outcome" || bad "no word of it" "$(cat err out)"
"$ddhost" history --settle --link "$link" >out 2>&1 && grep -q 'settled' out && ok "settle reads it back" || bad "settle" "$(cat out)"
"$ddhost" history --variable parOperationCode | grep -q 'outcome unknown' && bad "still unknown after settle" || ok "nothing of unknown outcome after settle"
kill $sim 2>/dev/null; wait $sim 2>/dev/null

# --- a history that cannot be written: nothing is sent ---
cp dev.state dev.before
"$ddhost" history >/dev/null 2>&1
(ulimit -f 1; "$ddhost" write parOperationCode=958 parOutputDamping=44 --device dev.state) >out 2>&1
status=$?
if [ $status -eq 1 ] && grep -q 'cannot be .*the disk is full.*Nothing was sent to the device' out && cmp -s dev.state dev.before; then
  ok "a full disk refuses the write, the device unchanged"
else
  bad "full disk: exit $status" "$(cat out)"
fi
printf 'not a database at all' >corrupt.sqlite3
cp corrupt.sqlite3 corrupt.before
"$ddhost" --history corrupt.sqlite3 write parOperationCode=958 parOutputDamping=45 --device dev.state >out 2>&1
status=$?
if [ $status -eq 1 ] && grep -q 'not a sound SQLite database' out && cmp -s corrupt.sqlite3 corrupt.before && cmp -s dev.state dev.before; then
  ok "a corrupt history is refused, left as it was, the device unchanged"
else
  bad "corrupt history: exit $status" "$(cat out)"
fi

# --- a float as the user typed it, not its float's seventeen digits ---
"$ddhost" write parOperationCode=958 parEmptyCalibration=5.9 --device dev.state >/dev/null 2>&1 || bad "write a float"
recorded "a float is on record as its shortest decimal (5.9)" \
  'any(x["variable"] == "parEmptyCalibration" and x["asked"]["value"] == 5.9 and x["now"]["value"] == 5.9 for x in c)'
"$ddhost" history --variable parEmptyCalibration | grep -q -- '-> 5.9  ok (holds 5.9)' && ok "and shown so" \
  || bad "float shown" "$("$ddhost" history --variable parEmptyCalibration)"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
