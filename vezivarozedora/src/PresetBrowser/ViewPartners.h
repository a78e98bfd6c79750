#pragma once

// The playlist, stage and concert views find the views they work with by name under the
// editor's top-most component (popups are top-level, outside the smart children), and ask the
// preset manager for the browser they belong to.
#include "vezivarozedora/src/FindInWindow.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
template <typename T>
T* FindViewPartner(juce::Component& from, const std::string& name)
{
    return FindInWindow<T>(from, name);
}

// A view made before its browser cannot work: its construction fails.
inline PresetBrowserController* RequireBrowserController(Preset::IPresetManager* presetManager)
{
    PresetBrowserController* browser = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return browser;
}
}
