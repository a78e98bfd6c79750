/*
 * Loads the fake engine with the same LoadProcessorLibrary call the host uses, then looks up one
 * extra function that hands back the control block. Tests write settings through that block before
 * making processors and read the logged calls from it afterwards. Ready() has to be checked first,
 * because the settings, the call log and the live count all dereference the block without a null
 * check.
 */
#pragma once

// The tests' fake engine library loaded through the engine host's own loader, with its control
// block: settings for the processors it makes next and every call they received.

#include "fake_engine/FakeEngineControl.h"
#include "wrapperlib/src/VelmoraProcessor/LoadProcessorLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SolvaneTest
{
class FakeEngineLibrary
{
public:
    explicit FakeEngineLibrary(const std::string& path = SOLVANE_FAKE_ENGINE)
    {
        mFactories = Velmora::WrapperLib::LoadProcessorLibrary(mLibrary, path);
        const auto control = mLibrary.GetFunction<FakeEngineControlFunction>(kFakeEngineControlName);
        mControl = control != nullptr ? control() : nullptr;
        if (mControl != nullptr)
        {
            // Both settings entries and the log are reset, so a test does not depend on what the
            // block held before.
            mControl->mSettings[0] = FakeEngineSettings{};
            mControl->mSettings[1] = FakeEngineSettings{};
            ClearCalls();
        }
    }

    ~FakeEngineLibrary()
    {
        // Factories go before the library holding their code.
        mFactories = {};
    }

    FakeEngineLibrary(const FakeEngineLibrary&) = delete;
    FakeEngineLibrary& operator=(const FakeEngineLibrary&) = delete;

    // Says nothing about PreFactory(), which can still be null when this is true.
    bool Ready() const { return mControl != nullptr && mFactories.mProcessorFactory != nullptr; }
    Velmora::Processor::IProcessorFactory* Factory() const { return mFactories.mProcessorFactory.get(); }
    Velmora::Processor::IProcessorFactory* PreFactory() const { return mFactories.mPreProcessorFactory.get(); }
    FakeEngineSettings& Settings(int which = 0) { return mControl->mSettings[which]; }
    int ProcessorsAlive() const { return mControl->mProcessorsAlive.load(); }

    void ClearCalls()
    {
        mControl->mCallCount = 0;
        mControl->mOverflow = false;
    }

    std::vector<FakeEngineCall> Calls() const
    {
        // Records a test failure but does not stop, so the calls that did fit are still returned.
        EXPECT_FALSE(mControl->mOverflow);
        return std::vector<FakeEngineCall>(mControl->mCalls, mControl->mCalls + mControl->LoggedCalls());
    }

    // The calls of these kinds, in order.
    std::vector<FakeEngineCall> Calls(std::initializer_list<FakeEngineCall::Kind> kinds) const
    {
        std::vector<FakeEngineCall> picked;
        for (const FakeEngineCall& call : Calls())
            if (std::find(kinds.begin(), kinds.end(), call.mKind) != kinds.end())
                picked.push_back(call);
        return picked;
    }

    std::size_t Count(FakeEngineCall::Kind kind) const { return Calls({kind}).size(); }

private:
    // Declared before the factories so that it is destroyed after them, even when the constructor
    // throws and the destructor body never runs.
    SharedLibrary mLibrary;
    Velmora::WrapperLib::ProcessorFactories mFactories;
    FakeEngineControl* mControl = nullptr;
};
}
