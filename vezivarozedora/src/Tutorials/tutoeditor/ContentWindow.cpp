/*
 * Lays out the tutorial editor's main panel and mirrors the controller's steps as a column of
 * rows. The constructor wires up the children and registers the window as an observer. Refresh
 * replaces the rows from the controller's steps and ends in resized, which places everything. The
 * buttons under the list change nothing here themselves but hand the request to the controller.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/ContentWindow.h"

#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

namespace Velmora::VeziVarozedOra::TutoEditor
{
ContentWindow::ContentWindow(TutoEditorController& controller)
    : mController(controller), mToolbar(controller, *this), mStepEditor(controller)
{
    addAndMakeVisible(mToolbar);
    // The step editor and the three buttons start hidden; Refresh shows them while the controller
    // is open.
    addChildComponent(mStepEditor);
    // False keeps the viewport from deleting mStepList, which is a member of this window.
    mViewport.setViewedComponent(&mStepList, false);
    mViewport.setScrollBarThickness(5);
    addAndMakeVisible(mViewport);
    mNewStepButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF008000u));
    mNewStepButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF008000u));
    mMoveUpButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    mMoveDownButton.setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF00008Bu));
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton})
    {
        button->setLookAndFeel(&mLookAndFeel);
        button->addListener(this);
        addChildComponent(*button);
    }
    // Registered last, so that a notice finds the children fully set up.
    mController.AddObserver(this);
}

ContentWindow::~ContentWindow()
{
    // Unregistered first, so that no notice reaches a window that is being taken apart.
    mController.RemoveObserver(this);
    for (juce::TextButton* button : {&mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        button->setLookAndFeel(nullptr);
    mItems.clear();
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(mBackgroundColour);
}

void ContentWindow::resized()
{
    // With a width of 900 the viewport is 280 wide, the list 260 and the rows 240, while the
    // buttons are 80 wide at x 20, 100 and 180.
    const int w = getWidth();
    const int h = getHeight();
    const int n = static_cast<int>(mController.GetSteps().size());
    mStepCount = n;
    // Naming or deleting, the toolbar's row is all there is: it takes the whole width.
    mToolbar.setBounds(0, 0, mToolbar.GetMode() == TutoEditorToolbar::kModeNormal ? w / 3 : w, kToolbarHeight);
    mViewport.setBounds(0, kToolbarHeight, w / 3 - 20, h - 60);
    mStepList.setBounds(0, kToolbarHeight, w / 3 - 40, n * kItemHeight);
    // A resize can come after the steps changed but before Refresh rebuilt the rows, so both
    // counts limit the loop.
    for (int i = 0; i < n && i < static_cast<int>(mItems.size()); ++i)
        mItems[static_cast<std::size_t>(i)]->setBounds(20, i * kItemHeight, w / 3 - 60, kItemHeight);
    const int buttonWidth = w / 9 - 20;
    mNewStepButton.setBounds(20, h - 30, buttonWidth, 30);
    mMoveUpButton.setBounds(20 + buttonWidth, h - 30, buttonWidth, 30);
    mMoveDownButton.setBounds(20 + 2 * buttonWidth, h - 30, buttonWidth, 30);
    mStepEditor.setBounds(w / 3, 0, (2 * w) / 3, h);
}

void ContentWindow::Refresh()
{
    // Destroying a row also removes it from mStepList, so the list is empty before it is refilled.
    mItems.clear();
    const auto& steps = mController.GetSteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        // Rows are numbered from 1, but the current step is compared by its index from 0.
        auto item = std::make_unique<TutoStepItem>(mController, static_cast<int>(i) + 1, steps[i].mTitle, steps[i].mId,
                                                   i == mController.GetCurrentIndex());
        mStepList.addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    const bool open = mController.IsOpen();
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&mStepEditor, &mNewStepButton, &mMoveUpButton, &mMoveDownButton})
        child->setVisible(open);
    // The new rows have no size yet, and JUCE calls resized by itself only when the window's size
    // changes.
    resized();
}

void ContentWindow::buttonClicked(juce::Button* button)
{
    if (button == &mNewStepButton)
    {
        mController.AddStep();
        Refresh();
    }
    else if (button == &mMoveUpButton)
        mController.MoveStepUp();
    else if (button == &mMoveDownButton)
        mController.MoveStepDown();
}
}
