#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The velocity profile files (".vel"): XML with a "rootnode" holding one "velocity-curve-point"
// per point, "x" (input velocity, 0 left) and "y" (output velocity, 0 bottom) written "%f".
class VelocityProfileFile
{
public:
    using Points = std::vector<std::pair<float, float>>;

    static constexpr const char* kExtension = "vel";

    enum class Result
    {
        kRead,
        // Not readable, no XML text or no "rootnode" (parse errors throw instead).
        kUnreadable,
        // A point without "x" or "y": the file is abandoned.
        kIncomplete,
    };

    // Reads the points of a profile's text. A malformed number throws std::invalid_argument
    // ("invalid stof argument"; also for NaN) or std::out_of_range ("stof argument out of
    // range"); bad XML throws CException. points is only written on kRead.
    static Result Parse(std::string text, const std::string& fileName, Points& points);
    // The same for a file, read line by line and the lines joined without their breaks.
    static Result Load(const std::string& path, Points& points);
    // The document a save writes.
    static std::string Format(const Points& points);
};
}
