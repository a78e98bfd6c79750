#pragma once

#include <cstdint>

namespace SolvaneTest
{
// What the recording effect saw of its host, read by the tests through the module's export
// "RecordingEffectRecord" (the module is loaded privately, so the record lives inside it).
struct EffectRecord
{
    int mInitializeCalls = 0;
    int mTerminateCalls = 0;
    int mConnectCalls = 0;
    int mConnectedToItself = 0;
    int mMessagesAllocated = 0;
    int mActivations = 0;
    int mDeactivations = 0;
    char mProcessingLog[64] = {}; // '1' for setProcessing(true), '0' for false
    int mProcessingLogLength = 0;
    int mProcessCalls = 0;
    int mNumSamples = 0;
    uint32_t mContextState = 0;
    double mTempo = 0.0;
    int mTimeSigNumerator = 0;
    int mTimeSigDenominator = 0;
    double mProjectTimeMusic = 0.0;
    int64_t mProjectTimeSamples = 0;
    int mInputChangeQueues = 0;
    float* mMainIn[2] = {};
    int mMainInChannels = 0;
    float* mSideIn[2] = {};
    float* mMainOut[2] = {};
    double mSetupRate = 0.0;
    int mSetupMaxBlock = 0;
    char mHostName[128] = {};
    double mOutputChange = -1.0; // written to parameter 0 by every block when >= 0
};

using RecordFunction = EffectRecord* (*)();
}
