#!/usr/bin/env python3
"""Seeds small, meaningful faults into a scratch copy of the tree, one at a time, and tells which
ones the test suite catches.

    python3 tools/mutate.py                 # every fault of the list below
    python3 tools/mutate.py --only steer    # the faults whose name contains "steer" (repeatable)
    python3 tools/mutate.py --list          # the list, nothing built

The scratch copy (the tracked and untracked-but-not-ignored files of this tree, so uncommitted work
counts) goes to a fresh folder under /tmp and is built once in the release flavour; each fault
then rebuilds only what it touches. A fault is "caught" when the suite fails with it in place; the
failing tests are named. The exit code is 0 only when every fault was caught.

Keep the list short and meaningful: a fault a player or the stored data would notice. When a bug
escapes the suite, add the fault that reproduces it here, then the test that catches it.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# name, file, the exact text to change (it must occur once), its replacement.
FAULTS = [
    ("level advance stops one level early at the table's end",
     "src/run/RunOutcome.cpp",
     "if (level <= ConfigMan::Instance()->GetMaxLevel()) pm->SetLevel(level + 1);",
     "if (level < ConfigMan::Instance()->GetMaxLevel()) pm->SetLevel(level + 1);"),
    ("LevelFail parameters swapped",
     "src/run/RunOutcome.cpp",
     '{{"level", level}, {"level-" + level, std::to_string(percent)}}',
     '{{"level", std::to_string(percent)}, {"level-" + level, level}}'),
    ("daily-bonus claim no longer saved",
     "src/player/PlayerMan.cpp",
     "    player.lastClaimDailyBonusDay = day;\n    FlushToStorage();\n",
     "    player.lastClaimDailyBonusDay = day;\n"),
    ("growth clamp of the difficulty ramp removed",
     "src/run/ScrivelGameView.cpp",
     "AddPencilScale = std::clamp(AddPencilScale, 0.2f, 1.5f);",
     ";"),
    ("steering gain 0.01 -> 0.012",
     "src/run/ScrivelGameView.cpp",
     "constexpr float kSteerGain = 0.01f;",
     "constexpr float kSteerGain = 0.012f;"),
    ("Destroy no longer marks the children of the destroyed object",
     "src/engine/core/GameObject.cpp",
     "for (Transform* ch : transform_->children()) ch->gameObject().MarkTreeDestroyed();",
     ";"),
    ("a won run credits gold instead of gold x multiplier",
     "src/ui/ScrivelResultComponent.cpp",
     "awardCount = static_cast<int>(rewardMulti * static_cast<float>(awardCount));",
     ";"),
    ("no result after an interstitial has closed",
     "src/run/ScrivelGameView.cpp",
     "if (ScrivelGameView* v = self.get()) v->StartRoutine(v->DelayShowWin());",
     "(void)self;"),
    ("level-step row starts at id / 5 * 5",
     "src/run/ScrivelGameView.cpp",
     "const int first = (config.id - 1) / 5 * 5;",
     "const int first = config.id / 5 * 5;"),
    ("wear clamp removed",
     "src/run/ScrivelGameView.cpp",
     "PencilNormalRemoveSpeed = std::clamp(PencilNormalRemoveSpeed, 0.04f, 0.15f);",
     ";"),
    ("upgrade sum ignores the bought count",
     "src/run/ScrivelGameView.cpp",
     "cm->GetUpgrade(UpgradeType::PencilAdd, c2)",
     "cm->GetUpgrade(UpgradeType::PencilAdd, 1)"),
    ("custom gravity leaves the world's gravity on",
     "src/run/CustomGravity.cpp",
     "rb->useGravity = false;",
     ";"),
]

FAILED_CASE = re.compile(r"^\[  FAILED  \] ([\w/.]+)(?: \(|, where|$)")
FAILED_SUITE = re.compile(r"^\s*\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception|Not Run)")


def run(cmd, cwd, log, env=None):
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, env=env).returncode


def copy_tree(src, dst):
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=src, check=True,
                           capture_output=True).stdout.decode().split("\0")
    for f in files:
        if not f or not os.path.isfile(os.path.join(src, f)):
            continue
        os.makedirs(os.path.dirname(os.path.join(dst, f)), exist_ok=True)
        shutil.copy2(os.path.join(src, f), os.path.join(dst, f))


def suite(scratch, jobs, log):
    """Runs the whole suite; returns (passed, names of the failing tests)."""
    rc = run(["ctest", "--test-dir", "build", "-j", str(jobs), "--timeout", "900", "--output-on-failure"],
             scratch, log)
    cases, suites = [], []
    with open(log, errors="replace") as f:
        for line in f:
            m = FAILED_CASE.match(line)
            if m and m.group(1) not in cases:
                cases.append(m.group(1))
            m = FAILED_SUITE.match(line)
            if m and m.group(1) not in suites:
                suites.append(m.group(1) + ("" if m.group(2) == "Failed" else " (" + m.group(2).lower() + ")"))
    return rc == 0, cases or suites


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", action="append", default=[],
                    help="only the faults whose name contains this text (repeatable)")
    ap.add_argument("--list", action="store_true", help="print the list of faults and stop")
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "5")))
    args = ap.parse_args()

    faults = [f for f in FAULTS if not args.only or any(o.lower() in f[0].lower() for o in args.only)]
    if args.list:
        for name, path, _, _ in faults:
            print(f"{name}  ({path})")
        return 0
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                          text=True, cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip()
    scratch = tempfile.mkdtemp(prefix="scrivel-mutate-")
    print(f"scratch copy: {scratch}", flush=True)
    results = []
    try:
        copy_tree(root, scratch)
        configure = ["cmake", "-S", ".", "-B", "build", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                     "-DSCRIVEL_BENCH=OFF"]
        build = ["cmake", "--build", "build", "-j", str(args.jobs)]
        if run(configure, scratch, os.path.join(scratch, "configure.log")) != 0 or \
                run(build, scratch, os.path.join(scratch, "build-clean.log")) != 0:
            print("the unchanged tree does not build; see " + scratch, file=sys.stderr)
            args.keep = True
            return 2
        ok, failing = suite(scratch, args.jobs, os.path.join(scratch, "suite-clean.log"))
        if not ok:
            print("the unchanged tree fails its suite: " + ", ".join(failing), file=sys.stderr)
            args.keep = True
            return 2

        for i, (name, path, find, replace) in enumerate(faults, 1):
            file = os.path.join(scratch, path)
            text = open(file).read() if os.path.isfile(file) else ""
            if text.count(find) != 1:
                results.append((name, "stale", f"the text to change occurs {text.count(find)} times in {path}"))
                print(f"[{i}/{len(faults)}] {name}: stale", flush=True)
                continue
            start = time.monotonic()
            with open(file, "w") as f:
                f.write(text.replace(find, replace))
            try:
                if run(build, scratch, os.path.join(scratch, f"build-{i}.log")) != 0:
                    results.append((name, "does not build", f"see build-{i}.log"))
                else:
                    ok, failing = suite(scratch, args.jobs, os.path.join(scratch, f"suite-{i}.log"))
                    results.append((name, "not caught" if ok else "caught", ", ".join(failing)))
            finally:
                with open(file, "w") as f:
                    f.write(text)
            print(f"[{i}/{len(faults)}] {name}: {results[-1][1]} ({time.monotonic() - start:.0f} s)", flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)

    print()
    print("| Seeded fault | Caught? | Failing tests |")
    print("|---|---|---|")
    for name, verdict, detail in results:
        print(f"| {name} | {verdict} | {detail} |")
    return 0 if results and all(v == "caught" for _, v, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
