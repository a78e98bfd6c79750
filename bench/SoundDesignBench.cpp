// Validation of a pack of 1,000 preset files as the sound design manager runs it: archive
// version, record, guideline and the spell check of every comment (one comment in ten has a
// misspelt word, whose suggestions are the costly part: about 30-50 ms for each distinct word).
// Then the same pack through the sound design core: its database, its task thread and the
// message thread's lock for every lookup, against the files alone.
#include "basictools/Resources.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/Preset/PresetTypes.h"
#include "vezivarozedora/src/sounddesign/PresetFileValidator.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::SoundDesignManager;
namespace fs = std::filesystem;

constexpr int kPresetCount = 1000;
constexpr const char* kPack = "Velvet Dawn";

constexpr std::array<const char*, 5> kComments = {
    "A warm pad with slow wavetable sweeps and a soft attack.",
    "Punchy bass for modern productions, use the mod wheel for more bite.",
    "Detuned lead with a long delay tail: great for melodies in the 80s style.",
    "Evolving atmosphere that reacts to velocity and aftertouch.",
    "Bright keys with a short decay and a touch of chorus.",
};
// Typing errors as designers make them: 25 distinct ones, each in four presets of the pack.
constexpr std::array<const char*, 25> kTypos = {
    "swepes", "atack",    "chrous",  "melodie",   "evloving",   "atmosphre", "velocty", "aftertuch", "brigth",
    "detunde", "sweeeps", "modualtion", "pda",     "resonnance", "harmonis",  "disortion", "ryhthmic", "arpegio",
    "glidding", "shimering", "warmt", "sofly",    "ambiant",    "tekstures", "wobbel",
};

class PresetPack
{
public:
    PresetPack()
        : mFolder(fs::temp_directory_path() / ("sd-bench-" + std::to_string(getpid())))
    {
        const fs::path bank = mFolder / "Solvane V3" / "Factory" / kPack;
        fs::create_directories(bank);
        for (int i = 0; i < kPresetCount; ++i)
        {
            PresetData record;
            PresetDataId& id = record.mId;
            id.mName = "Preset " + std::to_string(i);
            id.mPack = kPack;
            id.mInstrumentId = 6;
            id.mSoundDesigner = "Driftglass Studio";
            id.mIsFactory = true;
            id.mComment = kComments[static_cast<std::size_t>(i) % kComments.size()];
            if (i % 10 == 0)
                id.mComment = std::string("A slow pad with ") + kTypos[static_cast<std::size_t>(i / 10) % kTypos.size()] +
                              " and a soft attack.";
            id.mType = "Pad";
            id.mSubtype = "Evolving Pad";
            id.mCharacteristics = {{"Styles", {"Warm"}}};
            id.mVariantIndex = 0;
            record.mValues["SYNTH_MODE"] = 0.0f;
            for (int p = 0; p < 200; ++p)
                record.mValues["PARAM_" + std::to_string(p)] = static_cast<float>(p) / 200.0f;
            const std::string path = (bank / id.mName).string();
            PresetData::WritePresetFile(path, record);
            mFiles.push_back(path);
        }
    }
    ~PresetPack()
    {
        std::error_code error;
        fs::remove_all(mFolder, error);
    }
    const std::vector<std::string>& Files() const { return mFiles; }
    std::string Root() const { return mFolder.string(); }

private:
    fs::path mFolder;
    std::vector<std::string> mFiles;
};

std::unique_ptr<SpellChecker> MakeChecker()
{
    const std::string resources = SOLVANE_RESOURCES_DIR "/";
    return SpellChecker::Create(resources + SpellChecker::kAffixResource, resources + SpellChecker::kWordListResource,
                                resources + SpellChecker::kExtraWordListResource);
}

// Each iteration starts with a new checker (no suggestion kept from an earlier run); making
// it, which loads the dictionary, is not timed.
void Validate(benchmark::State& state, bool spell)
{
    static const PresetPack pack;
    if (spell && !MakeChecker())
    {
        state.SkipWithError("no dictionary below " SOLVANE_RESOURCES_DIR);
        return;
    }
    AcceptedNames names;
    std::istringstream list("[SoundDesigners]\nDriftglass Studio\n");
    std::string error;
    names.Read(list, error);
    std::size_t findings = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<SpellChecker> checker = spell ? MakeChecker() : nullptr;
        PresetFileValidator validator(PresetBrowser::PresetTypes::InstrumentTypes(),
                                      PresetBrowser::PresetTypes::InstrumentCharacteristicTypes(), checker.get(), {},
                                      names);
        PresetValidator errors("/presets");
        PresetValidator warnings("/presets");
        state.ResumeTiming();
        const std::vector<std::string>& files = pack.Files();
        for (std::size_t i = 0; i < files.size(); ++i)
            validator.Validate(files[i], kPack, static_cast<int32_t>(i), errors, warnings);
        findings = errors.Count() + warnings.Count();
        benchmark::DoNotOptimize(findings);
        state.PauseTiming();
        checker.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = kPresetCount;
    state.counters["findings"] = static_cast<double>(findings);
}

class BenchPresetManager : public Preset::IPresetManager
{
};

// The core's validation of the pack: its database is made once (not timed), each iteration
// gets a new core (its checker made from the resources, not timed) and runs the task to its end.
// The core always makes its checker when the dictionary is found: it compares with the
// spell-checked run of the files alone.
void ValidateThroughCore(benchmark::State& state)
{
    static const PresetPack pack;
    MessageThread::Ref thread;
    CSingleton<Velmora::Resources>::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
    BenchPresetManager manager;
    MessageThread& messages = *MessageThread::GetInstance();
    messages.CallAndWait([&] {
        manager.SetRelativeFolder(pack.Root());
        auto browser = std::make_unique<PresetBrowser::PresetBrowserController>(
            pack.Root() + "/db.db3", std::vector<std::string>{"Solvane"}, &manager);
        PresetBrowser::PresetBrowserController& controller = *browser;
        manager.SetBrowserController(std::move(browser));
        controller.InitFilterControllers(false);
    });
    std::size_t findings = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<SoundDesigner> core;
        messages.CallAndWait([&] {
            core = std::make_unique<SoundDesigner>(&manager, 6);
            core->LoadPack(kPack);
        });
        if (core->GetSpellChecker() == nullptr)
        {
            state.SkipWithError("no dictionary below " SOLVANE_RESOURCES_DIR);
            break;
        }
        state.ResumeTiming();
        messages.CallAndWait([&] { core->RunTask([&] { core->ValidatePack(); }); });
        while (core->taskState.load() != Finished)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.PauseTiming();
        findings = core->GetErrors().Count() + core->GetWarnings().Count();
        messages.CallAndWait([&] { core.reset(); });
        state.ResumeTiming();
    }
    messages.CallAndWait([&] { manager.SetBrowserController(nullptr); });
    state.counters["presets"] = kPresetCount;
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_CoreValidatesPackWithSpellCheck(benchmark::State& state)
{
    ValidateThroughCore(state);
}

void BM_ValidatePackWithSpellCheck(benchmark::State& state)
{
    Validate(state, true);
}
void BM_ValidatePackWithoutSpellCheck(benchmark::State& state)
{
    Validate(state, false);
}
}

BENCHMARK(BM_ValidatePackWithSpellCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ValidatePackWithoutSpellCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CoreValidatesPackWithSpellCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
