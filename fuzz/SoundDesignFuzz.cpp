// The sound design checks on arbitrary bytes: the archive version read from the file's first
// line, then, when the bytes read as a preset record, every guideline check on it (names,
// packs, comments, characteristics, variations) and the spell-check tokeniser on its texts.
// Findings are normal; a crash, a leak or undefined behaviour is not.
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/CheckPresetGuideline.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/sounddesign/SpellChecker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;

// The version is read from a file: an in-memory file of this process, which leaves nothing
// behind however the fuzzer ends.
int ScratchFile()
{
    static const int fd = memfd_create("sd-fuzz", 0);
    return fd;
}

std::string ScratchPath()
{
    return "/proc/self/fd/" + std::to_string(ScratchFile());
}

void SplitEveryToken(const std::string& text)
{
    std::istringstream in(text);
    std::string token;
    std::vector<std::string> words;
    while (in >> token)
    {
        SplitSpellWords(token, words);
        if (words.empty() || words.size() > 2)
            std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (ScratchFile() < 0 || ftruncate(ScratchFile(), 0) != 0 ||
        pwrite(ScratchFile(), data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    const std::optional<int32_t> version = errors.ReadArchiveVersion(ScratchPath(), 0);
    if (version && *version < 0)
        std::abort();
    SplitEveryToken(bytes);

    PresetData record;
    try
    {
        std::istringstream in(bytes);
        PresetData::LoadFromStream(record, in);
        record.NormalizeAfterLoad();
    }
    catch (const std::exception&)
    {
        return 0;
    }
    for (uint32_t part = 0; part < 4; ++part)
        record.CheckVariation(part);
    static AcceptedNames names;
    bool changed = false;
    CheckPresetGuideline(errors, warnings, record, PresetBrowser::PresetTypes::InstrumentTypes(),
                         PresetBrowser::PresetTypes::InstrumentCharacteristicTypes(), {record.mId.mPack, "Pack"}, 0,
                         changed, names);
    SplitEveryToken(record.mId.mComment);
    SplitEveryToken(record.mId.mName);
    return 0;
}
