#include "vezivarozedora/src/widgets/SampleFile.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Services/PlayableSampleRates.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kChannel = "audio_engine";
}

SampleFile::~SampleFile()
{
    Close();
}

bool SampleFile::Open(const std::string& path)
{
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    const OpenEntry open = library.sf_open;
    return OpenWith(path, open);
}

bool SampleFile::OpenWith(const std::string& path, const OpenEntry& open)
{
    Close();
    if (path.empty())
        return true;
    mInfo = SF_INFO{};
    mFileSize = 0;
    mRefusal.clear();
    mHandle = open(path.c_str(), SndFileLibrary::kModeRead, &mInfo);
    if (mHandle == nullptr)
        return false;
    // The library takes any rate a header claims; the engine plays only its own range, and a
    // rate far outside it makes every duration and position derived from it meaningless.
    if (!PlayableSampleRates::Contains(mInfo.samplerate))
    {
        mRefusal = "The sample rate of " + std::to_string(mInfo.samplerate) +
                   " Hz is outside what the instrument plays (" +
                   std::to_string(static_cast<int>(PlayableSampleRates::kMin)) + " to " +
                   std::to_string(static_cast<int>(PlayableSampleRates::kMax)) + " Hz).";
        VELMORA_LOG(kChannel, CLog::kError, "libsndfile: refused sample file ", path, ": ", mRefusal);
        Close();
        mInfo = SF_INFO{};
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    mFileSize = error ? 0 : static_cast<uint64_t>(size);
    VELMORA_LOG(kChannel, CLog::kNotice, "libsndfile: Opened sample file ", path);
    return true;
}

sf_count_t SampleFile::ReadFrames(float* buffer, sf_count_t count)
{
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    if (mHandle == nullptr || count <= 0)
        return 0;
    return library.sf_readf_float(mHandle, buffer, count);
}

bool SampleFile::ReadAll(std::vector<float>& left, std::vector<float>& right, uint32_t limitMs)
{
    const int32_t channels = mInfo.channels;
    if (mHandle == nullptr || (channels != 1 && channels != 2))
        return false;
    sf_count_t wanted = std::max<sf_count_t>(mInfo.frames, 0);
    if (limitMs != 0 && mInfo.samplerate > 0)
        wanted = std::min(wanted, static_cast<sf_count_t>(limitMs) * mInfo.samplerate / 1000);

    // A header may claim far more frames than the file holds: reserve no more than its bytes.
    const auto reserve = static_cast<std::size_t>(std::min<uint64_t>(static_cast<uint64_t>(wanted), mFileSize));
    left.clear();
    right.clear();
    left.reserve(reserve);
    if (channels == 2)
        right.reserve(reserve);

    std::array<float, kReadChunkFrames * 2> buffer{};
    sf_count_t read = 0;
    while (read < wanted)
    {
        const sf_count_t ask = std::min(kReadChunkFrames, wanted - read);
        const sf_count_t got = std::min(ReadFrames(buffer.data(), ask), ask);
        if (got <= 0)
            break;
        const auto start = static_cast<std::size_t>(read);
        const auto end = static_cast<std::size_t>(read + got);
        left.resize(end);
        if (channels == 2)
            right.resize(end);
        for (std::size_t frame = start; frame < end; ++frame)
        {
            const std::size_t at = (frame - start) * static_cast<std::size_t>(channels);
            left[frame] = buffer[at];
            if (channels == 2)
                right[frame] = buffer[at + 1];
        }
        read += got;
    }
    return read == wanted && static_cast<sf_count_t>(left.size()) == wanted;
}

void SampleFile::Close()
{
    if (mHandle == nullptr)
        return;
    SNDFILE* handle = mHandle;
    mHandle = nullptr;
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    if (library.sf_close(handle) != 0)
        VELMORA_LOG(kChannel, CLog::kError, "libsndfile: error while closing sample file");
}

std::string SampleFile::LastErrorText()
{
    if (!mRefusal.empty())
        return mRefusal;
    SndFileLibrary& library = SndFileLibrary::GetInstance();
    const char* text = library.sf_strerror(nullptr);
    return text != nullptr ? std::string(text) : std::string();
}
}
