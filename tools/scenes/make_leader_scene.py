#!/usr/bin/env python3
"""Writes the leaderboard scene (assets/scenes/LeaderScene.json), its row
template (assets/templates/LeaderBoardItem.json), the replay list's row template
(assets/templates/ReplayItem.json), the shared avatar list
(assets/templates/AvatarAssets.json) and the developers' screen of the
leaderboard calls (assets/scenes/LeaderTestScene.json). Run it after
changing this file; the outputs are plain data. The pictures are drawn by
tools/svgpreview/art/leader.py (assets/sprites/avatars/, assets/sprites/leader/)."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
sys.path.append(os.path.join(HERE, "..", "svgpreview", "art"))
sys.dont_write_bytecode = True

from ui import INK, rect, obj, img, text, call, round_button, screen_camera, screen_canvas, write_json as write  # noqa: E402
from minizupi import mini_zupi  # noqa: E402
from leader import AVATARS  # noqa: E402

CANVAS = "/CanvasLeader"
BOARD = f"{CANVAS}/Board"
STATS = f"{CANVAS}/StatisticsPanel"
REPLAYS = f"{CANVAS}/ReplaysPanel"
ORANGE = "#f47b20"

# The statistics bars, top to bottom: the label before the bar and the
# field of the label that shows the player's figure.
BARS = [("Resistencia", "tfEndurance", "#4a90e2"), ("Puntos (media)", "tfPoints", "#5fae4a"),
        ("Altura", "tfHeight", "#8a6fe0"), ("Partidas", "tfAbility", "#ff7396"),
        ("Experiencia", "tfExperience", ORANGE)]


def leader(method):
    return call(CANVAS, "LeaderBoard", method)


def pill(name, label, anchor, pos, calls, size=(260, 88), green=False, font=34):
    sprite = "ui/button_pill_green_normal" if green else "ui/button_pill_normal"
    pressed = "ui/button_pill_green_pressed" if green else "ui/button_pill_pressed"
    return obj(name, rect(anchor, pos, size),
               [img(sprite, sliced=True), {"type": "Button", "pressedSprite": pressed, "onClick": list(calls),
                                           "pressedContentOffset": [0, -5]}],
               [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 5)),
                    [text(label, font, "#ffffff", 4, True, 3, INK)])])


def fitted(value, size, color=INK, align=3, bold=False, smallest=14):
    """A one-line label that shrinks to fit its box."""
    return text(value, size, color, align, bold) | {"wrap": False, "autoSize": True, "fontSizeMax": size,
                                                    "fontSizeMin": smallest}


# ---- the row template and the avatar list ----------------------------------------------

def avatar_assets():
    return {"name": "AvatarAssets", "components": [{"type": "AvatarAsset", "assetList": [
        {"avatarId": a[0], "baseSprite": f"avatars/{a[0]}"} for a in AVATARS]}]}


def row_template():
    medals = [{"itemId": f"insignia0{i}", "baseSprite": f"leader/insignia0{i}"} for i in (1, 2, 3)]
    return {"name": "LeaderBoardItem", "components": [
        rect((0.5, 1), (0, 0), (480, 84), (0.5, 1)),
        img("ui_placeholder/rounded_row", "#fff8ea", sliced=True, raycast=False),
        {"type": "LeaderBoardItemVisual", "Insignia": "./Insignia", "ProfileImg": "./Avatar",
         "LeaderBoardName": "./Name", "LeaderBoardPoints": "./Points", "LeaderBoardPosition": "./Position",
         "LeaderBoardHearts": "./Heart", "avatarAssets": "@AvatarAssets", "assetList": medals}],
        "children": [
            obj("Insignia", rect((0, 0.5), (42, 2), (58, 64)),
                [img("leader/insignia01", raycast=False) | {"preserveAspect": True}]),
            obj("Position", rect((0, 0.5), (42, 0), (70, 56)), [fitted("4", 32, INK, 4, True)]),
            obj("Avatar", rect((0, 0.5), (114, 0), (64, 64)),
                [img("avatars/avatar_none", raycast=False) | {"preserveAspect": True}]),
            # Another player's name: a long one ends in "…" before the score.
            obj("Name", rect((0, 0.5), (156, 0), (154, 56), (0, 0.5)),
                [fitted("", 28, INK, 3, True, smallest=18) | {"ellipsis": True}]),
            obj("Heart", rect((1, 0.5), (-24, 0), (28, 28)),
                [img("ui/icon_star_filled", raycast=False) | {"preserveAspect": True}]),
            obj("Points", rect((1, 0.5), (-44, 0), (118, 56), (1, 0.5)), [fitted("0", 30, ORANGE, 5, True)]),
        ]}


# ---- the leaderboard scene --------------------------------------------------------------

def board():
    content = obj("Content", rect((0.5, 1), (0, 0), (480, 100), (0.5, 1)), [
        {"type": "VerticalLayoutGroup", "spacing": 8, "padding": [0, 0, 10, 10], "childAlignment": 1,
         "fitContent": True}])
    view = obj("ScrollView", rect(stretch=((0, 0), (1, 1)), size=(-20, -20)), [
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "./Content", "horizontal": False, "vertical": True,
         "movementType": 2}], [content])
    return obj("Board", rect((0.5, 1), (0, -214), (510, 556), (0.5, 1)),
               [img("ui/scroll_view", sliced=True)], [view])


def statistics_panel():
    rows = []
    top = -250
    for i, (label, field, colour) in enumerate(BARS):
        y = top - i * 74
        rows.append(obj(f"Label{i}", rect((0, 1), (34, y), (150, 40), (0, 0.5)),
                        [fitted(label, 26, INK, 3, True)]))
        # Wide enough for a figure with its unit ("2 al día").
        rows.append(obj(field, rect((1, 1), (-28, y), (118, 40), (1, 0.5)), [fitted("-", 28, ORANGE, 5, True)]))
    chart = obj("Chart", rect((0, 1), (186, top + 37), (164, 5 * 74), (0, 1)), [
        {"type": "BarChart", "horizontal": True, "values": [0] * 5, "colors": [c for _, _, c in BARS],
         "axisMinimum": 0, "axisMaximum": 10, "barWidth": 0.56, "gridLines": 5, "gridColor": [0.18, 0.16, 0.36, 0.18],
         "outlineWidth": 3, "raycastTarget": False}])
    header = [
        obj("Avatar", rect((0, 1), (92, -92), (104, 104)),
            [img("avatars/avatar_none", raycast=False) | {"preserveAspect": True}]),
        obj("PlayerName", rect((0, 1), (160, -70), (280, 50), (0, 0.5)),
            [fitted("", 34, INK, 3, True) | {"ellipsis": True}]),
        obj("Legend", rect((0, 1), (160, -118), (280, 36), (0, 0.5)), [], [
            obj("Swatch", rect((0, 0.5), (10, 0), (20, 20)), [img(None, "#d6ad61", raycast=False)]),
            obj("Name", rect((0, 0.5), (28, 0), (240, 34), (0, 0.5)), [fitted("", 22, INK, 3) | {"ellipsis": True}]),
        ]),
        obj("Scale", rect((0, 1), (186, -182), (200, 30), (0, 0.5)),
            [fitted("comparado con los mejores", 17, "#6b6896", 3, smallest=11)]),
    ]
    window = obj("Window", rect((0.5, 0.5), (0, 20), (500, 740)), [img("ui/panel", None, sliced=True)],
                 [*header, chart, *rows,
                  pill("btnCerrar", "Cerrar", (0.5, 0), (0, 72), [leader("HideStatisticsPanel")], green=True)])
    names = f"{STATS}/Window"
    stats = {"type": "PlayerStatistics", "bc": f"{names}/Chart", "avatarImage": f"{names}/Avatar",
             "tfPlayerName": f"{names}/PlayerName", "tfLeyendPlayerName": f"{names}/Legend/Name",
             **{field: f"{names}/{field}" for _, field, _ in BARS}}
    return obj("StatisticsPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
               [img("ui/panel", "#1d1a3acc", sliced=True), stats], [window])


# ---- the player's replays ------------------------------------------------------------------

def replays(method):
    return call(CANVAS, "ReplayList", method)


def replay_row_template():
    return {"name": "ReplayItem", "components": [
        rect((0.5, 1), (0, 0), (460, 84), (0.5, 1)),
        img("ui_placeholder/rounded_row", "#fff8ea", sliced=True, raycast=False),
        {"type": "ReplayListItem", "Title": "./Title", "Detail": "./Detail", "Points": "./Points",
         "WatchButton": "./btnVer"}],
        "children": [
            obj("Title", rect((0, 0.5), (20, 14), (200, 36), (0, 0.5)), [fitted("", 26, INK, 3, True)]),
            obj("Detail", rect((0, 0.5), (20, -18), (200, 30), (0, 0.5)), [fitted("", 20, "#6b6896", 3)]),
            obj("Points", rect((1, 0.5), (-150, 0), (110, 50), (1, 0.5)), [fitted("0", 30, ORANGE, 5, True)]),
            pill("btnVer", "Ver", (1, 0.5), (-74, 0), [], size=(116, 64), green=True, font=28),
        ]}


def replays_panel():
    content = obj("Content", rect((0.5, 1), (0, 0), (460, 100), (0.5, 1)), [
        {"type": "VerticalLayoutGroup", "spacing": 8, "padding": [0, 0, 10, 10], "childAlignment": 1,
         "fitContent": True}])
    view = obj("ScrollView", rect((0.5, 1), (0, -110), (470, 500), (0.5, 1)), [
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "./Content", "horizontal": False, "vertical": True,
         "movementType": 2}], [content])
    empty = obj("EmptyNotice", rect((0.5, 1), (0, -300), (420, 120)),
                [text("Todavía no hay repeticiones. ¡Juega una partida!", 30, INK, 4, True)], active=False)
    window = obj("Window", rect((0.5, 0.5), (0, 20), (500, 740)), [img("ui/panel", None, sliced=True)], [
        obj("Title", rect((0.5, 1), (0, -30), (440, 60), (0.5, 1)), [fitted("Tus repeticiones", 40, INK, 4, True)]),
        view, empty,
        pill("btnCerrar", "Cerrar", (0.5, 0), (0, 72), [replays("HideReplays")], green=True)])
    return obj("ReplaysPanel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
               [img("ui/panel", "#1d1a3acc", sliced=True)], [window], active=False)


def board_tabs():
    """The all-time board and today's challenge; the one shown is green and cannot be pressed."""
    def tab(name, label, method, x):
        t = pill(name, label, (0.5, 1), (x, -176), [leader(method)], size=(240, 66), font=28)
        button = t["components"][2]
        button["disabledSprite"] = "ui/button_pill_green_normal"
        t["children"][0]["components"][1] |= {"wrap": False, "autoSize": True, "fontSizeMin": 18, "fontSizeMax": 28}
        return t
    return [tab("tabGeneral", "General", "ShowMainBoard", -124), tab("tabReto", "Reto del día", "ShowDailyBoard", 124)]


def leader_canvas():
    title = obj("Title", rect((0.5, 1), (0, -72), (420, 80)), [text("Récords", 56, "#ffffff", 4, True, 5, INK)])
    offline = obj("OfflineNotice", rect((0.5, 1), (0, -430), (440, 120)),
                  [text("Sin conexión: los récords no se pueden ver ahora.", 30, INK, 4, True)], active=False)
    empty = obj("EmptyNotice", rect((0.5, 1), (0, -430), (440, 120)),
                [text("Todavía no hay récords. ¡Juega una partida y sé el primero!", 30, INK, 4, True)], active=False)
    daily_empty = obj("DailyEmptyNotice", rect((0.5, 1), (0, -430), (440, 120)),
                      [text("Todavía nadie ha jugado el reto de hoy. ¡Sé el primero!", 30, INK, 4, True)],
                      active=False)
    stats_button = round_button("btnEstadisticas", "leader/icon_stats", (-150, 128), [leader("ShowStatisticsPanel")],
                                size=104, label="Estadísticas")
    stats_button["components"].append({"type": "Heartbeat", "Strength": 0.3, "PulseDelay": 0.12,
                                       "ReturnToNormalSpeed": 1.5, "BeatDelay": 1.4, "enabled": False})
    stats_button["active"] = False
    back = pill("btnVolver", "Volver", (0.5, 0), (40, 128), [leader("GoToMainMenu")], size=(250, 92))
    replays_button = round_button("btnRepeticiones", "ui/icon_continue_video", (218, 128), [replays("ShowReplays")],
                                  size=96, label="Repeticiones")
    return {
        "name": "CanvasLeader",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "LeaderBoard", "LeaderBoardScrollable": f"{BOARD}/ScrollView/Content",
             "PrefabLeaderBoardItem": "@LeaderBoardItem", "ScrollRectGO": f"{BOARD}/ScrollView",
             "RectangleTransform": f"{BOARD}/ScrollView/Content", "StatisticsPanel": STATS,
             "StatisticsButton": f"{CANVAS}/btnEstadisticas", "OfflineNotice": f"{CANVAS}/OfflineNotice",
             "EmptyNotice": f"{CANVAS}/EmptyNotice", "DailyEmptyNotice": f"{CANVAS}/DailyEmptyNotice",
             "MainTab": f"{CANVAS}/tabGeneral", "DailyTab": f"{CANVAS}/tabReto"},
            {"type": "ReplayList", "Panel": REPLAYS, "Content": f"{REPLAYS}/Window/ScrollView/Content",
             "RowTemplate": "@ReplayItem", "EmptyNotice": f"{REPLAYS}/Window/EmptyNotice",
             "OpenButton": f"{CANVAS}/btnRepeticiones"},
        ],
        "children": [title, *board_tabs(), board(), offline, empty, daily_empty, stats_button, back, replays_button,
                     statistics_panel(), replays_panel()],
    }


def camera(mode):
    return screen_camera(mode)


def mini_zupi_canvas():
    return screen_canvas("CanvasMiniZupi", 12, children=[mini_zupi("/CanvasMiniZupi/MiniZupi", pos=(190, 250))])


def leader_scene():
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return {"name": "LeaderScene", "objects": [camera(4), leader_canvas(), mini_zupi_canvas(), events]}


# ---- the developers' screen -------------------------------------------------------------

def test_scene():
    path = "/CanvasLeaderTest"

    def op(method):
        return call(path, "LeaderBoardTestScreen", method)

    buttons = [("btnTop", "Top 40", "ReadTop"), ("btnAround", "Alrededor", "ReadAround"),
               ("btnAdsData", "adsData", "ReadAdsData"), ("btnRecords", "Mejores", "ReadBestRecords"),
               ("btnTodo", "Todo", "ReadAll"), ("btnBorrar", "Borrar", "ClearOutput")]
    grid = [pill(n, lab, (0.5, 1), (-128 + 256 * (i % 2), -150 - 76 * (i // 2)), [op(m)], size=(236, 66), font=26,
                 green=(m == "ReadAll")) for i, (n, lab, m) in enumerate(buttons)]
    # A scroll view whose content is the label, made as tall as its text by the screen.
    view = obj("View", rect(stretch=((0, 0), (1, 1)), size=(-30, -30)), [
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "./Text", "horizontal": False, "vertical": True, "movementType": 2}], [
        obj("Text", rect(stretch=((0, 1), (1, 1)), size=(0, 0), pivot=(0.5, 1)),
            [text("", 16, INK, 0) | {"richText": False}])])
    output = obj("Output", rect((0.5, 1), (0, -380), (510, 470), (0.5, 1)), [img("ui/panel", sliced=True)], [view])
    canvas = {
        "name": "CanvasLeaderTest",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "LeaderBoardTestScreen", "status": f"{path}/Status", "output": f"{path}/Output/View/Text"},
        ],
        "children": [
            obj("Title", rect((0.5, 1), (0, -50), (500, 60)),
                [text("Prueba de récords", 40, "#ffffff", 4, True, 4, INK)]),
            obj("Status", rect((0.5, 1), (0, -98), (500, 34)), [fitted("", 20, INK, 4, smallest=11)]),
            *grid, output,
            pill("btnVolver", "Volver", (0.5, 0), (0, 70), [op("GoToMainMenu")], size=(240, 84)),
        ],
    }
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return {"name": "LeaderTestScene", "objects": [camera(4), canvas, events]}


def main():
    write("assets/templates/AvatarAssets.json", avatar_assets())
    write("assets/templates/LeaderBoardItem.json", row_template())
    write("assets/templates/ReplayItem.json", replay_row_template())
    write("assets/scenes/LeaderScene.json", leader_scene())
    write("assets/scenes/LeaderTestScene.json", test_scene())


if __name__ == "__main__":
    main()
