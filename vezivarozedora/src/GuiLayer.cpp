#include "vezivarozedora/src/GuiLayer.h"

#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VFont.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/X11WindowAtoms.h"

namespace Velmora::VeziVarozedOra
{
GuiLayer::GuiLayer()
{
    // Before any JUCE display of the process reads them (the host's own too): on a server without
    // a window manager its windows would otherwise name atom 0. The connection that holds them
    // stays while the library is loaded: closing it with the layer could leave the server with no
    // client, and a server resets then, dropping the atoms (and any client connecting meanwhile).
    static X11WindowAtoms atoms;
    mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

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
