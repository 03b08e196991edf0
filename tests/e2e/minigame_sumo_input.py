#!/usr/bin/env python3
"""Writes the input of the sumo bout's won run (minigame_sumo.cmake) from a run's trace.

The prompts are random draws: each sequence prints them as it starts ("minigame: t=T ... state
2", then "sumo: state 2 ring R prompts B@O ..."). This script answers every sequence of the
trace; a sequence answered shows the next one, so the script is run again on the trace of a run
of its own output until the bout is won (three sequences):

    minigame_sumo_input.py TRACE OUT

A prompt at offset O crosses the hit line 135 launcher frames an offset unit after its sequence
starts (frame 30 T + 8.6); the level's clock stands still about 7 frames in each push between
two sequences, so each later sequence starts 7.3 frames later than its T says.
"""
import re
import sys

WALK = ["0", "10 stick=0,127", "60"]  # from the level's start south into the start zone
# The logical buttons 4 to 7 of a prompt.
BUTTONS = {4: "Y", 5: "A", 6: "B", 7: "X"}
FRAMES_PER_OFFSET = 135.0
LEAD = 8.6
PUSH_STALL = 7.3


def presses(trace):
    lines = list(WALK)
    start = None
    seq = 0
    for line in trace.splitlines():
        m = re.match(r"^minigame: t=([0-9.]+) MiniGame2ASumo .* state 2$", line)
        if m:
            start = float(m.group(1))
            continue
        m = re.match(r"^sumo: state 2 ring \d+ prompts (.*)$", line)
        if not m or start is None:
            continue
        base = 30.0 * start + LEAD + PUSH_STALL * seq
        for prompt in m.group(1).split():
            button, offset = prompt.split("@")
            at = int(round(base + FRAMES_PER_OFFSET * float(offset)))
            lines.append("%d %s" % (at, BUTTONS[int(button)]))
            lines.append("%d" % (at + 1))
        start = None
        seq += 1
        if seq == 3:
            break
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        trace = f.read()
    head = [
        "# The sumo bout won in \"w6a\" (launcher frames, 30 a second): the hero walks south into the",
        "# ringside start zone (no button: the first start), then answers each prompt of the three",
        "# sequences when it crosses the hit line (Y, A, B and X are the logical buttons 4 to 7).",
        "# Made by minigame_sumo_input.py from the \"sumo:\" trace lines' button@offset.",
    ]
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(head + presses(trace)) + "\n")


if __name__ == "__main__":
    main()
