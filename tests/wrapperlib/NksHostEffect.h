#pragma once
// A VST 2 host callback that answers the NKS capability as the test sets it, and the smallest
// effect that talks to it: what the NKS notifier needs to find an NKS host, or none.

#include "platform/vst2/AudioEffectX.h"
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include <atomic>
#include <cstring>

namespace SolvaneTest
{
inline std::atomic<VstIntPtr> gNksCapabilityAnswer{0};

inline VstIntPtr NksHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterCanDo && ptr != nullptr &&
        std::strcmp(static_cast<const char*>(ptr), ::WrapperLib::NKSHostNotifier::kHostCapability) == 0)
        return gNksCapabilityAnswer.load();
    return 0;
}

class NksHostEffect : public AudioEffectX
{
public:
    NksHostEffect() : AudioEffectX(&NksHostCallback, 0, 0) {}
    void processReplacing(float**, float**, VstInt32) override {}
};
} // namespace SolvaneTest
