// The modulation curve: value-pixel mapping, handle hits, refusal of short parameter lists,
// and presses and drags as X events in a window of a private server
// (ModulationCurveWindowOwnX runs these).
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ModulationCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
// Start 0.2, middle (0.5, 0.8), end 0.6 on parameters 1..4; 220 x 200 pixels.
struct CurveFixture
{
    // The values are set before the curve is made, so its handles start at them without an update
    // call.
    CurveFixture()
    {
        generator.mParams[1].mValue = 0.2f;
        generator.mParams[2].mValue = 0.5f;
        generator.mParams[3].mValue = 0.8f;
        generator.mParams[4].mValue = 0.6f;
        ModulationCurve::Colours colours;
        colours.mLine = juce::Colour(0xFFFFC040u);
        colours.mArrow = juce::Colour(0xFF808080u);
        colours.mBackground = juce::Colour(0xFF202428u);
        // The order of the ids gives their roles: start y, middle x, middle y, end y. The start
        // and end handles have no parameter for x, so they move only vertically.
        curve = std::make_unique<ModulationCurve>("modcurve", colours, &generator, std::vector<int32_t>{1, 2, 3, 4});
        curve->setBounds(10, 10, 220, 200);
        // Drops whatever construction recorded, so each test begins with an empty log.
        generator.Take();
    }
    // Empties the whole log but returns only begin, set and end calls, so presses and other
    // notices do not disturb exact comparisons.
    std::vector<std::string> Edits()
    {
        std::vector<std::string> edits;
        for (const std::string& call : generator.Take())
            if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0 || call.rfind("set", 0) == 0)
                edits.push_back(call);
        return edits;
    }
    // Declared before the curve, which holds a pointer to it, so it is destroyed after the curve.
    FakeGenerator generator;
    std::unique_ptr<ModulationCurve> curve;
};

// Adds nothing to the slider window; it gives these tests a suite name of their own to be run by.
class ModulationCurveWindow : public SliderWindow
{
};
}

TEST(ModulationCurveModel, MappingAndHits)
{
    CurveFixture f;
    // (x - -0.055) * 219 / 1.1 + 0.5 and (1.1 - y) * 199 / 1.2 + 0.5, truncated.
    EXPECT_EQ(f.curve->ValueToPixel(0.0f, 0.2f), juce::Point<int>(11, 149));
    EXPECT_EQ(f.curve->ValueToPixel(1.0f, 1.0f), juce::Point<int>(210, 17));
    // The way back divides by the full size: 110 * 1.1 / 220 - 0.055 = 0.495 and 1.1 - 100 * 1.2 /
    // 200 = 0.5. One pixel is thus worth 0.005 in x and 0.006 in y.
    const juce::Point<float> v = f.curve->PixelToValue({110.0f, 100.0f});
    EXPECT_NEAR(v.x, 0.495f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    struct Case
    {
        float x, y;
        int handle;
    };
    // The hit radius is in value units, somewhere from 0.14 to 0.142, as the last two rows show;
    // -1 means no handle.
    const Case cases[] = {{0.0f, 0.2f, 1}, {0.05f, 0.25f, 1}, {0.5f, 0.8f, 2}, {1.0f, 0.6f, 3},
                          {0.5f, 0.3f, -1}, {0.0f, 0.2f + 0.142f, -1}, {0.0f, 0.2f + 0.14f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(f.curve->HitTest(c.x, c.y), c.handle) << c.x << " " << c.y;
    // Changes from elsewhere move every handle.
    f.generator.mParams[2].mValue = 0.1f;
    f.generator.mParams[4].mValue = 0.9f;
    // Only parameter 4 is named, but the middle x from parameter 2 must follow too, so one call
    // reads the values again.
    f.curve->UpdateViewFromModel(4);
    EXPECT_FLOAT_EQ(f.curve->mMiddleX, 0.1f);
    EXPECT_FLOAT_EQ(f.curve->mEndY, 0.9f);
}

TEST(ModulationCurveModel, FactoryRefusesFewerThanFourParameters)
{
    FakeGenerator generator;
    FakeBuilder builder(generator);
    const std::string elementName = "modulation-curve";
    const std::string name = "modcurve";
    bool children = false;
    XMLDocument three("<modulation-curve line-color=\"0xFFFFFFFF\"><multiple_params param=\"1\"/>"
                      "<multiple_params param=\"2\"/><multiple_params param=\"3\"/></modulation-curve>");
    // Create is called directly with a hand-made request, so no whole document has to be built.
    const WidgetRequest request{three.GetRootNode(), elementName, name, builder.mContext, builder, children};
    EXPECT_EQ(MessageOf([&] { ModulationCurve::Create(request); }), "Modulation curve modcurve needs 4 parameters, 3 given");
    XMLDocument four("<modulation-curve line-color=\"0xFFFFFFFF\"><multiple_params param=\"1\"/>"
                     "<multiple_params param=\"2\"/><multiple_params param=\"3\"/><multiple_params param=\"4\"/>"
                     "</modulation-curve>");
    const WidgetRequest good{four.GetRootNode(), elementName, name, builder.mContext, builder, children};
    const std::unique_ptr<SmartComponent> made = ModulationCurve::Create(good);
    auto* curve = dynamic_cast<ModulationCurve*>(made.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->mLineColour.getARGB(), 0xFFFFFFFFu);
    // The document gives no arrow colour, and the default is fully transparent black.
    EXPECT_EQ(curve->mArrowColour.getARGB(), 0x00000000u);
    EXPECT_EQ(curve->mParamIds, (std::array<int32_t, 4>{1, 2, 3, 4}));
}

TEST_F(ModulationCurveWindow, DragsWriteTheirHandlesInOneGesture)
{
    CurveFixture f;
    mWindow.addAndMakeVisible(*f.curve);
    // Lets the window handle its pending events before the pointer acts on it.
    Pump(50);
    f.generator.Take();

    // The start handle up by 30 pixels: 0.18 of value; x stays 0.
    mPointer.Drag(f.curve->localPointToGlobal(juce::Point<int>(11, 149)), 40, -30);
    const std::vector<std::string> start = f.Edits();
    ASSERT_GE(start.size(), 3u);
    EXPECT_EQ(start.front(), "begin 1");
    EXPECT_EQ(start.back(), "end 1");
    // How many motion events arrive can vary, so the count is not fixed: everything between begin
    // and end must be a write of parameter 1.
    EXPECT_EQ(std::count_if(start.begin(), start.end(), [](const std::string& s) { return s.rfind("set 1", 0) == 0; }),
              static_cast<long>(start.size()) - 2);
    // Pixel row 149 reads back as 1.1 - 149 * 0.006 = 0.206, and 30 rows add 0.18. The tolerance
    // is less than two pixels.
    EXPECT_NEAR(f.curve->mStartY, 0.206f + 0.18f, 0.01f);
    EXPECT_FLOAT_EQ(f.curve->mMiddleX, 0.5f);

    // The middle handle moves freely, kept in 0..1 however far it goes.
    const juce::Point<int> middle = f.curve->ValueToPixel(0.5f, 0.8f);
    // From (110, 50) this ends at (220, -10), outside the curve. It would read (1.045, 1.16), so
    // both coordinates stop at 1.
    mPointer.Drag(f.curve->localPointToGlobal(middle), 110, -60);
    const std::vector<std::string> both = f.Edits();
    // Both parameters of the middle handle open their gestures, x first, before any value is
    // written.
    EXPECT_EQ(both[0], "begin 2");
    EXPECT_EQ(both[1], "begin 3");
    EXPECT_FLOAT_EQ(f.curve->mMiddleX, 1.0f);
    EXPECT_FLOAT_EQ(f.curve->mMiddleY, 1.0f);
    // The release lets go of the handle.
    EXPECT_EQ(f.curve->GetActiveHandle(), -1);

    // A press above the end handle, within the hit radius, writes a value clamped to 1 (the
    // middle handle back out of its way first).
    f.generator.mParams[2].mValue = 0.5f;
    f.generator.mParams[3].mValue = 0.5f;
    f.generator.mParams[4].mValue = 1.0f;
    f.curve->UpdateViewFromModel(4);
    f.generator.Take();
    // Row 4 reads 1.1 - 4 * 0.006 = 1.076, which is 0.076 above the handle and so within reach.
    mPointer.MoveTo(f.curve->localPointToGlobal(juce::Point<int>(210, 4)));
    mPointer.Button(true);
    // Checked while the button is still down: the press alone writes the value.
    EXPECT_FLOAT_EQ(f.generator.mParams[4].mValue, 1.0f);
    mPointer.Button(false);
    EXPECT_EQ(f.Edits(), (std::vector<std::string>{"begin 4", "set 4 1 0", "end 4"}));
    // And below the start handle at 0, left of the square: clamped to 0 in both directions.
    f.generator.mParams[1].mValue = 0.0f;
    f.curve->UpdateViewFromModel(1);
    f.generator.Take();
    const juce::Point<int> bottom = f.curve->ValueToPixel(0.0f, 0.0f);
    // The handle is at (11, 182), so the click at (8, 194) reads about (-0.015, -0.064). It is
    // near enough to hit, and 0 is written although the value is already 0.
    mPointer.Click(f.curve->localPointToGlobal(bottom.translated(-3, 12)));
    EXPECT_EQ(f.Edits(), (std::vector<std::string>{"begin 1", "set 1 0 0", "end 1"}));
    EXPECT_FLOAT_EQ(f.generator.mParams[1].mValue, 0.0f);

    // A press far from every handle writes nothing.
    mPointer.Click(f.curve->localPointToGlobal(juce::Point<int>(110, 150)));
    EXPECT_TRUE(f.Edits().empty());
    // The curve belongs to f, which ends with this body, while the window belongs to the fixture
    // and lives longer.
    mWindow.removeChildComponent(f.curve.get());
}

TEST(ModulationCurveSnapshot, ArrowsHandlesAndCurve)
{
    CurveFixture f;
    const juce::Image image = f.curve->createComponentSnapshot(f.curve->getLocalBounds(), true, 1.0f);
    // The middle of the curve: a quadratic from (11, 149) through (110, 50) to (210, 83) is at
    // t = 0.5: (110, 83).
    const juce::Colour atCurve = image.getPixelAt(110, 83);
    // The line's red is 255, the arrows' 128 and the background's 32, so a value above 200 picks
    // out the line even with smoothed edges.
    EXPECT_GT(atCurve.getRed(), 200);
    EXPECT_EQ(image.getPixelAt(150, 180).getARGB(), 0xFF202428u);
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const juce::File file((folder / "ModulationCurve.png").string());
    // A juce::FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // The picture is there to be looked at; no expectation depends on it.
    juce::PNGImageFormat().writeImageToStream(image, out);
}
