/*
 * Checks how a preset's identity becomes a path and whether a path lies below a folder, using path
 * text alone and creating no files. Two tests build paths with GetFullPath, and one of them hands
 * each result to IsInside with the same base, so the two must agree. The last test gives IsInside
 * hand-written paths.
 */
#include "vezivarozedora/src/Preset/PresetDataId.h"
#include "vezivarozedora/src/Preset/PresetPath.h"

#include <gtest/gtest.h>

#include <string>

using Velmora::VeziVarozedOra::PresetDataId;
namespace PresetPath = Velmora::VeziVarozedOra::Preset::PresetPath;

TEST(PresetPath, FullPathOfIdentity)
{
    PresetDataId id;
    id.mName = "Bright";
    id.mPack = "Mine";
    EXPECT_EQ(id.GetFullPath("C:\\P\\Synth"), "C:/P/Synth/User/Mine/Bright");
    id.mPack.clear();
    EXPECT_EQ(id.GetFullPath("C:\\P\\Synth"), "C:/P/Synth/User/Bright");
    id.mIsFactory = true;
    id.mPack = "Pads";
    EXPECT_EQ(id.GetFullPath("/home/u/presets/"), "/home/u/presets/Factory/Pads/Bright");
    // A base ending in a colon gets no separator, while the trailing slash of the base above is
    // not doubled.
    EXPECT_EQ(id.GetFullPath("C:"), "C:Factory/Pads/Bright");
}

// Names and packs come from files and bundles: whatever they hold, the path stays inside the
// base folder, and ordinary names are left alone.
TEST(PresetPath, HostileNamesStayInsideTheBase)
{
    struct Case
    {
        std::string pack;
        std::string name;
        const char* expected; // under base + "/User/"
    };
    // A part made of dots alone has each one replaced, so ".." gives "__". "../../etc" has other
    // characters too, so just its slashes change, giving ".._.._etc".
    const Case cases[] = {
        {"..", "..", "__/__"},
        {".", "x", "_/x"},
        {"...", "a", "___/a"},
        {"../../etc", "passwd", ".._.._etc/passwd"},
        {"Mine", "/etc/passwd", "Mine/_etc_passwd"},
        {"Mine", "\\\\server\\share", "Mine/__server_share"},
        {"C:\\Windows", "x", "C:_Windows/x"},
        {"Mine", "a\nb\tc\x7f", "Mine/a_b_c_"},
        {"Mine", std::string("nul\0byte", 8), "Mine/nul_byte"},
        {"Mine", "..\\..\\up", "Mine/.._.._up"},
        {"Mine", "Bass..Lead", "Mine/Bass..Lead"},
        {"Mine", " Lead: Solo ", "Mine/ Lead: Solo "},
        {"Mine", "Flûte", "Mine/Flûte"},
    };
    const std::string base = "/data/presets/Solvane V3";
    for (const Case& c : cases)
    {
        PresetDataId id;
        id.mPack = c.pack;
        id.mName = c.name;
        const std::string path = id.GetFullPath(base);
        EXPECT_EQ(path, base + "/User/" + c.expected) << c.pack << " | " << c.name;
        EXPECT_TRUE(PresetPath::IsInside(base, path)) << path;
    }
}

TEST(PresetPath, ContainmentIsLexical)
{
    struct Case
    {
        const char* folder;
        const char* path;
        bool inside;
    };
    // The folder itself is not inside. ".." is folded before comparing: "/a/b/c/../../b/d" becomes
    // "/a/b/d". Whole components count, so "/a/bc" fails despite the shared prefix.
    const Case cases[] = {
        {"/a/b", "/a/b/c", true},
        {"/a/b/", "/a/b//c/./d", true},
        {"/a/b", "/a/b", false},
        {"/a/b", "/a/b/..", false},
        {"/a/b", "/a/b/c/../../b/d", true},
        {"/a/b", "/a/b/../bc/d", false},
        {"/a/b", "/a/bc", false},
        {"/a/b", "a/b/c", false},
        {"/a/b", "/a/b/../../a/b/c", true},
        {"/a/b", "/a/b/c/../..", false},
        {"C:\\P", "C:/P/User/x", true},
        {"rel", "rel/x", true},
        {"rel", "../rel/x", false},
        {"../up", "../up/x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPath::IsInside(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}
