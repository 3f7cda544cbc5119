#!/usr/bin/env python3
"""Writes the shop scene (assets/scenes/ShopScene.json), its entry template
(assets/templates/ShopItem.json), the closet entry template
(assets/templates/ClosetItem.json) and the prize wheel's animation (one spin
state per winning slot, assets/anim/lootbox_wheel.json and its clips). Run it
after changing this file; the outputs are plain data."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)

from ui import INK, rect, obj, img, text, call, round_button, screen_camera, write_json as write  # noqa: E402
from minizupi import mini_zupi  # noqa: E402
from shop_assets import shop_assets_component  # noqa: E402

SHOP = "/CanvasShop"
BOX = f"{SHOP}/LootBox"
SLOTS = 10
SLOT_RADIUS = 150      # reference px from the wheel's centre (the wheel picture's slot circles)
SPIN_TIME = 1.8        # the drum roll's crash
TURNS = 4
# The goods: 5 columns of cells, from under the title bar down to GRID_BOTTOM.
CELL = (96, 96)
GRID_TOP = 96
GRID_BOTTOM = GRID_TOP + 5 * (CELL[1] + 4)
# The little hero pops in at either side of the band under the goods, his
# bubble above him: that band's sides are his alone (his body 120 px, the
# bubble 84 px over it, 200 px wide, leaning 18 px inwards), so he never
# covers a good, the loot box entry, the banner or the buy button.
MASCOT_X = 186
MASCOT_Y = 960 - GRID_BOTTOM - 128


def shop(method, arg=None):
    return call(SHOP, "ShopScript", method, arg)


def pill(name, label, anchor, pos, calls, size=(300, 92), green=False, font=34, children=()):
    sprite = "ui/button_pill_green_normal" if green else "ui/button_pill_normal"
    pressed = "ui/button_pill_green_pressed" if green else "ui/button_pill_pressed"
    label_obj = obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 5)),
                    [text(label, font, "#ffffff", 4, True, 3, INK)])
    return obj(name, rect(anchor, pos, size),
               [img(sprite, sliced=True), {"type": "Button", "pressedSprite": pressed, "onClick": list(calls),
                                           "disabledSprite": "ui/button_pill_disabled",
                                           "pressedContentOffset": [0, -5]}],
               [label_obj, *children])


# ---- templates ------------------------------------------------------------------------------

def shop_item():
    """One entry: a cream card (Image + Button + ShopItemScript) with the good's
    picture, the selection mark, the corner tag and the price."""
    return {"name": "ShopItem", "components": [
        rect(size=CELL),
        img("ui/panel", sliced=True),
        {"type": "Button", "pressedContentOffset": [0, -3]},
        {"type": "ShopItemScript", "buyIcon": "shop/tag_buy", "x10Icon": "shop/tag_x5", "x5Icon": "shop/tag_x10",
         "iapLootBox": "shop/lootbox"},
    ], "children": [
        obj("Icon", rect((0.5, 1), (0, -5), (62, 62), (0.5, 1)), [img("ui/icon_diamantito", raycast=False)]),
        obj("Price", rect((0.5, 0), (0, 2), (92, 27), (0.5, 0)),
            [text("", 21, INK, 4, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 14, "fontSizeMax": 21}]),
        obj("Selected", rect(stretch=((0, 0), (1, 1)), size=(6, 6)),
            [img("shop/selected", raycast=False) | {"enabled": False}]),
        obj("tag", rect((1, 1), (6, 6), (50, 28), (1, 1)), [img("shop/tag_x5", raycast=False) | {"enabled": False}]),
    ]}


def closet_item():
    return {"name": "ClosetItem", "components": [
        rect(size=(84, 84)),
        img("ui/icon_close"),
        {"type": "Button", "pressedContentOffset": [0, -3]},
        {"type": "SkinInfo"},
    ]}


# ---- the wheel's animation --------------------------------------------------------------------

def wheel_animation():
    """Idle, then one spin per slot: ease-out turns ending with that slot under the pointer."""
    clips = {}
    states = [{"name": "Idle", "clip": "lootbox_wheel_idle"}]
    transitions = []
    clips["lootbox_wheel_idle"] = {"name": "lootbox_wheel_idle", "loop": True, "length": 1,
                                   "curves": [{"property": "rotation", "keys": [[0, 0], [1, 0]]}]}
    for k in range(SLOTS):
        end = 360 * TURNS + 36 * k
        keys = [[round(SPIN_TIME * i / 24, 4), round(end * (1 - (1 - i / 24) ** 3), 2)] for i in range(25)]
        name = f"lootbox_wheel_spin_{k}"
        clips[name] = {"name": name, "loop": False, "length": SPIN_TIME,
                       "curves": [{"property": "rotation", "keys": keys}]}
        states.append({"name": f"Spin{k}", "clip": name, "behaviours": ["RouletteTicker"]})
        transitions.append({"from": "Idle", "to": f"Spin{k}", "conditions": [["Winner", "==", k]]})
    controller = {"parameters": {"Winner": -1}, "defaultState": "Idle", "states": states, "transitions": transitions}
    return controller, clips


# ---- the scene --------------------------------------------------------------------------------

def loot_box():
    slots = []
    for i in range(SLOTS):
        a = math.radians(36 * i)  # clockwise from the top
        slots.append(obj(f"Slot{i}", rect((0.5, 0.5), (round(SLOT_RADIUS * math.sin(a), 1),
                                                       round(SLOT_RADIUS * math.cos(a), 1)), (76, 76)),
                         [img("shop/lootbox", raycast=False)]))
    wheel = obj("Wheel", rect((0.5, 0.5), (0, 60), (440, 440)),
                [img("shop/wheel", raycast=False), {"type": "Animator", "controller": "lootbox_wheel",
                                                     "enabled": False}], slots)
    pointer = obj("Pointer", rect((0.5, 0.5), (0, 295), (70, 96), (0.5, 0.7)), [img("shop/wheel_pointer", raycast=False)])
    # Narrow enough to stay clear of the close button, two lines for the longer reasons.
    award = obj("Award", rect((0.5, 1), (0, -20), (330, 96), (0.5, 1)),
                [text("¡Gira la ruleta!", 36, "#ffffff", 4, True, 3, INK) | {"wrap": True, "autoSize": True,
                                                                              "fontSizeMin": 20, "fontSizeMax": 36}])
    start = pill("btnStart", "¡Girar!", (0.5, 0), (0, 150), [call(BOX, "LootBoxScript", "ButtonStartPressed")],
                 size=(280, 100), green=True, font=42)
    close = round_button("btnCerrar", "ui/icon_close", (-56, -56), [call(BOX, "GameObject", "SetActive", False)],
                         anchor=(1, 1), size=76)
    # Off while the wheel turns, and the start button once it is spent: both must look it.
    next(c for c in close["components"] if c["type"] == "Button")["disabledSprite"] = "ui/button_round_disabled"
    return obj("LootBox", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [
        img("ui/panel", "#1d1a3ae6", sliced=True),
        {"type": "AudioSource"},
        {"type": "LootBoxScript", "RoulettePannel": [f"{BOX}/Wheel/Slot{i}" for i in range(SLOTS)],
         "StaticRoulette": f"{BOX}/Wheel", "RouletteSpinner": f"{BOX}/Pointer", "TMPAward": f"{BOX}/Award",
         "Drum": "drum_roll", "Childs": "cheers", "startButton": f"{BOX}/btnStart", "closeButton": f"{BOX}/btnCerrar"},
    ], [wheel, pointer, award, start, close], active=False)


def buy_items_panels():
    blocking = obj("BlockingPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                   [img("ui/panel", "#1d1a3a99", sliced=True)], active=False)
    ok = pill("btnVale", "Vale", (0.5, 0), (0, 64), [shop("CloseBuyPanel")], size=(220, 84), green=True)
    ok["active"] = False
    buy = obj("BuyItems", rect((0.5, 0.5), (0, 0), (460, 340)), [img("ui/panel", sliced=True)], [
        obj("ItemsBuyInfoText", rect((0.5, 1), (0, -24), (410, 200), (0.5, 1)),
            [text("Comprando tus cosas…", 28, INK, 4, True) | {"wrap": True, "autoSize": True, "fontSizeMin": 18,
                                                                "fontSizeMax": 28}]), ok], active=False)
    return [blocking, buy]


def canvas():
    top = (0.5, 1)
    title = obj("Title", rect(top, (-50, -26), (240, 64), (0.5, 1)), [text("Tienda", 48, "#ffffff", 4, True, 4, INK)])
    coins = obj("OverlayGameCoins", rect((1, 1), (-18, -30), (170, 60), (1, 1)),
                [img("ui/panel", "#2f2a5ccc", sliced=True)], [
        obj("gameCoin", rect((0, 0.5), (10, 0), (44, 44), (0, 0.5)), [img("ui/icon_diamantito", raycast=False)]),
        obj("userGameCoins", rect(stretch=((0, 0), (1, 1)), size=(-64, 0), pos=(24, 0)),
            [text("0", 32, "#ffffff", 5, True, 2, INK) | {"wrap": False}])])
    back = round_button("btnVolver", "ui/icon_close", (52, -58), [shop("GoToMainMenu")], anchor=(0, 1), size=76)
    items = obj("itemsPanel", rect(top, (0, -GRID_TOP), (500, GRID_BOTTOM - GRID_TOP), (0.5, 1)), [
        {"type": "GridLayoutGroup", "cellSize": list(CELL), "spacing": [4, 4], "constraint": 1, "constraintCount": 5}])
    # The loot box entry and its line stand in the middle of the band under the goods.
    iap = obj("iapItemsPanel", rect(top, (0, -(GRID_BOTTOM + 6)), CELL, (0.5, 1)), [
        {"type": "HorizontalLayoutGroup", "spacing": 6}])
    iap_label = obj("iapLabel", rect(top, (0, -(GRID_BOTTOM + 6 + CELL[1])), (136, 78), (0.5, 1)),
                    [text("¡Prueba suerte en la ruleta!", 20, "#ffffff", 4, True, 3, INK) | {
                        "wrap": True, "autoSize": True, "fontSizeMin": 15, "fontSizeMax": 20}])
    banner = obj("descriptionText", rect((0.5, 1), (0, 6), (520, 56), (0.5, 0)),
                 [text("", 22, "#ffffff", 4, True, 3, INK) | {"wrap": True, "autoSize": True, "fontSizeMin": 16,
                                                               "fontSizeMax": 22}])
    total = obj("tfSumItems", rect((0.5, 0.5), (55, 5), (110, 60)),
                [text("", 40, "#ffffff", 5, True, 3, INK) | {"wrap": False}])
    coin = obj("gameCoin", rect((0.5, 0.5), (134, 5), (44, 44)), [img("ui/icon_diamantito", raycast=False)])
    buy = pill("btnComprar", "", (0.5, 0), (0, 62), [shop("BuySelectedItems")], size=(330, 96), green=True,
               children=[banner, total, coin,
                         obj("Label", rect((0.5, 0.5), (-82, 5), (150, 60)),
                             [text("Comprar", 32, "#ffffff", 3, True, 3, INK)])])
    busy = obj("Busy", rect((0.5, 0.5), (0, 80), (200, 200)), [], [
        obj("Spinner", rect((0.5, 0.5), (0, 20), (96, 96)), [img("shop/busy", raycast=False),
                                                             {"type": "titleLogoMovement", "speed": 3, "amplitude": 6}]),
        obj("Label", rect((0.5, 0), (0, -10), (300, 50), (0.5, 0)),
            [text("Abriendo la tienda…", 28, "#ffffff", 4, True, 3, INK)])])
    return {
        "name": "CanvasShop",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "ShopScript", "itemsRectangle": f"{SHOP}/itemsPanel", "iapItemsRectangle": f"{SHOP}/iapItemsPanel",
             "PrefabItem": "@ShopItem", "lootBoxGameObject": BOX, "idleAnim": f"{SHOP}/Busy",
             "BlockingPanel": f"{SHOP}/BlockingPanel", "BuyItems": f"{SHOP}/BuyItems"},
        ],
        "children": [title, coins, back, items, iap, iap_label, buy, busy,
                     mini_zupi(f"{SHOP}/MiniZupi", pos=(MASCOT_X, MASCOT_Y)), loot_box(), *buy_items_panels()],
    }


def scene():
    camera = screen_camera(3, start_sound=False)
    assets = {"name": "ShopAssets", "components": [shop_assets_component()]}
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return {"name": "ShopScene", "objects": [camera, assets, canvas(), events]}


def main():
    controller, clips = wheel_animation()
    write("assets/anim/lootbox_wheel.json", controller)
    for name, clip in clips.items():
        write(f"assets/anim/clips/{name}.json", clip)
    write("assets/templates/ShopItem.json", shop_item())
    write("assets/templates/ClosetItem.json", closet_item())
    write("assets/scenes/ShopScene.json", scene())


if __name__ == "__main__":
    main()
