// The tips mode: the overlay's cut-outs, the highlight containers' look over the four tip
// parameters, the Edit button under the pointer, the tips menu through its seam and the
// confirmation that removes every tip in one undo step, and what the elements may not say.
#include "vezivarozedora/src/widgets/HighlightContainer.h"
#include "vezivarozedora/src/widgets/HighlightMenu.h"
#include "vezivarozedora/src/widgets/HighlightOverlay.h"

#include "ButtonWidgetTestSupport.h"
#include "FakeUndoSystem.h"
#include "PopupMenuWindow.h"
#include "vezivarozedora/src/dialogs/MessagePopup.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::BuiltWidgets;
using SolvaneTest::FakeParam;
using SolvaneTest::SignalLog;

namespace
{
constexpr int32_t kOn = 11;
constexpr int32_t kEdit = 13;
constexpr int32_t kHover = 15;
constexpr juce::uint32 kYellow = 0xFFFFFF00u;

FakeParam RegionParam(float lower, float upper)
{
    FakeParam p;
    p.mDataParam = true;
    p.mDataSize = 8;
    p.mData.resize(8);
    std::memcpy(p.mData.data(), &lower, 4);
    std::memcpy(p.mData.data() + 4, &upper, 4);
    return p;
}

std::vector<float> StoredRegion(const FakeParam& p)
{
    if (p.mData.size() != 8)
        return {};
    float v[2];
    std::memcpy(v, p.mData.data(), 8);
    return {v[0], v[1]};
}

std::string Roles(int32_t region)
{
    return "<multiple_params title=\"highlight-on\" param=\"11\"/>"
           "<multiple_params title=\"highlight-edit\" param=\"13\"/>"
           "<multiple_params title=\"highlight-hover\" param=\"15\"/>"
           "<multiple_params title=\"highlighted-region\" param=\"" +
           std::to_string(region) + "\"/>";
}

const std::string kOverlay =
    "<highlight_overlay title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" bg-color=\"C0102030\" "
    "leds=\",LED A,,\"/>";

// A bordered tip over a control named after the container, with its label beside it.
std::string Container(const std::string& name, juce::Rectangle<int> r, int32_t region, const std::string& attributes = {})
{
    return "<highlightcontainer title=\"" + name + " bg\" x=\"" + std::to_string(r.getX()) + "\" y=\"" +
           std::to_string(r.getY()) + "\" w=\"" + std::to_string(r.getWidth()) + "\" h=\"" +
           std::to_string(r.getHeight()) + "\" highlight-method=\"border\" " + attributes + ">" + Roles(region) +
           "<smartcomponent title=\"" + name + "\" x=\"10\" y=\"10\" w=\"" + std::to_string(r.getWidth() - 20) +
           "\" h=\"" + std::to_string(r.getHeight() - 20) + "\" bg-color=\"FF404040\"/></highlightcontainer>";
}

const std::string kLabels = "<label title=\"Cutoff Text\" x=\"20\" y=\"90\" w=\"100\" h=\"20\" text=\"Cutoff\" "
                            "text-color=\"FF808080\"/>"
                            "<led title=\"LED A\" x=\"300\" y=\"200\" w=\"20\" h=\"20\"/>";

struct Tips
{
    Tips()
    {
        w.mGenerator.mParams[21] = RegionParam(-1.0f, -1.0f);
        w.mGenerator.mParams[22] = RegionParam(-1.0f, -1.0f);
    }
    bool Build(const std::string& more = {}, const std::string& actions = {})
    {
        const std::string components = kOverlay + Container("Cutoff", {20, 20, 100, 60}, 21) +
                                       Container("Reso", {100, 50, 100, 60}, 22) + kLabels + more;
        if (actions.empty())
            return w.Build(components);
        w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                          "</components><actions>" + actions + "</actions></rootnode>");
        return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", "", false);
    }
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        for (auto* c : {Cutoff(), Reso()})
            c->UpdateViewFromModel(id);
    }
    void SetRegion(int32_t id, float lower, float upper)
    {
        w.mGenerator.mParams[id] = RegionParam(lower, upper);
        for (auto* c : {Cutoff(), Reso()})
            c->UpdateViewFromModel(id);
    }
    HighlightContainer* Cutoff() { return w.Get<HighlightContainer>("Cutoff bg"); }
    HighlightContainer* Reso() { return w.Get<HighlightContainer>("Reso bg"); }
    HighlightOverlay* Overlay() { return w.Get<HighlightOverlay>("Highlight Overlay"); }

    BuiltWidgets w;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string BuildError(BuiltWidgets& w)
{
    std::string text = w.mBuilder.GetErrorText();
    const std::size_t open = text.rfind('(');
    if (!text.empty() && text.back() == ')' && open != std::string::npos)
        text.erase(open);
    return text;
}

// The veil 0xC0102030 as an image keeps it (premultiplied: within a step).
bool IsVeil(juce::Colour c)
{
    return c.getAlpha() == 0xC0 && std::abs(c.getRed() - 0x10) <= 1 && std::abs(c.getGreen() - 0x20) <= 1 &&
           std::abs(c.getBlue() - 0x30) <= 1;
}

int Area(const juce::RectangleList<int>& list)
{
    int area = 0;
    for (const auto& r : list)
        area += r.getWidth() * r.getHeight();
    return area;
}

juce::Point<float> CentreInRoot(BuiltWidgets& w, juce::Component& c)
{
    return w.mRoot.getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
}
}

TEST(TipsMode, NamesDefaultFromTheContainerAndTheLedsSkipEmptyPieces)
{
    Tips t;
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    ASSERT_NE(t.Cutoff(), nullptr);
    EXPECT_EQ(t.Cutoff()->GetCompName(), "Cutoff");
    EXPECT_EQ(t.Cutoff()->GetLabelName(), "Cutoff Text");
    EXPECT_EQ(t.Cutoff()->GetComp(), t.w.mBuilder.GetComponent("Cutoff"));
    EXPECT_EQ(t.Cutoff()->GetLabel(), t.w.mBuilder.GetComponent("Cutoff Text"));
    EXPECT_EQ(t.Reso()->GetLabel(), nullptr) << "a missing label is no error";
    EXPECT_EQ(t.Overlay()->GetLedNames(), std::vector<std::string>{"LED A"});
    ASSERT_EQ(t.Overlay()->GetLeds().size(), 1u);
    EXPECT_EQ(t.Overlay()->GetContainers(), (std::vector<HighlightContainer*>{t.Cutoff(), t.Reso()}));
    // The border method gives the unbordered control a 2-pixel border of no colour yet.
    EXPECT_TRUE(t.Cutoff()->GetComp()->HasBorder());
    EXPECT_FLOAT_EQ(t.Cutoff()->GetComp()->GetBorderThicknessPixels(), 2.0f);
    EXPECT_EQ(t.Cutoff()->GetSavedCompBorderColour(), juce::Colour(0x00FFFFFFu));
    Button* edit = t.Cutoff()->GetEditButton();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getName(), "Cutoff bg Edit");
    EXPECT_EQ(edit->getBounds(), juce::Rectangle<int>(6, 6, 24, 34));
    EXPECT_EQ(edit->GetText(), HighlightContainer::kEditGlyph);
    EXPECT_EQ(edit->GetTextColourOff(), juce::Colour(0x80FFFF00u)) << "half of 255 rounds to even";
    EXPECT_EQ(edit->GetTextColourOn(), juce::Colour(kYellow));
    EXPECT_FALSE(edit->isVisible());
}

TEST(TipsMode, ContainerLookFollowsTheFourTipParameters)
{
    const struct
    {
        float on, edit, hover;
        bool region;
        bool lit, editShown, has, darkBackground;
    } cases[] = {
        {0, 0, 0, false, false, false, false, false},
        {1, 0, 0, true, true, false, false, false},
        {1, 1, 0, true, true, true, true, false},
        {1, 1, 0, false, false, false, false, false},
        {0, 0, 1, true, true, false, true, true},
        {0, 1, 0, true, false, false, false, false},
        {0, 1, 1, true, true, true, true, true},
        {0, 0, 1, false, false, false, false, false},
    };
    Tips t;
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    SignalLog log;
    log.Watch(*t.Cutoff(), "HasHighlight");
    HighlightContainer* c = t.Cutoff();
    DeclarativeUI::SmartComponent* label = c->GetLabel();
    const juce::Colour savedLabel(0xFF808080u);
    int row = 0;
    for (const auto& k : cases)
    {
        t.Set(kOn, k.on);
        t.Set(kEdit, k.edit);
        t.Set(kHover, k.hover);
        t.SetRegion(21, k.region ? 0.0f : -1.0f, k.region ? 1.0f : -1.0f);
        EXPECT_EQ(c->IsRegionSet(), k.region) << row;
        EXPECT_EQ(c->GetComp()->GetBorderColour(), k.lit ? juce::Colour(kYellow) : juce::Colour(0x00FFFFFFu)) << row;
        EXPECT_EQ(label->GetTextColour(), k.lit ? juce::Colour(kYellow).interpolatedWith(savedLabel, 0.2f) : savedLabel)
            << row;
        EXPECT_EQ(c->GetEditButton()->isVisible(), k.editShown) << row;
        EXPECT_EQ(c->GetEditButton()->GetToggleState(), k.region) << row;
        EXPECT_EQ(c->HasHighlight(), k.has) << row;
        EXPECT_EQ(c->GetBackgroundColour(), juce::Colour(k.darkBackground ? 0x90000000u : 0x002EE95Du)) << row;
        ++row;
    }
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"HasHighlight(1)", "HasHighlight(0)", "HasHighlight(1)",
                                                    "HasHighlight(0)", "HasHighlight(1)", "HasHighlight(0)"}));
}

TEST(TipsMode, HoverOnlyLightsOnlyWhileHoveredOutsideEditMode)
{
    Tips t;
    t.w.mGenerator.mParams[21] = RegionParam(0.0f, 1.0f);
    ASSERT_TRUE(t.w.Build(kOverlay + Container("Cutoff", {20, 20, 100, 60}, 21, "hover-only=\"1\"") + kLabels))
        << t.w.mBuilder.GetErrorText();
    HighlightContainer* c = t.w.Get<HighlightContainer>("Cutoff bg");
    const auto set = [&](int32_t id, float v) {
        t.w.mGenerator.mParams[id].mValue = v;
        c->UpdateViewFromModel(id);
    };
    set(kOn, 1.0f);
    EXPECT_FALSE(c->IsHighlightShown());
    EXPECT_NE(c->GetComp()->GetBorderColour(), juce::Colour(kYellow));
    set(kHover, 1.0f);
    EXPECT_TRUE(c->IsHighlightShown());
    EXPECT_EQ(c->GetComp()->GetBorderColour(), juce::Colour(kYellow));
    set(kHover, 0.0f);
    set(kEdit, 1.0f);
    EXPECT_TRUE(c->IsHighlightShown()) << "in edit mode the tips show as usual";
}

TEST(TipsMode, LabelFollowsTheTipByItsMethod)
{
    const struct
    {
        const char* method;
        const char* label;
    } cases[] = {
        {"text-colour", "<button title=\"Cutoff Text\" x=\"20\" y=\"90\" w=\"100\" h=\"20\" text-color=\"FF808080\"/>"},
        {"toggle", "<button title=\"Cutoff Text\" x=\"20\" y=\"90\" w=\"100\" h=\"20\"/>"},
        {"open-close", "<label title=\"Cutoff Text\" x=\"20\" y=\"90\" w=\"100\" h=\"20\"/>"},
    };
    for (const auto& c : cases)
    {
        Tips t;
        t.w.mGenerator.mParams[21] = RegionParam(0.0f, 1.0f);
        ASSERT_TRUE(t.w.Build(kOverlay +
                              Container("Cutoff", {20, 20, 100, 60}, 21,
                                        std::string("label-highlight-method=\"") + c.method + "\"") +
                              c.label + "<led title=\"LED A\" x=\"300\" y=\"200\" w=\"20\" h=\"20\"/>"))
            << t.w.mBuilder.GetErrorText();
        HighlightContainer* h = t.w.Get<HighlightContainer>("Cutoff bg");
        auto* label = h->GetLabel();
        ASSERT_NE(label, nullptr) << c.method;
        auto* button = dynamic_cast<Button*>(label);
        const juce::Colour mixed = juce::Colour(kYellow).interpolatedWith(juce::Colour(0xFF808080u), 0.2f);
        const auto lit = [&] {
            switch (h->GetLabelMethod())
            {
            case HighlightContainer::kTextColour: return button->GetTextColourOff() == mixed;
            case HighlightContainer::kToggle: return button->GetToggleState();
            default: return label->isVisible();
            }
        };
        for (const float on : {1.0f, 0.0f, 1.0f})
        {
            t.w.mGenerator.mParams[kOn].mValue = on;
            h->UpdateViewFromModel(kOn);
            EXPECT_EQ(lit(), on > 0.5f) << c.method << " " << on;
        }
        if (h->GetLabelMethod() == HighlightContainer::kTextColour)
        {
            t.w.mGenerator.mParams[kOn].mValue = 0.0f;
            h->UpdateViewFromModel(kOn);
            EXPECT_EQ(button->GetTextColourOff(), juce::Colour(0xFF808080u)) << "the saved colour comes back";
        }
    }
}

TEST(TipsMode, RemoveHighlightSlotWritesNoRegionAndAStoredBlockIsChecked)
{
    Tips t;
    t.w.mGenerator.mParams[21] = RegionParam(0.25f, 0.5f);
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    HighlightContainer* c = t.Cutoff();
    EXPECT_TRUE(c->IsRegionSet());
    t.w.mGenerator.Take();
    BuiltWidgets::Slot<DeclarativeUI::e_void_void>(*c, "RemoveHighlight")();
    EXPECT_EQ(t.w.mGenerator.Take(), std::vector<std::string>{"record 21 8 1"});
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[21]), (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_FALSE(c->IsRegionSet());

    // A block from a preset of the wrong size or with a non-finite end is no tip.
    t.w.mGenerator.mParams[21].mData.resize(4);
    EXPECT_FALSE(c->IsRegionSet());
    t.w.mGenerator.mParams[21] = RegionParam(std::numeric_limits<float>::quiet_NaN(), 0.5f);
    EXPECT_FALSE(c->IsRegionSet());
    t.w.mGenerator.mParams[21] = RegionParam(-1.0f, 0.5f);
    EXPECT_TRUE(c->IsRegionSet()) << "either end set is a tip";
}

TEST(TipsMode, OverlayCutsOutShownTipsAndLeds)
{
    Tips t;
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    // Only what shows on screen is cut out.
    t.w.ShowWindow();
    HighlightOverlay* o = t.Overlay();
    const auto uncovered = [&] {
        juce::RectangleList<int> area(o->getLocalBounds());
        o->CollectUncoveredArea(area);
        return area;
    };
    // No tip set: only the LED is left uncovered.
    EXPECT_EQ(Area(uncovered()), 400 * 300 - 400);

    // Two overlapping tips: their union (6000 + 6000 - 20 x 30 overlap) and the LED.
    t.SetRegion(21, 0.0f, 1.0f);
    t.SetRegion(22, 0.2f, 0.4f);
    juce::RectangleList<int> area = uncovered();
    EXPECT_EQ(Area(area), 400 * 300 - 11400 - 400);
    for (const juce::Point<int> p : {juce::Point<int>{25, 25}, {110, 60}, {195, 105}, {310, 210}})
        EXPECT_FALSE(area.containsPoint(p)) << p.toString();
    EXPECT_TRUE(area.containsPoint({250, 150}));

    // What is painted: the veil colour outside, nothing over a tip.
    juce::Image image(juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g(image);
        o->PaintBackground(g);
    }
    EXPECT_TRUE(IsVeil(image.getPixelAt(250, 150))) << image.getPixelAt(250, 150).toString();
    EXPECT_EQ(image.getPixelAt(110, 60).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(310, 210).getAlpha(), 0);

    // A hidden tip is covered again.
    t.Reso()->setVisible(false);
    EXPECT_EQ(Area(uncovered()), 400 * 300 - 6000 - 400);
}

// "no-tips-text": while no tip is set the veil says so in its text colour, centred; once one is
// set, only the veil is painted. Without the attribute the veil alone, as before.
TEST(TipsMode, NoTipsTextShowsOnlyWhileNoTipIsSet)
{
    for (const bool withText : {false, true})
    {
        SCOPED_TRACE(withText ? "with no-tips-text" : "without");
        Tips t;
        std::string overlay = kOverlay;
        if (withText)
            overlay.replace(overlay.find("leds="), 0,
                            "no-tips-text=\"No tips here\" text-color=\"FFFFFFFF\" fontsize=\"24\" ");
        ASSERT_TRUE(t.w.Build(overlay + Container("Cutoff", {20, 20, 100, 60}, 21) +
                              Container("Reso", {100, 50, 100, 60}, 22) + kLabels))
            << t.w.mBuilder.GetErrorText();
        t.w.ShowWindow();
        HighlightOverlay* o = t.Overlay();
        ASSERT_NE(o, nullptr);
        // Pixels of the text: brighter than the veil in the overlay's middle band.
        const auto textPixels = [&] {
            juce::Image image(juce::Image::ARGB, 400, 300, true);
            {
                juce::Graphics g(image);
                o->PaintBackground(g);
            }
            int bright = 0;
            for (int y = 120; y < 180; ++y)
                for (int x = 0; x < 400; ++x)
                    bright += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
            return bright;
        };
        if (withText)
            EXPECT_GT(textPixels(), 50);
        else
            EXPECT_EQ(textPixels(), 0);
        t.SetRegion(21, 0.0f, 1.0f);
        EXPECT_EQ(textPixels(), 0);
    }
}

TEST(TipsMode, DestroyingEitherSideFirstLeavesNoDanglingPointer)
{
    {
        Tips t;
        t.w.mGenerator.mParams[21] = RegionParam(0.0f, 1.0f);
        t.w.mGenerator.mParams[22] = RegionParam(0.0f, 1.0f);
        ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
        t.w.ShowWindow();
        HighlightOverlay* o = t.Overlay();
        // A partial rebuild deletes one container; the overlay paints on without it.
        t.w.mRoot.RemoveSmartChild(t.Reso());
        ASSERT_EQ(o->GetContainers().size(), 1u);
        juce::Image image(juce::Image::ARGB, 400, 300, true);
        juce::Graphics g(image);
        o->PaintBackground(g);
        EXPECT_EQ(image.getPixelAt(25, 25).getAlpha(), 0) << "the other tip is still cut out";
        EXPECT_TRUE(IsVeil(image.getPixelAt(190, 100))) << "the deleted one is not";
    }
    {
        Tips t;
        ASSERT_TRUE(t.Build());
        HighlightContainer* c = t.Cutoff();
        t.w.mRoot.RemoveSmartChild(t.Overlay());
        EXPECT_EQ(c->GetOverlay(), nullptr);
        // The container goes afterwards without touching the overlay.
        t.w.mRoot.RemoveSmartChild(c);
    }
}

TEST(TipsMode, KnobMethodFollowsTheKnobsOwnRegionParameter)
{
    Tips t;
    t.w.mGenerator.mParams[9] = RegionParam(0.2f, 0.6f);
    const std::string knob = "<softbar title=\"Cutoff\" x=\"10\" y=\"10\" w=\"80\" h=\"20\" param=\"7\" type=\"highlight\">"
                             "<multiple_params param=\"9\" title=\"highlighted-region\"/>"
                             "<multiple_params param=\"11\" title=\"highlight-on\"/>"
                             "<multiple_params param=\"13\" title=\"highlight-edit\"/>"
                             "<multiple_params param=\"15\" title=\"highlight-hover\"/></softbar>";
    ASSERT_TRUE(t.w.Build(kOverlay + "<highlightcontainer title=\"Cutoff bg\" x=\"20\" y=\"20\" w=\"100\" h=\"60\">" +
                          Roles(21) + knob + "</highlightcontainer>" + kLabels))
        << t.w.mBuilder.GetErrorText();
    HighlightContainer* c = t.w.Get<HighlightContainer>("Cutoff bg");
    EXPECT_EQ(c->mRoleIds[HighlightContainer::kRegion], 9);
    EXPECT_TRUE(c->IsRegionSet()) << "read from the knob's parameter, not the element's 21";
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[21]), (std::vector<float>{-1.0f, -1.0f}));
}

TEST(TipsMode, RefusesWhatTheElementsCannotSay)
{
    const std::string plain = "<smartcomponent title=\"Cutoff\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>";
    const auto container = [&](const std::string& attributes, const std::string& roles, const std::string& child) {
        return "<highlightcontainer title=\"Cutoff bg\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" " + attributes + ">" + roles +
               child + "</highlightcontainer>";
    };
    const std::string popup = "<message-popup title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
                              "<button title=\"MessagePopup Title\" x=\"0\" y=\"0\" w=\"200\" h=\"20\"/>"
                              "<label title=\"MessagePopup Message\" x=\"0\" y=\"20\" w=\"200\" h=\"20\"/>"
                              "<button title=\"MessagePopup Buttons 1\" x=\"0\" y=\"60\" w=\"50\" h=\"20\"/>"
                              "<button title=\"MessagePopup Buttons 2\" x=\"60\" y=\"60\" w=\"50\" h=\"20\"/>"
                              "<button title=\"MessagePopup Buttons 3\" x=\"120\" y=\"60\" w=\"50\" h=\"20\"/>"
                              "</message-popup>";
    const std::string menuRoles = "<multiple_params title=\"highlight-on\" param=\"11\"/>"
                                  "<multiple_params title=\"highlight-hover\" param=\"15\"/>";
    const std::string allMenuRoles = menuRoles + "<multiple_params title=\"highlight-edit\" param=\"13\"/>";
    const struct
    {
        std::string document;
        std::string error;
    } cases[] = {
        {"<highlight_overlay title=\"Tips\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
         "highlight_overlay: must be named Highlight Overlay"},
        {"<highlight_overlay title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" leds=\"LED B\"/>",
         "highlight_overlay: component LED B not found."},
        {container("highlight-method=\"border\"", Roles(21), plain),
         "highlightcontainer: can't find component \"Highlight Overlay\""},
        {"<smartcomponent title=\"Highlight Overlay\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>" +
             container("highlight-method=\"border\"", Roles(21), plain),
         "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type."},
        {kOverlay + container("highlight-method=\"Border\"", Roles(21), plain),
         "Cutoff bg: highlight-method unknown: Border"},
        {kOverlay + container("label-highlight-method=\"blink\"", Roles(21), plain),
         "Cutoff bg: highlight-method unknown: blink"},
        {kOverlay + container("highlight-method=\"border\" comp=\"Nope\"", Roles(21), plain),
         "HighlightContainer: can't find component 'Nope'"},
        {kOverlay + container("", Roles(21), plain), "HighlightContainer: comp 'Cutoff' is not highlightable."},
        {kOverlay + container("highlight-method=\"border\"", menuRoles, plain), "Cutoff bg: Missing required parameter ."},
        {"<highlightmenu title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\">" + allMenuRoles + "</highlightmenu>",
         "M: Attribute (button) required not defined"},
        {"<highlightmenu title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" button=\"B\">" + menuRoles + "</highlightmenu>" +
             popup,
         "M: Missing required parameter highlight-edit."},
        {"<highlightmenu title=\"M\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" button=\"B\">" + allMenuRoles +
             "</highlightmenu>",
         "Mandatory component MessagePopup not found"},
    };
    for (const auto& c : cases)
    {
        Tips t;
        EXPECT_FALSE(t.w.Build(c.document)) << c.error;
        EXPECT_TRUE(EndsWith(BuildError(t.w), c.error)) << BuildError(t.w);
    }
}

namespace
{
const std::string kMenuRoles = "<multiple_params title=\"highlight-on\" param=\"11\"/>"
                               "<multiple_params title=\"highlight-edit\" param=\"13\"/>"
                               "<multiple_params title=\"highlight-hover\" param=\"15\"/>";

std::string Popup()
{
    const std::string p = "MessagePopup";
    std::string text = "<message-popup title=\"" + p + "\" x=\"50\" y=\"150\" w=\"300\" h=\"140\" bg-color=\"FF2A2A30\">"
                       "<button title=\"" + p + " Title\" x=\"0\" y=\"0\" w=\"300\" h=\"30\" monostable=\"1\" "
                       "text-color=\"FFFFFFFF\"/>"
                       "<label title=\"" + p + " Message\" x=\"10\" y=\"35\" w=\"280\" h=\"40\" text-multiline=\"1\" "
                       "text-color=\"FFE0E0E0\"/>";
    for (int i = 1; i <= 3; ++i)
        text += "<button title=\"" + p + " Buttons " + std::to_string(i) + "\" x=\"" + std::to_string(300 - 90 * i) +
                "\" y=\"105\" w=\"80\" h=\"25\" monostable=\"1\" bg-color=\"FF4A5A8A\" text-color=\"FFFFFFFF\"/>";
    return text + "</message-popup>";
}

// Two tips, the tips button "Tips", the menu wired to both containers, and the popup.
const std::string kMenu = "<button title=\"Tips\" x=\"330\" y=\"10\" w=\"60\" h=\"24\" bg-color=\"FF303030\"/>"
                          "<highlightmenu title=\"M\" x=\"330\" y=\"40\" w=\"60\" h=\"24\" button=\"Tips\" "
                          "bg-color=\"FF505050\">" +
                          kMenuRoles +
                          "</highlightmenu>";
const std::string kRemoveAllWiring =
    "<connect title=\"k1\" src=\"M\" signal=\"RemoveAll\" dest=\"Cutoff bg\" slot=\"RemoveHighlight\"/>"
    "<connect title=\"k2\" src=\"M\" signal=\"RemoveAll\" dest=\"Reso bg\" slot=\"RemoveHighlight\"/>";

struct MenuItemSeen
{
    std::string text;
    int id;
    bool ticked;
    bool header;
    bool separator;
    bool operator==(const MenuItemSeen&) const = default;
};

std::vector<MenuItemSeen> Items(const juce::PopupMenu& menu)
{
    std::vector<MenuItemSeen> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        items.push_back({item.text.toStdString(), item.itemID, item.isTicked, item.isSectionHeader, item.isSeparator});
    }
    return items;
}

void SavePng(const juce::Image& image, const std::string& name)
{
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(name);
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}
}

TEST(TipsMode, MenuShowsTheTipsStateAndItsChoicesSwitchIt)
{
    const struct
    {
        float on, edit;
        int choice;
        float onAfter, editAfter;
    } cases[] = {
        {0, 0, HighlightMenu::kEditTips, 1, 1}, {1, 1, HighlightMenu::kEditTips, 1, 0},
        {1, 0, HighlightMenu::kShowTips, 0, 0}, {0, 0, HighlightMenu::kShowTips, 1, 0},
        {1, 1, HighlightMenu::kShowTips, 0, 1}, {1, 1, 0, 1, 1},
    };
    for (const auto& c : cases)
    {
        Tips t;
        t.w.mGenerator.mParams[kOn].mValue = c.on;
        t.w.mGenerator.mParams[kEdit].mValue = c.edit;
        ASSERT_TRUE(t.Build(kMenu + Popup(), kRemoveAllWiring)) << t.w.mBuilder.GetErrorText();
        auto* m = t.w.Get<HighlightMenu>("M");
        ASSERT_NE(m, nullptr);
        std::vector<MenuItemSeen> seen;
        m->SetMenuShower([&](const juce::PopupMenu& menu, juce::Component* target, std::function<void(int)> done) {
            EXPECT_EQ(target, m);
            seen = Items(menu);
            done(c.choice);
        });
        m->GetMessagePopup()->Close("");
        t.w.mGenerator.Take();
        m->RunMenu();
        EXPECT_EQ(seen, (std::vector<MenuItemSeen>{{"Sound Design Tips", 0, false, true, false},
                                                   {"Show Tips", 1, c.on > 0.5f, false, false},
                                                   {"(Advanced) Edit Tips", 2, c.edit > 0.5f, false, false},
                                                   {"", 0, false, false, true},
                                                   {"Remove All", 3, false, false, false}}));
        EXPECT_EQ(t.w.mGenerator.mParams[kOn].mValue, c.onAfter) << c.choice;
        EXPECT_EQ(t.w.mGenerator.mParams[kEdit].mValue, c.editAfter) << c.choice;
        for (const std::string& call : t.w.mGenerator.Take())
            EXPECT_TRUE(EndsWith(call, " 0")) << call << ": the menu's writes are not notified";
        EXPECT_FALSE(m->GetMessagePopup()->isVisible());
    }
}

// The menu button may show a glyph of the icon font, as plain buttons do; without "is-icon"
// its icon text is not taken.
TEST(TipsMode, MenuButtonTakesAnIconGlyph)
{
    for (const bool icon : {true, false})
    {
        Tips t;
        const std::string menu = std::string("<button title=\"Tips\" x=\"330\" y=\"10\" w=\"60\" h=\"24\"/>"
                                             "<highlightmenu title=\"M\" x=\"330\" y=\"40\" w=\"36\" h=\"24\" "
                                             "button=\"Tips\" icon-text=\"&#xE908;\"") +
                                 (icon ? " is-icon=\"1\">" : ">") + kMenuRoles + "</highlightmenu>";
        ASSERT_TRUE(t.Build(menu + Popup())) << t.w.mBuilder.GetErrorText();
        const ButtonIconAttribute& seen = t.w.Get<HighlightMenu>("M")->GetIcon();
        EXPECT_EQ(seen.mIconText, icon ? "\xEE\xA4\x88" : "") << icon;
    }
}

TEST(TipsWindow, RemoveAllAsksFirstAndClearsEveryTipInOneUndoStep)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    Tips t;
    SolvaneTest::UndoPresetManager presets;
    t.w.mBuilder.mPresetManager = &presets;
    t.w.mGenerator.mParams[kOn].mValue = 1.0f;
    t.w.mGenerator.mParams[kEdit].mValue = 1.0f;
    t.w.mGenerator.mParams[21] = RegionParam(0.0f, 1.0f);
    t.w.mGenerator.mParams[22] = RegionParam(0.3f, 0.6f);
    ASSERT_TRUE(t.Build(kMenu + Popup(), kRemoveAllWiring)) << t.w.mBuilder.GetErrorText();
    t.w.ShowWindow();
    auto* m = t.w.Get<HighlightMenu>("M");
    auto* popup = m->GetMessagePopup();
    ASSERT_NE(popup, nullptr);
    SignalLog removeAll;
    removeAll.Watch(*m, "RemoveAll");
    // Each container says when its tip goes, and whether an undo step is open then.
    std::vector<std::string> cleared;
    std::vector<boost::signals2::scoped_connection> connections;
    for (HighlightContainer* c : {t.Cutoff(), t.Reso()})
    {
        c->UpdateViewFromModel(kOn);
        ASSERT_TRUE(c->HasHighlight());
        DeclarativeUI::SignalSlotRecord record;
        ASSERT_TRUE(c->GetSignal("HasHighlight", record));
        connections.emplace_back(boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>*>(record.mHandle)
                                     ->connect(0, [&cleared, &presets, c](int v) {
                                         cleared.push_back(c->getName().toStdString() + " " + std::to_string(v) +
                                                           (presets.mUndo.mOpen ? " in step" : ""));
                                     }));
    }
    // The menu opens on a press of the widget itself.
    int shown = 0;
    m->SetMenuShower([&](const juce::PopupMenu&, juce::Component*, std::function<void(int)> done) {
        ++shown;
        done(HighlightMenu::kRemoveAll);
    });
    t.w.Click(CentreInRoot(t.w, *m));
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->GetTitle(), "Remove Tips");
    EXPECT_EQ(popup->GetMessage(), HighlightMenu::kConfirmation);
    EXPECT_EQ(std::string(HighlightMenu::kConfirmation),
              "Are you sure you want to remove all Sound Design Tips from this preset ?");
    EXPECT_EQ(popup->GetButton(0)->GetText(), "Ok");
    EXPECT_EQ(popup->GetButton(1)->GetText(), "Cancel");
    EXPECT_TRUE(popup->GetButton(1)->isVisible());
    SavePng(t.w.mRoot.createComponentSnapshot(t.w.mRoot.getLocalBounds(), true, 1.0f), "TipsRemoveAllConfirmation.png");

    // Cancel: nothing goes.
    t.w.Click(CentreInRoot(t.w, *popup->GetButton(1)));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(removeAll.Take().empty());
    EXPECT_TRUE(t.Cutoff()->IsRegionSet());
    EXPECT_TRUE(presets.mUndo.mLog.empty());

    // Ok: both tips go inside one named step.
    t.w.Click(CentreInRoot(t.w, *m));
    ASSERT_TRUE(popup->isVisible());
    t.w.Click(CentreInRoot(t.w, *popup->GetButton(0)));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(removeAll.Take(), std::vector<std::string>{"RemoveAll"});
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[21]), (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[22]), (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_EQ(presets.mUndo.mLog, (std::vector<std::string>{"begin M : Remove All Tips (reverse)", "end"}));
    EXPECT_EQ(cleared, (std::vector<std::string>{"Cutoff bg 0 in step", "Reso bg 0 in step"}));
}

// The menu itself, pressed with the X server's pointer: the press returns at once with the
// menu open (a host's message loop goes on meanwhile), and its row "Show Tips" switches the
// tips on; opened again and dismissed by a click beside it, it changes nothing.
TEST(TipsWindow, MenuOpensWithoutHoldingThePressAndItsChoiceApplies)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    Tips t;
    ASSERT_TRUE(t.Build(kMenu + Popup(), kRemoveAllWiring)) << t.w.mBuilder.GetErrorText();
    SolvaneTest::XTestPointer pointer;
    ASSERT_TRUE(pointer.ShowWindow(t.w.mRoot));
    auto* m = t.w.Get<HighlightMenu>("M");
    ASSERT_NE(m, nullptr);
    const juce::Point<int> button = m->getScreenBounds().getCentre();
    const juce::Point<int> beside = t.w.mRoot.localPointToGlobal(juce::Point<int>(250, 20));
    m->GetMessagePopup()->Close("");
    const auto open = [&](const char* what) -> juce::Component* {
        // A menu running its own loop under the press would hold it until this closes it.
        const SolvaneTest::MenuGuard guard(4000);
        const double start = juce::Time::getMillisecondCounterHiRes();
        pointer.MoveTo(button);
        pointer.Button(true);
        pointer.Button(false);
        const double held = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_LT(held, 2000.0) << what << ": the press came back only when the menu closed";
        EXPECT_FALSE(guard.Fired()) << what;
        return SolvaneTest::ShownMenuWindow(1000);
    };
    t.w.mGenerator.Take();
    juce::Component* menu = open("first press");
    ASSERT_NE(menu, nullptr);
    // Header, "Show Tips", "(Advanced) Edit Tips", separator, "Remove All".
    ASSERT_EQ(menu->getNumChildComponents(), 5);
    // The menu lights the row under the pointer on its own timer before a click takes it.
    pointer.MoveTo(SolvaneTest::MenuRowCentre(*menu, 1));
    pointer.Pump(300);
    pointer.Button(true);
    pointer.Button(false);
    for (int i = 0; i < 50 && t.w.mGenerator.mParams[kOn].mValue != 1.0f; ++i)
        pointer.Pump(20);
    EXPECT_EQ(t.w.mGenerator.mParams[kOn].mValue, 1.0f);
    EXPECT_EQ(t.w.mGenerator.mParams[kEdit].mValue, 0.0f);
    EXPECT_EQ(SolvaneTest::ShownMenuWindow(), nullptr);

    menu = open("second press");
    ASSERT_NE(menu, nullptr);
    t.w.mGenerator.Take();
    pointer.MoveTo(beside);
    pointer.Pump(300);
    pointer.Button(true);
    pointer.Button(false);
    pointer.Pump(200);
    EXPECT_EQ(SolvaneTest::ShownMenuWindow(), nullptr);
    EXPECT_EQ(t.w.mGenerator.mParams[kOn].mValue, 1.0f);
    EXPECT_EQ(t.w.mGenerator.mParams[kEdit].mValue, 0.0f);
    EXPECT_FALSE(m->GetMessagePopup()->isVisible());
}

TEST(TipsWindow, HoveringTheTipsButtonPreviewsAndClickingCopiesTheShownState)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    Tips t;
    ASSERT_TRUE(t.Build(kMenu + Popup(), kRemoveAllWiring)) << t.w.mBuilder.GetErrorText();
    t.w.ShowWindow();
    auto* m = t.w.Get<HighlightMenu>("M");
    auto* tips = t.w.Get<Button>("Tips");
    ASSERT_EQ(m->GetWatchedButton(), tips);
    SignalLog log;
    log.Watch(*m, "DiscreteParameterValueChanged", "discrete");
    const juce::Point<float> on = CentreInRoot(t.w, *tips);
    t.w.Mouse({250.0f, 250.0f});
    t.w.Mouse(on);
    EXPECT_EQ(t.w.mGenerator.mParams[kHover].mValue, 1.0f);
    t.w.Mouse({250.0f, 250.0f});
    EXPECT_EQ(t.w.mGenerator.mParams[kHover].mValue, 0.0f);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"discrete(1)", "discrete(0)"}));

    // A click with the tips off leaves the hover off; with the tips on, on.
    t.w.Click(on);
    EXPECT_EQ(t.w.mGenerator.mParams[kHover].mValue, 0.0f);
    t.w.mGenerator.mParams[kOn].mValue = 1.0f;
    t.w.Click(on);
    EXPECT_EQ(t.w.mGenerator.mParams[kHover].mValue, 1.0f);

    // The watched button deleted first: the menu forgets it.
    t.w.mRoot.RemoveSmartChild(tips);
    EXPECT_EQ(m->GetWatchedButton(), nullptr);
}

TEST(TipsWindow, EditButtonUnderThePointerSetsAndClearsTheTip)
{
    SOLVANE_SKIP_UNLESS_OWN_POINTER();
    Tips t;
    t.w.mGenerator.mParams[kOn].mValue = 1.0f;
    ASSERT_TRUE(t.Build()) << t.w.mBuilder.GetErrorText();
    t.w.ShowWindow();
    HighlightContainer* c = t.Cutoff();
    SignalLog log;
    log.Watch(*c, "HasHighlight");
    Button* edit = c->GetEditButton();
    const juce::Point<float> comp = CentreInRoot(t.w, *c->GetComp());

    // Tips shown, not in edit mode: no Edit button even under the pointer.
    t.w.Mouse({5.0f, 290.0f});
    t.w.Mouse(comp);
    EXPECT_FALSE(edit->isVisible());
    t.Set(kEdit, 1.0f);
    t.w.Mouse({5.0f, 290.0f});
    EXPECT_FALSE(edit->isVisible());
    t.w.Mouse(comp);
    EXPECT_TRUE(c->IsMouseInside());
    EXPECT_TRUE(edit->isVisible());

    juce::Image editing = t.w.mRoot.createComponentSnapshot(t.w.mRoot.getLocalBounds(), true, 1.0f);
    t.w.Click(CentreInRoot(t.w, *edit));
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[21]), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(c->GetComp()->GetBorderColour(), juce::Colour(kYellow));
    EXPECT_EQ(log.Take(), std::vector<std::string>{"HasHighlight(1)"});
    SavePng(editing, "TipsEditModeHovered.png");
    SavePng(t.w.mRoot.createComponentSnapshot(t.w.mRoot.getLocalBounds(), true, 1.0f), "TipsEditModeTipSet.png");

    // The pointer leaves: the button stays, as the tip is set; a second click clears it.
    t.w.Mouse({5.0f, 290.0f});
    EXPECT_TRUE(edit->isVisible());
    t.w.Mouse(comp);
    t.w.Click(CentreInRoot(t.w, *edit));
    EXPECT_EQ(StoredRegion(t.w.mGenerator.mParams[21]), (std::vector<float>{-1.0f, -1.0f}));
    EXPECT_EQ(c->GetComp()->GetBorderColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(log.Take(), std::vector<std::string>{"HasHighlight(0)"});
}

TEST(TipsMode, SnapshotsOfTheTipsShownAndHovered)
{
    Tips t;
    t.w.mGenerator.mParams[21] = RegionParam(0.0f, 1.0f);
    ASSERT_TRUE(t.Build("<shadower title=\"Sh\" x=\"220\" y=\"130\" w=\"80\" h=\"40\" alpha=\"0.8\" radius=\"6\" "
                        "toggle-mode=\"0\"><smartcomponent title=\"ShC\" x=\"10\" y=\"8\" w=\"50\" h=\"20\" "
                        "bg-color=\"FF6080C0\"/></shadower>"
                        "<glower title=\"Gl\" x=\"220\" y=\"230\" w=\"80\" h=\"40\" glow-thickness=\"10\" "
                        "glow-color=\"FF40E0FF\"><smartcomponent title=\"GlC\" x=\"10\" y=\"10\" w=\"60\" h=\"20\" "
                        "bg-color=\"FF203040\" rounded-corners=\"t\" rounded-corners-size=\"8\"/></glower>"))
        << t.w.mBuilder.GetErrorText();
    t.w.mRoot.SetBackgroundColour(juce::Colour(0xFFE0E0E0u));
    t.w.ShowWindow();
    HighlightOverlay* o = t.Overlay();
    // The overlay lies over everything while the tips show.
    o->toFront(false);
    t.Set(kOn, 1.0f);
    const juce::Image shown = t.w.mRoot.createComponentSnapshot(t.w.mRoot.getLocalBounds(), true, 1.0f);
    t.Set(kOn, 0.0f);
    t.Set(kHover, 1.0f);
    const juce::Image hovered = t.w.mRoot.createComponentSnapshot(t.w.mRoot.getLocalBounds(), true, 1.0f);
    SavePng(shown, "TipsShown.png");
    SavePng(hovered, "TipsHovered.png");
    // Veiled outside the tip, the control and its yellow border clear inside it.
    EXPECT_EQ(shown.getPixelAt(31, 40), juce::Colour(kYellow)) << "the border, uncovered";
    EXPECT_EQ(shown.getPixelAt(60, 50), juce::Colour(0xFF404040u)) << "the control, uncovered";
    EXPECT_EQ(shown.getPixelAt(23, 23), juce::Colour(0xFFE0E0E0u)) << "the container itself, uncovered";
    EXPECT_LT(shown.getPixelAt(390, 290).getBrightness(), 0.5f) << "the root's light grey under the veil";
    // Hovered: the tip's container darkens behind the control, still uncovered.
    EXPECT_LT(hovered.getPixelAt(23, 23).getBrightness(), 0.5f) << hovered.getPixelAt(23, 23).toString();
    EXPECT_EQ(hovered.getPixelAt(60, 50), juce::Colour(0xFF404040u));

    // The decorators on their own.
    o->setVisible(false);
    SavePng(t.w.mRoot.createComponentSnapshot({200, 120, 120, 170}, true, 1.0f), "Decorators.png");
}
