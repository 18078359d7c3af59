#!/usr/bin/env python3
"""Generates the program's bitmaps and icon from their tables.

    python3 tools/make_bitmaps.py [repository root]

Writes resources/bitmaps/LED_*.bmp (sixteen 15x15 lamps), resources/bitmaps/
GLYPH_OK.bmp (the OK button's two 18x18 glyphs) and resources/icons/
sagotron-<size>.png (16 to 256 pixels). Only the standard library is used and the
output is byte for byte the same on every run.
"""
import math
import os
import struct
import sys
import zlib

# The standard 16-colour palette in its usual order.
PALETTE = [
    ("black", 0x00, 0x00, 0x00),
    ("maroon", 0x80, 0x00, 0x00),
    ("green", 0x00, 0x80, 0x00),
    ("olive", 0x80, 0x80, 0x00),
    ("navy", 0x00, 0x00, 0x80),
    ("purple", 0x80, 0x00, 0x80),
    ("teal", 0x00, 0x80, 0x80),
    ("silver", 0xC0, 0xC0, 0xC0),
    ("grey", 0x80, 0x80, 0x80),
    ("red", 0xFF, 0x00, 0x00),
    ("lime", 0x00, 0xFF, 0x00),
    ("yellow", 0xFF, 0xFF, 0x00),
    ("blue", 0x00, 0x00, 0xFF),
    ("fuchsia", 0xFF, 0x00, 0xFF),
    ("aqua", 0x00, 0xFF, 0xFF),
    ("white", 0xFF, 0xFF, 0xFF),
]
INDEX = {name: i for i, (name, _, _, _) in enumerate(PALETTE)}

# The lamp, top row first (S silver, K black, M maroon, W white, G grey,
# B the body colour).
LED_SHAPE = [
    "SSSSSMMKKKSSSSS",
    "SSSMKKKKKKKKSSS",
    "SSMMKBBBBBKMKSS",
    "SMMKBBSSBBBKMKS",
    "SKKBWWBBBBBBKKS",
    "MKBBWBBBBBBBBKK",
    "MKBSBBBBBBBBBKK",
    "KKBSBBBBBBBBBKK",
    "KKBBBBBBBBBGBKK",
    "KKBBBBBBBBGBBKK",
    "SKKBBBBBBGBBKKS",
    "SKMKBBBBBBBKMKS",
    "SSKMKBBBBBKMKSS",
    "SSSKKKKKKKKMSSS",
    "SSSSSKKKKKSSSSS",
]
LED_KEYS = {"S": "silver", "K": "black", "M": "maroon", "W": "white", "G": "grey"}

# Resource name and body colour of each lamp.
LED_BODIES = [
    ("LED_ROT", "red"),
    ("LED_ROT_DUNKEL", "maroon"),
    ("LED_BLAU", "blue"),
    ("LED_BLAU_DUNKEL", "navy"),
    ("LED_GRUEN", "lime"),
    ("LED_GRUEN_DUNKEL", "green"),
    ("LED_GELB", "yellow"),
    ("LED_GELB_DUNKEL", "olive"),
    ("LED_MANGENTA", "fuchsia"),
    ("LED_MANGENTA_DUNKEL", "purple"),
    ("LED_GRAU", "silver"),
    ("LED_SCHWARZ", "black"),
    ("LED_CYAN", "aqua"),
    ("LED_CYAN_DUNKEL", "teal"),
    ("LED_WEISS", "white"),
    ("LED_GRAU_DUNKEL", "grey"),
]

# The check mark of the OK glyph, 18x18 (. silver, N navy outline, G dark
# green, L lime highlight).
CHECK_MARK = [
    "..................",
    "..................",
    "..............NN..",
    ".............NLGN.",
    "............NLGGN.",
    "...........NLGGN..",
    "..........NLGGN...",
    "..NN.....NLGGN....",
    ".NLGN...NLGGN.....",
    ".NGLGN.NLGGN......",
    "..NGLGNLGGN.......",
    "...NGLGGGN........",
    "....NGGGN.........",
    ".....NGN..........",
    "......N...........",
    "..................",
    "..................",
    "..................",
]
CHECK_KEYS = {".": "silver", "N": "navy", "G": "green", "L": "lime"}


def bmp4(rows):
    """An uncompressed 4-bit BMP of palette indexes, rows top first."""
    height = len(rows)
    width = len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, index in enumerate(row):
            if x % 2 == 0:
                line[x // 2] |= index << 4
            else:
                line[x // 2] |= index
        pixels += line
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def led_rows(body):
    keys = dict(LED_KEYS, B=body)
    return [[INDEX[keys[c]] for c in row] for row in LED_SHAPE]


def glyph_rows():
    normal = [[INDEX[CHECK_KEYS[c]] for c in row] for row in CHECK_MARK]
    # The disabled glyph: the mark's whole shape in grey, embossed by a white
    # copy one pixel down and to the right.
    shape = {(x, y) for y, row in enumerate(CHECK_MARK) for x, c in enumerate(row) if c != "."}
    disabled = [[INDEX["silver"]] * 18 for _ in range(18)]
    for x, y in shape:
        if (x + 1, y + 1) not in shape and x + 1 < 18 and y + 1 < 18:
            disabled[y + 1][x + 1] = INDEX["white"]
    for x, y in shape:
        disabled[y][x] = INDEX["grey"]
    return [normal[y] + disabled[y] for y in range(18)]


# --- the program icon: a lit lamp that sends out sound waves ---------------


def smoothstep(e0, e1, v):
    t = min(1.0, max(0.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(dst, rgb, alpha):
    """Source-over of a straight colour onto a premultiplied RGBA sample."""
    r, g, b, a = dst
    return (
        rgb[0] * alpha + r * (1 - alpha),
        rgb[1] * alpha + g * (1 - alpha),
        rgb[2] * alpha + b * (1 - alpha),
        alpha + a * (1 - alpha),
    )


# The sizes the desktop's icon theme asks for.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def icon_sample(u, v):
    """Colour of the icon at (u, v) in 0..1 (premultiplied RGBA, 0..1)."""
    px = (0.0, 0.0, 0.0, 0.0)
    # Rounded tile with a vertical blue gradient.
    half, radius = 0.46, 0.12
    dx = max(abs(u - 0.5) - (half - radius), 0.0)
    dy = max(abs(v - 0.5) - (half - radius), 0.0)
    if math.hypot(dx, dy) <= radius:
        px = over(px, mix((0.16, 0.30, 0.58), (0.05, 0.12, 0.30), v), 1.0)
    else:
        return px
    cx, cy = 0.36, 0.5
    d = math.hypot(u - cx, v - cy)
    # Three sound waves to the right of the lamp.
    angle = math.degrees(math.atan2(v - cy, u - cx))
    if abs(angle) < 42:
        for r in (0.26, 0.35, 0.44):
            if abs(d - r) < 0.026:
                px = over(px, (0.80, 0.93, 1.0), 1.0)
    # The lamp: black rim, red body lighter toward the upper left, a white
    # highlight.
    if d <= 0.20:
        px = over(px, (0.05, 0.05, 0.08), 1.0)
    if d <= 0.17:
        hd = math.hypot(u - (cx - 0.05), v - (cy - 0.05))
        px = over(px, mix((1.0, 0.42, 0.30), (0.62, 0.0, 0.0), smoothstep(0.0, 0.21, hd)), 1.0)
        hl = math.hypot((u - (cx - 0.06)) / 1.5, v - (cy - 0.085))
        if hl <= 0.035:
            px = over(px, (1.0, 1.0, 1.0), 0.85)
    return px


def icon_rgba(size, samples=4):
    out = bytearray()
    for y in range(size):
        out.append(0)  # PNG filter: none
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    p = icon_sample((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    for i in range(4):
                        acc[i] += p[i]
            n = samples * samples
            a = acc[3] / n
            if a <= 0:
                out += b"\0\0\0\0"
                continue
            out += bytes(round(min(1.0, acc[i] / n / a) * 255) for i in range(3))
            out.append(round(a * 255))
    return bytes(out)


def png(size, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rgba, 9)) + chunk(b"IEND", b"")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print(path)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    bitmaps = os.path.join(root, "resources", "bitmaps")
    icons = os.path.join(root, "resources", "icons")
    for name, body in LED_BODIES:
        write(os.path.join(bitmaps, name + ".bmp"), bmp4(led_rows(body)))
    write(os.path.join(bitmaps, "GLYPH_OK.bmp"), bmp4(glyph_rows()))
    for size in ICON_SIZES:
        write(os.path.join(icons, "sagotron-%d.png" % size), png(size, icon_rgba(size)))


if __name__ == "__main__":
    main()
