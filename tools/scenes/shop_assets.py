"""The pictures of the catalog's goods, shared by the shop scene, the menu's
closet and the run scenes' hat overlay: one record per power-up and bundle
(keyed by item id) and per skin (keyed by the item class's second part)."""

POWERUPS = ["Alubia", "Burbuja", "Chocolate", "Huesitos"]
# Item classes of the skins, in the catalog's display order.
SKINS = ["hat.vaquero", "hat.pirata", "hat.chef", "hat.mago", "hat.corona", "hat.bombero",
         "compa.gato", "compa.loro", "compa.pulpo"]
CLIPS = ["walk", "idle", "fire", "fireLeft", "fart"]


def asset_list():
    assets = [{"itemId": p, "baseSprite": f"ui/icon_{p.lower()}"} for p in POWERUPS]
    for p in POWERUPS:
        for n in (5, 10):
            assets.append({"itemId": f"{p}.x{n}", "baseSprite": f"shop/bundle_{p.lower()}_{n}"})
    for cls in SKINS:
        key = cls.split(".")[1]
        assets.append({"itemId": key, "baseSprite": f"hats/{key}_icon",
                       **{clip: f"hats/{key}_{clip}" for clip in CLIPS}})
    return assets


def shop_assets_component():
    return {"type": "ShopAssetsContainer", "assetList": asset_list()}


def hat_records():
    """HatDisplacement's records: the run hero's pictures of every skin."""
    return [{"hatName": cls, **{clip: f"hats/{cls.split('.')[1]}_{clip}" for clip in CLIPS}} for cls in SKINS]
