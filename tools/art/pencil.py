"""The pencil drawing: an upright hexagonal pencil, sharpened tip up, in one skin's colours.

Used for the skin pictures and, in plain colours, inside a few UI icons.
"""

from svgkit import darken, lighten, mix, lin, rect, path, circle, group, ellipse, poly


def pencil_body(skin, x, y, w, h, ids="p", outline=True):
    """Pencil standing upright in the box (x, y, w, h); tip at the top.

    Returns (defs, body). Proportions follow the in-game model: about a quarter of the
    height is the sharpened head (wood cone and lead tip), the rest is the painted body.
    """
    body = skin["body"]
    tip = skin["tip"]
    wood = skin.get("wood", "#f3d3a1")
    accent = skin.get("accent", "#ffffff")
    pattern = skin.get("pattern", "none")
    line = darken(mix(body, "#2b2d42", 0.35), 0.25)
    sw = max(2.0, w * 0.045)

    cx = x + w / 2.0
    head_h = h * 0.30
    body_top = y + head_h
    body_bot = y + h - sw / 2
    left = x + sw / 2
    right = x + w - sw / 2
    bw = right - left
    f1 = left + bw * 0.26  # facet edges of the hexagonal prism seen from the side
    f2 = left + bw * 0.74
    r_base = bw * 0.16

    defs = ""
    defs += lin(ids + "L", [(0, lighten(body, 0.45)), (1, lighten(body, 0.18))], 0, 0, 1, 0)
    defs += lin(ids + "M", [(0, lighten(body, 0.08)), (1, body)], 0, 0, 1, 0)
    defs += lin(ids + "R", [(0, darken(body, 0.10)), (1, darken(body, 0.26))], 0, 0, 1, 0)
    defs += lin(ids + "W", [(0, lighten(wood, 0.35)), (0.5, wood), (1, darken(wood, 0.18))], 0, 0, 1, 0)
    defs += lin(ids + "T", [(0, lighten(tip, 0.35)), (0.55, tip), (1, darken(tip, 0.25))], 0, 0, 1, 0)
    clip_id = ids + "C"
    body_path = ("M%g,%g L%g,%g L%g,%g Q%g,%g %g,%g L%g,%g Q%g,%g %g,%g Z" % (
        left, body_top, right, body_top, right, body_bot - r_base, right, body_bot, right - r_base,
        body_bot, left + r_base, body_bot, left, body_bot, left, body_bot - r_base))
    defs += '<clipPath id="%s"><path d="%s"/></clipPath>' % (clip_id, body_path)

    out = []
    # painted body: three facets
    facets = (
        rect(left, body_top, f1 - left, body_bot - body_top, fill="url(#%sL)" % ids)
        + rect(f1, body_top, f2 - f1, body_bot - body_top, fill="url(#%sM)" % ids)
        + rect(f2, body_top, right - f2, body_bot - body_top, fill="url(#%sR)" % ids)
    )
    pat = ""
    if pattern == "stripes":
        band = bw * 0.34
        step = band * 2.0
        yy = body_top - bw
        while yy < body_bot + bw:
            pat += poly([(left - 2, yy), (right + 2, yy - bw * 0.55), (right + 2, yy - bw * 0.55 + band),
                         (left - 2, yy + band)], fill=accent)
            yy += step
    elif pattern == "dots":
        rr = bw * 0.085
        rows = 0
        yy = body_top + bw * 0.25
        while yy < body_bot - rr:
            offs = (0.18, 0.5, 0.82) if rows % 2 == 0 else (0.34, 0.66)
            for o in offs:
                pat += circle(left + bw * o, yy, rr, fill=accent)
            yy += bw * 0.30
            rows += 1
    # facet shading drawn over the pattern so the pattern reads as painted on the prism
    shade = (rect(left, body_top, f1 - left, body_bot - body_top, fill="#ffffff", fill_opacity=0.22)
             + rect(f2, body_top, right - f2, body_bot - body_top, fill="#000000", fill_opacity=0.16))
    gloss = rect(left + (f1 - left) * 0.30, body_top + 4, (f1 - left) * 0.28, body_bot - body_top - 10,
                 r=(f1 - left) * 0.14, fill="#ffffff", fill_opacity=0.55)
    out.append(group(facets + pat + shade + gloss, clip_path="url(#%s)" % clip_id))
    # base band: a darker ring near the bottom end
    out.append(group(rect(left, body_bot - bw * 0.20, bw, bw * 0.06, fill=darken(body, 0.28), fill_opacity=0.55),
                     clip_path="url(#%s)" % clip_id))
    if outline:
        out.append(path(body_path, fill="none", stroke=line, stroke_width=sw, stroke_linejoin="round"))
        out.append(path("M%g,%g L%g,%g M%g,%g L%g,%g" % (f1, body_top, f1, body_bot - 1, f2, body_top, f2,
                                                        body_bot - 1),
                        stroke=darken(body, 0.22), stroke_width=sw * 0.35, stroke_opacity=0.6))

    # sharpened wood cone with the scalloped paint edge
    tip_y = y + sw / 2
    lead_y = y + head_h * 0.50
    lead_l = cx - bw * 0.19
    lead_r = cx + bw * 0.19
    cone = "M%g,%g L%g,%g L%g,%g " % (lead_l, lead_y, left, body_top, left, body_top)
    # three scallops along the body's top edge
    sc = bw * 0.09
    cone = ("M%g,%g L%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g L%g,%g Z" % (
        lead_l, lead_y, left, body_top,
        (left + f1) / 2, body_top - sc, f1, body_top,
        cx, body_top - sc * 1.3, f2, body_top,
        (f2 + right) / 2, body_top - sc, right, body_top,
        lead_r, lead_y))
    out.append(path(cone, fill="url(#%sW)" % ids))
    # scallop shadows (paint edge) to separate wood from body
    out.append(path("M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Q%g,%g %g,%g" % (
        left, body_top, (left + f1) / 2, body_top - sc, f1, body_top,
        cx, body_top - sc * 1.3, f2, body_top,
        (f2 + right) / 2, body_top - sc, right, body_top), fill="none", stroke=darken(body, 0.3),
        stroke_width=sw * 0.6, stroke_opacity=0.5))
    # lead tip
    tip_path = "M%g,%g L%g,%g Q%g,%g %g,%g Z" % (lead_l, lead_y, cx, tip_y, cx, lead_y + 2, lead_r, lead_y)
    tip_path = "M%g,%g L%g,%g L%g,%g Q%g,%g %g,%g Z" % (lead_l, lead_y, cx - 1.2, tip_y + 1.5, cx + 1.2,
                                                         tip_y + 1.5, cx, lead_y + (lead_r - lead_l) * 0.12,
                                                         lead_r, lead_y)
    out.append(path(tip_path, fill="url(#%sT)" % ids))
    out.append(path("M%g,%g L%g,%g" % (cx - (lead_r - lead_l) * 0.18, lead_y - 2, cx - 1, tip_y + 5),
                    stroke=lighten(tip, 0.55), stroke_width=sw * 0.5, stroke_linecap="round", stroke_opacity=0.8))
    if outline:
        outline_head = "M%g,%g L%g,%g L%g,%g L%g,%g L%g,%g" % (
            left, body_top, lead_l, lead_y, cx, tip_y, lead_r, lead_y, right, body_top)
        out.append(path(outline_head, fill="none", stroke=darken(mix(wood, tip, 0.4), 0.45), stroke_width=sw,
                        stroke_linejoin="round", stroke_linecap="round"))
        out.append(path("M%g,%g L%g,%g" % (lead_l, lead_y, lead_r, lead_y), stroke=darken(tip, 0.2),
                        stroke_width=sw * 0.4, stroke_opacity=0.5))
    return defs, "".join(out)


def pencil_icon(skin, w, h, ids="p", pad=0.06, angle=0.0, shadow=True):
    """Whole pencil centred in a w x h picture, optionally turned by angle degrees."""
    from svgkit import doc
    ph = h * (1 - pad * 2)
    pw = ph * 0.36
    if pw > w * (1 - pad * 2):
        pw = w * (1 - pad * 2)
        ph = pw / 0.36
    x = (w - pw) / 2
    y = (h - ph) / 2
    defs, body = pencil_body(skin, x, y, pw, ph, ids)
    sh = ""
    if shadow:
        sh = ellipse(w / 2, y + ph - pw * 0.02, pw * 0.75, pw * 0.14, fill="#1c2140", fill_opacity=0.18)
    inner = sh + body
    if angle:
        inner = group(inner, transform="rotate(%g %g %g)" % (angle, w / 2, h / 2))
    return doc(w, h, inner, defs)
