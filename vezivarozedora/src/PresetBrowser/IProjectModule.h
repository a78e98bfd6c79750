#pragma once

#include <filesystem>
#include <string>

namespace Velmora::VeziVarozedOra::Project
{
// One kind of live data that a project saves and restores: a folder or a single file.
class IProjectModule
{
public:
    explicit IProjectModule(std::filesystem::path resourcesFolder) : mResourcesFolder(std::move(resourcesFolder)) {}
    virtual ~IProjectModule() = default;
    IProjectModule(const IProjectModule&) = delete;
    IProjectModule& operator=(const IProjectModule&) = delete;

    // The live data was replaced from a project.
    virtual void OnProjectLoaded() = 0;
    // Back to an empty project; leaveEmpty keeps it without any default content.
    virtual void Reset(bool leaveEmpty) = 0;
    // Writes the live data to its files.
    virtual bool Save() = 0;
    // The module's folder, or its one file.
    virtual std::filesystem::path GetDataPath() = 0;
    // The name a one-file module is stored under in a project; "" for a folder.
    virtual std::string GetDataFileName() = 0;
    // Hooks on an unpacked project before it is stored (import) or leaves (export).
    virtual void PrepareForImport(const std::filesystem::path& projectRoot);
    virtual void PrepareForExport(const std::filesystem::path& projectRoot);

    // The live data copied into the staging folder of a save.
    void SaveToProject(const std::filesystem::path& staging);
    // The live data replaced by source, a folder or file of an unpacked project.
    void RestoreFromProject(const std::filesystem::path& source);

protected:
    std::filesystem::path mResourcesFolder;
};
}
