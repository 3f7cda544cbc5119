#!/usr/bin/env python3
"""Writes the adventure mode's scenes: the map of world 1 ("AdventureMain")
and its ten hand-made levels ("AdventureLevel1" .. "AdventureLevel10"), plus
the few templates they share (balloons, the walker). Run it after changing
this file; the outputs are plain JSON data.

A level is a list of rows written bottom to top in `LEVELS`: platforms of
every kind, spike strips, enemies, pickups and tutorial pop-ups, each at a
height in world units. The hero starts on a floor at y = -1.6; the finish
is a second floor with the banner, the balloons and the end of the
progress bar above it."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

from ui import INK, rect, obj, img, text, call, screen_camera  # noqa: E402
from minizupi import mini_zupi  # noqa: E402
from make_run_scenes import SOUNDS  # noqa: E402
from adventure_map import LEVEL_SPOTS  # noqa: E402
import backgrounds  # noqa: E402
import content  # noqa: E402
import hud  # noqa: E402
from texts import in_both_languages  # noqa: E402

WORLD = 1
START_Y = -1.0       # the hero's start, where the progress bar begins
FLOOR_Y = -1.6
BALLOONS = ["red", "blue", "yellow", "green"]
POPUP = "/CanvasTutorial/TutorialPopUp"
MUSIC = {"city": "music_city", "forest": "music_forest", "fair": "music_fairground"}


def scene_name(n):
    return f"AdventureLevel{n}"


# ---- the pieces of a level ---------------------------------------------------------------

class Level:
    """Collects a level's objects; every piece gets a unique root name."""

    def __init__(self, number, title, world, finish):
        self.number, self.title, self.world, self.finish = number, title, world, finish
        self.objects = []
        self.count = 0
        self.spots = []  # (x, y, bounces) of every platform, for the layout check

    def name(self, kind):
        self.count += 1
        return f"{kind}{self.count:03d}"

    def add(self, o):
        self.objects.append(o)
        return "/" + o["name"]

    def plat(self, x, y, kind="plain", children=(), **fields):
        w = self.world
        templates = {"plain": f"Platform_{w}", "moving": f"MovingPlatform_{w}", "pingpong": f"PlatformPingPong_{w}",
                     "twohit": f"DestructablePlatform_{w}", "crumble": f"CrumblePlatform_{w}",
                     "stick": f"PlatformBreak_{w}", "twosides": f"PlatformTwoSides_{w}", "onoff": f"OnOffPlatform_{w}"}
        components = {"plain": "PlatformLogic", "moving": "MovingPlatform", "pingpong": "PlatformPingPong",
                      "twohit": "DestructablePlatform", "crumble": "DestructablePlatformAfterTime",
                      "stick": "PlatformBreak", "twosides": "PlatformTwoSides", "onoff": "OnOffPlatform"}
        name = self.name("P")
        self.spots.append((x, y, kind != "stick"))
        if kind == "segment":
            o = {"name": name, "position": [x, y], "components": [
                {"type": "SpriteRenderer", "sprite": f"platforms/{w}_pingpong", "sortingOrder": 5},
                {"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 0.18]},
                {"type": "SegmentPlatform", "thrust": 650, "xAxisDisplacement": fields.get("reach", 0.6),
                 "speed": fields.get("speed", 0.7)}]}
        else:
            o = {"template": templates[kind], "name": name, "position": [x, y]}
            if fields:
                o["fields"] = {components[kind]: fields}
        if children:
            o["children"] = list(children)
        return self.add(o)

    def floor(self, y):
        return self.add({"name": self.name("Floor"), "position": [0, y], "components": [
            {"type": "SpriteRenderer", "sprite": f"platforms/{self.world}_floor", "sortingOrder": 5},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [3.2, 0.4]},
            {"type": "PlatformLogic", "thrust": 650}]})

    def strip(self, x, y):
        """A bare spike strip: deadly to come down on, harmless to pass up through."""
        self.spots.append((x, y, False))
        return self.add({"name": self.name("Spikes"), "position": [x, y], "components": [
            {"type": "SpriteRenderer", "sprite": "platforms/spikeStrip", "sortingOrder": 6},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.84, 0.12]},
            {"type": "PlatformSpikes"}]})

    def on(self, template, name=None, dx=0.0):
        """Something standing on the platform it is a child of (an enemy, a pickup)."""
        return {"template": template, "name": name or template, "position": [dx, 0.025]}

    def tutorial(self, y, message):
        return self.add({"name": self.name("Tutorial"), "position": [0, y], "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [3.6, 0.3]},
            {"type": "TutorialBoxTrigger", "tutorialPopUp": POPUP, "textToShow": message}]})

    def watch(self, watched, action, targets):
        """An action run once every watched object is gone."""
        holder = self.name("Action")
        field = "powerUps" if action == "ShowItemsAtSignal" else "platforms"
        self.add({"name": holder, "components": [
            {"type": action, field: targets},
            {"type": "ActionWhenNull", "objectsToWatch": watched, "action": "/" + holder}]})

    def check_layout(self):
        """Every climb stays within one jump, and nothing is laid over something else."""
        heights = sorted([FLOOR_Y] + [y for _, y, bounces in self.spots if bounces] + [self.finish])
        gaps = [(b - a, a) for a, b in zip(heights, heights[1:])]
        worst = max(gaps)
        assert worst[0] <= 1.05, f"level {self.number}: a gap of {worst[0]:.2f} above y = {worst[1]}"
        for i, (x0, y0, _) in enumerate(self.spots):
            for x1, y1, _ in self.spots[i + 1:]:
                assert abs(y0 - y1) > 0.25 or abs(x0 - x1) > 0.95, f"level {self.number}: overlap at {x0, y0}"

    def finish_line(self):
        self.check_layout()
        y = self.finish
        self.floor(y)
        self.add({"name": "FinishBanner", "position": [0, y + 0.95], "components": [
            {"type": "SpriteRenderer", "sprite": "adventure/finish_banner", "sortingOrder": 3}]})
        # The balloons' trigger sits well above the end of the bar, so the
        # hero has passed the finish height before it stops his jump.
        self.add({"name": "BallonsGenerator", "position": [0, y + 1.1], "components": [
            {"type": "BoxCollider2D", "isTrigger": True, "size": [3.6, 0.4]},
            {"type": "BallonsGenerator", "ballons": [f"@Ballon_{c}" for c in BALLOONS]}]})
        self.add({"name": "WorldEndPoint", "position": [0, y + 0.45]})


# ---- the ten levels ----------------------------------------------------------------------

def zigzag(lv, y0, y1, xs, step=0.8, kind="plain"):
    """Plain rungs from y0 up to y1 (both included), cycling through the x positions."""
    y, i = y0, 0
    while y <= y1 + 0.01:
        lv.plat(xs[i % len(xs)], round(y, 3), kind)
        y += step
        i += 1
    return y


def level1():
    lv = Level(1, "Inclina y salta", "city", 11.0)
    lv.tutorial(-0.6, "¡Hola! Inclina el móvil__(o usa las flechas) para__llevar a Zupi a los lados.__Él rebota solo.")
    y = zigzag(lv, -0.8, 3.2, [0.0, -0.7, 0.0, 0.7])
    lv.tutorial(3.3, "Sube de plataforma en__plataforma. La barra de la__derecha muestra lo que falta__para llegar a la meta.")
    y = zigzag(lv, y, 6.4, [0.9, 0.2, -0.6, -1.1])
    lv.tutorial(6.6, "¿Ves la plataforma del otro__lado? Sal por un borde de la__pantalla y entrarás por el otro.")
    for x, yy in ((1.05, 6.6), (-1.05, 7.3), (1.05, 8.0), (-1.05, 8.7), (1.05, 9.4), (0.0, 10.2)):
        lv.plat(x, yy)
    lv.finish_line()
    return lv


def level2():
    lv = Level(2, "Plataformas que se mueven", "city", 15.0)
    lv.tutorial(-0.6, "Algunas plataformas se__mueven. ¡Mira adónde van__antes de caer sobre ellas!")
    lv.plat(0, -0.8)
    for i, yy in enumerate((0.0, 0.8, 1.6, 2.4)):
        lv.plat(0.6 if i % 2 else -0.6, yy, "moving", movingSpeed=0.35 if i % 2 else -0.35)
    lv.plat(0, 3.2)
    for i, yy in enumerate((4.0, 4.8, 5.6)):
        lv.plat(0, yy, "pingpong")
    lv.plat(-0.6, 6.4, "segment", reach=0.6, speed=0.6)
    lv.plat(0.6, 7.2)
    lv.tutorial(7.4, "Las plataformas atadas se__rompen al segundo salto y__las polvorientas se deshacen__solas. ¡No te entretengas!")
    for x, yy in ((0.0, 7.9), (-0.8, 8.6), (0.2, 9.3), (1.0, 10.0)):
        lv.plat(x, yy, "twohit")
    lv.plat(0.1, 10.7, "crumble")
    lv.plat(-0.8, 11.4, "crumble")
    lv.tutorial(11.6, "Los palitos no rebotan:__se parten y te caes.__¡Salta a la plataforma de al lado!")
    lv.plat(0.3, 12.1, "stick")
    lv.plat(-0.7, 12.1)
    lv.plat(0.2, 12.9)
    lv.plat(-0.7, 13.7, "stick")
    lv.plat(0.8, 13.7)
    lv.plat(0.0, 14.4)
    lv.finish_line()
    return lv


def level3():
    lv = Level(3, "Pinchos y luces", "city", 15.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "Algunas plataformas sacan__pinchos cada poco. Cae en__ellas cuando estén escondidos.")
    for x, yy in ((-0.7, 0.0), (0.6, 0.8), (-0.5, 1.6)):
        lv.plat(x, yy)
    for x, yy in ((0.5, 2.4), (-0.6, 3.2), (0.6, 4.0), (-0.4, 4.8)):
        lv.plat(x, yy, "twosides")
        lv.plat(-x, yy + 0.4)
    lv.plat(0.4, 5.6)
    lv.tutorial(5.8, "Las plataformas con luces__se apagan un momento y__dejan pasar. ¡Que no te__pillen apagadas!")
    for x, yy in ((-0.6, 6.4), (0.5, 7.2), (-0.4, 8.0), (0.7, 8.8), (-0.2, 9.6), (0.6, 10.4)):
        lv.plat(x, yy, "onoff")
        lv.plat(-x, yy + 0.4)
    lv.plat(0.0, 11.2)
    for x, yy in ((-0.8, 12.0), (0.4, 12.8), (-0.3, 13.6), (0.5, 14.3)):
        lv.plat(x, yy, "twosides" if yy in (12.8,) else "onoff" if yy == 13.6 else "plain")
    lv.finish_line()
    return lv


def level4():
    lv = Level(4, "Pinchos sueltos y paseantes", "forest", 17.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "¡Cuidado con las tiras de__pinchos! Puedes cruzarlas__hacia arriba, pero nunca__caigas sobre ellas.")
    for x, yy, sx in ((-0.7, 0.0, 0.7), (0.7, 0.8, -0.7), (-0.6, 1.6, 0.6), (0.6, 2.4, -0.7), (-0.5, 3.2, 0.7)):
        lv.plat(x, yy)
        lv.strip(sx, yy + 0.2)
    lv.plat(0.3, 4.0)
    lv.tutorial(4.2, "Los bichitos paseantes van__y vienen por su plataforma.__¡No los toques! Usa la de__al lado o cáeles encima.")
    for x, yy in ((-0.5, 4.8), (0.6, 5.6), (-0.6, 6.4), (0.5, 7.2), (-0.4, 8.0)):
        lv.plat(x, yy, children=[lv.on("Piensito", "Walker")])
        lv.plat(-x, yy + 0.4)
    for x, yy, sx in ((0.2, 9.0, -0.9), (-0.6, 9.8, 0.6), (0.7, 10.6, -0.5)):
        lv.plat(x, yy)
        lv.strip(sx, yy + 0.1)
    for x, yy in ((-0.3, 11.4), (0.8, 12.2), (-0.7, 13.0), (0.2, 13.8), (-0.5, 14.6), (0.6, 15.4), (0.0, 16.2)):
        lv.plat(x, yy, children=[lv.on("Piensito", "Walker")] if yy in (12.2, 14.6) else ())
        if yy in (12.2, 14.6):
            lv.plat(-x, yy + 0.35)
        if yy in (13.0, 15.4):
            lv.strip(-x, yy + 0.3)
    lv.finish_line()
    return lv


def level5():
    lv = Level(5, "Enemigos y disparos", "forest", 19.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "¡Enemigos! Si los tocas, caes.__Toca la pantalla para__lanzarles un hueso: cada__hueso cuesta un Diamantito.")
    zigzag(lv, 0.0, 1.6, [-0.6, 0.6])
    guards = []
    for x, yy in ((0.7, 2.4), (-0.7, 3.6), (0.6, 4.8)):
        lv.plat(x, yy, children=[lv.on("EnemyPatrol", "Guard")])
        guards.append(f"/P{lv.count:03d}/Guard")
        lv.plat(-x, yy + 0.4)
        lv.plat(0.0, yy + 0.9)
    lv.tutorial(5.9, "Acaba con los tres guardianes__y aparecerán Diamantitos de__premio. ¡También puedes__caerles encima!")
    gems = []
    for x, yy in ((-0.6, 6.4), (0.6, 7.2), (-0.4, 8.0)):
        lv.plat(x, yy, children=[lv.on("Diamantito", "Gem")])
        gems.append(f"/P{lv.count:03d}/Gem")
    lv.watch(guards, "ShowItemsAtSignal", gems)
    lv.tutorial(8.3, "Las plantas carnívoras no__te quitan ojo. ¡Dales con__un hueso o pasa de largo!")
    for x, yy in ((0.6, 8.8), (-0.6, 10.0), (0.5, 11.2)):
        lv.plat(x, yy, children=[lv.on("EnemyLookAtPlayer", "Plant")])
        lv.plat(-x, yy + 0.4)
        lv.plat(0.0, yy + 0.9)
    zigzag(lv, 12.4, 14.7, [-0.6, 0.3, 0.9, -0.2], step=0.75)
    lv.plat(0.7, 15.2, children=[lv.on("EnemyPatrol", "Guard")])
    lv.plat(-0.6, 15.5)
    zigzag(lv, 16.2, 18.5, [0.1, 0.8, -0.4, 0.4], step=0.75)
    lv.finish_line()
    return lv


def level6():
    lv = Level(6, "Judías y mosquito", "forest", 23.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "Las judías mágicas te hacen__volar un rato, y nada te__hace daño. ¡Cógelas!")
    zigzag(lv, 0.0, 0.8, [-0.5, 0.5])
    lv.plat(0.0, 1.6, children=[lv.on("PowerUpJudias", "Beans")])
    zigzag(lv, 2.4, 9.6, [-0.7, 0.2, 0.9, -0.2, 0.6], step=0.8)
    lv.tutorial(9.8, "El mosquito te lleva__volando todavía más alto__y más lejos.")
    lv.plat(0.0, 10.4, children=[lv.on("PowerUpMosquito", "Mosquito")])
    zigzag(lv, 11.2, 22.4, [0.7, -0.1, -0.8, 0.1, 0.8, -0.3], step=0.8)
    lv.finish_line()
    return lv


def level7():
    lv = Level(7, "Colchoneta, burbuja y chocolate", "fair", 23.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "Cae sobre la colchoneta__y saldrás disparado__hacia arriba.")
    zigzag(lv, 0.0, 0.8, [0.5, -0.5])
    lv.plat(0.0, 1.6, children=[lv.on("PowerUpColchoneta", "Trampoline")])
    zigzag(lv, 2.4, 7.2, [-0.8, 0.0, 0.8, 0.2])
    lv.tutorial(7.4, "La burbuja te protege de los__enemigos y de los pinchos__que suben y bajan.")
    lv.plat(-0.5, 7.9, children=[lv.on("PowerUpBubbleImmunity", "Bubble")])
    for x, yy in ((0.5, 8.7), (-0.4, 9.5), (0.6, 10.3), (-0.6, 11.1)):
        lv.plat(x, yy, "twosides")
        lv.plat(-x, yy + 0.4)
    lv.plat(0.7, 12.0, children=[lv.on("EnemyPatrol", "Guard")])
    lv.plat(-0.6, 12.4)
    lv.tutorial(12.8, "El chocolate te da un__buen salto y muchos puntos.__¡Que no se te escape!")
    for x, yy in ((0.2, 13.2), (-0.7, 14.0), (0.7, 14.8)):
        lv.plat(x, yy, children=[lv.on("PowerUpChocolate", "Chocolate")])
    zigzag(lv, 15.6, 22.4, [-0.3, 0.6, -0.8, 0.1], step=0.8)
    lv.finish_line()
    return lv


def level8():
    lv = Level(8, "Peligros", "fair", 22.6)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "La bañera te atrapa si caes__dentro. ¡Salta por encima__o rodéala!")
    zigzag(lv, 0.0, 1.6, [-0.5, 0.5])
    lv.plat(0.75, 1.6, children=[lv.on("BathTub", "Tub")])
    lv.plat(-0.75, 2.0)
    zigzag(lv, 2.8, 5.2, [0.0, -0.7, 0.4])
    lv.tutorial(5.4, "El ventilador te sopla__contra la pantalla.__¡No lo toques!")
    lv.plat(-0.85, 5.8, children=[lv.on("EnemyVentilator", "Fan")])
    lv.plat(0.6, 6.2)
    zigzag(lv, 7.0, 9.4, [0.2, 0.9, 0.1])
    lv.tutorial(9.6, "Los agujeros negros tiran__de ti y te tragan. ¡Pasa__lo más lejos que puedas!")
    lv.plat(-0.95, 10.0, children=[lv.on("BlackHole", "Hole")])
    zigzag(lv, 10.4, 13.6, [0.8, 0.4, 0.9, 0.3], step=0.8)
    lv.tutorial(13.8, "El frasco de veneno te__nubla la vista un rato.__¡Mejor no lo cojas!")
    lv.plat(-0.6, 14.2, children=[lv.on("PowerDownVenon", "Venom")])
    lv.plat(0.6, 14.6)
    zigzag(lv, 15.4, 22.4, [0.0, -0.7, 0.5, -0.2, 0.8], step=0.8)
    lv.finish_line()
    return lv


def level9():
    lv = Level(9, "El camino escondido", "fair", 25.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "Aquí todo se junta. Acaba__con los dos guardianes y__aparecerá un atajo a la__izquierda.")
    zigzag(lv, 0.0, 2.4, [0.5, -0.5, 0.2])
    guards = []
    for x, yy in ((-0.6, 2.4), (0.7, 3.2)):
        lv.plat(x, yy, children=[lv.on("EnemyPatrol", "Guard")])
        guards.append(f"/P{lv.count:03d}/Guard")
        lv.plat(-x, yy + 0.4)
    # the long way round, on the right, always there
    for x, yy in ((0.9, 4.1), (0.3, 4.9), (1.0, 5.7), (0.4, 6.5), (1.0, 7.3), (0.3, 8.1)):
        lv.plat(x, yy, "moving" if yy == 5.7 else "twohit" if yy == 7.3 else "plain", **(
            {"movingSpeed": 0.25} if yy == 5.7 else {}))
    # the short cut on the left, there once the guardians are gone
    hidden = []
    for x, yy in ((-0.7, 4.5), (-0.9, 5.3), (-0.6, 6.1), (-0.9, 6.9)):
        hidden.append(lv.plat(x, yy))
    lv.watch(guards, "enablePlatforms", hidden)
    lv.plat(-0.2, 8.9, "onoff")
    lv.plat(0.6, 9.3)
    for x, yy in ((-0.6, 10.1), (0.5, 10.9), (-0.4, 11.7)):
        lv.plat(x, yy, "twosides")
        lv.plat(-x, yy + 0.4)
    lv.plat(0.2, 12.5, children=[lv.on("Piensito", "Walker")])
    lv.plat(-0.7, 12.9)
    lv.strip(0.7, 13.5)
    zigzag(lv, 13.7, 17.7, [-0.3, 0.5, -0.8, 0.2, 0.9])
    lv.plat(-0.6, 18.1, "pingpong")
    lv.plat(0.7, 18.9, children=[lv.on("EnemyLookAtPlayer", "Plant")])
    lv.plat(-0.5, 19.3)
    zigzag(lv, 20.1, 24.4, [0.4, -0.4, 0.8, -0.1])
    lv.finish_line()
    return lv


def level10():
    lv = Level(10, "La gran subida", "city", 35.0)
    lv.plat(0, -0.8)
    lv.tutorial(-0.6, "¡La última subida! Todo lo__que has aprendido, junto.__¡A por la meta!")
    zigzag(lv, 0.0, 3.2, [-0.8, 0.0, 0.8, 0.1])
    for x, yy in ((1.05, 3.2), (-1.05, 3.9), (0.0, 4.7)):
        lv.plat(x, yy)
    for i, yy in enumerate((5.5, 6.3, 7.1)):
        lv.plat(0.5 if i % 2 else -0.5, yy, "moving", movingSpeed=0.3 if i % 2 else -0.3)
    lv.plat(0.0, 7.9, children=[lv.on("PowerUpJudias", "Beans")])
    zigzag(lv, 8.7, 13.5, [0.6, -0.3, 0.9, -0.6], step=0.8)
    for x, yy in ((-0.5, 13.5), (0.6, 14.3), (-0.4, 15.1)):
        lv.plat(x, yy, "twosides")
        lv.plat(-x, yy + 0.4)
    for x, yy, sx in ((0.5, 15.9, -0.6), (-0.6, 16.7, 0.6)):
        lv.plat(x, yy)
        lv.strip(sx, yy + 0.2)
    lv.plat(0.4, 17.5, children=[lv.on("EnemyPatrol", "Guard")])
    lv.plat(-0.6, 17.9)
    for x, yy in ((0.2, 18.7), (-0.8, 19.5), (0.5, 20.3)):
        lv.plat(x, yy, "onoff")
        lv.plat(-x, yy + 0.4)
    lv.plat(0.0, 21.1, children=[lv.on("PowerUpColchoneta", "Trampoline")])
    zigzag(lv, 21.9, 25.1, [-0.7, 0.3, 0.9], step=0.8)
    lv.plat(-0.9, 25.1, children=[lv.on("EnemyVentilator", "Fan")])
    lv.plat(0.6, 25.5)
    for x, yy in ((-0.1, 26.3), (0.8, 27.1), (-0.5, 27.9)):
        lv.plat(x, yy, "twohit")
    lv.plat(0.6, 28.7, children=[lv.on("Piensito", "Walker")])
    lv.plat(-0.6, 29.1)
    lv.plat(0.0, 29.9, "pingpong")
    lv.plat(-0.7, 30.7, "crumble")
    lv.plat(0.7, 30.7)
    zigzag(lv, 31.5, 34.6, [-0.2, 0.6, -0.6, 0.2, -0.4], step=0.75)
    lv.finish_line()
    return lv


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]


# ---- the level scene around the pieces --------------------------------------------------

def walk(node, path):
    """The object at a path of names inside a scene object's tree."""
    for name in path:
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def progress_bar():
    """A slim bar on the right edge; the mark with Zupi's face climbs it."""
    base = "/CanvasHUD/ProgressBar"
    bottom, top = 16, 446
    return obj("ProgressBar", rect((1, 0.5), (-8, -40), (30, 460), (1, 0.5)), [], [
        obj("Track", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            [img("adventure/progress_track", "#ffffffdd", raycast=False)]),
        obj("Start", rect((0.5, 0), (0, bottom), (4, 4))),
        obj("End", rect((0.5, 0), (0, top), (4, 4))),
        obj("Mark", rect((0.5, 0), (0, bottom), (50, 59)), [
            img("adventure/zupi_mark", raycast=False),
            {"type": "AdventureProgresMark", "start": f"{base}/Start", "end": f"{base}/End",
             "worldStartPoint": "/WorldStartPoint", "worldEndPoint": "/WorldEndPoint"}]),
    ], active=False)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


RESULT = "/CanvasHUD/panelHUD/advPointModal"
BAND_Y = 242  # the middle of the band between the rows and the dog, from the window's bottom


def result_window(window):
    """The adventure points window: as the scene has it, a lost level (the sad
    dog and a retry); a finish turns it into the won one (LevelResultWindow)
    whose stars fill the same band the retry button takes."""
    # Taller than the endless one, to make room for that band.
    component(window, "RectTransform").update({"anchoredPosition": [0, 0], "sizeDelta": [460, 640]})
    component(walk(window, ["Title"]), "Text")["text"] = "¡Otra vez será!"
    dog = walk(window, ["ZupiMosquito"])
    component(dog, "Image")["sprite"] = "adventure/zupi_sad"
    # The sad picture keeps room for its stars: drawn a little larger to match the cheering one.
    component(dog, "RectTransform").update({"anchoredPosition": [0, 22], "sizeDelta": [170, 170]})
    slots = [obj(f"Star{i + 1}", rect((0.5, 0.5), (x, y), (84, 84)), [img("ui/icon_star_empty", raycast=False)])
             for i, (x, y) in enumerate(((-104, -6), (0, 6), (104, -6)))]
    window["children"] += [
        obj("Stars", rect((0.5, 0), (0, BAND_Y), (320, 110)), [], slots, active=False),
        hud.pill("btnRetry", "Reintentar", (0, BAND_Y - 43), [call(RESULT, "LevelResultWindow", "Retry")], green=True),
    ]
    window["components"].append({
        "type": "LevelResultWindow", "title": f"{RESULT}/Title", "picture": f"{RESULT}/ZupiMosquito",
        "wonPicture": "zupi/vizirVivurFart_0", "retryButton": f"{RESULT}/btnRetry", "starsRow": f"{RESULT}/Stars",
        "stars": [f"{RESULT}/Stars/Star{i + 1}" for i in range(3)], "starFilled": "ui/icon_star_filled"})


def level_hud():
    canvas, events = hud.run_hud()
    canvas["children"].insert(1, progress_bar())
    result_window(walk(canvas, ["panelHUD", "advPointModal"]))
    # The pause panel leads back to the map rather than to the menu.
    canvas["components"].append({"type": "AdvWorld"})
    leave = walk(canvas, ["BlockingPanel", "btnMenu"])
    button = next(c for c in leave["components"] if c["type"] == "Button")
    button["onClick"] = [call("/CanvasHUD", "GameHUD", "ResumeGame"), call("/CanvasHUD", "AdvWorld", "GoToMap")]
    next(c for c in walk(leave, ["Text"])["components"] if c["type"] == "Text")["text"] = "Mapa"
    return [canvas, events]


def tutorial_canvas():
    window = obj("Window", rect((0.5, 0.5), (0, 60), (500, 300)), [img("ui/panel", None, sliced=True)], [
        obj("Message", rect((0.5, 1), (0, -34), (460, 180), (0.5, 1)), [text("", 24, INK, 4, True)]),
        obj("Hint", rect((0.5, 0), (0, 24), (440, 44), (0.5, 0)), [text("Toca la pantalla para seguir", 22,
                                                                         "#f47b20", 4, True)]),
    ])
    # The card is a button over the whole screen: the tap that closes it is
    # the interface's, and so never a thrown bone.
    popup = obj("TutorialPopUp", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                [img("ui/panel", "#1d1a3a99", sliced=True), {"type": "Button", "onClick": []}], [window], active=False)
    return {"name": "CanvasTutorial", "components": [
        {"type": "Canvas", "renderMode": 0, "sortingOrder": 20},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
        rect(stretch=((0, 0), (1, 1)), size=(0, 0))], "children": [popup]}


def level_scene(lv):
    camera = {
        "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [
            {"type": "Camera", "orthographicSize": 2.6666667, "backgroundColor": "#8fd3ff"},
            {"type": "SoundManager", "musicFiles": [MUSIC[lv.world]], **SOUNDS},
            {"type": "CameraFollow", "target": "/Zupi", "filageSpriteLayer": "/Main Camera/Filage"},
            {"type": "GameModeController", "modeOfGame": 1, "level": lv.number, "world": WORLD,
             "ProgressBar": "/CanvasHUD/ProgressBar"},
            # Hand-made: the pool only takes in the scene's own platforms.
            {"type": "ObjectPoolManager", "ProceduralLevel": False, "platformsObjects": [], "numClonesPlatforms": 0},
        ],
        "children": [
            {"name": "CristalRoto", "position": [0, 0, 5], "components": [
                {"type": "SpriteRenderer", "sprite": "fx/cristal_roto", "sortingOrder": 40, "enabled": False}]},
            {"name": "Filage", "position": [0, 0, 5], "components": [{"type": "FilageVFX"}],
             "children": [{"name": "Crack", "components": [
                 {"type": "SpriteRenderer", "sprite": "fx/cristal_roto", "sortingOrder": 39,
                  "color": [1, 1, 1, 0], "enabled": False}]}]},
        ],
    }
    bg_children, bg_objects = backgrounds.run_background(lv.world)
    camera["children"] += bg_children
    objects = [camera, {"template": "Zupi", "name": "Zupi", "position": [0, START_Y]},
               {"name": "WorldStartPoint", "position": [0, START_Y]}]
    objects += bg_objects
    objects += content.scene_objects(lv.world)
    lv.floor(FLOOR_Y)
    objects += lv.objects
    objects += level_hud()
    objects.append(tutorial_canvas())
    return {"name": scene_name(lv.number), "objects": objects}


# ---- shared templates ---------------------------------------------------------------------

def balloon_template(colour):
    return {"name": f"Ballon_{colour}", "components": [
        {"type": "SpriteRenderer", "sprite": f"adventure/balloon_{colour}", "sortingOrder": 8},
        {"type": "BallonsEndLevel"}]}


def walker_template():
    """Piensito, the little walker: goes along its platform, turns at the edge, and
    is as dangerous as any enemy (shoot it or come down on its head)."""
    return {"name": "Piensito", "tag": "enemy", "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [0.36, 0.22], "offset": [0, 0.215]},
        {"type": "BaseEnemy"},
        {"type": "PiensitoPlatform", "speed": 0.25, "groundDetection": "./Foot"}],
        "children": [
            {"name": "Sprite", "position": [0, 0.255], "components": [
                {"type": "SpriteRenderer", "sprite": "enemies/patrolLeft_1", "sortingOrder": 6}]},
            {"name": "Foot", "position": [-0.17, 0.03]},
            {"name": "Stomp", "position": [0, 0.425], "components": [
                {"type": "BoxCollider2D", "isTrigger": True, "size": [0.34, 0.07]},
                {"type": "BaseEnemyChildScript"}]}]}


# ---- the map --------------------------------------------------------------------------------

MAP = "/CanvasMap"
PX = 180.0  # reference pixels per world unit on the camera-fitted canvas


def level_button(n, x, y):
    path = f"{MAP}/Levels/Level{n:02d}"
    return obj(f"Level{n:02d}", rect((0.5, 0.5), (x * PX, y * PX + 8), (100, 125)), [
        img("adventure/level_locked"),
        {"type": "Button", "onClick": [call(path, "uiButtonWolrdLevel", "LoadSceneAtPress")],
         "pressedContentOffset": [0, -3]},
        {"type": "uiButtonWolrdLevel", "level": n, "SceneName": scene_name(n),
         "baseOff": "adventure/level_locked", "baseOn00": "adventure/level_open_0",
         "baseOn01": "adventure/level_open_1", "baseOn02": "adventure/level_open_2",
         "baseOn03": "adventure/level_open_3"},
    ], [obj("levelTextField", rect((0.5, 0.5), (0, 13), (70, 56)), [text(str(n), 38, "#ffffff", 4, True, 3, INK)])])


def map_scene():
    camera = screen_camera(5, background="adventure/map_background")
    component(camera, "SoundManager")["LockSound"] = "lock"
    mark = {"name": "zupiMark", "position": [LEVEL_SPOTS[0][0], LEVEL_SPOTS[0][1] + 0.75], "components": [
        {"type": "SpriteRenderer", "sprite": "adventure/zupi_mark", "sortingOrder": 20}]}
    buttons = [level_button(i + 1, x, y) for i, (x, y) in enumerate(LEVEL_SPOTS)]
    canvas = {
        "name": "CanvasMap", "scale": [3.0 / 540, 2 * 2.6666667 / 960],
        "components": [
            {"type": "RectTransform", "sizeDelta": [540, 960]},
            {"type": "Canvas", "renderMode": 2, "sortingOrder": 2},
            {"type": "AdventureMap", "zupiMark": "/zupiMark",
             "levelsOnMap": [f"{MAP}/Levels/Level{i + 1:02d}" for i in range(len(LEVEL_SPOTS))]},
        ],
        "children": [obj("Levels", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [{"type": "LevelUiManager"}],
                         buttons)],
    }
    top = "/CanvasMapHUD"
    title = obj("Title", rect((0.5, 1), (40, -16), (300, 78), (0.5, 1)), [img("ui/panel", "#ffffffee", sliced=True)], [
        obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [text("Mundo 1", 40, INK, 4, True)])])
    back = obj("btnMenu", rect((0, 1), (16, -16), (150, 78), (0, 1)), [
        img("ui/button_pill_normal", sliced=True),
        {"type": "Button", "pressedSprite": "ui/button_pill_pressed", "pressedContentOffset": [0, -4],
         "onClick": [call(top, "AdvWorld", "GoToMenu")]}],
        [obj("Text", rect(stretch=((0, 0), (1, 1)), size=(0, 0), pos=(0, 4)), [text("Menú", 32, "#ffffff", 4, True, 3, INK)])])
    overlay = {
        "name": "CanvasMapHUD",
        "components": [
            {"type": "Canvas", "renderMode": 0, "sortingOrder": 5},
            {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5},
            rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
            {"type": "AdvWorld"},
        ],
        # The one corner the level buttons leave free is the lower right: he
        # stays there, with his bubble above him.
        "children": [title, back, mini_zupi(f"{top}/MiniZupi", pos=(212, 58), size=110, bubble_at=(-12, 108),
                                            bubble_size=(130, 92), switch_sides=False)],
    }
    events = {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    return {"name": "AdventureMain", "objects": [camera, canvas, mark, overlay, events]}


# ---- writing ----------------------------------------------------------------------------------

def write(relative, data):
    path = os.path.normpath(os.path.join(ROOT, relative))
    with open(path, "w") as f:
        json.dump(in_both_languages(data), f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", path)


def main():
    for colour in BALLOONS:
        write(f"assets/templates/Ballon_{colour}.json", balloon_template(colour))
    write("assets/templates/Piensito.json", walker_template())
    write("assets/scenes/AdventureMain.json", map_scene())
    for make in LEVELS:
        lv = make()
        write(f"assets/scenes/{scene_name(lv.number)}.json", level_scene(lv))


if __name__ == "__main__":
    main()
