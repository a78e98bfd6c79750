/*
 * Paints another component's background at that component's bounds, reaching it through a
 * SafePointer, so both steps do nothing once the real component is deleted.
 */
#include "vezivarozedora/src/actions/FakeComponent.h"

namespace Velmora::VeziVarozedOra
{
FakeComponent::FakeComponent(const std::string& name, DeclarativeUI::SmartComponent* component)
    : SmartComponent(name), mComponent(component)
{
}

FakeComponent::~FakeComponent()
{
    mComponent = nullptr;
}

// Bounds are relative to the parent, so the copy lines up only if both parents share an origin.
void FakeComponent::MatchBounds()
{
    if (const auto* component = GetComponent(); component != nullptr && component->getBounds() != getBounds())
        setBounds(component->getBounds());
}

void FakeComponent::PaintBackground(juce::Graphics& g)
{
    if (DeclarativeUI::SmartComponent* component = GetComponent())
        component->PaintBackground(g);
}
}
