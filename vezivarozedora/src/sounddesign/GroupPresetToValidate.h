#pragma once

#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"
#include "vezivarozedora/src/sounddesign/ValidationResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;
class TabPresetValidator;

// The results of one kind on the Validation page: an arrow that folds the list, the kind's
// title with the count, "Fix All" for a fixable kind of several results, and one line per result.
class GroupPresetToValidate : public juce::Component, public juce::ListBoxModel, public juce::Button::Listener
{
public:
    static constexpr int kButtonWidth = 40;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kExtraHeight = 5;
    static constexpr int kRowHeight = 25;
    static constexpr int kArrowSize = 12;

    GroupPresetToValidate(const int& kind, const std::vector<ValidationResult>& results, bool fixable,
                          SoundDesigner* core, float width, float halfHeight, TabPresetValidator* page);
    ~GroupPresetToValidate() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow(int rowNumber, bool isRowSelected, juce::Component* existing) override;

    // The group's height for this many results on a page half this high.
    static int HeightFor(int results, float halfHeight);

    void SetRelayout(std::function<void()> relayout) { mRelayout = std::move(relayout); }
    SoundDesigner* GetCore() const { return mCore; }
    juce::ListBox& GetListBox() { return mList; }
    juce::ToggleButton& GetArrow() { return mArrow; }
    juce::TextButton& GetFixAllButton() { return mFixAll; }
    juce::Label& GetTitle() { return mTitle; }
    bool IsFixable() const { return mFixable; }
    int GetKind() const { return mKind; }
    const std::vector<ValidationResult>& GetResults() const { return mResults; }

private:
    void Toggle();
    void FixAll();

    std::function<void()> mRelayout;
    SDLookAndFeel mLookAndFeel;
    TabPresetValidator* mPage;
    bool mFixable;
    SoundDesigner* mCore;
    int mKind;
    std::vector<ValidationResult> mResults;
    juce::ListBox mList;
    int mSavedHeight = 0;
    juce::ToggleButton mArrow;
    juce::TextButton mFixAll{"Fix All"};
    juce::Label mTitle;
};
}
