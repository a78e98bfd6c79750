// The slider views in a real window, driven by pointer and key events the X server generates
// (XTest): drags and wheel turns give every view the values of the plain slider, and the text
// view's typing (arming, the editor, Return, Escape, a letter, a press elsewhere) with the
// window holding the server's input focus.
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"

#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/TextSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

namespace
{
class SliderWindowViews : public SolvaneTest::SliderWindow
{
protected:
    ISlider& Make(const std::string& xml, juce::Rectangle<int> bounds)
    {
        mDocument = std::make_unique<XMLDocument>(xml);
        if (mSlider != nullptr)
            mWindow.removeChildComponent(mSlider.get());
        mSlider = MakeSlider(mDocument->GetRootNode(), "V", nullptr, mBuilder.mContext);
        mSlider->setBounds(bounds);
        mSlider->SetParentSize(bounds.getWidth(), bounds.getHeight());
        mSlider->SetBackgroundColour(juce::Colour(0xFF303844u));
        mSlider->SetForegroundColour(juce::Colour(0xFFF0A23Cu));
        mSlider->SetTextColour(juce::Colours::white);
        mWindow.addAndMakeVisible(*mSlider);
        mSlider->UpdateAfterChildrenLoading();
        Pump(juce::MouseEvent::getDoubleClickTimeout() + 100);
        return *mSlider;
    }
    void TearDown() override
    {
        if (mSlider != nullptr)
            mWindow.removeChildComponent(mSlider.get());
        mSlider.reset();
    }
    void Wheel(unsigned int button, int clicks)
    {
        for (int i = 0; i < clicks; ++i)
        {
            XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
            XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
            XSync(mDisplay, False);
            Pump(60);
        }
    }
    // The window takes the server's input focus, as a window manager gives it to a clicked
    // window.
    void FocusWindow()
    {
        auto* peer = mWindow.getPeer();
        ASSERT_NE(peer, nullptr);
        XSetInputFocus(mDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())),
                       RevertToParent, CurrentTime);
        XSync(mDisplay, False);
        Pump(100);
    }
    void Type(const std::string& keys)
    {
        for (const char c : keys)
        {
            KeySym sym = NoSymbol;
            if (c >= '0' && c <= '9')
                sym = XK_0 + (c - '0');
            else if (c >= 'a' && c <= 'z')
                sym = XK_a + (c - 'a');
            else if (c == '-')
                sym = XK_minus;
            else if (c == '.')
                sym = XK_period;
            else if (c == '\n')
                sym = XK_Return;
            else if (c == '\x1b')
                sym = XK_Escape;
            const KeyCode code = XKeysymToKeycode(mDisplay, sym);
            XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
            XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
            XSync(mDisplay, False);
            Pump(60);
        }
        Pump(100);
    }
    float Value() { return mGenerator.mParams[7].mValue; }

    FakeGenerator mGenerator;
    SolvaneTest::FakeBuilder mBuilder{mGenerator};
    std::unique_ptr<XMLDocument> mDocument;
    std::unique_ptr<ISlider> mSlider;
};
}

TEST_F(SliderWindowViews, DragsAndWheelTurnsGiveEveryViewThePlainSlidersValues)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    std::vector<float> plain;
    for (const char* view : {"slider", "softbar", "softknob", "softimageknob", "slidingknob"})
    {
        SCOPED_TRACE(view);
        mGenerator.mParams[7] = FakeParam(0.5f);
        ISlider& slider = Make(std::string("<") + view + " param='7' use-wheel='1'/>", {50, 50, 80, 80});
        const juce::Point<int> centre = slider.localPointToGlobal(juce::Point<int>(40, 40));
        std::vector<float> values;
        mPointer.Drag(centre, 0, -50);
        values.push_back(Value());
        mPointer.Drag(centre, 0, 120);
        values.push_back(Value());
        MoveTo(centre);
        Wheel(4, 3);
        values.push_back(Value());
        Wheel(5, 1);
        values.push_back(Value());
        // Past the wheel's rest time, which closes its gesture.
        Pump(600);
        const std::vector<std::string> calls = mGenerator.Take();
        // A gesture per drag, and one per wheel turn: the two turns make one gesture or two,
        // as their pause falls against the turn's rest time. Every gesture is closed.
        const auto begins = std::count(calls.begin(), calls.end(), "begin 7");
        EXPECT_GE(begins, 3);
        EXPECT_LE(begins, 4);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 7"), begins);
        // 50 pixels of 0.004 up from the middle.
        EXPECT_NEAR(values[0], 0.7f, 1e-5f);
        EXPECT_NEAR(values[1], 0.22f, 1e-5f);
        if (plain.empty())
        {
            plain = values;
            EXPECT_GT(values[2], values[1]);
            EXPECT_LT(values[3], values[2]);
        }
        else
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_FLOAT_EQ(values[i], plain[i]) << i;
    }
}

TEST_F(SliderWindowViews, TypingIntoTheTextView)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    // Something else to press on.
    DeclarativeUI::SmartComponent other("Other");
    other.setBounds(50, 200, 80, 40);
    mWindow.addAndMakeVisible(other);
    FocusWindow();

    const struct
    {
        const char* name;
        std::vector<std::string> names; // none: continuous
        float start;
        std::string keys;
        float value;
        bool editing; // after the keys
        bool armed;
        std::string editorText; // checked while editing
    } cases[] = {
        {"12 on 0 6 12 18", {"0", "6", "12", "18"}, 0.0f, "12\n", 2.0f / 3.0f, false, false, ""},
        {"13 on 0 6 12 18", {"0", "6", "12", "18"}, 0.0f, "13\n", 1.0f, false, false, ""},
        {"40 on 0 6 12 18", {"0", "6", "12", "18"}, 0.0f, "40\n", 1.0f, false, false, ""},
        {"1 on a b c", {"a", "b", "c"}, 0.0f, "1\n", 0.5f, false, false, ""},
        {"-3 on a b c", {"a", "b", "c"}, 1.0f, "-3\n", 0.0f, false, false, ""},
        {"2 on 5 1 3: nothing, open", {"5", "1", "3"}, 0.0f, "2\n", 0.0f, true, true, "2"},
        {"six characters at most", {}, 0.0f, "12345678", 0.0f, true, true, "123456"},
        {"only number characters", {}, 0.0f, "-1x.5", 0.0f, true, true, "-1.5"},
        {"escape while typing", {}, 0.0f, "12\x1b", 0.0f, false, false, ""},
        {"escape while armed", {}, 0.25f, "\x1b", 0.25f, false, false, ""},
        {"a letter disarms", {}, 0.25f, "q", 0.25f, false, false, ""},
        {"a letter, then digits do nothing", {}, 0.25f, "q12\n", 0.25f, false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mGenerator.mParams[7] = FakeParam(c.start, static_cast<int>(c.names.size()));
        mGenerator.mParams[7].mValueNames = c.names;
        auto& slider = dynamic_cast<TextSlider&>(Make("<textslider param='7'/>", {50, 50, 120, 30}));
        mPointer.Click(slider.localPointToGlobal(juce::Point<int>(60, 15)));
        Pump(100);
        ASSERT_TRUE(slider.IsArmed());
        ASSERT_FALSE(slider.IsEditing());
        EXPECT_TRUE(slider.IsListeningGlobally());
        Type(c.keys);
        EXPECT_EQ(slider.IsListeningGlobally(), c.armed);
        EXPECT_FLOAT_EQ(Value(), c.value);
        EXPECT_EQ(slider.IsEditing(), c.editing);
        EXPECT_EQ(slider.IsArmed(), c.armed);
        if (c.editing)
            EXPECT_EQ(slider.GetEditor()->getText().toStdString(), c.editorText);
        else
            EXPECT_FALSE(slider.GetEditor()->isVisible());
    }

    // Escape with no field open is not the view's to keep: it disarms and goes on to the
    // editor (which leaves a page with it); while typing, the field takes it.
    {
        mGenerator.mParams[7] = FakeParam(0.25f);
        auto& slider = dynamic_cast<TextSlider&>(Make("<textslider param='7'/>", {50, 50, 120, 30}));
        mPointer.Click(slider.localPointToGlobal(juce::Point<int>(60, 15)));
        Pump(100);
        ASSERT_TRUE(slider.IsArmed());
        EXPECT_FALSE(slider.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        EXPECT_FALSE(slider.IsArmed());
    }

    // A press elsewhere while typing closes the editor without applying the text.
    mGenerator.mParams[7] = FakeParam(0.25f);
    auto& slider = dynamic_cast<TextSlider&>(Make("<textslider param='7'/>", {50, 50, 120, 30}));
    mPointer.Click(slider.localPointToGlobal(juce::Point<int>(60, 15)));
    Pump(100);
    Type("7");
    ASSERT_TRUE(slider.IsEditing());
    mPointer.Click(other.localPointToGlobal(juce::Point<int>(40, 20)));
    Pump(100);
    EXPECT_FALSE(slider.IsEditing());
    EXPECT_FALSE(slider.IsArmed());
    EXPECT_FLOAT_EQ(Value(), 0.25f);
    EXPECT_FALSE(slider.IsListeningGlobally());
    mWindow.removeChildComponent(&other);
}

TEST_F(SliderWindowViews, ATextViewDestroyedWhileTypingLeavesTheDesktopsListeners)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    FocusWindow();
    mGenerator.mParams[7] = FakeParam(0.25f);
    auto& slider = dynamic_cast<TextSlider&>(Make("<textslider param='7'/>", {50, 50, 120, 30}));
    mPointer.Click(slider.localPointToGlobal(juce::Point<int>(60, 15)));
    Pump(100);
    Type("5");
    ASSERT_TRUE(slider.IsEditing());
    mWindow.removeChildComponent(mSlider.get());
    mSlider.reset();
    // Moving and pressing afterwards reaches no destroyed listener (ASan would say so).
    mPointer.MoveTo(mWindow.localPointToGlobal(juce::Point<int>(100, 100)));
    mPointer.Click(mWindow.localPointToGlobal(juce::Point<int>(120, 150)));
    Pump(100);
    EXPECT_FLOAT_EQ(Value(), 0.25f);
}
