/*
 * Keeps a column of rows, some of them headers, with click selection, filtering by group and
 * dragging. AddItem fills lists that must stay in step: mItems and mHeaders share one flat index,
 * and mGroupSizes counts the entries after each header. Selection and anchor are flat indices too,
 * so ClearItems drops them with the rows. Clicks and drags change the selection, send the signal
 * and then recolour the rows; LayoutChildren places the visible ones and sets the view's height.
 */
#include "vezivarozedora/src/PresetBrowser/PlaylistViewBase.h"

#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

PlaylistViewBase::PlaylistViewBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
    RegisterSignal("SelectionChanged", &mSelectionChanged);
    RegisterSlot<e_void_int>("FilterPlaylist", [this](int group) { FilterPlaylist(group); });
    RegisterSlot<e_void_void>("ResetSelection", [this] { ResetSelection(); });
}

PlaylistViewBase::~PlaylistViewBase()
{
    // Rows are detached while the view is still a whole component; the pointers that own them free
    // them afterwards.
    for (auto& item : mItems)
        removeChildComponent(item.get());
    if (mPendingItem)
        removeChildComponent(mPendingItem.get());
}

void PlaylistViewBase::ReadAttributes(const rapidxml::xml_node<char>* node, XMLReadContext& context)
{
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    mMinimumHeightComponentName =
        Utils::GetAttribute("minimum-height-component", node, style, std::string(), context.mTextConstants);
    // A colour that is not given leaves its target as it was; the numbers below likewise fall back
    // on their present values.
    const auto colour = [&](const char* name, juce::Colour& target) {
        if (const auto* a = Utils::FindAttribute(name, node, style))
            target = VColour::GetColourFromAttribute(a, context);
    };
    colour("item-hover-color", mItemHoverColour);
    colour("text-color-active", mTextColourActive);
    colour("separator-color", mSeparatorColour);
    mChildrenOffsetX =
        Utils::GetAttribute<int>("children-offset-x", node, style, mChildrenOffsetX, context.mNumericConstants, INT_MAX);
    mItemHeight = std::max(1, Utils::GetAttribute<int>("item-height", node, style, mItemHeight,
                                                       context.mNumericConstants, INT_MAX));
    mHeaderGap = std::max(0, Utils::GetAttribute<int>("header-gap", node, style, mHeaderGap,
                                                      context.mNumericConstants, INT_MAX));
    mIconAttributes = Button::GetIconAttribute(node, context);
}

// Takes ownership of the row and appends it, so call order is display order: a header opens a new
// group and later entries count towards it. The row has no place in the column until the next
// LayoutChildren.
void PlaylistViewBase::AddItem(std::unique_ptr<EditableButton> item, bool header)
{
    addChildComponent(item.get());
    AddListener(item.get(), this);
    // Without icon attributes read there is no icon font to give.
    if (mIconAttributes.mHasIcon || !mIconAttributes.mIconFontName.empty())
        Button::SetIconAttributes(*item, mIconAttributes);
    item->SetTextColourOff(GetTextColour());
    item->SetTextColourOn(GetTextColour());
    item->SetTextColourHover(GetTextColour());
    item->setLookAndFeel(&getLookAndFeel());
    item->setVisible(true);
    if (header)
    {
        item->AddExpandButton();
        item->LayoutChildren();
        mGroupSizes.push_back(0);
    }
    else if (!mGroupSizes.empty())
        ++mGroupSizes.back();
    mItems.push_back(std::move(item));
    mHeaders.push_back(header);
}

// Compares addresses, so null or a child inside a row gives -1; the click and drag handlers rely
// on that to tell rows from other components.
int PlaylistViewBase::IndexOf(const SmartComponent* item) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

bool PlaylistViewBase::IsHeader(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mHeaders.size() && mHeaders[static_cast<std::size_t>(index)];
}

// Headers can be selected too, so this may be less than the number the signal carries: header 0
// with entries 1 and 2 gives 2 here and 3 there.
std::size_t PlaylistViewBase::CountSelectedEntries() const
{
    return static_cast<std::size_t>(
        std::count_if(mSelection.begin(), mSelection.end(), [this](int index) { return !IsHeader(index); }));
}

void PlaylistViewBase::FilterPlaylist(int group)
{
    mFilterIndex = group;
    ApplyFilter();
}

void PlaylistViewBase::ResetSelection()
{
    // A listener of "SelectionChanged" asking for this would undo the change it is told about.
    if (mNotifying)
        return;
    mSelection.clear();
    mAnchor = -1;
    UpdateItemColours();
}

void PlaylistViewBase::ApplyFilter()
{
    if (mFilterIndex >= 0 && static_cast<std::size_t>(mFilterIndex) < mGroupSizes.size())
    {
        // Walks the flat list group by group, expecting a header first in each. With sizes {2, 3}
        // and filter 1, items 0 to 3 are hidden (both headers and the first group's entries) and
        // items 4 to 6 are shown.
        std::size_t index = 0;
        for (std::size_t g = 0; g < mGroupSizes.size(); ++g)
        {
            mItems[index++]->setVisible(false);
            for (uint64_t e = 0; e < mGroupSizes[g] && index < mItems.size(); ++e)
                mItems[index++]->setVisible(g == static_cast<std::size_t>(mFilterIndex));
        }
    }
    LayoutChildren();
}

void PlaylistViewBase::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float s = GetRenderScale();
    const int x0 = static_cast<int>(s * static_cast<float>(mChildrenOffsetX));
    const float fontHeight = GetFont().getHeight();
    int y = 0;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button& item = *mItems[i];
        // A hidden row takes no height, so the rows after it close up.
        if (!item.isVisible())
            continue;
        if (mHeaders[i])
        {
            if (i > 0)
                y += static_cast<int>(s * static_cast<float>(mHeaderGap));
            item.SetFont(GetFont().withHeight(s * fontHeight * 1.3f));
        }
        else
            item.SetFont(GetFont().withHeight(s * fontHeight));
        const int h = static_cast<int>(s * static_cast<float>(mItemHeight));
        item.setBounds(x0, y, getWidth() - x0, h);
        item.repaint();
        y += h;
    }
    // The view is as high as its rows, but not lower than the minimum-height component, or 10
    // pixels without one.
    const int height = std::max(mMinimumHeightComponent != nullptr ? mMinimumHeightComponent->getHeight() : 10, y);
    if (height != getHeight())
        setSize(getWidth(), height);
    repaint();
}

void PlaylistViewBase::PaintBorder(juce::Graphics& g)
{
    g.setColour(mSeparatorColour);
    const float s = GetRenderScale();
    // The line lies inside the row's bottom edge and never gets thinner than one pixel: a scale of
    // 0.5 would otherwise truncate to 0.
    const int t = std::max(1, static_cast<int>(s));
    const int x0 = static_cast<int>(s * static_cast<float>(mChildrenOffsetX));
    for (const auto& item : mItems)
        if (item->isVisible())
            g.fillRect(x0, item->getBottom() - t, getWidth() - x0, t);
}

void PlaylistViewBase::UpdateItemColours()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        Button& item = *mItems[i];
        item.SetBackgroundColour(IsSelected(static_cast<int>(i)) ? mItemHoverColour : GetBackgroundColour());
        item.GetHoverColour() = mItemHoverColour;
        item.repaint();
    }
}

void PlaylistViewBase::NotifySelectionChanged()
{
    // While this flag is set ResetSelection does nothing, so a listener cannot clear the selection
    // it is being told about.
    mNotifying = true;
    mSelectionChanged(static_cast<int>(mSelection.size()));
    mNotifying = false;
}

void PlaylistViewBase::onSmartComponentClicked(SmartComponent* item, const juce::MouseEvent& e)
{
    const int index = IndexOf(item);
    const bool shift = e.mods.isShiftDown();
    const bool ctrl = e.mods.isCtrlDown();
    const bool right = e.mods.isRightButtonDown();
    if (index >= 0)
    {
        // Shift selects from the anchor to the clicked row, in either direction. With the anchor
        // at 2, a click on 5 selects 2 to 5 and moves the anchor to 5, so the next shift click on
        // 8 gives 5 to 8; Ctrl keeps the earlier rows as well. Without an anchor the click is
        // handled as if Shift were up.
        if (shift && mAnchor >= 0)
        {
            if (!ctrl)
                mSelection.clear();
            for (int i = std::min(mAnchor, index); i <= std::max(mAnchor, index); ++i)
                mSelection.insert(i);
            mAnchor = index;
        }
        else if (ctrl)
        {
            // Ctrl toggles a row, but a right click never deselects, so the row whose menu opens
            // stays selected. Deselecting drops the anchor, and the next shift click then has no
            // range to extend.
            if (!IsSelected(index) || right)
            {
                mSelection.insert(index);
                mAnchor = index;
            }
            else
            {
                mSelection.erase(index);
                mAnchor = -1;
            }
        }
        else
        {
            // A right click on a selected row keeps the whole selection, so a menu can act on
            // several rows.
            if (!(right && IsSelected(index)))
                mSelection = {index};
            mAnchor = index;
        }
        NotifySelectionChanged();
        UpdateItemColours();
    }
    if (right)
    {
        // Only a row of the list is renamed or opened from its menu, never a child of one.
        if (dynamic_cast<EditableButton*>(item) != nullptr)
            ItemRightClicked(item);
    }
    else if ((index == -1 || (!IsHeader(index) && !shift && !ctrl)) && !e.mouseWasDraggedSinceMouseDown())
        ItemClicked(index);
}

// Stacks the backgrounds of the selected rows into one picture. The item must be a valid index and
// should be selected, as the drag handler ensures, or its place in the stack is not found.
juce::Image PlaylistViewBase::BuildDragImage(int item, juce::Point<int> mouse, juce::Point<int>& offset)
{
    const Button& dragged = *mItems[static_cast<std::size_t>(item)];
    int height = 0;
    int top = 0;
    for (int index : mSelection)
        if (index >= 0 && index < GetItemCount())
        {
            if (index == item)
                top = height;
            height += mItems[static_cast<std::size_t>(index)]->getHeight();
        }
    juce::Image image(juce::Image::ARGB, std::max(1, dragged.getWidth()), std::max(1, height), true);
    {
        juce::Graphics g(image);
        int y = 0;
        for (int index : mSelection)
            if (index >= 0 && index < GetItemCount())
            {
                Button& selected = *mItems[static_cast<std::size_t>(index)];
                juce::Graphics::ScopedSaveState state(g);
                g.setOrigin(0, y);
                g.reduceClipRegion(0, 0, selected.getWidth(), selected.getHeight());
                selected.PaintBackground(g);
                y += selected.getHeight();
            }
    }
    image.multiplyAllAlphas(0.7f);
    // Puts the picture where the row was grabbed. With rows 40 high, the third grabbed at (12, 10)
    // has top 80, so the offset is (-12, -90).
    offset = {-mouse.x, -(top + mouse.y)};
    return image;
}

void PlaylistViewBase::onSmartComponentMouseDrag(SmartComponent* item, const juce::MouseEvent& e)
{
    // Small movements during a press do not count as a drag.
    if (juce::roundToInt(e.position.getDistanceFrom(e.mouseDownPosition)) <= kDragThreshold)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const int index = IndexOf(item);
    if (container == nullptr || container->isDragAndDropActive() || index < 0)
        return;
    // Dragging an unselected row selects it first, replacing the others unless Ctrl is down, so
    // the picture and the description are made with the dragged row in the selection.
    if (!IsSelected(index))
    {
        if (!e.mods.isCtrlDown())
            mSelection.clear();
        mSelection.insert(index);
        mAnchor = index;
        NotifySelectionChanged();
        UpdateItemColours();
    }
    juce::Point<int> offset;
    const juce::Image image = BuildDragImage(index, e.getPosition(), offset);
    container->startDragging(juce::String(GetDragDescription()), this, juce::ScaledImage(image), false, &offset);
}

// Empties the list, except that a row under a pressed mouse button is set aside in mPendingItem
// and freed by a later call made with no button down. If one is already set aside during a press,
// it stays and the others go.
void PlaylistViewBase::ClearItems()
{
    const bool pressed = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    if (!pressed && mPendingItem)
    {
        // Back in the list, the pending row is detached and freed with the rest below; the header
        // flag keeps both lists the same length.
        mItems.push_back(std::move(mPendingItem));
        mHeaders.push_back(false);
    }
    else if (pressed && !mPendingItem)
    {
        // The item handling the current press must outlive it.
        int index = -1;
        // The mouse may be over a child such as the expand button, so the search climbs through
        // the parents until it meets a row or this view.
        for (juce::Component* c = getComponentAt(getMouseXYRelative()); c != nullptr && c != this && index < 0;
             c = c->getParentComponent())
            index = IndexOf(dynamic_cast<SmartComponent*>(c));
        if (index >= 0)
        {
            mPendingItem = std::move(mItems[static_cast<std::size_t>(index)]);
            mItems.erase(mItems.begin() + index);
            mHeaders.erase(mHeaders.begin() + index);
            // Still a child of the view, but hidden, so it does not show among the rows added
            // next.
            mPendingItem->setVisible(false);
        }
    }
    for (auto& item : mItems)
        removeChildComponent(item.get());
    mItems.clear();
    mHeaders.clear();
    mGroupSizes.clear();
    mSelection.clear();
    mAnchor = -1;
    // Sent after everything is cleared, so listeners get 0 and find an empty list.
    NotifySelectionChanged();
    repaint();
}
}
