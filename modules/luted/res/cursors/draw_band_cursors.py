#!/usr/bin/env python3
"""Draws the Pyramid view's band cursors as monochrome 32 x 32 .cur files
next to this script: over a strip a double bar with arrows up and down (hot
spot at the middle), over the band an arrow with a two-way vertical arrow
beside it (hot spot at the arrow's tip). The files are kept in the
repository; run again after changing a drawing."""
import os

from draw_pipettes import HERE, cursor


def two_way_arrow(cx, top, bottom):
    ink = {(cx, y) for y in range(top, bottom + 1)}
    for d in range(1, 4):
        ink |= {(cx - d, top + d), (cx + d, top + d), (cx - d, bottom - d), (cx + d, bottom - d)}
    return ink


def strip_drag():
    ink = {(x, y) for x in range(6, 26) for y in (14, 17)}
    return ink | two_way_arrow(15, 4, 27)


def band_drag():
    ink = set()
    for y in range(0, 16):  # the arrow: a filled wedge from the tip down
        ink |= {(x, y) for x in range(0, y // 2 + 1)}
    ink |= {(x, x + 8) for x in range(4, 10)}  # its tail
    return ink | two_way_arrow(22, 8, 30)


if __name__ == '__main__':
    for name, ink, hot in (('strip_drag.cur', strip_drag(), (15, 15)), ('band_drag.cur', band_drag(), (0, 0))):
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(cursor(ink, hot))
