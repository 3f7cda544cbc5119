"""Hats and companions for the closet: each skin has the five pictures the
hat overlay picks by Zupi's clip (walk, idle, fire, fireLeft, fart) plus a
closet icon.

Every picture is Zupi's 140 px wide frame made taller (140x220, so tall
hats fit above his head) with his pivot at the centre, already placed, tilted and squashed like his head in that clip, so
the overlay can sit at offset (0, 0) in every clip (the fart clip requires
(0, 0) anyway). walk faces left like vizirVivurAnda; mirror it for the
right-facing walk, as the overlay does.
"""
import math
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
import zupi
from world import sparkle

OUT = zupi.OUT          # the same ink as Zupi, so hat and dog read as one figure
SW = 2.6
HEAD_TOP = -45          # top of his head ellipse (the tuft reaches -52)


def head_transform(p, hx=0.0):
    """Transform taking hat coordinates (origin at the head top) to the frame, as zupi.zupi() moves his head."""
    t = 'translate(0 %s)' % f(p['dy'])
    if p['sx'] != 1 or p['sy'] != 1:
        t += ' translate(0 %s) scale(%s %s) translate(0 %s)' % (f(zupi.FEET_Y), f(p['sx']), f(p['sy']), f(-zupi.FEET_Y))
    if p['tilt']:
        t += ' rotate(%s 0 10)' % f(p['tilt'])
    t += ' translate(%s %s)' % (f(hx), f(HEAD_TOP))
    return t


def clip_poses():
    """One representative pose per hat picture, and which way the face points (-1 left, 0 front)."""
    walk = dict(zupi.walk_left()[1])
    walk['dy'] = -1.5                      # between the two bob heights, so no frame floats off
    fire_l = dict(zupi.shoot_left()[1])
    fire_l['tilt'] = -2                    # the throw frames swing 4, -6, -3: sit on their middle
    fire_l['sx'] = fire_l['sy'] = 1
    fire = dict(zupi.idle()[0])
    fire['tilt'] = 1                       # shared by the right throw (tilts -4..6) and the upward throw (0)
    return {
        'walk': (walk, -1),
        'idle': (zupi.idle()[0], 0),
        'fire': (fire, 0),
        'fireLeft': (fire_l, -1),
        'fart': (zupi.pose(sit=True, dy=-8, sy=0.97), 0),   # as the first fart frame places him
    }


# ---- hats, drawn with the origin at the top of his head, facing: -1 left, 0 front ----

def cap(s, facing):
    parts = []
    dome = s.vgrad('#5fb4ff', '#1f6fc8', 'capdome')
    if facing == 0:
        parts.append(path('M-27,4 C-27,-16 -14,-22 0,-22 C14,-22 27,-16 27,4 Z', fill=dome, stroke=OUT, sw=SW))
        parts.append(path('M-24,4 C-14,14 14,14 24,4 C14,8 -14,8 -24,4 Z', fill=s.vgrad('#3a8ae0', '#14509a', 'capbill'),
                          stroke=OUT, sw=SW))
    else:
        parts.append(path('M-26,4 C-26,-16 -12,-22 2,-22 C16,-22 27,-14 27,4 Z', fill=dome, stroke=OUT, sw=SW))
        parts.append(path('M-24,2 C-34,2 -44,4 -46,8 C-40,10 -30,9 -22,6 Z', fill=s.vgrad('#3a8ae0', '#14509a', 'capbill'),
                          stroke=OUT, sw=SW))
    parts.append(path('M0,-22 L0,3 M-13,-18 C-16,-10 -16,-2 -14,3 M13,-18 C16,-10 16,-2 14,3', stroke='#17589e', sw=1.4))
    parts.append(circle(0, -22, 3.2, fill='#ffd24a', stroke=OUT, sw=1.6))
    parts.append(path(rounded_star(-7 if facing else 0, -8, 6, 2.6, round_=0.2), fill='#ffd24a', stroke=OUT, sw=1.2))
    parts.append(ellipse(-10, -15, 7, 3, fill='#ffffff', op=0.4))
    return parts


def party_hat(s, facing):
    lean = -6 if facing else 0
    tip = (lean, -46)
    parts = [path('M-20,4 L%s,%s L20,4 Q0,9 -20,4 Z' % (f(tip[0]), f(tip[1])),
                  fill=s.vgrad('#6ff0d0', '#1fa890', 'cone'), stroke=OUT, sw=SW)]
    # yellow bands and dots wrapping the cone
    for t, w in ((0.35, 4), (0.68, 4)):
        y = 4 + (tip[1] - 4) * t
        half = 20 * (1 - t)
        xc = lean * t
        parts.append(path('M%s,%s Q%s,%s %s,%s' % (f(xc - half), f(y), f(xc), f(y + 3), f(xc + half), f(y)),
                          stroke='#ffd24a', sw=w))
    for x, y in ((-9, -4), (7, -10), (-2, -22), (4, -31)):
        parts.append(circle(x + lean * (-y / 46), y, 2.2, fill='#ff8a3a'))
    parts.append(path('M-20,4 L%s,%s L20,4' % (f(tip[0]), f(tip[1])), stroke=OUT, sw=SW))
    # pompom
    for a in range(0, 360, 45):
        r = math.radians(a)
        parts.append(path('M%s,%s L%s,%s' % (f(tip[0]), f(tip[1]), f(tip[0] + 8 * math.cos(r)), f(tip[1] + 8 * math.sin(r))),
                          stroke='#ff8a3a', sw=3))
    parts.append(circle(tip[0], tip[1], 5, fill=s.vgrad('#ffd080', '#ff7a2a', 'pom'), stroke=OUT, sw=1.6))
    parts.append(path('M-10,-4 L%s,%s' % (f(lean * 0.6 - 3), f(-30)), stroke='#ffffff', sw=2.4, extra='stroke-opacity="0.5"'))
    # elastic under the chin is implied; a tiny rim so it sits on the head
    return parts


def crown(s, facing):
    gold = s.vgrad('#fff39a', '#e0a020', 'gold')
    d = ('M-24,6 L-24,-8 L-27,-24 L-14,-12 L-8,-28 L0,-14 L8,-28 L14,-12 L27,-24 L24,-8 L24,6 Q0,10 -24,6 Z')
    parts = [path(d, fill=gold, stroke=OUT, sw=SW)]
    # round knobs on the points: regal, not spiky
    for x, y in ((-27, -24), (-8, -28), (8, -28), (27, -24)):
        parts.append(circle(x, y, 3.6, fill='#fffbe0', stroke=OUT, sw=1.6))
    parts.append(path('M-24,-2 Q0,2 24,-2', stroke='#c07a10', sw=1.6))
    for x, c in ((-13, '#46d6ff'), (0, '#ff5a6a'), (13, '#6fe06a')):
        parts.append(ellipse(x, 1, 4, 3.4, fill=c, stroke=OUT, sw=1.4))
        parts.append(circle(x - 1.2, 0, 1.1, fill='#ffffff'))
    parts.append(path('M-18,-8 L-20,-18', stroke='#ffffff', sw=2.4, extra='stroke-opacity="0.7"'))
    if facing:
        parts = [group(parts, 'skewX(-6) scale(0.95 1)')]
    return parts


def beanie(s, facing):
    wool = s.vgrad('#9be06a', '#3f9a3a', 'wool')
    parts = [path('M-27,2 C-28,-20 -14,-28 0,-28 C14,-28 28,-20 27,2 Z', fill=wool, stroke=OUT, sw=SW)]
    # knit ribs on the crown
    for x in (-16, -8, 0, 8, 16):
        parts.append(path('M%s,-1 C%s,-12 %s,-20 %s,-25' % (f(x), f(x * 0.95), f(x * 0.8), f(x * 0.55)),
                          stroke='#2f7a2c', sw=1.3))
    # folded band
    parts.append(rect(-29, -4, 58, 12, rx=5, fill=s.vgrad('#ffe27a', '#e0a020', 'band'), stroke=OUT, sw=SW))
    for x in range(-24, 26, 6):
        parts.append(path('M%s,-2 L%s,6' % (f(x), f(x)), stroke='#c07a10', sw=1.2))
    # pompom, a bit to the back when he faces left
    px = 4 if facing else 0
    parts.append(circle(px, -31, 8, fill=s.vgrad('#ffffff', '#dcdcec', 'pom'), stroke=OUT, sw=SW * 0.8))
    parts.append(circle(px - 2.5, -34, 2.5, fill='#ffffff'))
    parts.append(ellipse(-11, -17, 7, 3, fill='#ffffff', op=0.35))
    return parts


HATS = {'cap': cap, 'partyHat': party_hat, 'crown': crown, 'beanie': beanie}


# ---- companions: small friends drawn around Zupi -----------------------------------

def chick(s, facing, flap=0):
    """A round yellow chick perched on his head; facing -1 looks left, 0 looks at the viewer."""
    parts = []
    body = s.vgrad('#fff59a', '#ffc21a', 'chick')
    for x in (-5, 5):
        parts.append(path('M%s,4 l-2,4 M%s,4 l2,4' % (f(x), f(x)), stroke='#e0801a', sw=2))
    parts.append(ellipse(0, -6, 14, 12, fill=body, stroke=OUT, sw=SW))
    for side in ((1,) if facing else (-1, 1)):
        parts.append(path('M%s,-8 C%s,%s %s,%s %s,-2 Z' % (f(side * 10), f(side * 18), f(-12 - flap), f(side * 20),
                                                           f(-6 - flap), f(side * 12)),
                          fill='#ffd84a', stroke=OUT, sw=1.8))
    parts.append(path('M-2,-18 C-4,-24 2,-24 0,-17', fill=body, stroke=OUT, sw=1.6))
    if facing:
        eyes, beak = (-6,), 'M-10,-8 L-18,-5 L-10,-2 Z'
    else:
        eyes, beak = (-5, 5), 'M-3.5,-5 L0,-1 L3.5,-5 Z'
    for x in eyes:
        parts.append(circle(x, -9, 2.4, fill='#2a180d'))
        parts.append(circle(x - 0.8, -10, 0.8, fill='#ffffff'))
    parts.append(path(beak, fill='#ff8a3a', stroke=OUT, sw=1.4))
    for x in ((-9,) if facing else (-9, 9)):
        parts.append(ellipse(x, -3, 3, 1.8, fill='#ff8aa0', op=0.5))
    return group(parts, 'translate(0 -4)')


def butterfly(s, phase):
    """A little cyan butterfly fluttering by his ear (drawn beside the head, not on it)."""
    k = [1.0, 0.55][phase % 2]
    wing = s.vgrad('#b6f6ff', '#2fb8e0', 'bfly')
    parts = []
    for side in (-1, 1):
        parts.append(group([ellipse(side * 8, -5, 8, 7, fill=wing, stroke=OUT, sw=1.8),
                            ellipse(side * 6, 5, 5.5, 5, fill=wing, stroke=OUT, sw=1.6),
                            circle(side * 9, -6, 2, fill='#ffffff', op=0.8)], 'scale(%s 1)' % f(k)))
    parts.append(ellipse(0, 0, 2.4, 8, fill='#3a2a5a', stroke=OUT, sw=1))
    parts.append(path('M-1,-7 C-3,-12 -5,-13 -7,-13 M1,-7 C3,-12 5,-13 7,-13', stroke=OUT, sw=1.2))
    return parts


def companion_picture(kind, clip, p, facing):
    s = Svg(140, 220)
    if kind == 'chick':
        s.add(group([chick(s, facing, flap=4 if clip in ('fire', 'fireLeft', 'fart') else 0)],
                    head_transform(p, hx=-2 if facing else 0)))
    else:
        # it hovers up by his far ear, beside the head, keeping clear of the throwing paw
        x = {'walk': 34, 'idle': 40, 'fire': -40, 'fireLeft': 40, 'fart': 42}[clip]
        y = {'walk': -44, 'idle': -48, 'fire': -50, 'fireLeft': -50, 'fart': -52}[clip]
        s.add(group(butterfly(s, 0 if clip in ('idle', 'fart') else 1),
                    'translate(%s %s) rotate(%s)' % (f(x), f(y), f(-15 if x > 0 else 15))))
    return s


def hat_picture(draw, p, facing):
    s = Svg(140, 220)
    hx = -3 if facing else 0
    s.add(group(draw(s, facing), head_transform(p, hx)))
    return s


def icon(draw=None, comp=None):
    """Closet entry picture: the hat (or companion) alone, big, on a soft spot. 96x96."""
    s = Svg(96, 96)
    s.add(circle(0, 6, 40, fill=s.rgrad('#ffffff', '#ffe9b0', 'spot', cx=50, cy=50, r=50, inner_opacity=0.9,
                                         outer_opacity=0)))
    if draw:
        k, dy = (1.1, 34) if draw is party_hat else (1.45, 20)
        s.add(group(draw(s, 0), 'translate(0 %s) scale(%s)' % (f(dy), f(k))))
    elif comp == 'chick':
        s.add(group([chick(s, 0)], 'translate(0 24) scale(2.4)'))
    else:
        s.add(group(butterfly(s, 0), 'translate(0 2) scale(2.4)'))
    s.add(sparkle(30, -28, 7))
    return s


def write_all(root):
    out = root + '/hats/'
    poses = clip_poses()
    for name, draw in HATS.items():
        for clip, (p, facing) in poses.items():
            hat_picture(draw, p, facing).save(out + '%s_%s.svg' % (name, clip))
        icon(draw).save(out + '%s_icon.svg' % name)
    for kind in ('chick', 'butterfly'):
        for clip, (p, facing) in poses.items():
            companion_picture(kind, clip, p, facing).save(out + 'compa_%s_%s.svg' % (kind, clip))
        icon(comp=kind).save(out + 'compa_%s_icon.svg' % kind)
