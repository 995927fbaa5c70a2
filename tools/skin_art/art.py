"""Palette and drawing helpers of the skin images (see draw_skins.py)."""

import math

from PIL import Image, ImageDraw

# Supersampling factor: shapes are drawn this many times larger, then reduced.
S = 4
# Display rate the pictures are reduced to (1.0: the embedded images; 1.25,
# 1.5, 2.0: the drawings for scaled screens, from the same shapes).
RATE = 1.0


class C:
    """The palette: one accent blue, white panels, greys."""
    accent = (51, 112, 252, 255)
    accent_hover = (82, 135, 253, 255)
    accent_push = (37, 88, 208, 255)
    accent_pale = (185, 204, 247, 255)
    accent_tint = (235, 241, 255, 255)
    accent_soft = (214, 227, 255, 255)
    white = (255, 255, 255, 255)
    panel = (246, 248, 250, 255)
    border = (214, 219, 225, 255)
    border_light = (229, 233, 238, 255)
    text_dark = (51, 56, 61, 255)
    text_grey = (111, 117, 123, 255)
    line_grey = (222, 226, 232, 255)
    icon = (120, 126, 133, 255)
    disabled = (190, 195, 200, 255)
    hover_bg = (30, 40, 60, 28)
    push_bg = (30, 40, 60, 52)
    track = (226, 231, 238, 255)
    scroll_thumb = (200, 206, 214, 255)
    scroll_track = (240, 242, 245, 255)
    warning = (245, 166, 35, 255)
    error = (232, 84, 84, 255)
    error_tint = (253, 240, 240, 255)
    error_soft = (250, 222, 222, 255)
    success = (46, 184, 114, 255)
    banner_bg = (242, 246, 255, 255)
    banner_deco = (229, 237, 255, 255)
    banner_grey = (245, 246, 248, 255)
    banner_grey_deco = (235, 237, 241, 255)


def canvas(w, h, bg=(0, 0, 0, 0)):
    img = Image.new("RGBA", (w * S, h * S), bg)
    return img, ImageDraw.Draw(img)


def finish(img):
    """Reduces a supersampled picture; averaging in premultiplied form keeps
    transparent edges free of dark fringes."""
    w, h = round(img.width * RATE / S), round(img.height * RATE / S)
    return img.convert("RGBa").resize((w, h), Image.Resampling.BOX).convert("RGBA")


def rrect(d, box, r, fill):
    x0, y0, x1, y1 = box
    d.rounded_rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], radius=r * S, fill=fill)


def circle(d, cx, cy, r, fill):
    d.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S - 1, (cy + r) * S - 1], fill=fill)


def line(d, points, width, fill):
    d.line([(x * S, y * S) for x, y in points], fill=fill, width=int(width * S), joint="curve")
    # Round caps.
    for x, y in (points[0], points[-1]):
        circle(d, x, y, width / 2, fill)


def strip(frames):
    w = sum(f.width for f in frames)
    out = Image.new("RGBA", (w, frames[0].height), (0, 0, 0, 0))
    x = 0
    for f in frames:
        out.paste(f, (x, 0))
        x += f.width
    return out


def to_palette(img, colours):
    """Flat art reads well in a few dozen colours; no dithering keeps flat
    areas flat (and small)."""
    if img.getextrema()[3][0] == 255:
        return img.convert("RGB").quantize(colours, method=Image.Quantize.MEDIANCUT,
                                           dither=Image.Dither.NONE)
    return img.quantize(colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)


# ---------------------------------------------------------------------------
# Glyphs built from strokes, so that no font is needed.

def glyph(d, kind, cx, cy, r, fill):
    """A white sign centred at (cx, cy) inside a badge of radius r."""
    w = r * 0.2
    if kind == "question":
        # Hook of the question mark: an arc, then a short stem, then the dot.
        box = [(cx - r * 0.34) * S, (cy - r * 0.56) * S, (cx + r * 0.34) * S, (cy + r * 0.12) * S]
        d.arc(box, 190, 400, fill=fill, width=int(w * S))
        ex = cx + r * 0.34 * math.cos(math.radians(40))
        ey = cy - r * 0.22 + r * 0.34 * math.sin(math.radians(40))
        line(d, [(ex, ey), (cx, cy + r * 0.12), (cx, cy + r * 0.2)], w, fill)
        circle(d, cx, cy + r * 0.48, w * 0.65, fill)
    elif kind == "info":
        circle(d, cx, cy - r * 0.42, w * 0.65, fill)
        line(d, [(cx, cy - r * 0.12), (cx, cy + r * 0.5)], w, fill)
    elif kind == "warning":
        line(d, [(cx, cy - r * 0.4), (cx, cy + r * 0.12)], w, fill)
        circle(d, cx, cy + r * 0.42, w * 0.65, fill)
    elif kind == "error":
        k = r * 0.3
        line(d, [(cx - k, cy - k), (cx + k, cy + k)], w, fill)
        line(d, [(cx + k, cy - k), (cx - k, cy + k)], w, fill)
    elif kind == "check":
        line(d, [(cx - r * 0.36, cy + r * 0.02), (cx - r * 0.08, cy + r * 0.3),
                 (cx + r * 0.38, cy - r * 0.26)], w, fill)
    elif kind == "down":
        line(d, [(cx, cy - r * 0.42), (cx, cy + r * 0.3)], w, fill)
        line(d, [(cx - r * 0.3, cy + r * 0.02), (cx, cy + r * 0.32), (cx + r * 0.3, cy + r * 0.02)],
             w, fill)


def badge(size, kind):
    img, d = canvas(size, size)
    c = size / 2
    if kind == "warning":
        # Rounded triangle: a thick stroke around a filled triangle.
        pts = [(c, size * 0.1), (size * 0.94, size * 0.88), (size * 0.06, size * 0.88)]
        d.polygon([(x * S, y * S) for x, y in pts], fill=C.warning)
        line(d, pts + [pts[0]], size * 0.1, C.warning)
        glyph(d, "warning", c, size * 0.58, size * 0.36, C.white)
    else:
        colour = {"question": C.accent, "info": C.accent, "error": C.error}[kind]
        circle(d, c, c, size * 0.46, colour)
        glyph(d, kind, c, c, size * 0.46, C.white)
    return finish(img)


def shield(d, cx, cy, h, fill):
    w = h * 0.82
    top = cy - h / 2
    pts = [(cx, top), (cx + w / 2, top + h * 0.14), (cx + w / 2, top + h * 0.48),
           (cx, top + h), (cx - w / 2, top + h * 0.48), (cx - w / 2, top + h * 0.14)]
    d.polygon([(x * S, y * S) for x, y in pts], fill=fill)
    line(d, pts + [pts[0]], h * 0.06, fill)


def document(d, x, y, w, h, accent, lines=4, paper=C.white, shade=C.accent_soft):
    """A page with a folded corner, a coloured tag and a few text lines."""
    fold = w * 0.24
    rrect(d, (x + 6, y + 8, x + w + 6, y + h + 8), 6, shade)
    d.polygon([(x * S, y * S), ((x + w - fold) * S, y * S), ((x + w) * S, (y + fold) * S),
               ((x + w) * S, (y + h) * S), (x * S, (y + h) * S)], fill=paper)
    rrect(d, (x, y, x + 12, y + h), 6, paper)  # rounded left corners
    d.polygon([((x + w - fold) * S, y * S), ((x + w) * S, (y + fold) * S),
               ((x + w - fold) * S, (y + fold) * S)], fill=C.line_grey)
    rrect(d, (x + w * 0.14, y + h * 0.16, x + w * 0.5, y + h * 0.16 + 8), 4, accent)
    for i in range(lines):
        ly = y + h * 0.36 + i * h * 0.12
        right = x + w * (0.86 if i % 3 != 2 else 0.6)
        rrect(d, (x + w * 0.14, ly, right, ly + 6), 3, C.line_grey)


def banner(w, h, kind):
    """A flat header picture: plain on the left for the window's own text,
    an illustration on the right."""
    error = kind == "error"
    bg = C.banner_grey if error else C.banner_bg
    deco = C.banner_grey_deco if error else C.banner_deco
    img, d = canvas(w, h, bg)
    scale = h / 224.0
    # Large soft circles behind the illustration.
    circle(d, w - 150 * scale, h * 0.55, 118 * scale, deco)
    circle(d, w - 40 * scale, h * 0.1, 54 * scale, deco)
    circle(d, w * 0.42, h * 1.02, 40 * scale, deco)
    # Small accent dots.
    dot = C.error_soft if error else C.accent_pale
    for fx, fy, r in ((0.55, 0.22, 4), (0.6, 0.78, 3), (0.93, 0.72, 5), (0.7, 0.12, 3)):
        circle(d, w * fx, h * fy, r * scale, dot)
    dw, dh = 118 * scale, 150 * scale
    dx, dy = w - 220 * scale, (h - dh) / 2 - 4 * scale
    tag = C.error if error else C.accent
    document(d, dx, dy, dw, dh, tag, shade=C.border_light if error else C.accent_soft)
    bx, by, br = dx + dw * 0.98, dy + dh * 0.82, 30 * scale
    if kind == "privacy":
        circle(d, bx, by, br + 5 * scale, C.white)
        shield(d, bx, by, br * 1.5, C.accent)
        glyph(d, "check", bx, by - br * 0.05, br * 0.72, C.white)
    else:
        circle(d, bx, by, br + 5 * scale, C.white)
        colour = {"start": C.accent, "download": C.accent, "install": C.success,
                  "error": C.error}[kind]
        circle(d, bx, by, br, colour)
        if kind == "download":
            # A ring three quarters full around the arrow.
            d.arc([(bx - br * 0.72) * S, (by - br * 0.72) * S, (bx + br * 0.72) * S,
                   (by + br * 0.72) * S], -90, 180, fill=C.white, width=int(br * 0.14 * S))
            glyph(d, "down", bx, by, br * 0.62, C.white)
        else:
            sign = {"start": "down", "install": "check", "error": "error"}[kind]
            glyph(d, sign if kind != "error" else "warning", bx, by, br, C.white)
    return finish(img)


def pointer(size, press):
    """An arrow pointer that moves towards its tip as press goes to 1, with a
    ripple at the tip while it presses. The tip is the frame's top-left area."""
    img, d = canvas(size, size)
    tip = 5 + (1 - press) * 10
    if press > 0.6:
        a = int(255 * (press - 0.6) / 0.4 * 0.5)
        r = 3 + (press - 0.6) / 0.4 * 6
        d.ellipse([(5 - r) * S, (5 - r) * S, (5 + r) * S, (5 + r) * S],
                  outline=C.accent[:3] + (a,), width=int(1.2 * S))
    shape = [(0, 0), (0, 17), (4.3, 13), (7.2, 19.4), (10, 18.2), (7.2, 12), (12.6, 12)]
    k = 1.45
    pts = [((tip + x * k) * S, (tip + y * k) * S) for x, y in shape]
    # White outline by drawing a widened copy first.
    d.polygon(pts, fill=C.white)
    d.line(pts + [pts[0]], fill=C.white, width=int(2.4 * S), joint="curve")
    inner = [((tip + x * k * 0.9 + 0.6) * S, (tip + y * k * 0.9 + 0.9) * S) for x, y in shape]
    d.polygon(inner, fill=C.accent)
    return finish(img)


def prompt_picture(w, h):
    """A small stand-in for the system's permission prompt: a card with a
    shield, a few text lines and two buttons, the first one highlighted."""
    img, d = canvas(w, h)
    rrect(d, (0, 0, w, h), 4, C.border)
    rrect(d, (1, 1, w - 1, h - 1), 3, C.white)
    rrect(d, (1, 1, w - 1, 26), 3, C.panel)
    d.rectangle([1 * S, 20 * S, (w - 1) * S - 1, 26 * S - 1], fill=C.panel)
    shield(d, 18, 13.5, 13, C.accent)
    rrect(d, (32, 10, 110, 17), 3, C.line_grey)
    for i, right in enumerate((w - 24, w - 60)):
        rrect(d, (16, 40 + i * 14, right, 46 + i * 14), 3, C.line_grey)
    bw, bh = 62, 24
    by = h - bh - 12
    rrect(d, (w - 2 * bw - 22, by, w - bw - 22, by + bh), 4, C.accent)
    rrect(d, (w - bw - 12, by, w - 12, by + bh), 4, C.border)
    rrect(d, (w - bw - 11, by + 1, w - 13, by + bh - 1), 3, C.white)
    rrect(d, (w - 2 * bw - 6, by + 9, w - bw - 38, by + 15), 3, C.white)
    rrect(d, (w - bw + 4, by + 9, w - 28, by + 15), 3, C.line_grey)
    return finish(img)


def logo(size):
    img, d = canvas(size, size)
    rrect(d, (0, 0, size, size), size * 0.22, C.accent)
    x0, y0, x1, y1 = size * 0.28, size * 0.2, size * 0.72, size * 0.8
    fold = size * 0.14
    d.polygon([(x0 * S, y0 * S), ((x1 - fold) * S, y0 * S), (x1 * S, (y0 + fold) * S),
               (x1 * S, y1 * S), (x0 * S, y1 * S)], fill=C.white)
    for i in range(3):
        y = size * (0.44 + i * 0.11)
        rrect(d, (x0 + size * 0.08, y, x1 - size * 0.08, y + size * 0.05), size * 0.02, C.accent_pale)
    return finish(img)
