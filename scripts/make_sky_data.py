#!/usr/bin/env python3
"""Draws the demo disc's skies (data/demo/sky_NAME.mdl.txt, data/demo/textures/sky_NAME.png).

Each level's "envcube" line in global.level names its dome: a ball 1000 across round the camera
(the level keeps it on the camera), seen from inside, whose one picture wraps once round it: u
goes round from north, v down from the zenith (0) to the nadir (1), so a row of the picture is
one height above the horizon. The pictures are a gradient from the zenith's colour to the
horizon's, a haze below it, clouds or stars, dithered so that the disc's 5 bits a channel show
no bands. Run it again after a change; the disc build turns the files into the disc's.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pause_data import write_png  # noqa: E402

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "demo")
TEXTURES = os.path.join(DEMO, "textures")
WIDTH, HEIGHT = 256, 128
RADIUS = 1000.0
SEGMENTS = 24
# The rings' heights above the horizon, in degrees: closer together where the picture changes
# most (round the horizon), the first and last at the poles.
RINGS = [90, 75, 60, 45, 33, 23, 15, 9, 4, 0, -4, -10, -25, -50, -90]

# Each level's look: the zenith's and the horizon's colours, the haze below the horizon, the
# clouds' colour, how much of the sky they cover (0 none, 1 all) and how high they reach
# (degrees), and whether stars show.
SKIES = {
    # The first lesson's morning: a clear pale blue, a few small clouds.
    "w1a": dict(zenith=(70, 130, 215), horizon=(200, 222, 238), haze=(150, 170, 180),
                cloud=(250, 250, 250), cover=0.35, top=40, stars=False, seed=1),
    # The demo yard at midday: a deep blue over white fair-weather clouds.
    "w2a": dict(zenith=(35, 100, 200), horizon=(170, 205, 238), haze=(130, 160, 180),
                cloud=(255, 255, 255), cover=0.5, top=50, stars=False, seed=2),
    # The effects gallery at dusk: violet above, a warm glow low down, rose clouds.
    "w2b": dict(zenith=(40, 30, 95), horizon=(235, 145, 110), haze=(120, 80, 90),
                cloud=(240, 160, 170), cover=0.4, top=35, stars=False, seed=3),
    # The jungle boss's dusk: a dark green-blue above an orange haze, dark cloud banks.
    "w2c": dict(zenith=(25, 50, 60), horizon=(235, 150, 70), haze=(90, 80, 50),
                cloud=(90, 60, 60), cover=0.55, top=30, stars=False, seed=4),
    # The river and the arenas: a humid day, the horizon hazy green, many clouds.
    "w3a": dict(zenith=(60, 120, 170), horizon=(190, 215, 195), haze=(120, 150, 120),
                cloud=(235, 240, 235), cover=0.65, top=55, stars=False, seed=5),
    # The props zone under a grey overcast.
    "w3b": dict(zenith=(105, 115, 132), horizon=(185, 190, 195), haze=(130, 132, 135),
                cloud=(205, 208, 212), cover=0.85, top=80, stars=False, seed=6),
    # The vehicles' level by the sea: a bright tropical blue, small puffy clouds.
    "w5a": dict(zenith=(20, 110, 215), horizon=(150, 222, 242), haze=(90, 160, 190),
                cloud=(255, 255, 255), cover=0.3, top=30, stars=False, seed=7),
    # The minigames' level at night: deep blue with stars, a purple glow at the horizon.
    "w6a": dict(zenith=(8, 10, 35), horizon=(55, 42, 95), haze=(30, 25, 50),
                cloud=(40, 35, 70), cover=0.2, top=25, stars=True, seed=8),
    # The fire boss's arena over its void: a smoky red-brown sky, dark smoke low down.
    "w3c": dict(zenith=(40, 18, 16), horizon=(170, 80, 45), haze=(60, 25, 20),
                cloud=(70, 40, 35), cover=0.6, top=45, stars=False, seed=9),
    # The ruv board's mountain course: a cold clear blue, thin high cloud.
    "w6b": dict(zenith=(45, 85, 165), horizon=(200, 215, 235), haze=(150, 160, 175),
                cloud=(235, 240, 250), cover=0.3, top=70, stars=False, seed=10),
    # Under the sea: the light from the surface above fading to the dark blue of the deep.
    "w5b": dict(zenith=(70, 150, 180), horizon=(30, 70, 100), haze=(8, 22, 40),
                cloud=(90, 170, 195), cover=0.3, top=80, stars=False, seed=11),
    # The flooded arena under a storm: low grey-blue cloud, a pale band at the horizon.
    "w5c": dict(zenith=(50, 58, 75), horizon=(150, 160, 175), haze=(70, 78, 90),
                cloud=(85, 92, 108), cover=0.75, top=70, stars=False, seed=12),
    # The final arena at night: a dark violet with stars over a magenta glow.
    "w6c": dict(zenith=(14, 8, 30), horizon=(120, 50, 110), haze=(35, 20, 45),
                cloud=(60, 30, 70), cover=0.3, top=30, stars=True, seed=13),
}

# The 4 x 4 ordered dither, in eighths of the disc's step of 8 levels a channel.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Noise:
    # Value noise that wraps round in u (period `cells`), so the picture has no seam.
    def __init__(self, seed, cells, rows):
        rng = random.Random(seed)
        self.cells, self.rows = cells, rows
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(rows + 1)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.rows
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = smooth(x - x0), smooth(y - y0)
        y0 = min(y0, self.rows - 1)
        g = self.grid
        a = g[y0][x0 % self.cells] + (g[y0][(x0 + 1) % self.cells] - g[y0][x0 % self.cells]) * fx
        b = g[y0 + 1][x0 % self.cells] + (g[y0 + 1][(x0 + 1) % self.cells] -
                                          g[y0 + 1][x0 % self.cells]) * fx
        return a + (b - a) * fy


def sky_picture(look):
    octaves = [Noise(look["seed"] * 10 + i, 8 << i, 16 << i) for i in range(4)]
    rng = random.Random(look["seed"] * 97)
    stars = set()
    if look["stars"]:
        for _ in range(160):
            x, y = rng.randrange(WIDTH), rng.randrange(int(HEIGHT * 0.45))
            stars.add((x, y))

    def pixel(x, y):
        u, v = (x + 0.5) / WIDTH, (y + 0.5) / HEIGHT
        height = 90.0 - 180.0 * v
        if height >= 0:
            # Most of the change close to the horizon.
            c = lerp(look["horizon"], look["zenith"], smooth((height / 90.0) ** 0.45))
            # Clouds: a few octaves of noise, thinned to the cover, fading out towards their
            # top and just above the horizon.
            n = sum(o.at(u, v) * 0.5 ** i for i, o in enumerate(octaves)) / 1.875
            n = 0.5 + (n - 0.5) * 2.4
            band = smooth(height / 4.0) * (1 - smooth(height / look["top"]))
            density = smooth((n - (1 - look["cover"])) / 0.35) * band
            c = lerp(c, look["cloud"], density * 0.9)
            if (x, y) in stars and density < 0.3:
                c = lerp(c, (255, 255, 240), 0.8)
        else:
            c = lerp(look["horizon"], look["haze"], smooth(-height / 20.0))
        d = (BAYER[y % 4][x % 4] / 16.0 - 0.5) * 8
        return tuple(max(0, min(255, int(round(ch + d)))) for ch in c) + (255,)

    return pixel


def dome_model(name):
    lines = [
        "# The sky of level \"%s\" (made by scripts/make_sky_data.py): a ball of radius %d round"
        % (name, RADIUS),
        "# its centre, seen from inside, its picture \"sky_%s\" wrapped once round it." % name,
        "node z_Sky_Root 0 0 0",
        "o A_sky",
        "usemtl sky_%s" % name,
    ]
    for e in RINGS:
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            ce, se = math.cos(math.radians(e)), math.sin(math.radians(e))
            lines.append("v %.1f %.1f %.1f 255 255 255 255" %
                         (RADIUS * ce * math.sin(a), RADIUS * se, -RADIUS * ce * math.cos(a)))
            lines.append("vt %.5f %.5f" % (s / SEGMENTS, (90 - e) / 180.0))
    # One strip per band between two rings, the upper ring's corner first.
    per = SEGMENTS + 1
    for r in range(len(RINGS) - 1):
        corners = []
        for s in range(per):
            for i in (r * per + s + 1, (r + 1) * per + s + 1):
                corners.append("%d/%d" % (i, i))
        lines.append("strip " + " ".join(corners))
    return "\n".join(lines) + "\n"


def main():
    for name, look in SKIES.items():
        pixel = sky_picture(look)
        write_png(os.path.join(TEXTURES, "sky_%s.png" % name), WIDTH, HEIGHT, pixel)
        with open(os.path.join(DEMO, "sky_%s.mdl.txt" % name), "w") as f:
            f.write(dome_model(name))


if __name__ == "__main__":
    main()
