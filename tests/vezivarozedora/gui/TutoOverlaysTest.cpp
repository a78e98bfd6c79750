// The tutorial overlays without a window: what the focus veil leaves lit, how it outlines and
// paints it, how its zones follow the render scale; the zone tool's gestures and hit regions.

#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"
#include "vezivarozedora/src/Tutorials/TutoZoneSelection.h"

#include "BuilderErrorText.h"
#include "ParamControllerFakes.h"
#include "common/FileBytes.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using DeclarativeUI::SmartComponent;
using Rect = juce::Rectangle<int>;

namespace
{
std::vector<Rect> Rects(const juce::RectangleList<int>& list)
{
    return std::vector<Rect>(list.begin(), list.end());
}

// The same pixels, each once (the list's rectangles never overlap).
void ExpectSameArea(const juce::RectangleList<int>& actual, const std::vector<Rect>& expected, const char* what)
{
    juce::RectangleList<int> wanted;
    int64_t wantedArea = 0;
    for (const Rect& r : expected)
    {
        wanted.add(r);
        wantedArea += static_cast<int64_t>(r.getWidth()) * r.getHeight();
    }
    int64_t area = 0;
    for (const Rect& r : actual)
        area += static_cast<int64_t>(r.getWidth()) * r.getHeight();
    juce::RectangleList<int> extra(actual);
    extra.subtract(wanted);
    juce::RectangleList<int> missing(wanted);
    missing.subtract(actual);
    EXPECT_TRUE(extra.isEmpty() && missing.isEmpty()) << what;
    EXPECT_EQ(area, wantedArea) << what;
}

// A 400 x 300 editor with the veil over it and widgets beside it.
struct Veil
{
    Veil()
    {
        root.setBounds(0, 0, 400, 300);
        root.addAndMakeVisible(focus);
        focus.setBounds(0, 0, 400, 300);
    }
    SmartComponent* Widget(Rect bounds)
    {
        auto& widget = widgets.emplace_back(std::make_unique<SmartComponent>("W" + std::to_string(widgets.size())));
        root.addAndMakeVisible(*widget);
        widget->setBounds(bounds);
        return widget.get();
    }
    void Focus(std::vector<SmartComponent*> list)
    {
        for (SmartComponent* widget : list)
            SmartComponent::AddListener(widget, &focus);
        focus.SetFocusComponents(std::move(list));
        focus.UpdateMask();
    }

    SmartComponent root{"root"};
    std::vector<std::unique_ptr<SmartComponent>> widgets;
    TutoFocusComponent focus{"Tutorial_Focus"};
};
}

TEST(TutoFocus, LitAreasStayInsideTheBorder)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> widgets;
        std::vector<Rect> zones;
        std::vector<Rect> lit;
    };
    const Case cases[] = {
        {"top-left corner", {{0, 0, 20, 20}}, {}, {{4, 4, 16, 16}}},
        {"into the last 4 pixels", {{380, 290, 20, 10}}, {}, {{380, 290, 16, 6}}},
        {"inside", {{100, 100, 20, 20}}, {}, {{100, 100, 20, 20}}},
        {"zone at the corner", {}, {{0, 2, 10, 10}}, {{4, 4, 6, 8}}},
        {"touching equals merge", {{10, 60, 20, 20}, {30, 60, 20, 20}}, {}, {{10, 60, 40, 20}}},
        {"empty zone ignored", {}, {{50, 50, 0, 10}}, {}},
    };
    for (const Case& c : cases)
    {
        Veil v;
        std::vector<SmartComponent*> list;
        for (const Rect& r : c.widgets)
            list.push_back(v.Widget(r));
        for (const Rect& zone : c.zones)
            v.focus.AddZone(zone);
        v.Focus(list);
        EXPECT_EQ(Rects(v.focus.GetHighlight()), c.lit) << c.what;
        juce::RectangleList<int> rest(Rect(0, 0, 400, 300));
        rest.subtract(v.focus.GetMask());
        rest.subtract(v.focus.GetHighlight());
        EXPECT_TRUE(rest.isEmpty()) << c.what << ": mask and lit areas cover the veil";
        for (const Rect& r : c.lit)
            EXPECT_FALSE(v.focus.GetMask().intersectsRectangle(r)) << c.what;
    }
}

TEST(TutoFocus, OutlineIsOneRoundedShapePerLitRectangle)
{
    Veil v;
    // Touching equals: one rectangle, so one outline with rounded corners.
    v.Focus({v.Widget({10, 60, 20, 20}), v.Widget({30, 60, 20, 20})});
    ASSERT_EQ(v.focus.GetOutline().size(), 1u);
    juce::Point<float> low = v.focus.GetOutline()[0].front();
    juce::Point<float> high = low;
    for (const auto& point : v.focus.GetOutline()[0])
    {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    EXPECT_EQ(juce::Rectangle<float>(low, high), juce::Rectangle<float>(10.0f, 60.0f, 40.0f, 20.0f));
    // A rounded corner never reaches the rectangle's own corner.
    for (const auto& point : v.focus.GetOutline()[0])
        EXPECT_GT(point.getDistanceFrom({10.0f, 60.0f}), 1.0f);

    // Overlapping widgets of different sizes: one outline per rectangle of the lit list.
    Veil w;
    w.Focus({w.Widget({100, 100, 50, 50}), w.Widget({130, 120, 60, 10})});
    EXPECT_GT(w.focus.GetHighlight().getNumRectangles(), 1);
    EXPECT_EQ(static_cast<int>(w.focus.GetOutline().size()), w.focus.GetHighlight().getNumRectangles());
}

TEST(TutoFocus, HiddenWidgetsAndPanelsAreLeftDark)
{
    Veil v;
    SmartComponent* knob = v.Widget({100, 100, 20, 20});
    SmartComponent* panel = v.Widget({200, 20, 50, 50});
    v.focus.SetTopLevelPanels({panel});
    SmartComponent::AddListener(panel, &v.focus);
    v.Focus({knob});
    ExpectSameArea(v.focus.GetHighlight(), {{200, 20, 50, 50}, {100, 100, 20, 20}}, "knob and panel");
    // Hiding recomputes at once from the visibility asked for, before JUCE's own changes.
    knob->setVisible(false);
    panel->setVisible(false);
    EXPECT_TRUE(v.focus.GetHighlight().isEmpty());
    EXPECT_TRUE(v.focus.GetOutline().empty());
    EXPECT_EQ(Rects(v.focus.GetMask()), (std::vector<Rect>{{0, 0, 400, 300}}));
    // Moving a listened widget follows it.
    knob->setVisible(true);
    knob->setTopLeftPosition(300, 200);
    EXPECT_EQ(Rects(v.focus.GetHighlight()), (std::vector<Rect>{{300, 200, 20, 20}}));
    // A deleted widget leaves the lists.
    v.widgets.clear();
    EXPECT_TRUE(v.focus.GetFocusComponents().empty());
    EXPECT_TRUE(v.focus.GetTopLevelPanels().empty());
    v.focus.UpdateMask();
    EXPECT_TRUE(v.focus.GetHighlight().isEmpty());
}

TEST(TutoFocus, ClicksReachOnlyTheLitWidgets)
{
    Veil v;
    v.Focus({v.Widget({100, 100, 20, 20})});
    EXPECT_FALSE(v.focus.hitTest(110, 110));
    EXPECT_TRUE(v.focus.hitTest(10, 10));
    EXPECT_TRUE(v.focus.hitTest(99, 110));
}

TEST(TutoFocus, ZonesFollowTheRenderScale)
{
    const struct
    {
        Rect zone;
        float factor;
        Rect scaled;
    } cases[] = {
        {{10, 10, 15, 15}, 1.5f, {15, 15, 23, 23}},
        {{15, 15, 23, 23}, 1.0f / 1.5f, {10, 10, 16, 16}},
        {{-3, 1, 3, 3}, 0.5f, {-2, 0, 2, 2}},
        {{7, 9, 1, 1}, 2.0f, {14, 18, 2, 2}},
    };
    for (const auto& c : cases)
    {
        juce::RectangleList<int> zones(c.zone);
        EXPECT_EQ(Rects(TutoFocusComponent::ScaleZones(zones, c.factor)), std::vector<Rect>{c.scaled}) << c.zone.toString();
    }

    // A layout pass at render scale 1.5 over zones stored at 1.0.
    Veil v;
    DeclarativeUI::GLRenderContext render;
    render.mRenderScale = 1.5f;
    v.focus.SetRenderContext(&render);
    v.focus.AddZone({10, 10, 15, 15});
    v.focus.LayoutChildren();
    EXPECT_EQ(Rects(v.focus.GetZones()), (std::vector<Rect>{{15, 15, 23, 23}}));
    EXPECT_EQ(v.focus.GetZoneScale(), 1.5f);
    EXPECT_TRUE(v.focus.IsMaskDirty());
    // The next paint recomputes the mask.
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    juce::Graphics g(image);
    v.focus.PaintBackground(g);
    EXPECT_FALSE(v.focus.IsMaskDirty());
    EXPECT_EQ(Rects(v.focus.GetHighlight()), (std::vector<Rect>{{15, 15, 23, 23}}));
    v.focus.SetRenderContext(nullptr);
}

TEST(TutoFocus, PaintsTheVeilAndABandOutsideTheLitArea)
{
    Veil v;
    v.Focus({v.Widget({100, 100, 60, 40})});
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(image);
        v.focus.PaintBackground(g);
    }
    // Lit: untouched, whatever the band does.
    for (const juce::Point<int> p : {juce::Point<int>(101, 101), juce::Point<int>(130, 120), juce::Point<int>(158, 138)})
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();
    // Far away: the veil's black at alpha 125.
    const juce::Colour far = image.getPixelAt(300, 250);
    EXPECT_EQ(far.getAlpha(), 125);
    EXPECT_EQ(far.getRed(), 0);
    // Just outside: the band, yellow over the veil.
    for (const juce::Point<int> p : {juce::Point<int>(98, 120), juce::Point<int>(130, 141), juce::Point<int>(161, 120)})
    {
        const juce::Colour band = image.getPixelAt(p.x, p.y);
        EXPECT_GT(band.getRed(), 60) << p.toString();
        EXPECT_GT(band.getGreen(), 60) << p.toString();
        EXPECT_LT(band.getBlue(), 20) << p.toString();
    }
    // The band fades out within a few pixels.
    EXPECT_EQ(image.getPixelAt(130, 152), far);
}

// A plain frame lays the bands down from pictures painted once; a transformed one paints them
// directly. Both give the same pixels, and the pictures follow the lit areas and the colour.
TEST(TutoFocus, BandPicturesMatchTheBandsPaintedDirectly)
{
    Veil v;
    SmartComponent* knob = v.Widget({100, 100, 60, 40});
    // Two cards 5 pixels apart: their bands meet between them.
    v.Focus({knob, v.Widget({250, 100, 40, 40}), v.Widget({295, 100, 40, 40})});
    const auto paint = [&v] {
        juce::Image image(juce::Image::ARGB, 400, 300, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        v.focus.PaintBackground(g);
        return image;
    };
    const juce::Image first = paint();
    const juce::Image again = paint();
    v.root.setTransform(juce::AffineTransform::translation(10.0f, 0.0f));
    const juce::Image direct = paint();
    v.root.setTransform({});
    int differing = 0;
    int changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const juce::PixelARGB a = first.getPixelAt(x, y).getPixelARGB();
            const juce::PixelARGB b = direct.getPixelAt(x, y).getPixelARGB();
            changed += first.getPixelAt(x, y) == again.getPixelAt(x, y) ? 0 : 1;
            const bool close = std::abs(a.getAlpha() - b.getAlpha()) <= 2 && std::abs(a.getRed() - b.getRed()) <= 2 &&
                               std::abs(a.getGreen() - b.getGreen()) <= 2 && std::abs(a.getBlue() - b.getBlue()) <= 2;
            differing += close ? 0 : 1;
        }
    EXPECT_EQ(changed, 0) << "the second frame from the pictures";
    EXPECT_EQ(differing, 0) << "pictures against direct painting";
    for (const juce::Image* image : {&first, &direct})
    {
        EXPECT_GT(image->getPixelAt(98, 120).getRed(), 60);
        EXPECT_GT(image->getPixelAt(292, 120).getGreen(), 60) << "between the two cards";
        EXPECT_EQ(image->getPixelAt(120, 120).getAlpha(), 0);
    }

    // Moved: the band goes with the knob. Another colour: the band takes it.
    knob->setTopLeftPosition(100, 180);
    v.focus.SetFocusColour(juce::Colour(0xFF00FFFFu));
    const juce::Image moved = paint();
    EXPECT_EQ(moved.getPixelAt(98, 120).getAlpha(), 125);
    EXPECT_EQ(moved.getPixelAt(98, 120).getRed(), 0);
    const juce::Colour band = moved.getPixelAt(98, 200);
    EXPECT_LT(band.getRed(), 20);
    EXPECT_GT(band.getGreen(), 60);
    EXPECT_GT(band.getBlue(), 60);
}

// ---- Zone tool ----

namespace
{
struct ZoneTool
{
    ZoneTool() { tool.setBounds(0, 0, 400, 300); }
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        tool.Press(from, false);
        tool.DragBy(to.x - from.x, to.y - from.y);
        tool.Release(to);
    }
    TutoZoneSelection tool{"Zones"};
};
}

TEST(TutoZones, DrawingMovingAndResizing)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> before;
        juce::Point<int> from, to;
        std::vector<Rect> after;
    };
    const Case cases[] = {
        {"a click makes nothing", {}, {50, 50}, {50, 50}, {}},
        {"drag down right", {}, {10, 20}, {60, 80}, {{10, 20, 50, 60}}},
        {"drag up left, same zone", {}, {60, 80}, {10, 20}, {{10, 20, 50, 60}}},
        {"a line makes nothing", {}, {10, 20}, {60, 20}, {}},
        {"overlap kept as the remainder",
         {{0, 0, 100, 100}},
         {150, 50},
         {50, 150},
         {{0, 0, 100, 100}, {50, 100, 100, 50}, {100, 50, 50, 50}}},
        {"move from inside", {{100, 100, 40, 40}}, {120, 120}, {150, 110}, {{130, 90, 40, 40}}},
        {"right edge out", {{100, 100, 40, 40}}, {140, 120}, {160, 130}, {{100, 100, 60, 40}}},
        {"bottom edge up", {{100, 100, 40, 40}}, {120, 140}, {90, 120}, {{100, 100, 40, 20}}},
        {"top edge up", {{100, 100, 40, 40}}, {120, 101}, {120, 71}, {{100, 70, 40, 70}}},
        {"left edge past the right edge flips", {{100, 100, 40, 40}}, {97, 120}, {167, 120}, {{140, 100, 30, 40}}},
    };
    for (const Case& c : cases)
    {
        ZoneTool z;
        juce::RectangleList<int> zones;
        for (const Rect& r : c.before)
            zones.add(r);
        z.tool.SetZones(zones);
        z.Drag(c.from, c.to);
        ExpectSameArea(z.tool.GetZones(), c.after, c.what);
        EXPECT_EQ(z.tool.GetDragMode(), TutoZoneSelection::kNone) << c.what;
    }
}

TEST(TutoZones, HitRegionsInPressAndMoveOrder)
{
    ZoneTool z;
    z.tool.SetZones(juce::RectangleList<int>(Rect(100, 100, 40, 40)));
    using Z = TutoZoneSelection;
    const struct
    {
        juce::Point<int> at;
        int press, move;
    } cases[] = {
        {{120, 120}, Z::kMove, Z::kMove},         {{142, 120}, Z::kRightEdge, Z::kRightEdge},
        {{137, 120}, Z::kMove, Z::kMove},
        {{144, 120}, Z::kRightEdge, Z::kRightEdge}, {{120, 138}, Z::kBottomEdge, Z::kBottomEdge},
        {{120, 96}, Z::kTopEdge, Z::kTopEdge},     {{97, 120}, Z::kLeftEdge, Z::kLeftEdge},
        // The top-left corner: press tries top first, a move tries left first.
        {{102, 102}, Z::kTopEdge, Z::kLeftEdge},   {{200, 200}, Z::kNone, Z::kNone},
        {{145, 120}, Z::kNone, Z::kNone},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(z.tool.FindRegion(c.at, true).mMode, c.press) << c.at.toString();
        EXPECT_EQ(z.tool.FindRegion(c.at, false).mMode, c.move) << c.at.toString();
    }
}

TEST(TutoZones, RightPressOffersDeleteOfExactlyThatZone)
{
    ZoneTool z;
    juce::RectangleList<int> zones;
    zones.add(Rect(0, 0, 50, 50));
    zones.add(Rect(100, 100, 40, 40));
    z.tool.SetZones(zones);
    // Only inside a zone; elsewhere a right press changes nothing.
    EXPECT_EQ(z.tool.Press({120, 120}, true), std::optional<int>(1));
    EXPECT_EQ(z.tool.Press({300, 300}, true), std::nullopt);
    z.tool.Release({300, 300});
    EXPECT_EQ(z.tool.GetZones().getNumRectangles(), 2);
    z.tool.DeleteZone(1);
    EXPECT_EQ(Rects(z.tool.GetZones()), (std::vector<Rect>{{0, 0, 50, 50}}));
    z.tool.DeleteZone(5);
    EXPECT_EQ(z.tool.GetZones().getNumRectangles(), 1);

    // Beside a zone's right edge, inside its neighbour: the menu is the neighbour's, whose
    // inside holds the pointer, though the edge comes first in the order of regions.
    ZoneTool pair;
    juce::RectangleList<int> touching;
    touching.add(Rect(0, 0, 50, 50));
    touching.add(Rect(52, 0, 50, 50));
    pair.tool.SetZones(touching);
    ASSERT_EQ(pair.tool.FindRegion({53, 20}, true).mMode, TutoZoneSelection::kRightEdge);
    EXPECT_EQ(pair.tool.Press({53, 20}, true), std::optional<int>(1));
    // On an edge alone a right press is a press outside every zone: nothing to delete.
    EXPECT_EQ(pair.tool.Press({50, 48}, true), std::nullopt);
}

TEST(TutoZones, PaintsDarkOutsideTheZonesWithRedEdges)
{
    ZoneTool z;
    z.tool.SetZones(juce::RectangleList<int>(Rect(100, 100, 40, 40)));
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(image);
        z.tool.PaintBackground(g);
    }
    EXPECT_EQ(image.getPixelAt(10, 10).getAlpha(), 125);
    EXPECT_EQ(image.getPixelAt(120, 120).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(120, 100).getRed(), 100);
    EXPECT_EQ(image.getPixelAt(120, 100).getGreen(), 0);
}

// ---- Built from a document ----

namespace
{
// A 400 x 300 editor: a scrolling main viewport (content 600 high), the side panel, the keyboard
// and the two overlays over it, built by the GUI builder.
struct Document
{
    Document() { builder.SetRootComponent(&root); root.setBounds(0, 0, 400, 300); }
    bool Build(const std::string& focusAttributes, const std::string& zonesAttributes = "viewport=\"Main\"")
    {
        const std::string path = (temp / "Overlays_gui.xml").string();
        SolvaneTest::WriteBytes(
            path, "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">"
                  "<zoomablecomponent title=\"Main\" x=\"0\" y=\"0\" w=\"300\" h=\"300\" attached_comp=\"Content\" "
                  "show-scrollbar=\"vertical\" scrollbar-width=\"10\" fit-width=\"1\">"
                  "<smartcomponent title=\"Content\" x=\"0\" y=\"0\" w=\"290\" h=\"600\"/></zoomablecomponent>"
                  "<smartcomponent title=\"Plain\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
                  "<smartcomponent title=\"SidePanel Tabs Container\" x=\"300\" y=\"0\" w=\"100\" h=\"200\"/>"
                  "<smartcomponent title=\"Keyboard\" x=\"0\" y=\"250\" w=\"300\" h=\"50\" bg-color=\"0xFF123456\"/>"
                  "<tuto_focus_component title=\"Tutorial_Focus\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" " +
                      focusAttributes +
                      "/><tuto_zones_selection title=\"Zones\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" " + zonesAttributes +
                      "><smartcomponent title=\"Not Built\"/></tuto_zones_selection>"
                      "</components></rootnode>");
        return builder.BuildUI(path, "", false);
    }
    template <typename T>
    T* Get(const std::string& name)
    {
        return dynamic_cast<T*>(builder.GetComponent(name));
    }
    std::string Error() const { return SolvaneTest::WithoutSource(builder.GetErrorText()); }

    SolvaneTest::LogCapture log{"LogInRelease 1\ncommon warning\n"};
    SolvaneTest::TempDir temp;
    SolvaneTest::FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    SmartComponent root{DeclarativeUI::UIBuilder::kRootComponentName};
};
}

TEST(TutoOverlaysDocument, FollowTheViewportSidePanelAndKeyboard)
{
    Document d;
    ASSERT_TRUE(d.Build("viewport=\"Main\" focus-color=\"0xFF00FF00\"")) << d.Error();
    auto* focus = d.Get<TutoFocusComponent>("Tutorial_Focus");
    auto* zones = d.Get<TutoZoneSelection>("Zones");
    auto* main = d.Get<ZoomableComponent>("Main");
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(focus->GetZoomable(), main);
    EXPECT_EQ(zones->GetZoomable(), main);
    EXPECT_EQ(focus->GetFocusColour(), juce::Colour(0xFF00FF00u));
    EXPECT_FALSE(focus->WantsOpenGLOverlay());
    // The builder keeps the zone tool; its children are not built.
    EXPECT_EQ(d.builder.GetZoneSelection(), zones);
    EXPECT_EQ(d.builder.GetComponent("Not Built"), nullptr);

    // Nothing in focus: all dark but the open side panel.
    focus->UpdateMask();
    EXPECT_EQ(Rects(focus->GetHighlight()), (std::vector<Rect>{{300, 0, 100, 200}}));
    EXPECT_TRUE(focus->GetOutline().empty());
    EXPECT_FALSE(focus->hitTest(350, 100));
    d.Get<SmartComponent>("SidePanel Tabs Container")->setVisible(false);
    focus->UpdateMask();
    EXPECT_TRUE(focus->GetHighlight().isEmpty());

    // A zone at content y 200, with the content scrolled by 150: on screen at 50.
    main->GetViewport().setViewPosition(0, 150);
    focus->AddZone({20, 200, 50, 50});
    focus->UpdateMask();
    EXPECT_EQ(Rects(focus->GetHighlight()), (std::vector<Rect>{{20, 50, 50, 50}}));
    // Below the fold in the content, scrolled up to the middle of the veil: whole.
    main->GetViewport().setViewPosition(0, 250);
    focus->ClearZones();
    focus->AddZone({20, 400, 50, 50});
    focus->UpdateMask();
    EXPECT_EQ(Rects(focus->GetHighlight()), (std::vector<Rect>{{20, 150, 50, 50}}));
    // The scroll bar stays clickable through the veil.
    EXPECT_FALSE(focus->hitTest(295, 20));
    EXPECT_TRUE(focus->hitTest(280, 20));

    // The keyboard takes the veil's colour while the veil shows.
    auto* keyboard = d.Get<SmartComponent>("Keyboard");
    focus->setVisible(false);
    EXPECT_EQ(keyboard->GetBackgroundColour(), juce::Colour(0xFF123456u));
    focus->setVisible(true);
    EXPECT_EQ(keyboard->GetBackgroundColour(), juce::Colour(TutoFocusComponent::kMaskColour));
    focus->setVisible(false);
    EXPECT_EQ(keyboard->GetBackgroundColour(), juce::Colour(0xFF123456u));
}

TEST(TutoOverlaysDocument, ViewportErrors)
{
    {
        Document d;
        EXPECT_FALSE(d.Build("viewport=\"Nowhere\""));
        EXPECT_NE(d.Error().find("Tutorial_Focus: viewport comp Nowhere not found."), std::string::npos) << d.Error();
    }
    {
        Document d;
        EXPECT_FALSE(d.Build("", "viewport=\"Nowhere\""));
        EXPECT_NE(d.Error().find("Zones: viewport comp Nowhere not found."), std::string::npos) << d.Error();
    }
    {
        // Not a zoomable container: a warning, and the veil works without one.
        Document d;
        ASSERT_TRUE(d.Build("viewport=\"Plain\"")) << d.Error();
        EXPECT_EQ(d.Get<TutoFocusComponent>("Tutorial_Focus")->GetZoomable(), nullptr);
        EXPECT_EQ(d.log.Count("common", CLog::kWarning, "The main viewport of this plugin is not a zoomable component."),
                  1);
    }
}
