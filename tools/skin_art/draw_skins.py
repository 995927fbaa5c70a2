#!/usr/bin/python3
"""Draws the installer's skin images and writes the skin XML that names them.

Every picture is flat art made of rounded rectangles, circles and polygons,
drawn at four times its size and scaled down for smooth edges. One accent
colour, white panels, grey text, 4 px corner radii.

Writes, under the resource folder (default: resources/skin of the repository):
  png/<id>.png   one image per resource id, optimised with optipng when present
  skins.xml      the skin XML (resource 10000)
  SKINS.md       the catalogue of skins for layout authors

The build uses the written files; it never runs this script.
Usage: /usr/bin/python3 tools/skin_art/draw_skins.py [--out DIR] [--no-optipng]
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402  (drawing helpers and palette)
from art import S, canvas, finish, rrect, C  # noqa: E402


# ---------------------------------------------------------------------------
# Title-bar buttons: 4 frames of 20x20 (normal, hover, pushed, disabled).

def title_button(kind):
    frames = []
    looks = [(None, C.icon), (C.hover_bg, C.text_dark), (C.push_bg, C.text_dark),
             (None, C.disabled)]
    for bg, fg in looks:
        img, d = canvas(20, 20)
        if bg:
            rrect(d, (0, 0, 20, 20), 4, bg)
        w = 1.4 * S
        if kind == "close":
            d.line([(6 * S, 6 * S), (14 * S, 14 * S)], fill=fg, width=int(w))
            d.line([(14 * S, 6 * S), (6 * S, 14 * S)], fill=fg, width=int(w))
        else:
            d.rectangle([5.5 * S, 9.3 * S, 14.5 * S, 10.7 * S], fill=fg)
        frames.append(finish(img))
    return art.strip(frames)


# ---------------------------------------------------------------------------
# Push buttons: 4 frames of 16x36, stretched as nine parts by margins of 6.

def push_button(primary):
    frames = []
    if primary:
        looks = [(C.accent, None), (C.accent_hover, None), (C.accent_push, None),
                 (C.accent_pale, None)]
    else:
        looks = [(C.white, C.border), (C.white, C.accent), (C.accent_tint, C.accent),
                 (C.panel, C.border_light)]
    for fill, line in looks:
        img, d = canvas(16, 36)
        if line:
            rrect(d, (0, 0, 16, 36), 4, line)
            rrect(d, (1, 1, 15, 35), 3, fill)
        else:
            rrect(d, (0, 0, 16, 36), 4, fill)
        frames.append(finish(img))
    return art.strip(frames)


# ---------------------------------------------------------------------------
# Check box: 4 frames of 16x16 each, unchecked and checked.

def check_box(checked):
    frames = []
    for state in range(4):
        img, d = canvas(16, 16)
        if checked:
            fill = [C.accent, C.accent_hover, C.accent_push, C.accent_pale][state]
            rrect(d, (0, 0, 16, 16), 3, fill)
            d.line([(3.6 * S, 8.2 * S), (6.6 * S, 11.2 * S), (12.4 * S, 4.9 * S)],
                   fill=C.white, width=int(1.8 * S), joint="curve")
        else:
            line = [C.border, C.accent, C.accent, C.border_light][state]
            inner = [C.white, C.white, C.accent_tint, C.panel][state]
            rrect(d, (0, 0, 16, 16), 3, line)
            rrect(d, (1, 1, 15, 15), 2, inner)
        frames.append(finish(img))
    return art.strip(frames)


def chevron_down():
    img, d = canvas(12, 12)
    d.line([(2.5 * S, 4.2 * S), (6 * S, 7.7 * S), (9.5 * S, 4.2 * S)], fill=C.icon,
           width=int(1.5 * S), joint="curve")
    return finish(img)


# ---------------------------------------------------------------------------
# Progress pieces.

def bar_piece(colour, width=8, height=4):
    img, d = canvas(width, height)
    rrect(d, (0, 0, width, height), height / 2, colour)
    return finish(img)


def progress_marker():
    """Glowing head of the progress bar: a streak fading in from the left that
    ends at the right edge, vertically centred on the bar."""
    w, h = 76, 28
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    cy = h / 2 - 0.5
    for x in range(w):
        t = x / (w - 1)
        for y in range(h):
            dy = abs(y - cy)
            # Streak: thin core along the bar, brighter to the right.
            core = max(0.0, 1.0 - dy / 2.2) * t ** 2
            # Halo around the head at the right end.
            dist = math.hypot((w - 8 - x) * 0.9, dy)
            halo = max(0.0, 1.0 - dist / 13.0) ** 1.6 * 0.55
            a = min(1.0, core + halo)
            if a > 0.01:
                px[x, y] = C.accent[:3] + (int(a * 255),)
    d = ImageDraw.Draw(img)
    d.ellipse([w - 12, cy - 3.5, w - 5, cy + 3.5], fill=C.white)
    d.ellipse([w - 11, cy - 2.5, w - 6, cy + 2.5], fill=C.accent)
    return img


# ---------------------------------------------------------------------------
# Shadows and panels.

def shadow(size, blur, alpha):
    """A square of 2*size+2 pixels holding the soft edge of a drop shadow
    around a transparent centre; drawn as nine parts, centre left empty."""
    n = 2 * size + 2
    # Blur around a window of some size, then keep its corners and one
    # column and row of each edge.
    inner = 40
    big_n = 2 * size + inner
    big = Image.new("L", (big_n, big_n), 0)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle([size, size + 1, size + inner - 1, size + inner], radius=4, fill=alpha)
    big = big.filter(ImageFilter.GaussianBlur(blur))
    # The window covers the centre; keep it clear so nothing shows through.
    d = ImageDraw.Draw(big)
    d.rectangle([size, size, size + inner - 1, size + inner - 1], fill=0)
    half = size + 1
    mask = Image.new("L", (n, n), 0)
    for ox, bx in ((0, 0), (n - half, big_n - half)):
        for oy, by in ((0, 0), (n - half, big_n - half)):
            mask.paste(big.crop((bx, by, bx + half, by + half)), (ox, oy))
    # The two middle rows and columns are what the painter stretches along the
    # edges; both take the profile from the middle of each blurred edge, so a
    # side looks the same from end to end (the corners alone differ, the
    # shadow being dropped by one pixel).
    mid = big_n // 2
    for row in (size, size + 1):
        mask.paste(big.crop((0, mid, half, mid + 1)), (0, row))
        mask.paste(big.crop((big_n - half, mid, big_n, mid + 1)), (n - half, row))
    for col in (size, size + 1):
        mask.paste(big.crop((mid, 0, mid + 1, half)), (col, 0))
        mask.paste(big.crop((mid, big_n - half, mid + 1, big_n)), (col, n - half))
    img = Image.new("RGBA", (n, n), (20, 34, 60, 0))
    img.putalpha(mask)
    return img


def panel(fill, line, size=12, radius=4):
    img, d = canvas(size, size)
    if line:
        rrect(d, (0, 0, size, size), radius, line)
        rrect(d, (1, 1, size - 1, size - 1), radius - 1, fill)
    else:
        rrect(d, (0, 0, size, size), radius, fill)
    return finish(img)


def scroll_piece(colour):
    img, d = canvas(6, 20)
    rrect(d, (0, 0, 6, 20), 3, colour)
    return finish(img)


# ---------------------------------------------------------------------------
# Pointer animation of the retry dialog: 34 frames of 40x40.

POINTER_FRAMES = 34
POINTER_SIZE = 40
POINTER_FIRST_ID = 100


def pointer_frames():
    frames = []
    for k in range(POINTER_FRAMES):
        t = k / (POINTER_FRAMES - 1)
        press = (1 - math.cos(2 * math.pi * t)) / 2  # 0 -> 1 -> 0
        frames.append(art.pointer(POINTER_SIZE, press))
    return frames


# ---------------------------------------------------------------------------
# Message box icons: question, information, warning, error; 40x40 frames.

def message_icons():
    return art.strip([art.badge(40, kind) for kind in ("question", "info", "warning", "error")])


# ---------------------------------------------------------------------------
# The table: resource id, file stem, picture, skins that use it.
#
# Each skin entry: (name, attributes). Attributes are written in order.

def build_table():
    t = []

    def add(rid, stem, picture, skins, quantize=0):
        t.append((rid, stem, picture, skins, quantize))

    add(3, "close_20", title_button("close"), [("close_20", {"subwidth": 20})])
    add(4, "minimize_20", title_button("min"), [("minimize_20", {"subwidth": 20})])
    nine = {"subwidth": 16, "margin_left": 6, "margin_right": 6, "margin_top": 6,
            "margin_bottom": 6}
    add(5, "btn_primary", push_button(True), [("btn_primary", nine)])
    add(6, "btn_secondary", push_button(False), [("btn_secondary", nine)])
    add(7, "checkbox", check_box(False), [("cmn_checkbox", {"subwidth": 16})])
    add(8, "checkbox_check", check_box(True), [("cmn_checkbox_check", {"subwidth": 16})])
    # One arrow; the upward one is the same picture turned over (flip type 6).
    add(9, "expand_arrow", chevron_down(),
        [("expand_arrow_down", {}), ("expand_arrow_up", {"fliptype": 6})])
    bar_margins = {"margin_left": 2, "margin_right": 2}
    add(10, "progress_track", bar_piece(C.track), [("progress_track", bar_margins)])
    add(11, "progress_value", bar_piece(C.accent), [("progress_value", bar_margins)])
    add(12, "progress_marker", progress_marker(), [("progress_marker", {})], quantize=96)
    add(13, "mainbg_banner0", art.banner(680, 224, "start"), [("mainbg_banner0", {})], 48)
    add(14, "mainbg_banner1", art.banner(680, 224, "download"), [("mainbg_banner1", {})], 48)
    add(15, "mainbg_banner2", art.banner(680, 224, "install"), [("mainbg_banner2", {})], 48)
    add(16, "mainbg_error_new", art.banner(680, 224, "error"), [("mainbg_error_new", {})], 48)
    add(17, "askagree_banner", art.banner(480, 120, "privacy"), [("askagree_banner", {})], 48)
    # One image per frame, so that each frame skin reports its own size.
    for k, frame in enumerate(pointer_frames()):
        add(POINTER_FIRST_ID + k, "retry_dlg_point_%d" % k, frame,
            [("retry_dlg_point_pic_%d" % k, {})], quantize=64)
    add(19, "retry_dlg_prompt", art.prompt_picture(240, 120), [("retry_dlg_prompt", {})], 48)
    add(20, "msg_box_icons", message_icons(), [("lite_msg_box_icons", {"subwidth": 40})], 96)
    shadow_margins = {"margin_left": 13, "margin_right": 13, "margin_top": 13,
                      "margin_bottom": 13}
    add(21, "new_cmn_shadow", shadow(12, 4, 200), [("new_cmn_shadow", shadow_margins)])
    add(22, "dlg_shadow", shadow(4, 1.5, 150),
        [("dlg_shadow", {"margin_left": 5, "margin_right": 5, "margin_top": 5,
                         "margin_bottom": 5})])
    panel_margins = {"margin_left": 5, "margin_right": 5, "margin_top": 5, "margin_bottom": 5}
    add(23, "panel_white", panel(C.white, C.border_light), [("panel_white_r4", panel_margins)])
    add(24, "edit_frame", art.strip([panel(C.white, C.border), panel(C.white, C.accent)]),
        [("edit_frame", dict(panel_margins, subwidth=12))])
    add(25, "scroll_bar", scroll_piece(C.scroll_thumb),
        [("vx_scroll_bar", {"margin_top": 3, "margin_bottom": 3})])
    add(26, "scroll_bg", scroll_piece(C.scroll_track),
        [("vx_scroll_bg", {"margin_top": 3, "margin_bottom": 3})])
    add(27, "logo_24", art.logo(24), [("logo_24", {})])
    return t


# Pictures that blur when a scaled screen stretches them: thin strokes and
# small rounded corners. They are drawn again at each rate from the same
# shapes; the banners and the other large flat pictures stretch well enough.
SCALED_RATES = (1.25, 1.5, 2.0)
SCALED = {
    3: lambda: title_button("close"),
    4: lambda: title_button("min"),
    5: lambda: push_button(True),
    6: lambda: push_button(False),
    9: chevron_down,
    10: lambda: bar_piece(C.track),
    11: lambda: bar_piece(C.accent),
    20: message_icons,
    27: lambda: art.logo(24),
}


def write_scaled(out, optipng):
    """png<rate x 100>/<id>.png: resource type PNG125, PNG150, PNG200."""
    total = 0
    for rate in SCALED_RATES:
        folder = os.path.join(out, "png%d" % round(rate * 100))
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.endswith(".png"):
                os.remove(os.path.join(folder, old))
        art.RATE = rate
        try:
            for rid, draw in sorted(SCALED.items()):
                path = os.path.join(folder, "%d.png" % rid)
                save_png(draw(), path, 0, optipng)
                total += os.path.getsize(path)
        finally:
            art.RATE = 1.0
    print("scaled drawings at %s: %d images, %d bytes" % (
        ", ".join(str(r) for r in SCALED_RATES), len(SCALED) * len(SCALED_RATES), total))


def write_xml(path, table):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Written by tools/skin_art/draw_skins.py; edit the script, not this file. -->",
             "<skins>"]
    for rid, stem, _, skins, _ in table:
        for name, attrs in skins:
            extra = "".join(' %s="%d"' % (k, v) for k, v in attrs.items())
            lines.append('  <png name="%s" src="%d"%s/>' % (name, rid, extra))
    lines.append("</skins>")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


NOTES = {
    "close_20": "title-bar close: frames normal, hover, pushed, disabled",
    "minimize_20": "title-bar minimise: frames as close_20",
    "btn_primary": "accent push button, nine parts, frames normal, hover, pushed, disabled",
    "btn_secondary": "white outlined push button, nine parts, frames as btn_primary",
    "cmn_checkbox": "check box, unchecked: frames normal, hover, pushed, disabled",
    "cmn_checkbox_check": "check box, checked: frames as cmn_checkbox",
    "expand_arrow_down": "settings toggle arrow, collapsed",
    "expand_arrow_up": "settings toggle arrow, expanded (same image turned over)",
    "progress_track": "progress bar track, three parts",
    "progress_value": "progress bar value, three parts",
    "progress_marker": "glowing head of the progress bar; right edge at the bar's end",
    "mainbg_banner0": "main window banner, start page",
    "mainbg_banner1": "main window banner during install (first of two)",
    "mainbg_banner2": "main window banner during install (second of two)",
    "mainbg_error_new": "main window banner, failure page",
    "askagree_banner": "offer dialog banner",
    "retry_dlg_point_pic_%d": "retry dialog pointer animation, one image per frame; "
                              "the pointer's tip rests near the top-left corner",
    "retry_dlg_prompt": "retry dialog picture of the permission prompt",
    "lite_msg_box_icons": "message box icons: question, information, warning, error",
    "new_cmn_shadow": "drop shadow of size 12, nine parts, centre empty",
    "dlg_shadow": "default drop shadow (size 4), eight border pieces",
    "panel_white_r4": "white panel with a light border and 4 px corners, nine parts",
    "edit_frame": "frame around the install folder edit: normal, focused",
    "vx_scroll_bar": "list scroll bar thumb, three parts vertically",
    "vx_scroll_bg": "list scroll bar track, three parts vertically",
    "logo_24": "product mark for title bars",
}


def write_catalogue(path, table):
    lines = ["# Skin catalogue", "",
             "Written by tools/skin_art/draw_skins.py with skins.xml; every skin is a `png` skin.",
             "", "| Skin | Image id | Size | Frames | Use |", "|---|---|---|---|---|"]
    for rid, _, picture, skins, _ in table:
        for name, attrs in skins:
            if re.match(r"retry_dlg_point_pic_[1-9]", name):
                continue
            key = re.sub(r"_0$", "_%d", name) if name.startswith("retry_dlg_point") else name
            if key != name:
                rid = "%d … %d" % (POINTER_FIRST_ID, POINTER_FIRST_ID + POINTER_FRAMES - 1)
            sub = attrs.get("subwidth", 0)
            frames = picture.width // sub if sub else 1
            size = "%dx%d" % (sub or picture.width, picture.height)
            label = key.replace("%d", "0 … %d" % (POINTER_FRAMES - 1))
            lines.append("| `%s` | %s | %s | %d | %s |" % (label, rid, size, frames, NOTES[key]))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def save_png(img, path, quantize, optipng):
    if quantize:
        img = art.to_palette(img, quantize)
    img.save(path, optimize=True)
    if optipng:
        subprocess.run([optipng, "-o7", "-strip", "all", "-quiet", path], check=True)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "resources", "skin"))
    ap.add_argument("--no-optipng", action="store_true")
    args = ap.parse_args()

    optipng = None if args.no_optipng else shutil.which("optipng")
    png_dir = os.path.join(args.out, "png")
    os.makedirs(png_dir, exist_ok=True)
    for old in os.listdir(png_dir):
        if old.endswith(".png"):
            os.remove(os.path.join(png_dir, old))

    table = build_table()
    total = 0
    for rid, stem, picture, _, quantize in table:
        path = os.path.join(png_dir, "%d.png" % rid)
        save_png(picture, path, quantize, optipng)
        size = os.path.getsize(path)
        total += size
        print("%5d  %-18s %4dx%-4d %6d bytes" % (rid, stem, picture.width, picture.height, size))
    write_scaled(args.out, optipng)
    write_xml(os.path.join(args.out, "skins.xml"), table)
    write_catalogue(os.path.join(args.out, "SKINS.md"), table)
    print("%d images, %d bytes%s" % (len(table), total, "" if optipng else " (optipng not run)"))


if __name__ == "__main__":
    main()
