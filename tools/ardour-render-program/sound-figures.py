#!/usr/bin/env python3
"""Coarse figures of a rendered note, to tell whether two renders are the same sound.

    sound-figures.py A.wav [B.wav]

For each file: where the sound starts (the first 10 ms over -50 dBFS), its level held from 0.2 s
to 1.2 s after that, and the balance of its third-octave bands (100 Hz to 16 kHz, each in dB
against the whole). With two files, prints how far apart they are: the level's difference plus
the mean difference of the bands, in dB. Reads 16-bit PCM and 32-bit float WAV, mono or stereo
(the left channel). Plain Python: no packages needed.
"""
import cmath
import math
import struct
import sys


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + ": not a WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        chunk, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif chunk == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(path + ": no format or data")
    tag, channels, rate, _, _, bits = fmt
    if tag == 1 and bits == 16:
        values = struct.unpack("<%dh" % (len(samples) // 2), samples[:len(samples) // 2 * 2])
        values = [v / 32768.0 for v in values]
    elif tag in (3, 0xFFFE) and bits == 32:
        values = list(struct.unpack("<%df" % (len(samples) // 4), samples[:len(samples) // 4 * 4]))
    else:
        raise ValueError("%s: format %d with %d bits is not read" % (path, tag, bits))
    return rate, values[0::channels]


def fft(a):
    n = len(a)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j ^= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    length = 2
    while length <= n:
        step = cmath.exp(-2j * math.pi / length)
        half = length // 2
        twiddles = [step ** k for k in range(half)]
        for i in range(0, n, length):
            for k in range(half):
                u, v = a[i + k], a[i + k + half] * twiddles[k]
                a[i + k], a[i + k + half] = u + v, u - v
        length <<= 1
    return a


def figures(path):
    rate, left = read_wav(path)
    window = int(0.01 * rate)
    start = None
    for i in range(0, len(left) - window, window):
        if math.sqrt(sum(x * x for x in left[i:i + window]) / window) > 10 ** (-50 / 20):
            start = i
            break
    if start is None:
        return {"file": path, "start": None, "level": -120.0, "bands": []}
    held = left[start + int(0.2 * rate):start + int(1.2 * rate)]
    level = 10 * math.log10(max(sum(x * x for x in held) / max(len(held), 1), 1e-12))
    size = 4096
    power = [0.0] * (size // 2 + 1)
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / size) for i in range(size)]
    for begin in range(0, len(held) - size + 1, size // 2):
        spectrum = fft([complex(held[begin + i] * hann[i]) for i in range(size)])
        for k in range(size // 2 + 1):
            power[k] += abs(spectrum[k]) ** 2
    total = sum(power) or 1e-30
    bands, lo, bin_hz = [], 100.0, rate / size
    while lo < 16000.0:
        hi = lo * 2 ** (1 / 3)
        band = sum(power[k] for k in range(int(lo / bin_hz), len(power)) if k * bin_hz < hi)
        bands.append(10 * math.log10(max(band / total, 1e-8)))
        lo = hi
    return {"file": path, "start": start / rate, "level": level, "bands": bands}


def apart(a, b):
    n = min(len(a["bands"]), len(b["bands"]))
    bands = sum(abs(a["bands"][k] - b["bands"][k]) for k in range(n)) / max(n, 1)
    return abs(a["level"] - b["level"]) + bands


def main():
    if len(sys.argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    found = [figures(path) for path in sys.argv[1:]]
    for f in found:
        start = "silent" if f["start"] is None else "starts %.3f s" % f["start"]
        print("%s: %s, level %.1f dB, bands %s" % (f["file"], start, f["level"],
                                                    " ".join("%.0f" % b for b in f["bands"])))
    if len(found) == 2:
        print("apart: %.2f dB" % apart(found[0], found[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
