// The velocity profile reader on arbitrary files: a read either gives points or reports why
// not, or throws one of the errors the browser catches; what it read writes back to a text
// that reads again to the same points.
#include "vezivarozedora/src/widgets/ebonine1/VelocityProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

using Velmora::VeziVarozedOra::VelocityProfileFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    VelocityProfileFile::Points points;
    try
    {
        if (VelocityProfileFile::Parse(text, "fuzz.vel", points) != VelocityProfileFile::Result::kRead)
        {
            if (!points.empty())
                std::abort();
            return 0;
        }
    }
    catch (const std::exception&)
    {
        return 0;
    }
    const std::string written = VelocityProfileFile::Format(points);
    VelocityProfileFile::Points again;
    if (VelocityProfileFile::Parse(written, "again.vel", again) != VelocityProfileFile::Result::kRead ||
        again.size() != points.size() || VelocityProfileFile::Format(again) != written)
        std::abort();
    return 0;
}
