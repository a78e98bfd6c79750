// Writes the wavetable oscillator's 128 single-cycle waves as a C++ source file.
//
//   solvane_wavetable_gen <output.cpp>
//
// Run by the build (engine/CMakeLists.txt); the output is never edited or committed. Every value
// is computed in double precision from the recipes below, with a fixed-seed generator for the
// noisy waves, and written as an exact hexadecimal float, so the table is the same on every build.
//
// Fixed waves: 0 cosine, 1 ramp from 0 in steps of 1/64 that jumps to -1 at sample 64, 2 square
// of +-0.99951171875, 94 silence, 95 a copy of 54, 96-127 copies of 0-31.
//
// Designed waves 3-93, one recipe each with its one-line description. Smooth timbres are built
// from Fourier series (analytic, or integrated from a shape sampled 32 times finer than the
// table) and keep no harmonic above 52 of the 64 a 128-sample cycle holds, fading out from 36
// up, so the table carries no folded content. Digital waves are sampled directly: their steps are
// the point. Every designed wave then loses its mean and is scaled to a peak of exactly 1.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kLength = 128;
constexpr int kWaves = 128;
constexpr int kHarmonics = kLength / 2;
constexpr int kFineSteps = kLength * 32; // shape sampling for the Fourier integrals
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Wave = std::array<double, kLength>;
using Coefficients = std::array<double, kHarmonics + 1>; // by harmonic number; 0 unused

// Fade of harmonic n: 1 up to `full`, a raised cosine down to 0 at `last`, 0 above.
double Fade(int n, int full, int last)
{
    if (n <= full)
        return 1.0;
    if (n >= last)
        return 0.0;
    return 0.5 + 0.5 * std::cos(kPi * (n - full) / static_cast<double>(last - full));
}

// Sum of sine partials: a[n] sin(2 pi n i / N + phase[n]).
Wave Partials(const Coefficients& a, const Coefficients& phase = {})
{
    Wave w{};
    for (int i = 0; i < kLength; ++i)
    {
        double s = 0.0;
        for (int n = 1; n <= kHarmonics; ++n)
            if (a[n] != 0.0)
                s += a[n] * std::sin(kTwoPi * n * i / kLength + phase[n]);
        w[i] = s;
    }
    return w;
}

// Partials with amplitudes from a law of n, up to harmonic `top`.
template <typename Law>
Wave Series(int top, Law law)
{
    Coefficients a{};
    for (int n = 1; n <= std::min(top, kHarmonics); ++n)
        a[n] = law(n);
    return Partials(a);
}

// Named partials {harmonic, amplitude}.
Wave Chord(std::initializer_list<std::pair<int, double>> partials)
{
    Coefficients a{};
    for (const auto& [n, amp] : partials)
        a[n] += amp;
    return Partials(a);
}

// The Fourier series of a shape f(phase), phase in [0, 1), integrated from a fine sampling and
// kept up to harmonic `last` with the fade.
Wave Shape(const std::function<double(double)>& f, int full = 36, int last = 52)
{
    std::vector<double> fine(kFineSteps);
    for (int k = 0; k < kFineSteps; ++k)
        fine[k] = f(static_cast<double>(k) / kFineSteps);
    Wave w{};
    for (int n = 1; n < last; ++n)
    {
        double c = 0.0, s = 0.0;
        for (int k = 0; k < kFineSteps; ++k)
        {
            const double x = kTwoPi * n * k / kFineSteps;
            c += fine[k] * std::cos(x);
            s += fine[k] * std::sin(x);
        }
        const double g = Fade(n, full, last) * 2.0 / kFineSteps;
        for (int i = 0; i < kLength; ++i)
        {
            const double x = kTwoPi * n * i / kLength;
            w[i] += g * (c * std::cos(x) + s * std::sin(x));
        }
    }
    return w;
}

// A shape sampled directly at the table's 128 points (digital waves keep their steps).
Wave Direct(const std::function<double(double)>& f)
{
    Wave w{};
    for (int i = 0; i < kLength; ++i)
        w[i] = f(static_cast<double>(i) / kLength);
    return w;
}

// Fixed-seed generator for the noisy waves.
class Random
{
public:
    explicit Random(std::uint32_t seed) : mState(seed) {}
    double Unit() // [0, 1)
    {
        mState = mState * 1664525u + 1013904223u;
        return mState / 4294967296.0;
    }
    double Bipolar() { return 2.0 * Unit() - 1.0; }

private:
    std::uint32_t mState;
};

// Partials of given amplitudes with phases from a fixed seed.
template <typename Law>
Wave RandomPhases(std::uint32_t seed, int top, Law law)
{
    Random r(seed);
    Coefficients a{}, phase{};
    for (int n = 1; n <= std::min(top, kHarmonics); ++n)
    {
        a[n] = law(n, r);
        phase[n] = kTwoPi * r.Unit();
    }
    return Partials(a, phase);
}

// Resonance shaped spectrum: a gentle slope plus Gaussian bumps at the formant harmonics.
Wave Formants(std::initializer_list<std::pair<double, double>> formants, double width)
{
    return Series(48, [&](int n) {
        double a = 0.08 / std::sqrt(static_cast<double>(n));
        for (const auto& [centre, gain] : formants)
            a += gain * std::exp(-0.5 * std::pow((n - centre) / width, 2.0));
        return a * Fade(n, 36, 52);
    });
}

// Phase modulation: sin(2 pi c p + index sin(2 pi m p)), carrier and modulator whole multiples.
Wave Modulated(int carrier, int modulator, double index)
{
    return Shape([=](double p) { return std::sin(kTwoPi * carrier * p + index * std::sin(kTwoPi * modulator * p)); });
}

// A slave cycle restarted at the end of each cycle: ratio cycles of a shape per table cycle.
Wave Synced(double ratio, const std::function<double(double)>& shape)
{
    return Shape([=](double p) {
        const double q = p * ratio;
        return shape(q - std::floor(q));
    });
}

double SawShape(double p) { return 1.0 - 2.0 * p; }
double SineShape(double p) { return std::sin(kTwoPi * p); }
double TriangleShape(double p) { return p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0); }

double Quantise(double v, int levels)
{
    const double step = 2.0 / (levels - 1);
    return std::round((v + 1.0) / step) * step - 1.0;
}

struct Recipe
{
    const char* mDescription;
    std::function<Wave()> mMake;
};

// Waves 3-93, in order.
std::vector<Recipe> Recipes()
{
    std::vector<Recipe> r;
    const auto add = [&r](const char* description, std::function<Wave()> make) {
        r.push_back({description, std::move(make)});
    };

    // Harmonic series.
    add("mellow ramp: every harmonic at 1/n^1.5, up to 32",
        [] { return Series(32, [](int n) { return std::pow(n, -1.5); }); });
    add("bright ramp: every harmonic at 1/n^0.6, fading above 36",
        [] { return Series(52, [](int n) { return std::pow(n, -0.6) * Fade(n, 36, 52); }); });
    add("rounded triangle: odd harmonics at 1/n^2",
        [] { return Series(31, [](int n) { return n % 2 ? ((n / 2) % 2 ? -1.0 : 1.0) / (n * n) : 0.0; }); });
    add("hollow square: odd harmonics at 1/n^1.5",
        [] { return Series(41, [](int n) { return n % 2 ? std::pow(n, -1.5) : 0.0; }); });
    add("fundamental with a strong octave", [] { return Chord({{1, 1.0}, {2, 0.7}}); });
    add("fundamental with a strong twelfth", [] { return Chord({{1, 1.0}, {3, 0.6}}); });
    add("fundamental with a two-octave partial", [] { return Chord({{1, 1.0}, {4, 0.5}}); });
    add("even ladder: fundamental plus even harmonics at 1/n",
        [] { return Series(40, [](int n) { return n == 1 ? 1.0 : (n % 2 ? 0.0 : 1.0 / n); }); });
    add("buzzy odd ladder: odd harmonics at 1/sqrt(n), up to 31",
        [] { return Series(31, [](int n) { return n % 2 ? 1.0 / std::sqrt(n) : 0.0; }); });
    add("flat ladder: sixteen equal harmonics", [] { return Series(16, [](int) { return 1.0; }); });

    // A fundamental with one bright partial and its octave.
    const int bright[] = {5, 6, 7, 9, 11, 13};
    static const char* const kBrightNames[] = {
        "fundamental lit by harmonics 5 and 10",  "fundamental lit by harmonics 6 and 12",
        "fundamental lit by harmonics 7 and 14",  "fundamental lit by harmonics 9 and 18",
        "fundamental lit by harmonics 11 and 22", "fundamental lit by harmonics 13 and 26",
    };
    for (int k = 0; k < 6; ++k)
    {
        const int h = bright[k];
        add(kBrightNames[k], [h] { return Chord({{1, 1.0}, {h, 0.8}, {2 * h, 0.3}}); });
    }

    // Registrations: stacks of selected harmonics.
    add("three lower partials in equal measure", [] { return Chord({{1, 1.0}, {2, 1.0}, {3, 1.0}}); });
    add("stack of harmonics 1, 3, 5 and 8", [] { return Chord({{1, 1.0}, {3, 0.7}, {5, 0.5}, {8, 0.4}}); });
    add("octave stack over a weak fundamental",
        [] { return Chord({{1, 0.3}, {2, 1.0}, {4, 0.8}, {8, 0.6}, {16, 0.4}}); });
    add("full stack 1-8 falling gently",
        [] { return Series(8, [](int n) { return 1.0 - 0.1 * (n - 1); }); });
    add("fundamental under a high cluster 8-16",
        [] { return Chord({{1, 1.0}, {8, 0.5}, {10, 0.5}, {12, 0.5}, {16, 0.4}}); });
    add("stack of fifths: harmonics 1, 3, 6, 9 and 12",
        [] { return Chord({{1, 1.0}, {3, 0.8}, {6, 0.6}, {9, 0.5}, {12, 0.4}}); });

    // Formants: resonances at fixed harmonics.
    add("formant pair at harmonics 3 and 9 (open)", [] { return Formants({{3, 1.0}, {9, 0.6}}, 1.2); });
    add("formant pair at harmonics 4 and 14 (bright)", [] { return Formants({{4, 1.0}, {14, 0.7}}, 1.5); });
    add("formant pair at harmonics 2 and 7 (dark)", [] { return Formants({{2, 1.0}, {7, 0.5}}, 1.0); });
    add("formant pair at harmonics 6 and 18", [] { return Formants({{6, 1.0}, {18, 0.6}}, 1.8); });
    add("formant pair at harmonics 3 and 22 (thin)", [] { return Formants({{3, 1.0}, {22, 0.8}}, 1.5); });
    add("formant pair at harmonics 5 and 11 (nasal)", [] { return Formants({{5, 1.0}, {11, 0.9}}, 1.0); });
    add("formant pair at harmonics 2 and 26 (whistling)", [] { return Formants({{2, 1.0}, {26, 0.6}}, 1.3); });
    add("formant pair at harmonics 8 and 16", [] { return Formants({{8, 1.0}, {16, 0.8}}, 1.4); });
    add("three formants at harmonics 4, 6 and 24", [] { return Formants({{4, 1.0}, {6, 0.8}, {24, 0.5}}, 1.0); });
    add("high formant pair at harmonics 10 and 30", [] { return Formants({{10, 1.0}, {30, 0.7}}, 2.0); });

    // Bell-like: sparse, unevenly spaced partials, and phase-modulated tones.
    add("sparse partials 4, 11, 22, 36 (bell-like)",
        [] { return Chord({{4, 1.0}, {11, 0.6}, {22, 0.4}, {36, 0.25}}); });
    add("sparse partials 3, 8, 13, 21",
        [] { return Chord({{3, 1.0}, {8, 0.7}, {13, 0.5}, {21, 0.35}}); });
    add("sparse partials 5, 7, 17, 29 (glassy)",
        [] { return Chord({{5, 1.0}, {7, 0.8}, {17, 0.5}, {29, 0.3}}); });
    add("phase-modulated 1:2, index 1.5", [] { return Modulated(1, 2, 1.5); });
    add("phase-modulated 1:3, index 2.5", [] { return Modulated(1, 3, 2.5); });
    add("phase-modulated 1:4, index 3", [] { return Modulated(1, 4, 3.0); });
    add("phase-modulated 1:7, index 1.2 (metallic)", [] { return Modulated(1, 7, 1.2); });
    add("phase-modulated 2:5, index 2", [] { return Modulated(2, 5, 2.0); });
    add("phase-modulated 3:1, index 4 (bright)", [] { return Modulated(3, 1, 4.0); });
    add("phase-modulated 1:9, index 2 (clangorous)", [] { return Modulated(1, 9, 2.0); });

    // Pulses.
    const auto pulse = [](double width) { return Shape([width](double p) { return p < width ? 1.0 : 0.0; }); };
    add("pulse, 25 % duty", [pulse] { return pulse(0.25); });
    add("pulse, 12.5 % duty", [pulse] { return pulse(0.125); });
    add("narrow pulse, 6.25 % duty", [pulse] { return pulse(0.0625); });
    add("pulse, 37.5 % duty", [pulse] { return pulse(0.375); });
    add("pulse, one-third duty", [pulse] { return pulse(1.0 / 3.0); });
    add("needle pulse, 3 % duty", [pulse] { return pulse(0.03125); });
    add("two narrow pulses per cycle, 30 % apart", [] {
        return Shape([](double p) { return (p < 0.06 ? 1.0 : 0.0) + (p >= 0.3 && p < 0.36 ? 1.0 : 0.0); });
    });
    add("ramp and square mixed", [] {
        return Shape([](double p) { return 0.6 * SawShape(p) + 0.4 * (p < 0.5 ? 1.0 : -1.0); });
    });
    add("bipolar pulse pair: a narrow push and a narrow pull", [] {
        return Shape([](double p) { return p < 0.125 ? 1.0 : (p >= 0.5 && p < 0.625 ? -1.0 : 0.0); });
    });

    // Wave 54: the noise cycle that also stands for the live noise of position 95.
    add("white noise cycle: 128 independent samples", [] {
        Random g(54);
        return Direct([&g](double) { return g.Bipolar(); });
    });

    // Digital.
    add("sine quantised to 4 levels", [] { return Direct([](double p) { return Quantise(SineShape(p), 4); }); });
    add("sine quantised to 5 levels", [] { return Direct([](double p) { return Quantise(SineShape(p), 5); }); });
    add("triangle quantised to 3 levels",
        [] { return Direct([](double p) { return Quantise(TriangleShape(p), 3); }); });
    add("coarse staircase ramp of 6 steps",
        [] { return Direct([](double p) { return 1.0 - 2.0 * std::floor(p * 6.0) / 5.0; }); });
    add("sine held over 16-sample steps",
        [] { return Direct([](double p) { return SineShape(std::floor(p * 8.0) / 8.0 + 1.0 / 16.0); }); });
    add("bit pattern: four bits of i xor i/4", [] {
        return Direct([](double p) {
            const int i = static_cast<int>(p * kLength);
            return static_cast<double>((i ^ (i >> 2)) & 15) / 7.5 - 1.0;
        });
    });
    add("synced sine at 3.3 times the cycle", [] { return Synced(3.3, SineShape); });
    add("synced ramp at 1.7 times the cycle", [] { return Synced(1.7, SawShape); });
    add("synced ramp at 2.6 times the cycle", [] { return Synced(2.6, SawShape); });
    add("synced sine at 5.5 times the cycle", [] { return Synced(5.5, SineShape); });
    add("synced triangle at 4.25 times the cycle", [] { return Synced(4.25, TriangleShape); });
    add("mirrored sine: two cycles, the second upside down", [] {
        return Shape([](double p) { return p < 0.5 ? std::sin(kTwoPi * 2.0 * p) : -std::sin(kTwoPi * 2.0 * p); });
    });
    add("folded sine, three times over its limit", [] {
        return Shape([](double p) {
            const double x = 3.0 * SineShape(p);
            return std::asin(std::sin(x * kPi / 2.0)) * 2.0 / kPi;
        });
    });
    add("hard-driven sine", [] { return Shape([](double p) { return std::tanh(6.0 * SineShape(p)); }); });
    add("half-wave rectified sine", [] { return Shape([](double p) { return std::max(0.0, SineShape(p)); }); });

    // Noise and texture.
    // Noise cycles: random phases and jagged amplitudes around a slope.
    add("bright noise cycle: flat spectrum",
        [] { return RandomPhases(70, 52, [](int n, Random& g) { return Fade(n, 36, 52) * g.Unit(); }); });
    add("pink noise cycle: 1/sqrt(n) spectrum",
        [] { return RandomPhases(71, 52, [](int n, Random& g) { return Fade(n, 36, 52) / std::sqrt(n) * g.Unit(); }); });
    add("dark noise cycle: 1/n spectrum",
        [] { return RandomPhases(72, 52, [](int n, Random& g) { return Fade(n, 36, 52) / n * g.Unit(); }); });
    add("noise band around harmonic 8",
        [] { return RandomPhases(73, 24, [](int n, Random&) { return std::exp(-0.5 * std::pow((n - 8) / 3.0, 2.0)); }); });
    add("noise band around harmonic 24",
        [] { return RandomPhases(74, 44, [](int n, Random&) { return std::exp(-0.5 * std::pow((n - 24) / 4.0, 2.0)); }); });
    add("noise band around harmonic 40", [] {
        return RandomPhases(75, 52, [](int n, Random&) { return std::exp(-0.5 * std::pow((n - 40) / 4.0, 2.0)); });
    });
    add("random partial cloud, harmonics 1-16",
        [] { return RandomPhases(76, 16, [](int, Random& g) { return g.Unit(); }); });
    add("scattered clicks", [] {
        Random g(77);
        std::array<double, kLength> clicks{};
        for (int k = 0; k < 9; ++k)
            clicks[static_cast<int>(g.Unit() * kLength)] = g.Bipolar();
        return Direct([clicks](double p) { return clicks[static_cast<int>(p * kLength)]; });
    });
    add("random walk cycle", [] {
        Random g(78);
        std::array<double, kLength> walk{};
        double v = 0.0;
        for (double& s : walk)
            s = v += g.Bipolar();
        // Close the cycle: take out the drift from start to end.
        const double drift = walk[kLength - 1] - walk[0];
        for (int i = 0; i < kLength; ++i)
            walk[i] -= drift * i / (kLength - 1);
        return Shape([walk](double p) { return walk[static_cast<int>(p * kLength)]; });
    });
    add("sine with a veil of noise", [] {
        Random g(79);
        return Direct([&g](double p) { return SineShape(p) + 0.3 * g.Bipolar(); });
    });

    // Shapes.
    add("spike: a quick rise and slower fall peaking at a tenth of the cycle",
        [] { return Shape([](double p) { return p / 0.1 * std::exp(1.0 - p / 0.1); }); });
    add("parabolic pulse", [] { return Shape([](double p) { return (2.0 * p - 1.0) * (2.0 * p - 1.0); }); });
    add("windowed burst of six cycles", [] {
        return Shape([](double p) { return std::sin(kTwoPi * 6.0 * p) * (0.5 - 0.5 * std::cos(kTwoPi * p)); });
    });
    add("windowed burst of twelve cycles", [] {
        return Shape([](double p) { return std::sin(kTwoPi * 12.0 * p) * (0.5 - 0.5 * std::cos(kTwoPi * p)); });
    });
    add("struck resonance at harmonic 9",
        [] { return Shape([](double p) { return std::sin(kTwoPi * 9.0 * p) * std::exp(-4.0 * p); }); });
    add("struck resonance at harmonic 17",
        [] { return Shape([](double p) { return std::sin(kTwoPi * 17.0 * p) * std::exp(-6.0 * p); }); });
    add("cubic-shaped pair of partials 1 and 3", [] {
        return Shape([](double p) {
            const double x = (SineShape(p) + 0.5 * std::sin(kTwoPi * 3.0 * p)) / 1.5;
            return 1.5 * x - 0.5 * x * x * x + 0.3 * x * x;
        });
    });
    add("sine with a silent gap", [] { return Shape([](double p) { return p > 0.4 && p < 0.6 ? 0.0 : SineShape(p); }); });
    add("lopsided trapezoid: a quick rise, a long top, a slow fall", [] {
        return Shape([](double p) {
            if (p < 0.05)
                return -1.0 + 2.0 * p / 0.05;
            if (p < 0.4)
                return 1.0;
            if (p < 0.7)
                return 1.0 - 2.0 * (p - 0.4) / 0.3;
            return -1.0;
        });
    });
    add("glottal pulse: a smooth rise over 40 % and a quick fall", [] {
        return Shape([](double p) {
            if (p < 0.4)
                return 0.5 - 0.5 * std::cos(kPi * p / 0.4);
            if (p < 0.56)
                return std::cos(kPi * (p - 0.4) / 0.32);
            return 0.0;
        });
    });
    add("lopsided drive: a sine pushed off-centre into a sigmoid",
        [] { return Shape([](double p) { return std::tanh(3.0 * SineShape(p) + 1.2); }); });
    add("comb: harmonics 1-48 at 1/sqrt(n) with every third missing",
        [] { return Series(48, [](int n) { return n % 3 ? Fade(n, 36, 48) / std::sqrt(n) : 0.0; }); });
    add("alternating comb: harmonics in pairs, two on and two off",
        [] { return Series(48, [](int n) { return (n % 4 == 1 || n % 4 == 2) ? Fade(n, 36, 48) / std::sqrt(n) : 0.0; }); });
    add("peaked ladder: harmonics rising to 12 and falling beyond",
        [] { return Series(48, [](int n) { return (n <= 12 ? n / 12.0 : 12.0 / n) * Fade(n, 36, 48); }); });
    return r;
}

// Mean out, peak to 1.
Wave Finish(Wave w)
{
    double mean = 0.0;
    for (double v : w)
        mean += v;
    mean /= kLength;
    double peak = 0.0;
    for (double& v : w)
    {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    for (double& v : w)
        v /= peak;
    return w;
}

std::string Escape(const char* text)
{
    std::string s;
    for (const char* c = text; *c; ++c)
    {
        if (*c == '"' || *c == '\\')
            s += '\\';
        s += *c;
    }
    return s;
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }

    std::array<std::array<float, kLength>, kWaves> table{};
    std::array<std::string, kWaves> descriptions;

    for (int i = 0; i < kLength; ++i)
    {
        table[0][i] = static_cast<float>(std::cos(kTwoPi * i / kLength));
        table[1][i] = i < kLength / 2 ? i / 64.0f : -1.0f + (i - kLength / 2) / 64.0f;
        table[2][i] = i < kLength / 2 ? 0.99951171875f : -0.99951171875f;
        table[94][i] = 0.0f;
    }
    descriptions[0] = "cosine";
    descriptions[1] = "ramp rising from 0 in steps of 1/64, jumping to -1 half-way";
    descriptions[2] = "square";
    descriptions[94] = "silence";

    const std::vector<Recipe> recipes = Recipes();
    if (recipes.size() != 91)
    {
        std::fprintf(stderr, "expected 91 designed waves, have %zu\n", recipes.size());
        return 1;
    }
    for (std::size_t k = 0; k < recipes.size(); ++k)
    {
        const int index = 3 + static_cast<int>(k);
        const Wave w = Finish(recipes[k].mMake());
        for (int i = 0; i < kLength; ++i)
            table[index][i] = static_cast<float>(w[i]);
        descriptions[index] = recipes[k].mDescription;
    }
    table[95] = table[54];
    descriptions[95] = "live noise (shows wave 54)";
    for (int w = 96; w < kWaves; ++w)
    {
        table[w] = table[w - 96];
        descriptions[w] = "repeat of wave " + std::to_string(w - 96);
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out)
    {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by engine/gen/WaveTableGenerator.cpp. Do not edit.\n"
                      "#include \"engine/src/wavetable/WaveTable.h\"\n\n"
                      "namespace Velmora::Processor\n{\n"
                      "alignas(16) const float WaveTable::sData[kWaveCount][kWaveLength] = {\n");
    for (int w = 0; w < kWaves; ++w)
    {
        std::fprintf(out, "    // %d: %s\n    {", w, descriptions[w].c_str());
        for (int i = 0; i < kLength; ++i)
            std::fprintf(out, "%s%af", i == 0 ? "" : (i % 8 ? ", " : ",\n     "), static_cast<double>(table[w][i]));
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\nconst char* const WaveTable::sDescriptions[kWaveCount] = {\n");
    for (int w = 0; w < kWaves; ++w)
        std::fprintf(out, "    \"%s\",\n", Escape(descriptions[w].c_str()).c_str());
    std::fprintf(out, "};\n}\n");
    if (std::fclose(out) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
