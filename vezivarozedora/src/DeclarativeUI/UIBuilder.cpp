#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
UIBuilder::UIBuilder() = default;

UIBuilder::~UIBuilder() = default;

void UIBuilder::UpdateResolution()
{
    if (mRootComponent == nullptr)
        return;
    const juce::Point<int> at = mRootComponent->getScreenPosition();
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.totalArea.contains(at))
            mDisplayScale = static_cast<float>(display.scale);
}

void UIBuilder::OpenDebugWindow()
{
    if (mDebugWindow == nullptr)
        mDebugWindow = std::make_unique<juce::DocumentWindow>("GUI debug", juce::Colours::darkgrey,
                                                              juce::DocumentWindow::closeButton);
    mDebugWindow->setBounds(100, 100, 500, 500);
    mDebugWindow->setVisible(true);
}

void UIBuilder::CloseDebugWindow()
{
    mDebugWindow.reset();
}
}
