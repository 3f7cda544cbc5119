"""Backgrounds of the run scenes: skies, parallax layers, drifting decorations.

run_background(world) -> (children of the main camera, scene objects).
The sky quad, the space backdrop and the full-screen pass ride on the camera;
spawners and layers are scene roots, because what they make must scroll with
the world, not with the view."""

SKY_SIZE = [3.0, 5.34]  # the view is 3 x 5.33 units

CLOUDS = ["@bkg_cloud_0", "@bkg_cloud_1", "@bkg_cloud_2"]
ISLANDS = ["@bkg_island_left", "@bkg_island_centre", "@bkg_island_right"]
BRANCHES = ["@bkg_branch_0", "@bkg_branch_1", "@bkg_branch_2"]
ROLLERS = ["@bkg_roller_flat", "@bkg_roller_up", "@bkg_roller_down"]
# So the sky above the first screen keeps changing as he climbs: birds among
# the clouds (they stop with the clouds in space), and a second spawner of
# drifters of each world's own (balloons over the city, balloons and strings
# of lights over the fair, mist between the forest's branches) that keeps
# going all the way up.
SKY_WITH_BIRDS = CLOUDS + ["@bkg_birds"]
CITY_DRIFTERS = ["@bkg_balloon_red", "@bkg_balloon_yellow"]
FAIR_DRIFTERS = ["@bkg_balloon_red", "@bkg_fair_lights", "@bkg_balloon_yellow", "@bkg_fair_lights"]
FOREST_DRIFTERS = ["@bkg_mist"]


# Far pictures that change every 50 m (BkgHeightBands): the day sky up to
# 100 m, lanterns in the night up to 200 m, satellites in space after it.
SPACE_BANDS = [["@bkg_far_satellite"]] * 6
HEIGHT_BANDS = {
    "city": [["@bkg_far_hot_air_balloon", "@bkg_far_birds"], ["@bkg_far_kite", "@bkg_far_balloon"],
             ["@bkg_far_lantern"], ["@bkg_far_lantern", "@bkg_far_birds"]] + SPACE_BANDS,
    "forest": [["@bkg_far_mist", "@bkg_far_birds"], ["@bkg_far_mist", "@bkg_far_hot_air_balloon"],
               ["@bkg_far_mist", "@bkg_far_lantern"], ["@bkg_far_lantern"]] + SPACE_BANDS,
    "fair": [["@bkg_far_lights", "@bkg_far_balloon"], ["@bkg_far_hot_air_balloon", "@bkg_far_kite"],
             ["@bkg_far_lights", "@bkg_far_lantern"], ["@bkg_far_lantern", "@bkg_far_lights"]] + SPACE_BANDS,
}


def height_bands(world):
    bands = HEIGHT_BANDS[world]
    return spawner("BkgHeightBands", "BkgHeightBands", objectsToSpawn=[t for band in bands for t in band],
                   bandSizes=[len(band) for band in bands], bandHeight=50, spacing=3.4)


def camera_children(world, has_clouds, has_islands):
    sky = {"type": "InGameOffsetBkg", "SpaceBackgroundPlane": "/Main Camera/SpaceBackdrop", "parallaxValue": 10}
    if has_clouds:
        sky["bkgObjectSpawner"] = "/BkgClouds"
    if has_islands:
        sky["floatingSpawner"] = "/BkgIslands"
    return [
        {"name": "Sky", "position": [0, 0, 50], "components": [
            {"type": "MeshFilter", "mesh": SKY_SIZE},
            {"type": "MeshRenderer", "material": f"bkg_sky_{world}", "sortingOrder": -100},
            sky]},
        {"name": "SpaceBackdrop", "position": [0, 0, 60], "components": [
            {"type": "SpriteRenderer", "sprite": "backgrounds/space", "sortingOrder": -110}]},
        {"name": "DrunkEffect", "components": [
            {"type": "DrunkImageEffect", "enabled": False, "EffectMaterial": "bkg_drunk"}]},
        {"name": "ShakeEffect", "components": [{"type": "ScreenShakeEffect"}]},
    ]


def branch_at(template, name, x, y, mirrored):
    """A branch laid out in the first screen, before the spawner's turn."""
    return {"template": template, "name": name, "position": [x, y, 5], "scale": [-1 if mirrored else 1, 1],
            "fields": {"BkgObjectScript": {"backgroundLayerDepth": 0.6, "movementDirection": 0}}}


# The forest's first screen: branches already reach in from both sides and
# an island floats low, so the run starts among the trees.
FOREST_START = [
    ("@bkg_branch_0", "StartBranch0", -1.5, 1.2, False),
    ("@bkg_branch_1", "StartBranch1", 1.5, -0.4, True),
    ("@bkg_branch_2", "StartBranch2", -1.5, -1.9, False),
]


def spawner(name, component, **fields):
    return {"name": name, "components": [{"type": component, **fields}]}


def run_background(world):
    objects = []
    if world == "city":
        objects.append(spawner("BkgClouds", "BkgObjectSpawner", objectsToSpawn=SKY_WITH_BIRDS))
        objects.append(spawner("BkgDrifters", "BkgObjectSpawner", objectsToSpawn=CITY_DRIFTERS))
        objects.append({"template": "bkg_city_skyline", "name": "CitySkyline", "position": [0, -2.05, 5]})
    elif world == "forest":
        objects.append(spawner("BkgIslands", "BkgFloatingLandSpawner", landsToSpawn=ISLANDS, distance=4))
        objects.append(spawner("BkgBranches", "BkgForestBranch", objectsToSpawn=BRANCHES, distance=2.6))
        objects.append(spawner("BkgDrifters", "BkgObjectSpawner", objectsToSpawn=FOREST_DRIFTERS))
        for tmpl, name, x, y, mirrored in FOREST_START:
            objects.append(branch_at(tmpl[1:], name, x, y, mirrored))
        objects.append({"template": "bkg_island_right", "name": "StartIsland", "position": [-1.5, -2.3, 5],
                        "fields": {"BkgObjectScript": {"backgroundLayerDepth": 0.5, "movementDirection": 0}}})
    elif world == "fair":
        objects.append(spawner("BkgClouds", "BkgObjectSpawner", objectsToSpawn=SKY_WITH_BIRDS))
        objects.append(spawner("BkgDrifters", "BkgObjectSpawner", objectsToSpawn=FAIR_DRIFTERS))
        objects.append(spawner("BkgRoller", "BkgSpawnerRollerCoaster", rollerToSpawn=ROLLERS))
        objects.append({"template": "bkg_ferris_wheel", "name": "FerrisWheel", "position": [0.75, -1.35, 5]})
    objects.append(height_bands(world))
    has_clouds = any(o["name"] == "BkgClouds" for o in objects)
    has_islands = any(o["name"] == "BkgIslands" for o in objects)
    return camera_children(world, has_clouds, has_islands), objects
