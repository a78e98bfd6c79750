#pragma once

#include <string>

namespace Velmora::VeziVarozedOra::Accessibility
{
// A voice that speaks plain UTF-8 text (never markup). Speak returns at once; speech in
// progress is cut off by the new text.
class ISpeechVoice
{
public:
    virtual ~ISpeechVoice() = default;
    virtual void Speak(const std::string& text) = 0;
};
}
