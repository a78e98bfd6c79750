#pragma once

// Measuring rendered signals: tone amplitude by a windowed single-bin DFT, averaged power spectra,
// band levels, zero-crossing pitch and spectral centroid. Plain double loops; test sizes are small.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace SolvaneTest
{
// Amplitude of the component at freq Hz (a sine of amplitude A gives about A), Hann-windowed.
inline double ToneAmplitude(const std::vector<float>& x, double freq, double rate)
{
    const std::size_t n = x.size();
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        const double phase = -2.0 * std::numbers::pi * freq * static_cast<double>(i) / rate;
        sum += w * static_cast<double>(x[i]) * std::polar(1.0, phase);
        windowSum += w;
    }
    return 2.0 * std::abs(sum) / windowSum;
}

// In-place radix-2 FFT; the size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power per bin (bins 0 .. size/2), averaged over Hann-windowed segments with half overlap.
inline std::vector<double> PowerSpectrum(const std::vector<float>& x, std::size_t size)
{
    std::vector<double> power(size / 2 + 1, 0.0);
    std::vector<std::complex<double>> buf(size);
    int segments = 0;
    for (std::size_t start = 0; start + size <= x.size(); start += size / 2)
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size));
            buf[i] = w * static_cast<double>(x[start + i]);
        }
        Fft(buf);
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm(buf[k]);
        ++segments;
    }
    for (double& p : power)
        p /= segments > 0 ? segments : 1;
    return power;
}

// Mean power per bin between two frequencies, in dB.
inline double BandLevelDb(const std::vector<double>& power, double lo, double hi, double rate)
{
    const double binHz = rate / (2.0 * static_cast<double>(power.size() - 1));
    double sum = 0.0;
    int bins = 0;
    for (std::size_t k = 0; k < power.size(); ++k)
    {
        const double f = static_cast<double>(k) * binHz;
        if (f >= lo && f < hi)
        {
            sum += power[k];
            ++bins;
        }
    }
    return 10.0 * std::log10(sum / bins);
}

// The spectrum's balance: each third-octave band from 100 Hz to 16 kHz against the whole power,
// in dB (at least -80).
inline std::vector<double> ThirdOctaveShares(const std::vector<double>& power, double rate, std::size_t size)
{
    double total = 0.0;
    for (double p : power)
        total += p;
    const double binHz = rate / static_cast<double>(size);
    std::vector<double> shares;
    for (double lo = 100.0; lo < 16000.0; lo *= std::cbrt(2.0))
    {
        double band = 0.0;
        for (auto k = static_cast<std::size_t>(lo / binHz); k < power.size() && k * binHz < lo * std::cbrt(2.0); ++k)
            band += power[k];
        shares.push_back(10.0 * std::log10(std::max(band / std::max(total, 1e-30), 1e-8)));
    }
    return shares;
}

// Least-squares slope, in dB per octave, of the band levels of octaves starting at `from` Hz.
inline double SlopeDbPerOctave(const std::vector<double>& power, double from, int octaves, double rate)
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int o = 0; o < octaves; ++o)
    {
        const double lo = from * std::pow(2.0, o);
        const double y = BandLevelDb(power, lo, 2.0 * lo, rate);
        const double xo = o;
        sx += xo;
        sy += y;
        sxx += xo * xo;
        sxy += xo * y;
    }
    return (octaves * sxy - sx * sy) / (octaves * sxx - sx * sx);
}

// Frequency from rising zero crossings, interpolated between samples.
inline double ZeroCrossingFrequency(const std::vector<float>& x, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}

// Root mean square.
inline double Rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The amplitude-weighted mean frequency of a stretch (Hann window, DFT bins up to 12 kHz).
inline double SpectralCentroid(const std::vector<float>& s, std::size_t begin, std::size_t n, double rate)
{
    double weighted = 0.0;
    double total = 0.0;
    const auto top = static_cast<std::size_t>(12000.0 * static_cast<double>(n) / rate);
    const auto window = [n](std::size_t i) {
        return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    };
    const auto add = [&](std::size_t k, double magnitude) {
        weighted += magnitude * static_cast<double>(k) * rate / static_cast<double>(n);
        total += magnitude;
    };
    // The same bins by FFT where the size allows: a direct DFT of 16384 points takes minutes under
    // the sanitizers.
    if (n >= 2 && (n & (n - 1)) == 0)
    {
        std::vector<std::complex<double>> buf(n);
        for (std::size_t i = 0; i < n; ++i)
            buf[i] = window(i) * static_cast<double>(s[begin + i]);
        Fft(buf);
        for (std::size_t k = 1; k < std::min(top, n); ++k)
            add(k, std::abs(buf[k]));
        return total > 0.0 ? weighted / total : 0.0;
    }
    for (std::size_t k = 1; k < top; ++k)
    {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += window(i) * s[begin + i] * std::cos(phase);
            im += window(i) * s[begin + i] * std::sin(phase);
        }
        add(k, std::sqrt(re * re + im * im));
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// The level of one frequency in a stretch, by a single DFT bin (Hann window).
inline double LevelAt(const std::vector<float>& s, std::size_t begin, std::size_t end, double hz, double rate)
{
    double re = 0.0;
    double im = 0.0;
    const double n = static_cast<double>(end - begin);
    for (std::size_t i = begin; i < end; ++i)
    {
        const double t = static_cast<double>(i - begin);
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        re += w * s[i] * std::cos(2.0 * std::numbers::pi * hz * t / rate);
        im += w * s[i] * std::sin(2.0 * std::numbers::pi * hz * t / rate);
    }
    return std::sqrt(re * re + im * im) / n;
}
}
