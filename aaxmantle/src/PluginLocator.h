#pragma once

#include <string>
#include <vector>

// Where the wrapper looks for the plug-in module it hosts: a fixed list of system plug-in folders
// (one for VST 3 bundles, one for VST 2 files) after the folder of the wrapper's own library.
// Never the current folder, a user's folder or a folder from the environment, so that nothing outside the installation decides which library is loaded.
class PluginLocator
{
public:
    // The module file of the bundle `name` inside each candidate folder, in the order tried.
    static std::vector<std::string> CandidateFiles(const std::string& name);
    // The first candidate that opens for reading, or ""; each one that does not is logged.
    static std::string FindPluginFile(const std::string& name);

    // The same for a plug-in built as a VST 2 library: a plain "<name>.so" in each VST 2 folder.
    static std::vector<std::string> Vst2CandidateFiles(const std::string& name);
    static std::string FindVst2PluginFile(const std::string& name);

    // Tests only: search these folders instead; an empty list restores the fixed one.
    static void SetFoldersForTesting(std::vector<std::string> folders);

    static std::vector<std::string> Folders();
    static std::string BundleModule(const std::string& folder, const std::string& name);
    static std::vector<std::string> Vst2Folders();
    static std::string Vst2Module(const std::string& folder, const std::string& name);
};
