"""Pickups met during a run: beans, the rideable mosquito, the trampoline,
the bubble shield (free pickup, worn shield and the wider shield for a
mosquito flight), chocolate, bones and the venom potion.

Good things glow with a soft warm halo and keep the interface's indigo ink;
the venom potion is the only pickup in the warning family (plum ink,
red-purple glass, skull and drips) because it harms.
"""
import math
from svg import Svg, ellipse, circle, rect, path, group, f
from world import sparkle, pts
import ui
import menu
import zupi
from enemies import INK as DANGER_INK, BODY_TOP, BODY_BOT

INK = ui.INK


def embed(dst, src, transform):
    """Copy another sprite's drawing into this one (its gradients come along)."""
    dst.defs.extend(src.defs)
    dst.add(group(src.body, transform))


def halo(s, r, op=0.55):
    s.add(circle(0, 0, r, fill=s.rgrad('#fffbe0', '#fff3a0', 'pk_halo', cx=50, cy=50, r=50,
                                       inner_opacity=op, outer_opacity=0)))


# ---- beans -------------------------------------------------------------------

def bean(s, x, y, k, rot):
    d = ('M-38,2 C-38,-22 -18,-34 0,-28 C8,-25 12,-20 20,-22 C34,-27 44,-14 40,4 '
         'C36,24 14,36 -8,34 C-28,32 -38,20 -38,2 Z')
    return group([path(d, fill=s.vgrad('#e8754f', '#8f2a1f', 'pk_bean'), stroke=INK, sw=5),
                  ellipse(10, -19, 7, 3.5, fill='#fff1d6', stroke=INK, sw=2.5, extra='transform="rotate(-12 10 -19)"'),
                  path('M-26,-4 C-26,-16 -16,-22 -6,-20', stroke='#ffffff', sw=6, extra='stroke-opacity="0.75"')],
                 'translate(%s %s) scale(%s) rotate(%s)' % (f(x), f(y), f(k), f(rot)))


def alubia(i):
    """Two glossy beans; the sparkle hops between them. 64x64."""
    s = Svg(64, 64)
    halo(s, 32)
    s.add(bean(s, -7, 6, 0.42, 25))
    s.add(bean(s, 8, -6, 0.44, -20))
    x, y, r = [(16, -20, 7), (-18, 14, 6)][i]
    s.add(sparkle(x, y, r))
    return s


# ---- rideable mosquito ---------------------------------------------------------

def mosquito_ride(i):
    """The menu's mosquito, bigger and saddled: it can be ridden. Faces left, 120x96."""
    s = Svg(120, 96)
    halo(s, 48, 0.45)
    embed(s, menu.mosquito(i), 'translate(-4 4) scale(1.4)')
    # saddle on its back, in front of the wings, with a stirrup hanging down
    s.add(path('M-15,-1 C-13,-11 13,-11 16,-1 C8,3 -7,3 -15,-1 Z', fill=s.vgrad('#e0703a', '#9a3a18', 'pk_saddle'),
               stroke=INK, sw=2.4))
    s.add(path('M-9,-6 C-3,-9 6,-9 10,-6', stroke='#ffffff', sw=2, extra='stroke-opacity="0.6"'))
    s.add(path('M3,1 L5,14', stroke='#6a2a10', sw=2.2))
    s.add(rect(0, 13, 10, 4, rx=2, fill='#ffd24a', stroke=INK, sw=1.6))
    s.add(sparkle(-40, -30, 6 if i == 0 else 4))
    return s


# ---- trampoline ----------------------------------------------------------------

def colchoneta(i):
    """A plump striped gym mat on springs: 0 at rest, 1 squashed as it launches. 160x90; top of the mat at
    y = -22 px at rest (-0.11 units), -6 px squashed."""
    s = Svg(160, 90)
    top = [-22, -6][i]
    mat_h = [26, 18][i]
    base_y = 30
    # base board
    s.add(rect(-70, base_y, 140, 10, rx=4, fill=s.vgrad('#c8905a', '#8a5a30', 'pk_board'), stroke=INK, sw=3))
    # springs between mat and base
    for x in (-46, 0, 46):
        y0, y1 = top + mat_h - 2, base_y + 1
        n = 4
        d = 'M%s,%s' % (f(x), f(y0))
        for k in range(n):
            ya = y0 + (y1 - y0) * (k + 0.5) / n
            d += ' L%s,%s' % (f(x + (8 if k % 2 == 0 else -8)), f(ya))
        d += ' L%s,%s' % (f(x), f(y1))
        s.add(path(d, stroke=INK, sw=5))
        s.add(path(d, stroke='#dfe6f2', sw=2.4))
    # the mat, stripes clipped by hand to its rounded body
    body_w = [140, 150][i]
    x0 = -body_w / 2
    s.add(rect(x0, top, body_w, mat_h, rx=mat_h / 2, fill=s.vgrad('#ffffff', '#d6e4f5', 'pk_mat'), stroke=INK, sw=3))
    stripe_w = body_w / 7
    for k in (1, 3, 5):
        s.add(rect(x0 + k * stripe_w, top + 1.5, stripe_w, mat_h - 3, fill=s.vgrad('#6fc8ff', '#2a86d8', 'pk_str')))
    s.add(rect(x0, top, body_w, mat_h, rx=mat_h / 2, stroke=INK, sw=3))
    for k in range(6):
        s.add(circle(x0 + stripe_w * (k + 1), top + mat_h / 2, 1.8, fill=INK, op=0.6))
    s.add(rect(x0 + 12, top + 3, body_w - 24, 3, rx=1.5, fill='#ffffff', op=0.7))
    if i == 1:
        for x in (-40, 0, 40):
            s.add(path('M%s,%s L%s,%s' % (f(x), f(top - 10), f(x), f(top - 24)), stroke='#ffffff', sw=3))
            s.add(path('M%s,%s L%s,%s' % (f(x), f(top - 10), f(x), f(top - 24)), stroke=INK, sw=1.2))
    return s


# ---- bubbles -------------------------------------------------------------------

def bubble_parts(s, rx, ry, sw=3, wobble=0):
    """A soap bubble: nearly clear middle, a tinted rim, a big window highlight, a rainbow arc."""
    parts = [ellipse(0, 0, rx + wobble, ry - wobble,
                     fill=s.rgrad('#ffffff', '#7fd8ff', 'pk_bub', cx=45, cy=40, r=60, inner_opacity=0.05,
                                  outer_opacity=0.45),
                     stroke='#5fb8e8', sw=sw, extra='stroke-opacity="0.9"')]
    parts.append(path('M%s,%s C%s,%s %s,%s %s,%s' % (f(-rx * 0.7), f(-ry * 0.25), f(-rx * 0.66), f(-ry * 0.62),
                                                     f(-rx * 0.36), f(-ry * 0.8), f(-rx * 0.08), f(-ry * 0.84)),
                      stroke='#ffffff', sw=sw * 2.2, extra='stroke-opacity="0.85"'))
    parts.append(circle(rx * 0.52, ry * 0.5, max(3, rx * 0.07), fill='#ffffff', op=0.8))
    parts.append(path('M%s,%s C%s,%s %s,%s %s,%s' % (f(rx * 0.2), f(ry * 0.86), f(rx * 0.55), f(ry * 0.75),
                                                     f(rx * 0.8), f(ry * 0.45), f(rx * 0.86), f(ry * 0.15)),
                      stroke='#ff9be0', sw=sw * 1.2, extra='stroke-opacity="0.7"'))
    parts.append(path('M%s,%s C%s,%s %s,%s %s,%s' % (f(-rx * 0.86), f(ry * 0.2), f(-rx * 0.8), f(ry * 0.5),
                                                     f(-rx * 0.6), f(ry * 0.7), f(-rx * 0.4), f(ry * 0.82)),
                      stroke='#b8f0a0', sw=sw, extra='stroke-opacity="0.6"'))
    return parts


def bubble_pickup(i):
    """The free bubble: 64x64, gently wobbling between two frames."""
    s = Svg(64, 64)
    halo(s, 32, 0.4)
    for p in bubble_parts(s, 24, 24, sw=2.6, wobble=[0, 1.5][i]):
        s.add(p)
    s.add(sparkle(18, -20, [6, 4][i]))
    return s


def bubble_shield(i):
    """Worn by Zupi: 180x180 centred on his middle (pivot at his pivot), frame 1 wobbles."""
    s = Svg(180, 180)
    for p in bubble_parts(s, 80, 80, sw=3.4, wobble=[0, 3][i]):
        s.add(p)
    return s


def bubble_mosquito():
    """The wider shield shown while Zupi rides the mosquito: 240x190."""
    s = Svg(240, 190)
    for p in bubble_parts(s, 110, 84, sw=3.6):
        s.add(p)
    return s


# ---- chocolate, bones ----------------------------------------------------------

def chocolate():
    s = Svg(64, 64)
    halo(s, 32)
    embed(s, ui.icon_chocolate(), 'scale(0.62)')
    s.add(sparkle(20, -22, 6))
    return s


def huesitos():
    s = Svg(64, 64)
    halo(s, 32)
    for a in (-40, 40):
        s.add(group([zupi.bone_shape(s, 1.05)], 'rotate(%s)' % a))
    return s


# ---- venom ---------------------------------------------------------------------

def venom(i):
    """The harmful pickup: a red-purple flask of bubbling green venom with a skull. 64x80."""
    s = Svg(64, 80)
    ink = DANGER_INK
    s.add(circle(0, 8, 32, fill=s.rgrad('#b04ad0', '#5a1a6e', 'pk_vhalo', cx=50, cy=50, r=50,
                                        inner_opacity=0.35, outer_opacity=0)))
    # flask: round belly, neck, cork
    s.add(path('M-7,-22 L-7,-10 C-22,-5 -26,6 -26,14 C-26,30 -14,36 0,36 C14,36 26,30 26,14 C26,6 22,-5 7,-10 L7,-22 Z',
               fill=s.vgrad(BODY_TOP, BODY_BOT, 'pk_glass'), stroke=ink, sw=2.6))
    # venom inside, surface bobbing
    lv = [6, 9][i]
    s.add(path('M-24,%s Q-12,%s 0,%s Q12,%s 24,%s C25,24 16,34 0,34 C-16,34 -25,24 -24,%s Z'
               % (f(lv), f(lv - 4), f(lv), f(lv + 4), f(lv), f(lv)),
               fill=s.vgrad('#b6f36a', '#3f9a2a', 'pk_ven')))
    s.add(rect(-10, -30, 20, 10, rx=3, fill=s.vgrad('#c8905a', '#7a4a24', 'pk_cork'), stroke=ink, sw=2.2))
    # skull
    s.add(path('M-8,18 C-10,10 -6,6 0,6 C6,6 10,10 8,18 L5,19 L5,23 L-5,23 L-5,19 Z', fill='#ffffff', stroke=ink, sw=1.6))
    s.add(circle(-3.3, 14, 2, fill=ink))
    s.add(circle(3.3, 14, 2, fill=ink))
    s.add(path('M-2,23 L-2,20 M2,23 L2,20', stroke=ink, sw=1))
    s.add(path('M-20,0 C-20,-4 -16,-8 -12,-8', stroke='#ffffff', sw=3, extra='stroke-opacity="0.7"'))
    # bubbles rising and a drip down the side
    for x, y, r in ([(-8, -38, 3), (4, -46, 2.2)] if i == 0 else [(-3, -42, 3), (8, -36, 2)]):
        s.add(circle(x, y, r, fill='#b6f36a', stroke=ink, sw=1.2))
    dy = [0, 4][i]
    s.add(path('M20,%s C22,%s 23,%s 21,%s C19,%s 18,%s 20,%s Z' % (f(22), f(26 + dy), f(30 + dy), f(32 + dy),
                                                                   f(30 + dy), f(26 + dy), f(22)),
               fill='#8fe04a', stroke=ink, sw=1.2))
    return s


def write_all(root):
    out = root + '/pickups/'
    for n in range(2):
        alubia(n).save(out + 'alubia_%d.svg' % n)
        mosquito_ride(n).save(out + 'mosquito_%d.svg' % n)
        colchoneta(n).save(out + 'colchoneta_%d.svg' % n)
        bubble_pickup(n).save(out + 'burbuja_%d.svg' % n)
        bubble_shield(n).save(out + 'burbujaShield_%d.svg' % n)
        venom(n).save(out + 'venon_%d.svg' % n)
    bubble_mosquito().save(out + 'burbujaMosquito.svg')
    chocolate().save(out + 'chocolate.svg')
    huesitos().save(out + 'huesitos.svg')
