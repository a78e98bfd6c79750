#pragma once

#include "platform/vst2/Vst2Abi.h"

#include <cstdint>

class AudioEffect;

namespace WrapperLib
{
// Notifications from the instrument to a host with the NKS integration, sent as vendor-specific
// host calls. Lives in the VST 2 adapter; the effect and the host callback arrive when the
// adapter creates its effect. Sending never throws: every missing piece answers false.
class NKSHostNotifier
{
public:
    static constexpr const char* kHostCapability = "NIMKPIVendorSpecificCallbacks";
    static constexpr std::int32_t kCodeMidiMessage = 19;
    static constexpr std::int32_t kCodeTwoBytes = 20;
    static constexpr std::int32_t kCodeOneByte = 22;

    NKSHostNotifier() = default;
    virtual ~NKSHostNotifier() = default;
    NKSHostNotifier(const NKSHostNotifier&) = delete;
    NKSHostNotifier& operator=(const NKSHostNotifier&) = delete;

    virtual bool NotifyTwoBytes(std::uint8_t a, std::uint8_t b);
    virtual bool QueueMidiMessage(std::uint8_t a, std::uint8_t b);
    virtual bool NotifyOneByte(std::uint8_t a);
    virtual bool SendVendorMessage(std::int32_t code, const std::uint8_t* data, std::int32_t size);

    void SetEffect(AudioEffect* effect, audioMasterCallback hostCallback);
    AudioEffect* GetEffect() const { return mEffect; }
    audioMasterCallback GetHostCallback() const { return mHostCallback; }

    // True inside a host with the NKS integration: an effect with an editor whose host answers
    // the capability query with a positive value.
    bool IsNKSHost() const;

private:
    VstIntPtr AskHostCapability() const;

    AudioEffect* mEffect = nullptr;
    audioMasterCallback mHostCallback = nullptr;
};

// What holds the adapter's notifier on the controller side. The controller implements it; the
// adapter hands over the notifier at initialisation and takes it back before it is destroyed.
class INKSHostNotifierHolder
{
public:
    virtual ~INKSHostNotifierHolder() = default;
    virtual void SetNKSHostNotifier(NKSHostNotifier* notifier) = 0;
};
}
