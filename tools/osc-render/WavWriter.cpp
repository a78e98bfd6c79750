#include "WavWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
void Put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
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
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1); // PCM
    Put16(bytes, static_cast<std::uint16_t>(channels));
    Put32(bytes, static_cast<std::uint32_t>(sampleRate));
    Put32(bytes, static_cast<std::uint32_t>(sampleRate) * 2 * static_cast<std::uint32_t>(channels));
    Put16(bytes, static_cast<std::uint16_t>(2 * channels));
    Put16(bytes, 16);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (float s : samples)
    {
        float v = s * gain;
        if (!std::isfinite(v))
            v = 0.0f;
        if (v > 1.0f || v < -1.0f)
        {
            ++result.mClipped;
            v = v > 0.0f ? 1.0f : -1.0f;
        }
        const long q = std::lround(v * 32767.0f);
        Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }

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
