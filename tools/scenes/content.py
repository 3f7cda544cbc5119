"""Level content of the run scenes: the generator's templates of variants, enemies and pickups."""

# Enemies and hazards the generator may stand on a platform, the same in every world.
ENEMIES = ["EnemyPatrol", "EnemyLookAtPlayer", "EnemyVentilator", "BlackHole", "BathTub"]
# Pickups it may lay on a platform (the Diamantito comes on its own timer).
POWER_UPS = ["PowerUpJudias", "PowerUpMosquito", "PowerUpChocolate", "PowerUpColchoneta",
             "PowerUpBubbleImmunity", "PowerDownVenon"]


def generator_fields(world):
    return {
        # Plain platforms stay the most common; swinging and two-hit ones
        # join them in the pool, and the rare pooled spiked ones.
        "platformsObjects": [f"@Platform_{world}"] * 6 + [
            f"@PlatformPingPong_{world}", f"@DestructablePlatform_{world}", f"@PlatformTwoSides_{world}"],
        "numClonesPlatforms": 10,
        "platformBreak": f"@PlatformBreak_{world}",
        "spikesPlatform": f"@PlatformTwoSides_{world}",
        "onOffPlatform": f"@OnOffPlatform_{world}",
        "destroyAfterTimePlatform": f"@CrumblePlatform_{world}",
        "enemiesObjets": ["@" + e for e in ENEMIES],
        "powerUpsObjects": ["@" + p for p in POWER_UPS],
        "diamantito": "@Diamantito",
    }


def venom_overlay():
    # [top edge, left edge, centre, right edge, bottom edge]: the middle one is the tinted centre.
    pieces = [
        ("Top", [0, 2.3], 0, [1, 1]), ("Left", [-1.2, 0], 90, [1.8, 1]), ("Centre", [0, 0], 0, [1, 1]),
        ("Right", [1.2, 0], -90, [1.8, 1]), ("Bottom", [0, -2.3], 180, [1, 1]),
    ]
    children = []
    for name, pos, rot, scale in pieces:
        sprite = "hazards/venomOverlay_centre" if name == "Centre" else "hazards/venomOverlay_edge"
        children.append({"name": name, "position": pos, "rotation": rot, "scale": scale, "active": False,
                         "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 30}]})
    return {"name": "VenonOverlay", "position": [0, 0, -1],
            "components": [{"type": "VenonOverlay", "VenonQuads": [f"./{c['name']}" for c in children]}],
            "children": children}


def scene_objects(world):
    return [venom_overlay()]
