#pragma once

namespace Velmora::VeziVarozedOra::Accessibility
{
// The speech service the preset browser owns; its implementations speak short texts aloud.
class ITextToSpeechManager
{
public:
    virtual ~ITextToSpeechManager() = default;
};
}
