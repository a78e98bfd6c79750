// The envelope views under the X server's pointer: presses, drags and releases reach the
// window as XTest events, on a private server (EnvelopeViewsWindowOwnX runs these).
#include "common/TempDir.h"
#include "GestureCalls.h"
#include "ParamControllerFakes.h"
#include "SliderWindowFixture.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ADSREnvelope.h"
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
class EnvelopeViewsWindow : public SliderWindow
{
protected:
    std::unique_ptr<SmartComponent> Make(const std::string& xml, const std::string& name)
    {
        mDocument = std::make_unique<XMLDocument>(xml);
        const std::string element(mDocument->GetRootNode()->name(), mDocument->GetRootNode()->name_size());
        bool children = false;
        const WidgetRequest request{mDocument->GetRootNode(), element, name, mBuilder.mContext, mBuilder, children};
        return WidgetFactory::Get().Find(WidgetFactory::HashName(element))(request);
    }
    void Show(SmartComponent& widget, juce::Rectangle<int> bounds)
    {
        mWindow.addAndMakeVisible(widget);
        widget.setBounds(bounds);
        widget.UpdateAfterChildrenLoading();
        Pump(50);
        mGenerator.Take();
    }
    // Only the gesture and value calls, in order.
    std::vector<std::string> Edits()
    {
        std::vector<std::string> edits;
        for (const std::string& call : mGenerator.Take())
            if (call.rfind("begin", 0) == 0 || call.rfind("end", 0) == 0 || call.rfind("set", 0) == 0)
                edits.push_back(call);
        return edits;
    }
    // For each id: begin first, end last, only sets between.
    static void ExpectOneGesture(const std::vector<std::string>& edits, const std::vector<int>& ids)
    {
        for (const int id : ids)
            SolvaneTest::ExpectOneGesture(edits, id);
    }

    FakeGenerator mGenerator;
    FakeBuilder mBuilder{mGenerator};
    std::unique_ptr<XMLDocument> mDocument;
};

std::string Param(const std::string& title, int id)
{
    return "<multiple_params title=\"" + title + "\" param=\"" + std::to_string(id) + "\"/>";
}
}

TEST_F(EnvelopeViewsWindow, AdsrPointDragsWriteTheirStageInOneGesture)
{
    mGenerator.mEchoEveryChange = true;
    mGenerator.mParams[1].mValue = 0.3f; // attack
    mGenerator.mParams[2].mValue = 0.5f; // decay
    mGenerator.mParams[3].mValue = 0.5f; // sustain
    mGenerator.mParams[4].mValue = 0.3f; // release
    const auto made = Make("<adsrenvelope index=\"1\" linear-time=\"0\">" + Param("attack", 1) + Param("decay", 2) +
                               Param("sustain", 3) + Param("release", 4) + Param("edited_point", 14) +
                               "</adsrenvelope>",
                           "AmpEnvView");
    auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
    mWindow.setSize(420, 320);
    Show(view, {10, 10, 400, 150});
    // Points are 64 * 150 / 150 pixels; stages 400 / 3 wide at full scale.
    const juce::Point<int> attack = view.PointCentre(2);
    ASSERT_NEAR(attack.x, 40, 1);
    const int decayWidth = view.PointCentre(3).x - attack.x;
    mPointer.Drag(view.localPointToGlobal(attack), 45, 0);
    const std::vector<std::string> edits = Edits();
    // The edited point is written at the press: (2 - 1) / 3.
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front().rfind("set 14 0.333333", 0), 0u) << edits.front();
    ExpectOneGesture(edits, {1});
    EXPECT_NEAR(mGenerator.mParams[1].mValue, static_cast<float>(attack.x + 45) / (400.0f / 3.0f), 0.01f);
    EXPECT_NEAR(view.PointCentre(2).x, attack.x + 45, 1);
    // The decay follows the attack with its width.
    EXPECT_NEAR(view.PointCentre(3).x - view.PointCentre(2).x, decayWidth, 1);

    // The sustain point up: its level changes, its time (the decay) stays.
    const juce::Point<int> sustain = view.PointCentre(3);
    mPointer.Drag(view.localPointToGlobal(sustain), 0, -30);
    const std::vector<std::string> level = Edits();
    ExpectOneGesture(level, {2, 3});
    EXPECT_NEAR(mGenerator.mParams[3].mValue, (150.0f - static_cast<float>(sustain.y - 30)) / (150.0f - 32.0f), 0.01f);
    EXPECT_NEAR(mGenerator.mParams[2].mValue, 0.5f, 0.012f);

    // Behind another envelope (status 1) the points are gone and clicks pass through.
    view.SetStatus(1);
    Pump(30);
    mPointer.Drag(view.localPointToGlobal(view.PointCentre(2)), 30, 0);
    EXPECT_TRUE(Edits().empty());
}

TEST_F(EnvelopeViewsWindow, EnvelopeEditorPrecisions)
{
    // Handle 2 (time 0.2, level 0.5) dragged 40 pixels right: 40 / 260 * 4.29 of time at
    // precision -1; a fifth of it with ctrl or the right button; against the mouse at +1.
    const float full = 40.0f / 260.0f * 4.29f;
    struct Case
    {
        const char* attributes;
        unsigned int button;
        bool ctrl;
        float time;
    };
    const Case cases[] = {
        {"", 1, false, std::min(1.0f, 0.2f + full)},
        {"", 1, true, 0.2f + full / 5.0f},
        {"", 3, false, 0.2f + full / 5.0f},
        {"mouse-precision=\"1\"", 1, false, 0.0f},
        {"mouse-precision-finetune=\"-2\"", 3, false, 0.2f + full / 2.0f},
    };
    for (const Case& c : cases)
    {
        std::string xml = std::string("<envelopeeditor line-color=\"0xFF40C0FF\" ") + c.attributes + ">";
        for (int i = 0; i < 11; ++i)
            xml += "<multiple_params param=\"" + std::to_string(20 + i) + "\"/>";
        xml += "</envelopeeditor>";
        for (int i = 0; i < 11; ++i)
            mGenerator.mParams[20 + i].mValue = 0.0f;
        mGenerator.mParams[21].mValue = 0.2f;
        mGenerator.mParams[22].mValue = 0.5f;
        const auto made = Make(xml, "Env1Editor");
        auto& editor = *dynamic_cast<EnvelopeEditor*>(made.get());
        Show(editor, {10, 10, 260, 130});
        const juce::Point<int> handle(editor.Px(0.2f), editor.Py(0.5f));
        const juce::Point<int> from = editor.localPointToGlobal(handle);
        {
            std::unique_ptr<HeldKey> ctrl = c.ctrl ? std::make_unique<HeldKey>(mDisplay, XK_Control_L) : nullptr;
            mPointer.MoveTo(from);
            mPointer.Button(true, c.button);
            for (int step = 1; step <= 4; ++step)
                mPointer.MoveTo(from.translated(10 * step, 0));
            mPointer.Button(false, c.button);
            Pump(50);
        }
        const std::vector<std::string> edits = Edits();
        EXPECT_NEAR(mGenerator.mParams[21].mValue, c.time, 0.004f) << c.attributes << " button " << c.button;
        EXPECT_NEAR(mGenerator.mParams[22].mValue, 0.5f, 0.004f) << c.attributes;
        ASSERT_FALSE(edits.empty()) << c.attributes;
        EXPECT_EQ(edits[0], "begin 21");
        EXPECT_EQ(edits[1], "begin 22");
        EXPECT_EQ(edits.back(), "end 22");
        EXPECT_EQ(editor.GetSelectedPoint(), -1);
        mWindow.removeChildComponent(&editor);
    }
}

TEST_F(EnvelopeViewsWindow, EnvelopeEditorLockedEndLevelAndMisses)
{
    std::string xml = "<envelopeeditor y5-locked=\"1\" line-color=\"0xFF40C0FF\">";
    for (int i = 0; i < 11; ++i)
        xml += "<multiple_params param=\"" + std::to_string(20 + i) + "\"/>";
    xml += "</envelopeeditor>";
    // Times 0.1 each, release 0.3 to level 0.4; alternative release 0.9 shown (selector 1).
    const float values[] = {0.0f, 0.1f, 1.0f, 0.1f, 0.6f, 0.1f, 0.6f, 0.3f, 0.4f, 0.9f, 1.0f};
    for (int i = 0; i < 11; ++i)
        mGenerator.mParams[20 + i].mValue = values[i];
    const auto made = Make(xml, "Env2Editor");
    auto& editor = *dynamic_cast<EnvelopeEditor*>(made.get());
    Show(editor, {10, 10, 260, 130});
    // The release handle is drawn at the alternative time, but a drag writes the main one.
    const float x5 = 0.3f + 0.2f + 0.9f;
    const juce::Point<int> handle(editor.Px(x5), editor.Py(0.4f));
    mPointer.Drag(editor.localPointToGlobal(handle), 5, -20);
    EXPECT_NEAR(mGenerator.mParams[27].mValue, 0.9f + 5.0f / 260.0f * 4.29f, 0.01f);
    EXPECT_FLOAT_EQ(mGenerator.mParams[28].mValue, 0.4f) << "y5-locked keeps the end level";
    EXPECT_FLOAT_EQ(mGenerator.mParams[29].mValue, 0.9f);
    // Far from every handle: nothing held, nothing written.
    Edits();
    mPointer.Drag(editor.localPointToGlobal(juce::Point<int>(200, 20)), 20, 20);
    EXPECT_TRUE(Edits().empty());
}

TEST_F(EnvelopeViewsWindow, MixerDragMovesOnePointInOneGesture)
{
    mGenerator.mEchoEveryChange = true;
    std::string xml = "<envelopemixer line-color=\"0xFFFFFFFF\">";
    for (int i = 0; i < 10; ++i)
        xml += "<multiple_params param=\"" + std::to_string(40 + i) + "\"/>";
    xml += "</envelopemixer>";
    // Path corner to corner through the centre: (0,0) (1,0) (0.5,0.5) (1,1) (0,1).
    const float xy[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 10; ++i)
        mGenerator.mParams[40 + i].mValue = xy[i];
    const auto made = Make(xml, "VectorPath");
    auto& mixer = *dynamic_cast<EnvelopeMixer*>(made.get());
    Show(mixer, {20, 20, 233, 233});
    // 30 pixels to the right turn into +X and +Y alike.
    mPointer.Drag(mixer.localPointToGlobal(mixer.ValueToPixel(0.5f, 0.5f)), 30, 0);
    const std::vector<std::string> edits = Edits();
    ExpectOneGesture(edits, {44, 45});
    // Right on screen is towards the (1, 1) corner: both grow by the turned distance.
    const float step = 30.0f / 233.0f * 1.16f;
    EXPECT_NEAR(mGenerator.mParams[44].mValue, 0.5f + step, 0.01f);
    EXPECT_NEAR(mGenerator.mParams[45].mValue, 0.5f + step, 0.01f);
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(), [](const std::string& e) { return e.rfind("set 40", 0) == 0; }), 0);
    // The model moved the drawn point.
    EXPECT_NEAR(mixer.mX[2], mGenerator.mParams[44].mValue, 1e-6f);
}

// The shipped sizes: an ADSR view of 224 x 126 and an envelope editor of 578 x 126, where a
// stage's whole time range spans some 60 and 135 pixels. With a drag length of 1500 pixels, a
// drag of 100 pixels either way moves a time by a fifteenth of its range (never more than a
// tenth) and the level still follows the pointer.
TEST_F(EnvelopeViewsWindow, TimeDragsOfSmallViewsAreFine)
{
    mGenerator.mEchoEveryChange = true;
    mWindow.setSize(620, 320);
    struct Case
    {
        int point;
        int id;
        int dx;
    };
    const Case cases[] = {{3, 2, 100}, {3, 2, -100}, {4, 4, 100}, {2, 1, -100}};
    for (const Case& c : cases)
    {
        mGenerator.mParams[1].mValue = 0.2f;
        mGenerator.mParams[2].mValue = 0.3f;
        mGenerator.mParams[3].mValue = 0.5f;
        mGenerator.mParams[4].mValue = 0.3f;
        const auto made = Make("<adsrenvelope index=\"1\" linear-time=\"0\" sustain-style=\"line\" sustain-size=\"0.6\" "
                               "time-drag-pixels=\"1500\" points-inside=\"1\">" +
                                   Param("attack", 1) + Param("decay", 2) + Param("sustain", 3) + Param("release", 4) +
                                   "</adsrenvelope>",
                               "AmpEnvView");
        auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
        Show(view, {10, 10, 224, 126});
        const float before = mGenerator.mParams[c.id].mValue;
        mPointer.Drag(view.localPointToGlobal(view.PointCentre(c.point)), c.dx, 0);
        ExpectOneGesture(Edits(), {c.id});
        const float moved = mGenerator.mParams[c.id].mValue - before;
        EXPECT_NEAR(moved, static_cast<float>(c.dx) / 1500.0f, 0.004f) << "point " << c.point << " by " << c.dx;
        EXPECT_LE(std::abs(moved), 0.1f);
        mWindow.removeChildComponent(&view);
    }

    // The sustain level follows the pointer: 30 pixels of the 126 - 2 * margin it spans.
    mGenerator.mParams[3].mValue = 0.5f;
    const auto made = Make("<adsrenvelope index=\"1\" linear-time=\"0\" sustain-style=\"line\" sustain-size=\"0.6\" "
                           "time-drag-pixels=\"1500\" points-inside=\"1\">" +
                               Param("attack", 1) + Param("decay", 2) + Param("sustain", 3) + Param("release", 4) +
                               "</adsrenvelope>",
                           "AmpEnvView");
    auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
    Show(view, {10, 10, 224, 126});
    mPointer.Drag(view.localPointToGlobal(view.PointCentre(3)), 0, -30);
    Edits();
    EXPECT_NEAR(mGenerator.mParams[3].mValue, 0.5f + 30.0f / static_cast<float>(126 - 2 * view.GetMargin()), 0.015f);
    mWindow.removeChildComponent(&view);

    // The VS envelope editor: handle 2 (time 0.3) 100 pixels right, then with ctrl a fifth of it.
    for (const bool fine : {false, true})
    {
        std::string xml = "<envelopeeditor line-color=\"0xFF40C0FF\" time-drag-pixels=\"1500\">";
        for (int i = 0; i < 11; ++i)
            xml += "<multiple_params param=\"" + std::to_string(20 + i) + "\"/>";
        xml += "</envelopeeditor>";
        for (int i = 0; i < 11; ++i)
            mGenerator.mParams[20 + i].mValue = 0.0f;
        mGenerator.mParams[21].mValue = 0.3f;
        mGenerator.mParams[22].mValue = 0.5f;
        const auto made = Make(xml, "Env1Editor");
        auto& editor = *dynamic_cast<EnvelopeEditor*>(made.get());
        Show(editor, {10, 10, 578, 126});
        {
            std::unique_ptr<HeldKey> ctrl = fine ? std::make_unique<HeldKey>(mDisplay, XK_Control_L) : nullptr;
            mPointer.Drag(editor.localPointToGlobal(juce::Point<int>(editor.Px(0.3f), editor.Py(0.5f))), 100, 0);
        }
        ExpectOneGesture(Edits(), {21});
        const float moved = mGenerator.mParams[21].mValue - 0.3f;
        EXPECT_NEAR(moved, 100.0f / 1500.0f / (fine ? 5.0f : 1.0f), 0.003f) << (fine ? "ctrl" : "plain");
        EXPECT_LE(moved, 0.1f);
        EXPECT_NEAR(mGenerator.mParams[22].mValue, 0.5f, 0.004f);
        mWindow.removeChildComponent(&editor);
    }
}

// With "points-inside" the ADSR view keeps a margin of half the largest drawn point (hovered,
// with its outline): at the extremes of every time and level each shown point is whole.
TEST_F(EnvelopeViewsWindow, AdsrPointsStayInsideTheView)
{
    for (const float time : {0.0f, 1.0f})
        for (const float level : {0.0f, 1.0f})
        {
            mGenerator.mParams[1].mValue = time;
            mGenerator.mParams[2].mValue = time;
            mGenerator.mParams[3].mValue = level;
            mGenerator.mParams[4].mValue = time;
            const auto made = Make("<adsrenvelope index=\"1\" linear-time=\"0\" sustain-style=\"line\" "
                                   "sustain-size=\"0.6\" points-inside=\"1\">" +
                                       Param("attack", 1) + Param("decay", 2) + Param("sustain", 3) +
                                       Param("release", 4) + "</adsrenvelope>",
                                   "AmpEnvView");
            auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
            Show(view, {10, 10, 224, 126});
            const juce::Rectangle<float> inside(0.0f, 0.0f, 224.0f, 126.0f);
            for (int i = 2; i <= 4; ++i)
            {
                const DraggablePoint& point = view.GetPoint(i);
                ASSERT_TRUE(point.isVisible());
                // The hovered disc: 15.6 k across plus its outline of 2 k, k = height / 26.
                const float k = static_cast<float>(point.getHeight()) / 26.0f;
                const float r = (15.6f + 2.0f) * k / 2.0f;
                const juce::Point<float> c = view.PointCentre(i).toFloat();
                EXPECT_TRUE(inside.contains(juce::Rectangle<float>(c.x - r, c.y - r, 2.0f * r, 2.0f * r)))
                    << "point " << i << " at " << c.toString() << " radius " << r << ", times " << time << " level "
                    << level;
            }
            // The sustain point sits at the level: the bottom margin for 0, the top one for 1.
            EXPECT_EQ(view.PointCentre(3).y, level == 0.0f ? 126 - view.GetMargin() : view.GetMargin());
            mWindow.removeChildComponent(&view);
        }
}

// The vector path at its shipped size (130 x 130) with its square outlined: point 3 dragged to
// each corner of the drawn square lands on the corner's value and is drawn whole, centred there.
TEST_F(EnvelopeViewsWindow, MixerPointDraggedToEachCornerLandsThere)
{
    mGenerator.mEchoEveryChange = true;
    // A green disc of 18 pixels for every point picture, in a folder of this test's own: suites
    // running side by side on one machine never share the pictures' names.
    SolvaneTest::TempDir folder;
    const juce::File pictures(folder.Path().string());
    {
        juce::Image disc(juce::Image::ARGB, 18, 18, true);
        juce::Graphics g(disc);
        g.setColour(juce::Colour(0xFF00FF00u));
        g.fillEllipse(1.0f, 1.0f, 16.0f, 16.0f);
        for (int i = 0; i < 5; ++i)
            for (const char* state : {"Off", "On"})
            {
                juce::FileOutputStream out(pictures.getChildFile("pt" + juce::String(i) + state + ".png"));
                out.setPosition(0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream(disc, out);
            }
    }
    const std::string prefix = (folder.Path() / "pt").string();
    std::string xml = "<envelopemixer line-color=\"0xFF4040FF\" area-color=\"0xFFFFFFFF\" img-path=\"" + prefix + "\">";
    for (int i = 0; i < 10; ++i)
        xml += "<multiple_params param=\"" + std::to_string(40 + i) + "\"/>";
    xml += "</envelopemixer>";
    for (int i = 0; i < 10; ++i)
        mGenerator.mParams[40 + i].mValue = 0.5f;
    const auto made = Make(xml, "VectorPath");
    auto& mixer = *dynamic_cast<EnvelopeMixer*>(made.get());
    Show(mixer, {40, 40, 130, 130});
    const auto greenPixels = [&](juce::Point<float>& centre) {
        juce::Image image(juce::Image::ARGB, 130, 130, true);
        {
            juce::Graphics g(image);
            mixer.paintEntireComponent(g, false);
        }
        int count = 0;
        centre = {};
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 130; ++x)
            {
                const juce::Colour p = image.getPixelAt(x, y);
                if (p.getGreen() > 200 && p.getRed() < 60 && p.getBlue() < 60)
                {
                    ++count;
                    centre += juce::Point<float>(static_cast<float>(x), static_cast<float>(y));
                }
            }
        if (count > 0)
            centre /= static_cast<float>(count);
        return count;
    };
    juce::Point<float> middle;
    const int whole = greenPixels(middle);
    ASSERT_GT(whole, 150) << "the pictures are drawn";

    struct Corner
    {
        float a, b;
        const char* where;
    };
    const Corner corners[] = {{0.0f, 0.0f, "left"}, {1.0f, 0.0f, "top"}, {1.0f, 1.0f, "right"}, {0.0f, 1.0f, "bottom"}};
    for (const Corner& c : corners)
    {
        // The others out of the way, in the opposite corner.
        for (const int p : {0, 1, 3, 4})
        {
            mGenerator.mParams[40 + 2 * p].mValue = 1.0f - c.a;
            mGenerator.mParams[41 + 2 * p].mValue = 1.0f - c.b;
        }
        mGenerator.mParams[44].mValue = 0.5f;
        mGenerator.mParams[45].mValue = 0.5f;
        mixer.UpdateViewFromModel(44);
        Pump(20);
        const juce::Point<int> from = mixer.ValueToPixel(0.5f, 0.5f);
        const juce::Point<int> to = mixer.ValueToPixel(c.a, c.b);
        // The drawn square's corner is where the outline turns: a white pixel there.
        juce::Image outline = mixer.createComponentSnapshot(mixer.getLocalBounds(), false);
        EXPECT_GT(outline.getPixelAt(to.x, to.y).getBrightness(), 0.9f) << c.where << " corner of the outline";
        mPointer.Drag(mixer.localPointToGlobal(from), to.x - from.x, to.y - from.y);
        ExpectOneGesture(Edits(), {44, 45});
        EXPECT_NEAR(mGenerator.mParams[44].mValue, c.a, 0.02f) << c.where;
        EXPECT_NEAR(mGenerator.mParams[45].mValue, c.b, 0.02f) << c.where;
        // All five drawn on the corner: one picture, whole, centred there.
        mGenerator.mParams[40].mValue = mGenerator.mParams[42].mValue = mGenerator.mParams[46].mValue =
            mGenerator.mParams[48].mValue = c.a;
        mGenerator.mParams[41].mValue = mGenerator.mParams[43].mValue = mGenerator.mParams[47].mValue =
            mGenerator.mParams[49].mValue = c.b;
        mixer.UpdateViewFromModel(40);
        juce::Point<float> drawn;
        const int pixels = greenPixels(drawn);
        EXPECT_NEAR(drawn.x, static_cast<float>(to.x), 1.0f) << c.where;
        EXPECT_NEAR(drawn.y, static_cast<float>(to.y), 1.0f) << c.where;
        EXPECT_GE(pixels, whole * 95 / 100) << c.where << ": the picture is drawn whole";
    }
}

// On a time scale ("time-scale") the ADSR view fits a millisecond scale to the envelope, so a
// short one fills the view; each point moves its own stage by the time under the pointer and
// stays under it after the release, the press takes the nearest of two overlapping points, and a
// point pushed past the view's edge keeps lengthening its stage while the scale widens.
TEST_F(EnvelopeViewsWindow, AdsrTimeScaleFollowsThePointer)
{
    mGenerator.mEchoEveryChange = true;
    mWindow.setSize(420, 320);
    const auto make = [&](float attack, float decay, float sustain, float release) {
        // Times from 0 to 100 ms.
        for (const int id : {1, 2, 4})
            mGenerator.mParams[id].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 100.0f, 1, 0.0f);
        mGenerator.mParams[1].mValue = attack / 100.0f;
        mGenerator.mParams[2].mValue = decay / 100.0f;
        mGenerator.mParams[3].mValue = sustain;
        mGenerator.mParams[4].mValue = release / 100.0f;
        return Make("<adsrenvelope index=\"1\" sustain-style=\"line\" sustain-size=\"0.6\" points-inside=\"1\" "
                    "time-scale=\"1\">" +
                        Param("attack", 1) + Param("decay", 2) + Param("sustain", 3) + Param("release", 4) +
                        "</adsrenvelope>",
                    "AmpEnvView");
    };
    const auto ms = [&](int id) { return mGenerator.mParams[id].mValue * 100.0f; };

    {
        // 6 ms in all: a scale of 10 ms (6 x 1.4 rounded up to 1, 1.5, 2, 3, 4, 5, 6 or 8 a decade).
        const auto made = make(2.0f, 1.0f, 0.5f, 3.0f);
        auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
        Show(view, {10, 10, 300, 150});
        ASSERT_FLOAT_EQ(view.GetScaleMs(), 10.0f);
        EXPECT_FLOAT_EQ(view.GetScaleStepMs(), 2.0f);
        const float span = static_cast<float>(300 - 2 * view.GetMargin());
        const float px = (span - view.GetSustainWidth()) / 10.0f;
        EXPECT_NEAR(view.PointCentre(2).x - view.PointCentre(1).x, 2.0f * px, 1.0f);
        EXPECT_NEAR(view.PointCentre(3).x - view.PointCentre(2).x, 1.0f * px, 1.0f);
        // The short envelope spans most of the view.
        EXPECT_GT(view.PointCentre(4).x, 0.6f * 300.0f);

        struct Case
        {
            int point;
            int id;
            int dx;
        };
        for (const Case& c : {Case{4, 4, 20}, Case{4, 4, -30}, Case{3, 2, 25}, Case{2, 1, -15}})
        {
            SCOPED_TRACE("point " + std::to_string(c.point) + " by " + std::to_string(c.dx));
            const float before = ms(c.id);
            const float scale = view.GetScaleMs();
            const float perMs = (span - view.GetSustainWidth()) / scale;
            mPointer.Drag(view.localPointToGlobal(view.PointCentre(c.point)), c.dx, 0);
            const std::vector<std::string> edits = Edits();
            ExpectOneGesture(edits, {c.id});
            // Only the point's own stage (and, for the sustain point, its level) is written.
            for (const int other : {1, 2, 4})
            {
                if (other != c.id)
                {
                    EXPECT_EQ(SolvaneTest::GestureCallsOf(edits, other).size(), 0u) << other;
                }
            }
            EXPECT_NEAR(ms(c.id), std::max(0.0f, before + static_cast<float>(c.dx) / perMs), 1.0f / perMs);
            // The release keeps the scale (6.5 ms in all after the second drag would refit it to
            // 8 ms): the next press finds the point where the pointer left it.
            EXPECT_FLOAT_EQ(view.GetScaleMs(), scale);
            EXPECT_NEAR(view.PointCentre(c.point).x,
                        view.getLocalPoint(nullptr, Pointer()).x, 1.5f);
        }
        mWindow.removeChildComponent(&view);
    }
    {
        // Attack 2 ms and decay 0.2 ms at full sustain: their dots overlap; a press on the
        // attack's centre takes the attack, though the decay point is drawn over it.
        const auto made = make(2.0f, 0.2f, 1.0f, 1.0f);
        auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
        Show(view, {10, 10, 300, 150});
        ASSERT_LT(view.PointCentre(3).x - view.PointCentre(2).x, view.GetPoint(3).getWidth() / 2);
        const float attackPerMs =
            (static_cast<float>(300 - 2 * view.GetMargin()) - view.GetSustainWidth()) / view.GetScaleMs();
        mPointer.Drag(view.localPointToGlobal(view.PointCentre(2)), 12, 0);
        ExpectOneGesture(Edits(), {1});
        EXPECT_NEAR(ms(1), 2.0f + 12.0f / attackPerMs, 1.0f / attackPerMs);
        EXPECT_NEAR(ms(2), 0.2f, 1.0e-4f);

        // The release pushed 60 pixels past the view's edge: its time grows past what the edge
        // stands for, and after the release the scale holds the whole envelope again.
        const float scale = view.GetScaleMs();
        const juce::Point<int> release = view.PointCentre(4);
        const int toEdge = 300 - view.GetMargin() - release.x;
        const float perMs = (static_cast<float>(300 - 2 * view.GetMargin()) - view.GetSustainWidth()) / scale;
        const float atEdge = ms(4) + static_cast<float>(toEdge) / perMs;
        mPointer.Drag(view.localPointToGlobal(release), toEdge + 60, 0);
        ExpectOneGesture(Edits(), {4});
        EXPECT_GT(ms(4), 2.0f * atEdge);
        EXPECT_GT(view.GetScaleMs(), scale);
        EXPECT_LE(view.PointCentre(4).x, 300 - view.GetMargin());
        mWindow.removeChildComponent(&view);
    }
    {
        // No decay at full sustain: the decay's dot lies exactly on the attack's, one dot on
        // screen at the peak. A drag right from it lengthens the attack (the decay point rides
        // along and comes free), never the decay, which would not change the sound.
        const auto made = make(2.0f, 0.0f, 1.0f, 1.0f);
        auto& view = *dynamic_cast<ADSREnvelope*>(made.get());
        Show(view, {10, 10, 300, 150});
        ASSERT_EQ(view.PointCentre(3), view.PointCentre(2));
        mPointer.Drag(view.localPointToGlobal(view.PointCentre(2)), 12, 0);
        ExpectOneGesture(Edits(), {1});
        EXPECT_GT(ms(1), 2.0f);
        EXPECT_NEAR(ms(2), 0.0f, 1.0e-4f);
        EXPECT_GT(view.PointCentre(3).x, view.PointCentre(1).x);
        mWindow.removeChildComponent(&view);
    }
}
