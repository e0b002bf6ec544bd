#!/usr/bin/env python3
"""Draws the game's icon, data/grumkin.png: a card with the grumkin's star on green felt.

Plain Python (zlib and struct only), so the icon is made here rather than downloaded.
Usage: scripts/make_icon.py [OUTPUT.png] [SIZE]
"""
import math
import struct
import sys
import zlib


def rounded_coverage(px, py, x, y, w, h, r):
    """How much of the pixel centred at (px, py) lies inside the rounded rectangle."""
    cx, cy = x + w / 2, y + h / 2
    qx = abs(px - cx) - (w / 2 - r)
    qy = abs(py - cy) - (h / 2 - r)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return min(max(0.5 - d, 0.0), 1.0)


def star_coverage(px, py, cx, cy, outer, inner):
    """Inside a five-pointed star, point up (sampled 4x4 for smooth edges)."""
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rad = outer if k % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    hits = 0
    for sy in range(4):
        for sx in range(4):
            x, y = px - 0.5 + (sx + 0.5) / 4, py - 0.5 + (sy + 0.5) / 4
            inside = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            hits += inside
    return hits / 16


def blend(dst, src, a):
    if a <= 0:
        return dst
    r, g, b, da = dst
    out_a = a + da / 255 * (1 - a)
    mix = lambda s, d: round((s * a + d * da / 255 * (1 - a)) / out_a) if out_a > 0 else 0
    return (mix(src[0], r), mix(src[1], g), mix(src[2], b), round(out_a * 255))


def draw(size):
    s = size / 256
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            c = px[y][x]
            # Felt tile with a vignette.
            t = math.hypot(cx - size / 2, cy - size / 2) / (size * 0.7)
            felt = (round(22 * (1 - 0.5 * t)), round(112 * (1 - 0.5 * t)), round(58 * (1 - 0.5 * t)))
            c = blend(c, felt, rounded_coverage(cx, cy, 8 * s, 8 * s, 240 * s, 240 * s, 44 * s))
            # The card's shadow, the card, its border.
            c = blend(c, (0, 0, 0), 0.35 * rounded_coverage(cx, cy, 70 * s, 46 * s, 124 * s, 174 * s, 14 * s))
            c = blend(c, (252, 251, 247), rounded_coverage(cx, cy, 64 * s, 40 * s, 124 * s, 174 * s, 14 * s))
            edge = rounded_coverage(cx, cy, 64 * s, 40 * s, 124 * s, 174 * s, 14 * s) - \
                rounded_coverage(cx, cy, 67 * s, 43 * s, 118 * s, 168 * s, 11 * s)
            c = blend(c, (104, 36, 150), max(edge, 0))
            c = blend(c, (205, 160, 40), star_coverage(cx, cy, 126 * s, 130 * s, 50 * s, 21 * s))
            px[y][x] = c
    return px


def write_png(path, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "data/grumkin.png"
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    write_png(out, draw(size))
