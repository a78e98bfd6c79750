// The basic and the velocity curve editors: point order and limits, gaps, the parameter
// writes in steps of 1/127, the point count from the model, the velocity lines' fading, and
// presses and drags as X events in a window of a private server (CurveEditorWindowOwnX).
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/BasicCurveEditor.h"
#include "vezivarozedora/src/widgets/VelocityCurveEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace SolvaneTest;

namespace
{
constexpr int32_t kCountId = 2000;

// Hits 1000..1127, the count 2000, then pairs 3000 + 2i (X) and 3001 + 2i (Y).
std::vector<int32_t> VelocityIds(int pairs, int extra = 0)
{
    std::vector<int32_t> ids;
    for (int k = 0; k < 128; ++k)
        ids.push_back(1000 + k);
    ids.push_back(kCountId);
    for (int i = 0; i < 2 * pairs + extra; ++i)
        ids.push_back(3000 + i);
    return ids;
}

struct VelocityFixture
{
    explicit VelocityFixture(int pairs = 8)
    {
        generator.mParams[kCountId] = {2.0f / 8.0f, 9, 0.0, "count"};
        generator.mParams[3000].mValue = 0.0f;
        generator.mParams[3001].mValue = 0.0f;
        generator.mParams[3002].mValue = 1.0f;
        generator.mParams[3003].mValue = 1.0f;
        editor = std::make_unique<VelocityCurveEditor>("velo", &generator, VelocityIds(pairs), true, true, 0);
        editor->setBounds(10, 10, 254, 254);
        editor->UpdateAfterChildrenLoading();
        generator.Take();
    }
    // Every value set since the last call, checked to be a multiple of 1/127.
    std::vector<std::string> Sets(bool& allSteps)
    {
        allSteps = true;
        std::vector<std::string> sets;
        for (const std::string& call : generator.Take())
            if (call.rfind("set", 0) == 0)
            {
                sets.push_back(call);
                const int32_t id = std::stoi(call.substr(4));
                if (id >= 3000)
                {
                    const float scaled = generator.mParams[id].mValue * 127.0f;
                    allSteps = allSteps && std::abs(scaled - std::round(scaled)) < 1e-3f;
                }
            }
        return sets;
    }
    FakeGenerator generator;
    std::unique_ptr<VelocityCurveEditor> editor;
};

class CurveEditorWindow : public SliderWindow
{
};
}

TEST(BasicCurveEditorModel, OrderLimitsAndRemoval)
{
    BasicCurveEditor editor("curve", false, true, 0);
    editor.setBounds(0, 0, 200, 100);
    editor.UpdateAfterChildrenLoading();
    ASSERT_EQ(editor.GetNbPoints(), 2);
    EXPECT_EQ(editor.GetPointCentre(0), juce::Point<int>(0, 1));
    EXPECT_EQ(editor.GetPointCentre(1), juce::Point<int>(200, 0)) << "the fixed last point goes to the right edge";
    EXPECT_EQ(editor.mPoints[0]->getWidth(), 50);
    // Points are ordered by x and take their position as index.
    EXPECT_EQ(editor.AddPoint(120.0f, 50.0f), 1);
    EXPECT_EQ(editor.AddPoint(60.0f, 20.0f), 1);
    EXPECT_EQ(editor.mPoints[2]->GetIndex(), 2);
    // Held between the neighbours, y inside the editor.
    editor.PlacePoint(1, 150, -20);
    EXPECT_EQ(editor.GetPointCentre(1), juce::Point<int>(120, 0));
    // The first point is free here: it stays left of point 1; the fixed last cannot leave the edge.
    editor.PlacePoint(0, 500, 10);
    EXPECT_EQ(editor.GetPointCentre(0).x, 120);
    editor.PlacePoint(3, 10, 10);
    EXPECT_EQ(editor.GetPointCentre(3).x, 200);
    // The first and the last point are never removed.
    editor.RemovePoint(0);
    editor.RemovePoint(3);
    EXPECT_EQ(editor.GetNbPoints(), 4);
    editor.RemovePoint(1);
    EXPECT_EQ(editor.GetNbPoints(), 3);
    EXPECT_EQ(editor.mPoints[1]->GetIndex(), 1);

    // A resize keeps relative positions and even point sides.
    editor.setBounds(0, 0, 300, 151);
    editor.LayoutChildren();
    EXPECT_EQ(editor.mPoints[0]->getWidth() % 2, 0);
    EXPECT_EQ(editor.mPoints[0]->getWidth(), 76);
    EXPECT_EQ(editor.GetPointCentre(2).x, 300);
}

TEST(BasicCurveEditorModel, GapsLeaveOutLinesNextToPoints)
{
    BasicCurveEditor editor("curve", true, true, 10);
    editor.setBounds(0, 0, 200, 100);
    editor.UpdateAfterChildrenLoading();
    // One line from (0, 1) to (200, 0) cut by 10 at both ends.
    juce::Path::Iterator it(editor.GetStrokePath());
    ASSERT_TRUE(it.next());
    EXPECT_NEAR(it.x1, 10.0f, 0.01f);
    ASSERT_TRUE(it.next());
    EXPECT_NEAR(it.x1, 190.0f, 0.01f);
    // Two points at one centre draw nothing between them; the others still do.
    editor.AddPoint(100.0f, 50.0f);
    editor.AddPoint(100.0f, 50.0f);
    int lines = 0;
    for (juce::Path::Iterator i(editor.GetStrokePath()); i.next();)
        lines += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    editor.UpdatePath();
    lines = 0;
    for (juce::Path::Iterator i(editor.GetStrokePath()); i.next();)
        lines += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    EXPECT_EQ(lines, 2);
    // No more than 32 points from clicks: the 33rd is refused.
    for (int i = 0; i < 40; ++i)
        if (editor.GetNbPoints() < editor.mMaxPoints)
            editor.AddPoint(static_cast<float>(5 + i), 30.0f);
    EXPECT_EQ(editor.GetNbPoints(), 32);
}

TEST(VelocityCurveEditorModel, ParameterListsAreChecked)
{
    FakeGenerator generator;
    EXPECT_EQ(MessageOf([&] { VelocityCurveEditor("velo", &generator, VelocityIds(4, 1), false, false, 0); }),
              "Velocity curve editor - Wrong number of curve parameters");
    EXPECT_EQ(MessageOf([&] {
                  VelocityCurveEditor("velo", &generator, std::vector<int32_t>(100, 1), false, false, 0);
              }),
              "Velocity curve editor - 100 parameters, at least 129 needed");
}

TEST(VelocityCurveEditorModel, CountFromTheModelIsClampedToThePairs)
{
    struct Case
    {
        int index;
        int points;
    };
    // 8 pairs bound; the count parameter has 33 items, as an older list may.
    const Case cases[] = {{5, 5}, {8, 8}, {20, 8}, {32, 8}, {1, 2}, {2, 2}};
    for (const Case& c : cases)
    {
        VelocityFixture f;
        f.generator.mParams[kCountId].mItems = 33;
        f.generator.mParams[kCountId].mValue = static_cast<float>(c.index) / 32.0f;
        for (int i = 0; i < 16; ++i)
            f.generator.mParams[3000 + i].mValue = static_cast<float>(i / 2) / 8.0f;
        f.editor->UpdateViewFromModel(kCountId);
        EXPECT_EQ(f.editor->GetNbPoints(), c.points) << c.index;
    }
    // First and last read back at X 0 and 1 whatever their parameters hold.
    VelocityFixture g;
    g.generator.mParams[3002].mValue = 0.5f;
    g.editor->UpdateViewFromModel(3002);
    EXPECT_EQ(g.editor->GetPointCentre(1).x, 254);
}

TEST(VelocityCurveEditorModel, HitsFadeInTwentyTicks)
{
    VelocityFixture f;
    f.generator.mParams[1064].mValue = 0.5f;
    f.editor->UpdateViewFromModel(1064);
    EXPECT_EQ(f.editor->mHitIntensity[64], 20);
    EXPECT_FLOAT_EQ(f.editor->mHitPosition[64], 0.5f);
    EXPECT_TRUE(f.editor->isTimerRunning());
    EXPECT_EQ(f.editor->getTimerInterval(), 60);
    for (int i = 0; i < 10; ++i)
        f.editor->timerCallback();
    EXPECT_EQ(f.editor->mHitIntensity[64], 10);
    // Reported again: full strength at the new position.
    f.generator.mParams[1064].mValue = 0.7f;
    f.editor->UpdateViewFromModel(1064);
    EXPECT_EQ(f.editor->mHitIntensity[64], 20);
    EXPECT_FLOAT_EQ(f.editor->mHitPosition[64], 0.7f);
    // Out of (0, 1]: ignored.
    f.generator.mParams[1003].mValue = 0.0f;
    f.editor->UpdateViewFromModel(1003);
    EXPECT_EQ(f.editor->mHitIntensity[3], 0);
    int ticks = 0;
    while (f.editor->isTimerRunning() && ticks < 50)
    {
        f.editor->timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(f.editor->mHitIntensity[64], 0);

    // Painted: a grey line under the curve at the reported velocity.
    f.generator.mParams[1010].mValue = 0.5f;
    f.editor->UpdateViewFromModel(1010);
    const juce::Image image = f.editor->createComponentSnapshot(f.editor->getLocalBounds(), false);
    // x = (254 - 50) * 0.5 + 25 = 127; the curve from (0, 254) to (254, 0) is at y 127 there.
    EXPECT_EQ(image.getPixelAt(127, 240).getRed(), 0xD3);

    // A picture to look at: a bent curve in the foreground colour and a few fading hits.
    f.editor->SetForegroundColour(juce::Colour(0xFF40C0FFu));
    f.editor->AddPoint(80.0f, 120.0f);
    f.editor->AddPoint(170.0f, 60.0f);
    f.editor->PlaceAllPoints();
    const std::pair<int, float> hits[] = {{20, 0.2f}, {40, 0.45f}, {90, 0.8f}};
    for (const auto& [slot, velocity] : hits)
    {
        f.generator.mParams[1000 + slot].mValue = velocity;
        f.editor->UpdateViewFromModel(1000 + slot);
        f.editor->timerCallback();
        f.editor->timerCallback();
        f.editor->timerCallback();
    }
    juce::Image page(juce::Image::ARGB, 274, 274, true);
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xFF181C24u));
        g.drawImageAt(f.editor->createComponentSnapshot(f.editor->getLocalBounds(), true), 10, 10);
    }
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const juce::File file((folder / "VelocityCurveEditor.png").string());
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(page, out);
    EXPECT_GT(page.getPixelAt(10 + 125, 10 + 90).getBlue(), 200) << "the curve between the added points";
}

TEST_F(CurveEditorWindow, DragsWriteStepsOf127InOneGesture)
{
    VelocityFixture f;
    mWindow.addAndMakeVisible(*f.editor);
    Pump(50);
    f.generator.Take();
    // A background click adds a point and drags it: (127, 200) to (147, 150).
    mPointer.Drag(f.editor->localPointToGlobal(juce::Point<int>(127, 200)), 20, -50);
    ASSERT_EQ(f.editor->GetNbPoints(), 3);
    EXPECT_EQ(f.editor->GetPointCentre(1), juce::Point<int>(147, 150));
    const std::vector<std::string> calls = f.generator.Take();
    const auto count = [&](const std::string& prefix) {
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("begin 2000"), 1);
    EXPECT_EQ(count("end 2000"), 1);
    EXPECT_EQ(count("begin 3002"), 1);
    EXPECT_EQ(count("end 3002"), 1);
    EXPECT_FLOAT_EQ(f.generator.mParams[kCountId].mValue, 3.0f / 8.0f);
    // 147 / 254 * 127 = 73.5 -> 74; (1 - 150 / 254) * 127 = 52.
    EXPECT_FLOAT_EQ(f.generator.mParams[3002].mValue, 74.0f / 127.0f);
    EXPECT_FLOAT_EQ(f.generator.mParams[3003].mValue, 52.0f / 127.0f);
    for (int i = 0; i < 6; ++i)
    {
        const float scaled = f.generator.mParams[3000 + i].mValue * 127.0f;
        EXPECT_NEAR(scaled, std::round(scaled), 1e-3f) << i;
    }

    // Dragging the new point directly: one more gesture, limits of the neighbours.
    mPointer.Drag(f.editor->localPointToGlobal(juce::Point<int>(147, 150)), 300, 0);
    EXPECT_EQ(f.editor->GetPointCentre(1).x, 254);
    const std::vector<std::string> second = f.generator.Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "begin 3002"), 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "end 3002"), 1);

    // A right click removes it again (not the first or last point).
    mPointer.MoveTo(f.editor->localPointToGlobal(juce::Point<int>(250, 150)));
    mPointer.Button(true, 3);
    mPointer.Button(false, 3);
    EXPECT_EQ(f.editor->GetNbPoints(), 2);
    EXPECT_FLOAT_EQ(f.generator.mParams[kCountId].mValue, 2.0f / 8.0f);
    mWindow.removeChildComponent(f.editor.get());
}
