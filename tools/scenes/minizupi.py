"""The little menu hero where a screen shows him (menu, adventure map, shop,
leaderboard, player name; never a run, where a second talking dog beside the
one the player steers only gets in the way): the MiniZupi object that pops in
from a side while he says a line (nothing in it takes the pointer). The lines
come from assets/data/voice_lines.json."""
import json
import os

from ui import INK, rect, obj, text

HERE = os.path.dirname(os.path.abspath(__file__))
VOICES = os.path.join(HERE, "..", "..", "assets", "data", "voice_lines.json")


def voice_lists():
    with open(VOICES) as f:
        data = json.load(f)
    return {l["field"]: [{"Text": x["Text"], "audioFile": x["audioFile"]} for x in l["lines"]] for l in data["lists"]}


def frames(clip, n=4):
    return [f"zupi/{clip}_{i}" for i in range(n)]


def mini_zupi(path, pos=(175, 300), size=120, bubble_at=(-18, 86), bubble_size=(200, 84), switch_sides=True):
    """The MiniZupi object; `path` is its absolute path in the scene. The
    bubble's x is towards the middle of the screen from him, whichever side
    he is on; `switch_sides` False keeps him on the side he is placed."""
    picture = obj("Picture", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [
        {"type": "Image", "sprite": "zupi/vizirVivurAnda_0", "raycastTarget": False},
        {"type": "UIAnimatedElement", "speed": 0.1, "sprites": frames("vizirVivurAnda")}])
    # The bubble shows the line he says (its tail points down at him).
    line = obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-24, -34), pos=(0, 9)), [
        text("", 19, INK, 4, True) | {"wrap": True, "autoSize": True, "fontSizeMin": 13, "fontSizeMax": 19}])
    bubble = obj("Bubble", rect((0.5, 0.5), bubble_at, bubble_size), [
        {"type": "Image", "sprite": "menu/speech_bubble", "raycastTarget": False}], [line])
    body = obj("Body", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [], [bubble, picture], active=False)
    controller = {"type": "MiniZupiController", **voice_lists(), "body": f"{path}/Body", "talk": f"{path}/Body/Picture",
                  "bubble": f"{path}/Body/Bubble", "bubbleText": f"{path}/Body/Bubble/Text",
                  "spritesFacingLeft": frames("vizirVivurAnda"), "spritesFacingRight": frames("VizirVivurAndaRight")}
    if not switch_sides:
        controller["switchSides"] = False
    return obj("MiniZupi", rect((0.5, 0), pos, (size, size)), [controller], [body])
