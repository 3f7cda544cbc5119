"""Main menu scenery: the sky-and-hills backdrop, the mosquito that buzzes
across it (two wing frames) and the menu's drifting cloud."""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f
import backgrounds

W, H = backgrounds.VIEW_W, backgrounds.VIEW_H


def hill(s, y_base, amp, phase, col_top, col_bot, line, seed):
    rnd = random.Random(seed)
    d = 'M%s,%s' % (f(-W / 2 - 10), f(H / 2 + 10))
    n = 6
    xs = [-W / 2 - 10 + i * (W + 20) / n for i in range(n + 1)]
    ys = [y_base - amp * (0.5 + 0.5 * math.sin(phase + i * 1.3)) + rnd.uniform(-10, 10) for i in range(n + 1)]
    d += ' L%s,%s' % (f(xs[0]), f(ys[0]))
    for i in range(n):
        mx = (xs[i] + xs[i + 1]) / 2
        d += ' C%s,%s %s,%s %s,%s' % (f(mx), f(ys[i]), f(mx), f(ys[i + 1]), f(xs[i + 1]), f(ys[i + 1]))
    d += ' L%s,%s Z' % (f(W / 2 + 10), f(H / 2 + 10))
    return path(d, fill=s.vgrad(col_top, col_bot, 'hill'), stroke=line, sw=3), list(zip(xs, ys))


def menu_background():
    s = Svg(W, H)
    s.add(rect(-W / 2, -H / 2, W, H, fill=s.stops_grad([(0, '#5fb4f0'), (60, '#a6dcff'), (100, '#e6f7ff')], 'sky')))
    # sun with soft rays, top right
    sx, sy = 170, -360
    for i in range(12):
        a = math.radians(i * 30 + 8)
        s.add(path('M%s,%s L%s,%s L%s,%s Z' % (
            f(sx + 60 * math.cos(a - 0.08)), f(sy + 60 * math.sin(a - 0.08)),
            f(sx + 130 * math.cos(a)), f(sy + 130 * math.sin(a)),
            f(sx + 60 * math.cos(a + 0.08)), f(sy + 60 * math.sin(a + 0.08))), fill='#fff6c0', op=0.45))
    s.add(circle(sx, sy, 62, fill='#fff2a0', op=0.5))
    s.add(circle(sx, sy, 50, fill=s.vgrad('#fffbe0', '#ffd95a', 'sun'), stroke='#f0b43a', sw=3))
    # far hills, blue-green, then mid and near hills brighter
    far, _ = hill(s, 160, 90, 0.4, '#9ccfb6', '#7fb8a4', '#6a9e8c', 1)
    mid, _ = hill(s, 250, 80, 2.1, '#8ed26a', '#5fae4a', '#4a8a3a', 2)
    near, top = hill(s, 360, 60, 4.0, '#a8e36c', '#6cbf45', '#3f7e2e', 3)
    s.add(far)
    # little trees on the far hill ridge
    for x, y, k in ((-200, 110, 0.7), (-150, 100, 0.6), (120, 120, 0.65), (230, 95, 0.75)):
        s.add(rect(x - 3 * k, y, 6 * k, 26 * k, fill='#6a8a6e'))
        s.add(circle(x, y, 18 * k, fill='#6fa88a', stroke='#5a8e74', sw=2))
    s.add(mid)
    s.add(near)
    # flowers dotted on the near hill
    rnd = random.Random(8)
    for _ in range(26):
        x = rnd.uniform(-W / 2 + 10, W / 2 - 10)
        y = rnd.uniform(380, H / 2 - 20)
        c = rnd.choice(('#ffffff', '#ffe066', '#ff9ac0'))
        for j in range(5):
            a = math.radians(j * 72)
            s.add(circle(x + 4 * math.cos(a), y + 4 * math.sin(a), 3.2, fill=c))
        s.add(circle(x, y, 2.4, fill='#ffb020'))
    # grass tufts
    for _ in range(18):
        x = rnd.uniform(-W / 2, W / 2)
        y = rnd.uniform(400, H / 2 - 10)
        s.add(path('M%s,%s l-4,-12 M%s,%s l0,-15 M%s,%s l5,-11' % (f(x), f(y), f(x + 3), f(y), f(x + 6), f(y)),
                   stroke='#4f9a36', sw=2.4))
    return s


def mosquito(frame):
    """A comic mosquito: striped body, long nose, big eyes, wings flapping between frames."""
    s = Svg(80, 64)
    ink = '#3a2f4a'
    wing = s.vgrad('#ffffff', '#cfe6ff', 'wing')
    up = frame == 0
    for side, dx in ((-1, -2), (1, 8)):
        rot = -35 if up else 15
        s.add(group([ellipse(0, -12, 8, 15, fill=wing, op=0.75, stroke='#8aa8c8', sw=1.6)],
                    'translate(%s -4) rotate(%s)' % (f(dx), f(rot * side if side < 0 else rot * 0.6))))
    # legs
    for x in (-4, 3, 10):
        s.add(path('M%s,8 l-4,10 l-3,4' % f(x), stroke=ink, sw=1.6))
    # abdomen with stripes
    s.add(ellipse(18, 4, 16, 8, fill=s.vgrad('#b9a3d4', '#7a62a0', 'abd'), stroke=ink, sw=2,
                  extra='transform="rotate(18 18 4)"'))
    for x in (12, 18, 24):
        s.add(path('M%s,%s l3,%s' % (f(x), f(-3 + (x - 12) * 0.3), f(12)), stroke='#5a4680', sw=2))
    # thorax and head
    s.add(ellipse(2, 2, 9, 8, fill=s.vgrad('#b9a3d4', '#7a62a0', 'th'), stroke=ink, sw=2))
    s.add(circle(-12, -2, 10, fill=s.vgrad('#c8b6e0', '#8a72b0', 'head'), stroke=ink, sw=2))
    # long nose
    s.add(path('M-21,2 L-36,10', stroke=ink, sw=2.4))
    # big eyes
    s.add(ellipse(-16, -5, 5, 6, fill='#ffffff', stroke=ink, sw=1.6))
    s.add(ellipse(-8, -6, 4.5, 5.5, fill='#ffffff', stroke=ink, sw=1.6))
    s.add(circle(-17, -4, 2.4, fill='#1a1424'))
    s.add(circle(-9, -5, 2.2, fill='#1a1424'))
    s.add(circle(-17.8, -5, 0.9, fill='#ffffff'))
    return s


def write_all(root):
    out = root + '/menu/'
    menu_background().save(out + 'menu_background.svg')
    for i in range(2):
        mosquito(i).save(out + 'mosquito_%d.svg' % i)
    puffs = [(-60, 10, 24), (-26, -8, 34), (14, -14, 38), (52, 0, 28), (80, 14, 18), (-4, 16, 28)]
    backgrounds.cloud_shape(puffs, 210, 100, line='#b9cfe2').save(out + 'menu_cloud.svg')
