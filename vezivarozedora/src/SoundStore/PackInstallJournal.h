#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundStore
{
// What one pack installation creates in the user's folders, written to a file before each file
// or folder is created, so that a failed installation takes it all back and one whose process
// was killed is taken back when the store next starts. Only entries the installation created
// are listed: whatever was there before belongs to the user and is never touched.
//
// The file stays locked (flock) while its installation runs; a journal nobody holds is left by
// an installation that never finished. Entries name the folder they lie in by a word and a
// plain relative path, so a journal can only ever remove files below those folders.
class PackInstallJournal
{
public:
    struct Root
    {
        std::string mWord;
        std::filesystem::path mFolder;
    };

    PackInstallJournal() = default;
    // An installation that neither committed nor rolled back is rolled back.
    ~PackInstallJournal();
    PackInstallJournal(const PackInstallJournal&) = delete;
    PackInstallJournal& operator=(const PackInstallJournal&) = delete;

    // Creates and locks the journal file (which must not exist). False, with the reason, when
    // it cannot: the installation must then not start.
    bool Begin(const std::filesystem::path& file, std::vector<Root> roots, std::string& error);
    // Lists the path before the caller creates it. False (nothing may be created there) when
    // the path lies below none of the roots or the journal cannot be written.
    bool WillCreate(const std::filesystem::path& path);
    // The installation is complete: its entries stay, the journal goes.
    void Commit();
    // Removes what was listed, newest first (folders only once empty), then the journal.
    void RollBack();
    bool IsOpen() const { return mFd >= 0; }

    // Takes back the installations that journals in the folder left unfinished (journals that no
    // running installation holds). Entries of a root not given stay in their journal for a later
    // sweep that knows that root; a journal is removed once nothing of it is left.
    static void Sweep(const std::filesystem::path& folder, const std::vector<Root>& roots);
    // Whether a file name is one of a journal ("<name>.install").
    static bool IsJournalName(const std::string& name);
    static constexpr const char* kExtension = ".install";

private:
    // Removes a file or an empty folder the journal listed; anything else is left alone.
    static void RemoveCreated(const std::filesystem::path& path);
    void Close();

    int mFd = -1;
    std::filesystem::path mFile;
    std::vector<Root> mRoots;
    std::vector<std::filesystem::path> mCreated;
};
}
