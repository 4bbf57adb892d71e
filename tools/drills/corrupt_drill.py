#!/usr/bin/env python3
"""Damages the preference store and starts the game on it, many times over.

A store with some levels played is made once. Each round copies it, then truncates the copy at a
random offset or overwrites random bytes with garbage (in the database or its write-ahead log),
and starts the game on it. The game must start and exit cleanly, never crash; when its store was
damaged it must have said so and kept the damaged file beside the new one.

  tools/drills/corrupt_drill.py --bin build/release/scrivel --rounds 200
  tools/drills/corrupt_drill.py --bin build/release/scrivel --rounds 1000 --keep /tmp/failed

The damage is drawn from --seed (the same seed damages the same bytes the same way); --keep copies
the data folder of every round that crashed or did not start, for a regression test.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--rounds", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default="", help="a folder for the damaged stores of failed rounds")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="scrivel-corrupt-")
    good = os.path.join(work, "good")
    # Killed rather than closed, so the newest writes are still in the write-ahead log.
    subprocess.run([args.bin, "--headless", "--autoplay", "--levels", "3", "--data-dir", good],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    crashes = unclean = silent = aside = 0
    for r in range(args.rounds):
        data = os.path.join(work, "round")
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(good, data)
        target = os.path.join(data, "prefs.db")
        if os.path.exists(target + "-wal") and rng.random() < 0.3:
            target += "-wal"
        size = os.path.getsize(target)
        how = rng.choice(["truncate", "garbage", "garbage-head"])
        with open(target, "r+b") as f:
            if how == "truncate":
                f.truncate(rng.randrange(0, max(size, 1)))
            else:
                at = 0 if how == "garbage-head" else rng.randrange(0, max(size, 1))
                f.seek(at)
                f.write(rng.randbytes(rng.randrange(1, 4096)))
        if args.keep:
            before = os.path.join(work, "before")
            shutil.rmtree(before, ignore_errors=True)
            shutil.copytree(data, before)
        p = subprocess.run([args.bin, "--headless", "--frames", "200", "--data-dir", data],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        if p.returncode < 0 or p.returncode >= 128:
            crashes += 1
            print("round %d (%s of %s): ended by signal %d" % (r, how, os.path.basename(target), -p.returncode),
                  file=sys.stderr)
        elif p.returncode != 0:
            unclean += 1
            print("round %d (%s of %s): exit %d: %s" % (r, how, os.path.basename(target), p.returncode,
                                                       p.stderr.strip().splitlines()[-1:]), file=sys.stderr)
        if args.keep and (p.returncode != 0):
            shutil.copytree(os.path.join(work, "before"), os.path.join(args.keep, "round-%d" % r), dirs_exist_ok=True)
        kept = os.path.exists(os.path.join(data, "prefs.db.damaged"))
        aside += kept
        if kept and "is damaged; kept as" not in p.stderr:
            silent += 1
    shutil.rmtree(work, ignore_errors=True)
    print("corruption drill: %d rounds, %d damaged stores set aside, %d crashes, %d failed starts, "
          "%d silent set-asides" % (args.rounds, aside, crashes, unclean, silent))
    return 1 if crashes or unclean or silent else 0


if __name__ == "__main__":
    sys.exit(main())
