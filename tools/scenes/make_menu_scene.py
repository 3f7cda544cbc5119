#!/usr/bin/env python3
"""Writes the main menu scene (assets/scenes/MainMenu.json) and the few menu
pictures it needs that the sprite kit has not (assets/sprites/menu/): the
speech bubble and the icons of the round buttons. Run it after changing
this file; the outputs are plain data."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)

from ui import INK, CREAM, rect, obj, img, text, call, toggle_row, focus_mark, round_button, dimmer, screen_camera  # noqa: E402
from minizupi import mini_zupi  # noqa: E402
from texts import in_both_languages  # noqa: E402
from shop_assets import shop_assets_component  # noqa: E402

MENU = "/CanvasMenu"
OPT = f"{MENU}/Panel/OptionsMenu"


def menu(method, arg=None):
    return call(MENU, "MenuFunctionallity", method, arg)


def localized(spanish, english):
    return {"type": "Localization", "SpanishText": spanish, "NonSpanishText": english}


def pill(name, label, anchor, pos, calls, size=(300, 96), green=False, font=36, extra=()):
    sprite = "ui/button_pill_green_normal" if green else "ui/button_pill_normal"
    pressed = "ui/button_pill_green_pressed" if green else "ui/button_pill_pressed"
    return obj(name, rect(anchor, pos, size),
               [img(sprite, sliced=True), {"type": "Button", "pressedSprite": pressed, "onClick": list(calls),
                                           "pressedContentOffset": [0, -5]}, *extra],
               [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 5)),
                    [text(label, font, "#ffffff", 4, True, 3, INK)])])


def modal(name, title, height, children, extra=(), title_en=None, y=30):
    """A full-screen dimmer that takes every touch, with a window in the middle
    (a tall one lower, clear of the balance at the top left)."""
    title_text = obj("Title", rect((0.5, 1), (0, -26), (420, 64), (0.5, 1)),
                     [text(title, 42, INK, 4, True)] + ([localized(title, title_en)] if title_en else []))
    window = obj("BlockingModal", rect((0.5, 0.5), (0, y), (470, height)), [img("ui/panel", None, sliced=True)],
                 [obj("Panel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [], [title_text, *children])])
    return obj(name, rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
               [dimmer(), *extra], [window], active=False)


def body_text(spanish, english, y, height, size=28):
    return obj("Body", rect((0.5, 1), (0, y), (410, height), (0.5, 1)),
               [text(spanish, size, INK, 1), localized(spanish, english)])


def bottom_pill(name, label, calls, x=0, width=300, green=False, y=30):
    return pill(name, label, (0.5, 0), (x, y + 48), calls, size=(width, 92), green=green, font=34)


# ---- panels ---------------------------------------------------------------------------

def slider(name, lo, hi, value, whole, calls):
    """A slider with the kit's track, fill and knob; `calls` hear its value."""
    t = (value - lo) / (hi - lo)
    # Narrow enough that the knob at its lowest stays clear of the label.
    return obj(name, rect((1, 0.5), (-20, 0), (176, 46), (1, 0.5)), [
        {"type": "Slider", "minValue": lo, "maxValue": hi, "wholeNumbers": whole, "value": value,
         "fillRect": "./Fill Area/Fill", "handleRect": "./Handle Slide Area/Handle",
         "targetGraphic": "./Handle Slide Area/Handle", "onValueChanged": list(calls)}], [
        obj("Background", rect(stretch=((0, 0), (1, 1)), size=(0, -10)), [img("ui/slider_track", sliced=True)]),
        obj("Fill Area", rect(stretch=((0, 0), (1, 1)), size=(-44, -10)), [], [
            obj("Fill", {**rect(stretch=((0, 0), (t, 1)), size=(44, 0))},
                [img("ui/slider_fill", sliced=True, raycast=False)])]),
        obj("Handle Slide Area", rect(stretch=((0, 0), (1, 1)), size=(-44, 0)), [], [
            obj("Handle", rect((t, 0.5), (0, 0), (62, 62)), [img("ui/slider_knob")])]),
    ])


def slider_row(name, label, y, slider_obj):
    return obj(name, rect((0.5, 1), (0, y), (420, 84), (0.5, 1)), [], [
        focus_mark(),
        obj("Label", rect((0, 0.5), (16, 0), (190, 60), (0, 0.5)), [text(label, 30, INK, 3, True)]),
        slider_obj])


def options_panel():
    # Eight rows between the name line and "Listo": a step of 76 keeps the last clear of the button.
    rows_y, step = -150, 76
    speed_row = slider_row("Velocidad", "Inclinación", rows_y - 3 * step,
                           slider("SliderSpeed", 1, 6, 2, False, [menu("SensitivityChange")]))
    # The music channel's volume, straight on the scene's sound manager.
    volume_row = slider_row("Volumen", "Volumen", rows_y - 4 * step,
                            slider("SliderMusicVolume", 0, 1, 1, False,
                                   [call("/Main Camera", "SoundManager", "MusicVolumeChanged")]))
    name_line = obj("NombreTMP", rect((0.5, 1), (0, -96), (420, 50), (0.5, 1)),
                    [text("", 30, "#f47b20", 4, True) | {"wrap": False, "ellipsis": True}])
    done = obj("btnListo", rect((0.5, 0), (0, 30), (420, 100), (0.5, 0)), [], [
        focus_mark(),
        pill("Button", "Listo", (0.5, 0.5), (0, 0), [menu("HideModalOptions")], size=(260, 88), green=True)])
    rows = [
        obj("Musica", rect((0.5, 1), (0, rows_y), (420, 84), (0.5, 1)), [],
            toggle_row("Row", "Música", "MusicToggleGO", [menu("MusicChange")], 0)["children"]),
        obj("FX", rect((0.5, 1), (0, rows_y - step), (420, 84), (0.5, 1)), [],
            toggle_row("Row", "Efectos", "FXToggleGO", [menu("FXChange")], 0)["children"]),
        obj("Apuntado", rect((0.5, 1), (0, rows_y - 2 * step), (420, 84), (0.5, 1)), [],
            toggle_row("Row", "Apuntado fácil", "ImprovedFire", [menu("FireModeChange")], 0)["children"]),
        speed_row,
        volume_row,
        reduced_motion_row(rows_y - 5 * step),
        ghost_row(rows_y - 6 * step),
        language_row(rows_y - 7 * step),
    ]
    keyboard = {"type": "OptionsKeyboard", "rows": [f"{OPT}/BlockingModal/Panel/{r}"
                                                   for r in ("Musica", "FX", "Apuntado", "Velocidad", "Volumen",
                                                             "Movimiento", "Fantasma", "Idioma",
                                                             "btnListo")]}
    return modal("OptionsMenu", "Opciones", 900, [name_line, *rows, done], extra=[keyboard], y=-46)


def reduced_motion_row(y):
    """Leaves out the extra movement of a run (squash, sparkles, shake, banners)."""
    row = toggle_row("Row", "Menos movimiento", "ReducedMotionToggle",
                     [call(f"{OPT}/BlockingModal/Panel/Movimiento/ReducedMotionToggle", "ReducedMotionToggle",
                           "Changed")], 0)
    for child in row["children"]:
        if child["name"] == "ReducedMotionToggle":
            child["components"].append({"type": "ReducedMotionToggle"})
            next(c for c in child["components"] if c.get("type") == "Toggle")["isOn"] = False
        if child["name"] == "Label":
            child["components"][-1] |= {"wrap": False, "autoSize": True, "fontSizeMin": 20, "fontSizeMax": 30}
    return obj("Movimiento", rect((0.5, 1), (0, y), (420, 84), (0.5, 1)), [], row["children"])


def ghost_row(y):
    """The best run's ghost and height line in endless runs."""
    path = f"{OPT}/BlockingModal/Panel/Fantasma/GhostToggle"
    row = toggle_row("Row", "Fantasma", "GhostToggle", [call(path, "GhostToggle", "Changed")], 0)
    for child in row["children"]:
        if child["name"] == "GhostToggle":
            child["components"].append({"type": "GhostToggle"})
    return obj("Fantasma", rect((0.5, 1), (0, y), (420, 84), (0.5, 1)), [], row["children"])


def language_row(y):
    """Names the language in both, so a player who cannot read the other one still finds it."""
    path = f"{OPT}/BlockingModal/Panel/Idioma/Button"
    # Its label, "Español" or "English", is written by LanguageChoice in that language only.
    choice = {"type": "LanguageChoice", "label": f"{path}/Text"}
    button = pill("Button", "", (1, 0.5), (-86, 0), [call(path, "LanguageChoice", "Switch")],
                  size=(156, 72), font=28, extra=[choice])
    return obj("Idioma", rect((0.5, 1), (0, y), (420, 84), (0.5, 1)), [], [
        focus_mark(),
        obj("Label", rect((0, 0.5), (16, 0), (220, 60), (0, 0.5)),
            [text("Idioma / Language", 26, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 18,
                                                           "fontSizeMax": 26}]),
        button])


def panels():
    leeme = modal("LeemeMenu", "Cómo se juega", 640, [
        body_text("Inclina el móvil (o usa las flechas) para llevar a Zupi de plataforma en plataforma. "
                  "Rebota solo: ¡tú solo apunta! Toca la pantalla para lanzar huesos a los enemigos; "
                  "cada lanzamiento cuesta un Diamantito. Si caes por abajo, se acabó la partida.",
                  "Tilt the phone (or use the arrow keys) to steer Zupi from platform to platform. "
                  "He bounces by himself: you just aim! Tap the screen to throw bones at enemies; "
                  "every throw costs one Diamantito. Drop out of the bottom and the run is over.",
                  -100, 390),
        bottom_pill("btnCerrar", "Cerrar", [menu("HideLeeme")]),
    ], title_en="How to play")
    exit_ask = modal("ExitAsk", "¿Salir?", 380, [
        body_text("¿Seguro que quieres dejar de saltar?", "Do you really want to stop jumping?", -100, 90, 30),
        bottom_pill("btnSi", "Sí", [menu("ExitGame")], x=-110, width=190),
        bottom_pill("btnNo", "No", [menu("HideModalExit")], x=110, width=190, green=True),
    ], title_en="Quit?")
    not_impl = modal("NotImplemented", "¡Muy pronto!", 400, [
        body_text("Zupi todavía está preparando esto. ¡Vuelve pronto!",
                  "Zupi is still getting this ready. Come back soon!", -100, 110, 30),
        bottom_pill("btnVale", "Vale", [menu("HideModalNonImplemented")], green=True),
    ], extra=[{"type": "PanelChangeText", "textField": [
        f"{MENU}/Panel/NotImplemented/BlockingModal/Panel/Title",
        f"{MENU}/Panel/NotImplemented/BlockingModal/Panel/Body"]}], title_en="Coming soon!")
    hats = modal("hatSelectorWindow", "Sombreros", 560, [
        obj("HatList", rect((0.5, 1), (0, -100), (410, 300), (0.5, 1)), [img("ui/scroll_view", sliced=True)], [
            obj("ClosetGrid", rect(stretch=((0, 0), (1, 1)), size=(-24, -24)), [
                {"type": "GridLayoutGroup", "cellSize": [84, 84], "spacing": [12, 12], "constraint": 1,
                 "constraintCount": 4}])]),
        bottom_pill("btnCerrar", "Cerrar", [menu("HideHatSelector")]),
    ])
    update = modal("ForceUpdateWindow", "¡Nueva versión!", 420, [
        body_text("Hay una versión nueva de Zupi. Actualízala para seguir jugando.",
                  "There is a new version of Zupi. Update it to keep playing.", -100, 120, 30),
        bottom_pill("btnActualizar", "Actualizar", [menu("RedirectToStore")], green=True),
    ], extra=[{"type": "PanelChangeText", "textField": [
        f"{MENU}/Panel/ForceUpdateWindow/BlockingModal/Panel/Title",
        f"{MENU}/Panel/ForceUpdateWindow/BlockingModal/Panel/Body"]}], title_en="New version!")
    return obj("Panel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [],
               [leeme, exit_ask, options_panel(), not_impl, hats, logros_panel(), update])


def logros_panel():
    """Every achievement in a scrolled list (LogrosPanel fills it from @LogroRow)."""
    p = f"{MENU}/Panel/LogrosMenu/BlockingModal/Panel"
    content = obj("Content", rect((0.5, 1), (0, 0), (420, 100), (0.5, 1)), [
        {"type": "VerticalLayoutGroup", "spacing": 8, "padding": [0, 0, 8, 8], "childAlignment": 1,
         "fitContent": True}])
    view = obj("List", rect((0.5, 1), (0, -142), (440, 540), (0.5, 1)), [img("ui/scroll_view", sliced=True)], [
        obj("ScrollView", rect(stretch=((0, 0), (1, 1)), size=(-12, -12)), [
            {"type": "RectMask2D"},
            {"type": "ScrollRect", "content": "./Content", "horizontal": False, "vertical": True, "movementType": 2}],
            [content])])
    summary = obj("Summary", rect((0.5, 1), (0, -92), (420, 40), (0.5, 1)), [text("", 26, "#f47b20", 4, True)])
    return modal("LogrosMenu", "Logros", 820, [
        summary, view, bottom_pill("btnCerrar", "Cerrar", [menu("HideLogros")], y=22),
    ], extra=[{"type": "LogrosPanel", "list": f"{p}/List/ScrollView/Content", "rowTemplate": "@LogroRow",
               "summary": f"{p}/Summary"}], y=-40)


def logro_row():
    """One achievement: medal, name, description, and a bar with its progress (or the day it was earned)."""
    return {"name": "LogroRow", "components": [
        rect((0.5, 1), (0, 0), (416, 118), (0.5, 1)),
        img("ui_placeholder/rounded_row", "#fff8ea", sliced=True, raycast=False)],
        "children": [
            obj("Icon", rect((0, 0.5), (10, 0), (92, 92), (0, 0.5)), [img("ui/icon_star_filled", raycast=False)]),
            obj("Title", rect((0, 1), (112, -8), (294, 34), (0, 1)),
                [text("", 25, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 16, "fontSizeMax": 25}]),
            obj("Description", rect((0, 1), (112, -42), (294, 44), (0, 1)),
                [text("", 17, INK, 0) | {"autoSize": True, "fontSizeMin": 12, "fontSizeMax": 17}]),
            obj("Bar", rect((0, 0), (112, 12), (160, 18), (0, 0)), [img("ui/slider_track", sliced=True, raycast=False)],
                [obj("Fill", rect(stretch=((0, 0), (0, 1)), size=(0, 0), pivot=(0, 0.5)),
                     [img("ui/slider_fill", sliced=True, raycast=False)])]),
            obj("Progress", rect((1, 0), (-10, 6), (200, 30), (1, 0)),
                [text("", 20, "#f47b20", 5, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 12,
                                                      "fontSizeMax": 20}]),
        ]}


def balance_counter():
    """The player's Diamantitos, always in sight over the menu and its panels."""
    return obj("Balance", rect((0, 1), (12, -12), (150, 56), (0, 1)), [img("ui/panel", "#ffffffdd", sliced=True)], [
        obj("Icon", rect((0, 0.5), (8, 0), (44, 44), (0, 0.5)), [img("ui/icon_diamantito", raycast=False)]),
        obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-64, 0), pos=(28, 0)),
            [text("0", 30, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 16, "fontSizeMax": 30},
             {"type": "BalanceLabel"}]),
    ])


# ---- the menu itself ---------------------------------------------------------------------

def game_content():
    top = (0.5, 1)
    # Before the run starts, ask whether a dead hero may continue by a video today.
    play_calls = [call("/AdsController", "AdsController", "CheckAsyncFirstPlayOfTheDay"), menu("PlayEndlessGame")]
    play = pill("btnPlay", "¡Jugar!", top, (0, -345), play_calls, size=(330, 112), green=True,
                font=48, extra=[{"type": "Heartbeat", "Strength": 0.35, "PulseDelay": 0.12,
                                 "ReturnToNormalSpeed": 1.5, "BeatDelay": 1.1}])
    icons = [
        ("btnOpciones", "menu/icon_options", "ShowModalOptions", "Opciones"),
        ("btnSombreros", "hats/corona_icon", "ShowHatSelector", "Sombreros"),
        ("btnNombre", "menu/icon_name", "ChangePlayerNameScene", "Nombre"),
        ("btnLogros", "ui/icon_star_filled", "ShowLogros", "Logros"),
        ("btnLeeme", "menu/icon_info", "ShowLeeme", "Ayuda"),
        ("btnSalir", "ui/icon_close", "ShowModalExit", "Salir"),
    ]
    # Spread over the whole width, each label narrower than the spacing, so
    # no label touches the next one.
    row = [round_button(n, icon, (-225 + 90 * i, 112), [menu(m)], size=80, label=lab, label_width=80)
           for i, (n, icon, m, lab) in enumerate(icons)]
    return obj("GameContent", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [], [
        play,
        pill("btnAventura", "Aventura", top, (-118, -468), [menu("PlayAdventureGame")], size=(222, 92), font=32),
        daily_button(top),
        pill("btnTienda", "Tienda", top, (-118, -570), [menu("ShowShop")], size=(222, 88), font=32),
        pill("btnRecords", "Récords", top, (118, -570), [menu("ShowLeaderBoard")], size=(222, 88), font=32),
        *row,
        obj("HatHint", rect((0.5, 0), (-129, 196), (50, 60)), [
            {"type": "ArrowHat", "arrowSprite": f"{MENU}/GameContent/HatHint/Arrow",
             "arrowFrames": ["shop/hint_arrow_0", "shop/hint_arrow_1"],
             "hideArrowIfVisible": [f"{MENU}/Panel/hatSelectorWindow"]}], [
            obj("Arrow", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                [img("shop/hint_arrow_0", raycast=False) | {"enabled": False}])]),
        round_button("btnNextHat", "ui/icon_play", (84, 186), [call(MENU, "hatMainMenuController", "NextHat")],
                     size=64),
    ])


def daily_button(top):
    """Today's challenge, with a line saying whether today's counted attempt is still to play."""
    path = f"{MENU}/GameContent/btnReto"
    button = pill("btnReto", "Reto del día", top, (118, -468), [menu("PlayDailyChallenge")], size=(222, 92), font=30,
                  extra=[{"type": "DailyChallengeButton", "status": f"{path}/Status"}])
    label = button["children"][0]
    label["components"][0] = rect(stretch=((0, 0.4), (1, 1)), size=(-16, 0), pos=(0, 2))
    label["components"][1] |= {"wrap": False, "autoSize": True, "fontSizeMin": 20, "fontSizeMax": 30}
    status = obj("Status", rect(stretch=((0, 0.08), (1, 0.46)), size=(-20, 0)),
                 [text("", 20, "#fff6c2", 4, True, 2, INK) | {"wrap": False, "autoSize": True, "fontSizeMin": 14,
                                                              "fontSizeMax": 20}])
    button["children"].append(status)
    return button


def menu_zupi():
    idle = [f"zupi/vizirVivurIdle_{i}" for i in range(4)]
    hat = {"name": "Hat", "tag": "menuHat", "components": [
        rect((0.5, 0.5), (0, 0), (210, 330)),
        {"type": "Image", "sprite": "hats/corona_idle", "raycastTarget": False, "enabled": False}]}
    return obj("MenuZupi", rect((0.5, 0), (0, 246), (210, 210)), [
        img("zupi/vizirVivurIdle_0"),
        {"type": "UIAnimatedElement", "speed": 0.22, "sprites": idle},
        {"type": "OnButtonLongPress", "holdTime": 0.5,
         "onLongPress": [call(f"{MENU}/MiniZupi", "MiniZupiController", "LocutionSaludo")]},
    ], [hat])


def canvas():
    logo = obj("Logo", rect((0.5, 1), (0, -150), (480, 211)), [
        img("ui/logo_zupi", raycast=False),
        {"type": "titleLogoMovement", "speed": 1.6, "amplitude": 7}])
    return {
        "name": "CanvasMenu",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "MenuFunctionallity", "gameContent": f"{MENU}/GameContent"},
            {"type": "hatMainMenuController", "hatGameObject": f"{MENU}/MenuZupi/Hat",
             "ClosetGrid": f"{MENU}/Panel/hatSelectorWindow/BlockingModal/Panel/HatList/ClosetGrid",
             "ClosetItemPrefab": "@ClosetItem", "ShopAssets": "/ShopAssets",
             "NetworkRelatedButton": [f"{MENU}/GameContent/btnSombreros", f"{MENU}/GameContent/btnNextHat"]},
        ],
        "children": [logo, menu_zupi(), game_content(), mini_zupi(f"{MENU}/MiniZupi", pos=(180, 214)), panels(),
                     balance_counter()],
    }


def world_decor():
    clouds = {"name": "Clouds", "scale": [0.5, 0.5], "children": [
        {"name": f"Cloud{i}", "position": [x, y], "scale": [2 * s, 2 * s], "components": [
            {"type": "SpriteRenderer", "sprite": "menu/menu_cloud", "sortingOrder": -90 + i,
             "color": [1, 1, 1, 0.95]},
            {"type": "MenuCloudMovement", "movementDirection": d, "speed": sp, "sinMovement": True}]}
        for i, (x, y, s, d, sp) in enumerate([(-1.2, 4.1, 1.0, 1, 0.18), (2.4, 2.9, 0.8, -1, 0.12),
                                              (-3.0, 1.5, 0.65, 1, 0.09)])]}
    mosquito = {"name": "MosquitoArea", "scale": [0.4, 0.4], "children": [
        {"name": "Mosquito", "position": [-4.5, 3.2], "components": [
            {"type": "MosquitoMenuMovement", "movingSpeed": 0.7}],
         "children": [{"name": "Picture", "scale": [2.5, 2.5], "components": [
             {"type": "SpriteRenderer", "sprite": "menu/mosquito_0", "sortingOrder": -80},
             {"type": "Animator", "controller": "menu_mosquito"}]}]}]}
    return [clouds, mosquito]


def scene():
    camera = screen_camera(2)
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    ads = {"name": "AdsController", "components": [
        {"type": "AdsController", "m_windowRewardPrefab": "@RewardedAdsWindow"}]}
    assets = {"name": "ShopAssets", "components": [shop_assets_component()]}
    return {"name": "MainMenu", "objects": [camera, *world_decor(), assets, canvas(), events, ads]}


# ---- pictures and animation data ------------------------------------------------------------

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{-w / 2:g} {-h / 2:g} {w} {h}" '
            f'width="{w}" height="{h}">\n' + (f"<defs>{defs}</defs>\n" if defs else "") + body + "\n</svg>\n")


def grad(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="{top}"/>'
            f'<stop offset="100%" stop-color="{bottom}"/></linearGradient>')


def speech_bubble():
    # A plain cream bubble for the line's text; its tail points down at him.
    body = (f'<path d="M-100,-40 Q-100,-48 -92,-48 L92,-48 Q100,-48 100,-40 L100,18 Q100,26 92,26 L14,26 L0,46 '
            f'L-12,26 L-92,26 Q-100,26 -100,18 Z" fill="url(#b)" stroke="{INK}" stroke-width="4" '
            f'stroke-linejoin="round"/>\n'
            f'<path d="M-88,-40 L88,-40" stroke="#ffffff" stroke-width="3" stroke-linecap="round" stroke-opacity="0.8"/>')
    return svg(220, 100, body, grad("b", "#ffffff", CREAM))


def icon_options():
    import math
    teeth = []
    for k in range(8):
        a = k * math.pi / 4
        teeth.append(f'<rect x="-7" y="-38" width="14" height="16" rx="3" transform="rotate({math.degrees(a):g})" '
                     f'fill="url(#g)" stroke="{INK}" stroke-width="4"/>')
    body = ("".join(teeth) + f'<circle cx="0" cy="0" r="27" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            f'<circle cx="0" cy="0" r="10" fill="#4a90e2" stroke="{INK}" stroke-width="4"/>')
    return svg(96, 96, body, grad("g", "#ffffff", "#d9dcef"))


def icon_info():
    body = (f'<circle cx="0" cy="0" r="36" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            f'<circle cx="0" cy="-18" r="6.5" fill="#4a90e2" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M-9,-4 L5,-4 L5,20 L10,20 L10,26 L-10,26 L-10,20 L-5,20 L-5,3 L-9,3 Z" fill="#4a90e2" '
            f'stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    return svg(96, 96, body, grad("g", "#ffffff", "#d9dcef"))


def icon_name():
    # A pencil over a name tag.
    body = (f'<rect x="-36" y="-14" width="60" height="38" rx="8" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M-26,6 L8,6 M-26,14 L-2,14" stroke="#9aa0c8" stroke-width="4" stroke-linecap="round"/>'
            f'<g transform="rotate(45)"><rect x="-8" y="-44" width="16" height="44" rx="3" fill="#ffd23f" '
            f'stroke="{INK}" stroke-width="4"/><path d="M-8,0 L0,14 L8,0 Z" fill="#f5d7a8" stroke="{INK}" '
            f'stroke-width="4" stroke-linejoin="round"/><rect x="-8" y="-48" width="16" height="10" rx="3" '
            f'fill="#ff7396" stroke="{INK}" stroke-width="4"/></g>')
    return svg(96, 96, body, grad("g", "#ffffff", "#d9dcef"))


def write(path, content):
    path = os.path.normpath(os.path.join(ROOT, path))
    with open(path, "w") as f:
        f.write(content)
    print("wrote", path)


def main():
    write("assets/sprites/menu/speech_bubble.svg", speech_bubble())
    write("assets/sprites/menu/icon_options.svg", icon_options())
    write("assets/sprites/menu/icon_info.svg", icon_info())
    write("assets/sprites/menu/icon_name.svg", icon_name())
    write("assets/anim/menu_mosquito.json", json.dumps(
        {"parameters": {}, "defaultState": "Fly", "states": [{"name": "Fly", "clip": "menu_mosquito"}]}, indent=1) + "\n")
    write("assets/anim/clips/menu_mosquito.json", json.dumps(
        {"name": "menu_mosquito", "frames": "menu/mosquito", "frameRate": 16, "loop": True}, indent=1) + "\n")
    write("assets/scenes/MainMenu.json", json.dumps(in_both_languages(scene()), indent=1, ensure_ascii=False) + "\n")
    write("assets/templates/LogroRow.json", json.dumps(in_both_languages(logro_row()), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
