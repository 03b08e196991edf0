#!/usr/bin/env python3
"""Draws the demo disc's pause-menu frame textures (data/demo/textures/).

The frame behind the pause pages is built from ten textured pieces: corners, rules, the bits
beside the information box, the button plate, the radar bars and a plain white for the dark
backing. Each picture here is a simple gradient or outline in the HUD's green and blue, so
that the frame's shape is visible. The radar piece's picture, "fx_hud_radar", is the PDA's atlas
and is drawn by make_hud_data.py. Run it again after a change; `disctool tex` turns the files
into the disc's.
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "demo", "textures")


def write_png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


GREEN = (60, 220, 90)
BLUE = (40, 120, 230)


def band(x, y, w, h):
    # A rule: bright along its middle, fading to the edges (v across the piece).
    d = abs((y + 0.5) / h - 0.5) * 2
    a = max(0, int(255 * (1 - d * d)))
    return (*GREEN, a)


def corner(x, y, w, h):
    # An L-shaped bracket in the top-left of the picture.
    on = (x < 10 or y < 10) and x < w - 4 and y < h - 4
    return (*GREEN, 255) if on else (0, 0, 0, 0)


def cornerbar(x, y, w, h):
    on = x < 8 or y > h - 9
    return (*BLUE, 230) if on else (0, 0, 0, 0)


def bit(colour):
    def f(x, y, w, h):
        edge = x < 3 or x > w - 4 or y < 3 or y > h - 4
        return (*colour, 255) if edge else (*colour, 110)
    return f


def buttonchoice(x, y, w, h):
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    r = (cx * cx + cy * cy) ** 0.5
    return (*BLUE, 220) if 0.36 < r < 0.48 else (0, 0, 0, 0)


def radar2(x, y, w, h):
    cx, cy = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
    return (*BLUE, 230) if cx * cx + cy * cy < 0.2 else (0, 0, 0, 0)


def white(x, y, w, h):
    return (255, 255, 255, 255)


PICTURES = [
    ("fx_hud_corner", 64, 64, corner),
    ("fx_hud_cornerbar", 64, 64, cornerbar),
    ("fx_hud_infoscrbit01", 64, 32, bit(BLUE)),
    ("fx_hud_infoscrbit02", 64, 32, bit(GREEN)),
    ("fx_hud_infoscrbit03", 64, 32, bit(GREEN)),
    ("fx_hud_buttonchoice", 64, 64, buttonchoice),
    ("fx_hud_straight", 64, 32, band),
    ("fx_hud_radar2", 32, 32, radar2),
    ("white_prim", 8, 8, white),
]


def main():
    for name, w, h, f in PICTURES:
        write_png(os.path.join(OUT, name + ".png"), w, h, lambda x, y: f(x, y, w, h))


if __name__ == "__main__":
    main()
