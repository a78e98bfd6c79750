#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "liveclock": a parameter's normalized value as the hand of a dial (a full turn for 0..1)
// with a fading trail of its last 16 positions. Message thread only.
class LiveClock : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::size_t kHistory = 16;
    static constexpr float kTurn = 6.2831855f;

    LiveClock(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~LiveClock() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    const AttributeTable& RegisterAttributes() const override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBackground(juce::Graphics& g) override;

    // Newest first, in radians; an older angle above a newer one was unwrapped by a turn.
    const std::deque<float>& GetAngles() const { return mAngles; }
    // Pushes an angle as a parameter change does, without the repaint.
    void PushAngle(float radians);

private:
    std::deque<float> mAngles;
};
}
