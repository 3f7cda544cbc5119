"""Enemies: the patrolling spiky walker, the plant that turns to watch the
hero, the fan that blows him at the screen, the black hole and its field,
and the puff every enemy leaves when it dies.

Everything that kills wears the warning family (red-purple fills, one deep
plum outline) and a shape cue: points on the walker and the plant, swirls
on the fan and the black hole, so they read as danger without colour.
"""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
from world import pts, sparkle

INK = '#4a0f3a'                 # outline of everything dangerous
BODY_TOP, BODY_BOT = '#ff8fb8', '#c22a78'
SPIKE_TOP, SPIKE_BOT = '#b23a9e', '#5a1450'
SW = 2.6


def spikes_on_arc(s, cx, cy, r, a0, a1, n, length, fill=None):
    """Triangular points standing out of a circle between two angles (degrees, y down)."""
    fill = fill or s.vgrad(SPIKE_TOP, SPIKE_BOT, 'spk')
    parts = []
    half = (a1 - a0) / n / 2
    for i in range(n):
        a = math.radians(a0 + (2 * i + 1) * half)
        b0, b1 = a - math.radians(half * 1.05), a + math.radians(half * 1.05)
        p0 = (cx + (r - 3) * math.cos(b0), cy + (r - 3) * math.sin(b0))
        p1 = (cx + (r + length) * math.cos(a), cy + (r + length) * math.sin(a))
        p2 = (cx + (r - 3) * math.cos(b1), cy + (r - 3) * math.sin(b1))
        parts.append(path(pts([p0, p1, p2]), fill=fill, stroke=INK, sw=2))
    return parts


def angry_eye(s, cx, cy, r, look=(-1, 0), brow=1):
    """Big white eye with a slanted brow; brow +1 slants down towards the nose on the left."""
    lx, ly = look
    parts = [ellipse(cx, cy, r, r * 1.1, fill='#ffffff', stroke=INK, sw=SW * 0.9),
             circle(cx + lx * r * 0.35, cy + ly * r * 0.3 + 1, r * 0.52, fill='#2a0c24'),
             circle(cx + lx * r * 0.35 - r * 0.18, cy + ly * r * 0.3 - r * 0.2, r * 0.18, fill='#ffffff')]
    parts.append(path('M%s,%s L%s,%s' % (f(cx - r * 1.1), f(cy - r * (1.0 + 0.35 * brow)),
                                         f(cx + r * 1.1), f(cy - r * (1.0 - 0.35 * brow))), stroke=INK, sw=SW * 1.3))
    return parts


# ---- patrol walker -----------------------------------------------------------

def walker(s, i):
    """Spiky round critter facing left, waddling: feet pairs lift in turn, the body bobs and rocks."""
    bob = [0, -2.5, 0, -2.5][i]
    rock = [-3, 0, 3, 0][i]
    parts = []
    # feet first, behind the body: pairs (front-left, back-right) and (front-right, back-left) take turns
    for k, fx in enumerate((-22, -8, 8, 22)):
        pair = k % 2
        lifted = (i == 0 and pair == 0) or (i == 2 and pair == 1)
        swing = (-5 if lifted else 2) if i in (0, 2) else 0
        parts.append(ellipse(fx + swing, 33 - (5 if lifted else 0), 7.5, 5,
                             fill=s.vgrad('#7a2260', '#3d0c30', 'foot'), stroke=INK, sw=2))
    g = []
    g.append(group(spikes_on_arc(s, 4, 4, 29, 195, 345, 7, 14), 'rotate(%s 4 4)' % f(rock * 0.7)))
    g.append(ellipse(0, 6, 36, 24, fill=s.vgrad(BODY_TOP, BODY_BOT, 'body'), stroke=INK, sw=SW))
    g.append(ellipse(-8, -8, 16, 5, fill='#ffffff', op=0.35))
    # belly
    g.append(ellipse(-4, 20, 20, 7, fill='#ffd0e2', op=0.7))
    g.extend(angry_eye(s, -16, 0, 9.5, look=(-1, 0.1)))
    g.extend(angry_eye(s, 4, -1, 8.5, look=(-1, 0.1), brow=-1))
    # frown with two little fangs
    g.append(path('M-31,17 Q-22,10 -11,15', stroke=INK, sw=SW * 1.1))
    g.append(path('M-27,14.2 l2,5 l2,-5.4 M-17,12.6 l2,5 l2,-4.4', fill='#ffffff', stroke=INK, sw=1.4))
    parts.append(group(g, 'translate(0 %s) rotate(%s 0 28)' % (f(bob), f(rock))))
    return parts


def patrol(i, right=False):
    s = Svg(100, 80)
    body = walker(s, i)
    s.add(group(body, 'scale(-1 1)') if right else ''.join(body))
    return s


# ---- the watcher plant -----------------------------------------------------------

def watcher(i, right=True):
    """A snapping plant in a pot that turns its head to the hero; the pictures face right."""
    s = Svg(96, 120)
    parts = []
    # pot
    parts.append(path('M-22,34 L22,34 L18,58 L-18,58 Z', fill=s.vgrad('#ffb070', '#c8602e', 'pot'), stroke=INK, sw=SW))
    parts.append(rect(-26, 28, 52, 10, rx=4, fill=s.vgrad('#ffc890', '#d8743c', 'rim'), stroke=INK, sw=SW))
    # leaves
    for side in (-1, 1):
        parts.append(path('M0,30 C%s,20 %s,14 %s,12 C%s,22 %s,30 0,32 Z' % (f(side * 12), f(side * 26), f(side * 32),
                                                                            f(side * 28), f(side * 14)),
                          fill=s.vgrad('#a6e05a', '#3f8a2c', 'leaf'), stroke=INK, sw=2.2))
    sway = [0, 4][i]
    # stem
    parts.append(path('M0,30 C-6,14 8,0 %s,-14' % f(2 + sway), stroke=INK, sw=9))
    parts.append(path('M0,30 C-6,14 8,0 %s,-14' % f(2 + sway), stroke='#5fb040', sw=5))
    # head: a spiky bud with one eye and a toothy mouth on its right side
    hx, hy = 4 + sway, -28
    head = []
    head.extend(spikes_on_arc(s, 0, 0, 24, 150, 390, 9, 11))
    head.append(circle(0, 0, 25, fill=s.vgrad(BODY_TOP, BODY_BOT, 'bud'), stroke=INK, sw=SW))
    head.append(ellipse(-7, -13, 10, 4, fill='#ffffff', op=0.35))
    # mouth wedge: open on frame 1
    gap = [4, 10][i]
    head.append(path('M4,%s L27,%s L27,%s Z' % (f(4), f(4 - gap), f(4 + gap)), fill='#5a0c30', stroke=INK, sw=2))
    for k in range(3):
        tx = 10 + k * 6
        head.append(path(pts([(tx, 4 - gap * (tx - 4) / 23), (tx + 2.5, 4 - gap * (tx - 4) / 23 + 4), (tx + 5, 4 - gap * (tx + 1) / 23)]),
                         fill='#ffffff', stroke=INK, sw=1))
        head.append(path(pts([(tx, 4 + gap * (tx - 4) / 23), (tx + 2.5, 4 + gap * (tx - 4) / 23 - 4), (tx + 5, 4 + gap * (tx + 1) / 23)]),
                         fill='#ffffff', stroke=INK, sw=1))
    head.append(circle(-6, -4, 10, fill='#ffffff', stroke=INK, sw=2.2))
    head.append(circle(-2, -3, 5.5, fill='#2a0c24'))
    head.append(circle(-4, -5.5, 1.8, fill='#ffffff'))
    head.append(path('M-17,-16 L3,-11', stroke=INK, sw=3.4))
    parts.append(group(head, 'translate(%s %s) rotate(%s)' % (f(hx), f(hy), f([-4, 4][i]))))
    s.add(''.join(parts) if right else group(parts, 'scale(-1 1)'))
    return s


# ---- fan ---------------------------------------------------------------------------

def swirl_path(cx, cy, r0, r1, a0, turns, n=24):
    d = []
    for k in range(n + 1):
        t = k / n
        a = math.radians(a0 + 360 * turns * t)
        r = r0 + (r1 - r0) * t
        d.append('%s%s,%s' % ('M' if k == 0 else 'L', f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return ' '.join(d)


def ventilator(i):
    """A desk fan seen from the front: red-purple housing, spinning blades, wind swirls towards the viewer."""
    s = Svg(140, 150)
    parts = []
    # stand
    parts.append(path('M-8,36 L8,36 L12,62 L-12,62 Z', fill=s.vgrad('#d04a8a', '#7a1a58', 'neck'), stroke=INK, sw=SW))
    parts.append(ellipse(0, 64, 30, 8, fill=s.vgrad('#e0609a', '#8a1f62', 'foot'), stroke=INK, sw=SW))
    # housing ring
    parts.append(circle(0, -6, 46, fill=s.vgrad(BODY_TOP, BODY_BOT, 'ring'), stroke=INK, sw=SW))
    parts.append(circle(0, -6, 38, fill='#3a1030', stroke=INK, sw=2))
    # blades
    blade = s.vgrad('#ffe2f0', '#e58ab8', 'blade')
    for k in range(3):
        a = k * 120 + i * 40
        parts.append(group([path('M0,0 C-12,-10 -14,-30 0,-34 C14,-30 12,-10 0,0 Z', fill=blade, stroke=INK, sw=1.8)],
                           'translate(0 -6) rotate(%s)' % f(a)))
    # grille: rings and spokes over the blades
    for r in (14, 26, 37):
        parts.append(circle(0, -6, r, stroke='#f6c8dc', sw=1.4, extra='stroke-opacity="0.8"'))
    for k in range(8):
        a = math.radians(k * 45)
        parts.append(path('M%s,%s L%s,%s' % (f(6 * math.cos(a)), f(-6 + 6 * math.sin(a)), f(37 * math.cos(a)),
                                             f(-6 + 37 * math.sin(a))), stroke='#f6c8dc', sw=1.2,
                          extra='stroke-opacity="0.8"'))
    parts.append(circle(0, -6, 7, fill=s.vgrad('#ffb0d0', '#c22a78', 'hub'), stroke=INK, sw=2))
    parts.append(ellipse(-16, -40, 16, 5, fill='#ffffff', op=0.4))
    # angry brow-like vents on the housing so it reads as an enemy, not furniture
    parts.append(path('M-30,-48 L-12,-42 M30,-48 L12,-42', stroke=INK, sw=3.4))
    # wind swirls rolling outward
    for k, (cx, cy, a0) in enumerate(((-52, -40, 0), (54, -30, 120), (-50, 26, 240), (52, 30, 60))):
        a = a0 + i * 50
        op = [0.95, 0.75, 0.55][(i + k) % 3]
        parts.append(path(swirl_path(cx, cy, 2, 11, a, 1.1), stroke='#ffffff', sw=3.2,
                          extra='stroke-opacity="%s"' % f(op)))
        parts.append(path(swirl_path(cx, cy, 2, 11, a, 1.1), stroke='#c22a78', sw=1.2,
                          extra='stroke-opacity="%s"' % f(op)))
    s.add(''.join(parts))
    return s


# ---- black hole --------------------------------------------------------------------

def spiral_arm(cx, cy, r0, r1, a0, sweep, w0, w1, n=20):
    """A tapering spiral band as one filled polygon."""
    outer, inner = [], []
    for k in range(n + 1):
        t = k / n
        a = math.radians(a0 + sweep * t)
        r = r0 + (r1 - r0) * t
        w = w0 + (w1 - w0) * t
        outer.append((cx + (r + w / 2) * math.cos(a), cy + (r + w / 2) * math.sin(a)))
        inner.append((cx + (r - w / 2) * math.cos(a), cy + (r - w / 2) * math.sin(a)))
    return pts(outer + list(reversed(inner)))


def black_hole(i):
    s = Svg(130, 130)
    parts = []
    parts.append(circle(0, 0, 62, fill=s.rgrad('#ff5fb0', '#7a1a8a', 'halo', cx=50, cy=50, r=50,
                                                inner_opacity=0.9, outer_opacity=0)))
    parts.append(circle(0, 0, 50, fill=s.rgrad('#2a0838', '#a02a8a', 'disc', cx=50, cy=50, r=50), stroke=INK, sw=SW))
    arm_fill = ['#ff8fd0', '#d84aa8', '#a23ab8', '#ffb0e0']
    for k in range(4):
        a = k * 90 - i * 30
        parts.append(path(spiral_arm(0, 0, 46, 10, a, 250, 12, 2), fill=arm_fill[k], stroke=INK, sw=1.4))
    parts.append(circle(0, 0, 14, fill='#12041a', stroke=INK, sw=2))
    parts.append(circle(0, 0, 17, stroke='#ffd0f0', sw=1.6, extra='stroke-opacity="0.8"'))
    # bits of debris being pulled in
    for k in range(3):
        a = math.radians(k * 120 + i * 25 + 40)
        r = 56 - i * 5
        parts.append(path(rounded_star(r * math.cos(a), r * math.sin(a), 4.5, 2, n=4, rot=i * 20, round_=0.2),
                          fill='#fff3a6', stroke=INK, sw=1))
    s.add(''.join(parts))
    return s


def black_hole_field():
    """The pull zone: a faint ring of inward arrows. Ring radius 190 px (0.95 units); scale to the field's radius."""
    s = Svg(400, 400)
    s.add(circle(0, 0, 196, fill=s.rgrad('#7a1a8a', '#c040a8', 'field', cx=50, cy=50, r=50,
                                          inner_opacity=0.18, outer_opacity=0.04)))
    # the rim as polygons (dashes) rather than a dashed stroke on a circle
    for k in range(36):
        a0, a1 = math.radians(k * 10), math.radians(k * 10 + 6)
        p = [(190 * math.cos(a0), 190 * math.sin(a0)), (190 * math.cos(a1), 190 * math.sin(a1)),
             (184 * math.cos(a1), 184 * math.sin(a1)), (184 * math.cos(a0), 184 * math.sin(a0))]
        s.add(path(pts(p), fill='#e070c0', op=0.5))
    for k in range(8):
        a = k * 45 + 20
        s.add(group([path('M150,-8 L132,0 L150,8', stroke='#e070c0', sw=5, extra='stroke-opacity="0.45"')],
                    'rotate(%s)' % f(a)))
    return s


# ---- the puff an enemy leaves ------------------------------------------------------

def explosion(i):
    """standartEnemyExplosion: a flash, a burst of puffs, then smoke and stars fading."""
    s = Svg(120, 120)
    rnd = random.Random(3)
    parts = []
    if i <= 1:
        k = [0.7, 1.0][i]
        parts.append(path(rounded_star(0, 0, 52 * k, 24 * k, n=8, rot=-90 + i * 22, round_=0.15),
                          fill=s.rgrad('#ffffff', '#ffc23a', 'flash', cx=50, cy=50, r=50), stroke='#b8460c', sw=2.4))
        parts.append(path(rounded_star(0, 0, 28 * k, 14 * k, n=8, rot=-68 + i * 22, round_=0.2), fill='#fffbe0'))
    if i >= 1:
        spread = [0, 22, 32, 40][i]
        op = [1, 0.95, 0.85, 0.45][i]
        rr = [0, 13, 15, 12][i]
        fill = s.vgrad('#ffffff', '#d6d0e6', 'smoke')
        blobs = []
        for k in range(7):
            a = math.radians(k * 360 / 7 + 10)
            blobs.append((spread * math.cos(a), spread * math.sin(a) - (i - 1) * 4, rr * rnd.uniform(0.8, 1.15)))
        for x, y, r in blobs:
            parts.append(circle(x, y, r + 2.4, fill='#7a6a96', op=op))
        for x, y, r in blobs:
            parts.append(circle(x, y, r, fill=fill, op=op))
        if i >= 2:
            for k in range(4):
                a = math.radians(k * 90 + 45 + i * 15)
                r = spread + 8
                parts.append(path(rounded_star(r * math.cos(a), r * math.sin(a), 7, 3, rot=i * 10, round_=0.25),
                                  fill='#fff3a6', stroke='#8a4b00', sw=1.4, op=op))
    s.add(''.join(parts))
    return s


def write_all(root):
    out = root + '/enemies/'
    for n in range(4):
        patrol(n).save(out + 'patrolLeft_%d.svg' % n)
        patrol(n, right=True).save(out + 'patrolRight_%d.svg' % n)
    for n in range(2):
        watcher(n).save(out + 'lookAtPlayer_%d.svg' % n)
        watcher(n, right=False).save(out + 'lookAtPlayerLeft_%d.svg' % n)
    for n in range(3):
        ventilator(n).save(out + 'ventilator_%d.svg' % n)
        black_hole(n).save(out + 'blackHole_%d.svg' % n)
    black_hole_field().save(out + 'blackHoleField.svg')
    for n in range(4):
        explosion(n).save(out + 'standartEnemyExplosion_%d.svg' % n)
