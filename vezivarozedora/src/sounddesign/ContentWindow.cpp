/*
 * Builds the core before the views that receive its address, then stacks toolbar, pages and bottom
 * bar over the full width.
 */
#include "vezivarozedora/src/sounddesign/ContentWindow.h"

#include "vezivarozedora/src/Preset/InstrumentTable.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
ContentWindow::ContentWindow(Preset::IPresetManager* presetManager, float areaWidth, float areaHeight)
    : mCore(presetManager, static_cast<int32_t>(Preset::InstrumentTable::kOwnInstrumentId)), mToolbar(&mCore),
      mTab(&mCore, &mToolbar, areaWidth, areaHeight), mBottomBar(&mCore, &mCore.progress, &mCore.taskState)
{
    addAndMakeVisible(mToolbar);
    addAndMakeVisible(mTab);
    addAndMakeVisible(mBottomBar);
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

void ContentWindow::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Integer division rounds down and the pages take the rest. A height of 960 gives 30, 890 and
    // 40; below 24 both bars vanish and the pages get everything.
    const int top = std::min(h, h / 32);
    const int bottom = std::min(h - top, h / 24);
    mToolbar.setBounds(0, 0, w, top);
    mBottomBar.setBounds(0, h - bottom, w, bottom);
    mTab.setBounds(0, top, w, h - top - bottom);
}
}
