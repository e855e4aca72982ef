"""Draws the Cube view's spin direction cursors: an arrow from the centre
towards one of eight directions, and a dot for the dead zone, as monochrome
32 x 32 .cur files next to this script (the hot spot at the centre). The
files are kept in the repository; run again after changing a drawing."""
import math
import os

from draw_pipettes import HERE, cursor

C = 15

# File name and direction in degrees (0 right, counter-clockwise, y up).
ARROWS = {
    'spin_right.cur': 0, 'spin_up_right.cur': 45, 'spin_up.cur': 90, 'spin_up_left.cur': 135,
    'spin_left.cur': 180, 'spin_down_left.cur': 225, 'spin_down.cur': 270, 'spin_down_right.cur': 315,
}


def arrow(degrees):
    a = math.radians(degrees)
    ux, uy = math.cos(a), -math.sin(a)
    ink = set()
    for i in range(13):  # the shaft
        for d in (-1, 0, 1):
            ink.add((round(C + ux * i - uy * d), round(C + uy * i + ux * d)))
    tip_x, tip_y = C + ux * 13, C + uy * 13
    for t in range(7):  # the head: a filled triangle behind the tip
        for w in range(-t, t + 1):
            ink.add((round(tip_x - ux * t - uy * w), round(tip_y - uy * t + ux * w)))
    return ink


def dot():
    return {(C + dx, C + dy) for dx in range(-3, 4) for dy in range(-3, 4) if dx * dx + dy * dy <= 10}


if __name__ == '__main__':
    for name, degrees in ARROWS.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(cursor(arrow(degrees), (C, C)))
    with open(os.path.join(HERE, 'spin_dot.cur'), 'wb') as f:
        f.write(cursor(dot(), (C, C)))
