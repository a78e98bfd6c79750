#pragma once

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::SoundStore
{
// Fetches a pack's files into its download folder. An accepted request reports back to the
// store controller on the message thread: SetDownloadProgress (0 to 1) while it runs, and
// OnDownloadFinished exactly once at its end.
class IPackTransport
{
public:
    virtual ~IPackTransport() = default;

    // False when the download cannot be started now.
    virtual bool RequestDownload(int32_t productId, const std::string& downloadFolder) = 0;
};
}
