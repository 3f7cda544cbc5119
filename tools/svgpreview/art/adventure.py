"""Adventure mode art: the world-1 map backdrop, the level buttons (locked
and with 0-3 stars), the marker with Zupi's face, the finish banner, the
balloons and the level progress bar."""
import math
import os
import random
import sys
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
import zupi
import backgrounds

INK = '#2f2a5c'
SW = 5
W, H = backgrounds.VIEW_W, backgrounds.VIEW_H

# The button spots are shared with the map scene's generator.
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes'))
from adventure_map import LEVEL_SPOTS  # noqa: E402


def path_through(points):
    """A smooth curve through points (Catmull-Rom as cubic Beziers)."""
    d = 'M%s,%s' % (f(points[0][0]), f(points[0][1]))
    for i in range(len(points) - 1):
        p0 = points[max(0, i - 1)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(len(points) - 1, i + 2)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += ' C%s,%s %s,%s %s,%s' % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return d


def map_background():
    s = Svg(W, H)
    s.add(rect(-W / 2, -H / 2, W, H, fill=s.stops_grad([(0, '#79c7f2'), (22, '#bfe8ff'), (23, '#9edb74'),
                                                         (100, '#5fae4a')], 'land')))
    rnd = random.Random(20)
    # far mountains under the sky line
    horizon = -H / 2 + 0.23 * H
    d = 'M%s,%s' % (f(-W / 2), f(horizon))
    for i in range(7):
        x0 = -W / 2 + i * W / 6
        d += ' L%s,%s L%s,%s' % (f(x0 + W / 12), f(horizon - rnd.uniform(40, 90)), f(x0 + W / 6), f(horizon))
    d += ' Z'
    s.add(path(d, fill=s.vgrad('#b9c9e8', '#8fa6d2', 'mount'), stroke='#6f84b3', sw=3))
    # meadow patches and little trees
    for _ in range(14):
        x, y = rnd.uniform(-W / 2, W / 2), rnd.uniform(horizon + 40, H / 2)
        s.add(ellipse(x, y, rnd.uniform(50, 110), rnd.uniform(16, 30), fill='#8fd066', op=0.55))
    spots = [(x * 200, -y * 200) for x, y in LEVEL_SPOTS]
    trail = [(spots[0][0] - 90, H / 2 + 20)] + spots
    d = path_through(trail)
    s.add(path(d, stroke='#c99a5b', sw=46))
    s.add(path(d, stroke='#f2d49b', sw=34))
    s.add(path(d, stroke='#fff1cf', sw=6, extra='stroke-dasharray="16 22"'))
    for _ in range(22):
        x, y = rnd.uniform(-W / 2 + 20, W / 2 - 20), rnd.uniform(horizon + 30, H / 2 - 20)
        if min(math.hypot(x - px, y - py) for px, py in spots) < 90:
            continue
        k = rnd.uniform(0.7, 1.1)
        s.add(rect(x - 4 * k, y, 8 * k, 24 * k, fill='#7a5230', stroke='#4d3320', sw=2))
        s.add(circle(x, y - 6 * k, 22 * k, fill=s.vgrad('#7fd35a', '#3f9a3a', 'tree'), stroke='#2f6e2c', sw=3))
        s.add(ellipse(x - 7 * k, y - 14 * k, 8 * k, 5 * k, fill='#ffffff', op=0.25))
    # a pond low on the left
    s.add(ellipse(-205, 430, 70, 30, fill=s.vgrad('#8fe0ff', '#3aa6e0', 'pond'), stroke='#2c7fb0', sw=3))
    return s


def badge(s, fill_top, fill_bottom, lip):
    """The round base of a level button: 120x120 with a lip under it."""
    s.add(ellipse(0, 8, 52, 48, fill=lip, stroke=INK, sw=SW))
    s.add(ellipse(0, 0, 52, 48, fill=s.vgrad(fill_top, fill_bottom, 'face'), stroke=INK, sw=SW))
    s.add(path('M-34,-24 Q0,-46 34,-24', stroke='#ffffff', sw=5, extra='stroke-opacity="0.7"'))


def ribbon(s, fill, stars=None):
    """The ribbon under a button with its three star slots (none on a locked one)."""
    s.add(path('M-56,40 Q0,58 56,40 L52,70 Q0,86 -52,70 Z', fill=fill, stroke=INK, sw=4))
    if stars is None:
        return
    for i, (x, y) in enumerate(((-31, 57), (0, 63), (31, 57))):
        d = rounded_star(x, y, 17, 8, round_=0.2)
        if i < stars:
            s.add(path(d, fill=s.vgrad('#fff59a', '#ffb21a', 'star'), stroke=INK, sw=3.5))
            s.add(path('M%s,%s L%s,%s' % (f(x - 5), f(y - 6), f(x - 2), f(y - 11)), stroke='#ffffff', sw=2.5))
        else:
            s.add(path(d, fill='#5a2a4a', op=0.55, stroke=INK, sw=3))


def level_open(stars):
    s = Svg(120, 150)
    badge(s, '#ffd36b', '#f59a23', '#c86a12')
    ribbon(s, s.vgrad('#ff7f9e', '#e0456f', 'ribbon'), stars)
    return s


def level_locked():
    s = Svg(120, 150)
    badge(s, '#d9dcef', '#a3a8c8', '#7c81a6')
    # a padlock on the right, the level number sits to its left
    lx, ly = 26, 6
    s.add(path('M%s,%s L%s,%s A10,11 0 0 1 %s,%s L%s,%s' % (f(lx - 10), f(ly - 4), f(lx - 10), f(ly - 14),
                                                             f(lx + 10), f(ly - 14), f(lx + 10), f(ly - 4)),
               stroke=INK, sw=5))
    s.add(rect(lx - 15, ly - 6, 30, 24, rx=5, fill=s.vgrad('#ffe27a', '#e0a92a', 'lock'), stroke=INK, sw=4))
    s.add(circle(lx, ly + 4, 3.5, fill=INK))
    ribbon(s, '#b4b8d4')
    return s


def zupi_mark():
    """A map pin holding Zupi's face: the tip is 0.3 units below the pivot."""
    s = Svg(110, 130)
    s.add(path('M0,60 C-14,36 -48,14 -48,-14 A48,48 0 1 1 48,-14 C48,14 14,36 0,60 Z',
               fill=s.vgrad('#ffffff', '#ffe0a8', 'pin'), stroke=INK, sw=SW))
    s.add(group([zupi.head(s, zupi.pose(mouth='smile'))], 'translate(0,4) scale(0.95)'))
    return s


def zupi_sad():
    """Zupi after a lost level, for the points window: sat down, dizzy stars
    over a bump on his head, ears and brows drooping, a tear and a wobbly
    frown. The same rig as the run's clips, 160x160 so the stars fit."""
    s = Svg(160, 160)
    p = zupi.pose(sit=True, face=0, look=(0, 0.9), tilt=-7, ear_l=-14, ear_r=14, tail=-38,
                  arm_l=(-6, False), arm_r=(6, False), mouth='none')
    face = []
    for side in (-1, 1):
        # brows lifted towards the middle: worried, not cross
        x = side * 12.5
        face.append(path('M%s,%s Q%s,%s %s,%s' % (f(x + side * 8), f(-36), f(x + side * 2), f(-40), f(x - side * 5),
                                                    f(-44)), stroke=zupi.OUT, sw=zupi.SW * 1.1))
    face.append(path('M-7.5,7.5 Q0,-0.5 7.5,7.5', stroke=zupi.OUT, sw=zupi.SW * 0.9))
    face.append(path('M-19,-10 C-23,-4 -22,1 -19,1.5 C-16,1 -15,-4 -19,-10 Z', fill='#8fd8ff', stroke='#2c7fb0',
                     sw=1.6))
    face.append(ellipse(-20, -3, 1.2, 2, fill='#ffffff', op=0.8))
    # a bump on the crown
    face.append(ellipse(9, -45, 7, 5, fill='#ffb38a', stroke=zupi.OUT, sw=zupi.SW * 0.8))
    rig = zupi.zupi(s, p)
    s.add(group([rig, group(face, 'rotate(-7 0 10)')], 'translate(0 14)'))
    # the dizzy stars, on a flat orbit round the bump
    orbit = []
    for j in range(12):
        a = math.radians(j * 30)
        orbit.append(circle(2 + 34 * math.cos(a), -46 + 7 * math.sin(a), 1.2, fill='#ffe27a', op=0.8))
    for j, deg in enumerate((200, 320, 80)):
        a = math.radians(deg)
        x, y = 2 + 34 * math.cos(a), -46 + 7 * math.sin(a)
        k = 0.8 + 0.2 * (math.sin(a) + 1) / 2
        orbit.append(path(rounded_star(x, y, 9 * k, 4 * k, rot=-90 + j * 25, round_=0.25),
                          fill=s.vgrad('#fff7a1', '#ffc21a', 'star'), stroke='#8a4b00', sw=2))
    s.add(''.join(orbit))
    return s


def balloon(top, bottom, line):
    s = Svg(80, 170)
    s.add(path('M0,28 C-8,48 10,62 -2,84', stroke='#6b6b80', sw=2))
    s.add(path('M0,-78 C32,-78 38,-44 36,-26 C32,2 12,18 0,22 C-12,18 -32,2 -36,-26 C-38,-44 -32,-78 0,-78 Z',
               fill=s.vgrad(top, bottom, 'ball'), stroke=line, sw=3))
    s.add(path('M-6,22 L6,22 L3,30 L-3,30 Z', fill=bottom, stroke=line, sw=2))
    s.add(ellipse(-14, -50, 8, 14, fill='#ffffff', op=0.55))
    return s


def finish_banner():
    """The finish line: a chequered banner on two posts across the view."""
    s = Svg(600, 160)
    for x in (-280, 280):
        s.add(rect(x - 8, -70, 16, 150, rx=4, fill=s.vgrad('#ffffff', '#c8cbe0', 'post'), stroke=INK, sw=4))
        s.add(circle(x, -74, 12, fill=s.vgrad('#fff59a', '#ffb21a', 'knob'), stroke=INK, sw=4))
    s.add(path('M-272,-58 Q0,-30 272,-58 L272,-8 Q0,20 -272,-8 Z', fill='#ffffff', stroke=INK, sw=4))
    cols, rows = 20, 2
    for c in range(cols):
        for r in range(rows):
            if (c + r) % 2:
                continue
            x0 = -272 + c * 544 / cols
            x1 = x0 + 544 / cols
            def y(x, row):
                t = x / 272.0
                sag = 28 * (1 - t * t)
                return -58 + sag + row * 25
            s.add(path('M%s,%s L%s,%s L%s,%s L%s,%s Z' % (f(x0), f(y(x0, r)), f(x1), f(y(x1, r)),
                                                         f(x1), f(y(x1, r + 1)), f(x0), f(y(x0, r + 1))),
                       fill=INK))
    return s


def progress_track():
    s = Svg(40, 520)
    s.add(rect(-14, -250, 28, 500, rx=14, fill=s.vgrad('#ffffff', '#d9dcef', 'track'), stroke=INK, sw=SW))
    s.add(rect(-5, -236, 10, 472, rx=5, fill='#f59a23', op=0.35))
    # the finish flag on top
    s.add(rect(-14, -262, 28, 18, rx=4, fill=INK))
    return s


def write_all(root):
    out = root + '/adventure/'
    map_background().save(out + 'map_background.svg')
    level_locked().save(out + 'level_locked.svg')
    for n in range(4):
        level_open(n).save(out + 'level_open_%d.svg' % n)
    zupi_mark().save(out + 'zupi_mark.svg')
    zupi_sad().save(out + 'zupi_sad.svg')
    for name, top, bottom, line in (('red', '#ff8a8a', '#e23b4a', '#8a1c2a'), ('blue', '#8fd3ff', '#2f86e0', '#1d4d8a'),
                                    ('yellow', '#fff59a', '#f5c21a', '#8a6a12'),
                                    ('green', '#a8f08a', '#3fb84a', '#1f6e2a')):
        balloon(top, bottom, line).save(out + 'balloon_%s.svg' % name)
    finish_banner().save(out + 'finish_banner.svg')
    progress_track().save(out + 'progress_track.svg')
