#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra::Preset
{
// Reads preset files and their side files whole, as files that come from anywhere: only a
// regular file (a link to one is followed) no larger than the cap is read, and it is opened
// so that nothing can wait on it (a FIFO or a device put in a preset's place is refused
// before a byte is read). A file whose content was refused is remembered by its place, size
// and modification time until the process ends: the many readers of one preset (scan,
// browser, loader) then refuse it without reading it again, until it changes.
// Any thread.
class PresetFileReader
{
public:
    // What one file's refusal is remembered by.
    struct Stamp
    {
        std::string mPath;
        uint64_t mDevice = 0;
        uint64_t mInode = 0;
        uint64_t mSize = 0;
        int64_t mModifiedNs = 0;

        auto operator<=>(const Stamp&) const = default;
    };

    enum class Result
    {
        kRead,
        kMissing,
        // Not a regular file, larger than the cap, unreadable: reason says why.
        kRefused,
        // Refused before in this process and unchanged since: not opened again.
        kRefusedBefore,
    };

    // The whole content of the file at path into bytes, when the file is a regular file of at
    // most maxBytes. stamp receives what identifies the file's state (also on refusal), reason
    // the cause of anything but kRead. Files refused for their kind or size are remembered.
    static Result Read(const std::string& path, uint64_t maxBytes, std::string& bytes, Stamp& stamp,
                       std::string& reason);

    // The content read under stamp was refused: refuse it without reading until it changes.
    static void Remember(const Stamp& stamp);
    // Forgets every refusal (a test's fresh start).
    static void ForgetAll();

    // How many refusals are kept at most; beyond that files are read again.
    static constexpr std::size_t kMaxRemembered = 4096;
};
}
