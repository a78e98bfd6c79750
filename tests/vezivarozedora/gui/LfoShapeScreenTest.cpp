// The LFO shape screen's curve (shapes, morphs, phase shift, symmetry, smoothing), its
// parameter roles, attributes and drag rule; the circular bands viewer's spokes and level; the
// custom-shaped component's stretched polygon. Real pointer drags run in LfoScreenWindow.
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/widgets/CircularBandsViewer.h"
#include "vezivarozedora/src/widgets/CustomShapedComponent.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/LfoShapeScreen.h"
#include "vezivarozedora/src/widgets/VuMeterPeakDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
namespace GL = Velmora::VeziVarozedOra::GLDrawing;

namespace
{
// Looks the element's factory up under the hash of its name and runs it with a request on the
// parsed root node, the same route for each widget test here. The document is a local, so it is
// destroyed on return, before the caller touches the widget. The returned pointer is the sole
// owner of the widget.
std::unique_ptr<SmartComponent> Make(FakeBuilder& builder, const std::string& elementName, const std::string& xml,
                                     const std::string& name = "W")
{
    XMLDocument doc(xml);
    bool children = false;
    const WidgetRequest request{doc.GetRootNode(), elementName, name, builder.mContext, builder, children};
    return WidgetFactory::Get().Find(WidgetFactory::HashName(elementName))(request);
}

// Runs Make for its error text alone; a widget that does get built is dropped inside the lambda.
// The name matters to callers that compare the whole message, since messages such as "Lfo1:
// waveforms: no waveform given." start with it.
std::string CreationError(FakeBuilder& builder, const std::string& elementName, const std::string& xml,
                          const std::string& name = "W")
{
    return MessageOf([&] { Make(builder, elementName, xml, name); });
}

// A screen 600 x 300 bound to all twelve roles, parameter i + 1 for role i, with all six
// waveforms in table order.
struct LfoFixture
{
    // Parameters are filled in before the screen is constructed, and the waveform list is put
    // straight into the screen before any frame is prepared. An empty argument means the full
    // table, so a test passes names only to narrow the morph to those shapes.
    explicit LfoFixture(std::vector<std::string> waveforms = {})
    {
        std::vector<int32_t> ids;
        std::vector<std::string> names;
        for (int r = 0; r < LfoShapeScreen::kRoleCount; ++r)
        {
            ids.push_back(r + 1);
            names.emplace_back(LfoShapeScreen::kRoleNames[static_cast<std::size_t>(r)]);
            generator.mParams[r + 1] = FakeParam(0.0f, 0, 0.0, names.back());
        }
        // A symmetry of 0.5 leaves the period unwarped, so tests that never touch it see the plain
        // shapes; at 0 the first column would already show the middle of the period.
        generator.mParams[1 + LfoShapeScreen::kSymmetry].mValue = 0.5f;
        // Three items make the normalised setting 1.0 select index 2, as 1.0 x (3 - 1) = 2.
        generator.mParams[1 + LfoShapeScreen::kSetting].mItems = 3;
        generator.mParams[1 + LfoShapeScreen::kSmooth].mMapping =
            Velmora::MappingTools::MappingDescriptor(0.0f, 1.0f, 1, 0.0f);
        screen = std::make_unique<LfoShapeScreen>("Lfo", &generator, ids, names);
        screen->mWaveforms = waveforms.empty() ? std::vector<int32_t>{0, 1, 2, 3, 4, 5} : ToNumbers(waveforms);
        // One column per pixel of width: 600 wide gives a curve of 600 values over one period, so
        // column 150 is a quarter of it and column 300 the middle.
        screen->setBounds(0, 0, 600, 300);
        screen->LayoutChildren();
    }
    // Keeps the order and the repeats of the given names. A name that is not in the table adds
    // nothing, so a misspelt one shortens the list without any message.
    static std::vector<int32_t> ToNumbers(const std::vector<std::string>& names)
    {
        std::vector<int32_t> out;
        for (const std::string& n : names)
            for (int w = 0; w < LfoShapeScreen::kWaveformCount; ++w)
                if (n == LfoShapeScreen::kWaveformNames[static_cast<std::size_t>(w)])
                    out.push_back(w);
        return out;
    }
    // Changes the model first and then notifies the screen, as the screen takes the new value
    // during the notification. Tests that write mValue directly leave the screen unaware until a
    // later notification.
    void Set(int role, float value)
    {
        generator.mParams[role + 1].mValue = value;
        screen->UpdateViewFromModel(role + 1);
    }
    // The curve after the next frame's rebuild.
    const std::vector<float>& Curve()
    {
        screen->PrepareFrame();
        return screen->mCurve;
    }
    // Declared before the screen, which holds a pointer to it: members are destroyed in reverse
    // order, so the screen goes first.
    FakeGenerator generator;
    std::unique_ptr<LfoShapeScreen> screen;
};
}

// With six waveforms the position k = 5 x shape falls on a pure waveform at multiples of 0.2 and
// half-way between two at 0.1, 0.3 and 0.9. One column of the saw or ramp is 2 / 600 = 0.0033,
// more than the tolerance of 0.002, so a curve that is off by one column fails.
TEST(LfoShapeCurve, BasicShapesAndMorphMidpoints)
{
    LfoFixture f;
    struct Case
    {
        float shape; // "Shape" value; 6 waveforms: k = 5 x shape
        std::size_t column;
        float expected;
    };
    const Case cases[] = {
        // Sine and triangle lie a quarter period later (t = N/4): both start at 0, rising.
        {0.0f, 0, 0.0f},     {0.0f, 150, 1.0f},    {0.0f, 300, 0.0f},   {0.0f, 450, -1.0f},
        {0.2f, 0, 0.0f},     {0.2f, 150, 1.0f},    {0.2f, 450, -1.0f},  {0.2f, 75, 0.5f},
        // Square and sample-and-hold: high for the first half.
        {0.4f, 0, 1.0f},     {0.4f, 299, 1.0f},    {0.4f, 301, -1.0f},  {0.6f, 10, 1.0f},
        {0.6f, 450, -1.0f},
        // Falling saw and rising ramp.
        {0.8f, 0, 1.0f},     {0.8f, 150, 0.5f},    {0.8f, 300, 0.0f},   {1.0f, 0, -1.0f},
        {1.0f, 300, 0.0f},   {1.0f, 450, 0.5f},
        // Midpoints: sine/triangle at 3/8 of the period: (sin(pi/4) + 0.5) / 2.
        {0.1f, 75, 0.60355339f},
        // Triangle/square at e = 0.5: no shift; at 1/8: (-0.5 + 1) / 2.
        {0.3f, 75, 0.25f},
        // Saw/ramp cancel everywhere.
        {0.9f, 123, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("shape " + std::to_string(c.shape) + " column " + std::to_string(c.column));
        f.Set(LfoShapeScreen::kShape, c.shape);
        const std::vector<float>& curve = f.Curve();
        ASSERT_EQ(curve.size(), 600u);
        EXPECT_NEAR(curve[c.column], c.expected, 2e-3f);
    }
    // Shape 1: the last waveform on both sides of the morph, no sample-and-hold share.
    f.Set(LfoShapeScreen::kShape, 1.0f);
    f.Curve();
    // Position 5 has no sixth neighbour to morph towards, so the upper end must stay on the last
    // table entry. The comparison is exact because any remainder would mean a blend with something
    // else.
    EXPECT_EQ(f.screen->mShapePosition, 5.0f);
    EXPECT_EQ(f.screen->mSampleHoldWeight, 0.0f);
    // Shape 0.6 gives k = 3, which is sample-and-hold alone; the product may be off by a rounding
    // error, hence the small tolerance.
    f.Set(LfoShapeScreen::kShape, 0.6f);
    f.Curve();
    EXPECT_NEAR(f.screen->mSampleHoldWeight, 1.0f, 1e-5f);

    // One waveform: "Shape" moves nothing.
    LfoFixture single({"Saw"});
    // The position is shape x (count - 1), so a single entry gives 0.7 x 0 = 0, and column 150
    // reads the pure saw: 1 - 2 x 0.25 = 0.5.
    single.Set(LfoShapeScreen::kShape, 0.7f);
    EXPECT_EQ(single.screen->mShapePosition, 0.0f);
    EXPECT_NEAR(single.Curve()[150], 0.5f, 1e-3f);
}

TEST(LfoShapeCurve, PhaseShiftTableAndPhase)
{
    // N / 4 for the fixture's 600 columns. PhaseShift takes this quarter as an argument and
    // returns its result in columns, so it can be checked without a screen.
    const float q = 150.0f;
    struct Case
    {
        int32_t a, b;
        float e, shift;
    };
    // The two ramps differ: at e = 0.25 triangle to square still has 100 of its 150 columns, where
    // a straight line would leave 75, while square to sine does run straight and has 75. Swapping
    // the two waveforms therefore does not simply mirror the result.
    const Case cases[] = {
        {LfoShapeScreen::kSine, LfoShapeScreen::kTriangle, 0.3f, q},
        {LfoShapeScreen::kSaw, LfoShapeScreen::kRamp, 0.3f, 0.0f},
        // Triangle -> square: N/4 falling to 0 at e = 0.5, then 0.
        {LfoShapeScreen::kTriangle, LfoShapeScreen::kSquare, 0.0f, q},
        {LfoShapeScreen::kTriangle, LfoShapeScreen::kSquare, 0.25f, q * 2.0f / 3.0f},
        {LfoShapeScreen::kTriangle, LfoShapeScreen::kSquare, 0.5f, 0.0f},
        {LfoShapeScreen::kTriangle, LfoShapeScreen::kSquare, 0.9f, 0.0f},
        // Square -> sine: 0 rising to N/4 at e = 0.5, then N/4.
        {LfoShapeScreen::kSquare, LfoShapeScreen::kSine, 0.0f, 0.0f},
        {LfoShapeScreen::kSquare, LfoShapeScreen::kSine, 0.25f, q * 0.5f},
        {LfoShapeScreen::kSquare, LfoShapeScreen::kSine, 0.5f, q},
        {LfoShapeScreen::kSquare, LfoShapeScreen::kSine, 0.8f, q},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LfoShapeScreen::PhaseShift(c.a, c.b, c.e, q), c.shift, 1e-4f) << c.a << " " << c.b << " " << c.e;

    // Square -> sine half-way, in a screen: the shift of N/4 puts the sine's zero crossing at
    // column 0 while the square's edge sits at column 150.
    LfoFixture f({"Square", "Sine"});
    f.Set(LfoShapeScreen::kShape, 0.5f);
    EXPECT_NEAR(f.Curve()[0], 0.5f * 1.0f + 0.5f * 0.0f, 2e-3f);
    // Columns 140 and 160 lie on either side of the square's edge: its half share flips from +0.5
    // to -0.5 while the sine's share runs on smoothly. Both waveforms are thus read through one
    // common shift.
    EXPECT_NEAR(f.Curve()[140], 0.5f + 0.5f * std::sin(6.2831855f * 140.0f / 600.0f), 2e-3f);
    EXPECT_NEAR(f.Curve()[160], -0.5f + 0.5f * std::sin(6.2831855f * 160.0f / 600.0f), 2e-3f);

    // Phase 0.25 on the ramp: a quarter period later.
    LfoFixture ramp({"Ramp"});
    ramp.Set(LfoShapeScreen::kPhase, 0.25f);
    EXPECT_NEAR(ramp.Curve()[0], -0.5f, 1e-3f);
    // Column 450 plus the 150 columns of phase is 600, which wraps to the start of the period,
    // where the ramp is -1.
    EXPECT_NEAR(ramp.Curve()[450], -1.0f, 1e-3f);
}

// A ramp is used for the warp because its value gives away the position read: -1 + 2t. The other
// two waveforms in these tests would not show a small displacement on their flat parts.
TEST(LfoShapeCurve, SymmetryWarpAndSmoothing)
{
    LfoFixture f({"Ramp"});
    struct Case
    {
        float symmetry;
        std::size_t column;
        float expected;
    };
    // Symmetry s maps the first s of the period onto its first half.
    const Case cases[] = {
        {0.25f, 75, -0.5f}, {0.25f, 150, 0.0f}, {0.25f, 375, 0.5f}, {1.0f, 300, -0.5f},
        {1.0f, 0, -1.0f},   {0.0f, 0, 0.0f},    {0.0f, 300, 0.5f},  {0.5f, 150, -0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("symmetry " + std::to_string(c.symmetry) + " column " + std::to_string(c.column));
        f.Set(LfoShapeScreen::kSymmetry, c.symmetry);
        const std::vector<float>& curve = f.Curve();
        EXPECT_NEAR(curve[c.column], c.expected, 2e-3f);
        // At symmetry 0 or 1 one side of the warp has no width, so a division by that width would
        // give infinity or NaN; each column is checked, not just the sampled one.
        for (float v : curve)
            ASSERT_TRUE(std::isfinite(v));
    }

    // Smoothing 0.5 on a linear 0..1 law: tau = 0.25, c = 1 - exp(-1 / 150), from 0 upwards.
    LfoFixture s({"Square"});
    s.Set(LfoShapeScreen::kSmooth, 0.5f);
    // 150 is tau in columns, 0.25 x 600. The filter starts at 0 and moves by the fraction c of the
    // remaining distance per column: column 0 holds c itself, column 149 has had 150 steps and
    // holds 1 - 1/e, about 0.632, and column 299 reaches about 0.865.
    const float c = 1.0f - std::exp(-1.0f / 150.0f);
    EXPECT_NEAR(s.Curve()[0], c, 1e-5f);
    EXPECT_NEAR(s.Curve()[149], 1.0f - std::exp(-1.0f), 2e-3f);
    EXPECT_LT(s.Curve()[299], 1.0f);
    // 0 switches smoothing off.
    s.Set(LfoShapeScreen::kSmooth, 0.0f);
    // An exact 1 in the first column shows that the filter is bypassed; even a very short time
    // constant would start below the target.
    EXPECT_EQ(s.Curve()[0], 1.0f);

    // "Smooth" counts only while it is the selected setting: after selecting "Fade" (index 2)
    // a smoothing change is ignored and the fade's value is shown.
    s.generator.mParams[1 + LfoShapeScreen::kFade].mValue = 0.4f;
    s.Set(LfoShapeScreen::kSetting, 1.0f);
    EXPECT_EQ(s.screen->mSelectedSetting, 2);
    EXPECT_FLOAT_EQ(s.screen->mSettings[2], 0.4f);
    s.Set(LfoShapeScreen::kSmooth, 0.9f);
    // Slot 0 keeps the 0 stored by the last accepted smoothing change, not the 0.9 just sent, and
    // the curve keeps its hard edge.
    EXPECT_EQ(s.screen->mSettings[0], 0.0f);
    EXPECT_EQ(s.Curve()[0], 1.0f);
}

// Covers the two ways a screen gets its configuration, constructor lists and XML attributes, and
// then which changes mark the geometry as out of date.
TEST(LfoShapeRoles, BindingAttributesAndRebuilds)
{
    FakeGenerator generator;
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    // Thirteen entries are one more than the twelve roles. The count alone is refused, even though
    // all the names are the same valid one.
    for (int i = 0; i < 13; ++i)
    {
        ids.push_back(i + 1);
        names.push_back("Shape");
    }
    EXPECT_EQ(MessageOf([&] { LfoShapeScreen("Lfo", &generator, ids, names); }),
              "[LfoShapeScreen] Too many parameters.");
    // Twelve: accepted; a later position with the same name wins, unknown names bind nothing.
    ids.pop_back();
    names.pop_back();
    names[3] = "Nothing";
    LfoShapeScreen screen("Lfo", &generator, ids, names);
    // The name "Shape" stands at eleven positions, and the last of them carries parameter 12.
    // Roles whose name does not occur keep -1, which marks them as unbound.
    EXPECT_EQ(screen.mParamIdx[LfoShapeScreen::kShape], 12);
    for (int r = 1; r < LfoShapeScreen::kRoleCount; ++r)
        EXPECT_EQ(screen.mParamIdx[static_cast<std::size_t>(r)], -1) << r;

    FakeBuilder builder(generator);
    struct Case
    {
        const char* xml;
        std::vector<int32_t> waveforms;
        bool unipolar, drawAlpha;
    };
    // Without the attribute only the first four waveforms are used, so saw and ramp have to be
    // asked for. Empty entries between or after commas are skipped, and repeats are kept in the
    // given order, since the list defines the morph's path rather than a set.
    const Case cases[] = {
        {"<lfoscreen param=\"1\"/>", {0, 1, 2, 3}, false, true},
        {"<lfoscreen param=\"1\" waveforms=\"Sine,,Saw\" unipolar=\"1\" draw-alpha=\"0\"/>", {0, 4}, true, false},
        {"<lfoscreen param=\"1\" waveforms=\"Ramp,Ramp,SampleAndHold,\"/>", {5, 5, 3}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const std::unique_ptr<SmartComponent> made = Make(builder, "lfoscreen", c.xml);
        auto* lfo = dynamic_cast<LfoShapeScreen*>(made.get());
        ASSERT_NE(lfo, nullptr);
        EXPECT_EQ(lfo->mWaveforms, c.waveforms);
        EXPECT_EQ(lfo->mUnipolar, c.unipolar);
        EXPECT_EQ(lfo->mDrawAlpha, c.drawAlpha);
        EXPECT_TRUE(lfo->WantsOpenGLOverlay());
    }
    // Names are matched to the letter, without trimming: the blank after the comma belongs to the
    // name, and the quotes in the message make it visible.
    EXPECT_EQ(CreationError(builder, "lfoscreen", "<lfoscreen param=\"1\" waveforms=\"Sine, Saw\"/>", "Lfo1"),
              "Lfo1: waveforms: ' Saw' not found.");
    // Skipping empty entries can leave nothing at all; that is an error and does not fall back to
    // the default four.
    EXPECT_EQ(CreationError(builder, "lfoscreen", "<lfoscreen param=\"1\" waveforms=\",,\"/>", "Lfo1"),
              "Lfo1: waveforms: no waveform given.");
    EXPECT_NE(CreationError(builder, "lfoscreen", "<lfoscreen param=\"1\" unipolar=\"yes\"/>"), "");

    // Geometry is rebuilt once per change, never for an unchanged frame; feedback and the
    // fade only repaint.
    LfoFixture f;
    EXPECT_TRUE(f.screen->PrepareFrame());
    // Taken after the first frame, so the later comparison counts only rebuilds caused by this
    // test's own changes.
    const int built = f.screen->GetRebuildCount();
    EXPECT_FALSE(f.screen->PrepareFrame());
    f.Set(LfoShapeScreen::kPhaseFeedback, 0.3f);
    f.Set(LfoShapeScreen::kValueFeedback, 0.3f);
    f.Set(LfoShapeScreen::kSymmetry, 0.5f); // unchanged value
    EXPECT_FALSE(f.screen->PrepareFrame());
    // Two geometry changes before a single frame: the count rises by one, not two, because a
    // change only marks the curve and PrepareFrame does the work.
    f.Set(LfoShapeScreen::kSymmetry, 0.6f);
    f.Set(LfoShapeScreen::kPhase, 0.1f);
    EXPECT_TRUE(f.screen->PrepareFrame());
    EXPECT_EQ(f.screen->GetRebuildCount(), built + 1);
    // The fill: the curve, then (W, base), (0, base) twice and back to the first point.
    const GL::FloatArray& fill = f.screen->mFillVertices;
    // 600 curve points and 4 closing ones, as x, y pairs. Vertex 600 therefore starts at index
    // 1200, and its y of 150 is the zero line in the middle of the 300 pixel height. Vertex 603,
    // with its y at index 1207, repeats the first point.
    ASSERT_EQ(fill.size(), 2u * 604u);
    EXPECT_EQ(fill[1200], 600.0f);
    EXPECT_EQ(fill[1201], 150.0f);
    EXPECT_EQ(fill[1207], fill[1]);
}

TEST(LfoShapeRoles, FrameDrawsDotFadeAndDisabledColour)
{
    LfoFixture f({"Ramp"});
    f.screen->SetForegroundColour(juce::Colour(0xFF20C0F0u));
    f.screen->SetDisabledOverlayColour(juce::Colour(0x80808080u));
    f.Set(LfoShapeScreen::kPhaseFeedback, 0.75f);
    GL::CallRecorder recorder;
    {
        // Draw calls go to the recorder while the scope lives, so batches can be inspected after
        // the block. DrawFrame is entered with mStateLock held by the caller.
        const GL::ScopedCallRecorder scope(recorder);
        const std::lock_guard<std::mutex> lock(f.screen->mStateLock);
        f.screen->DrawFrame(600.0f, 300.0f);
    }
    // Zero line, stencil fill, outline, dot; no fade overlay yet.
    ASSERT_GE(recorder.mBatches.size(), 4u);
    const GL::Batch& line = recorder.mBatches.front();
    // Half a pixel above the middle, so the zero line runs along the centre of a pixel row. Its
    // alpha of 204 is 0.8 x 255.
    EXPECT_EQ(line.mVertices[1], 150.5f);
    EXPECT_EQ(line.mColours.front().getAlpha(), 204);
    // The dot rides the ramp at 3/4 of the period: y = (0.5 + 1) / 2 x 240 + 30 = 210.
    const GL::Batch& dot = recorder.mBatches.back();
    EXPECT_NEAR(dot.mVertices[0], 450.0f, 1e-3f);
    EXPECT_NEAR(dot.mVertices[1], 210.0f, 0.5f);

    SignalSlotRecord record;
    ASSERT_TRUE(f.screen->GetSlot("DisplayFadeCurve", record));
    // The handle is type-erased, and the cast has to name the slot's exact type; with any other,
    // boost::any_cast throws.
    boost::any_cast<SlotOf<e_void_void>>(record.mHandle)();
    f.generator.mParams[1 + LfoShapeScreen::kFade].mValue = 0.25f;
    f.Set(LfoShapeScreen::kSetting, 1.0f);
    f.screen->setEnabled(false);
    // Clears the first frame's batches, otherwise front() would still be the zero line drawn while
    // the screen was enabled.
    recorder = {};
    {
        const GL::ScopedCallRecorder scope(recorder);
        const std::lock_guard<std::mutex> lock(f.screen->mStateLock);
        f.screen->DrawFrame(600.0f, 300.0f);
    }
    const GL::Batch& fade = recorder.mBatches.back();
    // The overlay rises from the lower left corner to full height at the fade's share of the
    // width, 0.25 x 600 = 150, and then stays there to the right edge. Being the last batch, it
    // lies over the curve.
    EXPECT_EQ(fade.mVertices, (GL::FloatArray{0.0f, 0.0f, 150.0f, 300.0f, 600.0f, 300.0f, 600.0f, 0.0f}));
    // 0x80 is the overlay colour's own red, taken unchanged; the foreground's red is 0x20.
    EXPECT_EQ(recorder.mBatches.front().mColours.front().getRed(), 0x80);
}

// TrackDrag is driven directly with positions, without mouse events. Each call starts from the
// state the previous one left, so the steps only hold in this order and an early failure carries
// on into the later ones.
TEST(LfoShapeDrag, ThresholdAxisAndHysteresis)
{
    LfoFixture f;
    struct Step
    {
        int x, y;
        int role; // -1: nothing moves
        int pixels;
    };
    // From (100, 100): 15 pixels choose nothing; a diagonal past 15 along x chooses
    // horizontal and moves by the part after the reference point.
    const Step steps[] = {
        {115, 85, -1, 0},
        {117, 80, LfoShapeScreen::kSymmetryEdit, 0},
        {127, 80, LfoShapeScreen::kSymmetryEdit, 10},
        {128, 78, LfoShapeScreen::kSymmetryEdit, 1}, // |dx| >= |dy| - 1 keeps horizontal
        {128, 70, LfoShapeScreen::kShapeEdit, 8},
        {131, 68, LfoShapeScreen::kShapeEdit, 2}, // 3 < 2 + 2: stays vertical
    };
    f.screen->mDragLast = {100, 100};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        const LfoShapeScreen::DragStep step = f.screen->TrackDrag({s.x, s.y});
        EXPECT_EQ(step.mRole, s.role);
        EXPECT_EQ(step.mPixels, s.pixels);
    }
}

namespace
{
// Adds nothing to the base; it gives TEST_F a suite name of its own.
class LfoScreenWindow : public SliderWindow
{
};
}

// Real presses and drags (XTest) on a screen in a window of a private server.
TEST_F(LfoScreenWindow, DragsEditSymmetryAndShape)
{
    // The screen is destroyed before the window, which belongs to the base fixture; a JUCE
    // component takes itself out of its parent when destroyed.
    LfoFixture f;
    f.screen->setBounds(10, 10, 600, 300);
    mWindow.setSize(640, 340);
    mWindow.addAndMakeVisible(*f.screen);
    Pump(50);
    const int symmetryEdit = 1 + LfoShapeScreen::kSymmetryEdit;
    const int shapeEdit = 1 + LfoShapeScreen::kShapeEdit;
    f.generator.mParams[symmetryEdit].mValue = 0.5f;
    f.generator.mParams[shapeEdit].mValue = 0.5f;
    // Empties the call log, so the gesture count below starts here. It is not emptied again after
    // the 15 pixel drag, so the count of one also shows that this short drag opened no gesture on
    // the parameter.
    f.generator.Take();
    const juce::Point<int> press = f.screen->localPointToGlobal(juce::Point<int>(300, 150));

    // 15 pixels along both axes: nothing is written.
    mPointer.Drag(press, 15, -15);
    EXPECT_EQ(f.generator.mParams[symmetryEdit].mValue, 0.5f);
    EXPECT_EQ(f.generator.mParams[shapeEdit].mValue, 0.5f);

    // 120 to the right in steps of 10: chosen at 20, the other 100 pixels move by 100 / 600.
    mPointer.Drag(press, 120, 0);
    // 0.5 + 100 / 600 is about 0.667. The tolerance allows for one and a half pixels of pointer
    // rounding.
    EXPECT_NEAR(f.generator.mParams[symmetryEdit].mValue, 0.5f + 100.0f / 600.0f, 1.5f / 600.0f);
    EXPECT_EQ(f.generator.mParams[shapeEdit].mValue, 0.5f);
    // After a drag the pointer is back at the press position, so the following drags can start
    // from the same point.
    EXPECT_EQ(Pointer(), press);
    // One gesture for the drag.
    int begins = 0;
    int ends = 0;
    for (const std::string& call : f.generator.Take())
    {
        begins += call == "begin " + std::to_string(symmetryEdit) ? 1 : 0;
        ends += call == "end " + std::to_string(symmetryEdit) ? 1 : 0;
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    // A diagonal first move with more than 15 pixels along x: "SymmetryEdit".
    f.generator.mParams[symmetryEdit].mValue = 0.5f;
    mPointer.Drag(press, 60, -30);
    EXPECT_GT(f.generator.mParams[symmetryEdit].mValue, 0.5f);

    // 80 up: "ShapeEdit" by 60 / 600; far past the ends: clamped at 1 and 0.
    mPointer.Drag(press, 0, -80);
    // 20 of the 80 pixels go into choosing the axis. The remaining 60 are divided by 600, although
    // the screen is only 300 high, so both axes have the same sensitivity.
    EXPECT_NEAR(f.generator.mParams[shapeEdit].mValue, 0.5f + 60.0f / 600.0f, 1.5f / 600.0f);
    f.generator.mParams[shapeEdit].mValue = 0.99f;
    // The 80 pixels left after the choice would give 0.99 + 0.133, above 1. The mirrored drag on
    // "SymmetryEdit" would end at 0.01 - 0.133, below 0.
    mPointer.Drag(press, 0, -100);
    EXPECT_EQ(f.generator.mParams[shapeEdit].mValue, 1.0f);
    f.generator.mParams[symmetryEdit].mValue = 0.01f;
    mPointer.Drag(press, -100, 0);
    EXPECT_EQ(f.generator.mParams[symmetryEdit].mValue, 0.0f);

    // Disabled: drags change nothing.
    f.screen->setEnabled(false);
    f.generator.mParams[symmetryEdit].mValue = 0.5f;
    mPointer.Drag(press, 100, 0);
    EXPECT_EQ(f.generator.mParams[symmetryEdit].mValue, 0.5f);
}

TEST(CircularBands, SpokesLevelAndErrors)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    EXPECT_EQ(CreationError(builder, "circular-bands-view", "<circular-bands-view nb-bands=\"3\"/>", "Bands"),
              "Bands: You must have at least 4 bands");
    // Leaving the attribute out is treated like too small a count and does not fall back to a
    // default.
    EXPECT_EQ(CreationError(builder, "circular-bands-view", "<circular-bands-view/>", "Bands"),
              "Bands: You must have at least 4 bands");
    EXPECT_EQ(CreationError(builder, "vumeterpeak", "<vumeterpeak nb-bands=\"3\"/>", "Bands"),
              "Bands: You must have at least 4 bands");

    // A number far beyond any integer type must be refused as well; only the presence of a message
    // is checked, not its wording.
    EXPECT_NE(CreationError(builder, "circular-bands-view", "<circular-bands-view nb-bands=\"1e30\"/>", "Bands"), "");
    const std::string xml = "<circular-bands-view nb-bands=\"4\"><multiple_params param=\"1\" title=\"Band0\"/>"
                            "<multiple_params param=\"2\" title=\"Band1\"/><multiple_params param=\"3\" "
                            "title=\"Band2\"/><multiple_params param=\"4\" title=\"Band3\"/></circular-bands-view>";
    const std::unique_ptr<SmartComponent> made = Make(builder, "circular-bands-view", xml);
    auto* bands = dynamic_cast<CircularBandsViewer*>(made.get());
    ASSERT_NE(bands, nullptr);
    const float pi = juce::MathConstants<float>::pi;
    ASSERT_EQ(bands->mSpokeAngles.size(), 4u);
    // Four spokes are a quarter turn apart, the first at 45 degrees.
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(bands->mSpokeAngles[j], pi / 4.0f + static_cast<float>(j) * pi / 2.0f, 1e-6f) << j;
    EXPECT_EQ(bands->mCurveColour, juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(bands->WantsOpenGLOverlay());

    // A mean of 0.5: level (0.5 - 1)^3 + 1 = 0.875, fill opacity 4 (-0.125)^3 + 1.
    const float values[] = {0.2f, 0.8f, 0.4f, 0.6f};
    for (int i = 0; i < 4; ++i)
        generator.mParams[i + 1].mValue = values[i];
    bands->setBounds(0, 0, 200, 100);
    {
        const std::lock_guard<std::mutex> lock(bands->mStateLock);
        EXPECT_TRUE(bands->PrepareFrame());
        // The second call without a change in between reports that nothing was rebuilt.
        EXPECT_FALSE(bands->PrepareFrame());
        EXPECT_NEAR(bands->mLevel, 0.875f, 1e-6f);
        EXPECT_FALSE(bands->mCurveVertices.empty());
    }
    EXPECT_NEAR(CircularBandsViewer::EaseInOut(0.875f), 4.0f * -0.125f * -0.125f * -0.125f + 1.0f, 1e-6f);
    EXPECT_EQ(CircularBandsViewer::AlphaOf(0.8f), 204);
    EXPECT_EQ(CircularBandsViewer::AlphaOf(-1.0f), 0);
    EXPECT_EQ(CircularBandsViewer::AlphaOf(2.0f), 255);

    // All zero: every point at 0.035 m from the centre, nothing visible.
    for (int i = 0; i < 4; ++i)
        generator.mParams[i + 1].mValue = 0.0f;
    // One notification, for parameter 1 only, has to be enough: the level can reach exactly 0 only
    // if all four bands are read again, not just the one named.
    bands->UpdateViewFromModel(1);
    GL::CallRecorder recorder;
    {
        const GL::ScopedCallRecorder scope(recorder);
        const std::lock_guard<std::mutex> lock(bands->mStateLock);
        bands->DrawFrame();
        EXPECT_EQ(bands->mLevel, 0.0f);
        for (std::size_t v = 0; v + 1 < bands->mCurveVertices.size(); v += 2)
        {
            // In a 200 x 100 view the centre is (100, 50) and 0.035 x 100 gives 3.5 pixels; 1.5
            // more are allowed around that.
            const float d = std::hypot(bands->mCurveVertices[v] - 100.0f, bands->mCurveVertices[v + 1] - 50.0f);
            ASSERT_LT(d, 3.5f + 1.5f);
        }
    }
    ASSERT_FALSE(recorder.mBatches.empty());
    // The curve is still sent to the recorder at level 0, but fully transparent.
    EXPECT_EQ(recorder.mBatches.back().mColours.front().getAlpha(), 0);
    // One rebuild from the first PrepareFrame and one from DrawFrame, which brings the geometry up
    // to date by itself.
    EXPECT_EQ(bands->GetRebuildCount(), 2);
}

// "vumeterpeak" names both the circular bands viewer and the level meter's peak display: the
// viewer's own attribute "nb-bands", on the element or its predefined style, picks the viewer.
TEST(CircularBands, VuMeterPeakElementWithBandsIsTheViewer)
{
    FakeGenerator generator;
    for (int i = 1; i <= 5; ++i)
        generator.mParams[i] = FakeParam(0.5f);
    FakeBuilder builder(generator);
    const std::string bands = "<multiple_params param=\"1\" title=\"Band0\"/><multiple_params param=\"2\" "
                              "title=\"Band1\"/><multiple_params param=\"3\" title=\"Band2\"/>"
                              "<multiple_params param=\"4\" title=\"Band3\"/>";
    const std::unique_ptr<SmartComponent> viewer =
        Make(builder, "vumeterpeak",
             "<vumeterpeak nb-bands=\"5\" curve-color=\"FF00FF00\">" + bands +
                 "<multiple_params param=\"5\" title=\"Band4\"/></vumeterpeak>");
    auto* circular = dynamic_cast<CircularBandsViewer*>(viewer.get());
    ASSERT_NE(circular, nullptr);
    EXPECT_EQ(circular->mNbBands, 5u);
    EXPECT_EQ(circular->mCurveColour, juce::Colour(0xFF00FF00u));

    // Stays in scope to the end of the test, as the builder's context is given its root node and
    // the styled element looks it up by the name "Blob".
    XMLDocument style("<predefined-style nb-bands=\"4\"/>");
    builder.mContext.mPredefinedStyles["Blob"] = style.GetRootNode();
    const std::unique_ptr<SmartComponent> styled =
        Make(builder, "vumeterpeak", "<vumeterpeak predefined-style=\"Blob\">" + bands + "</vumeterpeak>");
    ASSERT_NE(dynamic_cast<CircularBandsViewer*>(styled.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CircularBandsViewer*>(styled.get())->mNbBands, 4u);

    const std::unique_ptr<SmartComponent> peak = Make(builder, "vumeterpeak", "<vumeterpeak param=\"1\"/>");
    EXPECT_NE(dynamic_cast<VuMeterPeakDisplay*>(peak.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CircularBandsViewer*>(peak.get()), nullptr);
}

namespace
{
// Collects start and line points only. The closing element is left out, so a closed triangle
// yields three corners and not four; curve segments would be skipped too.
std::vector<juce::Point<float>> Corners(const juce::Path& path)
{
    std::vector<juce::Point<float>> out;
    for (juce::Path::Iterator it(path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            out.emplace_back(it.x1, it.y1);
    return out;
}
}

TEST(CustomShape, StretchedPolygonOpenShapesAndErrors)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    const std::unique_ptr<SmartComponent> made =
        Make(builder, "custom-shaped-component",
             "<custom-shaped-component><point x=\"0\" y=\"0\"/><point x=\"50*2\" y=\"0\"/><point x=\"50\" "
             "y=\"100\"/></custom-shaped-component>");
    auto* shape = dynamic_cast<CustomShapedComponent*>(made.get());
    ASSERT_NE(shape, nullptr);
    // The size at the loading pass is the reference for later stretching, so bounds have to be set
    // first. From 100 x 100 to 200 x 50, x doubles and y halves: (50, 100) becomes (100, 50). The
    // "50*2" in the XML shows that coordinates may be expressions.
    shape->setBounds(0, 0, 100, 100);
    shape->UpdateAfterChildrenLoading();
    shape->setBounds(0, 0, 200, 50);
    EXPECT_EQ(Corners(shape->GetDrawnShape()),
              (std::vector<juce::Point<float>>{{0.0f, 0.0f}, {200.0f, 0.0f}, {100.0f, 50.0f}}));
    // A second loading pass keeps one copy of the shape.
    shape->UpdateAfterChildrenLoading();
    EXPECT_EQ(Corners(shape->GetDrawnShape()).size(), 3u);

    // Shapes are closed unless the attribute says otherwise, so two points are too few here, while
    // the same number is enough for the open line below.
    EXPECT_EQ(CreationError(builder, "custom-shaped-component",
                            "<custom-shaped-component><point x=\"0\" y=\"0\"/><point x=\"10\" "
                            "y=\"0\"/></custom-shaped-component>",
                            "Shape1"),
              "CustomShapedComponent Shape1 needs at least 2 points to be drawn, 3 points if closed");
    EXPECT_EQ(CreationError(builder, "custom-shaped-component",
                            "<custom-shaped-component closed-shape=\"0\"><point x=\"0\" y=\"0\"/>"
                            "</custom-shaped-component>",
                            "Shape1"),
              "CustomShapedComponent Shape1 needs at least 2 points to be drawn, 3 points if closed");
    EXPECT_NE(CreationError(builder, "custom-shaped-component",
                            "<custom-shaped-component><point x=\"0\"/><point x=\"1\" y=\"0\"/><point x=\"1\" "
                            "y=\"1\"/></custom-shaped-component>"),
              "");

    // Two points open: only the stroke, in the border colour, no fill or cover.
    const std::unique_ptr<SmartComponent> line =
        Make(builder, "custom-shaped-component",
             "<custom-shaped-component closed-shape=\"0\"><point x=\"0\" y=\"20\"/><point x=\"100\" "
             "y=\"20\"/></custom-shaped-component>");
    auto* open = dynamic_cast<CustomShapedComponent*>(line.get());
    ASSERT_NE(open, nullptr);
    XMLDocument attributes("<a bg-color=\"FF00FF00\" fg-color=\"FFFF0000\" border-color=\"FF0000FF\" "
                           "border-thickness=\"4\" border-resize=\"0\"/>");
    open->SetParentSize(100, 40);
    VDrawable::GetDrawableAttribute(attributes.GetRootNode(), *open, builder.mContext, true);
    // The bounds equal the extent the points were written for, so the line stays at y = 20 with no
    // scaling.
    open->setBounds(0, 0, 100, 40);
    open->UpdateAfterChildrenLoading();
    EXPECT_FALSE(open->IsClosed());
    EXPECT_FLOAT_EQ(open->OutlineThickness(), 4.0f);
    // Starts out fully transparent, so an alpha of 0 below proves that nothing was painted there.
    juce::Image image(juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g(image);
        open->PaintBackground(g);
    }
    // A stroke 4 pixels thick around y = 20 covers rows 18 to 21. Rows 5 and 35 lie outside it and
    // would show the green background colour if a fill were drawn.
    EXPECT_EQ(image.getPixelAt(50, 20).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(50, 5).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 35).getAlpha(), 0);
}
