"""Small builders for interface objects in scene data (540 x 960 reference pixels)."""

INK = "#2f2a5c"
CREAM = "#fff6e0"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=None):
    a_min, a_max = (anchor, anchor) if stretch is None else stretch
    return {"type": "RectTransform", "anchorMin": list(a_min), "anchorMax": list(a_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def obj(name, r, components=(), children=(), active=True):
    o = {"name": name, "components": [r, *components]}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def img(sprite, color=None, sliced=False, raycast=True):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": raycast}
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = 1
    return c


def dimmer(color="#1d1a3acc"):
    """A flat tint over the whole screen (no sprite: a panel picture stretched
    this far would leave its rounded corners, and its outline, undimmed)."""
    return {"type": "Image", "color": color, "raycastTarget": True}


def text(value, size=32, color=INK, align=4, bold=False, outline=0, outline_color=None):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "bold": bold, "raycastTarget": False}
    if outline:
        t["outlineWidth"] = outline
        if outline_color:
            t["outlineColor"] = outline_color
    return t


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(sprite="ui/button_pill_normal", pressed="ui/button_pill_pressed", calls=()):
    return [{"type": "Image", "sprite": sprite},
            {"type": "Button", "pressedSprite": pressed, "onClick": list(calls)}]


def toggle_row(name, label, toggle_name, calls, y):
    """A labelled option row with a toggle whose two pictures are its children
    "ImageBtnOff" / "ImageBtnOn"; the row's "KeyFocus" marks keyboard focus."""
    toggle = obj(toggle_name, rect((1, 0.5), (-16, 0), (132, 72), (1, 0.5)),
                 [{"type": "Toggle", "isOn": True, "graphic": "./ImageBtnOn", "offGraphic": "./ImageBtnOff",
                   "onValueChanged": list(calls)}],
                 [obj("ImageBtnOff", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [img("ui/toggle_off")]),
                  obj("ImageBtnOn", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [img("ui/toggle_on")])])
    return obj(name, rect((0.5, 1), (0, y), (420, 84), (0.5, 1)), [], [
        focus_mark(),
        # A long label shrinks rather than run into the toggle.
        obj("Label", rect((0, 0.5), (16, 0), (236, 60), (0, 0.5)),
            [text(label, 32, INK, 3, True) | {"wrap": False, "autoSize": True, "fontSizeMin": 20, "fontSizeMax": 32}]),
        toggle,
    ])


def focus_mark():
    return obj("KeyFocus", rect(stretch=((0, 0), (1, 1)), size=(8, 8)),
               [img("ui/panel", "#ffd23f", sliced=True, raycast=False)], active=False)


def round_button(name, icon, pos, calls, anchor=(0.5, 0), size=96, label=None, label_width=None):
    children = [obj("Icon", rect((0.5, 0.5), (0, 4), (size * 0.58, size * 0.58)), [img(icon, raycast=False)])]
    if label:
        children.append(obj("Label", rect((0.5, 0), (0, -2), (label_width or size + 6, 24), (0.5, 1)),
                            [text(label, 15, "#ffffff", 4, True, 2, INK) | {"wrap": False, "autoSize": True,
                                                                           "fontSizeMin": 11, "fontSizeMax": 15}]))
    return obj(name, rect(anchor, pos, (size, size), (0.5, 0.5)),
               [img("ui/button_round_normal"),
                {"type": "Button", "pressedSprite": "ui/button_round_pressed", "onClick": list(calls)}],
               children)


def screen_canvas(name, order, components=(), children=()):
    """A screen-space canvas scaled from the 540 x 960 reference, covering the screen."""
    o = {"name": name, "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": order},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
        rect(stretch=((0, 0), (1, 1)), size=(0, 0)), *components]}
    if children:
        o["children"] = list(children)
    return o


def screen_camera(mode, start_sound=True, background="menu/menu_background"):
    """The main camera of a screen outside the run: its music and interface
    sounds, the game mode, and a backdrop scaled to the view."""
    sounds = {"type": "SoundManager", "musicFiles": ["music_menu"], "SelectSound": "select", "BackSound": "back",
              "ErrorSound": "error"}
    if start_sound:
        sounds["startLevelSound"] = "start_level"
    return {
        "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [
            {"type": "Camera", "orthographicSize": 2.6666667, "backgroundColor": "#8fd3ff"},
            sounds,
            {"type": "GameModeController", "modeOfGame": mode},
        ],
        "children": [{"name": "Background", "position": [0, 0, 60], "components": [
            {"type": "SpriteRenderer", "sprite": background, "sortingOrder": -100},
            {"type": "ScaleCanvas"}]}],
    }


def write_json(relative, data):
    """Writes scene data under the repository root, as every generator does."""
    import json
    import os
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.normpath(os.path.join(root, relative))
    from texts import in_both_languages
    with open(path, "w") as f:
        json.dump(in_both_languages(data), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", path)
