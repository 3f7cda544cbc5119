"""The achievements' icons (assets/sprites/logros/<id>.svg), one per entry of
assets/data/backend/logros.json: a round medal whose rim tells the tier
(bronze, silver, gold: the entry's place among those of its measure), whose
face is the world's colour for a height and the interface's blue otherwise,
with the picture of what it counts on it. 128x128, drawn at the panel's size."""
import json
import os

from svg import Svg, circle, path, group, rounded_star, f
from world import sparkle
import ui
import pickups
import hats

INK = ui.INK
HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'assets', 'data', 'backend', 'logros.json'))

TIERS = [('#ffd2a8', '#b8682e'), ('#ffffff', '#9aa3b8'), ('#fff59a', '#e0a01a')]  # bronze, silver, gold
FACES = {0: ('#d6ecff', '#6aa8e8'), 1: ('#d6f0ff', '#4a90e2'), 2: ('#d8f7c0', '#3f9a3a'), 3: ('#ffe0f0', '#e45a9a')}


def motif(entry):
    """The picture of what the entry counts, and how it sits on the medal."""
    m, item = entry['measure'], entry.get('item', '')
    if m == 'height':
        return ui.icon_apex(), 'scale(0.78)'
    if m == 'kills':
        return ui.icon_bones(), 'scale(0.8)'
    if m == 'diamantitos':
        return ui.icon_diamantito(), 'scale(0.82)'
    if m == 'hats':
        return hats.icon(hats.HATS['corona']), 'scale(0.8)'
    if m == 'powerup':
        return {'PowerUpJudias': (ui.icon_bean(), 'scale(0.74)'),
                'PowerUpBubbleImmunity': (ui.icon_bubble(), 'scale(0.78)'),
                'PowerUpChocolate': (ui.icon_chocolate(), 'scale(0.7)'),
                'PowerUpMosquito': (pickups.mosquito_ride(0), 'translate(0 2) scale(0.7)'),
                'PowerUpColchoneta': (pickups.colchoneta(0), 'translate(0 8) scale(0.6)')}[item]
    return None, ''


def tier(entry, table):
    targets = sorted({e['target'] for e in table if e['measure'] == entry['measure']})
    if len(targets) == 1:
        return 2
    return min(2, targets.index(entry['target']) * 2 // (len(targets) - 1) if len(targets) > 2
               else targets.index(entry['target']) * 2)


def paw(s):
    """A paw print: the first jumps."""
    fill = s.vgrad('#f7d9a8', '#c98a4a', 'lg_paw')
    parts = [path('M-20,18 C-22,2 -10,-6 0,-6 C10,-6 22,2 20,18 C18,30 -18,30 -20,18 Z', fill=fill, stroke=INK, sw=4)]
    for x, y in ((-24, -14), (-9, -26), (9, -26), (24, -14)):
        parts.append(circle(x, y, 8, fill=fill, stroke=INK, sw=4))
    return group(parts)


def three_stars(s):
    fill = s.vgrad('#fff59a', '#ffb21a', 'lg_star')
    return group([path(rounded_star(x, y, r, r * 0.46, round_=0.22), fill=fill, stroke=INK, sw=3.5)
                  for x, y, r in ((-24, 8, 16), (24, 8, 16), (0, -10, 21))])


def medal(entry, table):
    s = Svg(128, 128)
    top, bottom = TIERS[tier(entry, table)]
    face_top, face_bottom = FACES[entry.get('world', 0) if entry['measure'] == 'height' else 0]
    s.add(circle(0, 0, 60, fill=s.vgrad(top, bottom, 'lg_ring'), stroke=INK, sw=4))
    s.add(circle(0, 0, 47, fill=s.vgrad(face_top, face_bottom, 'lg_face'), stroke=INK, sw=3))
    s.add(path('M-40,-30 Q0,-62 40,-30', stroke='#ffffff', sw=5, extra='stroke-opacity="0.6"'))
    picture, transform = motif(entry)
    if picture is not None:
        pickups.embed(s, picture, transform)
    elif entry['measure'] == 'runs':
        s.add(group([paw(s)], 'scale(%s)' % f(0.9 if entry['target'] == 1 else 1.05)))
    elif entry['measure'] == 'stars3':
        s.add(three_stars(s))
    s.add(sparkle(38, -38, 8))
    return s


def write_all(root):
    with open(TABLE) as fh:
        table = json.load(fh)['logros']
    for entry in table:
        medal(entry, table).save(root + '/logros/%s.svg' % entry['id'])
