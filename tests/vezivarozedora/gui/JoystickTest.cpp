// The joystick: its frame grid and drag directions, the frame count a strip's name gives, the
// document's errors and the MIDI-learn text; in a real window (XTest) relative drags, fine
// drags with Ctrl or the right button, and the double click to the centre, each drag one
// gesture on both parameters.
#include "ButtonWidgetTestSupport.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"

#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/widgets/Joystick.h"
#include "vezivarozedora/src/widgets/JoystickGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;

TEST(JoystickGeometry, FramesOfTheGrid)
{
    // Frames count from 1, row by row from the top left, with Y growing upwards. For 16 frames the
    // side is 4, so (0.5, 0.5) falls in column 2, row 2 counted from 0, giving 2 * 4 + 2 + 1 = 11.
    // A count of 0 still answers frame 1.
    const struct
    {
        int frames;
        float x, y;
        bool rotate;
        int frame;
    } cases[] = {
        {16, 1.0f, 1.0f, false, 4},  {16, 0.0f, 0.0f, false, 13}, {16, 0.0f, 1.0f, false, 1},
        {16, 1.0f, 0.0f, false, 16}, {16, 0.5f, 0.5f, false, 11},
        // 10 frames: a 3 x 3 grid, frame 9 at most.
        {10, 1.0f, 0.0f, false, 9},  {10, 0.0f, 1.0f, false, 1},
        // Rotated: the centre stays in the middle cell; corners go to the middle of an edge.
        {9, 0.5f, 0.5f, true, 5},    {9, 0.0f, 0.0f, true, 4},    {9, 1.0f, 1.0f, true, 6},
        {9, 1.0f, 0.0f, true, 2},    {9, 0.0f, 1.0f, true, 8},    {0, 0.3f, 0.3f, false, 1},
        {0, 0.3f, 0.3f, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoystickGeometry::FrameOf(c.frames, c.x, c.y, c.rotate), c.frame)
            << c.frames << " (" << c.x << ", " << c.y << ")" << (c.rotate ? " rotated" : "");
    // Sweeps the whole pad in steps of 0.05. The equality checks both ends: the tenth frame, which
    // does not fit the 3 x 3 grid, is not reached, and the ninth is.
    int highest = 0;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            highest = std::max(highest, JoystickGeometry::FrameOf(10, 0.05f * i, 0.05f * j, false));
    EXPECT_EQ(highest, 9);

    // Drags: up raises Y; a rotated pad turns the offset by about 45 degrees.
    float dx = 0.0f;
    // Screen Y grows downwards, so -25 is an upward move; ScreenToPad changes both values in place
    // and flips the sign.
    float dy = -25.0f;
    JoystickGeometry::ScreenToPad(dx, dy, false);
    EXPECT_FLOAT_EQ(dx, 0.0f);
    EXPECT_FLOAT_EQ(dy, 25.0f);
    // The rotated pad does more than turn the offset: (10, 0) becomes (10, 10), so its length
    // grows from 10 to about 14.1.
    dx = 10.0f;
    dy = 0.0f;
    JoystickGeometry::ScreenToPad(dx, dy, true);
    EXPECT_NEAR(dx, 10.0f, 1e-3f);
    EXPECT_NEAR(dy, 10.0f, 1e-3f);
    // A zero offset has no direction, so this case checks that the turn yields exact zeros rather
    // than an undefined angle.
    dx = 0.0f;
    dy = 0.0f;
    JoystickGeometry::ScreenToPad(dx, dy, true);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);
}

TEST(JoystickGeometry, FrameCountFromTheName)
{
    // The number follows the underscore in the file name, with or without an extension. A dot in a
    // folder name must not pass for the extension, a backslash separates folders as a slash does,
    // and a number too large for an int counts as not found instead of being cut down.
    const struct
    {
        const char* path;
        bool found;
        int count;
    } cases[] = {
        {"pad_12.png", true, 12},   {"pads/pad_16.png", true, 16}, {"pad.png", false, 0},
        {"pad_x.png", false, 0},    {"my.pads/pad_9", true, 9},    {"skin.v2\\pad_25.png", true, 25},
        {"pad_99999999999.png", false, 0},
    };
    for (const auto& c : cases)
    {
        int count = 0;
        EXPECT_EQ(JoystickGeometry::FrameCountFromName(c.path, count), c.found) << c.path;
        // With no number found, the content of count is left unchecked, so callers should rely on
        // the returned flag.
        if (c.found)
        {
            EXPECT_EQ(count, c.count) << c.path;
        }
    }
    // Digits are read from the start up to the first other character, and text with no leading
    // digit gives 0. The document case with image-nb="9x" below expects 9 frames in the same way.
    EXPECT_EQ(JoystickGeometry::LeadingNumber("9x"), 9);
    EXPECT_EQ(JoystickGeometry::LeadingNumber("x9"), 0);
}

TEST(Joystick, BuiltFromTheDocumentOrRefused)
{
    // This tail begins with ">" and closes the element, so each case that appends it must leave
    // its opening tag unfinished. The case with a single parameter closes itself instead.
    const std::string two = "><multiple_params param=\"1\"/><multiple_params param=\"2\"/></joystick>";
    const struct
    {
        std::string xml;
        const char* error; // null: built
        int frames;
    } cases[] = {
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" image=\"ROOTpad_16.png\"" + two, nullptr, 16},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" image=\"ROOTpad.png\" image-nb=\"9x\"" + two, nullptr, 9},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" image=\"ROOTpad.png\"" + two,
         "J: Attribute (image-nb) required not defined", 0},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" mapping=\"linear\"" + two,
         "J: Attribute (mapping-min) required not defined", 0},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" mapping-min=\"0\"" + two,
         "J: Attribute (mapping-max) required not defined", 0},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" param=\"1\"/>",
         "J: a joystick binds two parameters (X, then Y); 1 given", 0},
        {"<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" image=\"ROOTnothing_4.png\"" + two,
         "Can't find image ROOTnothing_4.png for joystick J", 0},
    };
    for (const auto& c : cases)
    {
        // A fresh set of widgets per case keeps errors and components of one document out of the
        // next.
        SolvaneTest::BuiltWidgets w;
        // A strip is looked up as one file per frame, with the frame number placed before the
        // extension: "pad_16.png" needs pad_161.png to pad_1616.png, and "pad.png" with 9 frames
        // needs pad1.png to pad9.png. No files are written for "nothing_4.png", which makes its
        // case fail.
        for (int k = 1; k <= 16; ++k)
        {
            w.mTree.WriteImage("pad_16" + std::to_string(k) + ".png", 90, 90, juce::Colour(0xFF000000u + 0x101010u * k));
            w.mTree.WriteImage("pad" + std::to_string(k) + ".png", 90, 90, juce::Colours::grey);
        }
        std::string xml = c.xml;
        std::string error = c.error != nullptr ? c.error : "";
        // The folder is known only at run time, so it replaces "ROOT" in both the document and the
        // expected message. Each search restarts at the beginning, so the folder's own path must
        // not contain "ROOT".
        for (std::string* text : {&xml, &error})
            for (std::size_t at = text->find("ROOT"); at != std::string::npos; at = text->find("ROOT"))
                text->replace(at, 4, w.mTree.Root());
        SCOPED_TRACE(xml);
        const bool built = w.Build(xml);
        if (c.error == nullptr)
        {
            ASSERT_TRUE(built) << w.mBuilder.GetErrorText();
            auto* pad = w.Get<Joystick>("J");
            ASSERT_NE(pad, nullptr);
            EXPECT_EQ(pad->GetFrameCount(), c.frames);
        }
        else
        {
            // A refused joystick must not be reachable by its title. The message is searched for
            // inside the error text, which may carry more around it.
            EXPECT_EQ(w.Get<Joystick>("J"), nullptr);
            EXPECT_NE(w.mBuilder.GetErrorText().find(error), std::string::npos) << w.mBuilder.GetErrorText();
        }
    }
}

TEST(Joystick, LearnTextAndDisplayValues)
{
    SolvaneTest::BuiltWidgets w;
    // Both joysticks bind the same two parameters, so their texts differ through the mapping
    // alone: 0.25 reads "0.250" over 0 to 1, and -10 + 0.25 * 20 = "-5.0" over -10 to 10.
    w.mGenerator.mParams[1] = FakeParam(0.25f);
    w.mGenerator.mParams[2] = FakeParam(0.5f);
    ASSERT_TRUE(w.Build("<joystick title=\"J\" x=\"0\" y=\"0\" w=\"90\" h=\"90\" mapping=\"linear\" mapping-min=\"0\" "
                        "mapping-max=\"1\"><multiple_params param=\"1\"/><multiple_params param=\"2\"/></joystick>"
                        "<joystick title=\"M\" x=\"100\" y=\"0\" w=\"90\" h=\"90\" mapping-min=\"-10\" mapping-max=\"10\" "
                        "mapping-precision=\"1\"><multiple_params param=\"1\"/><multiple_params param=\"2\"/></joystick>"))
        << w.mBuilder.GetErrorText();
    auto* pad = w.Get<Joystick>("J");
    ASSERT_NE(pad, nullptr);
    // The list starts with three blank entries, so a size of 1 afterwards shows that the joystick
    // replaces the content rather than appending. The single entry covers both axes but carries
    // the id of the X parameter.
    std::vector<DeclarativeUI::MidiLearnDescription> list(3);
    pad->DescribeForMidiLearn(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().mValueText, "X:0.250, Y:0.500");
    EXPECT_EQ(list.front().mParamId, 1);
    // "mapping-min" and "mapping-max" alone: a linear mapping, here with one decimal.
    auto* mapped = w.Get<Joystick>("M");
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->GetParamDisplayValue(0), "-5.0");
    EXPECT_EQ(mapped->GetParamDisplayValue(1), "0.0");
    // Index 2 lies past the two bound parameters; it still answers, with the same text as Y.
    EXPECT_EQ(mapped->GetParamDisplayValue(2), "0.0");
}

// The constructor reads both parameters: their mappings unless the element declares one, the
// frame of their current position, and a declared precision on both axes.
TEST(Joystick, ConstructionFollowsTheParameters)
{
    SolvaneTest::FakeGenerator generator;
    generator.mParams[1] = FakeParam(0.75f);
    // The two parameters get different ranges, so swapped axes would show. X at 0.75 over 100 to
    // 200 reads 175, and the check below compares only these leading digits, not the decimals.
    generator.mParams[1].mMapping = Velmora::MappingTools::MappingDescriptor(100.0f, 200.0f, 1, 0.0f);
    generator.mParams[2] = FakeParam(0.25f);
    generator.mParams[2].mMapping = Velmora::MappingTools::MappingDescriptor(-1.0f, 1.0f, 1, 0.0f);
    JoystickAttributes own;
    own.mFrameCount = 16;
    Joystick pad("Pad", own, &generator, {1, 2});
    EXPECT_FLOAT_EQ(pad.GetNormalizedX(), 0.75f);
    EXPECT_FLOAT_EQ(pad.GetNormalizedY(), 0.25f);
    // Column 3, row 3 of a 4 x 4 grid.
    EXPECT_EQ(pad.GetCurrentFrame(), 16);
    EXPECT_FLOAT_EQ(pad.GetMappingX().GetMinValue(), 100.0f);
    EXPECT_FLOAT_EQ(pad.GetMappingY().GetMaxValue(), 1.0f);
    EXPECT_EQ(pad.GetParamDisplayValue(0).rfind("175", 0), 0u) << pad.GetParamDisplayValue(0);

    JoystickAttributes declared = own;
    declared.mMappingGiven = true;
    // Only the X mapping is filled in, yet both axes must report it: one declared mapping serves
    // the pair and overrides those of the parameters.
    declared.mMappingX = Velmora::MappingTools::MappingDescriptor(-10.0f, 10.0f, 1, 0.0f);
    declared.mPrecision = 2;
    Joystick mapped("Mapped", declared, &generator, {1, 2});
    for (const auto* m : {&mapped.GetMappingX(), &mapped.GetMappingY()})
    {
        EXPECT_FLOAT_EQ(m->GetMinValue(), -10.0f);
        EXPECT_FLOAT_EQ(m->GetMaxValue(), 10.0f);
        EXPECT_EQ(m->GetPrecision(), 2);
        EXPECT_EQ(m->GetFineTunePrecision(), 1);
    }
    // Y stands at 0.25, so -10 + 0.25 * 20 = -5, written with the two declared decimals.
    EXPECT_EQ(mapped.GetParamDisplayValue(1), "-5.00");

    // A later change of the parameters moves the frame.
    generator.mParams[1].mValue = 0.0f;
    generator.mParams[2].mValue = 1.0f;
    // Only parameter 1 is announced although both have changed. Frame 1 needs X = 0 and Y = 1, so
    // the update must read both again; with the old Y of 0.25 the frame would be 13.
    pad.UpdateViewFromModel(1);
    EXPECT_EQ(pad.GetCurrentFrame(), 1);
}

namespace
{
struct ClickCounter : DeclarativeUI::ISmartComponentListener
{
    ClickCounter() : ISmartComponentListener("Counter") {}
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++mDowns; }
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++mUps; }
    int mClicks = 0;
    int mDowns = 0;
    int mUps = 0;
};

// Builds a JUCE mouse event by hand, so the handlers can be called without a window or a real
// pointer. Both positions are in the component's own coordinates, and the event counts as dragged
// only when the pointer is away from where it went down.
juce::MouseEvent PadEvent(juce::Component& c, juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, 1, at != down);
}
}

// A joystick reports its click as the button goes down, once a press, never on the release,
// whatever the button or the drag; its listeners hear the presses and releases too.
TEST(Joystick, ReportsItsClickOnThePress)
{
    const struct
    {
        const char* what;
        juce::ModifierKeys mods;
        juce::Point<float> to;
    } cases[] = {
        {"left click", juce::ModifierKeys::leftButtonModifier, {40.0f, 40.0f}},
        {"left drag", juce::ModifierKeys::leftButtonModifier, {60.0f, 20.0f}},
        {"right click", juce::ModifierKeys::rightButtonModifier, {40.0f, 40.0f}},
        {"shift click", juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier),
         {40.0f, 40.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SolvaneTest::FakeGenerator generator;
        generator.mParams[1] = FakeParam(0.5f);
        generator.mParams[2] = FakeParam(0.5f);
        JoystickAttributes attributes;
        attributes.mFrameCount = 16;
        Joystick pad("Pad", attributes, &generator, {1, 2});
        pad.setBounds(0, 0, 80, 80);
        ClickCounter counter;
        DeclarativeUI::SmartComponent::AddListener(&pad, &counter);
        const juce::Point<float> centre(40.0f, 40.0f);
        // Two presses tell one report per press from other patterns: a click reported on the
        // release as well would count 4, and one reported only once would count 1.
        for (int press = 0; press < 2; ++press)
        {
            pad.mouseDown(PadEvent(pad, centre, centre, c.mods));
            if (c.to != centre)
                pad.mouseDrag(PadEvent(pad, c.to, centre, c.mods));
            pad.mouseUp(PadEvent(pad, c.to, centre, c.mods));
        }
        EXPECT_EQ(counter.mClicks, 2);
        EXPECT_TRUE(pad.GetClickOnPress());
        EXPECT_EQ(counter.mDowns, 2);
        EXPECT_EQ(counter.mUps, 2);
        // The counter is declared after the pad and so is destroyed first; it has to be removed
        // before that.
        DeclarativeUI::SmartComponent::RemoveListener(&pad, &counter);
    }
}

namespace
{
class SliderWindowJoystick : public SolvaneTest::SliderWindow
{
protected:
    // Press at the pad's centre, move by the offset in steps, release.
    void Drag(juce::Component& pad, juce::Point<int> by, unsigned int button = 1)
    {
        // (40, 40) is the centre of the 80 x 80 pads used here, turned into screen coordinates
        // because XTest moves the real pointer.
        const juce::Point<int> start = pad.localPointToGlobal(juce::Point<int>(40, 40));
        MoveTo(start);
        Button(true, button);
        Pump(30);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
        {
            // Each point is computed from the start, so integer rounding does not add up and the
            // last step lands exactly on the full offset. For 25 px up the first step is -2 and
            // the tenth is -25.
            XTestFakeMotionEvent(mDisplay, -1, start.x + by.x * i / steps, start.y + by.y * i / steps, CurrentTime);
            XSync(mDisplay, False);
            Pump(30);
        }
        // Lets the last movement be handled while the button is still down; released too early,
        // the drag could end short of its target.
        Pump(50);
        Button(false, button);
        Pump(80);
    }
};
}

TEST_F(SliderWindowJoystick, RelativeDragsFineDragsAndTheDoubleClick)
{
    ASSERT_NE(mDisplay, nullptr);
    ASSERT_TRUE(IsMapped());
    struct Case
    {
        const char* what;
        juce::Point<int> by;
        bool ctrl;
        unsigned int button;
        float x, y;
    };
    // Each from X = 0.25, Y = 0.5.
    const Case cases[] = {
        {"250 px right", {250, 0}, false, 1, 1.0f, 0.5f},
        {"Ctrl", {250, 0}, true, 1, 0.3125f, 0.5f},
        {"right button", {250, 0}, false, 3, 0.3125f, 0.5f},
        {"25 px up", {0, -25}, false, 1, 0.25f, 0.6f},
        {"25 px down", {0, 25}, false, 1, 0.25f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeGenerator generator;
        generator.mParams[1] = FakeParam(0.25f);
        generator.mParams[2] = FakeParam(0.5f);
        JoystickAttributes attributes;
        Joystick pad("Pad", attributes, &generator, {1, 2});
        pad.setBounds(20, 20, 80, 80);
        mWindow.addAndMakeVisible(pad);
        Pump(50);
        // Drops whatever building and showing the pad has logged, so that the first line checked
        // below belongs to the drag.
        generator.Take();
        {
            // Ctrl is held through an object that lives to the end of this block, so it covers the
            // press, all movements and the release, and is gone before the checks.
            std::unique_ptr<SolvaneTest::HeldKey> ctrl;
            if (c.ctrl)
                ctrl = std::make_unique<SolvaneTest::HeldKey>(mDisplay, XK_Control_L);
            Drag(pad, c.by, c.button);
        }
        EXPECT_NEAR(generator.mParams[1].mValue, c.x, 1e-5f);
        EXPECT_NEAR(generator.mParams[2].mValue, c.y, 1e-5f);
        const std::vector<std::string> calls = generator.Take();
        // Ten movements must share one gesture, so each edge appears exactly once per parameter.
        // Both gestures open before the first write, X before Y, and Y's closes last.
        for (const char* edge : {"begin 1", "begin 2", "end 1", "end 2"})
            EXPECT_EQ(std::count(calls.begin(), calls.end(), edge), 1) << edge;
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0], "begin 1");
        EXPECT_EQ(calls[1], "begin 2");
        EXPECT_EQ(calls.back(), "end 2");
        mWindow.removeChildComponent(&pad);
    }

    // A double click puts both at 0.5, not at their defaults.
    FakeGenerator generator;
    // Start values and defaults all differ from 0.5, so neither an ignored double click nor a
    // reset to the defaults could pass.
    generator.mParams[1] = FakeParam(0.9f, 0, 0.2);
    generator.mParams[2] = FakeParam(0.1f, 0, 0.7);
    Joystick pad("Pad", JoystickAttributes{}, &generator, {1, 2});
    pad.setBounds(20, 20, 80, 80);
    mWindow.addAndMakeVisible(pad);
    Pump(50);
    MoveTo(pad.localPointToGlobal(juce::Point<int>(40, 40)));
    // The short pauses keep both clicks close enough together to count as a double click, at the
    // same spot.
    for (int click = 0; click < 2; ++click)
    {
        Button(true);
        Pump(20);
        Button(false);
        Pump(20);
    }
    Pump(100);
    EXPECT_FLOAT_EQ(generator.mParams[1].mValue, 0.5f);
    EXPECT_FLOAT_EQ(generator.mParams[2].mValue, 0.5f);
    mWindow.removeChildComponent(&pad);
}
