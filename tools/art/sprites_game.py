"""The game's own UI sprites: currency, rewards, upgrades, level steps, wheel, guide pictures."""

import math

from svgkit import (darken, lighten, mix, doc, lin, rad, rect, circle, ellipse, path, poly, polyline, group,
                    star_points, rounded_poly_path, drop_shadow_filter, blur_filter)
from pencil import pencil_body
from palette import step_hex
from sprites import (Sprite, icon, face, badge_button, round_button, gem, sparkle, star_shape, check_glyph,
                     lock_shape, hand_shape, arrow_path, chest_shape, key_shape, CLASSIC, GREEN, YELLOW, BLUE,
                     RED, GREY, PURPLE, ORANGE, PINK, CYAN, GOLD, INK)

FONT = "DejaVu Sans"


def text(x, y, s, size, fill="#ffffff", stroke=None, sw=0, anchor="middle", weight="bold"):
    st = ""
    if stroke:
        st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw)
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" text-anchor="%s" '
            'fill="%s"%s>%s</text>' % (x, y, FONT, size, weight, anchor, fill, st, s))


# ---------------------------------------------------------------- currency and rewards

def sprite_icon_coin():
    d = drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.25)
    _, g = gem(50, 50, 84, "g")
    s = group(g, filter="url(#ds)") + sparkle(80, 22, 9)
    return icon("icon_coin", 96, s, d)


def sprite_diamond_2():
    d = rad("glow", [(0, "#c9f6ff", 0.9), (0.6, "#8ee8ff", 0.35), (1, "#8ee8ff", 0)])
    d += drop_shadow_filter("ds", dy=4, sd=2.5, opacity=0.25)
    _, g = gem(50, 54, 74, "g")
    s = circle(50, 50, 48, fill="url(#glow)")
    s += group(g, filter="url(#ds)")
    s += sparkle(82, 24, 10) + sparkle(18, 30, 6) + sparkle(76, 84, 6, "#e9fdff")
    return icon("diamond_2", 180, s, d)


def sprite_box_2():
    d, s = chest_shape("c", body="#8f5cf0", band=GOLD)
    dk, k = key_shape("k")
    s += group(k, transform="translate(56 52) scale(0.46) rotate(-10 50 50)")
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    s = group(group(s, filter="url(#ds)") + sparkle(86, 14, 7) + sparkle(12, 26, 5),
              transform="translate(6 1) scale(0.88)")
    return icon("box_2", 220, s, d + dk, w=220, h=200, vw=100, vh=91)


def sprite_chests():
    d1, s1 = chest_shape("c", open_=False)
    d2, s2 = chest_shape("c", open_=True)
    return [icon("chest_closed", 180, s1, d1), icon("chest_open", 180, s2, d2)]


def sprite_key():
    d, s = key_shape("k")
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.25)
    return icon("key", 96, group(s, filter="url(#ds)"), d)


def sprite_key_empty():
    d, s = key_shape("k", "#c3cad6")
    return icon("key_empty", 96, group(s, opacity=0.8), d)


# ---------------------------------------------------------------- upgrades

def sprite_buff_1():
    """More reward blocks: a rising stair of finish blocks with a plus."""
    d = drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.25)
    s = ""
    cols = [step_hex(1), step_hex(3), step_hex(5), step_hex(7)]
    for i, col in enumerate(cols):
        x = 8 + i * 20
        top = 70 - i * 14
        s += rect(x, top, 20, 88 - top, 3, fill=col, stroke=darken(col, 0.4), stroke_width=2.5)
        s += rect(x + 3, top + 3, 14, 5, 2, fill="#ffffff", fill_opacity=0.55)
    s += circle(76, 24, 17, fill=GREEN, stroke=darken(GREEN, 0.4), stroke_width=3)
    s += path("M76,15 L76,33 M67,24 L85,24", stroke="#ffffff", stroke_width=6, stroke_linecap="round")
    s += rect(4, 86, 92, 6, 3, fill=darken(GREY, 0.2))
    return icon("buff_1", 128, group(s, filter="url(#ds)"), d)


def sprite_buff_2():
    """More length per pick-up: a pencil with a green up arrow."""
    d, p = pencil_body(CLASSIC, 22, 8, 28, 86, "p")
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.25)
    a = path(arrow_path(72, 86, 72, 14, head=20, width=14), fill=GREEN, stroke=darken(GREEN, 0.45),
             stroke_width=3.5, stroke_linejoin="round")
    a += rect(67, 36, 5, 40, 2.5, fill="#ffffff", fill_opacity=0.5)
    return icon("buff_2", 128, group(p + a, filter="url(#ds)"), d)


def sprite_buff_3():
    """Less wear: a pencil tip guarded by a shield."""
    d, p = pencil_body(CLASSIC, 16, 6, 30, 88, "p")
    d += lin("sh", [(0, lighten(BLUE, 0.35)), (1, darken(BLUE, 0.1))])
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.25)
    shield = "M68,34 L90,42 L90,60 Q90,80 68,92 Q46,80 46,60 L46,42 Z"
    s = path(shield, fill="url(#sh)", stroke=darken(BLUE, 0.45), stroke_width=4, stroke_linejoin="round")
    s += path("M68,41 L84,47 L84,60 Q84,74 68,84 Z", fill="#ffffff", fill_opacity=0.28)
    s += path("M58,62 L66,70 L79,54", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
              stroke_linejoin="round")
    return icon("buff_3", 128, group(p + s, filter="url(#ds)"), d)


# ---------------------------------------------------------------- app icons

def app_icon_frame(name, c1, c2, content, defs=""):
    d = lin("bg", [(0, c1), (1, c2)], 0, 0, 1, 1)
    d += '<clipPath id="ic"><rect x="4" y="4" width="92" height="92" rx="22" ry="22"/></clipPath>'
    s = rect(5, 7, 92, 92, 22, fill="#1c2140", fill_opacity=0.25)
    s += group(rect(4, 4, 92, 92, 0, fill="url(#bg)") + content +
               ellipse(30, 10, 50, 20, fill="#ffffff", fill_opacity=0.18), clip_path="url(#ic)")
    s += rect(4, 4, 92, 92, 22, fill="none", stroke="#ffffff", stroke_width=2.5, stroke_opacity=0.7)
    return icon(name, 192, s, d + defs)


def sprite_icon_14():
    track = poly([(16, 100), (84, 100), (60, 30), (40, 30)], fill="#ffe3f0")
    track += poly([(16, 100), (24, 100), (43, 30), (40, 30)], fill="#ff9cc8")
    track += poly([(84, 100), (76, 100), (57, 30), (60, 30)], fill="#ff9cc8")
    for i, y in enumerate((38, 48, 60)):
        col = step_hex(1 + i * 3)
        w = 10 + i * 5
        track += rect(50 - w, y - 3 - i, w * 2, 4 + i, 1.5, fill=col, fill_opacity=0.9)
    dp, p = pencil_body(CLASSIC, 40, 24, 20, 66, "p")
    _, g = gem(76, 24, 16, "g")
    _, g2 = gem(22, 40, 12, "g2")
    content = track + ellipse(50, 90, 14, 3.5, fill="#1c2140", fill_opacity=0.25) + p + g + g2
    return app_icon_frame("icon_14", "#5ac8ff", "#7a5cff", content, dp)


def sprite_proms():
    out = []
    # 1: bouncing ball
    c = path("M14,70 Q30,20 46,70 Q58,40 70,70", fill="none", stroke="#ffffff", stroke_width=3,
             stroke_dasharray="4 5", stroke_opacity=0.8)
    c += rect(4, 76, 92, 30, 0, fill="#ffffff", fill_opacity=0.25)
    c += circle(72, 54, 16, fill="#ffffff") + path("M56,54 Q72,44 88,54 M72,38 Q64,54 72,70", fill="none",
                                                    stroke="#ff6a3d", stroke_width=3)
    out.append(app_icon_frame("prom_1", "#ffb347", "#ff5e62", c))
    # 2: stacked blocks
    c = ""
    blocks = [(22, 64, "#ffd93d"), (50, 64, "#6bcBff"), (36, 40, "#ff7eb6"), (64, 40, "#7cf29c"),
              (50, 16, "#ffffff")]
    for x, y, col in blocks:
        c += rect(x - 12, y, 26, 24, 5, fill=col, stroke=darken(col, 0.35), stroke_width=2.5)
        c += rect(x - 8, y + 3, 18, 5, 2.5, fill="#ffffff", fill_opacity=0.5)
    out.append(app_icon_frame("prom_2", "#8e6bff", "#4b3bd6", c))
    # 3: car on a winding road
    c = path("M-4,80 Q30,50 50,66 T104,40", fill="none", stroke="#3b4a5a", stroke_width=18)
    c += path("M-4,80 Q30,50 50,66 T104,40", fill="none", stroke="#ffffff", stroke_width=2.5,
              stroke_dasharray="6 6")
    car = (rect(30, 38, 40, 16, 6, fill="#ff4f66", stroke="#9c1f33", stroke_width=2.5)
           + path("M38,38 L44,28 L60,28 L66,38 Z", fill="#ff4f66", stroke="#9c1f33", stroke_width=2.5,
                  stroke_linejoin="round")
           + path("M45,36 L48,31 L58,31 L61,36 Z", fill="#bfeaff")
           + circle(40, 54, 6, fill="#2b2f4a") + circle(62, 54, 6, fill="#2b2f4a")
           + circle(40, 54, 2.5, fill="#dfe6f1") + circle(62, 54, 2.5, fill="#dfe6f1"))
    c += group(car, transform="rotate(-8 50 46)")
    out.append(app_icon_frame("prom_3", "#5fe08a", "#16a085", c))
    # 4: paint swirl
    c = ""
    for i, col in enumerate(("#ffe066", "#ff7eb6", "#6bcbff", "#ffffff")):
        r = 34 - i * 8
        c += circle(50, 52, r, fill=col, stroke=darken(col, 0.2), stroke_width=2)
    c += path("M50,12 Q60,26 50,34 Q40,26 50,12 Z", fill="#ffffff")
    out.append(app_icon_frame("prom_4", "#ff8fb8", "#e0468f", c))
    return out


# ---------------------------------------------------------------- level steps

def step_disc(name, col, ring="#ffffff", size=96, extra="", extra_defs="", big=False):
    d = lin("f", [(0, lighten(col, 0.3)), (1, darken(col, 0.08))])
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.28)
    r = 42 if big else 36
    s = ""
    if big:
        d += rad("gl", [(0, "#fff6b0", 0.9), (1, "#ffd23a", 0)])
        s += circle(50, 50, 50, fill="url(#gl)")
    s += group(circle(50, 49, r, fill=ring) + circle(50, 49, r - 6, fill="url(#f)") +
               ellipse(50, 49 - r * 0.45, r * 0.55, r * 0.22, fill="#ffffff", fill_opacity=0.35),
               filter="url(#ds)")
    s += circle(50, 49, r, fill="none", stroke=darken(col, 0.35), stroke_width=2, stroke_opacity=0.5)
    return icon(name, size, s + extra, d + extra_defs)


def sprite_steps():
    out = [step_disc("step_passed", GREEN,
                     extra=circle(80, 78, 13, fill="#ffffff") + circle(80, 78, 10.5, fill=GREEN) +
                     path("M74,78 L78.5,82.5 L86,74", fill="none", stroke="#ffffff", stroke_width=3.5,
                          stroke_linecap="round", stroke_linejoin="round")),
           step_disc("step_doing", ORANGE, big=True),
           step_disc("step_locked", "#c6cdd9")]
    # reward level: a purple disc with a little chest on top
    dc, c = chest_shape("c", body="#8f5cf0", band=GOLD)
    out.append(step_disc("step_reward", PURPLE, extra=group(c, transform="translate(24 22) scale(0.52)"),
                         extra_defs=dc))
    # finish flag
    d = drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.28)
    s = rect(22, 10, 7, 84, 3.5, fill="#7b5a44", stroke="#4a3326", stroke_width=2)
    s += circle(25.5, 10, 6, fill=GOLD, stroke=darken(GOLD, 0.45), stroke_width=2)
    flag = ""
    for row in range(4):
        for col in range(5):
            if (row + col) % 2 == 0:
                flag += rect(29 + col * 12, 16 + row * 10, 12, 10, 0, fill=INK)
    s += path("M29,16 Q58,8 89,16 L89,56 Q58,48 29,56 Z", fill="#ffffff", stroke=INK, stroke_width=3,
              stroke_linejoin="round")
    s += group(flag, clip_path="url(#fl)")
    d += '<clipPath id="fl"><path d="M29,16 Q58,8 89,16 L89,56 Q58,48 29,56 Z"/></clipPath>'
    out.append(icon("step_flag", 96, group(s, filter="url(#ds)"), d))
    # connector between step discs; stretches horizontally
    s = rect(0, 3, 40, 10, 5, fill="#ffffff", fill_opacity=0.9)
    s += rect(0, 5, 40, 6, 3, fill="#d7deea")
    out.append(Sprite("step_line", 40, 16, doc(40, 16, s), (10, 0, 10, 0)))
    return out


# ---------------------------------------------------------------- skin store pieces

def sprite_lock():
    d, s = lock_shape(50, 50, 92)
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.3)
    return icon("lock", 96, group(s, filter="url(#ds)"), d)


def sprite_selected():
    W, H = 160, 160
    d = rad("gl", [(0.7, "#ffe066", 0), (1, "#ffe066", 0.6)])
    s = rect(3, 3, W - 6, H - 6, 30, fill="none", stroke="#ffffff", stroke_width=6)
    s += rect(7, 7, W - 14, H - 14, 26, fill="none", stroke="#ffb81c", stroke_width=6)
    s += rect(12, 12, W - 24, H - 24, 22, fill="none", stroke="#ffe066", stroke_width=3, stroke_opacity=0.8)
    tick = (circle(W - 26, 26, 17, fill=GREEN, stroke="#ffffff", stroke_width=4)
            + path("M%g,26 L%g,32 L%g,19" % (W - 34, W - 28, W - 18), fill="none", stroke="#ffffff",
                   stroke_width=4.5, stroke_linecap="round", stroke_linejoin="round"))
    return [Sprite("selected", W, H, doc(W, H, s, d), (48, 48, 48, 48)),
            Sprite("selected_tick", 52, 52, doc(52, 52, group(tick, transform="translate(%g 0)" % (-(W - 52))),
                                                 ""))]


def sprite_skin_cell():
    W = 140
    d = lin("cf", [(0, "#f4f8ff"), (1, "#dde7f6")])
    s = rect(2, 2, W - 4, W - 4, 28, fill="#c8d3e6")
    s += rect(2, 2, W - 4, W - 9, 28, fill="url(#cf)")
    s += ellipse(W / 2, W - 30, 34, 8, fill="#b9c6dc", fill_opacity=0.6)
    return Sprite("skin_cell", W, W, doc(W, W, s, d), (40, 40, 40, 40))


# ---------------------------------------------------------------- wheel

WHEEL_COLOURS = ["#ff6f91", "#ffc629", "#3aa0f5", "#3fcf5e", "#9a66ff", "#ff9633"]


def sprite_wheel_disc():
    S = 512
    c = S / 2
    R = 236
    Rin = 206
    d = rad("rim", [(0.85, "#ffd84a"), (0.93, "#ffb81c"), (1, "#c9800a")])
    d += rad("shine", [(0, "#ffffff", 0.35), (0.7, "#ffffff", 0.05), (1, "#ffffff", 0)], cx=0.5, cy=0.35)
    d += blur_filter("sh", 6)
    s = circle(c, c + 6, R, fill="#1c2140", fill_opacity=0.3, filter="url(#sh)")
    s += circle(c, c, R, fill="url(#rim)", stroke="#a8660a", stroke_width=4)
    for i, col in enumerate(WHEEL_COLOURS):
        # sector i sits 60 * i degrees clockwise from the top
        a0 = math.radians(-90 + 60 * i - 30)
        a1 = math.radians(-90 + 60 * i + 30)
        x0, y0 = c + Rin * math.cos(a0), c + Rin * math.sin(a0)
        x1, y1 = c + Rin * math.cos(a1), c + Rin * math.sin(a1)
        d += ('<radialGradient id="s%d" cx="%g" cy="%g" r="%g" gradientUnits="userSpaceOnUse">'
              '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
              '<stop offset="1" stop-color="%s"/></radialGradient>'
              % (i, c, c, Rin, lighten(col, 0.55), lighten(col, 0.15), darken(col, 0.04)))
        s += path("M%g,%g L%g,%g A%g,%g 0 0 1 %g,%g Z" % (c, c, x0, y0, Rin, Rin, x1, y1),
                  fill="url(#s%d)" % i)
    for i in range(6):
        a = math.radians(-90 + 60 * i - 30)
        s += path("M%g,%g L%g,%g" % (c, c, c + Rin * math.cos(a), c + Rin * math.sin(a)), stroke="#ffffff",
                  stroke_width=7, stroke_linecap="round")
    s += circle(c, c, Rin, fill="none", stroke="#ffffff", stroke_width=8)
    s += ellipse(c, c - Rin * 0.45, Rin * 0.75, Rin * 0.42, fill="#ffffff", fill_opacity=0.12)
    for i in range(12):
        a = math.radians(-90 + 30 * i)
        bx, by = c + (R - 15) * math.cos(a), c + (R - 15) * math.sin(a)
        col = "#ffffff" if i % 2 == 0 else "#fff3a6"
        s += circle(bx, by, 8.5, fill=col, stroke="#c9800a", stroke_width=2)
        s += circle(bx - 2.5, by - 2.5, 2.5, fill="#ffffff")
    return Sprite("wheel_disc", S, S, doc(S, S, s, d))


def sprite_wheel_pointer():
    W, H = 96, 128
    d = lin("p", [(0, "#ff7a7f"), (1, "#e0313c")], 0, 0, 1, 1)
    d += drop_shadow_filter("ds", dy=4, sd=2, opacity=0.3)
    s = path("M48,122 L18,50 A32,32 0 1 1 78,50 Z", fill="url(#p)", stroke="#9e1a24", stroke_width=4,
             stroke_linejoin="round")
    s += circle(48, 38, 14, fill="#ffffff", stroke="#9e1a24", stroke_width=3)
    s += ellipse(36, 22, 9, 5, fill="#ffffff", fill_opacity=0.5, transform="rotate(-30 36 22)")
    return Sprite("wheel_pointer", W, H, doc(W, H, group(s, filter="url(#ds)"), d))


def sprite_wheel_hub():
    d = lin("h", [(0, "#fff1a8"), (0.6, GOLD), (1, "#d88f0a")])
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    s = circle(50, 50, 40, fill="url(#h)", stroke="#a8660a", stroke_width=4)
    s += circle(50, 50, 26, fill="#ffffff", stroke="#e0a21a", stroke_width=3)
    s += path(rounded_poly_path(star_points(50, 51, 17, 8), 1.5), fill=GOLD, stroke="#c9800a", stroke_width=2)
    return icon("wheel_hub", 120, group(s, filter="url(#ds)"), d)


def sprite_icon_wheel():
    c = 50
    s = ""
    for i, col in enumerate(WHEEL_COLOURS):
        a0 = math.radians(-90 + 60 * i - 30)
        a1 = math.radians(-90 + 60 * i + 30)
        s += path("M%g,%g L%g,%g A32,32 0 0 1 %g,%g Z" % (c, 48, c + 32 * math.cos(a0), 48 + 32 * math.sin(a0),
                                                          c + 32 * math.cos(a1), 48 + 32 * math.sin(a1)),
                  fill=col)
    s += circle(50, 48, 32, fill="none", stroke="#ffffff", stroke_width=6)
    s += circle(50, 48, 7, fill="#ffffff")
    s += path("M50,22 L43,8 L57,8 Z", fill="#ffffff", stroke="#ffffff", stroke_width=3, stroke_linejoin="round")
    return badge_button("icon_wheel", 112, PINK, s)


# ---------------------------------------------------------------- buttons and badges

def refresh_glyph(cx=50, cy=48, r=23):
    """Circular arrow: an arc swept three hundred degrees with its head pointing into the gap."""
    a0, a1 = math.radians(-25), math.radians(32)
    start = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    end = (cx + r * math.cos(a1), cy + r * math.sin(a1))
    s = path("M%g,%g A%g,%g 0 1 0 %g,%g" % (start + (r, r) + end), fill="none", stroke="#ffffff", stroke_width=9,
             stroke_linecap="round")
    t = (math.sin(a1), -math.cos(a1))  # direction of travel at the end of the arc
    n = (t[1] * -1, t[0])
    tip = (end[0] + t[0] * 13, end[1] + t[1] * 13)
    b1 = (end[0] + n[0] * 12 - t[0] * 3, end[1] + n[1] * 12 - t[1] * 3)
    b2 = (end[0] - n[0] * 12 - t[0] * 3, end[1] - n[1] * 12 - t[1] * 3)
    s += path(rounded_poly_path([tip, b1, b2], 2.5), fill="#ffffff")
    return s


def sprite_badge_icons():
    out = []
    home = path("M22,48 L50,22 L78,48", fill="none", stroke="#ffffff", stroke_width=9, stroke_linecap="round",
                stroke_linejoin="round")
    home += path("M30,46 L30,74 L44,74 L44,58 L56,58 L56,74 L70,74 L70,46 L50,28 Z", fill="#ffffff",
                 stroke="#ffffff", stroke_width=3, stroke_linejoin="round")
    out.append(badge_button("icon_home", 112, GREEN, home))
    # skin: a pencil glyph with a small palette dot
    pen = group(path("M40,80 L40,34 L50,16 L60,34 L60,80 Q50,86 40,80 Z", fill="#ffffff", stroke="#ffffff",
                     stroke_width=3, stroke_linejoin="round")
                + path("M40,34 L60,34", stroke=PURPLE, stroke_width=3, stroke_opacity=0.6)
                + path("M46,22 L50,16 L54,22 Z", fill=darken(PURPLE, 0.4)),
                transform="rotate(30 50 50)")
    pen += circle(28, 30, 7, fill="#ffe066") + circle(22, 48, 6, fill="#7cf29c") + circle(76, 72, 6,
                                                                                           fill="#6bcbff")
    out.append(badge_button("icon_skin", 112, PURPLE, pen))
    pause = rect(32, 26, 13, 44, 5, fill="#ffffff") + rect(55, 26, 13, 44, 5, fill="#ffffff")
    out.append(badge_button("icon_pause", 112, BLUE, pause))
    play = path(rounded_poly_path([(36, 24), (74, 47), (36, 70)], 6), fill="#ffffff")
    out.append(badge_button("icon_play", 112, GREEN, play))
    restart = refresh_glyph()
    out.append(badge_button("icon_restart", 112, ORANGE, restart))
    skip = (path(rounded_poly_path([(22, 26), (48, 47), (22, 68)], 4), fill="#ffffff")
            + path(rounded_poly_path([(46, 26), (72, 47), (46, 68)], 4), fill="#ffffff")
            + rect(72, 26, 9, 42, 4, fill="#ffffff"))
    out.append(badge_button("icon_skip", 112, YELLOW, skip))
    gift = (rect(22, 44, 56, 34, 5, fill="#ffffff") + rect(18, 32, 64, 14, 5, fill="#ffffff")
            + rect(45, 32, 10, 46, 0, fill=RED)
            + path("M50,32 Q36,14 30,24 Q28,32 50,32 Q64,14 70,24 Q72,32 50,32 Z", fill="#ffffff",
                   stroke="#ffffff", stroke_width=3))
    out.append(badge_button("icon_gift", 112, RED, gift))
    cal = (rect(20, 24, 60, 54, 8, fill="#ffffff") + rect(20, 24, 60, 15, 8, fill="#ffe066")
           + rect(20, 32, 60, 7, 0, fill="#ffe066") + rect(30, 16, 7, 16, 3.5, fill="#ffffff")
           + rect(63, 16, 7, 16, 3.5, fill="#ffffff"))
    for r in range(2):
        for col in range(3):
            cal += rect(28 + col * 16, 46 + r * 14, 11, 9, 2.5, fill=BLUE if (r, col) != (1, 2) else RED)
    out.append(badge_button("icon_calendar", 112, BLUE, cal))
    mail = rect(18, 28, 64, 42, 7, fill="#ffffff") + path("M22,33 L50,54 L78,33", fill="none", stroke=CYAN,
                                                          stroke_width=6, stroke_linejoin="round",
                                                          stroke_linecap="round")
    out.append(badge_button("icon_mail", 112, CYAN, mail))
    share = (circle(30, 48, 10, fill="#ffffff") + circle(68, 28, 10, fill="#ffffff")
             + circle(68, 68, 10, fill="#ffffff")
             + path("M30,48 L68,28 M30,48 L68,68", stroke="#ffffff", stroke_width=7))
    out.append(badge_button("icon_share", 112, GREEN, share))
    noads = (rect(18, 28, 64, 40, 9, fill="none", stroke="#ffffff", stroke_width=7)
             + '<text x="50" y="57" font-family="%s" font-size="22" font-weight="bold" text-anchor="middle" '
               'fill="#ffffff">AD</text>' % FONT
             + path("M22,22 L78,74", stroke=RED, stroke_width=8, stroke_linecap="round"))
    out.append(badge_button("icon_no_ads", 112, GREY, noads))
    back = path(arrow_path(74, 47, 22, 47, head=26, width=16), fill="#ffffff")
    out.append(badge_button("icon_back", 112, BLUE, back))
    return out


def sprite_icon_video():
    W, H = 84, 64
    d = lin("v", [(0, "#ff9ad0"), (1, "#f2428f")])
    d += drop_shadow_filter("ds", dy=2, sd=1.2, opacity=0.3)
    s = rect(3, 3, W - 6, H - 8, 16, fill="url(#v)", stroke="#b51f61", stroke_width=3)
    s += rect(10, 7, W - 20, 10, 5, fill="#ffffff", fill_opacity=0.35)
    cam = rect(16, 19, 34, 26, 6, fill="#ffffff") + path(rounded_poly_path([(50, 28), (66, 19), (66, 45),
                                                                            (50, 36)], 3), fill="#ffffff")
    cam += path(rounded_poly_path([(28, 25), (40, 32), (28, 39)], 2), fill="#f2428f")
    return Sprite("icon_video", W, H, doc(W, H, group(s + cam, filter="url(#ds)"), d))


def sprite_arrows():
    out = []
    for name, flip in (("arrow_right", False), ("arrow_left", True)):
        d = lin("a", [(0, lighten(YELLOW, 0.3)), (1, darken(YELLOW, 0.1))])
        d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.3)
        p = path(rounded_poly_path([(30, 18), (74, 50), (30, 82)], 10), fill="url(#a)", stroke=darken(YELLOW, 0.45),
                 stroke_width=5, stroke_linejoin="round")
        p += path("M38,32 L58,48", stroke="#ffffff", stroke_width=5, stroke_linecap="round", stroke_opacity=0.6)
        g = group(p, filter="url(#ds)")
        if flip:
            g = group(g, transform="translate(100 0) scale(-1 1)")
        out.append(icon(name, 80, g, d))
    d = lin("a", [(0, lighten(GREEN, 0.3)), (1, darken(GREEN, 0.1))])
    up = path(arrow_path(50, 92, 50, 8, head=36, width=24), fill="url(#a)", stroke=darken(GREEN, 0.45),
              stroke_width=4, stroke_linejoin="round")
    out.append(icon("arrow_up", 64, up, d, w=64, h=80, vw=100, vh=100))
    out.append(Sprite("dot_on", 28, 28, doc(28, 28, circle(14, 14, 11, fill="#ffffff", stroke=YELLOW,
                                                           stroke_width=4))))
    out.append(Sprite("dot_off", 28, 28, doc(28, 28, circle(14, 14, 9, fill="#2b2f4a", fill_opacity=0.3))))
    plus = (circle(50, 50, 42, fill=GREEN, stroke="#ffffff", stroke_width=6)
            + path("M50,30 L50,70 M30,50 L70,50", stroke="#ffffff", stroke_width=11, stroke_linecap="round"))
    out.append(icon("icon_add", 64, plus))
    return out


def sprite_heart_warning():
    out = []
    d = lin("h", [(0, "#ff8a94"), (1, "#e0313c")])
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.3)
    h = path("M50,86 C20,66 8,48 14,32 C20,16 42,14 50,30 C58,14 80,16 86,32 C92,48 80,66 50,86 Z",
             fill="url(#h)", stroke="#a51a26", stroke_width=4, stroke_linejoin="round")
    h += ellipse(30, 32, 9, 6, fill="#ffffff", fill_opacity=0.6, transform="rotate(-35 30 32)")
    out.append(icon("icon_heart", 128, group(h, filter="url(#ds)"), d))
    d = lin("w", [(0, "#ffe066"), (1, "#ffb81c")])
    d += drop_shadow_filter("ds", dy=3, sd=1.5, opacity=0.3)
    w = path(rounded_poly_path([(50, 10), (92, 84), (8, 84)], 10), fill="url(#w)", stroke="#b87a00",
             stroke_width=5, stroke_linejoin="round")
    w += rect(45, 34, 10, 30, 5, fill=INK) + circle(50, 73, 5.5, fill=INK)
    out.append(icon("icon_warning", 112, group(w, filter="url(#ds)"), d))
    return out


def sprite_hand():
    d, s = hand_shape()
    d += drop_shadow_filter("ds", dy=4, sd=2, opacity=0.3)
    return icon("hand", 128, group(s, filter="url(#ds)"), d, w=128, h=160, vw=100, vh=125)


def sprite_tap_to_start():
    """Swipe hint for the start screen: a hand between two arrows and a dotted path."""
    W, H = 320, 200
    d, hs = hand_shape("h")
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    d += lin("a", [(0, "#ffffff"), (1, "#e9eef7")])
    s = path("M60,70 Q160,40 260,70", fill="none", stroke="#ffffff", stroke_width=7, stroke_dasharray="2 16",
             stroke_linecap="round")
    for x1, x2 in ((110, 18), (210, 302)):
        s += path(arrow_path(x1, 72, x2, 72, head=30, width=18), fill="url(#a)", stroke=BLUE, stroke_width=5,
                  stroke_linejoin="round")
    s += group(hs, transform="translate(118 44) scale(0.9)")
    return Sprite("tap_to_start", W, H, doc(W, H, group(s, filter="url(#ds)"), d))


def sprite_effects():
    out = []
    d = rad("g", [(0, "#ffffff", 1), (0.35, "#ffffff", 0.55), (1, "#ffffff", 0)])
    out.append(Sprite("glow", 256, 256, doc(256, 256, circle(128, 128, 128, fill="url(#g)"), d)))
    d = rad("r", [(0, "#ffffff", 0.9), (0.7, "#ffffff", 0.35), (1, "#ffffff", 0)])
    rays = ""
    for i in range(16):
        a0 = math.radians(i * 22.5 - 5)
        a1 = math.radians(i * 22.5 + 5)
        rays += poly([(256, 256), (256 + 256 * math.cos(a0), 256 + 256 * math.sin(a0)),
                      (256 + 256 * math.cos(a1), 256 + 256 * math.sin(a1))], fill="url(#r)")
    d2 = '<radialGradient id="r" cx="256" cy="256" r="256" gradientUnits="userSpaceOnUse">' \
         '<stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>' \
         '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>'
    out.append(Sprite("rays", 512, 512, doc(512, 512, rays, d2)))
    out.append(Sprite("sparkle", 64, 64, doc(64, 64, sparkle(32, 32, 30) + circle(32, 32, 5, fill="#ffffff"))))
    d3, s3 = star_shape(50, 52, 40, GOLD, darken(GOLD, 0.45), "st")
    crown = (path("M14,76 L10,30 L32,50 L50,20 L68,50 L90,30 L86,76 Z", fill=GOLD, stroke="#b87a00",
                  stroke_width=5, stroke_linejoin="round")
             + rect(12, 72, 76, 14, 5, fill="#ffb81c", stroke="#b87a00", stroke_width=4)
             + circle(50, 56, 7, fill=RED) + circle(30, 62, 5, fill=CYAN) + circle(70, 62, 5, fill=GREEN)
             + circle(10, 30, 6, fill=GOLD, stroke="#b87a00", stroke_width=3)
             + circle(50, 20, 6, fill=GOLD, stroke="#b87a00", stroke_width=3)
             + circle(90, 30, 6, fill=GOLD, stroke="#b87a00", stroke_width=3))
    out.append(icon("crown", 160, crown))
    return out


def sprite_ribbon():
    W, H = 240, 96
    d = lin("r", [(0, "#ff7a7f"), (1, "#e0313c")])
    s = path("M0,30 L40,30 L40,86 L0,86 L14,58 Z", fill="#b3202b")
    s += path("M240,30 L200,30 L200,86 L240,86 L226,58 Z", fill="#b3202b")
    s += path("M22,20 L218,20 L218,76 L22,76 Z", fill="url(#r)", stroke="#9e1a24", stroke_width=3)
    s += rect(28, 24, 184, 10, 5, fill="#ffffff", fill_opacity=0.35)
    return Sprite("ribbon", W, H, doc(W, H, s, d), (80, 0, 80, 0))


def sprite_pill():
    W, H = 112, 60
    d = lin("p", [(0, "#ffb45c"), (1, "#ff7a1c")])
    s = rect(2, 2, W - 4, H - 4, (H - 4) / 2, fill="url(#p)", stroke="#ffffff", stroke_width=4)
    s += rect(14, 7, W - 28, 12, 6, fill="#ffffff", fill_opacity=0.4)
    out = [Sprite("pill", W, H, doc(W, H, s, d), (30, 29, 30, 29))]
    d = lin("p", [(0, "#2b2f4a", 0.55), (1, "#2b2f4a", 0.4)])
    s = rect(1, 1, W - 2, H - 2, (H - 2) / 2, fill="url(#p)")
    out.append(Sprite("pill_dark", W, H, doc(W, H, s, d), (30, 29, 30, 29)))
    return out


def sprite_bubble():
    """Tip bubble (9-slice) and its tail, a separate sprite so stretching never widens it."""
    W, H = 160, 110
    d = blur_filter("sh", 3)
    s = rect(5, 8, W - 10, H - 14, 22, fill="#1c2140", fill_opacity=0.2, filter="url(#sh)")
    s += rect(4, 4, W - 8, H - 14, 22, fill="#ffffff")
    bubble = Sprite("bubble", W, H, doc(W, H, s, d), (34, 40, 34, 30))
    tail = path("M0,0 L36,0 L18,22 Z", fill="#ffffff", stroke="#ffffff", stroke_width=2, stroke_linejoin="round")
    return [bubble, Sprite("bubble_tail", 36, 24, doc(36, 24, tail))]


def sprite_fail_pencil():
    """Snapped pencil for the fail view: two halves with a jagged break and splinters."""
    d1, pen = pencil_body(CLASSIC, 32, 2, 36, 120, "a")
    brk = "L68,66 L60,58 L54,68 L47,59 L40,67 L32,60"
    d = d1 + '<clipPath id="t"><path d="M0,0 L100,0 L100,62 %s L0,60 Z"/></clipPath>' % brk
    d += '<clipPath id="b"><path d="M0,140 L100,140 L100,62 %s L0,60 Z"/></clipPath>' % brk
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    s = ellipse(50, 118, 30, 5, fill="#1c2140", fill_opacity=0.18)
    s += group(group(pen, clip_path="url(#t)"), transform="translate(-10 -2) rotate(-24 50 64)")
    s += group(group(pen, clip_path="url(#b)"), transform="translate(6 0) rotate(10 50 64)")
    for x, y, a in ((30, 66, -30), (70, 56, 40), (54, 50, 10)):
        s += rect(x - 1.5, y - 6, 3, 12, 1.5, fill="#e8c48d", stroke="#a8794a", stroke_width=1,
                  transform="rotate(%g %g %g)" % (a, x, y))
    s += sparkle(16, 54, 7, "#ffb81c") + sparkle(86, 70, 6, "#ffb81c")
    return icon("fail_pencil", 160, group(s, filter="url(#ds)"), d, w=128, h=160, vw=100, vh=125)


# ---------------------------------------------------------------- newcomer guide

def guide_scene(kind):
    """Newcomer guide pictures: 1 drag left, 2 drag right, 3 reach the multiplier blocks."""
    W, H = 360, 270
    d = lin("sky", [(0, "#bfe8ff"), (1, "#eef8ff")])
    d += lin("tr", [(0, "#f3e9ff"), (1, "#ffe2ef")])
    d += '<clipPath id="card"><rect x="0" y="0" width="%d" height="%d" rx="28" ry="28"/></clipPath>' % (W, H)
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    s = rect(0, 0, W, H, 0, fill="url(#sky)")
    s += ellipse(70, 52, 40, 14, fill="#ffffff", fill_opacity=0.8) + ellipse(294, 36, 30, 10, fill="#ffffff",
                                                                              fill_opacity=0.8)
    # the track in perspective
    s += poly([(50, 270), (310, 270), (214, 30), (146, 30)], fill="url(#tr)")
    s += poly([(50, 270), (72, 270), (154, 30), (146, 30)], fill="#c9a8ff")
    s += poly([(310, 270), (288, 270), (206, 30), (214, 30)], fill="#c9a8ff")
    dp = ""
    if kind == 3:
        for i in range(4):
            y = 40 + i * 25
            half = 30 + i * 9
            col = step_hex(4 - i)
            s += rect(180 - half, y, half * 2, 21, 3, fill=col, stroke=darken(col, 0.3), stroke_width=2)
            s += text(180, y + 16, "X%d" % (4 - i), 14, "#ffffff", darken(col, 0.45), 3)
        dp, p = pencil_body(CLASSIC, 165, 160, 30, 90, "p")
        s += ellipse(180, 249, 24, 6, fill="#1c2140", fill_opacity=0.2) + p
        s += sparkle(110, 110, 9, "#ffd84a") + sparkle(252, 90, 7, "#ffd84a") + sparkle(240, 150, 5, "#ffd84a")
    else:
        left = kind == 1
        sx = -1 if left else 1
        px = 180 + sx * 46
        dq, ghost = pencil_body(CLASSIC, 165, 96, 30, 90, "q")
        dp, p = pencil_body(CLASSIC, px - 15, 96, 30, 90, "p")
        dp += dq
        s += group(ghost, opacity=0.28)
        s += ellipse(px, 185, 22, 5.5, fill="#1c2140", fill_opacity=0.2) + p
        # motion arrow above, from the old place to the new
        s += path(arrow_path(180 - sx * 8, 72, px + sx * 22, 72, head=20, width=11), fill="#ffffff",
                  stroke=BLUE, stroke_width=4, stroke_linejoin="round")
        # the finger drags the same way near the bottom
        dh, hs = hand_shape("h")
        dp += dh
        hx = 180 - 34 + sx * 30
        for i in range(3):
            xx = hx + 30 - sx * (34 + i * 14)
            s += circle(xx, 214, 5 - i * 1.2, fill="#ffffff", fill_opacity=0.9 - i * 0.25)
        s += group(group(hs, transform="translate(%g 188) scale(0.66)" % hx), filter="url(#ds)")
    body = group(s, clip_path="url(#card)")
    body += rect(2, 2, W - 4, H - 4, 27, fill="none", stroke="#ffffff", stroke_width=4)
    return Sprite("guide_%d" % kind, W, H, doc(W, H, body, d + dp))


def sprite_help_control():
    d = lin("c", [(0, "#ffffff"), (1, "#dfe6f1")])
    d += drop_shadow_filter("ds", dy=3, sd=2, opacity=0.3)
    s = circle(50, 50, 42, fill="url(#c)", stroke="#b7c2d4", stroke_width=4)
    s += circle(50, 50, 30, fill="none", stroke=BLUE, stroke_width=4, stroke_dasharray="6 7")
    s += circle(50, 50, 14, fill=BLUE, stroke=darken(BLUE, 0.4), stroke_width=3)
    s += path(arrow_path(30, 50, 12, 50, head=10, width=6), fill=ORANGE)
    s += path(arrow_path(70, 50, 88, 50, head=10, width=6), fill=ORANGE)
    return icon("help_control", 200, group(s, filter="url(#ds)"), d)


# ---------------------------------------------------------------- slot (multiplier spin)

def slot_sprites():
    out = []
    W, H = 200, 160
    d = lin("f", [(0, "#ffe066"), (0.5, "#ffb81c"), (1, "#e08a00")])
    d += blur_filter("sh", 4)
    s = rect(8, 14, W - 16, H - 20, 34, fill="#1c2140", fill_opacity=0.3, filter="url(#sh)")
    s += rect(6, 6, W - 12, H - 14, 34, fill="url(#f)", stroke="#a8660a", stroke_width=4)
    s += rect(22, 22, W - 44, H - 46, 20, fill="#5a2fb8", stroke="#3a1a80", stroke_width=3)
    for i in range(5):
        s += circle(40 + i * 30, 14, 4, fill="#ffffff")
    out.append(Sprite("slot_frame", W, H, doc(W, H, s, d), (60, 60, 60, 60)))
    W, H = 96, 120
    d = lin("w", [(0, "#c9cfdb"), (0.25, "#ffffff"), (0.75, "#ffffff"), (1, "#c9cfdb")])
    s = rect(2, 2, W - 4, H - 4, 14, fill="url(#w)", stroke="#8a93a6", stroke_width=3)
    out.append(Sprite("slot_window", W, H, doc(W, H, s, d), (20, 20, 20, 20)))
    return out


def game_sprites():
    out = [sprite_icon_coin(), sprite_diamond_2(), sprite_box_2(), sprite_key(), sprite_key_empty(),
           sprite_buff_1(), sprite_buff_2(), sprite_buff_3(), sprite_icon_14(), sprite_lock(), sprite_skin_cell(),
           sprite_wheel_disc(), sprite_wheel_pointer(), sprite_wheel_hub(), sprite_icon_wheel(), sprite_icon_video(),
           sprite_hand(), sprite_tap_to_start(), sprite_ribbon(), sprite_fail_pencil(),
           sprite_help_control()]
    out += sprite_bubble() + sprite_chests() + sprite_proms() + sprite_steps() + sprite_selected() + sprite_badge_icons()
    out += sprite_arrows() + sprite_heart_warning() + sprite_effects() + sprite_pill() + slot_sprites()
    out += [guide_scene(i) for i in (1, 2, 3)]
    return out
