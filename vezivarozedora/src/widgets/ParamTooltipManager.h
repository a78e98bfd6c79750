#pragma once

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"

#include <map>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class IViewControlled;
}

// The widgets whose parameter tooltips are shown, each with its parameter binding. The builder
// registers bound widgets here and the manager listens to them; a deleted widget leaves the
// table. Showing the tooltips (timers, the message area or a bubble) is not part of it yet.
// Message thread only.
class ParamTooltipManager : public DeclarativeUI::ISmartComponentListener
{
public:
    ParamTooltipManager() : ISmartComponentListener("Tooltip_Listener") {}

    // False when the widget is in the table already (its entry is kept).
    bool Register(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* view);
    bool IsRegistered(const DeclarativeUI::SmartComponent* widget) const;
    DeclarativeUI::IViewControlled* GetBinding(const DeclarativeUI::SmartComponent* widget) const;
    std::size_t GetRegisteredCount() const { return mWidgets.size(); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget) override;

private:
    std::map<const juce::Component*, DeclarativeUI::IViewControlled*> mWidgets;
};
}
