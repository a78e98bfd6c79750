// The older curve and velocity editors of the older product's further slots: geometry after
// loading, point order and limits, removal, gaps, resizing, the parameter mirror (count,
// points, velocity bars fading) and the factory's choice by slot and product; presses and
// drags as X events in a window of a private server (OlderEditorsWindow).
#include "BuilderErrorText.h"
#include "ButtonWidgetTestSupport.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/VelocityCurveEditor.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedVelocityCurveEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
constexpr int32_t kCount = 2000;
constexpr int32_t kFirstPoint = 3000;

// Monitors 1000..1127, the count 2000, then x/y pairs from 3000.
std::vector<int32_t> Ids(int pairs, int extra = 0)
{
    std::vector<int32_t> ids;
    for (int k = 0; k < 128; ++k)
        ids.push_back(1000 + k);
    ids.push_back(kCount);
    for (int i = 0; i < 2 * pairs + extra; ++i)
        ids.push_back(kFirstPoint + i);
    return ids;
}

std::string ParamList(const std::vector<int32_t>& ids)
{
    std::string xml;
    for (const int32_t id : ids)
        xml += "<multiple_params param=\"" + std::to_string(id) + "\"/>";
    return xml;
}

// Builds the components as the builder of a further slot of that product does.
bool BuildAsSlot(BuiltWidgets& w, const std::string& components, int slot, const std::string& product)
{
    w.mBuilder.mContext.mSlot = slot;
    w.mTree.Write("Test_gui.xml", "<rootnode><components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + components +
                                      "</components></rootnode>");
    return w.mBuilder.BuildUI(w.mTree.Root() + "Test_gui.xml", product, false);
}

// A velocity editor of 200 x 100 with a 20-pixel point picture and pairs point pairs, in
// slot 1 of the older product; the count parameter has pairs + 1 items.
struct OlderVelocity
{
    explicit OlderVelocity(int pairs = 16, const std::string& attributes = "", int extra = 0)
    {
        w.mTree.WriteImage("pt.png", 20, 20, juce::Colours::white);
        w.mTree.WriteImage("pt-down.png", 20, 20, juce::Colours::red);
        w.mGenerator.mParams[kCount] = FakeParam(0.0f, pairs + 1, 0.0, "count");
        // Point 1 stored at the top-right, as the loaded diagonal has it.
        w.mGenerator.mParams[kFirstPoint + 2].mValue = 1.0f;
        w.mGenerator.mParams[kFirstPoint + 3].mValue = 1.0f;
        ok = BuildAsSlot(w,
                         "<velocitycurveeditor title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" bg-image=\"pt.png\" "
                         "bg-image-hover=\"pt-down.png\" fg-color=\"FF40C0FF\" " +
                             attributes + ">" + ParamList(Ids(pairs, extra)) + "</velocitycurveeditor>",
                         1, "Ebonine");
        v = w.Get<DeprecatedVelocityCurveEditor>("V");
        w.mGenerator.Take();
    }
    void Set(int32_t id, float value)
    {
        w.mGenerator.mParams[id].mValue = value;
        v->UpdateViewFromModel(id);
    }
    std::vector<juce::Point<int>> Positions() const
    {
        std::vector<juce::Point<int>> p;
        for (int i = 0; i < v->GetNbPoints(); ++i)
            p.push_back(v->GetPointPosition(i));
        return p;
    }
    BuiltWidgets w;
    bool ok = false;
    DeprecatedVelocityCurveEditor* v = nullptr;
};

using Points = std::vector<juce::Point<int>>;

class OlderEditorsWindow : public SliderWindow
{
};
}

TEST(OlderCurveEditor, LoadsTwoEndPointsAtThePictureSize)
{
    OlderVelocity f;
    ASSERT_TRUE(f.ok) << f.w.mBuilder.GetErrorText();
    ASSERT_NE(f.v, nullptr);
    EXPECT_EQ(f.v->mPointSize, 20);
    EXPECT_EQ(f.v->mMaxPoints, 16);
    EXPECT_EQ(f.Positions(), (Points{{0, 80}, {180, 0}}));
    EXPECT_EQ(f.v->GetPointCentre(0), juce::Point<int>(10, 90));
    EXPECT_EQ(f.v->GetPointCentre(1), juce::Point<int>(190, 10));
    // The points are named after the editor and the count before them, and carry its pictures.
    EXPECT_EQ(f.v->mPoints[0]->getName(), "V0");
    EXPECT_EQ(f.v->mPoints[1]->getName(), "V1");
    EXPECT_EQ(f.v->mPoints[1]->GetStateImagePath("bg-image-hover"), f.v->GetStateImagePath("bg-image-hover"));
    // Curve from centre to centre; the area from the bottom corners up to it.
    const juce::Rectangle<float> curve = f.v->mCurvePath.getBounds();
    EXPECT_EQ(curve, juce::Rectangle<float>(10.0f, 10.0f, 180.0f, 80.0f));
    EXPECT_EQ(f.v->mAreaPath.getBounds(), juce::Rectangle<float>(0.0f, 10.0f, 200.0f, 90.0f));
}

TEST(OlderCurveEditor, PointsKeepTheirOrderAndEnds)
{
    struct Case
    {
        const char* what;
        std::string attributes;
        int index;
        juce::Point<int> to;
        juce::Point<int> expected;
    };
    // Points at x 0, 60, 120, 180 (y 40) before each move.
    const Case cases[] = {
        {"a middle point stops at its right neighbour", "", 1, {150, 30}, {120, 30}},
        {"and at its left one", "", 2, {10, 30}, {60, 30}},
        {"y stays inside the travel", "", 2, {100, -30}, {100, 0}},
        {"y below the travel", "", 2, {100, 500}, {100, 80}},
        {"a free first point stops at point 1", "", 0, {90, 10}, {60, 10}},
        {"a fixed first point moves only vertically", "firstxaxisfixed=\"1\"", 0, {50, 10}, {0, 10}},
        {"a free last point may come back to its neighbour", "", 3, {20, 5}, {120, 5}},
        {"a fixed last point stays at the right end", "lastxaxisfixed=\"1\"", 3, {20, 5}, {180, 5}},
    };
    for (const Case& c : cases)
    {
        OlderVelocity f(16, c.attributes);
        ASSERT_TRUE(f.ok) << f.w.mBuilder.GetErrorText();
        f.v->ClearPoints();
        for (const float x : {0.0f, 60.0f / 180.0f, 120.0f / 180.0f, 1.0f})
            f.v->AddPoint(x, 0.5f);
        f.v->ConstrainAllPoints();
        ASSERT_EQ(f.Positions(), (Points{{0, 40}, {60, 40}, {120, 40}, {180, 40}}));
        f.v->MovePoint(c.index, c.to.x, c.to.y);
        EXPECT_EQ(f.v->GetPointPosition(c.index), c.expected) << c.what;
        // An index past the points moves nothing.
        const Points before = f.Positions();
        f.v->MovePoint(4, 20, 5);
        EXPECT_EQ(f.Positions(), before);
    }
}

TEST(OlderCurveEditor, AddingAndRemovingPoints)
{
    OlderVelocity f(3);
    ASSERT_TRUE(f.ok);
    // Inserted by x after points of the same x, renumbered.
    f.v->AddPoint(0.5f, 0.5f);
    f.v->AddPoint(0.5f, 0.2f);
    ASSERT_EQ(f.v->GetNbPoints(), 4);
    EXPECT_EQ(f.Positions(), (Points{{0, 80}, {90, 40}, {90, 16}, {180, 0}}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.v->mPoints[static_cast<std::size_t>(i)]->mIndex, i);
    // The ends are never removed; a middle one is, and the others renumbered.
    f.v->RemovePoint(0);
    f.v->RemovePoint(3);
    EXPECT_EQ(f.v->GetNbPoints(), 4);
    f.v->RemovePoint(1);
    EXPECT_EQ(f.Positions(), (Points{{0, 80}, {90, 16}, {180, 0}}));
    EXPECT_EQ(f.v->mPoints[1]->mIndex, 1);
    EXPECT_EQ(f.v->mPoints[2]->mIndex, 2);
}

TEST(OlderCurveEditor, GapsCutTheCurveNextToEachPoint)
{
    OlderVelocity f(16, "gap-size=\"6\"");
    ASSERT_TRUE(f.ok);
    // Two centres 100 pixels apart on one line.
    f.v->ClearPoints();
    f.v->AddPoint(0.0f, 0.5f);
    f.v->AddPoint(100.0f / 180.0f, 0.5f);
    f.v->ConstrainAllPoints();
    ASSERT_EQ(f.v->GetPointCentre(0), juce::Point<int>(10, 50));
    ASSERT_EQ(f.v->GetPointCentre(1), juce::Point<int>(110, 50));
    juce::Path::Iterator it(f.v->mCurvePath);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.elementType, juce::Path::Iterator::startNewSubPath);
    EXPECT_FLOAT_EQ(it.x1, 16.0f);
    ASSERT_TRUE(it.next());
    EXPECT_FLOAT_EQ(it.x1, 104.0f);
    // The area still reaches the centres.
    const juce::Rectangle<float> area = f.v->mAreaPath.getBounds();
    EXPECT_FLOAT_EQ(area.getY(), 50.0f);
    // All points at one centre draw no segment: the curve keeps what it had.
    const juce::Path before = f.v->mCurvePath;
    f.v->MovePoint(1, 0, 40);
    EXPECT_EQ(f.v->GetPointCentre(1), f.v->GetPointCentre(0));
    EXPECT_EQ(f.v->mCurvePath.getBounds(), before.getBounds());

    // The scaled gap is the product over the loading height, truncated once: 15 x 420 / 100 is
    // 63 (15 x 4.2 in single precision is 62.99999).
    OlderVelocity tall(16, "gap-size=\"15\"");
    ASSERT_TRUE(tall.ok);
    tall.v->setBounds(0, 0, 400, 420);
    tall.v->ClearPoints();
    tall.v->AddPoint(0.0f, 0.5f);
    tall.v->AddPoint(1.0f, 0.5f);
    tall.v->ConstrainAllPoints();
    juce::Path::Iterator segment(tall.v->mCurvePath);
    ASSERT_TRUE(segment.next());
    EXPECT_FLOAT_EQ(segment.x1 - static_cast<float>(tall.v->GetPointCentre(0).x), 63.0f);
}

TEST(OlderCurveEditor, ResizingScalesPositionsAndEvenSides)
{
    OlderVelocity f;
    ASSERT_TRUE(f.ok);
    f.v->setBounds(0, 0, 400, 200);
    EXPECT_EQ(f.Positions(), (Points{{0, 160}, {360, 0}}));
    EXPECT_EQ(f.v->mPoints[0]->getWidth(), 40);
    // 135 / 100 x 20 = 27: an odd side grows to 28.
    OlderVelocity g;
    ASSERT_TRUE(g.ok);
    g.v->setBounds(0, 0, 200, 135);
    EXPECT_EQ(g.v->mPoints[0]->getWidth(), 28);
    EXPECT_EQ(g.v->mPoints[1]->getHeight(), 28);
}

TEST(OlderVelocityEditor, ParameterListsAreChecked)
{
    // 129 + 31 point parameters: odd.
    OlderVelocity odd(15, "", 1);
    EXPECT_FALSE(odd.ok);
    EXPECT_NE(odd.w.mBuilder.GetErrorText().find("Velocity curve editor - Wrong number of curve parameters"),
              std::string::npos)
        << odd.w.mBuilder.GetErrorText();
    // Fewer than the monitors and the count.
    BuiltWidgets w;
    std::vector<int32_t> shortList = Ids(0);
    shortList.pop_back();
    EXPECT_FALSE(BuildAsSlot(w, "<velocitycurveeditor title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">" +
                                    ParamList(shortList) + "</velocitycurveeditor>",
                             1, "Ebonine"));
    EXPECT_NE(w.mBuilder.GetErrorText().find("Wrong number of curve parameters"), std::string::npos);
}

TEST(OlderVelocityEditor, MirrorsCountAndPointParameters)
{
    OlderVelocity f(8);
    ASSERT_TRUE(f.ok);
    // A count of index 4 on two points: two more in the bottom-right corner.
    f.Set(kCount, 4.0f / 8.0f);
    EXPECT_EQ(f.Positions(), (Points{{0, 80}, {180, 0}, {180, 80}, {180, 80}}));
    // Then the point parameters place them.
    f.w.mGenerator.mParams[kFirstPoint + 2].mValue = 0.5f;
    f.Set(kFirstPoint + 3, 0.25f);
    EXPECT_EQ(f.v->GetPointPosition(1), juce::Point<int>(90, 60));
    // A point past the count, a count below 2 and the same count change nothing.
    f.Set(kFirstPoint + 9, 0.9f);
    f.Set(kCount, 1.0f / 8.0f);
    f.Set(kCount, 4.0f / 8.0f);
    EXPECT_EQ(f.v->GetNbPoints(), 4);
    EXPECT_EQ(f.v->GetPointPosition(1), juce::Point<int>(90, 60));
    // An index beyond the pairs makes no more points than they hold.
    OlderVelocity g(3);
    g.w.mGenerator.mParams[kCount].mItems = 11;
    g.Set(kCount, 1.0f);
    EXPECT_EQ(g.v->GetNbPoints(), 3);

    // Writing back: the count over the pairs, x and y as fractions of the travel.
    f.v->WritePointsToModel();
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kCount].mValue, 0.5f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 2].mValue, 0.5f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 3].mValue, 0.25f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 6].mValue, 1.0f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 7].mValue, 0.0f);
    const std::vector<std::string> calls = f.w.mGenerator.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "set 2000 0.5 0"), calls.end());
}

TEST(OlderVelocityEditor, VelocityBarsFadeOut)
{
    OlderVelocity f;
    ASSERT_TRUE(f.ok);
    // Values outside (0, 1] are ignored.
    f.Set(1005, 0.0f);
    f.Set(1005, 1.5f);
    EXPECT_EQ(f.v->mMonitorIntensity[5], 0);
    EXPECT_FALSE(f.v->isTimerRunning());
    f.Set(1005, 0.5f);
    EXPECT_EQ(f.v->mMonitorIntensity[5], 20);
    EXPECT_FLOAT_EQ(f.v->mMonitorVelocity[5], 0.5f);
    EXPECT_TRUE(f.v->isTimerRunning());
    EXPECT_EQ(f.v->getTimerInterval(), 60);

    // At full strength the bar is opaque grey at the middle of the travel (x 100), from the
    // curve (y 50 there) to the bottom.
    const auto barAt = [&](int x, int y) {
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        f.v->PaintBackground(g);
        return image.getPixelAt(x, y);
    };
    EXPECT_EQ(barAt(100, 80).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ(barAt(100, 80).getARGB(), barAt(100, 52).getARGB());
    EXPECT_NE(barAt(101, 80).getARGB(), 0xFFD3D3D3u);
    f.v->timerCallback();
    EXPECT_EQ(f.v->mMonitorIntensity[5], 19);
    // 19 x 0.05 x 255 = 242.25: alpha 242.
    EXPECT_EQ(barAt(100, 99).getAlpha(), 242);
    for (int i = 0; i < 19; ++i)
        f.v->timerCallback();
    EXPECT_EQ(f.v->mMonitorIntensity[5], 0);
    EXPECT_FALSE(f.v->isTimerRunning());
}

TEST(OlderVelocityEditor, BuiltOnlyInFurtherSlotsOfTheOlderProduct)
{
    struct Case
    {
        int slot;
        const char* product;
        bool older;
    };
    const Case cases[] = {{1, "Ebonine", true}, {2, "Ebonine", true}, {0, "Ebonine", false}, {1, "Strandel", false},
                          {1, "ebonine", false}, {0, "", false}};
    for (const Case& c : cases)
    {
        BuiltWidgets w;
        w.mGenerator.mParams[kCount] = FakeParam(0.0f, 9, 0.0, "count");
        ASSERT_TRUE(BuildAsSlot(w,
                                "<velocitycurveeditor title=\"V\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">" +
                                    ParamList(Ids(8)) + "</velocitycurveeditor>",
                                c.slot, c.product))
            << w.mBuilder.GetErrorText();
        EXPECT_EQ(w.Get<DeprecatedVelocityCurveEditor>("V") != nullptr, c.older) << c.slot << " " << c.product;
        EXPECT_EQ(w.Get<VelocityCurveEditor>("V") != nullptr, !c.older) << c.slot << " " << c.product;
    }
}

TEST_F(OlderEditorsWindow, ClicksAndDragsWriteTheCurve)
{
    OlderVelocity f(3);
    ASSERT_TRUE(f.ok);
    DeprecatedVelocityCurveEditor& v = *f.v;
    mWindow.addAndMakeVisible(v);
    v.setTopLeftPosition(20, 20);
    Pump(50);
    ASSERT_TRUE(IsMapped());
    f.w.mGenerator.Take();

    // A left click adds a point centred under the mouse and writes every point and the count.
    mPointer.MoveTo(v.localPointToGlobal(juce::Point<int>(100, 50)));
    Button(true);
    Button(false);
    Pump(30);
    ASSERT_EQ(v.GetNbPoints(), 3);
    EXPECT_EQ(v.GetPointCentre(1), juce::Point<int>(100, 50));
    EXPECT_TRUE(v.mModified);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kCount].mValue, 1.0f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 2].mValue, 0.5f);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kFirstPoint + 3].mValue, 0.5f);
    // At the most points a click adds nothing, writes the same curve, keeps the flag as it is.
    v.mModified = false;
    mPointer.MoveTo(v.localPointToGlobal(juce::Point<int>(150, 30)));
    Button(true);
    Button(false);
    Pump(30);
    EXPECT_EQ(v.GetNbPoints(), 3);
    EXPECT_FALSE(v.mModified);

    // A drag moves the point, writing on every step.
    f.w.mGenerator.Take();
    mPointer.Drag(v.localPointToGlobal(juce::Point<int>(100, 50)), 50, -30);
    EXPECT_EQ(v.GetPointPosition(1), juce::Point<int>(140, 10));
    const std::vector<std::string> calls = f.w.mGenerator.Take();
    EXPECT_GT(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("set 3002", 0) == 0; }),
              2);

    // A right click on an end point removes nothing; on the middle one it does.
    mPointer.MoveTo(v.localPointToGlobal(v.GetPointCentre(0)));
    Button(true, 3);
    Button(false, 3);
    Pump(30);
    EXPECT_EQ(v.GetNbPoints(), 3);
    mPointer.MoveTo(v.localPointToGlobal(v.GetPointCentre(1)));
    Button(true, 3);
    Button(false, 3);
    Pump(30);
    EXPECT_EQ(v.GetNbPoints(), 2);
    EXPECT_FLOAT_EQ(f.w.mGenerator.mParams[kCount].mValue, 2.0f / 3.0f);
    mWindow.removeChildComponent(&v);
}
