"""Colours shared by the sprites and the materials."""

import colorsys

STEP_COUNT = 40


def step_rgb(n):
    """Pastel rainbow for finish block n (1-based): neighbours always differ clearly in hue,
    and each lap round the colour wheel is a touch deeper so blocks 1 and 12 are not twins."""
    lap = (n - 1) // 12
    hue = ((n - 1) % 12) / 12.0 + lap * 0.04
    light = 0.70 - 0.05 * (lap % 2)
    sat = 0.82
    r, g, b = colorsys.hls_to_rgb(hue % 1.0, light, sat)
    return (r, g, b)


def step_hex(n):
    r, g, b = step_rgb(n)
    return "#%02x%02x%02x" % (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)))
