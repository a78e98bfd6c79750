// The secondary parameter, the modulation amount and the magnetic zones in a real window: the
// factory's sliders pressed, dragged, double clicked and wheeled with pointer and key events
// the X server generates (XTest).
#include "SliderXEventsWindow.h"

#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithSecondaryParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
// The markup in the tests and the recorded call strings, such as "begin 9" or "set 7 ", repeat
// these ids as literals, so a change here must be made there too.
constexpr int32_t kMain = 7;
constexpr int32_t kSecondary = 9;
constexpr int32_t kAmount = 11;

// Nested inside each test's slider element. It ties ids 9 and 11 to their roles through the title
// attribute.
const std::string kChildren = "<multiple_params param='9' title='secondary'/>"
                              "<multiple_params param='11' title='mod-amount'/>";

// SetUp seeds the three parameters before a slider exists. A test may then overwrite starting
// values, and only afterwards calls Make with its markup.
class SliderWindowSecondary : public SolvaneTest::SliderXEventsWindow
{
protected:
    SliderWindowSecondary() : SliderXEventsWindow("Double") {}
    void SetUp() override
    {
        SliderXEventsWindow::SetUp();
        // The third argument is the value a double click goes back to. Main's 0.3 and Fine's 0.2
        // differ from each other and from the 0.5 start, so a reset of the wrong parameter shows
        // up.
        mGenerator.mParams[kMain] = FakeParam(0.5f, 0, 0.3, "Main");
        mGenerator.mParams[kSecondary] = FakeParam(0.5f, 0, 0.2, "Fine");
        mGenerator.mParams[kAmount] = FakeParam(0.5f, 0, 0.5, "Amount");
    }
    // From the slider's middle up by dy pixels in steps of 10, the button held; the key (if
    // any) is held for the first half of the steps only.
    void DragUp(int dy, std::optional<KeySym> keyForFirstHalf, std::optional<KeySym> keyThroughout = {})
    {
        // Both keys go down before the button does, since the slider picks the parameter at the
        // press. This one stays down until the function returns, after the button's release.
        std::optional<SolvaneTest::HeldKey> whole;
        if (keyThroughout)
            whole.emplace(mDisplay, *keyThroughout);
        std::optional<SolvaneTest::HeldKey> half;
        if (keyForFirstHalf)
            half.emplace(mDisplay, *keyForFirstHalf);
        SolvaneTest::XTestPointer::DragOptions options;
        options.target = mSlider.get();
        options.pauseAfterPress = 30;
        options.pauseAfterRelease = 80;
        // A 100 pixel drag has 10 steps, so this acts at step 5. The drawn id is read before the
        // key is let go, and so shows the state with the key still held.
        options.afterStep = [&](int step, int steps) {
            if (step != steps / 2)
                return;
            mDrawnMidDrag = mSlider->GetDrawnParamId();
            half.reset();
        };
        // Screen y grows downwards, so dragging up needs a negative offset.
        mPointer.DragInSteps(At(20, 100), 0, -dy, options);
    }
    void DoubleClick(juce::Point<int> at)
    {
        MoveTo(at);
        Button(true);
        Button(false);
        // Must stay well below the double click timeout, or the two clicks count as separate ones.
        Pump(30);
        Button(true);
        Button(false);
        Pump(100);
    }
    static long CountPrefix(const std::vector<std::string>& calls, const std::string& prefix)
    {
        // rfind from position 0 is a starts-with test. "set" entries carry a value after the id,
        // so they can't be matched whole; the trailing space in "set 7 " keeps ids like 70 out.
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }

    // Starts at -1, which is none of the ids used here; every drag that reaches its middle
    // overwrites it.
    int32_t mDrawnMidDrag = -1;
};
}

TEST_F(SliderWindowSecondary, AShiftDragEditsOnlyTheSecondaryAndEndsItsGestureThereAfterShiftIsLetGo)
{
    Make("<softbar param='7' type='double'>" + kChildren + "</softbar>");
    ASSERT_TRUE(IsMapped());
    // 100 pixels at the coarse 0.004; shift goes up half way.
    DragUp(100, XK_Shift_L);
    const std::vector<std::string> calls = mGenerator.Take();
    // 0.5 + 100 * 0.004 = 0.9: the half dragged without shift still counts for the secondary.
    EXPECT_NEAR(Value(kSecondary), 0.9f, 1e-4);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
    EXPECT_EQ(mDrawnMidDrag, kSecondary);
    EXPECT_EQ(mSlider->GetDrawnParamId(), kMain);
    EXPECT_EQ(Count(calls, "begin 9"), 1);
    EXPECT_EQ(Count(calls, "end 9"), 1);
    EXPECT_EQ(CountPrefix(calls, "begin 7") + CountPrefix(calls, "end 7") + CountPrefix(calls, "set 7 "), 0);

    // With ctrl too, the fine 0.00025 per pixel; a plain drag moves the main parameter.
    DragUp(40, {}, XK_Control_L);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f + 40.0f * 0.00025f);
    EXPECT_NEAR(Value(kSecondary), 0.9f, 1e-4);
    // Empties the log of the main drag's "set 7" entries, which would otherwise fail the check
    // below.
    mGenerator.Take();
    {
        // Ctrl is held around the whole call while shift covers the first half. Both halves of 20
        // pixels add 0.005, giving 0.91.
        SolvaneTest::HeldKey ctrl(mDisplay, XK_Control_L);
        DragUp(40, XK_Shift_L);
    }
    EXPECT_NEAR(Value(kSecondary), 0.9f + 20.0f * 0.00025f + 20.0f * 0.00025f, 1e-4);
    const std::vector<std::string> fine = mGenerator.Take();
    EXPECT_EQ(CountPrefix(fine, "set 7 "), 0);
}

TEST_F(SliderWindowSecondary, AShiftDoubleClickResetsTheSecondaryAndAPlainOneTheMain)
{
    mGenerator.mParams[kMain].mValue = 0.6f;
    mGenerator.mParams[kSecondary].mValue = 0.7f;
    Make("<softbar param='7' type='double' show-both-params='1'>" + kChildren + "</softbar>");
    ASSERT_TRUE(IsMapped());
    {
        SolvaneTest::HeldKey shift(mDisplay, XK_Shift_L);
        DoubleClick(At(20, 60));
    }
    EXPECT_FLOAT_EQ(Value(kSecondary), 0.2f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.6f);
    // Waits out the double click time so that the next clicks start a new sequence instead of
    // continuing the last one.
    Pump(juce::MouseEvent::getDoubleClickTimeout() + 100);
    DoubleClick(At(20, 60));
    EXPECT_FLOAT_EQ(Value(kMain), 0.3f);
    EXPECT_FLOAT_EQ(Value(kSecondary), 0.2f);
}

TEST_F(SliderWindowSecondary, InAssignModeADragEditsTheAmountAndShiftTheSecondary)
{
    Make("<softbar param='7' type='doubleandmod' mod-assign-always-on='1'>" + kChildren + "</softbar>");
    ASSERT_TRUE(IsMapped());
    // 80 pixels at 1/375 from no modulation.
    DragUp(80, {});
    std::vector<std::string> calls = mGenerator.Take();
    // 80 / 375 is about 0.213, so the amount ends near 0.713.
    EXPECT_NEAR(Value(kAmount), 0.5f + 80.0f / 375.0f, 1e-4);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
    EXPECT_FLOAT_EQ(Value(kSecondary), 0.5f);
    EXPECT_EQ(Count(calls, "begin 11"), 1);
    EXPECT_EQ(Count(calls, "end 11"), 1);

    DragUp(40, XK_Shift_L);
    calls = mGenerator.Take();
    // Shift wins over assign mode: 40 * 0.004 takes the secondary to 0.66, and the amount keeps
    // its earlier value.
    EXPECT_NEAR(Value(kSecondary), 0.5f + 40.0f * 0.004f, 1e-4);
    EXPECT_NEAR(Value(kAmount), 0.5f + 80.0f / 375.0f, 1e-4);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
    EXPECT_EQ(Count(calls, "begin 9"), 1);
    EXPECT_EQ(Count(calls, "end 9"), 1);
}

TEST_F(SliderWindowSecondary, TheAmountGestureEndsOnTheAmountWhenItsKeyIsLetGoMidDrag)
{
    Make("<softbar param='7' type='modfader' fader-size='8' mod-assign-always-on='1' mod-amount-click='ctrl'>" +
         kChildren + "</softbar>");
    ASSERT_TRUE(IsMapped());
    // Ctrl selects the amount at the press and goes up half way through the drag.
    DragUp(60, XK_Control_L);
    const std::vector<std::string> calls = mGenerator.Take();
    // The first 30 pixels at the fine rate give 0.5075. Passing that shows the amount kept moving
    // after ctrl went up.
    EXPECT_GT(Value(kAmount), 0.5f + 30.0f * 0.00025f);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
    EXPECT_EQ(Count(calls, "begin 11"), 1);
    EXPECT_EQ(Count(calls, "end 11"), 1);
    EXPECT_EQ(CountPrefix(calls, "begin 7") + CountPrefix(calls, "end 7") + CountPrefix(calls, "set 7 "), 0);
}

TEST_F(SliderWindowSecondary, AWheelStepJumpsAcrossTheGapBetweenZones)
{
    // The top edge of the lower zone, so a step up has no room left there and must land on 0.6.
    mGenerator.mParams[kMain].mValue = 0.4f;
    Make("<softbar param='7' type='doublemagnetic' use-wheel='1'>" + kChildren +
         "<zone from='0' to='0.4' val-from='0' val-to='0.4'/><zone from='0.6' to='1' val-from='0.6' val-to='1'/>"
         "</softbar>");
    ASSERT_TRUE(IsMapped());
    MoveTo(At(20, 100));
    Pump(50);
    // X reports the wheel as buttons, 4 for up and 5 for down; one press and release is one notch.
    Button(true, 4);
    Button(false, 4);
    Pump(150);
    EXPECT_FLOAT_EQ(Value(kMain), 0.6f);
    // Down again from the upper zone's bottom.
    Button(true, 5);
    Button(false, 5);
    Pump(150);
    EXPECT_FLOAT_EQ(Value(kMain), 0.4f);
}
