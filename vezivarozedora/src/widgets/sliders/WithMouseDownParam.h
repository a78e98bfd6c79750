#pragma once

#include "vezivarozedora/src/widgets/sliders/SliderFeature.h"

namespace Velmora::VeziVarozedOra
{
// The parameter titled "mouse-down-param" follows the button: 1 from a press on the slider,
// 0 after the release (turned round on a reversed slider). The press and release go on to the
// slider as usual.
class WithMouseDownParam : public SliderFeature
{
public:
    static constexpr const char* kTitle = "mouse-down-param";

    // Throws CException when no bound parameter has the title.
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);

    int32_t GetMouseDownParamPosition() const { return mPosition; }

private:
    int32_t mPosition = 0;
};
}
