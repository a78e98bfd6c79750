// The MSEG editors' aids: random regeneration of the levels from a seeded generator, painting
// a grid column with the drawing tool, and erasing the points under a right-button band.
#include "vezivarozedora/src/widgets/MsegRegenDrawingFeature.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"
#include "vezivarozedora/src/widgets/InterpolateBetweenPoints.h"
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using SolvaneTest::FakeGenerator;
using SolvaneTest::MessageOf;

namespace
{
using Editor = MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
using LoopEditor = MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;

// Up to 8 points: X of point i is parameter 100 + 2i, Y 101 + 2i; segment curves 116..122;
// then the named ones.
constexpr int32_t kCount = 130, kRegenOn = 131, kRegenAmount = 132, kTool = 133, kLink = 134;

// The first three outputs of a 32-bit Mersenne twister seeded with 5489.
constexpr uint32_t kDraws[] = {3499211612u, 581869302u, 3890346734u};

float Offset(uint32_t draw)
{
    return static_cast<float>(2.0 * (static_cast<double>(draw) / 4294967296.0) - 1.0);
}

std::string Document(const std::string& attributes)
{
    std::string xml = "<multisegment segment-color=\"0xFF40C0FF\" " + attributes + ">";
    for (int i = 0; i < 8; ++i)
        xml += "<multiple_params param=\"" + std::to_string(100 + 2 * i) + "\" title=\"X" + std::to_string(i) +
               "\"/><multiple_params param=\"" + std::to_string(101 + 2 * i) + "\" title=\"Y" +
               std::to_string(i) + "\"/>";
    xml += "<params>";
    for (int j = 0; j < 7; ++j)
        xml += "<multiple_params param=\"" + std::to_string(116 + j) + "\" title=\"C" + std::to_string(j) + "\"/>";
    xml += "</params>"
           "<multiple_params param=\"130\" title=\"EnvelopLastActivePointIndex\"/>"
           "<multiple_params param=\"131\" title=\"Regen On\"/>"
           "<multiple_params param=\"132\" title=\"MSEG Regen Amount\"/>"
           "<multiple_params param=\"133\" title=\"Drawing Tool\"/>"
           "<multiple_params param=\"134\" title=\"LinkFirstAndLast\"/>"
           "</multisegment>";
    return xml;
}

// Three points: (0, 0.2), (0.5, 0.8), (1, 0.4) on a 400 x 164 editor (levels 1..0 span
// y 32..132), four grid columns.
template <typename E>
struct EditorFixture
{
    explicit EditorFixture(const std::string& elementAttributes =
                               "max-points=\"8\" min-points=\"1\" constrained-last-point=\"0\" grid-size=\"4\"")
        : document(Document(elementAttributes))
    {
        const float xs[] = {0.0f, 0.5f, 1.0f};
        const float ys[] = {0.2f, 0.8f, 0.4f};
        for (int i = 0; i < 3; ++i)
        {
            generator.mParams[100 + 2 * i].mValue = xs[i];
            generator.mParams[101 + 2 * i].mValue = ys[i];
        }
        for (int j = 0; j < 7; ++j)
            generator.mParams[116 + j].mValue = 0.5f;
        generator.mParams[kCount] = {2.0f / 7.0f, 8, 0.0, "EnvelopLastActivePointIndex"};
        generator.mParams[kTool].mItems = 4;
        const ParametersAttributes attributes =
            ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "mseg", context);
        editor = std::make_unique<E>("mseg", &generator, attributes, document.GetRootNode(), context);
        editor->setBounds(0, 0, 400, 164);
        editor->setVisible(true);
        editor->UpdateAfterChildrenLoading();
        generator.Take();
    }
    void Set(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        editor->UpdateViewFromModel(id);
    }
    std::vector<float> Levels() const
    {
        return std::vector<float>(editor->mYValues.begin(), editor->mYValues.begin() + editor->mNbPoints);
    }
    float ModelY(int i) { return generator.mParams[101 + 2 * i].mValue; }

    XMLDocument document;
    XMLReadContext context;
    FakeGenerator generator;
    std::unique_ptr<E> editor;
};

juce::MouseEvent Mouse(juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool right = false)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, down, now, 1, at != down);
}

void ExpectLevels(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "point " << i;
}
}

TEST(MsegRegeneration, FindsItsParametersByName)
{
    EditorFixture<Editor> f;
    EXPECT_EQ(f.editor->mRegenOnIndex, 24);
    EXPECT_EQ(f.editor->mRegenAmountIndex, 25);
    EXPECT_EQ(f.editor->mDrawingToolIndex, 26);
    EXPECT_EQ(f.editor->mNbPoints, 3);
    EXPECT_EQ(f.editor->mPointCentres,
              (std::vector<juce::Point<int>>{{0, 112}, {200, 52}, {400, 92}}));
    EXPECT_EQ(std::count(f.editor->mListeners.begin(), f.editor->mListeners.end(), f.editor.get()), 1);
}

TEST(MsegRegeneration, AmountMovesFromStartToSeededTargets)
{
    EditorFixture<Editor> f;
    const std::vector<float> start{0.2f, 0.8f, 0.4f};
    f.Set(kRegenOn, 1.0f);
    ASSERT_TRUE(f.editor->mRegenOn);
    ExpectLevels(f.editor->mRegenStart, start);
    ExpectLevels(f.editor->mRegenTarget, {0.2f + Offset(kDraws[0]), 0.8f + Offset(kDraws[1]), 0.4f + Offset(kDraws[2])});
    // Those are 0.829447, 0.071045 and 1.211583.
    EXPECT_NEAR(f.editor->mRegenTarget[0], 0.829447f, 1e-5f);

    // Full amount: start plus offset, clamped, written to the model.
    f.Set(kRegenAmount, 1.0f);
    ExpectLevels(f.Levels(), {0.2f + Offset(kDraws[0]), 0.8f + Offset(kDraws[1]), 1.0f});
    EXPECT_FLOAT_EQ(f.ModelY(2), 1.0f);
    EXPECT_FLOAT_EQ(f.ModelY(0), 0.2f + Offset(kDraws[0]));
    EXPECT_FLOAT_EQ(f.editor->mLastAmount, 1.0f);

    f.Set(kRegenAmount, 0.5f);
    ExpectLevels(f.Levels(), {0.2f + 0.5f * Offset(kDraws[0]), 0.8f + 0.5f * Offset(kDraws[1]),
                              std::min(1.0f, 0.4f + 0.5f * Offset(kDraws[2]))});
    f.Set(kRegenAmount, 0.0f);
    ExpectLevels(f.Levels(), start);

    // On again without going below 0.5: no new targets.
    f.Set(kRegenOn, 0.9f);
    f.Set(kRegenAmount, 1.0f);
    ExpectLevels(f.Levels(), {0.2f + Offset(kDraws[0]), 0.8f + Offset(kDraws[1]), 1.0f});

    // Off: amount changes are ignored and not remembered.
    f.Set(kRegenOn, 0.2f);
    EXPECT_FALSE(f.editor->mRegenOn);
    f.generator.Take();
    f.Set(kRegenAmount, 0.3f);
    EXPECT_TRUE(f.generator.Take().empty());
    EXPECT_FLOAT_EQ(f.editor->mLastAmount, 1.0f);

    // On again: new start from the current levels, targets from the next draws.
    std::mt19937 reference(5489u);
    reference.discard(3);
    const std::vector<float> now = f.Levels();
    f.Set(kRegenOn, 1.0f);
    ExpectLevels(f.editor->mRegenStart, now);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(f.editor->mRegenTarget[static_cast<std::size_t>(i)],
                        now[static_cast<std::size_t>(i)] + Offset(reference()));
}

TEST(MsegRegeneration, LinkedLastPointFollowsTheFirst)
{
    EditorFixture<LoopEditor> f;
    f.Set(kLink, 1.0f);
    ASSERT_TRUE(f.editor->mLinkFirstLast);
    f.Set(kRegenOn, 1.0f);
    // Only two draws: the last point's target is the first point's start.
    EXPECT_FLOAT_EQ(f.editor->mRegenTarget[2], 0.2f);
    EXPECT_FLOAT_EQ(f.editor->mRegenTarget[1], 0.8f + Offset(kDraws[1]));
    for (float amount : {1.0f, 0.4f, 0.75f})
    {
        f.Set(kRegenAmount, amount);
        EXPECT_FLOAT_EQ(f.Levels()[2], f.Levels()[0]) << amount;
        EXPECT_FLOAT_EQ(f.ModelY(2), f.Levels()[0]) << amount;
    }
}

TEST(MsegRegeneration, HiddenEditorLeavesRegenerationAlone)
{
    EditorFixture<Editor> f;
    f.editor->setVisible(false);
    f.Set(kRegenOn, 1.0f);
    EXPECT_FALSE(f.editor->mRegenOn);
    EXPECT_TRUE(f.editor->mRegenTarget.empty());
    f.editor->setVisible(true);
    f.Set(kRegenOn, 1.0f);
    f.Set(kRegenAmount, 1.0f);
    // The first targets come from the first draws.
    EXPECT_FLOAT_EQ(f.Levels()[0], 0.2f + Offset(kDraws[0]));
}

TEST(MsegRegeneration, PointsAddedAfterTheDrawKeepTheirLevel)
{
    EditorFixture<Editor> f;
    f.Set(kRegenOn, 1.0f);
    ASSERT_EQ(f.editor->InsertPoint(300, 102, 0.5f, 0.5f, true), 2);
    f.Set(kRegenAmount, 1.0f);
    ASSERT_EQ(f.editor->mNbPoints, 4);
    EXPECT_FLOAT_EQ(f.Levels()[3], 0.4f);
    EXPECT_FLOAT_EQ(f.Levels()[0], 0.2f + Offset(kDraws[0]));
}

TEST(MsegDrawing, FlatStepInTheFirstColumn)
{
    EditorFixture<Editor> f;
    f.Set(kTool, 1.0f / 3.0f);
    ASSERT_EQ(f.editor->mDrawingMode, 1);

    // Mouse at y 82: level 0.5, in column 0 (x 0..100).
    f.editor->mouseDown(Mouse(*f.editor, {50, 82}, {50, 82}));
    f.editor->mouseDrag(Mouse(*f.editor, {50, 82}, {50, 82}));
    ASSERT_EQ(f.editor->mNbPoints, 6);
    EXPECT_EQ(f.editor->mColumnPoints, (std::vector<int>{0, 1, 2, 3}));
    // The first point at the bottom, two points at the mouse level on both edges, the fourth
    // on the curve at the right edge; the old points follow. The press on the background
    // first added a point under the mouse (50, 82), so the right edge lies on the segment
    // from it to (200, 52).
    const std::vector<float> xs(f.editor->mXValues.begin(), f.editor->mXValues.begin() + 6);
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.0f, 0.25f, 0.25f, 0.5f, 1.0f}));
    const float curveAt100 = InterpolateBetweenPoints(50, 82, 200, 52, 100, 0.5f);
    EXPECT_NEAR(curveAt100, 73.0f, 1.0f);
    const float levelAt100 = 1.0f - (static_cast<float>(static_cast<int>(curveAt100)) - 32.0f) / 100.0f;
    ExpectLevels(f.Levels(), {0.0f, 0.5f, 0.5f, levelAt100, 0.8f, 0.4f});
    // Everything reached the model, the count included: 5 of 7 steps.
    EXPECT_FLOAT_EQ(f.generator.mParams[kCount].mValue, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(f.ModelY(1), 0.5f);
    EXPECT_FLOAT_EQ(f.generator.mParams[104].mValue, 0.25f);
    EXPECT_FLOAT_EQ(f.ModelY(4), 0.8f);

    // Further drags in the column only move the two inner points.
    f.editor->mouseDrag(Mouse(*f.editor, {60, 52}, {50, 82}));
    EXPECT_EQ(f.editor->mNbPoints, 6);
    ExpectLevels(f.Levels(), {0.0f, 0.8f, 0.8f, levelAt100, 0.8f, 0.4f});
    f.editor->mouseUp(Mouse(*f.editor, {60, 52}, {50, 82}));
    EXPECT_EQ(f.editor->mPaintedColumn, -1);
}

TEST(MsegDrawing, RampsAndTheLastColumn)
{
    struct Case
    {
        float tool;
        float second, third;
    };
    // Mouse at y 52 (level 0.8); the bottom is level 0.
    const Case cases[]{{2.0f / 3.0f, 0.0f, 0.8f}, {1.0f, 0.8f, 0.0f}};
    for (const Case& c : cases)
    {
        EditorFixture<Editor> f;
        f.Set(kTool, c.tool);
        // Column 3 (x 300..400): the old last point is in it, the left edge is on the curve,
        // and the right edge point is not moved.
        f.editor->mouseDrag(Mouse(*f.editor, {350, 52}, {350, 52}));
        ASSERT_EQ(f.editor->mNbPoints, 6) << c.tool;
        EXPECT_EQ(f.editor->mColumnPoints, (std::vector<int>{2, 3, 4, 5}));
        const int first = f.editor->mColumnPoints[0];
        EXPECT_FLOAT_EQ(f.editor->mXValues[static_cast<std::size_t>(first)], 0.75f);
        EXPECT_NEAR(f.Levels()[3], c.second, 1e-6f);
        EXPECT_NEAR(f.Levels()[4], c.third, 1e-6f);
        EXPECT_FLOAT_EQ(f.editor->mXValues[5], 1.0f);
        EXPECT_FLOAT_EQ(f.Levels()[5], 0.4f);
    }
}

TEST(MsegDrawing, RightButtonBandErasesAllButTheFirstPoint)
{
    EditorFixture<Editor> f;
    f.editor->mouseDown(Mouse(*f.editor, {0, 50}, {0, 50}, true));
    f.editor->mouseDrag(Mouse(*f.editor, {400, 50}, {0, 50}, true));
    EXPECT_EQ(f.editor->mBand, juce::Rectangle<int>(0, 0, 400, 164));
    // The band shows as white at alpha 38.
    const juce::Image image = f.editor->createComponentSnapshot({0, 0, 400, 164}, false, 1.0f);
    EXPECT_EQ(image.getPixelAt(300, 10).getAlpha(), 38);
    f.editor->mouseUp(Mouse(*f.editor, {400, 50}, {0, 50}, true));
    EXPECT_EQ(f.editor->mNbPoints, 1);
    EXPECT_EQ(f.editor->mPointCentres.size(), 1u);
    EXPECT_EQ(f.editor->mBand.getWidth(), 0);
    EXPECT_FLOAT_EQ(f.generator.mParams[kCount].mValue, 0.0f);

    // A band over nothing removes nothing.
    EditorFixture<Editor> g;
    g.editor->mouseDown(Mouse(*g.editor, {250, 50}, {250, 50}, true));
    g.editor->mouseDrag(Mouse(*g.editor, {350, 50}, {250, 50}, true));
    g.editor->mouseUp(Mouse(*g.editor, {350, 50}, {250, 50}, true));
    EXPECT_EQ(g.editor->mNbPoints, 3);
}

// The band is painted with the widget's border: like it, it leaves the excluded region alone.
TEST(MsegDrawing, BandLeavesTheExcludedRegionAlone)
{
    EditorFixture<Editor> f;
    XMLDocument geometry(R"(<mseg x="0" y="0" w="400" h="164" excluded-region="0,0,200,164"/>)");
    SmartComponent::GetSmartComponentAttribute(geometry.GetRootNode(), *f.editor, f.context);
    f.editor->mouseDown(Mouse(*f.editor, {0, 50}, {0, 50}, true));
    f.editor->mouseDrag(Mouse(*f.editor, {400, 50}, {0, 50}, true));
    ASSERT_EQ(f.editor->mBand, juce::Rectangle<int>(0, 0, 400, 164));
    const juce::Image image = f.editor->createComponentSnapshot({0, 0, 400, 164}, false, 1.0f);
    EXPECT_EQ(image.getPixelAt(300, 10).getAlpha(), 38);
    EXPECT_EQ(image.getPixelAt(100, 10).getAlpha(), 0);
}

TEST(MsegDrawing, CentresFollowTheEditorsPoints)
{
    EditorFixture<Editor> f;
    ASSERT_EQ(f.editor->InsertPoint(100, 82, 0.5f, 0.5f, false), 1);
    EXPECT_EQ(f.editor->mPointCentres,
              (std::vector<juce::Point<int>>{{0, 112}, {100, 82}, {200, 52}, {400, 92}}));
    f.editor->MovePoint(150, 32, 1, false, false);
    EXPECT_EQ(f.editor->mPointCentres[1], juce::Point<int>(150, 32));
    f.editor->RemovePoint(2, false);
    EXPECT_EQ(f.editor->mPointCentres, (std::vector<juce::Point<int>>{{0, 112}, {150, 32}, {400, 92}}));
    EXPECT_FALSE(f.editor->CanRemovePoint(3));

    // A point count from the model (a preset) rebuilds the points; the centres follow, so a
    // band still reaches every point.
    f.generator.mParams[108].mValue = 0.75f;
    f.generator.mParams[109].mValue = 0.5f;
    f.Set(kCount, 4.0f / 7.0f);
    ASSERT_EQ(f.editor->mNbPoints, 5);
    EXPECT_EQ(f.editor->mPointCentres.size(), 5u);
    EXPECT_EQ(f.editor->mPointCentres[4], juce::Point<int>(300, 82));
    // Writing the count it already shows changes nothing.
    f.editor->MovePoint(250, 32, 4, false, false);
    f.Set(kCount, 4.0f / 7.0f);
    EXPECT_EQ(f.editor->mPointCentres[4].x, 250);
}

TEST(MsegEditorConstruction, MaxPointsIsRequired)
{
    XMLDocument document(
        "<multisegment segment-color=\"0xFF40C0FF\"><multiple_params param=\"1\" title=\"X0\"/></multisegment>");
    XMLReadContext context;
    FakeGenerator generator;
    const ParametersAttributes attributes =
        ParametersAttributes::ReadParameterAttributes(document.GetRootNode(), "mseg", context);
    EXPECT_EQ(MessageOf([&] { Editor editor("mseg", &generator, attributes, document.GetRootNode(), context); }),
              "Attribute (max-points) required not defined");
}

TEST(MsegEditorConstruction, FactoryEntryBindsThroughTheBuilder)
{
    XMLDocument document(Document("max-points=\"8\" grid-size=\"4\""));
    FakeGenerator generator;
    generator.mParams[kCount] = {1.0f / 7.0f, 8, 0.0, "EnvelopLastActivePointIndex"};
    SolvaneTest::FakeBuilder builder(generator);
    std::unique_ptr<LoopEditor> editor(LoopEditor::Create(document.GetRootNode(), "mseg2", builder));
    EXPECT_EQ(editor->getName(), "mseg2");
    EXPECT_EQ(editor->GetNbParams(), 28u);
    EXPECT_EQ(editor->GetBindings()[24].mParamId, kRegenOn);
    EXPECT_EQ(editor->mRegenOnIndex, 24);
    EXPECT_EQ(editor->mGridSizeX, 4);
    EXPECT_EQ(editor->mMaxPoints, 8);
    editor->setBounds(0, 0, 400, 164);
    editor->UpdateAfterChildrenLoading();
    EXPECT_EQ(editor->mNbPoints, 2);
    EXPECT_EQ(editor->mPointCentres.size(), 2u);
}


// Both GUI elements of the feature come out of the widget factory with their own editor under
// it: the looping one follows its loop parameters and keeps the loop within the points a band
// leaves.
TEST(MsegEditorConstruction, FactoryRowsMakeTheFeatureOverBothEditors)
{
    constexpr int32_t kLoopStart = 135, kSustain = 136;
    std::string xml = Document("max-points=\"8\" constrained-last-point=\"0\" grid-size=\"4\"");
    xml.insert(xml.rfind("</multisegment>"), "<multiple_params param=\"135\" title=\"Env Loop Start\"/>"
                                              "<multiple_params param=\"136\" title=\"Env Sustain Point\"/>");
    const struct
    {
        const char* element;
        bool looping;
    } cases[] = {{"regen-drawing_multisegment", false}, {"regen-drawing_loopablemultisegment", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        XMLDocument document(xml);
        FakeGenerator generator;
        const float ys[] = {0.2f, 0.8f, 0.4f, 0.6f};
        for (int i = 0; i < 4; ++i)
        {
            generator.mParams[100 + 2 * i].mValue = static_cast<float>(i) / 3.0f;
            generator.mParams[101 + 2 * i].mValue = ys[i];
        }
        generator.mParams[kCount] = {3.0f / 7.0f, 8, 0.0, "EnvelopLastActivePointIndex"};
        generator.mParams[kLoopStart] = {1.0f / 7.0f, 8, 0.0, "Env Loop Start"};
        generator.mParams[kSustain] = {2.0f / 7.0f, 8, 0.0, "Env Sustain Point"};
        SolvaneTest::FakeBuilder builder(generator);
        bool children = false;
        std::unique_ptr<SmartComponent> made = builder.CreateComponent(document.GetRootNode(), c.element, "mseg", children);
        ASSERT_NE(made, nullptr);
        auto* loop = dynamic_cast<LoopEditor*>(made.get());
        auto* plain = dynamic_cast<Editor*>(made.get());
        ASSERT_EQ(loop != nullptr, c.looping);
        ASSERT_EQ(plain != nullptr, !c.looping);
        IMultiPointEnvelopeEditor& editor = *dynamic_cast<IMultiPointEnvelopeEditor*>(made.get());
        EXPECT_EQ(c.looping ? loop->mRegenOnIndex : plain->mRegenOnIndex, 24);
        made->setBounds(0, 0, 400, 164);
        made->setVisible(true);
        made->UpdateAfterChildrenLoading();
        ASSERT_EQ(editor.mNbPoints, 4);
        if (!c.looping)
            continue;
        EXPECT_EQ(loop->mLoopStart, 1);
        EXPECT_EQ(loop->mLoopEnd, 2);
        EXPECT_EQ(loop->mPointCentres.size(), 4u);

        // A band over the last point (x 400), behind the loop: the point goes through the
        // looping editor's removal, the loop stays.
        loop->mouseDown(Mouse(*loop, {350, 50}, {350, 50}, true));
        loop->mouseDrag(Mouse(*loop, {400, 50}, {350, 50}, true));
        loop->mouseUp(Mouse(*loop, {400, 50}, {350, 50}, true));
        ASSERT_EQ(loop->mNbPoints, 3);
        EXPECT_EQ(loop->mPointCentres.size(), 3u);
        EXPECT_FLOAT_EQ(generator.mParams[kCount].mValue, 2.0f / 7.0f);
        EXPECT_EQ(loop->mLoopStart, 1);
        EXPECT_EQ(loop->mLoopEnd, 2);
        EXPECT_FLOAT_EQ(generator.mParams[kSustain].mValue, 2.0f / 7.0f);
    }
}
