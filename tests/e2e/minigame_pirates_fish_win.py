#!/usr/bin/env python3
"""Writes minigame_pirates_fish_win.txt, the fishing won in "w5a" (minigame_pirates.cmake).

The approach to the fight is fixed (the piece's and the fish's paths answer no random draw);
the fight is not: the fish's struggles and rests and the line's target tension come from the
game's random draws. So the reel is played as a player would, by the meter: held while the
tension is low, eased as it turns red, held again once it has fallen back. The game under
--fixed-step is the same run every time, so each change of the reel is placed by running it
up to the frame where the traced tension crosses a mark, and the next is looked for after it.
Run it from the worktree with a Release build:
    python3 tests/e2e/minigame_pirates_fish_win.py [build/release]
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/release"
OUTFILE = os.path.join(HERE, "minigame_pirates_fish_win.txt")

HEADER = """# The fishing won (launcher frames, 30 a second; written by minigame_pirates_fish_win.py,
# which places the reel's changes in the fight by runs of the game). As in the quit: seated at
# the harpoon gun, a level shot at frame 30 hooks the drifting piece, the reel held from 45
# brings it to the fish's bite, the aim raised at 250 and B held from 260 until a shot hooks
# the fish. In the fight A (the reel) is held while the meter is low, let go as it turns red
# (0.9) and held again once it has fallen below 0.6, until the fish is landed; the stick is
# held back all through the fight, pulling the gun against the fish so that it tires; all is
# let go once the fish is landed.
"""
# The approach, as the quit run plays it; B is let go once the fish is hooked.
APPROACH = [(0, ""), (30, "B"), (31, ""), (45, "A"), (160, ""), (250, "stick=0,-128"),
            (251, ""), (260, "B")]
HOOKED_BY = 444
EASE_AT, REEL_BELOW = 0.9, 0.6
# The stick held back through the fight pulls the gun against the fish (its drag lifts the
# aim and turns it after the fish): the strain that lets the fish tire and rest.
PULL = "stick=0,-128"
LIMIT = 3000

HORIZON = 240


def script(events):
    lines = [HEADER.rstrip("\n")]
    for frame, held in events:
        lines.append(f"{frame} {held}".rstrip())
    return "\n".join(lines) + "\n"


def run(events, frames):
    path = os.path.join(BUILD, "fish_win_probe.txt")
    with open(path, "w") as f:
        f.write(script(events))
    cmd = [os.path.join(BUILD, "dorvin"), "--disc", os.path.join(BUILD, "disc"), "--headless",
           "--fixed-step", "--draw-shots-only", "--frames", str(frames), "--input", path, "--",
           "level=w5a", "cutscene-", "trace", "pos=300,0,5850"]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    out = subprocess.run(cmd, capture_output=True, text=True, env=env).stdout
    fight = []
    for line in out.splitlines():
        w = line.split()
        if len(w) == 7 and w[0] == "harpoon:":
            fight.append((int(w[2]), int(w[4]), float(w[6])))
    return fight


def event_in(fight, reeling, skip):
    """The first line after the hook and the first `skip` lines that asks for a change of the
    reel, or an end."""
    hooked = False
    for i, (shot, fish, tension) in enumerate(fight):
        if i < skip:
            if fish == 4:
                hooked = True
            continue
        if fish == 4:
            hooked = True
        if not hooked:
            continue
        if fish != 4:
            return "end"
        if reeling and tension >= EASE_AT:
            return "ease"
        if not reeling and tension < REEL_BELOW:
            return "reel"
    return None


def hooked(fight):
    return any(fish == 4 for _, fish, _ in fight)


def first_frame(events, shows, lo, hi):
    """The first frame in (lo, hi] whose run shows what `shows` looks for (bisection)."""
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if shows(run(events, mid)):
            hi = mid
        else:
            lo = mid
    return hi


def main():
    events = list(APPROACH)
    # B let go when the fish is hooked: the first frame with fish state 4.
    hook = first_frame(events, hooked, 260, HOOKED_BY + 1)
    events.append((hook + 1, "A " + PULL))
    reeling, at = True, hook + 1
    while at < LIMIT:
        horizon = min(at + HORIZON, LIMIT)
        skip = len(run(events, at))
        what = event_in(run(events, horizon), reeling, skip)
        if what is None and horizon < LIMIT:
            at = horizon
            continue
        if what is None or what == "end":
            break
        frame = first_frame(events, lambda fight: event_in(fight, reeling, skip), at, horizon)
        # the change in the frame after the one that showed the mark
        reeling = not reeling
        at = frame + 1
        events.append((at, ("A " if reeling else "") + PULL))
        print(f"frame {at}: {'reel' if reeling else 'ease'}", file=sys.stderr)
    # The fish landed: everything let go (the hero, put beside the gun, would walk off).
    landed = first_frame(events, lambda fight: any(f == 5 for _, f, _ in fight), at, at + HORIZON)
    events.append((landed + 1, ""))
    fight = run(events, landed + 120)
    states = [f for _, f, _ in fight]
    print("landed at", landed, "fish states:", sorted(set(states)), file=sys.stderr)
    with open(OUTFILE, "w") as f:
        f.write(script(events))


if __name__ == "__main__":
    main()
