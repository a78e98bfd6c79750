/*
 * Hosts a VST 3 instrument through the wrapper's CFakeHostVST3 and lets a test read what the
 * instrument recorded about each block. The constructor sets the search folder, loads the module,
 * fetches its record and hooks by export name, then resets and configures the record before Init
 * and Setup run. Block sends the one context through the host and hands back the record's latest
 * dump, while the owner logs the calls the host makes in return. Check Ready first: without a
 * record the constructor stops before the buffers and context are filled.
 */
#pragma once

#include "aaxmantle/src/AAXMantle_AlgorithmContext.h"
#include "aaxmantle/src/IFakeHostOwner.h"
#include "aaxmantle/src/PluginLocator.h"
#include "aaxmantle/src/vst3/CFakeHostVST3.h"
#include "aaxmantle/src/vst3/CVST3Loader.h"
#include "MidiNode.h"
#include "PluginExport.h"
#include "dumper/BlockDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
// An AAX host's side of one instance, as far as the fake host sees it: its calls in order.
class LoggingOwner : public IFakeHostOwner
{
public:
    bool GetSampleRate(double& rate) override
    {
        rate = 48000.0;
        return true;
    }
    void SetSignalLatency(int) override {}
    void TouchParameter(const std::string& id) override { mCalls.push_back("touch " + id); }
    void ReleaseParameter(const std::string& id) override { mCalls.push_back("release " + id); }
    void SetParameterNormalizedValue(const std::string& id, double value) override
    {
        // to_string writes six decimals, so 0.5 on id "2" is logged as "set 2 0.500000", and
        // expected strings must spell it that way.
        mCalls.push_back("set " + id + " " + std::to_string(value));
    }
    void SetForwardChanges(const std::string& id, bool forward) override
    {
        mCalls.push_back((forward ? "forward " : "hold ") + id);
    }
    void RefreshParameters() override { mCalls.push_back("refresh"); }

    std::vector<std::string> mCalls;
};

// The dumping instrument hosted through the wrapper. The record is reset and `configure` may set
// it up before the host initialises the instrument.
class DumpingHost
{
public:
    static constexpr int32_t kFrames = 64;

    explicit DumpingHost(const std::function<void(DumpRecord&)>& configure = {})
    {
        // The folder list is static state of PluginLocator, not of this object, so it stays in
        // force until the destructor empties it.
        PluginLocator::SetFoldersForTesting({SOLVANE_RECORDER_FOLDER});
        mPath = PluginLocator::FindPluginFile("DumpingInstrument");
        mHost = std::make_unique<CFakeHostVST3>(&mOwner, mPath);
        if (auto record = FindPluginExport<DumpRecordFunction>(mPath, "BlockDumpRecord"))
            mRecord = record();
        mRelayout = FindPluginExport<DumpRelayoutFunction>(mPath, "BlockDumpRelayout");
        mEdit = FindPluginExport<DumpEditFunction>(mPath, "BlockDumpEdit");
        mRestart = FindPluginExport<DumpRestartFunction>(mPath, "BlockDumpRestart");
        if (!mRecord)
            return;
        *mRecord = DumpRecord{};
        if (configure)
            configure(*mRecord);
        mHost->Init();
        mHost->Setup();
        for (auto& b : mIn)
            b.assign(kFrames, 0.25f);
        for (auto& b : mOut)
            b.assign(kFrames, 0.0f);
        // Pointers are taken only after the vectors have their final size; a later resize would
        // leave the context with stale addresses.
        for (int i = 0; i < 4; ++i)
        {
            mInPtrs[i] = mIn[i].data();
            mOutPtrs[i] = mOut[i].data();
        }
        mContext.mSampleRate = &mSampleRate;
        mContext.mAudioIn = mInPtrs;
        mContext.mAudioOut = mOutPtrs;
        mContext.mBufferLength = &mFrames;
        mContext.mMIDIIn = &mMidi;
    }

    ~DumpingHost()
    {
        // Quit comes while the host and its owner still exist; the search folders are cleared only
        // once the host is gone.
        if (mHost)
            mHost->Quit();
        mHost.reset();
        PluginLocator::SetFoldersForTesting({});
    }

    bool Ready() const { return mRecord && mHost->GetLoader() && mHost->GetLoader()->GetController(); }

    // One block with the MIDI queued so far, which is then forgotten.
    const BlockDump& Block()
    {
        mHost->Process(mContext);
        // Clearing after Process keeps a note from being delivered again in the next block.
        mMidi.mPackets.clear();
        // This refers to the record itself, so copy the dump before the next call if two blocks
        // are to be compared.
        return mRecord->mLast;
    }

    bool IsHostBuffer(const float* p) const
    {
        // Only start addresses are compared: mInPtrs[0] matches, mInPtrs[0] + 16 does not.
        for (int i = 0; i < 4; ++i)
            if (p == mInPtrs[i] || p == mOutPtrs[i])
                return true;
        return false;
    }

    LoggingOwner mOwner;
    std::string mPath;
    std::unique_ptr<CFakeHostVST3> mHost;
    DumpRecord* mRecord = nullptr;
    DumpRelayoutFunction mRelayout = nullptr;
    DumpEditFunction mEdit = nullptr;
    DumpRestartFunction mRestart = nullptr;
    std::vector<float> mIn[4];
    std::vector<float> mOut[4];
    float* mInPtrs[4] = {};
    float* mOutPtrs[4] = {};
    int32_t mFrames = kFrames;
    float mSampleRate = 48000.0f;
    MidiNode mMidi;
    AAXMantle_AlgorithmContext mContext;
};
}
