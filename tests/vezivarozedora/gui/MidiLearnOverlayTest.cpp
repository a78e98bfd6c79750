// The MIDI-learn tint and outline of parameter-bound controls: the colour each display mode
// and assignment gives, and what a control painting itself with it shows.
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include "ParamControllerFakes.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeController;
using SolvaneTest::FakeGenerator;
using SolvaneTest::MessageOf;

namespace
{
// A knob that fills its face (inset by 4 pixels) with the overlay colour over a white
// background, as bound controls do.
class TintedKnob : public juce::Component, public IViewControlled
{
public:
    // Registers one binding, for the parameter id, so index 0 in paint and State is valid once
    // construction is done.
    TintedKnob(FakeGenerator& generator, int32_t id) : IViewControlled(&generator, id, nullptr)
    {
        // The tests' pixel positions depend on this size. Reduced by 4, the face covers x 4 to 35
        // and y 4 to 25, so (20, 15) lies on the face and (2, 15) outside it.
        setSize(40, 30);
    }
    // Nothing is cached here: paint asks the MIDI-learn state afresh, so the tests change that
    // state directly.
    void UpdateViewFromModel(int32_t) override {}
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::white);
        // The call leaves the tint as the current colour of g and returns whether there is a face
        // to fill; fillRect then uses that colour. The outline also comes from this call, since
        // paint itself draws none.
        if (GetBindings()[0].mMidiLearn.PaintMidiLearnOverlay(g))
            g.fillRect(getLocalBounds().reduced(4));
    }
    MidiAssignable& State() { return GetBindings()[0].mMidiLearn; }
};

// The knob is attached to a manager with a selected configuration but no assignment yet; each test
// adds what it needs.
struct OverlayFixture : testing::Test
{
    OverlayFixture()
    {
        manager.SetCurrentConfig("Default");
        generator.mParams[42].mName = "Cutoff";
        MidiAssignable::Init(knob, &manager, &knob);
    }
    // Renders a new snapshot on each call, so a state change shows without a repaint or a window.
    // Scale 1 keeps image pixels equal to component coordinates.
    juce::Colour Pixel(int x, int y)
    {
        const juce::Image image = knob.createComponentSnapshot(knob.getLocalBounds(), false, 1.0f);
        return image.getPixelAt(x, y);
    }
    MidiConfigManager manager;
    // The knob keeps a pointer to the generator, so the generator is declared before it and
    // destroyed after it.
    FakeGenerator generator;
    TintedKnob knob{generator, 42};
};

// Blending rounds, so each channel may be off by one. Alpha 0x80 over white leaves 255 - 128 = 127
// of the white plus about half of the tint: violet's red channel, 138, gives 69 + 127 = 196. Alpha
// itself is not compared.
bool Near(juce::Colour c, int r, int g, int b)
{
    return std::abs(c.getRed() - r) <= 1 && std::abs(c.getGreen() - g) <= 1 && std::abs(c.getBlue() - b) <= 1;
}

std::string Rgb(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}
}

TEST(MidiLearnOverlayColour, ModesAssignmentAndSelectionGiveTheTint)
{
    struct Case
    {
        const char* what;
        // These become the parameter's mAssignable and mSelection. The first lets mode 1 tint the
        // control, the second lets modes 2 and 3 do so.
        bool assignable, third;
        bool mode1, mode2, mode3;
        // The first two selection flags; the third, the outline flag, stays false because it does
        // not take part in the tint.
        bool first, second;
        int assigned; // controller, -1 none
        bool enabled;
        uint32_t colour;
    };
    // ARGB values, compared exactly. "None" is white with zero alpha, not zero, and 0x80 is half
    // opacity.
    const uint32_t none = 0x00FFFFFFu, red = 0x80FF0000u, violet = 0x808A2BE2u;
    // The last two rows fix the precedence. With modes 1 and 2 both on, an assignable control
    // follows its assignment, so it is violet although the first flag is set. If it is not
    // assignable, mode 1 gives way and the selection flag makes it red.
    const Case cases[]{
        {"learn off", true, true, false, false, false, true, true, 7, true, none},
        {"mode 1, assigned", true, false, true, false, false, false, false, 7, true, red},
        {"mode 1, unassigned", true, false, true, false, false, false, false, -1, true, violet},
        {"mode 1, not assignable", false, false, true, false, false, false, false, 7, true, none},
        {"mode 1, disabled", true, false, true, false, false, false, false, 7, false, none},
        {"mode 2, selection colours, unselected", false, true, false, true, false, false, false, -1, true, violet},
        {"mode 3, selection colours, first selected", false, true, false, false, true, true, false, -1, true, red},
        {"mode 2, selection colours, second selected", false, true, false, true, false, false, true, -1, true, red},
        {"mode 2 without selection colours", true, false, false, true, false, true, true, 7, true, none},
        {"mode 1 over mode 2: the assignment decides", true, true, true, true, false, true, false, -1, true, violet},
        {"mode 1 and mode 2, not assignable: selection", false, true, true, true, false, true, false, 7, true, red},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new manager for each row keeps one row's assignment of parameter 42 out of the next.
        MidiConfigManager manager;
        manager.SetCurrentConfig("Default");
        // Rows with -1 make no call, so they check what an untouched configuration reports.
        if (c.assigned >= 0)
        {
            ASSERT_TRUE(manager.SetMIDICCAssigned(42, c.assigned, 0, false, false));
        }
        FakeGenerator generator;
        // Set before Init, so the state is attached to a parameter that already has these
        // properties.
        generator.mParams[42].mAssignable = c.assignable;
        generator.mParams[42].mSelection = c.third;
        TintedKnob knob(generator, 42);
        knob.setEnabled(c.enabled);
        MidiAssignable::Init(knob, &manager, &knob);
        MidiAssignable& state = knob.State();
        EXPECT_EQ(state.GetAssignedController(), c.assigned);
        state.SetDisplayModes(c.mode1, c.mode2, c.mode3);
        state.SetSelectionFlags(c.first, c.second, false);
        EXPECT_EQ(state.GetOverlayColour().getARGB(), c.colour) << Rgb(state.GetOverlayColour());
    }
}

TEST_F(OverlayFixture, AssignedControlIsTintedRedThenVioletOnceUnmapped)
{
    // Learn off: nothing drawn.
    EXPECT_TRUE(Near(Pixel(20, 15), 255, 255, 255)) << Rgb(Pixel(20, 15));
    // A small image serves only to obtain a Graphics; the return value is what is checked.
    juce::Image blank(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(blank);
    EXPECT_FALSE(knob.State().PaintMidiLearnOverlay(g));

    ASSERT_TRUE(manager.SetMIDICCAssigned(42, 7, 0, false, false));
    // Attaching again makes the state look up the assignment just changed in the manager.
    knob.State().SetMidiLearnState(knob.GetController(-1));
    EXPECT_EQ(knob.State().GetAssignedController(), 7);
    EXPECT_EQ(knob.State().GetAssignedChannel(), 0);
    knob.State().SetDisplayModes(true, false, false);
    // Red at half opacity over white.
    EXPECT_TRUE(Near(Pixel(20, 15), 255, 127, 127)) << Rgb(Pixel(20, 15));
    // Outside the face the background stays.
    EXPECT_TRUE(Near(Pixel(2, 15), 255, 255, 255)) << Rgb(Pixel(2, 15));

    // Controller -1 removes the mapping. The display mode is not set again afterwards, so the
    // violet pixel also shows that attaching keeps it.
    ASSERT_TRUE(manager.SetMIDICCAssigned(42, -1, 0, false, false));
    knob.State().SetMidiLearnState(knob.GetController(-1));
    EXPECT_EQ(knob.State().GetAssignedController(), -1);
    // Blue-violet (138, 43, 226) at half opacity over white.
    EXPECT_TRUE(Near(Pixel(20, 15), 196, 149, 240)) << Rgb(Pixel(20, 15));

    // No new attachment follows: the enabled state is taken from the control when it paints.
    knob.setEnabled(false);
    EXPECT_TRUE(Near(Pixel(20, 15), 255, 255, 255)) << Rgb(Pixel(20, 15));
}

TEST_F(OverlayFixture, OutlineOfTheControlBeingAssigned)
{
    knob.State().SetDisplayModes(true, false, false);
    // Only the third flag, the outline, is set.
    knob.State().SetSelectionFlags(false, false, true);
    // A black two-pixel outline along the edge, inside the one-pixel margin.
    EXPECT_TRUE(Near(Pixel(1, 15), 0, 0, 0)) << Rgb(Pixel(1, 15));
    EXPECT_TRUE(Near(Pixel(20, 1), 0, 0, 0)) << Rgb(Pixel(20, 1));
    // The width is 40, so column 39 is the margin and the outline takes columns 37 and 38.
    EXPECT_TRUE(Near(Pixel(38, 15), 0, 0, 0)) << Rgb(Pixel(38, 15));
    // Column 3 lies between the outline (1 and 2) and the face, which begins at 4, so the
    // background shows.
    EXPECT_TRUE(Near(Pixel(3, 15), 255, 255, 255)) << Rgb(Pixel(3, 15));

    // The second selection flag outlines too; attaching a controller clears the outline flag
    // but not that one.
    knob.State().SetSelectionFlags(true, true, false);
    knob.State().SetMidiLearnState(knob.GetController(-1));
    EXPECT_FALSE(knob.State().GetOutline());
    // Attaching drops the first selection flag as well, so the outline still seen below comes from
    // the second flag alone.
    EXPECT_FALSE(knob.State().GetFirstSelection());
    EXPECT_TRUE(Near(Pixel(1, 15), 0, 0, 0)) << Rgb(Pixel(1, 15));

    knob.State().SetSelectionFlags(false, false, false);
    EXPECT_TRUE(Near(Pixel(1, 15), 255, 255, 255)) << Rgb(Pixel(1, 15));
}

TEST(MidiLearnOverlayState, AttachingReadsTheControllerAndNeedsAParent)
{
    FakeGenerator generator;
    // mSecondary is what GetSecondQuery reports, and mSelection what GetThirdQuery reports.
    generator.mParams[42].mSecondary = true;
    generator.mParams[42].mSelection = true;
    TintedKnob knob(generator, 42);
    // A null parent is refused, and the same knob can still be initialised properly afterwards.
    EXPECT_EQ(MessageOf([&] { MidiAssignable::Init(knob, nullptr, nullptr); }), "Cannot have a parent null");

    // Without a manager: no assignment lookup, and nothing is painted whatever the mode.
    MidiAssignable::Init(knob, nullptr, &knob);
    // The controller is kept in a local so that it can be attached again after the detach below.
    // It holds a pointer back to the state, so the link runs both ways.
    auto* controller = static_cast<FakeController*>(knob.GetController(-1));
    EXPECT_EQ(controller->mState, &knob.State());
    EXPECT_TRUE(knob.State().IsAssignable());
    EXPECT_TRUE(knob.State().GetSecondQuery());
    EXPECT_TRUE(knob.State().GetThirdQuery());
    knob.State().SetDisplayModes(true, false, false);
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    juce::Graphics g(image);
    EXPECT_FALSE(knob.State().PaintMidiLearnOverlay(g));
    // The colour is still worked out without a manager; it is the painting that is refused.
    EXPECT_EQ(knob.State().GetOverlayColour().getARGB(), MidiAssignable::kUnassignedTint);

    // Detaching: nothing is assignable any more.
    knob.State().SetMidiLearnState(nullptr);
    EXPECT_FALSE(knob.State().IsAssignable());
    EXPECT_FALSE(knob.State().GetSecondQuery());

    // A control inside a parent that is not showing is never tinted.
    juce::Component hiddenParent;
    // addChildComponent leaves the child invisible, and the parent is on no desktop. The parent is
    // destroyed before the knob, which is fine because a juce::Component does not own its
    // children.
    hiddenParent.addChildComponent(knob);
    knob.State().SetMidiLearnState(controller);
    EXPECT_EQ(knob.State().GetOverlayColour().getARGB(), MidiAssignable::kNoTint);
}
