/*
 * Sets up the editor window around a content component it holds as a member, and passes a click on
 * the close button to a callback.
 */
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorWindow.h"

namespace Velmora::VeziVarozedOra::TutoEditor
{
TutoEditorWindow::TutoEditorWindow(Preset::IPresetManager& presetManager, TutorialAction* tutoAction,
                                   TutoZoneSelection* zoneOverlay, DeclarativeUI::UIBuilder& registry)
    : juce::DocumentWindow(kTitle, juce::Colour(0xFFF0F0F0u), juce::DocumentWindow::allButtons),
      mController(presetManager, tutoAction, zoneOverlay, registry), mContent(mController)
{
    // Non-owned because mContent is a member; an owning window would delete it a second time.
    setContentNonOwned(&mContent, false);
    setAlwaysOnTop(false);
    setResizable(true, true);
}

TutoEditorWindow::~TutoEditorWindow()
{
    // Detaches mContent while it still exists, since members are destroyed before the base window.
    clearContentComponent();
}

void TutoEditorWindow::closeButtonPressed()
{
    if (mOnClose)
        mOnClose();
}
}
