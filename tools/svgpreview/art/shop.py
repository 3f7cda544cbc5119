"""Shop pictures: the power-up bundles (a wicker basket of five or a crate of
ten of each power-up, drawn from the interface's power-up icons), the loot
box chest, the prize wheel with its ten slots and pointer, the corner tags
(x5, x10 and bought, the numbers drawn as strokes: no <text>), the
selection mark and the closet's hint arrow. Outline: the interface ink #2f2a5c.
"""
import math
import os
import re
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star

INK = '#2f2a5c'
POWERUPS = ('alubia', 'burbuja', 'chocolate', 'huesitos')


def icon_body(root, name, uid):
    """The inner drawing of ui/icon_<name>.svg, its gradient ids made unique."""
    text = open(os.path.join(root, 'ui', 'icon_%s.svg' % name)).read()
    defs = re.search(r'<defs>(.*?)</defs>', text, re.S)
    body = re.sub(r'<svg[^>]*>|</svg>|<defs>.*?</defs>', '', text, flags=re.S).strip()
    d = defs.group(1) if defs else ''
    for gid in re.findall(r'id="([^"]+)"', d):
        d = d.replace('id="%s"' % gid, 'id="%s_%s"' % (gid, uid))
        body = body.replace('url(#%s)' % gid, 'url(#%s_%s)' % (gid, uid))
    return d, body


def bundle(root, name, count):
    """Five: a basket holding three icons; ten: a wooden crate holding five. 120x120."""
    s = Svg(120, 120)
    s.add(ellipse(0, 50, 48, 8, fill='#000000', op=0.15))
    spots = [(-22, -14), (22, -14), (0, -22)] if count == 5 else [(-30, -10), (30, -10), (-14, -22), (14, -22), (0, -30)]
    for i, (x, y) in enumerate(spots):
        d, body = icon_body(root, name, '%s%d' % (name, i))
        s.defs.append(d)
        s.add(group([body], 'translate(%s %s) scale(0.62)' % (f(x), f(y))))
    if count == 5:
        wicker = s.vgrad('#f0c27a', '#b07a36', 'wicker')
        s.add(path('M-46,2 L46,2 L38,46 Q0,54 -38,46 Z', fill=wicker, stroke=INK, sw=4))
        for y in (14, 26, 38):
            s.add(path('M%s,%s Q0,%s %s,%s' % (f(-44 + y * 0.18), y, y + 5, f(44 - y * 0.18), y), stroke='#8a5a22', sw=3))
        s.add(rect(-50, -4, 100, 12, rx=6, fill=s.vgrad('#f6d290', '#c08a44', 'rim'), stroke=INK, sw=4))
    else:
        wood = s.vgrad('#d9a066', '#8a5530', 'wood')
        s.add(rect(-50, 0, 100, 50, rx=6, fill=wood, stroke=INK, sw=4))
        for y in (16, 33):
            s.add(path('M-48,%s L48,%s' % (y, y), stroke='#6e4022', sw=3))
        s.add(path('M-44,4 L44,46 M44,4 L-44,46', stroke='#b07a46', sw=5))
        s.add(path('M-44,4 L44,46 M44,4 L-44,46', stroke=INK, sw=1.2, extra='stroke-opacity="0.5"'))
        for x, y in ((-42, 8), (42, 8), (-42, 42), (42, 42)):
            s.add(circle(x, y, 3, fill='#cfd3e0', stroke=INK, sw=1.5))
    return s


DIGITS = {  # strokes in a 10x16 box, origin at the top left
    '0': 'M5,0 C-1,0 -1,16 5,16 C11,16 11,0 5,0 Z',
    '1': 'M2,3 L6,0 L6,16',
    '5': 'M9,0 L1,0 L0,7 C6,5 10,8 10,11 C10,17 2,17 0,14',
    'x': 'M1,6 L9,16 M9,6 L1,16',
}


def strokes(text, x, y, k, colour, sw):
    out = []
    for ch in text:
        out.append(group([path(DIGITS[ch], stroke=colour, sw=sw / k)], 'translate(%s %s) scale(%s)' % (f(x), f(y), f(k))))
        x += (8 if ch == 'x' else 12) * k
    return ''.join(out)


def number_badge(s, cx, cy, count):
    label = 'x%d' % count
    w = 18 + 12 * len(label)
    g = [rect(cx - w / 2, cy - 14, w, 28, rx=14, fill=s.vgrad('#ff8a3d', '#e0502a', 'badge'), stroke=INK, sw=3)]
    g.append(strokes(label, cx - w / 2 + 9, cy - 9, 1.1, '#ffffff', 3.6))
    return ''.join(g)


def tag(kind):
    """Corner tags of a shop entry: a ribbon with x5 / x10, or a green bought tick. 72x40."""
    s = Svg(72, 40)
    if kind == 'buy':
        s.add(rect(-34, -18, 68, 36, rx=18, fill=s.vgrad('#7be07a', '#2f9a3c', 'ok'), stroke=INK, sw=3))
        s.add(path('M-12,0 L-3,9 L14,-9', stroke='#ffffff', sw=6))
        return s
    s.add(rect(-34, -18, 68, 36, rx=18, fill=s.vgrad('#ffd84a', '#f09a1a', 'ribbon'), stroke=INK, sw=3))
    label = 'x5' if kind == 'x5' else 'x10'
    width = sum((8 if ch == 'x' else 12) for ch in label) * 1.4
    s.add(strokes(label, -width / 2, -11, 1.4, INK, 4))
    return s


def selected():
    """The mark of a selected entry: a thick green ring with a tick badge. 160x160."""
    s = Svg(160, 160)
    s.add(rect(-74, -74, 148, 148, rx=26, stroke='#2fbf4a', sw=8))
    s.add(circle(52, -52, 18, fill=s.vgrad('#7be07a', '#2f9a3c', 'tick'), stroke=INK, sw=3))
    s.add(path('M43,-52 L50,-45 L62,-58', stroke='#ffffff', sw=5))
    return s


def lootbox():
    """The loot box: a treasure chest with gold bands, its lid ajar and light spilling out. 140x140."""
    s = Svg(140, 140)
    s.add(ellipse(0, 56, 56, 9, fill='#000000', op=0.15))
    for a in (-60, -30, 0, 30, 60):
        s.add(group([path('M-5,0 L5,0 L14,-60 L-14,-60 Z', fill='#fff6a0', op=0.55)], 'translate(0 -8) rotate(%s)' % a))
    wood = s.vgrad('#c2703a', '#7a3a1a', 'chest')
    s.add(rect(-54, -4, 108, 58, rx=8, fill=wood, stroke=INK, sw=4))
    s.add(path('M-54,-8 C-54,-40 54,-40 54,-8 L54,-2 L-54,-2 Z', fill=s.vgrad('#d68048', '#8a4420', 'lid'),
               stroke=INK, sw=4, extra='transform="rotate(-8 -54 -4)"'))
    gold = s.vgrad('#fff39a', '#e0a020', 'gold')
    for x in (-34, 34):
        s.add(rect(x - 6, -4, 12, 58, fill=gold, stroke=INK, sw=2.5))
    s.add(rect(-12, 6, 24, 26, rx=5, fill=gold, stroke=INK, sw=3))
    s.add(circle(0, 16, 4, fill=INK))
    s.add(path('M0,18 L0,26', stroke=INK, sw=3))
    s.add(path(rounded_star(-40, -40, 8, 3.5, round_=0.2), fill='#ffffff', stroke=INK, sw=1.5))
    s.add(path(rounded_star(44, -46, 6, 2.6, round_=0.2), fill='#ffffff', stroke=INK, sw=1.5))
    return s


SLOTS = 10
WHEEL_COLOURS = ('#ff7396', '#ffd23f', '#6fd0ff', '#8be07a', '#b78cff')


def wheel():
    """The prize wheel: ten coloured slices, slot 0 at the top and the others
    clockwise every 36 degrees (a soft disc per slot at radius 156 px),
    pegs between the slices, a gold rim and hub. 440x440."""
    s = Svg(440, 440)
    r = 200
    s.add(circle(0, 0, r + 16, fill=s.vgrad('#fff39a', '#d08a10', 'rim'), stroke=INK, sw=5))
    for i in range(SLOTS):
        a0 = math.radians(-90 - 18 + 36 * i)
        a1 = math.radians(-90 + 18 + 36 * i)
        x0, y0, x1, y1 = r * math.cos(a0), r * math.sin(a0), r * math.cos(a1), r * math.sin(a1)
        col = WHEEL_COLOURS[i % len(WHEEL_COLOURS)]
        s.add(path('M0,0 L%s,%s A%s,%s 0 0 1 %s,%s Z' % (f(x0), f(y0), r, r, f(x1), f(y1)), fill=col, stroke=INK, sw=3))
        s.add(circle(0.78 * r * math.cos((a0 + a1) / 2), 0.78 * r * math.sin((a0 + a1) / 2), 42, fill='#ffffff', op=0.55))
    for i in range(SLOTS):
        a = math.radians(-90 - 18 + 36 * i)
        s.add(circle((r + 6) * math.cos(a), (r + 6) * math.sin(a), 7, fill='#ffffff', stroke=INK, sw=2.5))
    s.add(circle(0, 0, 34, fill=s.vgrad('#fff39a', '#d08a10', 'hub'), stroke=INK, sw=4))
    s.add(path(rounded_star(0, 0, 20, 9, round_=0.2), fill='#ff7396', stroke=INK, sw=2))
    return s


def pointer():
    """The pointer that ticks against the pegs, its tip pointing down at the top slot. 80x110; pivot at the pin."""
    s = Svg(80, 110)
    s.add(path('M-26,-30 C-26,-54 26,-54 26,-30 L4,44 Q0,50 -4,44 Z', fill=s.vgrad('#ff6a4a', '#b81e14', 'ptr'),
               stroke=INK, sw=4))
    s.add(circle(0, -32, 10, fill='#fff6e0', stroke=INK, sw=3))
    s.add(path('M-14,-40 C-12,-48 -4,-50 2,-50', stroke='#ffffff', sw=4, extra='stroke-opacity="0.6"'))
    return s


def busy():
    """The shop's busy spinner: eight dots fading round a circle. 96x96."""
    s = Svg(96, 96)
    for i in range(8):
        a = math.radians(45 * i - 90)
        s.add(circle(32 * math.cos(a), 32 * math.sin(a), 4 + i * 0.9, fill='#ffffff', stroke=INK, sw=2,
                     op=0.3 + 0.09 * i))
    return s


def hint_arrow(frame):
    """The hint arrow over the hat selector button, pointing down; frame 1 glows. 60x72."""
    s = Svg(60, 72)
    fill = s.vgrad('#fff39a', '#f0a020', 'arrow') if frame == 0 else s.vgrad('#ffffff', '#ffd23f', 'arrow')
    s.add(path('M-12,-32 L12,-32 L12,2 L26,2 L0,32 L-26,2 L-12,2 Z', fill=fill, stroke=INK, sw=4))
    s.add(path('M-6,-26 L-6,0', stroke='#ffffff', sw=4, extra='stroke-opacity="0.7"'))
    return s


def write_all(root):
    out = os.path.join(root, 'shop')
    for name in POWERUPS:
        for count in (5, 10):
            bundle(root, name, count).save(os.path.join(out, 'bundle_%s_%d.svg' % (name, count)))
    for kind in ('x5', 'x10', 'buy'):
        tag(kind).save(os.path.join(out, 'tag_%s.svg' % kind))
    selected().save(os.path.join(out, 'selected.svg'))
    lootbox().save(os.path.join(out, 'lootbox.svg'))
    wheel().save(os.path.join(out, 'wheel.svg'))
    pointer().save(os.path.join(out, 'wheel_pointer.svg'))
    busy().save(os.path.join(out, 'busy.svg'))
    for frame in (0, 1):
        hint_arrow(frame).save(os.path.join(out, 'hint_arrow_%d.svg' % frame))
