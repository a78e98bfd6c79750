/*
 * Packs short notifications into vendor-specific VST 2 host calls. The three small senders wrap
 * their bytes in a local array and go through SendVendorMessage, which asks the host about its
 * capability anew on each send. SetEffect must have supplied both the effect and the callback;
 * until then sends answer false.
 */
#include "wrapperlib/src/VST3/NKSHostNotifier.h"

#include "platform/vst2/AudioEffect.h"

namespace WrapperLib
{
void NKSHostNotifier::SetEffect(AudioEffect* effect, audioMasterCallback hostCallback)
{
    mEffect = effect;
    mHostCallback = hostCallback;
}

// Dereferences both pointers unchecked, so callers test them first.
VstIntPtr NKSHostNotifier::AskHostCapability() const
{
    return mHostCallback(mEffect->getAeffect(), audioMasterCanDo, 0, 0, const_cast<char*>(kHostCapability), 0.0f);
}

bool NKSHostNotifier::IsNKSHost() const
{
    if (mHostCallback == nullptr || mEffect == nullptr || mEffect->getEditor() == nullptr)
        return false;
    return AskHostCapability() > 0;
}

bool NKSHostNotifier::NotifyTwoBytes(std::uint8_t a, std::uint8_t b)
{
    const std::uint8_t payload[2] = {a, b};
    return SendVendorMessage(kCodeTwoBytes, payload, 2);
}

bool NKSHostNotifier::QueueMidiMessage(std::uint8_t a, std::uint8_t b)
{
    const std::uint8_t payload[2] = {a, b};
    return SendVendorMessage(kCodeMidiMessage, payload, 2);
}

bool NKSHostNotifier::NotifyOneByte(std::uint8_t a)
{
    const std::uint8_t payload[1] = {a};
    return SendVendorMessage(kCodeOneByte, payload, 1);
}

bool NKSHostNotifier::SendVendorMessage(std::int32_t code, const std::uint8_t* data, std::int32_t size)
{
    // An effect without an editor counts as a missing piece too, just as in IsNKSHost.
    if (mHostCallback == nullptr || mEffect == nullptr || mEffect->getEditor() == nullptr)
        return false;
    if (AskHostCapability() == 0)
        return false;
    // The prefix fills the upper 16 bits and the code the lower 16: code 19 gives 0x0013 there.
    // Unsigned arithmetic keeps the shift clear of the sign bit.
    const VstInt32 index = static_cast<VstInt32>((static_cast<std::uint32_t>(kNksNotifyPrefix) << 16) |
                                                 (static_cast<std::uint32_t>(code) & 0xFFFFu));
    // The byte count travels in the value argument. The payload lives on the sender's stack, so it
    // is valid only during this call.
    const VstIntPtr answer = mHostCallback(mEffect->getAeffect(), audioMasterVendorSpecific, index,
                                           static_cast<VstIntPtr>(size), const_cast<std::uint8_t*>(data), 0.0f);
    return answer == 1;
}
}
