#include "vezivarozedora/src/SampleBrowser/SampleBrowserFolders.h"

#include "basictools/StringSplit.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace Velmora::VeziVarozedOra
{
namespace fs = std::filesystem;

namespace
{
std::string FoldersLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A path as log texts show it: in double quotes, "&" before a double quote or "&" inside.
std::string FoldersQuoted(const fs::path& path)
{
    std::string text = "\"";
    for (const char c : path.string())
    {
        if (c == '"' || c == '&')
            text += '&';
        text += c;
    }
    return text + "\"";
}

// The folder names directly in folder, without the ignored ones, in byte order.
std::vector<std::string> FoldersList(const fs::path& folder, const std::set<std::string>& ignored, bool throwing)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
    {
        if (throwing)
            throw fs::filesystem_error("cannot list", folder, error);
        return names;
    }
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        std::error_code kind;
        if (!it->is_directory(kind))
            continue;
        std::string name = it->path().filename().string();
        if (ignored.count(name) == 0)
            names.push_back(std::move(name));
    }
    if (error && throwing)
        throw fs::filesystem_error("cannot list", folder, error);
    std::sort(names.begin(), names.end());
    return names;
}
}

SampleBrowserFolders::SampleBrowserFolders(std::string root, std::string subFolder, std::string defaultBank,
                                           std::string defaultSample, std::string defaultUserBank)
    : mRoot(std::move(root)), mSubFolder(std::move(subFolder)), mDefaultBank(std::move(defaultBank)),
      mDefaultSample(std::move(defaultSample)), mDefaultUserBank(std::move(defaultUserBank))
{
    while (mRoot.size() > 1 && mRoot.back() == '/')
        mRoot.pop_back();
}

std::set<std::string> SampleBrowserFolders::ParseExtensions(const std::string& wildcard)
{
    std::string text;
    for (const char c : wildcard)
        if (c != '*')
            text += c;
    std::set<std::string> extensions;
    for (std::string& piece : StringSplit::Split(FoldersLower(text), ';', StringSplit::kSkipEmpty))
        extensions.insert(std::move(piece));
    return extensions;
}

std::set<std::string> SampleBrowserFolders::ParseIgnoredBanks(const std::string& text)
{
    std::set<std::string> names;
    for (std::string& piece : StringSplit::Split(text, ',', StringSplit::kTrim | StringSplit::kSkipEmpty))
        names.insert(std::move(piece));
    return names;
}

bool SampleBrowserFolders::IsAcceptedFile(const fs::path& path, const std::set<std::string>& extensions)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    const std::string extension = FoldersLower(path.extension().string());
    return !extension.empty() && extensions.count(extension) != 0;
}

std::string SampleBrowserFolders::Top(bool factory) const
{
    std::string top = factory ? kFactory : kUser;
    if (!mSubFolder.empty())
        top += "/" + mSubFolder;
    return top;
}

fs::path SampleBrowserFolders::TopFolder(bool factory) const
{
    return fs::path(mRoot + "/" + Top(factory));
}

fs::path SampleBrowserFolders::BankFolder(const std::string& top, const std::string& bank) const
{
    return fs::path(mRoot + "/" + top + "/" + bank);
}

std::vector<std::string> SampleBrowserFolders::ListFactoryBanks(const std::set<std::string>& ignored) const
{
    return FoldersList(TopFolder(true), ignored, false);
}

std::vector<std::string> SampleBrowserFolders::ListUserBanks(const std::set<std::string>& ignored) const
{
    const fs::path top = TopFolder(false);
    fs::create_directories(top);
    if (!mDefaultUserBank.empty())
        fs::create_directories(top / mDefaultUserBank);
    std::vector<std::string> names = FoldersList(top, ignored, true);
    const auto found = std::find(names.begin(), names.end(), mDefaultUserBank);
    if (found != names.end())
        std::rotate(names.begin(), found, found + 1);
    return names;
}

std::vector<std::string> SampleBrowserFolders::ListSamples(const fs::path& folder,
                                                           const std::set<std::string>& extensions)
{
    std::vector<std::string> paths;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return paths;
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
            break;
        if (IsAcceptedFile(it->path(), extensions))
            paths.push_back(it->path().generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

SampleBrowserFolders::Location SampleBrowserFolders::Locate(const std::string& value) const
{
    Location location;
    if (value.empty())
    {
        if (!mDefaultSample.empty())
        {
            location.mPlaced = true;
            location.mTop = Top(true);
            location.mBank = mDefaultBank;
        }
        location.mName = mDefaultSample;
        return location;
    }
    location.mPlaced = true;
    // The value lies below the root when its first characters name the root's folder and a
    // separator follows them.
    bool below = false;
    if (value.size() > mRoot.size() && value[mRoot.size()] == '/')
    {
        std::error_code error;
        below = fs::equivalent(fs::path(value.substr(0, mRoot.size())), fs::path(mRoot), error) && !error;
    }
    if (below)
    {
        const fs::path rel = fs::path(value.substr(mRoot.size() + 1)).lexically_normal();
        std::vector<std::string> parts;
        for (const fs::path& part : rel)
            parts.push_back(part.string());
        location.mName = rel.stem().string();
        const std::size_t depth = mSubFolder.empty() ? 3 : 4;
        if (parts.size() == depth && (mSubFolder.empty() || parts[1] == mSubFolder) &&
            (parts[0] == kFactory || parts[0] == kUser))
        {
            location.mTop = Top(parts[0] == kFactory);
            location.mBank = parts[depth - 2];
            return location;
        }
    }
    else
        location.mName = fs::path(value).stem().string();
    location.mTop = Top(true);
    location.mBank = mDefaultBank;
    return location;
}

fs::path SampleBrowserFolders::FreeFolderPath(const fs::path& target)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(target, error)))
        return target;
    for (int n = 1;; ++n)
    {
        fs::path candidate = target;
        candidate += "(" + std::to_string(n) + ")";
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

fs::path SampleBrowserFolders::FreeFilePath(const fs::path& folder, const std::string& fileName)
{
    std::error_code error;
    fs::path target = folder / fileName;
    if (!fs::exists(fs::symlink_status(target, error)))
        return target;
    const fs::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    for (int n = 1;; ++n)
    {
        target = folder / (stem + "(" + std::to_string(n) + ")" + extension);
        if (!fs::exists(fs::symlink_status(target, error)))
            return target;
    }
}

bool SampleBrowserFolders::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool SampleBrowserFolders::IsDirectlyIn(const fs::path& folder, const fs::path& top) const
{
    std::error_code error;
    if (!IsPlainName(folder.filename().string()) || fs::is_symlink(folder, error))
        return false;
    return fs::equivalent(folder.parent_path(), top, error) && !error;
}

std::optional<std::string> SampleBrowserFolders::ImportFolder(const fs::path& source,
                                                              const std::set<std::string>& extensions,
                                                              std::string& error,
                                                              std::vector<std::string>& failures) const
{
    std::error_code code;
    if (!fs::is_directory(source, code))
    {
        error = source.string() + " is not a valid folder path.";
        return std::nullopt;
    }
    // "Drums/" and "Drums/." name the folder Drums.
    const std::string name = fs::weakly_canonical(source, code).filename().string();
    if (code || !IsPlainName(name))
    {
        error = source.string() + " is not a valid folder path.";
        return std::nullopt;
    }
    const fs::path target = FreeFolderPath(TopFolder(false) / name);
    if (!fs::create_directories(target, code) && code)
    {
        error = "Cannot create directory " + FoldersQuoted(target) + ": " + code.message();
        return std::nullopt;
    }
    fs::directory_iterator it(source, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code))
    {
        if (!IsAcceptedFile(it->path(), extensions))
            continue;
        const fs::path to = target / it->path().filename();
        std::error_code copy;
        if (!fs::copy_file(it->path(), to, fs::copy_options::none, copy))
            failures.push_back("Cannot copy " + FoldersQuoted(it->path()) + " to " + FoldersQuoted(to) + ": " + copy.message());
    }
    return target.filename().string();
}

std::optional<std::string> SampleBrowserFolders::ImportSample(const fs::path& source, const std::string& top,
                                                              const std::string& bank, std::string& error) const
{
    if (!IsPlainName(bank) || (top != Top(true) && top != Top(false)))
    {
        error = "Cannot import into bank " + bank;
        return std::nullopt;
    }
    const fs::path folder = BankFolder(top, bank);
    std::error_code code;
    if (!fs::exists(folder, code))
        fs::create_directories(folder, code);
    if (code)
        error = "Cannot create directory " + FoldersQuoted(folder) + ": " + code.message();
    const fs::path target = FreeFilePath(folder, source.filename().string());
    code.clear();
    if (!fs::copy_file(source, target, fs::copy_options::none, code))
    {
        error = "Cannot copy file " + FoldersQuoted(source) + " to " + target.generic_string() + ": " + code.message();
        return std::nullopt;
    }
    return target.generic_string();
}

bool SampleBrowserFolders::MayDeleteSample(const fs::path& path, bool allowFactory) const
{
    std::error_code error;
    if (fs::is_symlink(path, error) || !fs::is_regular_file(path, error))
        return false;
    const fs::path bank = path.parent_path();
    return IsDirectlyIn(bank, TopFolder(false)) || (allowFactory && IsDirectlyIn(bank, TopFolder(true)));
}

bool SampleBrowserFolders::MayDeleteBank(const fs::path& path) const
{
    std::error_code error;
    return fs::is_directory(path, error) && IsDirectlyIn(path, TopFolder(false));
}

std::optional<SampleBrowserFolders::StepTarget> SampleBrowserFolders::Step(int bankCount, int bank, int rowCount,
                                                                          int row, int delta,
                                                                          const std::function<int(int)>& moveTo)
{
    const int target = row + delta;
    if (target >= 0 && target < rowCount)
        return StepTarget{bank, row < 0 ? 0 : target};
    if (bankCount <= 0)
        return std::nullopt;
    const bool back = target < 0;
    const auto next = [bankCount, back](int i) {
        if (i < 0)
            return 0;
        if (back)
            return i == 0 ? bankCount - 1 : i - 1;
        return i + 1 >= bankCount ? 0 : i + 1;
    };
    int moved = next(bank);
    int count = moveTo(moved);
    for (int further = 0; count <= 0; ++further)
    {
        if (further == bankCount)
            return std::nullopt;
        moved = next(moved);
        count = moveTo(moved);
    }
    if (back)
        return StepTarget{moved, count - 1};
    // Back in the bank the step left: the row after the one that was chosen, wrapping.
    if (moved == bank && row >= 0)
        return StepTarget{moved, (row + 1) % count};
    return StepTarget{moved, 0};
}
}
