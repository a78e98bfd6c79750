#pragma once

#include <string>
#include <vector>

// Where the wrapper looks for the plug-in module it hosts: a fixed list of system plug-in folders
// and the folder of the wrapper's own library. Never the current folder or a folder from the
// environment, so that nothing outside the installation decides which library is loaded.
class PluginLocator
{
public:
    // The module file of the bundle `name` inside each candidate folder, in the order tried.
    static std::vector<std::string> CandidateFiles(const std::string& name);
    // The first candidate that opens for reading, or ""; each one that does not is logged.
    static std::string FindPluginFile(const std::string& name);

    // Tests only: search these folders instead; an empty list restores the fixed one.
    static void SetFoldersForTesting(std::vector<std::string> folders);

    static std::vector<std::string> Folders();
    static std::string BundleModule(const std::string& folder, const std::string& name);
};
