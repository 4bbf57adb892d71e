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



def gated(n, scene):
    """A control that leads to `scene`: hidden when the build does not ship that scene."""
    n["components"].append({"type": "SceneGate", "scene": scene})
    return n


def diamond_bar(name="DiamondBar", anchor=(1, 1), x=-110, y=-60):
    """The diamond total in the top-right corner, as on the game screen."""
    return node(name, at(x, y, 180, 60, anchor), [img("pill_dark", sliced=True), {"type": "DiamondsComponent",
                                                                                   "lblDiamond": name + "/Text"}], [
        # Same icon, place and alignment as the game screen's own bar: a dialog's bar lies exactly
        # over it, so the two totals must coincide or a person sees the number twice.
        node("Icon", at(24, 0, 56, 56, anchor=(0, 0.5)), [img("diamond_2", raycast=False)]),
        label("Text", "0", 18, 0, 110, 56, size=30, align=5),
    ])


def video_button(name, handler, x, y, w, text, face="btn_orange", size=34, text_ref=False):
    return button(name, handler, x, y, w, 112, face, text, size=size, icon="icon_video")


@view("DiamondView")
def diamond_view():
    return node("DiamondView", at(0, 0, 64, 64), [img("diamond_2", raycast=False)])


@view("ResultView")
def result_view():
    fields = {
        "rewardText": "SuccessView/Reward/Text",
        "startEffect": "SuccessView/Reward",
        "endEffect": "DiamondBar/Icon",
        "watchAdsClaimText": "SuccessView/WatchClaim/Text",
        "successView": "SuccessView",
        "failView": "FailView",
        "lblNext": "SuccessView/Claim/Text",
        "lblMulti": "SuccessView/Multi/Text",
        "lblProgress": "SuccessView/Skin/Progress",
        "skinMask": "SuccessView/Skin/Frame/Mask",
        "skin1": "SuccessView/Skin/Frame/Skin",
        "progressFill": "SuccessView/Skin/Bar/Fill",
        "skin2": "SuccessView/Skin/Icon",
        "ndSkin": "SuccessView/Skin",
    }
    success = node("SuccessView", full(), None, [
        node("Ribbon", at(0, 470, 560, 110), [img("ribbon", sliced=True)],
             [label("Title", "@level_complete_title", 0, 12, 460, 80, size=44)]),
        rays(250, 560),
        node("Reward", at(0, 250, 420, 200), None, [
            node("Diamond", at(0, 30, 180, 180), [img("diamond_2", raycast=False)]),
            label("Text", "0", 0, -100, 360, 90, size=72, color="#FFE45C", outline=INK, width=4),
        ]),
        node("Multi", at(150, 320, 150, 76), [img("pill", sliced=True, color="#FF8A3D")],
             [label("Text", "X1", 0, 2, 140, 64, size=40)]),
        node("Skin", at(0, -40, 560, 240), [img("panel", sliced=True, color="#FFFFFFE6")], [
            node("Icon", at(235, 70, 40, 80), [img("skin_1", atlas=SKINS, raycast=False)]),
            label("Caption", "@skin_progress_title", 60, 70, 340, 50, size=30, color=INK, outline=None),
            node("Frame", at(-170, 0, 110, 210), [img("cell", sliced=True)], [
                node("Skin", at(0, 0, 80, 160), [img("skin_1", atlas=SKINS, raycast=False)]),
                # The skin's own picture, darkened: the share still to earn shows as its shadow.
                node("Mask", at(0, 0, 80, 160), [dict(img("skin_1", atlas=SKINS, raycast=False, color="#3A3F5CD9",
                                                          filled=1),
                                                      fillOrigin=1)]),
            ]),
            node("Bar", at(60, -10, 340, 44), [img("progress_back", sliced=True)], [
                node("Fill", at(0, 0, 332, 36), [dict(img("progress_fill", raycast=False, filled=0), fillAmount=0)]),
            ]),
            label("Progress", "0%", 60, -10, 340, 44, size=30),
        ]),
        video_button("WatchClaim", "ScrivelResultComponent.WatchAdsClaimClicked", 0, -250, 520, "", size=32),
        button("Claim", "ScrivelResultComponent.ClaimClicked", 0, -390, 300, 100, "btn_green", "@claim_title", size=38),
    ])
    fail = node("FailView", full(), None, [
        node("Ribbon", at(0, 470, 560, 110), [img("ribbon", sliced=True, color="#B9B4D0")],
             [label("Title", "@level_failed_title", 0, 12, 460, 80, size=44)]),
        node("Pencil", at(0, 230, 160, 200), [img("fail_pencil", raycast=False)]),
        label("Tips", "@revive_tips", 0, 70, 560, 90, size=32),
        video_button("Revive", "ScrivelResultComponent.ReviveClicked", 0, -70, 460, "@revive_title", size=38),
        video_button("Skip", "ScrivelResultComponent.SkipClicked", 0, -210, 460, "@skip_title", "btn_blue", size=38),
        button("Restart", "ScrivelResultComponent.RestartClicked", 0, -350, 320, 104, "btn_green", "@restart_title",
               icon="icon_restart"),
        icon_button("Close", "ScrivelResultComponent.CloseClicked", 290, 370, "icon_close"),
    ], active=False)
    return dialog("ResultView", "ScrivelResultComponent", fields, [diamond_bar(), success, fail])


@view("SkinUnlock")
def skin_unlock():
    return dialog("SkinUnlock", "ScrivelGetSkinComponent", {"skin": "Panel/Skin"},
                  [panel(600, 760, "@new_skin_title", children=[
                      rays(60, 520),
                      node("Skin", at(0, 60, 128, 256), [img("skin_1", atlas=SKINS, raycast=False)]),
                      video_button("Watch", "ScrivelGetSkinComponent.WatchClicked", 0, -190, 420, "@free_skin_title"),
                      button("NoThanks", "ScrivelGetSkinComponent.CloseClicked", 0, -310, 300, 84, "btn_grey",
                             "@no_thanks_title", size=30),
                      close_button("ScrivelGetSkinComponent.CloseClicked", 270, 350),
                  ])])


@view("LackDiamondsView")
def lack_diamonds_view():
    return dialog("LackDiamondsView", "LackDiamondsComponent", {"diamondText": "Panel/Count"},
                  [panel(600, 640, "@lack_diamonds_title", children=[
                      rays(70, 460),
                      node("Diamond", at(0, 80, 180, 180), [img("diamond_2", raycast=False)]),
                      label("Count", "+200", 0, -40, 300, 70, size=52, color="#FFE45C", outline=INK, width=3),
                      label("Tips", "@lack_diamonds_tips", 0, -110, 520, 60, size=30, color=INK, outline=None),
                      video_button("Ok", "LackDiamondsComponent.OkClicked", 0, -215, 420, "@watch_video_title"),
                      close_button("LackDiamondsComponent.CloseClicked", 270, 290),
                  ])])


@view("GetItem3DView")
def get_item_3d_view():
    return dialog("GetItem3DView", "GetItem3DComponent", {"itemCount": "Panel/Count", "itemImage": "Panel/Model"},
                  [panel(600, 640, "@get_item_title", children=[
                      rays(60),
                      node("Model", at(0, 70, 200, 200), [img("box_2", raycast=False),
                                                          {"type": "MeshRenderer", "mesh": "Box",
                                                           "materials": ["Scrivel/3DModels/Materials/Diamond"]}]),
                      label("Count", "+1", 0, -100, 440, 80, size=56, color="#FFE45C", outline=INK, width=3),
                      button("Ok", "GetItem3DComponent.OkClicked", 0, -220, 300, 110, "btn_green", "@ok_title"),
                  ])])


@view("DebugView")
def debug_view():
    return dialog("DebugView", "ScrivelDebugComponent", {"lblLevel": "Panel/Level", "goldToggle": "Panel/Gold"},
                  [panel(600, 620, "Debug", children=[
                      button("Decrease", "ScrivelDebugComponent.DecreaseClicked", -200, 110, 110, 100, "btn_blue", "-",
                             size=56),
                      label("Level", "Level:1", 0, 110, 260, 80, size=40, color=INK, outline=None),
                      button("Add", "ScrivelDebugComponent.AddClicked", 200, 110, 110, 100, "btn_blue", "+", size=56),
                      label("GoldLabel", "Gold", -120, -20, 160, 60, size=32, color=INK, outline=None),
                      node("Gold", at(60, -20, 128, 68), [img("toggle_off"), {"type": "Toggle", "isOn": False,
                                                                             "checkmark": "Panel/Gold/On",
                                                                             "onValueChanged": [
                                                                                 "ScrivelDebugComponent.ToggleChanged"]}],
                           [node("On", at(0, 0, 128, 68), [img("toggle_on", raycast=False)])]),
                      button("Confirm", "ScrivelDebugComponent.ConfirmClicked", 0, -170, 300, 104, "btn_green",
                             "@ok_title"),
                      close_button("ScrivelDebugComponent.CloseClicked", 270, 280),
                  ])])


@view("NoticeView")
def notice_view():
    fields = {"ndYesNoParent": "Panel/YesNo", "ndYesParent": "Panel/Yes", "lbYes": "Panel/YesNo/Yes/Text",
              "lbNo": "Panel/YesNo/No/Text", "lbOk": "Panel/Yes/Ok/Text", "lbTitle": "Panel/Header/Title",
              "lbInfo": "Panel/Info", "ndClose": "Panel/Close"}
    return dialog("NoticeView", "NoticeComponent", fields, [panel(600, 560, "@app_name", children=[
        label("Info", "", 0, 50, 520, 240, size=34, color=INK, outline=None),
        node("Yes", at(0, -180, 560, 120), None, [
            button("Ok", "NoticeComponent.OkClicked", 0, 0, 300, 110, "btn_green", "@ok_title")]),
        node("YesNo", at(0, -180, 560, 120), None, [
            button("No", "NoticeComponent.CancelClicked", -140, 0, 240, 110, "btn_grey", "@close_title"),
            button("Yes", "NoticeComponent.ConfirmClicked", 140, 0, 240, 110, "btn_green", "@ok_title"),
        ], active=False),
        close_button("NoticeComponent.CloseClicked", 270, 250),
    ])])


def switch_row(name, y, icon, icon_off, term, handler, on_name, off_name):
    return node(name, at(0, y, 520, 110), [img("cell", sliced=True)], [
        node("Icon", at(-200, 0, 84, 84), [img(icon, raycast=False)]),
        label("Label", term, -40, 0, 220, 70, size=34, color=INK, outline=None, align=3),
        node("Switch", at(170, 0, 128, 68), [img("white", color="#00000000"), {"type": "Button", "onClick": [handler]}], [
            node(on_name, at(0, 0, 128, 68), [img("toggle_on", raycast=False)]),
            node(off_name, at(0, 0, 128, 68), [img("toggle_off", raycast=False)], active=False),
        ]),
    ])


@view("SettingView", shared=True)
def setting_view():
    fields = {"ndAudioOn": "Panel/Sound/Switch/On", "ndAudioOff": "Panel/Sound/Switch/Off",
              "ndMusicOn": "Panel/Music/Switch/On", "ndMusicOff": "Panel/Music/Switch/Off",
              "ndVibrateOn": "Panel/Vibrate/Switch/On", "ndVibrateOff": "Panel/Vibrate/Switch/Off",
              "lblVersion": "Panel/Version"}
    return dialog("SettingView", "SettingComponent", fields, [panel(620, 780, "@settings_title", children=[
        switch_row("Sound", 200, "icon_sound", "icon_sound_off", "@sound_title", "SettingComponent.AudioClicked", "On",
                   "Off"),
        switch_row("Music", 70, "icon_music", "icon_music_off", "@music_title", "SettingComponent.MusicClicked", "On",
                   "Off"),
        switch_row("Vibrate", -60, "icon_vibrate", "icon_vibrate_off", "@vibrate_title",
                   "SettingComponent.VibrateClicked", "On", "Off"),
        button("Contact", "SettingComponent.ContactClicked", 0, -200, 360, 100, "btn_blue", "@contact_title",
               icon="icon_mail"),
        label("Version", "v0.1.0", 0, -310, 300, 40, size=26, color="#8A8FA8", outline=None),
        close_button("SettingComponent.CloseClicked", 280, 360),
    ])])


@view("PauseView")
def pause_view():
    # The home button leads to the title selection; it shows only in builds that ship it.
    return dialog("PauseView", "PauseComponent", {"btnResume": "Panel/Resume", "btnRestart": "Panel/Restart"},
                  [panel(560, 460, "@pause_title", children=[
                      button("Resume", "PauseComponent.ResumeClicked", 0, 50, 360, 110, "btn_green", "@resume_title",
                             icon="icon_play"),
                      button("Restart", "PauseComponent.RestartClicked", 0, -90, 360, 110, "btn_blue", "@restart_title",
                             icon="icon_restart"),
                      gated(icon_button("Home", "PauseComponent.HomeClicked", -250, 200, "icon_home"), "SelectScene"),
                  ])])


@view("FailView")
def fail_view():
    return dialog("FailView", "FailComponent", {}, [panel(560, 520, "@level_failed_title", children=[
        node("Pencil", at(0, 60, 128, 160), [img("fail_pencil", raycast=False)]),
        button("Restart", "FailComponent.RestartClicked", 0, -120, 360, 110, "btn_green", "@restart_title",
               icon="icon_restart"),
        gated(icon_button("Home", "FailComponent.HomeClicked", -250, 230, "icon_home"), "{prefix}MenuScene"),
    ])])


@view("ReviveView")
def revive_view():
    return dialog("ReviveView", "ReviveComponent", {"countDownText": "Panel/Clock/Count"},
                  [panel(600, 700, "@revive_title", children=[
                      node("Clock", at(0, 120, 220, 220), [img("circle", color="#FF8A3D")], [
                          label("Count", "3", 0, 0, 200, 200, size=120, outline=INK, width=4)]),
                      label("Tips", "@revive_tips", 0, -50, 520, 90, size=30, color=INK, outline=None),
                      video_button("Continue", "ReviveComponent.ContinueClicked", 0, -170, 420, "@continue_title"),
                      button("NoThanks", "ReviveComponent.CloseClicked", 0, -285, 300, 84, "btn_grey",
                             "@no_thanks_title", size=30),
                  ])])


@view("HelpView")
def help_view():
    fields = {"ndControl": "Panel/Control", "ndLeftUp": "Panel/LeftUp", "ndLeftDown": "Panel/LeftDown",
              "ndRightUp": "Panel/RightUp", "ndRightDown": "Panel/RightDown", "lblTips": "Panel/Tips"}

    def arrow(name, x, y, rot):
        n = node(name, at(x, y, 64, 80), [img("arrow_up", raycast=False)])
        n["rect"]["rotation"] = [0, 0, rot]
        return n

    return dialog("HelpView", "HelpComponent", fields, [panel(600, 700, "@help_title", children=[
        node("Control", at(0, 80, 200, 200), [img("help_control", raycast=False)]),
        arrow("LeftUp", -170, 170, 30), arrow("LeftDown", -170, -10, 150),
        arrow("RightUp", 170, 170, -30), arrow("RightDown", 170, -10, -150),
        label("Tips", "", 0, -120, 520, 70, size=32, color=INK, outline=None),
        button("Ok", "HelpComponent.CloseClicked", 0, -240, 300, 104, "btn_green", "@ok_title"),
    ])])


@view("NewbieView")
def newbie_view():
    dots = [node("Dot%d" % i, at(-50 + 50 * i, 0, 28, 28), [img("dot_off", raycast=False)],
                 [node("On", at(0, 0, 28, 28), [img("dot_on", raycast=False)])]) for i in range(3)]
    fields = {"image": "Panel/Picture", "text": "Panel/Text",
              "indicators": ["Panel/Dots/Dot0/On", "Panel/Dots/Dot1/On", "Panel/Dots/Dot2/On"]}
    return dialog("NewbieView", "NewbieComponent", fields, [panel(620, 780, "@newbie_title", children=[
        node("Picture", at(0, 110, 360, 270), [img("guide_1", raycast=False)]),
        label("Text", "", 0, -90, 540, 110, size=32, color=INK, outline=None),
        node("Dots", at(0, -175, 200, 40), None, dots),
        button("Next", "NewbieComponent.NextClicked", 0, -280, 300, 104, "btn_green", "@next_title"),
    ])])


def tips_view(name):
    return {"name": name, "rect": at(0, 0, 560, 96), "components": [
        {"type": "TipsComponent", "lbTips": "Text"}, img("pill_dark", sliced=True, raycast=False)],
        "children": [label("Text", "", 0, 2, 520, 80, size=32)]}


@view("TipsView")
def tips():
    return tips_view("TipsView")


@view("TipsViewNoPlace")
def tips_no_place():
    return tips_view("TipsViewNoPlace")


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
