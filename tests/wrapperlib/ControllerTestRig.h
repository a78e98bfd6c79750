#pragma once

// The plug-in object made in process from the instrument's own resources and engine, as the
// module makes it, with a host component handler that records what reaches the host. The
// resources are linked into a private folder, so the instance's data files stay there.

#include "common/TempDir.h"
#include "vezivarozedora/src/MessageThread.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/Resources.h"
#include "vst3/TestHostApplication.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace SolvaneTest
{
// The host's side of edits: every begin, perform and end in arrival order, with the thread that
// made the call.
class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        char mKind = 0; // 'b' begin, 'p' perform, 'e' end
        Steinberg::Vst::ParamID mId = 0;
        double mValue = 0.0;
        bool mOnMessageThread = false;
    };

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override { return Add('b', id, 0.0); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
    {
        return Add('p', id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override { return Add('e', id, 0.0); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRestarts.push_back(flags);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
    Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
        mRestarts.clear();
    }
    // The flags of every restartComponent, in arrival order.
    std::vector<Steinberg::int32> Restarts()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRestarts;
    }

private:
    Steinberg::tresult Add(char kind, Steinberg::Vst::ParamID id, double value)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The message thread, or a thread holding its lock (the rig's OnMessageThread).
        mCalls.push_back({kind, id, value, Velmora::VeziVarozedOra::MessageThread::HasAccess()});
        return Steinberg::kResultOk;
    }

    std::mutex mMutex;
    std::vector<Call> mCalls;
    std::vector<Steinberg::int32> mRestarts;
};

// The preset manager's one operation the edit path calls, counted.
class CountingPresetManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    void NotifyPartPresetChanged(uint32_t paramId, uint32_t slot, int32_t) override { mModified.push_back({paramId, slot}); }
    std::vector<std::pair<uint32_t, uint32_t>> mModified;
};

// A host context that answers only its application name.
using NamedHost = TestHostApplication;

// Opens the protected set-up steps that engine preloading calls on part slots.
class TestController : public Velmora::WrapperLib::BaseController
{
public:
    using BaseController::CreateAndAddAllParamActions;
    using BaseController::CreateAndAddAllParameters;
    using BaseController::AddEngineInputBuses;
    using BaseController::UpdateSlotTransferMap;

    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override
    {
        return mOwnPresets ? BaseController::GetPresetManager() : mPresets;
    }
    Velmora::VeziVarozedOra::Preset::IPresetManager* mPresets = nullptr;
    // The plug-in's own preset manager, as the module has it (the macros are then bound).
    bool mOwnPresets = false;
    // A browser with the sound store.
    bool WantsSoundStoreController() const override { return mSoundStore; }
    bool mSoundStore = false;

    // With mRecordEngineSends, every value handed on to the engine queue, in order.
    void SendInternalParamDataToProcessor(uint32_t paramId, const Velmora::WrapperLib::ParamValue& value) override
    {
        if (mRecordEngineSends)
            mEngineSends.emplace_back(paramId, value);
        BaseController::SendInternalParamDataToProcessor(paramId, value);
    }
    bool mRecordEngineSends = false;
    std::vector<std::pair<uint32_t, Velmora::WrapperLib::ParamValue>> mEngineSends;

    // A product that keeps a controller out of MIDI learn (-1: every controller is learnable).
    bool AcceptsMidiLearnFor(int32_t controller, int32_t channel) override
    {
        return controller != mUnlearnableController && BaseController::AcceptsMidiLearnFor(controller, channel);
    }
    int32_t mUnlearnableController = -1;

    // The preset manager's changes of the current preset, as a product's hook sees them.
    void OnPresetManagerNotification() override { ++mPresetNotifications; }
    int mPresetNotifications = 0;
};

class ControllerRig
{
public:
    // extraFiles: further files (name -> text) written into the resources folder for this rig.
    // ownPresets: the instance uses its own preset manager (see TestController).
    // hostContext: what initialize is given (none by default); soundStore: the browser is the
    // store's.
    explicit ControllerRig(const std::vector<std::pair<std::string, std::string>>& extraFiles = {},
                           bool ownPresets = false, Steinberg::FUnknown* hostContext = nullptr,
                           bool soundStore = false)
    {
        const std::filesystem::path& resources = Resources();
        // Again for every rig: a suite that made the process's resources object anew (to read
        // another program-data folder) took the path with the old one.
        Velmora::Resources::GetInstance()->AddNewResourcesPath(resources.string() + "/");
        for (const auto& [name, text] : extraFiles)
        {
            std::FILE* file = std::fopen((resources / name).c_str(), "w");
            if (file != nullptr)
            {
                std::fputs(text.c_str(), file);
                std::fclose(file);
            }
            mExtraFiles.push_back(resources / name);
        }
        mController = new TestController;
        mController->mOwnPresets = ownPresets;
        mController->mSoundStore = soundStore;
        mController->LoadInstrumentResources("Solvane V3");
        mInitResult = mController->initialize(hostContext);
        mController->setComponentHandler(&mHandler);
    }

    ~ControllerRig()
    {
        // Whatever was posted for the instance runs before it goes.
        Flush();
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
        // The next rig starts without this one's files and without what the instance wrote.
        std::error_code error;
        for (const auto& path : mExtraFiles)
            std::filesystem::remove(path, error);
        if (!mKeepData)
            std::filesystem::remove_all(DataFolder() / "tmp", error);
    }
    // The next rig finds what this one wrote (preferences, MIDI configuration).
    void KeepData() { mKeepData = true; }

    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    bool Ready() const { return mInitResult == Steinberg::kResultOk; }
    TestController& Controller() { return *mController; }
    RecordingComponentHandler& Handler() { return mHandler; }
    // The parent of the instance's resources folder (its bundle's "Contents").
    const std::filesystem::path& Folder() const { return Home().Path(); }
    // Where the instance writes: the process's user data folder (the suite's own XDG_DATA_HOME).
    static std::filesystem::path DataFolder() { return Velmora::Resources::GetInstance()->GetUserDataFolder(); }

    // Runs fn on the message thread, after every message posted before.
    void OnMessageThread(const std::function<void()>& fn)
    {
        Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
    }
    void Flush()
    {
        OnMessageThread([] {});
    }

    uint32_t Id(const std::string& name, uint32_t slot = 0) const { return mController->GetSlotParamId(slot, name); }
    float Value(uint32_t id) { return mController->GetParamValue(id); }

private:
    // One resources folder for the process: the description of an instrument is read once per
    // process and path (later instances take the one already read), so every rig reads it from
    // the same place.
    static TempDir& Home()
    {
        static TempDir home;
        return home;
    }
    static const std::filesystem::path& Resources()
    {
        static const std::filesystem::path resources = [] {
            namespace fs = std::filesystem;
            const fs::path folder = Home() / "resources";
            fs::create_directories(folder);
            const fs::path source = fs::path(SOLVANE_FIXTURES_DIR).parent_path().parent_path() / "resources";
            for (const char* name : {"Solvane V3.xml", "Solvane V3_actions.xml", "mapping.pref.xml"})
                fs::create_symlink(source / name, folder / name);
            fs::create_symlink(SOLVANE_PROCESSOR_LIBRARY, folder / "solvanevProcessor.so");
            Velmora::Resources::GetInstance()->AddNewResourcesPath(folder.string() + "/");
            return folder;
        }();
        return resources;
    }

    std::vector<std::filesystem::path> mExtraFiles;
    RecordingComponentHandler mHandler;
    TestController* mController = nullptr;
    Steinberg::tresult mInitResult = Steinberg::kResultFalse;
    bool mKeepData = false;
};
}
