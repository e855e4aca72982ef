#!/usr/bin/env python3
"""Draws the views' mode cursors: a pipette whose tip is the hot spot, with a
small sign of the edit in the upper right, as monochrome 32 x 32 .cur files
next to this script; and the toolbox pictures and the icon one folder up.
The files are kept in the repository; run again after changing a drawing."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
N = 32


def pipette():
    ink = set()
    for i in range(14):  # the tube, from the tip up to the right
        x, y = 1 + i, 30 - i
        for d in (-1, 0, 1):
            ink.add((x + d, y))
    for dx in range(-3, 4):  # the bulb
        for dy in range(-3, 4):
            if dx * dx + dy * dy <= 9:
                ink.add((17 + dx, 14 + dy))
    return ink


def sign(kind):
    ink = set()
    cx, cy = 26, 5
    if kind in ('plus', 'merge', 'insert'):
        ink |= {(cx + d, cy) for d in range(-3, 4)} | {(cx, cy + d) for d in range(-3, 4)}
    if kind in ('minus', 'remove'):
        ink |= {(cx + d, cy) for d in range(-3, 4)}
    if kind == 'protect':
        ink |= {(cx + dx, cy + dy) for dx in range(-3, 4) for dy in range(-3, 4) if max(abs(dx), abs(dy)) == 3}
    if kind == 'similar':
        ink |= {(cx + d, cy - 2) for d in range(-3, 4)} | {(cx + d, cy + 2) for d in range(-3, 4)}
    if kind == 'minor':
        ink |= {(cx + d, cy + 3) for d in range(-3, 4)} | {(cx, cy + d) for d in range(-3, 2)}
    if kind == 'explode':
        ink |= {(cx + d, cy + d) for d in range(-3, 4)} | {(cx + d, cy - d) for d in range(-3, 4)}
    if kind == 'point':
        ink |= {(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    if kind == 'merge':
        ink |= {(cx - 5, cy + d) for d in range(-3, 4)}
    if kind == 'remove':
        ink |= {(cx - 5, cy + d) for d in range(-3, 4)}
    return ink


def cursor(ink, hot=(1, 30)):
    rows_xor, rows_and = [], []
    for y in range(N - 1, -1, -1):  # bottom-up
        x_bits = a_bits = 0
        for x in range(N):
            bit = 1 << (31 - x)
            if (x, y) not in ink:
                a_bits |= bit  # transparent
        rows_xor.append(struct.pack('>I', x_bits))
        rows_and.append(struct.pack('>I', a_bits))
    header = struct.pack('<IiiHHIIiiII', 40, N, N * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<II', 0, 0x00FFFFFF)
    image = header + palette + b''.join(rows_xor) + b''.join(rows_and)
    return struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', N, N, 0, 0, hot[0], hot[1], len(image), 22) + image


def bitmap(width, height, colour_at):
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = b''.join(bytes(reversed(colour_at(x, y))) for x in range(width))
        rows.append(row + b'\0' * (stride - width * 3))
    data = b''.join(rows)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 54) + info + data


def icon(size=32):
    xor = []
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r = 255 if x < size // 2 else 0
            b = 255 if y < size // 2 else 0
            xor.append(bytes((b, 0x80, r, 255)))
    image_bits = b''.join(xor)
    mask = b'\0' * (size * 4)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(image_bits) + len(mask), 0, 0, 0, 0)
    image = header + image_bits + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22) + image


CURSORS = {
    'pipette.cur': None, 'pipette_point.cur': 'point', 'pipette_merge.cur': 'merge',
    'pipette_protect.cur': 'protect', 'pipette_merge_similar.cur': 'similar', 'pipette_remove.cur': 'remove',
    'pipette_remove_similar.cur': 'similar', 'pipette_remove_minor.cur': 'minor',
    'pipette_explode.cur': 'explode', 'pipette_insert.cur': 'plus',
}

if __name__ == '__main__':
    for name, kind in CURSORS.items():
        ink = pipette() | (sign(kind) if kind else set())
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(cursor(ink))
    parent = os.path.dirname(HERE)
    pictures = {
        'lut.bmp': lambda x, y: (0, 0, 0) if abs((x - 7.5) ** 2 / 49 + (y - 7.5) ** 2 / 49 - 1) < 0.2 else (255, 255, 255),
        'histogram.bmp': lambda x, y: (200, 0, 0) if x % 4 < 2 and y > 14 - (x * 7) % 12 else (192, 192, 192),
        'cube.bmp': lambda x, y: (0, 0, 0) if x in (2, 13) or y in (2, 13) else (x * 16, y * 16, 128),
        'pyramid.bmp': lambda x, y: (0, 0, 0) if abs(x - 7.5) <= y / 2 and y > 1 else (192, 192, 192),
    }
    for name, colour_at in pictures.items():
        with open(os.path.join(parent, name), 'wb') as f:
            f.write(bitmap(16, 16, colour_at))
    with open(os.path.join(parent, 'luted.ico'), 'wb') as f:
        f.write(icon())
