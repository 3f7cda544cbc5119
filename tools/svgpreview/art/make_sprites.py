"""Writes every sprite SVG of the game into assets/sprites/.

Run from anywhere: python3 tools/svgpreview/art/make_sprites.py
Sprites are drawn as code so a palette or outline change reaches every frame.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.normpath(os.path.join(HERE, '..', '..', '..', 'assets', 'sprites'))

import zupi  # noqa: E402

MODULES = [zupi]
for extra in ('world', 'ui', 'backgrounds', 'menu', 'variants', 'enemies', 'hazards', 'pickups', 'hats',
              'adventure', 'ads', 'leader', 'shop', 'icon', 'logros'):
    try:
        MODULES.append(__import__(extra))
    except ImportError:
        pass

if __name__ == '__main__':
    only = set(sys.argv[1:])
    for m in MODULES:
        if not only or m.__name__ in only:
            m.write_all(ROOT)
    print('sprites written to', ROOT)
