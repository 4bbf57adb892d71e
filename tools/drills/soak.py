#!/usr/bin/env python3
"""Autoplays many levels in one headless process and samples its resident memory as it goes.

  tools/drills/soak.py --bin build/release/scrivel --levels 500 --policy random
  tools/drills/soak.py --bin build/asan/scrivel --levels 100        (sanitizer reports fail it)

Prints the resident memory (VmRSS) after level 50 and after the last level, and fails when the
last is more than --max-growth (default 5 %) above the first, or the run did not end cleanly.
With --policy random every ad (videos and interstitials) draws how it ends from the run's seed:
watched, skipped, closed early, no fill, or never answered; the outcomes drawn are printed.
A run that prints no level for --stall seconds is stopped and fails as a hang.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True)
    ap.add_argument("--levels", type=int, default=500)
    ap.add_argument("--first", type=int, default=50, help="the level of the first sample")
    ap.add_argument("--policy", default="watch",
                    help="random (every ad draws its outcome), or one sdk.videoPolicy for every video: "
                         "watch, skip, close, manual, nofill, silent")
    ap.add_argument("--max-growth", type=float, default=0.05)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--every", type=int, default=0, help="also print RSS every N levels")
    ap.add_argument("--stall", type=float, default=300.0, help="seconds without a level that count as a hang")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="scrivel-soak-")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    errfile = open(os.path.join(data, "stderr.txt"), "w+")
    policy = ["--set", "sdk.videoPolicy=" + args.policy]
    if args.policy == "random":
        policy += ["--set", "sdk.interstitialPolicy=random"]
    p = subprocess.Popen([args.bin, "--headless", "--autoplay", "--levels", str(args.levels), "--seed",
                          str(args.seed), "--data-dir", data] + policy,
                         stdout=subprocess.PIPE, stderr=errfile, text=True, env=env)
    played = 0
    samples = {}
    summary = ""
    hung = []
    last_level = [0]

    def watchdog():
        seen = -1
        while p.poll() is None:
            if last_level[0] == seen:
                hung.append(played)
                p.kill()
                return
            seen = last_level[0]
            for _ in range(int(args.stall * 10)):
                if p.poll() is not None:
                    return
                threading.Event().wait(0.1)

    threading.Thread(target=watchdog, daemon=True).start()
    for line in p.stdout:
        if line.startswith("autoplay summary:"):
            summary = line.strip()
        if line.startswith("autoplay level "):
            played += 1
            last_level[0] = played
            if played == args.first or played == args.levels or (args.every and played % args.every == 0):
                samples[played] = rss_kb(p.pid)
                if args.every:
                    print("level %d: %.1f MB" % (played, samples[played] / 1024.0), flush=True)
    rc = p.wait()
    errfile.seek(0)
    err = errfile.read()
    reports = sum(1 for l in err.splitlines() if "ERROR: AddressSanitizer" in l or "runtime error:" in l
                  or "ERROR: LeakSanitizer" in l)
    first = samples.get(args.first)
    last = samples.get(args.levels)
    print("soak (%s, %s): %d levels played, exit %d, %d sanitizer reports; RSS %s MB at level %d, %s MB at "
          "level %d" % (os.path.basename(args.bin), args.policy, played, rc, reports,
                        "%.1f" % (first / 1024.0) if first else "?", args.first,
                        "%.1f" % (last / 1024.0) if last else "?", args.levels))
    if summary:
        print("soak: " + summary)
    for l in err.splitlines():
        m = re.search(r"sdk: (\w+) outcomes drawn:(.*)$", l)
        if m:
            print("soak: %s outcomes drawn:%s" % (m.group(1), m.group(2)))
    gave_up = sum(1 for l in err.splitlines() if "gave no answer in" in l)
    if args.policy in ("random", "silent"):
        print("soak: ads given up on after their time-out: %d" % gave_up)
    if hung:
        print("soak: no level for %.0f s after level %d; stopped as a hang" % (args.stall, hung[0]))
    ok = not hung and rc == 0 and reports == 0 and played >= args.levels and first and last
    if ok and last > first * (1.0 + args.max_growth):
        print("soak: resident memory grew by %.1f %%" % (100.0 * (last - first) / first))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
