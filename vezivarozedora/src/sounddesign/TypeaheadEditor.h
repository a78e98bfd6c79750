#pragma once

#include "vezivarozedora/src/sounddesign/ObserverSoundDesigner.h"
#include "vezivarozedora/src/sounddesign/TypeaheadPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
class SoundDesigner;

// The text field for a parameter name on the Utilities page: while the user types, the names
// of the loaded instrument's parameters that contain the text (any case) are offered in a
// window below it, and a choice fills the field. Names are offered only once the pack's presets
// were found to share one instrument.
class TypeaheadEditor : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::KeyListener,
                        public juce::Timer,
                        public juce::FocusChangeListener,
                        public ObserverSoundDesigner
{
public:
    static constexpr const char* kNotice = "Press Check ! The instrument must be the same for all presets";
    static constexpr int kMaxRows = 15;
    static constexpr int kRowHeight = 22;

    explicit TypeaheadEditor(SoundDesigner* core);
    ~TypeaheadEditor() override;

    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    // The field holds the focus for the editor.
    void textEditorFocusLost(juce::TextEditor&) override { focusLost(focusChangedDirectly); }
    using juce::Component::keyPressed;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void focusLost(FocusChangeType cause) override;
    void timerCallback() override;
    void globalFocusChanged(juce::Component* focused) override;
    void OnStateChanged(const int& currentTab) override;
    void OnPackLoaded() override {}

    void UpdateSuggestions();
    void ShowPopup();
    void HidePopup();

    // The part slot whose names are offered; 0: every slot in use.
    void SetSlot(uint32_t slot) { mSlot = slot; }
    // The names containing the text, in order; letters A to Z compared in lower case.
    static std::vector<std::string> Matches(const std::vector<std::string>& names, const std::string& text);
    // Whether the host process is in the foreground; tests stand in for the system's answer.
    void SetForegroundCheck(std::function<bool()> check) { mIsForeground = std::move(check); }

    juce::TextEditor& GetField() { return mField; }
    TypeaheadPopupMenu* GetPopup() const { return mPopup.get(); }
    const std::vector<std::string>& GetNames() const { return mNames; }

private:
    bool HasFocusInside() const;
    // The field asked for the focus back from the list: while the list is open its window,
    // focused, hands the focus on to the field. True when it did.
    bool PassPendingFocus();

    std::vector<std::string> mMatches;
    std::unique_ptr<TypeaheadPopupMenu> mPopup;
    std::vector<std::string> mNames;
    juce::TextEditor mField;
    SoundDesigner* mCore;
    std::string mNotice = kNotice;
    uint32_t mSlot = 1;
    bool mMouseListening = false;
    bool mFocusPending = false;
    std::function<bool()> mIsForeground = [] { return juce::Process::isForegroundProcess(); };
};
}
