// How widgets paint in software: the order of the paint pass, buffered widgets and their
// children, the excluded region; and the OpenGL pass's clip rectangles, followed without a GPU.
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponentOver.h"

#include "DrawableTestSupport.h"
#include "ResourceTree.h"
#include "WidgetTestSupport.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::AddFilledChild;

namespace
{
class SmartComponentPainting : public testing::Test
{
protected:
    SmartComponentPainting()
    {
        VColour::DestroyInstance();
        VelmoraImageManager::DestroyInstance();
    }
    ~SmartComponentPainting() override
    {
        VelmoraImageManager::DestroyInstance();
        VColour::DestroyInstance();
    }

    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }
};

::testing::AssertionResult Near(juce::Colour actual, juce::uint32 expected, int tolerance = 2)
{
    const juce::Colour e(expected);
    const int d = std::max({std::abs(actual.getRed() - e.getRed()), std::abs(actual.getGreen() - e.getGreen()),
                            std::abs(actual.getBlue() - e.getBlue()), std::abs(actual.getAlpha() - e.getAlpha())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString(true) << " instead of " << e.toDisplayString(true);
}

// Notes every clip rectangle the pass pushes.
class RecordingContext : public GLRenderContext
{
public:
    void PushClip(juce::Rectangle<int> area) override
    {
        mPushed.push_back(area);
        GLRenderContext::PushClip(area);
    }
    std::vector<juce::Rectangle<int>> mPushed;
};

class OverlayWidget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void PaintOpenGLOverlay() override { ++mOverlays; }
    int mOverlays = 0;
};
}

TEST_F(SmartComponentPainting, FillPictureDrawablesForegroundThenChildrenThenBorder)
{
    SolvaneTest::ResourceTree tree;
    tree.WriteImage("images/veil.png", 10, 10, juce::Colour(0x8000FF00u));
    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 100);
    root.SetParentSize(100, 100);
    root.SetBackgroundColour(juce::Colour(0xFF0000FFu));
    ASSERT_TRUE(root.LoadStateImage("bg-image", "images/veil.png", true));
    auto face = std::make_unique<VDrawable>("Face");
    face->SetParentSize(100, 100);
    face->SetRelBounds(60, 60, 20, 20);
    face->SetBackgroundColour(juce::Colours::black);
    root.AddDrawable(std::move(face));
    root.RegisterAttributes().GetAttribute("fg-color").setter(root, AttributeValue(juce::Colour(0x40FFFFFFu)));
    AddFilledChild(root, "Child", {0, 50, 50, 50}, 0xFFFFFF00u);
    root.SetDebugOutline(true);

    const juce::Image shot = Snapshot(root);
    // Blue, the half green picture over it, the quarter white foreground over both.
    EXPECT_TRUE(Near(shot.getPixelAt(80, 20), 0xFF40A09Fu));
    // The drawable under the foreground.
    EXPECT_TRUE(Near(shot.getPixelAt(70, 70), 0xFF404040u));
    // The child over all of the widget's own face.
    EXPECT_TRUE(Near(shot.getPixelAt(25, 75), 0xFFFFFF00u, 0));
    // The border part over the child: the blue fill's contrast, white.
    EXPECT_TRUE(Near(shot.getPixelAt(1, 75), 0xFFFFFFFFu, 0));

    // A widget painting over its children puts its whole face on top of them.
    SmartComponentOver over("Over");
    over.setBounds(0, 0, 40, 40);
    over.SetParentSize(40, 40);
    over.SetBackgroundColour(juce::Colour(0xFF00FF00u));
    AddFilledChild(over, "Under", {0, 0, 20, 20}, 0xFFFF0000u);
    EXPECT_TRUE(Near(Snapshot(over).getPixelAt(10, 10), 0xFF00FF00u, 0));
}

TEST_F(SmartComponentPainting, ABufferedWidgetDrawsItsSnapshotAndItsChildrenNothing)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 60, 40);
    root.SetParentSize(60, 40);
    root.SetBackgroundColour(juce::Colour(0xFFFF0000u));
    SmartComponent* child = AddFilledChild(root, "Child", {0, 0, 30, 40}, 0xFFFFFF00u);
    SmartComponent* grandchild = AddFilledChild(*child, "Grandchild", {0, 0, 10, 10}, 0xFF00FFFFu);

    // Not asked to refresh: no snapshot is taken, and the walk goes on into the children.
    root.SetBuffered(true);
    root.RefreshBufferedImage();
    EXPECT_TRUE(root.GetBufferedImage().isNull());
    root.RequestBufferRefresh();
    root.RefreshBufferedImage();
    ASSERT_TRUE(root.GetBufferedImage().isValid());
    EXPECT_TRUE(root.IsBuffered());

    // Whatever changes below, the widget shows the snapshot.
    root.SetBackgroundColour(juce::Colour(0xFF0000FFu));
    child->SetBackgroundColour(juce::Colour(0xFF00FF00u));
    grandchild->SetBackgroundColour(juce::Colour(0xFF000000u));
    juce::Image shot = Snapshot(root);
    EXPECT_TRUE(Near(shot.getPixelAt(50, 20), 0xFFFF0000u, 0));
    EXPECT_TRUE(Near(shot.getPixelAt(20, 20), 0xFFFFFF00u, 0));
    EXPECT_TRUE(Near(shot.getPixelAt(5, 5), 0xFF00FFFFu, 0));
    EXPECT_TRUE(child->IsAncestorBuffered());
    EXPECT_TRUE(grandchild->IsAncestorBuffered());

    // Buffered children of a plain widget are refreshed through it.
    root.SetBuffered(false);
    child->SetBuffered(true);
    child->RequestBufferRefresh();
    root.RefreshBufferedImage();
    EXPECT_TRUE(child->GetBufferedImage().isValid());
    shot = Snapshot(root);
    EXPECT_TRUE(Near(shot.getPixelAt(50, 20), 0xFF0000FFu, 0));
    EXPECT_TRUE(Near(shot.getPixelAt(20, 20), 0xFF00FF00u, 0));
    EXPECT_FALSE(root.IsAncestorBuffered());
    EXPECT_FALSE(child->IsAncestorBuffered());
}

TEST_F(SmartComponentPainting, TheExcludedRegionStaysEmptyUnderFaceAndBorder)
{
    SmartComponent widget("W");
    widget.setBounds(0, 0, 100, 100);
    widget.SetParentSize(100, 100);
    widget.SetBackgroundColour(juce::Colour(0xFF0000FFu));
    widget.SetDebugHighlight(true);
    SolvaneTest::XmlElements xml;
    XMLReadContext context;
    SmartComponent parent("Parent");
    parent.setBounds(0, 0, 100, 100);
    parent.addChildComponent(widget);
    SmartComponent::GetSmartComponentAttribute(
        xml.Parse(R"(<w x="0" y="0" w="100" h="100" excluded-region="25,25,50,50"/>)"), widget, context);
    parent.removeChildComponent(&widget);

    const juce::Image shot = Snapshot(widget);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{25, 25}, {50, 50}, {74, 74}, {74, 25}})
        EXPECT_EQ(shot.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    // Outside: the fill under the debug highlight, and the highlight's red frame.
    EXPECT_TRUE(Near(shot.getPixelAt(10, 50), 0xFF3300CCu));
    EXPECT_TRUE(Near(shot.getPixelAt(1, 50), 0xFFFF0000u, 0));
    EXPECT_TRUE(Near(shot.getPixelAt(24, 24), 0xFF3300CCu));
}

TEST_F(SmartComponentPainting, TheOpenGLPassClipsEachChildAndItsRotation)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    auto* plain = new OverlayWidget("Plain");
    plain->setBounds(10, 5, 30, 20);
    plain->SetWantsOpenGLOverlay(true);
    root.addAndMakeVisible(plain);
    root.AddSmartChild(plain);
    auto* turned = new SmartComponent("Turned");
    turned->setBounds(50, 30, 40, 20);
    turned->SetRotation(90.0f);
    root.addAndMakeVisible(turned);
    root.AddSmartChild(turned);
    auto* hidden = new SmartComponent("Hidden");
    hidden->setBounds(0, 0, 10, 10);
    root.addChildComponent(hidden);
    root.AddSmartChild(hidden);

    // Without a render context nothing is drawn, down to the children.
    root.RenderOpenGL({0, 0});
    EXPECT_EQ(plain->mOverlays, 0);

    RecordingContext context;
    context.mRoot = &root;
    root.SetRenderContext(&context);
    for (SmartComponent* child : {static_cast<SmartComponent*>(plain), turned, hidden})
        child->InheritOpenGLRenderer();
    EXPECT_TRUE(context.mFrameImageWanted);
    EXPECT_TRUE(root.NeedsOpenGLOverlay());
    root.RenderOpenGL({0, 0});
    EXPECT_EQ(plain->mOverlays, 1);
    // OpenGL rows count from the bottom: (x, 100 - h - y, w, h). The 40 x 20 child turned by
    // 90 degrees grows by 10 either side horizontally and 30 vertically: 60 x 80.
    EXPECT_EQ(context.mPushed, (std::vector<juce::Rectangle<int>>{{10, 75, 30, 20}, {40, 20, 60, 80}}));
    EXPECT_FALSE(context.HasClip());

    // A buffered widget leaves the pass to its image.
    context.mPushed.clear();
    root.SetBuffered(true);
    root.RenderOpenGL({0, 0});
    EXPECT_TRUE(context.mPushed.empty());
    root.SetBuffered(false);

    // Shader programs are only switched with a context; past the table nothing changes.
    context.PrepareProgram(9);
    EXPECT_EQ(context.GetCurrentProgram(), GLRenderContext::kNoProgram);
    root.SetRenderContext(nullptr);
}

// Under an OpenGL widget the frame shows what the widgets behind it paint: their flat fills laid
// over each other on the black frame, the widget's own included; a software snapshot still paints
// the widget's own face.
TEST_F(SmartComponentPainting, TheOpenGLBackdropIsTheFillsBehindTheWidget)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 100);
    root.SetParentSize(100, 100);
    root.SetBackgroundColour(juce::Colour(0xEE2A2A2Au));
    SmartComponent* card = AddFilledChild(root, "Card", {10, 10, 80, 80}, 0xFF1B2026u);
    SmartComponent* veil = AddFilledChild(*card, "Veil", {0, 0, 80, 80}, 0x80FFFFFFu);
    auto* widget = new OverlayWidget("Scope");
    widget->setBounds(5, 5, 40, 40);
    widget->SetParentSize(40, 40);
    widget->SetWantsOpenGLOverlay(true);
    veil->addAndMakeVisible(widget);
    veil->AddSmartChild(widget);
    GLRenderContext context;
    context.mRoot = &root;

    const struct
    {
        juce::uint32 mVeil;
        juce::uint32 mOwn;
        juce::uint32 mExpected;
    } cases[] = {
        // The card's opaque fill hides the root's.
        {0x00000000u, 0x00000000u, 0xFF1B2026u},
        // A half white veil over the card.
        {0x80FFFFFFu, 0x00000000u, 0xFF8D9093u},
        // The widget's own opaque fill on top of everything.
        {0x80FFFFFFu, 0xFF3070C0u, 0xFF3070C0u},
    };
    for (const auto& c : cases)
    {
        veil->SetBackgroundColour(juce::Colour(c.mVeil));
        widget->SetBackgroundColour(juce::Colour(c.mOwn));
        for (SmartComponent* w : std::initializer_list<SmartComponent*>{&root, card, veil, widget})
            w->SetRenderContext(&context);
        EXPECT_TRUE(Near(widget->GetOpenGLBackdropColour(), c.mExpected)) << std::hex << c.mVeil << " " << c.mOwn;
    }
    // Alone, the root's own almost opaque grey over the black frame.
    card->SetBackgroundColour(juce::Colour(0x00000000u));
    veil->SetBackgroundColour(juce::Colour(0x00000000u));
    widget->SetBackgroundColour(juce::Colour(0x00000000u));
    EXPECT_TRUE(Near(widget->GetOpenGLBackdropColour(), 0xFF272727u));

    // Painted in software (no OpenGL context), the widget keeps its face.
    widget->SetBackgroundColour(juce::Colour(0xFF3070C0u));
    const juce::Image shot = Snapshot(root);
    EXPECT_TRUE(Near(shot.getPixelAt(30, 30), 0xFF3070C0u, 0));
    for (SmartComponent* w : std::initializer_list<SmartComponent*>{&root, card, veil, widget})
        w->SetRenderContext(nullptr);
}

// A widget laid over another one that draws in the OpenGL pass (markers over a waveform) must
// not wipe it: an area is cleared to its backdrop once a frame, not again for an area inside one
// already cleared to the same colour; an area reaching beyond it, a widget with a fill of its
// own (another backdrop) or a new frame is cleared.
TEST(GLRenderContextBackdrop, AnAreaInsideOneClearedThisFrameToTheSameColourIsNotClearedAgain)
{
    GLRenderContext context;
    const juce::Rectangle<int> view(32, 100, 656, 268);
    const juce::Colour track(0xFF2B303Bu);
    const juce::Colour card(0xFF1E2229u);
    const struct
    {
        juce::Rectangle<int> area;
        juce::Colour backdrop;
        bool cleared;
    } frame[] = {
        {view, track, true},
        {view, track, false},
        {{40, 120, 100, 100}, track, false},
        {{40, 120, 100, 100}, card, true},
        {{600, 100, 200, 100}, track, true},
        {{620, 120, 100, 50}, track, false},
        {{0, 0, 10, 10}, track, true},
    };
    for (const auto& step : frame)
        EXPECT_EQ(context.TakeBackdropArea(step.area, step.backdrop), step.cleared)
            << step.area.toString() << " " << step.backdrop.toString();
    context.BeginOverlayFrame();
    EXPECT_TRUE(context.TakeBackdropArea(view, track));
}
