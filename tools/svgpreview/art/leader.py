"""Leaderboard art: the players' avatars (round badges with an animal friend
of Zupi's, shared by the leaderboard rows, the name scene and the closet),
the three medals of the top ranks and the statistics button's icon."""
import math
from svg import Svg, ellipse, circle, rect, path, group, f

INK = '#2f2a5c'
SW = 4

# avatar id -> (badge top, badge bottom, fur, fur shade, ears, extra)
AVATARS = [
    ('avatar01', '#8fd3ff', '#4a90e2', '#d9a066', '#9a5e2e', 'floppy', 'patch'),     # a tan pup like Zupi
    ('avatar02', '#ffe08a', '#f4a93b', '#f28c38', '#c25f1c', 'pointy', 'stripes'),   # a ginger cat
    ('avatar03', '#ffd1e6', '#ff7396', '#cfd3e0', '#9aa0b8', 'long', 'none'),        # a grey bunny
    ('avatar04', '#c8f2a8', '#5fae4a', '#8a5a3a', '#5a3a22', 'round', 'none'),       # a bear cub
    ('avatar05', '#d8ccff', '#8a6fe0', '#7ccf5a', '#4a9a36', 'frog', 'none'),        # a frog
    ('avatar06', '#bff3ee', '#2fb8a8', '#f47b20', '#b8520f', 'pointy', 'fox'),       # a fox
    ('avatar07', '#ffe6c8', '#f0a870', '#f7f4ee', '#c9c3b8', 'round', 'panda'),      # a panda
    ('avatar08', '#fff3a8', '#ffd23f', '#f7f4ee', '#c9c3b8', 'floppy', 'spots'),     # a spotted pup
]


def badge(s, top, bottom):
    return [circle(0, 0, 56, fill=s.vgrad(top, bottom, 'bg'), stroke=INK, sw=SW),
            path('M-36,-34 Q0,-58 36,-34', stroke='#ffffff', sw=5, extra='stroke-opacity="0.55"')]


def ears(s, kind, fur, shade):
    fill = s.vgrad(fur, shade, 'ear')
    if kind == 'floppy':
        return [path('M-30,-22 C-52,-26 -54,6 -42,18 C-34,10 -28,-6 -22,-14 Z', fill=s.vgrad(shade, shade, 'e'),
                     stroke=INK, sw=SW),
                path('M30,-22 C52,-26 54,6 42,18 C34,10 28,-6 22,-14 Z', fill=s.vgrad(shade, shade, 'e'),
                     stroke=INK, sw=SW)]
    if kind == 'pointy':
        return [path('M-34,-8 L-30,-44 L-8,-28 Z', fill=fill, stroke=INK, sw=SW),
                path('M34,-8 L30,-44 L8,-28 Z', fill=fill, stroke=INK, sw=SW),
                path('M-28,-16 L-27,-34 L-16,-26 Z', fill='#ffb3c4'),
                path('M28,-16 L27,-34 L16,-26 Z', fill='#ffb3c4')]
    if kind == 'long':
        return [ellipse(-14, -40, 9, 24, fill=fill, stroke=INK, sw=SW, extra='transform="rotate(-12 -14 -40)"'),
                ellipse(14, -40, 9, 24, fill=fill, stroke=INK, sw=SW, extra='transform="rotate(12 14 -40)"'),
                ellipse(-14, -40, 4, 15, fill='#ffb3c4', extra='transform="rotate(-12 -14 -40)"'),
                ellipse(14, -40, 4, 15, fill='#ffb3c4', extra='transform="rotate(12 14 -40)"')]
    if kind == 'round':
        return [circle(-26, -26, 12, fill=fill, stroke=INK, sw=SW), circle(26, -26, 12, fill=fill, stroke=INK, sw=SW)]
    if kind == 'frog':
        return [circle(-18, -26, 13, fill=fill, stroke=INK, sw=SW), circle(18, -26, 13, fill=fill, stroke=INK, sw=SW)]
    return []


def face(s, fur, shade, kind, extra):
    parts = []
    head_fill = s.vgrad(fur, shade, 'head')
    if kind == 'frog':
        parts.append(ellipse(0, 4, 36, 28, fill=head_fill, stroke=INK, sw=SW))
    else:
        parts.append(ellipse(0, 2, 32, 30, fill=head_fill, stroke=INK, sw=SW))
    if extra == 'stripes':
        for dx in (-8, 0, 8):
            parts.append(path('M%s,-26 L%s,-16' % (f(dx), f(dx * 0.8)), stroke=shade, sw=4))
    if extra == 'spots':
        parts += [circle(-18, -10, 6, fill='#3a2a2a'), circle(20, 8, 5, fill='#3a2a2a'), circle(6, -20, 4, fill='#3a2a2a')]
    if extra == 'fox':
        parts.append(path('M-28,8 Q-10,4 0,22 Q10,4 28,8 Q22,30 0,32 Q-22,30 -28,8 Z', fill='#ffffff'))
    # eyes: a patch round one of them for the Zupi-like pup, dark rings for the panda
    if extra == 'patch':
        parts.append(ellipse(13, -6, 12, 11, fill='#7a4622'))
    if extra == 'panda':
        parts += [ellipse(-13, -5, 10, 12, fill='#2a2630', extra='transform="rotate(20 -13 -5)"'),
                  ellipse(13, -5, 10, 12, fill='#2a2630', extra='transform="rotate(-20 13 -5)"')]
    eye_y = -24 if kind == 'frog' else -5
    eye_x = 18 if kind == 'frog' else 13
    for x in (-eye_x, eye_x):
        parts.append(circle(x, eye_y, 7.5, fill='#ffffff', stroke=INK, sw=2.5))
        parts.append(circle(x + 1, eye_y + 1, 4.2, fill='#1f1b3a'))
        parts.append(circle(x + 2.5, eye_y - 1.5, 1.6, fill='#ffffff'))
    if kind == 'frog':
        parts.append(path('M-18,10 Q0,24 18,10', stroke=INK, sw=3.5))
        parts += [ellipse(-22, 6, 5, 3, fill='#ff9ab0', op=0.7), ellipse(22, 6, 5, 3, fill='#ff9ab0', op=0.7)]
        return parts
    # muzzle, nose and a smile
    parts.append(ellipse(0, 14, 15, 11, fill=s.vgrad('#fffaf0', '#f1dfc2', 'muz'), stroke=INK, sw=2.5))
    parts.append(ellipse(0, 9, 5.5, 4, fill='#2a2036'))
    parts.append(path('M-7,16 Q-3,21 0,16 Q3,21 7,16', stroke=INK, sw=2.5))
    parts += [ellipse(-22, 10, 5, 3, fill='#ff9ab0', op=0.65), ellipse(22, 10, 5, 3, fill='#ff9ab0', op=0.65)]
    return parts


def avatar(top, bottom, fur, shade, kind, extra):
    s = Svg(120, 120)
    for p in badge(s, top, bottom):
        s.add(p)
    # ears sit behind the head, except the bunny's, which stand above it
    ear_fur, ear_shade = ('#3a3440', '#2a2630') if extra == 'panda' else (fur, shade)
    s.add(group(ears(s, kind, ear_fur, ear_shade) + face(s, fur, shade, kind, extra), 'translate(0,6)'))
    return s


def avatar_none():
    """The picture of a row whose player chose no avatar: a paw print."""
    s = Svg(120, 120)
    for p in badge(s, '#eef0fa', '#b9bfdc'):
        s.add(p)
    s.add(ellipse(0, 14, 18, 15, fill='#8a90b8'))
    for x, y in ((-20, -8), (-7, -20), (7, -20), (20, -8)):
        s.add(ellipse(x, y, 6.5, 8.5, fill='#8a90b8'))
    return s


DIGITS = {
    1: 'M-5,-10 L3,-16 L3,16 M-6,16 L12,16',
    2: 'M-10,-8 Q-8,-17 1,-17 Q11,-17 11,-8 Q11,0 -10,16 L12,16',
    3: 'M-10,-12 Q-2,-19 6,-15 Q13,-10 6,-3 L-1,-2 L6,-1 Q14,5 8,13 Q0,20 -11,13',
}


def medal(rank):
    top, bottom, rim = {1: ('#fff3a0', '#f2b705', '#b07d00'),
                        2: ('#ffffff', '#b9c2cf', '#7d8796'),
                        3: ('#ffd2a6', '#d07a3a', '#8f4a1c')}[rank]
    s = Svg(100, 110)
    # two ribbon tails behind the disc
    s.add(path('M-30,-52 L-8,-52 L10,-6 L-12,-6 Z', fill=s.vgrad('#ff7396', '#d93a66', 'rib'), stroke=INK, sw=SW))
    s.add(path('M30,-52 L8,-52 L-10,-6 L12,-6 Z', fill=s.vgrad('#4a90e2', '#2f6bc0', 'rib'), stroke=INK, sw=SW))
    s.add(circle(0, 16, 36, fill=s.vgrad(top, bottom, 'disc'), stroke=INK, sw=SW))
    s.add(circle(0, 16, 27, fill='none', stroke=rim, sw=3))
    s.add(path('M-22,2 Q-12,-12 6,-14', stroke='#ffffff', sw=4, extra='stroke-opacity="0.7"'))
    s.add(group([path(DIGITS[rank], stroke=INK, sw=6)], 'translate(0,17)'))
    return s


def icon_stats():
    """The statistics button: three rising bars and a star."""
    s = Svg(96, 96)
    for i, (h, c) in enumerate(((26, '#4a90e2'), (42, '#5fae4a'), (58, '#f47b20'))):
        x = -30 + i * 22
        s.add(rect(x, 34 - h, 18, h, rx=4, fill=s.vgrad('#ffffff', c, 'bar'), stroke=INK, sw=SW))
    s.add(path('M-36,36 L38,36', stroke=INK, sw=SW))
    return s


def write_all(root):
    for avatar_id, *look in AVATARS:
        avatar(*look).save(root + '/avatars/%s.svg' % avatar_id)
    avatar_none().save(root + '/avatars/avatar_none.svg')
    for rank in (1, 2, 3):
        medal(rank).save(root + '/leader/insignia%02d.svg' % rank)
    icon_stats().save(root + '/leader/icon_stats.svg')
