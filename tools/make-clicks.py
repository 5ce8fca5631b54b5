#!/usr/bin/env python3
"""Writes the two mike-click sounds of the library, voice/wizard/mike_start.wav and
mike_stop.wav: short 8000 Hz mono 16-bit PCM WAVE files with the canonical 44-byte header.

The sounds are made here, from a fixed seed, so running the script again gives the same bytes.
The library skips the first 64 bytes of each resource, i.e. the header and the first 10
samples, so both sounds begin with 10 silent samples.

Usage: tools/make-clicks.py [output folder]   (default: voice/wizard beside this script)
"""
import math
import os
import struct
import sys
import wave

RATE = 8000
LEAD_IN = 10  # samples the loader skips after the header


class Noise:
    """A small linear congruential generator: the same noise on every machine."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def start_click():
    """A key-down click: a sharp tick followed by a short falling chirp, about 55 ms."""
    noise = Noise(1)
    samples = []
    for n in range(440):
        t = n / RATE
        tick = noise.next() * math.exp(-n / 12.0)
        frequency = 1800.0 - 9000.0 * t
        chirp = math.sin(2 * math.pi * frequency * t) * math.exp(-t / 0.018) * (1 - math.exp(-n / 6.0))
        samples.append(0.55 * tick + 0.45 * chirp)
    return samples


def stop_click():
    """A squelch tail: band-limited noise that swells and dies away, about 78 ms."""
    noise = Noise(2)
    samples = []
    low = 0.0
    previous = 0.0
    for n in range(620):
        t = n / RATE
        white = noise.next()
        low += 0.35 * (white - low)  # one-pole lowpass, then a difference: a rough band pass
        band = low - previous
        previous = low
        envelope = (1 - math.exp(-t / 0.004)) * math.exp(-t / 0.025)
        samples.append(2.2 * band * envelope)
    return samples


def write(path, samples, peak=9000):
    scale = peak / max(abs(s) for s in samples)
    values = [0] * LEAD_IN + [int(round(s * scale)) for s in samples]
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(values), *values))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "voice", "wizard")
    write(os.path.join(folder, "mike_start.wav"), start_click())
    write(os.path.join(folder, "mike_stop.wav"), stop_click())


if __name__ == "__main__":
    main()
