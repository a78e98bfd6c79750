/*
 * Shows a status by building a fresh progress bar child for each ShowStatus call and hides it by
 * destroying that child.
 */
#include "vezivarozedora/src/widgets/StatusBar.h"

#include "vezivarozedora/src/widgets/StatusBarCreation.h"

namespace Velmora::VeziVarozedOra
{
std::unique_ptr<DeclarativeUI::SmartComponent> StatusBar::Create(const DeclarativeUI::WidgetRequest& request)
{
    return CreateStatusBarWidget<StatusBar>(request);
}

StatusBar::~StatusBar()
{
    DropBar();
}

void StatusBar::DropBar()
{
    if (mBar == nullptr)
        return;
    removeChildComponent(mBar.get());
    mBar.reset();
}

void StatusBar::HideStatus()
{
    IStatusBar::HideStatus();
    DropBar();
}

// The bar keeps a reference to the caller's double, which must therefore outlive the bar.
void StatusBar::ShowStatus(double* value, bool showPercent, const std::string& text)
{
    if (mBar != nullptr)
    {
        // A hide still pending for the old bar would otherwise take down the new one.
        stopTimer(kHideTimer);
        DropBar();
    }
    // JUCE's bar polls the double itself; without one it watches a zero of its own.
    mBar = std::make_unique<juce::ProgressBar>(value != nullptr ? *value : mWatchedCopy);
    if (GetForegroundColour() != juce::Colour(kNoColour))
        mBar->setColour(juce::ProgressBar::foregroundColourId, GetForegroundColour());
    if (!showPercent)
        mBar->setTextToDisplay(juce::String::fromUTF8(text.c_str()));
    // A 200 by 20 widget gets a bar of 199 by 18, one pixel down.
    mBar->setBounds(0, 1, getWidth() - 1, getHeight() - 2);
    mBar->setVisible(true);
    addChildComponent(mBar.get());
}
}
