#!/usr/bin/env python3
"""Writes the templates of the ads: the house ad card the game's own ad
network plays (assets/templates/HouseAdCard.json) and the reward window of
the rewarded videos (assets/templates/RewardedAdsWindow.json). Run it after
changing this file; the outputs are plain data."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)

from ui import INK, CREAM, rect, obj, img, text, call, screen_canvas, write_json as write  # noqa: E402

FULL = dict(stretch=((0, 0), (1, 1)), size=(0, 0))


def label(name, value, anchor, pos, size, font, color="#ffffff", bold=True, outline=3):
    return obj(name, rect(anchor, pos, size), [text(value, font, color, 4, bold, outline, INK)])


def pill(name, value, anchor, pos, calls, size=(260, 88), green=True):
    sprite = "ui/button_pill_green_normal" if green else "ui/button_pill_normal"
    pressed = "ui/button_pill_green_pressed" if green else "ui/button_pill_pressed"
    return obj(name, rect(anchor, pos, size),
               [img(sprite, sliced=True), {"type": "Button", "pressedSprite": pressed, "onClick": list(calls)}],
               [obj("Text", rect(**FULL, pos=(0, 4)), [text(value, 32, "#ffffff", 4, True, 3, INK)])])


# ---- the house ad card ----------------------------------------------------------------------

def promo(name, backdrop, title, subtitle, hero, icon):
    card = "/HouseAdCard"
    return obj(name, rect(**FULL), [
        img(backdrop), {"type": "Button", "onClick": [call(card, "HouseAdCard", "Click")]}], [
        obj("Logo", rect((0.5, 1), (0, -150), (400, 176)), [img("ui/logo_zupi", raycast=False)]),
        label("Title", title, (0.5, 1), (0, -290), (500, 70), 50),
        label("Subtitle", subtitle, (0.5, 1), (0, -352), (480, 50), 28, outline=2),
        obj("Hero", rect((0.5, 0.5), (0, -10), (300, 300)), [img(hero, raycast=False) | {"preserveAspect": True}]),
        obj("Icon", rect((0.5, 0.5), (150, -150), (110, 110)), [img(icon, raycast=False) | {"preserveAspect": True}]),
    ], active=False)


def house_ad_card():
    card = "/HouseAdCard"
    promos = [
        promo("PromoAdventure", "ads/promo_adventure", "¡Modo Aventura!", "Diez niveles te esperan",
              "zupi/vizirVivurJump_2", "ui/icon_star_filled"),
        promo("PromoShop", "ads/promo_shop", "¡Visita la Tienda!", "Sombreros y poderes",
              "zupi/vizirVivurIdle_0", "ui/icon_diamantito"),
    ]
    countdown = obj("Countdown", rect((1, 1), (-60, -60), (84, 84)), [img("ui/button_round_normal", raycast=False)],
                    [obj("Value", rect(**FULL, pos=(0, 3)), [text("6", 40, "#ffffff", 4, True, 3, INK)])])
    badge = label("Badge", "Anuncio", (0, 1), (90, -44), (150, 40), 22, CREAM, True, 2)
    skip = pill("SkipButton", "Saltar »", (0.5, 0), (0, 90), [call(card, "HouseAdCard", "Skip")], (240, 84), False)
    return screen_canvas("HouseAdCard", 100, [
        {"type": "Image", "sprite": "ui/panel", "color": "#1d1a3a", "imageType": 1},
        {"type": "AudioSource", "clip": "start_level", "playOnAwake": True},
        {"type": "HouseAdCard", "countdownText": "./Countdown/Value", "skipButton": "./SkipButton",
         "promos": ["./PromoAdventure", "./PromoShop"]},
    ], [*promos, countdown, badge, skip])


# ---- the reward window ----------------------------------------------------------------------

def rewarded_ads_window():
    win = "/RewardedAdsWindow"
    panel = obj("MainPanel", rect(**FULL), [img("ui/panel", "#1d1a3acc", sliced=True)], [
        obj("Window", rect((0.5, 0.5), (0, 10), (470, 650)), [img("ui/panel", None, sliced=True)], [
            obj("Header", rect((0.5, 1), (0, -28), (430, 64), (0.5, 1)), [text("¡Premio!", 40, INK, 4, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 22, "fontSizeMax": 40}]),
            obj("RewardImage", rect((0.5, 1), (0, -190), (150, 150)), [img("ui/icon_diamantito", raycast=False)
                                                                      | {"preserveAspect": True}]),
            obj("RewardName", rect((0.5, 1), (0, -290), (430, 50), (0.5, 1)), [text("", 34, INK, 4, True)]),
            obj("Description", rect((0.5, 1), (0, -342), (420, 96), (0.5, 1)), [text("", 25, INK, 1)]),
            obj("btnGetReward", rect((0.5, 0), (0, 150), (330, 92)),
                [img("ui/button_pill_green_normal", sliced=True),
                 {"type": "Button", "pressedSprite": "ui/button_pill_green_pressed", "onClick": []}],
                [obj("Icon", rect((0, 0.5), (48, 4), (56, 56)), [img("ui/icon_continue_video", raycast=False)]),
                 obj("Text", rect(**FULL, pos=(24, 4)), [text("¡Ver vídeo!", 34, "#ffffff", 4, True, 3, INK)])]),
            pill("btnCerrar", "Cerrar", (0.5, 0), (0, 56), [call(win, "RewardedAdsModule", "ClosePanel")],
                 (220, 76), False),
        ]),
    ], active=False)
    return screen_canvas("RewardedAdsWindow", 40, [
        {"type": "RewardedAdsModule", "MainPanel": "./MainPanel", "Diamantitos": "ui/icon_diamantito",
         "imageContainer": {"Alubia": "ui/icon_alubia", "Burbuja": "ui/icon_burbuja",
                            "Chocolate": "ui/icon_chocolate", "Huesitos": "ui/icon_huesitos",
                            "Diamantitos": "ui/icon_diamantito"},
         "btnGetReward": "./MainPanel/Window/btnGetReward", "HeaderText": "./MainPanel/Window/Header",
         "RewardDescriptionText": "./MainPanel/Window/Description", "RewardNameText": "./MainPanel/Window/RewardName",
         "RewardImage": "./MainPanel/Window/RewardImage"},
    ], [panel])


def main():
    write("assets/templates/HouseAdCard.json", house_ad_card())
    write("assets/templates/RewardedAdsWindow.json", rewarded_ads_window())


if __name__ == "__main__":
    main()
