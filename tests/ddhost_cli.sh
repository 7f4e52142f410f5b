#!/usr/bin/env bash
# ddhost as a user runs it: commands, their output, and the exit status of bad input.
# Usage: ddhost_cli.sh DDHOST TRACE_DIR
set -uo pipefail
ddhost="$1"
traces="$2"
passed=0
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect NAME STATUS PATTERN -- ARGS...: exit status and a line of output (grep -E) to find.
expect() {
  local name="$1" status="$2" pattern="$3"
  shift 4
  "$ddhost" "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL $name: exit $got, want $status"; cat "$tmp/out" "$tmp/err" | head -5; failed=$((failed + 1)); return
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" "$tmp/out" "$tmp/err"; then
    echo "FAIL $name: no line matches /$pattern/"; cat "$tmp/out" "$tmp/err" | head -20; failed=$((failed + 1)); return
  fi
  echo "ok   $name"; passed=$((passed + 1))
}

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
expect "run aborted saves nothing" 0 '^saved: \(nothing\)$' -- run GlobalBehavior_Reseting --set RESETING_LOCAL=3 --abort-at 1
expect "menu tree" 0 '^    \[menu\] basic setup  \(CALIBRATION\)$' -- menu
expect "menu in German" 0 '^    \[menu\] Grundabgleich  \(CALIBRATION\)$' -- menu --lang de
expect "menu read-only entry" 0 '^      determine length  \(parProbeLengthSetup\)  \[read-only\]$' -- menu --offline
expect "service menu locked" 0 '^    \[menu\] system parameters  \(SYSTEM_PARAMETER\)$' -- menu
expect "service menu unlocked" 0 '^    \[menu\] service  \(SERVICE_MENU\)$' -- menu --set parOperationCode=976
expect "menu method entry" 0 '^  \[method\] ReadTableFromDevice_StdLin' -- menu LinMenu_00_00
expect "unknown language" 2 'unknown language' -- menu --lang xx
expect "parameter in imperial units" 0 '^  range:    0 to 787\.402  in$' -- describe parZeroDistance --set parDistanceUnit=47
expect "parameter read-only and why" 0 '^  access:   read-only: its write condition does not hold \(parOperationCode = empty\)' -- describe parZeroDistance
expect "parameter writable with the code" 0 '^  access:   read-write' -- describe parZeroDistance --set parOperationCode=989
expect "parameter in German" 0 '^parEmptyCalibration  "Leerabgleich"$' -- describe parEmptyCalibration --lang de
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
expect "malformed set" 2 'malformed --set' -- describe --set RESETING_LOCAL
expect "malformed set value" 2 'malformed --set' -- describe --set RESETING_LOCAL=u8:300
expect "unknown set variable" 2 'unknown variable "nope"' -- run set_isOnline --set nope=1
expect "unknown command" 2 'unknown command' -- frobnicate
expect "unknown option" 2 'unknown option --bogus' -- items --bogus
expect "unknown kind" 2 'unknown kind' -- items --kind gizmo
expect "no command" 2 'usage: ddhost' --
expect "help" 0 'usage: ddhost run METHOD' -- run --help
expect "library cannot load" 1 'cannot load /nonexistent/lib.so' -- --library /nonexistent/lib.so info
echo 'not a library' >"$tmp/bad.so"
expect "not a library" 1 'cannot load' -- --library "$tmp/bad.so" items

# Online, on the simulated transmitter kept in a state file.
dev="$tmp/device.state"
expect "read live values" 0 '^tag  "Tag"$' -- read parMeasuredValue parCustomerUnit tag --device "$dev"
expect "read the customer unit" 0 '^  value:    45  "m"$' -- read parCustomerUnit --device "$dev"
expect "locked write refused" 1 'refused parOutputDamping=5: the component describes parOutputDamping as read-only now \(parOperationCode = 0\); nothing was sent' -- write parOutputDamping=5 --device "$dev"
expect "locked write changed nothing" 0 '^  value:    1\.0  \(format 5\.1f\)  s$' -- read parOutputDamping --device "$dev"
expect "unlocked write" 0 '^wrote parOutputDamping = 5$' -- write parOperationCode=958 parOutputDamping=5 --device "$dev"
expect "the same device reads it back" 0 '^  value:    5\.0  \(format 5\.1f\)  s$' -- read parOutputDamping --device "$dev"
expect "out of range refused before sending" 1 'above the upper bound 255; nothing was sent' -- write parOutputDamping=300 --device "$dev"
expect "not one of the values" 1 'parDistanceUnit=46: not one of its values' -- write parDistanceUnit=46 --device "$dev"
expect "universal write" 0 '^wrote tag = LT-7$' -- write tag=LT-7 --device "$dev"
expect "packed ASCII refuses" 1 'packed ASCII holds space to underscore' -- write tag=caf~ --device "$dev"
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
expect "table write on a locked device" 0 '^  abort method abort_WriteTableToDevice_StdLin runs$' -- run WriteTableToDevice_StdLin --device-set parOperationCode=0
expect "table read aborted at row 220" 0 '^  StatusCallback_StdLin = i16:21$|^  StatusCallback_StdLin = i32:21$' -- run ReadTableFromDevice_StdLin --abort-at 10
expect "restart cancelled sends nothing" 0 '^exchanges: 0$' -- run Restart_Device --cancel
expect "restart confirmed sends 42" 0 '^  1\. SendCommand command 42: ' -- run Restart_Device
expect "context 1 writes the service code" 0 '^  parOperationCode = i32:52417$' -- run backup_restore_parOperationCode --context 1 --set parOperationCodeFlag=0
expect "run as JSON" 0 '"abortRequested": true' -- run ReadTableFromDevice_StdLin --abort-at 3 --json
expect "run as JSON names the abort method" 0 '^ +"abort_ReadTableFromDevice_StdLin"$' -- run ReadTableFromDevice_StdLin --abort-at 3 --json --scripted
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
expect_run "code kept aside in context 1" '^ \| parOperationCodeFlag=i32:1 parOperationCodeLocal=i32:958 parOperationCode=i32:52417$' -- backup_restore_parOperationCode --scripted --context 1 --set parOperationCodeFlag=0 --set parOperationCode=i32:958
expect_run "context 1 again clears the flag" '^ \| parOperationCodeFlag=i32:0$' -- backup_restore_parOperationCode --scripted --context 1 --set parOperationCodeFlag=1
expect_run "code restored in another context" '^ 175/1 \| parOperationCode=i32:958 variable_array_index=i16:0$' -- backup_restore_parOperationCode --scripted --context 0 --set parOperationCodeLocal=i32:958
expect_run "flag reset cancelled" '^ question:cancel abort\[\]$' -- Reset_Config_changed_Flag --cancel
expect_run "flag reset" '^ question:ok 38/0$' -- Reset_Config_changed_Flag
expect_run "restart cancelled" '^ question:cancel abort\[\]$' -- Restart_Device --cancel
expect_run "restart" '^ question:ok 42/0$' -- Restart_Device
expect_run "flag cleared" '^ 38/0$' -- __ZEK__ResetCCFMethod
expect_run "flag refused in WHG mode is shown" '^ 38/0 display$' -- __ZEK__ResetCCFMethod --device-set parOperationMode=1
expect_run "upload begins with the address" '^ 174/1 \| variable_array_index=i32:13$' -- __ZEK__init_upload
expect_run "download begins with the address" '^ 174/1 \| variable_array_index=i32:13$' -- __ZEK__pre_download
expect_run "download refused in WHG mode" '^ 174/3 \| __ZEK__abort_process=i16:1$' -- __ZEK__init_download --device-set parOperationMode=1
expect_run "download unlocks with the user code" '^ 174/3 174/2 175/2 174/1 \| parOperationCode_BACKUP=i32:989 parOperationCode=i32:958 variable_array_index=i32:13$' -- __ZEK__init_download --device-set parOperationCode=989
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
expect_run "table write on a locked device aborts" ' 175/1! abort\[abort_WriteTableToDevice_StdLin\] \| S=i16:21 P=i16:0$' -- WriteTableToDevice_StdLin --device-set parOperationCode=0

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

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
