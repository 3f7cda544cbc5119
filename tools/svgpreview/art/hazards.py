"""Special hazards: the bath tub that swallows the hero (idle, attack and
splash frames), the venom overlay pieces laid over the screen, and the bomb
with its explosion.

Same warning family as the enemies (red-purple fills, plum outline); the
tub's cue is its teeth, the venom's its drips and skull, the bomb's its
burst points.
"""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
from world import pts
from enemies import INK, BODY_TOP, BODY_BOT, SW

WATER_TOP, WATER_BOT = '#d9f4ff', '#8fc8ee'


# ---- bath tub -------------------------------------------------------------------

TUB_BOX = (200, 150)
RIM_Y = -14     # top of the rim: the hero is caught when he lands on it from above


def foam(s, cx, y, w, k, seed, high=0):
    rnd = random.Random(seed)
    parts = []
    n = 9
    for j in range(n):
        x = cx - w / 2 + w * (j + 0.5) / n
        r = rnd.uniform(9, 14) * (1 + 0.08 * math.sin(k * 2.1 + j))
        yy = y - rnd.uniform(0, 6) - high * (1 - abs(j - n / 2) / n * 1.6)
        parts.append((x, yy, r))
    out = [circle(x, yy, r + 2.2, fill='#7aa8c8') for x, yy, r in parts]
    fill = s.vgrad('#ffffff', WATER_TOP, 'foam')
    out += [circle(x, yy, r, fill=fill) for x, yy, r in parts]
    out += [circle(x - r * 0.35, yy - r * 0.35, r * 0.25, fill='#ffffff') for x, yy, r in parts[::2]]
    return out


def tub(kind, i):
    """kind: 'idle' (bubbles bob, eyes watch), 'attack' (jaws open, foam surges)."""
    s = Svg(*TUB_BOX)
    parts = []
    attack = kind == 'attack'
    # claw feet
    for side in (-1, 1):
        parts.append(path('M%s,44 C%s,56 %s,62 %s,64 L%s,64 C%s,58 %s,52 %s,44 Z'
                          % (f(side * 62), f(side * 64), f(side * 70), f(side * 76), f(side * 60), f(side * 58),
                             f(side * 54), f(side * 52)),
                          fill=s.vgrad('#ffe27a', '#d8962a', 'claw'), stroke=INK, sw=2.2))
    # foam behind the rim, higher on attack
    parts.extend(foam(s, 0, RIM_Y + 2, 150, i, 5 + i, high=(26 + i * 8) if attack else 0))
    # the tub body: enamel in the warning colour
    body = ('M-92,%s L92,%s C92,%s 80,50 40,52 L-40,52 C-80,50 -92,%s -92,%s Z'
            % (f(RIM_Y + 8), f(RIM_Y + 8), f(RIM_Y + 30), f(RIM_Y + 30), f(RIM_Y + 8)))
    parts.append(path(body, fill=s.vgrad(BODY_TOP, BODY_BOT, 'tub'), stroke=INK, sw=SW * 1.1))
    parts.append(rect(-98, RIM_Y, 196, 12, rx=6, fill=s.vgrad('#fff0f6', '#e8a6c8', 'rim'), stroke=INK, sw=SW))
    parts.append(rect(-88, RIM_Y + 2, 150, 3, rx=1.5, fill='#ffffff', op=0.8))
    parts.append(ellipse(-48, RIM_Y + 22, 26, 5, fill='#ffffff', op=0.35))
    # face on the front
    ey = RIM_Y + 26
    look = [(-2, 0), (2, 0)][i % 2] if not attack else (0, 1)
    for side in (-1, 1):
        ex = side * 26
        if attack:
            parts.append(path('M%s,%s Q%s,%s %s,%s' % (f(ex - 10), f(ey + 2), f(ex), f(ey - 8), f(ex + 10), f(ey + 2)),
                              stroke=INK, sw=SW * 1.2))
        else:
            parts.append(ellipse(ex, ey, 9, 10, fill='#ffffff', stroke=INK, sw=2.2))
            parts.append(circle(ex + look[0], ey + 1 + look[1], 5, fill='#2a0c24'))
            parts.append(circle(ex + look[0] - 1.6, ey - 1.4, 1.6, fill='#ffffff'))
        parts.append(path('M%s,%s L%s,%s' % (f(ex - side * 12), f(ey - 14), f(ex + side * 10), f(ey - 9)),
                          stroke=INK, sw=SW * 1.2))
    my = ey + 18
    if attack:
        gap = [9, 13][i % 2]
        parts.append(path('M-34,%s Q0,%s 34,%s Q0,%s -34,%s Z' % (f(my - 2), f(my + gap * 1.8), f(my - 2),
                                                                   f(my + 2), f(my - 2)),
                          fill='#5a0c30', stroke=INK, sw=2.2))
        for k in range(6):
            x = -26 + k * 10.4
            parts.append(path(pts([(x - 4, my - 0.6), (x, my + 6), (x + 4, my - 0.6)]), fill='#ffffff', stroke=INK, sw=1))
    else:
        parts.append(path('M-22,%s Q0,%s 22,%s' % (f(my), f(my + 7), f(my)), stroke=INK, sw=SW))
        for x in (-12, 8):
            parts.append(path(pts([(x, my + 2.4), (x + 2.4, my + 7.5), (x + 4.8, my + 3.2)]), fill='#ffffff', stroke=INK, sw=1))
    # bubbles drifting up off the foam
    rnd = random.Random(11)
    for k in range(4):
        bx = rnd.uniform(-70, 70)
        by = RIM_Y - 22 - ((rnd.uniform(0, 30) + i * 12) % 34)
        parts.append(circle(bx, by, rnd.uniform(3, 5.5), fill='#ffffff', op=0.4, stroke='#7aa8c8', sw=1.4))
    s.add(''.join(parts))
    return s


def splash(i):
    """Water thrown up when the tub swallows the hero; shown over the tub's rim."""
    s = Svg(220, 160)
    rnd = random.Random(7)
    parts = []
    t = [0.35, 0.7, 1.0][i]
    op = [1, 0.9, 0.6][i]
    fill = s.vgrad('#e8f8ff', '#3f9ee0', 'drop')
    for k in range(11):
        a = math.radians(-90 + (k - 5) * 15 + rnd.uniform(-5, 5))
        dist = (40 + rnd.uniform(0, 50)) * t
        x, y = dist * math.cos(a) * 1.3, 40 + dist * math.sin(a) * 1.2 + (t * t) * 20
        r = rnd.uniform(5, 9) * (1.15 - 0.35 * t)
        ang = math.degrees(a) - 90      # round head leading, tail trailing
        parts.append(group([path('M0,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s 0,%s Z'
                                 % (f(-r * 2), f(r), f(-r * 0.3), f(r), f(r), f(r), f(-r), f(r), f(-r * 0.3), f(-r),
                                    f(-r * 2)), fill=fill, stroke='#1f4f86', sw=1.8, op=op,
                                 extra='stroke-opacity="%s"' % f(op))],
                           'translate(%s %s) rotate(%s)' % (f(x), f(y), f(ang))))
    # a wave of water over the rim, its crests rounded so it never reads as spikes
    h0 = 26 * (1.2 - t * 0.5)
    d = 'M-76,62 L-76,56'
    for k in range(7):
        x = -76 + k * 152 / 7
        h = h0 * (0.6 + 0.4 * ((k + i) % 2))
        d += ' C%s,%s %s,%s %s,%s' % (f(x + 4), f(56 - h), f(x + 152 / 7 - 4), f(56 - h), f(x + 152 / 7), f(56))
    d += ' L76,62 Z'
    parts.append(path(d, fill=fill, stroke='#1f4f86', sw=2, op=op * 0.95))
    for k in range(7):
        x = -76 + (k + 0.5) * 152 / 7
        h = h0 * (0.6 + 0.4 * ((k + i) % 2))
        parts.append(circle(x, 56 - h * 0.75 - 8 * t, 3.4, fill=fill, stroke='#1f4f86', sw=1.4, op=op))
    s.add(''.join(parts))
    return s


# ---- venom overlay ---------------------------------------------------------------

VENOM_GREEN = '#6fd13a'
VENOM_PURPLE = '#5a1a6e'


def venom_centre():
    """The piece round the hero: clear middle, a wobbly green rim with drips reaching in, and dark ooze out
    to the edges of a 1200x1200 square (6 units), so it still covers the screen while it spins."""
    s = Svg(1200, 1200)
    s.add(circle(0, 0, 262, fill=s.rgrad(VENOM_PURPLE, '#1a0624', 'vig', cx=50, cy=50, r=50,
                                          inner_opacity=0, outer_opacity=0.8)))
    ring = []
    for k in range(73):
        a = math.radians(k * 5)
        r = 250 + 8 * math.sin(k * 1.7)
        ring.append((r * math.cos(a), r * math.sin(a)))
    square = [(600, 0), (600, -600), (-600, -600), (-600, 600), (600, 600), (600, 0)]
    rnd = random.Random(2)
    # drips first, their roots hidden under the ooze
    for k in range(14):
        ang = k * 360 / 14 + rnd.uniform(-6, 6)
        ln, w = rnd.uniform(40, 80), rnd.uniform(7, 10)
        top = -262
        dd = 'M%s,%s' % (f(w * 1.8), f(top)) + drip(0, top, ln, w)[len(' L%s,%s' % (f(w * 1.8), f(top))):] + ' Z'
        col = VENOM_GREEN if k % 2 == 0 else '#b04ad0'
        s.add(group([path(dd, fill=col, stroke='#2a0a36', sw=2, op=0.9)], 'rotate(%s)' % f(ang + 90)))
    s.add(path(pts(ring + square), fill='#2a0a36', op=0.9))
    s.add(path(pts(ring), stroke=VENOM_GREEN, sw=6, extra='stroke-opacity="0.85"'))
    for k in range(10):
        a = math.radians(rnd.uniform(0, 360))
        r = rnd.uniform(290, 420)
        s.add(circle(r * math.cos(a), r * math.sin(a), rnd.uniform(6, 14), fill=VENOM_GREEN, op=0.45))
    return s


def drip(mid, top, ln, w):
    """Path piece of one hanging drip, right to left: a narrow neck ending in a round drop."""
    tip = top + ln
    return (' L%s,%s C%s,%s %s,%s %s,%s A%s,%s 0 0 1 %s,%s C%s,%s %s,%s %s,%s' % (
        f(mid + w * 1.8), f(top), f(mid + w * 0.5), f(top + ln * 0.3), f(mid + w), f(tip - w * 2), f(mid + w), f(tip - w),
        f(w), f(w), f(mid - w), f(tip - w), f(mid - w), f(tip - w * 2), f(mid - w * 0.5), f(top + ln * 0.3),
        f(mid - w * 1.8), f(top)))


def venom_edge():
    """A strip of ooze for a screen edge, drips hanging down: 600x180 (3 x 0.9 units); rotate for the other edges."""
    s = Svg(600, 180)
    rnd = random.Random(9)
    top = -45
    d = 'M-300,-90 L300,-90 L300,%s' % f(top)
    x = 300
    while x > -290:
        nx = max(-300, x - rnd.uniform(36, 64))
        mid = (x + nx) / 2
        if rnd.random() < 0.6:
            d += drip(mid, top + rnd.uniform(-4, 4), rnd.uniform(35, 120), rnd.uniform(6, 10))
        d += ' Q%s,%s %s,%s' % (f((mid + nx) / 2), f(top + 8), f(nx), f(top))
        x = nx
    d += ' L-300,%s Z' % f(top)
    s.add(path(d, fill=s.vgrad('#3a0e4a', '#6a2a8a', 'ooze'), op=0.92))
    s.add(path(d, stroke=VENOM_GREEN, sw=5, extra='stroke-opacity="0.85"'))
    for _ in range(6):
        s.add(circle(rnd.uniform(-280, 280), rnd.uniform(-80, -60), rnd.uniform(4, 9), fill=VENOM_GREEN, op=0.6))
    return s


def venom_corner():
    """A splat for a screen corner (top-left as drawn): 240x240, mirror for the others."""
    s = Svg(240, 240)
    d = 'M-120,-120 L40,-120'
    # a lumpy quarter-round edge from the top to the left side, with two drips off it
    n = 6
    prev = (40, -120)
    for k in range(1, n + 1):
        a = math.radians(90 * k / n)
        r = 160
        p = (-120 + r * math.cos(a), -120 + r * math.sin(a))
        am = math.radians(90 * (k - 0.5) / n)
        c = (-120 + (r + 22) * math.cos(am), -120 + (r + 22) * math.sin(am))
        d += ' Q%s,%s %s,%s' % (f(c[0]), f(c[1]), f(p[0]), f(p[1]))
        prev = p
    d += ' Z'
    # drips first, their roots hidden under the splat
    for x, top, ln, w in ((-30, -10, 74, 8), (6, -56, 76, 7)):
        dd = 'M%s,%s' % (f(x + w * 1.8), f(top)) + drip(x, top, ln, w)[len(' L%s,%s' % (f(x + w * 1.8), f(top))):] + ' Z'
        s.add(path(dd, fill='#5a2278', stroke=VENOM_GREEN, sw=4, op=0.92, extra='stroke-opacity="0.85"'))
    s.add(path(d, fill=s.vgrad('#3a0e4a', '#6a2a8a', 'ooze')))
    s.add(path(d, stroke=VENOM_GREEN, sw=5, extra='stroke-opacity="0.85"'))
    for x, y, r in ((-60, -70, 10), (-90, -30, 7), (-30, -95, 6)):
        s.add(circle(x, y, r, fill=VENOM_GREEN, op=0.6))
    return s


# ---- bomb ------------------------------------------------------------------------

def bomb(i):
    """A round bomb with a warning band; the spark on the fuse flickers between two shapes (i None: unlit)."""
    s = Svg(90, 100)
    parts = []
    parts.append(path('M8,-26 C12,-36 20,-40 26,-36', stroke='#7a5a3a', sw=4))
    parts.append(rect(-9, -30, 18, 10, rx=3, fill=s.vgrad('#9aa3b8', '#4a5068', 'cap'), stroke=INK, sw=2))
    parts.append(circle(0, 6, 30, fill=s.rgrad('#6a4a8a', '#1e1030', 'bomb', cx=38, cy=30, r=70), stroke=INK, sw=SW))
    parts.append(path('M-29,4 C-14,12 14,12 29,4 L28,12 C14,20 -14,20 -28,12 Z', fill=s.vgrad(BODY_TOP, BODY_BOT, 'band'),
                      stroke=INK, sw=1.8))
    parts.append(ellipse(-12, -8, 8, 5, fill='#ffffff', op=0.45, extra='transform="rotate(-30 -12 -8)"'))
    if i is None:
        # unlit: the fuse ends in a charred tip
        parts.append(circle(26, -36, 2.4, fill='#3a2a2a'))
        s.add(''.join(parts))
        return s
    # spark
    sx, sy = 27, -37
    k = [1.0, 0.7][i]
    parts.append(path(rounded_star(sx, sy, 12 * k, 5 * k, n=[6, 5][i], rot=i * 20, round_=0.2),
                      fill=s.rgrad('#ffffff', '#ffb020', 'spark', cx=50, cy=50, r=50), stroke='#b8460c', sw=1.4))
    for a in ([30, 150, 260] if i == 0 else [80, 200, 320]):
        r = 15 + 3 * i
        parts.append(circle(sx + r * math.cos(math.radians(a)), sy + r * math.sin(math.radians(a)), 1.8, fill='#ffd040'))
    s.add(''.join(parts))
    return s


def bomb_explosion(i):
    s = Svg(200, 200)
    k = [0.6, 1.0, 1.15][i]
    op = [1, 0.95, 0.55][i]
    parts = [path(rounded_star(0, 0, 92 * k, 50 * k, n=10, rot=-90 + i * 9, round_=0.12),
                  fill=s.rgrad('#ffd84a', '#e0306f', 'boomout', cx=50, cy=50, r=50), stroke=INK, sw=3, op=op,
                  extra='stroke-opacity="%s"' % f(op)),
             path(rounded_star(0, 0, 60 * k, 32 * k, n=10, rot=-72 + i * 9, round_=0.15),
                  fill=s.rgrad('#ffffff', '#ffc23a', 'boomin', cx=50, cy=50, r=50), op=op)]
    if i >= 1:
        rnd = random.Random(6)
        for j in range(8):
            a = math.radians(j * 45 + 20)
            r = 70 * k
            parts.append(circle(r * math.cos(a), r * math.sin(a), rnd.uniform(8, 14) * (2 - k * 0.8),
                                fill='#4a3a5a', op=0.6 * op))
    s.add(''.join(parts))
    return s


def write_all(root):
    out = root + '/hazards/'
    for n in range(2):
        tub('idle', n).save(out + 'bathTubIdle_%d.svg' % n)
        tub('attack', n).save(out + 'bathTubAttack_%d.svg' % n)
    for n in range(3):
        splash(n).save(out + 'bathTubSplash_%d.svg' % n)
    venom_centre().save(out + 'venomOverlay_centre.svg')
    venom_edge().save(out + 'venomOverlay_edge.svg')
    venom_corner().save(out + 'venomOverlay_corner.svg')
    for n in range(2):
        bomb(n).save(out + 'bomb_%d.svg' % n)
    bomb(None).save(out + 'bomb_unlit.svg')
    for n in range(3):
        bomb_explosion(n).save(out + 'bombExplosion_%d.svg' % n)
