#!/usr/bin/env python3
"""Speaks the demo's dialogue: one track per player, each player's turns in their own voice
and silence (with a faint room noise) while the other one talks, so that both tracks can be
played into the two microphones at the same moment.

usage: make_dialogue.py DIALOGUE OUT-DIR
Writes OUT-DIR/mouth-a.wav, OUT-DIR/mouth-b.wav and OUT-DIR/turns.txt (player, start and end
second of each turn)."""
import os
import random
import subprocess
import sys
import wave

RATE = 22050  # espeak-ng's own rate, and the rate the library records at
VOICES = {"A": "en-us+m3", "B": "en-gb+f3"}
LEAD_SECONDS = 1.5  # before the first turn: the microphones' background settles
GAP_SECONDS = 1.2  # between turns: the listener hears the end a moment later, then answers
TAIL_SECONDS = 2.0  # after the last turn: the last packets reach the other side
# A microphone is never digitally silent; the voice-activation gate measures speech against
# this floor (about -60 dB of full scale).
NOISE_AMPLITUDE = 30


def read_dialogue(path):
    turns = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            player, _, text = line.partition(":")
            if player not in VOICES or not text.strip():
                sys.exit(f"make_dialogue: bad line: {line}")
            turns.append((player, text.strip()))
    return turns


def speak(text, voice, path):
    subprocess.run(["espeak-ng", "-v", voice, "-w", path, text], check=True)
    with wave.open(path, "rb") as speech:
        if speech.getframerate() != RATE or speech.getnchannels() != 1:
            sys.exit("make_dialogue: espeak-ng did not write 22050 Hz mono")
        frames = speech.readframes(speech.getnframes())
    os.remove(path)
    return [int.from_bytes(frames[i : i + 2], "little", signed=True)
            for i in range(0, len(frames), 2)]


def write_track(path, samples):
    rng = random.Random(path)
    data = bytearray()
    for sample in samples:
        value = sample + int(rng.gauss(0, NOISE_AMPLITUDE))
        data += max(-32768, min(32767, value)).to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as track:
        track.setnchannels(1)
        track.setsampwidth(2)
        track.setframerate(RATE)
        track.writeframes(bytes(data))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    dialogue, out_dir = sys.argv[1], sys.argv[2]
    tracks = {player: [0] * int(LEAD_SECONDS * RATE) for player in VOICES}
    timeline = []
    for number, (player, text) in enumerate(read_dialogue(dialogue)):
        speech = speak(text, VOICES[player], os.path.join(out_dir, f"turn-{number}.wav"))
        start = len(tracks[player])
        timeline.append((player, start / RATE, (start + len(speech)) / RATE))
        for other, track in tracks.items():
            track.extend(speech if other == player else [0] * len(speech))
            track.extend([0] * int(GAP_SECONDS * RATE))
    for player, track in tracks.items():
        track.extend([0] * int(TAIL_SECONDS * RATE))
        write_track(os.path.join(out_dir, f"mouth-{player.lower()}.wav"), track)
    with open(os.path.join(out_dir, "turns.txt"), "w", encoding="utf-8") as turns:
        for player, start, end in timeline:
            turns.write(f"{player} {start:.3f} {end:.3f}\n")


if __name__ == "__main__":
    main()
