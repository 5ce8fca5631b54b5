#!/usr/bin/env python3
"""Measures how much later speech arrives in one recording than in another: the lag at which
the loudness envelopes of what was said and of what was heard match best. The codec changes the
waveform but not when the speech is loud, so envelopes compare where samples would not.

usage: measure_delay.py SAID.wav HEARD.wav [MAX-SECONDS]
       measure_delay.py --turns TURNS PLAYER SAID.wav HEARD.wav [MAX-SECONDS]
Both recordings must start at the same moment. Prints the delay in milliseconds and the
correlation at that lag (near 1: a clear match; below about 0.5: do not trust the figure).
With --turns, each of PLAYER's turns (TURNS has lines "PLAYER START END", in seconds of the
recordings) is matched on its own, so that the delay of every turn shows, not just the best
overall lag; one line per turn: start and end second, delay in ms, correlation."""
import array
import math
import sys
import wave

FRAME_SECONDS = 0.005  # envelope resolution, and so the delay's
FLOOR_DB = -55.0  # quieter frames count as silence: room noise must not dominate the match
# Around each turn: the silence before the first word is what pins its onset.
TURN_MARGIN_SECONDS = 0.25


def envelope(path):
    with wave.open(path, "rb") as recording:
        if recording.getsampwidth() != 2 or recording.getnchannels() != 1:
            sys.exit(f"measure_delay: {path} is not 16-bit mono")
        rate = recording.getframerate()
        samples = array.array("h", recording.readframes(recording.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    frame = max(1, int(rate * FRAME_SECONDS))
    levels = []
    for start in range(0, len(samples) - frame + 1, frame):
        power = sum(s * s for s in samples[start : start + frame]) / frame
        db = 10.0 * math.log10(power / (32768.0 * 32768.0) + 1e-12)
        levels.append(max(0.0, db - FLOOR_DB))
    return levels


def correlation(said, heard, lag):
    pairs = list(zip(said, heard[lag:]))
    if len(pairs) < 2:
        return 0.0
    mean_s = sum(p[0] for p in pairs) / len(pairs)
    mean_h = sum(p[1] for p in pairs) / len(pairs)
    cov = sum((s - mean_s) * (h - mean_h) for s, h in pairs)
    var_s = sum((s - mean_s) ** 2 for s, _ in pairs)
    var_h = sum((h - mean_h) ** 2 for _, h in pairs)
    return cov / math.sqrt(var_s * var_h) if var_s > 0 and var_h > 0 else 0.0


def best_lag(said, heard, max_seconds):
    """The delay in seconds at which heard matches said best, and the correlation there."""
    lags = range(0, int(max_seconds / FRAME_SECONDS) + 1)
    best = max(lags, key=lambda lag: correlation(said, heard, lag))
    return best * FRAME_SECONDS, correlation(said, heard, best)


def read_turns(path, player):
    turns = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            who, start, end = line.split()
            if who == player:
                turns.append((float(start), float(end)))
    return turns


def measure_turns(turns, said, heard, max_seconds):
    for start, end in turns:
        first = max(0, int((start - TURN_MARGIN_SECONDS) / FRAME_SECONDS))
        last = int((end + TURN_MARGIN_SECONDS) / FRAME_SECONDS)
        delay, match = best_lag(said[first:last], heard[first:], max_seconds)
        print(f"{start:.3f} {end:.3f} {delay * 1000:.0f} {match:.2f}")


def main():
    args = sys.argv[1:]
    turns = None
    if args[:1] == ["--turns"] and len(args) >= 3:
        turns = read_turns(args[1], args[2])
        args = args[3:]
    if len(args) not in (2, 3):
        sys.exit(__doc__)
    max_seconds = float(args[2]) if len(args) == 3 else 2.0
    said, heard = envelope(args[0]), envelope(args[1])
    if turns is None:
        delay, match = best_lag(said, heard, max_seconds)
        print(f"{delay * 1000:.0f} ms (correlation {match:.2f})")
    else:
        measure_turns(turns, said, heard, max_seconds)


if __name__ == "__main__":
    main()
