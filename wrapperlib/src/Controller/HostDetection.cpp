#include "wrapperlib/src/Controller/HostDetection.h"

#include "basictools/Resources.h"

#include <algorithm>
#include <cctype>

namespace Velmora::WrapperLib
{
namespace
{
constexpr std::array<std::string_view, HostDetection::kHostKindCount> kHostKindNames = {
    "Unknown Host",
    "Ableton Live 6",
    "Ableton Live 7",
    "Ableton Live 8",
    "Ableton Live",
    "Adobe Audition",
    "Adobe Premiere",
    "Apple Logic",
    "Ardour",
    "Standalone Velmora",
    "Bitwig Studio",
    "Cakewalk Sonar 8",
    "Cakewalk Sonar",
    "ProTools",
    "DigitalPerformer",
    "FruityLoops",
    "Garage Band",
    "Magix Samplitude",
    "Main Stage",
    "Pyramix",
    "Muse Receptor",
    "Reaper",
    "Steinberg Cubase 4",
    "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged",
    "Steinberg Cubase 6",
    "Steinberg Cubase 7",
    "Steinberg Cubase",
    "Steinberg Nuendo 3",
    "Steinberg Nuendo 4",
    "Steinberg Nuendo 5",
    "Steinberg Nuendo",
    "Steinberg Wavelab 5",
    "Steinberg Wavelab 6",
    "Steinberg Wavelab 7",
    "Steinberg Wavelab 8",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Studio One",
    "Tracktion 3",
    "Tracktion",
    "WaveBurner",
    "VBVSTScanner",
    "Mixbus",
    "Reason",
    "Komplete Kontrol",
    "Maschine",
    "Waveform",
};

enum class Where
{
    FileName,
    FullPath,
};

struct KindPattern
{
    std::string_view pattern;
    Where where;
    int32_t kind;
};

// Tested in this order; earlier rows shadow later ones ("Live 6." before "Live ", "SONAR 8"
// before "SONAR", the numbered versions before the bare product names).
constexpr KindPattern kKindPatterns[] = {
    {"Live 6.", Where::FileName, 1},
    {"Live 7.", Where::FileName, 2},
    {"Live 8.", Where::FileName, 3},
    {"Live ", Where::FileName, 4},
    {"Audition", Where::FileName, 5},
    {"Adobe Premiere", Where::FileName, 6},
    {"ProTools", Where::FileName, 13},
    {"SONAR 8", Where::FullPath, 11},
    {"SONAR", Where::FileName, 12},
    {"Cakewalk", Where::FileName, 12},
    {"Logic", Where::FileName, 7},
    {"Tracktion 3", Where::FullPath, 39},
    {"Tracktion", Where::FileName, 40},
    {"reaper", Where::FileName, 21},
    {"Cubase4", Where::FileName, 22},
    {"Cubase5", Where::FileName, 23},
    {"Cubase6", Where::FileName, 25},
    {"Cubase7", Where::FileName, 26},
    {"Cubase", Where::FileName, 27},
    {"VSTBridgeApp", Where::FileName, 24},
    {"Wavelab 5", Where::FullPath, 32},
    {"Wavelab 6", Where::FullPath, 33},
    {"Wavelab 7", Where::FullPath, 34},
    {"Wavelab 8", Where::FullPath, 35},
    {"Nuendo", Where::FullPath, 31},
    {"Wavelab", Where::FileName, 36},
    {"TestHost", Where::FileName, 37},
    {"rm-host", Where::FileName, 20},
    {"FL", Where::FileName, 15},
    {"Studio One", Where::FullPath, 38},
    {"Digital Performer", Where::FullPath, 14},
    {"VST_Scanner", Where::FileName, 42},
    {"Merging Technologies", Where::FullPath, 19},
    {"Sam", Where::FileName, 17},
    {"Bitwig", Where::FileName, 10},
    {"Mixbus", Where::FileName, 43},
    {"Reason", Where::FileName, 44},
    {"Komplete Kontrol", Where::FileName, 45},
    {"Maschine", Where::FileName, 46},
    {"Waveform", Where::FileName, 47},
    {"Solvane V3", Where::FileName, 9},
};

struct FamilyRange
{
    int32_t firstKind;
    int32_t lastKind;
    int32_t family;
};

constexpr FamilyRange kFamilies[] = {
    {1, 4, 1}, {7, 7, 2}, {15, 15, 3}, {22, 27, 4}, {11, 12, 5}, {38, 38, 6}, {13, 13, 7},
};

std::string UpperCase(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

bool ContainsIgnoringCase(const std::string& upperText, std::string_view pattern)
{
    return upperText.find(UpperCase(pattern)) != std::string::npos;
}
}

int32_t HostDetection::DetectHostKind()
{
    return DetectHostKind(Resources::GetHostFullPath());
}

int32_t HostDetection::DetectHostKind(const std::string& executablePath)
{
    const std::size_t separator = executablePath.find_last_of("/\\");
    const std::string fileName =
        separator == std::string::npos ? executablePath : executablePath.substr(separator + 1);
    const std::string upperPath = UpperCase(executablePath);
    const std::string upperFileName = UpperCase(fileName);
    for (const KindPattern& row : kKindPatterns)
    {
        if (ContainsIgnoringCase(row.where == Where::FileName ? upperFileName : upperPath, row.pattern))
            return row.kind;
    }
    return kUnknownHost;
}

const std::array<std::string_view, HostDetection::kHostKindCount>& HostDetection::GetHostKindNames()
{
    return kHostKindNames;
}

std::string_view HostDetection::GetHostKindName(int32_t kind)
{
    if (kind < 0 || kind >= kHostKindCount)
        return kHostKindNames[kUnknownHost];
    return kHostKindNames[static_cast<std::size_t>(kind)];
}

int32_t HostDetection::GetHostFamily(int32_t kind)
{
    for (const FamilyRange& range : kFamilies)
    {
        if (kind >= range.firstKind && kind <= range.lastKind)
            return range.family;
    }
    return 0;
}
}
