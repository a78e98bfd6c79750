#include "vezivarozedora/src/GuiLayer.h"

#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

namespace Velmora::VeziVarozedOra
{
GuiLayer::GuiLayer() : mJuce(std::make_unique<juce::ScopedJuceInitialiser_GUI>()) {}

GuiLayer::~GuiLayer()
{
    // Fonts and images hold JUCE objects: they go before JUCE shuts down.
    ReleaseSharedRegistries();
    mJuce.reset();
}

void GuiLayer::ReleaseSharedRegistries()
{
    CSingleton<VelmoraImageManager>::DestroyInstance();
    CSingleton<VFont>::DestroyInstance();
    CSingleton<VColour>::DestroyInstance();
}
}
