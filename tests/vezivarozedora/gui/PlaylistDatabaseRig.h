#pragma once

// The playlist views' tests: a real preset database in a temporary folder with its browser and
// playlist controllers over preferences kept in memory, every entry the playlists load recorded.
#include "common/TempDir.h"
#include "vezivarozedora/PresetBrowserRig.h"

#include "basictools/Resources.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PlaylistController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SolvaneTest
{
// A preset of bank "Bank" by "Ann", its "Tune" at 0.5.
inline Velmora::VeziVarozedOra::PresetData PlaylistRecord(const std::string& name)
{
    Velmora::VeziVarozedOra::PresetData record;
    record.mId.mName = name;
    record.mId.mPack = "Bank";
    record.mId.mInstrumentId = 6;
    record.mId.mType = "Bass";
    record.mId.mSoundDesigner = "Ann";
    record.mValues["Tune"] = 0.5f;
    return record;
}

class PlaylistDatabaseTest : public testing::Test
{
protected:
    using PlaylistController = Velmora::VeziVarozedOra::PresetBrowser::PlaylistController;

    // The controllers over a fresh database, and the images and colours of a fresh editor.
    void OpenPlaylists()
    {
        using namespace Velmora::VeziVarozedOra::PresetBrowser;
        Velmora::VeziVarozedOra::VColour::DestroyInstance();
        Velmora::VeziVarozedOra::VelmoraImageManager::DestroyInstance();
        Velmora::Resources::GetInstance()->AddNewResourcesPath(SOLVANE_RESOURCES_DIR);
        std::filesystem::create_directories(mData);
        mModel = std::make_unique<PresetBrowserModel>(mDb);
        auto owned = std::make_unique<PresetBrowserController>(mDb, std::vector<std::string>{"Solvane"}, &mManager);
        mController = owned.get();
        mManager.SetBrowserController(std::move(owned));
        mController->SetPlaylistController(std::make_unique<PlaylistController>(mDb, &mManager, mController, mData));
        Playlists().SetLoader([this](const PlaylistController::LiveEntry& entry) {
            mLoads.push_back(entry.mPresetPath);
            return true;
        });
    }

    PlaylistController& Playlists() { return mController->GetPlaylistController(); }

    // Songs of these names with that many entries named "<song> <n>", from 1.
    void AddSongs(const std::vector<std::pair<std::string, int>>& songs)
    {
        for (const auto& [name, count] : songs)
        {
            const auto index = static_cast<int32_t>(Playlists().GetPlaylists().size());
            ASSERT_TRUE(Playlists().CreatePlaylist(name, index, false)) << name;
            std::vector<Velmora::VeziVarozedOra::PresetData> records;
            for (int n = 1; n <= count; ++n)
                records.push_back(PlaylistRecord(name + " " + std::to_string(n)));
            Playlists().AddPresetsToPlaylist(records, index, -1);
        }
    }

    TempDir mTemp;
    std::string mDb = (mTemp / "db.db3").string();
    std::string mData = (mTemp / "data").string();
    std::unique_ptr<Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserModel> mModel;
    PrefsManager mManager;
    Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController* mController = nullptr;
    std::vector<std::string> mLoads;
};
}
