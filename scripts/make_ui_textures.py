#!/usr/bin/env python3
"""Draws the screens' generated textures into content/textures/ui/.

edge_arrow.png: the edge-of-screen pointer, a white dart pointing right (+x)
with a dark rim, so that a tint colours the dart and leaves the rim dark on
any background. Run from the repository root; needs only the standard library.
"""
import math
import struct
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for smooth edges
DART = [(124, 64), (12, 24), (26, 64), (12, 104)]  # tip, upper back, notch, lower back
RIM = 7.0  # pixels
RIM_COLOUR = (29, 35, 64)


def inside(x, y, poly):
    hit = False
    for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            hit = not hit
    return hit


def edge_distance(x, y, poly):
    best = 1e9
    for (ax, ay), (bx, by) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def pixel(px, py):
    rim = fill = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            x, y = px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES
            if not inside(x, y, DART):
                continue
            if edge_distance(x, y, DART) < RIM:
                rim += 1
            else:
                fill += 1
    n = SAMPLES * SAMPLES
    alpha = (rim + fill) / n
    if alpha == 0:
        return (0, 0, 0, 0)
    w = fill / (rim + fill)  # share of white among the covered samples
    rgb = tuple(round(255 * w + c * (1 - w)) for c in RIM_COLOUR)
    return rgb + (round(255 * alpha),)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open("content/textures/ui/edge_arrow.png", "wb") as f:
        f.write(png(SIZE, SIZE, rows))
