#!/usr/bin/python3
"""Writes the small test pictures (PNG, BMP and JPEG) of the skin tests (blocks of plain colours,
so that every drawn piece can be told apart by its colour)."""

import os

from PIL import Image

RED, GREEN, BLUE, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)
YELLOW, CYAN, MAGENTA = (255, 255, 0, 255), (0, 255, 255, 255), (255, 0, 255, 255)
GREY, ORANGE = (128, 128, 128, 255), (255, 128, 0, 255)


def blocks(widths, height, colours):
    img = Image.new("RGBA", (sum(widths), height))
    x = 0
    for w, c in zip(widths, colours):
        img.paste(c, (x, 0, x + w, height))
        x += w
    return img


def nine(colours, cell=3):
    img = Image.new("RGBA", (3 * cell, 3 * cell))
    for i, c in enumerate(colours):
        x, y = (i % 3) * cell, (i // 3) * cell
        img.paste(c, (x, y, x + cell, y + cell))
    return img


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = {}
    # Four frames of 10x8: red, green, blue, white.
    out["skin_strip"] = blocks([10] * 4, 8, [RED, GREEN, BLUE, WHITE])
    # Three parts: red end, a middle half green half yellow, blue end.
    out["skin_three"] = blocks([10, 5, 5, 10], 8, [RED, GREEN, YELLOW, BLUE])
    # Nine cells of 3x3 in two frames; frame 1 has other colours.
    first = [RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE, GREY, ORANGE]
    second = [GREY] * 4 + [WHITE] + [GREY] * 4
    strip = Image.new("RGBA", (18, 9))
    strip.paste(nine(first), (0, 0))
    strip.paste(nine(second), (9, 0))
    out["skin_nine"] = strip
    # Left half red, right half blue: shows a mirrored draw.
    out["skin_halves"] = blocks([10, 10], 8, [RED, BLUE])
    # skin_nine drawn for scale 1.5: frames of 14, corners of 4 (black),
    # edges orange, centre cyan; frame 1 all white.
    dpi = Image.new("RGBA", (28, 14), WHITE)
    dpi.paste(ORANGE, (0, 0, 14, 14))
    dpi.paste(CYAN, (4, 4, 10, 10))
    for x, y in ((0, 0), (10, 0), (0, 10), (10, 10)):
        dpi.paste((0, 0, 0, 255), (x, y, x + 4, y + 4))
    out["skin_nine_dpi"] = dpi
    for name, img in out.items():
        img.save(os.path.join(here, name + ".png"))
    # Windows bitmaps for the bitmap kinds: the two nine-cell frames, and a
    # mask colour (magenta) beside red.
    strip.convert("RGB").save(os.path.join(here, "skin_nine.bmp"))
    blocks([5, 5], 4, [MAGENTA, RED]).convert("RGB").save(os.path.join(here, "skin_mask.bmp"))
    # The PNG kinds a decoder converts (the skin's own pictures are paletted):
    # a palette with partly transparent entries, and grey levels.
    paletted = Image.new("P", (6, 2))
    paletted.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50, 0, 0, 0, 255, 255, 255])
    paletted.putdata([0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0])
    paletted.save(os.path.join(here, "paletted_alpha.png"), transparency=bytes([255, 128, 0, 60, 0, 200]))
    grey = Image.new("L", (4, 2))
    grey.putdata([0, 60, 128, 255, 255, 128, 60, 0])
    grey.save(os.path.join(here, "grey.png"))
    # A JPEG resource for the image cache: left half red, right half blue, in
    # blocks of 8 pixels so that the compression keeps each block's colour.
    blocks([8, 8], 8, [RED, BLUE]).convert("RGB").save(os.path.join(here, "plain.jpg"), quality=95)


if __name__ == "__main__":
    main()
