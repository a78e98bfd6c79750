/*
 * Shows a vector of strings as list rows and turns a click or Return on a row into one call of the
 * choice callback. SetEntries swaps the rows and refreshes the list; both inputs meet in Choose,
 * which drops bad rows and the notice.
 */
#include "vezivarozedora/src/sounddesign/TypeaheadPopupMenu.h"

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
TypeaheadPopupMenu::TypeaheadPopupMenu(std::string notice) : mNotice(std::move(notice))
{
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(mList);
}

TypeaheadPopupMenu::~TypeaheadPopupMenu()
{
    // The list is a member and outlives this body, so it lets go of its model before the model is
    // gone.
    mList.setModel(nullptr);
}

void TypeaheadPopupMenu::resized()
{
    mList.setBounds(getLocalBounds());
}

int TypeaheadPopupMenu::getNumRows()
{
    return static_cast<int>(mEntries.size());
}

void TypeaheadPopupMenu::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    g.fillAll(selected ? juce::Colours::white : juce::Colours::black);
    g.setColour(selected ? juce::Colours::black : juce::Colours::white);
    g.drawText(juce::String::fromUTF8(mEntries[static_cast<std::size_t>(row)].c_str()), 0, 0, width, height,
               juce::Justification::centredLeft, true);
}

void TypeaheadPopupMenu::listBoxItemClicked(int row, const juce::MouseEvent&)
{
    Choose(row);
}

void TypeaheadPopupMenu::returnKeyPressed(int row)
{
    Choose(row);
}

void TypeaheadPopupMenu::SetEntries(std::vector<std::string> entries)
{
    mEntries = std::move(entries);
    mList.updateContent();
    mList.repaint();
}

void TypeaheadPopupMenu::Choose(int row)
{
    if (!mOnChoice || row < 0 || row >= getNumRows())
        return;
    // Copied, since a callback that calls SetEntries would otherwise free the string while still
    // reading it.
    const std::string entry = mEntries[static_cast<std::size_t>(row)];
    if (entry == mNotice)
        return;
    // The callback may delete this window.
    const auto callback = mOnChoice;
    callback(entry);
}
}
