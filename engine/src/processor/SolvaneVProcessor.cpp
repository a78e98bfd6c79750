#include "engine/src/processor/SolvaneVProcessor.h"

#include "basictools/CLog.h"
#include "engine/src/params/ParameterId.h"
#include "engine/src/params/ParameterTable.h"
#include "engine/src/processor/ValueText.h"
#include "engine/src/wavetable/WaveTable.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Velmora::Processor
{
namespace
{
constexpr float kPressureScale = std::bit_cast<float>(0x3C010204u); // 1/127
constexpr int kReleaseOnSlot = 0;
constexpr int kKeyboardHoldSlot = 1;
constexpr int kTooltipSlot = SolvaneVProcessor::kWaveOscillators;
constexpr int kLastWave = WaveTable::kReachableWaves - 1;
// Switches whose rates and times follow the tempo, in the order they are re-sent.
constexpr int kTempoSwitches[] = {Param::SYNCHRO_DELAY, Param::SYNCHRO_LFO, Param::VS_LFO1_SYNC, Param::VS_LFO2_SYNC};

// The library's logger lives while a processor does. It is released with the last processor,
// never while another one may be writing to it (processors of one library are built and set up
// on several threads at once).
std::mutex sLoggerUsersLock;
int sLoggerUsers = 0;

void AddLoggerUser() noexcept
{
    std::lock_guard<std::mutex> lock(sLoggerUsersLock);
    ++sLoggerUsers;
}

void RemoveLoggerUser() noexcept
{
    std::lock_guard<std::mutex> lock(sLoggerUsersLock);
    if (--sLoggerUsers == 0)
        CLog::ReleaseInstance();
}

int WaveIndex(float position) noexcept
{
    if (!(position >= 0.0f))
        return 0;
    if (position >= 1.0f)
        return kLastWave;
    return static_cast<int>(std::roundf(position * static_cast<float>(kLastWave)));
}
}

SolvaneVProcessor::SolvaneVProcessor() noexcept
{
    AddLoggerUser();
    for (ParameterPacket& packet : mOutputParams)
        packet = ParameterPacket{-1, 0, 0.0f};
    for (DataPacket& packet : mOutputData)
        packet = DataPacket{-1, 0, nullptr};
    mEngine.Init();
    mDispatch.SetValueTextRequester(&mTooltipRequest);
    mEngine.Core().SetNoteNotifier(this);
}

SolvaneVProcessor::~SolvaneVProcessor()
{
    mEngine.Core().SetNoteNotifier(nullptr);
    RemoveLoggerUser();
}

bool SolvaneVProcessor::SetUpProcessing(const float* sampleRate)
{
    mSampleRate = sampleRate != nullptr ? *sampleRate : 0.0f;
    // Not only 0: no rate that is not a positive finite number reaches the engine.
    if (!(mSampleRate > 0.0f) || !std::isfinite(mSampleRate))
    {
        try
        {
            CLog::GetInstance()->Log("dsp", CLog::kWarning,
                                     "You're trying to set sample rate to 0, which is not supported. We "
                                     "automatically force sample rate to 44100");
        }
        catch (...)
        {
            // A warning that cannot be written changes nothing.
        }
        mSampleRate = kDefaultSampleRate;
    }
    mEngine.SetSampleRate(mSampleRate);
    return true;
}

bool SolvaneVProcessor::ValidId(std::uint32_t id) noexcept
{
    return id <= static_cast<std::uint32_t>(INT_MAX);
}

bool SolvaneVProcessor::GetParameter(std::uint32_t id, float* value)
{
    if (value == nullptr || !ValidId(id))
        return false;
    return mDispatch.GetParameter(static_cast<int>(id), *value);
}

bool SolvaneVProcessor::SetParameter(std::uint32_t id, float value)
{
    if (!ValidId(id))
        return false;
    return mDispatch.SetParameter(static_cast<int>(id), value);
}

bool SolvaneVProcessor::GetParameterData(std::uint32_t, void*, std::int32_t* size)
{
    // No parameter has data to read.
    if (size != nullptr)
        *size = 0;
    return true;
}

bool SolvaneVProcessor::SetParameterData(std::uint32_t id, const void*, std::int32_t*)
{
    // A data block only triggers its parameter.
    SetParameter(id, 1.0f);
    return true;
}

bool SolvaneVProcessor::GetParameterName(std::uint32_t index, ParameterInfo* info)
{
    if (info == nullptr || index >= static_cast<std::uint32_t>(Param::kCount))
        return false;
    const char* name = ParameterTable::Name(static_cast<int>(index));
    if (name == nullptr)
        return false;
    std::memset(info->mName, 0, sizeof(info->mName));
    std::strncpy(info->mName, name, sizeof(info->mName) - 1);
    if (index == static_cast<std::uint32_t>(Param::TOOLTIP_TEXT))
    {
        info->mKind = ParameterInfo::kKindData;
        info->mDataSize = kTextSize;
    }
    return true;
}

std::int32_t SolvaneVProcessor::GetParameterCount()
{
    return Param::kCount;
}

bool SolvaneVProcessor::GetOutputParameterChanges(ParameterPacket** list, std::int32_t* count)
{
    if (!mDispatch.OutputParamsPending() || list == nullptr || count == nullptr)
        return false;
    const int ids[2] = {Param::RELEASE_ON, Param::KEYBOARD_HOLD};
    for (int slot : {kReleaseOnSlot, kKeyboardHoldSlot})
    {
        float value = 0.0f;
        mDispatch.GetParameter(ids[slot], value);
        mOutputParams[slot] = ParameterPacket{ids[slot], 0, value};
    }
    *list = mOutputParams;
    *count = 2;
    mDispatch.ClearOutputParamsPending();
    return true;
}

bool SolvaneVProcessor::GetOutputDataChanges(DataPacket** list, std::int32_t* count)
{
    if (list == nullptr || count == nullptr)
        return false;
    bool wavesChanged = false;
    for (int n = 0; n < kWaveOscillators; ++n)
    {
        float position = 0.0f;
        mDispatch.GetParameter(Param::WIDTH_OSC_TABLE1 + 3 * n, position);
        const int wave = WaveIndex(position);
        if (wave != mLastWaveIndex[n])
            wavesChanged = true;
        mLastWaveIndex[n] = wave;
        mOutputData[n] = DataPacket{Param::WAVE_OSC_TABLE1 + n, WaveTable::kWaveBytes, WaveTable::Wave(wave)};
    }
    mOutputData[kTooltipSlot] = DataPacket{Param::TOOLTIP_TEXT, kTextSize, mTooltipText};

    if (wavesChanged)
    {
        // A pending tooltip waits for a later call.
        *list = mOutputData;
        *count = kWaveOscillators;
        return true;
    }
    if (mTooltipPending)
    {
        mTooltipPending = false;
        *list = &mOutputData[kTooltipSlot];
        *count = 1;
        return true;
    }
    return false;
}

void SolvaneVProcessor::RenderBlock(float**, float** outputs, int, const TimeInfo& context) noexcept
{
    FollowTempo(context.mTempo);
    mEngine.Render(outputs[0], outputs[1]);
}

void SolvaneVProcessor::FollowTempo(float hostTempo) noexcept
{
    const double tempo = static_cast<double>(hostTempo);
    // Not a number counts as unchanged. The host's tempo is compared with the clamped one in force,
    // so a host tempo outside 1-350 sends the switches again in every block; sending them again with
    // the same tempo changes nothing that is heard.
    if (std::isnan(tempo) || tempo == mDispatch.Tempo())
        return;
    const double clamped = tempo < kMinTempo ? kMinTempo : tempo > kMaxTempo ? kMaxTempo : tempo;
    mDispatch.SetTempo(clamped);
    for (int id : kTempoSwitches)
    {
        float value = 0.0f;
        if (mDispatch.GetParameter(id, value))
            mDispatch.SetParameter(id, value);
    }
}

void SolvaneVProcessor::ResetEngine() noexcept
{
    mEngine.Reset();
}

void SolvaneVProcessor::ResetProgram() noexcept
{
    mProgram.ResetProgram();
    mProgram.mTailValue = 0;
}

void SolvaneVProcessor::GetProgramData(void*& record, std::size_t& size) noexcept
{
    record = &mProgram;
    size = sizeof(mProgram);
}

void SolvaneVProcessor::ApplyProgram() noexcept
{
    mDispatch.ApplyProgram();
}

void SolvaneVProcessor::NoteEvent(int key, int velocity, int, int) noexcept
{
    // The core refuses keys outside 21-127 and echoes each note it accepts.
    mEngine.Core().PushNoteEvent(velocity > 0 ? CSynthCore::kNoteOn : CSynthCore::kNoteOff, key, velocity);
}

void SolvaneVProcessor::KeyPressure(int key, int pressure, int, int) noexcept
{
    const float value = static_cast<float>(pressure) * kPressureScale;
    // The record's aftertouch follows the last key pressure.
    mProgram.mAftertouchControl = value;
    mEngine.Core().PerformanceState().SetKeyPressure(key, value);
}

void SolvaneVProcessor::BuildValueText(std::uint32_t id) noexcept
{
    if (!ValidId(id))
        return;
    ValueText::Build(mProgram, static_cast<int>(id), mValueText);
}
}
