#!/usr/bin/env python3
"""Synthesises every sound effect of the game and the wheel's music loop.

    python3 tools/sounds/make_sounds.py      # writes resources/Scrivel/Sounds/<key>.wav

16-bit 44.1 kHz mono WAV. All randomness comes from fixed seeds, so the output is the same
on every run.
"""

import os
import sys
import wave

import numpy as np

SR = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "resources", "Scrivel", "Sounds")


# ---------------------------------------------------------------- building blocks

def secs(d):
    return np.arange(int(round(d * SR))) / SR


def note(name):
    """'C5' -> Hz (A4 = 440)."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0,
             "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


def sweep(f0, f1, d, curve="exp"):
    t = secs(d)
    if curve == "exp":
        f = f0 * (f1 / f0) ** (t / d)
    else:
        f = f0 + (f1 - f0) * t / d
    return 2 * np.pi * np.cumsum(f) / SR


def decay(d, tau, attack=0.002):
    t = secs(d)
    env = np.exp(-t / tau)
    a = max(1, int(attack * SR))
    env[:a] *= np.linspace(0, 1, a)
    return env


def adsr(d, a, dcy, s, r):
    n = int(round(d * SR))
    env = np.full(n, s)
    na, nd, nr = int(a * SR), int(dcy * SR), int(r * SR)
    na = max(1, min(na, n))
    env[:na] = np.linspace(0, 1, na)
    if nd > 0 and na + nd < n:
        env[na:na + nd] = np.linspace(1, s, nd)
    if nr > 0:
        nr = min(nr, n)
        env[n - nr:] *= np.linspace(1, 0, nr)
    return env


def bell(f, d, tau=0.35, bright=1.0):
    t = secs(d)
    s = np.sin(2 * np.pi * f * t) * np.exp(-t / tau)
    s += 0.45 * bright * np.sin(2 * np.pi * f * 2.756 * t) * np.exp(-t / (tau * 0.45))
    s += 0.22 * bright * np.sin(2 * np.pi * f * 5.404 * t) * np.exp(-t / (tau * 0.22))
    s += 0.12 * np.sin(2 * np.pi * f * 2.0 * t) * np.exp(-t / (tau * 0.6))
    a = int(0.002 * SR)
    s[:a] *= np.linspace(0, 1, a)
    return s


def marimba(f, d, tau=0.22):
    t = secs(d)
    s = np.sin(2 * np.pi * f * t) * np.exp(-t / tau)
    s += 0.25 * np.sin(2 * np.pi * f * 3.93 * t) * np.exp(-t / (tau * 0.18))
    a = int(0.003 * SR)
    s[:a] *= np.linspace(0, 1, a)
    return s


def brass(f, d, vib=0.0):
    """Additive sawtooth-like tone whose upper harmonics fade faster (a soft horn)."""
    t = secs(d)
    ph = 2 * np.pi * f * t + vib * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.3, 0, 1)
    s = np.zeros_like(t)
    for k in range(1, 9):
        s += np.sin(k * ph) / k * np.exp(-t * (k - 1) * 1.6)
    return s


def soft_square(f, d):
    t = secs(d)
    s = np.zeros_like(t)
    for k in (1, 3, 5, 7):
        s += np.sin(2 * np.pi * f * k * t) / k
    return s


def noise(d, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(round(d * SR)))


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or an array (a sweep)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def lowpass2(x, cutoff):
    return lowpass(lowpass(x, cutoff), cutoff)


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def bandpass(x, lo, hi):
    return highpass(lowpass(x, hi), lo)


def place(buf, snd, at, gain=1.0):
    i = int(round(at * SR))
    j = min(len(buf), i + len(snd))
    buf[i:j] += gain * snd[:j - i]
    return buf


def empty(d):
    return np.zeros(int(round(d * SR)))


def finish(x, peak=0.85, fade_out=0.012):
    x = np.asarray(x, dtype=float)
    x = x - np.mean(x)
    n = int(fade_out * SR)
    if n and len(x) > n:
        x[-n:] *= np.linspace(1, 0, n)
    a = int(0.001 * SR)
    x[:a] *= np.linspace(0, 1, a)
    m = np.max(np.abs(x))
    return x if m == 0 else x / m * peak


# ---------------------------------------------------------------- the effects

def s_button():
    d = 0.11
    x = np.sin(sweep(1100, 520, d)) * decay(d, 0.028)
    click = bandpass(noise(d, 1), 1500, 6000) * decay(d, 0.004)
    return finish(x + 0.35 * click, 0.8)


def s_dash_up():
    d = 0.34
    ph = sweep(620, 1240, d)
    x = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.12 * np.sin(3 * ph)) * adsr(d, 0.005, 0.1, 0.6, 0.16)
    x = place(x, bell(1240, 0.2, 0.08), 0.12, 0.5)
    return finish(x, 0.78)


def s_dash_down():
    d = 0.42
    t = secs(d)
    cut = 3200 * (400 / 3200) ** (t / d)
    n = lowpass2(noise(d, 2), cut) - lowpass2(noise(d, 2), cut * 0.35)
    tone = np.sin(sweep(340, 110, d)) * decay(d, 0.15)
    buzz = np.sign(np.sin(sweep(170, 70, d))) * 0.15 * decay(d, 0.1)
    return finish((n * 2.2 + 0.6 * tone + buzz) * adsr(d, 0.01, 0.05, 0.9, 0.2), 0.75)


def s_ink_pot():
    x = empty(0.36)
    for at, f0, f1, g in ((0.0, 280, 820, 1.0), (0.09, 420, 1150, 0.7)):
        d = 0.2
        b = np.sin(sweep(f0, f1, d)) * adsr(d, 0.004, 0.04, 0.7, 0.12)
        place(x, b, at, g)
    return finish(x, 0.8)


def s_pick_diamonds():
    x = empty(0.5)
    place(x, bell(note("E6"), 0.4, 0.16), 0.0, 0.8)
    place(x, bell(note("B6"), 0.4, 0.2), 0.065, 0.9)
    rng = np.random.default_rng(3)
    for i in range(7):
        f = rng.uniform(4000, 7500)
        place(x, bell(f, 0.08, 0.02, 0.3), 0.04 + i * 0.035, 0.18)
    return finish(x, 0.8)


def s_die():
    d = 0.6
    thump = np.sin(sweep(150, 42, d)) * decay(d, 0.16)
    crunch = lowpass2(noise(d, 4), 700) * decay(d, 0.06) * 4.0
    crack = lowpass(bandpass(noise(d, 5), 1200, 4000), 4000) * decay(d, 0.012)
    return finish(thump + crunch + 0.25 * crack, 0.9)


def s_level_win():
    x = empty(2.1)
    for i, n in enumerate(("C5", "E5", "G5")):
        place(x, brass(note(n), 0.2) * adsr(0.2, 0.01, 0.05, 0.8, 0.06), i * 0.12, 0.7)
    long = 1.6
    env = adsr(long, 0.02, 0.2, 0.75, 0.7)
    for n, g in (("C6", 0.75), ("G5", 0.5), ("E5", 0.45), ("C5", 0.4)):
        place(x, brass(note(n), long, vib=0.012 if n == "C6" else 0.0) * env, 0.38, g)
    for i, n in enumerate(("C7", "E7", "G7", "C8")):
        place(x, bell(note(n), 0.5, 0.15, 0.4), 0.42 + i * 0.06, 0.12)
    return finish(x, 0.88, 0.05)


def s_level_failed():
    x = empty(1.75)
    seq = (("G4", 0.0, 0.28), ("F#4", 0.3, 0.28), ("F4", 0.6, 0.28), ("E4", 0.9, 0.8))
    for n, at, d in seq:
        t = secs(d)
        f = note(n)
        wob = 0.0 if d < 0.5 else 0.018
        ph = 2 * np.pi * f * t + (wob * f / 5.0) * np.sin(2 * np.pi * 5.0 * t) * np.clip(t / 0.2, 0, 1)
        tone = np.zeros_like(t)
        for k in (1, 2, 3, 4, 5):
            tone += np.sin(k * ph) / (k * k ** 0.3)
        place(x, tone * adsr(d, 0.015, 0.05, 0.8, 0.12 if d < 0.5 else 0.45), at, 0.8)
    return finish(lowpass(x, 2500), 0.8, 0.05)


def s_scroll():
    d = 0.04
    x = np.sin(2 * np.pi * 2100 * secs(d)) * decay(d, 0.006)
    x += 0.4 * bandpass(noise(d, 6), 2000, 8000) * decay(d, 0.002)
    return finish(x, 0.55)


def s_scatter():
    x = empty(0.5)
    rng = np.random.default_rng(7)
    at = 0.0
    for i in range(8):
        f = rng.uniform(700, 1700)
        d = 0.07
        click = (np.sin(2 * np.pi * f * secs(d)) * decay(d, 0.012)
                 + 0.6 * bandpass(noise(d, 10 + i), 1500, 6000) * decay(d, 0.004))
        place(x, click, at, 1.0 - i * 0.09)
        at += rng.uniform(0.025, 0.06)
    return finish(x, 0.75)


def s_open_box():
    d = 0.95
    x = empty(d)
    wd = 0.45
    t = secs(wd)
    whoosh = lowpass(bandpass(noise(wd, 8), 300 + 2500 * t / wd, 800 + 6000 * t / wd), 800 + 6000 * t / wd) * adsr(wd, 0.15, 0.1, 0.8, 0.2)
    place(x, whoosh, 0.0, 1.5)
    for i, n in enumerate(("G5", "C6", "E6", "G6", "C7")):
        place(x, bell(note(n), 0.5, 0.18), 0.22 + i * 0.055, 0.55)
    return finish(x, 0.8, 0.05)


def s_open_chest():
    x = empty(1.25)
    cd = 0.32
    t = secs(cd)
    f = 95 + 30 * np.sin(2 * np.pi * 7 * t) + 20 * t / cd
    creak = np.sign(np.sin(2 * np.pi * np.cumsum(f) / SR)) * adsr(cd, 0.03, 0.05, 0.8, 0.08)
    place(x, lowpass(creak, 1400), 0.0, 0.35)
    place(x, np.sin(sweep(120, 60, 0.2)) * decay(0.2, 0.06), 0.3, 0.8)
    for n in ("C6", "E6", "G6"):
        place(x, bell(note(n), 0.9, 0.35, 0.7), 0.33, 0.35)
    rng = np.random.default_rng(9)
    for i in range(8):
        place(x, bell(rng.uniform(3500, 7000), 0.1, 0.03, 0.2), 0.38 + i * 0.05, 0.12)
    return finish(x, 0.85, 0.05)


def s_get_items():
    x = empty(0.85)
    for i, n in enumerate(("C6", "E6", "G6", "C7")):
        place(x, bell(note(n), 0.5, 0.2), i * 0.07, 0.6)
    place(x, bell(note("E7"), 0.5, 0.25, 0.5), 0.3, 0.25)
    return finish(x, 0.8, 0.05)


def s_warning():
    x = empty(0.56)
    for i, f in enumerate((880, 660, 880, 660)):
        place(x, soft_square(f, 0.12) * adsr(0.12, 0.005, 0.02, 0.8, 0.03), i * 0.135, 0.7)
    return finish(lowpass(x, 3500), 0.6)


def s_add_diamonds():
    x = empty(0.75)
    scale = ("C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7", "G7", "A7")
    for i, n in enumerate(scale):
        place(x, bell(note(n), 0.2, 0.05, 0.5), i * 0.045, 0.5 + 0.04 * i)
    return finish(x, 0.75, 0.04)


def s_wheel_pin():
    d = 0.05
    x = np.sin(2 * np.pi * 1750 * secs(d)) * decay(d, 0.008)
    x += 0.5 * np.sin(2 * np.pi * 3400 * secs(d)) * decay(d, 0.003)
    x += 0.3 * bandpass(noise(d, 11), 2000, 9000) * decay(d, 0.002)
    return finish(x, 0.6)


def s_wheel_stop():
    x = empty(1.1)
    place(x, bell(note("A5"), 1.1, 0.42), 0.0, 0.8)
    place(x, bell(note("E6"), 1.0, 0.35, 0.6), 0.09, 0.45)
    place(x, bell(note("A6"), 0.9, 0.3, 0.5), 0.18, 0.35)
    return finish(x, 0.82, 0.08)


def wheel_bg():
    """Eight seconds at 120 beats a minute (four bars C, Am, F, G), rendered with a tail that
    is folded back onto the start, so the loop point is seamless."""
    bar = 2.0
    length = 4 * bar
    tail = 1.5
    x = empty(length + tail)
    chords = [("C3", ("C4", "E4", "G4")), ("A2", ("A3", "C4", "E4")), ("F2", ("F3", "A3", "C4")),
              ("G2", ("G3", "B3", "D4"))]
    beat = 0.5
    rng = np.random.default_rng(12)
    for b, (root, tones) in enumerate(chords):
        t0 = b * bar
        # soft pad under the bar
        pad_env = adsr(bar + 0.3, 0.25, 0.2, 0.7, 0.5)
        for n in tones:
            f = note(n)
            t = secs(bar + 0.3)
            pad = (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(2 * np.pi * 2 * f * t + 0.3)
                   + 0.15 * np.sin(2 * np.pi * f * 1.003 * t))
            place(x, pad * pad_env, t0, 0.10)
        # bass on beats 1 and 3, octave bounce on the off beats
        for k in range(4):
            f = note(root) * (2 if k % 2 else 1)
            place(x, marimba(f, 0.45, 0.18) * 1.0, t0 + k * beat, 0.45 if k % 2 == 0 else 0.25)
        # marimba arpeggio in eighths
        pattern = [0, 1, 2, 1, 0, 2, 1, 2]
        up = [note(n) * 2 for n in tones]
        for k, idx in enumerate(pattern):
            place(x, marimba(up[idx], 0.4, 0.16), t0 + k * beat / 2, 0.28 if k % 2 == 0 else 0.2)
        # light percussion: kick on beats, shaker on the off beats
        for k in range(4):
            kd = 0.18
            kick = np.sin(sweep(110, 45, kd)) * decay(kd, 0.05)
            place(x, kick, t0 + k * beat, 0.35)
            hd = 0.05
            hat = highpass(noise(hd, 20 + b * 4 + k), 6000) * decay(hd, 0.012)
            place(x, hat, t0 + k * beat + beat / 2, 0.18 + 0.04 * rng.uniform())
    # a little bell melody in the last bar leads back into the first
    for i, n in enumerate(("D6", "B5", "G5")):
        place(x, bell(note(n), 0.6, 0.2, 0.5), 3 * bar + 1.0 + i * 0.25, 0.12)
    loop = x[:int(length * SR)].copy()
    rest = x[int(length * SR):]
    loop[:len(rest)] += rest
    loop = loop - np.mean(loop)
    return loop / np.max(np.abs(loop)) * 0.6


SOUNDS = {
    "button": s_button,
    "DashUp02": s_dash_up,
    "DashDown": s_dash_down,
    "InkPot": s_ink_pot,
    "pick_diamonds": s_pick_diamonds,
    "die": s_die,
    "level_win": s_level_win,
    "level_failed": s_level_failed,
    "scroll": s_scroll,
    "scatter_1": s_scatter,
    "open_box": s_open_box,
    "open_chest": s_open_chest,
    "get_items": s_get_items,
    "warning": s_warning,
    "add_diamonds": s_add_diamonds,
    "wheel_pin": s_wheel_pin,
    "wheel_stop": s_wheel_stop,
    "wheel_bg": wheel_bg,
}


def write_wav(path_, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path_, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def main():
    os.makedirs(OUT, exist_ok=True)
    keys = sys.argv[1:] or list(SOUNDS)
    total = 0
    for key in keys:
        x = SOUNDS[key]()
        p = os.path.join(OUT, key + ".wav")
        write_wav(p, x)
        total += os.path.getsize(p)
        print("%-14s %5.2f s" % (key, len(x) / SR))
    print("total %.2f MB" % (total / 1e6))


if __name__ == "__main__":
    main()
