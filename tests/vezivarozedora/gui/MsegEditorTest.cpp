// The parameter-bound multi-point envelope editor without a window: grid slot, snapping,
// status looks, the point count a model may hold, the draggable point's look and hover
// animation, and the curve cache.
#include "MsegEditorTestSupport.h"
#include "vezivarozedora/src/widgets/DraggablePoint.h"
#include "vezivarozedora/src/widgets/RandomnessMarker.h"

#include "DrawableTestSupport.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <stdexcept>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;
using namespace SolvaneTest::MsegIds;

namespace
{
template <SignalType K, typename... Args>
void CallSlot(SmartComponent& widget, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

// Steps a point's hover animation by hand.
class ManualClock : public DraggablePoint::Clock
{
public:
    void Start(DraggablePoint&, int ms) override
    {
        mRunning = true;
        mInterval = ms;
    }
    void Stop(DraggablePoint&) override { mRunning = false; }
    bool IsRunning(const DraggablePoint&) const override { return mRunning; }
    bool mRunning = false;
    int mInterval = 0;
};

class PointOwner : public SmartComponent, public DraggablePoint::Owner
{
public:
    PointOwner() : SmartComponent("owner") { setSize(200, 100); }
    void PointDragged(DraggablePoint&, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mDragged.push_back(centre);
    }
    std::vector<juce::Point<int>> mDragged;
};
}

TEST(MsegEditorSlots, SetGridSizeTakesThirds)
{
    MsegFixture f;
    const std::pair<double, int> cases[] = {{0.0, 128}, {0.34, 64}, {0.67, 32}, {-1.0, 128}, {1.0, 32}, {0.33, 128}};
    for (const auto& [x, cells] : cases)
    {
        CallSlot<e_void_double_double>(*f.editor, "SetGridSize", x, 0.9);
        EXPECT_EQ(f.editor->mGridSizeX, cells) << x;
    }
    // y is ignored.
    EXPECT_EQ(f.editor->mGridSizeY, -1);
}

TEST(MsegEditorSlots, StatusReachesOnlyItsIndexAndSetsTheLook)
{
    MsegFixture f("max-points=\"8\" grid-size=\"4\" index=\"2\" display-color=\"0xFF00FF00\" hl-color=\"0xFFFF0000\"");
    struct Case
    {
        int status;
        juce::uint32 colour;
        float fill;
        bool glow, alpha, clicks;
    };
    const Case cases[] = {{1, 0xFF00FF00u, 0.2f, false, true, false},
                          {2, 0xFFFF0000u, 0.2f, false, true, false},
                          {0, 0x33FF0000u, 0.2f, false, false, false},
                          {3, 0xFF40C0FFu, 0.1f, true, true, true}};
    for (const Case& c : cases)
    {
        const int before = f.editor->GetStatus();
        CallSlot<e_void_int_int>(*f.editor, "Status", 0, c.status);
        EXPECT_EQ(f.editor->GetStatus(), before) << "another envelope's status";
        CallSlot<e_void_int_int>(*f.editor, "Status", 1, c.status);
        EXPECT_EQ(f.editor->GetStatus(), c.status);
        EXPECT_EQ(f.editor->mSegmentColour.getARGB(), c.colour) << c.status;
        EXPECT_FLOAT_EQ(f.editor->mFillAlpha, c.fill) << c.status;
        EXPECT_EQ(f.editor->mDrawGlow, c.glow) << c.status;
        EXPECT_EQ(f.editor->mDrawAlpha, c.alpha) << c.status;
        bool self = false;
        bool children = false;
        f.editor->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, c.clicks) << c.status;
        EXPECT_EQ(children, c.clicks) << c.status;
        EXPECT_EQ(f.editor->mPoints[1]->isVisible(), c.clicks) << c.status;
        EXPECT_EQ(f.editor->mEditable, c.clicks) << c.status;
    }
    // The fill alpha bytes: 0.1 -> 26, 0.2 -> 51, 0.3 -> 76 (76.5 to even), 1.5 -> 255.
    const std::pair<float, int> alphas[] = {{0.1f, 26}, {0.2f, 51}, {0.3f, 76}, {-0.1f, 0}, {1.5f, 255}};
    for (const auto& [fill, byte] : alphas)
    {
        f.editor->mFillAlpha = fill;
        EXPECT_EQ(f.editor->GetFillAlphaByte(), byte) << fill;
    }
}

TEST(MsegEditorModel, PointCountFromTheModelIsClamped)
{
    // The count parameter has M items normally; a host chunk or preset may hold a longer list.
    struct Case
    {
        int items;
        float value;
        int expected;
    };
    const Case cases[] = {{8, 0.0f, 2}, {8, 1.0f / 7.0f, 2}, {8, 1.0f, 8}, {10, 1.0f, 8}, {1001, 1.0f, 8},
                          {8, 3.0f / 7.0f, 4}};
    for (const Case& c : cases)
    {
        MsegFixture f;
        f.generator.mParams[kCount].mItems = c.items;
        f.generator.mParams[kCount].mValue = c.value;
        f.editor->RebuildPoints(false);
        EXPECT_EQ(f.editor->mNbPoints, c.expected) << c.items << " " << c.value;
        EXPECT_EQ(f.editor->mPoints.size(), static_cast<std::size_t>(c.expected));
        EXPECT_EQ(f.editor->mSegments.size(), static_cast<std::size_t>(c.expected - 1));
        // The same count arriving as a parameter change.
        MsegFixture g;
        g.generator.mParams[kCount].mItems = c.items;
        g.Set(kCount, c.value);
        EXPECT_EQ(g.editor->mNbPoints, c.expected) << c.items << " " << c.value;
        EXPECT_EQ(g.editor->mPoints.size(), static_cast<std::size_t>(c.expected));
    }
}

TEST(MsegEditorModel, MaxPointsBelowTwoIsRefused)
{
    XMLDocument document(MsegDocument("max-points=\"1\" grid-size=\"4\""));
    XMLReadContext context;
    FakeGenerator generator;
    const ParametersAttributes attributes =
        ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "mseg", context);
    BasicMultiPointEnvelopEditor editor("mseg", &generator, attributes.mIds);
    try
    {
        editor.GetEnvelopeAttributes(attributes, document.GetRootNode(), context);
        ADD_FAILURE() << "no error";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "BasicMultiPointEnvelopEditor needs at least 2 points");
    }
    // Snapping without a grid size.
    XMLDocument noGrid(MsegDocument("max-points=\"8\""));
    BasicMultiPointEnvelopEditor second("mseg", &generator, attributes.mIds);
    const ParametersAttributes named =
        ParametersAttributes::ReadParameterAttributes(noGrid.GetRootNode(), "mseg", context);
    EXPECT_EQ(MessageOf([&] { second.GetEnvelopeAttributes(named, noGrid.GetRootNode(), context); }),
              "Attribute (grid-size) required not defined");
}

TEST(MsegEditorModel, NamedParametersAndMagnetism)
{
    MsegFixture f("max-points=\"8\" grid-size=\"4\" magnetism=\"0.6\"");
    EXPECT_FLOAT_EQ(f.editor->mMagnetism, 0.2f);
    EXPECT_EQ(f.editor->mLastActivePointParam, 23);
    EXPECT_EQ(f.editor->mEditedPointParam, 24);
    EXPECT_EQ(f.editor->mScaleParam, 31);
    EXPECT_EQ(f.editor->mRandomParams.size(), 16u);
    EXPECT_EQ(f.editor->mRandomParams[2], 35);
    EXPECT_EQ(f.editor->mRandomParams[3], 36);
    EXPECT_EQ(f.editor->mRandomParams[5], 37);
    EXPECT_EQ(f.editor->mCurveParams.front(), 16);
    EXPECT_EQ(f.editor->mCurveParams.size(), 7u);

    // Snapping: within 0.2 cells of a line lands on it, farther stays; 4 cells of 100 px.
    f.Set(kSnap, 1.0f);
    EXPECT_FLOAT_EQ(f.editor->PixelToX(115, 0), 0.25f);
    EXPECT_FLOAT_EQ(f.editor->PixelToX(130, 0), 0.325f);
    EXPECT_EQ(f.editor->ClampPointX(1, 185, false), 200);
    EXPECT_EQ(f.editor->ClampPointX(1, 170, false), 170);
    f.Set(kSnap, 0.0f);
    EXPECT_FLOAT_EQ(f.editor->PixelToX(115, 0), 0.2875f);
}

TEST(MsegEditorModel, NamedStateIsReadWhenTheEditorOpens)
{
    MsegFixture f("max-points=\"8\" grid-size=\"4\"", {{0.0f, 0.2f}, {0.5f, 0.8f}, {1.0f, 0.4f}}, 400, 164,
                  {{kBipolar, 1.0f}, {kSnap, 1.0f}, {kScale, 0.75f}, {kRandY1, 0.5f}, {kPhase, 1.0f / 7.0f}});
    EXPECT_TRUE(f.editor->mBipolar);
    EXPECT_TRUE(f.editor->mSnapToGrid);
    EXPECT_FLOAT_EQ(f.editor->mVerticalZoom, 0.5f);
    // The zoom squeezes the curve about the centre line (y 82), not the points: point 0 (y 112)
    // is drawn at y 97.
    EXPECT_EQ(f.editor->GetPointCentre(0).y, 112);
    juce::Path::Iterator it(f.editor->GetCurvePath());
    ASSERT_TRUE(it.next() && it.next());
    EXPECT_FLOAT_EQ(it.y1, 97.0f);
    EXPECT_FLOAT_EQ(f.editor->mRandomYValues[1], 0.5f);
    EXPECT_EQ(f.editor->mFeedbackSegment, 1u);
    EXPECT_FALSE(f.editor->mLinkFirstLast);
}

TEST(MsegEditorModel, EditedPointPastTheCountSelectsTheOneBefore)
{
    MsegFixture f;
    f.Set(kEditedPoint, 2.0f / 7.0f);
    EXPECT_EQ(f.editor->mSelectedPoint, 2);
    EXPECT_TRUE(f.editor->mPoints[2]->IsCircled());
    EXPECT_FALSE(f.editor->mPoints[0]->IsCircled());
    f.Set(kEditedPoint, 3.0f / 7.0f);
    EXPECT_EQ(f.editor->mSelectedPoint, 2);
    EXPECT_FLOAT_EQ(f.Value(kEditedPoint), 2.0f / 7.0f);
}

TEST(MsegEditorModel, LinkZeroAndPhaseMarker)
{
    MsegFixture f;
    // Switching the link on copies point 0 to the last point.
    f.Set(kLink, 1.0f);
    EXPECT_FLOAT_EQ(f.Value(105), 0.2f);
    // Moving the first point moves the last.
    f.editor->MovePoint(0, 82, 0, true, false);
    EXPECT_FLOAT_EQ(f.Value(101), 0.5f);
    EXPECT_FLOAT_EQ(f.Value(105), 0.5f);
    EXPECT_FALSE(f.editor->CanRemoveLastPoint(2, true));

    // The phase marker: only segments 1 .. count - 1.
    EXPECT_TRUE(f.editor->FeedbackMarkerBounds().isEmpty());
    f.Set(kPhase, 1.0f / 7.0f);
    f.Set(kPhasePosition, 0.5f);
    const juce::Rectangle<float> marker = f.editor->FeedbackMarkerBounds();
    EXPECT_FALSE(marker.isEmpty());
    EXPECT_NEAR(marker.getCentreX(), 100.0f, 0.01f);
    EXPECT_NEAR(marker.getWidth(), 0.4f * 64.0f, 0.01f);
    f.Set(kPhase, 3.0f / 7.0f);
    EXPECT_TRUE(f.editor->FeedbackMarkerBounds().isEmpty());

    // With zero-first-last the ends sit on the base line from the start and cannot be dragged.
    MsegFixture z("max-points=\"8\" grid-size=\"4\" zero-first-last=\"1\"");
    EXPECT_FLOAT_EQ(z.editor->mYValues[0], 0.0f);
    EXPECT_FLOAT_EQ(z.Value(105), 0.0f);
    z.editor->MovePoint(0, 40, 0, true, false);
    z.editor->MovePoint(400, 40, 2, true, false);
    EXPECT_FLOAT_EQ(z.editor->mYValues[0], 0.0f);
    EXPECT_FLOAT_EQ(z.editor->mYValues[2], 0.0f);
    z.Set(kBipolar, 1.0f);
    EXPECT_FLOAT_EQ(z.Value(101), 0.5f);
    EXPECT_FLOAT_EQ(z.Value(105), 0.5f);
}

TEST(MsegEditorCurve, UnchangedCurveCausesNoRepaint)
{
    MsegFixture f;
    const int before = f.editor->GetCurveRepaintCount();
    for (int i = 0; i < 5; ++i)
    {
        f.editor->UpdateCurvePath();
        f.editor->UpdatePointPosition(1);
        f.editor->UpdateSegmentsFrom(0);
    }
    EXPECT_EQ(f.editor->GetCurveRepaintCount(), before);
    f.Set(103, 0.6f);
    EXPECT_EQ(f.editor->GetCurveRepaintCount(), before + 1);
    // A bent segment is sampled at one-pixel steps: 200 lines from x 0 to 200.
    f.Set(116, 0.8f);
    int lines = 0;
    for (juce::Path::Iterator it(f.editor->GetCurvePath()); it.next();)
        lines += it.elementType == juce::Path::Iterator::lineTo ? 1 : 0;
    EXPECT_EQ(lines, 2 + 200 + 1 + 1 + 2);
    // "max-tension" 0: curve values 0, straight segments.
    MsegFixture zero("max-points=\"8\" grid-size=\"4\" max-tension=\"0\"");
    zero.editor->UpdateCurveFromTension(0);
    EXPECT_FLOAT_EQ(zero.editor->mCurveValues[0], 0.0f);
}

TEST(MsegEditorCurve, ClippedPathKeepsTheVisiblePart)
{
    MsegFixture f("max-points=\"8\" grid-size=\"4\"", {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    const juce::Path cut = f.editor->ClipPathToRange(150.0f, 250.0f);
    const juce::Rectangle<float> bounds = cut.getBounds();
    EXPECT_GE(bounds.getX(), -5.0f);
    EXPECT_LE(bounds.getRight(), 255.0f);
    // The cut curve passes through the peak at (200, 32) and crosses x 150 and 250 at y 57.
    EXPECT_TRUE(cut.contains(200.0f, 40.0f));
    EXPECT_FALSE(cut.contains(200.0f, 20.0f));
}

// A small editor's end points sit on its own edges and are cut in half; "points-inside" moves
// the X axis half a point inward on both sides, as the Y axis already is, so every point shows
// whole, and values still span 0..1 between the end points.
TEST(MsegEditorGeometry, PointsInsideKeepsEveryPointWithinTheEditor)
{
    struct Case
    {
        const char* attributes;
        int width;
        int inset;
    };
    // Point sizes int(64 s): 22 at 0.35, 64 at 1.
    const Case cases[] = {{"max-points=\"8\" grid-size=\"4\" widgets-scale=\"0.35\" points-inside=\"1\"", 560, 11},
                          {"max-points=\"8\" grid-size=\"4\" points-inside=\"1\"", 400, 32},
                          {"max-points=\"8\" grid-size=\"4\" widgets-scale=\"0.35\"", 560, 0},
                          {"max-points=\"8\" grid-size=\"4\"", 400, 0}};
    const std::vector<std::pair<float, float>> points{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    for (const Case& c : cases)
    {
        MsegFixture f(c.attributes, points, c.width, 164);
        const int right = c.width - c.inset;
        EXPECT_EQ(f.editor->GetPointCentre(0).x, c.inset) << c.attributes;
        EXPECT_EQ(f.editor->GetPointCentre(1).x, c.inset + (right - c.inset) / 2) << c.attributes;
        EXPECT_EQ(f.editor->GetPointCentre(2).x, right) << c.attributes;
        for (int i = 0; i < 3; ++i)
        {
            const juce::Rectangle<int> bounds = f.editor->mPoints[static_cast<std::size_t>(i)]->getBounds();
            // Without the attribute the end points keep their place on the edges.
            EXPECT_EQ(f.editor->getLocalBounds().contains(bounds), c.inset > 0 || i == 1)
                << c.attributes << " point " << i << " " << bounds.toString();
        }
        // Dragged past either end, the middle point stops on the end points' X, 0 and 1.
        f.editor->MovePoint(-40, 82, 1, true, false);
        EXPECT_EQ(f.editor->GetPointCentre(1).x, c.inset) << c.attributes;
        EXPECT_FLOAT_EQ(f.Value(102), 0.0f) << c.attributes;
        f.editor->MovePoint(c.width + 40, 82, 1, true, false);
        EXPECT_EQ(f.editor->GetPointCentre(1).x, right) << c.attributes;
        EXPECT_FLOAT_EQ(f.Value(102), 1.0f) << c.attributes;
        // A quarter of the axis reads back as 0.25, within a pixel.
        f.editor->MovePoint(c.inset + (right - c.inset) / 4, 82, 1, true, false);
        EXPECT_NEAR(f.Value(102), 0.25f, 1.0f / static_cast<float>(right - c.inset)) << c.attributes;
        EXPECT_EQ(f.editor->XToPixel(1), f.editor->GetPointCentre(1).x) << c.attributes;
    }
}

TEST(DraggablePointLook, HoverGrowsOnePixelPerTickAndShrinksBack)
{
    PointOwner owner;
    ManualClock clock;
    DraggablePoint point("Point 0", &owner, 0, {50, 50});
    point.SetClock(&clock);
    point.setSize(26, 26);
    point.LayoutChildren();
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.400001f);
    owner.addAndMakeVisible(point);
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {13, 13}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &point, &point, juce::Time::getCurrentTime(), {13, 13},
                             juce::Time::getCurrentTime(), 1, false);
    point.mouseEnter(e);
    ASSERT_TRUE(clock.mRunning);
    EXPECT_EQ(clock.mInterval, 20);
    std::vector<float> diameters;
    for (int i = 0; i < 8 && clock.mRunning; ++i)
    {
        point.timerCallback();
        diameters.push_back(point.GetDiameter());
    }
    const std::vector<float> grown{11.400001f, 12.400001f, 13.400001f, 14.400001f, 15.400001f, 15.6f};
    ASSERT_EQ(diameters.size(), grown.size());
    for (std::size_t i = 0; i < grown.size(); ++i)
        EXPECT_NEAR(diameters[i], grown[i], 1e-5f) << i;
    EXPECT_FALSE(clock.mRunning);
    point.mouseExit(e);
    int ticks = 0;
    while (clock.mRunning && ticks < 20)
    {
        point.timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 6);
    EXPECT_FLOAT_EQ(point.GetDiameter(), 10.400001f);

    // At twice the size the limits double.
    point.setSize(52, 52);
    point.LayoutChildren();
    EXPECT_NEAR(point.GetDiameter(), 20.800002f, 1e-5f);
}

TEST(DraggablePointLook, FillAlphaShapeAndAttributes)
{
    PointOwner owner;
    DraggablePoint point("Point 0", &owner, 0, {50, 50});
    EXPECT_EQ(point.GetFillColour().getAlpha(), 76);
    EXPECT_EQ(point.GetFillColour().getRed(), 255);
    XMLDocument document("<x pt-shape=\"triangle\" pt-color=\"0xFF102030\" pt-fill=\"1\" display-pt-on-hover=\"1\"/>");
    XMLReadContext context;
    PointOwner look;
    look.mShape = 1;
    DraggablePoint::GetDraggablePointAttributes(look, document.GetRootNode(), context);
    EXPECT_EQ(look.mShape, 1) << "an unknown shape keeps the one before";
    EXPECT_EQ(look.mColour.getARGB(), 0xFF102030u);
    EXPECT_TRUE(look.mFill);
    EXPECT_TRUE(look.mDisplayOnHover);
    EXPECT_FALSE(look.mShadow) << "read from the element, the shadow is off unless asked";
    point.ApplyOwnerLook(look);
    EXPECT_EQ(point.GetFillColour().getAlpha(), 255);

    // Zero-size owner: moved, relative position kept.
    PointOwner empty;
    empty.setSize(0, 0);
    DraggablePoint orphan("Point 1", &empty, 1, {10, 10});
    EXPECT_FLOAT_EQ(orphan.GetRelativeX(), 1.0f);
    EXPECT_EQ(orphan.getPosition(), juce::Point<int>(-3, -3));
    orphan.setEnabled(false);
    EXPECT_FALSE(orphan.hitTest(5, 5));
}

TEST(RandomnessMarkerLook, DrawsOnlyWiderThanThePoint)
{
    RandomnessMarker marker("RandMarker 0", 0, {50, 40});
    marker.setSize(100, 80);
    marker.mPointSize = 20;
    marker.mColour = juce::Colours::white;
    const auto painted = [&] {
        juce::Image image(juce::Image::ARGB, 100, 80, true);
        juce::Graphics g(image);
        marker.PaintBackground(g);
        int count = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(painted(), 0);
    marker.mRandomY = 0.2f; // 16 px, not above the point's 20
    EXPECT_EQ(painted(), 0);
    marker.mRandomY = 0.8f;
    EXPECT_GT(painted(), 0);
    EXPECT_EQ(marker.GetAlpha(), 76);
    marker.mSelected = true;
    EXPECT_EQ(marker.GetAlpha(), 128);
}

namespace
{
// Six points, bent segments, markers and the grid border colour; the status given.
void Dress(MsegFixture& f, int status, float phaseSegment)
{
    XMLDocument look("<x border-color=\"0xFFFFFFFF\"/>");
    VDrawable::GetDrawableAttribute(look.GetRootNode(), *f.editor, f.context, true);
    const float curves[] = {0.62f, 0.35f, 0.5f, 0.7f, 0.3f};
    for (int j = 0; j < 5; ++j)
        f.Set(116 + j, curves[j]);
    f.Set(kSnap, 1.0f);
    f.Set(kRandX1, 0.6f);
    f.Set(kRandY1, 0.95f);
    f.Set(kRandY2, 1.0f);
    f.Set(kPhase, phaseSegment / 7.0f);
    f.Set(kPhasePosition, 0.4f);
    f.editor->SetStatus(status);
}
}

TEST(MsegEditorSnapshot, StatusesMarkersAndPhase)
{
    const std::vector<std::pair<float, float>> six{{0.0f, 0.1f}, {0.15f, 0.9f}, {0.35f, 0.45f},
                                                   {0.55f, 0.75f}, {0.8f, 0.2f}, {1.0f, 0.6f}};
    const std::string attributes = "max-points=\"8\" grid-size=\"16\" grid-size-y=\"4\" show-random=\"1\" "
                                   "display-color=\"0xFF60E060\" hl-color=\"0xFFFF6040\"";
    const char* titles[] = {"status 3: editable, markers, phase dot", "status 1: display colour",
                            "status 2: highlight colour", "status 3, bipolar, phase line"};
    MsegFixture editors[] = {{attributes, six, 480, 200},
                             {attributes, six, 480, 200},
                             {attributes, six, 480, 200},
                             {attributes + " display-feedback-line=\"1\"", six, 480, 200}};
    juce::Image page(juce::Image::ARGB, 1000, 480, true);
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xFF181C24u));
    const int statuses[] = {3, 1, 2, 3};
    for (int k = 0; k < 4; ++k)
    {
        MsegFixture& f = editors[k];
        Dress(f, statuses[k], k == 3 ? 4.0f : 2.0f);
        if (k == 3)
            f.Set(kBipolar, 1.0f);
        const int x = 10 + (k % 2) * 495;
        const int y = 30 + (k / 2) * 230;
        g.setColour(juce::Colours::white);
        g.setFont(15.0f);
        g.drawText(titles[k], x, y - 24, 480, 20, juce::Justification::centredLeft);
        g.drawImageAt(f.editor->createComponentSnapshot(f.editor->getLocalBounds(), true, 1.0f), x, y);
        g.setColour(juce::Colour(0x40FFFFFFu));
        g.drawRect(x, y, 480, 200);
    }
    SaveScreenshot(page, "MsegEditors.png");

    // The phase dot of the first editor is drawn opaque in the segment colour.
    const juce::Rectangle<float> dot = editors[0].editor->FeedbackMarkerBounds();
    ASSERT_FALSE(dot.isEmpty());
    const juce::Image first = editors[0].editor->createComponentSnapshot(editors[0].editor->getLocalBounds(), false);
    const juce::Colour centre = first.getPixelAt(juce::roundToInt(dot.getCentreX()), juce::roundToInt(dot.getCentreY()));
    EXPECT_EQ(centre.getAlpha(), 255);
    EXPECT_EQ(editors[0].editor->mRandomMarkers.size(), 6u);
    EXPECT_FLOAT_EQ(editors[0].editor->mRandomMarkers[1]->mRandomY, 0.95f);
    // Status 1 shows no points or handles.
    EXPECT_FALSE(editors[1].editor->mPoints[2]->isVisible());
    EXPECT_FALSE(editors[1].editor->mSegments[2]->isVisible());
}
