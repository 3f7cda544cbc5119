"""Backgrounds of the run scenes: skies, parallax layers, drifting decorations."""
