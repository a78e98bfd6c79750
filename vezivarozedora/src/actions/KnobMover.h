#pragma once

#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/Signals.h"
#include "vezivarozedora/src/DeclarativeUI/Slots.h"
#include "vezivarozedora/src/actions/FakeComponent.h"
#include "vezivarozedora/src/actions/FakeSlider.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
struct KnobMoverAttributes
{
    int32_t mTime = 0;
    int32_t mStepCount = 0;
    std::string mType;
};

// The "knob-mover" action: copies of sliders and of component backgrounds inside a target
// panel. "StartAnimation" shows the panel; with "show" the knob copies travel from the centre
// to their sliders' values while the component copies fade in, with "hide" back to the centre
// while they fade out; then the panel is hidden. The copies are owned here; the real controls
// and the panel are held weakly. Message thread only.
class KnobMover : public DeclarativeUI::ISmartComponentListener,
                  public DeclarativeUI::Slots,
                  public DeclarativeUI::Signals,
                  public juce::Timer
{
public:
    KnobMover(const std::string& title, DeclarativeUI::SmartComponent* target, int32_t time, int32_t stepCount,
              const std::string& type);
    ~KnobMover() override;

    // The factory's row. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);
    // "time-ms", "nb-step" (2 or more) and "type" ("show" or "hide"). Errors are CExceptions.
    static KnobMoverAttributes GetKnobMoverAttributes(const rapidxml::xml_node<char>* node);
    // The copies of the element's "knob" and "smartcomponent" children, hidden in the target.
    void GetComponents(const rapidxml::xml_node<char>* node, const XMLReadContext& context);

    void StartAnimation();
    void StopAnimation();
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    const std::vector<std::unique_ptr<FakeSlider>>& GetKnobCopies() const { return mKnobs; }
    const std::vector<std::unique_ptr<FakeComponent>>& GetComponentCopies() const { return mComponents; }
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget; }
    int32_t GetStepCounter() const { return mStepCounter; }

private:
    void DeleteCopies();

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mEnded;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mLastStep;
    DeclarativeUI::SmartComponent* mTarget; // not owned, none after its deletion
    int32_t mTime;
    int32_t mStepCount;
    std::string mType;
    std::vector<std::unique_ptr<FakeSlider>> mKnobs;
    std::vector<std::unique_ptr<FakeComponent>> mComponents;
    int32_t mStepCounter = 0;
};
}
