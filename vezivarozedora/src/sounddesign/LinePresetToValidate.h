#pragma once

#include "vezivarozedora/src/sounddesign/CustomLabelListener.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"
#include "vezivarozedora/src/sounddesign/ValidationResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class GroupPresetToValidate;

// One result of a group: its message, and "Fix" when its kind can be fixed.
class LinePresetToValidate : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr float kFixWidth = 30.0f;

    LinePresetToValidate(const ValidationResult& result, GroupPresetToValidate* group, bool fixable, int row);
    ~LinePresetToValidate() override;

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // A reused line takes another row's result.
    void SetResult(const ValidationResult& result, int row);
    // The file a double-click loads: the one the finding was made on.
    static std::string FileOf(const ValidationResult& result);

    CustomLabelListener& GetLabel() { return mLabel; }
    juce::TextButton& GetFixButton() { return mFix; }
    const ValidationResult& GetResult() const { return mResult; }

private:
    SDLookAndFeel mLookAndFeel;
    ValidationResult mResult;
    GroupPresetToValidate* mGroup;
    bool mFixable;
    CustomLabelListener mLabel;
    juce::TextButton mFix{"Fix"};
};
}
