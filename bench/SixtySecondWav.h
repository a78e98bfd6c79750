// A 60 s stereo 48 kHz float WAV file for the sample benchmarks: written once per run in the temp
// folder through the sample-file library, removed at exit. The path is never destroyed, so the
// exit handler may still read it.
#pragma once

#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace SolvaneBench
{
constexpr int32_t kWavRate = 48000;
constexpr int64_t kWavFrames = 60LL * kWavRate;

// Left: 110 Hz at 0.8. Right: 220 Hz at 0.5, with a 0.5 Hz swell when asked.
inline const std::string& SixtySecondWav(const char* prefix, bool swell)
{
    static const std::string* const path = new std::string([&] {
        namespace fs = std::filesystem;
        using Velmora::VeziVarozedOra::SndFileLibrary;
        const fs::path file = fs::temp_directory_path() / (std::string(prefix) + std::to_string(::getpid()) + ".wav");
        SndFileLibrary& library = SndFileLibrary::GetInstance();
        SF_INFO info{};
        info.samplerate = kWavRate;
        info.channels = 2;
        info.format = 0x010000 | 0x0006;
        SNDFILE* out = library.sf_open(file.c_str(), SndFileLibrary::kModeWrite, &info);
        if (out == nullptr)
            std::abort();
        constexpr double kTwoPi = 2.0 * std::numbers::pi;
        std::vector<float> block(2 * 4800);
        for (int64_t at = 0; at < kWavFrames; at += 4800)
        {
            for (int64_t n = 0; n < 4800; ++n)
            {
                const double t = static_cast<double>(at + n) / kWavRate;
                const double right = 0.5 * std::sin(kTwoPi * 220.0 * t);
                block[static_cast<std::size_t>(2 * n)] = static_cast<float>(0.8 * std::sin(kTwoPi * 110.0 * t));
                block[static_cast<std::size_t>(2 * n + 1)] =
                    static_cast<float>(swell ? right * std::sin(kTwoPi * 0.5 * t) : right);
            }
            library.sf_writef_float(out, block.data(), 4800);
        }
        library.sf_close(out);
        std::atexit([] {
            std::error_code e;
            fs::remove(*path, e);
        });
        return file.string();
    }());
    return *path;
}
}
