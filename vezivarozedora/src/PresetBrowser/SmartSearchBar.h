#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/widgets/TextBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
class PresetBrowserController;
class PresetBrowserResultList;
class SearchResultComponent;
class SearchResultDialog;

// The browser's search field ("smartsearchbar"): announces its text once typing has paused
// for the refresh delay (400 ms unless "refresh-delay" says otherwise), never once per key.
// Message thread only.
class SmartSearchBar : public TextBox, public juce::Timer, public juce::KeyListener
{
public:
    static constexpr int kDefaultRefreshDelayMs = 400;
    static constexpr int kMaxSearchLength = 32;

    SmartSearchBar(const std::string& name, const TextBoxAttributes& attributes);
    ~SmartSearchBar() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // What is typed now, committed or not.
    std::string GetSearchText();
    void SetSearchText(const std::string& text);
    void SetRefreshDelay(int milliseconds) { mRefreshDelayMs = milliseconds; }
    int GetRefreshDelay() const { return mRefreshDelayMs; }
    void ClearSearchBar();

    virtual void TextEdited();
    virtual void SearchDelayElapsed() {}

    void timerCallback() override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using TextBox::keyPressed;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void LayoutChildren() override;

protected:
    void EmitIsEmpty(bool empty) { mIsEmpty(empty ? 1 : 0); }
    static void ReadRefreshDelay(const DeclarativeUI::WidgetRequest& request, SmartSearchBar& bar);

private:
    int mRefreshDelayMs = kDefaultRefreshDelayMs;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mSearchChanged;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string> mSearchChangedString;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mIsEmpty;
};

// The preset browser's search field ("smartsearchbarpresetbrowser"): also opens the drop-down
// of matching types, sub-types, styles and banks under itself, walked with the arrow keys.
class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    SmartSearchBarPresetBrowser(const std::string& name, const TextBoxAttributes& attributes,
                                PresetBrowserController* controller);
    ~SmartSearchBarPresetBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void InitAfterAllGUILoaded() override;
    void SearchDelayElapsed() override;
    bool keyPressed(const juce::KeyPress& key) override;
    using SmartSearchBar::keyPressed;
    void mouseDown(const juce::MouseEvent& e) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void ApplySearchResult(SearchResultComponent& item);

    SearchResultDialog* GetDialog() const { return mDialog; }
    PresetBrowserController* GetController() const { return mController; }

private:
    void EmitValidated();
    PresetBrowserResultList* FindResultList() const;

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mFilterValidatedVoid;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mFilterValidated;
    SearchResultDialog* mDialog = nullptr;           // not owned
    DeclarativeUI::SmartComponent* mParent = nullptr; // not owned
    PresetBrowserController* mController;            // not owned
};
}
