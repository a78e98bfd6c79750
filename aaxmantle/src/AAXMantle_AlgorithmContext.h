#pragma once

#include <cstdint>

class AAX_ITransport;
class AAX_IMIDINode;
class AAXMantle_Parameters;

// One instance's context as the host fills it for every block: one pointer-sized field per
// declared index, in index order. A transport-type MIDI node's field holds the host's transport.
struct AAXMantle_AlgorithmContext
{
    int32_t* mBypassIn = nullptr;                          // 0: master bypass, 0 or 1
    float* mSampleRate = nullptr;                          // 1
    AAX_IMIDINode* mMIDIIn = nullptr;                      // 2
    AAX_IMIDINode* mMIDIOut = nullptr;                     // 3
    AAX_ITransport* mTransport = nullptr;                  // 4: the transport node's transport
    float* const* mAudioIn = nullptr;                      // 5
    float* const* mAudioOut = nullptr;                     // 6: main output, then the aux stems
    int32_t* mSideChainIndex = nullptr;                    // 7
    int32_t* mBufferLength = nullptr;                      // 8
    float** mMeterTap = nullptr;                           // 9: a block holding where the meter goes
    AAXMantle_Parameters* const* mParameters = nullptr;    // 10: a block holding the instance
};

enum AAXMantle_FieldIndex : int32_t
{
    kField_BypassIn = 0,
    kField_SampleRate = 1,
    kField_MIDIIn = 2,
    kField_MIDIOut = 3,
    kField_Transport = 4,
    kField_AudioIn = 5,
    kField_AudioOut = 6,
    kField_SideChainIndex = 7,
    kField_BufferLength = 8,
    kField_MeterTap = 9,
    kField_Parameters = 10
};
