#pragma once

#include <string>
#include <vector>

// Writes 16-bit PCM WAV files, mono or interleaved. The file is written beside the target and renamed into
// place, so a failed write never leaves a truncated file under the target's name; a device or pipe named as
// the target (/dev/null, a FIFO) is written into, never replaced.
class WavWriter
{
public:
    struct Result
    {
        bool mOk = false;
        std::string mError;
        int mClipped = 0; // samples beyond full scale after the gain
    };

    static Result WriteMono16(const std::string& path, int sampleRate, const std::vector<float>& samples, float gain);
    // Frames of `channels` samples each, interleaved.
    static Result WriteInterleaved16(const std::string& path, int sampleRate, int channels,
                                     const std::vector<float>& samples, float gain);
};
