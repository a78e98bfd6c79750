#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Velmora::WrapperLib
{
// The arithmetic of a hardware controller's browse encoder and validate buttons: relative
// encoders centred at 64, absolute knobs of the generic controller, the slowed encoder of one
// model and the buttons one host delivers as single messages. Message thread only.
class BrowseEncoder
{
public:
    struct Steps
    {
        int32_t mSteps = 0;
        float mFraction = 0.0f;
        bool operator==(const Steps&) const = default;
    };

    // Knobs that send absolute values rather than relative steps.
    static constexpr const char* kGenericController = "Generic MIDI Controller";
    // Its encoder sends a step per detent, five times too fast for browsing.
    static constexpr const char* kSlowedController = "Tactino MKII";
    // Under kAlternatingHostKind its buttons arrive as one message per press.
    static constexpr const char* kAlternatingController = "Tactino Mini";
    static constexpr int32_t kAlternatingHostKind = 10;
    // A relative encoder at rest.
    static constexpr float kCentre = 64.0f / 127.0f;
    static constexpr float kSlowedStep = 0.2f;

    // A relative step (r limited to -1..+1) of the named controller.
    Steps ComputeSteps(int32_t relativeStep, const std::string& controllerName);
    // The encoder parameter id moved to value. recentre is set when the caller must put the
    // parameter back to kCentre (a relative encoder that moved).
    Steps ReadEncoder(uint32_t id, float value, const std::string& controllerName, bool& recentre);
    // The press value of a validate button.
    float ReadValidateButton(uint32_t id, float value, const std::string& controllerName, int32_t hostKind);

    float GetAccumulator() const { return mAccumulator; }

private:
    // Per parameter id the last absolute value, and the press toggle of the alternating buttons.
    // Each instance's own: a host may send the same messages to several instances, and each must
    // read them as it would alone.
    std::map<uint32_t, float> mLastAbsoluteValues;
    std::map<uint32_t, bool> mPressToggles;

    float mAccumulator = 0.0f;
};
}
