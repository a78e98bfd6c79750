#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

namespace Velmora::VeziVarozedOra
{
// The parameter titled "secondary" takes the slider's value only when the button is released
// (a parameter that commits on release); a double click gives it the main parameter's default
// too. The release is the feature's: it ends the edit gesture itself, and the slider starts no
// automatic reset.
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    static constexpr const char* kTitle = "secondary";

    // Throws CException when no bound parameter has the title.
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);

    int32_t GetNotifiedParamPosition() const { return mPosition; }

private:
    int32_t mPosition = 0;
};
}
