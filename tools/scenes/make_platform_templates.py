#!/usr/bin/env python3
"""Writes the per-world platform templates (assets/templates/<Kind>_<world>.json):
eight kinds of platform for each world of the run scenes' world table. The
worlds differ only in their pictures (platforms/<world>_...). Run it after
changing this file or the world table; the templates are plain JSON data."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
TEMPLATES = os.path.join(HERE, "..", "..", "assets", "templates")

from make_run_scenes import WORLDS  # noqa: E402  (scene name, world key, music track)
from texts import in_both_languages  # noqa: E402

THRUST = 650
SIZE = [0.9, 0.18]


def platform(name, sprite, order, logic, children=None):
    """A trigger platform: its picture, a thin trigger box and its behaviour."""
    out = {"name": name, "components": [
        {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order},
        {"type": "BoxCollider2D", "isTrigger": True, "size": SIZE},
        logic]}
    if children:
        out["children"] = children
    return out


def picture(name, sprite, order, **extra):
    return {"name": name, **extra, "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}]}


def kinds(w):
    """Every platform template of world `w`, by file name."""
    art = f"platforms/{w}_"
    smoke = [f"platforms/crumbleSmoke_{i}" for i in range(3)]
    return {
        f"Platform_{w}": platform(f"Platform_{w}", art + "plain", 5, {"type": "PlatformLogic", "thrust": THRUST}),
        f"PlatformPingPong_{w}": platform(f"PlatformPingPong_{w}", art + "pingpong", 5, {
            "type": "PlatformPingPong", "thrust": THRUST, "lineDistance": 0.6, "speed": 0.5,
            "avoidOffScreen": True}),
        f"MovingPlatform_{w}": platform(f"MovingPlatform_{w}", art + "moving", 5, {
            "type": "MovingPlatform", "thrust": THRUST, "movingSpeed": 0.3}),
        f"DestructablePlatform_{w}": platform(f"DestructablePlatform_{w}", art + "twohit_0", 5, {
            "type": "DestructablePlatform", "thrust": THRUST, "maxHit": 2, "sprites1Hit": [art + "twohit_0"],
            "sprites2Hit": [art + "twohit_1", art + "twohit_2"]}),
        f"CrumblePlatform_{w}": platform(f"CrumblePlatform_{w}", art + "crumble_0", 6, {
            "type": "DestructablePlatformAfterTime", "thrust": THRUST, "destroyAfter": 2, "smoke": "./Smoke",
            "crackedSprite": art + "crumble_1", "sprites": smoke}, [
            {"name": "Smoke", "components": [
                {"type": "SpriteRenderer", "sprite": smoke[0], "sortingOrder": 7, "enabled": False}]}]),
        f"OnOffPlatform_{w}": platform(f"OnOffPlatform_{w}", art + "onoff", 6, {
            "type": "OnOffPlatform", "thrust": THRUST, "contourPlatform": "./Contour"}, [
            picture("Contour", art + "onoff_outline", 7)]),
        f"PlatformBreak_{w}": platform(f"PlatformBreak_{w}", art + "stick_0", 6, {
            "type": "PlatformBreak", "thrust": 0, "breakPlatform": art + "stick_1"}),
        f"PlatformTwoSides_{w}": platform(f"PlatformTwoSides_{w}", art + "spikes_down", 6, {
            "type": "PlatformTwoSides", "thrust": THRUST, "PlatformSpikes": art + "spikes_up",
            "PlatformNoSpikes": art + "spikes_down", "spikeZone": "./SpikeZone", "spikeFxClip": "spike"}, [
            {"name": "SpikeZone", "active": False, "position": [0, 0.17], "components": [
                {"type": "BoxCollider2D", "isTrigger": True, "size": [0.84, 0.155]}]}]),
    }


def main():
    for _, world, _ in WORLDS:
        for name, template in kinds(world).items():
            path = os.path.join(TEMPLATES, name + ".json")
            with open(path, "w") as f:
                json.dump(in_both_languages(template), f, indent=1, ensure_ascii=False)
                f.write("\n")
            print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
