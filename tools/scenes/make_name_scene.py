#!/usr/bin/env python3
"""Writes the player-name scene (assets/scenes/ChangeNameScene.json) and the
few pictures it needs (assets/sprites/menu/: the back arrow, the keyboard
key cap and the icons of the keyboard's special keys). Run it after changing
this file; the outputs are plain data.

The scene: a name field with its on-screen keyboard (the keyboard is a child
of the field so that pressing its keys keeps the field's focus), the accept
button, the avatar carousel (items named by avatar id), the two answer
panels, a back button and the little menu hero."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)

from ui import INK, CREAM, rect, obj, img, text, call, round_button, screen_camera, screen_canvas  # noqa: E402
from make_menu_scene import pill, modal, body_text, bottom_pill, svg, grad, write  # noqa: E402
from minizupi import mini_zupi  # noqa: E402
from texts import in_both_languages  # noqa: E402

CANVAS = "/CanvasName"
FIELD = f"{CANVAS}/Panel/newNameFieldTMP"
SCROLLER = f"{CANVAS}/Panel/AvatarScroller"
AVATARS = [f"avatar{i:02d}" for i in range(1, 9)]

# Field and keyboard geometry in reference pixels (540 x 960, y down from the top).
FIELD_Y = 210
FIELD_H = 84
KEY_W, KEY_H, KEY_GAP, KB_PAD = 48, 58, 5, 8
KB_H = 5 * KEY_H + 4 * 6 + 2 * KB_PAD


def scene_call(method, arg=None):
    return call(CANVAS, "PlayerNameConfigScene", method, arg)


def key(name, key_value, x, width, label=None, icon=None, green=False):
    children = []
    if icon:
        children.append(obj("Icon", rect((0.5, 0.5), (0, 2), (34, 34)), [img(icon, raycast=False)]))
    else:
        children.append(obj("Label", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 2)),
                            [text(label if label is not None else key_value, 26 if len(label or key_value) < 3 else 20,
                                  "#ffffff" if green else INK, 4, True)]))
    cap = "menu/key_cap_green" if green else "menu/key_cap"
    return obj(name, rect((0, 0.5), (x, 0), (width, KEY_H), (0, 0.5)),
               [img(cap, sliced=True), {"type": "ScreenKeyboardKey", "key": key_value}], children)


def key_row(index, keys):
    """keys: (name, value, width, label, icon, green) in order, centred in the row."""
    total = sum(k[2] for k in keys) + KEY_GAP * (len(keys) - 1)
    x = (540 - total) / 2
    made = []
    for name, value, width, label, icon, green in keys:
        made.append(key(name, value, x, width, label, icon, green))
        x += width + KEY_GAP
    y = -KB_PAD - index * (KEY_H + 6) - KEY_H / 2
    return obj(f"Row{index}", rect((0.5, 1), (0, y), (540, KEY_H)), [], made)


def letters(chars):
    return [(f"Key_{c}", c, KEY_W, None, None, False) for c in chars]


def keyboard():
    rows = [
        letters("1234567890"),
        letters("qwertyuiop"),
        letters("asdfghjklñ"),
        [("KeyShift", "shift", 72, None, "menu/key_shift", False), *letters("zxcvbnm"),
         ("KeyBackspace", "backspace", 72, None, "menu/key_backspace", False)],
        [("Key__", "_", KEY_W, None, None, False), ("Key_-", "-", KEY_W, None, None, False),
         ("KeySpace", "space", 250, "espacio", None, False), ("Key_.", ".", KEY_W, None, None, False),
         ("KeyDone", "done", 110, "OK", None, True)],
    ]
    keys = obj("Keys", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
               [img("ui/panel", "#dfe3f5", sliced=True)], [key_row(i, r) for i, r in enumerate(rows)], active=False)
    # The field's centre sits FIELD_Y px below the top; the keyboard's bottom
    # edge is the screen's bottom.
    offset = -(960 - FIELD_Y) + KB_H / 2
    return obj("Keyboard", rect((0.5, 0.5), (0, offset), (540, KB_H)),
               [{"type": "ScreenKeyboard", "field": FIELD, "keys": f"{FIELD}/Keyboard/Keys",
                 "toggleKey": f"{FIELD}/btnTeclado"}], [keys])


def name_field():
    placeholder = obj("Placeholder", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [
        {"type": "Text", "text": "Escribe aquí tu nombre", "fontSize": 28, "color": [0.45, 0.42, 0.58, 0.8],
         "alignment": 3, "raycastTarget": False, "wrap": False}])
    label = obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [
        {"type": "Text", "text": "", "fontSize": 30, "color": INK, "alignment": 3, "raycastTarget": False,
         "richText": False, "wrap": False}])
    area = obj("Text Area", rect(stretch=((0, 0), (1, 1)), size=(-100, -20), pos=(-22, 0)),
               [{"type": "RectMask2D"}], [placeholder, label])
    toggle = obj("btnTeclado", rect((1, 0.5), (-40, 0), (60, 60)),
                 [img("menu/key_cap", sliced=True),
                  {"type": "ScreenKeyboardKey", "key": "toggle", "keyboard": f"{FIELD}/Keyboard"}],
                 [obj("Icon", rect((0.5, 0.5), (0, 2), (42, 42)), [img("menu/icon_keyboard", raycast=False)])])
    accept = pill("btnAceptar", "Aceptar", (0.5, 0), (0, -72), [scene_call("CheckSelectedName")],
                  size=(260, 88), green=True, font=34)
    return obj("newNameFieldTMP", rect((0.5, 1), (0, -FIELD_Y), (440, FIELD_H)), [
        img("ui/input_field", sliced=True),
        {"type": "InputField", "textComponent": "./Text Area/Text", "placeholder": "./Text Area/Placeholder",
         "characterLimit": 18, "onSelect": [scene_call("OnSelectTextField")]},
    ], [area, toggle, accept, keyboard()])


def one_line_name(size):
    """A name on one line: it shrinks to fit, and a long one ends in "…"."""
    return {"wrap": False, "autoSize": True, "fontSizeMax": size, "fontSizeMin": 24, "ellipsis": True}


def final_name():
    return obj("finalName", rect((0.5, 1), (0, -FIELD_Y), (460, 84)),
               [text("", 44, "#f47b20", 4, True, 3, "#ffffff") | one_line_name(44)],
               [obj("Hint", rect((0.5, 0), (0, -6), (460, 40), (0.5, 1)),
                    [text("¡Listo! Así te verán en los récords.", 24, INK, 4)])], active=False)


def avatar_carousel():
    size, gap, width = 132, 20, 500
    pad = (width - size) / 2
    items = [obj(a, rect((0.5, 0.5), (0, 0), (size, size)), [
        img(f"avatars/{a}"), {"type": "Button", "pressedColor": [0.9, 0.9, 0.9, 1],
                              "onClick": [call(SCROLLER, "ScrollRect", "SnapToChild")]}]) for a in AVATARS]
    content = obj("Content", {**rect((0, 0.5), (0, 0), (100, size), (0, 0.5))}, [
        {"type": "HorizontalLayoutGroup", "spacing": gap, "padding": [pad, pad, 0, 0], "childAlignment": 3,
         "fitContent": True}], items)
    scroller = obj("AvatarScroller", rect((0.5, 1), (0, -560), (width, 170)), [
        img("ui/scroll_view", sliced=True), {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "./Content", "vertical": False, "snap": True}], [content])
    frame = obj("AvatarFrame", rect((0.5, 1), (0, -560), (size + 18, size + 18)),
                [img("menu/avatar_frame", raycast=False)])
    title = obj("AvatarTitle", rect((0.5, 1), (0, -445), (460, 44)), [text("Elige tu avatar", 32, INK, 4, True)])
    hint = obj("AvatarHint", rect((0.5, 1), (0, -668), (460, 34)),
               [text("Desliza para ver más", 22, "#5a5480", 4)])
    return [title, scroller, frame, hint]


def panels():
    in_use = modal("panelNameInUse", "¡Ocupado!", 470, [
        body_text("Otro jugador ya se llama así. ¿Te vale este?", "", -100, 80, 28),
        obj("textCandidateName", rect((0.5, 1), (0, -200), (420, 64), (0.5, 1)),
            [text("", 38, "#f47b20", 4, True) | one_line_name(38)]),
        bottom_pill("btnOtro", "Otro", [scene_call("ReloadScene")], x=-110, width=190),
        bottom_pill("btnVale", "¡Vale!", [scene_call("ChangeName")], x=110, width=190, green=True),
    ])
    non_valid = modal("panelNonValidName", "¡Ese no vale!", 420, [
        body_text("Ese nombre no se puede usar. Prueba con otro.", "", -100, 110, 30),
        bottom_pill("btnProbar", "Probar otro", [scene_call("ReloadScene")], width=280, green=True),
    ])
    return [in_use, non_valid]


def canvas():
    title = obj("Title", rect((0.5, 1), (0, -62), (360, 64)), [text("Tu nombre", 46, "#ffffff", 4, True, 4, INK)])
    subtitle = obj("Subtitle", rect((0.5, 1), (0, -122), (460, 40)),
                   [text("El que verán todos en los récords", 24, INK, 4)])
    back = round_button("btnVolver", "menu/icon_back", (58, -62), [scene_call("GoBack")], anchor=(0, 1), size=84)
    panel = obj("Panel", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [],
                [subtitle, *avatar_carousel(), final_name(), name_field(), *panels()])
    return {
        "name": "CanvasName",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "PlayerNameConfigScene", "panelNameInUse": f"{CANVAS}/Panel/panelNameInUse",
             "panelNonValidName": f"{CANVAS}/Panel/panelNonValidName",
             "textCandidateName": f"{CANVAS}/Panel/panelNameInUse/BlockingModal/Panel/textCandidateName",
             "finalName": f"{CANVAS}/Panel/finalName", "theAvatarScroller": SCROLLER, "maxTries": 15,
             "textNonValidReason": f"{CANVAS}/Panel/panelNonValidName/BlockingModal/Panel/Body"},
        ],
        "children": [title, back, panel],
    }


def hero_canvas():
    return screen_canvas("CanvasMiniZupi", 12, children=[mini_zupi("/CanvasMiniZupi/MiniZupi", pos=(170, 190))])


def scene():
    # The little hero greets here as he does in the menu (mode 2).
    camera = screen_camera(2, start_sound=False)
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return {"name": "ChangeNameScene", "objects": [camera, canvas(), hero_canvas(), events]}


# ---- pictures ----------------------------------------------------------------------------

def key_cap(top, bottom, line):
    body = (f'<rect x="-28" y="-33" width="56" height="66" rx="12" fill="{line}" fill-opacity="0.35"/>'
            f'<rect x="-28" y="-35" width="56" height="64" rx="12" fill="url(#g)" stroke="{line}" stroke-width="3"/>'
            f'<path d="M-18,-28 L18,-28" stroke="#ffffff" stroke-width="3" stroke-linecap="round" '
            f'stroke-opacity="0.8"/>')
    return svg(60, 72, body, grad("g", top, bottom))


def icon_back():
    body = (f'<path d="M14,-26 L-14,0 L14,26" fill="none" stroke="{INK}" stroke-width="14" stroke-linecap="round" '
            f'stroke-linejoin="round"/><path d="M14,-26 L-14,0 L14,26" fill="none" stroke="#ffffff" '
            f'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(72, 72, body)


def icon_keyboard():
    keys = "".join(f'<rect x="{x}" y="{y}" width="9" height="8" rx="2" fill="{INK}"/>'
                   for y in (-12, -1) for x in (-25, -13, -1, 11))
    body = (f'<rect x="-32" y="-20" width="64" height="40" rx="7" fill="url(#g)" stroke="{INK}" stroke-width="4"/>'
            + keys + f'<rect x="-15" y="10" width="30" height="6" rx="2" fill="{INK}"/>')
    return svg(72, 48, body, grad("g", "#ffffff", "#d9dcef"))


def key_shift():
    body = (f'<path d="M0,-26 L24,2 L10,2 L10,24 L-10,24 L-10,2 L-24,2 Z" fill="url(#g)" stroke="{INK}" '
            f'stroke-width="4" stroke-linejoin="round"/>')
    return svg(60, 60, body, grad("g", "#ffffff", "#d9dcef"))


def key_backspace():
    body = (f'<path d="M-28,0 L-12,-20 L26,-20 L26,20 L-12,20 Z" fill="url(#g)" stroke="{INK}" stroke-width="4" '
            f'stroke-linejoin="round"/><path d="M-2,-9 L16,9 M16,-9 L-2,9" stroke="{INK}" stroke-width="5" '
            f'stroke-linecap="round"/>')
    return svg(60, 48, body, grad("g", "#ffffff", "#d9dcef"))


def avatar_frame():
    body = ('<circle cx="0" cy="0" r="74" fill="none" stroke="#ffd23f" stroke-width="8"/>'
            f'<circle cx="0" cy="0" r="79" fill="none" stroke="{INK}" stroke-width="3"/>'
            f'<circle cx="0" cy="0" r="69" fill="none" stroke="{INK}" stroke-width="3"/>')
    return svg(166, 166, body)


def main():
    write("assets/sprites/menu/key_cap.svg", key_cap("#ffffff", "#e8e6f4", INK))
    write("assets/sprites/menu/key_cap_green.svg", key_cap("#8fe066", "#4fae3a", INK))
    write("assets/sprites/menu/icon_back.svg", icon_back())
    write("assets/sprites/menu/icon_keyboard.svg", icon_keyboard())
    write("assets/sprites/menu/key_shift.svg", key_shift())
    write("assets/sprites/menu/key_backspace.svg", key_backspace())
    write("assets/sprites/menu/avatar_frame.svg", avatar_frame())
    write("assets/scenes/ChangeNameScene.json", json.dumps(in_both_languages(scene()), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
