"""Play-layer art of the three endless worlds: platforms, floors, the jump
puff and the Diamantito pickup.

Platforms: the walkable top edge is at y = -h/2 of the collision box; the
viewBox adds a trim margin around the box (stated in SPRITES.md) so moss,
tiles and bulbs may overhang without moving the pivot.
"""
import math
import random
from svg import Svg, ellipse, circle, rect, path, group, f, poly_star

WORLDS = {
    'city': dict(out='#4a2320'),
    'forest': dict(out='#263a17'),
    'fair': dict(out='#34285e'),
}

PLAIN_W, PLAIN_H = 180, 36          # 0.9 x 0.18 units collision box
PLAIN_BOX = (196, 64)               # viewBox with trims
FLOOR_W, FLOOR_H = 640, 80          # 3.2 x 0.4 units
FLOOR_BOX = (660, 140)


def pts(points):
    return 'M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in points) + ' Z'


def clip_poly(poly, clip):
    """Sutherland-Hodgman: clip polygon to a convex clip polygon (both clockwise on screen)."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def inter(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-9:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = poly
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        inp, out = out, []
        if not inp:
            break
        s = inp[-1]
        for e in inp:
            if inside(e, a, b):
                if not inside(s, a, b):
                    out.append(inter(s, e, a, b))
                out.append(e)
            elif inside(s, a, b):
                out.append(inter(s, e, a, b))
            s = e
    return out


def rounded_rect_poly(x, y, w, h, r, seg=6):
    """Convex polygon of a rounded rectangle, clockwise on screen (y down)."""
    p = []
    corners = [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(seg + 1):
            a = math.radians(a0 + 90 * i / seg)
            p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


# ---- city: sunny terracotta rooftops ---------------------------------------

def tile_rows(s, x0, x1, y0, y1, out, seed=1):
    """Overlapping scalloped roof tiles between y0 and y1, each row a touch darker."""
    parts = []
    rows = max(1, int(round((y1 - y0) / 13)))
    rh = (y1 - y0) / rows
    tw = 20
    for r in range(rows):
        top = y0 + r * rh
        bot = top + rh
        fill = s.vgrad(['#ff9d5c', '#f58a4a', '#e8773b'][r % 3], ['#e0673a', '#d45a30', '#c64e2a'][r % 3], 'tile')
        off = (r % 2) * tw / 2
        d = 'M%s,%s' % (f(x0), f(top))
        x = x0 - off
        d += ' L%s,%s' % (f(x1), f(top)) + ' L%s,%s' % (f(x1), f(bot - 4))
        # scallops along the bottom edge, right to left
        xs = []
        x = x1 + off
        while x > x0:
            xs.append(x)
            x -= tw
        cur = x1
        for xa in xs:
            xb = max(x0, xa - tw)
            xe = min(cur, xa)
            if xe <= xb:
                continue
            d += ' L%s,%s Q%s,%s %s,%s' % (f(xe), f(bot - 4), f((xe + xb) / 2), f(bot + 4), f(xb), f(bot - 4))
            cur = xb
        d += ' L%s,%s Z' % (f(x0), f(top))
        parts.append(path(d, fill=fill, stroke=out, sw=1.6))
        # a sunny glint on each tile's crown
        x = x1 + off - tw / 2
        while x > x0 + 4:
            if x < x1 - 4:
                parts.append(ellipse(x, top + 4, 5, 1.6, fill='#ffffff', op=0.35))
            x -= tw
    return parts


def chimney(s, x, base_y, h, out, w=16):
    parts = [rect(x - w / 2, base_y - h, w, h + 2, fill=s.vgrad('#d9735a', '#a44a36', 'brick'), stroke=out, sw=2.2)]
    for i, yy in enumerate(range(int(base_y - h + 6), int(base_y), 6)):
        parts.append(path('M%s,%s L%s,%s' % (f(x - w / 2 + 1), f(yy), f(x + w / 2 - 1), f(yy)), stroke='#8a3a2a', sw=1))
    parts.append(rect(x - w / 2 - 3, base_y - h - 5, w + 6, 6, rx=2, fill=s.vgrad('#f1e6d8', '#c8b8a6', 'cap'),
                      stroke=out, sw=2.2))
    return parts


def city_slab(s, w, h, out, chimneys=(), antenna=None, seed=1):
    x0, x1, y0, y1 = -w / 2, w / 2, -h / 2, h / 2
    parts = []
    for cx, ch in chimneys:
        parts.extend(chimney(s, cx, y0 + 2, ch, out))
    if antenna is not None:
        ax = antenna
        parts.append(path('M%s,%s L%s,%s M%s,%s L%s,%s M%s,%s L%s,%s'
                          % (f(ax), f(y0), f(ax), f(y0 - 26), f(ax - 9), f(y0 - 20), f(ax + 9), f(y0 - 20),
                             f(ax - 6), f(y0 - 13), f(ax + 6), f(y0 - 13)), stroke=out, sw=2.2))
    # wall under the eaves
    parts.append(rect(x0 + 6, y0 + 6, w - 12, h - 4, rx=3, fill=s.vgrad('#fff1d6', '#e9cfa4', 'wall'), stroke=out, sw=2.4))
    parts.extend(tile_rows(s, x0 + 1, x1 - 1, y0 + 6, y1 - 3, out, seed))
    # ridge cap: the walkable edge
    parts.append(rect(x0 - 3, y0 - 2, w + 6, 10, rx=5, fill=s.vgrad('#c8513a', '#8f2f22', 'ridge'), stroke=out, sw=2.6))
    parts.append(rect(x0 + 4, y0 - 0.5, w - 8, 2.4, rx=1.2, fill='#ffffff', op=0.45))
    return parts


# ---- forest: mossy log with mushrooms --------------------------------------

def mushroom(s, x, base_y, k, out, cap='#e8402f'):
    parts = [path('M%s,%s C%s,%s %s,%s %s,%s L%s,%s C%s,%s %s,%s %s,%s Z'
                  % (f(x - 3 * k), f(base_y), f(x - 3.5 * k), f(base_y - 6 * k), f(x - 2 * k), f(base_y - 9 * k),
                     f(x - 2 * k), f(base_y - 10 * k), f(x + 2 * k), f(base_y - 10 * k), f(x + 2 * k), f(base_y - 9 * k),
                     f(x + 3.5 * k), f(base_y - 6 * k), f(x + 3 * k), f(base_y)),
                  fill=s.vgrad('#fffaf0', '#e6d9c0', 'stem'), stroke=out, sw=1.8)]
    parts.append(path('M%s,%s C%s,%s %s,%s %s,%s Z'
                      % (f(x - 8 * k), f(base_y - 9 * k), f(x - 8 * k), f(base_y - 19 * k), f(x + 8 * k), f(base_y - 19 * k),
                         f(x + 8 * k), f(base_y - 9 * k)),
                      fill=s.vgrad('#ff7a5c', cap, 'cap'), stroke=out, sw=1.9))
    for dx, dy, r in ((-3.5, -13, 1.6), (2.5, -15, 1.3), (4.5, -11, 1.1)):
        parts.append(circle(x + dx * k, base_y + dy * k, r * k, fill='#ffffff'))
    return parts


def log(s, w, h, out, mushrooms=(), seed=3, strands=3):
    rnd = random.Random(seed)
    x0, x1, y0, y1 = -w / 2, w / 2, -h / 2, h / 2
    parts = []
    bark = s.vgrad('#b57a43', '#6b3f1d', 'bark')
    parts.append(rect(x0 + 4, y0 + 2, w - 8, h - 2, rx=(h - 2) / 2, fill=bark, stroke=out, sw=2.6))
    # bark grain
    for i in range(int((w - 60) / 22)):
        gx = x0 + 18 + i * 22 + rnd.uniform(-4, 4)
        gy = y0 + h * rnd.uniform(0.45, 0.7)
        parts.append(path('M%s,%s q8,-2 16,1' % (f(gx), f(gy)), stroke='#5a3316', sw=1.5))
    # cut end with rings on the right
    ex = x1 - 4 - (h - 2) / 2 + 2
    cy = (y0 + 2 + y1) / 2
    parts.append(ellipse(x1 - 8, cy, 9, (h - 2) / 2 - 0.5, fill=s.vgrad('#f3d49a', '#d6a866', 'ring'), stroke=out, sw=2.2))
    parts.append(ellipse(x1 - 8, cy, 5, (h - 2) / 4, stroke='#b9844a', sw=1.3))
    parts.append(ellipse(x1 - 8, cy, 1.6, 2.2, fill='#b9844a'))
    # moss blanket along the top: the walkable edge, lumpy but flat on top
    d = 'M%s,%s' % (f(x0 + 2), f(y0 + 6))
    x = x0 + 2
    top = []
    while x < x1 - 14:
        nx = min(x1 - 14, x + rnd.uniform(14, 22))
        d += ' Q%s,%s %s,%s' % (f((x + nx) / 2), f(y0 - 3), f(nx), f(y0 + 1))
        top.append(nx)
        x = nx
    d += ' L%s,%s' % (f(x1 - 14), f(y0 + 6))
    # drippy bottom edge of the moss
    x = x1 - 14
    while x > x0 + 2:
        nx = max(x0 + 2, x - rnd.uniform(10, 18))
        d += ' Q%s,%s %s,%s' % (f((x + nx) / 2), f(y0 + rnd.uniform(12, 16)), f(nx), f(y0 + 7))
        x = nx
    d += ' Z'
    parts.append(path(d, fill=s.vgrad('#a6e05a', '#4f9a2c', 'moss'), stroke=out, sw=2.2))
    parts.append(rect(x0 + 8, y0 - 0.5, w - 30, 2.2, rx=1.1, fill='#eaffc0', op=0.5))
    # hanging moss strands
    for i in range(strands):
        sx = x0 + w * (0.2 + 0.55 * i / max(1, strands - 1)) + rnd.uniform(-6, 6)
        ln = rnd.uniform(8, 14)
        parts.append(path('M%s,%s q-3,%s 1,%s q3,4 -1,%s' % (f(sx), f(y1 - 3), f(ln * 0.5), f(ln), f(ln * 0.4)),
                          stroke='#5a9a2c', sw=2.4))
    for mx, k, col in mushrooms:
        parts.extend(mushroom(s, mx, y0 + 2, k, out, col))
    return parts


# ---- fairground: candy-striped platform ------------------------------------

def candy_slab(s, w, h, out, bulbs=7, stripe=14):
    x0, y0 = -w / 2, -h / 2
    parts = []
    body = rounded_rect_poly(x0 + 2, y0 + 4, w - 4, h - 4, min(12, (h - 4) / 2))
    parts.append(path(pts(body), fill='#ffffff', stroke=out, sw=2.6))
    pink = s.vgrad('#ff9cc9', '#f0609f', 'pink')
    x = x0 - h
    i = 0
    while x < w / 2 + h:
        poly = [(x, y0 + 4 + h), (x + stripe, y0 + 4 + h), (x + stripe + h, y0), (x + h, y0)]
        c = clip_poly(poly, body)
        if len(c) >= 3:
            parts.append(path(pts(c), fill=pink))
        x += stripe * 2
        i += 1
    parts.append(path(pts(body), stroke=out, sw=2.6))
    # shading under the stripes: a soft shadow at the bottom
    parts.append(rect(x0 + 10, y0 + h - 9, w - 20, 4, rx=2, fill='#7a2c6a', op=0.18))
    # mint icing cap with scalloped drips: the walkable edge
    d = 'M%s,%s L%s,%s' % (f(x0 - 2), f(y0 + 4), f(w / 2 + 2), f(y0 + 4))
    d += ' L%s,%s' % (f(w / 2 + 2), f(y0 + 8))
    n = max(3, int(w / 16))
    step = (w + 4) / n
    for k in range(n):
        xa = w / 2 + 2 - k * step
        xb = xa - step
        depth = 6 if k % 2 == 0 else 10
        d += ' Q%s,%s %s,%s' % (f((xa + xb) / 2), f(y0 + 8 + depth), f(xb), f(y0 + 8))
    d += ' Z'
    cap = rounded_rect_poly(x0 - 2, y0 - 3, w + 4, 11, 5.5)
    parts.append(path(d, fill=s.vgrad('#b9fbe4', '#5fd6b4', 'mint'), stroke=out, sw=2.2))
    parts.append(path(pts(cap), fill=s.vgrad('#c6fff0', '#6fe0c0', 'mint'), stroke=out, sw=2.4))
    parts.append(rect(x0 + 4, y0 - 1.5, w - 8, 2.2, rx=1.1, fill='#ffffff', op=0.6))
    # fairground bulbs along the cap
    for b in range(bulbs):
        bx = x0 + 10 + (w - 20) * b / max(1, bulbs - 1)
        parts.append(circle(bx, y0 + 2.5, 2.6, fill=['#fff36b', '#ffffff'][b % 2], stroke=out, sw=1.2))
    return parts


def platform_svg(world, w, h, box, variant='plain'):
    s = Svg(*box)
    out = WORLDS[world]['out']
    if world == 'city':
        if variant == 'floor':
            parts = city_slab(s, w, h, out, chimneys=((-250, 22), (-90, 15), (170, 24)), antenna=40, seed=5)
        else:
            parts = city_slab(s, w, h, out, chimneys=((w / 2 - 22, 9),), seed=2)
    elif world == 'forest':
        if variant == 'floor':
            parts = log(s, w, h, out, mushrooms=((-270, 1.3, '#e8402f'), (-250, 0.9, '#e8402f'),
                                                 (120, 1.1, '#f0a52a'), (260, 1.4, '#e8402f')), seed=9, strands=9)
        else:
            parts = log(s, w, h, out, mushrooms=((-w / 2 + 16, 0.85, '#e8402f'),), seed=4)
    else:
        parts = candy_slab(s, w, h, out, bulbs=7 if variant == 'plain' else 23)
    for p in parts:
        s.add(p)
    return s


# ---- puffs and pickups -----------------------------------------------------

def jump_smoke(i):
    """The puff under Zupi's feet when he bounces: spreads sideways and fades."""
    s = Svg(120, 60)
    t = i / 3.0
    parts = []
    op = [0.95, 0.85, 0.6, 0.3][i]
    fill = s.vgrad('#ffffff', '#dfe6ef', 'puff')
    spread = 14 + 30 * t
    for side in (-1, 1):
        for j, (dx, r) in enumerate([(0.35, 11), (0.75, 9), (1.05, 6.5)]):
            rr = r * (0.75 + 0.55 * t) * (1 - 0.25 * t * j)
            cx = side * (spread * dx + 6)
            cy = 16 - 6 * t - j * 2
            parts.append(circle(cx, cy, rr, fill=fill, stroke='#9fb0c4', sw=2, op=op,
                                extra='stroke-opacity="%s"' % f(op)))
    parts.append(ellipse(0, 20 - 2 * t, 14 + 10 * t, 5 + 2 * t, fill=fill, op=op * 0.9))
    s.add(''.join(parts))
    return s


def sparkle(x, y, r, op=1.0):
    d = ('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z'
         % (f(x), f(y - r), f(x + r * 0.15), f(y - r * 0.15), f(x + r), f(y),
            f(x + r * 0.15), f(y + r * 0.15), f(x), f(y + r),
            f(x - r * 0.15), f(y + r * 0.15), f(x - r), f(y),
            f(x - r * 0.15), f(y - r * 0.15), f(x), f(y - r)))
    return path(d, fill='#ffffff', op=op)


def diamond_parts(s, k=1.0, out='#0b4a5e', sw=2.2):
    """A cyan cut gem centred on the origin, 40 px wide at k=1."""
    def P(x, y):
        return (x * k, y * k)
    crown = [P(-20, -6), P(-11, -16), P(11, -16), P(20, -6)]
    girdle_y = -6
    tip = P(0, 19)
    parts = []
    # outline silhouette first so inner facets keep a clean edge
    sil = [P(-11, -16), P(11, -16), P(20, -6), tip, P(-20, -6)]
    parts.append(path(pts(sil), fill=s.vgrad('#a9f6ff', '#11a8d8', 'gem'), stroke=out, sw=sw))
    # crown facets
    parts.append(path(pts([P(-11, -16), P(-4, -6), P(-20, -6)]), fill='#7fe8ff'))
    parts.append(path(pts([P(-11, -16), P(11, -16), P(4, -6), P(-4, -6)]), fill='#d6fbff'))
    parts.append(path(pts([P(11, -16), P(20, -6), P(4, -6)]), fill='#52d3f2'))
    # pavilion facets
    parts.append(path(pts([P(-20, -6), P(-4, -6), tip]), fill='#36c4ea'))
    parts.append(path(pts([P(-4, -6), P(4, -6), tip]), fill='#7fe3fb'))
    parts.append(path(pts([P(4, -6), P(20, -6), tip]), fill='#0e8fc0'))
    parts.append(path(pts(sil), stroke=out, sw=sw))
    parts.append(path('M%s,%s L%s,%s' % (f(-20 * k), f(girdle_y * k), f(20 * k), f(girdle_y * k)), stroke=out, sw=sw * 0.55))
    parts.append(path(pts([P(-8, -14), P(-3, -14), P(-7, -8)]), fill='#ffffff', op=0.85))
    return parts


def diamantito(i):
    s = Svg(52, 52)
    parts = diamond_parts(s)
    spots = [[(13, -16, 7)], [(-15, 6, 5), (15, -17, 3.5)], [(8, 9, 6)]][i]
    for x, y, r in spots:
        parts.append(sparkle(x, y, r))
    s.add(''.join(parts))
    return s


def write_all(root):
    for w in WORLDS:
        platform_svg(w, PLAIN_W, PLAIN_H, PLAIN_BOX).save('%s/platforms/%s_plain.svg' % (root, w))
        platform_svg(w, FLOOR_W, FLOOR_H, FLOOR_BOX, 'floor').save('%s/platforms/%s_floor.svg' % (root, w))
    for i in range(4):
        jump_smoke(i).save('%s/fx/jumpSmoke_%d.svg' % (root, i))
    for i in range(3):
        diamantito(i).save('%s/pickups/diamantito_%d.svg' % (root, i))
