#!/usr/bin/env bash
# Mouth-to-ear delay over a minute of dialogue, for both recording methods: the two-player demo
# runs twice on a longer dialogue, once with both players recording through wave input, once
# through DirectSound capture. Prints, per run, the delay of every turn (each turn matched on
# its own), their mean, min, max and spread, the packets each host sent, received and saw late
# or lost, and each host's CPU time over its run. The runs' files stay in OUT-DIR.
#   bench/mouth-to-ear.sh WINDOWS-BIN-DIR [OUT-DIR]   (OUT-DIR defaults to build/mouth-to-ear)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin_dir="$(cd "${1:?usage: mouth-to-ear.sh WINDOWS-BIN-DIR [OUT-DIR]}" && pwd)"
out_dir="${2:-$root/build/mouth-to-ear}"
demo_dir="$root/tools/demo"
# A turn whose envelopes match worse than this gets no trustworthy delay.
min_correlation=0.5

# shellcheck source=../tools/demo/background_demo.sh
source "$demo_dir/background_demo.sh"

run_demo() {
    local method="$1" run_dir="$2"
    mkdir -p "$run_dir"
    if ! run_demo_logged "$run_dir/demo-output.txt" env \
        DEMO_DIALOGUE="$demo_dir/dialogue-minute.txt" DEMO_RECORD_A="$method" \
        DEMO_RECORD_B="$method" "$demo_dir/demo.sh" "$bin_dir" "$run_dir"; then
        echo "mouth-to-ear: the demo failed with $method recording:" >&2
        cat "$run_dir/demo-output.txt" >&2
        exit 1
    fi
}

# One line per turn: talker, listener, start, end, delay in ms, correlation.
turn_delays() {
    local run_dir="$1" talker listener
    for talker in A B; do
        listener="$([ $talker = A ] && echo B || echo A)"
        python3 "$demo_dir/measure_delay.py" --turns "$run_dir/turns.txt" "$talker" \
            "$run_dir/said-${talker,}.wav" "$run_dir/heard-${listener,}.wav" |
            sed "s/^/$talker $listener /"
    done | sort -k3,3n
}

print_turns() {
    awk -v floor="$min_correlation" '
        BEGIN {
            printf "  %4s  %-6s %9s %8s  %s\n", "turn", "way", "said at", "delay", "correlation"
        }
        {
            note = ($6 < floor) ? "  weak match: left out below" : ""
            printf "  %4d  %s to %s %7.2f s %5d ms  %.2f%s\n", NR, $1, $2, $3, $5, $6, note
        }' "$1"
}

# Mean, min, max and standard deviation of the delays of the trusted turns, per way and in all.
print_statistics() {
    awk -v floor="$min_correlation" '
        function add(key, d) { n[key]++; s[key] += d; q[key] += d * d
            if (!(key in lo) || d < lo[key]) lo[key] = d
            if (!(key in hi) || d > hi[key]) hi[key] = d }
        $6 >= floor { add($1 " to " $2, $5); add("all", $5) }
        END {
            printf "  %-8s %5s %8s %8s %8s %8s\n", "", "turns", "mean", "min", "max", "spread"
            split("A to B,B to A,all", keys, ",")
            for (k = 1; k <= 3; k++) {
                key = keys[k]
                if (!(key in n)) { printf "  %-8s %5d\n", key, 0; continue }
                mean = s[key] / n[key]
                var = n[key] > 1 ? (q[key] - n[key] * mean * mean) / (n[key] - 1) : 0
                printf "  %-8s %5d %5.0f ms %5.0f ms %5.0f ms %5.0f ms\n", key, n[key], mean,
                    lo[key], hi[key], sqrt(var > 0 ? var : 0)
            }
            print "  (spread: the standard deviation of the delays of the turns)"
        }' "$1"
}

# The hosts' own counts and CPU lines (Windows programs end their lines with CR LF).
print_hosts() {
    local run_dir="$1" player log
    printf "  %-9s %7s %9s %10s   %s\n" "" sent received late/lost "cpu over the run"
    local number='\([0-9]*\)'
    local summary="s/.*summary: sent $number .* received $number .* late.lost $number,.*/\1 \2 \3/p"
    local sent received late
    for player in a b; do
        log="$(tr -d '\r' <"$run_dir/player-$player.log")"
        read -r sent received late < <(sed -n "$summary" <<<"$log")
        printf "  Player %s %7d %9d %10d   %s\n" "${player^^}" "$sent" "$received" "$late" \
            "$(sed -n 's/^ *[0-9.]*  cpu: //p' <<<"$log")"
    done
    echo "  (sent includes the end packets that stopping sends, which the peer, stopping at the"
    echo "  same moment, may no longer receive; late/lost counts gaps in what arrived)"
}

for method in wave dsound; do
    run_dir="$out_dir/$method"
    caption="$([ $method = wave ] && echo "wave input" || echo "DirectSound capture")"
    echo "mouth-to-ear: both players recording through $caption (about a minute; files in $run_dir)"
    run_demo "$method" "$run_dir"
    turn_delays "$run_dir" >"$run_dir/turn-delays.txt"
    echo "== mouth-to-ear delay, both players recording through $caption"
    print_turns "$run_dir/turn-delays.txt"
    echo
    print_statistics "$run_dir/turn-delays.txt"
    echo
    print_hosts "$run_dir"
    if grep -q "not to be trusted" "$run_dir/delay.txt"; then
        echo "  (a recorder lost audio in this run, so its delays are not to be trusted)"
    fi
    echo
done
