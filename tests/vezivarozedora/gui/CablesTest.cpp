// The patch area: building the cable manager and its jacks from a document (counts, names and
// their errors), cables laid between jack centres in the output's colour, the connect,
// disconnect and bypass menus with their enable slots, the stackable jacks, and the cable
// itself: its steps, sag, push, hover fade, redraw threshold and shaded layers.
#include "BuilderErrorText.h"
#include "CableTestSupport.h"
#include "vezivarozedora/src/widgets/Cable.h"
#include "vezivarozedora/src/widgets/CableInput.h"
#include "vezivarozedora/src/widgets/CableOutput.h"
#include "vezivarozedora/src/widgets/CableStyle.h"
#include "vezivarozedora/src/widgets/StackableCableInput.h"
#include "vezivarozedora/src/widgets/StackableCableOutput.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
// One line per entry: "header T", "---", "id text [off] [ticked]", "sub T [off] [ticked]: ..." .
std::vector<std::string> Describe(const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        const std::string flags =
            std::string(item.isEnabled ? "" : " [off]") + std::string(item.isTicked ? " [ticked]" : "");
        if (item.isSectionHeader)
            lines.push_back("header " + item.text.toStdString());
        else if (item.isSeparator)
            lines.push_back("---");
        else if (item.subMenu != nullptr)
        {
            std::string line = "sub " + item.text.toStdString() + flags + ":";
            for (const std::string& inner : Describe(*item.subMenu))
                line += " (" + inner + ")";
            lines.push_back(line);
        }
        else
            lines.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() + flags);
    }
    return lines;
}

void CallSlot(SmartComponent& widget, const std::string& name, int index, int enabled)
{
    SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    ASSERT_EQ(record.mType, e_void_int_int);
    boost::any_cast<SlotOf<e_void_int_int>>(record.mHandle)(index, enabled);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

CablePhysics StillAir()
{
    CablePhysics physics;
    physics.gravity = 0.0;
    physics.fingerActive = false;
    return physics;
}
}

TEST(CableManagerBuild, CountsNamesAndTheirErrors)
{
    const std::string standard = PatchArea::Standard();
    const std::string noLoading =
        PatchArea::Document("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"", PatchArea::Params(false) + PatchArea::Jacks());
    struct Case
    {
        const char* what;
        std::string document;
        std::string error; // empty: builds
    };
    const Case cases[] = {
        {"standard", standard, ""},
        {"no preset-loading parameter", noLoading, ""},
        {"extra parameter not titled PresetLoading", Replace(standard, "title=\"PresetLoading\"", "title=\"Loading\""),
         "Cable Manager - If you define an additional parameter, it must be at the end, be PresetLoading param and "
         "have the title PresetLoading"},
        {"one parameter short", Replace(noLoading, "<multiple_params param=\"3\"/>", ""),
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {"two parameters too many", Replace(standard, "<multiple_params param=\"1\"/>",
                                            "<multiple_params param=\"1\"/><multiple_params param=\"5\"/>"
                                            "<multiple_params param=\"6\"/>"),
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {"fewer outputs than values", Replace(standard, "nb-outputs=\"4\"", "nb-outputs=\"3\""),
         "Cable Manager - The number of cable outputs (3) does not match the number of values (4) of parameter Dest 1"},
        {"nb-inputs missing", Replace(standard, "nb-inputs=\"3\" ", ""), "Attribute (nb-inputs) required not defined"},
        {"none-index missing", Replace(standard, " none-index=\"0\">", ">"), "Attribute (none-index) required not defined"},
        {"input jack missing", Replace(standard, PatchArea::Input(3), ""), "Cable Manager - Cable input not found: Patch In 3"},
        {"input jack on a parameter of no input", Replace(standard, "param=\"3\" x=", "param=\"7\" x="),
         "Cable Manager - Param id for cable input: Patch In 3 not found in the cable manager param list"},
        {"output jack missing", Replace(standard, PatchArea::Output(4, "Velocity", "0xFF4060E0"), ""),
         "Cable Manager - Cable output not found: Patch Out 4"},
        {"output target not a value name", Replace(standard, "out-target=\"Velocity\"", "out-target=\"Pitch\""),
         "Cable Manager - Target : Pitch, for cable ouput: Patch Out 4 not found in the cable manager out target list"},
        {"input submenu longer than the values", Replace(standard, "display-order=\"0_1\"", "display-order=\"0_1_2_0_1\""),
         "display-order 0_1_2_0_1 attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {"input submenu token beyond the inputs", Replace(standard, "display-order=\"0_1\"", "display-order=\"0_3\""),
         "display-order 0_3 attribute on component Patch out of order for indexParam 3"},
        {"output submenu longer than the inputs", Replace(standard, "display-order=\"3\"", "display-order=\"0_1_2_3\""),
         "display-order 0_1_2_3 attribute on component Patch not well formed (idxVstX_idxVstY_...)"},
        {"output submenu token beyond the values", Replace(standard, "display-order=\"3\"", "display-order=\"4\""),
         "display-order 4 attribute on component Patch out of order for indexParam 4"},
        {"finger_active not 0 or 1", PatchArea::Standard(" finger_active=\"yes\""),
         "Invalid argument for attribute finger_active in node cablemanager: required 0 or 1 instead of : yes"},
    };
    for (const Case& c : cases)
    {
        PatchArea area;
        CableManager* manager = area.Build(c.document);
        if (c.error.empty())
            EXPECT_NE(manager, nullptr) << c.what << ": " << area.builder.GetErrorText();
        else
        {
            EXPECT_EQ(manager, nullptr) << c.what;
            EXPECT_EQ(AfterDocumentName(area.builder.GetErrorText()), c.error) << c.what;
        }
    }
}

// The loading flag is the trailing parameter when declared, else none: the first connection
// parameter never stands in for it.
TEST(CableManagerBuild, ParametersPhysicsAndSubMenus)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard(" gravity=\"300.5kg\" finger_active=\"0\" mass=\"0.02\""));
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    EXPECT_EQ(manager->GetParamIds(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(manager->GetPresetLoadingParamId(), 9);
    EXPECT_DOUBLE_EQ(manager->GetPhysics().gravity, 300.5);
    EXPECT_DOUBLE_EQ(manager->GetPhysics().mass, 0.02);
    EXPECT_FALSE(manager->GetPhysics().fingerActive);
    EXPECT_DOUBLE_EQ(manager->GetPhysics().fingerStrength, 50.0);
    ASSERT_EQ(manager->GetOutputSubMenus().size(), 2u);
    // "1__2": a run of separators is one.
    ASSERT_EQ(manager->GetOutputSubMenus()[0].mItems.size(), 2u);
    EXPECT_EQ(manager->GetOutputSubMenus()[0].mItems[0].mIndex, 1u);
    EXPECT_EQ(manager->GetOutputSubMenus()[0].mItems[1].mIndex, 2u);

    PatchArea plain;
    manager = plain.Build(PatchArea::Document("nb-inputs=\"3\" nb-outputs=\"4\" none-index=\"0\"",
                                              PatchArea::Params(false) + PatchArea::Jacks()));
    ASSERT_NE(manager, nullptr) << plain.builder.GetErrorText();
    EXPECT_EQ(manager->GetPresetLoadingParamId(), -1);
    EXPECT_TRUE(manager->GetInputSubMenus().empty());
}

// A connection shows its cable at once between the two jack centres in the output's colour;
// an index at or below none-index shows none.
TEST(CableManager, CablesFollowTheirParameters)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard());
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    Cable* cable = manager->GetCable(0);
    ASSERT_NE(cable, nullptr);
    EXPECT_FALSE(cable->GetStyle().isVisible());
    EXPECT_EQ(cable->GetStyle().GetThickness(), 20);
    EXPECT_FALSE(area.Jack("In 1")->HasBorder());

    manager->SetParamNormalizedValue(1, PatchArea::Value(2), true);
    ASSERT_TRUE(cable->GetStyle().isVisible());
    const std::vector<CablePoint>& points = cable->GetPoints();
    EXPECT_DOUBLE_EQ(points.front().mX, 50.0);
    EXPECT_DOUBLE_EQ(points.front().mY, PatchArea::kInputY + 10.0);
    EXPECT_DOUBLE_EQ(points.back().mX, 250.0);
    EXPECT_DOUBLE_EQ(points.back().mY, PatchArea::kOutputY + 10.0);
    EXPECT_DOUBLE_EQ(points[20].mX, 50.0 + 200.0 * 20.0 / 39.0);
    const juce::Colour core = cable->GetStyle().GetShades()[255];
    EXPECT_GT(core.getGreen(), core.getRed());
    EXPECT_EQ(core.getAlpha(), 255);
    // The style moved over its points.
    EXPECT_EQ(cable->GetStyle().getBounds(), juce::Rectangle<int>(40, 30, 220, 230));

    manager->SetParamNormalizedValue(1, PatchArea::Value(1), true);
    EXPECT_TRUE(cable->GetStyle().isVisible());
    EXPECT_GT(cable->GetStyle().GetShades()[255].getRed(), cable->GetStyle().GetShades()[255].getGreen());
    manager->SetParamNormalizedValue(1, PatchArea::Value(0), true);
    EXPECT_FALSE(cable->GetStyle().isVisible());
    // A hidden output shows no cable into it.
    area.Jack("Out 2")->setVisible(false);
    manager->SetParamNormalizedValue(1, PatchArea::Value(1), true);
    EXPECT_FALSE(cable->GetStyle().isVisible());
}

// A jack deleted while the manager lives is forgotten: its cables no longer show, its menu
// and drags find no jack.
TEST(CableManager, DeletedJackLeavesItsSlotEmpty)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard());
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    manager->SetParamNormalizedValue(1, PatchArea::Value(2), true);
    ASSERT_TRUE(manager->GetCable(0)->GetStyle().isVisible());
    manager->RemoveSmartChild(area.Jack("Out 3"));
    manager->SetParamNormalizedValue(1, PatchArea::Value(1), true);
    manager->SetParamNormalizedValue(1, PatchArea::Value(2), true);
    EXPECT_FALSE(manager->GetCable(0)->GetStyle().isVisible());
    manager->RemoveSmartChild(area.Jack("In 1"));
    manager->LayoutChildren();
    EXPECT_TRUE(Describe(manager->BuildInputMenu(0)).empty());
}

TEST(CableManager, ValueIndexReadAndWrite)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard());
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    const struct
    {
        float value;
        int index;
    } reads[] = {{0.0f, 0}, {0.2499f, 0}, {0.25f, 1}, {1.0f / 3.0f, 1}, {2.0f / 3.0f, 2}, {0.9f, 3}, {1.0f, 3}, {1.5f, 3}, {-0.5f, 0}};
    for (const auto& r : reads)
    {
        area.generator.mParams[2].mValue = r.value;
        EXPECT_EQ(manager->GetValueIndex(1), r.index) << r.value;
    }
    area.generator.Take();
    for (const int v : {0, 3, -1, 4})
        manager->WriteValueIndex(1, v);
    // -1 and 4 are no values of the parameter: nothing outside [0, 1] reaches it.
    EXPECT_EQ(area.generator.Take(), (std::vector<std::string>{"set 2 0 1", "set 2 1 1"}));
}

// The menus as the right-click shows them, after each of the four enable slots, and what their
// choices write.
TEST(CableMenus, ItemsTicksAndEnableSlots)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard());
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    manager->SetParamNormalizedValue(2, PatchArea::Value(2), true);

    EXPECT_EQ(Describe(manager->BuildInputMenu(1)),
              (std::vector<std::string>{"header Dest 2", "sub Modulators [ticked]: (11 LFO) (12 Env [ticked])",
                                        "sub Keys: (13 Velocity)", "---", "2 Remove Connection"}));
    // At the manager's none-index an input with a bypass offers it.
    EXPECT_EQ(Describe(manager->BuildInputMenu(0)),
              (std::vector<std::string>{"header Dest 1", "sub Modulators: (11 LFO) (12 Env)", "sub Keys: (13 Velocity)",
                                        "---"}));
    manager->SetParamNormalizedValue(2, PatchArea::Value(0), true);
    EXPECT_EQ(Describe(manager->BuildInputMenu(1)).back(), "1 Bypass Default Connection");
    manager->SetParamNormalizedValue(2, PatchArea::Value(2), true);

    EXPECT_EQ(Describe(manager->BuildOutputMenu(2)),
              (std::vector<std::string>{"header Env", "sub Voices: (10 Dest 1) (11 Dest 2)", "sub Global: (12 Dest 3)",
                                        "---", "2 Remove Connections"}));
    EXPECT_EQ(Describe(manager->BuildOutputMenu(1)),
              (std::vector<std::string>{"header LFO", "sub Voices: (10 Dest 1) (11 Dest 2)", "sub Global: (12 Dest 3)"}));

    CallSlot(*manager, "SetOutputMenuItemEnabled", 2, 0);  // third output item overall: Velocity
    CallSlot(*manager, "SetOutputSubMenuEnabled", 0, 0);
    CallSlot(*manager, "SetOutputSubMenuEnabled", 2, 0);   // no third submenu: ignored
    CallSlot(*manager, "SetOutputMenuItemEnabled", -1, 0); // ignored
    EXPECT_EQ(Describe(manager->BuildInputMenu(1)),
              (std::vector<std::string>{"header Dest 2", "sub Modulators [off] [ticked]: (11 LFO) (12 Env [ticked])",
                                        "sub Keys: (13 Velocity [off])", "---", "2 Remove Connection"}));
    CallSlot(*manager, "SetInputMenuItemEnabled", 1, 0);
    CallSlot(*manager, "SetInputSubMenuEnabled", 1, 0);
    CallSlot(*manager, "SetInputSubMenuEnabled", 2, 0);
    CallSlot(*manager, "SetInputMenuItemEnabled", 3, 0);
    EXPECT_EQ(Describe(manager->BuildOutputMenu(2)),
              (std::vector<std::string>{"header Env", "sub Voices: (10 Dest 1) (11 Dest 2 [off])",
                                        "sub Global [off]: (12 Dest 3)", "---", "2 Remove Connections"}));
    CallSlot(*manager, "SetInputMenuItemEnabled", 1, 1);
    EXPECT_EQ(Describe(manager->BuildOutputMenu(2))[1], "sub Voices: (10 Dest 1) (11 Dest 2)");

    area.generator.Take();
    manager->ApplyInputMenuResult(0, 13);  // Dest 1 to Velocity
    manager->ApplyOutputMenuResult(2, 12); // Dest 3 to Env
    manager->ApplyOutputMenuResult(2, 2);  // Env's two cables out
    manager->ApplyInputMenuResult(1, 1);   // bypass: index 3
    manager->ApplyInputMenuResult(1, 2);   // its own none-index 0
    manager->ApplyInputMenuResult(1, 0);   // dismissed
    EXPECT_EQ(area.generator.Take(),
              (std::vector<std::string>{"set 1 1 1", "set 3 0.666667 1", "set 2 0 1", "set 3 0 1", "set 2 1 1",
                                        "set 2 0 1"}));
}

// An input whose none-index is no value of its parameter (the default -1) offers no removal:
// it would write a value outside the parameter's range.
TEST(CableMenus, RemovalNeedsAValidNoneIndex)
{
    PatchArea area;
    const std::string document =
        Replace(PatchArea::Standard(), PatchArea::Input(3), Replace(PatchArea::Input(3), " none-index=\"0\"", ""));
    CableManager* manager = area.Build(document);
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    manager->SetParamNormalizedValue(3, PatchArea::Value(1), true);
    EXPECT_EQ(Describe(manager->BuildInputMenu(2)).back(), "---");
    area.generator.Take();
    manager->ApplyInputMenuResult(2, 2);
    EXPECT_TRUE(area.generator.Take().empty());
}

// The stackable jacks are found and drawn as plain jacks; they count their cables and paint
// their ring only when shown.
TEST(StackableCableJacks, CountsAndRing)
{
    PatchArea area;
    std::string document = Replace(PatchArea::Standard(), PatchArea::Output(4, "Velocity", "0xFF4060E0"),
                                   Replace(PatchArea::Output(4, "Velocity", "0xFF4060E0", "stackable_cableoutput"),
                                           "/>", " stack-max=\"1+2\"/>"));
    document = Replace(document, "<cableinput title=\"Patch In 1\" param=\"1\"",
                       "<stackable_cableinput title=\"Patch In 1\" param=\"1\"");
    CableManager* manager = area.Build(document);
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    auto* output = dynamic_cast<StackableCableOutput*>(area.Jack("Out 4"));
    auto* input = dynamic_cast<StackableCableInput*>(area.Jack("In 1"));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(input, nullptr);
    manager->SetParamNormalizedValue(1, PatchArea::Value(3), true);
    EXPECT_TRUE(manager->GetCable(0)->GetStyle().isVisible());

    EXPECT_EQ(output->GetStackMax(), 3);
    std::vector<int> positions;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(output->CanConnect());
        positions.push_back(output->Connect());
    }
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(output->CanConnect());
    EXPECT_EQ(output->GetConnectionCount(), 3);
    output->Disconnect();
    EXPECT_TRUE(output->CanConnect());
    for (int i = 0; i < 4; ++i)
        output->Disconnect();
    // One disconnect too many leaves the count at 0, not wrapped round.
    EXPECT_EQ(output->GetConnectionCount(), 0);
    EXPECT_TRUE(output->CanConnect());

    EXPECT_TRUE(input->CanConnect());
    EXPECT_EQ(input->Connect(), 0);
    EXPECT_FALSE(input->CanConnect());
    EXPECT_EQ(input->GetConnectionCount(), 1);
    input->Disconnect();
    EXPECT_EQ(input->GetConnectionCount(), 0);

    // Not shown: nothing at all, not even the jack's fill.
    const auto paint = [](SmartComponent& jack) {
        jack.setSize(30, 30);
        juce::Image image(juce::Image::ARGB, 30, 30, true);
        juce::Graphics g(image);
        jack.PaintBackground(g);
        return image;
    };
    juce::Image hidden = paint(*input);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(hidden.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    // Shown: a ring of diameter 20 around (15, 15), red on inputs, green on outputs, paler
    // when highlighted.
    input->SetShown(true);
    output->SetShown(true);
    const juce::Colour red = paint(*input).getPixelAt(15, 5);
    const juce::Colour green = paint(*output).getPixelAt(15, 5);
    EXPECT_EQ(paint(*input).getPixelAt(15, 15).getAlpha(), 0);
    EXPECT_GT(red.getAlpha(), 100);
    EXPECT_GT(red.getRed(), 200);
    EXPECT_LT(red.getGreen(), 40);
    EXPECT_GT(green.getGreen(), 200);
    EXPECT_LT(green.getRed(), 100);
    input->SetHighlighted(true);
    const juce::Colour pale = paint(*input).getPixelAt(15, 5);
    EXPECT_GT(pale.getGreen(), 60);
    EXPECT_GT(pale.getAlpha(), red.getAlpha());
}

TEST(CablePhysicsSteps, StepsPerCall)
{
    CablePhysics physics;
    Cable cable("c", 0, 0, 100, 0, &physics);
    const struct
    {
        int64_t at;
        int steps;
    } calls[] = {{10000, 100}, {10005, 1}, {10030, 2}, {10055, 2}, {10060, 1}, {13060, 100}, {13060, 1}, {13159, 9}};
    for (const auto& c : calls)
        EXPECT_EQ(cable.Simulate(c.at), c.steps) << c.at;
}

TEST(CablePhysicsSteps, LaidStraightThenSagsWithEndsFixed)
{
    CablePhysics physics;
    Cable cable("c", 10, 50, 300, 80, &physics);
    const std::vector<CablePoint>& points = cable.GetPoints();
    ASSERT_EQ(points.size(), 40u);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(points[i].mX, 10.0 + 290.0 * static_cast<double>(i) / 39.0);
        EXPECT_DOUBLE_EQ(points[i].mY, 50.0 + 30.0 * static_cast<double>(i) / 39.0);
        EXPECT_EQ(points[i].mMovable, i != 0 && i != 39);
    }
    for (int64_t t = 1000; t <= 4000; t += 25)
        cable.Simulate(t);
    EXPECT_DOUBLE_EQ(points.front().mX, 10.0);
    EXPECT_DOUBLE_EQ(points.front().mY, 50.0);
    EXPECT_DOUBLE_EQ(points.back().mX, 300.0);
    EXPECT_DOUBLE_EQ(points.back().mY, 80.0);
    // The middle hangs well below the line and the chain is symmetric about it.
    EXPECT_GT(points[20].mY, 65.0 + 20.0);
    double lowest = 0.0;
    for (const CablePoint& p : points)
        lowest = std::max(lowest, p.mY);
    EXPECT_GT(lowest, points.back().mY);
}

TEST(CablePhysicsSteps, FingerPushesTheCableAway)
{
    CablePhysics free;
    free.fingerActive = false;
    CablePhysics pushed;
    pushed.fingerX = 150.0;
    pushed.fingerY = 120.0;
    Cable reference("a", 0, 100, 300, 100, &free);
    Cable cable("b", 0, 100, 300, 100, &pushed);
    for (int64_t t = 1000; t <= 3000; t += 25)
    {
        reference.Simulate(t);
        cable.Simulate(t);
    }
    // Hanging down to about the finger, the middle is held above it.
    ASSERT_GT(reference.GetPoints()[19].mY, 121.0);
    EXPECT_LT(cable.GetPoints()[19].mY, reference.GetPoints()[19].mY - 5.0);
    EXPECT_LT(cable.GetPoints()[19].mY, 120.0);
}

// With the finger off, a pointer that stays near the middle for more than 300 ms fades the
// cable by 0.1 per call down to 0.2; away, it comes back by 0.1 up to 0.8. Near an end, or
// while a button is held, is not hovering.
TEST(CablePhysicsSteps, HoverFade)
{
    CablePhysics physics = StillAir();
    physics.fingerY = 100;
    Cable cable("c", 0, 100, 390, 100, &physics);
    const struct
    {
        int64_t at;
        double fingerX;
        bool down;
        float alpha;
    } calls[] = {
        {1000, -200, false, 0.8f}, {1100, 200, false, 0.8f}, {1300, 200, false, 0.8f}, {1301, 200, false, 0.7f},
        {1326, 200, false, 0.6f}, {1351, 200, false, 0.5f}, {1376, 195, false, 0.4f}, {1401, 195, false, 0.3f},
        {1426, 195, false, 0.2f}, {1451, 195, false, 0.2f}, {1476, 195, true, 0.2f},  {1501, 10, false, 0.3f},
        {1526, 380, false, 0.4f}, {1551, 500, false, 0.5f}, {1576, 500, false, 0.6f}, {1601, 500, false, 0.7f},
        {1626, 500, false, 0.8f}, {1651, 500, false, 0.8f}, {1676, 195, false, 0.8f},
    };
    for (const auto& c : calls)
    {
        physics.fingerX = c.fingerX;
        cable.SetPointerDown(c.down);
        cable.Simulate(c.at);
        EXPECT_NEAR(cable.GetStyle().getAlpha(), c.alpha, 0.02f) << c.at;
    }
    // The finger pushing instead: no fade at all.
    CablePhysics pushing;
    Cable other("d", 0, 100, 390, 100, &pushing);
    pushing.fingerX = 195;
    pushing.fingerY = 100;
    for (int64_t t = 1000; t < 2000; t += 25)
        other.Simulate(t);
    EXPECT_FLOAT_EQ(other.GetStyle().getAlpha(), 1.0f);
}

// The drawn path changes only when the summed integer roots of the rounded moves exceed 10.
TEST(CablePhysicsSteps, RedrawOnlyPastTheMovementThreshold)
{
    CablePhysics physics = StillAir();
    Cable cable("c", 20, 20, 200, 20, &physics);
    ASSERT_TRUE(cable.RepaintIfMoved());
    const juce::Rectangle<int> drawn = cable.GetStyle().getBounds();
    EXPECT_EQ(drawn, juce::Rectangle<int>(10, 10, 200, 20));
    EXPECT_FALSE(cable.RepaintIfMoved());

    std::vector<CablePoint>& points = cable.GetPoints();
    points[10].mX += 100.4; // root of 100: 10, not beyond
    EXPECT_FALSE(cable.RepaintIfMoved());
    points[10].mX += 2.0; // 102: still 10
    EXPECT_FALSE(cable.RepaintIfMoved());
    points[12].mY += 1.0; // one more
    EXPECT_TRUE(cable.RepaintIfMoved());
    EXPECT_EQ(cable.GetStyle().GetDrawnPositions()[10], juce::Point<int>(static_cast<int>(points[10].mX + 0.5), 20));
    EXPECT_EQ(cable.GetStyle().GetDrawnPositions()[12].y, 21);
    EXPECT_FALSE(cable.RepaintIfMoved());
}

TEST(CableStyleLayers, WidthsShadesAndAlpha)
{
    CableStyle style("s");
    style.SetColour(juce::Colour(0xFF3070C0u));
    const struct
    {
        int thickness;
        std::vector<float> widths;
        std::vector<int> shades;
    } cases[] = {
        {0, {}, {}},
        {1, {0.6667f}, {0}},
        {2, {1.3333f}, {255}},
        {3, {2.0f, 1.0f}, {0, 255}},
        {5, {3.3333f, 2.3333f, 1.3333f}, {0, 170, 255}},
        {8, {5.3333f, 4.3333f, 3.3333f, 2.3333f}, {0, 85, 170, 255}},
    };
    for (const auto& c : cases)
    {
        style.SetWidth(c.thickness);
        const std::vector<CableStyle::Layer> layers = style.GetLayers();
        ASSERT_EQ(layers.size(), c.widths.size()) << c.thickness;
        for (std::size_t i = 0; i < layers.size(); ++i)
        {
            EXPECT_NEAR(layers[i].mWidth, c.widths[i], 1e-3f) << c.thickness << " " << i;
            EXPECT_EQ(layers[i].mShade, c.shades[i]) << c.thickness << " " << i;
            const juce::Colour shade = style.GetShades()[static_cast<std::size_t>(c.shades[i])];
            EXPECT_EQ(layers[i].mColour.getARGB(), (i == 0 ? shade.withAlpha(static_cast<juce::uint8>(128)) : shade).getARGB());
        }
    }
    // From a dark edge to a light, less saturated core, all with the base alpha.
    const auto& shades = style.GetShades();
    EXPECT_LT(shades[0].getBrightness(), 0.5f);
    EXPECT_GT(shades[255].getBrightness(), 0.95f);
    EXPECT_LT(shades[255].getSaturation(), shades[0].getSaturation());
    for (std::size_t i = 1; i < shades.size(); ++i)
        EXPECT_GE(shades[i].getBlue(), shades[i - 1].getBlue()) << i;
    style.SetColour(juce::Colour(0x80FF0000u));
    EXPECT_EQ(style.GetShades()[7].getAlpha(), 0x80);
    CableStyle fresh("f");
    EXPECT_EQ(fresh.GetShades()[200].getARGB(), 0u);
    EXPECT_EQ(fresh.GetThickness(), 5);
    EXPECT_FALSE(fresh.isVisible());
}

// A patched area after two seconds of hanging: two cables stacked on one output, one faded
// under the pointer. The picture is left in the working folder as CablePatchArea.png.
TEST(CableManager, PatchedAreaSnapshot)
{
    PatchArea area;
    CableManager* manager = area.Build(PatchArea::Standard(" finger_active=\"0\""));
    ASSERT_NE(manager, nullptr) << area.builder.GetErrorText();
    manager->SetParamNormalizedValue(1, PatchArea::Value(2), true);
    manager->SetParamNormalizedValue(2, PatchArea::Value(2), true);
    manager->SetParamNormalizedValue(3, PatchArea::Value(3), true);
    for (const int k : {0, 1, 2})
        manager->GetCable(k)->GetStyle().SetWidth(6);
    // The pointer rests on the middle of the third cable, clear of both its ends.
    const std::vector<CablePoint>& hovered = manager->GetCable(2)->GetPoints();
    for (int64_t t = 1000; t <= 3000; t += 25)
    {
        manager->GetPhysics().fingerX = hovered[20].mX;
        manager->GetPhysics().fingerY = hovered[20].mY;
        for (const int k : {0, 1, 2})
        {
            manager->GetCable(k)->Simulate(t);
            manager->GetCable(k)->RepaintIfMoved();
        }
    }
    EXPECT_NEAR(manager->GetCable(2)->GetStyle().getAlpha(), 0.2f, 0.02f);
    EXPECT_NEAR(manager->GetCable(0)->GetStyle().getAlpha(), 0.8f, 0.02f);

    const juce::Image image = area.root.createComponentSnapshot(area.root.getLocalBounds(), true, 1.0f);
    juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile("CablePatchArea.png");
    out.deleteFile();
    {
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    const juce::Colour background(0xFF181C24u);
    // The first cable hangs below the straight line from In 1 (50, 250) to Out 3 (250, 40),
    // green at its core where it is drawn.
    const CablePoint& middle = manager->GetCable(0)->GetPoints()[20];
    EXPECT_GT(middle.mY, 145.0 + 20.0);
    const juce::Colour drawn = image.getPixelAt(static_cast<int>(middle.mX + 0.5), static_cast<int>(middle.mY + 0.5));
    EXPECT_GT(drawn.getGreen(), drawn.getRed() + 40);
    EXPECT_GT(drawn.getGreen(), background.getGreen() + 60);
    // On the straight line between its jacks there is only background.
    EXPECT_EQ(image.getPixelAt(150, 145).getARGB(), background.getARGB());
    // The faded blue cable lets most of the background through.
    const CablePoint& faded = hovered[10];
    const juce::Colour seen = image.getPixelAt(static_cast<int>(faded.mX + 0.5), static_cast<int>(faded.mY + 0.5));
    EXPECT_GT(seen.getBlue(), background.getBlue());
    EXPECT_LT(seen.getBlue(), 150);
}
