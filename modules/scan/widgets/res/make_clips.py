#!/usr/bin/env python3
"""Draws the scan control's clips in the window layer's clip format (see
pf/animate.h) and writes them next to this script: the camera adjustment
(three cameras whose beams come into line on the calibration strip), the
progress window's scan (a sheet read line by line) and the warm-up (a lamp
that brightens while a thermometer rises). Run it again after changing a
picture; the .clip files are kept in the repository."""
import os

WIDTH, HEIGHT = 32, 24
COLOURS = [('.', 'none'), ('g', '808080'), ('d', '404040'), ('w', 'FFFFFF'), ('b', '2050A0'),
           ('r', 'D02020'), ('y', 'F0D020'), ('o', 'A08020')]


class Frame:
    def __init__(self):
        self.px = [['.'] * WIDTH for _ in range(HEIGHT)]

    def put(self, x, y, c):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def text(self):
        return '\n'.join(''.join(row) for row in self.px)


def camera_adjustment():
    """Beams start off by 4, 2 and 3 pixels and step into line."""
    offsets = [(-4, 2, 3), (-3, 2, 2), (-2, 1, 2), (-1, 1, 1), (-1, 0, 1), (0, 0, 0), (0, 0, 0), (0, 0, 0)]
    frames = []
    for shift in offsets:
        f = Frame()
        f.fill(1, 19, 30, 21, 'w')
        f.box(0, 18, 31, 22, 'g')
        for i, camera in enumerate((4, 14, 24)):
            f.fill(camera, 1, camera + 5, 5, 'g')
            f.fill(camera + 2, 6, camera + 3, 7, 'd')
            f.fill(camera + 2, 19, camera + 3, 21, 'd')
            beam = camera + 2 + shift[i]
            f.fill(beam, 8, beam, 17, 'b')
            f.fill(beam, 20, beam + 1, 20, 'r')
        if shift == (0, 0, 0):
            f.fill(1, 23, 30, 23, 'b')
        frames.append(f)
    return 120, frames


def scan_progress():
    """The read line walks down the sheet; the rows above it hold text."""
    frames = []
    for step in range(10):
        f = Frame()
        f.fill(8, 1, 23, 22, 'w')
        f.box(8, 1, 23, 22, 'g')
        line = 3 + step * 2
        for y in range(3, line, 2):
            f.fill(10, y, 21 - (y * 3) % 7, y, 'd')
        f.fill(5, line, 26, line, 'b')
        f.put(4, line, 'b')
        f.put(27, line, 'b')
        frames.append(f)
    return 150, frames


def warm_up():
    """The lamp's glow grows while the thermometer fills from below."""
    glow = ['o', 'o', 'y', 'y', 'y', 'y']
    frames = []
    for step in range(6):
        f = Frame()
        f.box(1, 8, 22, 15, 'g')
        f.fill(2, 9, 21, 14, glow[step])
        for ray in range(step):
            f.fill(3 + ray * 4, 5 - ray % 2, 4 + ray * 4, 6, 'y')
            f.fill(3 + ray * 4, 17, 4 + ray * 4, 18 + ray % 2, 'y')
        f.box(26, 1, 29, 19, 'g')
        f.fill(25, 19, 30, 22, 'r')
        f.fill(27, 19 - step * 3, 28, 19, 'r')
        frames.append(f)
    return 250, frames


CLIPS = [
    (230, 'camera_adjustment.clip', camera_adjustment),
    (270, 'scan_progress.clip', scan_progress),
    (304, 'warm_up.clip', warm_up),
]


def clip_text(delay, frames):
    lines = ['PFCLIP 1', 'size %d %d' % (WIDTH, HEIGHT), 'delay %d' % delay]
    lines += ['colour %s %s' % colour for colour in COLOURS]
    for f in frames:
        lines += ['', 'frame', f.text()]
    return '\n'.join(lines) + '\n'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for _, name, draw in CLIPS:
        with open(os.path.join(here, name), 'w') as out:
            out.write(clip_text(*draw()))


if __name__ == '__main__':
    main()
