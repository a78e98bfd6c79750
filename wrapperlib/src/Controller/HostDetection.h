#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Velmora::WrapperLib
{
// Which host application runs the plug-in. Two signals: the host kind, guessed from the name
// and path of the host's executable, and the host name, which the host reports itself; the
// maker's own wrappers and standalone application report fixed names.
class HostDetection
{
public:
    // Host kinds: the number is also the item index of the "PluginHostType" parameter and the
    // session data's "host" value, so the numbering is fixed (names in GetHostKindNames).
    enum HostKind : int32_t
    {
        kUnknownHost = 0,
        kAbletonLive6 = 1,
        kAbletonLive7 = 2,
        kAbletonLive8 = 3,
        kAbletonLive = 4,
        kAdobeAudition = 5,
        kAdobePremiere = 6,
        kAppleLogic = 7,
        kArdour = 8,
        kStandaloneHost = 9,
        kBitwigStudio = 10,
        kCakewalkSonar8 = 11,
        kCakewalkSonar = 12,
        kProTools = 13,
        kDigitalPerformer = 14,
        kFruityLoops = 15,
        kGarageBand = 16,
        kMagixSamplitude = 17,
        kMainStage = 18,
        kPyramix = 19,
        kMuseReceptor = 20,
        kReaper = 21,
        kCubase4 = 22,
        kCubase5 = 23,
        kCubase5Bridged = 24,
        kCubase6 = 25,
        kCubase7 = 26,
        kCubase = 27,
        kNuendo3 = 28,
        kNuendo4 = 29,
        kNuendo5 = 30,
        kNuendo = 31,
        kWavelab5 = 32,
        kWavelab6 = 33,
        kWavelab7 = 34,
        kWavelab8 = 35,
        kWavelab = 36,
        kTestHost = 37,
        kStudioOne = 38,
        kTracktion3 = 39,
        kTracktion = 40,
        kWaveBurner = 41,
        kVstScanner = 42,
        kMixbus = 43,
        kReason = 44,
        kKompleteKontrol = 45,
        kMaschine = 46,
        kWaveform = 47,
        kHostKindCount = 48
    };

    // The host name the maker's VST 2 adapter, VST3-to-AU wrapper, standalone application and
    // AAX wrapper report.
    static constexpr std::string_view kVst2WrapperName = "VST2 Wrapper";
    static constexpr std::string_view kAuWrapperName = "VST3-AU Wrapper";
    static constexpr std::string_view kStandaloneName = "Standalone Velmora";
    static constexpr std::string_view kAaxMantleName = "Velmora AAX Mantle";

    // The kind of the running process's host, read anew on every call; kUnknownHost when the
    // executable's path cannot be read.
    static int32_t DetectHostKind();
    // The kind for a given executable path (the file name is the text after the last "/" or
    // "\"). Patterns are matched case-insensitively, in a fixed order; the first hit wins.
    static int32_t DetectHostKind(const std::string& executablePath);

    // The 48 names in kind order.
    static const std::array<std::string_view, kHostKindCount>& GetHostKindNames();
    // The name of a kind; "Unknown Host" for a number outside the table.
    static std::string_view GetHostKindName(int32_t kind);

    // The host family code 0-7 the editor and the preset code switch on.
    static int32_t GetHostFamily(int32_t kind);

    // Exact, case-sensitive comparisons of the host-reported name.
    static bool IsHostedByVst2Wrapper(std::string_view hostName) { return hostName == kVst2WrapperName; }
    static bool IsHostedByAuWrapper(std::string_view hostName) { return hostName == kAuWrapperName; }
    static bool IsStandaloneHost(std::string_view hostName) { return hostName == kStandaloneName; }
    static bool IsHostedThroughAax(std::string_view hostName) { return hostName == kAaxMantleName; }
};
}
