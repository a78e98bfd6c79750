#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
// A copy of a component's background (not its children), painted by the knob mover over the
// real one. The real component is held weakly.
class FakeComponent : public DeclarativeUI::SmartComponent
{
public:
    FakeComponent(const std::string& name, DeclarativeUI::SmartComponent* component);
    ~FakeComponent() override;

    void MatchBounds();
    void PaintBackground(juce::Graphics& g) override;
    DeclarativeUI::SmartComponent* GetComponent() const { return mComponent.getComponent(); }

private:
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
};
}
