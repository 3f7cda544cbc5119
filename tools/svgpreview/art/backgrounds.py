"""Background layers of the three endless worlds: skies, space, clouds and the
scenery that drifts by (islands, branches, coaster pieces, Ferris wheel,
skyline). Calmer and less saturated than the play layer, with thin outlines
in a darker tone of their own fill instead of the play layer's ink.
"""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
from world import sparkle

VIEW_W, VIEW_H = 600, 1068   # the whole playfield: 3 x 5.34 units

SKIES = {
    # top, middle, horizon
    'city': ('#74b9e8', '#a9d6f2', '#ffe2bd'),
    'forest': ('#6fb3dc', '#a8d8e8', '#d9f0cf'),
    'fair': ('#7fa9e6', '#b7c8f2', '#ffd6e6'),
}
NIGHTS = {
    'city': ('#0f1838', '#24305e', '#4a3f6e'),
    'forest': ('#0c1a2c', '#1b3346', '#2c4a48'),
    'fair': ('#161233', '#2e2358', '#553a6e'),
}


def sky(top, mid, bot, stars=0, seed=1):
    s = Svg(VIEW_W, VIEW_H)
    s.add(rect(-VIEW_W / 2, -VIEW_H / 2, VIEW_W, VIEW_H,
               fill=s.stops_grad([(0, top), (55, mid), (100, bot)], 'sky')))
    rnd = random.Random(seed)
    for _ in range(stars):
        x = rnd.uniform(-VIEW_W / 2 + 6, VIEW_W / 2 - 6)
        y = rnd.uniform(-VIEW_H / 2 + 6, VIEW_H / 2 * 0.5)
        r = rnd.choice((1.2, 1.6, 2.2))
        s.add(circle(x, y, r, fill='#fff8dc', op=rnd.uniform(0.45, 0.9)))
    return s


def space():
    """Deep space: a dark field, a faint nebula band, many stars, a ringed planet and a small moon."""
    s = Svg(VIEW_W, VIEW_H)
    s.add(rect(-VIEW_W / 2, -VIEW_H / 2, VIEW_W, VIEW_H,
               fill=s.stops_grad([(0, '#05061a'), (60, '#0f0c2e'), (100, '#1c1240')], 'space')))
    s.add(ellipse(-40, 80, 420, 120, fill=s.rgrad('#6a3f9a', '#1c1240', 'neb', cx=50, cy=50, r=50,
                                                  inner_opacity=0.45, outer_opacity=0),
                  extra='transform="rotate(-28 -40 80)"'))
    s.add(ellipse(120, -260, 260, 90, fill=s.rgrad('#2f5fa0', '#05061a', 'neb', cx=50, cy=50, r=50,
                                                   inner_opacity=0.35, outer_opacity=0),
                  extra='transform="rotate(20 120 -260)"'))
    rnd = random.Random(11)
    for _ in range(170):
        x = rnd.uniform(-VIEW_W / 2, VIEW_W / 2)
        y = rnd.uniform(-VIEW_H / 2, VIEW_H / 2)
        r = rnd.choice((0.9, 1.2, 1.2, 1.6, 2.1))
        s.add(circle(x, y, r, fill=rnd.choice(('#ffffff', '#fff3c4', '#cfe0ff')), op=rnd.uniform(0.4, 1.0)))
    for x, y, r in ((-200, -380, 9), (210, 140, 7), (-120, 330, 8), (160, -60, 6)):
        s.add(sparkle(x, y, r, 0.85))
    # ringed planet
    px, py = 170, -420
    s.add(ellipse(px, py, 80, 18, stroke='#c6a6e8', sw=7, extra='stroke-opacity="0.55" transform="rotate(-18 %s %s)"'
                  % (f(px), f(py))))
    s.add(circle(px, py, 46, fill=s.vgrad('#b58ad8', '#5a3a8a', 'planet'), stroke='#2a1a48', sw=2.5))
    s.add(path('M%s,%s C%s,%s %s,%s %s,%s' % (f(px - 44), f(py - 6), f(px - 10), f(py + 4), f(px + 20), f(py - 10),
                                            f(px + 45), f(py - 2)), stroke='#8c64b8', sw=6, extra='stroke-opacity="0.6"'))
    s.add(path('M%s,%s A80,18 0 0 0 %s,%s' % (f(px - 78), f(py + 22), f(px + 78), f(py - 28)),
               stroke='#d8bff0', sw=7, extra='stroke-opacity="0.7" transform="rotate(-4 %s %s)"' % (f(px), f(py))))
    s.add(ellipse(px - 16, py - 24, 16, 7, fill='#ffffff', op=0.25))
    # little moon
    s.add(circle(-190, 200, 22, fill=s.vgrad('#e6e2f0', '#9a96b0', 'moon'), stroke='#3a3654', sw=2))
    for x, y, r in ((-198, 192, 5), (-182, 210, 3.5), (-186, 188, 2.5)):
        s.add(circle(x, y, r, fill='#8a86a0', op=0.6))
    return s


def cloud_shape(puffs, w, h, fill_top='#ffffff', fill_bot='#dce8f2', line='#a9bfd4'):
    s = Svg(w, h)
    g = s.vgrad(fill_top, fill_bot, 'cloud')
    for x, y, r in puffs:
        s.add(circle(x, y, r + 2.5, fill=line))
    for x, y, r in puffs:
        s.add(circle(x, y, r, fill=g))
    # flat-ish bottom so clouds sit calmly in the sky
    return s


CLOUDS = [
    ([(-70, 12, 26), (-34, -4, 36), (12, -14, 42), (56, 2, 32), (86, 16, 20), (0, 18, 30), (-40, 20, 24)], 240, 110),
    ([(-40, 8, 24), (-6, -8, 32), (30, 4, 26), (0, 16, 22)], 150, 90),
    ([(-110, 14, 20), (-78, 0, 30), (-36, -12, 38), (10, -4, 34), (52, -10, 30), (90, 4, 24), (118, 16, 14),
      (-20, 18, 26), (40, 18, 24)], 290, 100),
]


def floating_island():
    s = Svg(280, 270)
    ink = '#4d5f3a'
    # rock underside hanging into a point
    s.add(path('M-120,-20 C-110,20 -70,40 -40,70 C-20,92 -6,100 4,96 C20,88 30,64 56,46 C86,26 112,8 122,-20 Z',
               fill=s.vgrad('#b8a58c', '#6f5e4c', 'rock'), stroke='#4a3d32', sw=3))
    s.add(path('M-60,20 L-40,40 M10,40 L20,70 M60,14 L74,24', stroke='#5a4b3e', sw=3, extra='stroke-opacity="0.6"'))
    # grass cap
    s.add(path('M-128,-22 C-128,-44 -90,-52 -40,-52 C10,-52 60,-56 100,-48 C124,-44 132,-30 126,-18 '
               'C110,-8 96,-14 84,-6 C72,2 60,-10 44,-4 C28,2 16,-8 0,-2 C-16,4 -30,-8 -48,-2 C-66,4 -80,-8 -96,-4 '
               'C-110,0 -126,-8 -128,-22 Z', fill=s.vgrad('#9ed27a', '#5f9e48', 'grass'), stroke=ink, sw=3))
    s.add(ellipse(-30, -44, 60, 5, fill='#ffffff', op=0.25))
    # a tree and a bush to read as land
    s.add(rect(52, -96, 8, 46, rx=3, fill='#7a5a3c', stroke='#4a3d32', sw=2.5))
    s.add(circle(56, -104, 26, fill=s.vgrad('#8cc66a', '#4f8a3e', 'tree'), stroke=ink, sw=3))
    s.add(circle(38, -90, 16, fill=s.vgrad('#8cc66a', '#4f8a3e', 'tree'), stroke=ink, sw=3))
    s.add(circle(-70, -54, 14, fill=s.vgrad('#9ed27a', '#5f9e48', 'bush'), stroke=ink, sw=2.5))
    s.add(circle(-54, -56, 11, fill=s.vgrad('#9ed27a', '#5f9e48', 'bush'), stroke=ink, sw=2.5))
    return s


def forest_branch():
    """A branch growing in from the left edge; mirror it for the right side.
    Far behind the play layer: pale, bluish, hazy wood and leaves with
    outlines barely darker than their fills, so it never reads as a
    platform to stand on."""
    s = Svg(340, 150)
    ink = '#93a6a0'
    wood = s.vgrad('#c9cfc4', '#aab4ab', 'wood')
    s.add(path('M-170,-14 C-100,-20 -20,-8 60,-2 C100,0 140,-6 166,-12 C164,-4 150,6 120,10 C60,16 -40,22 -170,26 Z',
               fill=wood, stroke=ink, sw=2))
    s.add(path('M-20,4 C0,-20 20,-34 44,-44 C40,-36 24,-20 12,2 Z', fill=wood, stroke=ink, sw=2))
    rnd = random.Random(5)
    leaves = [(-110, -22), (-60, -18), (-20, -26), (44, -50), (70, -14), (110, -20), (150, -18), (20, 16), (-80, 30),
              (90, 16), (130, 6)]
    for x, y in leaves:
        a = rnd.uniform(-50, 50)
        k = rnd.uniform(0.8, 1.2)
        s.add(group([path('M0,0 C6,-10 20,-12 28,-4 C20,6 8,8 0,0 Z', fill=s.vgrad('#c2dcc6', '#a3c3ad', 'leaf'),
                          stroke=ink, sw=1.5)],
                    'translate(%s %s) rotate(%s) scale(%s)' % (f(x), f(y), f(a), f(k))))
    # haze over it all: the air between the player and the far trees
    s.add(ellipse(0, 4, 170, 44, fill='#e4f2ee', op=0.35))
    return s


def balloon(body_top, body_bot, line):
    """A toy balloon on a string, drifting up the city's sky."""
    s = Svg(80, 150)
    s.add(path('M0,22 C-6,40 8,56 0,74', stroke='#7b8aa0', sw=2))
    s.add(path('M0,-62 C30,-62 36,-30 30,-12 C24,6 10,16 0,20 C-10,16 -24,6 -30,-12 C-36,-30 -30,-62 0,-62 Z',
               fill=s.vgrad(body_top, body_bot, 'balloon'), stroke=line, sw=2.5))
    s.add(path('M-5,20 L5,20 L0,26 Z', fill=body_bot, stroke=line, sw=2))
    s.add(ellipse(-12, -40, 7, 12, fill='#ffffff', op=0.45))
    return s


def birds():
    """Three far birds in a loose V: a few strokes, no fill."""
    s = Svg(160, 80)
    for x, y, k in ((-40, 0, 1.0), (10, -18, 0.8), (50, 10, 0.9)):
        s.add(path('M%s,%s q%s,%s %s,%s q%s,%s %s,%s' % (f(x - 18 * k), f(y), f(8 * k), f(-10 * k), f(18 * k), f(0),
                                                       f(10 * k), f(-10 * k), f(18 * k), f(0)),
                   stroke='#51607a', sw=3.5))
    return s


def mist():
    """A long pale wisp of forest mist."""
    s = Svg(300, 70)
    for x, y, rx, ry, op in ((-80, 6, 80, 18, 0.35), (10, -4, 110, 24, 0.4), (100, 8, 60, 14, 0.3)):
        s.add(ellipse(x, y, rx, ry, fill='#eef7f2', op=op))
    return s


def hot_air_balloon():
    """A far hot-air balloon in stripes with a little basket."""
    s = Svg(150, 210)
    line = '#7a5a6a'
    body = 'M0,-96 C46,-96 66,-62 62,-30 C58,0 30,26 16,44 L-16,44 C-30,26 -58,0 -62,-30 C-66,-62 -46,-96 0,-96 Z'
    s.add(path(body, fill=s.vgrad('#ffd27a', '#f29a4a', 'hab'), stroke=line, sw=3))
    for d, c in (('M0,-96 C-22,-80 -28,-30 -16,44 L-6,44 C-14,-20 -10,-76 0,-96 Z', '#f26b6b'),
                 ('M0,-96 C22,-80 28,-30 16,44 L6,44 C14,-20 10,-76 0,-96 Z', '#f26b6b')):
        s.add(path(d, fill=c, op=0.85))
    s.add(path(body, stroke=line, sw=3))
    s.add(path('M-14,46 L-12,70 M14,46 L12,70', stroke=line, sw=2))
    s.add(rect(-16, 68, 32, 22, rx=4, fill=s.vgrad('#c89a62', '#8a6440', 'basket'), stroke=line, sw=2.5))
    s.add(ellipse(-26, -60, 10, 18, fill='#ffffff', op=0.35))
    return s


def kite():
    """A diamond kite with a bowed tail, high in the wind."""
    s = Svg(140, 220)
    line = '#55607a'
    s.add(path('M0,-96 L46,-30 L0,30 L-46,-30 Z', fill=s.vgrad('#7fd3ff', '#3f8fe0', 'kite'), stroke=line, sw=3))
    s.add(path('M0,-96 L0,30 M-46,-30 L46,-30', stroke=line, sw=2))
    s.add(path('M0,-96 L46,-30 L0,-30 Z', fill='#ffe27a', op=0.9))
    s.add(path('M0,30 C-20,56 20,76 0,100', stroke=line, sw=2))
    for y, c in ((50, '#ff8a8a'), (72, '#ffe27a'), (94, '#a2f07a')):
        s.add(path('M-10,%s L0,%s L10,%s L0,%s Z' % (y - 6, y, y - 6, y - 12), fill=c, stroke=line, sw=1.5))
    return s


def paper_lantern():
    """A glowing paper lantern rising in the night."""
    s = Svg(90, 130)
    s.add(ellipse(0, 0, 44, 58, fill='#ffcf6a', op=0.22))
    s.add(path('M-24,-40 L24,-40 L30,34 L-30,34 Z', fill=s.vgrad('#fff0b0', '#ff9a3c', 'lantern'),
               stroke='#b0562a', sw=2.5))
    for x in (-10, 10):
        s.add(path('M%s,-40 L%s,34' % (x, x * 1.25), stroke='#d77a36', sw=1.5))
    s.add(ellipse(0, 30, 12, 5, fill='#fff6c8', op=0.9))
    return s


def satellite():
    """A small satellite with two panels, for the climb through space."""
    s = Svg(200, 110)
    line = '#3a3f66'
    for x in (-86, 34):
        s.add(rect(x, -20, 52, 40, rx=3, fill=s.vgrad('#5f7fe0', '#2f45a0', 'panel'), stroke=line, sw=2.5))
        for k in (1, 2, 3):
            s.add(path('M%s,-20 L%s,20' % (x + 13 * k, x + 13 * k), stroke='#9fb4ff', sw=1))
    s.add(path('M-34,0 L34,0', stroke=line, sw=3))
    s.add(rect(-20, -26, 40, 52, rx=8, fill=s.vgrad('#e8e8f0', '#a8acc0', 'body'), stroke=line, sw=2.5))
    s.add(path('M0,-26 L0,-44', stroke=line, sw=2.5))
    s.add(circle(0, -46, 5, fill='#ff6f8a', stroke=line, sw=1.5))
    return s


def fair_lights():
    """A sagging string of coloured bulbs, the fairground's lights in the sky."""
    s = Svg(300, 90)
    s.add(path('M-140,-30 C-70,30 70,30 140,-30', stroke='#5a4a6a', sw=2.5))
    colours = ['#ffd34d', '#ff6fa8', '#6fe0ff', '#a2f07a', '#ffb04d']
    for i in range(9):
        t = (i + 0.5) / 9
        x = -140 + 280 * t
        # the same cubic as the wire
        y = (1 - t) ** 3 * -30 + 3 * (1 - t) ** 2 * t * 30 + 3 * (1 - t) * t * t * 30 + t ** 3 * -30
        c = colours[i % len(colours)]
        s.add(circle(x, y + 9, 14, fill=c, op=0.3))
        s.add(circle(x, y + 9, 7, fill=c, stroke='#5a4a6a', sw=1.5))
        s.add(circle(x - 2, y + 7, 2.5, fill='#ffffff', op=0.7))
    return s


def coaster_piece():
    """A stretch of roller-coaster track on trestles, a hump in the middle."""
    s = Svg(420, 240)
    ink = '#5e5478'
    track_top = 'M-200,40 C-130,40 -90,-80 0,-80 C90,-80 130,40 200,40'
    # trestles from the track down to the ground, sampled on the track's own curves
    def cubic(p0, p1, p2, p3, t):
        u = 1 - t
        return tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                     for a, b, c, d in zip(p0, p1, p2, p3))
    samples = []
    for seg in (((-200, 40), (-130, 40), (-90, -80), (0, -80)), ((0, -80), (90, -80), (130, 40), (200, 40))):
        samples += [cubic(*seg, t=i / 40.0) for i in range(41)]

    def track_y(x):
        return min(samples, key=lambda p: abs(p[0] - x))[1]
    for x in range(-170, 200, 56):
        yy = track_y(x)
        s.add(path('M%s,%s L%s,118 M%s,%s L%s,118' % (f(x - 4), f(yy + 8), f(x - 16), f(x + 4), f(yy + 8), f(x + 16)),
                   stroke='#a49cba', sw=5))
        if yy < 60:
            s.add(path('M%s,%s L%s,%s' % (f(x - 12), f((yy + 118) / 2), f(x + 12), f((yy + 118) / 2)),
                       stroke='#a49cba', sw=3.5))
    s.add(rect(-205, 112, 410, 8, rx=4, fill='#a49cba'))
    s.add(path(track_top, stroke=ink, sw=18))
    s.add(path(track_top, stroke='#d898b0', sw=12))
    s.add(path(track_top, stroke='#ffffff', sw=3, extra='stroke-opacity="0.55" stroke-dasharray="10 12"'))
    # a little car on the hump
    s.add(rect(-26, -112, 52, 26, rx=10, fill=s.vgrad('#a8d4e0', '#6fa6b8', 'car'), stroke=ink, sw=3))
    s.add(circle(-14, -84, 6, fill='#5a5272', stroke=ink, sw=2))
    s.add(circle(14, -84, 6, fill='#5a5272', stroke=ink, sw=2))
    return s


def ferris_wheel():
    """The wheel alone, centred on its hub so it can spin; cabins hang straight in every frame of its turn."""
    s = Svg(480, 480)
    ink = '#3d2f52'
    R = 200
    s.add(circle(0, 0, R, stroke=ink, sw=12))
    s.add(circle(0, 0, R, stroke='#c9b6e4', sw=7))
    s.add(circle(0, 0, R * 0.72, stroke='#a99ac6', sw=4))
    for i in range(16):
        a = math.radians(i * 22.5)
        s.add(path('M0,0 L%s,%s' % (f(R * math.cos(a)), f(R * math.sin(a))), stroke='#a99ac6', sw=3.5))
    cols = ['#e88aa8', '#8fcfe0', '#f2d27a', '#a6d98a']
    for i in range(8):
        a = math.radians(i * 45)
        x, y = R * math.cos(a), R * math.sin(a)
        s.add(circle(x, y, 7, fill='#f2d27a', stroke=ink, sw=2.5))
        for j in range(2):
            b = math.radians(i * 45 + 11.25 + j * 22.5)
            s.add(circle(R * math.cos(b), R * math.sin(b), 3.2, fill='#fff3b0', op=0.9))
    s.add(circle(0, 0, 22, fill=s.vgrad('#d8c8f0', '#8a76b0', 'hub'), stroke=ink, sw=4))
    s.add(circle(0, 0, 7, fill=ink))
    return s


def ferris_cabin():
    s = Svg(48, 56)
    ink = '#3d2f52'
    s.add(path('M0,-26 L0,-14', stroke=ink, sw=3))
    s.add(path('M-20,-14 L20,-14 L16,20 C14,26 -14,26 -16,20 Z', fill=s.vgrad('#ef9ab4', '#c46a8a', 'cab'),
               stroke=ink, sw=3))
    s.add(rect(-14, -10, 28, 12, rx=3, fill='#fff6e0', op=0.7))
    s.add(circle(0, -26, 4, fill='#f2d27a', stroke=ink, sw=2))
    return s


def ferris_stand():
    """The A-frame the wheel turns on; its hub is at the viewBox centre's top, y = -140."""
    s = Svg(360, 320)
    ink = '#3d2f52'
    for side in (-1, 1):
        s.add(path('M0,-140 L%s,150' % f(side * 140), stroke=ink, sw=16))
        s.add(path('M0,-140 L%s,150' % f(side * 140), stroke='#b7a8d2', sw=10))
    s.add(path('M-90,40 L90,40 M-60,-50 L60,-50', stroke=ink, sw=9))
    s.add(path('M-90,40 L90,40 M-60,-50 L60,-50', stroke='#b7a8d2', sw=5))
    s.add(rect(-170, 140, 340, 20, rx=8, fill=s.vgrad('#c9bde0', '#8a7eaa', 'base'), stroke=ink, sw=3))
    s.add(circle(0, -140, 16, fill=s.vgrad('#d8c8f0', '#8a76b0', 'hub'), stroke=ink, sw=4))
    return s


def skyline(night=False):
    """City silhouette: layered blocks with window dots, calm against the sky."""
    s = Svg(VIEW_W, 240)
    rnd = random.Random(21)
    back = '#8ea6c8' if not night else '#2a3358'
    front = '#6f86ae' if not night else '#1c2444'
    win = '#dce8f6' if not night else '#ffd98a'
    for layer, col, hmin, hmax in ((0, back, 70, 170), (1, front, 40, 120)):
        x = -VIEW_W / 2 - 10
        while x < VIEW_W / 2 + 10:
            w = rnd.uniform(40, 80)
            h = rnd.uniform(hmin, hmax)
            top = 120 - h
            s.add(rect(x, top, w, h + 4, rx=3, fill=col))
            if rnd.random() < 0.35:
                s.add(path('M%s,%s L%s,%s L%s,%s Z' % (f(x + w * 0.2), f(top), f(x + w / 2), f(top - 22),
                                                      f(x + w * 0.8), f(top)), fill=col))
            if rnd.random() < 0.3:
                s.add(rect(x + w * 0.6, top - 18, 8, 18, fill=col))
            if layer == 1:
                for wy in range(int(top + 10), 110, 16):
                    for wx in range(int(x + 8), int(x + w - 8), 14):
                        if rnd.random() < 0.6:
                            s.add(rect(wx, wy, 6, 8, rx=1, fill=win, op=0.55 if not night else 0.8))
            x += w + rnd.uniform(-6, 4)
    return s


def write_all(root):
    out = root + '/backgrounds/'
    for w in SKIES:
        sky(*SKIES[w]).save(out + 'sky_day_%s.svg' % w)
        sky(*NIGHTS[w], stars=60, seed=len(w) * 7 + ord(w[0])).save(out + 'sky_night_%s.svg' % w)
    space().save(out + 'space.svg')
    for i, (puffs, w, h) in enumerate(CLOUDS):
        cloud_shape(puffs, w, h).save(out + 'cloud_%d.svg' % i)
    floating_island().save(out + 'floating_island.svg')
    forest_branch().save(out + 'forest_branch.svg')
    balloon('#ff8a8a', '#d9485a', '#a8323f').save(out + 'balloon_red.svg')
    balloon('#ffe27a', '#e8b531', '#a47d1c').save(out + 'balloon_yellow.svg')
    birds().save(out + 'birds.svg')
    mist().save(out + 'mist.svg')
    fair_lights().save(out + 'fair_lights.svg')
    hot_air_balloon().save(out + 'hot_air_balloon.svg')
    kite().save(out + 'kite.svg')
    paper_lantern().save(out + 'paper_lantern.svg')
    satellite().save(out + 'satellite.svg')
    coaster_piece().save(out + 'rollercoaster_piece.svg')
    ferris_wheel().save(out + 'ferris_wheel.svg')
    ferris_cabin().save(out + 'ferris_cabin.svg')
    ferris_stand().save(out + 'ferris_stand.svg')
    skyline(False).save(out + 'city_skyline.svg')
    skyline(True).save(out + 'city_skyline_night.svg')
