#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"

#include <set>

namespace Velmora::VeziVarozedOra
{
// The widgets whose plain "tooltip" texts are shown on a display (the message area or a
// tooltip bubble). The builder registers every widget with a tooltip text as it attaches it,
// and the manager listens to it; a deleted widget leaves the set. Showing the texts (timers and
// the display's own calls) is not part of it yet. Message thread only.
class TextTooltipManager : public DeclarativeUI::ISmartComponentListener
{
public:
    explicit TextTooltipManager(juce::Component* display) : ISmartComponentListener("Tooltip_Listener"), mDisplay(display)
    {
    }

    // False when the widget is in the set already.
    bool Register(DeclarativeUI::SmartComponent* widget);
    bool IsRegistered(const DeclarativeUI::SmartComponent* widget) const;
    std::size_t GetRegisteredCount() const { return mWidgets.size(); }
    juce::Component* GetDisplay() const { return mDisplay; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    juce::Component* mDisplay; // not owned
    std::set<const juce::Component*> mWidgets;
};
}
