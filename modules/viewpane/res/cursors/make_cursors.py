#!/usr/bin/env python3
"""Draws the viewer tools' cursors (32 x 32, 32-bit colour with alpha and a mask) and
writes them as .cur files next to this script. Run it again after changing
a picture; the .cur files are kept in the repository."""
import os
import struct

SIZE = 32
COLOURS = {'k': (0, 0, 0), 'w': (255, 255, 255), 'g': (128, 128, 128), 'r': (255, 0, 0)}


class Picture:
    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def hline(self, x0, x1, y, c, dashed=False):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            if not dashed or ((x - x0) // 2) % 2 == 0:
                self.put(x, y, c)

    def vline(self, x, y0, y1, c, dashed=False):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            if not dashed or ((y - y0) // 2) % 2 == 0:
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c, dashed=False):
        self.hline(x0, x1, y0, c, dashed)
        self.hline(x0, x1, y1, c, dashed)
        self.vline(x0, y0, y1, c, dashed)
        self.vline(x1, y0, y1, c, dashed)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def circle(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.put(x, y, c)

    def outlined(self):
        """A white edge around every black pixel, so the picture shows on dark
        and light images alike."""
        edge = []
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] == 'k':
                    for dx in (-1, 0, 1):
                        for dy in (-1, 0, 1):
                            nx, ny = x + dx, y + dy
                            if 0 <= nx < SIZE and 0 <= ny < SIZE and self.px[ny][nx] is None:
                                edge.append((nx, ny))
        for x, y in edge:
            self.px[y][x] = 'w'
        return self


def arrow(p, x, y, length=12):
    """A pointer arrow with its tip at (x, y)."""
    for i in range(length):
        p.hline(x, x + min(i, length * 2 // 3) // 2 + (i if i < length * 2 // 3 else 0) // 2, y + i, 'k')
    p.line(x + 3, y + length - 2, x + 6, y + length + 4, 'k')
    p.line(x + 4, y + length - 2, x + 7, y + length + 4, 'k')


def four_way(p, cx, cy, reach=10):
    p.hline(cx - reach, cx + reach, cy, 'k')
    p.vline(cx, cy - reach, cy + reach, 'k')
    for i in range(1, 4):
        p.vline(cx - reach + i, cy - i, cy + i, 'k')
        p.vline(cx + reach - i, cy - i, cy + i, 'k')
        p.hline(cx - i, cx + i, cy - reach + i, 'k')
        p.hline(cx - i, cx + i, cy + reach - i, 'k')


def magnifier(p, cx, cy, sign=None):
    p.circle(cx, cy, 6, 'k')
    p.circle(cx, cy, 5, 'k')
    for i in range(6):
        p.line(cx + 4 + i, cy + 5 + i, cx + 5 + i, cy + 5 + i, 'k')
        p.put(cx + 4 + i, cy + 6 + i, 'k')
    if sign:
        p.hline(cx - 3, cx + 3, cy, 'k')
    if sign == '+':
        p.vline(cx, cy - 3, cy + 3, 'k')


def pipette(p, tipx, tipy):
    """A pipette whose tip is at (tipx, tipy), pointing down-left."""
    for i in range(12):
        p.put(tipx + i, tipy - i, 'k')
        p.put(tipx + i + 1, tipy - i, 'k')
    for i in range(4):
        p.fill(tipx + 11 + i, tipy - 14 - i, tipx + 13 + i, tipy - 11 - i, 'k')
    p.put(tipx, tipy, 'k')


def picture_drag():
    p = Picture()
    four_way(p, 15, 15, 12)
    p.fill(13, 13, 17, 17, 'k')
    return p


def picture_zoom_select():
    p = Picture()
    magnifier(p, 7, 7)
    p.box(14, 16, 30, 28, 'k', dashed=True)
    return p


def picture_zoom(sign, hx, hy):
    def draw():
        p = Picture()
        magnifier(p, hx, hy, sign)
        return p
    return draw


def picture_move_rect():
    p = Picture()
    p.box(2, 2, 22, 22, 'k', dashed=True)
    four_way(p, 11, 12, 7)
    return p


def picture_measure():
    p = Picture()
    p.circle(7, 7, 3, 'k')
    p.put(7, 7, 'k')
    arrow(p, 10, 10)
    return p


def picture_drag_handle():
    p = Picture()
    four_way(p, 16, 15, 13)
    p.circle(16, 15, 4, 'k')
    return p


def picture_pipette():
    p = Picture()
    pipette(p, 5, 15)
    return p


def picture_pipette_area():
    p = Picture()
    pipette(p, 5, 14)
    p.box(14, 18, 30, 30, 'k', dashed=True)
    return p


def picture_select(sizing):
    def draw():
        p = Picture()
        arrow(p, 5, 4)
        p.box(16, 18, 30, 30, 'k', dashed=True)
        if sizing:
            p.line(20, 22, 27, 27, 'k')
            p.hline(24, 27, 27, 'k')
            p.vline(27, 24, 27, 'k')
        return p
    return draw


def picture_move_ready():
    p = Picture()
    four_way(p, 15, 15, 12)
    return p


def picture_mark():
    p = Picture()
    p.box(12, 12, 18, 18, 'k')
    p.fill(13, 13, 17, 17, 'g')
    return p


def picture_lut(kind):
    def draw():
        p = Picture()
        pipette(p, 4, 16)
        if kind == 'merge':
            p.vline(22, 18, 30, 'k')
            p.hline(19, 25, 18, 'k')
            p.hline(19, 25, 30, 'k')
        elif kind == 'protect':
            p.fill(19, 22, 29, 30, 'k')
            p.box(21, 17, 27, 22, 'k')
        else:
            p.vline(24, 17, 25, 'k')
            p.line(24, 17, 20, 21, 'k')
            p.line(24, 17, 28, 21, 'k')
            p.hline(19, 29, 29, 'k')
        return p
    return draw


def picture_first_end():
    p = Picture()
    p.box(10, 10, 20, 20, 'g')
    p.box(11, 11, 19, 19, 'g')
    return p


def picture_second_end():
    p = Picture()
    p.box(10, 10, 20, 20, 'r')
    for d in range(-10, 11, 3):
        for x in range(11, 20):
            y = x + d
            if 11 <= y <= 19:
                p.put(x, y, 'r')
    return p


def picture_cross():
    p = Picture()
    p.hline(9, 21, 15, 'k')
    p.vline(15, 9, 21, 'k')
    return p


# id, file, hotspot, picture
CURSORS = [
    (202, 'drag.cur', (15, 15), lambda: picture_drag().outlined()),
    (206, 'zoom_select.cur', (7, 7), lambda: picture_zoom_select().outlined()),
    (207, 'zoom_in.cur', (8, 7), lambda: picture_zoom('+', 8, 7)().outlined()),
    (208, 'zoom_out.cur', (7, 8), lambda: picture_zoom('-', 7, 8)().outlined()),
    (209, 'move_rect.cur', (11, 12), lambda: picture_move_rect().outlined()),
    (223, 'measure.cur', (7, 7), lambda: picture_measure().outlined()),
    (224, 'drag_handle.cur', (16, 15), lambda: picture_drag_handle().outlined()),
    (226, 'pipette.cur', (5, 15), lambda: picture_pipette().outlined()),
    (228, 'pipette_area.cur', (5, 14), lambda: picture_pipette_area().outlined()),
    (229, 'select.cur', (5, 4), lambda: picture_select(False)().outlined()),
    (231, 'select_size.cur', (5, 4), lambda: picture_select(True)().outlined()),
    (232, 'move_ready.cur', (15, 15), lambda: picture_move_ready().outlined()),
    (233, 'mark.cur', (15, 15), picture_mark),
    (234, 'lut_merge.cur', (4, 16), lambda: picture_lut('merge')().outlined()),
    (235, 'lut_protect.cur', (4, 16), lambda: picture_lut('protect')().outlined()),
    (236, 'lut_remove.cur', (4, 16), lambda: picture_lut('remove')().outlined()),
    (237, 'first_end.cur', (15, 15), picture_first_end),
    (238, 'second_end.cur', (15, 15), picture_second_end),
    (239, 'cross.cur', (15, 15), lambda: picture_cross().outlined()),
]


def cur_bytes(picture, hotspot):
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bottom-up rows
        row = picture.px[y]
        for c in row:
            b, g, r = (0, 0, 0) if c is None else tuple(reversed(COLOURS[c]))
            xor += bytes((b, g, r, 0 if c is None else 255))
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (31 - x)
        mask += struct.pack('>I', bits)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for _, name, hotspot, draw in CURSORS:
        with open(os.path.join(here, name), 'wb') as out:
            out.write(cur_bytes(draw(), hotspot))


if __name__ == '__main__':
    main()
