#pragma once

// Presets for the preset widgets' tests: a generated corpus of 200 presets with one two-part
// preset layered from two of them, made by the presetdb tool and scanned once per process; a
// parameter wrapper with one value per child; a preset manager with an undo history that
// records the loading flag.
#include "FakeUndoSystem.h"
#include "common/TempDir.h"

#include "vezivarozedora/src/Preset/IPresetParamWrapper.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace SolvaneTest
{
// The layered preset's instrument: the preset library host's.
inline constexpr uint32_t kLayerInstrument = Velmora::VeziVarozedOra::Preset::InstrumentTable::kLibraryInstrumentId;

inline int RunPresetDb(const std::string& arguments)
{
    const std::string command =
        std::string("\"") + SOLVANE_BINARY_DIR + "/tools/presetdb/presetdb\" " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

inline std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

// Four banks of 50 (factory and user in turn) and the user presets "Layered", "Layered B" and
// "Layered C" in bank "Layers", each made of a factory preset of bank 000 (part 1) and a user
// preset of bank 001 (part 2): "Preset 00000" and "Preset 00051" for "Layered", then the next ones.
struct Corpus
{
    SolvaneTest::TempDir temp;
    std::string root = (temp.Path() / "presets").string();
    std::string product = root + "/Solvane V3";
    bool ready = false;

    Corpus()
    {
        std::filesystem::create_directories(product + "/User/Layers");
        ready = RunPresetDb("corpus " + Quote(root) + " 200") == 0;
        const char* names[] = {"Layered", "Layered B", "Layered C"};
        for (int i = 0; i < 3 && ready; ++i)
            ready = RunPresetDb("layer " + Quote(product + "/User/Layers/" + names[i]) + " " + Quote(names[i]) + " " +
                                Quote(product + "/Factory/Bank 000/Preset 0000" + std::to_string(i)) + " " +
                                Quote(product + "/User/Bank 001/Preset 0005" + std::to_string(i + 1))) == 0;
    }
    static Corpus& Get()
    {
        static Corpus corpus;
        return corpus;
    }
};

// One live value per child ("Tune" of each part's children), and the calls made.
class VoiceWrapper : public Velmora::VeziVarozedOra::Preset::IPresetParamWrapper
{
public:
    explicit VoiceWrapper(Velmora::VeziVarozedOra::Preset::IPresetManager* manager) : mManager(manager) {}
    void ApplyParamValue(Velmora::VeziVarozedOra::PresetData&, uint32_t id) override { mApplied.push_back(id); }
    void StoreParamValue(Velmora::VeziVarozedOra::PresetData& record, uint32_t) override
    {
        record.mValues["Tune"] = 0.25f;
    }
    std::string GetParamDisplayName(uint32_t) override { return "Tune"; }
    std::string GetParamName(uint32_t) override { return "Tune"; }
    int32_t GetParamChildIndex(uint32_t id) override { return static_cast<int32_t>(id); }
    std::vector<uint32_t> GetParamIds(uint32_t) override { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; }
    std::vector<uint32_t> mApplied;

protected:
    Velmora::VeziVarozedOra::Preset::IPresetManager* GetManager() const override { return mManager; }

private:
    Velmora::VeziVarozedOra::Preset::IPresetManager* mManager;
};

class WidgetManager : public UndoPresetManager
{
public:
    void SetPresetLoading(bool on, uint32_t part) override
    {
        mLoadingCalls.push_back((on ? "on " : "off ") + std::to_string(part));
        mLoadingFlag = on;
    }
    bool IsPresetLoading() override { return mLoadingFlag; }
    using IPresetManager::mCurrentPreset;
    std::vector<std::string> mLoadingCalls;
    bool mLoadingFlag = false;
};
}
