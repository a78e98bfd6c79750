#include "vezivarozedora/src/sounddesign/Tab.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/TabOrganize.h"
#include "vezivarozedora/src/sounddesign/TabExport.h"
#include "vezivarozedora/src/sounddesign/TabLeveling.h"
#include "vezivarozedora/src/sounddesign/TabPresetValidator.h"
#include "vezivarozedora/src/sounddesign/TabUtils.h"
#include "vezivarozedora/src/sounddesign/ToolbarSoundDesigner.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
Tab::Tab(SoundDesigner* core, ToolbarSoundDesigner* toolbar, float areaWidth, float areaHeight)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft), mCore(core), mToolbar(toolbar)
{
    addTab("Validation", mPageColour, new TabPresetValidator(core, areaWidth - mDepth, areaHeight), true);
    Preset::IPresetManager* manager = core->GetPresetManager();
    if (manager == nullptr || !manager->IsValidatorMode())
    {
        addTab("Featured", mPageColour, new TabOrganize(core), true);
        // The bulk edits and exports work through the preset manager.
        if (manager != nullptr)
        {
            addTab("Utilities", mPageColour, new TabUtils(core), true);
            addTab("Leveling", mPageColour, new TabLeveling(core), true);
            addTab("Export", mPageColour, new TabExport(core), true);
        }
    }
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
