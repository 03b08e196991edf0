#!/usr/bin/env python3
"""Draws the demo disc's textures of the sea minigames' HUD (data/demo/textures/).

The framed box of the pirate shooting, the bird chase and the fishing meter is built from four
pieces drawn for its left side (the right side flips them): the top corner, the side strip and
the bottom corner, whose rope line runs 0.35 across the piece and turns at 0.2 (top) and 0.75
(bottom) of its height into the top and bottom rules, a band whose line runs along its middle.
Besides them: the fishing line's tension bar (green at its foot, red at its top), the pirate's
icon and the gull's. Run it again after a change; the disc build turns the files into the
disc's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pause_data import OUT, write_png  # noqa: E402

GOLD = (240, 190, 80)
EDGE = (70, 35, 10)
CLEAR = (0, 0, 0, 0)
LINE_U = 0.35
HALF = 3.0  # half the rope's width in texels


def rope(d):
    # A rope line at distance d (texels) from its middle: gold with a dark rim.
    if d < HALF - 1.0:
        return (*GOLD, 255)
    if d < HALF + 0.5:
        return (*EDGE, 230)
    return CLEAR


def corner(turn_v, down):
    # The left column's end: the side line, then a quarter turn into the rule at turn_v.
    def f(x, y, w, h):
        px, py = x + 0.5, y + 0.5
        lx, ly = LINE_U * w, turn_v * h
        r = 8.0
        cy = ly + r if down else ly - r
        cx = lx + r
        beyond = py > cy if down else py < cy
        if beyond:
            return rope(abs(px - lx))
        if px > cx:
            return rope(abs(py - ly))
        return rope(abs(math.hypot(px - cx, py - cy) - r))
    return f


def side(x, y, w, h):
    return rope(abs(x + 0.5 - LINE_U * w))


def rule(x, y, w, h):
    # The band of the top and bottom rules: its line is 0.16 of the band high.
    return rope(abs(y + 0.5 - 0.5 * h) * HALF / (0.08 * h))


def tension(x, y, w, h):
    # Green at the foot (a slack line), through yellow to red at the top (about to break).
    t = (y + 0.5) / h
    red = int(255 * min(1.0, 2.0 * (1.0 - t)))
    green = int(255 * min(1.0, 2.0 * t))
    return (red, green, 40, 255)


def pirate(x, y, w, h):
    # A pirate's bust: a red scarf over a round head with an eye patch, a striped shirt.
    u, v = (x + 0.5) / w, (y + 0.5) / h
    head = math.hypot((u - 0.5) * w / h, v - 0.3) < 0.17
    if head and v < 0.22:
        return (200, 30, 30, 255)
    if head:
        patch = math.hypot((u - 0.62) * w / h, v - 0.29) < 0.045
        strap = abs(v - 0.24 - (u - 0.2) * 0.25) < 0.015
        if patch or strap:
            return (15, 15, 15, 255)
        if math.hypot((u - 0.38) * w / h, v - 0.29) < 0.025:
            return (40, 30, 20, 255)
        return (235, 190, 150, 255)
    if 0.5 < v < 0.98 and abs(u - 0.5) < 0.15 + 0.5 * (v - 0.5):
        return (240, 240, 240, 255) if int(v * 24) % 2 else (30, 60, 160, 255)
    return CLEAR


def gull(x, y, w, h):
    # A gull in flight seen from the front: two bent wings (grey, dark tips) and a white body.
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if math.hypot((u - 0.5) * 1.6, v - 0.55) < 0.1:
        return (250, 250, 250, 255)
    if abs(u - 0.5) < 0.03 and 0.62 < v < 0.7:
        return (250, 180, 40, 255)
    a = abs(u - 0.5)
    # The wing's upper line rises to the elbow at a = 0.22, then falls to the tip.
    top = 0.5 - a * 1.1 if a < 0.22 else 0.258 + (a - 0.22) * 0.9
    if 0.02 < a < 0.47 and top < v < top + 0.12 - 0.12 * max(0.0, a - 0.3):
        return (40, 40, 40, 255) if a > 0.38 else (170, 175, 185, 255)
    return CLEAR


PICTURES = [
    ("fx_fish_top", 32, 64, corner(0.2, True)),
    ("fx_fish_mid", 32, 32, side),
    ("fx_fish_bottom", 32, 64, corner(0.75, False)),
    ("fx_pirate01", 64, 32, rule),
    ("fx_pirate02", 32, 64, pirate),
    ("fx_fish_bar", 16, 64, tension),
    ("fx_seagull01", 64, 64, gull),
]


def main():
    for name, w, h, f in PICTURES:
        write_png(os.path.join(OUT, name + ".png"), w, h, lambda x, y, f=f, w=w, h=h: f(x, y, w, h))


if __name__ == "__main__":
    main()
