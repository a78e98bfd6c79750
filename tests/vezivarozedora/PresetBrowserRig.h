#pragma once

// A presets root with a real db.db3 for the browser controller's tests: preset files written
// where the scan finds them, a manager that keeps preferences, and snapshots of every file and
// row to show that a refused operation changed nothing.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/PresetData.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/pathutils.h"

#include "RawSqlite.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
class PrefsManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    std::map<std::string, float> mStored;
    // The sound design marker file; its mode is on unless switched off in the menu.
    bool mSoundDesign = false;
    bool mSoundDesignSwitchedOff = false;

    void SetStoredValue(const std::string& name, float value, bool) override { mStored[name] = value; }
    bool GetStoredValue(const std::string& name, float& value) override
    {
        const auto found = mStored.find(name);
        if (found == mStored.end())
            return false;
        value = found->second;
        return true;
    }
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool GetSoundDesignOption() override { return mSoundDesign && !mSoundDesignSwitchedOff; }
    bool mNoCharacteristicSets = false;
    bool HasNoCharacteristicSets() const override { return mNoCharacteristicSets; }
    using IPresetManager::mCurrentPreset;
};

// Text preferences kept in memory, and the validator mode as a switch.
class TextPrefsManager : public PrefsManager
{
public:
    bool mValidator = false;
    std::map<std::string, std::string> mTexts;
    bool IsValidatorMode() override { return mValidator; }
    bool GetStoredText(const std::string& key, std::string& value) override
    {
        const auto found = mTexts.find(key);
        if (found == mTexts.end())
            return false;
        value = found->second;
        return true;
    }
    void SetStoredText(const std::string& key, const std::string& value, bool) override { mTexts[key] = value; }
};

struct BrowserRig
{
    TempDir temp;
    // The presets root sits one level down, so that the canary beside it is outside.
    std::string root = (temp.Path() / "presets").string();
    std::string db = root + "/db.db3";
    std::string canary = (temp.Path() / "canary").string();

    BrowserRig()
    {
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(canary);
        std::ofstream(canary + "/keep") << "outside the presets root";
    }

    std::unique_ptr<Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController>
    Make(Velmora::VeziVarozedOra::Preset::IPresetManager* manager = nullptr)
    {
        auto controller = std::make_unique<Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController>(
            db, std::vector<std::string>{"Solvane"}, manager);
        controller->SetResourcesFolder(root + "/resources");
        return controller;
    }

    // root/Solvane V3/<User|Factory>/bank/name, matching its place.
    std::string Preset(const std::string& origin, const std::string& bank, const std::string& name,
                       const std::string& comment = "first")
    {
        const std::filesystem::path file = std::filesystem::path(root) / "Solvane V3" / origin / bank / name;
        std::filesystem::create_directories(file.parent_path());
        Velmora::VeziVarozedOra::PresetData record;
        record.mId.mName = name;
        record.mId.mPack = bank;
        record.mId.mInstrumentId = 6;
        record.mId.mVariantIndex = 0;
        record.mId.mIsFactory = origin == "Factory";
        record.mId.mType = "Bass";
        record.mId.mSubtype = "Sub Bass";
        record.mId.mSoundDesigner = "Ann";
        record.mId.mComment = comment;
        record.mValues["Tune"] = 0.5f;
        EXPECT_TRUE(Velmora::VeziVarozedOra::PresetData::WritePresetFile(file.string(), record)) << file;
        return pathutils::ToUtf8Path(file.string(), true);
    }

    std::vector<std::string> Query(const std::string& sql) { return RawSqlite(db).Query(sql); }
    std::string One(const std::string& sql) { return RawSqlite(db).One(sql); }
    void Exec(const std::string& sql) { ASSERT_EQ(RawSqlite(db).Exec(sql), 0) << sql; }
    std::string Key(const std::string& name) { return One("SELECT key_id FROM Preset_Id WHERE name = '" + name + "'"); }

    // Every file below the temporary folder with its bytes, the database's own files left out.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path()))
        {
            const std::string path = entry.path().string();
            if (path.find("db.db3") != std::string::npos)
                continue;
            if (entry.is_directory())
                files[path + "/"] = "";
            else
            {
                std::ifstream in(path, std::ios::binary);
                files[path] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }
    std::vector<std::string> Rows()
    {
        return Query("SELECT pi.key_id, pi.name, pi.file_path, p.name, p.factory, pi.comment FROM Preset_Id pi JOIN "
                     "Packs p ON p.key_id = pi.pack ORDER BY pi.key_id");
    }
};
}
