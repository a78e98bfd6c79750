// The engine's output, bit for bit: a short performance in each synth mode at two rates, hashed and
// compared with the hash this engine gave before its render loops were made faster. Work on speed
// that keeps the arithmetic must keep these hashes; a change of sound is a new golden, made on
// purpose with SOLVANE_REGENERATE_GOLDENS=1 (which prints the table instead of checking it).
//
// Each row is rendered with the ladders in float, whose hash changed when they left double and again
// when their saturator took its short series near zero (LadderPrecisionTest bounds every form), and in
// their double build, which keeps the hash of before; each without and, where the processor has
// AVX2, with the engine's AVX2 kernels.

#include "EnginePatch.h"
#include "ScopedSampleRate.h"
#include "TestEngine.h"
#include "DoubleLaddersRestored.h"
#include "WideKernelsRestored.h"

#include "common/FlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace Velmora::Processor;
using namespace SolvaneTest;

namespace
{
// engine-render's patch with a harder ladder, shorter envelopes, some noise and the pad moved:
// every mode plays both instruments' set-up, twenty voices at half the master gain.
EnginePatch GoldenPatch()
{
    EnginePatch patch;
    patch.mNoiseLevel = 0.05f;
    patch.mSquareWidth = 0.4f;
    patch.mLadderResonance = 3.2;
    patch.mAmpDecay = 150.0f;
    patch.mAmpRelease = 60.0f;
    patch.mSweepDecay = 200.0f;
    patch.mSweepRelease = 60.0f;
    patch.mPadY = 0.6f;
    patch.mSecondLadderResonance = 2.0;
    const float times[4] = {5.0f, 100.0f, 150.0f, 60.0f};
    for (int t = 0; t < 4; ++t)
        patch.mLoopSweepTimes[t] = patch.mLoopAmpTimes[t] = times[t];
    patch.mVoices = 20;
    patch.mMasterGain = 0.5f;
    return patch;
}

constexpr std::uint64_t kHashStart = 1469598103934665603ull;

// FNV-1a over the bits of one block.
void MixBits(std::uint64_t& hash, const float* block)
{
    for (int i = 0; i < kBlockFrames; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &block[i], sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
}

// FNV-1a over the bits of both channels of every block: 0.6 s with twenty notes coming and
// going (a new one every 30 ms, each held 0.2 s, keys spread over the range) and the pitch wheel
// moving during the second half.
// With velocity set, every voice's amplifiers take each new note's velocity as a gain factor
// and glide to it, which the plain patch never asks of them.
std::uint64_t RenderHash(int mode, float rate, bool velocity = false)
{
    ScopedSampleRate restore(44100.0f);
    TestEngine engine;
    engine->SetSampleRate(rate);
    ApplyEnginePatch(*engine, GoldenPatch(), mode);
    if (velocity)
    {
        // Matrix line 4 (velocity) into the second amplifier and, in mode 2, the first.
        constexpr int kVelocityLine = 3;
        constexpr std::int32_t kAmplifierBits = (1 << 12) | (1 << 23);
        for (int v = 0; v < kVoiceCount; ++v)
            engine->Setter().ApplyMatrixLine(v, kVelocityLine, kAmplifierBits, 0.8f, true);
    }
    std::uint64_t hash = kHashStart;
    const int blocks = static_cast<int>(0.6f * rate) / kBlockFrames;
    const int noteEvery = static_cast<int>(0.03f * rate) / kBlockFrames;
    const int noteLength = static_cast<int>(0.2f * rate) / kBlockFrames;
    float left[kBlockFrames], right[kBlockFrames];
    for (int b = 0; b < blocks; ++b)
    {
        if (b % noteEvery == 0 && b / noteEvery < 20)
            engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 28 + (b / noteEvery) * 37 % 80, 60 + b % 60);
        if (b >= noteLength && (b - noteLength) % noteEvery == 0 && (b - noteLength) / noteEvery < 20)
            engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 28 + ((b - noteLength) / noteEvery) * 37 % 80, 0);
        if (b > blocks / 2)
            engine->Core().PerformanceState().SetPitchWheel(static_cast<float>(std::sin(0.05 * b)));
        engine->Render(left, right);
        MixBits(hash, left);
        MixBits(hash, right);
    }
    return hash;
}

// The same patch as a chord of sixteen notes struck at once, held for a second at 48 kHz (long
// enough for envelopes, smoothers and glides to settle and stay put) and released for 0.2 s.
std::uint64_t HeldChordHash(int mode)
{
    constexpr float kRate = 48000.0f;
    ScopedSampleRate restore(44100.0f);
    TestEngine engine;
    engine->SetSampleRate(kRate);
    ApplyEnginePatch(*engine, GoldenPatch(), mode);
    std::uint64_t hash = kHashStart;
    float left[kBlockFrames], right[kBlockFrames];
    const int held = static_cast<int>(1.0f * kRate) / kBlockFrames;
    const int blocks = held + static_cast<int>(0.2f * kRate) / kBlockFrames;
    for (int b = 0; b < blocks; ++b)
    {
        for (int k = 0; k < 16; ++k)
        {
            if (b == 0)
                engine->Core().PushNoteEvent(CSynthCore::kNoteOn, 36 + 3 * k, 70 + k);
            else if (b == held)
                engine->Core().PushNoteEvent(CSynthCore::kNoteOff, 36 + 3 * k, 0);
        }
        engine->Render(left, right);
        MixBits(hash, left);
        MixBits(hash, right);
    }
    return hash;
}

struct Golden
{
    int mMode;
    float mRate;
    std::uint64_t mHash;       // the ladders in float
    std::uint64_t mDoubleHash; // the ladders' double build, as before they ran in float
};

constexpr Golden kGoldens[] = {
    {0, 44100.0f, 0x39301b74db9d9463ull, 0x45dc58e938da57bbull},
    {0, 96000.0f, 0x12e6e98df292031bull, 0x74020b7142fa7fa3ull},
    {1, 44100.0f, 0x4a97fe9173a54c9bull, 0x9bb0a7e7d0e09ce3ull},
    {1, 96000.0f, 0xbaa85daac0f231fbull, 0x2a3e7d17a9c338a7ull},
    {2, 44100.0f, 0xfeef2a6bc9665ccbull, 0x0e9105fe6f7e6e3full},
    {2, 96000.0f, 0x636107a4e97fa4abull, 0x58e9d52fbbbe846bull},
};
static_assert(std::size(kGoldens) == 6);

// The same performance with velocity on the amplifiers (the matrix has no effect in mode 0).
constexpr Golden kVelocityGoldens[] = {
    {1, 44100.0f, 0x336d3438e97372bfull, 0xeb735e6dfdec3b77ull},
    {2, 44100.0f, 0x30dd9b35f111c2b3ull, 0x3e2275435d2c57b7ull},
};

struct HeldGolden
{
    int mMode;
    std::uint64_t mHash;
    std::uint64_t mDoubleHash;
};

constexpr HeldGolden kHeldGoldens[] = {
    {0, 0x26418dfa34db787bull, 0xed27ea802f4d8c73ull},
    {1, 0x661f7325c0e8943bull, 0x07db92cda5bcd76bull},
    {2, 0x57b670b789e48d57ull, 0x4a31903bd56485efull},
};

// Each kernel choice of this processor: ladders in float or double, with or without AVX2.
struct Kernels
{
    bool mDouble;
    bool mWide;
};

std::vector<Kernels> KernelChoices()
{
    const WideKernelsRestored restore;
    std::vector<Kernels> choices;
    for (bool doubles : {false, true})
    {
        for (bool wide : {false, true})
        {
            if (WideKernels::Use(wide) == wide) // else no AVX2 here
                choices.push_back({doubles, wide});
        }
    }
    return choices;
}

std::string KernelName(const Kernels& k)
{
    return std::string(k.mDouble ? "double" : "float") + " ladders" + (k.mWide ? ", AVX2" : "");
}
}

namespace
{
// Renders each row of the performance with every kernel choice and checks its hashes (or, when
// regenerating, prints the rows).
template <std::size_t N>
void CheckPerformance(const Golden (&goldens)[N], bool velocity)
{
    FlushDenormals ftz;
    const WideKernelsRestored restore;
    const DoubleLaddersRestored restoreLadders;
    const bool regenerate = std::getenv("SOLVANE_REGENERATE_GOLDENS") != nullptr;
    for (const Golden& g : goldens)
    {
        std::uint64_t hashes[2] = {};
        const std::vector<Kernels> choices = KernelChoices();
        for (const Kernels& k : choices)
        {
            WideKernels::Use(k.mWide);
            CFilter::UseDoubleLadders(k.mDouble);
            const std::uint64_t hash = RenderHash(g.mMode, g.mRate, velocity);
            hashes[k.mDouble ? 1 : 0] = hash;
            if (!regenerate)
            {
                EXPECT_EQ(hash, k.mDouble ? g.mDoubleHash : g.mHash)
                    << (velocity ? "velocity, " : "") << "mode " << g.mMode << " at " << g.mRate << " Hz, " << KernelName(k);
            }
            // The velocity must change the sound, or the glide it starts is never heard.
            if (velocity && &k == &choices.front())
            {
                EXPECT_NE(hash, RenderHash(g.mMode, g.mRate)) << "mode " << g.mMode;
            }
        }
        if (regenerate)
            std::printf("    {%d, %.1ff, 0x%016llxull, 0x%016llxull},\n", g.mMode, static_cast<double>(g.mRate),
                        static_cast<unsigned long long>(hashes[0]), static_cast<unsigned long long>(hashes[1]));
    }
}
}

TEST(RenderGolden, EveryModeAndRateRendersTheSameBitsAsBefore)
{
    CheckPerformance(kGoldens, false);
}

TEST(RenderGolden, VelocityGlidingOnTheAmplifiersRendersTheSameBitsAsBefore)
{
    CheckPerformance(kVelocityGoldens, true);
}

TEST(RenderGolden, HeldChordInEveryModeRendersTheSameBitsAsBefore)
{
    FlushDenormals ftz;
    const WideKernelsRestored restore;
    const DoubleLaddersRestored restoreLadders;
    const bool regenerate = std::getenv("SOLVANE_REGENERATE_GOLDENS") != nullptr;
    for (const HeldGolden& g : kHeldGoldens)
    {
        std::uint64_t hashes[2] = {};
        for (const Kernels& k : KernelChoices())
        {
            WideKernels::Use(k.mWide);
            CFilter::UseDoubleLadders(k.mDouble);
            const std::uint64_t hash = HeldChordHash(g.mMode);
            hashes[k.mDouble ? 1 : 0] = hash;
            if (!regenerate)
            {
                EXPECT_EQ(hash, k.mDouble ? g.mDoubleHash : g.mHash) << "held chord, mode " << g.mMode << ", "
                                                                     << KernelName(k);
            }
        }
        if (regenerate)
            std::printf("    {%d, 0x%016llxull, 0x%016llxull},\n", g.mMode, static_cast<unsigned long long>(hashes[0]),
                        static_cast<unsigned long long>(hashes[1]));
    }
}
