#pragma once

#include "vezivarozedora/src/PresetBrowser/EditableButton.h"

namespace Velmora::VeziVarozedOra
{
// One toggle item of a filter view ("filteritem"): an editable button with a thin rounded frame
// of its own, lit along its top edge, dark along its sides, the same whether pressed or not.
class FilterItem : public EditableButton
{
public:
    static constexpr juce::uint32 kSideColour = 0xFF1E1E23u;

    using EditableButton::EditableButton;
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The corner radius the frame of that size draws, at pixel centres.
    static float FrameRadius(float width, float height, float cornerSize);
    void DrawBevelOutline(juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                          juce::Colour first, juce::Colour second, bool pressed) override;
};
}
