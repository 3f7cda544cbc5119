"""Small helpers for writing the game's SVG sprites by hand-tuned code.

Every sprite is authored at 200 px per world unit with the pivot at the centre
of its viewBox; the viewBox is written as (-w/2 -h/2 w h) so drawing
coordinates are relative to the pivot. Only features nanosvg renders are used:
paths and basic shapes, transforms, linear/radial gradients in percentages,
fill-opacity. Never text, filters, clip paths or rgba() colours.
"""
import os

PPU = 200.0  # art pixels per world unit


def f(v):
    """Compact number formatting keeps the files readable."""
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = {}

    def _id(self, base):
        n = self._ids.get(base, 0)
        self._ids[base] = n + 1
        return base if n == 0 else '%s%d' % (base, n)

    def vgrad(self, top, bottom, name='g', mid=None):
        """Vertical gradient, light from above; percentages so nanosvg honours it."""
        gid = self._id(name)
        stops = '<stop offset="0%%" stop-color="%s"/>' % top
        if mid:
            stops += '<stop offset="50%%" stop-color="%s"/>' % mid
        stops += '<stop offset="100%%" stop-color="%s"/>' % bottom
        self.defs.append('<linearGradient id="%s" x1="0%%" y1="0%%" x2="0%%" y2="100%%">%s</linearGradient>'
                         % (gid, stops))
        return 'url(#%s)' % gid

    def hgrad(self, left, right, name='h'):
        gid = self._id(name)
        self.defs.append('<linearGradient id="%s" x1="0%%" y1="0%%" x2="100%%" y2="0%%">'
                         '<stop offset="0%%" stop-color="%s"/><stop offset="100%%" stop-color="%s"/>'
                         '</linearGradient>' % (gid, left, right))
        return 'url(#%s)' % gid

    def stops_grad(self, stops, name='s', vertical=True):
        gid = self._id(name)
        x2, y2 = ('0%', '100%') if vertical else ('100%', '0%')
        st = ''.join('<stop offset="%s%%" stop-color="%s"/>' % (f(o), c) for o, c in stops)
        self.defs.append('<linearGradient id="%s" x1="0%%" y1="0%%" x2="%s" y2="%s">%s</linearGradient>'
                         % (gid, x2, y2, st))
        return 'url(#%s)' % gid

    def rgrad(self, inner, outer, name='r', cx=50, cy=40, r=60, inner_opacity=1, outer_opacity=1):
        gid = self._id(name)
        self.defs.append('<radialGradient id="%s" cx="%s%%" cy="%s%%" r="%s%%">'
                         '<stop offset="0%%" stop-color="%s" stop-opacity="%s"/>'
                         '<stop offset="100%%" stop-color="%s" stop-opacity="%s"/></radialGradient>'
                         % (gid, f(cx), f(cy), f(r), inner, f(inner_opacity), outer, f(outer_opacity)))
        return 'url(#%s)' % gid

    def add(self, s):
        self.body.append(s)

    def text(self):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s %s %s %s" width="%s" height="%s">'
               % (f(-self.w / 2), f(-self.h / 2), f(self.w), f(self.h), f(self.w), f(self.h))]
        if self.defs:
            out.append('<defs>' + ''.join(self.defs) + '</defs>')
        out.extend(self.body)
        out.append('</svg>')
        return '\n'.join(out) + '\n'

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as fh:
            fh.write(self.text())


def attrs(fill=None, stroke=None, sw=None, op=None, extra=''):
    a = []
    a.append('fill="%s"' % (fill if fill else 'none'))
    if stroke:
        a.append('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw or 2)))
    if op is not None:
        a.append('fill-opacity="%s"' % f(op))
    if extra:
        a.append(extra)
    return ' '.join(a)


def ellipse(cx, cy, rx, ry, **k):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), attrs(**k))


def circle(cx, cy, r, **k):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), attrs(**k))


def rect(x, y, w, h, rx=0, **k):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (f(x), f(y), f(w), f(h), f(rx), attrs(**k))


def path(d, **k):
    return '<path d="%s" %s/>' % (d, attrs(**k))


def group(children, transform=None):
    t = ' transform="%s"' % transform if transform else ''
    return '<g%s>%s</g>' % (t, ''.join(children))


def poly_star(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return 'M' + ' L'.join('%s,%s' % (f(x), f(y)) for x, y in pts) + ' Z'


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90, round_=0.35):
    """Star with softened points: quadratic curves through the inner corners."""
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = []
    m = len(pts)
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * round_, p1[1] + (p0[1] - p1[1]) * round_)
        b = (p1[0] + (p2[0] - p1[0]) * round_, p1[1] + (p2[1] - p1[1]) * round_)
        d.append(('M' if i == 0 else 'L') + '%s,%s Q%s,%s %s,%s' % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return ' '.join(d) + ' Z'
