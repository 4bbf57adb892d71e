#!/usr/bin/env python3
"""Writes the economy's view templates under resources/Scrivel/Prefabs/ — the skin store with its
page and cell, the lucky wheel, the daily bonus with its day cell, the chest room with its chest,
the run screen's upgrade button — and their animation clips under resources/Scrivel/Animations/.

Uses the building blocks of make_views.py. Design screen 720 x 1280, y up. Run it again after a
change here and commit both.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_views import (  # noqa: E402
    INK, ROOT, SKINS, WHITE, at, button, close_button, diamond_bar, dialog, full, icon_button, img, label,
    node, panel, write)

GOLD = "#FFE45C"
ANIM = "Scrivel/Animations/"
VIEWS = {}
CLIPS = {}


def view(name):
    def deco(fn):
        VIEWS[name] = fn
        return fn
    return deco


def coin_price(name, amount, x, y, size=40):
    """A diamond icon followed by an amount."""
    return node(name, at(x, y, 200, 56), children=[
        node("Icon", at(-50, 0, 48, 48), [img("icon_coin", raycast=False)]),
        label("Amount", amount, 24, 0, 120, 56, size=size, align=3),
    ])


# ---------------------------------------------------------------- skin store

@view("SkinView")
def skin_view():
    page_view = node("PageView", at(0, -10, 700, 600), [
        {"type": "Image", "color": "#00000000"},  # takes the drag anywhere on the pages
        {"type": "RectMask"},
        {"type": "ScrollRect", "content": "Panel/PageView/Content", "horizontal": True, "vertical": False,
         "inertia": False, "clamped": True},
        # A drag projected once more its own length: a swipe of a quarter page turns it.
        {"type": "PageView", "smooting": 4, "sensitivity": 1},
    ], [
        # Grows to the right from the view's left edge, so the first page shows first.
        node("Content", {"anchor": [0, 0.5], "pivot": [0, 0.5], "anchoredPosition": [0, 0],
                         "sizeDelta": [700, 600]}),
    ])
    dots = []
    for i in range(4):
        dots.append(node("Dot%d" % (i + 1), at((i - 1.5) * 44, 0, 28, 28), [img("dot_off", raycast=False)],
                         [node("On", at(0, 0, 28, 28), [img("dot_on", raycast=False)])]))
    unlock = button("RandomUnlock", "ScrivelStoreComponent.DiamondGetSkinClicked", -165, -455, 310, 130,
                    "btn_green", children=[
                        node("Normal", at(0, 0, 300, 120), children=[
                            label("Title", "@random_unlock_title", 0, 22, 280, 50, size=34),
                            coin_price("Price", "500", 0, -24, size=36),
                        ]),
                        node("AllUnlocked", at(0, 0, 300, 120), children=[
                            label("Title", "@all_unlocked_title", 0, 4, 280, 70, size=34),
                        ], active=False),
                    ])
    free = button("FreeDiamonds", "ScrivelStoreComponent.WatchAdsGetDiamondsClicked", 165, -455, 310, 130,
                  "btn_orange", children=[
                      node("Video", at(-118, 22, 56, 44), [img("icon_video", raycast=False)]),
                      label("Title", "@free_diamonds_title", 24, 22, 220, 50, size=32),
                      coin_price("Amount", "+200", 0, -24, size=36),
                  ])
    return dialog("SkinView", "ScrivelStoreComponent", {
        "spCurrentSkin": "Panel/Current/Skin",
        "lbGetSkinDiamonds": "Panel/RandomUnlock/Normal/Price/Amount",
        "lbFreeDiamonds": "Panel/FreeDiamonds/Amount/Amount",
        "btnRandomUnlock": "Panel/RandomUnlock",
        "btnWatchAds": "Panel/FreeDiamonds",
        "btnBack": "Panel/Back",
        "ndRandomUnlock": "Panel/RandomUnlock",
        "ndFreeDiamonds": "Panel/FreeDiamonds",
        "ndRandomUnlockNormal": "Panel/RandomUnlock/Normal",
        "ndRandomUnlockAllUnlocked": "Panel/RandomUnlock/AllUnlocked",
        "indicators": ["Panel/Dots/Dot%d/On" % (i + 1) for i in range(4)],
        "skinPageContent": "Panel/PageView/Content",
        "pageView": "Panel/PageView",
    }, [panel(700, 1120, "@skin_title", y=-50, children=[
        node("Current", at(0, 385, 300, 230), [img("glow", color="#FFFFFF90", raycast=False)], [
            node("Pedestal", at(0, -92, 220, 40), [img("pill_dark", sliced=True, color="#00000040",
                                                      raycast=False)]),
            node("Skin", at(0, 0, 128, 256), [img("skin_1", SKINS, raycast=False)]),
        ]),
        page_view,
        node("Dots", at(0, -330, 200, 40), children=dots),
        unlock,
        free,
        icon_button("Back", "ScrivelStoreComponent.CloseClicked", -290, 510, "icon_back", 84),
    ]), diamond_bar()])


@view("SkinPageView")
def skin_page_view():
    return {"name": "SkinPageView", "rect": at(0, 0, 700, 600),
            "components": [{"type": "ScrivelSkinPageComponent", "skinItemPrefab": "Scrivel/Prefabs/SkinItem",
                            "skinContainer": "Container"}],
            "children": [node("Container", at(0, 0, 600, 600))]}


@view("SkinItem")
def skin_item():
    return {"name": "SkinItem", "rect": at(0, 0, 170, 170),
            "components": [
                {"type": "ScrivelSkinItemComponent", "spSelect": "Select", "spSkin": "Skin", "spLock": "Lock"},
                img("skin_cell", sliced=True),
                {"type": "Button", "onClick": ["ScrivelSkinItemComponent.SkinClicked"]},
            ],
            "children": [
                node("Skin", at(0, 0, 70, 140), [dict(img("skin_1", SKINS, raycast=False), preserveAspect=True)]),
                node("Lock", at(0, 0, 84, 84), [img("lock", raycast=False)]),
                node("Select", at(0, 0, 186, 186), [img("selected", sliced=True, raycast=False)], [
                    node("Tick", at(62, -62, 52, 52), [img("selected_tick", raycast=False)]),
                ], active=False),
            ]}


# ---------------------------------------------------------------- lucky wheel

@view("WheelView")
def wheel_view():
    radius = 158
    sectors = []
    for k in range(6):
        a = math.radians(60 * k)  # sector k + 1 sits 60 k degrees clockwise from the top
        x, y = round(radius * math.sin(a), 1), round(radius * math.cos(a), 1)
        sectors.append(node("Sector%d" % (k + 1), dict(at(x, y, 110, 130), rotation=[0, 0, -60 * k]), children=[
            node("Icon", at(0, 20, 72, 72), [img("icon_coin", raycast=False)]),
            label("Num", "x50", 0, -40, 110, 44, size=30, color=WHITE, outline=INK, width=3),
        ]))
    fields = {
        "ndWheel": "Panel/Wheel/Disc",
        "wheelIcons": ["Panel/Wheel/Disc/Sector%d/Icon" % (k + 1) for k in range(6)],
        "wheelNums": ["Panel/Wheel/Disc/Sector%d/Num" % (k + 1) for k in range(6)],
        "btnVideo": "Panel/Again",
        "btnClose": "Panel/Close",
    }
    return dialog("WheelView", "ScrivelWheelComponent", fields, [panel(680, 980, "@lucky_wheel_title", children=[
        node("Wheel", at(0, 70, 560, 560), children=[
            node("Glow", at(0, 0, 620, 620), [img("glow", color="#FFF3B080", raycast=False)]),
            node("Disc", at(0, 0, 512, 512), [img("wheel_disc", raycast=False)], sectors),
            node("Hub", at(0, 0, 120, 120), [img("wheel_hub", raycast=False)]),
            node("Pointer", at(0, 268, 96, 128), [img("wheel_pointer", raycast=False)]),
        ]),
        button("Again", "ScrivelWheelComponent.RewardedVideoClicked", 0, -335, 470, 120, "btn_orange",
               "@spin_again_title", size=34, icon="icon_video"),
        close_button("ScrivelWheelComponent.CloseClicked", 300, 450),
    ]), diamond_bar()])


# ---------------------------------------------------------------- daily bonus

def day_cell(i, x, y, w, h):
    p = "Panel/Day%d/" % i  # references are paths from the template's root
    return node("Day%d" % i, at(x, y, w, h), [
        {"type": "ScrivelDailyBonusItemComponent", "spBlack": p + "Black", "spItem": p + "Item",
         "spClaimed": p + "Claimed", "spToday": p + "Today", "lblCount": p + "Count", "lblDay": p + "Day"},
        img("cell", sliced=True, raycast=False),
    ], [
        node("Today", at(0, 0, w + 16, h + 16), [img("selected", sliced=True, raycast=False)], active=False),
        label("Day", "Day %d" % i, 0, h / 2 - 26, w - 16, 40, size=28, color=INK, outline=None),
        node("Item", at(0, 6, 96, 96), [img("icon_coin", raycast=False)]),
        label("Count", "x100", 0, -h / 2 + 28, w - 16, 44, size=30, color=INK, outline=None),
        node("Black", at(0, 0, w, h), [img("rounded", sliced=True, color="#00000080", raycast=False)], active=False),
        node("Claimed", at(0, 0, 80, 80), [img("check", raycast=False)], active=False),
    ])


@view("DailyRewardView")
def daily_reward_view():
    cells = []
    w, h = 180, 220
    for i in range(6):
        col, row = i % 3, i // 3
        cells.append(day_cell(i + 1, (col - 1) * 196, 250 - row * 236, w, h))
    cells.append(day_cell(7, 0, -222, 572, 200))  # the seventh day, a wide cell
    fields = {"btnClaim": "Panel/Claim", "lblDoubleTips": "Panel/Double/Label", "toggle": "Panel/Double",
              "dailyBonusNodes": ["Panel/Day%d" % (i + 1) for i in range(7)]}
    return dialog("DailyRewardView", "ScrivelDailyBonusComponent", fields, [panel(660, 1060, "@daily_bonus_title", y=-40, children=[
        node("Calendar", at(-230, 470, 80, 80), [img("icon_calendar", raycast=False)]),
        *cells,
        node("Double", at(0, -360, 560, 64), [
            {"type": "Toggle", "isOn": True, "checkmark": "Panel/Double/Box/Check"},
            {"type": "Image", "color": "#00000000"},
        ], [
            node("Box", at(-240, 0, 56, 56), [img("toggle_off", raycast=False)], [
                node("Check", at(0, 0, 56, 56), [img("toggle_on", raycast=False)]),
            ]),
            label("Label", "@watch_ads_double", 36, 0, 460, 60, size=30, color=INK, outline=None, align=3),
        ]),
        button("Claim", "ScrivelDailyBonusComponent.ClaimClicked", 0, -460, 320, 112, "btn_green", "@claim_title"),
        close_button("ScrivelDailyBonusComponent.CloseClicked", 290, 510),
    ]), diamond_bar()])


# ---------------------------------------------------------------- chest room

@view("ChestRoom")
def chest_room():
    keys = [node("Key%d" % (i + 1), at((i - 1) * 84, 0, 72, 72), [img("key_empty", raycast=False)],
                 [node("On", at(0, 0, 72, 72), [img("key", raycast=False)])]) for i in range(3)]
    fields = {"ndContainer": "Panel/Chests", "ndWatchAds": "Panel/MoreKeys", "ndAllCompleted": "Panel/AllOpened",
              "keyMarks": ["Panel/Keys/Key%d/On" % (i + 1) for i in range(3)]}
    return dialog("ChestRoom", "ScrivelBoxComponent", fields, [panel(640, 1040, "@key_box_title", y=-40, children=[
        label("Tips", "@key_box_tips", 0, 400, 560, 56, size=30, color=INK, outline=None),
        node("Keys", at(0, 325, 300, 80), children=keys),
        node("Chests", at(0, -15, 480, 560)),
        button("MoreKeys", "ScrivelBoxComponent.WatchAdsClicked", 0, -400, 470, 120, "btn_orange",
               "@more_keys_title", size=32, icon="icon_video", active=False),
        node("AllOpened", at(0, -400, 560, 150), children=[
            label("Title", "@all_boxes_opened", 0, 50, 540, 50, size=34, color=INK, outline=None),
            button("Continue", "ScrivelBoxComponent.AllCompletedClicked", 0, -30, 320, 100, "btn_green",
                   "@continue_title", size=36),
        ], active=False),
        close_button("ScrivelBoxComponent.CloseClicked", 280, 490),
    ]), diamond_bar()])


@view("Box")
def box():
    return {"name": "Box", "rect": at(0, 0, 140, 160),
            "components": [
                {"type": "ScrivelBoxItemComponent", "ndItem": "Item", "ndBox": "Closed", "sprItem": "Item/Prize",
                 "lbCount": "Item/Count", "animator": ""},
                {"type": "Animator", "template": ANIM + "ChestOpen", "defaultClip": "Open"},
                {"type": "Image", "color": "#00000000"},
                {"type": "Button", "onClick": ["ScrivelBoxItemComponent.BoxClicked"]},
            ],
            "children": [
                node("Closed", at(0, 0, 140, 140), [img("chest_closed", raycast=False)]),
                node("Item", at(0, 0, 140, 160), children=[
                    node("Open", at(0, -10, 140, 140), [img("chest_open", raycast=False)]),
                    node("Glow", at(0, 24, 150, 150), [img("glow", color="#FFF3B0C0", raycast=False)]),
                    node("Prize", at(0, 30, 96, 96), [img("icon_coin", raycast=False)]),
                    label("Count", "X10", 0, -60, 140, 44, size=32, color=GOLD, outline=INK, width=3),
                ], active=False),
            ]}


CLIPS["ChestOpen"] = {"clips": {"Open": {"length": 0.5, "tracks": [
    {"path": "Closed", "property": "alpha", "keys": [[0, 1], [0.15, 0]]},
    {"path": "Item", "property": "scale", "keys": [[0, [0.3, 0.3, 1]], [0.3, [1.15, 1.15, 1]], [0.5, [1, 1, 1]]]},
    {"path": "Item/Prize", "property": "position", "keys": [[0, [0, -10]], [0.35, [0, 40]], [0.5, [0, 30]]]},
]}}}


# ---------------------------------------------------------------- upgrade button of the run screen

@view("UpgradeItem")
def upgrade_item():
    return {"name": "UpgradeItem", "rect": full(),
            "components": [
                {"type": "UpgradeItem", "lblName": "Name", "lblIcon": "Icon", "ndDiamond": "Price",
                 "ndWatchAds": "Video", "ndUpgradeFull": "Full", "lblDiamond": "Price/Amount", "lblLevel": "Level",
                 "ndAnim": "Anim", "ndUpgrade": "Ready", "button": ""},
                {"type": "Image", "color": "#00000000"},
                {"type": "Button", "onClick": ["UpgradeItem.OnUpgradeClicked"]},
            ],
            "children": [
                node("Anim", at(0, 20, 210, 210), [img("glow", color="#FFF3B0FF", raycast=False),
                                                   {"type": "Animator", "template": ANIM + "UpgradePulse"}],
                     active=False),
                label("Name", "", 0, 84, 190, 40, size=28, color=INK, outline=None),
                node("Icon", at(0, 24, 84, 84), [img("buff_1", raycast=False)]),
                label("Level", "0级", 0, -30, 190, 36, size=28, color="#7A5CFF", outline=None),
                node("Price", at(0, -78, 180, 56), [img("pill", sliced=True, color="#2FB36AFF", raycast=False)], [
                    node("Icon", at(-50, 0, 44, 44), [img("icon_coin", raycast=False)]),
                    label("Amount", "100", 18, 0, 110, 50, size=32, align=3),
                ], active=False),
                node("Video", at(0, -78, 180, 56), [img("pill", sliced=True, color="#FF9A2EFF", raycast=False)], [
                    node("Icon", at(-48, 0, 52, 40), [img("icon_video", raycast=False)]),
                    label("Free", "@free_title", 20, 0, 120, 50, size=26, align=3),
                ], active=False),
                node("Full", at(0, -78, 180, 56), [img("pill_dark", sliced=True, raycast=False)], [
                    label("Text", "@max_level_title", 0, 0, 170, 50, size=28),
                ], active=False),
                node("Ready", at(72, 88, 44, 44), [img("arrow_up", raycast=False)], active=False),
            ]}


CLIPS["UpgradePulse"] = {"clips": {"Pulse": {"length": 0.45, "tracks": [
    {"path": "", "property": "scale", "keys": [[0, [0.6, 0.6, 1]], [0.25, [1.15, 1.15, 1]], [0.45, [1.3, 1.3, 1]]]},
    {"path": "", "property": "alpha", "keys": [[0, 1], [0.45, 0]]},
]}}, "triggers": {"Anim": "Pulse"}}


def main():
    for name, fn in sorted(VIEWS.items()):
        write(os.path.join(ROOT, "Scrivel", "Prefabs", name + ".json"), fn())
    for name, doc in sorted(CLIPS.items()):
        write(os.path.join(ROOT, "Scrivel", "Animations", name + ".json"), doc)
    print("economy views:", len(VIEWS), "clips:", len(CLIPS), file=sys.stderr)


if __name__ == "__main__":
    main()
