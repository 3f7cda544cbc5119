"""The little menu hero where a scene shows him: an overlay canvas of his own
(nothing in it takes the pointer) with the MiniZupi object that pops in from
a side while he says a line. The lines come from assets/data/voice_lines.json."""
import json
import os

from ui import INK, rect, obj, text, screen_canvas

HERE = os.path.dirname(os.path.abspath(__file__))
VOICES = os.path.join(HERE, "..", "..", "assets", "data", "voice_lines.json")


def voice_lists():
    with open(VOICES) as f:
        data = json.load(f)
    return {l["field"]: [{"Text": x["Text"], "audioFile": x["audioFile"]} for x in l["lines"]] for l in data["lists"]}


def frames(clip, n=4):
    return [f"zupi/{clip}_{i}" for i in range(n)]


def mini_zupi(path, pos=(175, 300)):
    """The MiniZupi object; `path` is its absolute path in the scene."""
    picture = obj("Picture", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [
        {"type": "Image", "sprite": "zupi/vizirVivurAnda_0", "raycastTarget": False},
        {"type": "UIAnimatedElement", "speed": 0.1, "sprites": frames("vizirVivurAnda")}])
    # The bubble shows the line he says (its tail points down at him).
    line = obj("Text", rect(stretch=((0, 0), (1, 1)), size=(-24, -34), pos=(0, 9)), [
        text("", 19, INK, 4, True) | {"wrap": True, "autoSize": True, "fontSizeMin": 13, "fontSizeMax": 19}])
    bubble = obj("Bubble", rect((0.5, 0.5), (-18, 86), (200, 84)), [
        {"type": "Image", "sprite": "menu/speech_bubble", "raycastTarget": False}], [line])
    body = obj("Body", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [], [bubble, picture], active=False)
    return obj("MiniZupi", rect((0.5, 0), pos, (120, 120)), [
        {"type": "MiniZupiController", **voice_lists(), "body": f"{path}/Body", "talk": f"{path}/Body/Picture",
         "bubble": f"{path}/Body/Bubble", "bubbleText": f"{path}/Body/Bubble/Text", "spritesFacingLeft": frames("vizirVivurAnda"),
         "spritesFacingRight": frames("VizirVivurAndaRight")}], [body])


def run_objects(world):
    del world  # he looks the same in every world
    # Under the heads-up display (10): the pause and end-of-run windows cover him.
    canvas = screen_canvas("CanvasMiniZupi", 9, children=[mini_zupi("/CanvasMiniZupi/MiniZupi", pos=(190, 190))])
    return [canvas]
