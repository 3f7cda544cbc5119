"""The run scene's heads-up display: score, Diamantitos, apex and clock on
top, pause, the power-up bar, the pause blocker, the continue window and the
end-of-run points windows."""
from ui import INK, CREAM, rect, obj, img, text, call, dimmer

HUD = "/CanvasHUD"


def hud_call(method, arg=None):
    return call(HUD, "GameHUD", method, arg)


def counter(name, icon, x, label_path_name, width=150):
    return obj(name, rect((0, 1), (x, -14), (width, 60), (0, 1)), [img("ui/panel", "#ffffffdd", sliced=True)], [
        obj("Icon", rect((0, 0.5), (8, 0), (48, 48), (0, 0.5)), [img(icon, raycast=False)]),
        obj(label_path_name, rect((0, 0), (60, 0), (-66, 0), (0, 0), stretch=((0, 0), (1, 1))),
            [text("0", 30, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 18, "fontSizeMax": 30}]),
    ])


def power_button(i, icon, x):
    return obj(f"btnPowerUp{i}", rect((0.5, 0), (x, 18), (96, 96), (0.5, 0)),
               [img("ui/button_round_normal"),
                {"type": "Button", "pressedSprite": "ui/button_round_pressed",
                 "onClick": [hud_call(f"PowerUp{i}")]}],
               [obj("Icon", rect((0.5, 0.5), (0, 4), (56, 56)), [img(icon, raycast=False)]),
                obj("Count", rect((1, 0), (6, -6), (44, 40), (1, 0)),
                    [img("ui/panel", "#ffffff", sliced=True, raycast=False)],
                    [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [text("0", 24, INK, 4, True)])])])


def window(name, title, children, active=False, height=520):
    return obj(name, rect((0.5, 0.5), (0, 20), (460, height)), [img("ui/panel", None, sliced=True)], [
        obj("Title", rect((0.5, 1), (0, -24), (420, 64), (0.5, 1)), [text(title, 40, INK, 4, True)]),
        *children,
    ], active=active)


def pill(name, label, pos, calls, green=False, width=300):
    sprite = "ui/button_pill_green_normal" if green else "ui/button_pill_normal"
    pressed = "ui/button_pill_green_pressed" if green else "ui/button_pill_pressed"
    return obj(name, rect((0.5, 0), pos, (width, 86), (0.5, 0)),
               [img(sprite, sliced=True), {"type": "Button", "pressedSprite": pressed, "onClick": calls}],
               [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 4)),
                    [text(label, 34, "#ffffff", 4, True, 3, INK)])])


def stat_line(name, label, y):
    return obj(name, rect((0.5, 1), (0, y), (400, 44), (0.5, 1)), [], [
        obj("Label", rect((0, 0.5), (0, 0), (220, 44), (0, 0.5)), [text(label, 28, INK, 3)]),
        obj("Value", rect((1, 0.5), (0, 0), (180, 44), (1, 0.5)), [text("", 28, INK, 5, True)]),
    ])


def replay_button(window_path, pos=(0, -100)):
    """The run just played, from its start, in a window of its own: under the
    points window, or in the endless window's row above its buttons."""
    button = pill("btnReplay", "Ver repetición", pos,
                  [call(f"{window_path}/btnReplay", "ReplayButtons", "WatchLastRun")], width=320)
    button["components"].append({"type": "ReplayButtons"})
    return button


def points_window(name, title, record=False):
    p = f"{HUD}/panelHUD/{name}"
    if record:
        return endless_points_window(name, title)
    return window(name, title, [
        obj("Points", rect((0.5, 1), (0, -96), (400, 90), (0.5, 1)), [text("0", 72, "#f47b20", 4, True, 4, INK)]),
        stat_line("Distance", "Altura", -196),
        stat_line("Time", "Tiempo", -244),
        stat_line("Enemies", "Enemigos", -292),
        obj("ZupiMosquito", rect((0.5, 0), (0, 30), (150, 150), (0.5, 0)), [img("zupi/vizirVivurFart_0", raycast=False)],
            active=False),
        replay_button(p),
    ]) | {"components": [
        rect((0.5, 0.5), (0, 20), (460, 560)), img("ui/panel", None, sliced=True),
        {"type": "ModalWindow", "tfPoints": f"{p}/Points", "tfDistance": f"{p}/Distance/Value",
         "tfTime": f"{p}/Time/Value", "tfEnemies": f"{p}/Enemies/Value", "ZupiMosquito": f"{p}/ZupiMosquito"}]}


def small_line(name, label, y, icon=None):
    line = stat_line(name, label, y)
    line["components"][0]["sizeDelta"] = [400, 40]
    for child in line["children"]:
        child["components"][-1]["fontSize"] = 26
    if icon:
        # The gem right of the figure, the figure moved left to make room.
        value = next(c for c in line["children"] if c["name"] == "Value")
        value["components"][0]["anchoredPosition"] = [-40, 0]
        line["children"].append(obj("Icon", rect((1, 0.5), (0, 0), (34, 34), (1, 0.5)), [img(icon, raycast=False)]))
    return line


def endless_points_window(name, title):
    """The endless run's window: the figures, the run's Diamantitos and the
    balance, the best score, and its buttons. The row above the buttons is
    left free for one more full-width button."""
    p = f"{HUD}/panelHUD/{name}"
    height = 700
    # Its top stays under the run's top counters, so the record ribbon above it clears them.
    rows = [
        obj("Points", rect((0.5, 1), (40, -88), (320, 80), (0.5, 1)), [text("0", 64, "#f47b20", 4, True, 4, INK)]),
        small_line("Distance", "Altura", -172),
        small_line("Time", "Tiempo", -212),
        small_line("Enemies", "Enemigos", -252),
        small_line("Diamantitos", "Diamantitos", -292, "ui/icon_diamantito"),
        small_line("Balance", "Tienes", -332, "ui/icon_diamantito"),
        small_line("Best", "Mejor", -372),
        obj("ZupiMosquito", rect((0, 1), (22, -70), (110, 110), (0, 1)), [img("zupi/vizirVivurFart_0", raycast=False)],
            active=False),
        pill("btnOtraVez", "Otra vez", (-108, 24), [call(p, "ModalWindow", "PlayAgain")], green=True, width=200),
        pill("btnMenu", "Menú", (108, 24), [call(p, "ModalWindow", "GoToMenu")], width=200),
        replay_button(p, (0, 118)),
        obj("Confetti", rect((0.5, 0.5), (0, 0), (16, 24)), [img("ui/confetti", raycast=False)], active=False),
        obj("RecordRibbon", rect((0.5, 1), (0, 46), (440, 116)), [img("ui/banner", raycast=False)],
            [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-90, -30)),
                 [text("¡Nuevo récord!", 40, "#ffffff", 4, True, 4, INK) | {"wrap": False, "autoSize": True,
                                                                          "fontSizeMin": 24, "fontSizeMax": 40}])],
            active=False),
    ]
    return window(name, title, rows) | {"components": [
        rect((0.5, 0.5), (0, 230 - height // 2), (460, height)), img("ui/panel", None, sliced=True),
        {"type": "ModalWindow", "tfPoints": f"{p}/Points", "tfDistance": f"{p}/Distance/Value",
         "tfTime": f"{p}/Time/Value", "tfEnemies": f"{p}/Enemies/Value", "tfDiamantitos": f"{p}/Diamantitos/Value",
         "tfBalance": f"{p}/Balance/Value", "ZupiMosquito": f"{p}/ZupiMosquito", "idleReturnSeconds": 30},
        {"type": "RecordRibbon", "ribbon": f"{p}/RecordRibbon", "bestText": f"{p}/Best/Value",
         "confettiTemplate": f"{p}/Confetti"}]}


def logro_toast():
    """The achievement notice at the top of the run (LogroToast shows it)."""
    t = f"{HUD}/LogroToast"
    # Over the top counters for its moment, clear of the pause button, the
    # height banner and the points window.
    return obj("LogroToast", rect((0.5, 1), (-34, -10), (404, 104), (0.5, 1)),
               [img("ui/panel", "#fffbeef2", sliced=True, raycast=False)], [
        obj("Icon", rect((0, 0.5), (14, 0), (80, 80), (0, 0.5)), [img("ui/icon_star_filled", raycast=False)]),
        obj("Heading", rect((0, 1), (106, -12), (290, 36), (0, 1)),
            [text("¡Logro conseguido!", 26, "#f47b20", 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 18,
                                                                  "fontSizeMax": 26}]),
        obj("Title", rect((0, 0), (106, 12), (290, 44), (0, 0)),
            [text("", 30, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 18, "fontSizeMax": 30}]),
    ])


def daily_badge():
    """Under the pause button: the day's challenge, and whether this attempt counts (DailyRunBadge decides)."""
    p = f"{HUD}/TopBar/DailyBadge"
    fit = {"wrap": False, "autoSize": True, "fontSizeMin": 12}
    return obj("DailyBadge", rect((1, 1), (-12, -106), (142, 66), (1, 1)), [
        img("ui/panel", "#fff3c4ee", sliced=True, raycast=False),
        {"type": "DailyRunBadge", "title": f"{p}/Title", "status": f"{p}/Status"}], [
        obj("Title", rect(stretch=((0, 0.5), (1, 1)), size=(-14, 0), pos=(0, -2)),
            [text("", 20, INK, 4, True) | fit | {"fontSizeMax": 20}]),
        obj("Status", rect(stretch=((0, 0), (1, 0.5)), size=(-14, 0), pos=(0, 3)),
            [text("", 20, "#d2500a", 4, True) | fit | {"fontSizeMax": 20}]),
    ])


def run_hud():
    top = obj("TopBar", rect(stretch=((0, 1), (1, 1)), size=(0, 100), pivot=(0.5, 1)), [], [
        counter("Points", "ui/icon_star_filled", 12, "Text", 170),
        counter("Diamantitos", "ui/icon_diamantito", 190, "Text", 130),
        counter("Height", "ui/icon_apex", 12, "Text", 210) | {"components": [
            rect((0, 1), (12, -80), (216, 56), (0, 1)), img("ui/panel", "#ffffffdd", sliced=True)]},
        counter("Time", "ui/icon_clock", 236, "Text", 150) | {"components": [
            rect((0, 1), (236, -80), (150, 56), (0, 1)), img("ui/panel", "#ffffffdd", sliced=True)]},
        obj("btnPause", rect((1, 1), (-12, -14), (84, 84), (1, 1)),
            [img("ui/button_round_normal"),
             {"type": "Button", "pressedSprite": "ui/button_round_pressed", "onClick": [hud_call("PauseStartToggle")]}],
            [obj("Icon", rect((0.5, 0.5), (0, 3), (48, 48)), [img("ui/icon_pause", raycast=False)])]),
        daily_badge(),
    ])
    bar = obj("ButtonBar", rect(stretch=((0, 0), (1, 0)), size=(0, 140), pivot=(0.5, 0)), [], [
        power_button(1, "ui/icon_huesitos", -180),
        power_button(2, "ui/icon_alubia", -60),
        power_button(3, "ui/icon_burbuja", 60),
        power_button(4, "ui/icon_chocolate", 180),
    ])
    # First runs only (the component decides): how to steer and shoot.
    hint = obj("ControlsHint", rect((0.5, 0.5), (0, 250), (440, 110)),
               [img("ui/panel", "#ffffffe6", sliced=True, raycast=False),
                {"type": "ControlsHint", "label": f"{HUD}/ControlsHint/Text"}],
               [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-24, -12)), [text("", 26, INK, 4)])])
    # The run's little shows (RunJuice): the height banner, and the pieces a
    # taken Diamantito sends flying (inactive templates, cloned per pickup).
    juice = [
        obj("HeightBanner", rect((0.5, 1), (0, -250), (420, 110)), [img("ui/banner", raycast=False)],
            [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-60, -20)),
                 [text("", 46, "#ffffff", 4, True, 4, INK)])], active=False),
        obj("FloatPlus", rect((0, 0), (0, 0), (160, 64)), [text("+5", 46, "#ffffff", 4, True, 4, "#0b4a5e")],
            active=False),
        obj("Sparkle", rect((0, 0), (0, 0), (36, 36)), [img("ui/sparkle", raycast=False)], active=False),
        # The clones fly in this layer, before the windows below: a "+5" never covers the pause panel.
        obj("JuicePieces", rect(stretch=((0, 0), (1, 1)), size=(0, 0))),
    ]
    blocking = obj("BlockingPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                   [dimmer(), {"type": "Button", "onClick": []}], [
        obj("Title", rect((0.5, 0.5), (0, 120), (480, 90)), [text("Pausa", 64, "#ffffff", 4, True, 4, INK)]),
        pill("btnResume", "Seguir", (0, 380), [hud_call("PauseStartToggle")], green=True),
        pill("btnMenu", "Menú", (0, 280), [call(HUD, "GameHUD", "ResumeGame"),
                                           call("/CanvasHUD", "InGameMobileButtons", "GoToMenu")]),
    ], active=False)
    cont = window("modalWindowContinue", "¿Continuar?", [
        obj("Icon", rect((0.5, 1), (0, -100), (120, 120), (0.5, 1)), [img("ui/icon_continue_video", raycast=False)]),
        obj("Body", rect((0.5, 1), (0, -230), (400, 80), (0.5, 1)),
            [text("Mira un vídeo y sigue saltando", 28, INK, 4)]),
        pill("btnWatch", "Ver vídeo", (0, 130), [hud_call("ViewAdds", True)], green=True),
        pill("btnNo", "No, gracias", (0, 30), [hud_call("ViewAdds", False)]),
    ])
    debug = window("DebugPanel", "Depuración", [
        obj(n, rect((0.5, 1), (0, -90 - 40 * i), (400, 36), (0.5, 1)), [text(n, 24, INK, 3)])
        for i, n in enumerate(["Altura", "PlatCrea", "EnemiCrea", "ItemsCrea", "PlatNull", "PlatDest", "NBatch",
                               "DifSegm", "DifSegmNext"])
    ])
    music = window("musicPanel", "Música", [
        obj("Volume", rect((0.5, 1), (0, -100), (200, 50), (0.5, 1)), [text("100", 32, INK, 4)])], height=260)
    panel = obj("panelHUD", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [], [
        debug, music,
        points_window("advPointModal", "¡Nivel superado!"),
        cont,
        points_window("endlessPointModal", "¡Fin de la partida!", record=True),
    ])
    canvas = {
        "name": "CanvasHUD", "tag": "GameCanvasHud",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 10},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "GameHUD",
             "blockingPanel": f"{HUD}/BlockingPanel", "volumeTF": f"{HUD}/panelHUD/musicPanel/Volume",
             "tfPoints": f"{HUD}/TopBar/Points/Text", "tfDiamantitos": f"{HUD}/TopBar/Diamantitos/Text",
             "tfHeight": f"{HUD}/TopBar/Height/Text", "tfTime": f"{HUD}/TopBar/Time/Text",
             "tfPowerUp1": f"{HUD}/ButtonBar/btnPowerUp1/Count/Text",
             "tfPowerUp2": f"{HUD}/ButtonBar/btnPowerUp2/Count/Text",
             "tfPowerUp3": f"{HUD}/ButtonBar/btnPowerUp3/Count/Text",
             "tfPowerUp4": f"{HUD}/ButtonBar/btnPowerUp4/Count/Text",
             "buttonBar": f"{HUD}/ButtonBar"},
            {"type": "InGameMobileButtons"},
            {"type": "LogroToast", "panel": f"{HUD}/LogroToast", "icon": f"{HUD}/LogroToast/Icon",
             "title": f"{HUD}/LogroToast/Title"},
            {"type": "RunJuice", "banner": f"{HUD}/HeightBanner", "bannerText": f"{HUD}/HeightBanner/Text",
             "floatTemplate": f"{HUD}/FloatPlus", "sparkleTemplate": f"{HUD}/Sparkle", "pieces": f"{HUD}/JuicePieces"},
        ],
        "children": [top, bar, hint, *juice, panel, blocking, logro_toast()],
    }
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return [canvas, events]


def ghost_parts():
    """An endless run's ghost (RunGhost, on the canvas) and the line at the best run's height, which it moves
    up and down the column and hides when there is no ghost. Not in the adventure's levels."""
    line = obj("GhostBest", rect(stretch=((0, 0), (1, 0)), size=(0, 10)),
               [img("ui/slider_fill", "#fff6c8", sliced=True, raycast=False)],
               [obj("Label", rect((1, 1), (-14, 2), (220, 34), (1, 0)),
                    [text("Tu récord", 24, "#ffffff", 5, True, 3, INK)])], active=False)
    return {"type": "RunGhost", "ghost": "/Ghost", "bestLine": f"{HUD}/GhostBest"}, line


# The board's places as medals: gold, silver, bronze.
BOARD_MARK_COLORS = ["#ffcf40", "#dfe6ef", "#e39a62"]


def board_mark_parts():
    """The lines at the heights the board's first three players reached in this world (BoardMarks, on the
    canvas), each with its place and the player's name on a medal-coloured tag at the left: the other side
    from "Tu récord", so the two never sit on each other. Inactive until the service answers."""
    lines = []
    for i, color in enumerate(BOARD_MARK_COLORS):
        tag = obj("Tag", rect((0, 1), (12, 2), (236, 36), (0, 0)), [img("ui/panel", color, sliced=True, raycast=False)], [
            obj("Place", rect((0, 0.5), (6, 0), (26, 30), (0, 0.5)), [text(str(i + 1), 24, INK, 4, True)]),
            obj("Name", rect(stretch=((0, 0), (1, 1)), size=(-44, -4), pos=(16, 0)),
                [text("", 20, INK, 3, True) | {"wrap": False, "ellipsis": True}]),
        ])
        # A flat medal colour on a dark edge, where "Tu récord" is the warm slider fill.
        fill = obj("Fill", rect(stretch=((0, 0), (1, 1)), size=(0, -4)),
                   [{"type": "Image", "color": color, "raycastTarget": False}])
        lines.append(obj(f"BoardMark{i + 1}", rect(stretch=((0, 0), (1, 0)), size=(0, 12)),
                         [{"type": "Image", "color": INK + "b3", "raycastTarget": False}], [fill, tag], active=False))
    component = {"type": "BoardMarks",
                 "marks": [f"{HUD}/BoardMark{i + 1}" for i in range(len(lines))],
                 "names": [f"{HUD}/BoardMark{i + 1}/Tag/Name" for i in range(len(lines))]}
    return component, lines
