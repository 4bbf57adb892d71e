"""Rasterises sprite SVGs with rsvg-convert and packs them into one atlas PNG + JSON.

Packing is a skyline bottom-left packer over sprites sorted by height, then name, so the
output only depends on the sprite list. Each sprite is surrounded by an extruded 2-pixel
edge (its own border pixels repeated) and one transparent pixel, so bilinear sampling at a
sprite's edge never picks up a neighbour.
"""

import io
import json
import os
import subprocess
import tempfile

from PIL import Image

EXTRUDE = 2
GAP = 1
MAX_SIZE = 2048


def rasterise(sprite, workdir):
    svg_file = os.path.join(workdir, sprite.name + ".svg")
    with open(svg_file, "w", encoding="utf-8") as f:
        f.write(sprite.svg)
    png = subprocess.run(["rsvg-convert", "-w", str(sprite.w), "-h", str(sprite.h), svg_file],
                         check=True, capture_output=True).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    if im.size != (sprite.w, sprite.h):
        raise RuntimeError("%s rasterised at %s, wanted %dx%d" % (sprite.name, im.size, sprite.w, sprite.h))
    return im


class Skyline:
    def __init__(self, width):
        self.width = width
        self.segments = [(0, 0, width)]  # (x, y, w)

    def find(self, w, h):
        best = None
        for i in range(len(self.segments)):
            x = self.segments[i][0]
            if x + w > self.width:
                break
            # the top of the tallest segment under [x, x + w)
            y = 0
            j = i
            covered = 0
            while covered < w and j < len(self.segments):
                sx, sy, sw = self.segments[j]
                y = max(y, sy)
                covered = sx + sw - x
                j += 1
            if covered < w:
                continue
            if best is None or y + h < best[1] + best[2] or (y + h == best[1] + best[2] and x < best[0]):
                best = (x, y, h)
        return None if best is None else (best[0], best[1])

    def place(self, x, y, w, h):
        new = []
        for sx, sy, sw in self.segments:
            ex = sx + sw
            if ex <= x or sx >= x + w:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if ex > x + w:
                new.append((x + w, sy, ex - (x + w)))
        new.append((x, y + h, w))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        self.segments = merged


def extrude(im, n):
    w, h = im.size
    out = Image.new("RGBA", (w + 2 * n, h + 2 * n), (0, 0, 0, 0))
    out.paste(im, (n, n))
    top = im.crop((0, 0, w, 1)).resize((w, n))
    bottom = im.crop((0, h - 1, w, h)).resize((w, n))
    out.paste(top, (n, 0))
    out.paste(bottom, (n, h + n))
    left = out.crop((n, 0, n + 1, h + 2 * n)).resize((n, h + 2 * n))
    right = out.crop((n + w - 1, 0, n + w, h + 2 * n)).resize((n, h + 2 * n))
    out.paste(left, (0, 0))
    out.paste(right, (w + n, 0))
    return out


def pack(sprites, png_path, json_path, texture_name, width=1024):
    names = [s.name for s in sprites]
    dup = sorted({n for n in names if names.count(n) > 1})
    if dup:
        raise RuntimeError("duplicate sprite names: %s" % ", ".join(dup))
    with tempfile.TemporaryDirectory() as work:
        images = {s.name: rasterise(s, work) for s in sprites}
    pad = EXTRUDE + GAP
    order = sorted(sprites, key=lambda s: (-(s.h + 2 * pad), -(s.w + 2 * pad), s.name))
    while True:
        sky = Skyline(width)
        spots = {}
        ok = True
        for s in order:
            spot = sky.find(s.w + 2 * pad, s.h + 2 * pad)
            if spot is None:
                ok = False
                break
            sky.place(spot[0], spot[1], s.w + 2 * pad, s.h + 2 * pad)
            spots[s.name] = spot
        height = max(seg[1] for seg in sky.segments) if ok else MAX_SIZE + 1
        if ok and height <= MAX_SIZE:
            break
        if width >= MAX_SIZE:
            raise RuntimeError("sprites do not fit into %dx%d" % (MAX_SIZE, MAX_SIZE))
        width = min(MAX_SIZE, width * 2)
    atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    # The GPU-ready copy beside the PNG is written by scrivel-texc (make_atlases.py runs it).
    meta = {"texture": texture_name, "width": width, "height": height, "compressed": True, "sprites": {}}
    for s in sorted(sprites, key=lambda s: s.name):
        x, y = spots[s.name]
        atlas.paste(extrude(images[s.name], EXTRUDE), (x + GAP, y + GAP))
        meta["sprites"][s.name] = {"x": x + pad, "y": y + pad, "w": s.w, "h": s.h, "pivot": [0.5, 0.5],
                                   "border": list(s.border)}
    atlas.save(png_path, optimize=True)
    with open(json_path, "w", encoding="utf-8") as f:
        json.dump(meta, f, indent=1, sort_keys=False)
        f.write("\n")
    return meta
