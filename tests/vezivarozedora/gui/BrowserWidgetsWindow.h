#pragma once

// The browser widgets' window tests: clicks and keys through the X server, each followed by
// the time the widget takes to settle (the test's own), and snapshots of the shown view.
#include "SliderWindowFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <string>

namespace SolvaneTest
{
class BrowserWidgetsWindow : public SliderWindow
{
protected:
    explicit BrowserWidgetsWindow(int settleMs) : mSettleMs(settleMs) {}

    // The view the snapshots show.
    virtual juce::Component& Shown() = 0;

    juce::Point<int> CentreOf(juce::Component& c) const { return c.localPointToGlobal(c.getLocalBounds().getCentre()); }
    void Click(juce::Component& c)
    {
        MoveTo(CentreOf(c));
        Pump(30);
        Button(true);
        Pump(30);
        Button(false);
        Pump(mSettleMs);
    }
    void PressKey(KeySym key)
    {
        mPointer.Key(key, true);
        mPointer.Key(key, false);
        Pump(mSettleMs);
    }
    // A PNG of the shown view in the build tree's screenshots folder.
    void Screenshot(const std::string& name)
    {
        Pump(100);
        juce::Component& shown = Shown();
        const juce::Image image = shown.createComponentSnapshot(shown.getLocalBounds(), true, 1.0f);
        const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        juce::File file((folder / name).string());
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

private:
    int mSettleMs;
};
}
