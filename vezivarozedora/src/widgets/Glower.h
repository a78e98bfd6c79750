#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "glower": a wrapper of exactly one widget that draws a soft glow around the child's outline
// (its rounded corners included) in its own background. The thickness is kept as a fraction
// of the wrapper's height once its children are loaded. Message thread only.
class Glower : public DeclarativeUI::SmartComponent
{
public:
    Glower(const std::string& name, float thickness, juce::Colour colour);
    ~Glower() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;

    // A fraction of the height after loading, pixels before.
    float GetThickness() const { return mThickness; }
    juce::Colour GetGlowColour() const { return mColour; }
    bool IsNormalised() const { return mNormalised; }
    // The child's outline in this wrapper: its rectangle, rounded where its drawable rounds.
    juce::Path MakeOutline() const;

private:
    // Pixels become a fraction of the height once it is above 0.
    void Normalise();

    float mThickness;
    juce::Colour mColour;
    bool mNormalised = false;
};
}
