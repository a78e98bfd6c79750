#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VelmoraProcessor/OutputLevelMeter.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <algorithm>
#include <chrono>

namespace Velmora::WrapperLib
{
void BaseController::PublishOutputLevels()
{
    if (!mProcessDataManager)
        return;
    OutputLevelMeter& levels = mProcessDataManager->GetOutputLevels();
    static const char* const kLevelNames[OutputLevelMeter::kChannels] = {"OutputLevelL", "OutputLevelR"};
    const auto now = std::chrono::steady_clock::now();
    for (uint32_t slot = 0; slot < kSlotCount && slot < OutputLevelMeter::kSlots; ++slot)
    {
        const uint32_t blocks = levels.Blocks(slot);
        if (blocks == mLevelBlocksSeen[slot] &&
            now - mLevelBlockTime[slot] < std::chrono::duration<double>(kLevelHoldSeconds))
            continue;
        if (blocks != mLevelBlocksSeen[slot])
        {
            mLevelBlocksSeen[slot] = blocks;
            mLevelBlockTime[slot] = now;
        }
        float loudest = 0.0f;
        for (std::size_t channel = 0; channel < OutputLevelMeter::kChannels; ++channel)
        {
            // Taken even where nobody shows it, so a later reader starts from this tick.
            const float peak = std::min(levels.Take(slot, channel), 1.0f);
            loudest = std::max(loudest, peak);
            const uint32_t id = GetSlotParamId(slot, kLevelNames[channel]);
            // An unchanged level is not written again: its meters would only redraw the same.
            if (id != ParamIds::kNoParam && GetNormalizedValue(id) != peak)
                performEdit(ChangeSource::kEngine, id, ParamValue::FromFloat(peak));
        }
        const uint32_t history = GetSlotParamId(slot, "OutputLevelHistory");
        if (history != ParamIds::kNoParam)
        {
            ParamValue value;
            value.SetData(&loudest, sizeof(loudest));
            performEdit(ChangeSource::kEngine, history, value);
        }
    }
}
}
