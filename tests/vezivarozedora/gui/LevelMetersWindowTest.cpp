// The clip lamp and the peak text under the X server's pointer: a click puts out a lamp held on,
// a double click refreshes the peak text (XTest events on a private server).
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/src/widgets/VuMeterClip.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
class LevelMetersWindow : public SliderWindow
{
protected:
    void Show(juce::Component& widget)
    {
        mWindow.addAndMakeVisible(widget);
        widget.setBounds(40, 40, 60, 30);
        Pump(50);
    }
    juce::Point<int> Centre(juce::Component& widget) { return widget.localPointToGlobal(juce::Point<int>(30, 15)); }

    FakeGenerator mGenerator;
};
}

// Hold mode (index 1): the lamp stays lit after the peak fell back, until it is clicked.
TEST_F(LevelMetersWindow, AClickPutsOutAHeldClipLamp)
{
    ASSERT_TRUE(IsMapped());
    mGenerator.mParams[7] = FakeParam(0.0f, 0, 0.0, "Peak");
    mGenerator.mParams[8] = FakeParam(1.0f / 3.0f, 4, 0.0, "Reset Mode");
    VuMeterClip clip("clip", &mGenerator, {7, 8}, 7, 8);
    // A button without a picture takes clicks only where its colour shows.
    clip.SetBackgroundColour(juce::Colour(0xFF803030u));
    Show(clip);
    clip.UpdateViewFromModel(8);
    mGenerator.mParams[7].mValue = 1.0f;
    clip.UpdateViewFromModel(7);
    mGenerator.mParams[7].mValue = 0.1f;
    clip.UpdateViewFromModel(7);
    Pump(300);
    ASSERT_TRUE(clip.IsLit());
    mPointer.Click(Centre(clip));
    Pump(50);
    EXPECT_FALSE(clip.IsLit());
    EXPECT_FALSE(clip.GetToggleState());
    mWindow.removeChildComponent(&clip);
}

// Without a hold mode the text moves only at 0.999 or more; a double click on the window shows
// the larger meter now.
TEST_F(LevelMetersWindow, ADoubleClickRefreshesThePeakText)
{
    ASSERT_TRUE(IsMapped());
    VuMeterPeakDisplay display("peak", &mGenerator, {1, 2}, -1);
    Show(display);
    mGenerator.mParams[1].mValue = 0.25f;
    mGenerator.mParams[2].mValue = 0.5f;
    display.UpdateViewFromModel(1);
    display.UpdateViewFromModel(2);
    EXPECT_EQ(display.GetShownText(), "-inf");
    const juce::Point<int> at = Centre(display);
    mPointer.Click(at);
    mPointer.Click(at);
    Pump(100);
    EXPECT_EQ(display.GetShownText(), "-6.0 dB\n");
    mGenerator.mParams[2].mValue = 0.1f;
    display.UpdateViewFromModel(2);
    EXPECT_EQ(display.GetShownText(), "-6.0 dB\n");
    // Two clicks far apart in time (and from the double click before) are no double click.
    Pump(600);
    mPointer.Click(at);
    Pump(600);
    mPointer.Click(at);
    Pump(100);
    EXPECT_EQ(display.GetShownText(), "-6.0 dB\n");
    Pump(600);
    mPointer.Click(at);
    mPointer.Click(at);
    Pump(100);
    EXPECT_EQ(display.GetShownText(), "-12.0 dB\n");
    mWindow.removeChildComponent(&display);
}
