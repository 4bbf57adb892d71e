#!/usr/bin/env python3
"""Autoplays many levels in one headless process and samples its resident memory as it goes.

  tools/drills/soak.py --bin build/release/scrivel --levels 500 --policy watch
  tools/drills/soak.py --bin build/asan/scrivel --levels 100        (sanitizer reports fail it)

Prints the resident memory (VmRSS) after level 50 and after the last level, and fails when the
last is more than --max-growth (default 5 %) above the first, or the run did not end cleanly.
"""
import argparse
import os
import subprocess
import sys
import tempfile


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
    ap.add_argument("--policy", default="watch", help="sdk.videoPolicy: watch, skip, manual, nofill")
    ap.add_argument("--max-growth", type=float, default=0.05)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--every", type=int, default=0, help="also print RSS every N levels")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="scrivel-soak-")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    errfile = open(os.path.join(data, "stderr.txt"), "w+")
    p = subprocess.Popen([args.bin, "--headless", "--autoplay", "--levels", str(args.levels), "--seed",
                          str(args.seed), "--data-dir", data, "--set", "sdk.videoPolicy=" + args.policy],
                         stdout=subprocess.PIPE, stderr=errfile, text=True, env=env)
    played = 0
    samples = {}
    for line in p.stdout:
        if line.startswith("autoplay level "):
            played += 1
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
    ok = rc == 0 and reports == 0 and played >= args.levels and first and last
    if ok and last > first * (1.0 + args.max_growth):
        print("soak: resident memory grew by %.1f %%" % (100.0 * (last - first) / first))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
