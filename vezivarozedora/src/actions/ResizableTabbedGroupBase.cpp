/*
 * Computes the size of a base component from a page's component plus offsets, and applies it.
 * SetBaseComponent or GetResizeAttributes first choose the base and the offsets; the derived
 * groups then call ResizeToPage on a selection and FollowResizedComponent on a resize event. The
 * base is not owned, so ForgetIfBase has to clear the pointer when the base is deleted.
 */
#include "vezivarozedora/src/actions/ResizableTabbedGroupBase.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"

#include <climits>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

void ResizableTabbedGroupBase::SetBaseComponent(SmartComponent* component, int width, int height)
{
    mBaseComponent = component;
    if (component == nullptr)
        return;
    // Measured once, at this call: a later resize of the base does not change the offsets.
    mBaseWidth = width > 0 ? width : component->getWidth();
    mBaseHeight = height > 0 ? height : component->getHeight();
    WatchBaseComponent(component);
}

void ResizableTabbedGroupBase::ResizeToPage(const SmartComponent* pageComponent)
{
    if (mBaseComponent == nullptr || mResizing)
        return;
    // With a page 300 wide, an offset of 20 and the width flag set, the base becomes 320 wide.
    // Without the flag it keeps its own width.
    const int width = (mResizeFlags & kResizeWidth) != 0
                          ? (pageComponent != nullptr ? pageComponent->getWidth() : 0) + mBaseWidth
                          : mBaseComponent->getWidth();
    const int height = (mResizeFlags & kResizeHeight) != 0
                           ? (pageComponent != nullptr ? pageComponent->getHeight() : 0) + mBaseHeight
                           : mBaseComponent->getHeight();
    mResizing = true;
    mBaseComponent->SetSize(width, height);
    mResizing = false;
}

void ResizableTabbedGroupBase::GetResizeAttributes(const Node* node, XMLReadContext& context)
{
    if (node == nullptr)
        return;
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    if (const auto* attribute = node->first_attribute("base-component"))
    {
        const auto found = context.mComponents.find(xml_tools::AttributeValue(attribute));
        mBaseComponent = found != context.mComponents.end() ? found->second : nullptr;
        if (mBaseComponent != nullptr)
            WatchBaseComponent(mBaseComponent);
    }
    // Unlike SetBaseComponent, this does not measure the component: with no attribute the offset
    // stays as it was, 0 at first.
    mBaseWidth = Utils::GetAttribute<int>("base-w", node, nullptr, mBaseWidth, context.mNumericConstants, INT_MAX);
    mBaseHeight = Utils::GetAttribute<int>("base-h", node, nullptr, mBaseHeight, context.mNumericConstants, INT_MAX);
    mResizeFlags =
        Utils::GetAttribute<int>("resize-flags", node, nullptr, mResizeFlags, context.mNumericConstants, INT_MAX);
}

const SmartComponent* ResizableTabbedGroupBase::FirstComponentOf(const TabbedGroup& group, std::size_t page)
{
    const auto& pages = group.GetPages();
    if (page >= pages.size() || pages[page].mComponents.empty())
        return nullptr;
    return pages[page].mComponents.front();
}

void ResizableTabbedGroupBase::FollowResizedComponent(const TabbedGroup& group, const SmartComponent* resized)
{
    const SmartComponent* reference = nullptr;
    if (const SmartComponent* off = group.GetOffComponent(); off != nullptr && off->isVisible())
        reference = off;
    else
        for (std::size_t i = 0; i < group.GetPages().size() && reference == nullptr; ++i)
            if (const SmartComponent* first = FirstComponentOf(group, i); first != nullptr && first->isVisible())
                reference = first;
    // The resize of a hidden page's component ends here, so it cannot change the base while
    // another page shows.
    if (reference != nullptr && reference == resized)
        ResizeToPage(reference);
}

bool ResizableTabbedGroupBase::ForgetIfBase(const SmartComponent* deleted)
{
    if (deleted == nullptr || deleted != mBaseComponent)
        return false;
    // Offsets and flags stay; ResizeToPage does nothing until a new base is set.
    mBaseComponent = nullptr;
    return true;
}
}
