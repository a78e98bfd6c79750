#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A widget whose whole look is painted over its children: nothing under them, the background
// and then the border after them.
class SmartComponentOver : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    void PaintBackground(juce::Graphics&) override {}
    void PaintBorder(juce::Graphics& g) override;
};
}
