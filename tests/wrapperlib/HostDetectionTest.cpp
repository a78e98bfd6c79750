/*
 * Checks how the path of an executable becomes a host kind number and what is then derived from
 * that number. The kind ties most of the tests together: the path table expects it, the name list
 * is indexed by it and the family is chosen from it. Kind 0 is the answer when no pattern matches.
 * The checks for wrapper names stand apart and compare plain name strings, without a path or a
 * kind.
 */
#include "wrapperlib/src/Controller/HostDetection.h"

#include <gtest/gtest.h>

using Velmora::WrapperLib::HostDetection;

namespace
{
struct HostCase
{
    const char* path;
    int32_t kind;
};

const HostCase kHostCases[] = {
    {"", 0},
    {"/usr/bin/ardour8", 8},
    {"/usr/lib/ardour7/ardour-7.3.0~ds0", 8},
    {"/usr/lib/ardour7/luasession", 8},
    {"/opt/Ardour-8.10.0/lib/ardour-8.10.0", 8},
    {"/usr/bin/qtractor", 0},
    {"C:\\Program Files\\Ableton\\Live 6.0.7.exe", 1},
    {"Live 7.0.exe", 2},
    {"Live 8.1.exe", 3},
    {"C:\\Ableton\\Ableton Live 9 Suite.exe", 4},
    // "Live " is looked for in the file name only.
    {"C:\\Ableton Live 9\\Program\\launcher.exe", 0},
    {"Adobe Audition CS6.exe", 5},
    {"Adobe Premiere Pro.exe", 6},
    {"ProTools.exe", 13},
    {"C:\\Cakewalk\\SONAR 8 Producer\\SONAR.exe", 11},
    // The full path wins over the file name's own pattern.
    {"C:\\Apps\\SONAR 8\\Cakewalk.exe", 11},
    {"Cakewalk.exe", 12},
    {"sonarpdr.exe", 12},
    {"/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", 7},
    {"C:\\Tracktion 3\\Tracktion.exe", 39},
    {"Tracktion.exe", 40},
    {"/usr/bin/REAPER", 21},
    {"Cubase4.exe", 22},
    {"Cubase5.exe", 23},
    {"Cubase6.exe", 25},
    {"Cubase7.exe", 26},
    // A blank before the version number matches none of the numbered patterns.
    {"C:\\Steinberg\\Cubase 7\\Cubase 7.exe", 27},
    {"Cubase12.exe", 27},
    {"VSTBridgeApp.exe", 24},
    {"C:\\Steinberg\\Wavelab 5\\WaveLab.exe", 32},
    {"C:\\Steinberg\\Wavelab 6\\WaveLab.exe", 33},
    {"C:\\Steinberg\\Wavelab 7\\WaveLab.exe", 34},
    {"C:\\Steinberg\\Wavelab 8\\WaveLab.exe", 35},
    {"C:\\Steinberg\\Nuendo 5\\Nuendo5.exe", 31},
    {"WaveLab.exe", 36},
    {"VST3PluginTestHost.exe", 37},
    {"rm-host", 20},
    {"FL64.exe", 15},
    {"/opt/fl/flstudio", 15},
    {"C:\\PreSonus\\Studio One 5\\Studio One.exe", 38},
    {"/Applications/Digital Performer.app/Contents/MacOS/DP", 14},
    {"VST_Scanner.exe", 42},
    {"C:\\Merging Technologies\\Pyramix\\Pyramix.exe", 19},
    {"Samplitude.exe", 17},
    {"/home/user/bin/mySAMpler", 17},
    {"/opt/bitwig-studio/bitwig-studio", 10},
    {"Mixbus32C", 43},
    {"Reason.exe", 44},
    {"Komplete Kontrol.exe", 45},
    {"Maschine 2.exe", 46},
    {"/usr/bin/Waveform12", 47},
    {"Solvane V3.exe", 9},
    // Earlier rows shadow later ones: "FL" comes before "Bitwig", "Sam" before "Reason".
    {"Bitwig-FLasher", 15},
    {"SamReason", 17},
    // A product's own file name wins over a folder named after Ardour, on which it builds.
    {"/opt/ardour-based/Mixbus32C", 43},
};
}

TEST(HostDetection, KindFromExecutablePath)
{
    for (const HostCase& c : kHostCases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostDetection::DetectHostKind(c.path), c.kind);
    }
}

// Renaming the test program so that it contains a piece such as "FL" or "Sam" would break this
// test, as the name would then match a pattern.
TEST(HostDetection, RunningProcessIsReadFromItsExecutable)
{
    // The test program's own name matches no host pattern.
    EXPECT_EQ(HostDetection::DetectHostKind(), HostDetection::kUnknownHost);
}

TEST(HostDetection, KindNamesAreTheItemTexts)
{
    const auto& names = HostDetection::GetHostKindNames();
    // Asserted, because the fixed indices up to 47 would read past the end of a shorter list.
    ASSERT_EQ(names.size(), 48u);
    EXPECT_EQ(names[0], "Unknown Host");
    EXPECT_EQ(names[9], "Standalone Velmora");
    EXPECT_EQ(names[24], "Steinberg Cubase 5 Bridged");
    EXPECT_EQ(names[38], "Studio One");
    EXPECT_EQ(names[47], "Waveform");
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_FALSE(names[i].empty()) << i;
        // Starts at i + 1, so a name is not compared with itself.
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]) << i << " " << j;
    }
    EXPECT_EQ(HostDetection::GetHostKindName(HostDetection::kStudioOne), "Studio One");
    // -1 and 48 are the nearest values outside the list, and both fall back to the text of kind 0.
    EXPECT_EQ(HostDetection::GetHostKindName(-1), "Unknown Host");
    EXPECT_EQ(HostDetection::GetHostKindName(48), "Unknown Host");
}

TEST(HostDetection, FamilyOfEveryKind)
{
    // Goes one past each end of 0 to 47: numbers outside the list must give family 0, like kinds
    // without a family. Kind 24, the bridged Cubase, belongs to family 4 with its neighbours,
    // while 28 belongs to none.
    for (int32_t kind = -1; kind <= 48; ++kind)
    {
        int32_t expected = 0;
        if (kind >= 1 && kind <= 4)
            expected = 1;
        else if (kind == 7)
            expected = 2;
        else if (kind == 15)
            expected = 3;
        else if (kind >= 22 && kind <= 27)
            expected = 4;
        else if (kind == 11 || kind == 12)
            expected = 5;
        else if (kind == 38)
            expected = 6;
        else if (kind == 13)
            expected = 7;
        EXPECT_EQ(HostDetection::GetHostFamily(kind), expected) << kind;
    }
}

// Names are compared whole and with case, unlike the path search: a trailing blank or small
// letters are enough for a no.
TEST(HostDetection, HostNamesCompareExactly)
{
    EXPECT_TRUE(HostDetection::IsHostedByVst2Wrapper("VST2 Wrapper"));
    EXPECT_FALSE(HostDetection::IsHostedByVst2Wrapper("VST2 Wrapper "));
    EXPECT_TRUE(HostDetection::IsHostedByAuWrapper("VST3-AU Wrapper"));
    EXPECT_FALSE(HostDetection::IsHostedByAuWrapper("VST2 Wrapper"));
    EXPECT_TRUE(HostDetection::IsStandaloneHost("Standalone Velmora"));
    EXPECT_FALSE(HostDetection::IsStandaloneHost("standalone velmora"));
    EXPECT_TRUE(HostDetection::IsHostedThroughAax("Velmora AAX Mantle"));
    EXPECT_FALSE(HostDetection::IsHostedThroughAax("velmora aax mantle"));
    EXPECT_FALSE(HostDetection::IsHostedThroughAax(""));
}
