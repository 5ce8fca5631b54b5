#!/usr/bin/env python3
"""Checks what a run of the two-player demo recorded: each player hears every turn of the other,
in the order said and at a plausible delay, between a start click and an end click, and never
hears their own turns.

usage: check_demo.py OUT-DIR
OUT-DIR holds the demo's said-a.wav, said-b.wav, heard-a.wav, heard-b.wav and turns.txt.
Prints what it measured; exits 1 with the faults found."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# pylint: disable=wrong-import-position
from measure_delay import FRAME_SECONDS, TURN_MARGIN_SECONDS, best_lag, envelope, read_turns

MIN_DELAY, MAX_DELAY = 0.2, 2.5  # seconds from mouth to ear a healthy run stays within
MIN_MATCH = 0.5  # envelope correlation below this is no clear match
# Envelope levels are dB above -55 dB of full scale. The clicks play at about -15 dB.
AUDIBLE = 5.0
CLICK_PEAK = 25.0
CLICK_SECONDS = (0.02, 0.2)  # the click sounds last 56 and 79 ms
START_CLICK_WINDOW = (-1.2, 0.3)  # around the moment the heard turn begins
END_CLICK_WINDOW = (-0.6, 2.3)  # around its end; voice activation holds on for a while
# Heard speech may stray a little from what was said: the codec smears its edges.
SPEECH_SLACK_FRAMES = int(0.08 / FRAME_SECONDS)
# Turns of one's own, heard back, would add a second or more of sound; the other side's clicks
# that fall into the same stretch add about a tenth of a second each.
MAX_SELF_SECONDS = 0.5
OTHER = {"a": "b", "b": "a"}


def heard_turns(turns, said, heard):
    """Each turn of the talker matched on its own: (start, end, delay, correlation)."""
    matches = []
    for start, end in turns:
        first = max(0, int((start - TURN_MARGIN_SECONDS) / FRAME_SECONDS))
        last = int((end + TURN_MARGIN_SECONDS) / FRAME_SECONDS)
        delay, match = best_lag(said[first:last], heard[first:], MAX_DELAY)
        matches.append((start, end, delay, match))
    return matches


def explained_frames(matches, said, length):
    """The frames of the heard recording that the other side's speech, delayed, accounts for."""
    explained = [False] * length
    for start, end, delay, _ in matches:
        lag = round(delay / FRAME_SECONDS)
        first = max(0, int((start - TURN_MARGIN_SECONDS) / FRAME_SECONDS))
        last = min(len(said), int((end + TURN_MARGIN_SECONDS) / FRAME_SECONDS))
        for frame in range(first, last):
            if frame + lag >= length:
                break
            near = said[max(0, frame - SPEECH_SLACK_FRAMES) : frame + SPEECH_SLACK_FRAMES + 1]
            if max(near) > AUDIBLE:
                explained[frame + lag] = True
    return explained


def bursts(heard, explained):
    """Stretches of audible sound that no speech accounts for: (start, end, peak)."""
    found = []
    first = None
    for frame, level in enumerate(heard + [0.0]):
        loud = level > AUDIBLE and not explained[frame] if frame < len(heard) else False
        if loud and first is None:
            first = frame
        elif not loud and first is not None:
            found.append((first * FRAME_SECONDS, frame * FRAME_SECONDS, max(heard[first:frame])))
            first = None
    return found


def find_click(found, moment, window):
    for start, end, peak in found:
        short = CLICK_SECONDS[0] <= end - start <= CLICK_SECONDS[1]
        if short and peak >= CLICK_PEAK and moment + window[0] <= start <= moment + window[1]:
            return start
    return None


def check_listener(out_dir, listener, faults):
    talker = OTHER[listener]
    turns = os.path.join(out_dir, "turns.txt")
    said = envelope(os.path.join(out_dir, f"said-{talker}.wav"))
    heard = envelope(os.path.join(out_dir, f"heard-{listener}.wav"))
    own_said = envelope(os.path.join(out_dir, f"said-{listener}.wav"))
    way = f"{talker.upper()} to {listener.upper()}"

    matches = heard_turns(read_turns(turns, talker.upper()), said, heard)
    previous = None
    for start, end, delay, match in matches:
        print(f"{way}: turn said at {start:.2f}-{end:.2f} s heard {delay:.3f} s later, "
              f"correlation {match:.2f}")
        if match < MIN_MATCH or not MIN_DELAY <= delay <= MAX_DELAY:
            faults.append(f"{way}: the turn said at {start:.2f} s is not heard clearly "
                          f"(best delay {delay:.3f} s, correlation {match:.2f})")
        if previous is not None and start + delay <= previous:
            faults.append(f"{way}: the turn said at {start:.2f} s is heard before the one "
                          "said before it")
        previous = start + delay

    explained = explained_frames(matches, said, len(heard))
    found = bursts(heard, explained)
    for start, end, delay, _ in matches:
        for what, moment, window in (("start", start + delay, START_CLICK_WINDOW),
                                     ("end", end + delay, END_CLICK_WINDOW)):
            click = find_click(found, moment, window)
            print(f"{way}: {what} click of the turn said at {start:.2f} s: "
                  f"{'none' if click is None else f'at {click:.2f} s'}")
            if click is None:
                faults.append(f"{way}: no {what} click around {moment:.2f} s")

    for start, end in read_turns(turns, listener.upper()):
        first = int((start + MIN_DELAY) / FRAME_SECONDS)
        last = min(len(heard), int((end + MAX_DELAY) / FRAME_SECONDS))
        sounding = sum(1 for frame in range(first, last)
                       if heard[frame] > AUDIBLE and not explained[frame]) * FRAME_SECONDS
        first_said = max(0, int((start - TURN_MARGIN_SECONDS) / FRAME_SECONDS))
        last_said = int((end + TURN_MARGIN_SECONDS) / FRAME_SECONDS)
        _, self_match = best_lag(own_said[first_said:last_said], heard[first_said:], MAX_DELAY)
        print(f"{listener.upper()} hears its own turn said at {start:.2f} s: {sounding:.2f} s "
              f"of other sound, correlation {self_match:.2f}")
        if sounding > MAX_SELF_SECONDS:
            faults.append(f"{listener.upper()} hears {sounding:.2f} s of sound after its own "
                          f"turn said at {start:.2f} s")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = []
    for listener in ("a", "b"):
        check_listener(sys.argv[1], listener, faults)
    for fault in faults:
        print(f"FAULT: {fault}")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
