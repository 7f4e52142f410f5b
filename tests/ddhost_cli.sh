#!/usr/bin/env bash
# ddhost as a user runs it: commands, their output, and the exit status of bad input.
# Usage: ddhost_cli.sh DDHOST TRACE_DIR [PART]: every part, or only the one named. Each part begins
# at a line "# === part NAME" and runs on its own, so that ctest runs the parts side by side.
set -uo pipefail
ddhost="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"  # some checks run elsewhere
traces="$(cd "$2" && pwd)"
self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
passed=0
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"  # parts running side by side write nothing in a shared directory

# expect NAME STATUS PATTERN -- ARGS...: exit status and a line of output (grep -E) to find. A
# wrong command line (status 2) writes nothing on standard output.
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  "$ddhost" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $name: exit $got, want $status"; cat "$tmp/out" "$tmp/err" | head -5; failed=$((failed + 1)); return
  fi
  if [ "$status" -eq 2 ] && [ -s "$tmp/out" ]; then
    echo "FAIL $name: a wrong command line wrote on standard output"; head -5 "$tmp/out"; failed=$((failed + 1)); return
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; then
    echo "FAIL $name: no line matches /$pattern/"; cat "$tmp/out" "$tmp/err" | head -20; failed=$((failed + 1)); return
  fi
  echo "ok   $name"; passed=$((passed + 1))
}

# refuse NAME PATTERN -- ARGS...: a wrong command line, refused before anything runs: exit status 2
# within seconds, one line on standard error, "ddhost: " PATTERN (grep -E) ... "(see ddhost --help)",
# nothing on standard output, no file written (ddhost runs in an empty directory, and the files
# and directories the rows name are relative to it).
refuse() {
  local name="$1" pattern="$2"
  shift 3
  rm -rf "$tmp/cwd" && mkdir "$tmp/cwd"
  (cd "$tmp/cwd" && timeout 20 "$ddhost" "$@") >"$tmp/out" 2>"$tmp/err"
  local got=$? why=""
  if [ "$got" -ne 2 ]; then why="exit $got, want 2"
  elif [ -s "$tmp/out" ]; then why="wrote on standard output"
  elif [ "$(wc -l <"$tmp/err")" -ne 1 ]; then why="$(wc -l <"$tmp/err") lines on standard error, want 1"
  elif ! grep -qE -- "^ddhost: $pattern.* \(see ddhost --help\)$" "$tmp/err"; then why="no /ddhost: $pattern/"
  elif [ -n "$(ls -A "$tmp/cwd")" ]; then why="wrote $(ls -A "$tmp/cwd" | head -3 | tr '\n' ' ')"
  fi
  if [ -n "$why" ]; then
    echo "FAIL refuse $name: $why"; head -c 600 "$tmp/err"; head -5 "$tmp/out"; failed=$((failed + 1))
  else
    echo "ok   refuse $name"; passed=$((passed + 1))
  fi
}
long=$(printf '%*s' 100000 '' | tr ' ' x)  # an overlong value: 100,000 characters

completes() {  # NAME EXPECTED -- LINE: the words offered, sorted, space-separated
  local name="$1" want="$2" line="$4" got
  got=$(cd "$tmp/comp" && bash -c 'source "$1" && COMP_LINE=$2 && COMP_POINT=${#2} && _ddhost && printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$tmp/ddhost.bash" "$line" 2>&1 | sort | tr '\n' ' ')
  if [ "$got" = "$want " ]; then echo "ok   completes $name"; passed=$((passed + 1))
  else echo "FAIL completes $name: \"$got\", want \"$want\""; failed=$((failed + 1)); fi
}

# run_summary ARGS...: "ddhost run ARGS --json" as one line. Each exchange is command/transaction
# ("!" where it raised the abort), each save "|" followed by its values (name=type:value), an
# abort run "abort[methods]", a question "question:answer", a response shown "display". The
# table view's StatusCallback_StdLin and ProgressCallback_StdLin are S and P.
run_summary() {
  "$ddhost" run "$@" --json 2>"$tmp/err" | awk '
# The JSON of "ddhost run --json" as one line: each exchange as command/transaction ("!" where
# it raised the abort), each save as "|" with its values, abort runs with their methods,
# questions with their answers, displays.
/^  "/ { ev = ""; next }
/^      "event": / { ev = $2; gsub(/[",]/, "", ev)
  if (ev == "save") printf " |"; else if (ev == "abort") { printf " abort["; sep = "" }; next }
ev == "exchange" && /^      "command": / { c = $2; sub(/,$/, "", c); next }
ev == "exchange" && /^      "transaction": / { t = $2; sub(/,$/, "", t); printf " %s/%s", c, t; next }
ev == "exchange" && /^      "abortRequested": true/ { printf "!"; next }
ev == "save" && /^        "[^"]+": \{/ { n = $1; gsub(/[":]/, "", n); next }
ev == "save" && /^          "type": / { ty = $2; gsub(/[",]/, "", ty); next }
ev == "save" && /^          "value": / { v = $0; sub(/^ *"value": /, "", v); sub(/,$/, "", v); if (n == "StatusCallback_StdLin") n = "S"; else if (n == "ProgressCallback_StdLin") n = "P"
  printf " %s=%s:%s", n, ty, v; next }
ev == "abort" && /^      "methods": \[\]/ { printf "]"; next }
ev == "abort" && /^        "/ { m = $1; gsub(/[",]/, "", m); printf "%s%s", sep, m; sep = " "; next }
ev == "abort" && /^      \]/ { printf "]"; next }
ev == "question" && /^      "answer": / { a = $2; gsub(/[",]/, "", a); printf " question:%s", a; next }
ev == "display" && /^      "text": / { printf " display"; next }
END { printf "\n" }
  '
}
# expect_run NAME PATTERN -- ARGS...: the run's summary matches PATTERN (grep -E).
expect_run() {
  local name="$1" pattern="$2"
  shift 3
  local got
  got=$(run_summary "$@")
  if grep -qE -- "$pattern" <<<"$got"; then
    echo "ok   run $name"; passed=$((passed + 1))
  else
    echo "FAIL run $name: /$pattern/ does not match"; echo "$got" | cut -c1-600; cat "$tmp/err" | head -5
    failed=$((failed + 1))
  fi
}
n='[0-9.e+-]+'

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}
# One part: the lines of this file from its "# === part" line to the next.
if [ -n "${3:-}" ]; then
  part=$(awk -v want="$3" '/^# === part / { on = ($4 == want) } on' "$self")
  if [ -z "$part" ]; then echo "no part $3 in $self"; exit 2; fi
  eval "$part"
  finish
fi

# === part offline
expect "info identity" 0 '^Device name +"Sondara M / QTR 40 / V2.00"' -- info
expect "info version keeps its space" 0 '^Local version +" 1.4.188.39"' -- info
expect "info menu 12" 0 '^ +12 +__ZEK__connection_menu$' -- info
expect "info menu 7 empty" 0 '^ +7 +\(empty\)$' -- info
expect "info icons" 0 'wrote .*device.png \(48 x 48\)' -- info --icons "$tmp/icons"
expect "items count" 0 '^ +489 +9 +collection +LinearisationVariables_00_00$' -- items
expect "items by kind" 0 '^ +307 +1 +command +read_unique_identifier$' -- items --kind command
expect "describe method label" 0 '^  label: WriteTableToDevice_00$' -- describe abort_WriteTableToDevice_StdLin
expect "describe json" 0 '"label": "Trigger table modified"' -- describe --json --kind method
expect "run reseting saves 2" 0 '^  RESETING_LOCAL = i16:2$' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3
expect "run reseting sends command 0" 0 '^  1\. SendCommand command 0' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3
expect "run aborted saves nothing" 5 '^saved: \(nothing\)$' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3 --abort-at 1
expect "menu tree" 0 '^    \[menu\] basic setup  \(CALIBRATION\)$' -- menu
expect "menu in German" 0 '^    \[menu\] Grundabgleich  \(CALIBRATION\)$' -- menu --lang de
expect "menu read-only entry" 0 '^      determine length  \(parProbeLengthSetup\)  \[read-only\]$' -- menu --offline
expect "service menu locked" 0 '^    \[menu\] system parameters  \(SYSTEM_PARAMETER\)$' -- menu
expect "service menu unlocked" 0 '^    \[menu\] service  \(SERVICE_MENU\)$' -- menu --set parOperationCode=976
expect "menu method entry" 0 '^  \[method\] ReadTableFromDevice_StdLin' -- menu LinMenu_00_00
expect "unknown language" 2 'unknown language' -- menu --lang xx
expect "parameter in imperial units" 0 '^  range:    0 to 787\.402  in$' -- describe parZeroDistance --set parDistanceUnit=47
expect "parameter read-only and why" 0 '^  access:   read-only: its write condition does not hold \(parOperationCode = no code\); writable with the service code$' -- describe parZeroDistance
expect "parameter writable with the code" 0 '^  access:   read-write' -- describe parZeroDistance --set parOperationCode=989
expect "parameter in German" 0 '^parEmptyCalibration  "Leerabgleich"$' -- describe parEmptyCalibration --lang de
expect "--name=VALUE as --name VALUE" 0 '^  unit:     ft  \(follows parDistanceUnit\)$' -- describe parEmptyCalibration --lang=de --set=parDistanceUnit=44
expect "parameter unit by relation" 0 '^  unit:     ft  \(follows parDistanceUnit\)$' -- describe parEmptyCalibration --set parDistanceUnit=44
expect "parameter bad language" 2 '' -- describe parEmptyCalibration --lang xx
expect "menu German variable labels" 0 '^      Leerabgleich  \(parEmptyCalibration\)$' -- menu --lang de
expect "status byte set bits" 0 '^    \[x\] 0x40  A modification has been made to the configuration of the field device$' -- describe device_status --set device_status=u8:80
expect "status byte output meaning" 0 '^          affects the analog output \(output class 2: state 0 on, state 1 off\)$' -- describe device_status --set device_status=u8:8
expect "unit full names" 0 '^  unit:     ft \(Feet\)  \(follows parDistanceUnit\)$' -- describe parEmptyCalibration --set parDistanceUnit=44 --unit-names
expect "library path empty" 2 'needs a path' -- --library "" info
expect "library twice" 2 'more than once' -- --library a --library b info
expect "typed text comes back escaped" 2 'unknown item "bad\\x1bname"' -- describe $'bad\x1bname'
expect "command frame" 0 '^      10  hardware_revision  \(1 byte\)  mask 0xF8$' -- describe read_unique_identifier
expect "indexed parameter" 0 '^       2  parEmptyCalibration  \(4 bytes\)$' -- describe write_index_parameter --set variable_array_index=45
expect "unresolved reference" 0 'QTR40_HART.DDL:6650, 39: reference evaluates to Nothing' -- describe read_display_format --set format_table_index=5
expect "unknown item" 2 'unknown item "parDistanceunit"' -- describe parDistanceunit
expect "item of the wrong kind" 2 'is not a method' -- run parDistanceUnit
expect "malformed set" 2 '--set: malformed' -- describe --set RESETING_LOCAL
expect "malformed set value" 2 '--set: malformed' -- describe --set RESETING_LOCAL=u8:300
expect "unknown set variable" 2 'unknown variable "nope"' -- run set_isOnline --set nope=1
expect "unknown command" 2 'unknown command' -- frobnicate
expect "unknown option" 2 'unknown option --bogus' -- items --bogus
expect "unknown kind" 2 'unknown kind' -- items --kind gizmo
expect "no command" 2 'usage: ddhost' --
expect "help" 0 'usage: ddhost run METHOD' -- run --help
expect "library cannot load" 1 'cannot load /nonexistent/lib.so' -- --library /nonexistent/lib.so info
echo 'not a library' >"$tmp/bad.so"
expect "not a library" 1 'cannot load' -- --library "$tmp/bad.so" items

# === part refusals
# Every option: malformed, empty, overlong, repeated, out of range, without its value.
refuse "--library empty" '--library: needs a path' -- --library "" info
refuse "--library= empty" '--library: needs a path' -- --library= info
refuse "--library overlong" '--library: longer than 4096' -- --library "$long" info
refuse "--library twice" '--library: given more than once' -- --library a.so --library b.so info
refuse "--library without its path" '--library: needs a value' -- --library
refuse "--library after the command" '--library: goes before the command: ddhost --library PATH info' -- info --library a.so
refuse "--version after the command" '--version: an option of ddhost alone' -- items --version
refuse "--version with a value" '--version: takes no value' -- --version=yes
refuse "--version with a command" '--version: takes no command' -- --version info
refuse "--icons empty" '--icons: needs a path' -- info --icons ""
refuse "--icons overlong" '--icons: longer than 4096' -- info --icons "$long"
refuse "--icons twice" '--icons: given more than once' -- info --icons icons --icons icons2
refuse "--icons without its directory" '--icons: needs a value' -- info --icons
refuse "--kind nonsense" '--kind: unknown kind "nonsense"' -- items --kind nonsense
refuse "--kind of no kind code" '--kind: unknown kind "42"' -- describe --kind 42
refuse "--kind empty" '--kind: unknown kind ""' -- describe --kind=
refuse "--kind overlong" '--kind: unknown kind "x{60}\.\.\." \(100000 characters\)' -- items --kind "$long"
refuse "--kind twice" '--kind: given more than once' -- describe --kind method --kind menu
refuse "--lang xx" '--lang: unknown language "xx": use en, de' -- describe parEmptyCalibration --lang xx
refuse "--lang misspelt" "--lang: unknown language \"dee\"; did you mean 'de'\?" -- menu --lang dee
refuse "--lang empty" '--lang: unknown language ""' -- read tag --lang ""
refuse "--lang overlong" '--lang: (unknown language|longer than 4096)' -- menu --lang "$long"
refuse "--lang twice" '--lang: given more than once' -- describe --lang de --lang en
refuse "--lang without its language" '--lang: needs a value \(--lang L\)' -- read tag --lang
refuse "--set without =" '--set: malformed "RESETING_LOCAL": expected NAME=VALUE' -- describe --set RESETING_LOCAL
refuse "--set without a name" '--set: malformed "=5"' -- menu --set =5
refuse "--set value out of range" '--set: malformed "x=u8:300": the value must be' -- trace ComputeVarAttrs tag --set x=u8:300
refuse "--set number out of range" '--set: malformed' -- describe --set x=2147483648
refuse "--set empty" '--set: malformed ""' -- run Restart_Device --set ""
refuse "--set overlong" '--set: longer than 4096' -- describe --set "tag=text:$long"
refuse "--set without its value" '--set: needs a value' -- describe --set
refuse "--device empty" '--device: needs a path' -- read tag --device ""
refuse "--device overlong" '--device: longer than 4096' -- write tag=LT --device "$long"
refuse "--device twice" '--device: given more than once' -- run Restart_Device --device dev.state --device dev2.state
refuse "--device without its file" '--device: needs a value' -- read tag --device
refuse "--link sim: with another option" '--link: sim:dev\.state\?rts: a sim link takes the option "address=N" alone, not "rts"' -- read tag --link 'sim:dev.state?rts'
refuse "--link sim: beyond address 63" '--link: sim:dev\.state\?address=64: the polling address "64" is not 0 to 63' -- read tag --link 'sim:dev.state?address=64'
refuse "--device-set malformed" '--device-set: malformed "parOperationCode"' -- run Restart_Device --device dev.state --device-set parOperationCode
refuse "--device-set overlong" '--device-set: longer than 4096' -- run Restart_Device --device-set "$long"
refuse "--device-set with --scripted" '--(device-set|scripted): not together with --(scripted|device-set)' -- run Restart_Device --scripted --device-set parOperationCode=958
refuse "--context above int32" '--context: must be from -2147483648 to 2147483647, not 2147483648' -- run Restart_Device --context 2147483648
refuse "--context below int32" '--context: must be from -2147483648 to 2147483647, not -2147483649' -- run Restart_Device --context -2147483649
refuse "--context not whole" '--context: must be a whole number' -- run Restart_Device --context 1.5
refuse "--context hexadecimal" '--context: must be a whole number' -- run Restart_Device --context 0x10
refuse "--context empty" '--context: must be a whole number' -- run Restart_Device --context=
refuse "--context overlong" '--context: (must be a whole number|longer than 4096)' -- run Restart_Device --context "$long"
refuse "--context twice" '--context: given more than once' -- run Restart_Device --context 1 --context 2
refuse "--abort-at 0" '--abort-at: must be from 1 to 100000, not 0' -- run Restart_Device --abort-at 0
refuse "--abort-at -1" '--abort-at: must be from 1 to 100000, not -1' -- run Restart_Device --abort-at -1
refuse "--abort-at 2147483647" '--abort-at: must be from 1 to 100000, not 2147483647' -- run Restart_Device --abort-at 2147483647 --device dev.state
refuse "--abort-at above the limit" '--abort-at: must be from 1 to 100000, not 100001' -- run Restart_Device --abort-at 100001
refuse "--abort-at beyond int64" '--abort-at: must be a whole number' -- run Restart_Device --abort-at 99999999999999999999999
refuse "--abort-at with leading zero" '--abort-at: must be a whole number' -- run Restart_Device --abort-at 010
refuse "--abort-at malformed" '--abort-at: must be a whole number from 1 to 100000, not "abc"' -- run Restart_Device --abort-at abc
refuse "--abort-at empty" '--abort-at: must be a whole number' -- run Restart_Device --abort-at ""
refuse "--abort-at overlong" '--abort-at: (must be a whole number|longer than 4096)' -- run Restart_Device --abort-at "$long"
refuse "--abort-at twice" '--abort-at: given more than once' -- run Restart_Device --abort-at 1 --abort-at 2
refuse "--abort-at without its number" '--abort-at: needs a value \(--abort-at N\)' -- run Restart_Device --abort-at
expect "--json with --trace, the error as JSON" 2 '^\{"schemaVersion":1,"document":"error","error":\{"exitStatus":2,"kind":"usage","message":"--(json|trace): not together with --(json|trace)"\}\}$' -- run Restart_Device --json --trace
# A flag takes no value.
for flag in "describe --unit-names" "describe --json" "menu --offline" "run Restart_Device --cancel" \
  "run Restart_Device --scripted" "run Restart_Device --frames" "run Restart_Device --trace" "run Restart_Device --json" \
  "read tag --frames" "write tag=LT --frames"; do
  read -r -a words <<<"$flag"
  refuse "${words[-1]} with a value" "${words[-1]}: takes no value" -- "${words[@]:0:${#words[@]}-1}" "${words[-1]}=yes"
done
# Positionals, commands and options that do not exist.
refuse "write without =" 'write: malformed "tag": expected NAME=VALUE' -- write tag
refuse "write without a name" 'write: malformed "=5"' -- write parOperationCode=958 =5
refuse "read overlong name" 'read: NAME longer than 4096' -- read "$long"
refuse "run without a method" 'run: needs METHOD' -- run
refuse "run with two methods" 'run: one argument too many: "Restart_Device"' -- run Restart_Device Restart_Device
refuse "info with a name" 'info: takes no arguments, not "tag"' -- info tag
refuse "an option after --" 'run: one argument too many: "--scripted"' -- run -- Restart_Device --scripted
expect "a name after --" 2 'unknown item "--weird"' -- describe -- --weird
refuse "write without an assignment" 'write: needs NAME=VALUE' -- write
refuse "trace unknown operation" 'trace: unknown operation "Foo": use ComputeVarAttrs' -- trace Foo tag
refuse "trace misspelt operation" "trace: unknown operation \"ComputeVarAttr\"; did you mean 'ComputeVarAttrs'\?" -- trace ComputeVarAttr tag
refuse "trace without a name" 'trace: needs NAME' -- trace ComputeVarAttrs
refuse "misspelt command" "unknown command \"desribe\"; did you mean 'describe'\?" -- desribe parZeroDistance
refuse "misspelt command asking for help" "unknown command \"desribe\"; did you mean 'describe'\?" -- desribe --help
refuse "unknown command" 'unknown command "frobnicate"; one of info, items, describe' -- frobnicate
refuse "overlong command" 'unknown command "x{60}\.\.\." \(100000 characters\); one of' -- "$long"
refuse "misspelt option" 'unknown option --jsn for describe; did you mean --json\?' -- describe --jsn
refuse "misspelt option with a value" 'unknown option --lnag for menu; did you mean --lang\?' -- menu --lnag=de
refuse "unknown option of ddhost" 'unknown option --libary; did you mean --library\?' -- --libary a.so info
refuse "unknown short option" 'unknown option -x for items' -- items -x
refuse "completion for another shell" "completion: unknown shell \"zsh\": use bash" -- completion zsh

# === part help
# Help: the commands, and each command's usage made from its options, with their help.
expect "help lists the commands" 0 '^  describe +attributes of items as the host holds them$' -- --help
if "$ddhost" -h | grep -q '^  completion'; then
  echo "FAIL help lists the hidden completion command"; failed=$((failed + 1))
else
  echo "ok   help leaves out the completion command"; passed=$((passed + 1))
fi
expect "command help: usage" 0 '^usage: ddhost describe \[NAME\.\.\.\] \[--kind K\] \[--lang L\] \[--unit-names\] \[--set NAME=VALUE\]\.\.\. \[--json\]$' -- describe --help
expect "command help: options" 0 '^  --lang L +the language of labels and texts' -- describe -h
expect "command help: the limit of --abort-at" 0 '^  --abort-at N +the N-th exchange .*\(1 to 100000\)$' -- run --help
expect "help after options" 0 '^usage: ddhost read NAME\.\.\. ' -- read tag --frames --help

# Bash completion, made from the same declarations: what it offers at the end of a line.
"$ddhost" completion bash >"$tmp/ddhost.bash"
mkdir -p "$tmp/comp/icons.d"
: >"$tmp/comp/dev.state"
completes "the commands --help lists" "$("$ddhost" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')" -- "ddhost "
completes "a command" "describe" -- "ddhost desc"
completes "after --library" "read recover" -- "ddhost --library x.so re"
completes "options of a command" "--lang" -- "ddhost describe parZeroDistance --l"
completes "languages" "de en es fr it nl" -- "ddhost menu --lang "
completes "a language after =" "de" -- "ddhost read tag --lang=d"
completes "kinds" "menu method" -- "ddhost items --kind me"
completes "operations" "ComputeVarAttrs ComputeVarType ComputeVarValidity" -- "ddhost trace ComputeVar"
completes "nothing for the item" "" -- "ddhost trace ComputeVarAttrs Compute"
completes "device files" "dev.state" -- "ddhost run Restart_Device --device d"
completes "icon directories" "icons.d" -- "ddhost info --icons i"
completes "options of ddhost" "--library" -- "ddhost --li"
# Every option each command's help names, the completion offers.
for c in $("$ddhost" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'); do
  want=$("$ddhost" "$c" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
  got=$(cd "$tmp/comp" && bash -c 'source "$1" && COMP_LINE=$2 && COMP_POINT=${#2} && _ddhost && printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$tmp/ddhost.bash" "ddhost $c --" | sort -u | tr '\n' ' ')
  if [ -n "$want" ] && [ "$got" = "$want" ]; then echo "ok   completes the options of $c"; passed=$((passed + 1))
  else echo "FAIL completes the options of $c: \"$got\", help names \"$want\""; failed=$((failed + 1)); fi
done

# === part online
# Online, on the simulated transmitter kept in a state file.
dev="$tmp/device.state"
expect "read live values" 0 '^tag  "Tag"$' -- read parMeasuredValue parCustomerUnit tag --device "$dev"
expect "read the customer unit" 0 '^  value:    45  "m"$' -- read parCustomerUnit --device "$dev"
# A device without a state file gets one at its first change, not before.
fresh="$tmp/fresh.state"
expect "read of a device without a file" 0 '^tag  "Tag"$' -- read tag --device "$fresh"
expect "write refused by ddhost, device without a file" 1 'refused parOutputDamping=5' -- write parOutputDamping=5 --device "$fresh"
expect "writes refused by the device, device without a file" 5 'command 175 transaction 1: response code 16 "Access restricted"' -- run WriteTableToDevice_StdLin --device "$fresh"
if [ -e "$fresh" ]; then echo "FAIL commands that changed nothing made $fresh"; failed=$((failed + 1))
else echo "ok   commands that changed nothing made no state file"; passed=$((passed + 1)); fi
expect "the first change makes the file" 0 '^wrote parOperationCode = ' -- write parOperationCode=958 --device "$fresh"
if grep -qx 'parameter.0 = 958' "$fresh" 2>/dev/null; then echo "ok   the state file holds the change"; passed=$((passed + 1))
else echo "FAIL no state file after a change: $(ls "$tmp")"; failed=$((failed + 1)); fi
# sim:FILE?address=N polls the simulated transmitter at the address its state holds.
moved="$tmp/moved.state"
expect "a device moved to polling address 2" 0 '^wrote parCommAddress = ' -- write parOperationCode=958 tag=MOVED parCommAddress=2 --device "$moved"
expect "sim: with the address it answers at" 0 '^  value:    MOVED$' -- read tag --link "sim:$moved?address=2"
expect "sim: without it meets silence" 4 'no device identifies itself at polling address 0 of simulated transmitter' -- read tag --link "sim:$moved"
expect "locked write refused" 1 'refused parOutputDamping=5: the component describes parOutputDamping as read-only now \(parOperationCode holds 0 \(no code\)\); nothing was sent\. The user code opens it: enter it first \(ddhost write parOperationCode=… parOutputDamping=5, or --ask-code\)$' -- write parOutputDamping=5 --device "$dev"
expect "locked write changed nothing" 0 '^  value:    1\.0  \(format 5\.1f\)  s$' -- read parOutputDamping --device "$dev"
expect "unlocked write" 0 '^wrote parOutputDamping = 5$' -- write parOperationCode=958 parOutputDamping=5 --device "$dev"
expect "the same device reads it back" 0 '^  value:    5\.0  \(format 5\.1f\)  s$' -- read parOutputDamping --device "$dev"
expect "out of range refused before sending" 1 'above the upper bound 255 s; nothing was sent' -- write parOutputDamping=300 --device "$dev"
expect "not one of the values" 1 'parDistanceUnit=46: not one of its values' -- write parDistanceUnit=46 --device "$dev"
# Edit actions: the overspill protection (WHG mode) entered and left with the user code; the
# action keeps the code, writes the device's service code for the change and gives the code back.
whg="$tmp/whg.state"
expect "overspill protection entered" 0 '^  after the write backup_restore_parOperationCode: parOperationCode = the user code, sent command 175$' -- write parOperationCode=958 parOperationMode=1 --device "$whg"
expect "the edit action wrote the device's service code first" 0 '^  edit action backup_restore_parOperationCode: parOperationCode = the device.s service code$' -- write parOperationMode=1 --device "$whg"
expect "writes refused while it holds" 3 'response code 7 "In write protect mode"' -- write parOutputDamping=5 --device "$whg"
expect "overspill protection left" 0 '^wrote parOperationMode = 0$' -- write parOperationMode=0 --device "$whg"
expect "writable again with the user code kept" 0 '^wrote parOutputDamping = 5$' -- write parOutputDamping=5 --device "$whg"
expect "the HART tag's action copies it to the device's own" 0 '^  edit action tag_post_edit_action: parTagNumber = TANK-9' -- write tag=TANK-9 --device "$whg"
expect "the device's own tag followed" 0 '^  value:    TANK-9' -- read parTagNumber --device "$whg"
# No output names a configured access code by its digits, whatever the command (read
# parOperationCode alone shows it).
digits="$tmp/digits.state"
for c in "write parOperationCode=958" "write parOperationCode=958 parOutputDamping=4 --json" "read tag parOutputDamping" \
  "status --json" "run __ZEK__ResetCCFMethod" "run backup_restore_parOperationCode --context 1 --set parOperationCodeFlag=0" \
  "run backup_restore_parOperationCode --context 0 --json --set parOperationCodeLocal=958" "upload $tmp/digits.json" \
  "write parOperationMode=1" "write parOutputDamping=9" "write parOperationMode=0" "write parOperationCode=989 parOutputDamping=60000"; do
  out=$("$ddhost" $c --device "$digits" 2>&1)
  if grep -qE '958|989|942|976|5241[78]' <<<"$out"; then echo "FAIL the digits of a code in: ddhost $c"; grep -E '958|989|942|976|5241[78]' <<<"$out" | head -3; failed=$((failed + 1))
  else echo "ok   no code's digits in: ddhost $c"; passed=$((passed + 1)); fi
done
for c in "sheet $tmp/digits.json" "write --help" "menu --help"; do
  if "$ddhost" $c 2>&1 | grep -qE '958|989|942|976|5241[78]'; then echo "FAIL the digits of a code in: ddhost $c"; failed=$((failed + 1))
  else echo "ok   no code's digits in: ddhost $c"; passed=$((passed + 1)); fi
done
expect "universal write" 0 '^wrote tag = LT-7$' -- write tag=LT-7 --device "$dev"
expect "packed ASCII refuses" 2 'tag=caf~: tag cannot be sent as packed ASCII .*packed ASCII holds space to underscore' -- write tag=caf~ --device "$dev"
expect "frames in hex" 0 '^> FF FF FF FF FF 82 91 12 00 A1 B2 AE 02 00 2A ' -- read parOutputDamping --frames --device "$dev"
expect "frames decoded" 0 'response_code = u8:0, device_status = u8:64, parOutputDamping = f32:5$' -- read parOutputDamping --frames --device "$dev"
expect "run on the simulated device" 0 '^  1\. SendCommand command 0: response code 0, device status 0x40$' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3 --device "$dev"
expect "run scripted" 0 '^  1\. SendCommand command 0: response code 0, device status 0x00$' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3 --scripted
table="$tmp/table.state"
expect "table write reads the mode first" 0 '^  1\. SendCommandTrans command 174 transaction 1: response code 0' -- run WriteTableToDevice_StdLin --device "$table" --device-set parOperationCode=958 --device-set parLevelUllageMode=3 --set LEInputLevelManual_1_5=1.25
expect "table write writes mode 2" 0 '^       sent \(transaction 1\): variable_array_index = 126, parLevelUllageMode = 2 "ullage CU"$' -- run WriteTableToDevice_StdLin --device "$table" --set LEInputLevelManual_1_5=1.25
expect "table write progress" 0 '^  progress 32$' -- run WriteTableToDevice_StdLin --device "$table" --set LEInputLevelManual_1_5=1.25
expect "table write ends at status 10" 0 '^  StatusCallback_StdLin = i32:10$' -- run WriteTableToDevice_StdLin --device "$table" --set LEInputLevelManual_1_5=1.25
expect "table read returns the row written" 0 '^       received: LEInputLevelManual_1_5 = 1\.25, ' -- run ReadTableFromDevice_StdLin --device "$table"
expect "table write on a locked device" 5 '^  abort method abort_WriteTableToDevice_StdLin runs$' -- run WriteTableToDevice_StdLin --device-set parOperationCode=0
expect "table read aborted at row 220" 5 '^  StatusCallback_StdLin = i16:21$|^  StatusCallback_StdLin = i32:21$' -- run ReadTableFromDevice_StdLin --abort-at 10
expect "restart cancelled sends nothing" 5 '^exchanges: 0$' -- run Restart_Device --cancel
expect "restart confirmed sends 42" 0 '^  1\. SendCommand command 42: ' -- run Restart_Device --yes
expect "context 1 writes the service code" 0 '^  parOperationCode = the device.s service code$' -- run backup_restore_parOperationCode --context 1 --set parOperationCodeFlag=0
expect "run as JSON" 5 '"abortRequested": true' -- run ReadTableFromDevice_StdLin --abort-at 3 --json
expect "run as JSON names the abort method" 5 '^ +"abort_ReadTableFromDevice_StdLin"$' -- run ReadTableFromDevice_StdLin --abort-at 3 --json --scripted
expect "device-set of an unknown parameter" 2 'the device has no parameter "isOnline"' -- run Restart_Device --device-set isOnline=1
expect "unknown variable to read" 2 'unknown item "parNope"' -- read parNope
cp "$dev" "$tmp/kept"
echo "parameter.42 = 9" >>"$dev"
expect "damaged state file refused" 1 'device.state:[0-9]+: nothing may follow the checksum \(the file is damaged; it was left as it is\)' -- read tag --device "$dev"
if cmp -s "$dev" <(cat "$tmp/kept"; echo "parameter.42 = 9"); then
  echo "ok   damaged state file left as it is"; passed=$((passed + 1))
else
  echo "FAIL damaged state file left as it is"; failed=$((failed + 1))
fi

# Output that cannot be written is a failure.
"$ddhost" info >/dev/full 2>"$tmp/err"
if [ $? -eq 1 ] && grep -q 'could not be written' "$tmp/err"; then
  echo "ok   full disk"; passed=$((passed + 1))
else
  echo "FAIL full disk: $(cat "$tmp/err")"; failed=$((failed + 1))
fi

# === part methods
# Every body, in the states its edge cases name.
expect_run "process properties 7: nothing but the save" '^ \|$' -- syncParProcessPropertiesToParOutputDamping --scripted --set parProcessProperties=7
expect_run "process properties 2: damping 10" '^ \| parOutputDamping=f32:10$' -- syncParProcessPropertiesToParOutputDamping --scripted --set parProcessProperties=2
expect_run "distance unit offline, mode 3" '^ \| parCustomerUnit=u8:44$' -- method_parDistanceUnit_offline --scripted --set isOnline=0 --set parLevelUllageMode=3 --set parDistanceUnit=u8:44
expect_run "distance unit offline, mode 0" '^$' -- method_parDistanceUnit_offline --scripted --set isOnline=0 --set parLevelUllageMode=0 --set parDistanceUnit=u8:44
expect_run "mm to in: 254 becomes 10" '^ \| parBPHighBlockingDistance=f32:'"$n"'( [A-Za-z]+=f32:'"$n"'){21} parZeroDistance=f32:10 parDistanceUnit_cache=i16:47$' -- parDistanceUnit_post_edit --set __ZEK__DTM_is_online=0 --set parDistanceUnit_cache=u8:49 --set parDistanceUnit=u8:47 --set parZeroDistance=f32:254
expect_run "m to mm converts nothing" '^ \| parDistanceUnit_cache=i16:49$' -- parDistanceUnit_post_edit --set __ZEK__DTM_is_online=0 --set parDistanceUnit_cache=u8:45 --set parDistanceUnit=u8:49
expect_run "distance unit online writes nothing" '^$' -- parDistanceUnit_post_edit --set __ZEK__DTM_is_online=1 --set parDistanceUnit_cache=u8:49 --set parDistanceUnit=u8:47
expect_run "level/ullage mode 2" '^ \| parLinearisation=i16:0 parCustomerUnit=i32:57$' -- post_edit_parLevelUllageMode_offline --scripted --set isOnline=0 --set parLevelUllageMode=2
expect_run "level/ullage mode 3" '^ \| parLinearisation=i16:0 parCustomerUnit=u8:49$' -- post_edit_parLevelUllageMode_offline --scripted --set isOnline=0 --set parLevelUllageMode=3 --set parDistanceUnit=u8:49
expect_run "output damping written" '^ 175/1$' -- writeParOutputDamping --scripted
expect_run "reset request" '^ \| parReset=u8:1 parReset_LOCAL=i32:0 variable_array_index=i16:35 175/1$' -- post_edit_parReset_LOCAL --scripted --set parReset_LOCAL=u8:1
expect_run "alarm acknowledged" '^ \| parAcknowledgeAlarm=u8:1 parAcknowledgeAlarm_LOCAL=i32:0 variable_array_index=i16:68 175/1$' -- post_edit_parAcknowledgeAlarm_LOCAL --scripted --set parAcknowledgeAlarm_LOCAL=u8:1
expect_run "no mapping record: nothing sent" '^$' -- post_read_parStartMappingRecord --scripted --set parStartMappingRecord=0
expect_run "mapping record read" '^ 174/1$' -- post_read_parStartMappingRecord --scripted --set parStartMappingRecord=1
expect_run "code kept aside in context 1" '^ \| parOperationCodeFlag=i32:1 parOperationCodeLocal=i32:null parOperationCode=i32:null$' -- backup_restore_parOperationCode --scripted --context 1 --set parOperationCodeFlag=0 --set parOperationCode=i32:958
expect_run "context 1 again clears the flag" '^ \| parOperationCodeFlag=i32:0$' -- backup_restore_parOperationCode --scripted --context 1 --set parOperationCodeFlag=1
expect_run "code restored in another context" '^ 175/1 \| parOperationCode=i32:null variable_array_index=i16:0$' -- backup_restore_parOperationCode --scripted --context 0 --set parOperationCodeLocal=i32:958
expect_run "flag reset cancelled" '^ question:cancel abort\[\]$' -- Reset_Config_changed_Flag --cancel
expect_run "flag reset" '^ question:ok 38/0$' -- Reset_Config_changed_Flag --yes
expect_run "restart cancelled" '^ question:cancel abort\[\]$' -- Restart_Device --cancel
expect_run "restart" '^ question:ok 42/0$' -- Restart_Device --yes
expect_run "flag cleared" '^ 38/0$' -- __ZEK__ResetCCFMethod
expect_run "flag refused in WHG mode is shown" '^ 38/0 display$' -- __ZEK__ResetCCFMethod --device-set parOperationMode=1
expect_run "upload begins with the address" '^ 174/1 \| variable_array_index=i32:13$' -- __ZEK__init_upload
expect_run "download begins with the address" '^ 174/1 \| variable_array_index=i32:13$' -- __ZEK__pre_download
expect_run "download refused in WHG mode" '^ 174/3 \| __ZEK__abort_process=i16:1$' -- __ZEK__init_download --device-set parOperationMode=1
expect_run "download unlocks with the user code" '^ 174/3 174/2 \| parOperationCode_BACKUP=i32:null parOperationCode_DIAGNOSTIC=i32:null 175/2 174/1 \| parOperationCode=i32:null variable_array_index=i32:13$' -- __ZEK__init_download --device-set parOperationCode=989
expect_run "after a download in mode 1" '^ \| S=i32:15 P=i32:0 \| S=i32:16 \| S=i32:17 \| S=i32:19 \| S=i32:20 \| S=i32:18 P=i32:0 175/1$' -- __ZEK__post_download --scripted --set parLevelUllageMode=1
expect_run "after a download in mode 0" '^ \| S=i32:15 P=i32:0 \| S=i32:16 \| S=i32:17 \| parLinearisation=i16:241 variable_array_index=i32:55 175/1( \| Lin2index=i16:[0-9]+ 175/10 \| P=i32:[0-9]+){32} \| parLinearisation=i16:4 variable_array_index=i32:55 175/1 \| S=i32:19 \| S=i32:20 \| S=i32:18 P=i32:0 175/1$' -- __ZEK__post_download --scripted --set parLevelUllageMode=0 --set parLinearisation=u8:4
expect_run "before an upload in mode 3" '^ \| S=i32:11 P=i32:0 \| S=i32:12 P=i32:0$' -- __ZEK__pre_upload --scripted --set parLevelUllageMode=3
expect_run "before an upload in mode 2" '^ \| S=i32:11 P=i32:0( \| Lin2index=i32:[0-9]+ 174/10 \| P=i32:[0-9]+){32} \| S=i32:12 P=i32:0$' -- __ZEK__pre_upload --set parLevelUllageMode=2
expect_run "after an upload" '^ \| S=i32:13 \| S=i32:14$' -- __ZEK__post_upload --scripted
expect_run "read table aborted" '^ \| S=i32:21 P=i32:0$' -- abort_ReadTableFromDevice_StdLin --scripted
expect_run "write table aborted" '^ \| S=i16:21 P=i16:0$' -- abort_WriteTableToDevice_StdLin --scripted
expect_run "table read" '^ \| Lin2index=i16:212 P=i32:0 S=i32:0 \| S=i32:7 174/1 \| variable_array_index=i16:26( 174/10 \| Lin2index=i16:[0-9]+ P=i32:[0-9]+){32} \| S=i32:8 P=i32:0$' -- ReadTableFromDevice_StdLin
expect_run "table read aborted at row 220" '^ \| Lin2index=i16:212 P=i32:0 S=i32:0 \| S=i32:7 174/1 \| variable_array_index=i16:26( 174/10 \| Lin2index=i16:[0-9]+ P=i32:[0-9]+){8} 174/10! abort\[abort_ReadTableFromDevice_StdLin\] \| S=i32:21 P=i32:0$' -- ReadTableFromDevice_StdLin --abort-at 10
expect_run "table write in mode 3" '^ \| Lin2index=i16:212 parCustomerUnit_BUFFER=u8:45 S=i16:0 P=i16:0 \| S=i16:9 \| variable_array_index=i16:126 174/1 \| parLevelUllageMode=i16:2 variable_array_index=i16:126 175/1 \| parLinearisation=i16:241 variable_array_index=i16:55 175/1 174/1 \| parCustomerUnit=u8:45 variable_array_index=i16:26 175/1( 175/10 \| Lin2index=i16:[0-9]+ P=i16:[0-9]+){32} \| S=i32:19 \| parLinearisation=i16:4 variable_array_index=i16:55 175/1 \| S=i32:20 \| S=i32:10 \| P=i32:0$' -- WriteTableToDevice_StdLin --device-set parOperationCode=958 --device-set parLevelUllageMode=3
expect_run "table write on a locked device aborts" ' 175/1! abort\[abort_WriteTableToDevice_StdLin\] \| parLevelUllageMode=[a-z0-9]+:0 variable_array_index=i16:126 175/1 \| S=i16:21 P=i16:0$' -- WriteTableToDevice_StdLin --device-set parOperationCode=0

# === part dataset
# The data set as a user meets it: upload, compare with the device, edit offline, download, and
# files that are refused with the device's state file left byte for byte as it was.
ds="$tmp/ds"
mkdir -p "$ds"
expect "upload writes the data set" 0 '^wrote .*a\.json: 211 values of "LT-101"' -- upload "$ds/a.json" --device "$ds/tank.state"
expect "a fresh upload equals the device" 0 '' -- diff "$ds/a.json" device --device "$ds/tank.state"
expect "offline unit change converts" 0 '^parZeroDistance: 150 -> 5\.905512$' -- set "$ds/a.json" parDistanceUnit=47
expect "offline edit out of range" 1 'parOutputDamping=300 is above its upper bound 255' -- set "$ds/a.json" parOutputDamping=300
expect "offline edit of a read-only value" 1 'parZeroDistance is read-only in the upload list' -- set "$ds/a.json" parZeroDistance=3
expect "download writes the unit" 0 '^wrote parDistanceUnit = 47$' -- download "$ds/a.json" --device "$ds/tank.state"
"$ddhost" download "$ds/a.json" --device "$ds/tank.state" 2>/dev/null | sed -n 's/^  \([A-Za-z_0-9]*\): .*/\1/p' | sort >"$tmp/not_written"
"$ddhost" diff "$ds/a.json" device --device "$ds/tank.state" 2>/dev/null | sed -n 's/^\([A-Za-z_0-9]*\)  ".*/\1/p' | sort >"$tmp/differ"
if [ -s "$tmp/differ" ] && diff -u "$tmp/not_written" "$tmp/differ" >"$tmp/diff"; then
  echo "ok   diff after a download shows what the download did not write"; passed=$((passed + 1))
else
  echo "FAIL diff after a download shows what the download did not write"; cat "$tmp/diff"; failed=$((failed + 1))
fi
expect "diff exits 1 on a difference" 1 '[0-9]+ parameters? differs? ' -- diff "$ds/a.json" device --device "$ds/tank.state"
expect "diff exits 2 on trouble" 2 'cannot be read' -- diff "$ds/none.json" device
expect "sheet in German" 0 '^    Grundabgleich  \(CALIBRATION\)$' -- sheet "$ds/a.json" --lang de
cp "$ds/tank.state" "$ds/tank.before"
head -c 3000 "$ds/a.json" >"$ds/truncated.json"
sed 's/"deviceType": 18/"deviceType": 19/' "$ds/a.json" >"$ds/other_type.json"
python3 - "$ds/a.json" "$ds/damping.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
for v in d["values"]:
    if v["name"] == "parOutputDamping":
        v["value"] = 300
json.dump(d, open(sys.argv[2], "w"), indent=2)
PY
expect "truncated file refused" 1 'truncated\.json: not a data-set file: .*unexpected end of input' -- download "$ds/truncated.json" --device "$ds/tank.state"
expect "file of another device type refused" 1 'device type 19; this component describes maker 17 \(Quellmark\), device type 18' -- download "$ds/other_type.json" --device "$ds/tank.state"
expect "out-of-range value refused" 1 'parOutputDamping = 300 is above its upper bound 255' -- download "$ds/damping.json" --device "$ds/tank.state"
if cmp -s "$ds/tank.state" "$ds/tank.before"; then
  echo "ok   refused files leave the device's state file as it was"; passed=$((passed + 1))
else
  echo "FAIL refused files leave the device's state file as it was"; failed=$((failed + 1))
fi

# A device holding values outside the bounds its other values give them (a shorter maximum
# distance than its calibration): the upload says which and records them, and the file reads
# again everywhere; download does not send them and says why, an edit is still checked.
"$ddhost" run Restart_Device --device "$ds/short.state" --device-set parAbsMaxMessDist=5 --yes >/dev/null 2>&1
"$ddhost" run Restart_Device --device "$ds/other.state" --device-set parAbsMaxMessDist=5 --device-set parEmptyCalibration=4 \
  --yes >/dev/null 2>&1
bound='above the upper bound 5 m \(from parAbsMaxMessDist "max\. meas\. dist\."\)'
while IFS='|' read -r name status pattern args; do
  # shellcheck disable=SC2086
  expect "device outside its bounds: $name" "$status" "$pattern" -- $args
done <<EOF2
upload names the value and its bound|0|the device holds parEmptyCalibration = 6, $bound: recorded as outside its bounds on the device|upload $ds/short.json --device $ds/short.state
sheet reads the file and marks the value|0|^ +empty calibr\. +6\.000 m \(outside its bounds on the device: $bound\)|sheet $ds/short.json
diff reads the file: it equals the device|0||diff $ds/short.json device --device $ds/short.state
download does not send it and says why|0|^  parEmptyCalibration: not sent: the device it was read from held it $bound\$|download $ds/short.json --device $ds/short.state
nor to a device holding another value|0|^  parEmptyCalibration: not sent: the device it was read from held it $bound\$|download $ds/short.json --device $ds/other.state
the other device keeps its value|0|^  value: +4\.000 |read parEmptyCalibration --device $ds/other.state
an edit is checked strictly|1|parEmptyCalibration=7 is above its upper bound 5; the file is unchanged|set $ds/short.json parEmptyCalibration=7
an edit within the bound clears the mark|0|^parEmptyCalibration: 6 -> 4\$|set $ds/short.json parEmptyCalibration=4
diff marks the device's value against the edit|1|^  device: +6\.000 m \(outside its bounds on the device\)\$|diff $ds/short.json device --device $ds/short.state
EOF2

# === part ux
# What a technician and a script see: exit statuses, JSON, addressing, status, questions, labels.
u="$tmp/ux.state"
json_ok() {  # json_ok NAME -- ARGS...: the command's standard output is one JSON document
  local name="$1"; shift 2
  if "$ddhost" "$@" 2>"$tmp/err" | python3 -m json.tool >/dev/null 2>"$tmp/jerr"; then
    echo "ok   json $name"; passed=$((passed + 1))
  else
    echo "FAIL json $name"; head -3 "$tmp/err" "$tmp/jerr"; failed=$((failed + 1))
  fi
}
for c in "info" "items --kind method" "describe parDistanceUnit" "menu" "methods --lang de"; do
  json_ok "$c" -- $c --json
done
for c in "read parMeasuredValue tag" "write parOperationCode=958 parOutputDamping=2 --dry-run" "status" "run Restart_Device --yes" "sheet"; do
  json_ok "$c" -- $c --json --device "$u"
done
json_ok "info alone" -- info --json
expect "enumeration label" 0 '^wrote parDistanceUnit = 44$' -- write parOperationCode=958 parDistanceUnit=feet --device "$u"
expect "a change to feet converts the largest distance" 0 '^  value:    19\.685  \(format 9\.3f\)  ft' -- read parEmptyCalibration --device "$u"
expect "a 6 m tank fits in feet" 0 '^wrote parEmptyCalibration = 19\.7$' -- write parOperationCode=958 parEmptyCalibration=19.7 --device "$u"
# Every length the sheet shows after the change is in feet (or in inches for the small ones).
"$ddhost" sheet --device "$u" >"$tmp/sheet_ft.txt" 2>/dev/null
metres=$(grep -E ' m +.*par(AbsMaxMessDist|EditRangeMaxSampleDist|EmptyCalibration|FullCalibration|InputLevelHalfAutomatic|InputLevelManual|CylinderVessel|SuppressionDistance|PresMapRange|OffsetOfMeasuredDistance|HighBlockingDistance|SimulationValueLevel|MeasuredDistance|MeasuredLevel|LevelWithinSafetyDistance|ProbeLength)$' "$tmp/sheet_ft.txt")
if grep -qE '19\.685 ft .*parProbeLength$' "$tmp/sheet_ft.txt" && grep -qE '0\.656 ft .*parHighBlockingDistance$' "$tmp/sheet_ft.txt" && grep -qE '3\.281 ft .*parSuppressionDistance$' "$tmp/sheet_ft.txt" && [ -z "$metres" ]; then
  echo "ok   after the change to feet the sheet shows every distance in feet"; passed=$((passed + 1))
else
  echo "FAIL the sheet after the change to feet:"; grep -E 'ProbeLength|HighBlocking|SuppressionDistance' "$tmp/sheet_ft.txt"; echo "$metres" | head -5; failed=$((failed + 1))
fi
expect "the bound names its unit and source" 1 'above the upper bound 32\.8[0-9]* ft \(from parAbsMaxMessDist' -- write parOperationCode=958 parEmptyCalibration=40 --device "$u"
expect "refused before anything is sent" 0 '^  value:    19\.700' -- read parEmptyCalibration --device "$u"
expect "a label not among the values lists them" 1 'not one of its values, which are 45 \(m\), 44 \(ft\), 49 \(mm\), 47 \(in\)' -- write parDistanceUnit=yard --device "$u"
expect "dry run sends nothing" 0 '^nothing was sent \(--dry-run\)$' -- write parOperationCode=958 parOutputDamping=7 --dry-run --device "$u"
expect "not valid now warns" 0 'warning: par4mAValue is not valid' -- write parOperationCode=958 par4mAValue=1 --device "$u"
expect "status in words" 0 '^  A modification has been made to the configuration of the field device$' -- status --device "$u"
expect "read device_status" 0 '^  value:    64  \(0x40\)$' -- read device_status --device "$u"
expect "fixed current follows the mode" 0 '^device status: loop current fixed set$' -- write parOperationCode=958 parCurrentOutputMode=2 parFixedCurrentValue=20 --device "$u"
expect "the loop current is the fixed value" 0 '^  value:    20\.00' -- read parCurrentOutput --device "$u"
expect "address change says where" 0 'now answers at polling address 2: add --address 2' -- write parOperationCode=958 parCommAddress=2 --device "$u"
expect "read at the new address" 0 '^tag  "Tag"$' -- read tag --address 2 --device "$u"
expect "read by tag" 0 '^tag  "Tag"$' -- read tag --tag lt-101 --device "$u"
expect "exit 4: no device at the old address" 4 'no device identifies itself at polling address 0' -- read tag --device "$u"
expect "exit 1: refused by ddhost" 1 'above the upper bound 255 s' -- write parOutputDamping=300 --address 2 --device "$u"
expect "exit 5: procedure aborted" 5 '^aborted: yes$' -- run Restart_Device --cancel --address 2 --device "$u"
expect "exit 1: a method that asks, without a terminal" 1 'asks the user questions, and there is no terminal' -- run Restart_Device --address 2 --device "$u"
expect "questions shown as text" 0 '^    Loss of information possible !$' -- run Restart_Device --yes --address 2 --device "$u"
expect "error as JSON on standard error" 4 '^\{"schemaVersion":1,"document":"error","error":\{"exitStatus":4,"kind":"link"' -- status --json --device "$u"
expect "describe a method in German" 0 'label: Löschen des Konfigurationsmerkers' -- describe __ZEK__ResetCCFMethod --lang de
expect "help has the exit table" 0 '^  5  a procedure was aborted$' -- --help
expect "sheet words in German" 0 'mit dem Servicecode' -- sheet --lang de
expect "sheet as CSV" 0 '^group,name,parameter,value,access' -- sheet --format csv
expect "sheet has the table" 0 '^linearisation table$' -- sheet
if command -v chromium >/dev/null && command -v pdftotext >/dev/null; then
  today=$(date +%Y-%m-%d)
  "$ddhost" sheet --format pdf -o "$tmp/sheet.pdf" >/dev/null 2>&1
  pages=$(pdfinfo "$tmp/sheet.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  pdftotext "$tmp/sheet.pdf" "$tmp/sheet.txt" 2>/dev/null
  if [ "${pages:-0}" -ge 2 ] && grep -q "LT-101" "$tmp/sheet.txt" && grep -q "$today" "$tmp/sheet.txt" &&
     grep -q "linearisation table" "$tmp/sheet.txt" && grep -q "signature" "$tmp/sheet.txt"; then
    echo "ok   sheet as PDF ($pages pages, with the tag and the date $today)"; passed=$((passed + 1))
  else
    echo "FAIL sheet as PDF: ${pages:-no} pages"; head -5 "$tmp/sheet.txt" 2>/dev/null; failed=$((failed + 1))
  fi
fi
CHROMIUM="$tmp/no-chromium" expect "a PDF without Chromium says so" 1 'CHROMIUM names .*no-chromium' -- sheet --format pdf -o "$tmp/none.pdf"
if [ -e "$tmp/none.pdf" ]; then echo "FAIL a PDF without Chromium wrote a file"; failed=$((failed + 1)); fi
expect "the printable sheet written whole to a file" 0 '' -- sheet --format html -o "$tmp/sheet.html"
if grep -q "$(date +%Y-%m-%d)" "$tmp/sheet.html" && grep -q 'class="sign"' "$tmp/sheet.html"; then
  echo "ok   the printable sheet has the date and lines to sign"; passed=$((passed + 1))
else
  echo "FAIL the printable sheet lacks its header"; failed=$((failed + 1))
fi
# "-" as a file name: standard output for upload, standard input where a data set is read.
c="$tmp/conv.state"
if "$ddhost" upload - --device "$c" 2>/dev/null >"$tmp/conv.json" && python3 -m json.tool "$tmp/conv.json" >/dev/null && [ ! -e ./- ]; then
  echo "ok   upload - writes the data set on standard output alone"; passed=$((passed + 1))
else
  echo "FAIL upload - did not write the data set on standard output"; failed=$((failed + 1))
fi
expect_stdin() {  # expect_stdin NAME STATUS PATTERN FILE -- ARGS: as expect, with FILE on standard input
  local name="$1" status="$2" pattern="$3" input="$4"
  shift 5
  "$ddhost" "$@" <"$input" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -eq "$status" ] && grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; then
    echo "ok   $name"; passed=$((passed + 1))
  else
    echo "FAIL $name: exit $got, want $status"; head -5 "$tmp/out" "$tmp/err"; failed=$((failed + 1))
  fi
}
expect_stdin "diff - reads standard input" 0 '' "$tmp/conv.json" -- diff - device --device "$c"
expect_stdin "sheet - reads standard input" 0 '^  tag +LT-101$' "$tmp/conv.json" -- sheet -
expect_stdin "download - reads standard input" 0 'values? written' "$tmp/conv.json" -- download - --device "$c"
expect_stdin "diff - - refused" 2 'not both' "$tmp/conv.json" -- diff - -
expect "set - refused" 2 'give a file, not -' -- set - parOutputDamping=3
# The access code off the command line: from the environment, never shown.
export DDHOST_TEST_CODE=958
expect "code from the environment opens the write" 0 '^wrote parOperationCode = \(not shown\)$' -- write parOutputDamping=4 --code-from-env DDHOST_TEST_CODE --device "$c"
expect "the device left open is said" 0 '^note: the device keeps the access code given \(not shown\): .*parOperationCode=0 locks it\)$' -- write parOutputDamping=4 --code-from-env DDHOST_TEST_CODE --device "$c"
if "$ddhost" write parOutputDamping=5 --code-from-env DDHOST_TEST_CODE --device "$c" --json 2>&1 | grep -q 958; then
  echo "FAIL the code from the environment shows in the JSON"; failed=$((failed + 1))
else
  echo "ok   the code from the environment is not in the JSON"; passed=$((passed + 1))
fi
# What was written, in JSON, in the variable's own type as the device answered (5 typed, f32 held).
if "$ddhost" write parOutputDamping=5 --code-from-env DDHOST_TEST_CODE --device "$c" --json 2>/dev/null |
   grep -A3 '"name": "parOutputDamping"' | grep -q '"type": "f32"'; then
  echo "ok   write --json gives the written value in the device's type"; passed=$((passed + 1))
else echo "FAIL write --json: parOutputDamping not written as f32"; failed=$((failed + 1)); fi
export DDHOST_TEST_CODE=98765
expect "a code out of range is refused without showing it" 2 'parOperationCode=\(the access code\)' -- write parOutputDamping=4 --code-from-env DDHOST_TEST_CODE --device "$c"
if grep -q 98765 "$tmp/err" "$tmp/out"; then echo "FAIL the refused code was shown"; failed=$((failed + 1)); fi
expect "a missing variable is named" 2 'NO_SUCH_VAR: the environment holds no such variable' -- write parOutputDamping=4 --code-from-env NO_SUCH_VAR --device "$c"
expect "--ask-code needs a terminal" 2 'asks at a terminal' -- write parOutputDamping=4 --ask-code --device "$c"

# === part traces
# Reviewed traces: the first line of each file is the ddhost command that gives the rest; a
# changed trace shows up as a diff to review.
for file in "$traces"/*.trace; do
  base=$(basename "$file" .trace)
  read -r -a words < <(head -n 1 "$file" | sed 's/^# ddhost //')
  tail -n +2 "$file" >"$tmp/expected"
  if "$ddhost" "${words[@]}" >"$tmp/trace" 2>&1 && diff -u "$tmp/expected" "$tmp/trace" >"$tmp/diff"; then
    echo "ok   trace $base"; passed=$((passed + 1))
  else
    echo "FAIL trace $base"; cat "$tmp/diff"; failed=$((failed + 1))
  fi
done

finish

# === part links
# Real links against "ddhost simulate": uploads over HART-IP (TCP and UDP) and over a serial line
# (a pseudo-terminal) are the in-process upload's data set, diff finds each device equal to it,
# scan finds the transmitters of a multidrop line, --pcap keeps each session for tshark.
# simulate_start ARGS...: starts the simulator in the background; its first lines in sim.out.
simulate_start() {
  "$ddhost" simulate "$@" >"$tmp/sim.out" 2>"$tmp/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q '^stop it with' "$tmp/sim.out" 2>/dev/null && return 0
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}
trap 'kill "${sim_pid:-}" 2>/dev/null; rm -rf "$tmp"' EXIT
# same_upload NAME FILE: FILE holds ref.json's device and values, apart from when and where it
# was taken and the values the device measures by itself.
same_upload() {
  local why=""
  head_of() { sed -n '1,/"values"/p' "$1" | grep -vE '^ *"(at|from)": '; }
  if ! diff <(head_of ref.json) <(head_of "$2") >/dev/null; then why="another device or format"
  elif ! diff <(grep -o '"name": "[^"]*"' ref.json) <(grep -o '"name": "[^"]*"' "$2") >/dev/null; then why="other values"
  elif ! "$ddhost" diff ref.json "$2" >"$tmp/out" 2>&1; then why="values differ: $(head -3 "$tmp/out")"
  fi
  if [ -z "$why" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: $why"; failed=$((failed + 1)); fi
}
# decodes NAME FILE PORT: tshark reads the capture as HART-IP, marks nothing malformed.
decodes() {
  if ! command -v tshark >/dev/null; then echo "skip $1: no tshark"; return; fi
  local shown bad
  shown=$(tshark -r "$2" -d "tcp.port==$3,hart_ip" -d "udp.port==$3,hart_ip" 2>/dev/null | grep -c HART_IP)
  bad=$(tshark -r "$2" -d "tcp.port==$3,hart_ip" -d "udp.port==$3,hart_ip" -Y _ws.malformed 2>/dev/null | wc -l)
  if [ "$shown" -gt 0 ] && [ "$bad" -eq 0 ]; then echo "ok   $1 ($shown HART-IP packets)"; passed=$((passed + 1))
  else echo "FAIL $1: $shown HART-IP packets, $bad malformed"; failed=$((failed + 1)); fi
}
"$ddhost" upload ref.json >/dev/null 2>&1 || { echo "FAIL the in-process upload"; failed=$((failed + 1)); }
pty=yes
if ! simulate_start --hart-ip 127.0.0.1:0 --pty --multidrop 3 --multidrop 12; then
  # No pseudo-terminal here: HART-IP alone.
  echo "skip serial: $(head -1 "$tmp/sim.err")"; pty=""
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
  simulate_start --hart-ip 127.0.0.1:0 || { echo "FAIL ddhost simulate did not start: $(head -3 "$tmp/sim.err")"; finish; }
fi
hip=$(sed -n 's/^HART-IP: \(.*\) (TCP and UDP)$/\1/p' "$tmp/sim.out")
port=${hip##*:}
line=$(sed -n 's/^serial line: //p' "$tmp/sim.out")
links=("tcp hart-ip://$hip" "udp hart-ip://$hip?udp")
[ -n "$pty" ] && links+=("serial serial:$line")
for row in "${links[@]}"; do
  set -- $row
  expect "upload over $1" 0 '^wrote '"$1"'.json: 211 values' -- upload "$1.json" --link "$2" --pcap "$1.pcap"
  same_upload "the upload over $1 is the in-process one" "$1.json"
  decodes "the capture of the upload over $1" "$1.pcap" "$port"
  expect "diff with the device over $1" 0 '' -- diff ref.json device --link "$2"
done
# A download to a device on a link, killed once its recovery record is there: the record names the
# device by its identity and the link that reaches it; the next command on that device offers it,
# a download of the data set waits for it, recover reaches the device from the record, refuses a
# record of another device and gives the device back its code.
cp ref.json dl.json
"$ddhost" set dl.json parOutputDamping=17 >/dev/null 2>&1
"$ddhost" write parOperationCode=0 --link "hart-ip://$hip" >/dev/null 2>&1
"$ddhost" download dl.json --link "hart-ip://$hip" >/dev/null 2>&1 &
dl_pid=$!
for _ in $(seq 1000); do [ -e dl.json.ddhost-recovery ] && break; sleep 0.01; done
kill -9 "$dl_pid" 2>/dev/null
wait "$dl_pid" 2>/dev/null
if grep -qxE 'device = HART device [0-9]+/[0-9]+/[0-9]+' dl.json.ddhost-recovery 2>/dev/null &&
   grep -qxF "link = hart-ip://$hip" dl.json.ddhost-recovery && grep -qx 'access_code = 0' dl.json.ddhost-recovery; then
  echo "ok   a killed download over a link leaves a record naming the device and its link"; passed=$((passed + 1))
else echo "FAIL no record of the killed download over a link: $(head -5 dl.json.ddhost-recovery 2>&1)"; failed=$((failed + 1)); fi
expect "the next command on that device offers the record" 0 'ddhost recover dl\.json\.ddhost-recovery$' -- read tag --link "hart-ip://$hip"
expect "a download of the data set waits for recover" 1 'a download of this data set was interrupted' -- download dl.json --link "hart-ip://$hip"
sed 's|^device = .*|device = HART device 17/18/1|' dl.json.ddhost-recovery >other.ddhost-recovery
expect "recover refuses the record of another device" 1 'is the record of the HART device 17/18/1, not of the HART device [0-9/]+ at hart-ip://.*nothing was written' -- recover other.ddhost-recovery
expect "recover of a link's record refuses --device" 2 'record of a device on a link: give --link URL, not --device' -- recover dl.json.ddhost-recovery --device x.state
expect "recover reaches the device from its record" 0 '^device left: access code: 0 \(no code\)' -- recover dl.json.ddhost-recovery
if [ -e dl.json.ddhost-recovery ]; then echo "FAIL the record is left after recover"; failed=$((failed + 1)); fi
expect "the device holds its code again" 0 '^  value: +0 ' -- read parOperationCode --link "hart-ip://$hip"
# The same from standard input: the record lies in the current folder under the device's identity.
"$ddhost" download - --link "hart-ip://$hip" <dl.json >/dev/null 2>&1 &
dl_pid=$!
for _ in $(seq 1000); do compgen -G 'HART-device-*.ddhost-recovery' >/dev/null && break; sleep 0.01; done
kill -9 "$dl_pid" 2>/dev/null
wait "$dl_pid" 2>/dev/null
rec=$(compgen -G 'HART-device-*.ddhost-recovery' | head -1)
if [ -n "$rec" ] && grep -qx 'data_set = standard input' "$rec"; then
  echo "ok   a killed download from standard input leaves its record under the device's identity"; passed=$((passed + 1))
else echo "FAIL no record of the killed download from standard input: $(ls)"; failed=$((failed + 1)); fi
expect "the next command offers that record" 0 "ddhost recover ${rec:-none}\$" -- read tag --link "hart-ip://$hip"
"$ddhost" download - --link "hart-ip://$hip" <dl.json >"$tmp/out" 2>&1
st=$?
if [ "$st" -eq 1 ] && grep -q "an earlier download to this device was interrupted; .*ddhost recover ${rec:-none}" "$tmp/out"; then
  echo "ok   a download from standard input waits for recover"; passed=$((passed + 1))
else echo "FAIL a download from standard input with a record left: exit $st, $(head -3 "$tmp/out")"; failed=$((failed + 1)); fi
expect "recover gives the device back its code" 0 '^device left: access code: 0 \(no code\)' -- recover "${rec:-none}"
# A session that fails leaves its capture: the requests that went unanswered.
expect "no device at polling address 7" 4 'no device identifies itself at polling address 7' -- \
  read tag --link "hart-ip://$hip" --address 7 --pcap failed.pcap
decodes "the capture of a failed session" failed.pcap "$port"
expect "a capture that cannot be written is refused first" 1 '^ddhost: --pcap: .*missing' -- \
  read tag --link "hart-ip://$hip" --pcap missing/x.pcap
if [ -n "$pty" ]; then
  expect "scan finds the multidrop line's transmitters" 0 '^3 devices answered' -- scan --link "serial:$line"
  "$ddhost" scan --link "serial:$line" --json >"$tmp/scan.json" 2>"$tmp/err"
  got=$(grep -oE '"pollingAddress": [0-9]+' "$tmp/scan.json" | grep -oE '[0-9]+' | tr '\n' ' ')
  if [ "$got" = "0 3 12 " ] && grep -q '"document": "scan"' "$tmp/scan.json" && [ "$(grep -c '"described": true' "$tmp/scan.json")" -eq 3 ]; then
    echo "ok   scan --json"; passed=$((passed + 1))
  else echo "FAIL scan --json: addresses \"$got\""; head -20 "$tmp/scan.json"; failed=$((failed + 1)); fi
fi
expect "scan over HART-IP (UDP), every address" 0 '^(1|3) devices? answered' -- scan --link "hart-ip://$hip?udp" --all-addresses --timeout 100
expect "scan of a link that cannot be opened" 4 '^ddhost: the link failed: .*127\.0\.0\.1:1 ' -- scan --link "hart-ip://127.0.0.1:1"
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
# Another maker's device (universal revision 7): identify shows it, the commands that need this
# transmitter refuse it before anything is written.
if simulate_start --hart-ip 127.0.0.1:0 --other-device; then
  other=$(sed -n 's/^HART-IP: \(.*\) (TCP and UDP)$/\1/p' "$tmp/sim.out")
  expect "identify another maker's device" 0 '^  universal revision +7$' -- identify --link "hart-ip://$other"
  expect "identify says this component does not describe it" 0 'this component does not describe the device' -- identify --link "hart-ip://$other"
  expect "upload from it is refused" 1 'the device there is of .*Nothing was written to it' -- upload other.json --link "hart-ip://$other"
  if [ -e other.json ]; then echo "FAIL the refused upload wrote a file"; failed=$((failed + 1)); fi
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
else
  echo "FAIL ddhost simulate --other-device did not start: $(head -3 "$tmp/sim.err")"; failed=$((failed + 1))
fi
# The simulator holds the lock every command takes on its state file for as long as it runs; a
# link to the file shares the lock with its target.
"$ddhost" write parOperationCode=958 --device held.state >/dev/null 2>&1
ln -s held.state link.state
if simulate_start --hart-ip 127.0.0.1:0 --device held.state; then
  DDHOST_LOCK_WAIT_MS=200 expect "a command through a link to the simulator's state file waits for it" 1 \
    'link\.state: in use by another command \(process [0-9]+\)' -- write parOperationCode=958 --device link.state
  timeout 20 "$ddhost" simulate --hart-ip 127.0.0.1:0 --device link.state >"$tmp/out" 2>&1
  st=$?
  if [ "$st" -eq 1 ] && grep -qE 'link\.state: in use by another command \(process [0-9]+\)' "$tmp/out"; then
    echo "ok   a second simulator of the same state file is refused"; passed=$((passed + 1))
  else echo "FAIL a second simulator of the same state file: exit $st, $(head -2 "$tmp/out")"; failed=$((failed + 1)); fi
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
else
  echo "FAIL ddhost simulate --device did not start: $(head -3 "$tmp/sim.err")"; failed=$((failed + 1))
fi
# === part gateway
# A gateway in front of the device, as "ddhost simulate --answer-first" plays it: busy and delayed
# answers are asked again until the device's own; a dead delayed response is the link's failure
# (exit 4) in words, never the device's refusal; a server whose sessions are all in use is asked
# again, so that many hosts at once all get their turn.
gateway_start() {  # ARGS...: the simulator in the background, its address in $hip
  "$ddhost" simulate --hart-ip 127.0.0.1:0 "$@" >"$tmp/sim.out" 2>"$tmp/sim.err" &
  sim_pid=$!
  for _ in $(seq 100); do
    grep -q '^stop it with' "$tmp/sim.out" 2>/dev/null && break
    sleep 0.1
  done
  hip=$(sed -n 's/^HART-IP: \(.*\) (TCP and UDP)$/\1/p' "$tmp/sim.out")
}
gateway_stop() { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; }
trap 'kill "${sim_pid:-}" 2>/dev/null; rm -rf "$tmp"' EXIT
gateway_start --answer-first 175=33,34
expect "a write answered 33, then 34, then done" 0 'delayed response running \(response code 34\), asking again' -- \
  write parOperationCode=958 parOutputDamping=5 --link "hart-ip://$hip"
expect "the value is written" 0 '^  value: +5\.0 ' -- read parOutputDamping --link "hart-ip://$hip"
gateway_stop
gateway_start --answer-first 175=33,35
expect "a dead delayed response is the link's failure" 4 'the gateway gave the request up: delayed response dead \(response code 35\)' -- \
  write parOperationCode=958 --link "hart-ip://$hip"
if grep -q 'refused' "$tmp/err"; then echo "FAIL the dead delayed response is called a refusal: $(head -2 "$tmp/err")"; failed=$((failed + 1)); fi
expect "simulate refuses a wrong --answer-first" 2 'answer-first 175: give COMMAND=CODE' -- simulate --answer-first 175
gateway_stop
gateway_start --max-sessions 2
for i in $(seq 16); do "$ddhost" read tag --link "hart-ip://$hip" >"$tmp/r$i.out" 2>&1 & done
wait_failed=0
for job in $(jobs -p); do [ "$job" = "$sim_pid" ] && continue; wait "$job" || wait_failed=$((wait_failed + 1)); done
if [ "$wait_failed" -eq 0 ]; then echo "ok   16 reads at once against 2 sessions all get their turn"; passed=$((passed + 1))
else echo "FAIL $wait_failed of 16 reads at once failed: $(cat "$tmp"/r*.out | grep ddhost: | head -2)"; failed=$((failed + 1)); fi
# A download whose server dies under it: over within 10 s, the link's failure, what the device held
# before and the record that keeps it named.
"$ddhost" upload gw.json --link "hart-ip://$hip" >/dev/null 2>&1
"$ddhost" set gw.json parOutputDamping=17 >/dev/null 2>&1
started=$(date +%s)
"$ddhost" download gw.json --link "hart-ip://$hip" >"$tmp/dl.out" 2>&1 &
dl_pid=$!
for _ in $(seq 1000); do [ -e gw.json.ddhost-recovery ] && break; sleep 0.01; done
kill -9 "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
wait "$dl_pid"; st=$?
took=$(( $(date +%s) - started ))
if [ "$st" -eq 4 ] && [ "$took" -le 10 ] && grep -q 'the link is dead, so the device was not given back what it held' "$tmp/dl.out" &&
   grep -q 'ddhost recover gw\.json\.ddhost-recovery' "$tmp/dl.out" && [ -e gw.json.ddhost-recovery ]; then
  echo "ok   a download whose server dies ends in ${took} s naming the record"; passed=$((passed + 1))
else echo "FAIL a download whose server dies: exit $st after ${took} s: $(tail -2 "$tmp/dl.out")"; failed=$((failed + 1)); fi
rm -f gw.json.ddhost-recovery
# SIGINT during a download (slowed by a busy gateway): the device is given back what it held, the
# record goes.
gateway_start --answer-first 175=32,32,32,32,32,32,32
"$ddhost" download gw.json --link "hart-ip://$hip" >"$tmp/dl.out" 2>&1 &
dl_pid=$!
for _ in $(seq 1000); do [ -e gw.json.ddhost-recovery ] && break; sleep 0.01; done
kill -INT "$dl_pid"
wait "$dl_pid"; st=$?
if [ "$st" -eq 5 ] && grep -q 'SIGINT: stopping the download' "$tmp/dl.out" && [ ! -e gw.json.ddhost-recovery ]; then
  echo "ok   SIGINT stops a download and gives the device back"; passed=$((passed + 1))
else echo "FAIL SIGINT during a download: exit $st, record $(ls gw.json.ddhost-recovery 2>&1): $(tail -2 "$tmp/dl.out")"; failed=$((failed + 1)); fi
expect "the device holds its code again after SIGINT" 0 '^  value: +0 ' -- read parOperationCode --link "hart-ip://$hip"
gateway_stop
# A device found by its tag says where it answers.
"$ddhost" write parOperationCode=958 tag=DROP12 --device drop.state >/dev/null 2>&1
"$ddhost" write parOperationCode=958 parCommAddress=12 --device drop.state >/dev/null 2>&1
gateway_start --device drop.state
expect "identify --tag names the polling address it was found at" 0 '^device at hart-ip://.*, found by its tag "DROP12" at polling address 12$' -- \
  identify --link "hart-ip://$hip" --tag DROP12
gateway_stop
# === part secured
# Secured HART-IP against "ddhost simulate --psk-file": uploads over TLS and over DTLS (UDP); an
# unsecured link is refused naming security over either; a key file others may read is refused by
# ddhost before anything is sent; a wrong key is named over either; DTLS traffic is captured and
# its secrets kept with --pcap and --keylog; the key never shows; a plain command never loads the
# TLS module, a secured one without it fails naming it.
trap 'kill "${sim_pid:-}" 2>/dev/null; rm -rf "$tmp"' EXIT
printf 'operator-7 00112233445566778899aabbccddeeff\n' >keys
printf 'operator-9 00112233445566778899aabbccddeeff\n' >other.keys
chmod 600 keys other.keys
"$ddhost" simulate --hart-ip 127.0.0.1:0 --psk-file keys --audit-log audit.log >"$tmp/sim.out" 2>"$tmp/sim.err" &
sim_pid=$!
for _ in $(seq 100); do grep -q '^stop it with' "$tmp/sim.out" 2>/dev/null && break; sleep 0.1; done
hip=$(sed -n 's/^HART-IP: \([^ ]*\) (TCP and UDP, secured sessions only.*/\1/p' "$tmp/sim.out")
expect "upload over TLS" 0 '^wrote tls\.json: 211 values' -- upload tls.json --link "hart-ip://$hip?psk=operator-7" --psk-file keys
expect "upload over DTLS" 0 '^wrote dtls\.json: 211 values' -- upload dtls.json --link "hart-ip://$hip?psk=operator-7&udp" --psk-file keys
expect "the same over DTLS as over TLS" 0 '' -- diff tls.json dtls.json
expect "-v tells the secured session's version and suite" 0 '^ddhost: .*: secured: TLS 1\.3.*handshake' -- \
  read tag -v --link "hart-ip://$hip?psk=operator-7" --psk-file keys
if grep -q 'secured:' "$tmp/out"; then echo "FAIL the link's notices went to standard output"; failed=$((failed + 1)); fi
expect "without -v it is not told" 0 '' -- read tag --link "hart-ip://$hip?psk=operator-7" --psk-file keys
if grep -q 'secured:' "$tmp/err"; then echo "FAIL the link's notices were told without -v"; failed=$((failed + 1)); fi
expect "the same without ?psk= is refused naming security" 4 'requires a secured session \(HART-IP version 2\): give the link \?psk=IDENTITY' -- \
  read tag --link "hart-ip://$hip"
expect "the same over UDP without ?psk= is refused naming security" 4 'requires a secured session \(HART-IP version 2\): give the link \?psk=IDENTITY' -- \
  read tag --link "hart-ip://$hip?udp"
cp keys open.keys; chmod 644 open.keys
expect "a key file others may read is refused before anything is sent" 1 'open\.keys: the key file may be read or changed by group or others \(mode 0644\).*chmod 600' -- \
  read tag --link "hart-ip://$hip?psk=operator-7" --psk-file open.keys
expect "serve takes --psk-file: a key file others may read is refused" 1 'open\.keys: the key file may be read or changed by group or others.*chmod 600' -- \
  serve --listen 127.0.0.1:0 --link "hart-ip://$hip?psk=operator-7&udp" --psk-file open.keys
printf 'operator-7 00112233445566778899aabbccddeefe\n' >wrong.keys; chmod 600 wrong.keys
expect "a wrong key is named" 4 'the key for the identity "operator-7" is not the server'"'"'s' -- read tag --link "hart-ip://$hip?psk=operator-7" --psk-file wrong.keys
expect "a wrong key is named over DTLS" 4 'the key for the identity "operator-7" is not the server'"'"'s' -- \
  read tag --link "hart-ip://$hip?psk=operator-7&udp" --psk-file wrong.keys
expect "an unknown identity is named over DTLS" 4 'the server knows no key for the identity "operator-9"' -- \
  read tag --link "hart-ip://$hip?psk=operator-9&udp" --psk-file other.keys
expect "a DTLS session captured with its secrets" 0 '^  value: ' -- \
  read tag --link "hart-ip://$hip?psk=operator-7&udp" --psk-file keys --pcap dtls.pcap --keylog dtls.keys
if [ "$(stat -c %a dtls.keys)" = 600 ] && grep -q '^CLIENT_RANDOM ' dtls.keys && [ -s dtls.pcap ] &&
   ! od -An -tx1 -v dtls.pcap | tr -d ' \n' | grep -q 00112233445566778899aabbccddeeff; then
  echo "ok   the DTLS capture and key log are written, the key is not in the capture"; passed=$((passed + 1))
else echo "FAIL the DTLS capture or key log: $(ls -l dtls.pcap dtls.keys 2>&1)"; failed=$((failed + 1)); fi
if grep -rq '00112233445566778899aabbccddee' "$tmp/out" "$tmp/err" "$tmp/sim.err" audit.log dtls.keys; then echo "FAIL a key was shown"; failed=$((failed + 1)); fi
if LD_DEBUG=files "$ddhost" read tag 2>&1 | grep -q 'ddsecure'; then echo "FAIL a plain read loads the TLS module"; failed=$((failed + 1))
else echo "ok   a plain command does not load the TLS module"; passed=$((passed + 1)); fi
DDHOST_SECURE_MODULE=/nonexistent/ddsecure.so expect "a secured link without the module names it" 4 'needs the TLS module /nonexistent/ddsecure\.so' -- \
  read tag --link "hart-ip://$hip?psk=operator-7" --psk-file keys
kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
if grep -q '^tcp 127.0.0.1:[0-9]*, identity "operator-7", from 20[0-9T:-]*Z to 20[0-9T:-]*Z, configuration not changed' audit.log &&
   grep -q '^udp 127.0.0.1:[0-9]*, identity "operator-7", from 20[0-9T:-]*Z to 20[0-9T:-]*Z, configuration not changed' audit.log &&
   [ "$(stat -c %a audit.log)" = 600 ]; then echo "ok   the audit log is readable after the run"; passed=$((passed + 1))
else echo "FAIL the audit log: $(cat audit.log 2>&1 | head -3)"; failed=$((failed + 1)); fi
