// The plug-in's preset manager beside its loads: the store's hidden and icon-less instruments, the
// session's usage records, the sound-design marker, a single library preset turned multi-part by
// an edit, display names, and a refused record that leaves the slots playing.
#include "ControllerTestRig.h"

#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Preset/PresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace SolvaneTest;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::WrapperLib::BaseController;
using Velmora::WrapperLib::PresetManager;
namespace Preset = Velmora::VeziVarozedOra::Preset;

namespace
{
// Dereferences the controller's pointer unchecked, so the tests call it only after
// ASSERT_TRUE(rig.Ready()).
PresetManager& Presets(ControllerRig& rig)
{
    return *rig.Controller().GetPlugInPresetManager();
}
}

TEST(PresetManager, StoreInstrumentsHiddenOrShownWithoutIcon)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    struct Case
    {
        uint32_t mId;
        bool mHidden;
        bool mIconless;
    };
    // The two answers are independent: 172 and 431 are hidden but not reported icon-less, 155 is
    // icon-less yet still shown, and 6 is neither. A change that derives one answer from the other
    // fails here.
    for (const Case& c : {Case{172, true, false}, Case{431, true, false}, Case{155, false, true}, Case{6, false, false}})
    {
        EXPECT_EQ(Presets(rig).IsStoreInstrumentHidden(c.mId), c.mHidden) << c.mId;
        EXPECT_EQ(Presets(rig).IsStoreInstrumentIconless(c.mId), c.mIconless) << c.mId;
    }
}

TEST(PresetManager, UsageRecordsKeepTheirKindsAndTheSessionEndsWithItsDateAndWholeSeconds)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    PresetManager& presets = Presets(rig);
    // The manager may already hold records when the test starts, so the checks below count from
    // this size instead of from zero.
    const std::size_t before = presets.GetUsageRecords().size();
    presets.AddUsageKey("browser", "opened", 0);
    presets.AddUsageText("browser", "filter", "Bass", 1);
    presets.AddUsageTable("browser", "tags", {{"Dark", "2"}}, 3);
    // 90.7 s after the manager was made.
    presets.FinishUsageRecords(presets.GetStartTicks() + 907'000'000);

    const auto& records = presets.GetUsageRecords();
    // Three records are added by hand and two by FinishUsageRecords, first the date and then the
    // duration; the indices below rely on that order.
    ASSERT_EQ(records.size(), before + 5);
    EXPECT_EQ(records[before].mKind, 0);
    EXPECT_EQ(records[before + 1].mKind, 1);
    EXPECT_EQ(records[before + 1].mText, "Bass");
    EXPECT_EQ(records[before + 2].mKind, 2);
    EXPECT_EQ(records[before + 2].mTable.at("Dark"), "2");
    EXPECT_EQ(records[before + 2].mFlag, 3);
    EXPECT_EQ(records[before + 3].mKey, "Date");
    EXPECT_FALSE(records[before + 3].mText.empty());
    EXPECT_EQ(records[before + 3].mText.find('\n'), std::string::npos);
    EXPECT_EQ(records[before + 4].mGroup, "session_data");
    EXPECT_EQ(records[before + 4].mKey, "duration_s");
    // 907,000,000 ticks stand for 90.7 s, ten million ticks to the second, and the fraction is cut
    // off instead of rounded: 90, not 91.
    EXPECT_EQ(records[before + 4].mText, "90");
}

TEST(PresetManager, TheSoundDesignMarkerIsReadBackAtTheNextStart)
{
    TempDir data;
    // No developer folder: nothing is written.
    EXPECT_FALSE(PresetManager::WriteSoundDesignMarker(data.Path().string(), true));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "Velmora"));

    std::filesystem::create_directories(data.Path() / "Velmora");
    // Going on, off, on makes the second and third writes replace an existing marker. Writing
    // false does not take the mode away: mSoundDesignMode stays true and mSoundDesignOption
    // follows the value.
    for (const bool on : {true, false, true})
    {
        ASSERT_TRUE(PresetManager::WriteSoundDesignMarker(data.Path().string(), on));
        const Preset::DeveloperModes modes = Preset::ReadDeveloperModes(data.Path().string());
        EXPECT_TRUE(modes.mSoundDesignMode);
        EXPECT_EQ(modes.mSoundDesignOption, on);
    }
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "Velmora" / "sounddesignmode.txt.tmp"));
}

TEST(PresetManager, AnEditMakesASingleLibraryPresetMultiPart)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    PresetManager& presets = Presets(rig);
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    struct Case
    {
        const char* mName;
        uint32_t mInstrument;
        int32_t mMode;
        uint32_t mParam;
        int32_t mModeAfter;
    };
    // In these cases an edit turns mode 0 into 1 when the preset's instrument is not this one (60,
    // not 6) and the parameter belongs to slot 0. Id 1000003 is a part's parameter, so the last
    // case stays at mode 0 even with instrument 60.
    const Case cases[] = {
        {"library single, slot-0 parameter", 60, 0, tune, 1},
        {"this instrument", 6, 0, tune, 0},
        {"library, already multi-part", 60, 1, tune, 1},
        {"library single, a part's parameter", 60, 0, 1000000 + 3, 0},
    };
    for (const Case& c : cases)
    {
        rig.OnMessageThread([&] {
            // A reference into the manager, not a copy: NotifyPartPresetChanged works on the ids
            // written here, and the mode it sets is read back through it. Both fields are set anew
            // for each case, because the case before may have changed the mode.
            PresetData& current = presets.GetCurrentPreset();
            current.mId.mInstrumentId = c.mInstrument;
            current.mId.mMode = c.mMode;
            presets.NotifyPartPresetChanged(c.mParam, 0, -1);
            EXPECT_EQ(current.mId.mMode, c.mModeAfter) << c.mName;
            EXPECT_TRUE(presets.IsCurrentPresetModified()) << c.mName;
        });
    }
}

// The part the editor shows is the part the macros edit; the whole preset ends a mapping under
// way, a part keeps it.
TEST(PresetManager, TheSelectedPartIsTheMacrosPartAndTheWholePresetEndsAMapping)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    PresetManager& presets = Presets(rig);
    Velmora::WrapperLib::ParamMappingMgr* mappings = rig.Controller().GetParamMappingMgr();
    ASSERT_NE(mappings, nullptr);
    rig.OnMessageThread([&] {
        mappings->SetMappingInProgress(true);
        ASSERT_TRUE(mappings->IsMappingInProgress());
        presets.SetSelectedPart(2);
        EXPECT_EQ(presets.GetSelectedPart(), 2u);
        EXPECT_EQ(mappings->GetEditedPartSeen(), 2u);
        EXPECT_TRUE(mappings->IsMappingInProgress());
        // Part 0 stands for the whole preset. The mapping begun above has lived through the choice
        // of part 2, so it is this call that ends it.
        presets.SetSelectedPart(0);
        EXPECT_EQ(mappings->GetEditedPartSeen(), 0u);
        EXPECT_FALSE(mappings->IsMappingInProgress());
    });
}

TEST(PresetManager, ADisplayNameLeadsToItsParameter)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    EXPECT_EQ(Presets(rig).GetParamNameFromDisplayName("Master Tune"), "TUNE_GENERAL");
    // An unknown display name gives an empty text, so a caller has to check for that before using
    // the result as a parameter name.
    EXPECT_EQ(Presets(rig).GetParamNameFromDisplayName("No Such Knob"), "");
}

TEST(PresetManager, ARefusedRecordLeavesTheSlotsPlayingAndTheLoadEnded)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.OnMessageThread([&] {
        rig.Controller().CreatePresetBrowserController((rig.Folder() / "db.db3").string(), {"Solvane"}, false);
    });
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    const float before = rig.Value(tune);
    PresetData nameless;
    // The stored value lies about 0.4 or more from the present one on either branch (0.3 gives
    // 0.9, 0.7 gives 0.1), so a value applied in spite of the refusal would show in the exact
    // comparison below.
    nameless.mValues["TUNE_GENERAL"] = before < 0.5f ? 0.9f : 0.1f;
    // Starts as true so that the false checked below can come only from Load.
    bool loaded = true;
    rig.OnMessageThread([&] { loaded = Presets(rig).Load(nameless, 0); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(rig.Value(tune), before);
    EXPECT_FALSE(rig.Controller().IsPresetLoading());
    for (uint32_t slot = 0; slot < BaseController::kSlotCount; ++slot)
        EXPECT_EQ(rig.Controller().GetSlot(slot).mFadeState.load(), BaseController::kFadePlaying) << slot;

    // The slots were given back: the next load goes through.
    PresetData named = nameless;
    // The same values with a name and a pack are accepted, so it was the missing identity that had
    // the first record refused.
    named.mId.mName = "Named";
    named.mId.mPack = "Tests";
    rig.OnMessageThread([&] { loaded = Presets(rig).Load(named, 0); });
    EXPECT_TRUE(loaded);
    EXPECT_NEAR(rig.Value(tune), nameless.mValues["TUNE_GENERAL"], 1e-4f);
}

// The preset database is prepared from the instrument's own table when the editor's document
// cannot be read: a damaged editor file costs the editor, not the browser.
TEST(PresetManager, AnUnreadableGuiDocumentStillPreparesTheDatabase)
{
    // The texts are, in turn, cut off inside an element, not XML, empty, and well formed but with
    // another root element; each must leave the browser controller in place.
    for (const char* text : {"<?xml version=\"1.0\"?>\n<rootnode><database instruments=\"Solvane\"", "not xml at all",
                             "", "<?xml version=\"1.0\"?>\n<other/>\n"})
    {
        SCOPED_TRACE(text);
        ControllerRig rig(std::vector<std::pair<std::string, std::string>>{{"Solvane V3_gui.xml", text}});
        ASSERT_TRUE(rig.Ready());
        EXPECT_NE(Presets(rig).FindBrowserController(), nullptr);
        EXPECT_EQ(rig.Controller().GetBrowserInstrumentIds(),
                  std::vector<int32_t>{static_cast<int32_t>(Preset::InstrumentTable::kOwnInstrumentId)});
    }
}
