#!/usr/bin/env python3
"""Builds the level templates resources/Scrivel/Prefabs/Levels/Level <id>.json.

Seeded: the same seed gives the same files. Each level is a track along +z from the start (the
pencil stands at the origin) to the finish, made of sections. Every section has a reference lane,
a path the pencil can follow with the steering's speed; pencil pieces lie on it, obstacles stay off
it. A budget walk along that path, with the hardest wear and growth of any player group at that
level, adds pieces until the pencil never runs out and reaches the finish with length to spare.

Early levels bring in one kind of piece at a time; later ones mix them, narrow the track, and give
less growth per piece.

usage: make_levels.py [--count N] [--seed S] [--out DIR]
"""
import argparse
import json
import math
import os
import random

PREFIX = "Scrivel/"
MAT = PREFIX + "3DModels/Materials/"
HALF_TRACK = 1.3   # the full track spans [-1.3, 1.3]; the pencil steers within [-1, 1]
BAND = 1.0
SPEED = 5.0
FPS = 60.0
STEER = 3.0        # sideways units per second the reference path allows itself
HEAD = 0.7         # the pencil head's length: the body starts this high

# What each early level brings in (the rest mix everything they have met).
INTRO = ["pieces", "gold", "narrow", "danger", "obstacle", "frame", "wheel", "slider", "bobber",
         "gravity"]


def r3(v):
    return round(v, 3)


# ---- difficulty of a level (the run controller's ramp) ----

def wear_and_growth(level, new_group):
    a = 0.0 if level < 6 else ((min(65, level) - 5) * 0.003 if new_group else (min(35, level) - 5) * 0.005)
    b = 0.0 if level < 11 else ((min(70, level) - 10) * 0.03 if new_group else (min(40, level) - 10) * 0.05)
    wear = min(0.15, max(0.04, 0.03 + a))
    growth = min(1.5, max(0.2, 1.0 - b))
    return wear, growth


# ---- pieces ----

def renderer(mesh, *materials):
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [MAT + m if "/" not in m else m for m in materials]}


def box_collider(trigger=False, center=None, size=None):
    c = {"type": "BoxCollider", "isTrigger": trigger}
    if center is not None:
        c["center"] = [r3(v) for v in center]
    c["size"] = [r3(v) for v in (size or [1, 1, 1])]
    return c


def kinematic():
    return {"type": "Rigidbody", "isKinematic": True, "useGravity": False}


def node(name, pos, scale=None, rot=None, tag=None, components=None, children=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    t = {"position": [r3(v) for v in pos]}
    if rot:
        t["rotation"] = [r3(v) for v in rot]
    if scale:
        t["scale"] = [r3(v) for v in scale]
    n["transform"] = t
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def wall(x0, x1, z0, z1):
    w, l = x1 - x0, z1 - z0
    out = [node("Wall", [(x0 + x1) / 2, -0.2, (z0 + z1) / 2], [w, 0.4, l], tag="Wall",
                components=[renderer("Box", "Track"), box_collider()])]
    for x in (x0 + 0.03, x1 - 0.03):
        out.append(node("Edge", [x, 0.01, (z0 + z1) / 2], [0.06, 0.04, l], components=[renderer("Box", "TrackEdge")]))
    return out


def pencil_piece(x, z, w):
    return node("PencilS", [x, 0.09, z], [w, 0.16, 0.16], tag="PencilS",
                components=[box_collider(True)],
                children=[node("Mesh", [0, 0, 0], rot=[0, 0, 90], components=[renderer("HexPrism", "PencilPiece")])])


def gold(x, z):
    return node("Gold", [x, 0.3, z], [0.36, 0.36, 0.36], tag="Gold", components=[box_collider(True)],
                children=[node("Gem", [0, 0, 0], rot=[180, 0, 0],
                               components=[renderer("Cone", "Diamond"),
                                           {"type": "ScrivelItemRotate", "RotateSpeed": [0, 120, 0]}])])


def key(x, z):
    """A chest key floating over the lane: a ring, a shaft and two teeth, turning."""
    return node("Key", [x, 0.42, z], [0.5, 0.5, 0.5], tag="Key",
                components=[box_collider(True), {"type": "ScrivelKeyItem"}],
                children=[node("Spin", [0, 0, 0], components=[{"type": "ScrivelItemRotate", "RotateSpeed": [0, 150, 0]}],
                               children=[
                                   node("Ring", [0, 0.28, 0], [0.42, 0.42, 0.1], rot=[90, 0, 0],
                                        components=[renderer("Cylinder", "Key")]),
                                   node("Shaft", [0, -0.12, 0], [0.12, 0.62, 0.1], components=[renderer("Box", "Key")]),
                                   node("Tooth1", [0.13, -0.3, 0], [0.16, 0.08, 0.1], components=[renderer("Box", "Key")]),
                                   node("Tooth2", [0.11, -0.42, 0], [0.12, 0.08, 0.1], components=[renderer("Box", "Key")]),
                               ])])


def has_key(lid):
    """Every third level holds one chest key, in the run-up to the finish."""
    return lid % 3 == 0


def danger(x0, x1, z0, z1):
    return node("Danger", [(x0 + x1) / 2, 0.02, (z0 + z1) / 2], [x1 - x0, 0.04, z1 - z0], tag="Danger",
                components=[renderer("Box", "Danger"), box_collider(True)])


def obstacle(x, z, w, h, d=0.5):
    return node("Obstacle", [x, h / 2, z], [w, h, d], tag="Obstacle",
                components=[renderer("Box", "Obstacle"), box_collider(True)])


def slider(x, z, w, h, limit, speed):
    return node("Obstacle", [x, h / 2, z], [w, h, 0.5], tag="Obstacle",
                components=[renderer("Box", "Obstacle"), box_collider(True), kinematic(),
                            {"type": "PencilMoveLeftRight", "xLimit": r3(limit), "moveSpeed": r3(speed)}])


def bobber(x, z, w, h, speed):
    # Its origin is its base, so it sinks fully below the track and rises to stand on it.
    return node("Obstacle", [x, 0, z], [w, h, 0.5], tag="Obstacle",
                components=[box_collider(True, center=[0, 0.5, 0]), kinematic(),
                            {"type": "PencilMoveUpDown", "moveSpeed": r3(speed)}],
                children=[node("Mesh", [0, 0.5, 0], components=[renderer("Box", "Obstacle")])])


def crate(x, z, height, scale):
    return node("Obstacle", [x, height, z], [0.5, 0.5, 0.5], tag="Obstacle",
                components=[renderer("Box", "Obstacle"), box_collider(False),
                            {"type": "Rigidbody", "mass": 1, "useGravity": True, "freezeRotation": True},
                            {"type": "CustomGravity", "gravityScale": r3(scale)}])


def frame(x0, x1, z, bottom):
    out = [node("Frame", [(x0 + x1) / 2, bottom + 0.06, z], [x1 - x0, 0.12, 0.16], tag="Frame",
                components=[renderer("Box", "Frame"), box_collider(True)])]
    for x in (x0, x1):
        if abs(abs(x) - HALF_TRACK) < 0.01:
            out.append(node("Post", [x, (bottom + 0.12) / 2, z], [0.1, bottom + 0.12, 0.1],
                            components=[renderer("Box", "Frame")]))
    return out


def wheel(x, z, bottom, d, limit=None, speed=None):
    comps = [box_collider(True, size=[0.9, 0.9, 0.12])]
    if limit is not None:
        comps += [kinematic(), {"type": "PencilMoveLeftRight", "xLimit": r3(limit), "moveSpeed": r3(speed)}]
    return node("Wheel", [x, bottom + d / 2, z], [d, d, 1], tag="Wheel", components=comps,
                children=[node("Blade", [0, 0, 0], components=[renderer("SawWheel", "Saw"),
                                                               {"type": "ScrivelItemRotate",
                                                                "RotateSpeed": [0, 0, -360]}])])


def finish(z):
    return node("Success", [0, 0, z], tag="Success",
                components=[{"type": "Success", "bg": "Success/bg"},
                            box_collider(True, center=[0, 0.15, 0.15], size=[2.6, 0.3, 0.3])],
                children=[
                    node("bg", [0, 0, 0], tag="Wall",
                         components=[box_collider(False, center=[0, -0.2, 0], size=[2.6, 0.4, 2])],
                         children=[node("Plate", [0, -0.2, 0], [2.6, 0.4, 2], components=[renderer("Box", "Finish")])]),
                    node("Line", [0, 0.01, 0.15], [2.6, 0.03, 0.3], components=[renderer("Box", "Background")]),
                ])


# ---- layout ----

class Level:
    def __init__(self, lid, rng):
        self.id = lid
        self.rng = rng
        self.objects = []
        self.path = []      # (z, x) points of the reference path
        self.events = []    # (z, kind, value) along the path for the budget walk
        self.kinds = set()

    def lane_at(self, z):
        pts = self.path
        for (z0, x0), (z1, x1) in zip(pts, pts[1:]):
            if z0 <= z <= z1:
                t = 0 if z1 == z0 else (z - z0) / (z1 - z0)
                return x0 + (x1 - x0) * t
        return pts[-1][1]


def kinds_for(lid):
    if lid <= len(INTRO):
        return set(INTRO[:lid])
    return set(INTRO)


def build(lid, seed):
    rng = random.Random(seed * 1000 + lid)
    lv = Level(lid, rng)
    kinds = kinds_for(lid)
    lv.kinds = kinds
    newest = INTRO[lid - 1] if lid <= len(INTRO) else None
    length = min(250.0, 95.0 + (lid - 1) * 4.5)
    hazard = min(1.0, 0.25 + lid * 0.03)      # how busy sections are
    narrow_share = 0.0 if "narrow" not in kinds else min(0.5, 0.2 + lid * 0.01)

    z = -4.0
    lane = 0.0
    lv.path.append((z, 0.0))
    # The start: full track, straight.
    lv.objects += wall(-HALF_TRACK, HALF_TRACK, z, 8.0)
    z = 8.0
    lv.path.append((z, 0.0))
    while z < length - 6:
        sec = rng.uniform(9.0, 14.0)
        sec = min(sec, length - 4 - z)
        if sec < 5:
            break
        z0, z1 = z, z + sec
        # Choose this section's lane and whether the track narrows to a bridge.
        if "narrow" in kinds and rng.random() < (0.6 if newest == "narrow" else narrow_share):
            w = rng.choice([0.8, 1.0, 1.2]) if lid > 15 else rng.choice([1.0, 1.2, 1.4])
            c = rng.uniform(-(BAND - w / 2 + 0.35), BAND - w / 2 + 0.35)
            c = max(-0.75, min(0.75, c))
            # Full track to steer over, then the bridge.
            turn = max(2.0, abs(c - lane) / STEER * SPEED + 1.0)
            lv.objects += wall(-HALF_TRACK, HALF_TRACK, z0, z0 + turn)
            lv.path.append((z0 + turn, c))
            lv.objects += wall(c - w / 2, c + w / 2, z0 + turn - 0.02, z1 + 0.02)
            lane = c
            lv.path.append((z1, c))
            kind_pool = [k for k in ("pieces", "gold", "danger", "frame") if k in kinds]
            chosen = choose_features(rng, kind_pool, hazard, newest)
            place_features(lv, z0 + turn, z1, lane, chosen, pool=kind_pool, narrow=(c - w / 2, c + w / 2))
        else:
            lv.objects += wall(-HALF_TRACK, HALF_TRACK, z0, z1 + 0.02)
            kind_pool = [k for k in INTRO if k in kinds and k != "narrow"]
            chosen = choose_features(rng, kind_pool, hazard, newest)
            target = rng.choice([-0.7, 0.0, 0.7]) if lid > 2 else 0.0
            if "slider" in chosen:
                # A slider sweeps the middle: the lane runs along one side, alone.
                target = rng.choice([-0.85, 0.85])
                chosen = [k for k in chosen if k not in BLOCKERS or k == "slider"]
            turn = max(1.0, abs(target - lane) / STEER * SPEED + 0.5)
            lv.path.append((z0 + turn, target))
            lane = target
            lv.path.append((z1, target))
            place_features(lv, z0 + turn, z1, lane, chosen, pool=kind_pool, narrow=None)
        z = z1
    # Run-up to the finish, centred.
    lv.objects += wall(-HALF_TRACK, HALF_TRACK, z, length + 0.02)
    turn = max(1.0, abs(lane) / STEER * SPEED + 0.5)
    lv.path.append((min(z + turn, length), 0.0))
    lv.path.append((length, 0.0))
    for zz in (z + 1.0, z + 2.5):
        if zz < length - 0.5:
            lv.objects.append(gold(lv.lane_at(zz), zz))
    if has_key(lid):
        zk = min(z + 1.75, length - 0.5)  # placed without a draw, so the rest of the level is unchanged
        lv.objects.append(key(lv.lane_at(zk), zk))
    lv.length = length
    balance(lv)
    lv.objects.append(finish(length))
    return lv


BLOCKERS = ("obstacle", "wheel", "slider", "bobber", "gravity")


def choose_features(rng, pool, hazard, newest):
    # The newest kind shows up in every section of its level; others by chance.
    chosen = []
    if newest in pool and newest not in ("pieces", "narrow"):
        chosen.append(newest)
    others = [k for k in pool if k not in ("pieces", "narrow", "gold") and k not in chosen]
    rng.shuffle(others)
    for k in others:
        if rng.random() < hazard * 0.5 and len(chosen) < 2:
            chosen.append(k)
    return chosen


def place_features(lv, z0, z1, lane, chosen, pool, narrow):
    rng = lv.rng
    z = z0 + 1.0
    span = z1 - z0 - 1.5
    if span <= 1:
        return
    slots = [z0 + 1.0 + span * (i + 0.5) / max(1, len(chosen)) for i in range(len(chosen))]
    for k, zs in zip(chosen, slots):
        place_one(lv, k, zs, lane, narrow)
    # Diamonds: a short line on the path now and then, sometimes off it.
    if "gold" in pool and rng.random() < 0.6:
        zg = rng.uniform(z0 + 0.5, z1 - 1.5)
        off = 0.0 if narrow or rng.random() < 0.6 else rng.choice([-0.5, 0.5])
        gx = max(-0.9, min(0.9, lane + off))
        if narrow:
            gx = max(narrow[0] + 0.2, min(narrow[1] - 0.2, gx))
        for i in range(3):
            if not blocked(lv, gx, zg + i * 0.6):
                lv.objects.append(gold(gx, zg + i * 0.6))


def blocked(lv, x, z):
    for (bx0, bx1, bz0, bz1) in getattr(lv, "blocks", []):
        if bz0 - 0.4 <= z <= bz1 + 0.4 and bx0 - 0.3 <= x <= bx1 + 0.3:
            return True
    return False


def add_block(lv, x0, x1, z0, z1):
    if not hasattr(lv, "blocks"):
        lv.blocks = []
    lv.blocks.append((x0, x1, z0, z1))


def off_lane_x(rng, lane, width):
    """An x for something `width` wide that keeps clear of the lane."""
    clear = 0.16 + 0.22 + width / 2
    candidates = [x for x in (-0.9, -0.6, -0.3, 0.0, 0.3, 0.6, 0.9) if abs(x - lane) >= clear]
    return rng.choice(candidates) if candidates else None


def place_one(lv, kind, z, lane, narrow):
    rng = lv.rng
    if kind == "danger":
        ln = rng.uniform(1.2, 2.5)
        if narrow or rng.random() < 0.4:
            x0, x1 = (narrow if narrow else (-HALF_TRACK, HALF_TRACK))
            lv.objects.append(danger(x0, x1, z, z + ln))
            lv.events.append((z, "danger", ln))
        else:
            side = -1 if lane > 0 else 1
            x0, x1 = (-HALF_TRACK, lane - 0.35) if side < 0 else (lane + 0.35, HALF_TRACK)
            if x1 - x0 > 0.3:
                lv.objects.append(danger(x0, x1, z, z + ln))
    elif kind == "obstacle":
        for _ in range(rng.randint(1, 2)):
            w = rng.choice([0.4, 0.5, 0.6])
            x = off_lane_x(rng, lane, w)
            if x is None or narrow:
                continue
            h = rng.choice([0.4, 0.6, 0.9])
            zz = z + rng.uniform(-0.6, 0.6)
            lv.objects.append(obstacle(x, zz, w, h))
            add_block(lv, x - w / 2, x + w / 2, zz - 0.25, zz + 0.25)
    elif kind == "frame":
        bottom = rng.uniform(1.25, 2.0)
        if narrow or rng.random() < 0.5:
            lv.objects += frame(-HALF_TRACK, HALF_TRACK, z, bottom)
            lv.events.append((z, "cut", bottom))
        else:
            # Half a frame: it can be steered round.
            if lane >= 0:
                lv.objects += frame(-HALF_TRACK, lane - 0.45, z, bottom - 0.3)
            else:
                lv.objects += frame(lane + 0.45, HALF_TRACK, z, bottom - 0.3)
    elif kind == "wheel":
        d = rng.choice([0.6, 0.8])
        x = off_lane_x(rng, lane, d)
        if x is None or narrow:
            return
        lv.objects.append(wheel(x, z, rng.uniform(0.95, 1.5), d))
        add_block(lv, x - d / 2, x + d / 2, z - 0.1, z + 0.1)
    elif kind == "slider":
        if narrow:
            return
        w = 0.4
        limit = 0.55
        speed = rng.choice([1.2, 1.6, 2.0]) * rng.choice([-1, 1])
        if rng.random() < 0.5 and lv.id > 12:
            lv.objects.append(wheel(rng.uniform(-0.2, 0.2), z, rng.uniform(1.0, 1.4), 0.6, limit - 0.0, speed))
        else:
            lv.objects.append(slider(rng.uniform(-0.2, 0.2), z, w, rng.choice([0.5, 0.7]), limit, speed))
        add_block(lv, -limit, limit, z - 0.25, z + 0.25)
    elif kind == "bobber":
        w = rng.choice([0.5, 0.7])
        x = off_lane_x(rng, lane, w)
        if x is None or narrow:
            return
        lv.objects.append(bobber(x, z, w, rng.choice([0.6, 0.8]), rng.choice([0.6, 0.9])))
        add_block(lv, x - w / 2, x + w / 2, z - 0.25, z + 0.25)
    elif kind == "gravity":
        x = off_lane_x(rng, lane, 0.5)
        if x is None or narrow:
            return
        lv.objects.append(crate(x, z, rng.uniform(4.0, 7.0), rng.choice([0.2, 0.3, 0.5])))
        add_block(lv, x - 0.25, x + 0.25, z - 0.25, z + 0.25)
    elif kind == "gold":
        pass


def balance(lv):
    """Lays pencil pieces on the path until the budget walk never runs dry."""
    lid = lv.id
    worst = []
    for new_group in (False, True):
        worst.append(wear_and_growth(lid, new_group))
    worst.append((0.03, 1.0))  # the group without upgrades keeps the scene values
    widths = [0.4, 0.6, 0.8, 1.0]
    pieces = []  # (z, width)
    rng = lv.rng

    def walk(wear, growth, missing_every=0):
        """Length left at the finish, and where it first ran too low (None when it never did)."""
        length = 1.0
        floor = 0.3 if missing_every == 0 else 0.05
        ev = sorted(lv.events + [(z, "piece", w) for z, w in pieces])
        z = 0.0
        count = 0
        for ez, kind, val in ev:
            if ez < 0:
                continue
            # Wear from z to ez.
            frames = (ez - z) / SPEED * FPS
            length -= frames * wear * 0.1 * growth
            if length <= floor:
                return length, ez
            if kind == "piece":
                count += 1
                if not (missing_every and count % missing_every == 0):
                    length += val * growth
            elif kind == "danger":
                steps = val / SPEED * 50.0
                length -= steps * 0.1 * 0.1 * growth
            elif kind == "cut":
                top = length + HEAD
                if top > val:
                    length = max(0.0, val - HEAD)
            if length <= floor:
                return length, ez
            z = ez
        frames = (lv.length - z) / SPEED * FPS
        length -= frames * wear * 0.1 * growth
        return length, None

    # Length to reach the finish with: enough for a few multiplier steps (each step of 2 units
    # wears 0.4 at full growth).
    steps_wanted = rng.randint(3, 7)
    # Pieces at a steady pace first, then more where the walk runs dry.
    z = 3.0
    while z < lv.length - 2:
        pieces.append((z, rng.choice(widths)))
        z += rng.uniform(6.0, 10.0) if lid < 10 else rng.uniform(4.0, 7.0)
    for _ in range(400):
        ok = True
        for wear, growth in worst:
            for miss in (0, 5):
                end, where = walk(wear, growth, miss)
                need = 0.4 * growth * steps_wanted if miss == 0 else 0.4 * growth
                if where is not None or end < need:
                    ok = False
                    at = where if where is not None else lv.length - 3
                    # Add a piece a little before the place it ran out.
                    zz = max(1.0, at - rng.uniform(1.0, 5.0))
                    pieces.append((zz, rng.choice(widths[1:])))
                    break
            if not ok:
                break
        if ok:
            break
    else:
        raise SystemExit("level %d: cannot balance" % lid)
    for z, w in pieces:
        z = nudge_clear(lv, z)
        lv.objects.append(pencil_piece(lv.lane_at(z), z, w))


def nudge_clear(lv, z):
    for _ in range(10):
        if not blocked(lv, lv.lane_at(z), z):
            return z
        z += 0.6
    return z


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--count", type=int, default=40)
    ap.add_argument("--seed", type=int, default=7)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "..", "resources", "Scrivel", "Prefabs", "Levels"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for lid in range(1, args.count + 1):
        lv = build(lid, args.seed)
        doc = {"name": "Level %d" % lid, "components": [{"type": "ScrivelLevelComponent", "success": "Success"}],
               "children": lv.objects}
        with open(os.path.join(args.out, "Level %d.json" % lid), "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        counts = {}
        for o in lv.objects:
            counts[o.get("tag", "-")] = counts.get(o.get("tag", "-"), 0) + 1
        print("Level %2d: %5.0f units, %s" % (lid, lv.length, ", ".join("%s %d" % kv for kv in sorted(counts.items()))))


if __name__ == "__main__":
    main()
