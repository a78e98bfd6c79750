/*
 * Fills three name sets from sectioned text and answers exact, case-sensitive lookups against
 * them. Instance loads the shared object once through ReadFile and Read, and logs a failure
 * instead of passing it on. The two pack tests go through AcceptInto, which inserts before it
 * looks up, so one call can widen the answers of later ones. A single mutex guards the three sets.
 */
#include "vezivarozedora/src/sounddesign/AcceptedNames.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"

#include <fstream>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
namespace
{
// Strips a trailing "\r" too, which getline can leave on lines with Windows endings. Spaces inside
// a name stay and count in the lookups.
std::string TrimLine(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}
}

bool AcceptedNames::Read(std::istream& stream, std::string& error)
{
    std::lock_guard lock(mMutex);
    std::set<std::string>* section = nullptr;
    std::string line;
    int lineNumber = 0;
    while (std::getline(stream, line))
    {
        ++lineNumber;
        const std::string text = TrimLine(line);
        if (text.empty() || text[0] == '#')
            continue;
        // The empty-line test above makes front() and back() valid here. A name wrapped in square
        // brackets would be taken for a section header.
        if (text.front() == '[' && text.back() == ']')
        {
            if (text == "[SoundDesigners]")
                section = &mSoundDesigners;
            else if (text == "[LibraryNames]")
                section = &mLibraryNames;
            else if (text == "[PackNames]")
                section = &mPackNames;
            else
            {
                error = "line " + std::to_string(lineNumber) + ": unknown section " + text;
                return false;
            }
            continue;
        }
        if (section == nullptr)
        {
            error = "line " + std::to_string(lineNumber) + ": a name before any section";
            return false;
        }
        section->insert(text);
    }
    return true;
}

bool AcceptedNames::ReadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file.is_open())
    {
        error = "cannot open " + path;
        return false;
    }
    return Read(file, error);
}

AcceptedNames& AcceptedNames::Instance()
{
    static AcceptedNames names;
    // A function-local static, so the load runs once even when several threads make the first call
    // together. After a parse failure the names read before the bad line stay in use.
    static const bool loaded = [] {
        std::string folder;
        std::string error;
        if (!CSingleton<Resources>::GetInstance()->FindFile(kResourceName, folder, true))
            error = "not found";
        else
            names.ReadFile(folder + kResourceName, error);
        if (!error.empty())
            CLog::GetInstance()->Log("Preset Guideline", CLog::kError, "Accepted names list ", kResourceName, ": ",
                                     error);
        return error.empty();
    }();
    (void)loaded;
    return names;
}

bool AcceptedNames::HasSoundDesigner(const std::string& name) const
{
    std::lock_guard lock(mMutex);
    return mSoundDesigners.count(name) != 0;
}

// Insertion and lookup share one lock, so a pack contained in added is accepted by the same call.
// The mutex is not recursive: a caller must not hold it already.
bool AcceptedNames::AcceptInto(std::set<std::string>& names, const std::string& pack, const std::vector<std::string>& added)
{
    std::lock_guard lock(mMutex);
    names.insert(added.begin(), added.end());
    return names.count(pack) != 0;
}

bool AcceptedNames::AcceptLibraryPack(const std::string& pack, const std::vector<std::string>& added)
{
    return AcceptInto(mLibraryNames, pack, added);
}

bool AcceptedNames::AcceptPackName(const std::string& pack, const std::vector<std::string>& added)
{
    return AcceptInto(mPackNames, pack, added);
}

std::size_t AcceptedNames::CountSoundDesigners() const
{
    std::lock_guard lock(mMutex);
    return mSoundDesigners.size();
}

std::size_t AcceptedNames::CountLibraryNames() const
{
    std::lock_guard lock(mMutex);
    return mLibraryNames.size();
}

std::size_t AcceptedNames::CountPackNames() const
{
    std::lock_guard lock(mMutex);
    return mPackNames.size();
}
}
