#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

// The plug-in's editor, as JUCE's hosting makes it, placed on the desktop at the screen's top left
// corner; and the picture the X server shows of it, read back through a connection of its own.
class EditorWindow
{
public:
    // Null with the reason when the plug-in has no editor or the display cannot be read.
    static std::unique_ptr<EditorWindow> Open(juce::AudioPluginInstance& instance, std::string& error);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    int Width() const;
    int Height() const;

    // Runs the message loop until the picture holds more than one colour and has not changed over
    // several looks a tenth of a second apart; false when that takes longer than the time given.
    // The plug-in draws in its own window inside ours, whenever its message thread gets to it.
    bool WaitForSettledPicture(double seconds);
    // The last settled picture: binary PPM for a ".ppm" name, else PNG.
    bool WriteSnapshot(const std::string& path, std::string& error) const;
    // The settled picture of the last wait (invalid before one).
    const juce::Image& Picture() const { return mPicture; }

private:
    struct Display;

    EditorWindow(std::unique_ptr<juce::AudioProcessorEditor> editor, std::unique_ptr<Display> display);
    juce::Image Grab() const;

    std::unique_ptr<juce::AudioProcessorEditor> mEditor;
    std::unique_ptr<Display> mDisplay;
    juce::Image mPicture;
};
