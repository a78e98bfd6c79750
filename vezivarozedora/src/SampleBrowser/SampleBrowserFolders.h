#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// What the sample browser decides about the samples folder, without any widget: which banks
// and samples a list shows, where a sample path belongs, the free names of imports, which
// paths may be deleted and where a step across banks lands. The folders are read on every
// call; nothing is cached. Paths are joined with "/". Message thread only.
class SampleBrowserFolders
{
public:
    static constexpr const char* kFactory = "Factory";
    static constexpr const char* kUser = "User";
    // The longest sample path the browser writes into a parameter.
    static constexpr std::size_t kMaxPathBytes = 256;

    // Where a sample parameter's value lies. mPlaced false: the value names no place and the
    // browser keeps showing what it showed (an empty value without default sample).
    struct Location
    {
        bool mPlaced = false;
        std::string mTop;
        std::string mBank;
        std::string mName;
    };

    // A step's landing: the bank index of the bank list and the row of its sample list.
    struct StepTarget
    {
        int mBank = -1;
        int mRow = -1;
    };

    SampleBrowserFolders(std::string root, std::string subFolder, std::string defaultBank, std::string defaultSample,
                         std::string defaultUserBank);

    // "*" removed, lower-cased, split on ";" without empty pieces: "*.wav;*.AIF" gives .wav, .aif.
    static std::set<std::string> ParseExtensions(const std::string& wildcard);
    // Split on ",", each piece trimmed of blanks, empty pieces dropped.
    static std::set<std::string> ParseIgnoredBanks(const std::string& text);
    // A regular file (links to one included) whose lower-cased extension is accepted.
    static bool IsAcceptedFile(const std::filesystem::path& path, const std::set<std::string>& extensions);

    // "Factory" or "User", then "/" and the sub-folder when there is one.
    std::string Top(bool factory) const;
    bool IsFactoryTop(const std::string& top) const { return top == Top(true); }
    // root/top and root/top/bank.
    std::filesystem::path TopFolder(bool factory) const;
    std::filesystem::path BankFolder(const std::string& top, const std::string& bank) const;

    // The bank folders of the factory top in byte order, ignored names left out; none when the
    // top does not exist. Reading errors end the listing with what was read.
    std::vector<std::string> ListFactoryBanks(const std::set<std::string>& ignored) const;
    // The user top and the default user bank are made when missing; the default user bank
    // comes first, the others in byte order. Throws std::filesystem::filesystem_error when the
    // folders cannot be made or read.
    std::vector<std::string> ListUserBanks(const std::set<std::string>& ignored) const;
    // The accepted files directly in folder as full paths with "/", in byte order. Reading
    // errors end the listing with what was read.
    static std::vector<std::string> ListSamples(const std::filesystem::path& folder,
                                                const std::set<std::string>& extensions);

    // The bank and display name of a parameter value: a file of a factory or user bank, else
    // the default factory bank (a value outside the folder keeps its own name).
    Location Locate(const std::string& value) const;

    // target, else target(1), target(2)...: the first that does not exist.
    static std::filesystem::path FreeFolderPath(const std::filesystem::path& target);
    // folder/name, else the stem with (1), (2)... before the extension.
    static std::filesystem::path FreeFilePath(const std::filesystem::path& folder, const std::string& fileName);

    // Copies the accepted files directly in source into a new user bank named after it (with
    // "(n)" when taken) and returns that bank's name; none (with error) when source is not a
    // folder or the bank cannot be made. Failed copies go to failures, the others still copy.
    std::optional<std::string> ImportFolder(const std::filesystem::path& source, const std::set<std::string>& extensions,
                                            std::string& error, std::vector<std::string>& failures) const;
    // Copies the file into root/top/bank (made when missing) under a free name and returns the
    // new path with "/"; none (with error) when it cannot.
    std::optional<std::string> ImportSample(const std::filesystem::path& source, const std::string& top,
                                            const std::string& bank, std::string& error) const;

    // Whether path is a sample file directly in a user bank (or a factory bank when factory is
    // allowed), checked on the resolved folders; links are refused.
    bool MayDeleteSample(const std::filesystem::path& path, bool allowFactory) const;
    // Whether path is a bank folder directly below the user top, not a link.
    bool MayDeleteBank(const std::filesystem::path& path) const;

    // Where a step of delta from row `row` of bank `bank` (-1: none) lands among bankCount
    // banks. moveTo(i) makes bank i the shown one and gives its row count. Before the first
    // row the previous non-empty bank's last row, past the last one the next non-empty bank's
    // first row (the same bank wraps to its row after `row`). None when every bank is empty.
    static std::optional<StepTarget> Step(int bankCount, int bank, int rowCount, int row, int delta,
                                          const std::function<int(int)>& moveTo);

    const std::string& GetRoot() const { return mRoot; }
    const std::string& GetSubFolder() const { return mSubFolder; }
    const std::string& GetDefaultBank() const { return mDefaultBank; }
    const std::string& GetDefaultSample() const { return mDefaultSample; }
    const std::string& GetDefaultUserBank() const { return mDefaultUserBank; }

private:
    // A bank name that names a folder directly in its top.
    static bool IsPlainName(const std::string& name);
    bool IsDirectlyIn(const std::filesystem::path& folder, const std::filesystem::path& top) const;

    std::string mRoot;
    std::string mSubFolder;
    std::string mDefaultBank;
    std::string mDefaultSample;
    std::string mDefaultUserBank;
};
}
