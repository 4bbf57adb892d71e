"""Every UI sprite of the game as an SVG document.

A sprite is (name, width, height, svg, border). border = [left, bottom, right, top] in pixels
for 9-slice stretching, or all zero. Most icons are drawn in a 100 x 100 design box and scaled
to their pixel size by the viewBox.
"""

import math

from svgkit import (darken, lighten, mix, doc, lin, rad, rect, circle, ellipse, path, poly, polyline, group,
                    star_points, gear_path, rounded_poly_path, drop_shadow_filter, blur_filter)
from pencil import pencil_body


class Sprite:
    def __init__(self, name, w, h, svg, border=(0, 0, 0, 0)):
        self.name = name
        self.w = w
        self.h = h
        self.svg = svg
        self.border = list(border)


# ---------------------------------------------------------------- palette

GREEN = "#3fcf5e"
YELLOW = "#ffc629"
BLUE = "#3aa0f5"
RED = "#ff5257"
GREY = "#aab3c2"
PURPLE = "#9a66ff"
ORANGE = "#ff9633"
PINK = "#ff6fae"
CYAN = "#35d7f0"
INK = "#2b2f4a"
GOLD = "#ffc42e"
WOOD = "#c9793a"

BUTTON_COLOURS = {"green": GREEN, "yellow": YELLOW, "blue": BLUE, "red": RED, "grey": GREY,
                  "purple": PURPLE, "orange": ORANGE}

CLASSIC = {"body": "#ffc531", "tip": "#3b3c48", "wood": "#f4d3a0", "pattern": "none"}


def icon(name, size, body, defs="", w=None, h=None, vw=100, vh=100):
    w = size if w is None else w
    h = size if h is None else h
    return Sprite(name, w, h, doc(w, h, body, defs, vw, vh))


# ---------------------------------------------------------------- shared pieces

def face(x, y, w, h, r, col, lip, ids, outline=True, gloss=True):
    """A raised rounded shape: darker lip underneath, gradient face, gloss band on top."""
    d = lin(ids + "f", [(0, lighten(col, 0.28)), (0.55, col), (1, darken(col, 0.04))])
    d += lin(ids + "g", [(0, "#ffffff", 0.65), (1, "#ffffff", 0.08)])
    lipc = darken(col, 0.28)
    s = rect(x, y + lip, w, h - lip, r, fill=lipc)
    s += rect(x, y, w, h - lip, r, fill="url(#%sf)" % ids)
    if gloss:
        gh = min((h - lip) * 0.38, r * 1.1)
        s += rect(x + r * 0.45, y + lip * 0.5 + 2, w - r * 0.9, gh, min(r * 0.6, gh / 2), fill="url(#%sg)" % ids)
    if outline:
        s += rect(x, y, w, h, r, fill="none", stroke=darken(col, 0.38), stroke_width=max(2, lip * 0.4),
                  stroke_opacity=0.55)
    return d, s


def badge_button(name, size, col, glyph, glyph_defs=""):
    """Square rounded icon button with a white glyph (glyph in a 100-box, centred on 50,46)."""
    d, s = face(4, 4, 92, 92, 26, col, 8, "b")
    d += drop_shadow_filter("gs", dy=2.5, sd=1.2, opacity=0.30, colour=darken(col, 0.6))
    s += group(glyph, filter="url(#gs)")
    return icon(name, size, s, d + glyph_defs)


def round_button(name, size, col, glyph, glyph_defs=""):
    d = lin("rf", [(0, lighten(col, 0.30)), (0.6, col), (1, darken(col, 0.05))])
    d += drop_shadow_filter("gs", dy=2.5, sd=1.2, opacity=0.30, colour=darken(col, 0.6))
    s = circle(50, 53, 44, fill=darken(col, 0.3))
    s += circle(50, 48, 44, fill="url(#rf)")
    s += ellipse(50, 28, 28, 14, fill="#ffffff", fill_opacity=0.35)
    s += circle(50, 50.5, 46, fill="none", stroke=darken(col, 0.4), stroke_width=3, stroke_opacity=0.5)
    s += group(glyph, filter="url(#gs)")
    return icon(name, size, s, d + glyph_defs)


def slash(col="#ff4b55"):
    return (path("M24,22 L78,74", stroke="#ffffff", stroke_width=15, stroke_linecap="round")
            + path("M24,22 L78,74", stroke=col, stroke_width=8, stroke_linecap="round"))


def gem(cx, cy, s, ids, palette=None):
    """Faceted brilliant-cut gem, s = width; returns (defs, svg)."""
    p = palette or ["#e9fdff", "#9ff1ff", "#51d8f5", "#26aee8", "#1683d6", "#0f62b4"]
    k = s / 80.0

    def P(x, y):
        return (cx + (x - 40) * k, cy + (y - 38) * k)

    G0, G1, G2, G3, G4 = P(0, 26), P(20, 26), P(40, 26), P(60, 26), P(80, 26)
    T0, T1, T2 = P(18, 8), P(40, 8), P(62, 8)
    C = P(40, 74)
    facets = [
        ((G0, T0, G1), p[1]), ((T0, G2, G1), p[0]), ((T0, T2, G2), p[1]), ((T2, G3, G2), p[2]),
        ((T2, G4, G3), p[3]),
        ((G0, G1, C), p[2]), ((G1, G2, C), p[1]), ((G2, G3, C), p[3]), ((G3, G4, C), p[4]),
    ]
    out = ""
    for pts, col in facets:
        out += poly(pts, fill=col, stroke=col, stroke_width=0.6 * k, stroke_linejoin="round")
    outline_pts = [G0, T0, T2, G4, C]
    out += poly(outline_pts, fill="none", stroke=p[5], stroke_width=4.2 * k, stroke_linejoin="round")
    out += path("M%g,%g L%g,%g" % (G0 + G4), stroke=p[5], stroke_width=1.8 * k, stroke_opacity=0.45)
    # glints
    gx, gy = P(22, 14)
    out += poly([P(24, 12), P(31, 12), P(22, 22)], fill="#ffffff", fill_opacity=0.9)
    out += poly([P(30, 30), P(36, 30), P(38, 54)], fill="#ffffff", fill_opacity=0.55)
    return "", out


def sparkle(cx, cy, r, col="#ffffff", op=1.0):
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.22
        a = math.radians(-90 + i * 45)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, fill=col, fill_opacity=op, stroke_linejoin="round")


def star_shape(cx, cy, r, fill, stroke, ids, sw=4):
    pts = star_points(cx, cy, r, r * 0.5)
    d = lin(ids, [(0, lighten(fill, 0.35)), (0.6, fill), (1, darken(fill, 0.08))])
    s = path(rounded_poly_path(pts, r * 0.09), fill="url(#%s)" % ids, stroke=stroke, stroke_width=sw,
             stroke_linejoin="round")
    inner = star_points(cx, cy - r * 0.06, r * 0.58, r * 0.29)
    s += path(rounded_poly_path(inner[8:] + inner[:3], 1), fill="none")
    s += ellipse(cx - r * 0.22, cy - r * 0.25, r * 0.16, r * 0.10, fill="#ffffff", fill_opacity=0.6,
                 transform="rotate(-30 %g %g)" % (cx - r * 0.22, cy - r * 0.25))
    return d, s


def check_glyph(sw=13, col="#ffffff"):
    return path("M27,52 L43,67 L74,33", fill="none", stroke=col, stroke_width=sw, stroke_linecap="round",
                stroke_linejoin="round")


def lock_shape(cx, cy, s, col="#ffc42e", ids="lk"):
    k = s / 100.0
    d = lin(ids, [(0, lighten(col, 0.3)), (1, darken(col, 0.12))])
    d += lin(ids + "s", [(0, "#e6ebf2"), (1, "#a9b3c4")])
    line = darken(col, 0.45)
    out = path("M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g L%g,%g" % (
        cx - 22 * k, cy - 4 * k, cx - 22 * k, cy - 20 * k, 22 * k, 22 * k, cx + 22 * k, cy - 20 * k, cx + 22 * k,
        cy - 4 * k), fill="none", stroke="#5b6579", stroke_width=15 * k, stroke_linecap="round")
    out += path("M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g L%g,%g" % (
        cx - 22 * k, cy - 4 * k, cx - 22 * k, cy - 20 * k, 22 * k, 22 * k, cx + 22 * k, cy - 20 * k, cx + 22 * k,
        cy - 4 * k), fill="none", stroke="url(#%ss)" % ids, stroke_width=9 * k, stroke_linecap="round")
    out += rect(cx - 34 * k, cy - 8 * k, 68 * k, 54 * k, 12 * k, fill="url(#%s)" % ids, stroke=line,
                stroke_width=4 * k)
    out += rect(cx - 28 * k, cy - 3 * k, 56 * k, 10 * k, 5 * k, fill="#ffffff", fill_opacity=0.35)
    out += circle(cx, cy + 14 * k, 7 * k, fill=darken(col, 0.55))
    out += rect(cx - 3.5 * k, cy + 16 * k, 7 * k, 16 * k, 3.5 * k, fill=darken(col, 0.55))
    return d, out


def hand_shape(ids="h", skin="#ffd7b5", cuff="#3aa0f5"):
    """A pointing hand (index finger up), in a 100 x 125 box, fingertip near (38, 6)."""
    line = "#6b4a3a"
    d = lin(ids, [(0, lighten(skin, 0.35)), (1, darken(skin, 0.06))], 0, 0, 1, 1)
    hand = ("M30,60 L30,16 C30,4 48,4 48,16 L48,52 "
            "C49,44 64,44 64,54 L64,58 C65,50 80,50 80,60 L80,64 C81,57 95,57 95,68 "
            "L95,88 C95,104 84,114 66,114 L52,114 C40,114 32,108 26,98 "
            "L12,74 C6,64 18,56 26,64 Z")
    s = path(hand, fill="url(#%s)" % ids, stroke=line, stroke_width=4, stroke_linejoin="round")
    s += path("M48,52 L48,66 M64,58 L64,68 M80,64 L80,72", stroke=line, stroke_width=3, stroke_linecap="round",
              stroke_opacity=0.55)
    s += rect(34, 10, 8, 22, 4, fill="#ffffff", fill_opacity=0.45)
    s += rect(40, 112, 52, 13, 4, fill=cuff, stroke=darken(cuff, 0.4), stroke_width=3)
    return d, s


def arrow_path(x1, y1, x2, y2, head=14, width=10):
    ang = math.atan2(y2 - y1, x2 - x1)
    bx = x2 - head * math.cos(ang)
    by = y2 - head * math.sin(ang)
    nx, ny = -math.sin(ang), math.cos(ang)
    pts = [(x1 + nx * width / 2, y1 + ny * width / 2), (bx + nx * width / 2, by + ny * width / 2),
           (bx + nx * head * 0.95, by + ny * head * 0.95), (x2, y2),
           (bx - nx * head * 0.95, by - ny * head * 0.95), (bx - nx * width / 2, by - ny * width / 2),
           (x1 - nx * width / 2, y1 - ny * width / 2)]
    return rounded_poly_path(pts, 2.5)


def chest_shape(ids, body="#d9823b", band="#ffc42e", open_=False, purple=False):
    """Treasure chest in a 100 x 100 box. Returns (defs, svg)."""
    line = darken(body, 0.5)
    d = lin(ids + "b", [(0, lighten(body, 0.15)), (1, darken(body, 0.15))])
    d += lin(ids + "l", [(0, lighten(body, 0.3)), (1, body)])
    d += lin(ids + "g", [(0, lighten(band, 0.4)), (1, darken(band, 0.15))])
    d += rad(ids + "glow", [(0, "#fffbd0", 1), (0.5, "#ffe16b", 0.7), (1, "#ffd23a", 0)])
    s = ellipse(50, 92, 40, 6, fill="#1c2140", fill_opacity=0.18)
    if open_:
        # inner back and lid tilted back
        s += circle(50, 40, 44, fill="url(#%sglow)" % ids)
        s += path("M14,50 L20,22 Q50,12 80,22 L86,50 Z", fill=darken(body, 0.35), stroke=line, stroke_width=3.5,
                  stroke_linejoin="round")
        s += path("M18,36 Q50,26 82,36", stroke=band, stroke_width=5, fill="none")
        s += rect(12, 50, 76, 8, 3, fill=darken(body, 0.5))
        # treasure peeking out
        _, g1 = gem(34, 38, 26, ids + "g1")
        _, g2 = gem(66, 38, 22, ids + "g2", ["#fff0f5", "#ffb3d1", "#ff6fa8", "#e8457f", "#c32766", "#8f1548"])
        coins = ""
        for cx_, cy_ in ((24, 48), (38, 46), (52, 44), (64, 47), (76, 48), (46, 40)):
            coins += ellipse(cx_, cy_, 8, 4.5, fill=GOLD, stroke=darken(GOLD, 0.4), stroke_width=1.8)
        s += coins + g1 + g2
        s += sparkle(28, 22, 7) + sparkle(76, 18, 5) + sparkle(60, 10, 4)
    else:
        s += path("M12,44 L12,34 Q12,14 32,14 L68,14 Q88,14 88,34 L88,44 Z", fill="url(#%sl)" % ids,
                  stroke=line, stroke_width=3.5, stroke_linejoin="round")
        s += rect(16, 18, 68, 6, 3, fill="#ffffff", fill_opacity=0.3)
        s += path("M12,38 L88,38", stroke=band, stroke_width=6)
        s += rect(22, 14, 10, 30, 2, fill="url(#%sg)" % ids, stroke=darken(band, 0.45), stroke_width=2)
        s += rect(68, 14, 10, 30, 2, fill="url(#%sg)" % ids, stroke=darken(band, 0.45), stroke_width=2)
    s += rect(12, 46, 76, 42, 6, fill="url(#%sb)" % ids, stroke=line, stroke_width=3.5)
    if not open_:
        s += rect(10, 42, 80, 8, 3, fill="url(#%sg)" % ids, stroke=darken(band, 0.45), stroke_width=2.5)
    s += rect(22, 46, 10, 42, 2, fill="url(#%sg)" % ids, stroke=darken(band, 0.45), stroke_width=2)
    s += rect(68, 46, 10, 42, 2, fill="url(#%sg)" % ids, stroke=darken(band, 0.45), stroke_width=2)
    s += path("M16,62 L84,62 M16,76 L84,76", stroke=darken(body, 0.35), stroke_width=1.8, stroke_opacity=0.6)
    # lock plate
    s += rect(40, 42, 20, 24, 5, fill="url(#%sg)" % ids, stroke=darken(band, 0.5), stroke_width=2.5)
    s += circle(50, 51, 3.5, fill=darken(band, 0.6))
    s += path("M50,52 L50,59", stroke=darken(band, 0.6), stroke_width=3.5, stroke_linecap="round")
    return d, s


def key_shape(ids, col=GOLD):
    line = darken(col, 0.5)
    d = lin(ids, [(0, lighten(col, 0.35)), (1, darken(col, 0.1))], 0, 0, 1, 1)
    s = circle(32, 34, 20, fill="url(#%s)" % ids, stroke=line, stroke_width=4)
    s += circle(32, 34, 8, fill="#ffffff", fill_opacity=0.9, stroke=line, stroke_width=3)
    shaft = "M46,46 L84,84 L78,90 L72,84 L66,90 L60,84 L64,80 L40,56 Z"
    s += path(shaft, fill="url(#%s)" % ids, stroke=line, stroke_width=4, stroke_linejoin="round")
    s += ellipse(25, 24, 6, 3.5, fill="#ffffff", fill_opacity=0.6, transform="rotate(-40 25 24)")
    return d, s


# ---------------------------------------------------------------- generic (both atlases)

def sprite_white():
    # A small white square; the border lets it stretch to any overlay or bar size.
    return Sprite("white", 16, 16, doc(16, 16, rect(0, 0, 16, 16, fill="#ffffff")), (6, 6, 6, 6))


def sprite_circle():
    return Sprite("circle", 64, 64, doc(64, 64, circle(32, 32, 31.5, fill="#ffffff")))


def sprite_rounded():
    return Sprite("rounded", 64, 64, doc(64, 64, rect(0.5, 0.5, 63, 63, 18, fill="#ffffff")), (24, 24, 24, 24))


def sprite_buttons():
    out = []
    W, H = 120, 128
    for key, col in BUTTON_COLOURS.items():
        d, s = face(3, 3, W - 6, H - 8, 34, col, 10, "k")
        d += blur_filter("sh", 2.5)
        s = rect(5, 10, W - 10, H - 12, 34, fill="#1c2140", fill_opacity=0.22, filter="url(#sh)") + s
        out.append(Sprite("btn_" + key, W, H, doc(W, H, s, d), (44, 50, 44, 50)))
    return out


def sprite_panel():
    S = 200
    d = blur_filter("sh", 7)
    d += lin("pf", [(0, "#ffffff"), (1, "#f4f7fc")])
    s = rect(16, 22, S - 32, S - 34, 40, fill="#1c2140", fill_opacity=0.28, filter="url(#sh)")
    s += rect(14, 14, S - 28, S - 28, 40, fill="#dfe6f1")
    s += rect(14, 14, S - 28, S - 34, 40, fill="url(#pf)")
    return Sprite("panel", S, S, doc(S, S, s, d), (64, 64, 64, 64))


def sprite_panel_header():
    W, H = 160, 96
    d, s = face(4, 4, W - 8, H - 8, 30, BLUE, 10, "h")
    return Sprite("panel_header", W, H, doc(W, H, s, d), (44, 44, 44, 44))


def sprite_cell():
    W = 120
    d = lin("cf", [(0, "#eef3fb"), (1, "#e2e9f5")])
    s = rect(2, 2, W - 4, W - 4, 26, fill="#d3dcec")
    s += rect(2, 2, W - 4, W - 10, 26, fill="url(#cf)")
    s += rect(2, 2, W - 4, W - 4, 26, fill="none", stroke="#c5d0e3", stroke_width=2)
    return Sprite("cell", W, W, doc(W, W, s, d), (36, 36, 36, 36))


def sprite_cell_gold():
    W = 120
    d = lin("cf", [(0, "#fff6cf"), (1, "#ffe69a")])
    s = rect(2, 2, W - 4, W - 4, 26, fill="#f0c350")
    s += rect(2, 2, W - 4, W - 10, 26, fill="url(#cf)")
    s += rect(3, 3, W - 6, W - 6, 25, fill="none", stroke="#f2b92c", stroke_width=3)
    return Sprite("cell_gold", W, W, doc(W, W, s, d), (36, 36, 36, 36))


def sprite_progress():
    W, H = 80, 36
    d = lin("pb", [(0, "#2b2f4a", 0.55), (1, "#2b2f4a", 0.35)])
    s = rect(1, 1, W - 2, H - 2, 17, fill="url(#pb)", stroke="#ffffff", stroke_width=2, stroke_opacity=0.9)
    back = Sprite("progress_back", W, H, doc(W, H, s, d), (18, 17, 18, 17))
    W2, H2 = 72, 28
    d2 = lin("pf", [(0, "#b7f26a"), (0.5, "#5fd43c"), (1, "#34b44a")])
    s2 = rect(0, 0, W2, H2, 14, fill="url(#pf)")
    s2 += rect(8, 4, W2 - 16, 7, 3.5, fill="#ffffff", fill_opacity=0.55)
    fill = Sprite("progress_fill", W2, H2, doc(W2, H2, s2, d2), (14, 13, 14, 13))
    d3 = lin("pf", [(0, "#ffe27a"), (0.5, "#ffc62e"), (1, "#ff9f1c")])
    s3 = rect(0, 0, W2, H2, 14, fill="url(#pf)")
    s3 += rect(8, 4, W2 - 16, 7, 3.5, fill="#ffffff", fill_opacity=0.55)
    fill2 = Sprite("progress_fill_gold", W2, H2, doc(W2, H2, s3, d3), (14, 13, 14, 13))
    return [back, fill, fill2]


def sprite_close():
    g = path("M34,32 L66,64 M66,32 L34,64", stroke="#ffffff", stroke_width=12, stroke_linecap="round")
    return round_button("icon_close", 88, RED, g)


def sprite_toggles():
    out = []
    W, H = 128, 68
    for on in (True, False):
        col = GREEN if on else "#c1c8d4"
        d = lin("t", [(0, darken(col, 0.15)), (1, lighten(col, 0.1))])
        d += lin("k", [(0, "#ffffff"), (1, "#e3e8f0")])
        d += blur_filter("sh", 1.5)
        s = rect(3, 6, W - 6, H - 12, (H - 12) / 2, fill="url(#t)", stroke=darken(col, 0.3), stroke_width=2.5)
        kx = W - 36 if on else 36
        s += circle(kx, H / 2 + 3, 24, fill="#1c2140", fill_opacity=0.3, filter="url(#sh)")
        s += circle(kx, H / 2, 24, fill="url(#k)", stroke="#b7c0cf", stroke_width=2)
        if on:
            s += path("M24,34 L34,44 L50,26", fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round",
                      stroke_linejoin="round")
        else:
            s += path("M80,24 L100,44 M100,24 L80,44", stroke="#ffffff", stroke_width=7, stroke_linecap="round")
        out.append(Sprite("toggle_on" if on else "toggle_off", W, H, doc(W, H, s, d)))
    return out


def glyph_speaker(off=False):
    s = path("M20,38 L34,38 L52,22 L52,74 L34,58 L20,58 Z", fill="#ffffff", stroke="#ffffff", stroke_width=5,
             stroke_linejoin="round")
    if not off:
        s += path("M62,36 Q70,48 62,60", fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round")
        s += path("M70,26 Q84,48 70,70", fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round")
    else:
        s += slash()
    return s


def glyph_music(off=False):
    s = path("M40,26 L76,18 L76,62", fill="none", stroke="#ffffff", stroke_width=8, stroke_linejoin="round")
    s += path("M40,26 L40,70", stroke="#ffffff", stroke_width=8)
    s += path("M40,26 L76,18 L76,30 L40,38 Z", fill="#ffffff", stroke="#ffffff", stroke_width=4,
              stroke_linejoin="round")
    s += ellipse(31, 70, 12, 9, fill="#ffffff", transform="rotate(-20 31 70)")
    s += ellipse(67, 62, 12, 9, fill="#ffffff", transform="rotate(-20 67 62)")
    if off:
        s += slash()
    return s


def glyph_vibrate(off=False):
    s = rect(35, 18, 30, 58, 7, fill="none", stroke="#ffffff", stroke_width=7)
    s += rect(44, 64, 12, 5, 2.5, fill="#ffffff")
    if not off:
        for sgn in (-1, 1):
            x0 = 50 + sgn * 25
            s += polyline([(x0, 30), (x0 + sgn * 6, 38), (x0, 46), (x0 + sgn * 6, 54), (x0, 62)], fill="none",
                          stroke="#ffffff", stroke_width=5, stroke_linecap="round", stroke_linejoin="round")
    else:
        s += slash()
    return s


def sprite_switch_icons():
    out = []
    for key, fn, col in (("sound", glyph_speaker, ORANGE), ("music", glyph_music, PURPLE),
                         ("vibrate", glyph_vibrate, CYAN)):
        out.append(badge_button("icon_" + key, 112, col, fn(False)))
        out.append(badge_button("icon_" + key + "_off", 112, GREY, fn(True)))
    return out


def sprite_setting():
    g = path(gear_path(50, 46, 31, 22, 8, 10), fill="#ffffff", fill_rule="evenodd")
    return badge_button("icon_setting", 112, BLUE, g)


def sprite_check():
    return round_button("check", 96, GREEN, check_glyph())


def sprite_star():
    d, s = star_shape(50, 53, 44, GOLD, darken(GOLD, 0.45), "st")
    d2, s2 = star_shape(50, 53, 44, "#cfd6e2", "#9aa5b8", "st")
    return [icon("star", 96, s, d), icon("star_empty", 96, s2, d2)]


def generic_sprites():
    out = [sprite_white(), sprite_circle(), sprite_rounded(), sprite_panel(), sprite_panel_header(), sprite_cell(),
           sprite_close(), sprite_setting(), sprite_check()]
    out += sprite_buttons() + sprite_progress() + sprite_toggles() + sprite_switch_icons() + sprite_star()
    return out
