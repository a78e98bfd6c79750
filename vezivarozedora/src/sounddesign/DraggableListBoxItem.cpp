/*
 * Paints one preset row and turns mouse input on it into selection, loading, dragging and removal.
 * The row keeps no preset of its own: it looks its index up in the vector it shares with the list
 * model, so what it shows follows both the vector and SetRow. The designer core and the info panel
 * are reached through the list box, and either may be null. A removal changes the vector first,
 * then the panel's counts and last the list box's rows.
 */
#include "vezivarozedora/src/sounddesign/DraggableListBoxItem.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/DraggableListBox.h"
#include "vezivarozedora/src/sounddesign/InfoFeatured.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <algorithm>
#include <exception>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
DraggableListBoxItem::DraggableListBoxItem(DraggableListBox* box, std::vector<PresetDataId>* list, int row)
    : mBox(box), mList(list), mRow(row)
{
    mRemove.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    mRemove.setColour(juce::TextButton::buttonOnColourId, juce::Colours::white);
    mRemove.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    mRemove.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF47464Du));
    mRemove.setWantsKeyboardFocus(false);
    mRemove.setLookAndFeel(&mLookAndFeel);
    mRemove.addListener(this);
    addAndMakeVisible(mRemove);
}

DraggableListBoxItem::~DraggableListBoxItem()
{
    // The button lets go of mLookAndFeel, a member of this same object, before either is
    // destroyed.
    mRemove.setLookAndFeel(nullptr);
}

// The pointer leads into the vector, so it is stale once the vector erases or grows. The negative
// test must precede the cast, which would turn -1 into a huge index. With three presets, rows 0 to
// 2 give a preset and row 3 gives null.
const PresetDataId* DraggableListBoxItem::GetPreset() const
{
    if (mList == nullptr || mRow < 0 || static_cast<std::size_t>(mRow) >= mList->size())
        return nullptr;
    return &(*mList)[static_cast<std::size_t>(mRow)];
}

void DraggableListBoxItem::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);
    g.setColour(juce::Colour(0xFF555555u));
    g.fillRect(3, 3, std::max(getWidth() - 6, 0), std::max(getHeight() - 6, 0));
    const PresetDataId* preset = GetPreset();
    if (preset == nullptr)
        return;
    // At width 200 the text ends at 194, and the 14 pixels trimmed from the name end it at 180,
    // where the remove button starts. In a row 35 high the text is 29 high, so half is 14 and the
    // type starts at y 17.
    const juce::Rectangle<int> text(6, 3, std::max(getWidth() - 12, 0), std::max(getHeight() - 6, 0));
    g.setColour(juce::Colours::white);
    // The name on the top line, short of the remove button; the type on the lower line at the
    // right, so that neither covers the other in a narrow column.
    const int half = text.getHeight() / 2;
    g.drawText(juce::String::fromUTF8(preset->mName.c_str()),
               text.withHeight(half + 2).withTrimmedRight(std::min(14, text.getWidth())), juce::Justification::topLeft,
               true);
    g.drawText(juce::String::fromUTF8(preset->mType.c_str()), text.withTrimmedTop(half), juce::Justification::centredRight,
               true);
}

void DraggableListBoxItem::resized()
{
    mRemove.setBounds(getWidth() - 20, 0, 20, getHeight() / 2);
}

void DraggableListBoxItem::mouseDown(const juce::MouseEvent& event)
{
    // A double click arrives as two presses, so the row is already selected when the second one
    // loads the selected preset.
    mBox->selectRow(mRow);
    if (event.getNumberOfClicks() < 2)
        return;
    SoundDesigner* core = mBox->GetCore();
    const int selected = mBox->getSelectedRow();
    if (core == nullptr || core->GetPresetManager() == nullptr || mList == nullptr || selected < 0 ||
        static_cast<std::size_t>(selected) >= mList->size())
        return;
    // The exception is kept from leaving through JUCE's mouse dispatch; it is only logged here,
    // while the Return key's load also shows it as a status.
    try
    {
        PresetBrowser::PresetBrowserController& browser = core->GetPresetManager()->GetBrowserController();
        const std::string path = browser.FindPresetFilePath((*mList)[static_cast<std::size_t>(selected)], true);
        browser.LoadPresetFromPath(0, path, 3);
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log("gui", CLog::kError, e.what());
    }
}

void DraggableListBoxItem::mouseDrag(const juce::MouseEvent&)
{
    // JUCE repeats this call for each mouse move, so a drag starts only when none is active. The
    // empty image makes JUCE use a snapshot of this row, and the last argument keeps the drag
    // inside its window.
    juce::DragAndDropContainer* page = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (page != nullptr && !page->isDragAndDropActive())
        page->startDragging(DraggableListBox::kDragDescription, this, juce::ScaledImage(), false);
}

void DraggableListBoxItem::mouseEnter(const juce::MouseEvent&)
{
    mSavedCursor = getMouseCursor();
    // JUCE draws its dragging hand on X11 from a GIF its decoder reads out of bounds; the
    // server's own hand cursor shows the same.
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void DraggableListBoxItem::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(mSavedCursor);
}

void DraggableListBoxItem::buttonClicked(juce::Button* button)
{
    const PresetDataId* preset = GetPreset();
    if (button != &mRemove || preset == nullptr)
        return;
    // A copy is needed because preset points at the element erased below, and the panel still has
    // to uncount it.
    const PresetDataId removed = *preset;
    SoundDesigner* core = mBox->GetCore();
    if (core != nullptr)
        core->SetStatus(Success, "Removed " + removed.mName);
    // GetPreset returned non-null, which proves that mList exists and mRow is a valid index.
    mList->erase(mList->begin() + mRow);
    if (InfoFeatured* panel = mBox->GetPanel())
    {
        panel->Count(removed, -1);
        panel->RefreshTypes();
        panel->RefreshDesigners();
    }
    // The refresh may delete this item: nothing of it is used after.
    mBox->updateContent();
}
}
