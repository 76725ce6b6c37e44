#!/usr/bin/env python3
"""Planet Runner sound generator.

Synthesises every sound effect and music loop of the game from scratch and
writes them as OGG Vorbis files to content/audio/:

    effect0.ogg  jump        effect1.ogg  coin / button   effect2.ogg  slide
    effect3.ogg  crash       effect4.ogg  revival
    music0.ogg   menu theme  music1.ogg   arctic          music2.ogg   beach
    music3.ogg   city        music4.ogg   home

Only the Python standard library is used for synthesis; `oggenc` (package
vorbis-tools) does the encoding. Output is deterministic: every random choice
comes from a random.Random seeded per sound.

Music loops are rendered into a circular buffer: notes and echo/reverb tails
that run past the loop end are folded back onto its start, so the last
sample joins the first without a click when the game loops the track.

Usage (from the repository root):  python3 tools/audio/make_audio.py
"""

import cmath
import math
import operator
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
from array import array
from itertools import accumulate, repeat

SR = 44100
NYQ = SR / 2.0
TWO_PI = 2.0 * math.pi

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "audio")

MUSIC_PEAK_DB = -3.0
EFFECT_PEAK_DB = -1.0
MUSIC_QUALITY = "1"    # oggenc -q for the loops (stereo, ~80 kbit/s)
EFFECT_QUALITY = "3"   # effects are short, so they can afford a higher quality


# ----------------------------------------------------------------------------
# Small DSP toolkit (plain lists of floats)
# ----------------------------------------------------------------------------

def mtof(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def dsin(freq, tau, n, amp=1.0, phase=0.0):
    """n samples of amp * exp(-t/tau) * sin(2 pi freq t + phase).

    Computed by a complex recurrence (runs at C speed through accumulate);
    tau=None gives an undamped sine.
    """
    if n <= 0:
        return []
    if freq >= NYQ * 0.92 or amp == 0.0:
        return [0.0] * n
    r = math.exp(-1.0 / (tau * SR)) if tau else 1.0
    w = cmath.rect(r, TWO_PI * freq / SR)
    return [c.imag for c in accumulate(repeat(w, n - 1), operator.mul,
                                       initial=cmath.rect(amp, phase))]


def madd(a, b, g=1.0):
    """a + g*b; b may be shorter than a."""
    if len(b) > len(a):
        a = a + [0.0] * (len(b) - len(a))
    nb = len(b)
    if g == 1.0:
        head = list(map(operator.add, a[:nb], b))
    else:
        head = [x + g * y for x, y in zip(a[:nb], b)]
    return head + a[nb:]


def mmul(a, env):
    return list(map(operator.mul, a, env))


def scale(a, g):
    return [x * g for x in a]


def noise(rng, n):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def lowpass(x, fc, y=0.0):
    """One-pole low-pass."""
    a = 1.0 - math.exp(-TWO_PI * fc / SR)
    out = []
    ap = out.append
    for v in x:
        y += a * (v - y)
        ap(y)
    return out


def highpass(x, fc):
    return list(map(operator.sub, x, lowpass(x, fc)))


def lowpass_sweep(x, fcs):
    """One-pole low-pass with a per-sample cut-off list."""
    k = TWO_PI / SR
    y = 0.0
    out = []
    ap = out.append
    for v, fc in zip(x, fcs):
        a = k * fc
        if a > 1.0:
            a = 1.0
        y += a * (v - y)
        ap(y)
    return out


def bandpass_sweep(x, fcs, q=1.5):
    """Chamberlin state-variable band-pass with a per-sample centre list."""
    low = band = 0.0
    damp = 1.0 / q
    out = []
    ap = out.append
    for v, fc in zip(x, fcs):
        f = 2.0 * math.sin(math.pi * min(fc, SR / 6.5) / SR)
        high = v - low - damp * band
        band += f * high
        low += f * band
        ap(band)
    return out


def circular_lowpass(x, fc, sr=SR):
    """One-pole low-pass on a looping signal: a first pass over the loop's end
    settles the filter state so that the output is continuous across the loop
    point."""
    a = 1.0 - math.exp(-TWO_PI * fc / sr)
    y = 0.0
    for v in x[-min(len(x), int(sr)):]:
        y += a * (v - y)
    out = []
    ap = out.append
    for v in x:
        y += a * (v - y)
        ap(y)
    return out


SEND_DECIMATION = 4      # reverb and echo run at a quarter of the sample rate


def decimate4(x):
    return [(a + b + c + d) * 0.25 for a, b, c, d in zip(x[0::4], x[1::4], x[2::4], x[3::4])]


def upsample4(lo):
    """Linear interpolation by four on a looping signal."""
    nxt = lo[1:] + lo[:1]
    out = [0.0] * (4 * len(lo))
    out[0::4] = lo
    out[1::4] = [0.75 * a + 0.25 * b for a, b in zip(lo, nxt)]
    out[2::4] = [0.5 * (a + b) for a, b in zip(lo, nxt)]
    out[3::4] = [0.25 * a + 0.75 * b for a, b in zip(lo, nxt)]
    return out


def rot(x, d):
    """Circular delay: out[i] = x[i - d]."""
    d %= len(x)
    if d == 0:
        return list(x)
    return x[-d:] + x[:-d]


def comb_circular(x, d, g, stages):
    """Feedback comb y = x + g*y[-d] on a loop, as the product
    (1 + g D)(1 + g^2 D^2)(1 + g^4 D^4)..., i.e. 2**stages taps."""
    y = x
    for _ in range(stages):
        r = rot(y, d)
        y = [p + g * q for p, q in zip(y, r)]
        d *= 2
        g *= g
    return y


def trim_silence(x, rel=1e-3, block=256):
    """Drop the tail below rel * peak (-60 dB by default), with a short fade."""
    if not x:
        return x
    thr = rel * (max(max(x), -min(x)) or 1.0)
    end = len(x)
    while end > block:
        seg = x[end - block:end]
        if max(seg) > thr or -min(seg) > thr:
            break
        end -= block
    if end == len(x):
        return x
    return fade_tail(x[:end], 5.0)


def exp_env(n, tau, start=1.0):
    if n <= 0:
        return []
    return list(accumulate(repeat(math.exp(-1.0 / (tau * SR)), n - 1), operator.mul, initial=start))


def adsr(hold, a, d, s, r):
    """Gain envelope: attack a, decay d to sustain s while held for `hold`
    seconds, then an exponential release lasting about r seconds."""
    nh = max(2, int(hold * SR))
    na = max(1, int(a * SR))
    nd = max(1, int(d * SR))
    env = []
    for i in range(min(na, nh)):
        x = i / na
        env.append(x * (2.0 - x))          # soft-knee attack
    if len(env) < nh:
        top = env[-1] if env else 1.0
        rest = nh - len(env)
        dec = exp_env(rest, d / 3.0 if d > 0 else 1e-4, 1.0)
        env.extend([s + (top - s) * v for v in dec])
    last = env[-1]
    nr = max(2, int(r * SR))
    env.extend(exp_env(nr, r / 4.0, last))
    # final few ms to exact zero
    tail = min(64, len(env))
    for i in range(tail):
        env[-1 - i] *= i / tail
    return env


def attack_ramp(x, ms=1.5):
    n = min(len(x), max(1, int(ms * 0.001 * SR)))
    for i in range(n):
        x[i] *= i / n
    return x


def fade_tail(x, ms=8.0):
    n = min(len(x), max(1, int(ms * 0.001 * SR)))
    for i in range(n):
        x[-1 - i] *= i / n
    return x


# ----------------------------------------------------------------------------
# Wavetables for sustained voices (band-limited additive tables)
# ----------------------------------------------------------------------------

TABLE_N = 2048
_tables = {}


def table_for(kind, m, cutoff):
    key = (kind, m, cutoff)
    t = _tables.get(key)
    if t is not None:
        return t
    f0 = mtof(m)
    tab = [0.0] * TABLE_N
    k = 1
    while k * f0 < NYQ * 0.9 and k < 60:
        if kind == "saw":
            a = 1.0 / k
        elif kind == "square":
            a = 1.0 / k if k % 2 else 0.0
        elif kind == "soft":   # round, ocarina-like lead
            a = (1.0, 0.22, 0.30, 0.06, 0.12, 0.03, 0.05)[k - 1] if k <= 7 else 0.0
        elif kind == "flute":
            a = (1.0, 0.35, 0.12, 0.05)[k - 1] if k <= 4 else 0.0
        else:
            raise ValueError(kind)
        fk = k * f0
        a /= 1.0 + (fk / cutoff) ** 2     # two-pole style roll-off
        if abs(a) > 2e-4:
            w = TWO_PI * k / TABLE_N
            tab = [v + a * math.sin(w * i) for i, v in enumerate(tab)]
        k += 1
    peak = max(abs(v) for v in tab) or 1.0
    tab = [v / peak for v in tab]
    _tables[key] = tab
    return tab


def play_table(tab, freq, n, vib_rate=0.0, vib_depth=0.0, vib_delay=0.0, phase=0.0):
    N = len(tab)
    inc = freq * N / SR
    if vib_depth > 0.0:
        lfo = dsin(vib_rate, None, n - 1)
        dl = int(vib_delay * SR)
        ramp = 0.35 * SR
        incs = [inc * (1.0 + vib_depth * min(1.0, max(0.0, (i - dl) / ramp)) * v)
                for i, v in enumerate(lfo)]
    else:
        incs = repeat(inc, n - 1)
    mask = N - 1
    return [tab[int(p) & mask] for p in accumulate(incs, initial=phase * N)]


# ----------------------------------------------------------------------------
# Instruments. Each returns a mono list (or an (L, R) pair), peak about 1.
# ----------------------------------------------------------------------------

def inst_piano(m, dur, rng):
    f = mtof(m)
    tau1 = 2.4 * 2.0 ** (-(m - 60) / 16.0)
    nh = int(dur * SR)
    n = min(nh, int(tau1 * 3.5 * SR)) + int(0.35 * SR)
    out = [0.0] * n
    B = 0.00035
    for k in range(1, 10):
        fk = k * f * math.sqrt(1.0 + B * k * k)
        if fk > NYQ * 0.85:
            break
        amp = 1.0 / k ** 1.25 * (0.55 + 0.45 * abs(math.sin(math.pi * k / 7.3)))
        tau = tau1 / (1.0 + 0.45 * (k - 1) ** 1.15)
        if k <= 2:   # two-stage decay: prompt sound and aftersound, two strings
            out = madd(out, dsin(fk, tau * 0.25, n, amp * 0.5))
            out = madd(out, dsin(fk, tau, n, amp * 0.3))
            out = madd(out, dsin(fk * 1.0011, tau, n, amp * 0.25, 0.7))
        else:
            out = madd(out, dsin(fk, tau, n, amp))
    # hammer knock
    knock = lowpass(noise(rng, int(0.012 * SR)), 1800.0)
    knock = mmul(knock, exp_env(len(knock), 0.003))
    out = madd(out, knock, 0.25)
    env = [1.0] * min(nh, n) + exp_env(n - min(nh, n), 0.06)
    out = mmul(out, env)
    return fade_tail(attack_ramp(out, 1.0))


def inst_epiano(m, dur, rng):
    f = mtof(m)
    nh = int(dur * SR)
    n = nh + int(0.3 * SR)
    out = dsin(f, 1.6, n, 1.0)
    out = madd(out, dsin(2 * f, 0.5, n, 0.3))
    out = madd(out, dsin(3 * f, 0.25, n, 0.08))
    out = madd(out, dsin(7.05 * f, 0.035, n, 0.18))    # tine bark
    out = madd(out, dsin(f * 1.002, 1.6, n, 0.3, 1.1))
    env = [1.0] * nh + exp_env(n - nh, 0.05)
    return fade_tail(attack_ramp(mmul(out, env), 2.0))


def inst_marimba(m, dur, rng):
    f = mtof(m)
    tau = 0.45 * 2.0 ** (-(m - 60) / 24.0)
    n = int(min(max(dur, 0.3), 1.0) * SR + 0.25 * SR)
    out = dsin(f, tau, n, 1.0)
    out = madd(out, dsin(3.93 * f, tau * 0.16, n, 0.28))
    out = madd(out, dsin(9.2 * f, tau * 0.05, n, 0.08))
    click = mmul(lowpass(noise(rng, int(0.006 * SR)), 3000.0), exp_env(int(0.006 * SR), 0.0012))
    out = madd(out, click, 0.15)
    return fade_tail(attack_ramp(out, 0.8))


def inst_steel(m, dur, rng):
    f = mtof(m)
    n = int(min(max(dur, 0.4), 1.2) * SR + 0.4 * SR)
    parts = ((1.0, 1.0, 0.9), (2.0, 0.55, 0.6), (3.0, 0.22, 0.4),
             (4.0, 0.10, 0.25), (1.0035, 0.3, 0.9), (5.0, 0.04, 0.12))
    out = [0.0] * n
    for ratio, amp, tau in parts:
        out = madd(out, dsin(f * ratio, tau, n, amp))
    # soft, slightly swelling attack typical of a pan
    na = int(0.012 * SR)
    for i in range(na):
        x = i / na
        out[i] *= x * x * (3 - 2 * x)
    return fade_tail(out)


def inst_bell(m, dur, rng):
    f = mtof(m)
    n = int(2.4 * SR)
    parts = ((1.0, 1.0, 1.5), (1.0028, 0.35, 1.5), (2.0, 0.32, 0.8),
             (3.0, 0.12, 0.45), (4.16, 0.14, 0.3), (5.43, 0.09, 0.2), (8.0, 0.04, 0.1))
    out = [0.0] * n
    for ratio, amp, tau in parts:
        out = madd(out, dsin(f * ratio, tau, n, amp))
    return fade_tail(attack_ramp(out, 1.0), 30.0)


def inst_glass(m, dur, rng):
    f = mtof(m)
    n = int(0.9 * SR)
    out = dsin(f, 0.3, n, 1.0)
    out = madd(out, dsin(f * 3.0, 0.08, n, 0.12))
    out = madd(out, dsin(f * 4.2, 0.05, n, 0.08))
    return fade_tail(attack_ramp(out, 1.0), 20.0)


def inst_musicbox(m, dur, rng):
    f = mtof(m)
    n = int(1.2 * SR)
    out = dsin(f, 0.55, n, 1.0)
    out = madd(out, dsin(f * 3.0, 0.15, n, 0.18))
    out = madd(out, dsin(f * 5.95, 0.05, n, 0.10))
    return fade_tail(attack_ramp(out, 0.8), 20.0)


def _pad(m, dur, cutoff, detune, attack, release, kind="saw"):
    f = mtof(m)
    tab = table_for(kind, m, cutoff)
    env = adsr(dur, attack, 0.4, 0.85, release)
    n = len(env)
    c = 2.0 ** (detune / 1200.0)
    left = play_table(tab, f / c, n, phase=0.0)
    right = play_table(tab, f * c, n, phase=0.5)
    centre = play_table(tab, f, n, 0.0, 0.0, 0.0, 0.25)
    left = mmul(madd(left, centre, 0.6), env)
    right = mmul(madd(right, centre, 0.6), env)
    return (scale(left, 0.6), scale(right, 0.6))


def inst_pad_soft(m, dur, rng):
    return _pad(m, dur, 1400.0, 7.0, 0.35, 0.9)


def inst_pad_air(m, dur, rng):
    return _pad(m, dur, 2600.0, 11.0, 0.9, 1.6)


def inst_pad_warm(m, dur, rng):
    return _pad(m, dur, 800.0, 6.0, 0.6, 1.2)


def inst_lead(m, dur, rng):
    tab = table_for("soft", m, 4000.0)
    env = adsr(dur, 0.012, 0.12, 0.75, 0.09)
    out = play_table(tab, mtof(m), len(env), 5.6, 0.0045, 0.18)
    return mmul(out, env)


def inst_flute(m, dur, rng):
    tab = table_for("flute", m, 3000.0)
    env = adsr(dur, 0.06, 0.2, 0.85, 0.25)
    out = play_table(tab, mtof(m), len(env), 4.8, 0.004, 0.25)
    breath = mmul(lowpass(highpass(noise(rng, len(env)), 1500.0), 5000.0), env)
    return madd(mmul(out, env), breath, 0.06)


def inst_lead_saw(m, dur, rng):
    f = mtof(m)
    tab = table_for("square", m, 2600.0)
    tab2 = table_for("saw", m, 3200.0)
    env = adsr(dur, 0.006, 0.15, 0.6, 0.07)
    a = play_table(tab, f, len(env), 5.8, 0.004, 0.15)
    b = play_table(tab2, f * 1.003, len(env), 5.8, 0.004, 0.15, 0.3)
    return mmul(madd(scale(a, 0.6), b, 0.45), env)


def inst_brass(m, dur, rng):
    f = mtof(m)
    tab = table_for("saw", m, 2200.0)
    env = adsr(dur, 0.025, 0.12, 0.65, 0.08)
    a = play_table(tab, f * 0.9985, len(env), 0.0, 0.0)
    b = play_table(tab, f * 1.0015, len(env), 0.0, 0.0, 0.0, 0.4)
    return mmul(madd(scale(a, 0.55), b, 0.55), env)


def inst_bass_pluck(m, dur, rng):
    f = mtof(m)
    nh = int(dur * SR)
    n = nh + int(0.08 * SR)
    out = dsin(f, 0.9, n, 1.0)
    out = madd(out, dsin(2 * f, 0.35, n, 0.45))
    out = madd(out, dsin(3 * f, 0.15, n, 0.22))
    out = madd(out, dsin(4 * f, 0.08, n, 0.10))
    env = [1.0] * nh + exp_env(n - nh, 0.02)
    return fade_tail(attack_ramp(mmul(out, env), 4.0))


def inst_bass_sub(m, dur, rng):
    f = mtof(m)
    env = adsr(dur, 0.02, 0.3, 0.8, 0.15)
    n = len(env)
    out = madd(dsin(f, None, n, 1.0), dsin(2 * f, None, n, 0.3))
    out = madd(out, dsin(3 * f, None, n, 0.08))
    return mmul(out, env)


def inst_bass_funk(m, dur, rng):
    f = mtof(m)
    env = adsr(dur, 0.003, 0.1, 0.8, 0.04)
    n = len(env)
    out = dsin(f, None, n, 0.7)       # sub
    k = 1
    while k * f < 4000.0:
        fk = k * f
        a_static = (1.0 / k) / (1.0 + (fk / 450.0) ** 2)
        a_bright = (1.0 / k) / (1.0 + (fk / 2600.0) ** 2) - a_static
        # a little resonance near the sweeping cut-off
        if 500.0 < fk < 1400.0:
            a_bright *= 1.5
        out = madd(out, dsin(fk, None, n, a_static))
        if a_bright > 1e-3:
            out = madd(out, dsin(fk, 0.07, n, a_bright))
        k += 1
    peak = max(abs(v) for v in out) or 1.0
    return scale(mmul(out, env), 1.0 / peak)


INSTRUMENTS = {
    "piano": inst_piano, "epiano": inst_epiano, "marimba": inst_marimba,
    "steel": inst_steel, "bell": inst_bell, "glass": inst_glass,
    "musicbox": inst_musicbox, "pad_soft": inst_pad_soft, "pad_air": inst_pad_air,
    "pad_warm": inst_pad_warm, "lead": inst_lead, "flute": inst_flute,
    "lead_saw": inst_lead_saw, "brass": inst_brass, "bass_pluck": inst_bass_pluck,
    "bass_sub": inst_bass_sub, "bass_funk": inst_bass_funk,
}


# ----------------------------------------------------------------------------
# Drums (noise and pitched sines)
# ----------------------------------------------------------------------------

def drum_kick(rng, soft=False):
    n = int(0.42 * SR)
    t_tau = 0.032 if not soft else 0.045
    f_lo, f_hi = (50.0, 115.0) if not soft else (55.0, 80.0)
    sweep = exp_env(n, t_tau)
    incs = [TWO_PI * (f_lo + f_hi * s) / SR for s in sweep]
    body = [math.sin(p) for p in accumulate(incs)]
    body = mmul(body, exp_env(n, 0.20 if not soft else 0.16))
    click = mmul(lowpass(noise(rng, int(0.004 * SR)), 4000.0), exp_env(int(0.004 * SR), 0.001))
    out = madd(body, click, 0.25 if not soft else 0.08)
    return fade_tail(attack_ramp(out, 0.5), 20.0)


def drum_snare(rng):
    n = int(0.28 * SR)
    tone = madd(dsin(185.0, 0.05, n, 0.6), dsin(330.0, 0.03, n, 0.3))
    nz = lowpass(highpass(noise(rng, n), 900.0), 7500.0)
    nz = mmul(nz, exp_env(n, 0.075))
    out = madd(tone, nz, 1.6)
    return fade_tail(attack_ramp(out, 0.4), 15.0)


def drum_clap(rng):
    n = int(0.3 * SR)
    nz = lowpass(highpass(noise(rng, n), 900.0), 3200.0)
    env = [0.0] * n
    for burst in (0.0, 0.009, 0.018, 0.026):
        s = int(burst * SR)
        for i, v in enumerate(exp_env(n - s, 0.004 if burst < 0.02 else 0.07)):
            env[s + i] = max(env[s + i], v)
    return fade_tail(mmul(nz, env), 15.0)


def drum_hat(rng, open_=False):
    n = int((0.45 if open_ else 0.09) * SR)
    nz = highpass(highpass(noise(rng, n), 6000.0), 6000.0)
    metal = [0.0] * n
    for fr in (3400.0, 5100.0, 6700.0, 8150.0, 9900.0):
        metal = madd(metal, dsin(fr * (1 + rng.uniform(-0.01, 0.01)), 0.05, n, 0.08))
    out = madd(nz, metal)
    out = mmul(out, exp_env(n, 0.15 if open_ else 0.022))
    return fade_tail(attack_ramp(out, 0.3), 10.0)


def drum_shaker(rng):
    n = int(0.11 * SR)
    nz = lowpass(highpass(noise(rng, n), 4500.0), 11000.0)
    env = [min(1.0, i / (0.012 * SR)) * math.exp(-max(0.0, i - 0.012 * SR) / (0.03 * SR)) for i in range(n)]
    return fade_tail(mmul(nz, env), 10.0)


def drum_sleigh(rng):
    out = drum_shaker(rng)
    n = len(out)
    for fr in (5200.0, 6350.0, 7700.0, 8900.0):
        out = madd(out, dsin(fr * (1 + rng.uniform(-0.02, 0.02)), 0.035, n, 0.12))
    return fade_tail(out, 10.0)


def drum_rim(rng):
    n = int(0.06 * SR)
    out = madd(dsin(1750.0, 0.008, n, 0.7), dsin(820.0, 0.012, n, 0.5))
    out = madd(out, mmul(highpass(noise(rng, n), 2000.0), exp_env(n, 0.003)), 0.5)
    return fade_tail(attack_ramp(out, 0.2), 5.0)


def _tom(rng, f):
    n = int(0.35 * SR)
    sweep = exp_env(n, 0.04)
    incs = [TWO_PI * f * (1.0 + 0.25 * s) / SR for s in sweep]
    body = mmul([math.sin(p) for p in accumulate(incs)], exp_env(n, 0.14))
    slap = mmul(lowpass(noise(rng, n), 3000.0), exp_env(n, 0.006))
    return fade_tail(attack_ramp(madd(body, slap, 0.25), 0.4), 15.0)


def drum_conga_hi(rng):
    return _tom(rng, 330.0)


def drum_conga_lo(rng):
    return _tom(rng, 220.0)


def drum_tom(rng):
    return _tom(rng, 140.0)


def drum_brush(rng):
    n = int(0.25 * SR)
    nz = lowpass(highpass(noise(rng, n), 1200.0), 5000.0)
    env = [min(1.0, i / (0.03 * SR)) * math.exp(-max(0.0, i - 0.03 * SR) / (0.06 * SR)) for i in range(n)]
    return fade_tail(mmul(nz, env), 10.0)


def drum_crash(rng):
    n = int(1.6 * SR)
    nz = highpass(lowpass(noise(rng, n), 11000.0), 3000.0)
    return fade_tail(attack_ramp(mmul(nz, exp_env(n, 0.45)), 0.5), 40.0)


DRUMS = {
    "kick": drum_kick, "kick_soft": lambda r: drum_kick(r, soft=True), "snare": drum_snare,
    "clap": drum_clap, "hat": drum_hat, "ohat": lambda r: drum_hat(r, open_=True),
    "shaker": drum_shaker, "sleigh": drum_sleigh, "rim": drum_rim, "conga_hi": drum_conga_hi,
    "conga_lo": drum_conga_lo, "tom": drum_tom, "brush": drum_brush, "crash": drum_crash,
}
DRUM_VARIANTS = 4


# ----------------------------------------------------------------------------
# Music theory helpers
# ----------------------------------------------------------------------------

NOTE_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
    "m7": (0, 3, 7, 10), "sus4": (0, 5, 7), "7sus": (0, 5, 7, 10), "maj9": (0, 4, 7, 11, 14),
    "add9": (0, 4, 7, 14), "6": (0, 4, 7, 9), "9": (0, 4, 7, 10, 14),
}


def parse_pitch_class(s):
    pc = NOTE_PC[s[0]]
    rest = s[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pc % 12, rest


def note_to_midi(s):
    pc, rest = parse_pitch_class(s)
    octave = int(rest)
    # B#/Cb style spellings are not used, so the octave is that of the letter
    base = NOTE_PC[s[0]]
    return 12 * (octave + 1) + base + (pc - base + 6) % 12 - 6


MAJOR_STEPS = (0, 2, 4, 5, 7, 9, 11)


def diatonic_shift(m, degrees, key_pc):
    """Move a note by scale degrees within a major key (used for harmony
    lines in thirds or sixths that stay in the key)."""
    rel = (m - key_pc) % 12
    if rel not in MAJOR_STEPS:
        return m
    idx = MAJOR_STEPS.index(rel) + degrees
    octave, deg = divmod(idx, 7)
    return m - rel + 12 * octave + MAJOR_STEPS[deg]


class Chord:
    def __init__(self, name):
        self.name = name
        self.root, q = parse_pitch_class(name)
        self.intervals = QUALITIES[q]

    def tones(self):
        return [(self.root + i) % 12 for i in self.intervals]

    def voicing(self, centre, include_root=True, max_notes=4):
        ivs = list(self.intervals)
        if not include_root and len(ivs) > 3:
            ivs.remove(0)
        while len(ivs) > max_notes and 7 in ivs:   # the fifth goes first
            ivs.remove(7)
        while len(ivs) > max_notes:
            ivs.pop(0)
        pcs = [(self.root + i) % 12 for i in ivs]
        lo = centre - 6
        return sorted(lo + (pc - lo) % 12 for pc in pcs)

    def bass(self, low=40):
        return low + (self.root - low) % 12

    def has(self, interval):
        return interval in self.intervals

    def third(self):
        for i in self.intervals:
            if i in (3, 4, 5):
                return i
        return 4

    def seventh(self):
        for i in self.intervals:
            if i in (10, 11):
                return i
        return None


def parse_progression(text, beats_per_bar=4):
    """'C G | Am F' -> list of (start_beat, length_beats, Chord). Bars are
    separated by '|'; chords inside a bar share it evenly."""
    out = []
    for bar_i, bar in enumerate(text.split("|")):
        names = bar.split()
        if not names:
            raise ValueError("empty bar in progression")
        share = beats_per_bar / len(names)
        for j, nm in enumerate(names):
            out.append((bar_i * beats_per_bar + j * share, share, Chord(nm)))
    return out


def parse_melody(text, beats_per_bar=4):
    """'C5:1 r:.5 E5:.5 | ...' -> list of (start_beat, midi, length_beats).
    Every bar must add up to a full bar."""
    out = []
    t = 0.0
    for bar_i, bar in enumerate(text.split("|")):
        bar_start = t
        for tok in bar.split():
            name, length = tok.split(":")
            length = float(length)
            if name != "r":
                out.append((t, note_to_midi(name), length))
            t += length
        if abs((t - bar_start) - beats_per_bar) > 1e-6:
            raise ValueError("melody bar %d lasts %.3f beats: %r" % (bar_i + 1, t - bar_start, bar))
    return out


# ----------------------------------------------------------------------------
# Loop renderer
# ----------------------------------------------------------------------------

class Loop:
    def __init__(self, bpm, bars, seed, beats_per_bar=4, swing8=0.0, swing16=0.0):
        self.spb = 60.0 / bpm
        self.bars = bars
        self.bpb = beats_per_bar
        self.beats = bars * beats_per_bar
        # a multiple of the send decimation, so the sends loop exactly too
        self.L = SEND_DECIMATION * int(round(self.beats * self.spb * SR / SEND_DECIMATION))
        self.pad = int(6.0 * SR)
        n = self.L + self.pad
        self.left = [0.0] * n
        self.right = [0.0] * n
        # effect sends live at a quarter of the sample rate (see render)
        self.rev = [0.0] * (n // SEND_DECIMATION + 1)
        self.echo = [0.0] * (n // SEND_DECIMATION + 1)
        self.rng = random.Random(seed)
        self.swing8 = swing8
        self.swing16 = swing16
        self.cache = {}

    def _time(self, beat, jitter):
        frac = beat % 1.0
        if self.swing8 and abs(frac - 0.5) < 1e-6:
            beat += self.swing8
        elif self.swing16 and (abs(frac - 0.25) < 1e-6 or abs(frac - 0.75) < 1e-6):
            beat += self.swing16
        t = beat * self.spb
        if jitter:
            t += self.rng.gauss(0.0, jitter)
        return int(round(t * SR)) % self.L

    def _mix(self, buf, s, sig, g):
        n = len(sig)
        if s + n > len(buf):
            raise ValueError("sound longer than loop padding")
        buf[s:s + n] = [a + g * b for a, b in zip(buf[s:s + n], sig)]

    @staticmethod
    def _prepare(sig):
        """Cache entry for a rendered sound: silent tail trimmed, and for
        stereo voices the mono sum that feeds the effect sends."""
        if isinstance(sig, tuple):
            l_sig, r_sig = (trim_silence(x) for x in sig)
            n = min(len(l_sig), len(r_sig))
            l_sig, r_sig = l_sig[:n], r_sig[:n]
            mono = [0.5 * (a + b) for a, b in zip(l_sig, r_sig)]
            return (l_sig, r_sig, decimate4(mono + [0.0] * 3), True)
        sig = trim_silence(sig)
        return (sig, sig, decimate4(sig + [0.0] * 3), False)

    def _place(self, prepared, s, gain, pan, rev, echo):
        l_sig, r_sig, mono, stereo = prepared
        if stereo:
            gl = gr = gain * 0.7071
        else:
            ang = (pan + 1.0) * math.pi / 4.0
            gl, gr = gain * math.cos(ang), gain * math.sin(ang)
        self._mix(self.left, s, l_sig, gl)
        self._mix(self.right, s, r_sig, gr)
        if rev:
            self._mix(self.rev, s // SEND_DECIMATION, mono, gain * rev)
        if echo:
            self._mix(self.echo, s // SEND_DECIMATION, mono, gain * echo)

    def note(self, inst, midi, beat, length, vel, pan=0.0, rev=0.0, echo=0.0, jitter=0.003):
        dur = round(length * self.spb, 3)
        key = (inst, midi, dur)
        prepared = self.cache.get(key)
        if prepared is None:
            prepared = self._prepare(INSTRUMENTS[inst](midi, dur, self.rng))
            self.cache[key] = prepared
        vel *= 1.0 + self.rng.uniform(-0.06, 0.06)
        self._place(prepared, self._time(beat, jitter), vel, pan, rev, echo)

    def drum(self, name, beat, vel, pan=0.0, rev=0.0, jitter=0.0015):
        key = (name, self.rng.randrange(DRUM_VARIANTS))
        prepared = self.cache.get(key)
        if prepared is None:
            prepared = self._prepare(DRUMS[name](random.Random("%s-%d" % key)))
            self.cache[key] = prepared
        vel *= 1.0 + self.rng.uniform(-0.08, 0.08)
        self._place(prepared, self._time(beat, jitter), vel, pan, rev, 0.0)

    def chord_notes(self, inst, chord, beat, length, vel, centre, pan=0.0, rev=0.0, echo=0.0,
                    strum=0.0, include_root=True, max_notes=4):
        notes = chord.voicing(centre, include_root, max_notes)
        for i, m in enumerate(notes):
            p = pan + (i - (len(notes) - 1) / 2.0) * 0.15
            self.note(inst, m, beat + i * strum, length, vel / math.sqrt(len(notes)),
                      max(-1.0, min(1.0, p)), rev, echo)

    def melody(self, inst, text, vel, start_beat=0.0, transpose=0, pan=0.0, rev=0.0, echo=0.0,
               accent_downbeats=True, harmony=None):
        """Play a melody; `harmony` = (degrees, key pitch class) shifts it
        diatonically instead of by a fixed interval."""
        for beat, m, length in parse_melody(text, self.bpb):
            v = vel
            if accent_downbeats and beat % 1.0 == 0.0:
                v *= 1.08
            if harmony:
                m = diatonic_shift(m, harmony[0], harmony[1])
            self.note(inst, m + transpose, start_beat + beat, length * 0.95, v, pan, rev, echo)

    # -- master section -------------------------------------------------------

    def _fold(self, buf, L=None):
        L = L or self.L
        head = buf[:L]
        tail = buf[L:]
        return [a + b for a, b in zip(head, tail)] + head[len(tail):]

    def render(self, reverb=0.25, rt60=1.6, echo_beats=0.75, echo_fb=0.35, echo_gain=0.3,
               drive=1.3, peak_db=MUSIC_PEAK_DB):
        L = self.L
        left, right = self._fold(self.left), self._fold(self.right)
        # the effect sends are processed at a reduced rate (their content is
        # low-passed anyway) and interpolated back up
        srl = SR / SEND_DECIMATION
        rev = self._fold(self.rev, L // SEND_DECIMATION)
        echo = self._fold(self.echo, L // SEND_DECIMATION)
        n = len(rev)
        wet_l = [0.0] * n
        wet_r = [0.0] * n

        # reverb: damped, pre-delayed send into two sets of parallel combs
        if reverb > 0.0:
            rev = circular_lowpass(rev, 4500.0, srl)
            lo = circular_lowpass(rev, 220.0, srl)
            rev = list(map(operator.sub, rev, lo))
            rev = rot(rev, int(0.018 * srl))
            k = reverb / 4.0
            for wet, delays in ((wet_l, (0.0297, 0.0371, 0.0411, 0.0437)),
                                (wet_r, (0.0313, 0.0359, 0.0403, 0.0461))):
                for d in delays:
                    g = 10.0 ** (-3.0 * d / rt60)
                    c = comb_circular(rev, int(d * srl), g, 5)
                    wet[:] = [a + k * b for a, b in zip(wet, c)]

        # tempo echo, ping-pong between the channels
        if echo_gain > 0.0:
            echo = circular_lowpass(echo, 3500.0, srl)
            d = int(round(echo_beats * self.spb * srl))
            e = comb_circular(echo, 2 * d, echo_fb * echo_fb, 3)
            er = [a - b for a, b in zip(e, echo)]
            el = rot(e, d)
            wet_l[:] = [a + echo_gain * echo_fb * b for a, b in zip(wet_l, el)]
            wet_r[:] = [a + echo_gain * b for a, b in zip(wet_r, er)]

        left = list(map(operator.add, left, upsample4(wet_l)))
        right = list(map(operator.add, right, upsample4(wet_r)))

        # gentle saturation to tame drum peaks, then normalise
        peak = max(max(left), -min(left), max(right), -min(right)) or 1.0
        k = drive / peak
        th = math.tanh
        norm = 1.0 / th(drive)
        left = [th(k * v) * norm for v in left]
        right = [th(k * v) * norm for v in right]
        return normalise_stereo(left, right, peak_db)


def normalise_stereo(left, right, peak_db):
    peak = max(max(left), -min(left), max(right), -min(right)) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [v * g for v in left], [v * g for v in right]


# ----------------------------------------------------------------------------
# The five loops
# ----------------------------------------------------------------------------

def song_menu():
    """Menu theme: C major, 112 bpm, 16 bars. Pop I-V-vi-IV with a singable
    lead, harp-like arpeggios, pad, bouncing bass and a light pop beat."""
    lp = Loop(112, 16, seed=1001)
    prog = parse_progression("C | G | Am | F | C | G | F | G | "
                             "Am | F | C | G | Am | F | Dm | G")
    tune = ("C5:.5 E5:.5 G5:.5 E5:.5 C6:1 G5:1 | B5:.5 A5:.5 G5:.5 D5:.5 G5:2 | "
            "A5:.5 G5:.5 E5:.5 C5:.5 E5:1 A5:1 | G5:.5 F5:.5 E5:.5 D5:.5 C5:1.5 r:.5 | "
            "C5:.5 E5:.5 G5:.5 E5:.5 C6:1 E6:1 | D6:.5 C6:.5 B5:.5 G5:.5 D6:2 | "
            "C6:.5 A5:.5 F5:.5 A5:.5 C6:1 A5:1 | G5:1 A5:.5 B5:.5 D6:1.5 r:.5 | "
            "r:.5 E5:.5 E5:.5 D5:.5 E5:1 C5:1 | r:.5 F5:.5 F5:.5 E5:.5 F5:1 A5:1 | "
            "G5:1.5 E5:.5 C5:1 E5:1 | D5:1.5 B4:.5 G4:1 r:1 | "
            "r:.5 E5:.5 E5:.5 D5:.5 E5:1 A5:1 | r:.5 A5:.5 C6:.5 A5:.5 F5:1 A5:1 | "
            "G5:1 F5:.5 E5:.5 D5:1 F5:1 | E5:.5 D5:.5 B4:.5 D5:.5 G5:1 r:1")
    lp.melody("lead", tune, 0.50, rev=0.25, echo=0.18)
    # glockenspiel-like doubling an octave up in the second half of each section
    glock = tune.split("|")
    lp.melody("musicbox", "|".join(glock[4:8]), 0.12, start_beat=16, transpose=12, pan=0.35, rev=0.3)
    lp.melody("musicbox", "|".join(glock[12:16]), 0.12, start_beat=48, transpose=12, pan=0.35, rev=0.3)

    arp = (0, 1, 2, 3, 2, 1, 2, 1)
    for start, length, ch in prog:
        lp.chord_notes("pad_soft", ch, start, length, 0.26, 62, rev=0.35)
        tones = ch.voicing(67, max_notes=3)
        tones = tones + [tones[0] + 12]
        for i in range(8):
            lp.note("marimba", tones[arp[i]], start + i * 0.5, 0.5, 0.20 if i % 2 else 0.26,
                    pan=-0.35 if i % 2 else 0.2, rev=0.2, echo=0.12)
        r = ch.bass(36)
        for off, iv, ln, v in ((0, 0, 1.2, 0.80), (1.5, 0, 0.4, 0.45), (2, 7, 1.0, 0.70),
                               (3, 0, 0.4, 0.45), (3.5, 12, 0.45, 0.55)):
            lp.note("bass_pluck", r + iv, start + off, ln, v * 0.8)

    for bar in range(16):
        b = bar * 4
        full = bar >= 4
        lp.drum("kick", b, 0.85)
        lp.drum("kick", b + 2, 0.75)
        if full and bar % 2 == 1:
            lp.drum("kick", b + 2.5, 0.5)
        for e in range(8):
            lp.drum("hat", b + e * 0.5, 0.22 if e % 2 else 0.14, pan=0.3)
        if full:
            lp.drum("snare", b + 1, 0.55, rev=0.15)
            lp.drum("clap", b + 3, 0.35, pan=-0.1, rev=0.2)
            lp.drum("snare", b + 3, 0.45, rev=0.15)
            lp.drum("shaker", b + 0.25, 0.12, pan=-0.4)
            lp.drum("shaker", b + 2.25, 0.12, pan=-0.4)
            if bar % 4 == 3:
                lp.drum("ohat", b + 3.5, 0.18, pan=0.3)
        else:
            lp.drum("rim", b + 1, 0.25, pan=-0.2, rev=0.2)
            lp.drum("rim", b + 3, 0.25, pan=-0.2, rev=0.2)
    # fill into the top of the loop and a cymbal on each section start
    for i, (off, nm) in enumerate(((2.0, "snare"), (2.5, "tom"), (2.75, "tom"), (3.0, "snare"),
                                   (3.25, "snare"), (3.5, "snare"), (3.75, "snare"))):
        lp.drum(nm, 60 + off, 0.3 + 0.05 * i, pan=0.2 if nm == "tom" else 0.0, rev=0.2)
    lp.drum("crash", 0, 0.28, pan=-0.3, rev=0.2)
    lp.drum("crash", 32, 0.25, pan=0.3, rev=0.2)
    return lp.render(reverb=0.28, rt60=1.5, echo_beats=0.75, echo_fb=0.35, echo_gain=0.35)


def song_arctic():
    """Arctic: D major, 88 bpm, 12 bars. Wide airy pad, bell melody with
    echoes, glassy arpeggios, a sine sub bass and crisp, sparse percussion."""
    lp = Loop(88, 12, seed=2002)
    prog = parse_progression("Dmaj7 | Bm7 | Gmaj7 | Asus4 A | Dmaj7 | Bm7 | Gmaj7 | Asus4 A | "
                             "Dmaj7 | Bm7 | Gmaj7 | Asus4 A")
    tune = ("F#5:1 A5:1 C#6:1.5 A5:.5 | B5:2 F#5:1 D5:1 | E5:1 F#5:1 G5:1 B5:1 | A5:3 r:1 | "
            "F#5:1 A5:1 D6:1.5 C#6:.5 | B5:1 A5:.5 F#5:.5 D6:2 | E6:1.5 D6:.5 B5:1 G5:1 | A5:2 E5:1 r:1 | "
            "A5:.5 B5:.5 C#6:1 E6:1 C#6:1 | D6:1.5 C#6:.5 B5:1 F#5:1 | G5:1 B5:1 D6:1 F#6:1 | "
            "E6:2 C#6:1 r:1")
    lp.melody("bell", tune, 0.42, rev=0.5, echo=0.35, pan=0.05)
    lp.melody("flute", "|".join(tune.split("|")[8:12]), 0.16, start_beat=32, transpose=-12,
              pan=-0.25, rev=0.4)

    arp = (0, 1, 2, 3, 4, 3, 2, 1)
    for start, length, ch in prog:
        lp.chord_notes("pad_air", ch, start, length, 0.30, 62, rev=0.55)
        tones = ch.voicing(86, max_notes=4)
        tones = tones + [tones[0] + 12]
        bar = int(start // 4)
        steps = int(length * (2 if bar < 4 else 4))
        step_len = length / steps
        for i in range(steps):
            t = start + i * step_len
            pan = 0.6 * math.sin(TWO_PI * t / 8.0)
            lp.note("glass", tones[arp[i % len(arp)] % len(tones)], t, step_len, 0.13 if i % 2 == 0 else 0.09,
                    pan=pan, rev=0.45, echo=0.3)
        r = ch.bass(38)
        lp.note("bass_sub", r, start, length * 0.62, 0.6)
        lp.note("bass_sub", r + (7 if length >= 4 else 0), start + length * 0.625, length * 0.35, 0.4)

    for bar in range(12):
        b = bar * 4
        lp.drum("kick_soft", b, 0.7)
        if bar >= 4:
            lp.drum("kick_soft", b + 2.5, 0.5)
            lp.drum("snare", b + 2, 0.30, rev=0.45)
            for s in range(16):
                lp.drum("hat", b + s * 0.25, (0.13, 0.05, 0.08, 0.05)[s % 4], pan=0.35)
        else:
            for e in range(8):
                lp.drum("hat", b + e * 0.5, 0.08 if e % 2 else 0.05, pan=0.35)
        if bar >= 8:
            for e in range(8):
                lp.drum("sleigh", b + e * 0.5 + 0.25, 0.10, pan=-0.45, rev=0.2)
    lp.drum("crash", 0, 0.16, pan=0.4, rev=0.5)
    return lp.render(reverb=0.45, rt60=2.6, echo_beats=0.75, echo_fb=0.45, echo_gain=0.4)


def song_beach():
    """Beach: G major, 120 bpm, 16 bars. Steel-drum melody, off-beat marimba
    chords, bouncy calypso bass, shaker, congas and a light island beat."""
    lp = Loop(120, 16, seed=3003)
    prog = parse_progression("G | C | D | G | G | C | Am7 | D7 | "
                             "C | D | Bm | Em | Am7 | D | C | D7")
    tune = ("D5:.5 G5:.5 B5:.5 G5:.5 A5:.5 B5:1 G5:.5 | E5:.5 G5:.5 C6:.5 B5:.5 A5:1 G5:1 | "
            "F#5:.5 A5:.5 D6:.5 C6:.5 B5:.5 A5:.5 F#5:1 | G5:1.5 B5:.5 D6:1 r:1 | "
            "D6:.5 B5:.5 G5:.5 B5:.5 D6:.5 E6:1 D6:.5 | C6:.5 E6:.5 C6:.5 G5:.5 E5:1 G5:1 | "
            "A5:.5 C6:.5 E6:.5 D6:.5 C6:.5 A5:.5 G5:1 | F#5:1.5 A5:.5 D5:1 r:1 | "
            "r:.5 G5:.5 G5:.5 A5:.5 G5:.5 E5:.5 G5:1 | r:.5 A5:.5 A5:.5 B5:.5 A5:.5 F#5:.5 D5:1 | "
            "r:.5 F#5:.5 F#5:.5 G5:.5 F#5:.5 D5:.5 B4:1 | E5:.5 G5:.5 B5:.5 E6:.5 D6:1 B5:1 | "
            "C6:.5 B5:.5 A5:.5 G5:.5 E5:.5 G5:.5 A5:1 | F#5:.5 G5:.5 A5:.5 D6:.5 C6:.5 B5:.5 A5:1 | "
            "G5:.5 E5:.5 C5:.5 E5:.5 G5:1 C6:1 | A5:.5 F#5:.5 D5:.5 F#5:.5 A5:1 C6:1")
    lp.melody("steel", tune, 0.45, pan=0.1, rev=0.22, echo=0.15)
    # second pan a third below in the second half
    lp.melody("steel", "|".join(tune.split("|")[8:16]), 0.17, start_beat=32, pan=-0.4,
              rev=0.2, harmony=(-2, 7))

    for start, length, ch in prog:
        bar = int(start // 4)
        for off in (0.5, 1.5, 2.5, 3.0, 3.5) if bar >= 4 else (0.5, 1.5, 2.5, 3.5):
            lp.chord_notes("marimba", ch, start + off, 0.4, 0.34 if off != 3.0 else 0.22, 67,
                           pan=-0.3, rev=0.15, max_notes=3)
        r = ch.bass(40)
        third = ch.third()
        for off, iv, ln, v in ((0, 0, 0.7, 0.85), (1.5, 7, 0.45, 0.6), (2, 12, 0.45, 0.65),
                               (3, 7, 0.45, 0.6), (3.5, third, 0.45, 0.55)):
            lp.note("bass_pluck", r + iv, start + off, ln, v * 0.85)

    for bar in range(16):
        b = bar * 4
        for beat in range(4):
            lp.drum("kick", b + beat, 0.7 if beat % 2 == 0 else 0.55)
        for s in range(16):
            lp.drum("shaker", b + s * 0.25, (0.10, 0.05, 0.16, 0.05)[s % 4], pan=0.4)
        lp.drum("conga_hi", b + 1.5, 0.22, pan=-0.35)
        lp.drum("conga_hi", b + 1.75, 0.16, pan=-0.35)
        lp.drum("conga_lo", b + 3.5, 0.25, pan=-0.2)
        if bar >= 4:
            for off in (0.75, 1.5, 2.75, 3.5):
                lp.drum("rim", b + off, 0.28, pan=0.15, rev=0.1)
        if bar >= 8:
            lp.drum("clap", b + 1, 0.3, rev=0.15)
            lp.drum("clap", b + 3, 0.3, rev=0.15)
    for i, off in enumerate((2.0, 2.5, 3.0, 3.25, 3.5, 3.75)):
        lp.drum("conga_hi" if i % 2 else "conga_lo", 60 + off, 0.3, pan=-0.3)
    lp.drum("crash", 0, 0.2, pan=0.3, rev=0.2)
    return lp.render(reverb=0.22, rt60=1.3, echo_beats=0.5, echo_fb=0.3, echo_gain=0.25)


def song_city():
    """City: E dorian funk, 108 bpm, 16 bars, swung 16ths. Syncopated synth
    bass and a tight kit up front, e-piano stabs, brass hits and a lead hook."""
    lp = Loop(108, 16, seed=4004, swing16=0.04)
    prog = parse_progression("Em7 | A7 | Em7 | A7 | Em7 | A7 | Cmaj7 | B7 | "
                             "Am7 | D7 | Gmaj7 | Cmaj7 | Am7 | D7 | Cmaj7 | B7")
    riff = ("E5:.5 G5:.25 E5:.25 r:.5 D5:.5 E5:.5 r:.5 G5:.5 A5:.5 | "
            "B5:.75 A5:.25 G5:.5 E5:.5 r:.5 C#5:.5 D5:.5 E5:.5 | ")
    tune = (riff + "E5:.5 G5:.25 E5:.25 r:.5 D5:.5 E5:.5 r:.5 B5:.5 A5:.5 | "
            "G5:.75 E5:.25 r:.5 G5:.5 A5:1 r:1 | " + riff +
            "G5:.5 E5:.5 G5:.5 B5:.5 r:.5 A5:.5 G5:.5 E5:.5 | F#5:1 D#5:.5 F#5:.5 A5:1 B5:1")
    lp.melody("lead_saw", tune, 0.5, pan=0.1, rev=0.15, echo=0.22)
    tune2 = ("A5:.5 C6:.5 E6:.5 D6:.25 C6:.25 r:.5 A5:.5 G5:.5 A5:.5 | "
             "F#5:.5 A5:.5 C6:.5 A5:.5 r:.5 F#5:.5 D5:1 | E5:.5 G5:.5 B5:1 A5:.5 G5:.5 E5:1 | "
             "D#5:.5 F#5:.5 A5:.5 B5:1.5 r:1")
    lp.melody("lead_saw", tune2, 0.5, start_beat=48, pan=0.1, rev=0.15, echo=0.22)

    # 16th-step bass pattern: (step, interval, length in steps, velocity)
    for start, length, ch in prog:
        bar = int(start // 4)
        r = ch.bass(40)
        sev = ch.seventh() if ch.seventh() == 10 else 7
        pattern = ((0, 0, 2, 0.95), (3, 12, 1, 0.55), (5, 0, 1, 0.45), (6, 0, 1, 0.7),
                   (8, sev, 2, 0.8), (10, 12, 1, 0.6), (11, 0, 1, 0.5), (13, 7, 1, 0.55),
                   (14, sev, 1, 0.6), (15, 12, 1, 0.65))
        for step, iv, ln, v in pattern:
            lp.note("bass_funk", r + iv, start + step * 0.25, ln * 0.25 * 0.85, v, jitter=0.002)
        for off, ln, v in ((0, 0.4, 0.30), (1.5, 0.2, 0.22), (2.5, 0.2, 0.24), (3.5, 0.2, 0.2)):
            lp.chord_notes("epiano", ch, start + off, ln, v, 64, pan=-0.3, rev=0.2,
                           include_root=False, max_notes=4)
        if 8 <= bar < 12:
            for off, ln, v in ((0, 0.4, 0.33), (0.75, 0.25, 0.28), (2.5, 0.4, 0.3), (3.5, 0.25, 0.26)):
                lp.chord_notes("brass", ch, start + off, ln, v, 69, pan=0.3, rev=0.2, max_notes=3)

    for bar in range(16):
        b = bar * 4
        lp.drum("kick", b, 0.95)
        lp.drum("kick", b + 1.75, 0.6)
        lp.drum("kick", b + 2.5, 0.8)
        if bar % 2:
            lp.drum("kick", b + 3.25, 0.5)
        lp.drum("snare", b + 1, 0.7, rev=0.12)
        lp.drum("snare", b + 3, 0.7, rev=0.12)
        lp.drum("clap", b + 3, 0.3, rev=0.15)
        lp.drum("snare", b + 2.25, 0.12)
        lp.drum("snare", b + 3.75, 0.14)
        for s in range(16):
            if s == 14 and bar % 2:
                lp.drum("ohat", b + 3.5, 0.22, pan=0.3)
            else:
                lp.drum("hat", b + s * 0.25, (0.26, 0.10, 0.18, 0.10)[s % 4], pan=0.3)
    for i, (off, nm) in enumerate(((3.0, "tom"), (3.25, "tom"), (3.5, "snare"), (3.75, "snare"))):
        lp.drum(nm, 28 + off, 0.4 + 0.05 * i, rev=0.15)
        lp.drum(nm, 60 + off, 0.4 + 0.05 * i, rev=0.15)
    lp.drum("crash", 0, 0.25, pan=-0.3, rev=0.2)
    lp.drum("crash", 32, 0.25, pan=0.3, rev=0.2)
    return lp.render(reverb=0.18, rt60=1.1, echo_beats=0.75, echo_fb=0.3, echo_gain=0.3, drive=1.5)


def song_home():
    """Home: F major, 84 bpm, 12 bars, lightly swung. Piano melody over
    broken-chord piano, a warm pad, soft plucked bass and brushes."""
    lp = Loop(84, 12, seed=5005, swing8=0.08)
    prog = parse_progression("Fmaj7 | Dm7 | Gm7 | C7 | Fmaj7 | Am7 | Bbmaj7 | Gm7 C7 | "
                             "Dm7 | Bbmaj7 | Gm7 | C7sus C7")
    tune = ("C5:1 F5:.5 G5:.5 A5:1.5 G5:.5 | F5:1 D5:1 A4:1 C5:1 | "
            "Bb4:.5 D5:.5 F5:.5 G5:.5 A5:1 Bb5:1 | G5:1.5 E5:.5 C5:1 r:1 | "
            "C5:1 F5:.5 G5:.5 A5:1 C6:1 | E5:.5 G5:.5 C6:1.5 A5:.5 G5:1 | "
            "F5:1 D5:.5 F5:.5 A5:1.5 F5:.5 | G5:1 Bb5:1 A5:.5 G5:.5 E5:1 | "
            "D5:.5 F5:.5 A5:.5 C6:.5 D6:1.5 C6:.5 | A5:1 F5:1 D5:1.5 F5:.5 | "
            "G5:.5 A5:.5 Bb5:.5 D6:.5 C6:1 Bb5:1 | G5:1.5 F5:.5 E5:1 G5:1")
    lp.melody("piano", tune, 0.55, pan=0.1, rev=0.3, echo=0.08)
    lp.melody("musicbox", "|".join(tune.split("|")[8:12]), 0.10, start_beat=32, transpose=12,
              pan=0.4, rev=0.35)

    for start, length, ch in prog:
        lp.chord_notes("pad_warm", ch, start, length, 0.22, 60, rev=0.3)
        r = ch.bass(41)
        fifth = 7 if ch.has(7) else 5
        third = ch.third()
        lh = (r + 12, r + 12 + fifth, r + 24 + third, r + 12 + fifth)
        steps = int(length * 2)
        for i in range(steps):
            lp.note("piano", lh[i % 4], start + i * 0.5, 0.5 if i % 2 else 0.9,
                    0.22 if i % 2 else 0.27, pan=-0.25, rev=0.25)
        lp.note("bass_pluck", r, start, min(length, 2) * 0.9, 0.55)
        if length >= 4:
            lp.note("bass_pluck", r + fifth, start + 2, 1.7, 0.45)

    for bar in range(12):
        b = bar * 4
        if bar >= 4:
            lp.drum("kick_soft", b, 0.55)
            lp.drum("kick_soft", b + 2.5, 0.4)
            lp.drum("brush", b + 1, 0.32, pan=-0.1, rev=0.2)
            lp.drum("brush", b + 3, 0.32, pan=-0.1, rev=0.2)
            for e in range(8):
                lp.drum("shaker", b + e * 0.5, 0.07 if e % 2 else 0.1, pan=0.35)
        else:
            lp.drum("brush", b + 3, 0.18, pan=-0.1, rev=0.2)
    return lp.render(reverb=0.3, rt60=1.8, echo_beats=1.0, echo_fb=0.3, echo_gain=0.2, drive=1.15)


# ----------------------------------------------------------------------------
# Effects (mono)
# ----------------------------------------------------------------------------

def normalise_mono(x, peak_db):
    peak = max(max(x), -min(x)) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


def sweep_tone(freqs, table_kind="soft", cutoff=5000.0, m_ref=72):
    tab = table_for(table_kind, m_ref, cutoff)
    N = len(tab)
    mask = N - 1
    incs = [f * N / SR for f in freqs]
    return [tab[int(p) & mask] for p in accumulate(incs)]


def fx_jump():
    rng = random.Random(7000)
    n = int(0.34 * SR)
    t = [i / SR for i in range(n)]
    # rising "boing" with a springy wobble
    freqs = [230.0 * 2.0 ** (2.0 * min(x, 0.2) / 0.2) * (1.0 + 0.05 * math.sin(TWO_PI * 28.0 * x)
             * math.exp(-x / 0.12)) for x in t]
    tone = sweep_tone(freqs, "soft", 3500.0, 60)
    env = [min(1.0, x / 0.006) * math.exp(-max(0.0, x - 0.05) / 0.07) for x in t]
    tone = mmul(tone, env)
    # airy whoosh rising with it
    nz = noise(rng, n)
    whoosh = bandpass_sweep(nz, [600.0 + 3500.0 * min(1.0, x / 0.25) for x in t], q=1.2)
    wenv = [math.sin(math.pi * min(1.0, x / 0.3)) ** 2 for x in t]
    whoosh = lowpass(whoosh, 6000.0)
    out = madd(tone, mmul(whoosh, wenv), 0.22)
    return fade_tail(attack_ramp(out, 1.0), 10.0)


def fx_coin():
    n = int(0.5 * SR)
    out = [0.0] * n
    for start, m, tau, amp in ((0.0, 83, 0.07, 0.8), (0.075, 88, 0.13, 1.0)):
        s = int(start * SR)
        f = mtof(m)
        k = n - s
        note = dsin(f, tau, k, amp)
        note = madd(note, dsin(2 * f, tau * 0.6, k, 0.3 * amp))
        note = madd(note, dsin(3 * f, tau * 0.4, k, 0.15 * amp))
        note = madd(note, dsin(f * 1.004, tau, k, 0.25 * amp, 1.0))
        attack_ramp(note, 1.0)
        out = out[:s] + madd(out[s:], note)
    return fade_tail(out, 15.0)


def fx_slide():
    rng = random.Random(7002)
    n = int(0.48 * SR)
    t = [i / SR for i in range(n)]
    nz = noise(rng, n)
    swoosh = bandpass_sweep(nz, [2600.0 * 2.0 ** (-2.0 * x / 0.48) + 250.0 for x in t], q=0.9)
    swoosh = lowpass(swoosh, 5000.0)
    env = [math.sin(math.pi * min(1.0, x / 0.46)) ** 1.5 * (1.0 if x < 0.46 else 0.0) for x in t]
    rumble = mmul(lowpass(noise(rng, n), 300.0), env)
    out = madd(mmul(swoosh, env), rumble, 0.6)
    return fade_tail(attack_ramp(out, 2.0), 15.0)


def fx_crash():
    rng = random.Random(7003)
    n = int(0.95 * SR)
    t = [i / SR for i in range(n)]
    # thud
    thud = drum_kick(rng)
    thud = thud + [0.0] * (n - len(thud))
    # noisy hit: bright at first, quickly darkening
    nz = lowpass_sweep(noise(rng, n), [400.0 + 7000.0 * math.exp(-x / 0.04) for x in t])
    nz = mmul(nz, exp_env(n, 0.09))
    # falling "wah-wah" tone
    s = int(0.07 * SR)
    tt = t[:n - s]
    freqs = [620.0 * 2.0 ** (-2.2 * x / 0.8) * (1.0 + 0.03 * math.sin(TWO_PI * 9.0 * x)) for x in tt]
    tone = sweep_tone(freqs, "square", 2500.0, 72)
    tenv = [min(1.0, x / 0.01) * math.exp(-x / 0.35) * (0.75 + 0.25 * math.cos(TWO_PI * 4.5 * x))
            for x in tt]
    tone = [0.0] * s + mmul(tone, tenv)
    out = madd(scale(thud, 1.0), nz, 0.7)
    out = madd(out, tone, 0.35)
    return fade_tail(attack_ramp(out, 0.5), 25.0)


def fx_revival():
    rng = random.Random(7004)
    n = int(1.45 * SR)
    out = [0.0] * n
    # rising arpeggio over C major pentatonic, two octaves
    notes = (72, 74, 76, 79, 81, 84, 86, 88, 91, 96)
    for i, m in enumerate(notes):
        s = int(i * 0.075 * SR)
        bell = inst_bell(m, 0.5, rng)[: n - s]
        g = 0.35 + 0.04 * i
        out = out[:s] + madd(out[s:], bell, g)
        # soft echo of each note
        se = s + int(0.15 * SR)
        if se < n:
            out = out[:se] + madd(out[se:], bell[: n - se], g * 0.3)
    # pad swell under it
    left, right = _pad(60, 0.9, 2500.0, 10.0, 0.45, 0.5)
    padm = [a + b for a, b in zip(left, right)][:n]
    for m in (64, 67):
        l2, r2 = _pad(m, 0.9, 2500.0, 10.0, 0.45, 0.5)
        padm = madd(padm, [a + b for a, b in zip(l2, r2)][:n])
    out = madd(out, padm, 0.22)
    # sparkles: tiny random high pings, denser towards the end
    for _ in range(40):
        x = rng.random() ** 0.6 * 1.1
        s = int(x * SR)
        f = rng.uniform(3000.0, 7500.0)
        k = min(int(0.12 * SR), n - s)
        if k > 10:
            ping = attack_ramp(dsin(f, 0.025, k, rng.uniform(0.05, 0.12)), 0.5)
            out = out[:s] + madd(out[s:], ping)
    return fade_tail(attack_ramp(out, 1.0), 60.0)


# ----------------------------------------------------------------------------
# Output
# ----------------------------------------------------------------------------

def to_pcm16(samples):
    a = array("h", (max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples))
    if sys.byteorder != "little":
        a.byteswap()
    return a.tobytes()


def write_wav(path, channels):
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(SR)
        if len(channels) == 1:
            w.writeframes(to_pcm16(channels[0]))
        else:
            inter = [0.0] * (2 * len(channels[0]))
            inter[0::2] = channels[0]
            inter[1::2] = channels[1]
            w.writeframes(to_pcm16(inter))


def encode(wav_path, ogg_path, quality, title, serial):
    # a fixed stream serial keeps the files byte-for-byte reproducible
    subprocess.run(["oggenc", "--quiet", "-q", quality, "-s", str(serial), "-t", title,
                    "-a", "Planet Runner", "-o", ogg_path, wav_path], check=True)


JOBS = (
    ("effect0", fx_jump, "Jump"),
    ("effect1", fx_coin, "Coin"),
    ("effect2", fx_slide, "Slide"),
    ("effect3", fx_crash, "Crash"),
    ("effect4", fx_revival, "Revival"),
    ("music0", song_menu, "Menu theme"),
    ("music1", song_arctic, "Arctic"),
    ("music2", song_beach, "Beach"),
    ("music3", song_city, "City"),
    ("music4", song_home, "Home"),
)


def decoded_peak(ogg_path):
    """Peak of the decoded file, or None when sox is not available."""
    if shutil.which("sox") is None:
        return None
    res = subprocess.run(["sox", ogg_path, "-n", "stat"], capture_output=True, text=True, check=True)
    peak = 0.0
    for line in res.stderr.splitlines():
        if line.startswith(("Maximum amplitude", "Minimum amplitude")):
            peak = max(peak, abs(float(line.split(":")[1])))
    return peak


def build(job_index, tmp_dir):
    name, fn, title = JOBS[job_index]
    result = fn()
    if name.startswith("effect"):
        channels, peak_db, quality = [result], EFFECT_PEAK_DB, EFFECT_QUALITY
        channels = [normalise_mono(result, peak_db)]
    else:
        channels, peak_db, quality = list(result), MUSIC_PEAK_DB, MUSIC_QUALITY
    wav_path = os.path.join(tmp_dir, name + ".wav")
    ogg_path = os.path.join(OUT_DIR, name + ".ogg")
    write_wav(wav_path, channels)
    serial = 0x5052 * 100 + job_index
    encode(wav_path, ogg_path, quality, title, serial)
    # lossy coding can overshoot the peak a little: pull the level back once
    target = 10.0 ** (peak_db / 20.0)
    peak = decoded_peak(ogg_path)
    if peak and peak > target * 1.03:
        g = target / peak
        write_wav(wav_path, [[v * g for v in ch] for ch in channels])
        encode(wav_path, ogg_path, quality, title, serial)
    return name


def main(argv):
    if shutil.which("oggenc") is None:
        sys.exit("oggenc not found: install the vorbis-tools package")
    wanted = set(argv[1:])
    indices = [i for i, job in enumerate(JOBS) if not wanted or job[0] in wanted]
    if wanted - {job[0] for job in JOBS}:
        sys.exit("unknown sound(s): " + " ".join(sorted(wanted - {job[0] for job in JOBS})))
    os.makedirs(OUT_DIR, exist_ok=True)
    tmp_dir = tempfile.mkdtemp(prefix="planet-runner-audio-")
    try:
        try:
            cores = len(os.sched_getaffinity(0))
        except AttributeError:
            cores = os.cpu_count() or 1
        workers = min(len(indices), cores)
        if workers > 1:
            from multiprocessing import Pool
            with Pool(workers) as pool:
                # longest jobs first so they overlap best
                order = sorted(indices, key=lambda i: JOBS[i][0].startswith("effect"))
                for name in pool.starmap(build, [(i, tmp_dir) for i in order]):
                    print("wrote content/audio/%s.ogg" % name)
        else:
            for i in indices:
                print("wrote content/audio/%s.ogg" % build(i, tmp_dir))
    finally:
        shutil.rmtree(tmp_dir, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)
