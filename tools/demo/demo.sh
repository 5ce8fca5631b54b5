#!/usr/bin/env bash
# Two players talk to each other through Parlo.dll: each runs ombrel-host under Wine with a Wine
# prefix (so a registry, so settings) of its own, on a sound server where each player has a
# microphone and a speaker of their own. A spoken dialogue goes into the microphones; what each
# player hears is recorded from their speaker. Written to OUT-DIR: the recordings, a spectrogram
# of what was said and what was heard, the measured mouth-to-ear delay and the hosts' logs.
#   tools/demo/demo.sh WINDOWS-BIN-DIR [OUT-DIR]   (OUT-DIR defaults to build/demo)
# Player A talks push-to-talk (the key held for each of A's turns) and records through wave
# input; player B talks by voice activation and records through DirectSound capture.
# Other runs (the mouth-to-ear benchmark) choose these in the environment:
#   DEMO_DIALOGUE   the dialogue file (default tools/demo/dialogue.txt)
#   DEMO_RECORD_A, DEMO_RECORD_B   each player's recording method, wave or dsound
set -euo pipefail
demo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$demo_dir/../.." && pwd)"
bin_dir="$(cd "${1:?usage: demo.sh WINDOWS-BIN-DIR [OUT-DIR]}" && pwd)"
out_dir="${2:-build/demo}"
host="$bin_dir/ombrel-host.exe"
for file in "$host" "$bin_dir/Parlo.dll"; do
    [ -f "$file" ] || { echo "demo: $file is missing; build the Windows deliverables" >&2; exit 1; }
done
mkdir -p "$out_dir"
out_dir="$(cd "$out_dir" && pwd)"

# The demo's own sound server and prefixes, apart from the tests' so that both can run at once.
services="$root/build/demo-services"
export PULSE_RUNTIME_PATH="$services/pulse"
export WINEPREFIX="$services/wine-a"
# shellcheck source=tools/services.sh
source "$root/tools/services.sh"
work="$services/work"
rm -rf "$work"
mkdir -p "$work"

players=(a b)
declare -A name=([a]="Player A" [b]="Player B")
declare -A port=([a]=47401 [b]=47402)
declare -A peer=([a]=47402 [b]=47401)
declare -A method=([a]="${DEMO_RECORD_A:-wave}" [b]="${DEMO_RECORD_B:-dsound}")
for player in "${players[@]}"; do
    case "${method[$player]}" in
    wave | dsound) ;;
    *)
        echo "demo: recording method \"${method[$player]}\" is neither wave nor dsound" >&2
        exit 2
        ;;
    esac
done
dialogue="${DEMO_DIALOGUE:-$demo_dir/dialogue.txt}"
[ -f "$dialogue" ] || { echo "demo: no dialogue file $dialogue" >&2; exit 1; }
pids=()

stop_everything() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for player in "${players[@]}"; do WINEPREFIX="$services/wine-$player" services_stop; done
}
trap stop_everything EXIT

echo "demo: speaking the dialogue"
python3 "$demo_dir/make_dialogue.py" "$dialogue" "$work"
dialogue_seconds="$(soxi -D "$work/mouth-a.wav")"

echo "demo: starting the sound server and the players' Wine prefixes"
# A server left behind by an interrupted run would still hold the players' sinks.
if pactl exit 2>/dev/null; then sleep 0.5; fi
services_start
for player in "${players[@]}"; do
    for device in mic speaker; do
        description="${name[$player]} $([ $device = mic ] && echo microphone || echo speaker)"
        pactl load-module module-null-sink "sink_name=${device}_$player" \
            "sink_properties=\"device.description='$description'\"" >/dev/null
    done
done
WINEPREFIX="$services/wine-b" services_wine_prefix

# The names the library compares "record_device" and "playback_device" with, as Wine reports
# them: capture devices are the microphones' monitors; wave input cuts names to 31 characters.
# (Windows programs end their lines with CR LF.)
"$root/tools/wine-run" "$host" --list-devices | tr -d '\r' >"$out_dir/devices.txt"
declare -A record_device playback_device
for player in "${players[@]}"; do
    capture="Monitor of ${name[$player]} microphone"
    if [ "${method[$player]}" = wave ]; then
        record_device[$player]="${capture:0:31}"
        list="wave input"
    else
        record_device[$player]="$capture"
        list="directsound capture"
    fi
    playback_device[$player]="${name[$player]} speaker"
    for wanted in "$list: ${record_device[$player]}" \
        "directsound output: ${playback_device[$player]}"; do
        grep -qxF "$wanted" "$out_dir/devices.txt" || {
            echo "demo: Wine does not list \"$wanted\"; see $out_dir/devices.txt" >&2
            exit 1
        }
    done
done

# Player A holds the transmit key from a little before each of A's turns to a little after it.
talk_windows="$(awk '$1 == "A" { printf "%s%.2f-%.2f", sep, $2 - 0.4, $3 + 0.4; sep = "," }' \
    "$work/turns.txt")"
run_seconds="$(awk -v d="$dialogue_seconds" 'BEGIN { printf "%.1f", d + 1 }')"
declare -A mode_args=([a]="--mode ptt --talk $talk_windows" [b]="--mode vox")
# Both hosts and the dialogue start at one moment of the wall clock, so that A's talk windows
# fall on A's turns however long Wine takes to start each host (seconds on a fresh prefix).
start_at="$(awk -v now="$(date +%s.%N)" 'BEGIN { printf "%.3f", now + 10 }')"
sleep_until() {
    sleep "$(awk -v t="$1" -v now="$(date +%s.%N)" \
        'BEGIN { printf "%.3f", (t > now) ? t - now : 0 }')"
}

declare -A host_pid
start_player() {
    local player="$1"
    # shellcheck disable=SC2086 # mode_args holds several words on purpose
    (cd "$bin_dir" && WINEPREFIX="$services/wine-$player" exec "$root/tools/wine-run" \
        ombrel-host.exe --port "${port[$player]}" --peer "127.0.0.1:${peer[$player]}" \
        ${mode_args[$player]} --record "${method[$player]}" \
        --record-device "${record_device[$player]}" \
        --playback-device "${playback_device[$player]}" --clicks on \
        --start-at "$start_at" --seconds "$run_seconds" \
        >"$out_dir/player-$player.log" 2>"$work/player-$player.err") &
    pids+=($!)
    host_pid[$player]=$!
}

wait_until_ready() {
    local player="$1"
    local log="$out_dir/player-$player.log"
    while [ "$(date +%s.%N)" \< "$start_at" ]; do
        grep -q " ready: " "$log" && return 0
        kill -0 "${host_pid[$player]}" 2>/dev/null || break
        sleep 0.05
    done
    echo "demo: ${name[$player]}'s host was not ready in time:" >&2
    cat "$log" >&2
    exit 1
}

echo "demo: starting both players' hosts"
for player in "${players[@]}"; do start_player "$player"; done
for player in "${players[@]}"; do wait_until_ready "$player"; done

echo "demo: the dialogue runs for $(printf '%.0f' "$dialogue_seconds") s"
record_format=(--rate=22050 --channels=1 --format=s16le --file-format=wav --latency-msec=20)
record_lead=0.5
sleep_until "$(awk -v t="$start_at" -v lead="$record_lead" 'BEGIN { printf "%.3f", t - lead }')"
declare -A recorder
for player in "${players[@]}"; do
    for device in mic speaker; do
        what="$([ $device = mic ] && echo said || echo heard)"
        parecord "${record_format[@]}" --device="${device}_$player.monitor" \
            "$out_dir/$what-$player.wav" &
        pids+=($!)
        recorder[$what-$player]=$!
    done
done
sleep_until "$start_at"
for player in "${players[@]}"; do
    paplay --device="mic_$player" "$work/mouth-$player.wav" &
    pids+=($!)
done

wait "${host_pid[a]}" "${host_pid[b]}" || true
for key in "${!recorder[@]}"; do kill -INT "${recorder[$key]}" 2>/dev/null || true; done
wait 2>/dev/null || true

# The four recorders ran from one moment to another; a busy machine can make one of them lose
# audio, which shifts everything it recorded afterwards and spoils the delay.
spread="$(for f in said-a said-b heard-a heard-b; do soxi -D "$out_dir/$f.wav"; done |
    sort -n | sed -n '1p;$p' | paste -sd' ' | awk '{ print $2 - $1 }')"
recordings_agree="$(awk -v s="$spread" 'BEGIN { print (s < 0.1) ? "yes" : "no" }')"

echo "demo: what was said and heard"
# From the start of the dialogue to the end of the run.
sox -q -M "$out_dir/said-a.wav" "$out_dir/heard-b.wav" "$out_dir/said-b.wav" \
    "$out_dir/heard-a.wav" "$work/all.wav" trim "$record_lead" "$run_seconds"
sox -q "$work/all.wav" -n spectrogram -x 1400 -y 180 -z 80 \
    -t "Ombrel live demo: A said, B heard, B said, A heard (top to bottom)" \
    -c "two ombrel-host players through Parlo.dll under Wine" -o "$out_dir/spectrogram.png"

# Each turn's player, start and end second on the recordings' clock.
awk -v lead="$record_lead" '{ printf "%s %.3f %.3f\n", $1, $2 + lead, $3 + lead }' \
    "$work/turns.txt" >"$out_dir/turns.txt"

delay() { python3 "$demo_dir/measure_delay.py" "$out_dir/said-$1.wav" "$out_dir/heard-$2.wav"; }
{
    echo "A to B: $(delay a b)"
    echo "B to A: $(delay b a)"
} >"$out_dir/delay.txt"

echo "demo: results in $out_dir"
echo "  said-a.wav, said-b.wav     what each player said (their microphone)"
echo "  heard-a.wav, heard-b.wav   what each player heard (their speaker)"
echo "  spectrogram.png            all four, one panel each"
echo "  player-a.log, player-b.log what each host sent and received"
echo "  turns.txt                  when each turn was said, in seconds of the recordings"
echo "mouth-to-ear delay:"
sed 's/^/  /' "$out_dir/delay.txt"
if [ "$recordings_agree" = no ]; then
    echo "  (not to be trusted: the recordings differ in length by ${spread} s, so a recorder" \
        "lost audio; run the demo again on a quieter machine)" | tee -a "$out_dir/delay.txt"
fi
for player in "${players[@]}"; do
    summary="$(tr -d '\r' <"$out_dir/player-$player.log" | sed -n 's/^ *[0-9.]*  summary: //p')"
    echo "${name[$player]}: $summary"
done
