#pragma once

#include "vezivarozedora/src/sounddesign/BottomInfoBar.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/Tab.h"
#include "vezivarozedora/src/sounddesign/ToolbarSoundDesigner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The sound design window's content: the core, then the toolbar, the pages and the bottom
// bar that share it; they go in the reverse order, the core last, so no view outlives it.
class ContentWindow : public juce::Component
{
public:
    ContentWindow(Preset::IPresetManager* presetManager, float areaWidth, float areaHeight);

    void paint(juce::Graphics& g) override;
    void resized() override;

    SoundDesigner& GetCore() { return mCore; }
    ToolbarSoundDesigner& GetToolbar() { return mToolbar; }
    Tab& GetTab() { return mTab; }
    BottomInfoBar& GetBottomBar() { return mBottomBar; }

private:
    juce::Colour mBackground{0xFF1B1B20u};
    SoundDesigner mCore;
    ToolbarSoundDesigner mToolbar;
    Tab mTab;
    BottomInfoBar mBottomBar;
};
}
