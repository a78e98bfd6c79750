#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
class UIBuilder;
}
class ZoomableComponent;

// What both tutorial overlays share about the scrolling container they lie over: finding it by
// its "viewport" name at creation, its vertical scroll position, and where wheel events go.
// Message thread only.
class TutoViewportLink
{
public:
    // The zoomable container named value, its "IsScrolling" connected to the overlay's
    // "ViewportScrolled" slot; none for an empty value or a widget that does not zoom (a
    // warning). A missing widget or a failed connection throws CException.
    static ZoomableComponent* Connect(DeclarativeUI::SmartComponent& overlay, const std::string& value,
                                      DeclarativeUI::UIBuilder& builder);
    // The container's content widget (its smart child of the content name); none without.
    static DeclarativeUI::SmartComponent* FindContent(ZoomableComponent* container);
    // The top of the visible area in content pixels; 0 without a container or content.
    static int GetScrollPosition(ZoomableComponent* container);
    // To the content widget, else to the overlay's parent; nowhere when neither exists.
    static void ForwardWheel(juce::Component& overlay, ZoomableComponent* container, const juce::MouseEvent& e,
                             const juce::MouseWheelDetails& wheel);
};
}
