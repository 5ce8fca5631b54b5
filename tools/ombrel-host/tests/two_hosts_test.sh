#!/usr/bin/env bash
# Two ombrel-host processes on 127.0.0.1 through the real Parlo.dll: A talks (key held) for a
# few seconds, B only listens. Every packet A sends must reach B in order, in one transmission.
#   two_hosts_test.sh BIN-DIR WINE-RUN
set -euo pipefail
bin_dir="$1"
wine_run="$2"
logs="$(mktemp -d)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$logs"
}
trap cleanup EXIT

fail() {
    echo "two_hosts_test: $*" >&2
    for log in "$logs"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done
    exit 1
}

start_host() {
    local name="$1"
    shift
    (cd "$bin_dir" && exec "$wine_run" ombrel-host.exe "$@" >"$logs/$name.log" 2>/dev/null) &
    pids+=($!)
    for _ in $(seq 400); do
        grep -q " ready: " "$logs/$name.log" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "host $name did not get ready"
}

# A quiet hiss into the test microphone: the monitor of a sink that nothing plays into delivers
# its first samples only after a second or two, which would starve the talker's first blocks.
sox -q -n -r 22050 -c 1 -b 16 "$logs/hiss.wav" synth 10 whitenoise vol 0.01
paplay --device=mic "$logs/hiss.wav" &
pids+=($!)

start_host listener --port 47322 --peer 127.0.0.1:47321 --mode listen --clicks off --seconds 7
start_host talker --port 47321 --peer 127.0.0.1:47322 --mode ptt --clicks on --seconds 4
wait "${pids[@]:1}" || fail "a host failed"

# Windows programs end their lines with CR LF.
talker="$(tr -d '\r' <"$logs/talker.log")"
listener="$(tr -d '\r' <"$logs/listener.log")"
sent="$(sed -n 's/.*sent: transmission 1 ended, \([0-9]*\) audio packets$/\1/p' <<<"$talker")"
# Thirteen blocks of 294 ms fit into four seconds, but under load Wine's capture can start up
# to two seconds late; what matters here is that every block sent arrives.
if [ -z "$sent" ] || [ "$sent" -lt 3 ]; then
    fail "the talker sent too few audio packets: '$sent'"
fi
grep -q "summary: sent .* (1 transmissions, 0 send failures), .* mike clicks on$" <<<"$talker" ||
    fail "talker summary"
grep -q "received from 127.0.0.1:47321: transmission 1 ended, $sent audio packets$" \
    <<<"$listener" || fail "the listener did not get the talker's $sent audio packets"
grep -q "(1 transmissions, senders: 1), late/lost 0, rejected 0, mike clicks off$" \
    <<<"$listener" || fail "listener summary"
grep -q "summary: sent 0 packets" <<<"$listener" || fail "the listener sent packets"
# Each host ends with the CPU time it used over its run: its --seconds, plus the teardown.
grep -qE "  cpu: [0-9]+\.[0-9]{2} s over [4-9]\.[0-9] s \([0-9]+\.[0-9] %\)$" <<<"$talker" ||
    fail "talker CPU line"
grep -qE "  cpu: [0-9]+\.[0-9]{2} s over ([7-9]|1[0-9])\.[0-9] s \([0-9]+\.[0-9] %\)$" \
    <<<"$listener" || fail "listener CPU line"
echo "two_hosts_test: $sent audio packets from talker to listener"
