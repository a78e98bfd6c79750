#pragma once

// An undo history for action tests: records transactions and pushed steps by name, runs a
// step's functions on Undo and Redo (busy meanwhile), and a preset manager that offers it.
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace SolvaneTest
{
class FakeUndoSystem : public Velmora::WrapperLib::IUndoSystem
{
public:
    struct Step
    {
        std::string mName;
        std::function<bool()> mRedo;
        std::function<bool()> mUndo;
    };

    void PushLambda(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        mLog.push_back("push " + name + (mEnabled ? "" : " (disabled)"));
        if (!mEnabled)
            return;
        mSteps.resize(static_cast<std::size_t>(mIndex));
        mSteps.push_back({name, std::move(redo), std::move(undo)});
        ++mIndex;
    }
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override
    {
        mEnabled = enabled;
        mLog.push_back(enabled ? "enable" : "disable");
    }
    int GetCurrentIndex() const override { return mIndex; }
    std::size_t GetHistorySize() const override { return mSteps.size(); }
    std::string GetTransactionName(int index) const override
    {
        return index == 0 ? "Initial State" : mSteps.at(static_cast<std::size_t>(index - 1)).mName;
    }
    void Undo() override
    {
        if (!CanUndo())
            return;
        mBusy = true;
        mSteps[static_cast<std::size_t>(--mIndex)].mUndo();
        mBusy = false;
    }
    bool CanUndo() const override { return mIndex > 0; }
    void Redo() override
    {
        if (!CanRedo())
            return;
        mBusy = true;
        mSteps[static_cast<std::size_t>(mIndex++)].mRedo();
        mBusy = false;
    }
    bool CanRedo() const override { return static_cast<std::size_t>(mIndex) < mSteps.size(); }
    bool IsBusy() const override { return mBusy; }
    void Clear() override
    {
        mSteps.clear();
        mIndex = 0;
    }
    void GoTo(int) override {}
    void BeginTransaction(const std::string& name, bool undoLastFirst) override
    {
        mLog.push_back("begin " + name + (undoLastFirst ? " (reverse)" : ""));
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mLog.push_back("end");
        mOpen = false;
    }
    void SetNextChangeName(const std::string&) override {}
    void OpenTransaction() override {}
    void TouchMergeWindow() override {}
    bool IsTransactionOpen() const override { return mOpen; }
    bool HasPendingChangeName() const override { return false; }
    bool WillStartNewTransaction() const override { return true; }
    void SetTransactionUndoOrder(bool) override {}
    void AddListener(Listener*) override {}
    void RemoveListener(Listener*) override {}

    std::vector<Step> mSteps;
    std::vector<std::string> mLog;
    int mIndex = 0;
    bool mEnabled = true;
    bool mBusy = false;
    bool mOpen = false;
};

class UndoPresetManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    Velmora::WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    FakeUndoSystem mUndo;
};
}
