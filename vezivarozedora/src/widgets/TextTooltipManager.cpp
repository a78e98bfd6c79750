#include "vezivarozedora/src/widgets/TextTooltipManager.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

TextTooltipManager::~TextTooltipManager()
{
    // The bubble goes after the manager has hidden it.
    Hide(kHideDelayMs);
    Stop();
    mDisplay = nullptr;
}

std::unique_ptr<TextTooltipManager> TextTooltipManager::WithOwnBubble()
{
    auto bubble = std::make_unique<Tooltip>();
    auto manager = std::make_unique<TextTooltipManager>(bubble.get());
    manager->mOwnBubble = std::move(bubble);
    return manager;
}

void TextTooltipManager::Show(SmartComponent* widget)
{
    if (!mEnabled || widget == nullptr)
        return;
    const std::string& text = widget->GetTooltip();
    if (auto* bubble = AsTooltip())
        bubble->ShowAt(mCurrent, juce::String::fromUTF8(text.c_str()));
    else if (auto* area = AsMessageManager())
    {
        area->ShowNotification(text);
        if (area->IsTextPopupActive())
        {
            MessageEntry entry;
            entry.mText = text;
            entry.mColour = area->GetPopupTextColour().getARGB();
            area->ShowPopup({entry});
        }
    }
}

void TextTooltipManager::onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent&)
{
    if (auto* area = AsMessageManager(); area != nullptr && area->IsTextPopupActive())
    {
        if (IsRegistered(widget))
        {
            area->SetPopupRequested(true);
            area->PositionPopup(widget);
            area->GetPopup().Start(MessageManager::kPopupDelayMs);
        }
        else
            area->SetPopupRequested(false);
    }
    mCurrent = widget;
    timerCallback();
}
}
