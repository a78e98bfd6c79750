#pragma once

#include <istream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The names the preset guideline accepts: sound designers, the sound libraries that serve as
// packs of instrument 26 and the packs of instrument 22. They are data, read from the
// resource "sounddesign/accepted_names.txt": section lines "[SoundDesigners]",
// "[LibraryNames]" and "[PackNames]", then one name a line; blank lines and lines starting
// with "#" are skipped. The two pack sets grow with the packs validated during the process.
class AcceptedNames
{
public:
    static constexpr const char* kResourceName = "sounddesign/accepted_names.txt";

    AcceptedNames() = default;

    // Reads the list; false with the reason for a line outside any section or an unknown
    // section (what was read before stays).
    bool Read(std::istream& stream, std::string& error);
    bool ReadFile(const std::string& path, std::string& error);

    // The process-wide list, read from the resources on first use; empty (and logged) when
    // the resource is missing or damaged.
    static AcceptedNames& Instance();

    bool HasSoundDesigner(const std::string& name) const;
    // The pack tests of instruments 26 and 22: the given packs join the built-in set for good,
    // then the pack is looked up.
    bool AcceptLibraryPack(const std::string& pack, const std::vector<std::string>& added);
    bool AcceptPackName(const std::string& pack, const std::vector<std::string>& added);

    std::size_t CountSoundDesigners() const;
    std::size_t CountLibraryNames() const;
    std::size_t CountPackNames() const;

private:
    bool AcceptInto(std::set<std::string>& names, const std::string& pack, const std::vector<std::string>& added);

    mutable std::mutex mMutex;
    std::set<std::string> mSoundDesigners;
    std::set<std::string> mLibraryNames;
    std::set<std::string> mPackNames;
};
}
