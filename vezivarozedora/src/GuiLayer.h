#pragma once

#include "basictools/CSingleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Velmora::VeziVarozedOra
{
// The JUCE GUI layer shared by every plug-in instance of the process: started by the first
// GuiLayer::Ref, shut down with the last. The shared registries of the GUI (colours, fonts,
// the image cache) live until then: no single editor or look-and-feel frees them. Shutting
// the layer down destroys them before JUCE goes, and the next use builds fresh ones.
class GuiLayer : public CRefCountedSingleton<GuiLayer>
{
public:
    ~GuiLayer() override;

    // Destroys the colour, font and image registries; the next GetInstance of each builds it
    // anew with its defaults.
    static void ReleaseSharedRegistries();

protected:
    GuiLayer();

private:
    friend class CSingleton<GuiLayer>;

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};
}
