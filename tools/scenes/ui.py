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
