#pragma once

#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/SDLookAndFeel.h"
#include "vezivarozedora/src/sounddesign/TypeaheadEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The "Utilities" page: a grid of small forms over the bulk edits of the selected pack. Its
// inputs are read and checked here and handed to the core by value, mostly as its task.
class TabUtils : public juce::Component,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public ObserverSoundDesigner
{
public:
    static constexpr const char* kValueCharacters = "0123456789.";
    static constexpr int kValueLength = 10;
    static constexpr const char* kChooseInstrument = "Choose an instrument first";

    explicit TabUtils(SoundDesigner* core);
    ~TabUtils() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void OnPackLoaded() override;
    void OnStateChanged(const int&) override {}

    // The comparison code of an operation's text ("==" 0, "<=" 1, ">=" 2, "<" 3, ">" 4,
    // "!=" 5); none for any other text.
    static std::optional<int> ComparisonCode(const std::string& operation);
    // The whole text read as a finite number; none when empty, partly read or not finite.
    static std::optional<float> ParseValue(const std::string& text);

    juce::TextEditor& GetAffixEditor() { return mAffixEditor; }
    juce::ComboBox& GetInstrumentBox() { return mInstrumentBox; }
    juce::ComboBox& GetOperationBox() { return mOperationBox; }
    juce::TextEditor& GetValueEditor() { return mValueEditor; }
    juce::TextButton& GetActionButton() { return mAction; }
    juce::TextButton& GetCheckButton() { return mCheck; }
    juce::TextButton& GetAffixButton() { return mAffixOk; }
    juce::TextButton& GetSetInstrumentButton() { return mSetInstrument; }
    juce::ComboBox& GetPrefixBox() { return mPrefixBox; }
    juce::ComboBox& GetAddBox() { return mAddBox; }
    TypeaheadEditor& GetParameterEditor() { return mParameter; }
    juce::Label& GetVariationLabel() { return mVariationLabel; }
    juce::ComboBox& GetPresetBox() { return mPresetBox; }

private:
    // The browser's result list read again; false (logged) without a browser.
    bool RefreshResultList();
    void RunAction();

    SDLookAndFeel mLookAndFeel;
    SoundDesigner* mCore;
    juce::Label mAffixLabel{{}, "Add/Remove affix"};
    juce::TextEditor mAffixEditor;
    juce::ComboBox mPrefixBox;
    juce::ComboBox mAddBox;
    juce::TextButton mAffixOk{"OK"};
    juce::Label mFormatLabel{{}, "Format Name"};
    juce::TextButton mFormat{"AAA -> Aaa"};
    juce::Label mInstrumentLabel{{}, "Set Instrument ID"};
    juce::ComboBox mInstrumentBox;
    juce::TextButton mSetInstrument{"SET"};
    juce::TextButton mConvertToMulti;
    juce::Label mMacrosLabel{{}, "Reset Macros"};
    juce::TextButton mMacroAll{"All"};
    juce::TextButton mMacro1{"1"};
    juce::TextButton mMacro2{"2"};
    juce::TextButton mMacro3{"3"};
    juce::TextButton mMacro4{"4"};
    juce::Label mParameterLabel{{}, "Get/Set Parameter"};
    juce::TextButton mCheck{"Check"};
    TypeaheadEditor mParameter;
    juce::ComboBox mOperationBox;
    juce::TextEditor mValueEditor;
    juce::TextButton mAction{"GET"};
    juce::TextButton mResetResults{"Reset RL"};
    juce::Label mDuplicateLabel{{}, "Duplicate FX"};
    juce::ComboBox mPresetBox;
    juce::TextButton mDuplicate{"OK"};
    juce::Label mVariationLabel{{}, "Target variation : "};
    juce::ComboBox mVariationBox;
    juce::TextButton mConvertToVariation{"Convert to variation"};
    juce::Colour mBackground{0xFF27272Du};
    int mLineThickness = 2;
};
}
