#!/usr/bin/env python3
"""Draws the scan control's cursors and writes them as .cur files into the
part folders that hold them: the handle of alignment lines and curve points,
the selection window's cursors over a target and elsewhere (views/res) and
the two pipettes of the black-and-white point dialog (dialogs/res). The
drawing and the file writing are the viewer tools' (viewpane's script). Run
it again after changing a picture; the .cur files are kept in the repository."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCAN = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SCAN, '..', 'viewpane', 'res', 'cursors'))

from make_cursors import Picture, arrow, cur_bytes, pipette  # noqa: E402  (viewpane's)


def picture_handle():
    """Four arrows around the grey 6 x 6 handle they move."""
    p = Picture()
    for i in range(4):
        p.hline(15 - i, 15 + i, 3 + i, 'k')
        p.hline(15 - i, 15 + i, 27 - i, 'k')
        p.vline(3 + i, 15 - i, 15 + i, 'k')
        p.vline(27 - i, 15 - i, 15 + i, 'k')
    p.vline(15, 6, 11, 'k')
    p.vline(15, 19, 24, 'k')
    p.hline(6, 11, 15, 'k')
    p.hline(19, 24, 15, 'k')
    p.box(12, 12, 18, 18, 'k')
    p.fill(13, 13, 17, 17, 'g')
    return p


def picture_select_target():
    """A cross hair whose centre starts the rubber band, and the band."""
    p = Picture()
    p.hline(0, 6, 7, 'k')
    p.hline(8, 14, 7, 'k')
    p.vline(7, 0, 6, 'k')
    p.vline(7, 8, 14, 'k')
    p.box(10, 10, 29, 25, 'k', dashed=True)
    return p


def picture_select_elsewhere():
    """The arrow with a barred circle: no target under the mouse."""
    p = Picture()
    arrow(p, 2, 1)
    p.circle(21, 21, 7, 'k')
    p.circle(21, 21, 6, 'k')
    for i in range(-4, 5):
        p.put(21 + i, 21 + i, 'k')
        p.put(22 + i, 21 + i, 'k')
    return p


def picture_pick(filled):
    """The pipette and a square of the point it takes: black or white."""
    def draw():
        p = Picture()
        pipette(p, 3, 19)
        p.box(18, 20, 30, 30, 'k')
        p.fill(19, 21, 29, 29, 'k' if filled else 'w')
        return p.outlined()
    return draw


# part, id, file, hotspot, picture
CURSORS = [
    ('views', 272, 'handle.cur', (15, 15), lambda: picture_handle().outlined()),
    ('views', 411, 'select_elsewhere.cur', (2, 1), lambda: picture_select_elsewhere().outlined()),
    ('views', 413, 'select_target.cur', (7, 7), lambda: picture_select_target().outlined()),
    ('dialogs', 420, 'pick_black.cur', (3, 19), picture_pick(True)),
    ('dialogs', 421, 'pick_white.cur', (3, 19), picture_pick(False)),
]


def main():
    for part, _, name, hotspot, draw in CURSORS:
        with open(os.path.join(SCAN, part, 'res', name), 'wb') as out:
            out.write(cur_bytes(draw(), hotspot))


if __name__ == '__main__':
    main()
