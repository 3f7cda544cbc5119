"""House ad cards: the full-screen promotions the game's own ad network plays
(an adventure promotion and a shop promotion). Only the backdrops are drawn
here; the card lays the logo, the hero and its texts over them."""
import math
from svg import Svg, circle, rect, path, rounded_star, f

W, H = 540, 960


def sunburst(s, cx, cy, inner, outer, rays=16):
    for i in range(rays):
        a0 = 2 * math.pi * i / rays
        a1 = a0 + math.pi / rays
        d = 'M%s,%s L%s,%s L%s,%s Z' % (f(cx), f(cy), f(cx + 900 * math.cos(a0)), f(cy + 900 * math.sin(a0)),
                                        f(cx + 900 * math.cos(a1)), f(cy + 900 * math.sin(a1)))
        s.add(path(d, fill=outer, op=0.35))
    s.add(circle(cx, cy, 170, fill=inner, op=0.35))


def promo_adventure():
    s = Svg(W, H)
    s.add(rect(-W / 2, -H / 2, W, H, fill=s.stops_grad([(0, '#ff9a3c'), (55, '#ffc75a'), (100, '#ffe9a6')], 'bg')))
    sunburst(s, 0, -90, '#fff3c2', '#fff0b0')
    # a winding trail of level stops towards the bottom
    d = 'M-200,420 C-40,380 -220,300 -60,250 S160,200 40,140 S-120,90 0,40'
    s.add(path(d, fill='none', stroke='#b4602a', sw=26, extra=''))
    s.add(path(d, fill='none', stroke='#ffe2a6', sw=12, extra='stroke-dasharray="18 16"'))
    for x, y in [(-200, 420), (-60, 250), (40, 140), (0, 40)]:
        s.add(circle(x, y, 26, fill=s.vgrad('#7fe07a', '#3fae4a', 'stop'), stroke='#2f2a5c', sw=5))
    for x, y, r in [(-180, -330, 34), (190, -250, 28), (170, 300, 24)]:
        s.add(path(rounded_star(x, y, r, r * 0.5), fill=s.vgrad('#fff36a', '#ffb400', 'star'), stroke='#2f2a5c', sw=4))
    return s


def promo_shop():
    s = Svg(W, H)
    s.add(rect(-W / 2, -H / 2, W, H, fill=s.stops_grad([(0, '#6a3fd0'), (55, '#9a6cf0'), (100, '#d6c2ff')], 'bg')))
    sunburst(s, 0, -90, '#efe6ff', '#e2d4ff')
    for x, y, r in [(-180, 250, 40), (170, 320, 34), (-120, 400, 26), (150, -300, 30), (-190, -260, 22)]:
        gem = 'M%s,%s L%s,%s L%s,%s L%s,%s Z' % (f(x), f(y - r), f(x + r), f(y - r * 0.2), f(x), f(y + r),
                                                 f(x - r), f(y - r * 0.2))
        s.add(path(gem, fill=s.vgrad('#b8f6ff', '#2fc4e8', 'gem'), stroke='#2f2a5c', sw=4))
        s.add(path('M%s,%s L%s,%s L%s,%s Z' % (f(x - r * 0.5), f(y - r * 0.35), f(x), f(y - r * 0.8),
                                              f(x + r * 0.2), f(y - r * 0.3)), fill='#ffffff', op=0.6))
    # a gift box at the bottom
    s.add(rect(-90, 280, 180, 140, rx=14, fill=s.vgrad('#ff6f91', '#d63a64', 'box'), stroke='#2f2a5c', sw=5))
    s.add(rect(-100, 250, 200, 44, rx=10, fill=s.vgrad('#ff8fab', '#e04a72', 'lid'), stroke='#2f2a5c', sw=5))
    s.add(rect(-16, 250, 32, 170, fill='#ffd23f', stroke='#2f2a5c', sw=4))
    return s


def write_all(root):
    out = root + '/ads/'
    promo_adventure().save(out + 'promo_adventure.svg')
    promo_shop().save(out + 'promo_shop.svg')
