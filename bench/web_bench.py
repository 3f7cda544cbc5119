"""The browser build's figures in headless Chromium (software rendering,
540x960), with the page served by zupi-backend --web:
- the first drawn menu after the page's start (a first visit, and a second
  one with the browser's cache),
- the total download of a first visit as the browser counted it (compressed),
- the frame time as the page sees it (one per animation frame), median and
  p99, in each endless world played by the autoplayer.

  /usr/bin/python3 bench/web_bench.py --backend build/zupi-backend --web build-web
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from cdp import Backend, Browser  # noqa: E402

WORLDS = ["LevelAutoGenerator", "ForestLevelAutoGenerator", "ExeWorldLevelAutoGenerator"]


def is_scene(name):
    return f"document.getElementById('canvas')?.getAttribute('data-zupi-scene') === '{name}'"


def first_menu(browser, url):
    browser.navigate(url)
    if browser.wait_for(browser.NEW_PAGE + " && " + is_scene("MainMenu") + " && zupiTimings().menuDrawnMs !== null",
                        30) is None:
        raise RuntimeError("no menu")
    return browser.evaluate("zupiTimings().menuDrawnMs")


def download_bytes(browser):
    return browser.evaluate("performance.getEntriesByType('navigation').concat("
                            "performance.getEntriesByType('resource')).reduce((n, e) => n + e.transferSize, 0)")


def world(browser, url, name, seconds):
    browser.navigate(f"{url}?scene={name}&seed=7&autoplay")
    if browser.wait_for_scene(name, 30) is None:
        raise RuntimeError(f"{name} did not load")
    browser.pump(3)  # past the scene's first frames
    browser.evaluate("zupiTimings(true)")
    browser.pump(seconds)
    t = browser.evaluate("zupiTimings()")
    game = browser.evaluate("zupiSummary()")["frameMs"]
    return {"frames": t["frames"], "medianMs": round(t["medianMs"], 1), "p99Ms": round(t["p99Ms"], 1),
            "gameUpdateMedianMs": round(game["update"]["median"], 2), "gameRenderMedianMs": round(game["render"]["median"], 2),
            "gameRenderP99Ms": round(game["render"]["p99"], 2)}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--backend", required=True)
    p.add_argument("--web", required=True)
    p.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "assets", "data", "backend"))
    p.add_argument("--chromium", default="chromium")
    p.add_argument("--seconds", type=float, default=15)
    a = p.parse_args()
    backend = Backend(a.backend, a.web, a.data)
    browser = Browser(a.chromium)
    out = {}
    try:
        browser.send("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1, mobile=False)
        url = backend.url("zupi.html")
        out["firstMenuMs"] = round(first_menu(browser, url))
        out["downloadBytes"] = download_bytes(browser)
        out["firstMenuCachedMs"] = round(first_menu(browser, url))
        out["worlds"] = {name: world(browser, url, name, a.seconds) for name in WORLDS}
        out["consoleErrors"] = browser.errors()
    finally:
        browser.close()
        backend.close()
    print(json.dumps(out, indent=2))


if __name__ == "__main__":
    main()
