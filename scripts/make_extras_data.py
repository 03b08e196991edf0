#!/usr/bin/env python3
"""Writes the demo disc's level-select and extras data (data/demo/).

The level-select map "prop_map": a dark plate with one marker box per level, named after the
level without its first letter ("m_prop_map_2a"), each with a larger highlighted twin
("m_prop_map_2a01"), and the exit pair "m_prop_exit" / "m_prop_exit01"; everything hangs on
the node that its ".bad" animation "down" drops into place. The pickups the level information
shows ("prop_chip_nav", "prop_candy", "prop_movie_camera") are plain coloured boxes.

The pictures: the level select's blueprint "fx_blueprint02", the gallery's placeholder and
the thumbnails and full pictures of all hundred gallery entries, the credits' five logos, the
three bio pictures of each character and the bullies' second skin "a_bully2"; the autosave icon "FE_009_AutoSave" (a memory card with a
yellow label and gold contacts on a clear ground). Run it again after a change; `disctool mdl` and `disctool
tex` turn the files into the disc's.
"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "data", "demo")

# Box corners in the order the faces below use.
BOX_FACES = ["f -8 -6 -5 -7", "f -4 -3 -1 -2", "f -8 -7 -3 -4",
             "f -6 -2 -1 -5", "f -8 -4 -2 -6", "f -7 -5 -1 -3"]


def box(out, cx, cy, cz, hx, hy, hz, rgb, scale=1.0):
    cx, cy, cz, hx, hy, hz = (v * scale for v in (cx, cy, cz, hx, hy, hz))
    for z in (-hz, hz):
        for y in (-hy, hy):
            for x in (-hx, hx):
                out.append("v %g %g %g %d %d %d 255" % (cx + x, cy + y, cz + z, *rgb))
    out.extend(BOX_FACES)


LEVELS = ["1a", "2a", "2b", "2c", "3a", "3b", "3c", "5a", "5b", "5c", "6a", "6b", "6c"]


def marker_position(i):
    if i == 0:
        return -200.0, 0.0
    world = (i - 1) // 3 + 1
    row = (i - 1) % 3
    return -200.0 + 100.0 * world, 60.0 - 60.0 * row


MAP_SCALE = 2.2  # the map fills most of the screen at the level select's depth


def write_map():
    lines = ["# The level-select map (written by scripts/make_extras_data.py): a plate, the",
             "# thirteen level markers with their highlighted twins, and the exit pair.",
             "node map_Root 0 0 0",
             "o m_prop_map_base map_Root", "usemtl demo_white"]
    box(lines, 0, -20, 20, 260, 130, 6, (30, 50, 90), MAP_SCALE)
    for i, name in enumerate(LEVELS):
        x, y = marker_position(i)
        lines += ["o m_prop_map_%s map_Root" % name, "usemtl demo_white"]
        box(lines, x, y, 0, 22, 16, 6, (60, 190, 80), MAP_SCALE)
        lines += ["o m_prop_map_%s01 map_Root" % name, "usemtl demo_white"]
        box(lines, x, y, -4, 28, 20, 8, (250, 220, 60), MAP_SCALE)
    lines += ["o m_prop_exit map_Root", "usemtl demo_white"]
    box(lines, 200, -125, 0, 30, 14, 6, (190, 60, 60), MAP_SCALE)
    lines += ["o m_prop_exit01 map_Root", "usemtl demo_white"]
    box(lines, 200, -125, -4, 36, 18, 8, (255, 150, 150), MAP_SCALE)
    with open(os.path.join(DEMO, "prop_map.mdl.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def write_pickup(name, rgb, size):
    lines = ["# A stand-in pickup for the level information (scripts/make_extras_data.py).",
             "o %s" % name, "usemtl demo_white"]
    box(lines, 0, 0, 0, size[0], size[1], size[2], rgb)
    with open(os.path.join(DEMO, name + ".mdl.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def tex(name):
    return os.path.join(DEMO, "textures", name + ".png")


def write_pictures():
    # The blueprint: a cyan grid on deep blue, a finer grid than the front end's.
    png(tex("fx_blueprint02"), 128, 128,
        lambda x, y: (20, 40, 110, 255) if (x % 16 and y % 16) else (90, 170, 230, 255))
    png(tex("gallery_locked_tn"), 32, 32,
        lambda x, y: (200, 200, 200, 255) if (x + y) % 8 < 2 else (60, 60, 60, 255))
    hues = [(230, 80, 80), (230, 160, 60), (220, 220, 70), (110, 210, 90), (70, 200, 200),
            (80, 130, 230), (150, 100, 230), (220, 100, 200), (160, 160, 160), (240, 240, 240)]
    for i, rgb in enumerate(hues):
        png(tex("gallery_%03d_tn" % i), 32, 32,
            lambda x, y, rgb=rgb, i=i: (*rgb, 255) if (x // 4 + y // 4 + i) % 3 else (30, 30, 30, 255))
    for i, rgb in enumerate(hues[:2]):
        png(tex("gallery_%03d" % i), 128, 128,
            lambda x, y, rgb=rgb: (*(c * (x + y) // 254 for c in rgb), 255))
    logos = {"fx_logo_vartok": (64, 32, (240, 120, 40)), "fx_logo_qmx": (64, 32, (60, 200, 240)),
             "fx_logo_ferv": (64, 32, (240, 220, 60)), "fx_logo_tovaquel": (64, 16, (200, 90, 220)),
             "fx_logo_morvish": (32, 32, (120, 230, 120))}
    for name, (w, h, rgb) in logos.items():
        png(tex(name), w, h,
            lambda x, y, w=w, h=h, rgb=rgb: (*rgb, 255) if 2 < x < w - 3 and 2 < y < h - 3 else (255, 255, 255, 255))
    for i in range(1, 4):
        png(tex("fx_bio_dorvin%02d" % i), 64, 64,
            lambda x, y, i=i: (40 * i + 60, 150, 255 - 50 * i, 255) if (x - 32) ** 2 + (y - 28) ** 2 < 400 else (20, 30, 50, 255))
    # The other characters' three bio pictures each: a bust (a head over shoulders) in the
    # character's colours on a ground of its own, the head moving a little from card to card.
    for name, (skin, body, ground) in BIO_COLOURS.items():
        for i in range(1, 4):
            png(tex("fx_bio_%s%02d" % (name, i)), 64, 64,
                lambda x, y, i=i, skin=skin, body=body, ground=ground:
                    bust(x, y, 20 + 6 * i, skin, body, ground))
    # The gallery's hundred pictures, one per white candy, each with its thumbnail: bands of
    # two colours at an angle of their own, darker in rings towards the edges, so that
    # neighbours differ.
    for n in range(100):
        if n >= 10:
            png(tex("gallery_%03d_tn" % n), 32, 32, lambda x, y, n=n: gallery_picture(n, x * 4, y * 4))
        if n >= 2:
            png(tex("gallery_%03d.cmpr" % n), 128, 128, lambda x, y, n=n: gallery_picture(n, x, y))


# Skin, clothes and ground of the bio pictures other than Dorvin's.
BIO_COLOURS = {
    "vexa": ((230, 190, 170), (150, 40, 120), (40, 20, 50)),
    "zarn": ((200, 210, 170), (70, 90, 60), (20, 40, 30)),
    "rusko": ((170, 180, 200), (90, 110, 150), (20, 30, 60)),
    "tavik": ((210, 160, 120), (120, 80, 40), (50, 35, 20)),
}


def bust(x, y, head_x, skin, body, ground):
    if (x - head_x) ** 2 + (y - 24) ** 2 < 150:
        return (*skin, 255)
    if y > 40 and (x - 32) ** 2 / 900 + (y - 64) ** 2 / 500 < 1:
        return (*body, 255)
    return (*ground, 255)


def gallery_picture(n, x, y):
    """Pixel (x, y) of picture n on a 128 x 128 grid."""
    hue_a = [(230, 80, 80), (230, 160, 60), (220, 220, 70), (110, 210, 90), (70, 200, 200),
             (80, 130, 230), (150, 100, 230), (220, 100, 200), (160, 160, 160), (240, 240, 240)]
    a, b = hue_a[n % 10], hue_a[(n // 10 + 3) % 10]
    slope = (n * 7) % 5 - 2
    band = ((x + slope * y) // (12 + 4 * (n % 3))) % 2
    rgb = a if band else b
    d = ((x - 64) ** 2 + (y - 64) ** 2) / (2 * 64 * 64)
    k = max(0.4, 1.0 - round(d * 5) / 5)  # in steps, which keep the files small
    return (*(int(c * k) for c in rgb), 255)


def autosave_icon(x, y):
    # The card's body, its top right corner cut off, with a light rim.
    if not (14 <= x <= 49 and 6 <= y <= 57) or (x - 38) > (y - 6):
        return (0, 0, 0, 0)
    if x in (14, 49) or y in (6, 57) or (x - 38) == (y - 6) or (x - 39) == (y - 6):
        return (220, 230, 255, 255)
    if 19 <= x <= 44 and 14 <= y <= 30:
        return (245, 200, 50, 255)  # the label
    if 46 <= y <= 53 and 18 <= x <= 45 and x % 4 != 1:
        return (230, 180, 60, 255)  # the contacts
    return (50, 90, 200, 255)


if __name__ == "__main__":
    write_map()
    write_pickup("prop_chip_nav", (60, 220, 240), (14, 14, 3))
    write_pickup("prop_candy", (250, 250, 250), (12, 8, 8))
    write_pickup("prop_movie_camera", (90, 90, 100), (16, 12, 10))
    write_pictures()
    png(tex("FE_009_AutoSave"), 64, 64, autosave_icon)
    # The second skin of the bullies' enemy page: a darker shirt with a light stripe.
    png(tex("a_bully2"), 32, 32,
        lambda x, y: (230, 230, 240, 255) if 12 <= y < 16 else (60, 60, 80, 255))
