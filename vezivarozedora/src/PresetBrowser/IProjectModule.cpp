/*
 * Copies a module's live data into a project's staging folder and back again. Whether the module
 * is a folder or a single file is decided by what is on disk at the time. Failures of the file
 * system are logged and not thrown, so the caller gets no result from either direction.
 */
#include "vezivarozedora/src/PresetBrowser/IProjectModule.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/CopyDirectory.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::Project
{
namespace
{
// Gives paths in the log the same look on Windows as elsewhere.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
}

void IProjectModule::PrepareForImport(const fs::path&) {}

void IProjectModule::PrepareForExport(const fs::path&) {}

void IProjectModule::SaveToProject(const fs::path& staging)
{
    // The data is written out first, so that the copy holds the current state and not the last
    // saved one.
    Save();
    const fs::path data = GetDataPath();
    CLog* log = CLog::GetInstance();
    std::error_code error;
    if (!fs::exists(data, error) || !fs::exists(staging, error))
    {
        log->Log("internal", CLog::kWarning, "Cannot save project: Cannot copy ", Slashes(data.string()));
        return;
    }
    try
    {
        // A folder keeps its own name below staging, while a file is stored as GetDataFileName(),
        // which may differ from its live name.
        if (fs::is_directory(data))
            PresetBrowser::CopyDirectory(data, staging / data.filename());
        else
            fs::copy_file(data, staging / GetDataFileName(), fs::copy_options::overwrite_existing);
    }
    catch (const fs::filesystem_error& e)
    {
        log->Log("internal", CLog::kWarning, "Cannot save project: Cannot copy ", Slashes(data.string()), " - ",
                 e.what());
    }
}

// Here source is the stored item itself, not the folder around it: no name is appended as in
// SaveToProject.
void IProjectModule::RestoreFromProject(const fs::path& source)
{
    const fs::path data = GetDataPath();
    CLog* log = CLog::GetInstance();
    try
    {
        // A live folder that went missing is still a folder module.
        if (fs::is_directory(data) || fs::is_directory(source))
        {
            // Removed before the copy, so that files the project does not have cannot linger among
            // the restored ones.
            fs::remove_all(data);
            if (!fs::exists(source))
                log->Log("internal", CLog::kWarning, "Error while restoring project file. The project is corupted.");
            else
                PresetBrowser::CopyDirectory(source, data);
        }
        else
            fs::copy_file(source, data, fs::copy_options::overwrite_existing);
    }
    catch (const fs::filesystem_error& e)
    {
        log->Log("internal", CLog::kWarning, "Error while restoring project file: ", e.what());
    }
}
}
