#pragma once

#include "vezivarozedora/src/sounddesign/ContentWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Velmora::VeziVarozedOra::Preset
{
class IPresetManager;
}

namespace Velmora::VeziVarozedOra::SoundDesignManager
{
// The sound design manager's own top-level window, "Sound Design Manager". Its close button
// only calls the callback its opener set, which deletes it.
class SoundDesignerWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Sound Design Manager";

    SoundDesignerWindow(Preset::IPresetManager* presetManager, float areaWidth, float areaHeight, bool notOnTop);
    ~SoundDesignerWindow() override;

    void closeButtonPressed() override;
    void SetCloseCallback(std::function<void()> callback) { mOnClose = std::move(callback); }
    ContentWindow& GetContent() { return mContent; }

private:
    std::function<void()> mOnClose;
    ContentWindow mContent;
};
}
