#!/usr/bin/env python3
"""Measures how much later speech arrives in one recording than in another: the lag at which
the loudness envelopes of what was said and of what was heard match best. The codec changes the
waveform but not when the speech is loud, so envelopes compare where samples would not.

usage: measure_delay.py SAID.wav HEARD.wav [MAX-SECONDS]
Both recordings must start at the same moment. Prints the delay in milliseconds and the
correlation at that lag (near 1: a clear match; below about 0.5: do not trust the figure)."""
import array
import math
import sys
import wave

FRAME_SECONDS = 0.005  # envelope resolution, and so the delay's
FLOOR_DB = -55.0  # quieter frames count as silence: room noise must not dominate the match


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


def measure(said_path, heard_path, max_seconds):
    said, heard = envelope(said_path), envelope(heard_path)
    lags = range(0, int(max_seconds / FRAME_SECONDS) + 1)
    best = max(lags, key=lambda lag: correlation(said, heard, lag))
    return best * FRAME_SECONDS, correlation(said, heard, best)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    max_seconds = float(sys.argv[3]) if len(sys.argv) == 4 else 2.0
    delay, match = measure(sys.argv[1], sys.argv[2], max_seconds)
    print(f"{delay * 1000:.0f} ms (correlation {match:.2f})")


if __name__ == "__main__":
    main()
