"""The game's icon for desktop menus: Zupi's head on a round sky tile.

Scalable, so one file serves every size a desktop asks for; it is not drawn
in the game itself.
"""
from svg import Svg, rect, circle, group
import zupi


def icon():
    s = Svg(256, 256)
    s.add(rect(-120, -120, 240, 240, rx=52, fill=s.vgrad('#8fd8ff', '#3e9be0', 'sky'), stroke='#1f5d8c', sw=6))
    s.add(circle(70, -70, 22, fill='#fff6c2', op=0.9))
    # The head's rig centre sits at y=-16 and spans about 90 x 70 px with the ears.
    s.add(group([zupi.head(s, zupi.pose())], 'translate(0 50) scale(2.5)'))
    return s


def write_all(root):
    icon().save(root + '/icon/zupi.svg')
