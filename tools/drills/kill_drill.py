#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments of autoplay and checks the store after each kill.

Every kill is followed by a check of the preference store the killed run left: the database is
intact (PRAGMA integrity_check), the player record reads, its level never went back, and no
level the run had announced as won (a write it had made before saying so) is missing. The next
run plays on from there.

  tools/drills/kill_drill.py --bin build/release/scrivel --kills 1000
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def stored(db):
    """(integrity answer, stored level or None).

    Reads a copy of the store and its write-ahead log through an ordinary connection, so the log is
    replayed as the game's next start would replay it. A kill during the first start can leave a
    database whose table was never committed: that store holds nothing, which is not damage.
    """
    if not os.path.exists(db):
        return "ok", None
    work = tempfile.mkdtemp(prefix="scrivel-kill-check-")
    try:
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(db + suffix):
                shutil.copyfile(db + suffix, os.path.join(work, "prefs.db" + suffix))
        con = sqlite3.connect(os.path.join(work, "prefs.db"))
        try:
            check = con.execute("PRAGMA integrity_check").fetchone()[0]
            has_table = con.execute("SELECT 1 FROM sqlite_master WHERE type='table' AND name='prefs'").fetchone()
            row = None
            if has_table:
                row = con.execute("SELECT value FROM prefs WHERE key='scrivel_player_key'").fetchone()
        except sqlite3.DatabaseError as e:
            return "error: %s" % e, None
        finally:
            con.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if row is None:
        return check, None
    return check, json.loads(row[0])["level"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-wait", type=float, default=1.5, help="longest run before a kill, seconds")
    ap.add_argument("--data-dir", help="where the store lives (default: a new temporary folder)")
    ap.add_argument("--restart-every", type=int, default=25,
                    help="start a new store after this many kills, so the early levels are played again")
    ap.add_argument("--resources", default=os.path.join(os.path.dirname(__file__), "../../resources"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    data = args.data_dir or tempfile.mkdtemp(prefix="scrivel-kill-")
    db = os.path.join(data, "prefs.db")
    lost = regressions = damaged = 0
    best = 0  # the highest level the store has held
    # Past the last level of the table the level stays where it is.
    with open(os.path.join(args.resources, "Scrivel/Config/LevelConfigs.json")) as f:
        top = len(json.load(f)) + 1
    for k in range(args.kills):
        if k and k % args.restart_every == 0:
            for name in os.listdir(data):
                os.remove(os.path.join(data, name))
            best = 0
        wait = rng.uniform(0.02, args.max_wait)
        # The bot plays a level in well under a second headless; it wins, the level is stored, then
        # it says so on its output.
        p = subprocess.Popen([args.bin, "--headless", "--autoplay", "--levels", "100000", "--seed",
                              str(rng.randrange(1, 1 << 30)), "--data-dir", data],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        os.set_blocking(p.stdout.fileno(), False)
        announced = 0  # the highest level the run said it won
        out = ""
        deadline = time.time() + wait
        while time.time() < deadline and p.poll() is None:
            time.sleep(0.005)
            try:
                out += p.stdout.read() or ""
            except (BlockingIOError, TypeError):
                pass
        p.send_signal(signal.SIGKILL)
        p.wait()
        try:
            out += p.stdout.read() or ""
        except (BlockingIOError, TypeError):
            pass
        p.stdout.close()
        for line in out.splitlines():
            if line.startswith("autoplay level ") and ": win" in line:
                announced = max(announced, min(int(line.split()[2].rstrip(":")) + 1, top))
        check, level = stored(db)
        if check != "ok":
            damaged += 1
            print("kill %d: integrity_check says %s" % (k, check), file=sys.stderr)
        if level is not None and level < best:
            regressions += 1
            print("kill %d: level went back from %d to %d" % (k, best, level), file=sys.stderr)
        if announced and (level is None or level < announced):
            lost += 1
            print("kill %d: level %s stored, %d was announced" % (k, level, announced), file=sys.stderr)
        best = max(best, level or 0)
    print("kill drill: %d kills, %d lost acknowledged writes, %d level regressions, %d damaged stores, "
          "final level %d" % (args.kills, lost, regressions, damaged, best))
    return 1 if lost or regressions or damaged else 0


if __name__ == "__main__":
    sys.exit(main())
