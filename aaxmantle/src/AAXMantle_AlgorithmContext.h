#pragma once

#include <cstdint>

class AAX_ITransport;
class AAX_IMIDINode;

// What one instance's audio callback hands the fake host for one block.
struct AAXMantle_AlgorithmContext
{
    float mSampleRate = 0.0f;
    AAX_IMIDINode* mMIDIIn = nullptr;
    AAX_ITransport* mTransport = nullptr;
    float* const* mAudioIn = nullptr;
    float* const* mAudioOut = nullptr;
    int32_t* mSideChainIndex = nullptr;
    int32_t* mBufferLength = nullptr;
    float** mMeterTap = nullptr;
};
