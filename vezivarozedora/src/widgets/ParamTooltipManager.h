#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/TooltipManager.h"

#include <vector>

namespace Velmora::VeziVarozedOra
{
// Shows the names and values of the parameters a bound widget controls, on the message area,
// and makes the bound message area watch the parameter of the widget under the mouse. The
// builder registers bound widgets unless their element turns parameter tooltips off. Message
// thread only.
class ParamTooltipManager : public TooltipManager<DeclarativeUI::IViewControlled>
{
public:
    explicit ParamTooltipManager(juce::Component* display = nullptr) : TooltipManager(display) {}

    void Show(DeclarativeUI::IViewControlled* view) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseMove(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* widget, const juce::MouseEvent& e) override;

    // The notification text Show builds for a view on this display (for the tests too).
    std::string DescribeForNotification(DeclarativeUI::IViewControlled& view);

private:
    // The widget itself when it is bound, else its entry; null for unregistered widgets.
    DeclarativeUI::IViewControlled* ViewOf(DeclarativeUI::SmartComponent* widget) const;
    void StartWatching(MessageManagerControlled& area, DeclarativeUI::SmartComponent* widget);
    static MessageEntry Describe(DeclarativeUI::IViewControlled& view, int32_t paramId);

    std::vector<MessageEntry> mNotificationEntries;
    std::vector<MessageEntry> mPopupEntries;
};
}
