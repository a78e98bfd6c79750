#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/ButtonControlled.h"
#include "vezivarozedora/src/widgets/sliders/ModulationManagerDest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// An on/off button that is also a modulation destination ("modbutton"). Its list holds its own
// value (0), the modulation amount (1, on/off) and optionally the feedback state (2, four
// steps: own off, assigned off, assigned on, own on). While the modulation manager shows
// modulation a click switches the amount instead of the button's value; while an assigned
// source drives the button it shows the "assigned" pictures and is locked unless modulation is
// shown. Message thread only.
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    static constexpr const char* kImageAssignedOn = "img-assigned-on";
    static constexpr const char* kImageAssignedOff = "img-assigned-off";
    static constexpr const char* kHasModulation = "HasModulation";
    static constexpr const char* kControlledSuffix = " (Controlled by an ASSIGN source)";

    ModulableButton(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                    int32_t paramId);
    ~ModulableButton() override;

    // The factory of "modbutton". Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The amount goes to 0 when it is above 0, else to 1, as one edit.
    void ToggleModAmount();

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- ModulationManagerDest ----
    int32_t GetAmountParamPosition() override { return 1; }
    int32_t GetActivatedParamPosition() override { return -1; }
    int32_t GetAssignedParamPosition() override { return -1; }
    void SetDestinationIndex(int32_t) override {}
    float GetNeutralAmount() override { return 0.0f; }
    // Shows or hides the modulation state.
    void SetAssignMode(bool on) override;

    bool IsModulationShown() const { return mModulationShown; }
    bool HasFeedback() const { return mHasFeedback; }
    int GetFeedbackState() const { return mFeedbackState; }
    juce::Colour GetModColour() const { return mModColour; }
    void SetModColour(juce::Colour colour) { mModColour = colour; }

private:
    // The controller of a list position; null outside the list. (GetController answers the
    // active position whatever id it is given.)
    DeclarativeUI::IParameterController* At(std::size_t position);
    int32_t IdAt(std::size_t position) const;
    bool AmountOn();
    // Assigned states lock the button unless modulation is shown.
    void UpdateEnablement();
    void Validate();

    bool mModulationShown = false;
    bool mHasFeedback = false;
    juce::Colour mModColour{0xffe88723u};
    int mFeedbackState = 0;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mHasModulationSignal;
};
}
