#include "vezivarozedora/src/widgets/debug/DebugWindow.h"

namespace Velmora::VeziVarozedOra::Debug
{
DebugWindow::DebugWindow(std::function<void()> onClose)
    : juce::DocumentWindow("Debug Tool Window", juce::Colour(kBackground), juce::DocumentWindow::allButtons, true),
      mOnClose(std::move(onClose))
{
    setUsingNativeTitleBar(false);
    setResizable(true, false);
    setResizeLimits(128, 128, 32768, 32768);
    setContentNonOwned(&mController, false);
}

DebugWindow::~DebugWindow()
{
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    if (mOnClose)
        mOnClose();
}
}
