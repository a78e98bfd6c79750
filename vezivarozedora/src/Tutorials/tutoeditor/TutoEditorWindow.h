#pragma once

#include "vezivarozedora/src/Tutorials/tutoeditor/ContentWindow.h"
#include "vezivarozedora/src/Tutorials/tutoeditor/TutoEditorController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Velmora::VeziVarozedOra::TutoEditor
{
// The tutorial editor's own top-level window, "Tutorial Editor": it owns the controller and
// the content. Its close button only calls the callback its opener set, which deletes it.
class TutoEditorWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Tutorial Editor";

    TutoEditorWindow(Preset::IPresetManager& presetManager, TutorialAction* tutoAction, TutoZoneSelection* zoneOverlay,
                     DeclarativeUI::UIBuilder& registry);
    ~TutoEditorWindow() override;

    void closeButtonPressed() override;
    void SetCloseCallback(std::function<void()> callback) { mOnClose = std::move(callback); }
    TutoEditorController& GetController() { return mController; }
    ContentWindow& GetContent() { return mContent; }

private:
    std::function<void()> mOnClose;
    TutoEditorController mController;
    ContentWindow mContent;
};
}
