#!/usr/bin/env python3
"""Draws the demo disc's HUD textures (data/demo/textures/).

The HUD's panels (lives and health, battery, weapon box), the PDA's body (its atlas is also the
pause frame's radar piece, drawn here rather than by make_pause_data.py), its battery pips, the radar's
icon atlas and arrow, the level maps, the iris mask and the infra-red band. The maps are
drawn so that the demo yard (about 2000 units around the origin) lies where each level's map
record puts it: a record spans its texture from corner A (u, v = 0) to corner B (u, v = 1).
Run it again after a change; the disc build turns the files into the disc's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pause_data import OUT, write_png  # noqa: E402

GREEN = (60, 220, 90)
BLUE = (40, 120, 230)
DARK = (10, 30, 60)

# The map records of the demo's levels: (A.x, A.z, B.x, B.z).
MAPS = {
    "fx_mapw1a": (-3925, 1988, 4374, -6311),
    "fx_mapw1a_top": (-3925, 1988, 4374, -6311),
    "fx_mapw2a": (-18784, 12042, 13152, -19895),
    "fx_mapw2b": (-6364, 21791, 23635, -8208),
}
YARD = 2000.0


def pda(x, y, w, h):
    # The PDA's atlas: along the top (v 0 to 0.19) the band of the opening panel and the side
    # strip, blue with a lighter line every 8 texels; below it (u 0.05 to 1, v 0.26 to 1) the
    # device's body, a dark plate with a green rim and a clear window where the radar shows
    # (u 0.35 to 0.89, v 0.40 to 0.90: the 128 x 128 screen around the PDA's anchor).
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if v < 0.19:
        return (120, 190, 255, 255) if x % 8 == 0 else (*BLUE, 200)
    if u < 0.05 or v < 0.26:
        return (0, 0, 0, 0)
    if 0.35 < u < 0.89 and 0.40 < v < 0.90:
        return (0, 0, 0, 0)
    if 0.33 < u < 0.91 and 0.38 < v < 0.92:
        return (*GREEN, 255)
    edge = u < 0.07 or u > 0.98 or v < 0.28 or v > 0.98
    return (*GREEN, 255) if edge else (*DARK, 235)


def panel(x, y, w, h):
    # A rounded dark-blue plate with a green rim.
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    d = max(abs(cx) * 2, abs(cy) * 2)
    if d > 0.98:
        return (0, 0, 0, 0)
    if d > 0.9:
        return (*GREEN, 255)
    return (*DARK, 200)


def weapons(x, y, w, h):
    # A frame around the gadget's model: rim only, the middle clear.
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    d = max(abs(cx) * 2, abs(cy) * 2)
    if 0.86 < d < 0.98:
        return (*GREEN, 255)
    return (0, 0, 0, 0)


def energy_bar(x, y, w, h):
    # A bar, lighter in its middle rows.
    t = abs((y + 0.5) / h - 0.5) * 2
    v = int(255 * (1 - 0.5 * t))
    return (v, v, v, 255)


def green_pip(x, y, w, h):
    edge = x < 2 or y < 2 or x > w - 3 or y > h - 3
    return (30, 120, 40, 255) if edge else (*GREEN, 255)


def icons(x, y, w, h):
    # Four icons in the four corners: a ring (top-left), a diamond (top-right), a cross
    # (bottom-left) and a disc (bottom-right), white so that the colour tints them.
    cell = w // 4
    qx, qy = x // (w // 2), y // (h // 2)
    if x % (w // 2) >= cell or y % (h // 2) >= cell:
        pass
    # Each icon fills the quarter-sized cell at its corner.
    lx = x - (w - cell if qx else 0)
    ly = y - (h - cell if qy else 0)
    if not (0 <= lx < cell and 0 <= ly < cell):
        return (0, 0, 0, 0)
    cx, cy = (lx + 0.5) / cell - 0.5, (ly + 0.5) / cell - 0.5
    r = math.hypot(cx, cy)
    if (qx, qy) == (0, 0):
        on = 0.3 < r < 0.45
    elif (qx, qy) == (1, 0):
        on = abs(cx) + abs(cy) < 0.45
    elif (qx, qy) == (0, 1):
        on = (abs(cx) < 0.12 or abs(cy) < 0.12) and r < 0.45
    else:
        on = r < 0.42
    return (255, 255, 255, 255) if on else (0, 0, 0, 0)


def arrow(x, y, w, h):
    # An arrow pointing up the picture.
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    on = cy > -0.45 and abs(cx) < (cy + 0.45) * 0.5 and cy < 0.4
    return (255, 255, 255, 255) if on else (0, 0, 0, 0)


def general(x, y, w, h):
    # A fixed map picture: a blue field with a green outline of an island.
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    r = math.hypot(cx, cy * 1.3)
    if abs(r - 0.35) < 0.02:
        return (*GREEN, 255)
    return (*BLUE, 255) if r > 0.35 else (*DARK, 255)


def level_map(record):
    ax, az, bx, bz = record

    def f(x, y, w, h):
        wx = ax + (x + 0.5) / w * (bx - ax)
        wz = az + (y + 0.5) / h * (bz - az)
        texel = abs(bx - ax) / w
        # Grid lines every 1000 world units, the yard a lighter square with a green rim.
        grid = (abs(wx) % 1000 < texel) or (abs(wz) % 1000 < texel)
        inside = abs(wx) <= YARD and abs(wz) <= YARD
        rim = inside and (YARD - abs(wx) < 2 * texel or YARD - abs(wz) < 2 * texel)
        if rim:
            return (*GREEN, 255)
        if inside:
            return (70, 110, 90, 255) if not grid else (110, 150, 120, 255)
        return (30, 60, 110, 255) if grid else (*DARK, 255)

    return f


def screenmask(x, y, w, h):
    # The iris: clear inside a circle of radius 0.5 about the centre, opaque outside (the
    # material clamps the edges, so the outside stays opaque as the picture shrinks).
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    r = math.hypot(cx, cy)
    a = 0 if r < 0.46 else (255 if r > 0.49 else int(255 * (r - 0.46) / 0.03))
    return (0, 0, 0, a)


def screenmask2(x, y, w, h):
    # The level end's iris: a star-shaped opening.
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    r = math.hypot(cx, cy)
    ang = math.atan2(cy, cx)
    edge = 0.36 + 0.1 * math.cos(5 * ang)
    return (0, 0, 0, 0 if r < edge else 255)


def infrared_sub(x, y, w, h):
    # Scan lines: the band darkens every other pair of rows.
    return (255, 255, 255, 255) if (y // 2) % 2 else (180, 180, 180, 255)


def infrared_add(x, y, w, h):
    return (255, 255, 255, 255)


PICTURES = [
    ("fx_hud_radar", 256, 256, pda),
    ("fx_hud_status", 128, 64, panel),
    ("fx_hud_weapons", 64, 64, weapons),
    ("fx_hud_energy_bar", 64, 16, energy_bar),
    ("fx_hud_green", 16, 16, green_pip),
    ("fx_map_icons", 64, 64, icons),
    ("fx_map_arrow", 32, 32, arrow),
    ("fx_map_general", 128, 128, general),
    ("fx_screenmask", 128, 128, screenmask),
    ("fx_screenmask2", 128, 128, screenmask2),
    ("fx_InfraRedSub", 8, 8, infrared_sub),
    ("fx_InfraRedAdd", 8, 8, infrared_add),
] + [(name, 256, 256, level_map(rec)) for name, rec in MAPS.items()]


def main():
    for name, w, h, f in PICTURES:
        write_png(os.path.join(OUT, name + ".png"), w, h, lambda x, y, f=f, w=w, h=h: f(x, y, w, h))


if __name__ == "__main__":
    main()
