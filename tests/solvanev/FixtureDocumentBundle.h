#pragma once

// A private copy of the built bundle whose GUI document is a test's fixture: the modules are
// linked, the presets and the other resources shared, only "Solvane V3_gui.xml" is the test's
// and, when it gives any, the tutorials ("gui_xml/tutorials/NAME.xml": NAME and the file's text).
#include "SolvanePluginHost.h"

#include "common/FileBytes.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace SolvaneTest
{
inline std::string MakeFixtureDocumentBundle(const std::filesystem::path& dir, const std::string& document,
                                             const std::map<std::string, std::string>& tutorials = {})
{
    namespace fs = std::filesystem;
    if (const char* home = std::getenv("XDG_DATA_HOME"))
        MarkTourOffered(std::string(home) + "/Velmora/Solvane V3");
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
        if (entry.path().filename() != "Solvane V3_gui.xml" && (tutorials.empty() || entry.path().filename() != "gui_xml"))
            fs::create_symlink(entry.path(), contents / "resources" / entry.path().filename());
    if (!tutorials.empty())
    {
        // The documents shared, the shipped tutorials left out.
        const fs::path xml = contents / "resources" / "gui_xml";
        fs::create_directories(xml / "tutorials");
        for (const fs::directory_entry& entry : fs::directory_iterator(source / "resources" / "gui_xml"))
            if (entry.path().filename() != "tutorials")
                fs::create_symlink(entry.path(), xml / entry.path().filename());
        for (const auto& [name, text] : tutorials)
            WriteBytes(xml / "tutorials" / (name + ".xml"), text);
    }
    WriteBytes(contents / "resources" / "Solvane V3_gui.xml", document);
    return (dir / "Solvane V3.vst3").string();
}

#ifdef SOLVANE_TEST_VST3_BUNDLE
// A private bundle of the test build of the module (its controller takes what the shipped
// instrument leaves out): the presets and the resources are the built bundle's, but for the
// files given here ("Solvane V3.xml", "Solvane V3_actions.xml", "Solvane V3_gui.xml": the file's
// name in resources/ and its text).
inline std::string MakeTestModuleBundle(const std::filesystem::path& dir, const std::map<std::string, std::string>& files)
{
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(SOLVANE_VST3_BUNDLE) / "Contents";
    const fs::path modules = fs::path(SOLVANE_TEST_VST3_BUNDLE) / "Contents" / "x86_64-linux";
    const fs::path contents = dir / "Solvane V3.vst3" / "Contents";
    fs::create_directories(contents / "x86_64-linux");
    for (const char* name : {"Solvane V3.so", "solvanevProcessor.so"})
        PrivateBundle::LinkModule(modules / name, contents / "x86_64-linux" / name);
    if (fs::exists(shipped / "preset"))
        fs::create_directory_symlink(shipped / "preset", contents / "preset");
    fs::create_directory(contents / "resources");
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "resources"))
        if (files.count(entry.path().filename().string()) == 0)
            fs::create_symlink(entry.path(), contents / "resources" / entry.path().filename());
    for (const auto& [name, text] : files)
        WriteBytes(contents / "resources" / name, text);
    return (dir / "Solvane V3.vst3").string();
}
#endif

// The shipped GUI document, as the built bundle holds it.
inline std::string ShippedDocument()
{
    return ReadBytes(std::filesystem::path(SOLVANE_VST3_BUNDLE) / "Contents" / "resources" / "Solvane V3_gui.xml");
}
}
