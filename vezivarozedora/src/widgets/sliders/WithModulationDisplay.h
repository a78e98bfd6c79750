#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"
#include "vezivarozedora/src/widgets/sliders/WithFeedback.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A modulation destination: while the modulation manager has a source selected (assign mode)
// the slider draws that source's amount, the "multi-param" titled "mod-amount", as a span
// around its value, and gestures with the "mod-amount-click" modifiers edit the amount (1/375
// per pixel, held at no modulation and at the range edges for a dead zone) unless the
// "mod-base-click" ones keep them on the parameter. The feedback marker comes with it.
class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    static constexpr const char* kAmountTitle = "mod-amount";
    static constexpr const char* kActivatedTitle = "mod-activated";
    // Normalized change of the amount per pixel of drag.
    static constexpr float kAmountSensitivity = 1.0f / 375.0f;

    WithModulationDisplay();
    ~WithModulationDisplay() override;

    static void RegisterAttributes(AttributeTable& table);
    void Init(const Node* element, const std::string& title, XMLReadContext& context,
              const DeclarativeUI::ParametersAttributes& parameters);
    void PaintBackground(juce::Graphics& g);
    bool InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId);
    ISlider::DraggedValue ComputeDraggedValue(float start, float delta, int32_t paramId);
    void UpdateViewFromModel(int32_t paramId);
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list);

    // ---- ModulationManagerDest ----
    int32_t GetAmountParamPosition() override { return mAmountPosition; }
    int32_t GetActivatedParamPosition() override { return mActivatedPosition; }
    int32_t GetAssignedParamPosition() override { return mAssignedPosition; }
    void SetDestinationIndex(int32_t index) override;
    float GetNeutralAmount() override { return 0.5f; }
    void SetAssignMode(bool on) override;

    // A tooltip value text with its sign turned round ("mod-reverse").
    static std::string FlipSignText(const std::string& text);

    bool IsAssignMode() const { return mAssignMode; }
    bool IsBipolar() const { return mBipolar; }
    int GetAmountClick() const { return mAmountClick; }
    int GetBaseClick() const { return mBaseClick; }
    float GetDeadZone() const { return mDeadZone; }
    juce::Colour GetAmountColour() const { return mAmountColour; }
    juce::Colour GetHoverColour() const { return mHoverColour; }
    int32_t AmountParamId();

private:
    float AmountValue();
    bool IsActivated();
    void UpdateDisplayMode();
    void EmitHasModulation(bool on);
    void SetColourFromText(const std::string& slot, const std::string& text, juce::Colour& colour);

    juce::Colour mAmountColour{0xFFE88723u};
    juce::Colour mInactiveColour{0xFFA0A0A0u};
    juce::Colour mNoAmountColour{0xFFA0A0A0u};
    juce::Colour mHoverColour{0x00FFFFFFu};
    int mAmountClick = 0;
    int mBaseClick = juce::ModifierKeys::shiftModifier;
    bool mReverseAmount = false;
    bool mShowEmptyAmount = false;
    bool mDestIndexAsOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    int32_t mAmountPosition = 0;
    int32_t mActivatedPosition = 0;
    bool mAssignMode = false;
    bool mBipolar = false;
    bool mAssignAlwaysOn = false;
    // What the press of the gesture in progress chose: -1 none, 0 the parameter, 1 the amount.
    int mGestureOnAmount = -1;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mHasModulation;
};
}
