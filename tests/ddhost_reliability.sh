#!/usr/bin/env bash
# ddhost as a careless or hostile user meets it: two commands on one file at once, links and
# names prepared around the files it writes, targets that are not files, commands killed midway,
# values no later command could read back, and aborted transfers. Bounded: tens of rounds.
# Usage: ddhost_reliability.sh DDHOST
set -uo pipefail
ddhost="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
passed=0
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

ok() { echo "ok   $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; shift; for line in "$@"; do echo "     $line"; done; failed=$((failed + 1)); }

# expect NAME STATUS PATTERN -- ARGS...: exit status and a line of output (grep -E) to find.
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  timeout 120 "$ddhost" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    bad "$name: exit $got, want $status" "$(cat "$tmp/out" "$tmp/err" | head -8)"; return
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; then
    bad "$name: no line matches /$pattern/" "$(cat "$tmp/out" "$tmp/err" | head -12)"; return
  fi
  ok "$name"
}
# A file's mode and content digest, to show it untouched.
stamp() { stat -c '%a %s' "$1" 2>/dev/null; sha1sum <"$1" 2>/dev/null; }
# Names in a folder that are not among the given ones (temporary or stray files).
strays() {
  local dir="$1"; shift
  local all; all=$(cd "$dir" && ls -A)
  for keep in "$@"; do all=$(grep -vxF -- "$keep" <<<"$all"); done
  echo -n "$all"
}

# --- Files written safely ---------------------------------------------------------------------
mkdir w && cd w || exit 1
"$ddhost" write parOperationCode=958 --device s.state >/dev/null 2>&1
echo victim >victim
# The one name a writer of s.state uses that others can know: its lock file. (Its temporary
# files carry a random part; safe_files_test plants links at them with a known one.)
rm -f .s.state.lock
ln victim .s.state.lock
expect "a hard link at the lock file's name is refused" 1 'lock.*2 links' -- write parOperationCode=958 parOutputDamping=7 --device s.state
if [ "$(cat victim)" = victim ]; then ok "a hard link at the lock file's name leaves its target unchanged"; else bad "a hard link at the lock file's name: victim overwritten"; fi
rm -f .s.state.lock
ln -s victim .s.state.lock
expect "a symbolic link at the lock file's name is refused" 1 'cannot be locked' -- write parOperationCode=958 parOutputDamping=7 --device s.state
if [ "$(cat victim)" = victim ]; then ok "a symbolic link at the lock file's name is not followed"; else bad "a symbolic link at the lock file's name: victim overwritten"; fi
rm -f .s.state.lock
chmod 600 s.state
"$ddhost" write parOperationCode=958 parOutputDamping=8 --device s.state >/dev/null 2>&1
if [ "$(stat -c %a s.state)" = 600 ]; then ok "the state file keeps its mode"; else bad "the state file's mode: $(stat -c %a s.state)"; fi
"$ddhost" upload a.json >/dev/null 2>&1
chmod 600 a.json
"$ddhost" set a.json parOutputDamping=9 >/dev/null 2>&1
if [ "$(stat -c %a a.json)" = 600 ]; then ok "set keeps the data set's mode"; else bad "set changed the data set's mode to $(stat -c %a a.json)"; fi
# A link as the target: written through, the link stays a link.
ln -s a.json link.json
expect "set through a link" 0 'wrote link\.json' -- set link.json parOutputDamping=11
if [ -L link.json ] && grep -q '"value": 11' a.json; then ok "the link stays and its file changed"; else bad "set through a link: the link was replaced or its file unchanged"; fi
ln -s nowhere/x.json dangling.json
expect "a link to nothing is refused" 1 'dangling\.json: is a link to a file that does not exist' -- upload dangling.json
[ ! -e nowhere ] && ok "nothing created through the link" || bad "something created through the link"
# Targets that are not regular files: refused before anything is sent.
mkfifo fifo.json fifo.state
cp s.state s.before
# A device node of our own (the null device's numbers): a system one is never put at risk.
if mknod node c 1 3 2>/dev/null; then
  expect "upload to a device node refused" 1 'node: is not a regular file' -- upload node --device s.state
  [ -c node ] && ok "the device node is still a device" || bad "the device node was replaced by a file"
  rm -f node
fi
expect "upload to a FIFO refused" 1 'fifo\.json: is not a regular file' -- upload fifo.json
expect "a FIFO as device state refused, without hanging" 1 'fifo\.state: is not a regular file' -- read tag --device fifo.state
expect "/dev/zero as device state refused" 1 '/dev/zero: is not a regular file' -- read tag --device /dev/zero
[ -c /dev/zero ] && ok "/dev/zero is still a device" || bad "/dev/zero was replaced"
expect "a folder as data set refused" 1 'is a folder' -- upload "$tmp/w"
cmp -s s.state s.before && ok "refused targets leave the device's state file as it was" || bad "the device's state file changed"
expect "icons into a folder with a prepared link" 0 'wrote .*device\.png' -- info --icons icons
ln -sf ../victim icons/.device.png.tmp
expect "icons again" 0 'wrote .*device\.png' -- info --icons icons
[ "$(cat victim)" = victim ] && ok "icons follow no prepared link" || bad "icons overwrote the victim"
rm -f icons/.device.png.tmp
# run --device-set without --device leaves no file anywhere.
before=$(ls -A /tmp | grep -c '^ddhost-run-')
"$ddhost" run Restart_Device --device-set parOperationCode=958 >/dev/null 2>&1
after=$(ls -A /tmp | grep -c '^ddhost-run-')
[ "$before" -eq "$after" ] && [ -z "$(strays . s.state s.before victim a.json link.json dangling.json fifo.json fifo.state icons .s.state.lock .a.json.lock)" ] \
  && ok "run --device-set alone writes no file" || bad "run --device-set alone left files" "$(strays . s.state s.before victim a.json link.json dangling.json fifo.json fifo.state icons .s.state.lock .a.json.lock)"
# Killed commands: whatever they leave, the next command on the file removes.
for round in $(seq 1 20); do
  "$ddhost" write parOperationCode=958 parOutputDamping=$((round % 50)) --device s.state >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 9))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done
"$ddhost" read tag --device s.state >/dev/null 2>&1
left=$(strays . s.state s.before victim a.json link.json dangling.json fifo.json fifo.state icons .s.state.lock .a.json.lock)
[ -z "$left" ] && ok "20 killed writes and one more command leave no temporary file" || bad "temporary files left" "$left"
expect "the state file is whole after the kills" 0 '^tag' -- read tag --device s.state
cd "$tmp" || exit 1

# --- One writer at a time ---------------------------------------------------------------------
mkdir r && cd r || exit 1
"$ddhost" write parOperationCode=958 --device s.state >/dev/null 2>&1
"$ddhost" upload a.json --device s.state >/dev/null 2>&1
lost=0
for round in $(seq 1 25); do
  d=$((round % 200 + 1)); m=$(( (round * 7) % 60 + 1 ))
  "$ddhost" write parOperationCode=958 parOutputDamping=$d --device s.state >"$tmp/o1" 2>&1 &
  p1=$!
  "$ddhost" write parOperationCode=958 parDelayTimeOnLostEcho=$m --device s.state >"$tmp/o2" 2>&1 &
  p2=$!
  wait $p1; s1=$?; wait $p2; s2=$?
  got=$("$ddhost" read parOutputDamping parDelayTimeOnLostEcho --device s.state 2>&1 | sed -n 's/^  value: *\([0-9.]*\).*/\1/p' | tr '\n' ' ')
  want1="$d.0 "; want2="$m "
  if [ $s1 -eq 0 ] && [ "${got%% *} " != "$want1" ]; then lost=$((lost + 1)); echo "     round $round: damping $got, want $want1"; fi
  if [ $s2 -eq 0 ] && [ "${got#* }" != "$want2" ]; then lost=$((lost + 1)); echo "     round $round: delay $got, want $want2"; fi
  if [ $s1 -ne 0 ] && ! grep -q 'in use by another command (process [0-9]*)' "$tmp/o1"; then lost=$((lost + 1)); fi
  if [ $s2 -ne 0 ] && ! grep -q 'in use by another command (process [0-9]*)' "$tmp/o2"; then lost=$((lost + 1)); fi
done
[ $lost -eq 0 ] && ok "25 rounds of two writes at once keep both" || bad "two writes at once: $lost rounds lost an update"
lost=0
for round in $(seq 1 25); do
  "$ddhost" set a.json parOutputDamping=$((round + 1)) >/dev/null 2>"$tmp/e1" &
  p1=$!
  "$ddhost" set a.json parDelayTimeOnLostEcho=$((round % 20 + 1)) >/dev/null 2>"$tmp/e2" &
  p2=$!
  wait $p1; s1=$?; wait $p2; s2=$?
  for e in 1 2; do
    st=$([ $e -eq 1 ] && echo $s1 || echo $s2)
    if [ "$st" -ne 0 ] && ! grep -q 'in use by another command (process [0-9]*)' "$tmp/e$e"; then lost=$((lost + 1)); echo "     set $e: $(head -2 "$tmp/e$e")"; fi
  done
  python3 - a.json $((round + 1)) $((round % 20 + 1)) $s1 $s2 <<'PY' || lost=$((lost + 1))
import json, sys
v = {e["name"]: e["value"] for e in json.load(open(sys.argv[1]))["values"]}
ok = (sys.argv[4] != "0" or v["parOutputDamping"] == float(sys.argv[2])) and (sys.argv[5] != "0" or v["parDelayTimeOnLostEcho"] == float(sys.argv[3]))
sys.exit(0 if ok else 1)
PY
done
[ $lost -eq 0 ] && ok "25 rounds of two sets at once keep both" || bad "two sets at once: $lost rounds lost an edit"
# A holder that does not let go: the second command says who holds the lock.
python3 -c '
import fcntl, os, sys, time
f = os.open(".s.state.lock", os.O_RDWR | os.O_CREAT)
fcntl.flock(f, fcntl.LOCK_EX)
os.ftruncate(f, 0); os.write(f, (str(os.getpid()) + "\n").encode())
print(os.getpid(), flush=True)
time.sleep(5)
' >"$tmp/holder" &
holder=$!
for _ in $(seq 1 100); do [ -s "$tmp/holder" ] && break; sleep 0.1; done
DDHOST_LOCK_WAIT_MS=300 expect "a held lock names its holder" 1 "s\.state: in use by another command \(process $holder\)" -- write parOperationCode=958 --device s.state
kill $holder 2>/dev/null; wait $holder 2>/dev/null
cd "$tmp" || exit 1

# --- What ddhost writes, ddhost reads -----------------------------------------------------------
mkdir v && cd v || exit 1
"$ddhost" upload a.json --device s.state >/dev/null 2>&1
"$ddhost" write parOperationCode=958 --device s.state >/dev/null 2>&1
cp a.json a.before
cp s.state s.before
# refuse NAME STATUS PATTERN -- ARGS...: refused, the files left as they were, and still read.
refuse() {
  local name="$1"
  expect "$@"
  cmp -s a.json a.before && cmp -s s.state s.before && ok "$name: nothing changed" || bad "$name: a file changed"
  "$ddhost" sheet a.json >/dev/null 2>&1 && "$ddhost" read tag --device s.state >/dev/null 2>&1 \
    && ok "$name: the files still read" || bad "$name: a later command refuses the files"
}
refuse "a tag longer than 8" 2 'tag=ABCDEFGHI: tag holds 9 characters; it has room for 8' -- set a.json tag=ABCDEFGHI
refuse "a tag packed ASCII cannot carry" 2 'tag .*packed ASCII' -- set a.json 'tag=A~B'
refuse "nan where bounds are" 1 'parOutputDamping.*not a number' -- set a.json parOutputDamping=f64:nan
refuse "inf where bounds are" 1 'parOutputDamping.*above its upper bound' -- set a.json parOutputDamping=f64:inf
refuse "an integer beyond its type" 2 'parDistanceUnit takes a whole number from 0 to 255' -- set a.json parDistanceUnit=1e30
refuse "write: nan" 1 'refused parOutputDamping=f64:nan: .*finite number.*nothing was sent' -- write parOutputDamping=f64:nan --device s.state
refuse "write: 1e30 as the access code" 2 'parOperationCode=1e30: parOperationCode takes a whole number from 0 to 65535' -- write parOperationCode=1e30 --device s.state
refuse "write: a text the tag cannot carry" 2 'tag=abcdefghij: tag holds 10 characters' -- write tag=abcdefghij --device s.state
refuse "write checks the whole line first" 2 'parOutputDamping=abc: parOutputDamping takes a number' -- write parOperationCode=989 parOutputDamping=abc --device s.state
refuse "--device-set inf" 2 '\-\-device-set: parOutputDamping holds a finite number, not inf' -- run Restart_Device --device s.state --device-set parOutputDamping=f64:inf
refuse "--device-set nan row" 2 'LEInputLevelManual_1_5 holds a finite single-precision real' -- run Restart_Device --device s.state --device-set LEInputLevelManual_1_5=f64:nan
refuse "--device-set a code beyond its field" 2 'parOperationCode holds a whole number from 0 to 65535, not 70000' -- run Restart_Device --device s.state --device-set parOperationCode=70000
expect "--set a text for a number" 2 'parOperationCode takes a number, not the text "958"' -- describe --set parOperationCode=text:958
expect "--set a text for a real" 2 'parOutputDamping takes a number' -- describe parOutputDamping --set parOutputDamping=text:abc
expect "--set a text for a unit" 2 'parDistanceUnit takes a number' -- describe parZeroDistance --set parDistanceUnit=text:abc
# State files with values the device cannot hold: refused on loading, naming the entry.
resum() {  # FILE: the checksum line made anew for what precedes it
  python3 - "$1" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
body = "".join(l + "\n" for l in lines if l and not l.startswith("checksum = "))
h = 2166136261
for b in body.encode("latin-1"):
    h = ((h ^ b) * 16777619) & 0xFFFFFFFF
open(sys.argv[1], "w").write(body + "checksum = %08X\n" % h)
PY
}
for v in 1000000000 -1 1e30 nan; do
  sed "s/^parameter\.14 = .*/parameter.14 = $v/" s.state >bad.state && resum bad.state
  expect "a state file with $v preambles refused" 1 'bad\.state:[0-9]+: (parameter 14 \(Preambles\) holds|"nan" is not a number)' -- read tag --device bad.state
done
head -c 300000 /dev/zero | tr '\0' 'x' >huge.state
expect "a state file far too large refused" 1 'huge\.state: [0-9]+ bytes, larger than a device state file can be' -- read tag --device huge.state
cd "$tmp" || exit 1

# --- Aborted and interrupted transfers ----------------------------------------------------------
mkdir t && cd t || exit 1
# run METHOD ... --abort-at N: the output says what the device is left holding; exit 5 (aborted).
left_after() {  # NAME EXPECTED -- ARGS
  local name="$1" want="$2"
  shift 3
  "$ddhost" run "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ $got -eq 5 ] && grep -qE -- "^device left: $want" "$tmp/out"; then ok "$name"; else bad "$name: exit $got" "$(grep -E '^device left|aborted' "$tmp/out" "$tmp/err" | head -3)"; fi
}
for n in 2 3 5 20 37 38; do
  left_after "table write aborted at $n gives back mode and linearisation" 'access code: the user code, parLinearisation 242 "[^"]*", parLevelUllageMode 3 ' \
    -- WriteTableToDevice_StdLin --device-set parOperationCode=958 --device-set parLevelUllageMode=3 --device-set parLinearisation=242 --abort-at $n
done
for n in 3 4; do
  left_after "download's first hook aborted at $n gives back the code" 'access code: the service code' \
    -- __ZEK__init_download --device-set parOperationCode=989 --abort-at $n
done
for n in 1 2 20 34 35; do
  left_after "download's last hook aborted at $n gives back the code and linearisation" 'access code: 0 \(no code\), parLinearisation 242 ' \
    -- __ZEK__post_download --device-set parOperationCode=958 --device-set parLinearisation=242 --set parOperationCode_BACKUP=i32:0 --abort-at $n
done
expect "a run that ends normally exits 0" 0 '^aborted: no$' -- run Restart_Device --yes
# A download killed midway: a recovery record is there before the device is opened; the next
# online command offers it, recover gives the device back its code. Each round kills the download
# while the device is open: once it holds the download's code (its state file says so), or, every
# other round, once the download has started writing; a kill that came after the device was given
# back (or a download that ended first) tests nothing, and the round is tried again.
"$ddhost" upload a.json --device s.state >/dev/null 2>&1
"$ddhost" set a.json parOutputDamping=17 parDistanceUnit=47 >/dev/null 2>&1
unlocked_without_record=0
recovered=0
missed=0
for round in $(seq 1 12); do
  for attempt in 1 2 3 4 5; do
    "$ddhost" write parOperationCode=0 --device s.state >/dev/null 2>&1
    "$ddhost" write parOperationCode=958 parOutputDamping=$round --device s.state >/dev/null 2>&1
    "$ddhost" write parOperationCode=0 --device s.state >/dev/null 2>&1
    "$ddhost" download a.json --device s.state >/dev/null 2>"$tmp/progress" &
    pid=$!
    # Busy-waiting: the open stretch lasts milliseconds.
    give_up=$((SECONDS + 20))
    if [ $((round % 2)) -eq 0 ]; then
      until grep -q '^download: ' "$tmp/progress" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $give_up ]; do :; done
    else
      until grep -q '^parameter\.0 = [1-9]' s.state 2>/dev/null || ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -ge $give_up ]; do :; done
    fi
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    code=$(grep '^parameter\.0 = ' s.state | sed 's/.* = //')
    lin=$(grep '^parameter\.55 = ' s.state | sed 's/.* = //')
    # Killed after the device was given back its code (the record gone with it), or not killed at
    # all: this round's kill came too late to test anything, so it is tried again.
    if { [ $status -eq 137 ] || [ $status -eq 0 ]; } && [ ! -e a.json.ddhost-recovery ] && [ "$code" = 0 ] && [ "$lin" = 0 ] &&
       [ $attempt -lt 5 ]; then
      missed=$((missed + 1))
      continue
    fi
    break
  done
  if [ $status -ne 137 ]; then
    bad "round $round: the download ended (exit $status) before it was killed"
  elif [ ! -e a.json.ddhost-recovery ]; then
    bad "round $round: a download killed midway left no recovery record (the device holds code $code)"
  else
    "$ddhost" read tag --device s.state >/dev/null 2>"$tmp/err"
    grep -q 'ddhost recover a\.json\.ddhost-recovery' "$tmp/err" || bad "round $round: the next command does not offer the record"
    "$ddhost" recover a.json.ddhost-recovery >"$tmp/out" 2>&1 && recovered=$((recovered + 1)) || bad "round $round: recover failed" "$(cat "$tmp/out")"
    code=$(grep '^parameter\.0 = ' s.state | sed 's/.* = //')
    [ -e a.json.ddhost-recovery ] && bad "round $round: the record is left after recover"
  fi
  lin=$(grep '^parameter\.55 = ' s.state | sed 's/.* = //')
  [ "$code" = 0 ] && [ "$lin" = 0 ] || { unlocked_without_record=$((unlocked_without_record + 1)); echo "     round $round: code $code, linearisation $lin"; }
done
[ $unlocked_without_record -eq 0 ] && [ $recovered -eq 12 ] && ok "12 downloads killed midway: each left a record, and recover gave the device back its code and linearisation ($missed kills came too late and were tried again)" \
  || bad "killed downloads: $recovered of 12 recovered, $unlocked_without_record left the device unlocked or on another linearisation"
cd "$tmp" || exit 1

# --- Hints and what is shown --------------------------------------------------------------------
mkdir h && cd h || exit 1
"$ddhost" write parOperationCode=0 --device s.state >/dev/null 2>&1
expect "a hint names the level that opens it, not its code" 1 'The user code opens it: enter it first \(ddhost write parOperationCode=… parOutputDamping=5, or --ask-code\)' -- write parOutputDamping=5 --device s.state
printf 'user_code = 1234\n' >codes.settings
ZEKQMH_H7E550301_SETTINGS=$PWD/codes.settings expect "a hint follows the settings, and never shows the code" 1 'The user code opens it: enter it first' -- write parOutputDamping=5 --device s.state
if ZEKQMH_H7E550301_SETTINGS=$PWD/codes.settings "$ddhost" write parOutputDamping=5 --device s.state 2>&1 | grep -q 1234; then
  echo "FAIL the hint shows the code of the settings"; failed=$((failed + 1)); else echo "ok   the hint shows no code of the settings"; passed=$((passed + 1)); fi
"$ddhost" write final_assembly_number=5 --device s.state >/dev/null 2>"$tmp/err"
grep -q 'parOperationCode=958 final_assembly_number' "$tmp/err" && bad "a hint suggests a code that does not open it" "$(cat "$tmp/err")" || ok "no hint that would be refused again"
"$ddhost" upload a.json >/dev/null 2>&1
python3 - a.json <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["device"]["tag"] = "\u001b]0;owned\u0007\u001b[31mRED"
d["taken"]["from"] = "x\u001b[2Jy\u009b1m"
json.dump(d, open(sys.argv[1], "w"))
PY
"$ddhost" sheet a.json >"$tmp/out" 2>&1
if grep -q $'\e' "$tmp/out" || grep -q $'\xc2\x9b' "$tmp/out"; then bad "sheet passes terminal escapes through"; else ok "sheet shows escapes as text"; fi
grep -q 'tag               \\x1b\]0;owned\\x07\\x1b\[31mRED' "$tmp/out" && ok "sheet shows the tag's escapes" || bad "sheet tag" "$(grep tag "$tmp/out")"
"$ddhost" describe tag --set $'tag=text:\e[31mX' >"$tmp/out" 2>&1
grep -q $'\e' "$tmp/out" && bad "describe passes terminal escapes through" || ok "describe shows escapes as text"
# Settings that cannot work: refused by the simulated device as by the component.
printf 'user_code = 0\n' >zero.settings
ZEKQMH_H7E550301_SETTINGS=$PWD/zero.settings expect "a user code of 0 refused" 1 'user_code = 0 would open the device without a code' -- read tag
printf 'user_code = 60000\n' >high.settings
ZEKQMH_H7E550301_SETTINGS=$PWD/high.settings expect "a user code that cannot be entered refused" 1 'can never be entered' -- read tag
head -c 300000 /dev/zero | tr '\0' '#' >big.settings
ZEKQMH_H7E550301_SETTINGS=$PWD/big.settings expect "a settings file far too large refused" 1 'settings file is larger than 64 KiB' -- read tag
expect "--device-set is checked with the bound that follows the device's values" 2 'parEmptyCalibration=11 lies above its upper bound 10 \(from parAbsMaxMessDist\)' -- run Restart_Device --device-set parEmptyCalibration=11 --yes
expect "--device-set within the bound that follows the device's values" 0 '' -- run Restart_Device --device-set parAbsMaxMessDist=20 --device-set parEmptyCalibration=11 --yes
expect "the factory code is not typed" 1 'above the upper bound 52416' -- write parOperationCode=52418
cd "$tmp" || exit 1

# --- Edits a download does not send -------------------------------------------------------------
mkdir e && cd e || exit 1
"$ddhost" upload e.json --device s.state >/dev/null 2>&1
cp e.json orig.json
expect "set says at once that download will not send a value the device sets itself" 0 \
  '^  note: download will not send parLinearisation: .*dynamic' -- set e.json parLinearisation=4 parOutputDamping=7
expect "download lists the edit it did not send, with its reason" 0 '^  parLinearisation: the description marks it' -- download e.json --device s.state
expect "diff without --all shows the edit" 1 '^parLinearisation ' -- diff e.json orig.json
cd "$tmp" || exit 1

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
