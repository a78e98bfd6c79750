#include "vezivarozedora/src/sounddesign/SoundDesignerWindow.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
SoundDesignerWindow::SoundDesignerWindow(Preset::IPresetManager* presetManager, float areaWidth, float areaHeight,
                                         bool notOnTop)
    : juce::DocumentWindow(kTitle, juce::Colour(0xFFF0F0F0u), juce::DocumentWindow::allButtons, true),
      mContent(presetManager, areaWidth, areaHeight)
{
    setContentNonOwned(&mContent, false);
    setAlwaysOnTop(!notOnTop);
    setResizable(true, true);
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    clearContentComponent();
}

void SoundDesignerWindow::closeButtonPressed()
{
    if (mOnClose)
        mOnClose();
}
}
