"""Hats and companions for the closet, one per skin of the backend catalog
(hat.corona, hat.chef, hat.mago, hat.pirata, hat.vaquero, hat.bombero, compa.gato,
compa.loro, compa.pulpo; files are named by the item class's second part).
Each skin has the five pictures the hat overlay picks by Zupi's clip (walk,
idle, fire, fireLeft, fart) plus a closet icon.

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

def corona(s, facing):
    """Hat.corona: a gold crown with round knobs on its points (regal, not spiky) and three gems."""
    gold = s.vgrad('#fff39a', '#e0a020', 'gold')
    d = ('M-24,6 L-24,-8 L-27,-24 L-14,-12 L-8,-28 L0,-14 L8,-28 L14,-12 L27,-24 L24,-8 L24,6 Q0,10 -24,6 Z')
    parts = [path(d, fill=gold, stroke=OUT, sw=SW)]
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


def chef(s, facing):
    """Hat.chef: a tall puffy white toque on a pleated band."""
    white = s.vgrad('#ffffff', '#dfe3ee', 'toque')
    lean = -3 if facing else 0
    parts = []
    for x, y, r in ((-15 + lean, -24, 13), (15 + lean, -24, 13), (lean, -34, 16)):
        parts.append(circle(x, y, r, fill=white, stroke=OUT, sw=SW))
    parts.append(path('M-22,6 L-20,-20 L20,-20 L22,6 Z', fill=white))
    for x, y, r in ((-15 + lean, -24, 13), (15 + lean, -24, 13), (lean, -34, 16)):
        parts.append(circle(x, y, r - 1.6, fill=white))
    parts.append(path('M-8,-16 C-9,-22 -8,-28 -6,-32 M8,-16 C9,-22 8,-28 6,-32', stroke='#c8cede', sw=1.6))
    parts.append(rect(-23, -8, 46, 14, rx=4, fill=s.vgrad('#ffffff', '#e6e9f2', 'toqueband'), stroke=OUT, sw=SW))
    for x in (-15, -7, 1, 9, 17):
        parts.append(path('M%s,-6 L%s,4' % (f(x), f(x)), stroke='#c8cede', sw=1.3))
    parts.append(ellipse(-6 + lean, -42, 7, 3, fill='#ffffff'))
    return parts


def mago(s, facing):
    """Hat.mago: a deep blue wizard's cone with a floppy tip, a wide brim, gold stars and a moon."""
    blue = s.vgrad('#6f8cff', '#27308a', 'wiz')
    tipx = 14 if facing else 10     # the tip flops towards his back
    parts = [ellipse(0, 3, 36, 7, fill=s.vgrad('#5a74f0', '#1f2670', 'wizbrim'), stroke=OUT, sw=SW)]
    parts.append(path('M-20,3 C-16,-14 -10,-34 -2,-46 C2,-52 %s,-58 %s,-50 C%s,-50 %s,-44 6,-40 C10,-28 16,-12 20,3 Z'
                      % (f(tipx), f(tipx + 8), f(tipx + 2), f(tipx - 2)),
                      fill=blue, stroke=OUT, sw=SW))
    parts.append(path('M-20,2 Q0,8 20,2', stroke='#ffd24a', sw=4))
    parts.append(path('M-20,2 Q0,8 20,2', stroke=OUT, sw=1))
    parts.append(path(rounded_star(-6, -14, 6.5, 2.8, round_=0.2), fill='#ffe36a', stroke=OUT, sw=1.2))
    parts.append(path(rounded_star(7, -30, 4.5, 2, round_=0.2), fill='#ffe36a', stroke=OUT, sw=1))
    parts.append(path('M8,-10 C4,-12 4,-20 9,-22 C6,-18 7,-13 11,-11 Z', fill='#fff6b0', stroke=OUT, sw=1))
    parts.append(circle(tipx + 8, -50, 3.6, fill='#ffe36a', stroke=OUT, sw=1.4))
    parts.append(path('M-12,-4 C-10,-16 -6,-28 -3,-36', stroke='#ffffff', sw=2.4, extra='stroke-opacity="0.45"'))
    return parts


def pirata(s, facing):
    """Hat.pirata: a navy tricorn with gold trim and a small white skull and crossbones."""
    felt = s.vgrad('#4a4466', '#1e1a30', 'tricorn')
    parts = [path('M-38,0 C-36,-10 -30,-18 -22,-18 C-14,-30 14,-30 22,-18 C30,-18 36,-10 38,0 C24,-4 12,2 0,6 '
                  'C-12,2 -24,-4 -38,0 Z', fill=felt, stroke=OUT, sw=SW)]
    parts.append(path('M-36,-2 C-24,-6 -12,0 0,4 C12,0 24,-6 36,-2', stroke='#ffd24a', sw=3.4))
    parts.append(path('M-36,-2 C-24,-6 -12,0 0,4 C12,0 24,-6 36,-2', stroke=OUT, sw=1))
    cx = -3 if facing else 0
    for a in (-35, 35):
        parts.append(group([rect(-8, -1.3, 16, 2.6, rx=1.3, fill='#ffffff', stroke=OUT, sw=0.8)],
                           'translate(%s -10) rotate(%s)' % (f(cx), f(a))))
    parts.append(path('M%s,-12 C%s,-19 %s,-22 %s,-22 C%s,-22 %s,-19 %s,-12 L%s,-10 L%s,-10 Z'
                      % (f(cx - 6), f(cx - 7), f(cx - 4), f(cx), f(cx + 4), f(cx + 7), f(cx + 6), f(cx + 3), f(cx - 3)),
                      fill='#ffffff', stroke=OUT, sw=1.2))
    parts.append(circle(cx - 2.4, -16, 1.6, fill=OUT))
    parts.append(circle(cx + 2.4, -16, 1.6, fill=OUT))
    parts.append(ellipse(-12, -20, 7, 2.4, fill='#ffffff', op=0.3))
    return parts


def vaquero(s, facing):
    """Hat.vaquero: a tan cowboy hat, brim curled up at the sides, a dented crown and a star on the band."""
    felt = s.vgrad('#e0a868', '#9a5e2a', 'felt')
    parts = [path('M-42,-6 C-40,2 -28,6 0,6 C28,6 40,2 42,-6 C36,-2 26,-2 18,-4 L-18,-4 C-26,-2 -36,-2 -42,-6 Z',
                  fill=s.vgrad('#d89a58', '#8a5222', 'brim'), stroke=OUT, sw=SW)]
    parts.append(path('M-18,-3 C-20,-16 -18,-28 -10,-30 C-6,-26 -2,-25 0,-27 C2,-25 6,-26 10,-30 C18,-28 20,-16 18,-3 '
                      'Q0,1 -18,-3 Z', fill=felt, stroke=OUT, sw=SW))
    parts.append(path('M0,-26 L0,-14', stroke='#7a4618', sw=1.6))
    parts.append(path('M-18,-8 Q0,-4 18,-8 L18,-3 Q0,1 -18,-3 Z', fill='#5a3218', stroke=OUT, sw=1.4))
    parts.append(path(rounded_star(-3 if facing else 0, -5, 4.6, 2, round_=0.2), fill='#ffd24a', stroke=OUT, sw=1))
    parts.append(path('M-12,-12 C-13,-18 -12,-24 -8,-27', stroke='#ffffff', sw=2.4, extra='stroke-opacity="0.45"'))
    if facing:
        parts = [group(parts, 'rotate(-4 0 0)')]
    return parts


def bombero(s, facing):
    """Hat.bombero: a red firefighter's helmet with a ridge comb, a long back brim and a gold badge."""
    shell = s.vgrad('#ff6a4a', '#b81e14', 'helmet')
    parts = [path('M-40,2 C-40,-4 -34,-6 -26,-6 L26,-6 C34,-6 40,-4 40,2 C26,6 -26,6 -40,2 Z',
                  fill=s.vgrad('#e8442c', '#8e140c', 'hbrim'), stroke=OUT, sw=SW)]
    parts.append(path('M-24,-4 C-26,-20 -14,-30 0,-30 C14,-30 26,-20 24,-4 Q0,0 -24,-4 Z', fill=shell, stroke=OUT,
                      sw=SW))
    parts.append(path('M-3,-30 C-3,-34 3,-34 3,-30 L3,-5 L-3,-5 Z', fill='#d62a1c', stroke=OUT, sw=1.4))
    bx = -4 if facing else 0
    parts.append(path('M%s,-22 L%s,-18 L%s,-10 L%s,-6 L%s,-10 L%s,-18 Z'
                      % (f(bx), f(bx + 7), f(bx + 6), f(bx), f(bx - 6), f(bx - 7)), fill=s.vgrad('#fff39a', '#e0a020',
                                                                                          'badge'),
                      stroke=OUT, sw=1.2))
    parts.append(circle(bx, -15, 2.2, fill='#d62a1c'))
    parts.append(path('M-16,-10 C-18,-18 -12,-25 -6,-27', stroke='#ffffff', sw=2.4, extra='stroke-opacity="0.5"'))
    return parts


HATS = {'corona': corona, 'chef': chef, 'mago': mago, 'pirata': pirata, 'vaquero': vaquero, 'bombero': bombero}


# ---- companions: small friends riding on his head ----------------------------------

def loro(s, facing, lively=False):
    """Compa.loro: Paco the green parrot perched on his head, tail hanging down his back."""
    green = s.vgrad('#a6f06a', '#2f9a3a', 'parrot')
    parts = []
    # tail feathers behind, to the back of his head
    tx = 10 if facing else 12
    for k, (dx, c) in enumerate(((0, '#2fa0e8'), (4, '#ffd24a'), (-4, '#2f9a3a'))):
        parts.append(path('M%s,-2 C%s,6 %s,16 %s,24 C%s,20 %s,8 %s,-2 Z'
                          % (f(tx + dx - 4), f(tx + dx), f(tx + dx + 3), f(tx + dx + 7), f(tx + dx + 6),
                             f(tx + dx + 4), f(tx + dx + 3)), fill=c, stroke=OUT, sw=1.4))
    for x in (-4, 4):
        parts.append(path('M%s,3 l-2,4 M%s,3 l2,4' % (f(x), f(x)), stroke='#e0801a', sw=2))
    parts.append(ellipse(0, -8, 11, 13, fill=green, stroke=OUT, sw=SW))
    parts.append(ellipse(0, -2, 6, 6, fill='#ffe27a', op=0.8))
    wing_lift = -8 if lively else 0
    for side in ((1,) if facing else (-1, 1)):
        parts.append(path('M%s,-12 C%s,%s %s,%s %s,0 C%s,-2 %s,-6 %s,-12 Z'
                          % (f(side * 6), f(side * 14), f(-14 + wing_lift), f(side * 16), f(-4 + wing_lift),
                             f(side * 10), f(side * 8), f(side * 6), f(side * 6)),
                          fill=s.vgrad('#5ac8ff', '#1f78c8', 'pwing'), stroke=OUT, sw=1.6))
    # head with a yellow crest
    parts.append(path('M-2,-28 C-6,-36 0,-38 2,-30 C4,-37 9,-34 4,-27 Z', fill='#ffd24a', stroke=OUT, sw=1.4))
    parts.append(circle(0, -22, 9, fill=green, stroke=OUT, sw=SW))
    if facing:
        parts.append(circle(-3, -23, 3.2, fill='#ffffff', stroke=OUT, sw=1))
        parts.append(circle(-3.6, -23, 1.7, fill='#1a1424'))
        parts.append(path('M-8,-24 C-16,-24 -16,-14 -10,-14 C-11,-17 -10,-19 -7,-19 Z', fill='#ffb23a', stroke=OUT, sw=1.4))
    else:
        for x in (-4, 4):
            parts.append(circle(x, -24, 3, fill='#ffffff', stroke=OUT, sw=1))
            parts.append(circle(x, -23.6, 1.6, fill='#1a1424'))
        parts.append(path('M-3.5,-20 C-3,-14 3,-14 3.5,-20 Q0,-22 -3.5,-20 Z', fill='#ffb23a', stroke=OUT, sw=1.4))
    return group(parts, 'translate(0 -3)')


def gato(s, facing, lively=False):
    """Compa.gato: Misi the grey cat lying on his head, paws dangling over his brow, tail curled up."""
    fur = s.vgrad('#dfe4f2', '#98a0ba', 'cat')
    parts = []
    tail_up = -6 if lively else 0
    parts.append(path('M16,0 C28,-2 30,%s 24,%s C22,%s 26,%s 28,%s' % (f(-12 + tail_up), f(-20 + tail_up),
                                                                   f(-24 + tail_up), f(-28 + tail_up), f(-26 + tail_up)),
                      stroke=OUT, sw=7))
    parts.append(path('M16,0 C28,-2 30,%s 24,%s C22,%s 26,%s 28,%s' % (f(-12 + tail_up), f(-20 + tail_up),
                                                                   f(-24 + tail_up), f(-28 + tail_up), f(-26 + tail_up)),
                      stroke='#b8c0d6', sw=3.6))
    # body lying along the top of his head
    parts.append(ellipse(6, -4, 18, 9, fill=fur, stroke=OUT, sw=SW))
    for x in (-6, 2):
        parts.append(ellipse(x - (4 if facing else 0), 6, 4, 3.4, fill='#ffffff', stroke=OUT, sw=1.4))
    hx = -12 if facing else -6
    for side in (-1, 1):
        parts.append(path('M%s,-14 L%s,-26 L%s,-17 Z' % (f(hx + side * 4), f(hx + side * 9), f(hx + side * 10)),
                          fill=fur, stroke=OUT, sw=1.8))
        parts.append(path('M%s,-16 L%s,-22 L%s,-17 Z' % (f(hx + side * 5.5), f(hx + side * 8.5), f(hx + side * 8.5)),
                          fill='#ffb0c8'))
    parts.append(circle(hx, -10, 11, fill=fur, stroke=OUT, sw=SW))
    parts.append(ellipse(hx, -6, 6, 4, fill='#ffffff'))
    for side in (-1, 1):
        ex = hx + side * 4.5 - (1.5 if facing else 0)
        if lively:
            parts.append(path('M%s,-11 Q%s,-15 %s,-11' % (f(ex - 2.6), f(ex), f(ex + 2.6)), stroke=OUT, sw=1.6))
        else:
            parts.append(ellipse(ex, -11.5, 2.6, 3.2, fill='#7ad04a', stroke=OUT, sw=1))
            parts.append(ellipse(ex, -11.5, 0.9, 2.4, fill='#1a1424'))
    parts.append(path('M%s,-7.5 l-1.6,-1.6 l3.2,0 Z' % f(hx + 1.6), fill='#ff8aa0', stroke=OUT, sw=0.8))
    for side in (-1, 1):
        parts.append(path('M%s,-6 l%s,-1 M%s,-5 l%s,1' % (f(hx + side * 5), f(side * 7), f(hx + side * 5), f(side * 7)),
                          stroke=OUT, sw=0.8))
    return group(parts, 'translate(0 -2)')


def pulpo(s, facing, lively=False):
    """Compa.pulpo: Tito the orange octopus hugging his head, arms curling down past his ears."""
    skin = s.vgrad('#ffc890', '#f07a2a', 'octo')
    parts = []
    wave = 5 if lively else 0
    # arms drape over his ears, never over his eyes
    for k, (x0, dirx) in enumerate(((-21, -1), (-16, -1), (16, 1), (21, 1))):
        inner = k in (1, 2)
        x1 = x0 + dirx * (10 if inner else 14)
        y1 = (12 if inner else 22) - (wave if inner else 0)
        d = 'M%s,-4 C%s,6 %s,%s %s,%s C%s,%s %s,%s %s,%s' % (
            f(x0), f(x0 + dirx * 6), f(x1), f(y1 - 10), f(x1), f(y1),
            f(x1), f(y1 + 4), f(x1 - dirx * 4), f(y1 + 4), f(x1 - dirx * 4), f(y1))
        parts.append(path(d, stroke=OUT, sw=8.5))
        parts.append(path(d, stroke='#f59a4a', sw=5))
        parts.append(circle(x1 - dirx * 0.6, y1 - 5, 1.1, fill='#ffe6c8'))
    parts.append(path('M-22,0 C-24,-20 -12,-32 0,-32 C12,-32 24,-20 22,0 C14,4 -14,4 -22,0 Z', fill=skin, stroke=OUT, sw=SW))
    for x, y, r in ((-12, -22, 2.4), (10, -24, 2), (14, -14, 1.6)):
        parts.append(circle(x, y, r, fill='#ffe0b8', op=0.8))
    ex = -3 if facing else 0
    for side in (-1, 1):
        parts.append(ellipse(ex + side * 7, -12, 4.6, 5.4, fill='#ffffff', stroke=OUT, sw=1.4))
        parts.append(circle(ex + side * 7 - (1.5 if facing else 0), -11, 2.6, fill='#1a1424'))
        parts.append(circle(ex + side * 7 - 1, -12.5, 0.9, fill='#ffffff'))
    parts.append(path('M%s,-4 Q%s,-1 %s,-4' % (f(ex - 4), f(ex), f(ex + 4)), stroke=OUT, sw=1.6))
    parts.append(ellipse(-9, -26, 6, 2.4, fill='#ffffff', op=0.45))
    return parts


COMPANIONS = {'gato': gato, 'loro': loro, 'pulpo': pulpo}


def skin_picture(draw, clip, p, facing):
    s = Svg(140, 220)
    hx = -3 if facing else 0
    kw = {}
    if draw in COMPANIONS.values():
        kw['lively'] = clip in ('fire', 'fireLeft', 'fart')
    d = draw(s, facing, **kw)
    s.add(group(d if isinstance(d, list) else [d], head_transform(p, hx)))
    return s


def icon(draw):
    """Closet entry picture: the hat or companion alone, big, on a soft spot. 96x96."""
    s = Svg(96, 96)
    s.add(circle(0, 6, 40, fill=s.rgrad('#ffffff', '#ffe9b0', 'spot', cx=50, cy=50, r=50, inner_opacity=0.9,
                                         outer_opacity=0)))
    k, dx, dy = {'mago': (1.05, -4, 38), 'chef': (1.15, 0, 36), 'loro': (1.3, -6, 14), 'gato': (1.35, -8, 26),
                 'pulpo': (1.05, 0, 18), 'vaquero': (1.05, 0, 24), 'pirata': (1.1, 0, 24)}.get(draw.__name__, (1.45, 0, 20))
    d = draw(s, 0)
    s.add(group(d if isinstance(d, list) else [d], 'translate(%s %s) scale(%s)' % (f(dx), f(dy), f(k))))
    s.add(sparkle(30, -28, 7))
    return s


def write_all(root):
    out = root + '/hats/'
    poses = clip_poses()
    for name, draw in list(HATS.items()) + list(COMPANIONS.items()):
        for clip, (p, facing) in poses.items():
            skin_picture(draw, clip, p, facing).save(out + '%s_%s.svg' % (name, clip))
        icon(draw).save(out + '%s_icon.svg' % name)
