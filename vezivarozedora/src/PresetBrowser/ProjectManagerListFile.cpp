// The list file "project_info.xml": the projects in order with their dates, the current project
// and its changed flag.
#include "vezivarozedora/src/PresetBrowser/ProjectManager.h"

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/PresetBrowser/NameValidation.h"

#include <algorithm>
#include <ctime>
#include <locale>

namespace fs = std::filesystem;

namespace Velmora::VeziVarozedOra::Project
{
namespace
{
// The root of a readable file, or null (missing, empty, malformed, no "rootnode").
xml_tools::Node* ReadInfo(const std::string& path, xml_tools::Document& document, std::string& buffer)
{
    // The returned node belongs to the caller's document, so document and buffer must stay alive
    // for as long as the node is used. With the error code a missing file gives null instead of an
    // exception.
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return nullptr;
    try
    {
        if (!xml_tools::LoadFile(path, document, buffer))
            return nullptr;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    return document.first_node("rootnode");
}

std::string Attribute(const xml_tools::Node* node, const char* name)
{
    // A missing attribute and an empty one both come back as "", so callers need just one test for
    // empty.
    return xml_tools::OptionalAttribute(node, name).value_or("");
}

std::string Now()
{
    return std::to_string(static_cast<long long>(std::time(nullptr)));
}

// Turns both a refused write and an exception into false, so callers have a single result to test.
// The reason text is dropped.
bool PrintInto(const std::string& path, const xml_tools::Document& document)
{
    std::string reason;
    try
    {
        return xml_tools::SaveFileChecked(path, document, reason);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// For comparing names only; the stored names keep their case. This is the <locale> overload of
// tolower, which takes a plain char and follows the global locale, one char at a time.
std::string Lower(const std::string& text)
{
    std::string lower = text;
    const std::locale locale;
    for (char& c : lower)
        c = std::tolower(c, locale);
    return lower;
}
}

// Brings the current project's name and changed flag from the list file into the members. False
// means that there was no usable list file; a file without a "current" node still gives true and
// leaves the members as they were.
bool ProjectManager::ReadProjectInfo()
{
    try
    {
        xml_tools::Document document;
        std::string buffer;
        const xml_tools::Node* root = ReadInfo(GetProjectInfoPath(), document, buffer);
        if (root == nullptr)
            return false;
        if (const xml_tools::Node* current = root->first_node("current"))
        {
            const std::string name = Attribute(current, "name");
            // An empty name does not overwrite the one already held.
            if (!name.empty())
            {
                mCurrentProjectName = name;
                ShowCurrent();
            }
            const std::optional<std::string> flag = xml_tools::OptionalAttribute(current, "set-as-changed");
            // Only the exact text "0" counts as unchanged; "1", an empty value or any other text
            // counts as changed, so a doubtful flag leads to a save question rather than to lost
            // edits.
            const bool changed = !(flag && *flag == "0");
            // A missing flag counts as changed, and is written out as such.
            SetProjectChanged(changed);
        }
        return true;
    }
    catch (const std::exception&)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot parse project_info.xml file. File is corrupted.");
        return false;
    }
}

// Keeps the order of the file and gives an empty list when there is no readable one. Entries
// lacking a name or a date are left out.
std::vector<ProjectEntry> ProjectManager::ReadProjectList()
{
    std::vector<ProjectEntry> entries;
    xml_tools::Document document;
    std::string buffer;
    const xml_tools::Node* root = ReadInfo(GetProjectInfoPath(), document, buffer);
    if (root == nullptr)
        return entries;
    for (const xml_tools::Node* project = root->first_node("project"); project != nullptr;
         project = project->next_sibling("project"))
    {
        ProjectEntry entry{Attribute(project, "name"), Attribute(project, "date")};
        if (!entry.name.empty() && !entry.date.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Builds the whole file anew: the projects come from the argument, the current project and its
// flag from the members. Entries that are not passed in are gone afterwards, so callers read the
// list, alter it and hand all of it back.
bool ProjectManager::WriteProjectInfo(const std::vector<ProjectEntry>& entries)
{
    xml_tools::Document document;
    xml_tools::Node* root = xml_tools::CreateDocument(&document);
    for (const ProjectEntry& entry : entries)
    {
        xml_tools::Node* project = xml_tools::AppendNode(document, "project", root);
        xml_tools::AppendAttribute(document, project, "name", entry.name);
        xml_tools::AppendAttribute(document, project, "date", entry.date);
    }
    xml_tools::Node* current = xml_tools::AppendNode(document, "current", root);
    xml_tools::AppendAttribute(document, current, "name", mCurrentProjectName);
    xml_tools::AppendAttribute(document, current, "set-as-changed", mIsChanged ? "1" : "0");
    std::error_code error;
    fs::create_directories(GetProjectsFolder(), error);
    return PrintInto(GetProjectInfoPath(), document);
}

// Rewrites the list so that it holds the current project, keeping the order of the others. With
// A=100 and B=200, B current and the time 300, stamping gives A=100 and B=300; without stamping B
// keeps 200.
void ProjectManager::UpdateProjectList(bool stampCurrent)
{
    std::vector<ProjectEntry> entries;
    bool found = false;
    {
        // The entries own their strings, so the parsed document can end with this block, before
        // the file is written again.
        xml_tools::Document document;
        std::string buffer;
        const xml_tools::Node* root = ReadInfo(GetProjectInfoPath(), document, buffer);
        for (const xml_tools::Node* project = root ? root->first_node("project") : nullptr; project != nullptr;
             project = project->next_sibling("project"))
        {
            ProjectEntry entry{Attribute(project, "name"), Attribute(project, "date")};
            // Stamping comes before the test for an empty date, so a current project listed
            // without a date gets one and is kept.
            if (entry.name == mCurrentProjectName)
            {
                found = true;
                if (stampCurrent)
                    entry.date = Now();
            }
            if (!entry.name.empty() && !entry.date.empty())
                entries.push_back(std::move(entry));
        }
    }
    // A current project that is not listed yet goes last and is dated now, even when no stamp was
    // asked for.
    if (!found)
        entries.push_back({mCurrentProjectName, Now()});
    WriteProjectInfo(entries);
}

// The folder decides which projects exist, and the list file only decides their order. Although it
// reads, this method can also write: it creates a missing folder and adds unlisted archives to the
// list file.
std::vector<std::string> ProjectManager::GetProjectNames()
{
    std::vector<std::string> names;
    const fs::path folder = GetProjectsFolder();
    CLog* log = CLog::GetInstance();
    std::error_code error;
    if (!fs::exists(folder, error))
    {
        log->Log("internal", CLog::kWarning, "Project folder does not exist, a new one will be created : ",
                 folder.string());
        fs::create_directory(folder, error);
        return names;
    }
    // Construction and increment both report through the error code, so an unreadable folder ends
    // the loop instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string file = it->path().filename().string();
        // The 6 is the length of ".vplst": "Live.vplst" has 10 characters and leaves "Live". The
        // comparison is exact, so a file ending in ".VPLST" is not listed.
        if (it->path().extension() == kExtension)
            names.push_back(file.substr(0, file.size() - 6));
    }
    // After a failed scan the names may be incomplete, so they are returned unsorted and the list
    // file is left alone.
    if (error)
    {
        log->Log("internal", CLog::kError, "Failed to find/create project directory: ", error.message());
        return names;
    }
    std::vector<ProjectEntry> entries = ReadProjectList();
    // The names before this index are already in list order. With [C, A, B] on disk and A, X, B
    // listed, A is swapped to the front giving [A, C, B], X has no archive and is skipped, and B
    // is swapped to second place giving [A, B, C]. Unlisted names such as C end up behind the
    // listed ones.
    size_t placed = 0;
    for (const ProjectEntry& entry : entries)
    {
        if (placed == names.size())
            break;
        const auto at = std::find(names.begin() + static_cast<std::ptrdiff_t>(placed), names.end(), entry.name);
        if (at != names.end())
            std::iter_swap(names.begin() + static_cast<std::ptrdiff_t>(placed++), at);
    }
    bool appended = false;
    // Fixes the number of entries that came from the file, so names appended in the loop are not
    // searched again. The end iterator is made anew on each pass because push_back can invalidate
    // it.
    const size_t listed = entries.size();
    for (const std::string& name : names)
    {
        const auto end = entries.begin() + static_cast<std::ptrdiff_t>(listed);
        if (std::none_of(entries.begin(), end, [&](const ProjectEntry& e) { return e.name == name; }))
        {
            entries.push_back({name, ""});
            appended = true;
        }
    }
    if (appended)
        WriteProjectInfo(entries);
    return names;
}

// The form of the name is checked first, so a malformed one is refused without scanning the
// folder. On success error is empty; otherwise it holds the message built with word.
bool ProjectManager::ValidateProjectName(const std::string& name, const std::string& word, std::string& error)
{
    error.clear();
    const int32_t code = PresetBrowser::ValidateName(name);
    if (code != PresetBrowser::NameValidation::kValid)
    {
        error = PresetBrowser::GetNameValidationError(word, code);
        return false;
    }
    // Names that differ only in case count as taken: "live" is refused when "Live" exists, since
    // some file systems would treat the two archives as one file.
    const std::string lower = Lower(name);
    for (const std::string& other : GetProjectNames())
        if (Lower(other) == lower)
        {
            error = PresetBrowser::GetNameValidationError(word, PresetBrowser::NameValidation::kAlreadyExists);
            return false;
        }
    return true;
}

// Answers from the list file, not from mCurrentProjectName, so the two can differ until the list
// is written. An unreadable file, no "current" node or no name all give an empty string.
std::string ProjectManager::GetSavedCurrentProjectName()
{
    try
    {
        xml_tools::Document document;
        std::string buffer;
        const xml_tools::Node* root = ReadInfo(GetProjectInfoPath(), document, buffer);
        const xml_tools::Node* current = root ? root->first_node("current") : nullptr;
        return current ? Attribute(current, "name") : std::string();
    }
    catch (const std::exception&)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot parse project_info.xml file. File is corupted.");
        return {};
    }
}

// Looks the date up in the list file on each call; a current project that is not listed, or has no
// date, gives an empty string.
std::string ProjectManager::GetCurrentProjectDate()
{
    for (const ProjectEntry& entry : ReadProjectList())
        if (entry.name == mCurrentProjectName)
            return entry.date;
    return {};
}

void ProjectManager::SetProjectChanged(bool changed)
{
    // Setting the same value again costs no file access and no refresh of the view.
    if (changed == mIsChanged)
        return;
    // The member is set before the file is touched, so the flag holds in memory even when the list
    // file cannot be read or written.
    mIsChanged = changed;
    try
    {
        xml_tools::Document document;
        std::string buffer;
        xml_tools::Node* root = ReadInfo(GetProjectInfoPath(), document, buffer);
        // Only the flag is changed in the parsed document, which leaves the project entries as
        // they are. Without a readable list file nothing is written here.
        if (root != nullptr)
        {
            const char* flag = changed ? "1" : "0";
            if (xml_tools::Node* current = root->first_node("current"))
            {
                // The old attribute is removed before the new one is appended; otherwise the node
                // would carry two, and a reader that takes the first would still see the old
                // value.
                if (xml_tools::Attribute* old = current->first_attribute("set-as-changed"))
                    current->remove_attribute(old);
                xml_tools::AppendAttribute(document, current, "set-as-changed", flag);
            }
            else
            {
                // A list without a "current" node gets one with the name as well, since
                // ReadProjectInfo takes both from it.
                xml_tools::Node* added = xml_tools::AppendNode(document, "current", root);
                xml_tools::AppendAttribute(document, added, "name", mCurrentProjectName);
                xml_tools::AppendAttribute(document, added, "set-as-changed", flag);
            }
            if (!PrintInto(GetProjectInfoPath(), document))
                CLog::GetInstance()->Log("internal", CLog::kError, "Cannot write project_info.xml file.");
        }
    }
    catch (const std::exception&)
    {
        CLog::GetInstance()->Log("internal", CLog::kError, "Cannot parse project_info.xml file. File is corupted.");
    }
    // Runs whatever became of the file, so the view follows the flag in memory.
    ShowCurrent();
}
}
