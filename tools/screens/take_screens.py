#!/usr/bin/env python3
"""Plays the game in a window and photographs the screen from outside, as a person would.

Runs itself under Xvfb (xvfb-run), starts the game with the bot playing through SDL's event
queue (autoplay.input=sdl, so its touches travel the same road as a mouse), watches the game's
log and takes `import -window root` pictures of: the start screen, a run in progress, a cut
(the pencil's length drops), the finish steps, and the start screen of the level after.

    python3 tools/screens/take_screens.py [--out DIR] [--bin build/release/scrivel] [--level N]
                                          [--quality Q] [-- extra game flags]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCREEN = "720x1280x24"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default="screens", help="folder for the PNGs (default: ./screens)")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "scrivel"))
    ap.add_argument("--level", type=int, default=6, help="the level to play (6 is the first with cutters)")
    ap.add_argument("--quality", type=int, default=5)
    ap.add_argument("--timeout", type=float, default=120.0, help="give up after this many seconds")
    ap.add_argument("extra", nargs="*", help="more flags for the game")
    a = ap.parse_args()
    if not os.environ.get("SCRIVEL_SCREENS_INNER"):
        # Again, inside a fresh X server with a phone-shaped screen.
        if not shutil.which("xvfb-run") or not shutil.which("import"):
            sys.exit("needs xvfb-run and ImageMagick's import (scripts/setup installs both)")
        env = dict(os.environ, SCRIVEL_SCREENS_INNER="1")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 " + SCREEN, sys.executable, os.path.abspath(__file__)] + sys.argv[1:]
        sys.exit(subprocess.call(cmd, env=env))
    sys.exit(Shoot(a))


def Shoot(a):
    os.makedirs(a.out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="scrivel-screens-")
    cmd = [a.bin, "--data-dir", data, "--autoplay", "--levels", "2", "--seed", "7",
           "--set", "autoplay.input=sdl", "--set", "autoplay.trace=true", "--set", "autoplay.startDelay=2.5",
           "--set", "quality=%d" % a.quality, "--set", "window.width=720", "--set", "window.height=1280"]
    if a.level > 0:
        cmd += ["--set", "autoplay.fromLevel=%d" % a.level]
    cmd += a.extra
    game = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    lines = []
    lock = threading.Lock()

    def Read():
        for line in game.stderr:
            with lock:
                lines.append(line.rstrip("\n"))

    threading.Thread(target=Read, daemon=True).start()
    shots = {}

    def Take(name):
        if name in shots:
            return
        path = os.path.join(a.out, name + ".png")
        subprocess.call(["import", "-window", "root", path])
        shots[name] = path
        print("screens: %s" % path)

    # What to photograph, each when its sign shows in the log.
    seen = 0
    started_at = None
    last_length = None
    result = None
    start_timer, finish_timer, after_timer = [], [], []
    deadline = time.time() + a.timeout
    while time.time() < deadline and game.poll() is None:
        time.sleep(0.02)
        with lock:
            new = lines[seen:]
            seen = len(lines)
        for line in new:
            if "LoadScene Scrivel_GameScene" in line:
                last_length = None  # a new pencil
                if result is None:
                    # The start screen with its hint, while the bot waits (the bot may load the
                    # scene again at once to go to its level: the last load counts).
                    if start_timer:
                        start_timer.pop().cancel()
                    start_timer.append(threading.Timer(1.5, Take, ["1-start"]))
                    start_timer[0].start()
                elif not after_timer:
                    after_timer.append(threading.Timer(1.5, Take, ["5-level-after"]))
                    after_timer[0].start()
            elif result is None and "pencil consume upgraded count" in line:
                started_at = time.time()
            m = re.search(r"autoplay trace z [-\d.]+ x [-\d.]+ target [-\d.]+ length ([-\d.]+)", line)
            if m:
                length = float(m.group(1))
                if last_length is not None and length < last_length - 0.15:
                    Take("3-cut")
                last_length = length
            if "autoplay trace finish" in line and not finish_timer:
                # Once the pencil is out on the blocks.
                finish_timer.append(threading.Timer(0.8, Take, ["4-finish-steps"]))
                finish_timer[0].start()
            if result is None and ("Scrivel_LevelPass" in line or "Scrivel_LevelFail" in line):
                result = "pass" if "LevelPass" in line else "fail"
        if started_at is not None and result is None and time.time() - started_at > 2.0:
            Take("2-run")
        if "5-level-after" in shots:
            break
    time.sleep(0.2)
    if game.poll() is None:
        game.terminate()
        try:
            game.wait(5)
        except subprocess.TimeoutExpired:
            game.kill()
    shutil.rmtree(data, ignore_errors=True)
    wanted = ["1-start", "2-run", "3-cut", "4-finish-steps", "5-level-after"]
    missing = [w for w in wanted if w not in shots]
    if missing:
        print("screens: not taken: " + ", ".join(missing) + (" (the level was lost)" if result == "fail" else ""))
        return 1
    return 0


if __name__ == "__main__":
    main()
