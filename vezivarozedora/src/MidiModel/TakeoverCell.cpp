#include "vezivarozedora/src/MidiModel/TakeoverCell.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
float TakeoverCell::ConvertLegacyRelative(float incoming) noexcept
{
    const float scaled = incoming * 128.0f;
    // NaN and negative values read as 0; trunc keeps the cast defined.
    const int32_t m = !(scaled > 0.0f) ? 0 : scaled >= 127.0f ? 127 : static_cast<int32_t>(std::trunc(scaled));
    if (m < 64)
        return static_cast<float>(m + 64) / 127.0f;
    if (m == 64)
        return 64.0f / 127.0f;
    return static_cast<float>(128 - m) / 127.0f;
}

bool TakeoverCell::Apply(TakeoverMode mode, float incoming, float& value) noexcept
{
    const float input = value;
    // Something else moved the parameter since the controller last set it.
    if (caught == 1 && lastOutput != value)
        Reset();

    bool result = false;
    if (mode == TakeoverMode::None || mode == TakeoverMode::Knob || caught == 1)
    {
        value = incoming;
        result = true;
    }
    else
    {
        const float d = incoming - value;
        if (std::fabs(d) <= kCatchDistance)
        {
            caught = 1;
            value = incoming;
            result = true;
        }
        else if (incoming == lastIncoming)
        {
            result = false;
        }
        else if (mode == TakeoverMode::Hook)
        {
            // Caught once the controller has passed over the parameter's value.
            if (lastIncoming >= 0.0f && (lastIncoming - value) * d <= 0.0f)
            {
                caught = 1;
                value = incoming;
                result = true;
            }
        }
        else if (mode == TakeoverMode::Scale && lastIncoming >= 0.0f)
        {
            // The parameter travels toward the controller's end of the range so both arrive
            // together: never slower than kMinScaleStep when lagging, at 0.8 of the
            // proportional speed when ahead.
            const float move = incoming - lastIncoming;
            const float room = move > 0.0f ? 1.0f - incoming : incoming;
            const float need = move > 0.0f ? 1.0f - value : value;
            float step = 0.0f;
            if (room == 0.0f)
                step = 0.0f;
            else if (need > room)
                step = (move >= 0.0f ? 1.0f : -1.0f) * std::fmax(std::fabs(move) * need / room, kMinScaleStep);
            else
                step = move * (need / room) * 0.8f;
            float moved = value + step;
            if (moved > 1.0f)
                moved = 1.0f;
            if (moved < 0.0f)
                moved = 0.0f;
            value = moved;
            result = true;
            if ((incoming - value) * d <= 0.0f)
            {
                caught = 1;
                value = incoming;
            }
        }
    }

    lastOutput = result ? value : input;
    lastIncoming = incoming;
    if (!result)
        value = input;
    return result;
}
}
