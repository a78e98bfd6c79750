#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A momentary button ("circularbutton") that steps a discrete parameter to its next (or, with
// a negative step, previous) value on each click, wrapping around or stopping at the ends. It
// shows on only while pressed; its look does not follow the parameter. Message thread only.
class CircularButton : public Button, public DeclarativeUI::IViewControlled
{
public:
    CircularButton(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t paramId, int32_t step, bool wrap);
    ~CircularButton() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Moves the parameter by one step inside one edit gesture.
    void Step();

    void UpdateViewFromModel(int32_t) override {}
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    int32_t GetStep() const { return mStep; }
    bool GetWrap() const { return mWrap; }

private:
    int32_t mStep;
    bool mWrap;
    bool mPressTakenByMidiLearn = false;
};
}
