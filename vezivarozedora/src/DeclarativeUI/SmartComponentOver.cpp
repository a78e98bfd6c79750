/*
 * Paints fill, then border, through qualified base calls that bypass the empty override.
 */
#include "vezivarozedora/src/DeclarativeUI/SmartComponentOver.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
void SmartComponentOver::PaintBorder(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    SmartComponent::PaintBorder(g);
}
}
