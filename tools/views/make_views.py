#!/usr/bin/env python3
"""Writes the dialog view templates (resources/Scrivel/Prefabs/*.json and the framework's shared
views under resources/Prefabs/) from the layouts below.

Design screen 720 x 1280, y up. Every dialog root covers the whole screen; its panel sits in the
middle. Run it again after a change here and commit both.
"""

import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
UI = "Scrivel/UI"
SKINS = "Scrivel/SkinsUI"
WHITE = "#FFFFFF"
INK = "#2B2F4A"
SHADE = "#0000007F"


# ---------------------------------------------------------------- building blocks

def node(name, rect=None, comps=None, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["rect"] = rect if rect is not None else at(0, 0, 100, 100)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    r = {"anchor": list(anchor), "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def img(sprite, atlas=UI, sliced=False, color=None, raycast=None, filled=None):
    c = {"type": "Image", "atlas": atlas, "sprite": sprite}
    if sliced:
        c["imageType"] = 1
    if filled is not None:
        c["imageType"] = 3
        c["fillMethod"] = filled
        c["fillAmount"] = 1
    if color:
        c["color"] = color
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def txt(s, size=34, color=WHITE, outline=SHADE, width=2, align=4, wrap=True):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = width
    if not wrap:
        c["wrap"] = False
    return c


def label(name, s, x, y, w, h, **kw):
    return node(name, at(x, y, w, h), [txt(s, **kw)])


def button(name, handler, x, y, w=300, h=110, face="btn_green", text=None, size=38, icon=None,
           children=None, active=True):
    kids = []
    if icon:
        kids.append(node("Icon", at(-w / 2 + 56, 4, 64, 50), [img(icon, raycast=False)]))
    if text is not None:
        off = 30 if icon else 0
        kids.append(node("Text", at(off, 5, w - 40 - off, h - 24), [txt(text, size=size)]))
    kids += children or []
    comps = [img(face, sliced=True), {"type": "Button", "onClick": [handler]}]
    return node(name, at(x, y, w, h), comps, kids, active)


def icon_button(name, handler, x, y, sprite, size=88, anchor=(0.5, 0.5), active=True):
    return node(name, at(x, y, size, size, anchor), [img(sprite), {"type": "Button", "onClick": [handler]}],
                active=active)


def panel(w, h, title=None, y=0, children=None, header="panel_header"):
    kids = []
    if title is not None:
        kids.append(node("Header", at(0, h / 2 - 10, min(w - 60, 460), 96), [img(header, sliced=True)],
                         [label("Title", title, 0, 6, min(w - 100, 420), 80, size=40)]))
    kids += children or []
    return node("Panel", at(0, y, w, h), [img("panel", sliced=True)], kids)


def dialog(name, component, fields, children, blocker=True):
    """A dialog root covering the screen. The overlay of the dialog manager dims what is below."""
    comp = {"type": component}
    comp.update(fields)
    comps = [comp]
    if blocker:
        # A clear full-screen target, so a press beside the panel never reaches the game.
        comps.append({"type": "Image", "color": "#00000000"})
    return {"name": name, "rect": full(), "components": comps, "children": children}


def close_button(handler, x, y):
    return icon_button("Close", handler, x, y, "icon_close", 88)


# ---------------------------------------------------------------- views

VIEWS = {}
SHARED = {}


def view(name, shared=False):
    def deco(fn):
        (SHARED if shared else VIEWS)[name] = fn
        return fn
    return deco


def rays(y, size=520):
    return node("Rays", at(0, y, size, size), [img("rays", color="#FFFFFFAA", raycast=False)])


@view("GetItemView")
def get_item_view():
    return dialog("GetItemView", "GetItemComponent",
                  {"itemCount": "Panel/Count", "itemImage": "Panel/Item"},
                  [panel(600, 640, "@get_item_title", children=[
                      rays(60),
                      node("Item", at(0, 70, 180, 180), [img("diamond_2", raycast=False)]),
                      label("Count", "+200", 0, -100, 440, 80, size=56, color="#FFE45C"),
                      button("Ok", "GetItemComponent.OkClicked", 0, -220, 300, 110, "btn_green", "@ok_title"),
                      close_button("GetItemComponent.CloseClicked", 270, 290),
                  ])])


@view("BoxView")
def box_view():
    return dialog("BoxView", "GetItemComponent",
                  {"itemCount": "Panel/Desc", "itemImage": "Panel/Item", "buttonText": "Panel/Watch/Text"},
                  [panel(600, 700, "@get_item_title", children=[
                      rays(100),
                      node("Item", at(0, 110, 200, 200), [img("box_2", raycast=False)]),
                      label("Desc", "", 0, -60, 520, 110, size=34),
                      button("Watch", "GetItemComponent.OnWatchAdsClicked", 0, -200, 380, 110, "btn_orange",
                             "@watch_video_title", icon="icon_video"),
                      close_button("GetItemComponent.CloseClicked", 270, 320),
                  ])])


@view("SlotView", shared=True)
def slot_view():
    return dialog("SlotView", "LuckySpinComponent", {"lblMulti": "Panel/Window/Multi"},
                  [panel(560, 460, "@lucky_spin_title", children=[
                      node("Window", at(0, -30, 380, 220), [img("slot_frame", sliced=True)], [
                          node("Glass", at(0, 0, 320, 160), [img("slot_window", sliced=True)]),
                          label("Multi", "X2", 0, 0, 320, 150, size=96, color="#FFD23F", outline=INK, width=4),
                      ]),
                  ])])


# ---------------------------------------------------------------- terms the views add

TERMS = {
    "lucky_spin_title": ("幸运倍数", "Lucky Multiplier"),
}


def add_terms():
    """Appends the terms above that a localization table lacks, keeping the file as written."""
    for lang, i in (("Chinese", 0), ("English", 1)):
        path = os.path.join(ROOT, "Scrivel", "Localization", lang + ".json")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        have = json.loads(text)
        missing = [(k, v[i]) for k, v in sorted(TERMS.items()) if k not in have]
        if not missing:
            continue
        body = text.rstrip()
        assert body.endswith("}")
        body = body[:-1].rstrip()
        lines = ",\n".join("  %s: %s" % (json.dumps(k), json.dumps(v, ensure_ascii=False)) for k, v in missing)
        text = body + ",\n" + lines + "\n}\n"
        json.loads(text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# ---------------------------------------------------------------- writing

def localize(n, terms):
    """Labels written "@term" are looked up by the views' Localize component at run time; here they
    are collected so the tests can check each term exists."""
    for c in n.get("components", []):
        if c.get("type") == "Text" and c["text"].startswith("@"):
            terms.add(c["text"][1:])
    for ch in n.get("children", []):
        localize(ch, terms)


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    terms = set()
    for name, fn in sorted(VIEWS.items()):
        doc = fn()
        localize(doc, terms)
        write(os.path.join(ROOT, "Scrivel", "Prefabs", name + ".json"), doc)
    for name, fn in sorted(SHARED.items()):
        doc = fn()
        localize(doc, terms)
        write(os.path.join(ROOT, "Prefabs", name + ".json"), doc)
    add_terms()
    print("views:", len(VIEWS) + len(SHARED), "terms:", " ".join(sorted(terms)), file=sys.stderr)


if __name__ == "__main__":
    main()
