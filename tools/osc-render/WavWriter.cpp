/*
 * Builds a complete WAV image in memory, header first and then the scaled samples as little-endian
 * 16-bit values, and writes it out in one go. The mono call is the interleaved one with a single
 * channel. Failures come back in the Result's error text, and clipping is counted there without
 * making the write fail.
 */
#include "WavWriter.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
constexpr std::size_t kHeaderBytes = 44;

// Writers into fixed-size storage: the bounds stay visible to the compiler (growing a vector byte
// by byte trips a false stringop-overflow warning in some builds).
void Put16(unsigned char* at, std::uint16_t v)
{
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// The array reference takes just four-character literals, whose fifth element is the terminating
// NUL; that NUL is not copied.
void PutTag(unsigned char* at, const char (&tag)[5])
{
    std::memcpy(at, tag, 4);
}
}

WavWriter::Result WavWriter::WriteMono16(const std::string& path, int sampleRate, const std::vector<float>& samples,
                                         float gain)
{
    return WriteInterleaved16(path, sampleRate, 1, samples, gain);
}

WavWriter::Result WavWriter::WriteInterleaved16(const std::string& path, int sampleRate, int channels,
                                                const std::vector<float>& samples, float gain)
{
    Result result;
    // The vector counts samples over all channels, so the size is two bytes each whatever the
    // channel count.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::array<unsigned char, kHeaderBytes> header{};
    PutTag(&header[0], "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 header bytes less 8 gives 36.
    Put32(&header[4], 36 + dataBytes);
    PutTag(&header[8], "WAVE");
    PutTag(&header[12], "fmt ");
    Put32(&header[16], 16);
    Put16(&header[20], 1); // PCM
    Put16(&header[22], static_cast<std::uint16_t>(channels));
    Put32(&header[24], static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 x 2 x 2 = 176400.
    Put32(&header[28], static_cast<std::uint32_t>(sampleRate) * 2 * static_cast<std::uint32_t>(channels));
    Put16(&header[32], static_cast<std::uint16_t>(2 * channels));
    Put16(&header[34], 16);
    PutTag(&header[36], "data");
    Put32(&header[40], dataBytes);

    std::vector<unsigned char> bytes(kHeaderBytes + static_cast<std::size_t>(dataBytes));
    std::memcpy(bytes.data(), header.data(), kHeaderBytes);
    unsigned char* sample = bytes.data() + kHeaderBytes;
    for (float s : samples)
    {
        float v = s * gain;
        // NaN and infinity become silence before the clipping test, so they are not counted as
        // clipped and never reach lround.
        if (!std::isfinite(v))
            v = 0.0f;
        if (v > 1.0f || v < -1.0f)
        {
            ++result.mClipped;
            v = v > 0.0f ? 1.0f : -1.0f;
        }
        // With v within -1 to 1 the result stays within -32767 to 32767, so the cast to 16 bits
        // cannot overflow; 0.5 gives 16383.5, rounded to 16384.
        const long q = std::lround(v * 32767.0f);
        Put16(sample, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
        sample += 2;
    }

    // A device or a pipe named as the target (/dev/null, a FIFO) is written in place: renaming a
    // file over it would replace the device itself.
    std::error_code code;
    // A status error falls through to the temporary file below, where opening it reports the
    // reason.
    const auto type = std::filesystem::status(path, code).type();
    if (!code && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found)
    {
        std::FILE* target = std::fopen(path.c_str(), "wb");
        if (target == nullptr)
        {
            result.mError = "cannot open " + path + ": " + std::strerror(errno);
            return result;
        }
        // fclose stands first in the next condition so that the stream is closed even after a
        // short write. Its result counts as well, since buffered bytes may fail to go out until
        // then.
        const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), target) == bytes.size();
        if (std::fclose(target) != 0 || !wrote)
        {
            result.mError = "cannot write " + path;
            return result;
        }
        result.mOk = true;
        return result;
    }

    // The temporary lies in the target's own directory, which keeps the rename within one file
    // system in the usual case.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        result.mError = "cannot create " + temporary + ": " + std::strerror(errno);
        return result;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        result.mError = "cannot write " + temporary;
        std::remove(temporary.c_str());
        return result;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        result.mError = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return result;
    }
    result.mOk = true;
    return result;
}
