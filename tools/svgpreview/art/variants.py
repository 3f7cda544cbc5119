"""Platform variants of the three endless worlds, drawn in each world's own
material so a screenshot still tells the world: the stick that breaks, the
spiked two-sided platform, the on-off platform and its flickering outline,
the moving cart, the ping-pong swinger, the crumbling and the two-hit
platforms, plus the crumble dust and a bare spike strip.

Every file keeps the plain platform's collision box (0.9 x 0.18 units, top
edge at y = -18 px) centred on the pivot, so templates can swap pictures
without moving colliders. Danger (spikes) is red-purple with points, the
same family the enemies use.
"""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f
import world
from world import WORLDS, PLAIN_W, PLAIN_H, PLAIN_BOX, pts

W, H = PLAIN_W, PLAIN_H
TOP = -H / 2

# the warning family shared with enemies and hazards
SPIKE_TOP, SPIKE_BOT = '#ff7aa8', '#a3186a'
SPIKE_INK = '#4a0f3a'


def material(s, wname, w=W, h=H, seed=2, extras=True):
    """The world's plain platform body at any width."""
    out = WORLDS[wname]['out']
    if wname == 'city':
        chim = ((w / 2 - 22, 9),) if extras and w > 120 else ()
        return world.city_slab(s, w, h, out, chimneys=chim, seed=seed)
    if wname == 'forest':
        mush = ((-w / 2 + 16, 0.85, '#e8402f'),) if extras and w > 120 else ()
        return world.log(s, w, h, out, mushrooms=mush, seed=seed + 2, strands=3 if w > 120 else 1)
    return world.candy_slab(s, w, h, out, bulbs=7 if w > 120 else 4)


# ---- stick that breaks ------------------------------------------------------

STICK = {
    # fill top, fill bottom, grain, detail colour
    'city': ('#f6d39a', '#c28a4c', '#a06a34', '#9aa3ad'),      # scaffold plank with nails
    'forest': ('#c08a52', '#6d4323', '#4e2d15', '#6fc04a'),    # twig with leaves
    'fair': ('#ffe09a', '#d9963c', '#b87526', '#ff8cc0'),      # wafer stick with icing drizzle
}
STICK_T = 14   # thickness in px, top edge at the walkable line


def jag_points(x, y0, y1, side, seed):
    """A splintered edge at x from y0 down to y1; side +1 juts right."""
    rnd = random.Random(seed)
    n = 4
    p = []
    for i in range(n + 1):
        t = i / n
        p.append((x + side * (rnd.uniform(0, 7) if i % 2 else rnd.uniform(-2, 1)), y0 + (y1 - y0) * t))
    return p


def stick_piece(s, wname, xa, xb, seed=1, jag_left=False, jag_right=False):
    top_c, bot_c, grain, detail = STICK[wname]
    out = WORLDS[wname]['out']
    y0, y1 = TOP, TOP + STICK_T
    r = STICK_T / 2
    poly = []
    # top edge left to right, right end, bottom edge right to left, left end
    if jag_left:
        poly += list(reversed(jag_points(xa, y0, y1, -1, seed)))
    else:
        for i in range(7):
            a = math.radians(90 + 180 * i / 6)
            poly.append((xa + r + r * math.cos(a), y0 + r + r * math.sin(a)))
        poly = list(poly)
    if jag_right:
        poly += jag_points(xb, y0, y1, 1, seed + 7)
    else:
        for i in range(7):
            a = math.radians(-90 + 180 * i / 6)
            poly.append((xb - r + r * math.cos(a), y0 + r + r * math.sin(a)))
    parts = [path(pts(poly), fill=s.vgrad(top_c, bot_c, 'stick'), stroke=out, sw=2.4)]
    rnd = random.Random(seed)
    # grain or pattern along the piece
    if wname == 'fair':
        x = xa + 6
        while x < xb - 8:
            parts.append(path('M%s,%s l6,%s M%s,%s l-6,%s' % (f(x), f(y0 + 2), f(STICK_T - 4), f(x + 6), f(y0 + 2),
                                                              f(STICK_T - 4)), stroke=grain, sw=1.2))
            x += 9
        # pink icing drizzle across the top
        d = 'M%s,%s' % (f(xa + 6), f(y0 + 2))
        x = xa + 6
        k = 0
        while x < xb - 10:
            x += 8
            d += ' Q%s,%s %s,%s' % (f(x - 4), f(y0 + (7 if k % 2 == 0 else -1)), f(x), f(y0 + 2))
            k += 1
        parts.append(path(d, stroke=detail, sw=3))
    else:
        x = xa + 10
        while x < xb - 14:
            gy = y0 + rnd.uniform(5, 9)
            parts.append(path('M%s,%s q7,-1.5 14,0.5' % (f(x), f(gy)), stroke=grain, sw=1.3))
            x += rnd.uniform(18, 26)
    parts.append(rect(xa + 5, y0 + 1.2, max(4, xb - xa - 12), 2, rx=1, fill='#ffffff', op=0.45))
    if wname == 'city':
        for nx in (xa + 9, xb - 9):
            if (nx == xa + 9 and not jag_left) or (nx == xb - 9 and not jag_right):
                parts.append(circle(nx, y0 + STICK_T / 2, 2.2, fill=detail, stroke=out, sw=1))
    if wname == 'forest':
        # a small leafy sprig on the piece
        lx = (xa + xb) / 2 + rnd.uniform(-10, 10)
        for ang in (-35, 25):
            parts.append(group([path('M0,0 C4,-6 12,-6 16,0 C12,5 4,5 0,0 Z', fill=s.vgrad('#a6e05a', '#4f9a2c', 'leaf'),
                                     stroke=out, sw=1.6)], 'translate(%s %s) rotate(%s)' % (f(lx), f(y1 - 1), f(ang + 90))))
    return parts


def stick_svg(wname, broken):
    s = Svg(*PLAIN_BOX)
    if not broken:
        for p in stick_piece(s, wname, -W / 2, W / 2, seed=3):
            s.add(p)
        return s
    # two halves snapped in the middle, drooping apart, a few splinters flying
    gap = 8
    left = stick_piece(s, wname, -W / 2, -gap, seed=5, jag_right=True)
    right = stick_piece(s, wname, gap, W / 2, seed=9, jag_left=True)
    s.add(group(left, 'rotate(14 %s %s)' % (f(-W / 2 + 10), f(TOP))))
    s.add(group(right, 'rotate(-12 %s %s)' % (f(W / 2 - 10), f(TOP))))
    top_c, bot_c, _, _ = STICK[wname]
    out = WORLDS[wname]['out']
    for x, y, a in ((-4, 14, 30), (6, 20, -40), (0, 26, 70)):
        s.add(group([rect(-4, -1.5, 8, 3, rx=1.5, fill=bot_c, stroke=out, sw=1.2)],
                    'translate(%s %s) rotate(%s)' % (f(x), f(y), f(a))))
    return s


# ---- spikes -----------------------------------------------------------------

SPIKE_BOX = (196, 112)   # spikes need room above the top edge; the pivot stays at the box centre
SPIKE_H = 28


def spike_row(s, x0, x1, base_y, height, n, raised=True):
    """Red-purple points standing on base_y; lowered ones show only their tips."""
    parts = []
    step = (x1 - x0) / n
    fill = s.vgrad(SPIKE_TOP, SPIKE_BOT, 'spike') if raised else s.vgrad('#c07a9c', '#7a3a62', 'spikedn')
    for i in range(n):
        xa = x0 + i * step
        tip = (xa + step / 2, base_y - height)
        parts.append(path(pts([(xa + 0.5, base_y), tip, (xa + step - 0.5, base_y)]), fill=fill, stroke=SPIKE_INK, sw=2))
        if raised:
            parts.append(path('M%s,%s L%s,%s' % (f(xa + step * 0.28), f(base_y - 3), f(tip[0] - 1), f(tip[1] + 5)),
                              stroke='#ffffff', sw=1.6, extra='stroke-opacity="0.75"'))
    return parts


def warning_rail(s, x0, x1, y, h=7):
    """The steel rail the spikes live in, with red-purple warning chevrons: the sign stays when they hide."""
    parts = [rect(x0, y, x1 - x0, h, rx=3, fill=s.vgrad('#e4e8f0', '#8c94a6', 'rail'), stroke=SPIKE_INK, sw=2)]
    x = x0 + 6
    while x < x1 - 8:
        parts.append(path('M%s,%s L%s,%s L%s,%s' % (f(x), f(y + 1.5), f(x + 4), f(y + h / 2), f(x), f(y + h - 1.5)),
                          stroke='#d0246e', sw=1.8))
        x += 10
    return parts


def spikes_svg(wname, raised):
    s = Svg(*SPIKE_BOX)
    for p in material(s, wname, extras=False):
        s.add(p)
    rail_y = TOP - 4
    if raised:
        for p in spike_row(s, -W / 2 + 6, W / 2 - 6, rail_y + 1, SPIKE_H, 9):
            s.add(p)
    else:
        for p in spike_row(s, -W / 2 + 6, W / 2 - 6, rail_y + 1, 7, 9, raised=False):
            s.add(p)
    for p in warning_rail(s, -W / 2 + 2, W / 2 - 2, rail_y):
        s.add(p)
    return s


def spike_strip():
    """A bare strip of points for the spike-strip behaviour: any world, any platform."""
    s = Svg(180, 40)
    for p in spike_row(s, -84, 84, 12, 24, 8):
        s.add(p)
    for p in warning_rail(s, -88, 88, 11, 8):
        s.add(p)
    return s


# ---- on-off -----------------------------------------------------------------

def perimeter(x, y, w, h, r, n=240):
    """Points evenly spaced (by parameter) around a rounded rectangle, clockwise from the top-left."""
    poly = world.rounded_rect_poly(x, y, w, h, r, seg=10)
    # resample by arc length
    segs = []
    total = 0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        ln = math.hypot(b[0] - a[0], b[1] - a[1])
        segs.append((a, b, ln))
        total += ln
    out = []
    for k in range(n):
        d = total * k / n
        for a, b, ln in segs:
            if d <= ln:
                t = d / ln if ln else 0
                out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                break
            d -= ln
    return out


def onoff_solid(wname):
    s = Svg(*PLAIN_BOX)
    for p in material(s, wname, seed=6):
        s.add(p)
    # two small blink lamps mark the kind even while it is solid
    out = WORLDS[wname]['out']
    for x in (-W / 2 + 26, W / 2 - 40):
        s.add(circle(x, 8, 4.6, fill=s.vgrad('#e6ffff', '#38d0f0', 'lamp'), stroke=out, sw=1.6))
        s.add(circle(x - 1.4, 6.6, 1.3, fill='#ffffff'))
    return s


def onoff_outline(wname):
    """Dash polygons (not a dashed stroke) around the box, laid out unevenly so a mirror flip makes them march."""
    s = Svg(*PLAIN_BOX)
    out = WORLDS[wname]['out']
    x0, y0, w, h = -W / 2 - 3, TOP - 4, W + 6, H + 8
    ring = perimeter(x0, y0, w, h, 12, n=300)
    # inner edge: each ring point pushed 4 px inwards along its normal, so dashes keep their width round corners
    inner = []
    m = len(ring)
    for i in range(m):
        a, b = ring[i - 1], ring[(i + 1) % m]
        tx, ty = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(tx, ty) or 1
        inner.append((ring[i][0] - ty / ln * 4, ring[i][1] + tx / ln * 4))
    # ghost of the body so the gap still reads as a platform
    s.add(path(pts(world.rounded_rect_poly(x0 + 2, y0 + 2, w - 4, h - 4, 10)), fill='#ffffff', op=0.18))
    dash, gap = 11, 7
    k = 3   # start offset: the pattern is not symmetric about x = 0
    while k + dash < len(ring):
        a = ring[k:k + dash]
        b = list(reversed(inner[k:k + dash]))
        s.add(path(pts(a + b), fill='#ffffff', stroke=out, sw=1.4, op=0.95))
        k += dash + gap
    return s


# ---- moving cart and ping-pong ---------------------------------------------

def moving_svg(wname):
    """A platform on little wheels: it slides across the screen and wraps round."""
    s = Svg(*PLAIN_BOX)
    out = WORLDS[wname]['out']
    wheel_y = H / 2 + 4
    for x in (-58, 0, 58):
        s.add(circle(x, wheel_y, 8.5, fill=s.vgrad('#5d6478', '#2a2f3d', 'tyre'), stroke=out, sw=2))
        s.add(circle(x, wheel_y, 3.6, fill=s.vgrad('#ffe680', '#e0a020', 'hub'), stroke=out, sw=1.2))
    for p in material(s, wname, seed=8, extras=False):
        s.add(p)
    # speed lines off both ends
    for side in (-1, 1):
        for j, (dy, ln) in enumerate(((-6, 7), (2, 5), (10, 6))):
            x = side * (W / 2 + 2)
            s.add(path('M%s,%s L%s,%s' % (f(x), f(dy), f(x + side * ln), f(dy)), stroke='#ffffff', sw=2.2))
    return s


def double_arrow(s, cx, cy, w, out):
    d = ('M%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s L%s,%s Z' % (
        f(cx - w / 2), f(cy), f(cx - w / 2 + 8), f(cy - 7), f(cx - w / 2 + 8), f(cy - 3), f(cx + w / 2 - 8), f(cy - 3),
        f(cx + w / 2 - 8), f(cy - 7), f(cx + w / 2), f(cy), f(cx + w / 2 - 8), f(cy + 7), f(cx + w / 2 - 8), f(cy + 3),
        f(cx - w / 2 + 8), f(cy + 3), f(cx - w / 2 + 8), f(cy + 7)))
    return path(d, fill='#ffffff', stroke=out, sw=1.8)


def pingpong_svg(wname):
    """Springy yellow bumpers at both ends and a two-way arrow: it swings to and fro."""
    s = Svg(*PLAIN_BOX)
    out = WORLDS[wname]['out']
    for p in material(s, wname, w=W - 12, seed=10, extras=False):
        s.add(p)
    for side in (-1, 1):
        x = side * (W / 2 - 4)
        # coil
        s.add(path('M%s,%s l%s,-4 l%s,8 l%s,-8 l%s,8' % (f(x - side * 8), f(2), f(side * 2), f(side * 2), f(side * 2),
                                                       f(side * 2)), stroke=out, sw=1.8))
        s.add(rect(x - 5 if side > 0 else x - 5, -14, 10, 30, rx=5, fill=s.vgrad('#fff27a', '#f0a51e', 'bump'),
                   stroke=out, sw=2.2))
        s.add(rect(x - 2.5, -11, 3, 14, rx=1.5, fill='#ffffff', op=0.6))
    s.add(double_arrow(s, 0, 9, 46, out))
    return s


# ---- crumbling and two-hit ---------------------------------------------------

def crack(x, y, seed, length=18, branches=2):
    rnd = random.Random(seed)
    d = 'M%s,%s' % (f(x), f(y))
    cx, cy = x, y
    for i in range(4):
        cx += rnd.uniform(-5, 5)
        cy += length / 4
        d += ' L%s,%s' % (f(cx), f(cy))
    for b in range(branches):
        bx, by = x + rnd.uniform(-3, 3), y + length * rnd.uniform(0.3, 0.6)
        d += ' M%s,%s l%s,%s' % (f(bx), f(by), f(rnd.choice((-1, 1)) * rnd.uniform(5, 9)), f(rnd.uniform(2, 5)))
    return d


def crumble_svg(wname, frame):
    """Sandy, speckled slab; frame 1 is cracked and shedding crumbs."""
    s = Svg(*PLAIN_BOX)
    out = WORLDS[wname]['out']
    for p in material(s, wname, seed=12, extras=False):
        s.add(p)
    # a dusty wash over the top marks it as crumbly from the start
    s.add(rect(-W / 2 + 2, TOP - 2, W - 4, H + 2, rx=8, fill='#f1dcb0', op=0.22))
    rnd = random.Random(4)
    for _ in range(22):
        s.add(circle(rnd.uniform(-W / 2 + 8, W / 2 - 8), rnd.uniform(TOP + 3, H / 2 - 3), rnd.uniform(0.9, 1.8),
                     fill='#6a4a2a', op=0.7))
    if frame == 0:
        for x in (-50, 34):
            s.add(path(crack(x, TOP + 2, x, 12, 1), stroke=out, sw=1.4))
    else:
        for x in (-62, -20, 24, 60):
            s.add(path(crack(x, TOP, x + 3, H - 4, 2), stroke=out, sw=2.2))
        for x, y, r in ((-40, 22, 3.2), (-8, 27, 2.4), (30, 24, 3), (52, 29, 2)):
            s.add(path(pts([(x - r, y), (x, y - r * 1.2), (x + r, y - r * 0.2), (x + r * 0.3, y + r)]),
                       fill='#b89468', stroke=out, sw=1.2))
    return s


def crumble_smoke(i):
    """Dust puffed out by a crumbling platform: three poses picked at random."""
    s = Svg(64, 48)
    rnd = random.Random(20 + i)
    fill = s.vgrad('#fff6e4', '#d8c4a2', 'dust')
    blobs = [(rnd.uniform(-16, 16), rnd.uniform(-6, 8), rnd.uniform(7, 12)) for _ in range(4)]
    for x, y, r in blobs:
        s.add(circle(x, y, r + 2, fill='#a08664', op=0.7))
    for x, y, r in blobs:
        s.add(circle(x, y, r, fill=fill, op=0.95))
    for x, y, r in blobs[:2]:
        s.add(ellipse(x - r * 0.3, y - r * 0.45, r * 0.45, r * 0.22, fill='#ffffff', op=0.6))
    for _ in range(3):
        s.add(circle(rnd.uniform(-26, 26), rnd.uniform(8, 20), rnd.uniform(1.5, 2.6), fill='#a08664'))
    return s


def strap(s, x, out, broken=False):
    """A riveted steel strap round the slab: the reinforced, two-hit look."""
    parts = []
    if not broken:
        parts.append(rect(x - 6, TOP - 3, 12, H + 5, rx=2, fill=s.hgrad('#e9edf5', '#8b93a8', 'strap'), stroke=out, sw=2))
    else:
        parts.append(rect(x - 6, TOP - 3, 12, 14, rx=2, fill=s.hgrad('#e9edf5', '#8b93a8', 'strap'), stroke=out, sw=2))
        parts.append(group([rect(x - 6, 0, 12, 16, rx=2, fill=s.hgrad('#e9edf5', '#8b93a8', 'strap'), stroke=out, sw=2)],
                           'rotate(18 %s 16)' % f(x - 6)))
    for y in ((TOP + 3, 12) if not broken else (TOP + 3,)):
        parts.append(circle(x, y, 2, fill='#5a6070'))
    return parts


def twohit_svg(wname, frame):
    """0 intact with two steel straps, 1 after the first landing (a strap snapped, cracks), 2 breaking in two."""
    s = Svg(*PLAIN_BOX)
    out = WORLDS[wname]['out']
    if frame < 2:
        for p in material(s, wname, seed=14, extras=False):
            s.add(p)
        for i, x in enumerate((-48, 48)):
            for p in strap(s, x, out, broken=(frame == 1 and i == 1)):
                s.add(p)
        if frame == 1:
            s.add(path(crack(8, TOP, 5, H - 2, 3), stroke=out, sw=2.2))
            s.add(path(crack(70, TOP + 2, 8, 14, 1), stroke=out, sw=1.8))
        return s
    halves = []
    for side in (-1, 1):
        piece = material(s, wname, w=W / 2 - 6, seed=14 + side, extras=False)
        x = side * (W / 4 + 2)
        piece_g = group(piece, 'translate(%s 0)' % f(x))
        halves.append(group([piece_g] + strap(s, side * 48, out, broken=(side == 1)),
                            'rotate(%s %s %s)' % (f(side * -13), f(side * (W / 2 - 8)), f(TOP))))
    for h_ in halves:
        s.add(h_)
    for x, y, r in ((-6, 16, 3), (5, 24, 2.4), (0, 8, 2)):
        s.add(circle(x, y, r, fill='#8b93a8', stroke=out, sw=1))
    return s


def write_all(root):
    out = root + '/platforms/'
    for w in WORLDS:
        stick_svg(w, False).save(out + '%s_stick_0.svg' % w)
        stick_svg(w, True).save(out + '%s_stick_1.svg' % w)
        spikes_svg(w, True).save(out + '%s_spikes_up.svg' % w)
        spikes_svg(w, False).save(out + '%s_spikes_down.svg' % w)
        onoff_solid(w).save(out + '%s_onoff.svg' % w)
        onoff_outline(w).save(out + '%s_onoff_outline.svg' % w)
        moving_svg(w).save(out + '%s_moving.svg' % w)
        pingpong_svg(w).save(out + '%s_pingpong.svg' % w)
        for i in range(2):
            crumble_svg(w, i).save(out + '%s_crumble_%d.svg' % (w, i))
        for i in range(3):
            twohit_svg(w, i).save(out + '%s_twohit_%d.svg' % (w, i))
    for i in range(3):
        crumble_smoke(i).save(out + 'crumbleSmoke_%d.svg' % i)
    spike_strip().save(out + 'spikeStrip.svg')
