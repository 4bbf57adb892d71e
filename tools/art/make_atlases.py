#!/usr/bin/env python3
"""Builds the sprite atlases of the game from the SVG sources in this folder.

    python3 tools/art/make_atlases.py            # writes resources/UI, Scrivel/UI, Scrivel/SkinsUI
    python3 tools/art/make_atlases.py --sheet DIR  # also writes labelled contact sheets for review

Output is deterministic for a given rsvg-convert and Pillow.
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from packer import pack  # noqa: E402
from pencil import pencil_icon  # noqa: E402
import sprites  # noqa: E402
import sprites_game  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "resources")


def load_skins():
    with open(os.path.join(HERE, "skins.json"), encoding="utf-8") as f:
        return json.load(f)["skins"]


def root_ui():
    # The framework's own views (overlay, settings, slot) use only this atlas.
    return sprites.generic_sprites() + sprites_game.slot_sprites()


def game_ui():
    return sprites.generic_sprites() + sprites_game.game_sprites()


def skins_ui(skins):
    return [sprites.Sprite("skin_%d" % s["id"], 128, 256, pencil_icon(s, 128, 256, ids="s")) for s in skins]


def contact_sheet(meta, png_path, out_path):
    from PIL import Image, ImageDraw, ImageFont
    atlas = Image.open(png_path)
    items = sorted(meta["sprites"].items())
    cell = 200
    cols = 8
    rows = (len(items) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell, rows * cell), (236, 241, 248, 255))
    draw = ImageDraw.Draw(sheet)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13)
    except OSError:
        font = ImageFont.load_default()
    for i, (name, r) in enumerate(items):
        im = atlas.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"]))
        k = min(1.0, (cell - 30) / max(r["w"], r["h"]))
        if k < 1.0:
            im = im.resize((max(1, int(r["w"] * k)), max(1, int(r["h"] * k))), Image.LANCZOS)
        cx = (i % cols) * cell
        cy = (i // cols) * cell
        if (i + i // cols) % 2:
            draw.rectangle([cx, cy, cx + cell, cy + cell], fill=(222, 229, 240, 255))
        sheet.alpha_composite(im, (cx + (cell - im.width) // 2, cy + (cell - 20 - im.height) // 2))
        draw.text((cx + 4, cy + cell - 18), "%s %dx%d" % (name, r["w"], r["h"]), fill=(40, 44, 70, 255), font=font)
    sheet.save(out_path)


def compress(png, texc):
    # The BC3 copy the game loads where the driver samples it; without it the game reads the PNG
    # (and tests/render says the copy is out of date).
    if not os.path.exists(texc):
        print("  %s not built: run scripts/build release, then %s %s" % (texc, texc, png))
        return
    subprocess.run([texc, png], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sheet", help="folder for labelled review sheets")
    ap.add_argument("--texc", default=os.path.join(ROOT, "build", "release", "scrivel-texc"),
                    help="the texture compressor (built with the game)")
    args = ap.parse_args()
    skins = load_skins()
    jobs = [
        (root_ui(), os.path.join(RES, "UI"), 1024),
        (game_ui(), os.path.join(RES, "Scrivel", "UI"), 2048),
        (skins_ui(skins), os.path.join(RES, "Scrivel", "SkinsUI"), 2048),
    ]
    for sprite_list, base, width in jobs:
        os.makedirs(os.path.dirname(base), exist_ok=True)
        png = base + ".png"
        meta = pack(sprite_list, png, base + ".json", os.path.basename(png), width)
        print("%s: %d sprites, %dx%d" % (os.path.relpath(png, ROOT), len(meta["sprites"]), meta["width"],
                                          meta["height"]))
        compress(png, args.texc)
        if args.sheet:
            os.makedirs(args.sheet, exist_ok=True)
            name = os.path.relpath(base, RES).replace(os.sep, "_")
            contact_sheet(meta, png, os.path.join(args.sheet, name + "_sheet.png"))


if __name__ == "__main__":
    main()
