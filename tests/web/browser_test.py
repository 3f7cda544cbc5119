"""The browser build played in a real browser: zupi-backend serves the page
beside its service, a headless Chromium loads it, waits for the menu,
presses Play with the mouse, steers with the keys for 20 s, reads the
page's summary and console, reloads, finds the same profile and starts a
run again with a finger's taps.

Exits 77 (skipped) when the browser build, Chromium or the DevTools client
is missing."""
import argparse
import os
import shutil
import sys
import time

SKIP = 77

MENU = "MainMenu"
# "¡Jugar!" on the menu, as fractions of the game's 9:16 screen, and
# "Cerrar" of the reward offer the menu may open on a later visit.
PLAY_BUTTON = (0.5, 0.355)
CLOSE_OFFER = (0.5, 0.766)
PLAY_SECONDS = 20


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def game_point(browser, fx, fy):
    """Page pixels of a point of the game's screen, letterboxed into the canvas."""
    r = browser.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()")
    left, top, w, h = r
    gw = min(w, h * 9 / 16)
    gh = gw * 16 / 9
    return left + (w - gw) / 2 + fx * gw, top + (h - gh) / 2 + fy * gh


def is_scene(name):
    return f"document.getElementById('canvas')?.getAttribute('data-zupi-scene') === '{name}'"


def check(ok, what, failures):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def steer(browser, seconds):
    """Holds left and right in turn, as a player weaving between platforms."""
    end = time.time() + seconds
    keys = [("ArrowLeft", 0.6), ("ArrowRight", 0.9)]
    i = 0
    while time.time() < end:
        key, hold = keys[i % 2]
        browser.key(key, key, True)
        browser.pump(min(hold, max(0, end - time.time())))
        browser.key(key, key, False)
        i += 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--backend", required=True, help="the zupi-backend executable")
    p.add_argument("--web", required=True, help="the browser build's folder (build-web)")
    p.add_argument("--data", required=True, help="the service's title data folder")
    p.add_argument("--chromium", default="chromium")
    p.add_argument("--screenshots", help="folder for a screenshot of the menu and of the run")
    a = p.parse_args()

    if not os.path.exists(os.path.join(a.web, "zupi.html")):
        skip(f"no browser build in {a.web} (scripts/build-web makes it)")
    if not shutil.which(a.chromium):
        skip("chromium is not installed (scripts/setup installs it)")
    try:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        from cdp import Backend, Browser
    except ImportError:
        skip("python3-websocket is not installed for this python3")

    failures = []
    backend = Backend(a.backend, a.web, a.data)
    browser = Browser(a.chromium)
    try:
        browser.send("Emulation.setDeviceMetricsOverride", width=540, height=960, deviceScaleFactor=1, mobile=False)
        browser.navigate(backend.url("zupi.html"))
        waited = browser.wait_for_scene(MENU, 25)
        check(waited is not None, f"the menu within 25 s (after {waited and round(waited, 1)} s)", failures)
        if waited is None:
            return report(browser, failures)
        browser.pump(1.5)  # the menu's buttons come in with a short animation
        if a.screenshots:
            browser.screenshot(os.path.join(a.screenshots, "web-menu.png"))

        browser.tap(*game_point(browser, *PLAY_BUTTON))
        left = browser.wait_for("!(" + is_scene(MENU) + ")", 10)
        run_scene = browser.scene()
        check(left is not None, f"Play leaves the menu (for {run_scene})", failures)
        steer(browser, PLAY_SECONDS / 2)
        if a.screenshots:
            browser.screenshot(os.path.join(a.screenshots, "web-run.png"))
        steer(browser, PLAY_SECONDS / 2)

        summary = browser.evaluate("zupiSummary()")
        check(summary is not None, "zupiSummary() answers", failures)
        summary = summary or {}
        loaded = summary.get("scenesLoaded", [])
        check(run_scene in loaded and loaded and loaded[0] == MENU,
              f"the summary's scenes: {loaded}", failures)
        frames = summary.get("frames", 0)
        # At least 20 a second: the test shares the machine with the others.
        check(frames >= 20 * PLAY_SECONDS, f"{frames} frames drawn (at least 20 a second)", failures)
        before = summary.get("profile", {})
        check(bool(before.get("playerId")), f"logged in to the service as {before.get('playerId')}", failures)
        check(not browser.errors(), f"no errors in the console {browser.errors()[:3]}", failures)

        browser.reload()
        check(browser.wait_for_scene(MENU, 25) is not None, "the menu again after a reload", failures)
        browser.pump(1)
        after = (browser.evaluate("zupiSummary()") or {}).get("profile", {})
        for field in ("playerId", "playerName", "numPlaysToday", "dateTimeFirstRunVersion", "maxPoints"):
            check(after.get(field) == before.get(field),
                  f"the profile's {field} kept over the reload ({before.get(field)!r} -> {after.get(field)!r})",
                  failures)
        browser.pump(1.5)  # the menu's buttons come in again
        if a.screenshots:
            browser.screenshot(os.path.join(a.screenshots, "web-menu-again.png"))
        browser.touch_tap(*game_point(browser, *CLOSE_OFFER))
        browser.pump(1)
        browser.touch_tap(*game_point(browser, *PLAY_BUTTON))
        check(browser.wait_for("!(" + is_scene(MENU) + ")", 10) is not None, "a finger's taps close the offer and start a run",
              failures)
        # A run still going at the reload is lost, as a closed app's would be;
        # one that ended (back on the menu) saved its points.
        if loaded and loaded[-1] == MENU:
            points = summary.get("points", 0)
            check(after.get("maxPoints", 0) >= points, f"the ended run's {points} points kept in the best score",
                  failures)
        return report(browser, failures)
    finally:
        browser.close()
        backend.close()


def report(browser, failures):
    if failures:
        print("console:")
        for level, text in browser.console[-40:]:
            print(f"  {level}: {text}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
