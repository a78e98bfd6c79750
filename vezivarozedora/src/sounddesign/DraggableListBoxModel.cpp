/*
 * Feeds the list box its rows from the shared vector and carries out the load that Return starts.
 * Row components are reused with a new index where possible, and each reads its preset from the
 * vector itself. Return starts the load and then a timer, which polls the preset manager until it
 * is no longer loading, takes the keyboard focus back, reports and stops itself.
 */
#include "vezivarozedora/src/sounddesign/DraggableListBoxModel.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/PresetBrowser/PresetBrowserController.h"
#include "vezivarozedora/src/sounddesign/DraggableListBox.h"
#include "vezivarozedora/src/sounddesign/DraggableListBoxItem.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"

#include <exception>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
int DraggableListBoxModel::getNumRows()
{
    return mList != nullptr ? static_cast<int>(mList->size()) : 0;
}

void DraggableListBoxModel::paintListBoxItem(int, juce::Graphics& g, int, int, bool selected)
{
    // The row item paints its plate 3 pixels inside its bounds, so this colour shows as a frame
    // around a selected row.
    if (selected)
        g.fillAll(juce::Colour(0xFF47464Du));
}

// JUCE hands over ownership of existing, so each path must either return it or delete it.
juce::Component* DraggableListBoxModel::refreshComponentForRow(int row, bool, juce::Component* existing)
{
    // Rows past the end are deleted rather than kept showing a preset that went.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    if (auto* item = dynamic_cast<DraggableListBoxItem*>(existing))
    {
        // The index is enough, as every item made here has the same box and list. The repaint is
        // needed even for an unchanged index, because another preset may have moved into that
        // place.
        item->SetRow(row);
        item->repaint();
        return item;
    }
    delete existing;
    return new DraggableListBoxItem(mBox, mList, row);
}

void DraggableListBoxModel::returnKeyPressed(int)
{
    SoundDesigner* core = mBox->GetCore();
    const int row = mBox->getSelectedRow();
    if (core == nullptr || core->GetPresetManager() == nullptr || row < 0 || row >= getNumRows())
        return;
    try
    {
        PresetBrowser::PresetBrowserController& browser = core->GetPresetManager()->GetBrowserController();
        const std::string path = browser.FindPresetFilePath((*mList)[static_cast<std::size_t>(row)], true);
        core->SetStatus(Notice, "Loading Preset");
        core->NotifyStateChanged();
        browser.LoadPresetFromPath(0, path, 3);
        // Reached only when the load call did not throw, so a failure message is not replaced by
        // "Preset Loaded". The timer polls about 30 times a second.
        startTimer(33);
    }
    catch (const std::exception& e)
    {
        core->SetStatus(Failure, e.what());
        core->NotifyStateChanged();
    }
}

void DraggableListBoxModel::timerCallback()
{
    SoundDesigner* core = mBox->GetCore();
    if (core == nullptr || core->GetPresetManager() == nullptr)
    {
        stopTimer();
        return;
    }
    // The timer keeps running, and the next tick asks again.
    if (core->GetPresetManager()->IsPresetLoading())
        return;
    if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    mBox->grabKeyboardFocus();
    core->SetStatus(Success, "Preset Loaded");
    core->NotifyStateChanged();
    stopTimer();
}
}
