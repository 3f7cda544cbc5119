#!/usr/bin/env python3
"""Writes the three endless-run scenes from one description, so they stay
alike where they should and differ only in their world (platforms, sky,
music). Run it after changing this file; the scenes are plain JSON data."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "assets", "scenes")

WORLDS = [
    # scene name, world key, music track
    ("LevelAutoGenerator", "city", "music_city"),
    ("ForestLevelAutoGenerator", "forest", "music_forest"),
    ("ExeWorldLevelAutoGenerator", "fair", "music_fairground"),
]

SOUNDS = {
    "jumpSound": ["jump_1", "jump_2", "jump_3", "jump_4"],
    "fartSound": "fart", "chocolatSound": "chocolate", "springSound": "spring",
    "startLevelSound": "start_level", "PrizeSound": "prize", "SelectSound": "select",
    "BackSound": "back", "ErrorSound": "error", "fireSound": "fire", "fallSound": "fall",
    "ZupiIsGoingToDieSound": "going_to_die", "PrizeScroll": "prize_scroll",
    "FX_StarBells": ["star_bell"], "enemyDead": ["enemy_die_1", "enemy_die_2", "enemy_die_3"],
    "enemyNear": "enemy_near",
}


def hud():
    from hud import run_hud, ghost_parts, board_mark_parts  # the heads-up display lives in its own module
    canvas, events = run_hud()
    component, line = ghost_parts()
    marks, mark_lines = board_mark_parts()
    canvas["components"] += [component, marks]
    # Under the run's little shows and windows: a "+5" or the pause panel covers the lines.
    canvas["children"][0:0] = [*mark_lines, line]
    return [canvas, events]


# Each part of a run scene that a subsystem owns is written by its own module:
#   backgrounds.run_background(world) -> (camera children, scene objects)
#   content.generator_fields(world)   -> extra ObjectPoolManager fields (templates of enemies, pickups, variants)
#   content.scene_objects(world)      -> extra scene objects (overlays, hazards)
def part(module, function, *args):
    """What `module`.`function` writes; a module without that function is an error,
    never a silently missing part of the scene."""
    import importlib
    mod = importlib.import_module(module)
    if not callable(getattr(mod, function, None)):
        raise SystemExit(f"make_run_scenes: {module}.py has no function {function}()")
    return getattr(mod, function)(*args)


def scene(name, world, track):
    camera = {
        "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [
            {"type": "Camera", "orthographicSize": 2.6666667, "backgroundColor": "#8fd3ff"},
            {"type": "SoundManager", "musicFiles": [track], **SOUNDS},
            {"type": "CameraFollow", "target": "/Zupi", "filageSpriteLayer": "/Main Camera/Filage"},
            {"type": "GameModeController", "modeOfGame": 0},
            {"type": "ObjectPoolManager", "platformsObjects": [f"@Platform_{world}"],
             "numClonesPlatforms": 40, "timeBetweenEnemyAperance": 3,
             **part("content", "generator_fields", world)},
        ],
        "children": [
            {"name": "Sky", "position": [0, 0, 50], "components": [
                {"type": "SpriteRenderer", "sprite": f"backgrounds/sky_day_{world}",
                 "sortingOrder": -100}]},
            {"name": "CristalRoto", "position": [0, 0, 5], "components": [
                {"type": "SpriteRenderer", "sprite": "fx/cristal_roto", "sortingOrder": 40, "enabled": False}]},
            # Below the bottom edge (the view is 2 x 2.667 tall): whatever
            # pooled object scrolls down into it goes back to the pool or is
            # destroyed. Its top stays 0.3 under the edge, so the platforms
            # have left the view before it reaches them.
            {"name": "PollerDesactivator", "position": [0, round(-2.6666667 - 0.3 - 0.5, 4), 10], "components": [
                {"type": "Rigidbody2D", "bodyType": 1, "gravityScale": 0},
                {"type": "BoxCollider2D", "isTrigger": True, "size": [6, 1]},
                {"type": "PollerDesactivator"}]},
            {"name": "Filage", "position": [0, 0, 5], "components": [
                {"type": "FilageVFX"}],
             "children": [{"name": "Crack", "components": [
                 {"type": "SpriteRenderer", "sprite": "fx/cristal_roto", "sortingOrder": 39,
                  "color": [1, 1, 1, 0], "enabled": False}]}]},
        ],
    }
    bg_children, bg_objects = part("backgrounds", "run_background", world)
    if bg_children:
        # The world's own backdrop replaces the plain sky.
        camera["children"] = [c for c in camera["children"] if c["name"] != "Sky"] + bg_children
    from shop_assets import hat_records  # the closet's skins, worn over the hero
    zupi = {"template": "Zupi", "name": "Zupi", "position": [0, -1.0],
            "fields": {"Hat/HatDisplacement": {"hats": hat_records()}}}
    # The best run's ghost (RunGhost): a picture only, drawn just behind the hero.
    ghost = {"name": "Ghost", "position": [0, -1.0, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "zupi/vizirVivurIdle_0", "sortingOrder": 9,
         "color": [1, 1, 1, 0.4], "enabled": False}]}
    objects = [camera, zupi, ghost]
    objects += bg_objects
    objects += part("content", "scene_objects", world)
    objects += hud()
    return {"name": name, "objects": objects}


def main():
    import sys
    sys.path.insert(0, HERE)
    from texts import in_both_languages
    for name, world, track in WORLDS:
        path = os.path.join(SCENES, name + ".json")
        with open(path, "w") as f:
            json.dump(in_both_languages(scene(name, world, track)), f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
