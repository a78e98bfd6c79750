// The sound design checks on arbitrary bytes: the archive version read from the file's first
// line, then, when the bytes read as a preset record, every guideline check on it (names,
// packs, comments, characteristics, variations), the spell-check tokeniser on its texts and
// the instrument rule sets: on the record as read, as a preset of each instrument that has
// rules, and with its values replaced by NaN, infinities and numbers far beyond every menu
// (values a file cannot hold but a record in memory can). Findings are normal; a crash, a
// leak or undefined behaviour is not.
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/CheckPresetGuideline.h"
#include "vezivarozedora/src/sounddesign/InstrumentRuleSets.h"
#include "vezivarozedora/src/sounddesign/PresetValidator.h"
#include "vezivarozedora/src/SpellCheck/SpellChecker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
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

namespace Ids = RuleInstruments;
constexpr uint32_t kRuleInstruments[] = {Ids::kPellora,   Ids::kOrvanth,   Ids::kDuskell,   Ids::kSolvane,
                                         Ids::kTarnwell,  Ids::kQuenby,    Ids::kLissara,   Ids::kVexholm,
                                         Ids::kDravella,  Ids::kChromalux, Ids::kFerrowind, Ids::kGlasmere,
                                         Ids::kEbonine,   Ids::kStrandel,  Ids::kWendrax,   Ids::kAmbrel,
                                         Ids::kTonarium};

bool HasRules(uint32_t instrument)
{
    for (const uint32_t id : kRuleInstruments)
    {
        if (id == instrument)
            return true;
    }
    return false;
}

// The rules add values and change them, never remove one; they record only rule findings
// (kind 10) and Dravella's selector findings (31, 32); instruments without rules get none.
void RunRules(PresetData record, bool changed)
{
    PresetValidator errors("/presets");
    PresetValidator warnings("/presets");
    const PresetData before = record;
    errors.RunInstrumentRules(warnings, record, 0, changed);
    for (const auto& [name, value] : before.mValues)
    {
        if (!record.mValues.contains(name))
            std::abort();
    }
    if (!HasRules(record.mId.mInstrumentId) && (!errors.IsEmpty() || !warnings.IsEmpty()))
        std::abort();
    for (const PresetValidator* list : {&errors, &warnings})
    {
        for (const auto& [kind, results] : list->GetResults())
        {
            if (kind != 10 && kind != 31 && kind != 32)
                std::abort();
        }
    }
}

void RunEveryRuleSet(const PresetData& record)
{
    RunRules(record, false);
    PresetData as = record;
    for (const uint32_t id : kRuleInstruments)
    {
        as.mId.mInstrumentId = id;
        RunRules(as, false);
        RunRules(as, true);
    }
}

constexpr float kSpecials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 1e30f, -1e30f,
                               std::numeric_limits<float>::max(), 0.5f, 0.0f};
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

    RunEveryRuleSet(record);
    std::size_t i = size;
    for (auto& [name, value] : record.mValues)
        value = kSpecials[i++ % std::size(kSpecials)];
    RunEveryRuleSet(record);
    return 0;
}
