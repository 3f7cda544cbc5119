"""Interface kit: panels, buttons, toggles, slider, fields, HUD icons, logo.

All drawn at 200 px per world unit like the rest (so on the 540x960
reference canvas, 180 px per unit, they show at 0.9 x their viewBox size).
Nine-slice pieces keep their corners inside the stated border so the middle
can stretch: panel 40 px, pill 44 px, field 24 px, scroll view 32 px.
"""
from svg import Svg, ellipse, circle, rect, path, group, f, rounded_star
import world

INK = '#2f2a5c'        # interface outline: deep indigo, friendly not black
SW = 5


def pill_colours(kind):
    return {
        'orange': ('#ffe066', '#ff9f1c', '#c8621a'),
        'green': ('#b6f36a', '#3fbf3f', '#23802a'),
        'blue': ('#9be8ff', '#3aa7f0', '#1f63b8'),
        'grey': ('#e4e4ec', '#a9a9b8', '#7c7c8e'),
    }[kind]


def panel():
    s = Svg(240, 240)
    # every corner arc ends within 40 px of the edge, so a 40 px nine-slice border holds
    s.add(rect(-117, -117, 234, 234, rx=37, fill=s.vgrad('#fffdf6', '#ffe6bf', 'panel'), stroke=INK, sw=SW))
    # light inner highlight: an inset ring, uniform along each edge so slices stretch cleanly
    s.add(rect(-107, -107, 214, 214, rx=27, stroke='#ffffff', sw=4, extra='stroke-opacity="0.9"'))
    s.add(rect(-101, -101, 202, 202, rx=21, stroke='#e7c58f', sw=2, extra='stroke-opacity="0.6"'))
    return s


def pill(kind='orange', state='normal', w=240, h=96):
    s = Svg(w, h)
    top, bot, lip = pill_colours('grey' if state == 'disabled' else kind)
    ink = '#5c5c72' if state == 'disabled' else INK
    bw, bh = w - 8, h - 14
    r = bh / 2
    press = 6 if state == 'pressed' else 0
    x0, y0 = -bw / 2, -h / 2 + 4
    # the lip under the face gives the button its depth; pressing sinks into it
    s.add(rect(x0, y0 + 8, bw, bh, rx=r, fill=lip, stroke=ink, sw=SW))
    if state == 'pressed':
        top, bot = bot, lip
    s.add(rect(x0, y0 + press, bw, bh, rx=r, fill=s.vgrad(top, bot, 'face'), stroke=ink, sw=SW))
    s.add(rect(x0 + r * 0.55, y0 + press + 7, bw - r * 1.1, bh * 0.32, rx=bh * 0.16, fill='#ffffff',
               op=0.25 if state == 'pressed' else 0.5))
    return s


def round_button(state='normal', kind='blue'):
    s = Svg(120, 120)
    top, bot, lip = pill_colours(kind)
    press = 5 if state == 'pressed' else 0
    s.add(circle(0, 5, 52, fill=lip, stroke=INK, sw=SW))
    if state == 'pressed':
        top, bot = bot, lip
    s.add(circle(0, -2 + press, 52, fill=s.vgrad(top, bot, 'face'), stroke=INK, sw=SW))
    s.add(ellipse(0, -30 + press, 30, 12, fill='#ffffff', op=0.45))
    return s


def toggle(on):
    s = Svg(132, 72)
    if on:
        s.add(rect(-62, -30, 124, 60, rx=30, fill=s.vgrad('#7ee06a', '#2faa3a', 'track'), stroke=INK, sw=SW))
    else:
        s.add(rect(-62, -30, 124, 60, rx=30, fill=s.vgrad('#b9b9c8', '#e2e2ea', 'track'), stroke=INK, sw=SW))
    s.add(rect(-50, -22, 100, 10, rx=5, fill='#ffffff', op=0.3))
    kx = 31 if on else -31
    s.add(circle(kx, 2, 24, fill='#000000', op=0.15))
    s.add(circle(kx, 0, 24, fill=s.vgrad('#ffffff', '#dcdce6', 'knob'), stroke=INK, sw=SW * 0.8))
    if on:
        s.add(path('M-40,0 L-32,8 L-18,-8', stroke='#ffffff', sw=6))
    else:
        s.add(circle(36, 0, 8, stroke='#8c8ca0', sw=5))
    return s


def slider_track():
    s = Svg(400, 40)
    s.add(rect(-196, -14, 392, 28, rx=14, fill=s.vgrad('#5b5688', '#8e89b8', 'track'), stroke=INK, sw=4))
    s.add(rect(-186, -8, 372, 5, rx=2.5, fill='#000000', op=0.18))
    return s


def slider_fill():
    s = Svg(400, 40)
    s.add(rect(-196, -14, 392, 28, rx=14, fill=s.vgrad('#ffe066', '#ff9f1c', 'fill'), stroke=INK, sw=4))
    s.add(rect(-186, -10, 372, 7, rx=3.5, fill='#ffffff', op=0.5))
    return s


def slider_knob():
    s = Svg(72, 72)
    s.add(circle(0, 3, 30, fill='#000000', op=0.18))
    s.add(circle(0, 0, 30, fill=s.vgrad('#ffffff', '#d7d7e4', 'knob'), stroke=INK, sw=SW))
    s.add(circle(0, 0, 11, fill=s.vgrad('#ffd24a', '#ff9a1f', 'dot'), stroke=INK, sw=3))
    s.add(ellipse(-8, -15, 11, 5, fill='#ffffff', op=0.8))
    return s


def input_field():
    s = Svg(400, 88)
    s.add(rect(-196, -40, 392, 80, rx=24, fill='#ffffff', stroke=INK, sw=SW))
    # inset shade along the top tells "type here" rather than "press here"
    s.add(rect(-184, -32, 368, 10, rx=5, fill='#2f2a5c', op=0.1))
    return s


def scroll_view():
    s = Svg(400, 400)
    s.add(rect(-196, -196, 392, 392, rx=32, fill='#2f2a5c', op=0.16, stroke=INK, sw=4,
               extra='stroke-opacity="0.55"'))
    s.add(rect(-186, -186, 372, 372, rx=24, stroke='#ffffff', sw=3, extra='stroke-opacity="0.35"'))
    return s


# ---- HUD icons (96 x 96) ----------------------------------------------------

def icon():
    return Svg(96, 96)


def icon_pause():
    s = icon()
    for x in (-16, 16):
        s.add(rect(x - 11, -32, 22, 64, rx=9, fill=s.vgrad('#ffffff', '#dfe4f5', 'bar'), stroke=INK, sw=SW))
    return s


def icon_play():
    s = icon()
    s.add(path('M-20,-34 C-26,-34 -28,-30 -28,-24 L-28,24 C-28,30 -24,34 -18,31 L30,6 C36,3 36,-3 30,-6 L-18,-32 Z',
               fill=s.vgrad('#ffffff', '#dfe4f5', 'play'), stroke=INK, sw=SW))
    return s


def icon_diamantito():
    s = icon()
    for p in world.diamond_parts(s, k=1.9, out='#0b4a5e', sw=4):
        s.add(p)
    s.add(world.sparkle(30, -30, 9))
    return s


def icon_apex():
    """Apex height: an up arrow over a dashed record line."""
    s = icon()
    s.add(path('M-36,30 L36,30', stroke=INK, sw=5, extra='stroke-dasharray="8 7"'))
    s.add(path('M0,-40 L28,-8 L12,-8 L12,22 L-12,22 L-12,-8 L-28,-8 Z',
               fill=s.vgrad('#b6f36a', '#2fae48', 'arrow'), stroke=INK, sw=SW))
    s.add(path('M-4,-30 L-16,-14', stroke='#ffffff', sw=4, extra='stroke-opacity="0.7"'))
    return s


def icon_clock():
    s = icon()
    s.add(rect(-9, -44, 18, 12, rx=4, fill='#ffb23a', stroke=INK, sw=4))
    s.add(path('M26,-30 L34,-38', stroke=INK, sw=7))
    s.add(circle(0, 6, 36, fill=s.vgrad('#ffffff', '#dfe4f5', 'face'), stroke=INK, sw=SW))
    s.add(circle(0, 6, 28, stroke='#ffb23a', sw=4))
    s.add(path('M0,6 L0,-14 M0,6 L14,14', stroke=INK, sw=6))
    s.add(circle(0, 6, 4, fill=INK))
    return s


def icon_bean():
    """Alubia: a glossy kidney bean with its pale eye on the inner curve."""
    s = icon()
    d = ('M-38,2 C-38,-22 -18,-34 0,-28 C8,-25 12,-20 20,-22 C34,-27 44,-14 40,4 '
         'C36,24 14,36 -8,34 C-28,32 -38,20 -38,2 Z')
    s.add(group([path(d, fill=s.vgrad('#e8754f', '#8f2a1f', 'bean'), stroke=INK, sw=SW),
                 ellipse(10, -19, 7, 3.5, fill='#fff1d6', stroke=INK, sw=2.5, extra='transform="rotate(-12 10 -19)"'),
                 path('M-26,-4 C-26,-16 -16,-22 -6,-20', stroke='#ffffff', sw=6, extra='stroke-opacity="0.75"'),
                 ellipse(26, 8, 5, 3, fill='#ffffff', op=0.45)], 'rotate(-18)'))
    return s


def icon_bubble():
    """Burbuja: a soap bubble shield."""
    s = icon()
    s.add(circle(0, 0, 38, fill=s.rgrad('#ffffff', '#7fd8ff', 'bub', cx=40, cy=35, r=70, inner_opacity=0.2,
                                        outer_opacity=0.85), stroke=INK, sw=SW))
    s.add(path('M-24,-12 C-22,-24 -12,-28 -4,-30', stroke='#ffffff', sw=7))
    s.add(circle(20, 20, 5, fill='#ffffff', op=0.8))
    s.add(path('M10,30 C20,28 28,20 30,10', stroke='#ff9be0', sw=4, extra='stroke-opacity="0.8"'))
    return s


def icon_chocolate():
    """Chocolate: a bar half out of its red wrapper."""
    s = icon()
    g = group([
        rect(-24, -40, 48, 56, rx=6, fill=s.vgrad('#9a5a33', '#5a2e16', 'choc'), stroke=INK, sw=SW),
        path('M-24,-22 L24,-22 M-24,-4 L24,-4 M0,-40 L0,16', stroke='#3e1e0c', sw=3),
        rect(-19, -35, 14, 9, rx=3, fill='#ffffff', op=0.3),
        rect(5, -35, 14, 9, rx=3, fill='#ffffff', op=0.3),
        path('M-28,6 L28,6 L28,42 L-28,42 Z', fill=s.vgrad('#ff5a6a', '#c21d3a', 'wrap'), stroke=INK, sw=SW),
        path('M-28,6 L-20,0 L-12,6 L-4,0 L4,6 L12,0 L20,6 L28,0 L28,6 Z', fill='#e8e8f5', stroke=INK, sw=3),
        rect(-16, 18, 32, 12, rx=6, fill='#ffd24a', stroke=INK, sw=3),
    ], 'rotate(-14)')
    s.add(g)
    return s


def icon_bones():
    """Huesitos: two crossed bones."""
    import zupi
    s = icon()
    for a in (-40, 40):
        s.add(group([zupi.bone_shape(s, 1.7)], 'rotate(%s)' % a))
    return s


def icon_close():
    s = icon()
    d = 'M-24,-24 L24,24 M24,-24 L-24,24'
    s.add(path(d, stroke=INK, sw=26))
    s.add(path(d, stroke=s.vgrad('#ff8a8a', '#e23a4a', 'x'), sw=16))
    s.add(path('M-24,-24 L-14,-14 M24,-24 L14,-14', stroke='#ffffff', sw=4, extra='stroke-opacity="0.6"'))
    return s


def icon_star(filled):
    s = icon()
    d = rounded_star(0, 4, 44, 20, round_=0.22)
    if filled:
        s.add(path(d, fill=s.vgrad('#fff59a', '#ffb21a', 'star'), stroke=INK, sw=SW))
        s.add(path('M-12,-18 L-4,-30', stroke='#ffffff', sw=5, extra='stroke-opacity="0.8"'))
    else:
        s.add(path(d, fill='#2f2a5c', op=0.25, stroke=INK, sw=SW))
    return s


def icon_continue_video():
    """A heart for the second chance, with a play badge: watch a video to go on."""
    s = icon()
    s.add(path('M0,36 C-30,16 -44,0 -44,-16 C-44,-32 -30,-40 -20,-40 C-10,-40 -4,-34 0,-26 '
               'C4,-34 10,-40 20,-40 C30,-40 44,-32 44,-16 C44,0 30,16 0,36 Z',
               fill=s.vgrad('#ff8aa8', '#e2335e', 'heart'), stroke=INK, sw=SW, extra='transform="translate(-4 -4)"'))
    s.add(path('M-30,-26 C-28,-32 -22,-34 -16,-33', stroke='#ffffff', sw=5, extra='stroke-opacity="0.8"'))
    s.add(circle(24, 24, 18, fill=s.vgrad('#ffffff', '#dfe4f5', 'badge'), stroke=INK, sw=4))
    s.add(path('M19,15 L33,24 L19,33 Z', fill='#e2335e', stroke=INK, sw=2.5))
    return s


# ---- title logo --------------------------------------------------------------

LETTERS = {
    'Z': 'M-38,-52 L38,-52 L-38,52 L38,52',
    'U': 'M-36,-54 L-36,14 C-36,40 -20,54 0,54 C20,54 36,40 36,14 L36,-54',
    'P': 'M-32,56 L-32,-52 L6,-52 C30,-52 42,-38 42,-18 C42,2 30,14 6,14 L-32,14',
    'I': 'M0,-54 L0,54',
}


def logo():
    """ZUPI in fat round strokes: ink rim, warm body, a brighter upper stroke for the light from above."""
    s = Svg(660, 290)
    layout = [('Z', -205, 4, -7), ('U', -62, -6, 4), ('P', 78, 4, -4), ('I', 190, -8, 7)]
    grad = s.stops_grad([(0, '#fff6a0'), (45, '#ffc930'), (100, '#ff7a1a')], 'logo')
    for layer in range(5):
        for ch, x, y, rot in layout:
            d = LETTERS[ch]
            t = 'translate(%s %s) rotate(%s)' % (f(x), f(y), f(rot))
            if layer == 0:
                # drop shadow
                s.add(group([path(d, stroke='#1c1840', sw=70, extra='stroke-opacity="0.35"')],
                            t + ' translate(6 10)'))
            elif layer == 1:
                s.add(group([path(d, stroke=INK, sw=70)], t))
            elif layer == 2:
                s.add(group([path(d, stroke=grad, sw=50)], t))
            elif layer == 3:
                s.add(group([path(d, stroke='#fff8c8', sw=14, extra='stroke-opacity="0.55"')],
                            t + ' translate(-5 -9)'))
    # a paw print as the dot over the I
    px, py = 199, -108
    s.add(ellipse(px, py + 6, 15, 12, fill='#ff7396', stroke=INK, sw=5))
    for dx, dy in ((-14, -12), (0, -19), (14, -12)):
        s.add(circle(px + dx, py + dy, 6, fill='#ff7396', stroke=INK, sw=4))
    # sparkles
    s.add(world.sparkle(-282, -70, 16))
    s.add(world.sparkle(290, 70, 12))
    return s


def sparkle():
    """A four-pointed glint with a soft halo: the twinkle around a taken gem."""
    s = Svg(48, 48)
    s.add(circle(0, 0, 14, fill=s.rgrad('#ffffff', '#9ff3ff', 'halo', cx=50, cy=50, r=50, inner_opacity=0.8,
                                         outer_opacity=0)))
    s.add(path('M0,-22 Q3,-3 22,0 Q3,3 0,22 Q-3,3 -22,0 Q-3,-3 0,-22 Z', fill='#ffffff', stroke='#3ec9e6', sw=1.5))
    s.add(circle(0, 0, 3.5, fill='#e8fdff'))
    return s


def confetti():
    """One confetti bit: a white rounded strip, tinted per piece by the game."""
    s = Svg(16, 24)
    s.add(rect(-6, -10, 12, 20, rx=3, fill='#ffffff'))
    s.add(rect(-6, -10, 12, 6, rx=3, fill='#000000', op=0.12))
    return s


def banner():
    """A wide ribbon panel with folded ends, for the height banners (stretched, not sliced)."""
    s = Svg(420, 110)
    ink = '#2a2350'
    for side in (-1, 1):
        x = side * 170
        s.add(path('M%s,-22 L%s,-22 L%s,0 L%s,22 L%s,22 Z' % (f(x), f(x + side * 40), f(x + side * 28), f(x + side * 40), f(x)),
                   fill='#d9541e', stroke=ink, sw=3))
    s.add(path('M-180,-36 L180,-36 L180,30 L-180,30 Z', fill=s.vgrad('#ffb347', '#f47b20', 'ribbon'), stroke=ink, sw=3.5))
    s.add(rect(-172, -30, 344, 10, rx=5, fill='#ffffff', op=0.35))
    return s


def write_all(root):
    out = root + '/ui/'
    sparkle().save(out + 'sparkle.svg')
    banner().save(out + 'banner.svg')
    confetti().save(out + 'confetti.svg')
    panel().save(out + 'panel.svg')
    for st in ('normal', 'pressed', 'disabled'):
        pill('orange', st).save(out + 'button_pill_%s.svg' % st)
    for st in ('normal', 'pressed'):
        pill('green', st).save(out + 'button_pill_green_%s.svg' % st)
        round_button(st).save(out + 'button_round_%s.svg' % st)
    round_button('disabled', 'grey').save(out + 'button_round_disabled.svg')
    toggle(True).save(out + 'toggle_on.svg')
    toggle(False).save(out + 'toggle_off.svg')
    slider_track().save(out + 'slider_track.svg')
    slider_fill().save(out + 'slider_fill.svg')
    slider_knob().save(out + 'slider_knob.svg')
    input_field().save(out + 'input_field.svg')
    scroll_view().save(out + 'scroll_view.svg')
    icons = {
        'pause': icon_pause, 'play': icon_play, 'diamantito': icon_diamantito, 'apex': icon_apex,
        'clock': icon_clock, 'alubia': icon_bean, 'burbuja': icon_bubble, 'chocolate': icon_chocolate,
        'huesitos': icon_bones, 'close': icon_close, 'continue_video': icon_continue_video,
    }
    for name, fn in icons.items():
        fn().save(out + 'icon_%s.svg' % name)
    icon_star(True).save(out + 'icon_star_filled.svg')
    icon_star(False).save(out + 'icon_star_empty.svg')
    logo().save(out + 'logo_zupi.svg')
