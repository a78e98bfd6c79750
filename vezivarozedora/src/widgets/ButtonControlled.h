#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"
#include "vezivarozedora/src/widgets/ButtonTimerReset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A button whose state mirrors one plug-in parameter ("buttoncontrolled",
// "icon-buttoncontrolled"): on while the parameter has the on value (for a discrete
// parameter: the same step), off otherwise; a click writes the on or off value inside one edit
// gesture. An optional automatic reset fades the look back to off after the parameter left the
// on value. Message thread only.
class ButtonControlled : public Button, public DeclarativeUI::IViewControlled
{
public:
    ButtonControlled(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId);
    ButtonControlled(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds);
    ~ButtonControlled() override;

    // The factory of both element names. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);
    // The common steps after construction, shared with the derived buttons' factories: toggle
    // and icon attributes, this class's attributes, the parameter list, MIDI learn and the
    // parameter tooltip.
    static void ApplyToggleAndIconAttributes(ButtonControlled& button, const DeclarativeUI::WidgetRequest& request,
                                             const ButtonToggleAttribute& record,
                                             const DeclarativeUI::ParametersAttributes& parameters);
    void SetButtonControlledAttributes(const Node* node, XMLReadContext& context);

    // Writes the value of the current state unless the parameter has it already.
    void EmitValue();

    void SetToggleState(bool on) override;
    // The button's attributes, under this class's name.
    const AttributeTable& RegisterAttributes() const override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    float GetOnValue() const { return mOnValue; }
    // The state follows the new value at once.
    void SetOnValue(float value);
    float GetOffValue() const { return mOffValue; }
    bool IsInverted() const { return mInvert; }
    bool IsMidiOnly() const { return mMidiOnly; }
    ButtonTimerReset& GetResetTimer() { return mResetTimer; }

    // Paints the MIDI-learn tint of the view's main parameter over the button, or over the
    // opaque pixels of its picture.
    static void PaintMidiLearnOverlay(Button& button, DeclarativeUI::IViewControlled& view, juce::Graphics& g);

protected:
    // The main parameter's normalized value, clamped to [0, 1].
    float GetClampedValue();
    // A press goes on unless the button is disabled or MIDI learn took it; the release of a
    // taken press is ignored as well.
    bool AcceptPress(const juce::MouseEvent& e);
    bool AcceptRelease() const;
    // What an accepted press and release do to the button's own value.
    void PressOwnValue(const juce::MouseEvent& e);
    void ReleaseOwnValue(const juce::MouseEvent& e);
    bool mPressTakenByMidiLearn = false;

private:
    bool mInvert = false;
    float mOnValue = 1.0f;
    float mOffValue = 0.0f;
    bool mMidiOnly = false;
    ButtonTimerReset mResetTimer{this};
};
}
