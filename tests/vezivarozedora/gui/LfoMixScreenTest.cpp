// The summed-waves LFO screen: its values over a period for each choice of waves, its
// parameters by title, and the curve it paints.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/LfoMixScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
constexpr unsigned kAll = LfoMixScreen::kSaw | LfoMixScreen::kSquare | LfoMixScreen::kTriangle;

// A screen 200 x 100 with Saw 1, Square 2, Triangle 3, all off, another parameter 4 bound too;
// without a colour of its own its curve is white.
struct MixFixture
{
    MixFixture()
    {
        for (int32_t id : {1, 2, 3})
            generator.mParams[id] = FakeParam(0.0f, 2, 0.0, LfoMixScreen::kRoleNames[static_cast<std::size_t>(id - 1)]);
        generator.mParams[4] = FakeParam(1.0f, 2, 0.0, "Other");
        screen = std::make_unique<LfoMixScreen>("Mix", &generator, std::vector<int32_t>{2, 1, 4, 3},
                                                std::vector<std::string>{"Square", "Saw", "Other", "Triangle"});
        screen->setBounds(0, 0, 200, 100);
    }
    void Set(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        screen->UpdateViewFromModel(id);
    }
    // The rows of the picture's column x where the curve is (brighter than its shade and line).
    std::vector<int> CurveRows(const juce::Image& image, int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getBrightness() > 0.75f)
                rows.push_back(y);
        return rows;
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        screen->PaintBackground(g);
        return image;
    }
    FakeGenerator generator;
    std::unique_ptr<LfoMixScreen> screen;
};
}

// The foreground colour is the curve's, once the children are loaded: it is not painted over
// the whole widget, which would hide the curve in a box of that colour.
TEST(LfoMixScreen, ItsForegroundColourIsTheCurvesOnly)
{
    MixFixture f;
    f.screen->SetForegroundColour(juce::Colour(0xFFFF0000u));
    f.screen->UpdateAfterChildrenLoading();
    EXPECT_EQ(f.screen->GetCurveColour(), juce::Colour(0xFFFF0000u));
    f.Set(2, 1.0f);
    const juce::Image image = f.Paint();
    // Far from the curve (the square's low level near the bottom, early on), the black stays.
    EXPECT_EQ(image.getPixelAt(40, 30), juce::Colour(0xFF000000u));
    const juce::Colour curve = image.getPixelAt(40, 88);
    EXPECT_GT(curve.getRed(), 200);
    EXPECT_LT(curve.getGreen(), 60);
}

// The values over one period, from the engine's own shapes: the saw rises 0 .. 1, the square is
// 0 then 1, the triangle runs -0.4 .. 0.4 .. -0.4; the waves on add up.
TEST(LfoMixScreen, ValuesAreTheSumOfTheWavesOn)
{
    struct Case
    {
        unsigned waves;
        float phase;
        float value;
    };
    using S = LfoMixScreen;
    const Case cases[] = {
        {S::kSaw, 0.0f, 0.0f},         {S::kSaw, 0.25f, 0.25f},      {S::kSaw, 0.9f, 0.9f},
        {S::kSquare, 0.1f, 0.0f},      {S::kSquare, 0.49f, 0.0f},    {S::kSquare, 0.5f, 1.0f},
        {S::kSquare, 0.99f, 1.0f},     {S::kTriangle, 0.0f, -0.4f},  {S::kTriangle, 0.25f, 0.0f},
        {S::kTriangle, 0.5f, 0.4f},    {S::kTriangle, 0.75f, 0.0f},  {S::kTriangle, 1.0f, -0.4f},
        {kAll, 0.25f, 0.25f},          {kAll, 0.5f, 1.9f},           {kAll, 0.75f, 1.75f},
        {S::kSaw | S::kTriangle, 0.5f, 0.9f}, {0, 0.3f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("waves " + std::to_string(c.waves) + " at " + std::to_string(c.phase));
        EXPECT_NEAR(LfoMixScreen::ValueAt(c.phase, c.waves), c.value, 1e-5f);
    }
    EXPECT_EQ(LfoMixScreen::RangeOf(kAll).first, -0.4f);
    EXPECT_NEAR(LfoMixScreen::RangeOf(kAll).second, 1.9f, 1e-5f); // half way: 0.5 + 1 + 0.4
    // Out-of-range phases are held at the ends.
    EXPECT_EQ(LfoMixScreen::ValueAt(-1.0f, S::kSaw), 0.0f);
    EXPECT_EQ(LfoMixScreen::ValueAt(3.0f, S::kSaw), 1.0f);
}

// Each titled parameter switches its wave on above half way, another bound parameter changes
// nothing, and the painted curve follows: a square sits low in the first half and high in the
// second; with nothing on it is flat.
TEST(LfoMixScreen, ParametersSwitchTheWavesAndThePictureFollows)
{
    MixFixture f;
    EXPECT_EQ(f.screen->GetWaves(), 0u);
    f.Set(4, 1.0f);
    EXPECT_EQ(f.screen->GetWaves(), 0u);
    f.Set(2, 1.0f);
    EXPECT_EQ(f.screen->GetWaves(), LfoMixScreen::kSquare);
    f.Set(1, 1.0f);
    f.Set(3, 1.0f);
    EXPECT_EQ(f.screen->GetWaves(), kAll);
    f.Set(1, 0.0f);
    f.Set(3, 0.4f);
    EXPECT_EQ(f.screen->GetWaves(), LfoMixScreen::kSquare);

    const juce::Image square = f.Paint();
    const std::vector<int> early = f.CurveRows(square, 40);
    const std::vector<int> late = f.CurveRows(square, 160);
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(late.empty());
    // The square's two levels fill the band between the 12 % margins: low near the bottom,
    // high near the top.
    EXPECT_NEAR(early.front(), 88, 2);
    EXPECT_NEAR(late.front(), 12, 2);
    EXPECT_NEAR(f.screen->CurveY(40), 88.0f, 0.01f);

    // A saw alone rises across the period.
    f.Set(2, 0.0f);
    f.Set(1, 1.0f);
    EXPECT_GT(f.screen->CurveY(20), f.screen->CurveY(100));
    EXPECT_GT(f.screen->CurveY(100), f.screen->CurveY(180));

    // Nothing on: one flat line across the middle.
    f.Set(1, 0.0f);
    const juce::Image flat = f.Paint();
    for (const int x : {10, 100, 190})
    {
        const std::vector<int> rows = f.CurveRows(flat, x);
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_NEAR(rows.front(), 50, 2) << x;
    }
}

// The element "lfomixscreen" is made by the widget factory, its parameters read by title.
TEST(LfoMixScreen, MadeFromItsElement)
{
    FakeGenerator generator;
    for (int32_t id : {1, 2, 3})
        generator.mParams[id] = FakeParam(0.0f, 2, 0.0, "P");
    generator.mParams[3].mValue = 1.0f;
    FakeBuilder builder(generator);
    builder.mParamNames = {{"SAW", 1}, {"TRI", 3}};
    XMLDocument doc("<lfomixscreen><multiple_params title=\"Triangle\" param=\"TRI\"/>"
                    "<multiple_params title=\"Saw\" param=\"SAW\"/></lfomixscreen>");
    bool children = false;
    const std::string element = "lfomixscreen";
    const std::string name = "Mix";
    const WidgetRequest request{doc.GetRootNode(), element, name, builder.mContext, builder, children};
    const auto creator = WidgetFactory::Get().Find(WidgetFactory::HashName(element));
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<SmartComponent> made = creator(request);
    auto* screen = dynamic_cast<LfoMixScreen*>(made.get());
    ASSERT_NE(screen, nullptr);
    screen->UpdateViewFromModel(3);
    screen->UpdateViewFromModel(1);
    EXPECT_EQ(screen->GetWaves(), LfoMixScreen::kTriangle);
}
