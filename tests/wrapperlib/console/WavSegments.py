#!/usr/bin/env python3
"""The sounding stretches of a 16-bit WAV file and the pitch of each, one line per stretch:
"START END HZ" (seconds, seconds, Hz). A stretch is where the level in 20 ms windows stays
above the threshold; stretches closer than 0.15 s are one.
    WavSegments.py FILE.wav [THRESHOLD_DBFS]"""
import math
import struct
import sys
import wave


def read_mono(path):
    with wave.open(path, "rb") as w:
        channels, width, rate, frames = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        if width != 2:
            raise SystemExit("WavSegments: 16-bit files only")
        data = w.readframes(frames)
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)], rate


def pitch(samples, rate):
    # Autocorrelation over the lags of 50 Hz to 2 kHz; the shortest lag close to the best one
    # keeps an octave error away.
    lo, hi = int(rate / 2000), int(rate / 50)
    n = len(samples) - hi
    if n <= 0:
        return 0.0
    energy = sum(x * x for x in samples[:n]) or 1e-12
    scores = []
    for lag in range(lo, hi):
        scores.append(sum(samples[i] * samples[i + lag] for i in range(0, n, 2)) * 2 / energy)
    best = max(scores)
    for k in range(1, len(scores) - 1):
        if scores[k] >= 0.9 * best and scores[k] >= scores[k - 1] and scores[k] >= scores[k + 1]:
            # Parabolic refinement of the peak.
            a, b, c = scores[k - 1], scores[k], scores[k + 1]
            shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
            return rate / (lo + k + shift)
    return 0.0


def main():
    samples, rate = read_mono(sys.argv[1])
    threshold = 10 ** (float(sys.argv[2]) / 20) if len(sys.argv) > 2 else 10 ** (-50 / 20)
    window = int(rate * 0.02)
    loud = []
    for start in range(0, len(samples) - window, window):
        chunk = samples[start:start + window]
        loud.append(math.sqrt(sum(x * x for x in chunk) / window) > threshold)
    segments = []
    for i, on in enumerate(loud):
        t = i * window / rate
        if on:
            if segments and t - segments[-1][1] < 0.15:
                segments[-1][1] = t + window / rate
            else:
                segments.append([t, t + window / rate])
    for start, end in segments:
        middle = (start + end) / 2
        first = int(max(start + 0.05, middle - 0.15) * rate)
        hz = pitch(samples[first:first + int(0.1 * rate) + int(rate / 50)], rate)
        print("%.2f %.2f %.1f" % (start, end, hz))


main()
