#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <string>

namespace SolvaneTest
{
// A PNG under <build>/screenshots for the reviewer to look at.
inline void SaveSnapshot(const juce::Image& image, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    juce::File file(juce::String((folder / name).string()));
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Runs the step on the message thread after a delay: what a user would do while a modal
// loop runs.
inline void Later(int ms, std::function<void()> step)
{
    juce::Timer::callAfterDelay(ms, std::move(step));
}

inline void Pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}
}
