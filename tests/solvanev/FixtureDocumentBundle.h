#pragma once

// A private copy of the built bundle whose GUI document is a test's fixture: the modules are
// linked, the presets and the other resources shared, only "Solvane V3_gui.xml" is the test's.
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <filesystem>
#include <string>

namespace SolvaneTest
{
inline std::string MakeFixtureDocumentBundle(const std::filesystem::path& dir, const std::string& document)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
    const fs::path contents = dir / "Solvane V3.vst3" / "Contents";
    fs::create_directories(contents / "x86_64-linux");
    fs::create_directory(contents / "tmp");
    for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
        PrivateBundle::LinkModule(source / "x86_64-linux" / name, contents / "x86_64-linux" / name);
    if (fs::exists(source / "preset"))
        fs::create_directory_symlink(source / "preset", contents / "preset");
    fs::create_directory(contents / "resources");
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources"))
        if (entry.path().filename() != "Solvane V3_gui.xml")
            fs::create_symlink(entry.path(), contents / "resources" / entry.path().filename());
    WriteBytes(contents / "resources" / "Solvane V3_gui.xml", document);
    return (dir / "Solvane V3.vst3").string();
}
}
