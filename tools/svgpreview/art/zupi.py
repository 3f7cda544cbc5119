"""Zupi, the hero: every clip frame is one pose of the same rig.

The rig is drawn in a 140x140 px box (0.7 world units) with Zupi's centre at
the pivot; his feet rest at y=+48 and the top of his head at y=-52, so he
stands 0.5 units tall. Squash and stretch scale the whole rig from the feet.
"""
import math
from svg import Svg, ellipse, circle, path, group, f, rounded_star

OUT = '#3a2314'       # Zupi's outline: dark warm brown, never pure black
SW = 2.8              # ~2.8 % of his height
TAN_TOP, TAN_BOT = '#f0bd80', '#c98843'
EAR_TOP, EAR_BOT = '#8e5a32', '#5f3519'
PATCH = '#9c5f2e'
CREAM_TOP, CREAM_BOT = '#fff7e6', '#f2d7ab'
NOSE = '#2b1a12'
TONGUE = '#ff7396'
MOUTH = '#8a2b3d'
BONE_TOP, BONE_BOT = '#ffffff', '#e9dcc4'

FEET_Y = 48


def pose(**k):
    p = dict(face=0.0, look=(0, 0), sx=1.0, sy=1.0, dy=0.0, tilt=0.0,
             ear_l=0.0, ear_r=0.0, tail=0.0,
             foot_l=(-13, 0, 0), foot_r=(13, 0, 0),
             arm_l=None, arm_r=None, bone_in=None,
             mouth='smile', eyes='open', sit=False)
    p.update(k)
    return p


def ear(s, side, angle, face):
    """Floppy ear hanging from the side of the head; side -1 left, +1 right."""
    px, py = side * 23 - face * 6, -38
    d = ('M0,0 C%s,2 %s,22 %s,33 C%s,40 %s,38 %s,29 C%s,18 %s,6 0,0 Z'
         % (f(side * 15), f(side * 18), f(side * 11), f(side * 6), f(side * -4), f(side * -6),
            f(side * -7), f(side * -4)))
    fill = s.vgrad(EAR_TOP, EAR_BOT, 'ear')
    return group([path(d, fill=fill, stroke=OUT, sw=SW)],
                 'translate(%s %s) rotate(%s)' % (f(px), f(py), f(side * -8 + angle)))


def eye(s, cx, cy, scale, look, kind):
    if kind == 'blink':
        return path('M%s,%s Q%s,%s %s,%s' % (f(cx - 7 * scale), f(cy + 1), f(cx), f(cy + 6), f(cx + 7 * scale), f(cy + 1)),
                    stroke=OUT, sw=SW)
    if kind == 'happy':
        return path('M%s,%s Q%s,%s %s,%s' % (f(cx - 7 * scale), f(cy + 3), f(cx), f(cy - 7), f(cx + 7 * scale), f(cy + 3)),
                    stroke=OUT, sw=SW)
    if kind == 'x':
        r = 6 * scale
        return path('M%s,%s L%s,%s M%s,%s L%s,%s' % (f(cx - r), f(cy - r), f(cx + r), f(cy + r),
                                                     f(cx + r), f(cy - r), f(cx - r), f(cy + r)),
                    stroke=OUT, sw=SW * 1.1)
    rx, ry = 8.6 * scale, 10.6
    parts = [ellipse(cx, cy, rx, ry, fill='#ffffff', stroke=OUT, sw=SW * 0.85)]
    lx, ly = look
    px, py = cx + lx * 2.6 * scale, cy + ly * 3.0 + 0.8
    iris = s.vgrad('#5a3a22', '#22140c', 'iris')
    parts.append(ellipse(px, py, 6.3 * scale, 7.8, fill=iris))
    parts.append(ellipse(px, py + 0.5, 3.4 * scale, 4.4, fill='#120a06'))
    parts.append(circle(px - 2.2 * scale, py - 3.2, 2.6, fill='#ffffff'))
    parts.append(circle(px + 2.4 * scale, py + 3.0, 1.2, fill='#ffffff'))
    return ''.join(parts)


def mouth(s, mx, my, kind, face):
    if kind == 'smile' or kind == 'tongue':
        d = 'M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s' % (f(mx - 8), f(my - 2), f(mx - 4), f(my + 3.5), f(mx), f(my - 0.5),
                                                  f(mx + 4), f(my + 3.5), f(mx + 8), f(my - 2))
        out = ''
        if kind == 'tongue':
            tx = mx + 2 + face * 1.5
            out += path('M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s Z'
                        % (f(tx - 4.5), f(my + 0.5), f(tx - 5), f(my + 9), f(tx + 5), f(my + 9), f(tx + 4.5), f(my + 0.5),
                           f(tx + 2), f(my + 2), f(tx - 2), f(my + 2), f(tx - 4.5), f(my + 0.5)),
                        fill=TONGUE, stroke=OUT, sw=SW * 0.8)
            out += path('M%s,%s L%s,%s' % (f(tx), f(my + 2.5), f(tx), f(my + 6)), stroke='#d94d72', sw=1.2)
        return out + path(d, stroke=OUT, sw=SW * 0.9)
    if kind in ('open', 'shout'):
        w, h = (8, 8) if kind == 'open' else (9.5, 11)
        parts = [path('M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z' % (f(mx - w), f(my - 2), f(mx), f(my + h * 1.9), f(mx + w), f(my - 2),
                                                         f(mx), f(my + 1), f(mx - w), f(my - 2)),
                      fill=MOUTH, stroke=OUT, sw=SW * 0.9)]
        parts.append(ellipse(mx + face, my + h * 0.85, w * 0.55, h * 0.38, fill=TONGUE))
        return ''.join(parts)
    if kind == 'o':
        return ellipse(mx, my + 3, 4, 5, fill=MOUTH, stroke=OUT, sw=SW * 0.9)
    if kind == 'grin':
        return path('M%s,%s Q%s,%s %s,%s Z' % (f(mx - 10), f(my - 3), f(mx), f(my + 10), f(mx + 10), f(my - 3)),
                    fill=MOUTH, stroke=OUT, sw=SW * 0.9) + \
            path('M%s,%s Q%s,%s %s,%s Z' % (f(mx - 8.5), f(my - 2), f(mx), f(my + 1), f(mx + 8.5), f(my - 2)),
                 fill='#ffffff')
    return ''


def head(s, p):
    face = p['face']
    fx = face * 12
    parts = []
    parts.append(ear(s, -1, p['ear_l'], face))
    parts.append(ear(s, 1, p['ear_r'], face))
    parts.append(ellipse(0, -16, 31, 29, fill=s.vgrad(TAN_TOP, TAN_BOT, 'head'), stroke=OUT, sw=SW))
    # tuft on top of the head
    parts.append(path('M%s,-44 C%s,-52 %s,-54 %s,-50 C%s,-53 %s,-52 %s,-45'
                      % (f(fx * 0.5 - 7), f(fx * 0.5 - 6), f(fx * 0.5 - 1), f(fx * 0.5 + 1), f(fx * 0.5 + 4),
                         f(fx * 0.5 + 8), f(fx * 0.5 + 6)),
                      fill=TAN_TOP, stroke=OUT, sw=SW * 0.9))
    # eye patch on the viewer's right eye, in every frame so flips never move it
    spacing = 12.5 - 2.5 * abs(face)
    ex_r = fx + spacing
    parts.append(path('M%s,-36 C%s,-38 %s,-28 %s,-18 C%s,-10 %s,-10 %s,-16 C%s,-24 %s,-34 %s,-36 Z'
                      % (f(ex_r - 3), f(ex_r + 12), f(ex_r + 14), f(ex_r + 10), f(ex_r + 7), f(ex_r - 6),
                         f(ex_r - 10), f(ex_r - 12), f(ex_r - 10), f(ex_r - 3)),
                      fill=PATCH))
    # soft top light on the head
    parts.append(ellipse(-8 + fx * 0.3, -36, 12, 5, fill='#ffffff', op=0.28))
    # muzzle
    mx = fx * 1.25
    parts.append(ellipse(mx, -3, 17.5, 12, fill=s.vgrad(CREAM_TOP, CREAM_BOT, 'muzzle'), stroke=OUT, sw=SW * 0.8))
    # cheeks
    for cx in (fx - 21 + face * 3, fx + 21 + face * 3):
        parts.append(ellipse(max(-23, min(23, cx)), -4, 5, 3, fill='#ff8aa0', op=0.45))
    # eyes: the far eye shrinks a little when he turns
    far_l = 1 - max(0, -face) * 0.18
    far_r = 1 - max(0, face) * 0.18
    parts.append(eye(s, fx - spacing, -22, far_l, p['look'], p['eyes']))
    parts.append(eye(s, ex_r, -22, far_r, p['look'], p['eyes']))
    # brows only for expressions that need them
    nx = fx * 1.45
    parts.append(mouth(s, mx + face * 1.5, 2, p['mouth'], face))
    parts.append(path('M%s,-10.5 C%s,-14 %s,-14.5 %s,-10.5 C%s,-6.5 %s,-5.5 %s,-10.5 Z'
                      % (f(nx - 6.5), f(nx - 6), f(nx + 6), f(nx + 6.5), f(nx + 3), f(nx - 3), f(nx - 6.5)),
                      fill=NOSE, stroke=OUT, sw=SW * 0.6))
    parts.append(ellipse(nx - 2, -11.5, 2.2, 1.2, fill='#ffffff', op=0.8))
    return group(parts, 'rotate(%s 0 10)' % f(p['tilt']) if p['tilt'] else None)


def arm(s, shoulder, angle, length=15, bone=False):
    """Stubby arm from a shoulder; angle 0 hangs down, positive swings toward +x."""
    sx, sy = shoulder
    parts = [path('M-5.5,0 L-5,%s A5.8,5.8 0 0 0 5,%s L5.5,0 Z' % (f(length), f(length)),
                  fill=s.vgrad(TAN_TOP, TAN_BOT, 'arm'), stroke=OUT, sw=SW)]
    if bone:
        parts.append(group([bone_shape(s, 0.55)], 'translate(0 %s) rotate(90)' % f(length + 2)))
    return group(parts, 'translate(%s %s) rotate(%s)' % (f(sx), f(sy), f(-angle)))


def bone_shape(s, k=1.0):
    """A little bone centred on the origin, 36 px long at k=1."""
    d = ('M-12,-3.5 L12,-3.5 C13,-10 21,-10 20.5,-4 C26,-5 26,4 20.5,3.5 C21,10 13,10 12,3.5 '
         'L-12,3.5 C-13,10 -21,10 -20.5,3.5 C-26,4 -26,-5 -20.5,-4 C-21,-10 -13,-10 -12,-3.5 Z')
    return group([path(d, fill=s.vgrad(BONE_TOP, BONE_BOT, 'bone'), stroke=OUT, sw=SW / k * 0.9),
                  path('M-10,-1.2 L10,-1.2', stroke='#ffffff', sw=1.6 / k)],
                 'scale(%s)' % f(k))


def foot(s, x, lift, rot):
    return group([ellipse(0, 0, 10.5, 6.5, fill=s.vgrad(TAN_TOP, TAN_BOT, 'foot'), stroke=OUT, sw=SW),
                  path('M-2,-3 L-2,2 M3,-3 L3,2', stroke=OUT, sw=1.3)],
                 'translate(%s %s) rotate(%s)' % (f(x), f(FEET_Y - 5.5 - lift), f(rot)))


def tail(s, angle, face):
    d = 'M0,0 C6,-2 12,-10 12,-20 C12,-24 17,-24 17,-19 C18,-8 10,2 2,6 Z'
    # the tail sits at his back: right of the body unless he faces right
    side = -1 if face > 0.2 else 1
    return group([path(d, fill=s.vgrad(TAN_TOP, TAN_BOT, 'tail'), stroke=OUT, sw=SW)],
                 'translate(%s 36) scale(%s 1) rotate(%s)' % (f(side * (14 + abs(face) * 4)), f(side), f(angle * side)))


def body(s, p):
    face = p['face']
    parts = []
    parts.append(tail(s, p['tail'], face))
    if p['sit']:
        parts.append(foot(s, -15, 2, -25))
        parts.append(foot(s, 15, 2, 25))
    else:
        for fx, lift, rot in (p['foot_l'], p['foot_r']):
            parts.append(foot(s, fx, lift, rot))
    parts.append(path('M-19,8 C-27,20 -27,44 -14,46 L14,46 C27,44 27,20 19,8 Z',
                      fill=s.vgrad(TAN_TOP, TAN_BOT, 'body'), stroke=OUT, sw=SW))
    parts.append(ellipse(face * 5, 31, 11.5, 12, fill=s.vgrad(CREAM_TOP, CREAM_BOT, 'belly')))
    return parts


def zupi(s, p, extra_behind=(), extra_front=()):
    parts = list(extra_behind)
    parts.extend(body(s, p))
    low, raised = [], []
    for side, spec in ((-1, p['arm_l']), (1, p['arm_r'])):
        if spec is None:
            spec = (side * 12, False)
        ang, holds = spec
        # raised paws are drawn over the head so they read beside his cheeks
        if abs(ang) > 100:
            raised.append(arm(s, (side * 19, 14), ang, length=19, bone=holds))
        else:
            low.append(arm(s, (side * 17, 16), ang, bone=holds))
    parts.extend(low)
    parts.append(head(s, p))
    parts.extend(raised)
    parts.extend(extra_front)
    t = 'translate(0 %s)' % f(p['dy'])
    if p['sx'] != 1 or p['sy'] != 1:
        t += ' translate(0 %s) scale(%s %s) translate(0 %s)' % (f(FEET_Y), f(p['sx']), f(p['sy']), f(-FEET_Y))
    return group(parts, t)


def frame(p, **k):
    s = Svg(140, 140)
    s.add(zupi(s, p, **k))
    return s


def flip_pose(p):
    """Mirror a pose's motion (not its markings) for the other facing."""
    q = dict(p)
    q['face'] = -p['face']
    q['look'] = (-p['look'][0], p['look'][1])
    q['tilt'] = -p['tilt']
    q['ear_l'], q['ear_r'] = -p['ear_r'], -p['ear_l']
    q['tail'] = -p['tail']
    fl, fr = p['foot_l'], p['foot_r']
    q['foot_l'] = (-fr[0], fr[1], -fr[2])
    q['foot_r'] = (-fl[0], fl[1], -fl[2])
    al = p['arm_l'] if p['arm_l'] is not None else (-12, False)
    ar = p['arm_r'] if p['arm_r'] is not None else (12, False)
    q['arm_l'] = (-ar[0], ar[1])
    q['arm_r'] = (-al[0], al[1])
    return q


# ---- clips -----------------------------------------------------------------

def walk_left():
    """Four-step walk facing left: bob, alternate feet, ears and tail swing."""
    poses = []
    steps = [(-4, 0, 7, -10), (0, 3, 0, -4), (4, 0, -7, 10), (0, 3, 0, 4)]
    for i, (swing, bob, lift_a, ear) in enumerate(steps):
        la = max(0, lift_a)
        ra = max(0, -lift_a)
        poses.append(pose(face=-0.85, look=(-1, 0), dy=-bob, tilt=-3 + swing * 0.4,
                          ear_l=ear + 6, ear_r=ear + 4, tail=20 - swing * 5,
                          foot_l=(-17 + swing, la, -12 if la else 0), foot_r=(9 - swing, ra, 10 if ra else 0),
                          arm_l=(-20 - swing * 3, False), arm_r=(18 - swing * 3, False),
                          mouth='tongue'))
    return poses


def idle():
    base = dict(face=0, look=(0, 0), mouth='smile')
    return [pose(**base, tail=-10),
            pose(**base, sy=1.025, sx=0.985, tail=8, ear_l=-3, ear_r=3),
            pose(**dict(base, look=(0.4, 0)), tail=18),
            pose(**dict(base, eyes='blink'), tail=4, sy=1.01)]


def shoot_left():
    """Wind up, throw, follow through: the bone leaves the left paw on frame 1."""
    return [pose(face=-0.7, look=(-1, 0), tilt=4, arm_l=(-150, True), arm_r=(20, False),
                 ear_l=-10, ear_r=-6, tail=18, mouth='smile', foot_l=(-15, 0, 0), foot_r=(11, 0, 0)),
            pose(face=-0.9, look=(-1, 0), tilt=-6, arm_l=(-95, False), arm_r=(30, False), sx=1.04, sy=0.97,
                 ear_l=14, ear_r=10, tail=-6, mouth='shout', foot_l=(-18, 0, 0), foot_r=(10, 2, 8)),
            pose(face=-0.85, look=(-1, 0), tilt=-3, arm_l=(-70, False), arm_r=(18, False),
                 ear_l=6, ear_r=4, tail=6, mouth='open', foot_l=(-16, 0, 0), foot_r=(11, 0, 0))]


def shoot_up():
    return [pose(face=0, look=(0, -1), arm_l=(-150, True), arm_r=(150, False), sy=0.96, sx=1.03,
                 ear_l=-6, ear_r=6, mouth='smile', tail=-8),
            pose(face=0, look=(0, -1), arm_l=(-175, False), arm_r=(175, False), sy=1.05, sx=0.96,
                 ear_l=-14, ear_r=14, mouth='shout', tail=10, foot_l=(-12, 2, -6), foot_r=(12, 2, 6)),
            pose(face=0, look=(0, -1), arm_l=(-160, False), arm_r=(160, False), sy=1.0,
                 ear_l=-8, ear_r=8, mouth='open', tail=0)]


def jump():
    """Crouch, launch stretch, apex, fall; the squash reads on landing too."""
    return [pose(sx=1.16, sy=0.8, look=(0, 0.6), ear_l=10, ear_r=-10, arm_l=(-30, False), arm_r=(30, False),
                 mouth='smile', eyes='happy', tail=-10),
            pose(sx=0.86, sy=1.17, look=(0, -1), ear_l=-22, ear_r=22, arm_l=(-165, False), arm_r=(165, False),
                 mouth='open', tail=25, foot_l=(-9, 1, -10), foot_r=(9, 1, 10)),
            pose(sx=1.0, sy=1.0, look=(0, -0.6), ear_l=-35, ear_r=35, arm_l=(-120, False), arm_r=(120, False),
                 mouth='tongue', tail=15, foot_l=(-14, 6, -25), foot_r=(14, 6, 25)),
            pose(sx=0.94, sy=1.07, look=(0, 0.8), ear_l=-50, ear_r=50, arm_l=(-70, False), arm_r=(70, False),
                 mouth='o', tail=-20, foot_l=(-12, 2, -8), foot_r=(12, 2, 8))]


def fart_cloud(s, phase):
    """A puffy bean-gas cloud he rides; puffs breathe with the phase."""
    puffs = [(-30, 50, 13), (-14, 55, 15), (4, 56, 16), (22, 53, 14), (36, 47, 10), (-40, 44, 8), (0, 46, 14)]
    k = [1.0, 0.92, 1.08][phase % 3]
    cloud_fill = s.vgrad('#eef8b8', '#9fcb4f', 'gas')
    outline_pass, fill_pass = [], []
    for i, (x, y, r) in enumerate(puffs):
        rr = r * (k if i % 2 == 0 else 2 - k)
        outline_pass.append(circle(x, y, rr + 2.4, fill='#4f6d22'))
        fill_pass.append(circle(x, y, rr, fill=cloud_fill))
    trail = []
    for j, (x, y, r) in enumerate([(50, 58, 6), (60, 64, 4), (67, 60, 2.6)]):
        d = (phase * 3 + j * 5) % 9
        trail.append(circle(x - d * 0.5, y + d * 0.3, r, fill=cloud_fill, stroke='#4f6d22', sw=2))
    highlights = [ellipse(-16, 46, 8, 3, fill='#ffffff', op=0.55), ellipse(8, 46, 7, 2.6, fill='#ffffff', op=0.5)]
    return trail + outline_pass + fill_pass + highlights


def fart():
    frames = []
    for i in range(3):
        s = Svg(140, 140)
        p = pose(sit=True, dy=-8 + [0, -2, 1][i], look=(0.3, -0.2), eyes='happy', mouth='grin',
                 arm_l=(-40 - i * 6, False), arm_r=(40 + i * 6, False), ear_l=-18 - i * 6, ear_r=18 + i * 6,
                 tail=30 - i * 15, sy=0.97)
        behind = []
        s.add(zupi(s, p, extra_behind=behind))
        for part in fart_cloud(s, i):
            s.add(part)
        frames.append(s)
    return frames


def to_screen(i):
    """Zupi squashed flat on the glass: a huge wide face in a 1.8x1.6-unit box.

    Frame 0 is the impact, frame 1 the slow slide down with dazed eyes.
    """
    s = Svg(360, 320)
    dy = [0, 22][i]
    parts = []
    # ears flung outwards behind the face
    for side in (-1, 1):
        parts.append(group([path('M0,0 C26,-26 58,-22 66,4 C70,22 56,30 44,22 C32,14 18,16 0,22 Z',
                                 fill=s.vgrad(EAR_TOP, EAR_BOT, 'ear'), stroke=OUT, sw=5)],
                           'translate(%s %s) rotate(%s) scale(%s 1)' % (f(side * 100), f(-70 + dy), f(side * 8), f(side))))
    # the face itself, flattened: wider than tall, bottom pressed flat
    parts.append(path('M-150,%s C-150,%s -80,%s 0,%s C80,%s 150,%s 150,%s C150,%s 100,%s 0,%s C-100,%s -150,%s -150,%s Z'
                      % tuple(f(v + dy) for v in (10, -70, -104, -104, -104, -70, 10, 70, 92, 92, 92, 70, 10)),
                      fill=s.vgrad(TAN_TOP, TAN_BOT, 'face'), stroke=OUT, sw=6))
    parts.append(path('M40,%s C96,%s 128,%s 118,%s C108,%s 66,%s 48,%s C30,%s 18,%s 40,%s Z'
                      % tuple(f(v + dy) for v in (-96, -104, -60, -24, 4, 8, -10, -30, -84, -96)),
                      fill=PATCH))
    parts.append(ellipse(-50, -84 + dy, 50, 11, fill='#ffffff', op=0.28))
    # squashed muzzle, nose flattened against the glass
    parts.append(ellipse(0, 36 + dy, 92, 42, fill=s.vgrad(CREAM_TOP, CREAM_BOT, 'muzzle'), stroke=OUT, sw=5))
    parts.append(ellipse(0, 8 + dy, 40, 17, fill=NOSE, stroke=OUT, sw=3))
    parts.append(ellipse(-14, 2 + dy, 15, 4.5, fill='#ffffff', op=0.7))
    # tongue smeared sideways on the glass
    parts.append(path('M-14,%s C-44,%s -72,%s -60,%s C-46,%s -10,%s 12,%s C24,%s 12,%s -14,%s Z'
                      % tuple(f(v + dy) for v in (38, 44, 58, 72, 84, 80, 66, 54, 42, 38)),
                      fill=TONGUE, stroke=OUT, sw=4))
    parts.append(path('M-28,%s C-12,%s 8,%s 24,%s' % tuple(f(v + dy) for v in (40, 50, 50, 40)), stroke=OUT, sw=4.5))
    # eyes: wide, squished, pupils pulled together
    for side in (-1, 1):
        ex, ey = side * 60, -42 + dy
        parts.append(ellipse(ex, ey, 40, 22, fill='#ffffff', stroke=OUT, sw=5))
        if i == 0:
            parts.append(ellipse(ex - side * 14, ey + 2, 15, 13, fill='#2a180d'))
            parts.append(circle(ex - side * 14 - 5, ey - 3, 4.5, fill='#ffffff'))
        else:
            # dazed: spiral pupils
            parts.append(path('M%s,%s a4,4 0 1 1 8,0 a8,8 0 1 1 -16,0 a12,11 0 1 1 24,0'
                              % (f(ex - 4), f(ey)), stroke='#2a180d', sw=3.5))
            parts.append(path('M%s,%s L%s,%s' % (f(ex - 40), f(ey - 6), f(ex + 40), f(ey - 6)), stroke=OUT, sw=4)
                         if False else '')
        parts.append(ellipse(side * 118, 22 + dy, 18, 9, fill='#ff8aa0', op=0.5))
    # paws pressed on the glass, nearest to the viewer
    for side in (-1, 1):
        for j, (ax, ay) in enumerate([(150, -40), (142, 90)]):
            cx, cy = side * ax, ay + dy * (0.5 if j == 0 else 0.2)
            cx = max(-152, min(152, cx))
            parts.append(ellipse(cx, cy, 24, 21, fill=s.vgrad('#f6d2a5', '#d89b5c', 'paw'), stroke=OUT, sw=5))
            for t in (-11, 0, 11):
                parts.append(ellipse(cx + t, cy - 8, 5.5, 4.5, fill='#e9a0a0', stroke=OUT, sw=2.5))
            parts.append(ellipse(cx, cy + 6, 10, 7, fill='#e9a0a0', stroke=OUT, sw=2.5))
    # the glass shine smeared over the face
    parts.append(path('M-120,%s C-60,%s 60,%s 120,%s' % tuple(f(v + dy) for v in (-8, -20, -20, -8)),
                      stroke='#ffffff', sw=5, extra='stroke-opacity="0.35"'))
    if i == 1:
        # drag streaks left by the slide
        for x in (-150, 150):
            parts.append(path('M%s,%s L%s,%s' % (f(x), f(-150), f(x), f(-62 + dy)), stroke='#ffffff', sw=8,
                              extra='stroke-opacity="0.3"'))
    s.add(''.join(parts))
    return s


def stars(i):
    """Dizzy stars circling over his head: three stars on a tilted orbit."""
    s = Svg(110, 50)
    # the orbit as dots: nanosvg mis-fills dashed strokes on ellipses
    parts = []
    for j in range(14):
        a = math.radians(j * 360 / 14 + i * 9)
        parts.append(circle(40 * math.cos(a), 4 + 11 * math.sin(a), 1.3, fill='#fff3a6', op=0.7))
    for j in range(3):
        a = math.radians(i * 40 + j * 120)
        x, y = 40 * math.cos(a), 4 + 11 * math.sin(a)
        k = 0.78 + 0.22 * (math.sin(a) + 1) / 2
        parts.append(path(rounded_star(x, y, 11 * k, 5 * k, rot=-90 + i * 12 + j * 20, round_=0.25),
                          fill=s.vgrad('#fff7a1', '#ffc21a', 'star'), stroke='#8a4b00', sw=2.2))
    s.add(''.join(parts))
    return s


def bullet(i):
    s = Svg(32, 32)
    s.add(group([bone_shape(s, 0.75)], 'rotate(%s)' % f(-35 + i * 90)))
    return s


def write_all(root):
    out = root + '/zupi/'
    for n, p in enumerate(walk_left()):
        frame(p).save(out + 'vizirVivurAnda_%d.svg' % n)
        frame(flip_pose(p)).save(out + 'VizirVivurAndaRight_%d.svg' % n)
    for n, p in enumerate(idle()):
        frame(p).save(out + 'vizirVivurIdle_%d.svg' % n)
    for n, p in enumerate(shoot_left()):
        frame(p).save(out + 'vizirVivurDisparaLeft_%d.svg' % n)
        frame(flip_pose(p)).save(out + 'vizirPerrodisparaRight_%d.svg' % n)
    for n, p in enumerate(shoot_up()):
        frame(p).save(out + 'vizirVivurDisparaUp_%d.svg' % n)
    for n, p in enumerate(jump()):
        frame(p).save(out + 'vizirVivurJump_%d.svg' % n)
    for n, s in enumerate(fart()):
        s.save(out + 'vizirVivurFart_%d.svg' % n)
    for n in range(2):
        to_screen(n).save(out + 'ZupiVivurToScreen_%d.svg' % n)
    for n in range(3):
        stars(n).save(out + 'estrellitas_%d.svg' % n)
    for n in range(2):
        bullet(n).save(out + 'bullet_%d.svg' % n)
