#!/usr/bin/env python3
"""Writes the bomb-chain scene "BomberTest": one screen of solid ledges, the
hero on the bomber controls (tilt to walk, tap to jump, taps in the air to
hover) and a chain of bombs along the ledges. Run it after changing this
file; play the scene with `zupi --scene BomberTest`."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
SCENE = os.path.join(HERE, "..", "..", "assets", "scenes", "BomberTest.json")

from ui import INK, obj, rect, text  # noqa: E402
from texts import in_both_languages  # noqa: E402

from make_run_scenes import SOUNDS  # noqa: E402  (the run scenes' effects, so every sound is known)

# Ledges (x, y of the walkable top) climbing left and right up the screen.
LEDGES = [(-0.8, -1.2), (0.7, -0.3), (-0.6, 0.6), (0.6, 1.5)]
FLOOR_TOP = -2.2


def solid(name, sprite, x, top, size):
    """A platform the bomber stands on: a solid box whose top is `top`."""
    w, h = size
    return {"name": name, "tag": "solidPlatform", "position": [x, top - h / 2], "components": [
        {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 5},
        {"type": "BoxCollider2D", "size": [w, h]}]}


def bomb(i, x, top, prev):
    b = {"name": f"Bomb{i}", "position": [x, top + 0.18], "components": [
        {"type": "SpriteRenderer", "sprite": "hazards/bomb_unlit", "sortingOrder": 7},
        {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.2, "offset": [0, -0.03]},
        {"type": "Animation", "clip": "bombAnimToDelete", "clips": ["bombAnimToDelete"],
         "playAutomatically": False},
        {"type": "BombScript"}]}
    if prev is not None:
        b["components"][-1]["prevBomb"] = f"/Bomb{prev}"
    return b


def hint():
    canvas = {"name": "CanvasHint", "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 10},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
        rect(stretch=((0, 0), (1, 1)), size=(0, 0))],
        "children": [obj("Hint", rect((0.5, 1), (0, -24), (500, 90), (0.5, 1)),
                         [text("Inclina para andar, toca para saltar\ny toca en el aire para flotar", 26,
                               "#ffffff", 4, True, 3, INK)])]}
    return [canvas, {"name": "EventSystem", "components": [{"type": "EventSystem"}]}]


def scene():
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
        {"type": "Camera", "orthographicSize": 2.6666667, "backgroundColor": "#8fd3ff"},
        {"type": "SoundManager", "musicFiles": ["music_city"], **SOUNDS}],
        "children": [{"name": "Sky", "position": [0, 0, 50], "components": [
            {"type": "SpriteRenderer", "sprite": "backgrounds/sky_day_city", "sortingOrder": -100}]}]}
    hero = {"name": "Zupi", "tag": "Player", "position": [0, FLOOR_TOP + 0.24], "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0", "sortingOrder": 10},
        {"type": "Animator", "controller": "zupi"},
        {"type": "Rigidbody2D", "mass": 4, "gravityScale": 1, "freezeRotation": True, "collisionDetectionMode": 1},
        {"type": "BoxCollider2D", "size": [0.32, 0.46], "offset": [0, -0.01]},
        {"type": "BomberZupiController"}]}
    objects = [camera, solid("Floor", "platforms/city_floor", 0, FLOOR_TOP, (3.2, 0.4))]
    objects += [solid(f"Ledge{i}", "platforms/city_plain", x, y, (0.9, 0.18)) for i, (x, y) in enumerate(LEDGES)]
    # The chain runs from the top ledge down; the bottom bomb has no predecessor.
    spots = [(1.0, FLOOR_TOP)] + LEDGES
    objects += [bomb(i, x, y, i - 1 if i > 0 else None) for i, (x, y) in enumerate(spots)]
    objects += [hero] + hint()
    return {"name": "BomberTest", "objects": objects}


def main():
    with open(SCENE, "w") as f:
        json.dump(in_both_languages(scene()), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.normpath(SCENE))


if __name__ == "__main__":
    main()
