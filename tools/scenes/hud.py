"""The run scene's heads-up display (filled in once the interface toolkit is there)."""


def run_hud():
    return []
