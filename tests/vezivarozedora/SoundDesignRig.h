#pragma once

// A presets root with its database, a browser over it and the sound design core, all made and
// used on the message thread, with an export folder beside the presets and a way to run the
// core's methods as the window's tasks.
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/PresetBundle.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include "PresetBrowserRig.h"
#include "common/FileBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace SolvaneTest
{
using Status = std::pair<std::string, int32_t>;
using Velmora::VeziVarozedOra::FileToExport;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Velmora::VeziVarozedOra::SoundDesignManager::Finished;
using Velmora::VeziVarozedOra::SoundDesignManager::Idle;
namespace sdfs = std::filesystem;

// Text preferences kept in memory; each preset's samples come from a table by preset name.
class ExportManager : public TextPrefsManager
{
public:
    std::map<std::string, std::vector<FileToExport>> mSamples;
    // Run once, the next time the export folder is read (an export's opening steps).
    std::function<void()> mOnExportFolderRead;
    bool GetStoredText(const std::string& key, std::string& value) override
    {
        if (key == "SoundDesign_export_folder_path" && mOnExportFolderRead)
            std::exchange(mOnExportFolderRead, nullptr)();
        return TextPrefsManager::GetStoredText(key, value);
    }
    void CollectSamplesForExport(PresetData& record, std::vector<FileToExport>& files, bool) override
    {
        const auto found = mSamples.find(record.mId.mName);
        if (found != mSamples.end())
            files.insert(files.end(), found->second.begin(), found->second.end());
    }
};

// Runs a hook before each lookup of a preset's file, by lookup number.
class LookupHookBrowser : public Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController
{
public:
    using Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController::PresetBrowserController;
    std::function<void(int)> mBeforeLookup;
    int mLookups = 0;
    std::string FindPresetFilePath(const PresetDataId& id, bool sameOrigin) override
    {
        if (mBeforeLookup)
            mBeforeLookup(mLookups);
        ++mLookups;
        return Velmora::VeziVarozedOra::PresetBrowser::PresetBrowserController::FindPresetFilePath(id, sameOrigin);
    }
};

struct ExportRig
{
    Velmora::VeziVarozedOra::MessageThread::Ref thread;
    BrowserRig files;
    ExportManager manager;
    LookupHookBrowser* browser = nullptr;
    std::unique_ptr<Velmora::VeziVarozedOra::SoundDesignManager::SoundDesigner> core;
    std::string out = (files.temp.Path() / "exports").string();

    ExportRig()
    {
        sdfs::create_directories(out);
        manager.mTexts["SoundDesign_export_folder_path"] = out;
    }
    ~ExportRig()
    {
        Run([this] {
            core.reset();
            manager.SetBrowserController(nullptr);
        });
    }
    static void Run(const std::function<void()>& fn) { Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn); }

    // A preset of the pack, changed by edit before it is written.
    std::string Add(const std::string& pack, const std::string& name, const std::function<void(PresetData&)>& edit = {})
    {
        const std::string path = files.Preset("User", pack, name, "A preset.");
        if (edit)
        {
            PresetData record;
            EXPECT_TRUE(PresetData::ReadPresetFile(path, record, 0));
            edit(record);
            EXPECT_TRUE(PresetData::WritePresetFile(path, record));
        }
        return path;
    }

    void Open(const std::string& pack)
    {
        Run([this, pack] {
            manager.SetRelativeFolder(files.root);
            auto owned = std::make_unique<LookupHookBrowser>(files.db, std::vector<std::string>{"Solvane"}, &manager);
            owned->SetResourcesFolder(files.root + "/resources");
            browser = owned.get();
            manager.SetBrowserController(std::move(owned));
            browser->InitFilterControllers(false);
            core = std::make_unique<Velmora::VeziVarozedOra::SoundDesignManager::SoundDesigner>(&manager, 6);
            core->LoadPack(pack);
        });
    }

    // Runs the method as the window does: a task, then the bottom bar's reset.
    Status Task(const std::function<void(Velmora::VeziVarozedOra::SoundDesignManager::SoundDesigner&)>& method)
    {
        Run([&] {
            Velmora::VeziVarozedOra::SoundDesignManager::SoundDesigner* running = core.get();
            running->RunTask([running, method] { method(*running); });
        });
        for (int i = 0; i < 12000 && core->taskState.load() != Finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(core->taskState.load(), Finished);
        Run([this] { core->taskState.store(Idle); });
        return core->GetStatus();
    }

    // Reloads the pack (after edits the library changed) and reads each preset back from disk.
    std::map<std::string, PresetData> PackOnDisk(const std::string& pack)
    {
        std::map<std::string, PresetData> records;
        const sdfs::path folder = sdfs::path(files.root) / "Solvane V3" / "User" / pack;
        if (!sdfs::exists(folder))
            return records;
        for (const auto& entry : sdfs::directory_iterator(folder))
        {
            PresetData record;
            EXPECT_TRUE(PresetData::ReadPresetFile(entry.path().string(), record, PresetData::kNormalize)) << entry.path();
            records[entry.path().filename().string()] = record;
        }
        return records;
    }

    std::string Read(const std::string& name) const { return ReadBytes(sdfs::path(out) / name); }
};

}
