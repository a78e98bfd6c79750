// The ZIP reader on arbitrary bytes. What it accepts must write back and read again to the same
// members, and every name it returns gets a verdict from the name check without harm.
#include "basictools/CException.h"
#include "ziptool/src/ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    Velmora::zip::ZipFile zip;
    try
    {
        zip.ReadFrom(input);
    }
    catch (const Velmora::CException&)
    {
        return 0;
    }
    for (const auto& [name, bytes] : zip.GetDatas())
    {
        std::string reason;
        if (!Velmora::zip::ZipFile::IsSafeMemberName(name, &reason) && reason.empty())
            std::abort();
    }

    std::ostringstream written;
    try
    {
        zip.WriteTo(written);
    }
    catch (const Velmora::CException&)
    {
        // Beyond the format's limits once rewritten (local extra fields dropped can only shrink
        // it), or empty: nothing to compare.
        return 0;
    }
    std::istringstream again(written.str());
    Velmora::zip::ZipFile back;
    back.ReadFrom(again);
    if (back.GetDatas() != zip.GetDatas())
        std::abort();
    return 0;
}
