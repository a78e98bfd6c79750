#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;
class ToolbarSoundDesigner;

// The sound design window's pages with their tabs on the left. The page shown, by its name,
// sets the core's current tab and the toolbar's button. Owns its pages.
class Tab : public juce::TabbedComponent
{
public:
    static constexpr float kTabBarDepth = 40.0f;

    Tab(SoundDesigner* core, ToolbarSoundDesigner* toolbar, float areaWidth, float areaHeight);

    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;
    void popupMenuClickOnTab(int, const juce::String&) override {}

private:
    float mDepth = kTabBarDepth;
    juce::Colour mPageColour{0xFF27272Du};
    SoundDesigner* mCore;
    ToolbarSoundDesigner* mToolbar;
};
}
