#!/usr/bin/python3
"""Builds the Debian packages from a built tree (cpack -G DEB into a scratch
folder) and checks what an installation needs: the game's launcher, binary,
data, desktop entry and icon; the service's binary, data, systemd unit, its
configuration kept as a conffile, and the script that makes its user. The
launcher must find the game's data from wherever the package was unpacked.
Exits 77 (skipped) without cpack's Debian tools."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def check(condition, what):
    if not condition:
        raise SystemExit("packages: " + what)


def contents(deb):
    out = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    return {line.split()[-1].lstrip(".") for line in out.splitlines()}


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True).stdout.strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="the build folder (with CPackConfig.cmake)")
    a = ap.parse_args()
    if not (shutil.which("cpack") and shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps")):
        print("skipped: cpack, dpkg-deb or dpkg-shlibdeps missing")
        return 77
    work = tempfile.mkdtemp(prefix="zupi-packages-")
    try:
        subprocess.run(["cpack", "-G", "DEB", "-B", work, "--config", os.path.join(a.build, "CPackConfig.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
        game = os.path.join(work, "zupi_%s_amd64.deb" % field_version(work))
        backend = game.replace("zupi_", "zupi-backend_")
        files = contents(game)
        for path in ("/usr/games/zupi", "/usr/lib/games/zupi/zupi", "/usr/lib/games/zupi/zupi-verify",
                     "/usr/share/applications/zupi.desktop",
                     "/usr/share/icons/hicolor/scalable/apps/zupi.svg",
                     "/usr/share/games/zupi/assets/scenes/MainMenu.json"):
            check(path in files, "the game's package lacks " + path)
        check("libsdl2-2.0-0" in field(game, "Depends"), "the game depends on SDL: " + field(game, "Depends"))
        files = contents(backend)
        for path in ("/usr/bin/zupi-backend", "/usr/lib/systemd/system/zupi-backend.service",
                     "/etc/zupi-backend/zupi-backend.conf", "/usr/share/zupi-backend/data/catalog.json"):
            check(path in files, "the service's package lacks " + path)
        check("adduser" in field(backend, "Depends"), "the service needs adduser for its user")
        control = os.path.join(work, "control")
        subprocess.run(["dpkg-deb", "-e", backend, control], check=True)
        check(open(os.path.join(control, "conffiles")).read().split() == ["/etc/zupi-backend/zupi-backend.conf"],
              "the configuration is a conffile")
        check("adduser --system" in open(os.path.join(control, "postinst")).read(), "postinst makes the user")

        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", game, root], check=True)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        env.pop("ZUPI_ASSETS", None)
        env.pop("ZUPI_VOICES", None)
        run = subprocess.run([os.path.join(root, "usr/games/zupi"), "--headless", "--seconds", "1", "--seed", "1",
                              "--data-dir", os.path.join(work, "profile")], cwd=work, env=env,
                             capture_output=True, text=True, timeout=60)
        check(run.returncode == 0, "the unpacked game did not run: %s" % run.stderr[-800:])
        print("packages: %s (%d bytes), %s (%d bytes)" % (os.path.basename(game), os.path.getsize(game),
                                                          os.path.basename(backend), os.path.getsize(backend)))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def field_version(work):
    names = [n for n in os.listdir(work) if n.startswith("zupi_") and n.endswith(".deb")]
    check(len(names) == 1, "one game package: %s" % names)
    return names[0][len("zupi_"):-len("_amd64.deb")]


if __name__ == "__main__":
    sys.exit(main())
