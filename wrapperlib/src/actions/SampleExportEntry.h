#pragma once

#include <filesystem>

namespace Velmora::WrapperLib
{
// One sample file a bundle carries.
struct SampleExportEntry
{
    std::filesystem::path mSource; // absolute
    std::filesystem::path mDestination; // relative, inside the bundle's sample area
    // The folder a relative record was resolved against; empty for an absolute record.
    std::filesystem::path mSamplesFolder;
};
}
