/*
 * Turns drags over a preset list into a marker bar and, on the drop, into a change of the list
 * behind the model. Enter and move events both feed FollowDrag, which measures the distance from
 * the point of entry; leaving or a completed drop resets that point. A drop either reorders this
 * list or adds a copy from another one, then reports through the core or the panel.
 */
#include "vezivarozedora/src/sounddesign/DraggableListBox.h"

#include "vezivarozedora/src/sounddesign/DraggableListBoxItem.h"
#include "vezivarozedora/src/sounddesign/DraggableListBoxModel.h"
#include "vezivarozedora/src/sounddesign/InfoFeatured.h"
#include "vezivarozedora/src/sounddesign/MovePresetInList.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
DraggableListBox::DraggableListBox(SoundDesigner* core, InfoFeatured* panel) : mCore(core), mPanel(panel)
{
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
}

// Null without a model or with one of another type, in which case itemDropped ignores the drop.
std::vector<PresetDataId>* DraggableListBox::GetList()
{
    auto* model = dynamic_cast<DraggableListBoxModel*>(getModel());
    return model != nullptr ? model->GetList() : nullptr;
}

// Adding half a row before dividing rounds to the nearest gap between rows. With rows of 20, no
// offset and a scroll of 40, y 27 gives 77 / 20 = 3 and y 30 gives 4. The result can equal the row
// count, meaning the end of the list.
int DraggableListBox::DropRow(int rowHeight, int viewportTop, int scrollY, int y, int rows)
{
    if (rowHeight <= 0)
        return 0;
    return std::clamp((rowHeight / 2 - viewportTop + scrollY + y) / rowHeight, 0, std::max(rows, 0));
}

// With rows of 20 the bar stays hidden up to 10 pixels from the entry point and appears at 11.
bool DraggableListBox::ShowsBar(int rowHeight, int entryY, int y)
{
    return std::abs(y - entryY) > rowHeight / 2;
}

int DraggableListBox::BarTop(int rowHeight, int rows, int y, int listHeight, double scrollFraction)
{
    if (rowHeight <= 0)
        return 0;
    const int a = std::min(rows * rowHeight, y);
    // Rounds up to a multiple of the row height. Negative values need their own form because
    // integer division truncates toward zero.
    const int d = a > 0 ? (a + rowHeight - 1) / rowHeight * rowHeight : -(-a / rowHeight) * rowHeight;
    // Steps back if the previous boundary is nearer: with rows of 20, 27 becomes 20, while 30 lies
    // halfway and becomes 40.
    const int boundary = d - a > rowHeight / 2.0 ? d - rowHeight : d;
    const int scrolled = static_cast<int>(static_cast<double>(rows * rowHeight - listHeight) * scrollFraction);
    const int s = scrolled % rowHeight;
    // The bar is painted 5 pixels high, so starting 2 above centres it on the boundary.
    return boundary - s - 2;
}

double DraggableListBox::ScrollFraction()
{
    juce::Viewport* viewport = getViewport();
    if (viewport == nullptr || viewport->getViewedComponent() == nullptr)
        return 0.0;
    const int range = viewport->getViewedComponent()->getHeight() - viewport->getViewHeight();
    // A list that fits its viewport has nothing to scroll, and the division below would have no
    // valid range.
    if (range < 1)
        return 0.0;
    return static_cast<double>(viewport->getViewPositionY()) / static_cast<double>(range);
}

void DraggableListBox::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF27272Du));
}

// Over the rows, so that a selected row does not hide it.
void DraggableListBox::paintOverChildren(juce::Graphics& g)
{
    if (!mBarShown)
        return;
    const int rows = getModel() != nullptr ? getModel()->getNumRows() : 0;
    g.setColour(juce::Colours::white);
    g.fillRect(0, BarTop(getRowHeight(), rows, mDragY, getHeight(), ScrollFraction()), getWidth(), 5);
}

void DraggableListBox::FollowDrag(const SourceDetails& details)
{
    mBarShown = false;
    // The first event after an entry fixes the reference height for ShowsBar, whether it arrives
    // as enter or as move.
    if (mFirstMove)
    {
        mEntryY = details.localPosition.y;
        mFirstMove = false;
    }
    mDragY = details.localPosition.y;
    mBarShown = ShowsBar(getRowHeight(), mEntryY, mDragY);
    repaint();
}

void DraggableListBox::itemDragEnter(const SourceDetails& details)
{
    FollowDrag(details);
}

void DraggableListBox::itemDragMove(const SourceDetails& details)
{
    FollowDrag(details);
}

void DraggableListBox::itemDragExit(const SourceDetails&)
{
    mFirstMove = true;
    mBarShown = false;
    repaint();
}

void DraggableListBox::itemDropped(const SourceDetails& details)
{
    auto* item = dynamic_cast<DraggableListBoxItem*>(details.sourceComponent.get());
    std::vector<PresetDataId>* list = GetList();
    if (item == nullptr || list == nullptr || item->GetPreset() == nullptr)
        return;
    juce::Viewport* viewport = getViewport();
    const int row = DropRow(getRowHeight(), viewport != nullptr ? viewport->getY() : 0,
                            viewport != nullptr ? viewport->getViewPositionY() : 0, details.localPosition.y,
                            static_cast<int>(list->size()));
    // A copy is made only if the source is another list box with a different component ID.
    // Otherwise the drop counts as a move within this list, from the item's own row.
    if (item->GetListBox() != this && item->GetListBox()->getComponentID() != getComponentID())
    {
        const PresetDataId copy = *item->GetPreset();
        if (std::find(list->begin(), list->end(), copy) != list->end())
        {
            if (mCore != nullptr)
            {
                mCore->SetStatus(Failure, copy.mName + " is already in list");
                mCore->NotifyStateChanged();
            }
        }
        else
        {
            // The entry is appended first and then moved from the last index, so both kinds of
            // drop share MovePresetInList.
            list->push_back(copy);
            if (mCore != nullptr)
                mCore->SetStatus(Success, "Added " + copy.mName);
            MovePresetInList(*list, static_cast<int>(list->size()) - 1, row - 1);
            if (mPanel != nullptr)
            {
                mPanel->Count(copy, 1);
                mPanel->RefreshTypes();
                mPanel->RefreshDesigners();
            }
            else if (mCore != nullptr)
                mCore->NotifyStateChanged();
        }
    }
    else
        MovePresetInList(*list, item->GetRow(), row - 1);
    // Runs later from the message loop, after this drop callback has returned.
    triggerAsyncUpdate();
    mFirstMove = true;
    mBarShown = false;
    repaint();
}
}
