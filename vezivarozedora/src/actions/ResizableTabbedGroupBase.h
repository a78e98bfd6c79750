#pragma once

#include "basictools/XMLReadContext.h"

#include <cstddef>
#include <cstdint>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
class TabbedGroup;
namespace DeclarativeUI
{
class SmartComponent;
}

// The resizing side of the resizable tabbed groups: a base component (typically the panel that
// holds the pages) takes the size of the selected page's component plus fixed offsets, in width
// (flag 1), height (flag 2) or both, and keeps its position. Message thread only.
class ResizableTabbedGroupBase
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr int32_t kResizeWidth = 1;
    static constexpr int32_t kResizeHeight = 2;

    ResizableTabbedGroupBase() = default;
    virtual ~ResizableTabbedGroupBase() = default;
    ResizableTabbedGroupBase(const ResizableTabbedGroupBase&) = delete;
    ResizableTabbedGroupBase& operator=(const ResizableTabbedGroupBase&) = delete;

    // The offsets default to the component's present size when not above 0.
    virtual void SetBaseComponent(DeclarativeUI::SmartComponent* component, int width, int height);
    // Sizes the base component to the page component (none counts as 0 x 0) plus the offsets;
    // nothing without a base component.
    void ResizeToPage(const DeclarativeUI::SmartComponent* pageComponent);
    // "base-component" (a registered name; an unknown one gives none), "base-w", "base-h" and
    // "resize-flags" (expressions over the document's constants). Absent ones change nothing;
    // an expression that does not read throws.
    void GetResizeAttributes(const Node* node, XMLReadContext& context);

    DeclarativeUI::SmartComponent* GetBaseComponent() const { return mBaseComponent; }
    int32_t GetBaseWidth() const { return mBaseWidth; }
    int32_t GetBaseHeight() const { return mBaseHeight; }
    int32_t GetResizeFlags() const { return mResizeFlags; }

protected:
    // The first component of a page of the group, none past the pages or for an empty page.
    static const DeclarativeUI::SmartComponent* FirstComponentOf(const TabbedGroup& group, std::size_t page);
    // A resized component of the group: when it is the one the base follows (the off component
    // while it shows, else the first shown first component of a page), the base follows it.
    void FollowResizedComponent(const TabbedGroup& group, const DeclarativeUI::SmartComponent* resized);
    // True (and the base forgotten) when the deleted component is the base.
    bool ForgetIfBase(const DeclarativeUI::SmartComponent* deleted);
    // A new base component is set: the groups listen to it, so its deletion is heard.
    virtual void WatchBaseComponent(DeclarativeUI::SmartComponent*) {}

private:
    DeclarativeUI::SmartComponent* mBaseComponent = nullptr; // not owned
    int32_t mBaseWidth = 0;
    int32_t mBaseHeight = 0;
    int32_t mResizeFlags = kResizeHeight;
    // A base component that lays out the page it holds would resize it again from inside.
    bool mResizing = false;
};
}
