#!/usr/bin/env bash
# ddhost simulate --hart-ip under what a hostile or broken peer on this machine can do: junk
# datagrams while nobody reads the server's standard error, connections past the file-descriptor
# limit, and session initiates that ask for long timers from many ports of one address. During
# each, "ddhost read tag" over HART-IP is answered within a second. Then the settings file
# changed under a running simulator. Bounded: a few seconds.
# Usage: hart_ip_attacks.sh DDHOST
set -uo pipefail
ddhost="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
passed=0
failed=0
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
cd "$tmp" || exit 1

ok() { echo "ok   $1"; passed=$((passed + 1)); }
bad() { echo "FAIL $1"; shift; for line in "$@"; do echo "     $line"; done; failed=$((failed + 1)); }

# start NAME [ulimit -n]: a simulator on a free port, its standard error to err.NAME (or to the
# FIFO stuck, which nobody reads); sets server and port.
start() {
  local name="$1" limit="${2:-}" err="err.$1"
  [ "$name" = stuck ] && err=stuck
  if [ -n "$limit" ]; then
    (ulimit -n "$limit"; exec "$ddhost" simulate --hart-ip 127.0.0.1:0 >"out.$name" 2>"$err") &
  else
    "$ddhost" simulate --hart-ip 127.0.0.1:0 >"out.$name" 2>"$err" &
  fi
  server=$!
  pids+=("$server")
  port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^HART-IP: 127\.0\.0\.1:\([0-9]*\) .*/\1/p' "out.$name" 2>/dev/null)
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || bad "$name: the simulator did not start" "$(cat "out.$name" "err.$name" 2>/dev/null | head -5)"
}

# read_within NAME URL: ddhost read tag answered, within a second.
read_within() {
  local name="$1" url="$2" start took
  start=$(date +%s%N)
  timeout 20 "$ddhost" read tag --link "$url" >read.out 2>&1
  local status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ $status -eq 0 ] && [ $took -lt 1000 ]; then ok "$name: read tag answered in $took ms"
  else bad "$name: read tag: exit $status after $took ms" "$(head -3 read.out)"; fi
}

# The server's processor time so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# --- Junk datagrams while nobody reads standard error -------------------------------------------
mkfifo stuck
sleep 600 <stuck &
pids+=($!)
start stuck
for _ in $(seq 1 3000); do printf 'junk' >"/dev/udp/127.0.0.1/$port"; done
# A server blocked in a log write never empties its receive queue; one that goes on serving does,
# however busy the machine. Only then is the read timed: a request that meets a full queue is
# dropped by the kernel, and the link's retry would be timed instead of the server.
hexport=$(printf '%04X' "$port")
drained=""
for _ in $(seq 1 100); do
  queue=$(awk -v p=":$hexport" '$2 ~ p"$" {split($5, q, ":"); print q[2]; exit}' /proc/net/udp)
  [ "$queue" = 00000000 ] && { drained=yes; break; }
  sleep 0.05
done
[ -n "$drained" ] && ok "the server empties its receive queue of junk" \
  || bad "the server stopped reading: its receive queue still holds $queue bytes after 5 s"
read_within "3000 junk datagrams, standard error a pipe nobody reads" "hart-ip://127.0.0.1:$port?udp"
read_within "the same, over TCP" "hart-ip://127.0.0.1:$port"
kill "$server" 2>/dev/null

# --- Connections past the file-descriptor limit -------------------------------------------------
start limited 40
conns=()
for _ in $(seq 1 80); do
  exec {fd}<>"/dev/tcp/127.0.0.1/$port" && conns+=("$fd")
done
before=$(ticks "$server")
sleep 1
used=$(( $(ticks "$server") - before ))
[ "$used" -lt 30 ] && ok "at the descriptor limit the server does not spin ($used ticks in 1 s)" \
  || bad "at the descriptor limit the server spins: $used ticks of processor time in 1 s"
read_within "80 connections past a limit of 40 descriptors" "hart-ip://127.0.0.1:$port"
said=$(grep -c 'no file descriptor to accept a connection with' err.limited)
[ "$said" -eq 1 ] && ok "the descriptor shortage is logged once" || bad "the descriptor shortage is logged $said times"
for fd in "${conns[@]}"; do exec {fd}>&-; done
kill "$server" 2>/dev/null

# --- Long timers asked for from many ports of one address ---------------------------------------
start timers
# A session initiate: version 1, request, id 0, status 0, sequence 1, 13 bytes; primary master,
# inactivity timer 600000 ms.
initiate='\x01\x00\x00\x00\x00\x01\x00\x0d\x01\x00\x09\x27\xc0'
exec {u}<>"/dev/udp/127.0.0.1/$port"
printf "$initiate" >&$u
answer=$(timeout 2 dd bs=64 count=1 <&$u 2>/dev/null | od -An -tx1 | tr -s ' \n' ' ')
exec {u}>&-
[ "$answer" = " 01 01 00 08 00 01 00 0d 01 00 00 ea 60 " ] && ok "a timer of 600 s is answered with status 8 and the 60 s granted" \
  || bad "the answer to a 600 s timer: $answer"
for _ in $(seq 1 8); do printf "$initiate" >"/dev/udp/127.0.0.1/$port"; done
sleep 0.2
read_within "8 sessions with 600 s timers from 8 ports of this address" "hart-ip://127.0.0.1:$port?udp"
kill "$server" 2>/dev/null

# --- The settings read again -------------------------------------------------------------------
# The simulator follows a changed settings file within a second, and at once on SIGHUP, so that
# the device takes the code the component now takes.
printf 'user_code = 1111\n' >codes.settings
export ZEKQMH_H7E550301_SETTINGS="$tmp/codes.settings"
start settings
printf 'user_code = 2222\n' >codes.settings.new && mv codes.settings.new codes.settings
sleep 1.5
if timeout 20 "$ddhost" write parOperationCode=2222 parOutputDamping=5 --link "hart-ip://127.0.0.1:$port" >write.out 2>&1; then
  ok "a changed settings file is read again: the device takes the new user code"
else
  bad "after the settings changed the device refuses the new user code" "$(head -3 write.out)"
fi
grep -q 'settings read again from .*codes.settings: the access codes changed' err.settings && ok "the simulator says it read its settings again" \
  || bad "the simulator does not say it read its settings again" "$(tail -3 err.settings)"
grep -q '2222\|1111' err.settings && bad "the simulator's log shows an access code" || ok "the log shows no access code"
printf 'user_code = 3333\n' >codes.settings.new && mv codes.settings.new codes.settings
kill -HUP "$server"
sleep 0.2
if timeout 20 "$ddhost" write parOperationCode=3333 parOutputDamping=6 --link "hart-ip://127.0.0.1:$port" >write.out 2>&1; then
  ok "SIGHUP reads the settings at once"
else
  bad "after SIGHUP the device refuses the new user code" "$(head -3 write.out)"
fi
kill -0 "$server" 2>/dev/null && ok "SIGHUP does not end the simulator" || bad "SIGHUP ended the simulator"
kill "$server" 2>/dev/null
unset ZEKQMH_H7E550301_SETTINGS

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
