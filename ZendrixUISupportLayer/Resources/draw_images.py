#!/usr/bin/python3
"""Draws the product widget layer's four images into Images/.

The images are the product's own artwork, drawn from shapes so that they can
be made again at any size: the colour button's letter and arrow, and the
project lock open and closed. Run it after changing a drawing; the PNG files
are kept in the repository beside ZUSIcons.qrc.
"""
import os
import sys

from PIL import Image, ImageDraw

SCALE = 4  # drawn large, then reduced, for smooth edges
INK = (64, 64, 64, 255)
BRASS = (196, 150, 40, 255)
BRASS_DARK = (128, 94, 20, 255)


def canvas(width, height):
    image = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def scaled(points):
    return [(x * SCALE, y * SCALE) for x, y in points]


def finish(image, width, height, path):
    small = image.resize((width, height), Image.LANCZOS)
    small.save(path, "PNG", optimize=False)


def color_button_letter(path):
    # A capital A over the bar that shows the chosen colour.
    image, draw = canvas(16, 16)
    draw.polygon(scaled([(7, 1), (9, 1), (14, 12), (12, 12), (8, 3), (4, 12), (2, 12)]), fill=INK)
    draw.rectangle(scaled([(5, 8), (11, 9.5)]), fill=INK)
    draw.rectangle(scaled([(1, 13), (15, 15)]), outline=INK, width=SCALE // 2)
    finish(image, 16, 16, path)


def color_button_arrow(path):
    # The small arrow that opens the colour menu.
    image, draw = canvas(7, 4)
    draw.polygon(scaled([(0, 0), (7, 0), (3.5, 4)]), fill=INK)
    finish(image, 7, 4, path)


def padlock(path, locked):
    image, draw = canvas(16, 16)
    shackle = [(4.5, 1.5), (11.5, 9)] if locked else [(7.5, 0.5), (14.5, 8)]
    draw.arc(scaled(shackle), 180, 360, fill=INK, width=int(1.5 * SCALE))
    left, right = shackle[0][0], shackle[1][0]
    middle = (shackle[0][1] + shackle[1][1]) / 2
    draw.line(scaled([(left + 0.75, middle), (left + 0.75, 8)]), fill=INK, width=int(1.5 * SCALE))
    if locked or right < 15:
        draw.line(scaled([(right - 0.75, middle), (right - 0.75, 8)]), fill=INK,
                  width=int(1.5 * SCALE))
    draw.rounded_rectangle(scaled([(2, 7), (14, 15)]), radius=SCALE, fill=BRASS,
                           outline=BRASS_DARK, width=SCALE // 2)
    draw.ellipse(scaled([(7, 9.5), (9, 11.5)]), fill=BRASS_DARK)
    draw.rectangle(scaled([(7.6, 11), (8.4, 13)]), fill=BRASS_DARK)
    finish(image, 16, 16, path)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Images")
    if len(sys.argv) > 1:
        folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    color_button_letter(os.path.join(folder, "ColorButtonLetter.png"))
    color_button_arrow(os.path.join(folder, "ColorButtonArrow.png"))
    padlock(os.path.join(folder, "proj_unlock.png"), locked=False)
    padlock(os.path.join(folder, "proj_lock.png"), locked=True)


if __name__ == "__main__":
    main()
