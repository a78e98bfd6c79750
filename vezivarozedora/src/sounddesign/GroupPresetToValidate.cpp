/*
 * Shows the validation results of one kind as a foldable list under a header, serving as both the
 * component and the list's model. The constructor decides once whether corrections are offered,
 * then sizes the group with HeightFor. Clicks on the arrow go to Toggle, which remembers the open
 * height and lets the page lay itself out again. Clicks on the other button go to FixAll, which
 * hands the results to the core and ends by announcing the change. Row components are made and
 * reused by refreshComponentForRow at the list's request.
 */
#include "vezivarozedora/src/sounddesign/GroupPresetToValidate.h"

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/sounddesign/LinePresetToValidate.h"
#include "vezivarozedora/src/sounddesign/ResultKinds.h"
#include "vezivarozedora/src/sounddesign/SoundDesigner.h"
#include "vezivarozedora/src/sounddesign/StatusKind.h"
#include "vezivarozedora/src/sounddesign/TabPresetValidator.h"

#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
GroupPresetToValidate::GroupPresetToValidate(const int& kind, const std::vector<ValidationResult>& results,
                                             bool fixable, SoundDesigner* core, float width, float halfHeight,
                                             TabPresetValidator* page)
    : mPage(page), mCore(core), mKind(kind), mResults(results), mList("Results", this)
{
    // A null core or a core without a preset manager leaves the group read-only, as does a manager
    // that is not in sound design mode.
    Preset::IPresetManager* manager = core != nullptr ? core->GetPresetManager() : nullptr;
    mFixable = fixable && manager != nullptr && manager->IsSoundDesignMode();
    // A single result gets no "Fix All". The button then stays invisible, which resized() uses as
    // its test for placing it.
    if (mFixable && mResults.size() > 1)
    {
        mFixAll.addListener(this);
        mFixAll.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
        mFixAll.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixAll.setLookAndFeel(&mLookAndFeel);
        addAndMakeVisible(mFixAll);
    }
    mArrow.setLookAndFeel(&mLookAndFeel);
    mArrow.addListener(this);
    addAndMakeVisible(mArrow);
    mTitle.setFont(juce::Font(20.0f));
    mTitle.setColour(juce::Label::textColourId, juce::Colours::white);
    mTitle.setText(juce::String::fromUTF8(ResultKinds::GetDisplayText(kind).c_str()) + " (" +
                       juce::String(static_cast<int>(mResults.size())) + ") ",
                   juce::dontSendNotification);
    addAndMakeVisible(mTitle);
    addAndMakeVisible(mList);
    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF808080u));
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xFF27272Du));
    mList.setOutlineThickness(1);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setScrollBarThickness(10);
    mList.getViewport()->getVerticalScrollBar().setLookAndFeel(&mLookAndFeel);
    mList.getViewport()->getHorizontalScrollBar().setLookAndFeel(&mLookAndFeel);
    mList.updateContent();
    // Sizing comes last because it runs resized(), which needs the results and the visibility of
    // the button settled.
    setSize(static_cast<int>(width - 20.0f), HeightFor(static_cast<int>(mResults.size()), halfHeight));
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    // The scroll bars and buttons let go of mLookAndFeel, and the list of its model, while the
    // whole group still exists, so none of them can call back during destruction. Clearing a look
    // and feel that was not set does nothing.
    mList.getViewport()->getVerticalScrollBar().setLookAndFeel(nullptr);
    mList.getViewport()->getHorizontalScrollBar().setLookAndFeel(nullptr);
    mList.setModel(nullptr);
    mArrow.setLookAndFeel(nullptr);
    mFixAll.setLookAndFeel(nullptr);
}

// Short lists get their full height plus one row, long ones about half of halfHeight and a scroll
// bar. With halfHeight 300, 11 results need 275 and give 300, while 12 results reach 300 and give
// 155.
int GroupPresetToValidate::HeightFor(int results, float halfHeight)
{
    const int rows = results * kRowHeight;
    if (static_cast<float>(rows) >= halfHeight)
        return static_cast<int>(halfHeight * 0.5f + static_cast<float>(kExtraHeight));
    return rows + kRowHeight;
}

void GroupPresetToValidate::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mArrow.setBounds(0, 4, kArrowSize, kArrowSize);
    if (mFixAll.isVisible())
        mFixAll.setBounds(w - kButtonWidth, 0, kButtonWidth, kHeaderHeight);
    mTitle.setBounds(kArrowSize, 0, w - 80, kHeaderHeight);
    const int rows = static_cast<int>(mResults.size()) * kRowHeight;
    // When the rows fit, two pixels are added for the one-pixel outline above and below. Three
    // rows in a group 100 high take 75, less than the 80 under the header, so the list is 77 high.
    mList.setBounds(kArrowSize, kHeaderHeight, w - kArrowSize, rows < h - kHeaderHeight ? rows + 2 : h - kHeaderHeight);
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mArrow)
        Toggle();
    else if (button == &mFixAll)
        FixAll();
}

// Folds or unfolds the list, whose visible flag is the only record of the state. The open height
// must be saved before setSize shrinks the group to its header.
void GroupPresetToValidate::Toggle()
{
    const bool wasShown = mList.isVisible();
    if (wasShown)
        mSavedHeight = getHeight();
    mList.setVisible(!wasShown);
    const int w = getWidth();
    int height = kHeaderHeight;
    if (!wasShown)
    {
        const int rows = static_cast<int>(mResults.size()) * kRowHeight;
        // Three rows opened at 100 compare 75 with 70, so the saved 100 comes back. Had the page
        // stretched the group to 200, 75 is below 170 and the height becomes 105.
        if (rows < mSavedHeight - 30)
        {
            mList.setBounds(kArrowSize, kHeaderHeight, w - kArrowSize, rows);
            height = rows + 30;
        }
        else
        {
            mList.setBounds(kArrowSize, kHeaderHeight, w - kArrowSize, mSavedHeight - 30);
            height = mSavedHeight;
        }
    }
    else
        mList.setBounds(kArrowSize, kHeaderHeight, 0, 0);
    // A changed size runs resized(), which places the list anew. The page is told only afterwards,
    // so that it reads the final height.
    setSize(w, height);
    if (mRelayout)
        mRelayout();
    repaint();
}

void GroupPresetToValidate::FixAll()
{
    // The core pointer and the results are copied to locals, so the loop and the calls after it do
    // not depend on the group's members.
    SoundDesigner* core = mCore;
    const std::vector<ValidationResult> results = mResults;
    for (ValidationResult result : results)
    {
        if (core->AutoFixResult(result))
            core->FixResult(result, false);
    }
    core->SetStatus(Success, "Fixed " + std::to_string(results.size()) + " Presets");
    // Rebuilds the page, this group with it: nothing of the group is touched after.
    core->NotifyStateChanged();
}

int GroupPresetToValidate::getNumRows()
{
    return static_cast<int>(mResults.size());
}

void GroupPresetToValidate::paintListBoxItem(int, juce::Graphics& g, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll(juce::Colours::white);
}

// The list hands over ownership of the existing component: it must be returned for reuse or
// deleted here. A row out of range deletes it and returns null, and a component of another class
// is replaced by a new line.
juce::Component* GroupPresetToValidate::refreshComponentForRow(int rowNumber, bool isRowSelected,
                                                               juce::Component* existing)
{
    if (rowNumber < 0 || rowNumber >= static_cast<int>(mResults.size()))
    {
        delete existing;
        return nullptr;
    }
    const ValidationResult& result = mResults[static_cast<std::size_t>(rowNumber)];
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    if (line != nullptr)
        line->SetResult(result, rowNumber);
    else
    {
        delete existing;
        line = new LinePresetToValidate(result, this, mFixable, rowNumber);
    }
    // Black text stays readable on the white fill that paintListBoxItem gives a selected row.
    // Selecting here also clears the other groups, so the page shows one selection.
    if (isRowSelected)
    {
        line->GetLabel().setColour(juce::Label::textColourId, juce::Colours::black);
        if (mPage != nullptr)
            mPage->DeselectOtherGroups(this);
    }
    else
        line->GetLabel().setColour(juce::Label::textColourId, juce::Colours::white);
    return line;
}
}
