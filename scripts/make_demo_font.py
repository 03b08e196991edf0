#!/usr/bin/env python3
"""Draws the demo disc's fonts: a PNG page and its glyph table each (data/demo/fonts/).

DebugFont1 holds the letters, digits and signs, bold and narrow (the camera overlay's lines must
fit across the screen); Font_FrontEnd, the menus' font, holds the same
glyphs and the pad-button pictures that prompts use (codes 0x7F to 0x90); Font_BlackWolf, the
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


# Pad-button pictures: a round badge with a mark that tells the buttons apart.
def button_glyph(code):
    rows = ["..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#",
            "#......#", "#......#", ".#....#.", "..####.."]
    mark = code - 0x7F  # 0..17, drawn as a 2 x 3 bit pattern inside the badge
    rows = [list(r) for r in rows]
    for bit in range(6):
        if (mark + 1) >> bit & 1:
            r, c = 3 + (bit // 2) * 2, 2 + (bit % 2) * 3
            rows[r][c] = rows[r][c + 1] = rows[r + 1][c] = rows[r + 1][c + 1] = "#"
    return ["".join(r) for r in rows]


def write_font(name, glyphs, comment, scale_x=SCALE_X, scale_y=SCALE_Y, rows=12):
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
    buttons = [(code, button_glyph(code)) for code in range(0x7F, 0x91)]
    write_font("Font_FrontEnd", glyphs + buttons, "The menus' font, with the pad-button glyphs")
    write_font("Font_BlackWolf", [(code, bold(rows)) for code, rows in glyphs],
               "The restart screen's bold font")


if __name__ == "__main__":
    main()
