#!/usr/bin/env python3
"""Draws the program's icon, an LED panel showing a "B", as SVG and as PNG at the usual sizes.

Run once after changing the design; the results are kept in assets/icons/.
"""
import os
import struct
import zlib

# 7 rows by 6 columns of dots; '#' lit, '.' unlit.
GLYPH = [
    "#####.",
    "#....#",
    "#....#",
    "#####.",
    "#....#",
    "#....#",
    "#####.",
]
ROWS, COLS = len(GLYPH), len(GLYPH[0])
PANEL = (0x1C, 0x1C, 0x1C)
FRAME = (0x60, 0x60, 0x60)
LIT = (0xFF, 0x28, 0x28)
UNLIT = (0x4A, 0x14, 0x14)
VIEW = 64.0
MARGIN = 6.0
PITCH = (VIEW - 2 * (MARGIN + 4)) / max(ROWS, COLS)  # dot spacing inside the frame
RADIUS = PITCH * 0.38


def dot_centres():
    width = COLS * PITCH
    height = ROWS * PITCH
    x0 = (VIEW - width) / 2 + PITCH / 2
    y0 = (VIEW - height) / 2 + PITCH / 2
    for r in range(ROWS):
        for c in range(COLS):
            yield x0 + c * PITCH, y0 + r * PITCH, GLYPH[r][c] == "#"


def hexcol(c):
    return "#%02x%02x%02x" % c


def svg():
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">',
        f'<rect x="{MARGIN}" y="{MARGIN}" width="{VIEW - 2 * MARGIN}" height="{VIEW - 2 * MARGIN}" rx="6" '
        f'fill="{hexcol(PANEL)}" stroke="{hexcol(FRAME)}" stroke-width="2"/>',
    ]
    for x, y, lit in dot_centres():
        parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{RADIUS:.2f}" fill="{hexcol(LIT if lit else UNLIT)}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def coverage(px, py, scale):
    """Colour of pixel (px, py) at `scale` pixels per unit, 4x4 supersampled, as RGBA."""
    acc = [0.0, 0.0, 0.0, 0.0]
    dots = list(dot_centres())
    n = 4
    for sy in range(n):
        for sx in range(n):
            x = (px + (sx + 0.5) / n) / scale
            y = (py + (sy + 0.5) / n) / scale
            colour = None
            inset = MARGIN
            if inset <= x <= VIEW - inset and inset <= y <= VIEW - inset:
                edge = min(x - inset, VIEW - inset - x, y - inset, VIEW - inset - y)
                colour = FRAME if edge < 1.0 else PANEL
                for cx, cy, lit in dots:
                    if (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS**2:
                        colour = LIT if lit else UNLIT
                        break
            if colour:
                acc[0] += colour[0]
                acc[1] += colour[1]
                acc[2] += colour[2]
                acc[3] += 255
    k = n * n
    alpha = acc[3] / k
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(v / (acc[3] / 255))) for v in acc[:3]) + (int(round(alpha)),)


def png(size):
    scale = size / VIEW
    raw = bytearray()
    for py in range(size):
        raw.append(0)
        for px in range(size):
            raw.extend(coverage(px, py, scale))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "brixel.svg"), "w") as f:
        f.write(svg())
    for size in (16, 24, 32, 48, 64, 128, 256):
        with open(os.path.join(out, f"brixel-{size}.png"), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
