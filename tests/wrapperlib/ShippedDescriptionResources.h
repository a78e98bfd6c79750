#pragma once

#include "basictools/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace SolvaneTest
{
// A test instrument's resources under `home`/resources: the shipped description with
// `extraParams` before its "MapAssignModeOn" parameter, named `instrument`, beside the shipped
// actions, macro mappings and engine; the folder is added to the resource paths.
inline void AddShippedDescriptionResources(const std::filesystem::path& home, const std::string& instrument,
                                           const char* extraParams)
{
    namespace fs = std::filesystem;
    const fs::path folder = home / "resources";
    fs::create_directories(folder);
    const fs::path source = fs::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources";
    std::ifstream in(source / "Solvane V3.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string description = text.str();
    const std::string anchor = "<param name=\"MapAssignModeOn\"";
    description.insert(description.find(anchor), extraParams);
    std::ofstream(folder / (instrument + ".xml")) << description;
    fs::create_symlink(source / "Solvane V3_actions.xml", folder / (instrument + "_actions.xml"));
    fs::create_symlink(source / "mapping.pref.xml", folder / "mapping.pref.xml");
    fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, folder / "solvanevProcessor.so");
    Velmora::Resources::GetInstance()->AddNewResourcesPath(folder.string() + "/");
}
}
