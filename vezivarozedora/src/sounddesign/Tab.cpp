#include "vezivarozedora/src/sounddesign/Tab.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/TabPresetValidator.h"
#include "vezivarozedora/src/sounddesign/ToolbarSoundDesigner.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
Tab::Tab(SoundDesigner* core, ToolbarSoundDesigner* toolbar, float areaWidth, float areaHeight)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mCore(core), mToolbar(toolbar)
{
    addTab("Validation", mPageColour, new TabPresetValidator(core, areaWidth - mDepth, areaHeight), true);
    // The Featured, Utilities, Leveling and Export pages are not part of this window yet: it
    // shows Validation alone, as it does in the validator-only mode.
    setTabBarDepth(static_cast<int>(mDepth));
}

void Tab::currentTabChanged(int, const juce::String& name)
{
    if (name == "Validation")
    {
        mCore->currentTab = 0;
        mToolbar->ShowButton(true, "Validate/Refresh");
        return;
    }
    int tab = -1;
    if (name == "Featured")
        tab = 1;
    else if (name == "Utilities")
        tab = 2;
    else if (name == "Export")
        tab = 3;
    if (tab < 0)
        return;
    mCore->currentTab = tab;
    mToolbar->ShowButton(false);
}
}
