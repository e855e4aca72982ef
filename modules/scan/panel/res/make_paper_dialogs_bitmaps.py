#!/usr/bin/env python3
"""Draws the bitmaps of the paper size dialogs as 24-bit BMP files: the row
images (17 x 17, white background) and the button pictures (14 x 12, light
grey background). Run it in this folder to make them again."""
import struct

WHITE = (255, 255, 255)
GREY = (192, 192, 192)
BLACK = (0, 0, 0)
PAPER = (250, 250, 235)
BLUE = (0, 70, 190)
GREEN = (0, 140, 40)
RED = (200, 20, 20)
DARK = (64, 64, 64)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def save(name, pixels):
    height = len(pixels)
    width = len(pixels[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for (r, g, b) in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, 'wb') as f:
        f.write(header + info + data)


def sheet(pixels, left, top, right, bottom):
    """A sheet of paper with a folded top right corner."""
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            pixels[y][x] = BLACK if edge else PAPER
    for k in range(4):
        for x in range(right - 3 + k, right + 1):
            pixels[top + k][x] = WHITE
        pixels[top + k][right - 3 + k] = BLACK
        pixels[top + 3][right - 3 + k] = BLACK


def lines(pixels, left, top, right, bottom, colour):
    for y in range(top + 5, bottom - 1, 2):
        for x in range(left + 2, right - 1):
            pixels[y][x] = colour


portrait = canvas(17, 17, WHITE)
sheet(portrait, 3, 0, 13, 16)
lines(portrait, 3, 0, 13, 16, DARK)
save('paper_dialogs_portrait.bmp', portrait)

landscape = canvas(17, 17, WHITE)
sheet(landscape, 0, 3, 16, 13)
lines(landscape, 0, 3, 16, 13, DARK)
save('paper_dialogs_landscape.bmp', landscape)

user = canvas(17, 17, WHITE)
sheet(user, 3, 0, 13, 16)
lines(user, 3, 0, 13, 16, BLUE)
for k in range(6):  # a pencil across the sheet
    user[15 - k][6 + k] = RED
    user[14 - k][6 + k] = RED
save('paper_dialogs_user.bmp', user)


def triangle(up):
    pixels = canvas(14, 12, GREY)
    for row in range(6):
        y = 3 + row if up else 8 - row
        for x in range(6 - row, 8 + row):
            pixels[y][x] = BLACK
    return pixels


save('paper_dialogs_up.bmp', triangle(True))
save('paper_dialogs_down.bmp', triangle(False))

delete = canvas(14, 12, GREY)
for k in range(10):
    for d in (0, 1):
        delete[1 + k][2 + k + d] = RED
        delete[1 + k][11 - k + d] = RED
save('paper_dialogs_delete.bmp', delete)

add = canvas(14, 12, GREY)
for k in range(10):
    for d in (0, 1):
        add[1 + k][6 + d] = GREEN
        add[5 + d][2 + k] = GREEN
save('paper_dialogs_add.bmp', add)
