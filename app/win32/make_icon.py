#!/usr/bin/env python3
"""Draws the program's icon, a parabola through its vertex and two end points
above a horizontal axis, and writes it as a Windows .ico file with 16, 32 and
48 pixel images (32-bit colour with alpha).

    python3 app/win32/make_icon.py OUTPUT.ico

Only the standard library is used, so the icon can be made at build time."""

import math
import struct
import sys

SIZES = (16, 32, 48)

PAPER = (248, 252, 248)
BORDER = (60, 110, 70)
AXIS = (150, 150, 150)
CURVE = (20, 70, 160)
POINT = (200, 30, 30)

VERTEX_Y = 0.74
END_Y = 0.22
HALF_SPAN = 0.32


def curve_points(steps=64):
    """The parabola in unit coordinates, y downwards: vertex at the bottom middle
    (0.5, VERTEX_Y), ends towards the upper corners."""
    pts = []
    for i in range(steps + 1):
        x = 0.5 - HALF_SPAN + 2 * HALF_SPAN * i / steps
        y = VERTEX_Y - (VERTEX_Y - END_Y) * ((x - 0.5) / HALF_SPAN) ** 2
        pts.append((x, y))
    return pts


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    qx, qy = ax + t * dx, ay + t * dy
    return math.hypot(px - qx, py - qy)


def blend(under, colour, alpha):
    """Source-over of colour with coverage alpha on an RGBA pixel."""
    r, g, b, a = under
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0, 0, 0, 0)
    mix = lambda c, u: (c * alpha + u * a * (1 - alpha)) / out_a
    return (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out_a)


def coverage(distance, half_width):
    """Analytic anti-aliasing: the share of a pixel a stroke of the half width covers."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def rounded_box_distance(px, py, size, radius):
    """Signed distance from a pixel centre to the edge of the rounded square, negative inside."""
    half = size / 2.0
    qx = abs(px - half) - (half - radius)
    qy = abs(py - half) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def render(size):
    curve = [(x * size, y * size) for x, y in curve_points()]
    vertex = (0.5 * size, VERTEX_Y * size)
    ends = (curve[0], curve[-1])
    axis_y = vertex[1]
    stroke = max(0.75, size / 28.0)
    dot = max(1.2, size / 14.0)
    radius = max(2.0, size / 8.0)
    border = max(1.0, size / 32.0)

    pixels = []
    for row in range(size):
        for col in range(size):
            px, py = col + 0.5, row + 0.5
            edge = rounded_box_distance(px, py, size, radius)
            rgba = blend((0, 0, 0, 0), PAPER, max(0.0, min(1.0, 0.5 - edge)))
            rgba = blend(rgba, BORDER, coverage(abs(edge + border / 2.0), border / 2.0))
            if edge < -border:
                axis = abs(py - axis_y)
                if 0.08 * size < px < 0.92 * size:
                    rgba = blend(rgba, AXIS, coverage(axis, stroke / 2.0) * 0.9)
                d = min(segment_distance(px, py, *curve[i], *curve[i + 1]) for i in range(len(curve) - 1))
                rgba = blend(rgba, CURVE, coverage(d, stroke))
                for cx, cy in (vertex,) + ends:
                    rgba = blend(rgba, POINT, coverage(math.hypot(px - cx, py - cy), dot))
            pixels.append(rgba)
    return pixels


def dib(size, pixels):
    """One icon image: a BITMAPINFOHEADER of double height, the colours bottom-up
    in BGRA, then the 1-bit AND mask (all zero: the alpha channel decides)."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = bytearray()
    for row in reversed(range(size)):
        for col in range(size):
            r, g, b, a = pixels[row * size + col]
            colours += bytes((round(b), round(g), round(r), round(a * 255)))
    mask_stride = ((size + 31) // 32) * 4
    return header + bytes(colours) + bytes(mask_stride * size)


def write_ico(path):
    images = [dib(size, render(size)) for size in SIZES]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: make_icon.py OUTPUT.ico')
    write_ico(sys.argv[1])
