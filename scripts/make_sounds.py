#!/usr/bin/env python3
"""Synthesises Layover's sound clips into content/sounds/.

Every clip is built from enveloped sine partials (no samples, no noise), so the
set can be rebuilt byte for byte on any machine with Python 3:

    scripts/make_sounds.py            # writes the clips
    scripts/make_sounds.py --check    # reads them back: rate, length, peak, loop seam

Effects are 44.1 kHz 16-bit mono; the music loop is 22.05 kHz 16-bit mono to keep
the file small. The clips are CC0 (see content/sounds/README.md).
"""

import argparse
import math
import os
import struct
import sys
import wave

EFFECT_RATE = 44100
MUSIC_RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")

# A bright, slightly bell-like coin timbre: (frequency ratio, level, decay factor).
COIN = [(1.0, 1.0, 1.0), (2.0, 0.32, 0.55), (3.0, 0.12, 0.4), (4.16, 0.05, 0.3)]
MALLET = [(1.0, 1.0, 1.0), (3.93, 0.22, 0.25), (2.0, 0.08, 0.6)]
SOFT_KEYS = [(1.0, 1.0, 1.0), (2.0, 0.22, 0.6), (3.0, 0.06, 0.4)]
ROUND_BASS = [(1.0, 1.0, 1.0), (2.0, 0.45, 0.8), (3.0, 0.18, 0.6), (4.0, 0.06, 0.5)]


def note_hz(name):
    """'C6' or 'F#4' -> frequency, equal temperament, A4 = 440 Hz."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    semis = steps[pitch[0]] + pitch.count("#") - pitch.count("b") + 12 * (octave - 4)
    return 440.0 * 2.0 ** (semis / 12.0)


class Track:
    """A mono mix buffer. With wrap=True notes running past the end continue at
    the start, which makes a loop whose seam is inaudible."""

    def __init__(self, seconds, rate, wrap=False):
        self.rate = rate
        self.wrap = wrap
        self.data = [0.0] * int(round(seconds * rate))

    def note(self, start, hz, length, level, partials, decay, attack=0.004, release=0.03, glide=None):
        """Adds one note: `decay` is the time constant (s) of the fundamental's
        exponential fall; `glide` = (start ratio, seconds) bends up or down into pitch."""
        count = int((length + release) * self.rate)
        first = int(round(start * self.rate))
        phase = 0.0
        for i in range(count):
            t = i / self.rate
            ratio = 1.0
            if glide:
                from_ratio, glide_time = glide
                k = min(t / glide_time, 1.0)
                ratio = from_ratio + (1.0 - from_ratio) * (1.0 - (1.0 - k) ** 2)
            phase += 2.0 * math.pi * hz * ratio / self.rate
            env = self._envelope(t, length, attack, release)
            sample = 0.0
            for mult, amp, decay_factor in partials:
                if hz * mult * ratio > 0.45 * self.rate:
                    continue
                sample += amp * math.exp(-t / (decay * decay_factor)) * math.sin(mult * phase)
            self._add(first + i, level * env * sample)

    @staticmethod
    def _envelope(t, length, attack, release):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        if t > length:
            return 0.5 + 0.5 * math.cos(math.pi * min((t - length) / release, 1.0))
        return 1.0

    def _add(self, index, value):
        if self.wrap:
            self.data[index % len(self.data)] += value
        elif 0 <= index < len(self.data):
            self.data[index] += value

    def finish(self, peak):
        """Scales to `peak` (linear, < 1) and, for one-shots, fades the last 4 ms
        so the clip ends on silence."""
        if not self.wrap:
            fade = int(0.004 * self.rate)
            for i in range(fade):
                self.data[-1 - i] *= i / fade
        top = max(abs(v) for v in self.data) or 1.0
        return [v * peak / top for v in self.data]


def db(value):
    return 10.0 ** (value / 20.0)


# --- effects -------------------------------------------------------------------

def click():
    t = Track(0.040, EFFECT_RATE)
    # A short wooden tick: a pitch-dropping blip over a soft low body.
    t.note(0.0, 1500.0, 0.030, 1.0, [(1.0, 1.0, 1.0), (2.31, 0.18, 0.5)], 0.006, attack=0.0008,
           release=0.008, glide=(1.25, 0.010))
    t.note(0.0, 520.0, 0.030, 0.55, [(1.0, 1.0, 1.0)], 0.010, attack=0.0015, release=0.008)
    return t.finish(db(-8.0))


def cash():
    t = Track(0.250, EFFECT_RATE)
    t.note(0.000, note_hz("B5"), 0.075, 0.8, COIN, 0.05, attack=0.002, release=0.02)
    t.note(0.065, note_hz("E6"), 0.160, 1.0, COIN, 0.09, attack=0.002, release=0.02)
    return t.finish(db(-3.0))


def buy_cash():
    t = Track(0.400, EFFECT_RATE)
    arpeggio = ["G5", "C6", "E6", "G6"]
    for i, name in enumerate(arpeggio):
        last = i == len(arpeggio) - 1
        start = 0.055 * i
        length = 0.39 - start if last else 0.12
        t.note(start, note_hz(name), length - 0.02, 0.75 if not last else 1.0, COIN, 0.11 if last else 0.06,
               attack=0.002, release=0.02, glide=(0.985, 0.012))
    # A warm fifth underneath the final note, so the chime lands as a chord.
    t.note(0.165, note_hz("C5"), 0.2, 0.35, SOFT_KEYS, 0.12, attack=0.006, release=0.03)
    t.note(0.165, note_hz("G5"), 0.2, 0.25, SOFT_KEYS, 0.12, attack=0.006, release=0.03)
    return t.finish(db(-3.0))


# Eight coin jingles on the C major pentatonic: (notes, onset step s, total s, glide).
MONEY = [
    (["E6"], 0.0, 0.150, None),
    (["C6", "G6"], 0.055, 0.180, None),
    (["A6", "E6"], 0.060, 0.200, None),
    (["D6", "E6", "G6"], 0.045, 0.220, None),
    (["G6"], 0.0, 0.170, (0.84, 0.035)),
    (["A6", "A6"], 0.070, 0.200, None),
    (["G6", "E6", "C7"], 0.055, 0.260, None),
    (["C6", "E6", "G6", "C7"], 0.050, 0.300, None),
]


def money(index):
    notes, step, total, glide = MONEY[index]
    t = Track(total, EFFECT_RATE)
    for i, name in enumerate(notes):
        start = step * i
        hz = note_hz(name) * (1.004 if i % 2 else 1.0)  # a touch of detune keeps repeats lively
        t.note(start, hz, total - start - 0.025, 0.8 + 0.2 * (i == len(notes) - 1), COIN,
               0.045 + 0.012 * i, attack=0.0015, release=0.02, glide=glide)
    return t.finish(db(-4.0))


# --- music ----------------------------------------------------------------------

BEAT = 0.5  # 120 beats per minute
BAR = 4 * BEAT
CHORDS = [  # one per bar: bass root, fifth, chord tones
    ("C3", "G3", ["C4", "E4", "G4"]),
    ("A2", "E3", ["C4", "E4", "A4"]),
    ("F2", "C3", ["C4", "F4", "A4"]),
    ("G2", "D3", ["B3", "D4", "G4"]),
    ("C3", "G3", ["C4", "E4", "G4"]),
    ("A2", "E3", ["C4", "E4", "A4"]),
    ("F2", "C3", ["C4", "F4", "A4"]),
    ("G2", "D3", ["B3", "D4", "G4"]),
]
MELODY = [  # per bar: (beat, note, beats)
    [(0, "E5", 1), (1, "G5", 0.5), (1.5, "A5", 0.5), (2, "G5", 1), (3, "E5", 1)],
    [(0, "C5", 1), (1, "E5", 0.5), (1.5, "D5", 0.5), (2, "C5", 1.5), (3.5, "A4", 0.5)],
    [(0, "A5", 1), (1, "C6", 0.5), (1.5, "A5", 0.5), (2, "G5", 1), (3, "F5", 1)],
    [(0, "D5", 1), (1, "G5", 1), (2, "D5", 0.5), (2.5, "E5", 0.5), (3, "D5", 1)],
    [(0, "E5", 0.5), (0.5, "G5", 0.5), (1, "C6", 1), (2, "B5", 0.5), (2.5, "G5", 0.5), (3, "E5", 1)],
    [(0, "A5", 1), (1, "G5", 0.5), (1.5, "E5", 0.5), (2, "C5", 1), (3, "E5", 1)],
    [(0, "F5", 0.5), (0.5, "A5", 0.5), (1, "C6", 1), (2, "A5", 1), (3, "G5", 1)],
    [(0, "D5", 1), (1, "E5", 0.5), (1.5, "D5", 0.5), (2, "B4", 1), (3, "D5", 1)],
]


def music():
    t = Track(len(CHORDS) * BAR, MUSIC_RATE, wrap=True)
    for bar, (root, fifth, chord) in enumerate(CHORDS):
        at = bar * BAR
        add_bass(t, at, root, fifth)
        add_chords(t, at, chord)
        add_kick(t, at)
        for beat, name, beats in MELODY[bar]:
            t.note(at + beat * BEAT, note_hz(name), beats * BEAT * 0.9, 0.36, MALLET, 0.28, attack=0.003,
                   release=0.06)
    return t.finish(db(-4.0))


def add_bass(t, at, root, fifth):
    pattern = [(0, root, 0.9), (1.5, root, 0.4), (2, fifth, 0.9), (3, root, 0.45), (3.5, fifth, 0.4)]
    for beat, name, beats in pattern:
        t.note(at + beat * BEAT, note_hz(name), beats * BEAT, 0.26, ROUND_BASS, 0.35, attack=0.006, release=0.05)


def add_chords(t, at, chord):
    # Light stabs on the off-beats, over a quiet pad that carries the harmony.
    for beat in (0.5, 1.5, 2.5, 3.5):
        for name in chord:
            t.note(at + beat * BEAT, note_hz(name), 0.16, 0.11, SOFT_KEYS, 0.12, attack=0.004, release=0.04)
    for name in chord:
        t.note(at, note_hz(name), BAR - 0.15, 0.045, [(1.0, 1.0, 1.0), (2.0, 0.1, 1.0)], 4.0, attack=0.12,
               release=0.25)


def add_kick(t, at):
    for beat in (0, 2):
        t.note(at + beat * BEAT, 55.0, 0.12, 0.30, [(1.0, 1.0, 1.0), (2.0, 0.3, 0.5)], 0.07, attack=0.002,
               release=0.04, glide=(2.6, 0.05))


CLIPS = [("Click", click, EFFECT_RATE), ("Cash", cash, EFFECT_RATE), ("BuyCash", buy_cash, EFFECT_RATE)]
CLIPS += [("money_%d" % (i + 1), (lambda i=i: money(i)), EFFECT_RATE) for i in range(len(MONEY))]
CLIPS += [("Music", music, MUSIC_RATE)]


def write_wav(path, samples, rate):
    ints = [max(-32767, min(32767, int(round(v * 32767.0)))) for v in samples]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, width, channels = w.getframerate(), w.getsampwidth(), w.getnchannels()
        raw = w.readframes(w.getnframes())
    if width != 2 or channels != 1:
        raise ValueError("%s: expected 16-bit mono" % path)
    return rate, [v / 32768.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]


def check(names):
    """Prints each clip's figures; fails on a missing clip, clipping or a loud seam."""
    ok = True
    print("%-9s %6s %9s %9s %9s %9s" % ("clip", "rate", "ms", "peak dB", "rms dB", "seam"))
    for name, _, rate in CLIPS:
        if names and name not in names:
            continue
        path = os.path.join(OUT_DIR, name + ".wav")
        if not os.path.exists(path):
            print("%s: missing" % path)
            ok = False
            continue
        got_rate, data = read_wav(path)
        peak = max(abs(v) for v in data)
        rms = math.sqrt(sum(v * v for v in data) / len(data))
        seam = abs(data[-1] - data[0])
        print("%-9s %6d %9.1f %9.2f %9.2f %9.4f" % (name, got_rate, 1000.0 * len(data) / got_rate,
                                                   20 * math.log10(peak), 20 * math.log10(rms), seam))
        ok = ok and got_rate == rate and peak < 0.99 and seam < 0.05
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="read the clips back and report")
    parser.add_argument("names", nargs="*", help="only these clips")
    args = parser.parse_args()
    if args.check:
        return 0 if check(args.names) else 1
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, make, rate in CLIPS:
        if args.names and name not in args.names:
            continue
        write_wav(os.path.join(OUT_DIR, name + ".wav"), make(), rate)
    return 0 if check(args.names) else 1


if __name__ == "__main__":
    sys.exit(main())
