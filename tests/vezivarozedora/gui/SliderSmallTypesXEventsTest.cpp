// The small slider types in a real window, made by the factory from their elements and driven by
// pointer and key events the X server generates (XTest): the custom reset, the parameter held
// while the button is down and the copy made on release.
#include "SliderXEventsWindow.h"

#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
constexpr int32_t kMain = 7;
constexpr int32_t kSecond = 9;
constexpr int32_t kOther = 11;

class SliderWindowSmallTypes : public SolvaneTest::SliderXEventsWindow
{
protected:
    SliderWindowSmallTypes() : SliderXEventsWindow("Small") {}
    void DoubleClick()
    {
        MoveTo(Centre());
        Button(true);
        Button(false);
        Button(true);
        Button(false);
        Pump(50);
    }
    void CallSlot(const std::string& name, int value)
    {
        DeclarativeUI::SignalSlotRecord record;
        ASSERT_TRUE(mSlider->GetSlot(name, record)) << name;
        boost::any_cast<DeclarativeUI::SlotOf<DeclarativeUI::e_void_int>>(record.mHandle)(value);
    }
};
}

TEST_F(SliderWindowSmallTypes, CustomResetWritesItsValueUnlessCtrlOrTheSlotSayOtherwise)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    const struct
    {
        const char* name;
        const char* attributes;
        FakeParam param;
        bool ctrl;
        int useCustomReset; // -1: the slot is not called
        float expected;
    } cases[] = {
        {"custom value", "custom-reset-value='0.25'", FakeParam(0.6f, 0, 0.8), false, -1, 0.25f},
        {"absent: the middle", "", FakeParam(0.6f, 0, 0.8), false, -1, 0.5f},
        {"reversed", "custom-reset-value='0.2' reverse='1'", FakeParam(0.6f, 0, 0.8), false, -1, 0.8f},
        // Index int(5 x 0.3) = 1 of 0..4.
        {"five steps", "custom-reset-value='0.3'", FakeParam(0.0f, 5, 1.0), false, -1, 0.25f},
        {"beyond the top on steps", "custom-reset-value='1.5'", FakeParam(0.0f, 5, 0.0), false, -1, 1.0f},
        // Outside the travel on a continuous parameter: stopped at the end.
        {"beyond the top", "custom-reset-value='1.5'", FakeParam(0.6f, 0, 0.8), false, -1, 1.0f},
        {"below the bottom", "custom-reset-value='-0.5'", FakeParam(0.6f, 0, 0.8), false, -1, 0.0f},
        // Ctrl: the slider's own handler writes the current value again.
        {"ctrl", "custom-reset-value='0.25'", FakeParam(0.6f, 0, 0.8), true, -1, 0.6f},
        {"slot off: the default", "custom-reset-value='0.25'", FakeParam(0.6f, 0, 0.8), false, 0, 0.8f},
        {"slot on again", "custom-reset-value='0.25'", FakeParam(0.6f, 0, 0.8), false, 1, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGenerator.mParams[kMain] = c.param;
        Make(std::string("<slider param='7' type='customreset' ") + c.attributes + "/>");
        if (c.useCustomReset == 1)
            CallSlot("UseCustomReset", 0);
        if (c.useCustomReset != -1)
            CallSlot("UseCustomReset", c.useCustomReset);
        {
            std::unique_ptr<SolvaneTest::HeldKey> ctrl;
            if (c.ctrl)
                ctrl = std::make_unique<SolvaneTest::HeldKey>(mDisplay, XK_Control_L);
            DoubleClick();
        }
        EXPECT_NEAR(Value(kMain), c.expected, 1e-6f);
    }

    // A parameter that refuses the reset keeps its value: neither reset writes.
    FakeParam refusing(0.6f, 0, 0.8);
    refusing.mCanReset = false;
    mGenerator.mParams[kMain] = refusing;
    Make("<slider param='7' type='customreset' custom-reset-value='0.25'/>");
    DoubleClick();
    EXPECT_FLOAT_EQ(Value(kMain), 0.6f);
}

TEST_F(SliderWindowSmallTypes, MouseDownParamIsHeldWhileTheButtonIsDown)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        mGenerator.mParams[kMain] = FakeParam(0.5f);
        mGenerator.mParams[kSecond] = FakeParam(0.5f);
        mGenerator.mParams[kOther] = FakeParam(0.3f);
        Make(std::string("<slider param='7' type='mousedownparam' reverse='") + (reversed ? "1" : "0") +
             "'><multiple_params param='11' title='other'/><multiple_params param='9' title='mouse-down-param'/>"
             "</slider>");
        MoveTo(Centre());
        Button(true);
        EXPECT_FLOAT_EQ(Value(kSecond), reversed ? 0.0f : 1.0f);
        DragTo(Centre().translated(0, -20));
        Button(false);
        Pump(50);
        EXPECT_FLOAT_EQ(Value(kSecond), reversed ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(Value(kOther), 0.3f);
        // The drag of the main parameter goes on as usual: 20 px of 0.004.
        EXPECT_NEAR(Value(kMain), reversed ? 0.42f : 0.58f, 1e-5f);
    }

    // Bound to its one parameter only, the slider changes nothing on a press.
    mGenerator.mParams[kMain] = FakeParam(0.5f);
    Make("<slider param='7' type='mousedownparam'><multiple_params param='7' title='mouse-down-param'/></slider>");
    MoveTo(Centre());
    Button(true);
    Button(false);
    Pump(50);
    EXPECT_FLOAT_EQ(Value(kMain), 0.5f);
}

TEST_F(SliderWindowSmallTypes, MouseUpNotifierCopiesOnReleaseAndResetsBoth)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    mGenerator.mParams[kMain] = FakeParam(0.2f, 0, 0.25);
    mGenerator.mParams[kSecond] = FakeParam(0.0f);
    Make("<slider param='7' type='mouseupnotifier' automatic-reset-ms='200'>"
         "<multiple_params param='9' title='secondary'/></slider>");
    MoveTo(Centre());
    Button(true);
    for (int dy = 10; dy <= 100; dy += 10)
        DragTo(Centre().translated(0, -dy));
    EXPECT_NEAR(Value(kMain), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(Value(kSecond), 0.0f);
    Button(false);
    Pump(50);
    const std::vector<std::string> calls = mGenerator.Take();
    EXPECT_NEAR(Value(kSecond), 0.6f, 1e-5f);
    EXPECT_EQ(Count(calls, "begin 7"), 1);
    EXPECT_EQ(Count(calls, "end 7"), 1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& s) { return s.rfind("set 9", 0) == 0; }),
              1);
    // No glide back after the release: the feature took it.
    Pump(400);
    EXPECT_NEAR(Value(kMain), 0.6f, 1e-5f);

    // A click without movement still copies.
    mGenerator.mParams[kMain].mValue = 0.4f;
    MoveTo(Centre());
    Button(true);
    Button(false);
    Pump(50);
    EXPECT_NEAR(Value(kSecond), 0.4f, 1e-5f);

    // A double click gives both the main parameter's default, turned round on a reversed slider.
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        mGenerator.mParams[kMain] = FakeParam(0.6f, 0, 0.25);
        mGenerator.mParams[kSecond] = FakeParam(0.0f);
        Make(std::string("<slider param='7' type='mouseupnotifier' reverse='") + (reversed ? "1" : "0") +
             "'><multiple_params param='9' title='secondary'/></slider>");
        DoubleClick();
        // The double click comes after the second release: its copy is the last word.
        EXPECT_FLOAT_EQ(Value(kMain), 0.25f);
        EXPECT_FLOAT_EQ(Value(kSecond), reversed ? 0.75f : 0.25f);
    }
}

// Two drags one after the other: each is one gesture of the main parameter for the host, begun
// at its press and ended at its release, whichever feature takes the release.
TEST_F(SliderWindowSmallTypes, EveryDragIsABalancedGesture)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    for (const char* type : {"", "mouseupnotifier", "mousedownparam", "customreset"})
    {
        SCOPED_TRACE(type);
        mGenerator.mParams[kMain] = FakeParam(0.2f, 0, 0.25);
        mGenerator.mParams[kSecond] = FakeParam(0.0f);
        const std::string title = std::string(type) == "mousedownparam" ? "mouse-down-param" : "secondary";
        Make(std::string("<slider param='7' type='") + type + "'><multiple_params param='9' title='" + title +
             "'/></slider>");
        for (int drag = 1; drag <= 2; ++drag)
        {
            SCOPED_TRACE(drag);
            MoveTo(Centre());
            Button(true);
            for (int dy = 10; dy <= 40; dy += 10)
                DragTo(Centre().translated(0, -dy));
            Button(false);
            Pump(50);
            const std::vector<std::string> calls = mGenerator.Take();
            EXPECT_EQ(Count(calls, "begin 7"), 1);
            EXPECT_EQ(Count(calls, "end 7"), 1);
            const auto begin = std::find(calls.begin(), calls.end(), "begin 7");
            EXPECT_LT(begin, std::find(calls.begin(), calls.end(), "end 7"));
            EXPECT_LT(begin, std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("set 7", 0) == 0; }));
            Pump(400); // past the double-click time
        }
    }
}
