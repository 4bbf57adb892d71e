#!/usr/bin/env python3
"""Writes the material files of the 3D scene from skins.json and the palette.

    python3 tools/art/make_materials.py

Material format (one JSON object per file):
    shader      "lit" or "unlit"
    color       [r, g, b, a], 0..1
    texture     optional resource path of an image (without extension)
    tintTexture optional bool, default true: whether color multiplies the texture. Skin
                textures are painted in their final colours, so they set it false; color
                then stays the body colour for what has no texture coordinates (the trail).
    emission    optional [r, g, b] added to the lit result
Skin materials also carry tipColor (the lead) and woodColor (the sharpened wood) for the
pencil head, and pattern / patternColor for patterned skins.
"""

import json
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from palette import STEP_COUNT, step_rgb  # noqa: E402
from svgkit import rgb  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "resources", "Scrivel", "3DModels")
TEX_DIR = os.path.join(MODELS, "Textures")
TEX_RES = "Scrivel/3DModels/Textures/"


def col(hexstr, a=1.0):
    r, g, b = rgb(hexstr)
    return [round(r / 255.0, 4), round(g / 255.0, 4), round(b / 255.0, 4), a]


def write(path_, obj):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(' %s: %s' % (json.dumps(k), json.dumps(v)) for k, v in obj.items()) + "\n}\n")


def pattern_texture(skin, out_path):
    """A 128 x 128 tile that repeats in both directions: wrapped round the pencil body it
    turns the diagonal stripes into a spiral and the dots into an even spread."""
    S = 128
    k = 4  # draw large and scale down for smooth edges
    im = Image.new("RGB", (S * k, S * k), rgb(skin["body"]))
    dr = ImageDraw.Draw(im)
    accent = rgb(skin.get("accent", "#ffffff"))
    if skin["pattern"] == "stripes":
        period = S * k // 2
        band = period // 2
        for off in range(-2 * S * k, 2 * S * k, period):
            dr.polygon([(off, 0), (off + band, 0), (off + band + S * k, S * k), (off + S * k, S * k)], fill=accent)
    elif skin["pattern"] == "dots":
        step = S * k // 4
        r = step * 0.22
        for row in range(-1, 5):
            for c in range(-1, 5):
                cx = c * step + (step / 2 if row % 2 else 0) + step / 4
                cy = row * step + step / 2
                dr.ellipse([cx - r, cy - r, cx + r, cy + r], fill=accent)
    im = im.resize((S, S), Image.LANCZOS)
    im.save(out_path, optimize=True)


def skin_materials(skins):
    for s in skins:
        m = {"shader": "lit", "color": col(s["body"]), "tipColor": col(s["tip"]),
             "woodColor": col(s.get("wood", "#f4d3a0"))}
        pattern = s.get("pattern", "none")
        if pattern != "none":
            name = "Skin %d" % s["id"]
            os.makedirs(TEX_DIR, exist_ok=True)
            pattern_texture(s, os.path.join(TEX_DIR, name + ".png"))
            m["texture"] = TEX_RES + name
            m["tintTexture"] = False
            m["pattern"] = pattern
            m["patternColor"] = col(s.get("accent", "#ffffff"))
        write(os.path.join(MODELS, "SkinMaterials", "Skin %d.json" % s["id"]), m)


def step_materials():
    for n in range(1, STEP_COUNT + 1):
        r, g, b = step_rgb(n)
        write(os.path.join(MODELS, "Step %d.json" % n),
              {"shader": "lit", "color": [round(r, 4), round(g, 4), round(b, 4), 1.0]})


def finish_texture(out_path):
    S, n = 64, 8
    im = Image.new("RGB", (S, S), (255, 255, 255))
    dr = ImageDraw.Draw(im)
    c = S // n
    for y in range(n):
        for x in range(n):
            if (x + y) % 2:
                dr.rectangle([x * c, y * c, x * c + c - 1, y * c + c - 1], fill=(52, 56, 86))
    im.save(out_path, optimize=True)


GENERAL = {
    "Track": {"shader": "lit", "color": col("#f6eaff")},
    "TrackEdge": {"shader": "lit", "color": col("#c3a3ff")},
    "Danger": {"shader": "lit", "color": col("#ff5a3c"), "emission": [0.22, 0.05, 0.0]},
    "Obstacle": {"shader": "lit", "color": col("#3f4778")},
    "Blade": {"shader": "lit", "color": col("#d5dce6"), "emission": [0.05, 0.05, 0.07]},
    "Frame": {"shader": "lit", "color": col("#8e99ad")},
    "Saw": {"shader": "lit", "color": col("#c6ced9"), "emission": [0.04, 0.04, 0.05]},
    "Diamond": {"shader": "lit", "color": col("#3fe4ff"), "emission": [0.10, 0.42, 0.55]},
    "Key": {"shader": "lit", "color": col("#ffc531"), "emission": [0.45, 0.32, 0.05]},
    "Finish": {"shader": "lit", "color": col("#ffffff"), "texture": TEX_RES + "Finish"},
    "Ground": {"shader": "lit", "color": col("#bfe6ff")},
    "Background": {"shader": "unlit", "color": col("#a9dcff")},
    "PencilPiece": {"shader": "lit", "color": col("#ffc531"), "emission": [0.12, 0.08, 0.0]},
    "PencilTip": {"shader": "lit", "color": col("#3b3c48")},
    "PencilWood": {"shader": "lit", "color": col("#f4d3a0")},
    "Shadow": {"shader": "unlit", "color": [0.11, 0.13, 0.25, 0.25]},
}


def general_materials():
    os.makedirs(TEX_DIR, exist_ok=True)
    finish_texture(os.path.join(TEX_DIR, "Finish.png"))
    for name, m in GENERAL.items():
        write(os.path.join(MODELS, "Materials", name + ".json"), m)


def main():
    with open(os.path.join(HERE, "skins.json"), encoding="utf-8") as f:
        skins = json.load(f)["skins"]
    skin_materials(skins)
    step_materials()
    general_materials()
    print("materials: %d skins, %d steps, %d general" % (len(skins), STEP_COUNT, len(GENERAL)))


if __name__ == "__main__":
    main()
