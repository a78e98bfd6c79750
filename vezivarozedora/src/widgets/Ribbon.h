#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A touch strip bound to one parameter ("ribbon"), of the kind used for pitch bend: the press
// point is the centre (0.5), a drag moves the value relative to it, a release springs back to
// 0.5. An indicator image follows the value and hides a second after the last change.
// Message thread only.
class Ribbon : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kHideDelayMs = 1000;

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~Ribbon() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The indicator's travel: the width less the indicator image's.
    int GetTravel() const;
    // The indicator's x for the current value.
    int GetIndicatorX();
    bool IsShown() const { return mShown; }
    int GetTouchPosition() const { return mTouchPosition; }

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;
    void timerCallback() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int Centre() const;

    bool mShown = false;
    int mTouchPosition = -1;
};
}
