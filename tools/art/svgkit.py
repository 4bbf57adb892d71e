"""Small helpers for writing sprite SVGs by hand: colours, gradients, shapes, shadows.

Every sprite is one standalone SVG document. Ids inside a document only need to be unique
within that document, so the helpers take an id argument and callers pick short names.
"""

import math


# ---------------------------------------------------------------- colours

def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(3)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def luminance(c):
    r, g, b = rgb(c)
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0


# ---------------------------------------------------------------- documents

def doc(w, h, body, defs="", vw=None, vh=None):
    vw = w if vw is None else vw
    vh = h if vh is None else vh
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %g %g">'
        "<defs>%s</defs>%s</svg>" % (w, h, vw, vh, defs, body)
    )


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    """Linear gradient in bounding-box units; stops = [(offset, colour[, opacity])]."""
    s = "".join(
        '<stop offset="%g" stop-color="%s" stop-opacity="%g"/>'
        % (st[0], st[1], st[2] if len(st) > 2 else 1.0)
        for st in stops
    )
    return '<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>' % (
        id_, x1, y1, x2, y2, s)


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join(
        '<stop offset="%g" stop-color="%s" stop-opacity="%g"/>'
        % (st[0], st[1], st[2] if len(st) > 2 else 1.0)
        for st in stops
    )
    return '<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">%s</radialGradient>' % (
        id_, cx, cy, r, fx, fy, s)


def blur_filter(id_, sd):
    return ('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur stdDeviation="%g"/></filter>' % (id_, sd))


def drop_shadow_filter(id_, dy=3, sd=2.5, opacity=0.28, colour="#1c2140"):
    """Soft shadow under the painted shape, the shape drawn on top."""
    return (
        '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="170%%">'
        '<feGaussianBlur in="SourceAlpha" stdDeviation="%g"/>'
        '<feOffset dy="%g" result="b"/>'
        '<feFlood flood-color="%s" flood-opacity="%g"/>'
        '<feComposite in2="b" operator="in"/>'
        "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>"
        % (id_, sd, dy, colour, opacity)
    )


# ---------------------------------------------------------------- shapes

def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), v))
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" ry="%g" %s/>' % (
        x, y, w, h, r, r, attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%g" cy="%g" r="%g" %s/>' % (cx, cy, r, attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" %s/>' % (cx, cy, rx, ry, attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def poly(points, **kw):
    pts = " ".join("%g,%g" % p for p in points)
    return '<polygon points="%s" %s/>' % (pts, attrs(**kw))


def polyline(points, **kw):
    pts = " ".join("%g,%g" % p for p in points)
    return '<polyline points="%s" %s/>' % (pts, attrs(**kw))


def group(body, **kw):
    return "<g %s>%s</g>" % (attrs(**kw), body)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_poly_path(points, radius):
    """Closed path through points with every corner rounded by radius."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1)
        l2 = math.hypot(*v2)
        r = min(radius, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append(("M" if i == 0 else "L") + "%g,%g" % a)
        d.append("Q%g,%g %g,%g" % (p1[0], p1[1], b[0], b[1]))
    return " ".join(d) + " Z"


def gear_path(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step
        for da, r in ((-0.30, r_in), (-0.17, r_out), (0.17, r_out), (0.30, r_in)):
            pts.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    d = rounded_poly_path(pts, 1.6)
    # hole as a second sub-path drawn the other way round (even-odd fill)
    d += " M%g,%g a%g,%g 0 1,0 %g,0 a%g,%g 0 1,0 %g,0 Z" % (
        cx - hole, cy, hole, hole, 2 * hole, hole, hole, -2 * hole)
    return d
