#!/usr/bin/env python3
"""Draws the demo disc's fonts: a PNG page and its glyph table each (data/demo/fonts/).

DebugFont1 holds the letters, digits and signs, bold and narrow (the camera overlay's lines must
fit across the screen); Font_FrontEnd, the menus' font, holds the same
glyphs and the pad-button pictures that prompts use (codes 0x7F to 0x90: a disc a line high
with the button's letter or arrow cut out); Font_BlackWolf, the
pause menu's restart-screen font, holds the same letters drawn bold (each stroke doubled one
pixel to the right).

The capital letters, digits and signs are the frame-buffer text's own 8 x 10 cells (read from
engine/text/xfontglyphs.cpp); the small letters are drawn here. Each cell pixel becomes a
2 x 2 block of the page (1 x 2 in the debug font). Run it again after changing a glyph; `disctool fnt` turns the two
files into the disc's ".fnt" page and its texture.
"""
import os
import re
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LOWER = {
    'a': ["........", "........", "........", "..###...", ".....#..", "..####..", ".#...#..", "..####..", "........", "........"],
    'b': ["........", ".#......", ".#......", ".####...", ".#...#..", ".#...#..", ".#...#..", ".####...", "........", "........"],
    'c': ["........", "........", "........", "..###...", ".#......", ".#......", ".#......", "..###...", "........", "........"],
    'd': ["........", ".....#..", ".....#..", "..####..", ".#...#..", ".#...#..", ".#...#..", "..####..", "........", "........"],
    'e': ["........", "........", "........", "..###...", ".#...#..", ".#####..", ".#......", "..###...", "........", "........"],
    'f': ["........", "...##...", "..#.....", ".####...", "..#.....", "..#.....", "..#.....", "..#.....", "........", "........"],
    'g': ["........", "........", "........", "..####..", ".#...#..", ".#...#..", "..####..", ".....#..", "..###...", "........"],
    'h': ["........", ".#......", ".#......", ".####...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "........", "........"],
    'i': ["........", "...#....", "........", "..##....", "...#....", "...#....", "...#....", "..###...", "........", "........"],
    'j': ["........", "....#...", "........", "...##...", "....#...", "....#...", "....#...", ".#..#...", "..##....", "........"],
    'k': ["........", ".#......", ".#......", ".#..#...", ".#.#....", ".##.....", ".#.#....", ".#..#...", "........", "........"],
    'l': ["........", "..##....", "...#....", "...#....", "...#....", "...#....", "...#....", "..###...", "........", "........"],
    'm': ["........", "........", "........", ".##.#...", ".#.#.#..", ".#.#.#..", ".#.#.#..", ".#...#..", "........", "........"],
    'n': ["........", "........", "........", ".####...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "........", "........"],
    'o': ["........", "........", "........", "..###...", ".#...#..", ".#...#..", ".#...#..", "..###...", "........", "........"],
    'p': ["........", "........", "........", ".####...", ".#...#..", ".#...#..", ".####...", ".#......", ".#......", "........"],
    'q': ["........", "........", "........", "..####..", ".#...#..", ".#...#..", "..####..", ".....#..", ".....#..", "........"],
    'r': ["........", "........", "........", ".#.##...", ".##..#..", ".#......", ".#......", ".#......", "........", "........"],
    's': ["........", "........", "........", "..####..", ".#......", "..###...", ".....#..", ".####...", "........", "........"],
    't': ["........", "..#.....", "..#.....", ".####...", "..#.....", "..#.....", "..#..#..", "...##...", "........", "........"],
    'u': ["........", "........", "........", ".#...#..", ".#...#..", ".#...#..", ".#..##..", "..##.#..", "........", "........"],
    'v': ["........", "........", "........", ".#...#..", ".#...#..", ".#...#..", "..#.#...", "...#....", "........", "........"],
    'w': ["........", "........", "........", ".#...#..", ".#.#.#..", ".#.#.#..", ".#.#.#..", "..#.#...", "........", "........"],
    'x': ["........", "........", "........", ".#...#..", "..#.#...", "...#....", "..#.#...", ".#...#..", "........", "........"],
    'y': ["........", "........", "........", ".#...#..", ".#...#..", ".#...#..", "..####..", ".....#..", "..###...", "........"],
    'z': ["........", "........", "........", ".#####..", "....#...", "...#....", "..#.....", ".#####..", "........", "........"],
}

# The frame-buffer text's accented glyphs 96..102 and the Latin-1 codes they draw.
ACCENTED = {96: 201, 97: 224, 98: 225, 99: 233, 100: 232, 101: 243, 102: 246}

# Each cell pixel becomes a block of SCALE_X x SCALE_Y page pixels; the cell is 8 x 12 (two blank
# rows below the ten; the debug font keeps the ten alone).
SCALE_X, SCALE_Y = 2, 2
COLUMNS = 16
PAGE_W, PAGE_H = 256, 256


def read_xfont():
    text = open(os.path.join(ROOT, "engine/text/xfontglyphs.cpp")).read()
    rows = re.findall(r'"([.#]{8})"', text)
    assert len(rows) == 71 * 10, len(rows)
    return {32 + g: rows[g * 10:(g + 1) * 10] for g in range(71)}


def write_png(path, width, height, rgba):
    raw = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


# Pad-button pictures, drawn at the page's own resolution: a filled disc a line high with the
# button's letter (or, for the directions, an arrow) cut out of it, so that the glyph reads as the
# button even where the prompts are drawn at half size. Codes without a button of their own (0x80
# is "no button") are an empty ring. Each picture is two pixels wider than its disc, so that two
# buttons side by side ("left right") stay apart.
BUTTON_W, BUTTON_H = 26, 24
BUTTON_LETTERS = {0x7F: 'L', 0x85: 'Y', 0x86: 'X', 0x87: 'A', 0x88: 'B', 0x89: 'R', 0x8A: 'Z',
                  0x8D: 'S'}
BUTTON_ARROWS = {0x81: 'up', 0x82: 'right', 0x83: 'down', 0x84: 'left'}


def coverage(inside, x, y, steps=4):
    """The part of page pixel (x, y) that `inside` covers, sampled steps x steps times."""
    hits = sum(inside(x + (i + 0.5) / steps, y + (j + 0.5) / steps)
               for i in range(steps) for j in range(steps))
    return hits / (steps * steps)


def arrow_inside(direction):
    # A triangle pointing `direction`, 12 pixels long and 12 wide, centred on the disc.
    def up(dx, dy):  # from the disc's centre
        t = (dy + 6.0) / 12.0  # 0 at the tip, 1 at the base
        return 0.0 <= t <= 1.0 and abs(dx) <= 6.0 * t
    turn = {'up': lambda dx, dy: (dx, dy), 'down': lambda dx, dy: (dx, -dy),
            'left': lambda dx, dy: (dy, dx), 'right': lambda dx, dy: (dy, -dx)}[direction]
    return lambda x, y: up(*turn(x - BUTTON_W / 2.0, y - BUTTON_H / 2.0))


def button_glyph(code, art):
    """The alpha values, row by row, of the code's BUTTON_W x BUTTON_H picture."""
    cx, cy, radius = BUTTON_W / 2.0, BUTTON_H / 2.0, BUTTON_H / 2.0 - 0.5
    def disc(x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    def ring(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return (radius - 2.5) ** 2 <= d <= radius * radius
    cut = lambda x, y: False
    if code in BUTTON_LETTERS:
        # The letter's 5 x 7 cell pixels (columns 1..5, rows 1..7 of the 8 x 10 cell) as 2 x 2
        # blocks in the middle of the disc.
        rows = art[ord(BUTTON_LETTERS[code])]
        def cut(x, y):
            left, top = cx - 5.0, cy - 7.0
            c, r = int((x - left) // 2) + 1, int((y - top) // 2) + 1
            return x >= left and y >= top and 1 <= c <= 5 and 1 <= r <= 7 and rows[r][c] == "#"
    elif code in BUTTON_ARROWS:
        cut = arrow_inside(BUTTON_ARROWS[code])
    shape = disc if code in BUTTON_LETTERS or code in BUTTON_ARROWS else ring
    return [[coverage(lambda x, y: shape(x, y) and not cut(x, y), px, py) for px in range(BUTTON_W)]
            for py in range(BUTTON_H)]


def write_font(name, glyphs, comment, scale_x=SCALE_X, scale_y=SCALE_Y, rows=12, buttons=()):
    """buttons: (code, alpha rows) pictures BUTTON_W x BUTTON_H, placed on whole page rows after
    the glyphs."""
    cell_w, cell_h = 8 * scale_x, rows * scale_y
    rgba = bytearray(PAGE_W * PAGE_H * 4)
    for i in range(0, len(rgba), 4):
        rgba[i:i + 4] = b"\xff\xff\xff\x00"  # transparent white, so filtering keeps edges white
    table = ["# %s: one glyph per line, code x y width height in page pixels." % comment,
             "# The glyph's layout width is its pixel width.",
             "spacing 0", "blank %d" % (5 * scale_x), "height %d" % cell_h]
    assert len(glyphs) <= (PAGE_W // cell_w) * (PAGE_H // cell_h)
    columns = PAGE_W // cell_w
    for n, (code, rows) in enumerate(glyphs):
        cx, cy = (n % columns) * cell_w, (n // columns) * cell_h
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale_y):
                    for dx in range(scale_x):
                        at = ((cy + r * scale_y + dy) * PAGE_W + cx + c * scale_x + dx) * 4
                        rgba[at:at + 4] = b"\xff\xff\xff\xff"
        # Columns 0..6 of the cell: the glyphs use 1..5, with a blank column either side.
        table.append("glyph %d %d %d %d %d" % (code, cx, cy, 7 * scale_x, cell_h))
    if buttons:
        assert cell_h == BUTTON_H
        top = (len(glyphs) + columns - 1) // columns * cell_h
        per_row = PAGE_W // BUTTON_W
        assert top + (len(buttons) + per_row - 1) // per_row * BUTTON_H <= PAGE_H
        for n, (code, alpha) in enumerate(buttons):
            cx, cy = (n % per_row) * BUTTON_W, top + (n // per_row) * BUTTON_H
            for r, row in enumerate(alpha):
                for c, a in enumerate(row):
                    rgba[((cy + r) * PAGE_W + cx + c) * 4 + 3] = int(round(a * 255))
            table.append("glyph %d %d %d %d %d" % (code, cx, cy, BUTTON_W, BUTTON_H))
    out = os.path.join(ROOT, "data/demo/fonts")
    write_png(os.path.join(out, name + ".png"), PAGE_W, PAGE_H, rgba)
    open(os.path.join(out, name + ".glyphs"), "w").write("\n".join(table) + "\n")


def bold(rows):
    return ["".join("#" if row[c] == "#" or (c > 0 and row[c - 1] == "#") else "."
                    for c in range(len(row))) for row in rows]


def main():
    art = read_xfont()
    glyphs = []  # (code, rows)
    for code in range(33, 96):
        glyphs.append((code, art[code]))
    for ch, rows in sorted(LOWER.items()):
        glyphs.append((ord(ch), rows))
    for index, code in ACCENTED.items():
        glyphs.append((code, art[index]))
    # The debug font is narrow and no taller than its ten rows: the camera's overlay lines (up
    # to about 70 letters, 20 units apart across the 640-unit screen) each fit on one line of
    # their own without reaching into the next.
    write_font("DebugFont1", [(code, bold(rows)) for code, rows in glyphs],
               "The demo debug font, narrow and bold", scale_x=1, scale_y=2, rows=10)
    buttons = [(code, button_glyph(code, art)) for code in range(0x7F, 0x91)]
    write_font("Font_FrontEnd", glyphs, "The menus' font, with the pad-button glyphs",
               buttons=buttons)
    write_font("Font_BlackWolf", [(code, bold(rows)) for code, rows in glyphs],
               "The restart screen's bold font")


if __name__ == "__main__":
    main()
