#!/usr/bin/env python3
"""Draws the demo disc's picture puzzles and the button press's HUD (data/demo/).

The puzzles' models (puzzles_pic3.mdl.txt, puzzles_pic4.mdl.txt): a board standing on the
ground with its tiles "m_01" ... in their solved places (cell k + 1 row by row, 60 apart, the
rows going down, so that cell (0, 0) at the top left is the gap) and the four arrows "m_arrow1"
to "m_arrow4" in the gap's cell, each at the side its tile comes from. The tiles carry the
material "puzzle_picture" (3 x 3) or "puzzle_picture4" (4 x 4), each tile its part of the
picture. The pictures: rings and bands that show whether a tile is in its place, and a second
picture for the 3 x 3 puzzle's swap. The HUD's materials: the panel above the column, the
brackets of the hit zone and the chance icons. Run it again after a change; the disc build turns
the files into the disc's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pause_data import write_png  # noqa: E402

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo")
TEXTURES = os.path.join(DEMO, "textures")
CELL = 60.0
TILE = 57.0
BOTTOM = 40.0  # the board's lowest tile row stands this high


def picture(swapped):
    # Concentric rings over a two-colour diagonal: any tile out of place breaks a ring.
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        r = math.hypot(u, v)
        ring = int(r * 14) % 2 == 0
        diagonal = u + v < 0
        if swapped:
            base = (230, 120, 40) if diagonal else (40, 90, 200)
        else:
            base = (60, 170, 90) if diagonal else (200, 60, 120)
        if ring:
            base = tuple(min(255, c + 70) for c in base)
        return (*base, 255)
    return pixel


def picture4(x, y, w, h):
    # Bands of colour across, a lighter cross: the 4 x 4 picture.
    u, v = (x + 0.5) / w, (y + 0.5) / h
    band = int(v * 8) % 4
    colours = [(200, 60, 60), (230, 180, 40), (60, 160, 200), (120, 70, 190)]
    base = colours[band]
    if abs(u - 0.5) < 0.06 or abs(v - 0.5) < 0.06:
        base = (240, 240, 240)
    if int(u * 16) % 2 == 0:
        base = tuple(int(c * 0.8) for c in base)
    return (*base, 255)


def panel(x, y, w, h):
    # The panel above the column: a dark plate with a light rim.
    u, v = (x + 0.5) / w, (y + 0.5) / h
    edge = u < 0.04 or u > 0.96 or v < 0.1 or v > 0.9
    return (200, 200, 220, 255) if edge else (30, 30, 60, 220)


def bracket(x, y, w, h):
    # One bracket of the hit zone, open to the right: a bar down the left and two short arms.
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if u < 0.35 or v < 0.08 or v > 0.92:
        return (230, 210, 90, 255)
    return (0, 0, 0, 0)


def chance(right):
    # A round chance icon: green while it is left, red with a cross once used.
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        r = math.hypot(u, v)
        if r > 0.48:
            return (0, 0, 0, 0)
        if right:
            return (60, 220, 90, 255) if r < 0.4 else (20, 80, 30, 255)
        cross = abs(u - v) < 0.08 or abs(u + v) < 0.08
        return (255, 255, 255, 255) if cross else (220, 40, 40, 255)
    return pixel


PICTURES = [
    ("puzzle_picture", 128, 128, picture(False)),
    ("puzzle_picture2", 128, 128, picture(True)),
    ("puzzle_picture4", 128, 128, picture4),
    ("fx_mash02", 128, 64, panel),
    ("fx_mash01", 32, 128, bracket),
    ("fx_mash_right", 32, 32, chance(True)),
    ("fx_mash_wrong", 32, 32, chance(False)),
]


def quad(out, corners, rgba, uvs=None):
    # One face of three or four corners, given clockwise as seen from the front (-z: a face is
    # seen from the side it winds clockwise on), a colour, and texture coordinates (one "vt" a
    # corner) or the plain square's.
    n = len(corners)
    uvs = (uvs or [(0, 0), (1, 0), (1, 1), (0, 1)])[:n]
    for u, v in uvs:
        out["body"].append("vt %.4f %.4f" % (u, v))
    for x, y, z in corners:
        out["body"].append("v %g %g %g %d %d %d 255" % (x, y, z, *rgba))
    out["body"].append("f " + " ".join("%d/%d" % (i - n, i - n) for i in range(n)))


def model(side, material, name):
    width = side * CELL
    left = -width / 2
    top = BOTTOM + width
    out = {"body": []}
    # The board behind the tiles, and its two legs.
    out["body"].append("o A_board")
    out["body"].append("usemtl demo_opaque")
    quad(out, [(left - 12, BOTTOM - 12, 4), (-left + 12, BOTTOM - 12, 4),
               (-left + 12, top + 12, 4), (left - 12, top + 12, 4)], (70, 50, 35))
    for x in (left + 6, -left - 18):
        quad(out, [(x, 0, 6), (x + 12, 0, 6), (x + 12, BOTTOM - 12, 6), (x, BOTTOM - 12, 6)],
             (60, 45, 30))
    # The tiles in their solved cells.
    for k in range(side * side - 1):
        col, row = (k + 1) % side, (k + 1) // side
        cx = left + (col + 0.5) * CELL
        cy = top - (row + 0.5) * CELL
        h = TILE / 2
        u0, u1 = (cx - h - left) / width, (cx + h - left) / width
        v0, v1 = (top - (cy + h)) / width, (top - (cy - h)) / width
        out["body"].append("o m_%02d" % (k + 1))
        out["body"].append("usemtl " + material)
        quad(out, [(cx - h, cy - h, 0), (cx + h, cy - h, 0), (cx + h, cy + h, 0), (cx - h, cy + h, 0)],
             (255, 255, 255), [(u0, v1), (u1, v1), (u1, v0), (u0, v0)])
    # The arrows in the gap's cell (0, 0): arrow i + 1 stands for direction {1, 3, 0, 2}[i], at
    # the side the moving tile comes from, pointing into the gap.
    gx, gy = left + 0.5 * CELL, top - 0.5 * CELL
    arrows = [(1, 0, -1, 0), (0, -1, 0, 1), (-1, 0, 1, 0), (0, 1, 0, -1)]  # side x, y; points x, y
    for i, (sx, sy, px, py) in enumerate(arrows):
        bx, by = gx + sx * 0.3 * CELL, gy + sy * 0.3 * CELL
        tip = (bx + px * 0.18 * CELL, by + py * 0.18 * CELL, -2)
        base1 = (bx - py * 0.14 * CELL, by + px * 0.14 * CELL, -2)
        base2 = (bx + py * 0.14 * CELL, by - px * 0.14 * CELL, -2)
        out["body"].append("o m_arrow%d" % (i + 1))
        out["body"].append("usemtl demo_opaque")
        # Clockwise seen from -z.
        cross = (tip[0] - base1[0]) * (base2[1] - base1[1]) - (tip[1] - base1[1]) * (base2[0] - base1[0])
        quad(out, [base1, tip, base2] if cross > 0 else [base1, base2, tip], (250, 220, 60))
    head = ["# The picture puzzle's model \"%s\" (made by scripts/make_puzzle_data.py): a board of"
            % name,
            "# %d x %d tiles %g apart standing %g above the ground, the tiles \"m_01\" ... in their"
            % (side, side, CELL, BOTTOM),
            "# solved places (the top left cell is the gap) and the arrows \"m_arrow1\" to \"m_arrow4\"",
            "# in the gap's cell. The tiles face -z (the prop turned round faces its viewer with +x to",
            "# the right)."]
    return "\n".join(head + out["body"]) + "\n"


def main():
    for name, w, h, f in PICTURES:
        write_png(os.path.join(TEXTURES, name + ".png"), w, h,
                  lambda x, y, f=f, w=w, h=h: f(x, y, w, h))
    for side, material, name in ((3, "puzzle_picture", "puzzles_pic3"),
                                 (4, "puzzle_picture4", "puzzles_pic4")):
        with open(os.path.join(DEMO, name + ".mdl.txt"), "w") as f:
            f.write(model(side, material, name))


if __name__ == "__main__":
    main()
