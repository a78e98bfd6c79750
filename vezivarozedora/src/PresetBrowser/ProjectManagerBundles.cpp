// Projects leaving the instrument as a file and coming back from one.
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/PresetBrowser/BundleArchive.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::Project
{
namespace
{
// Takes its argument by value, so the swap of backslashes touches a copy. The results go only into
// log and error texts, never into a path that is opened.
std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// What the unpacking and packing refused, with the file-system wording of the callers' logs.
class BundleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Unpacks a checked archive into the staging folder; the one top folder it holds.
fs::path UnpackChecked(const std::string& archivePath, const fs::path& staging)
{
    // The steps build on each other: Read loads the archive, the empty-directory test comes next,
    // and the short-circuit lets UnpackInto run only after CheckMembers has accepted the members.
    // Each refusal leaves as an exception, which ImportProject and ExportNow catch at one place.
    PresetBrowser::BundleArchive archive;
    std::string reason;
    std::string top;
    if (!archive.Read(archivePath, reason))
        throw BundleError(reason);
    if (archive.GetZip().GetDirectory().empty())
        throw BundleError("Directory is empty ! : " + Slashes(staging.string()));
    if (!archive.CheckMembers({}, top, reason) || !archive.UnpackInto(staging.string(), reason))
        throw BundleError(reason);
    // The name comes from the archive's own top folder, not from the archive's file name, so a
    // renamed file still unpacks to a root that is found.
    const fs::path root = staging / top;
    if (!fs::is_directory(root))
        throw BundleError("Path doesn't exsists or is not a directory: " + Slashes(root.string()));
    return root;
}
}

// Unpacks the file into the staging folder, lets the modules adapt the unpacked copy, packs it
// into the projects folder and only then adds it to the list file. A refused or failed import
// returns false before the list file is given a new entry.
bool ProjectManager::ImportProject(const fs::path& file)
{
    // Exported files come from other systems: ".VPLST" is the same kind of file.
    std::string extension = file.extension().string();
    // std::tolower is undefined for negative values, so each character is passed as unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if ((extension != kExtension && extension != kImportExtension) || file.stem().empty())
        return false;
    CLog* log = CLog::GetInstance();
    const std::vector<std::string> namesBefore = GetProjectNames();
    const std::string base = file.stem().string();
    std::string name = base;
    std::string error;
    // With "Live" and "Live (1)" taken, the file "Live.vplst" is tried as "Live", then "Live (1)",
    // and ends as "Live (2)". The number is always added to base, so suffixes do not pile up.
    for (int n = 1; !ValidateProjectName(name, mProjectWord, error); ++n)
    {
        name = base + " (" + std::to_string(n) + ")";
        // A suffix cures a taken or reserved name only: a leading blank or dot, or a forbidden
        // character, stays whatever number follows.
        if (PresetBrowser::ValidateName(name) != PresetBrowser::NameValidation::kValid)
        {
            log->Log("internal", CLog::kWarning, "Cannot import project ", Slashes(file.string()), ": ", error);
            return false;
        }
    }
    const fs::path target = GetProjectFilePath(name);
    try
    {
        const fs::path staging = CreateStagingFolder();
        const fs::path root = UnpackChecked(file.string(), staging);
        for (IProjectModule* module : mModules)
            module->PrepareForImport(root);
        std::string reason;
        // The packed top folder keeps the name it was unpacked with. A number added to the project
        // name changes the target file name only.
        if (!PresetBrowser::BundleArchive::Pack(root.string(), root.filename().string(), target.string(), reason))
            throw BundleError(reason);
        CleanStagingFolder();
    }
    catch (const std::exception& e)
    {
        log->Log("internal", CLog::kWarning, "Cannot prepare and import project ", Slashes(file.string()), " to ",
                 Slashes(target.string()), ": ", e.what());
        return false;
    }
    std::vector<ProjectEntry> entries = ReadProjectList();
    // The archive is in place by now, so the new entry names an existing file, and it goes last
    // with the time of import as its date. WriteProjectInfo takes the current project from the
    // members, so importing does not switch projects.
    entries.push_back({name, std::to_string(static_cast<long long>(std::time(nullptr)))});
    WriteProjectInfo(entries);
    const std::vector<std::string> namesAfter = GetProjectNames();
    // The first place where the two name lists differ is the imported project: [A, B] before and
    // [A, B, C] after give C. The size test below makes sure that exactly one name was gained
    // before the list selects it.
    const auto mismatch = std::mismatch(namesBefore.begin(), namesBefore.end(), namesAfter.begin(), namesAfter.end());
    if (mProjectList != nullptr && namesAfter.size() == namesBefore.size() + 1 && mismatch.second != namesAfter.end() &&
        !mismatch.second->empty())
    {
        mProjectList->Refresh();
        mProjectList->SelectProject(*mismatch.second);
    }
    return true;
}

// Asks about saving only if the project to export is the one recorded as current in the list file
// and it has changes. Without a panel there is no one to ask, so the stored archive is exported as
// it is.
bool ProjectManager::ExportProject(const std::string& name, const std::string& destination)
{
    if (mProjectComponent != nullptr && mIsChanged && GetSavedCurrentProjectName() == name)
    {
        // The answer may come after this method has returned, so the callback holds its own copies
        // of both strings. True here means that the question was put, not that the export
        // succeeded; a later failure shows only in the log.
        mProjectComponent->AskToSave("Do you want to save the current " + mProjectWord + " before exporting ?",
                                     [this, name, destination] { ExportNow(name, destination); });
        return true;
    }
    return ExportNow(name, destination);
}

// Exports what the archive in the projects folder holds; live data that is not saved yet is not
// included.
bool ProjectManager::ExportNow(const std::string& name, const std::string& destination)
{
    const fs::path source = GetProjectFilePath(name);
    fs::path parent = fs::path(destination).parent_path();
    // A bare file name such as "set.vplst" has an empty parent path, which would fail the
    // directory test below, so it stands for the working directory.
    if (parent.empty())
        parent = ".";
    // The checks stand outside the try block, so they use the overloads that report through an
    // error code instead of throwing.
    std::error_code error;
    if (name.empty() || !fs::is_regular_file(source, error) || !fs::is_directory(parent, error))
        return false;
    try
    {
        const fs::path staging = CreateStagingFolder();
        const fs::path root = UnpackChecked(source.string(), staging);
        // The modules work on the unpacked copy in staging, so what they change for the export
        // goes into the packed destination and not into the live project.
        for (IProjectModule* module : mModules)
            module->PrepareForExport(root);
        std::string reason;
        if (!PresetBrowser::BundleArchive::Pack(root.string(), root.filename().string(), destination, reason))
            throw BundleError(reason);
        CleanStagingFolder();
        return true;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("internal", CLog::kWarning, "Cannot prepare and export project ", name, " to ",
                                 destination, ": ", e.what());
        return false;
    }
}
}
