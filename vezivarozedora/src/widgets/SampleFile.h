#pragma once

#include "vezivarozedora/src/widgets/SndFileLibrary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One sample file open for reading through the sample-file library. Owned by one widget,
// used on its thread only; never copied. Closing drops the handle but keeps the stream
// information of the last file until the next successful open.
class SampleFile
{
public:
    using OpenEntry = std::function<SNDFILE*(const char*, int32_t, SF_INFO*)>;
    // Frames asked of the library per read of a whole file.
    static constexpr sf_count_t kReadChunkFrames = 512;

    SampleFile() = default;
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    // Opens the file (UTF-8 path) for reading. An empty path opens nothing and answers true.
    // False when the library refuses the file, or when its sample rate is outside what the
    // engine plays (the file is closed again): LastErrorText says why. Throws the binding's
    // std::runtime_error when the library cannot be found or loaded.
    bool Open(const std::string& path);
    // Open through the given open entry (the binding's sf_open).
    bool OpenWith(const std::string& path, const OpenEntry& open);

    // Up to count interleaved frames into buffer (count × channels floats); 0 at the end.
    sf_count_t ReadFrames(float* buffer, sf_count_t count);

    // The first limitMs milliseconds (0: all) of a mono or stereo file, one vector per
    // channel (mono fills left only). Reads in chunks; the vectors hold what was read. True
    // when every frame the header announced (within the limit) came; false at once for other
    // channel counts.
    bool ReadAll(std::vector<float>& left, std::vector<float>& right, uint32_t limitMs = 0);

    void Close();
    bool IsOpen() const { return mHandle != nullptr; }

    // Why the last open failed: the rate refusal, else the library's latest error not tied to
    // an open file.
    std::string LastErrorText();

    const SF_INFO& GetInfo() const { return mInfo; }
    sf_count_t GetFrames() const { return mInfo.frames; }
    int32_t GetSampleRate() const { return mInfo.samplerate; }
    int32_t GetChannels() const { return mInfo.channels; }

private:
    SNDFILE* mHandle = nullptr;
    SF_INFO mInfo;
    // Bytes of the open file: no header claim beyond them is trusted for allocation.
    uint64_t mFileSize = 0;
    // Set when the last open refused the file itself (its rate), not the library.
    std::string mRefusal;
};
}
