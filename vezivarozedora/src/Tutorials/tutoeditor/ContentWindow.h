#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/TELookAndFeel.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoCompObserver.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorToolbar.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStepEditor.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoStepItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra::TutoEditor
{
class TutoEditorController;

// The tutorial editor's content: the toolbar and the step list on the left third, with the
// buttons that add and move steps under it, and the step editor on the right two thirds.
// Rebuilt from the controller at each of its notices.
class ContentWindow : public juce::Component, public juce::Button::Listener, public TutoCompObserver
{
public:
    static constexpr int kToolbarHeight = 30;
    static constexpr int kItemHeight = 35;

    explicit ContentWindow(TutoEditorController& controller);
    ~ContentWindow() override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void Refresh() override;

    TutoEditorToolbar& GetToolbar() { return mToolbar; }
    TutoStepEditor& GetStepEditor() { return mStepEditor; }
    juce::Component& GetStepList() { return mStepList; }
    juce::Viewport& GetViewport() { return mViewport; }
    juce::TextButton& GetNewStepButton() { return mNewStepButton; }
    juce::TextButton& GetMoveUpButton() { return mMoveUpButton; }
    juce::TextButton& GetMoveDownButton() { return mMoveDownButton; }
    const std::vector<std::unique_ptr<TutoStepItem>>& GetItems() const { return mItems; }

private:
    TutoEditorController& mController;
    juce::Colour mBackgroundColour{0xFF1B1B20u};
    TELookAndFeel mLookAndFeel;
    TutoEditorToolbar mToolbar;
    TutoStepEditor mStepEditor;
    juce::Component mStepList;
    std::vector<std::unique_ptr<TutoStepItem>> mItems;
    juce::Viewport mViewport;
    juce::TextButton mNewStepButton{"New Step"};
    juce::TextButton mMoveUpButton{"Move Up"};
    juce::TextButton mMoveDownButton{"Move Down"};
    int mStepCount = 0;
};
}
