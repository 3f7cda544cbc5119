"""Where the ten level buttons of the adventure map sit, in world units from
the centre of the view, level 1 first. The map's art draws its trail
through these spots (tools/svgpreview/art/adventure.py) and the map scene
puts the buttons on them (make_adventure_scenes.py)."""

LEVEL_SPOTS = [(-0.75, -1.89), (0.45, -1.71), (0.95, -1.02), (-0.05, -0.65), (-0.95, -0.24),
               (-0.6, 0.45), (0.5, 0.36), (1.0, 1.0), (0.15, 1.33), (-0.85, 1.6)]
