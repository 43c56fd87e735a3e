#!/usr/bin/env python3
"""Regenerates every sound clip of the game into assets/sound/.

Everything is synthesised here from fixed parameters and fixed random seeds, so
two runs give byte-identical files. Python standard library only; `sox` (Debian
package `sox`, whose `libsox-fmt-base` brings the Ogg Vorbis writer) encodes the
music and prints the level report.

    tools/sound/make_sounds.py            # write all clips and README.md
    tools/sound/make_sounds.py --check    # only print the level report

Levels
------
Effects: 44.1 kHz, 16-bit mono WAV. Loudness is measured as the RMS of the
loudest 50 ms window (5 ms hop), a simple stand-in for momentary loudness that
treats a 40 ms tick and a one-second chime alike. Every effect is scaled so that
this value is exactly EFFECT_RMS_DBFS (-20 dBFS); the sample peak of every
effect then stays at or below EFFECT_PEAK_CEILING_DBFS (-3 dBFS) -- the script
fails if a design would need more. The RMS of the whole file (what `sox stat`
prints) is lower for clips with a long soft tail; that is expected.

Music: 44.1 kHz mono Ogg Vorbis. Each track is scaled to an RMS over the whole
loop of MUSIC_RMS_DBFS (-30 dBFS), ten decibels under the effects, with its
peak well below -6 dBFS. Tracks are rendered on a circular time line (every note
and echo that runs past the end wraps to the start), so the last sample leads
straight into the first and the loop has no seam.

Clean edges: every effect starts with a raised-cosine fade-in of at most a few
milliseconds and ends with a raised-cosine fade-out over its decaying tail
(6 ms for the ticks, up to 0.4 s for the ringing notes), so no clip starts or
stops with a step; a DC-blocking high-pass (15 Hz) runs over every effect
before the fades, and the script fails if a clip's mean exceeds MAX_MEAN.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SR = 44100

EFFECT_RMS_DBFS = -20.0
EFFECT_WINDOW_S = 0.050
EFFECT_HOP_S = 0.005
EFFECT_PEAK_CEILING_DBFS = -3.0
MAX_MEAN = 0.0005  # largest mean sample value (full scale 1) of any clip

MUSIC_RMS_DBFS = -30.0
MUSIC_PEAK_CEILING_DBFS = -6.0
MUSIC_OGG_QUALITY = 5  # Vorbis quality (-1..10)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sound"))

TWO_PI = 2.0 * math.pi


# ---------------------------------------------------------------- helpers

def db_to_lin(db):
    return 10.0 ** (db / 20.0)


def lin_to_db(x):
    return 20.0 * math.log10(x) if x > 0 else -math.inf


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def zeros(seconds):
    return [0.0] * int(round(seconds * SR))


def add_into(dst, src, start_s, gain=1.0, wrap=False):
    """Adds src into dst from start_s on; with wrap the time line is circular."""
    n = len(dst)
    off = int(round(start_s * SR))
    if wrap:
        off %= n
        for k, v in enumerate(src):
            dst[(off + k) % n] += gain * v
    else:
        for k, v in enumerate(src):
            i = off + k
            if 0 <= i < n:
                dst[i] += gain * v


def partial(seconds, freq, amp, tau, attack=0.002, phase=0.0, glide=0.0,
            glide_tau=0.01, bend=0.0):
    """A damped sine. `glide` starts the pitch at freq*(1+glide) and lets it
    settle to freq with time constant glide_tau; `bend` then drifts it by that
    many cents per second."""
    n = int(round(seconds * SR))
    out = [0.0] * n
    ph = phase
    na = max(1, int(attack * SR))
    for k in range(n):
        t = k / SR
        f = freq
        if glide:
            f *= 1.0 + glide * math.exp(-t / glide_tau)
        if bend:
            f *= 2.0 ** (bend * t / 1200.0)
        env = math.exp(-t / tau) * amp
        if k < na:
            env *= 0.5 - 0.5 * math.cos(math.pi * k / na)
        out[k] = env * math.sin(ph)
        ph += TWO_PI * f / SR
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(round(seconds * SR)))]


def envelope(x, attack, tau, hold=0.0):
    """Raised-cosine rise over `attack`, flat for `hold`, then exp(-t/tau)."""
    na = max(1, int(attack * SR))
    nh = int(hold * SR)
    out = [0.0] * len(x)
    for k, v in enumerate(x):
        if k < na:
            g = 0.5 - 0.5 * math.cos(math.pi * k / na)
        elif k < na + nh:
            g = 1.0
        else:
            g = math.exp(-(k - na - nh) / (tau * SR))
        out[k] = g * v
    return out


def biquad(x, kind, f0, q):
    """RBJ cookbook biquad: 'lp', 'hp' or 'bp' (constant 0 dB peak gain)."""
    w = TWO_PI * f0 / SR
    cw, sw = math.cos(w), math.sin(w)
    alpha = sw / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "bp":
        b0, b1, b2 = alpha, 0.0, -alpha
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for k, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[k] = o
    return y


def dc_block(x, fc=15.0):
    r = math.exp(-TWO_PI * fc / SR)
    y = [0.0] * len(x)
    px = py = 0.0
    for k, v in enumerate(x):
        py = v - px + r * py
        px = v
        y[k] = py
    return y


def fades(x, fade_in, fade_out):
    n = len(x)
    ni = max(1, int(fade_in * SR))
    no = max(1, int(fade_out * SR))
    y = list(x)
    for k in range(min(ni, n)):
        y[k] *= 0.5 - 0.5 * math.cos(math.pi * k / ni)
    for k in range(min(no, n)):
        y[n - 1 - k] *= 0.5 - 0.5 * math.cos(math.pi * k / no)
    return y


def peak(x):
    return max(abs(v) for v in x)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x))


def loudest_window_rms(x):
    w = int(EFFECT_WINDOW_S * SR)
    hop = int(EFFECT_HOP_S * SR)
    if len(x) <= w:
        return math.sqrt(sum(v * v for v in x) / w)
    sq = [v * v for v in x]
    acc = sum(sq[:w])
    best = acc
    pos = 0
    # running sum, checked at every hop
    for k in range(w, len(sq)):
        acc += sq[k] - sq[k - w]
        pos += 1
        if pos % hop == 0 and acc > best:
            best = acc
    return math.sqrt(max(best, 0.0) / w)


def to_pcm(x, bits):
    full = (1 << (bits - 1)) - 1
    out = bytearray()
    for v in x:
        s = int(round(v * full))
        s = max(-full - 1, min(full, s))
        if bits == 16:
            out += struct.pack("<h", s)
        else:
            out += struct.pack("<i", s)[:3]
    return bytes(out)


def write_wav(path, x, bits=16):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(bits // 8)
        f.setframerate(SR)
        f.writeframes(to_pcm(x, bits))


# ---------------------------------------------------------------- effects
# Each builder returns raw samples; finish_effect() cleans and levels them.

def fx_click():
    """Light tick: a 2 kHz blip with a faint upper partial, gone in ~30 ms."""
    rng = random.Random(101)
    d = 0.045
    x = zeros(d)
    add_into(x, partial(d, 2000.0, 1.0, 0.0070, attack=0.0006), 0.0)
    add_into(x, partial(d, 3150.0, 0.30, 0.0040, attack=0.0006, phase=1.1), 0.0)
    grain = envelope(biquad(noise(d, rng), "bp", 4200.0, 1.2), 0.0004, 0.0015)
    add_into(x, grain, 0.0, 0.25)
    return x, 0.0006, 0.006


def fx_win():
    """Rising C-E-G arpeggio of soft mallet notes; the top note rings longest."""
    notes = [(72, 0.00, 0.30), (76, 0.12, 0.34), (79, 0.24, 0.46)]
    d = 1.60
    x = zeros(d)
    for m, t0, tau in notes:
        f = midi_hz(m)
        rest = d - t0
        add_into(x, partial(rest, f, 1.0, tau, attack=0.004), t0)
        add_into(x, partial(rest, 2 * f, 0.22, tau * 0.45, attack=0.004,
                            phase=0.7), t0)
        add_into(x, partial(rest, 3 * f, 0.07, tau * 0.25, attack=0.003,
                            phase=1.9), t0)
        add_into(x, partial(rest, 4.0 * f, 0.03, tau * 0.15, attack=0.003,
                            phase=2.3), t0)
    # a quiet octave on top of the last note for a little shine
    add_into(x, partial(d - 0.24, midi_hz(84), 0.16, 0.36, attack=0.006), 0.24)
    return x, 0.002, 0.35


def fx_lose():
    """Gentle falling pair G4 -> E-flat4, soft round tone, the second sagging."""
    d = 1.30
    x = zeros(d)
    # the second note sags by about 20 cents while it fades
    for m, t0, tau, sag in [(67, 0.00, 0.30, 0.0), (63, 0.26, 0.36, -25.0)]:
        f = midi_hz(m)
        rest = d - t0
        add_into(x, partial(rest, f, 1.0, tau, attack=0.018, bend=sag), t0)
        add_into(x, partial(rest, 2 * f, 0.14, tau * 0.5, attack=0.018,
                            phase=0.4, bend=sag), t0)
        add_into(x, partial(rest, 3 * f, 0.04, tau * 0.3, attack=0.018,
                            phase=1.3, bend=sag), t0)
    return x, 0.004, 0.30


def fx_coins():
    """Bright jingle: five small-disc pings, pentatonic, in a quick run."""
    rng = random.Random(303)
    hits = [(0.000, 1568.0), (0.055, 2093.0), (0.105, 1760.0),
            (0.165, 2349.0), (0.235, 2637.0)]
    d = 0.70
    x = zeros(d)
    for t0, f in hits:
        a = rng.uniform(0.75, 1.0)
        f *= 1.0 + rng.uniform(-0.004, 0.004)
        rest = d - t0
        add_into(x, partial(rest, f, a, 0.090, attack=0.0008,
                            phase=rng.uniform(0, TWO_PI)), t0)
        add_into(x, partial(rest, f * 2.32, a * 0.35, 0.045, attack=0.0008,
                            phase=rng.uniform(0, TWO_PI)), t0)
        add_into(x, partial(rest, f * 3.17, a * 0.10, 0.020, attack=0.0008,
                            phase=rng.uniform(0, TWO_PI)), t0)
    return x, 0.001, 0.08


def fx_wheel_tick():
    """Wooden click: three damped wood modes and a tiny noise strike."""
    rng = random.Random(404)
    d = 0.060
    x = zeros(d)
    add_into(x, partial(d, 820.0, 1.0, 0.012, attack=0.0005), 0.0)
    add_into(x, partial(d, 2050.0, 0.40, 0.006, attack=0.0005, phase=0.9), 0.0)
    add_into(x, partial(d, 3400.0, 0.15, 0.003, attack=0.0005, phase=2.0), 0.0)
    strike = envelope(biquad(noise(d, rng), "bp", 1500.0, 1.5), 0.0004, 0.002)
    add_into(x, strike, 0.0, 0.35)
    return x, 0.0005, 0.008


def fx_wheel_prize():
    """Chime: two bell strikes B5 then E6, glockenspiel-like partials."""
    d = 1.70
    x = zeros(d)
    for m, t0, a in [(83, 0.00, 0.75), (88, 0.09, 1.0)]:
        f = midi_hz(m)
        rest = d - t0
        add_into(x, partial(rest, f, a, 0.48, attack=0.002), t0)
        add_into(x, partial(rest, f * 2.76, a * 0.22, 0.18, attack=0.0015,
                            phase=1.2), t0)
        add_into(x, partial(rest, f * 5.40, a * 0.06, 0.06, attack=0.001,
                            phase=0.3), t0)
    return x, 0.0015, 0.40


def fx_bomb():
    """Muffled thump (falling low sine + low noise) and a soft hiss tail.

    The thump is gently saturated so that its harmonics (up to ~600 Hz) carry
    it on small phone speakers that cannot play its 60-170 Hz fundamental."""
    rng = random.Random(505)
    d = 0.95
    x = zeros(d)
    n = len(x)
    ph = 0.0
    thump = [0.0] * n
    drive = 2.2
    for k in range(n):
        t = k / SR
        f = 60.0 + 110.0 * math.exp(-t / 0.100)
        thump[k] = math.tanh(drive * math.sin(ph)) / math.tanh(drive)
        ph += TWO_PI * f / SR
    add_into(x, envelope(thump, 0.004, 0.150), 0.0, 0.55)
    body = biquad(biquad(noise(d, rng), "lp", 750.0, 0.7), "lp", 750.0, 0.7)
    add_into(x, envelope(body, 0.003, 0.120), 0.0, 1.5)
    hiss = biquad(biquad(noise(d, rng), "hp", 1200.0, 0.7), "lp", 4500.0, 0.7)
    hiss = biquad(hiss, "lp", 4500.0, 0.7)
    add_into(x, envelope(hiss, 0.030, 0.260), 0.0, 0.16)
    return x, 0.003, 0.12


def fx_screw():
    """Short metallic ratchet: six quick pawl clicks over a faint thread ring."""
    rng = random.Random(606)
    d = 0.23
    x = zeros(d)
    t = 0.0
    for i in range(6):
        a = rng.uniform(0.75, 1.0) * (1.0 - 0.06 * i)
        rest = d - t
        add_into(x, partial(rest, 3300.0 * (1 + rng.uniform(-0.02, 0.02)), a,
                            0.0045, attack=0.0004,
                            phase=rng.uniform(0, TWO_PI)), t)
        add_into(x, partial(rest, 4700.0 * (1 + rng.uniform(-0.02, 0.02)),
                            a * 0.45, 0.0030, attack=0.0004,
                            phase=rng.uniform(0, TWO_PI)), t)
        add_into(x, partial(rest, 950.0, a * 0.35, 0.010, attack=0.0006,
                            phase=rng.uniform(0, TWO_PI)), t)
        tick = envelope(biquad(noise(rest, rng), "bp", 5200.0, 2.0),
                        0.0003, 0.0012)
        add_into(x, tick, t, a * 0.3)
        t += 0.027 + rng.uniform(-0.003, 0.003)
    ring = partial(d, 2600.0, 0.05, 0.060, attack=0.010, phase=0.5)
    add_into(x, ring, 0.0)
    return x, 0.0004, 0.015


def fx_plate_knock():
    """Hollow wooden knock: low body modes with a quick pitch drop."""
    rng = random.Random(707)
    d = 0.20
    x = zeros(d)
    add_into(x, partial(d, 190.0, 1.0, 0.045, attack=0.0012, glide=0.05,
                        glide_tau=0.010), 0.0)
    add_into(x, partial(d, 470.0, 0.55, 0.025, attack=0.0010, glide=0.04,
                        glide_tau=0.008, phase=0.6), 0.0)
    add_into(x, partial(d, 1150.0, 0.22, 0.010, attack=0.0008, phase=1.7), 0.0)
    strike = envelope(biquad(noise(d, rng), "lp", 2500.0, 0.7), 0.0005, 0.003)
    add_into(x, strike, 0.0, 0.35)
    return x, 0.0010, 0.020


# name -> (builder, list, index, description); the names are the file names
EFFECTS = [
    ("click", fx_click, "SoundClips", 0, "click: a light tick"),
    ("win", fx_win, "SoundClips", 1, "level won: rising three-note arpeggio"),
    ("lose", fx_lose, "SoundClips", 2, "level lost: gentle falling pair"),
    ("coins", fx_coins, "SoundClips", 3, "coins: a bright jingle"),
    ("wheel_tick", fx_wheel_tick, "SoundClips", 4,
     "wheel tick: a wooden click (one per highlight step, every 0.3 s)"),
    ("wheel_prize", fx_wheel_prize, "SoundClips", 5, "wheel prize: a chime"),
    ("bomb", fx_bomb, "GameplayClips", 0,
     "bomb blast: a muffled thump with a hiss"),
    ("screw", fx_screw, "GameplayClips", 1,
     "screw picked up or put down: a short metallic ratchet"),
    ("plate_knock", fx_plate_knock, "GameplayClips", 2,
     "plate contact: a hollow wooden knock"),
]


def finish_effect(name, x, fade_in, fade_out):
    x = dc_block(x)
    x = fades(x, fade_in, fade_out)
    gain = db_to_lin(EFFECT_RMS_DBFS) / loudest_window_rms(x)
    x = [v * gain for v in x]
    mean = sum(x) / len(x)
    if abs(mean) > MAX_MEAN:
        raise SystemExit(f"{name}: DC offset {mean:.2e}")
    if lin_to_db(peak(x)) > EFFECT_PEAK_CEILING_DBFS + 1e-9:
        raise SystemExit(f"{name}: peak {lin_to_db(peak(x)):.2f} dBFS exceeds "
                         f"{EFFECT_PEAK_CEILING_DBFS} dBFS at the RMS target")
    return x


# ---------------------------------------------------------------- music

TABLE_SIZE = 1 << 14


def wavetable(harmonics):
    return [sum(a * math.sin(TWO_PI * h * k / TABLE_SIZE + p)
                for h, a, p in harmonics) for k in range(TABLE_SIZE)]


PAD_TABLE = wavetable([(1, 1.0, 0.0), (2, 0.30, 0.4), (3, 0.10, 1.1),
                       (4, 0.035, 2.0)])
BASS_TABLE = wavetable([(1, 1.0, 0.0), (2, 0.18, 0.6)])
PAD_DETUNE = ((-7.0, 0.45), (0.0, 1.0), (6.0, 0.45))
BASS_DETUNE = ((0.0, 1.0), (4.0, 0.25))


def pad_envelope(n, rise, fall):
    nr, nf = int(rise * SR), int(fall * SR)
    env = [1.0] * n
    for k in range(nr):
        env[k] = math.sin(0.5 * math.pi * k / nr) ** 2
    for k in range(nf):
        env[n - 1 - k] = math.sin(0.5 * math.pi * k / nf) ** 2
    return env


def render_voice(env, freq, table, detunes, rng):
    """Sum of detuned wavetable oscillators, shaped by env.

    detunes: (cents, weight) pairs. The side oscillators are weaker than the
    centre one so that their slow beating stays a gentle shimmer and never
    cancels the note."""
    n = len(env)
    out = [0.0] * n
    mask = TABLE_SIZE - 1
    for c, wt in detunes:
        inc = freq * 2.0 ** (c / 1200.0) * TABLE_SIZE / SR
        ph = rng.uniform(0, TABLE_SIZE)
        for k in range(n):
            out[k] += wt * table[int(ph) & mask]
            ph += inc
    w = 1.0 / sum(wt for _, wt in detunes)
    return [w * e * v for e, v in zip(env, out)]


def bell(freq, seconds, rng):
    x = [0.0] * int(seconds * SR)
    add_into(x, partial(seconds, freq, 1.0, 1.4, attack=0.006,
                        phase=rng.uniform(0, TWO_PI)), 0.0)
    add_into(x, partial(seconds, 2 * freq, 0.22, 0.50, attack=0.005,
                        phase=rng.uniform(0, TWO_PI)), 0.0)
    add_into(x, partial(seconds, 4 * freq, 0.05, 0.18, attack=0.004,
                        phase=rng.uniform(0, TWO_PI)), 0.0)
    return x


def render_music(chords, chord_s, bells_per_chord, bell_gain, seed):
    """chords: (bass midi, [pad midi...]); circular time line of len*chord_s."""
    rng = random.Random(seed)
    total = len(chords) * chord_s
    x = zeros(total)
    lead, tail = 1.4, 2.2                  # overlap into neighbours
    n = int(round((chord_s + lead + tail) * SR))
    env = pad_envelope(n, rise=2.0 * lead, fall=2.0 * tail)
    for ci, (bass, pads) in enumerate(chords):
        t0 = ci * chord_s - lead
        for m in pads:
            v = render_voice(env, midi_hz(m), PAD_TABLE, PAD_DETUNE, rng)
            add_into(x, v, t0, 0.22, wrap=True)
        v = render_voice(env, midi_hz(bass), BASS_TABLE, BASS_DETUNE, rng)
        add_into(x, v, t0, 0.30, wrap=True)
        # sparse bells on a half-second grid, from the chord's own tones
        slots = list(range(1, int(chord_s / 0.5) - 1))
        for s in sorted(rng.sample(slots, bells_per_chord)):
            m = rng.choice(pads) + 12 * rng.choice((1, 2))
            while m > 86:
                m -= 12
            b = bell(midi_hz(m), 4.0, rng)
            for echo in range(4):              # soft echoes, 0.75 s apart
                add_into(x, b, ci * chord_s + s * 0.5 + 0.75 * echo,
                         bell_gain * rng.uniform(0.7, 1.0) * 0.38 ** echo,
                         wrap=True)
    gain = db_to_lin(MUSIC_RMS_DBFS) / rms(x)
    x = [v * gain for v in x]
    if lin_to_db(peak(x)) > MUSIC_PEAK_CEILING_DBFS:
        raise SystemExit(f"music peak {lin_to_db(peak(x)):.2f} dBFS too high")
    return x


# Menu: C major, eight chords of 8 s = 64 s.
MENU_CHORDS = [
    (36, [52, 55, 59, 62]),   # Cmaj9
    (45, [52, 55, 57, 60]),   # Am7
    (41, [53, 57, 60, 64]),   # Fmaj7
    (43, [55, 59, 62, 64]),   # G6
    (40, [52, 55, 59, 62]),   # Em7
    (45, [55, 59, 60, 64]),   # Am9
    (38, [53, 57, 60, 64]),   # Dm9
    (43, [55, 60, 62, 65]),   # G7sus4, leading back to Cmaj9
]

# Play: D major, eight chords of 9 s = 72 s, fewer bells to stay out of the way.
PLAY_CHORDS = [
    (38, [54, 57, 61, 64]),   # Dmaj9
    (35, [54, 57, 62, 64]),   # Bm11
    (43, [54, 59, 62, 66]),   # Gmaj7
    (45, [52, 57, 59, 64]),   # Asus2
    (40, [55, 59, 62, 66]),   # Em9
    (43, [54, 57, 59, 62]),   # Gmaj9 (add 6)
    (35, [54, 57, 61, 62]),   # Bm(add9)
    (45, [52, 57, 62, 64]),   # Asus4, leading back to Dmaj9
]

MUSIC = [
    ("music_menu", MENU_CHORDS, 8.0, 2, 0.28, 808,
     "menu screens: calm pad in C major, with sparse bells"),
    ("music_play", PLAY_CHORDS, 9.0, 1, 0.18, 909,
     "gameplay screen: calm pad in D major, fewer bells"),
]


# ---------------------------------------------------------------- report

def sox_stat(path):
    r = subprocess.run(["sox", path, "-n", "stat"], capture_output=True,
                       text=True, check=True)
    vals = {}
    for line in r.stderr.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            try:
                vals[k.strip()] = float(v.split()[0])
            except (ValueError, IndexError):
                pass
    return vals


def report_rows():
    rows = []
    for name, *_ in EFFECTS:
        rows.append(name + ".wav")
    for name, *_ in MUSIC:
        rows.append(name + ".ogg")
    out = []
    for f in rows:
        p = os.path.join(OUT_DIR, f)
        s = sox_stat(p)
        out.append((f, s["Length (seconds)"],
                    lin_to_db(max(abs(s["Maximum amplitude"]),
                                  abs(s["Minimum amplitude"]))),
                    lin_to_db(s["RMS     amplitude"]), s["Mean    amplitude"],
                    os.path.getsize(p)))
    return out


def print_report():
    print(f"{'file':18} {'length s':>9} {'peak dBFS':>10} {'RMS dBFS':>9} "
          f"{'mean':>9} {'bytes':>8}")
    total = 0
    for f, length, pk, r, mean, size in report_rows():
        total += size
        print(f"{f:18} {length:9.3f} {pk:10.2f} {r:9.2f} {mean:9.1e} {size:8d}")
    print(f"total {total} bytes")


README_HEAD = """# Sound clips

Generated by `tools/sound/make_sounds.py` (run it from anywhere; it rewrites
every file here, this README included, byte for byte the same each time).
Nothing here is recorded: every clip is synthesised from the parameters in
that script.

Effects are 44.1 kHz 16-bit mono WAV, all levelled to the same loudness:
the RMS of each clip's loudest 50 ms window is {rms:.0f} dBFS, and no peak
is above {ceil:.0f} dBFS. Music is 44.1 kHz mono Ogg Vorbis, {mrms:.0f} dBFS RMS
over the loop (ten decibels under the effects), and loops without a seam:
play it on repeat from the first sample. Both tracks start and end in the
middle of a sounding chord on purpose (the end wraps into the start), so do
not fade them in or out at the loop point.

The "RMS dBFS" column is the RMS of the whole file as `sox FILE -n stat`
reports it; it is lower than {rms:.0f} dBFS for clips with a long soft tail.

| file | length s | peak dBFS | RMS dBFS | list | index | effect |
|---|---|---|---|---|---|---|
"""


def write_readme():
    meta = {n + ".wav": (lst, str(i), d) for n, _, lst, i, d in EFFECTS}
    for n, *_, d in MUSIC:
        meta[n + ".ogg"] = ("music", "-", d + " (looping)")
    lines = [README_HEAD.format(rms=EFFECT_RMS_DBFS,
                                ceil=EFFECT_PEAK_CEILING_DBFS,
                                mrms=MUSIC_RMS_DBFS)]
    total = 0
    for f, length, pk, r, _, size in report_rows():
        total += size
        lst, idx, desc = meta[f]
        lst = f"`{lst}`" if lst != "music" else lst
        lines.append(f"| {f} | {length:.3f} | {pk:.1f} | {r:.1f} | {lst} | "
                     f"{idx} | {desc} |\n")
    lines.append(f"\nTotal size: {total / 1024:.0f} KiB.\n")
    with open(os.path.join(OUT_DIR, "README.md"), "w") as fh:
        fh.write("".join(lines))


# ---------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true",
                    help="only print the level report of the existing files")
    args = ap.parse_args()
    if shutil.which("sox") is None:
        sys.exit("sox is needed (Debian package sox)")
    if args.check:
        print_report()
        return
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, build, *_ in EFFECTS:
        x, fi, fo = build()
        x = finish_effect(name, x, fi, fo)
        write_wav(os.path.join(OUT_DIR, name + ".wav"), x)
        print(f"wrote {name}.wav", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, chords, chord_s, bells, bell_gain, seed, _ in MUSIC:
            x = render_music(chords, chord_s, bells, bell_gain, seed)
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, x, bits=24)
            # -R: repeatable output (fixed Ogg serial number); -D: no dither
            subprocess.run(["sox", "-R", "-D", wav, "-C", str(MUSIC_OGG_QUALITY),
                            os.path.join(OUT_DIR, name + ".ogg")], check=True)
            print(f"wrote {name}.ogg", flush=True)
    write_readme()
    print_report()


if __name__ == "__main__":
    main()
