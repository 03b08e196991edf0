#!/usr/bin/env python3
"""Writes the inputs of the puzzles' runs (minigame_puzzles.cmake) from a run's trace.

The draws the runs answer are random: the puzzle's shuffle and the button press's prompts. A
first run with the walk alone prints them ("puzzle: shuffle D0 ... D24 of TYPE at T" and
"buttons: stage S misses M prompt MASK T0 interval I at T"); this script turns them into the
pad script that answers them, and the fixed-step runs then meet the same draws again.

    minigame_puzzles_input.py puzzle TRACE OUT   undo the shuffle in reverse, the first half
                                                 with the stick, the rest with the pad
    minigame_puzzles_input.py buttons TRACE OUT  each prompt's buttons, together, as it
                                                 reaches t -0.5

A game update is a launcher frame (30 a second). The level's clock stands still in some frames
(loading, the intro cutscene's start), so a level time T is launcher frame 30 T plus an offset
measured for each run (FRAME0).
"""
import re
import sys

FRAME0 = {"puzzle": 13, "buttons": 30}
WALK = ["0", "10 stick=0,127", "40"]  # from pos= into the start zone ahead
# Direction d's input: the stick, then the pad's button (the default scheme's up, down, left
# and right are logical buttons 0 to 3). Direction 0 slides the tile left of the gap right.
STICK = {0: "stick=127,0", 1: "stick=-128,0", 2: "stick=0,-128", 3: "stick=0,127"}
PAD = {0: "right", 1: "left", 2: "down", 3: "up"}
REVERSE = {0: 1, 1: 0, 2: 3, 3: 2}
# The buttons of a prompt's mask, bit k for the logical buttons 4 to 7 (Y, A, B, X).
BUTTONS = ["Y", "A", "B", "X"]


def frame(t, kind):
    return int(round(t * 30)) + FRAME0[kind]


def puzzle(trace):
    m = re.search(r"^puzzle: shuffle ([0-3 ]+) of \S+ at ([0-9.]+)$", trace, re.M)
    if not m:
        sys.exit("no shuffle line in the trace")
    shuffle = [int(d) for d in m.group(1).split()]
    # A move a dozen frames: a slide takes 9 updates, and the puzzle waits for the next.
    at = frame(float(m.group(2)), "puzzle") + 12
    lines = list(WALK)
    undo = [REVERSE[d] for d in reversed(shuffle)]
    for i, d in enumerate(undo):
        lines.append("%d %s" % (at, STICK[d] if i < len(undo) // 2 else PAD[d]))
        lines.append("%d" % (at + 1))
        at += 12
    return lines


def buttons(trace):
    presses = []
    # A game won without a miss: the prompts of each stage as it starts (a stage restarted after
    # a miss, in a trace made while the later stages were not answered yet, is left out).
    for m in re.finditer(r"^buttons: stage \d+ misses 0 prompt (\d+) (-?[0-9.]+) interval "
                         r"([0-9.]+) at ([0-9.]+)$", trace, re.M):
        mask, t0, interval, t = int(m.group(1)), float(m.group(2)), float(m.group(3)), float(
            m.group(4))
        if interval == 4.0:
            continue  # the demonstration's, during the start cutscene: it answers itself
        presses.append((frame(t + (t0 + 0.5) * interval, "buttons"), mask))
    if not presses:
        sys.exit("no prompt lines in the trace")
    lines = list(WALK)
    last = 40
    for at, mask in sorted(presses):
        if at <= last + 1:
            sys.exit("two prompts a frame apart at %d" % at)
        lines.append("%d %s" % (at, " ".join(BUTTONS[k] for k in range(4) if mask & (1 << k))))
        lines.append("%d" % (at + 1))
        last = at + 1
    return lines


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("puzzle", "buttons"):
        sys.exit(__doc__)
    trace = open(sys.argv[2]).read()
    lines = puzzle(trace) if sys.argv[1] == "puzzle" else buttons(trace)
    head = "# Made by minigame_puzzles_input.py from a run's trace (see minigame_puzzles.cmake)."
    open(sys.argv[3], "w").write("\n".join([head] + lines) + "\n")


if __name__ == "__main__":
    main()
