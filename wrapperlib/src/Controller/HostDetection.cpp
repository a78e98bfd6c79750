/*
 * Turns a host executable's path into a kind number, and that number into a display name or a
 * family code. Detection upper-cases the path and its file name once, then walks an ordered
 * pattern table until a row matches. Names are looked up by using the kind as an array index,
 * families by searching inclusive ranges of kinds. All tables are constant and nothing is cached,
 * so the functions share no mutable state.
 */
#include "wrapperlib/src/Controller/HostDetection.h"

#include "basictools/Resources.h"

#include <algorithm>
#include <cctype>

namespace Velmora::WrapperLib
{
namespace
{
using enum HostDetection::HostKind;

// Indexed directly by kind, so a new kind needs its name at the same position. A surplus name does
// not compile, because the array size is fixed.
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
// The names are in kind order: spot checks that the two lists agree.
static_assert(kHostKindNames[kStandaloneHost] == "Standalone Velmora");
// A name lost or inserted between two checked positions shifts the later one and stops the build.
static_assert(kHostKindNames[kCubase5Bridged] == "Steinberg Cubase 5 Bridged");
static_assert(kHostKindNames[kStudioOne] == "Studio One");
// Checks the last element: with one name too few it would be an empty view, and the comparison
// would fail.
static_assert(kHostKindNames[kWaveform] == "Waveform");

// Selects the text a row is searched in. A full-path row also matches on folder names, so it can
// hit whatever the program file itself is called.
enum class Where
{
    FileName,
    FullPath,
};

// One detection rule: the kind to report when the pattern occurs anywhere in the chosen text.
struct KindPattern
{
    // Must not be empty, since an empty pattern is found in every text and would hide all rows
    // after it.
    std::string_view pattern;
    Where where;
    int32_t kind;
};

// Tested in this order; earlier rows shadow later ones ("Live 6." before "Live ", "SONAR 8"
// before "SONAR", the numbered versions before the bare product names).
constexpr KindPattern kKindPatterns[] = {
    {"Live 6.", Where::FileName, kAbletonLive6},
    {"Live 7.", Where::FileName, kAbletonLive7},
    {"Live 8.", Where::FileName, kAbletonLive8},
    {"Live ", Where::FileName, kAbletonLive},
    {"Audition", Where::FileName, kAdobeAudition},
    {"Adobe Premiere", Where::FileName, kAdobePremiere},
    {"ProTools", Where::FileName, kProTools},
    {"SONAR 8", Where::FullPath, kCakewalkSonar8},
    {"SONAR", Where::FileName, kCakewalkSonar},
    {"Cakewalk", Where::FileName, kCakewalkSonar},
    {"Logic", Where::FileName, kAppleLogic},
    {"Tracktion 3", Where::FullPath, kTracktion3},
    {"Tracktion", Where::FileName, kTracktion},
    {"reaper", Where::FileName, kReaper},
    {"Cubase4", Where::FileName, kCubase4},
    {"Cubase5", Where::FileName, kCubase5},
    {"Cubase6", Where::FileName, kCubase6},
    {"Cubase7", Where::FileName, kCubase7},
    {"Cubase", Where::FileName, kCubase},
    {"VSTBridgeApp", Where::FileName, kCubase5Bridged},
    {"Wavelab 5", Where::FullPath, kWavelab5},
    {"Wavelab 6", Where::FullPath, kWavelab6},
    {"Wavelab 7", Where::FullPath, kWavelab7},
    {"Wavelab 8", Where::FullPath, kWavelab8},
    {"Nuendo", Where::FullPath, kNuendo},
    {"Wavelab", Where::FileName, kWavelab},
    {"TestHost", Where::FileName, kTestHost},
    {"rm-host", Where::FileName, kMuseReceptor},
    {"FL", Where::FileName, kFruityLoops},
    {"Studio One", Where::FullPath, kStudioOne},
    {"Digital Performer", Where::FullPath, kDigitalPerformer},
    {"VST_Scanner", Where::FileName, kVstScanner},
    {"Merging Technologies", Where::FullPath, kPyramix},
    {"Sam", Where::FileName, kMagixSamplitude},
    {"Bitwig", Where::FileName, kBitwigStudio},
    {"Mixbus", Where::FileName, kMixbus},
    {"Reason", Where::FileName, kReason},
    {"Komplete Kontrol", Where::FileName, kKompleteKontrol},
    {"Maschine", Where::FileName, kMaschine},
    {"Waveform", Where::FileName, kWaveform},
    {"Solvane V3", Where::FileName, kStandaloneHost},
    // Linux has no row for the one host this instrument ships routing help for otherwise: its
    // programs (ardour-8.x, luasession, the scanners) live in a folder of its name. Last, so that
    // every product's own file name wins.
    {"ardour", Where::FullPath, kArdour},
};

// Maps a run of consecutive kinds, both ends included, to one family code. It relies on the
// numbering of the kinds staying contiguous within a family.
struct FamilyRange
{
    int32_t firstKind;
    int32_t lastKind;
    int32_t family;
};

// The ranges do not overlap, so their order does not matter. Kind 23 lies within 22 to 27 and
// gives family 4; kind 28 lies in no range and gives 0.
constexpr FamilyRange kFamilies[] = {
    {kAbletonLive6, kAbletonLive, 1},
    {kAppleLogic, kAppleLogic, 2},
    {kFruityLoops, kFruityLoops, 3},
    {kCubase4, kCubase, 4},
    {kCakewalkSonar8, kCakewalkSonar, 5},
    {kStudioOne, kStudioOne, 6},
    {kProTools, kProTools, 7},
};

std::string UpperCase(std::string_view text)
{
    // The copy is converted in place byte by byte, so its length stays the same.
    std::string upper(text);
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The caller passes text that is already upper case; only the pattern is converted here.
// Lower-case text would miss its matches.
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
    // Both separators are accepted on every platform. "C:\Apps\live 9.exe" gives "live 9.exe"; a
    // path without a separator is taken whole as the file name.
    const std::size_t separator = executablePath.find_last_of("/\\");
    const std::string fileName =
        separator == std::string::npos ? executablePath : executablePath.substr(separator + 1);
    const std::string upperPath = UpperCase(executablePath);
    const std::string upperFileName = UpperCase(fileName);
    // "LIVE 9.EXE" fails the three numbered rows at the top and matches the fourth, "Live ",
    // giving kind 4. Moving that row up would make the numbered ones unreachable.
    for (const KindPattern& row : kKindPatterns)
    {
        if (ContainsIgnoringCase(row.where == Where::FileName ? upperFileName : upperPath, row.pattern))
            return row.kind;
    }
    // An empty path also ends here, as no pattern can be found in it.
    return kUnknownHost;
}

const std::array<std::string_view, HostDetection::kHostKindCount>& HostDetection::GetHostKindNames()
{
    // The table has static storage, so the reference stays valid for the whole run.
    return kHostKindNames;
}

std::string_view HostDetection::GetHostKindName(int32_t kind)
{
    // Tested while still signed, so a negative number cannot become a huge index in the cast
    // below.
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
