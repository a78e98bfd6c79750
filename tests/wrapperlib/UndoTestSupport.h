#pragma once

#include "FakeParamManager.h"
#include "wrapperlib/src/Controller/IPresetUndoTarget.h"
#include "wrapperlib/src/Controller/IUndoMacroQueries.h"
#include "wrapperlib/src/Controller/UndoRecorder.h"
#include "wrapperlib/src/Controller/UndoRecordingGate.h"
#include "wrapperlib/src/Controller/UndoSystem.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
// The preset layer as the undo history sees it: records are a name (and part names) with a
// size; loads are logged as "name" or "name/part".
class FakePresetTarget : public IPresetUndoTarget
{
public:
    struct FakeRecord : Record
    {
        std::string mName;
        std::vector<std::string> mPartNames;
        std::size_t mBytes = 1000;

        std::string GetPresetName(int part) const override
        {
            if (part == 0)
                return mName;
            const auto index = static_cast<std::size_t>(part - 1);
            return index < mPartNames.size() ? mPartNames[index] : std::string();
        }
        std::size_t GetMemorySize() const override { return mBytes; }
    };

    bool HasBrowserController() const override { return mBrowser; }
    std::unique_ptr<Record> SnapshotCurrentPreset() override { return MakeRecord(mCurrent); }
    std::unique_ptr<Record> CopyCurrentRecord() override { return MakeRecord(mCurrent); }
    bool IsCurrentPresetModified() const override { return mModified; }
    std::string GetCurrentPlaylistPath() const override { return mPlaylistPath; }

    bool LoadRecord(const Record& record, int part) override
    {
        if (mUnfinishedLoads > 0)
        {
            --mUnfinishedLoads;
            return false;
        }
        const auto& fake = static_cast<const FakeRecord&>(record);
        mLoads.push_back(part == 0 ? fake.mName : fake.mName + "/" + std::to_string(part));
        mCurrent = fake.mName;
        mModified = false;
        return true;
    }

    void LoadPlaylistEntry(const std::string& path) override
    {
        mPlaylistLoads.push_back(path);
        mPlaylistPath = path;
    }

    void MarkCurrentPresetModified() override { mModified = true; }

    // What a preset load does to the current preset (the parameters are the test's business).
    void Become(const std::string& name, const std::string& playlistPath = {})
    {
        mCurrent = name;
        mPlaylistPath = playlistPath;
        mModified = false;
    }

    bool mBrowser = true;
    std::string mCurrent = "Init";
    std::vector<std::string> mPartNames{"Lead", "Pad"};
    bool mModified = false;
    std::string mPlaylistPath;
    std::size_t mRecordBytes = 1000;
    int mUnfinishedLoads = 0; // loads that answer "not finished" before the next one completes
    std::vector<std::string> mLoads;
    std::vector<std::string> mPlaylistLoads;

private:
    std::unique_ptr<Record> MakeRecord(const std::string& name) const
    {
        auto record = std::make_unique<FakeRecord>();
        record->mName = name;
        record->mPartNames = mPartNames;
        record->mBytes = mRecordBytes;
        return record;
    }
};

class FakeMacroQueries : public IUndoMacroQueries
{
public:
    bool IsMappedToNonMappable(uint32_t id) const override { return mDestinations.count(id) != 0; }
    bool FindMappingFamily(uint32_t id, uint32_t& destination) const override
    {
        const auto it = mDestinations.find(id);
        if (it == mDestinations.end())
            return false;
        destination = it->second;
        return true;
    }
    std::map<uint32_t, uint32_t> mDestinations; // macro -> its non-mappable destination
};

// A controller's undo side on a fake parameter manager, with a hand-driven clock and a queue
// of posted continuations.
struct UndoRig
{
    static constexpr uint32_t kEditor = ChangeSource::kFirstListener;
    static constexpr int64_t kMs = 1'000'000;

    int64_t mNow = 100'000 * kMs; // well past any guard
    std::deque<std::function<void()>> mPosted;
    FakeParamManager mParams;
    UndoSystem mUndo{[this] { return mNow; }, [this](std::function<void()> f) { mPosted.push_back(std::move(f)); }};
    UndoRecordingGate mGate{mUndo, mParams};
    UndoRecorder mRecorder{mUndo, mGate, mParams};
    FakePresetTarget mPresets;

    UndoRig()
    {
        mParams.mUndoRecorder = &mRecorder;
        mParams.mUndoSystem = &mUndo;
        mRecorder.SetPresetTarget(&mPresets);
    }

    void Advance(int64_t ms) { mNow += ms * kMs; }

    // An edit without a gesture, as a widget's click or an engine value makes it.
    void Edit(uint32_t id, float value, uint32_t source = kEditor)
    {
        mParams.performEdit(source, id, ParamValue::FromFloat(value));
    }

    // A widget's drag: one gesture, one edit per value, stepMs apart.
    void Drag(uint32_t id, const std::vector<float>& values, int64_t stepMs = 10, uint32_t source = kEditor)
    {
        mParams.BeginEdit(source, id);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                Advance(stepMs);
            Edit(id, values[i], source);
        }
        mParams.EndEdit(source, id);
    }

    // A preset load as the preset manager runs it: snapshot, values applied without undo, the
    // new preset current, one recorded change.
    void LoadPreset(const std::string& name, const std::map<uint32_t, float>& values, int part = 0,
                    const std::string& playlistPath = {})
    {
        mRecorder.TakeParamSnapshot(part);
        for (const auto& [id, value] : values)
            mParams.performEdit(ChangeSource::kPreset, id, ParamValue::FromFloat(value));
        mPresets.Become(name, playlistPath);
        mRecorder.PushPresetUndo();
    }

    // Runs posted continuations until none is left; their count.
    int RunPosted()
    {
        int runs = 0;
        while (!mPosted.empty())
        {
            auto next = std::move(mPosted.front());
            mPosted.pop_front();
            next();
            ++runs;
        }
        return runs;
    }

    // The values performed on a parameter by undo and redo (source 2).
    std::vector<float> SystemPerforms(uint32_t id) const
    {
        std::vector<float> values;
        for (const auto& call : mParams.Performs())
        {
            if (call.source == ChangeSource::kSystem && call.id == id)
                values.push_back(call.value);
        }
        return values;
    }
};
}
