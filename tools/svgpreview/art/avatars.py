"""Player avatars for the name screen's carousel and the leaderboard rows:
round badges with a friendly animal face, one file each, named avatar01..
avatar08 (the name is the avatar id the backend stores). 160 x 160 px."""
from svg import Svg, ellipse, circle, path, f

INK = '#2f2a5c'
SIZE = 160
R = 74  # badge radius


def badge(s, top, bottom):
    s.add(circle(0, 0, R, fill=s.vgrad(top, bottom, 'badge'), stroke=INK, sw=4))
    s.add(path('M-52,-44 Q0,-82 52,-44', stroke='#ffffff', sw=5, extra='stroke-opacity="0.45"'))


def eyes(s, dx=18, y=-6, r=9, shine=True):
    for x in (-dx, dx):
        s.add(ellipse(x, y, r * 0.8, r, fill=INK))
        if shine:
            s.add(circle(x + r * 0.25, y - r * 0.35, r * 0.3, fill='#ffffff'))


def smile(s, y=22, w=14):
    s.add(path('M%s,%s Q0,%s %s,%s' % (f(-w), f(y), f(y + w * 0.8), f(w), f(y)), stroke=INK, sw=4))


def cheeks(s, dx=34, y=16, col='#ff9ab0'):
    for x in (-dx, dx):
        s.add(ellipse(x, y, 9, 6, fill=col, op=0.6))


def dog():
    # Tan pup with dark ears and one eye patch, the hero's look.
    s = Svg(SIZE, SIZE)
    badge(s, '#ffe9a8', '#ffc44d')
    for side in (-1, 1):
        s.add(path('M%s,-40 Q%s,-46 %s,-6 Q%s,12 %s,-8 Z' % (f(side * 26), f(side * 64), f(side * 60),
                                                             f(side * 50), f(side * 34)),
                   fill='#7a4a2a', stroke=INK, sw=3.5))
    s.add(ellipse(0, 2, 42, 40, fill=s.vgrad('#e7b27a', '#c98d55', 'head'), stroke=INK, sw=3.5))
    s.add(ellipse(16, -8, 15, 14, fill='#7a4a2a'))
    s.add(ellipse(0, 22, 22, 16, fill='#fff2dc', stroke=INK, sw=3))
    eyes(s, 16, -7, 8)
    s.add(ellipse(0, 14, 8, 6, fill=INK))
    s.add(path('M-8,26 Q0,32 8,26', stroke=INK, sw=3))
    s.add(path('M-4,29 Q0,42 5,29 Z', fill='#ff7396', stroke=INK, sw=2.5))
    return s


def cat():
    s = Svg(SIZE, SIZE)
    badge(s, '#d8ecff', '#8fc3f5')
    for side in (-1, 1):
        s.add(path('M%s,-20 L%s,-60 L%s,-34 Z' % (f(side * 42), f(side * 36), f(side * 8)),
                   fill='#9a9aa8', stroke=INK, sw=3.5))
        s.add(path('M%s,-28 L%s,-50 L%s,-36 Z' % (f(side * 34), f(side * 32), f(side * 18)), fill='#ffb3c6'))
    s.add(ellipse(0, 4, 44, 38, fill=s.vgrad('#c4c4d0', '#8e8e9e', 'head'), stroke=INK, sw=3.5))
    eyes(s, 17, -4, 8)
    s.add(path('M-6,10 L6,10 L0,17 Z', fill='#ff7396', stroke=INK, sw=2.5))
    s.add(path('M0,17 Q-7,26 -13,21 M0,17 Q7,26 13,21', stroke=INK, sw=3))
    for side in (-1, 1):
        for dy in (-3, 5):
            s.add(path('M%s,%s L%s,%s' % (f(side * 22), f(14 + dy), f(side * 46), f(10 + dy * 1.6)), stroke=INK, sw=2))
    return s


def bunny():
    s = Svg(SIZE, SIZE)
    badge(s, '#e9ffd8', '#9fdc7a')
    for side in (-1, 1):
        s.add(ellipse(side * 18, -44, 11, 30, fill='#ffffff', stroke=INK, sw=3.5,
                      extra='transform="rotate(%s %s -44)"' % (f(side * 10), f(side * 18))))
        s.add(ellipse(side * 18, -44, 5, 20, fill='#ffb3c6',
                      extra='transform="rotate(%s %s -44)"' % (f(side * 10), f(side * 18))))
    s.add(ellipse(0, 12, 40, 36, fill=s.vgrad('#ffffff', '#e3e0ee', 'head'), stroke=INK, sw=3.5))
    eyes(s, 15, 4, 7)
    cheeks(s, 26, 22)
    s.add(ellipse(0, 18, 5, 4, fill='#ff7396'))
    s.add(path('M-7,28 Q0,33 7,28', stroke=INK, sw=3))
    s.add(path('M-5,31 L-5,38 L5,38 L5,31', fill='#ffffff', stroke=INK, sw=2.5))
    return s


def bear():
    s = Svg(SIZE, SIZE)
    badge(s, '#ffe0c8', '#f7a873')
    for side in (-1, 1):
        s.add(circle(side * 34, -34, 15, fill='#8a5a3a', stroke=INK, sw=3.5))
        s.add(circle(side * 34, -34, 7, fill='#d8a27a'))
    s.add(ellipse(0, 4, 44, 40, fill=s.vgrad('#a8704a', '#7e4e30', 'head'), stroke=INK, sw=3.5))
    s.add(ellipse(0, 20, 20, 15, fill='#e8c49c', stroke=INK, sw=3))
    eyes(s, 17, -6, 7)
    s.add(ellipse(0, 14, 8, 5.5, fill=INK))
    smile(s, 22, 8)
    return s


def frog():
    s = Svg(SIZE, SIZE)
    badge(s, '#fff6c8', '#ffd95a')
    for side in (-1, 1):
        s.add(circle(side * 22, -26, 17, fill='#6cc44a', stroke=INK, sw=3.5))
        s.add(circle(side * 22, -26, 10, fill='#ffffff'))
        s.add(circle(side * 22, -24, 6, fill=INK))
    s.add(ellipse(0, 12, 48, 32, fill=s.vgrad('#8fe066', '#55ab3a', 'head'), stroke=INK, sw=3.5))
    s.add(path('M-26,14 Q0,38 26,14', stroke=INK, sw=4))
    cheeks(s, 32, 20, '#ff8a9c')
    s.add(circle(-6, 4, 2, fill=INK))
    s.add(circle(6, 4, 2, fill=INK))
    return s


def owl():
    s = Svg(SIZE, SIZE)
    badge(s, '#e6dcff', '#a98de8')
    s.add(path('M-40,-30 L-30,-56 L-14,-38 Z M40,-30 L30,-56 L14,-38 Z', fill='#8a6038', stroke=INK, sw=3.5))
    s.add(ellipse(0, 6, 44, 44, fill=s.vgrad('#b07c4c', '#875a32', 'head'), stroke=INK, sw=3.5))
    s.add(ellipse(0, 20, 26, 24, fill='#f0d8b0'))
    for x in (-18, 18):
        s.add(circle(x, -6, 16, fill='#ffffff', stroke=INK, sw=3))
        s.add(circle(x, -5, 8, fill=INK))
        s.add(circle(x + 3, -8, 2.6, fill='#ffffff'))
    s.add(path('M-7,8 L7,8 L0,20 Z', fill='#ffb020', stroke=INK, sw=2.5))
    return s


def panda():
    s = Svg(SIZE, SIZE)
    badge(s, '#ffe1ee', '#ff9ec4')
    for side in (-1, 1):
        s.add(circle(side * 34, -34, 14, fill='#3a3550', stroke=INK, sw=3.5))
    s.add(ellipse(0, 4, 44, 40, fill=s.vgrad('#ffffff', '#e4e2ee', 'head'), stroke=INK, sw=3.5))
    for side in (-1, 1):
        s.add(ellipse(side * 17, -4, 12, 15, fill='#3a3550',
                      extra='transform="rotate(%s %s -4)"' % (f(side * -20), f(side * 17))))
        s.add(circle(side * 17, -6, 5, fill='#ffffff'))
        s.add(circle(side * 17, -5, 2.8, fill=INK))
    s.add(ellipse(0, 14, 7, 5, fill=INK))
    smile(s, 22, 8)
    cheeks(s, 30, 20)
    return s


def fox():
    s = Svg(SIZE, SIZE)
    badge(s, '#dff7f2', '#86d4c6')
    for side in (-1, 1):
        s.add(path('M%s,-22 L%s,-60 L%s,-36 Z' % (f(side * 44), f(side * 34), f(side * 6)),
                   fill='#f47b20', stroke=INK, sw=3.5))
        s.add(path('M%s,-30 L%s,-50 L%s,-36 Z' % (f(side * 36), f(side * 31), f(side * 18)), fill='#3a2314'))
    s.add(path('M-46,-10 Q-40,-40 0,-40 Q40,-40 46,-10 Q40,26 0,44 Q-40,26 -46,-10 Z',
               fill=s.vgrad('#ff9a40', '#e0661a', 'head'), stroke=INK, sw=3.5))
    s.add(path('M-40,2 Q-20,8 0,44 Q20,8 40,2 Q24,30 0,44 Q-24,30 -40,2 Z', fill='#fff2dc'))
    eyes(s, 17, -8, 7)
    s.add(ellipse(0, 30, 7, 5, fill=INK))
    return s


AVATARS = [dog, cat, bunny, bear, frog, owl, panda, fox]


def write_all(root):
    import os
    for i, make in enumerate(AVATARS, start=1):
        make().save(os.path.join(root, 'avatars', 'avatar%02d.svg' % i))
