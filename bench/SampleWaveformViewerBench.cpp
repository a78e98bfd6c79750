// The waveform viewer's two costs on the message thread for a 60 s stereo 48 kHz file: the whole
// read through the sample-file library (aim: under 200 ms) and the reduction to a 1,500-column
// view (aim: under 20 ms).
#include "vezivarozedora/src/widgets/SampleFile.h"
#include "vezivarozedora/src/widgets/SampleWidgetMath.h"
#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Velmora::VeziVarozedOra::SampleFile;
using Velmora::VeziVarozedOra::SndFileLibrary;
namespace Math = Velmora::VeziVarozedOra::SampleWidgetMath;
namespace fs = std::filesystem;

constexpr int32_t kRate = 48000;
constexpr int64_t kFrames = 60LL * kRate;

// Written once per run in the temp folder, removed at exit. The path is never destroyed, so the
// exit handler may still read it.
const std::string& SixtySecondFile()
{
    static const std::string* const path = new std::string([] {
        const fs::path file = fs::temp_directory_path() / ("waveform-bench-" + std::to_string(::getpid()) + ".wav");
        SndFileLibrary& library = SndFileLibrary::GetInstance();
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = 0x010000 | 0x0006;
        SNDFILE* out = library.sf_open(file.c_str(), SndFileLibrary::kModeWrite, &info);
        if (out == nullptr)
            std::abort();
        std::vector<float> block(2 * 4800);
        for (int64_t at = 0; at < kFrames; at += 4800)
        {
            for (int64_t n = 0; n < 4800; ++n)
            {
                const double t = static_cast<double>(at + n) / kRate;
                block[static_cast<std::size_t>(2 * n)] = static_cast<float>(0.8 * std::sin(2.0 * std::numbers::pi * 110.0 * t));
                block[static_cast<std::size_t>(2 * n + 1)] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * t));
            }
            library.sf_writef_float(out, block.data(), 4800);
        }
        library.sf_close(out);
        std::atexit([] { std::error_code e; fs::remove(SixtySecondFile(), e); });
        return file.string();
    }());
    return *path;
}

void BM_WaveformReadSixtySecondsStereo(benchmark::State& state)
{
    const std::string& path = SixtySecondFile();
    std::vector<float> samples;
    for (auto _ : state)
    {
        SampleFile file;
        if (!file.Open(path) || !file.ReadAll(samples, samples))
        {
            state.SkipWithError("the file did not read");
            break;
        }
        benchmark::DoNotOptimize(samples.data());
    }
    if (samples.size() != static_cast<std::size_t>(kFrames))
        state.SkipWithError("the file did not read whole");
}
BENCHMARK(BM_WaveformReadSixtySecondsStereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WaveformReduceToColumns(benchmark::State& state)
{
    std::vector<float> samples;
    SampleFile file;
    if (!file.Open(SixtySecondFile()) || !file.ReadAll(samples, samples))
    {
        state.SkipWithError("the file did not read");
        return;
    }
    Math::WaveformReduction reduction;
    for (auto _ : state)
    {
        Math::ReduceWaveform(samples, static_cast<double>(samples.size()), 1500, 0.0, 1.0, reduction);
        benchmark::DoNotOptimize(reduction.mTops.data());
    }
    if (reduction.mTops.size() != 1499u)
        state.SkipWithError("not one column a pixel");
}
BENCHMARK(BM_WaveformReduceToColumns)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
