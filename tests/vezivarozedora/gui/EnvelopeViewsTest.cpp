// The instrument's envelope views, headless: the ADSR view's stage widths and levels under
// each time law, its stacked statuses and phase marker, the envelope editor's and mixer's
// hit radius, mapping and refusals. Mouse behaviour is in EnvelopeViewsWindowTest.cpp.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/ADSREnvelope.h"
#include "vezivarozedora/src/widgets/EnvelopeEditor.h"
#include "vezivarozedora/src/widgets/EnvelopeMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using namespace Velmora::VeziVarozedOra::DeclarativeUI;
using namespace SolvaneTest;

namespace
{
// Looks a slot up by name and calls it through the exact signature that K selects; a K that
// doesn't match the stored type makes any_cast throw. ASSERT_TRUE needs a void function and only
// leaves this one, so after an unknown name the calling test carries on without the call having
// been made.
template <SignalType K, typename... Args>
void CallSlot(SmartComponent& widget, const std::string& name, Args... args)
{
    SignalSlotRecord record;
    ASSERT_TRUE(widget.GetSlot(name, record)) << name;
    boost::any_cast<SlotOf<K>>(record.mHandle)(args...);
}

// Builds one widget from a document through the factory's row for its element.
struct Built
{
    // The builder is constructed from the generator, so the generator must stay declared ahead of
    // it. Tests keep the Built alive longer than the widget, because they go on changing mParams
    // and asking the widget to read them again.
    explicit Built(const std::string& xml) : builder(generator), document(xml) {}
    std::unique_ptr<SmartComponent> Make(const std::string& name = "env")
    {
        // Name and length are passed together, so the element name doesn't have to be
        // null-terminated inside the parsed document.
        const std::string element(document.GetRootNode()->name(), document.GetRootNode()->name_size());
        bool children = false;
        const WidgetRequest request{document.GetRootNode(), element, name, builder.mContext, builder, children};
        const WidgetFactory::Creator creator = WidgetFactory::Get().Find(WidgetFactory::HashName(element));
        // A missing row becomes an exception naming the element, rather than a call through a null
        // creator.
        if (creator == nullptr)
            throw std::runtime_error("no row for " + element);
        return creator(request);
    }
    FakeGenerator generator;
    FakeBuilder builder;
    XMLDocument document;
};

std::string Param(const std::string& title, int id)
{
    return "<multiple_params title=\"" + title + "\" param=\"" + std::to_string(id) + "\"/>";
}

// attack 1, decay 2, sustain 3, release 4, then delay 5 and phase 12/13 when asked.
std::string AdsrDocument(const std::string& attributes, bool delay, bool phase = false)
{
    // The four stages are written unconditionally with fixed ids, so a test reaches a stage
    // through mParams[1] to mParams[4]. Tests that need a stage left out write their XML by hand.
    std::string xml = "<adsrenvelope " + attributes + ">" + Param("attack", 1) + Param("decay", 2) +
                      Param("sustain", 3) + Param("release", 4);
    if (delay)
        xml += Param("delay", 5);
    if (phase)
        xml += Param("feedback_current_phase", 12) + Param("feedback_phase_position", 13);
    return xml + "</adsrenvelope>";
}

// Gives null when the factory made another type. The tests dereference the result directly, so
// this is for widgets built from an adsrenvelope document.
ADSREnvelope* AsAdsr(const std::unique_ptr<SmartComponent>& widget)
{
    return dynamic_cast<ADSREnvelope*>(widget.get());
}

// A 400 x 200 view laid out as the builder leaves it.
void Lay(ADSREnvelope& view)
{
    // The bounds are set first, so the load step already sees the 200 pixel height that the
    // expected dot size and levels are worked out from.
    view.setBounds(0, 0, 400, 200);
    view.UpdateAfterChildrenLoading();
}

// Parameters take consecutive ids from 20, so position i in the editor's list is mParams[20 + i].
// The count is free so that a test can hand over a list that is too short.
std::string EditorDocument(int count, const std::string& attributes = "")
{
    std::string xml = "<envelopeeditor line-color=\"0xFF40C0FF\" " + attributes + ">";
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(20 + i) + "\"/>";
    return xml + "</envelopeeditor>";
}

// Ids run from 40: X and Y of point i (from 0) are 40 + 2i and 41 + 2i, and with 14 parameters the
// four corner weights follow at 50 to 53.
std::string MixerDocument(int count, const std::string& attributes = "")
{
    std::string xml = "<envelopemixer line-color=\"0xFFFFFFFF\" " + attributes + ">";
    for (int i = 0; i < count; ++i)
        xml += "<multiple_params param=\"" + std::to_string(40 + i) + "\"/>";
    return xml + "</envelopemixer>";
}
}

TEST(AdsrEnvelopeModel, StageWidthsFollowTheTimeLawAndCascade)
{
    // Attack 0.6 on a square law over 0..10 seconds: shown 3.6 s of a 10 s full scale.
    struct Case
    {
        bool linear, rates, delay;
        float attack; // pixels
    };
    // A stage can take at most a quarter of the 400 pixels with a delay, a third without. The
    // attack's share is 0.6 as stored, or 0.6 squared = 0.36 with linear time; rates turn the
    // share round to 1 - 0.6 = 0.4 or 1 - 0.36 = 0.64. With a delay that gives 60, 36, 40 and 64
    // pixels.
    const Case cases[] = {
        {false, false, true, 0.6f / 4.0f * 400.0f},          {true, false, true, 0.36f / 4.0f * 400.0f},
        {true, true, true, 0.64f / 4.0f * 400.0f},           {false, true, true, 0.4f / 4.0f * 400.0f},
        {false, false, false, 0.6f / 3.0f * 400.0f},         {true, false, false, 0.36f / 3.0f * 400.0f},
        {true, true, false, 0.64f / 3.0f * 400.0f},          {false, true, false, 0.4f / 3.0f * 400.0f},
    };
    for (const Case& c : cases)
    {
        const std::string attributes = std::string("linear-time=\"") + (c.linear ? "1" : "0") + "\" using-rates=\"" +
                                       (c.rates ? "1" : "0") + "\"";
        Built b(AdsrDocument(attributes, c.delay));
        b.generator.mParams[1].mValue = 0.6f;
        // Only the attack gets the square law. It has to be in place before Make and Lay, since
        // the first widths are checked without a further update.
        b.generator.mParams[1].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 10.0f, 2, 2.0f);
        b.generator.mParams[2].mValue = 0.3f;
        b.generator.mParams[3].mValue = 0.5f;
        b.generator.mParams[4].mValue = 0.2f;
        b.generator.mParams[5].mValue = 0.0f;
        const auto made = b.Make();
        ADSREnvelope& view = *AsAdsr(made);
        Lay(view);
        const std::string label = attributes + (c.delay ? " delay" : " no delay");
        // The stored width keeps its fraction, for example 0.64 / 3 * 400 = 85.33, while the point
        // centres below sit on whole pixels. That is why the later comparisons cast the width to
        // int, which cuts it to 85.
        EXPECT_NEAR(view.GetValue(ADSREnvelope::kAttack), c.attack, 1e-3f) << label;
        // Points are 64 pixels at the loaded height; level 0.5 sits 0.5 * (200 - 32) up.
        EXPECT_EQ(view.GetPoint(2).getWidth(), 64) << label;
        // Point 3 ends the decay and carries the sustain level. Half of the 64 pixel dot, 32, is
        // kept free, so level 0.5 is 84 pixels up and y is 116.
        EXPECT_EQ(view.PointCentre(3).y, 200 - 84) << label;
        // A delay of 0 is the longest one when the times are rates.
        EXPECT_EQ(view.PointCentre(1).x, c.delay ? static_cast<int>(view.GetValue(ADSREnvelope::kDelay)) : 0) << label;
        EXPECT_EQ(view.PointCentre(1).x, c.delay && c.rates ? 100 : 0) << label;
        // Each stage starts where the one before it ended, so the attack point is the delay point
        // plus the attack's whole-pixel width.
        EXPECT_EQ(view.PointCentre(2).x,
                  view.PointCentre(1).x + static_cast<int>(view.GetValue(ADSREnvelope::kAttack)))
            << label;
        const int decayWidth = view.PointCentre(3).x - view.PointCentre(2).x;
        EXPECT_EQ(decayWidth, static_cast<int>(view.GetValue(ADSREnvelope::kDecay))) << label;
        EXPECT_EQ(view.GetPoint(1).isVisible(), c.delay) << label;
        EXPECT_FALSE(view.GetPoint(0).isVisible()) << label;

        // A longer attack carries decay and release along.
        const int releaseBefore = view.PointCentre(4).x;
        const int attackBefore = view.PointCentre(2).x;
        // UpdateViewFromModel takes the parameter id, not the stage number. Going from 0.6 to 0.9
        // with a delay and plain times moves the point from 60 to 90 pixels; with rates it goes
        // from 40 to 10. The shift can therefore be negative, and the test only asks that it isn't
        // 0.
        b.generator.mParams[1].mValue = 0.9f;
        view.UpdateViewFromModel(1);
        const int moved = view.PointCentre(2).x - attackBefore;
        EXPECT_NE(moved, 0) << label;
        // The decay must keep its width while both later points shift by the same amount, which
        // shows that the positions are rebuilt from the widths and not stored independently.
        EXPECT_EQ(view.PointCentre(3).x - view.PointCentre(2).x, decayWidth) << label;
        EXPECT_EQ(view.PointCentre(4).x, releaseBefore + moved) << label;
        // Nothing changed, nothing reported.
        EXPECT_FALSE(view.ComputeValue(ADSREnvelope::kAttack)) << label;
    }
}

TEST(AdsrEnvelopeModel, PhaseStagesAreNumberedAsIfThereWereADelay)
{
    for (const bool delay : {true, false})
    {
        Built b(AdsrDocument("", delay, true));
        // With 6 items the value 0.2 stands for index 0.2 * 5 = 1. With a delay stage that stays
        // 1; without one it becomes 2, so attack has the same number in both layouts. Index 0
        // isn't shifted, or a silent envelope would show a marker on its first stage.
        b.generator.mParams[12].mItems = 6;
        b.generator.mParams[12].mValue = 0.2f; // index 1: the engine's first stage
        const auto made = b.Make();
        ADSREnvelope& view = *AsAdsr(made);
        Lay(view);
        EXPECT_FLOAT_EQ(view.GetValue(ADSREnvelope::kCurrentPhase), delay ? 1.0f : 2.0f);
        b.generator.mParams[12].mValue = 0.0f;
        view.UpdateViewFromModel(12);
        EXPECT_FLOAT_EQ(view.GetValue(ADSREnvelope::kCurrentPhase), 0.0f) << "no voice stays 0";
        // The centre is an output that counts only when the call returns true, so the test looks
        // at the result alone.
        juce::Point<float> centre;
        EXPECT_FALSE(view.PhaseMarkerCentre(centre));
    }
}

TEST(AdsrEnvelopeModel, PhaseMarkerIsADotOf25Point6AtTheLoadedHeight)
{
    // Status 1 hides the points; the dot at the sustain point is the only difference.
    const auto render = [](float phase) {
        Built b(AdsrDocument("fill-below=\"0\"", true, true));
        b.generator.mParams[12].mItems = 6;
        b.generator.mParams[12].mValue = phase;
        b.generator.mParams[1].mValue = 0.3f;
        b.generator.mParams[2].mValue = 0.3f;
        b.generator.mParams[3].mValue = 0.5f;
        const auto made = b.Make();
        ADSREnvelope& view = *AsAdsr(made);
        view.setBounds(0, 0, 400, 200);
        view.SetForegroundColour(juce::Colour(0xFFFFFFFFu));
        view.UpdateAfterChildrenLoading();
        view.SetStatus(1);
        // The image starts out fully transparent, so any alpha read from it later comes from the
        // painting alone.
        juce::Image image(juce::Image::ARGB, 400, 200, true);
        juce::Graphics g(image);
        // Calling PaintBackground directly draws just this view's own part; child components are
        // not painted along with it.
        view.PaintBackground(g);
        return std::make_pair(image, view.PointCentre(3));
    };
    // Phase 0 has no marker, so this picture is the baseline, and subtracting it removes the
    // envelope line from the comparison.
    const auto [none, sustain] = render(0.0f);
    const auto [dot, unused] = render(0.8f); // index 4 of 0..5: sustain
    // Grows to the bounding box of all differing pixels. The first hit replaces the empty
    // rectangle. With no difference at all the width stays 0 and the lower bounds below fail.
    juce::Rectangle<int> changed;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x)
            if (none.getPixelAt(x, y) != dot.getPixelAt(x, y))
                changed = changed.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : changed.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    // A dot of 25.6 pixels with soft edges touches 26 or 27 pixels depending on where its centre
    // falls, hence a range and not one exact size.
    EXPECT_GE(changed.getWidth(), 25);
    EXPECT_LE(changed.getWidth(), 27);
    EXPECT_GE(changed.getHeight(), 25);
    EXPECT_LE(changed.getHeight(), 27);
    EXPECT_NEAR(changed.getCentreX(), sustain.x, 1);
    EXPECT_NEAR(changed.getCentreY(), sustain.y, 1);
    // Away from status 3 the dot's alpha is 0.4 of the colour's.
    // (Above the line through the point.)
    EXPECT_NEAR(dot.getPixelAt(sustain.x, sustain.y - 8).getAlpha(), 102, 2);
}

TEST(AdsrEnvelopeModel, StatusesColoursAndClicks)
{
    Built b(AdsrDocument("index=\"2\"", true));
    const auto made = b.Make();
    ADSREnvelope& view = *AsAdsr(made);
    view.SetForegroundColour(juce::Colour(0xFFF0A23Cu));
    Lay(view);
    EXPECT_EQ(view.mDefaultColour.getARGB(), 0x4C6551D0u);
    EXPECT_EQ(view.mHighlightColour.getARGB(), 0x0000A8FFu);
    // Taken once: status changes alter colour, visibility and clicks, while the same spot is
    // probed for each of them.
    const juce::Point<int> attack = view.PointCentre(2);
    struct Case
    {
        int status;
        juce::uint32 line;
        bool clicks;
    };
    // As withAlpha sets them: 0.3 -> 76, 0.6 -> 153.
    const Case cases[] = {{0, 0x4C6551D0u, false}, {1, 0x4CF0A23Cu, false}, {2, 0x9900A8FFu, false},
                          {3, 0xFFF0A23Cu, true}};
    for (const Case& c : cases)
    {
        const int before = view.GetStatus();
        // The slot's envelope number counts from 0 while "index" counts from 1, so index 2 answers
        // to 1. A view that ignored the number would be caught here: from the second row on, the
        // status sent to envelope 0 differs from the one the view already has.
        CallSlot<e_void_int_int>(view, "adsrenvelope_status", 0, c.status == 3 ? 0 : 3);
        EXPECT_EQ(view.GetStatus(), before) << "another envelope's status";
        CallSlot<e_void_int_int>(view, "adsrenvelope_status", 1, c.status);
        EXPECT_EQ(view.GetStatus(), c.status);
        EXPECT_EQ(view.LineColour().getARGB(), c.line) << c.status;
        EXPECT_EQ(view.hitTest(attack.x, attack.y), c.clicks) << c.status;
        EXPECT_EQ(view.GetPoint(2).isVisible(), c.clicks) << c.status;
        // The dot's box reaches 32 pixels from its centre, so 40 pixels below lies outside it even
        // in status 3.
        EXPECT_FALSE(view.hitTest(attack.x, attack.y + 40)) << "between points clicks pass through";
    }
    // Disabled: "disable-color" unless it is fully transparent.
    view.setEnabled(false);
    EXPECT_EQ(view.LineColour().getARGB(), 0xD4555555u);
    view.SetDisabledOverlayColour(juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(view.LineColour().getARGB(), 0xFFF0A23Cu);
}

// Dots close together overlap with their boxes. The pointer belongs to the dot nearest it, the
// one a press drags: that dot grows under the pointer, not the neighbour drawn over it.
TEST(AdsrEnvelopeModel, ThePointerBelongsToTheNearestOfOverlappingDots)
{
    Built b(AdsrDocument("index=\"2\"", false));
    b.generator.mParams[1].mValue = 0.2f;
    b.generator.mParams[2].mValue = 0.15f; // a short decay: its dot sits beside the attack's
    // Full sustain leaves no drop after the attack, so the two dots differ in x, and the scan
    // along the attack's row crosses both.
    b.generator.mParams[3].mValue = 1.0f;
    b.generator.mParams[4].mValue = 0.2f;
    const auto made = b.Make();
    ADSREnvelope& view = *AsAdsr(made);
    Lay(view);
    // getComponentAt skips invisible components, and the points are shown only in status 3. Both
    // this call and the status slot below are needed, or the lookup would never reach a dot.
    view.setVisible(true);
    CallSlot<e_void_int_int>(view, "adsrenvelope_status", 1, 3);
    const juce::Point<int> attack = view.PointCentre(2);
    const juce::Point<int> decay = view.PointCentre(3);
    // The gap must leave pixels that clearly belong to either dot, yet be less than half a box so
    // that both boxes cover them. These asserts keep the scan from passing on a layout that
    // doesn't overlap.
    ASSERT_GT(decay.x - attack.x, 4);
    ASSERT_LT(decay.x - attack.x, view.GetPoint(3).getWidth() / 2) << "the boxes must overlap for this case";
    for (int x = attack.x - 3; x <= decay.x + 3; ++x)
    {
        const juce::Point<int> at(x, attack.y);
        const bool nearerAttack = at.getDistanceFrom(attack) < at.getDistanceFrom(decay);
        const bool nearerDecay = at.getDistanceFrom(decay) < at.getDistanceFrom(attack);
        // A pixel exactly midway has no nearest dot, so either answer is accepted there.
        if (!nearerAttack && !nearerDecay)
            continue;
        const juce::Component* under = view.getComponentAt(at);
        EXPECT_EQ(under, nearerAttack ? &view.GetPoint(2) : &view.GetPoint(3))
            << "x " << x << ": attack dot at " << attack.x << ", decay dot at " << decay.x;
    }
}

TEST(AdsrEnvelopeModel, RefusesUnknownTitlesAndMissingStages)
{
    // All four required stages are present, so the extra title is the only thing left to refuse.
    // The second document leaves out just sustain for the same reason. The widget's name leads
    // each message.
    Built unknown("<adsrenvelope>" + Param("attack", 1) + Param("decay", 2) + Param("sustain", 3) +
                  Param("release", 4) + Param("hold", 6) + "</adsrenvelope>");
    EXPECT_EQ(MessageOf([&] { unknown.Make("FilterEnvView"); }), "FilterEnvView : unsupported parameter hold");
    Built short_("<adsrenvelope>" + Param("attack", 1) + Param("decay", 2) + Param("release", 4) + "</adsrenvelope>");
    EXPECT_EQ(MessageOf([&] { short_.Make("AmpEnvView"); }), "AmpEnvView : missing parameter sustain");
}

TEST(EnvelopeEditorModel, HandlesAndHitRadius)
{
    Built b(EditorDocument(11));
    // Start 0.1; times 0.2, 0.3, 0.4 to levels 0.9, 0.6, 0.5; release 0.5 to 0; alternative 0.8.
    const float values[] = {0.1f, 0.2f, 0.9f, 0.3f, 0.6f, 0.4f, 0.5f, 0.5f, 0.0f, 0.8f, 0.0f};
    // The list order is start level, three pairs of time and level, release time and level,
    // alternative release time, selector. It is filled before Make because no model update is
    // requested before the first checks.
    for (int i = 0; i < 11; ++i)
        b.generator.mParams[20 + i].mValue = values[i];
    const auto made = b.Make();
    auto& editor = *dynamic_cast<EnvelopeEditor*>(made.get());
    editor.setBounds(0, 0, 430, 107);
    // Times add up along x: 0.2 + 0.3 + 0.4 = 0.9. The release point lies beyond a sustain stretch
    // of fixed length 0.2, so it is at 0.9 + 0.2 + 0.5 = 1.6.
    EXPECT_FLOAT_EQ(editor.mPointX[3], 0.9f);
    EXPECT_FLOAT_EQ(editor.mPointX[5], 0.9f + 0.2f + 0.5f);
    struct Case
    {
        float x, y;
        int handle;
    };
    // Distance is measured in value units with a reach of about 0.1 in any direction. An offset of
    // (0.07, 0.07) is 0.099 away and holds handle 5; (0.08, 0.07) is 0.106 away and gives -1.
    // Handles count from 1.
    const Case cases[] = {
        {0.0f, 0.1f, 1},  {0.2f, 0.9f, 2},        {0.5f, 0.6f, 3},          {0.9f, 0.5f, 4}, {1.6f, 0.0f, 5},
        {0.2f, 0.999f, 2}, {0.2f, 0.9f + 0.101f, -1}, {1.6f + 0.07f, 0.07f, 5}, {1.6f + 0.08f, 0.07f, -1},
        {3.0f, 0.5f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor.NearestHandle(c.x, c.y), c.handle) << c.x << " " << c.y;
    // The selector switches the drawn release to the alternative time.
    b.generator.mParams[30].mValue = 1.0f;
    // With the selector at 1 the drawn release end moves from 1.6 to 1.9; the points before it
    // keep their places.
    editor.UpdateViewFromModel(30);
    EXPECT_FLOAT_EQ(editor.mPointX[5], 0.9f + 0.2f + 0.8f);
    // Value to pixel: (x + 0.05) / 4.29 * 429, (1.03 - y) / 1.06 * 106.
    EXPECT_EQ(editor.Px(0.0f), 5);
    EXPECT_EQ(editor.Py(0.0f), 103);
    EXPECT_EQ(editor.Py(1.0f), 3);
}

TEST(EnvelopeEditorModel, RefusesShortListsAndZeroPrecision)
{
    // One parameter short of the required count, the closest list that must still be refused.
    Built ten(EditorDocument(10));
    EXPECT_EQ(MessageOf([&] { ten.Make("Env1Editor"); }), "EnvelopeEditor Env1Editor needs 11 parameters, 10 given");
    Built zero(EditorDocument(11, "mouse-precision=\"0\""));
    EXPECT_EQ(MessageOf([&] { zero.Make("Env1Editor"); }), "EnvelopeEditor Env1Editor : mouse precision must not be 0");
}

TEST(EnvelopeMixerModel, DiamondMappingAndHitRadius)
{
    Built b(MixerDocument(10));
    const auto made = b.Make();
    auto& mixer = *dynamic_cast<EnvelopeMixer*>(made.get());
    mixer.setBounds(0, 0, 233, 233);
    struct Corner
    {
        float a, b;
        juce::Point<int> pixel;
    };
    // (X' + 0.08) / 1.16 * 232: 0 -> 16, 0.5 -> 116, 1 -> 216.
    const Corner corners[] = {{0.5f, 0.5f, {116, 116}}, {0.0f, 0.0f, {16, 116}}, {1.0f, 0.0f, {116, 16}},
                              {1.0f, 1.0f, {216, 116}}, {0.0f, 1.0f, {116, 216}}};
    for (const Corner& c : corners)
    {
        EXPECT_EQ(mixer.ValueToPixel(c.a, c.b), c.pixel) << c.a << " " << c.b;
        // PixelToValue has to undo the turn as well as the scale, or a dragged point would jump
        // away from the pointer.
        const juce::Point<float> back = mixer.PixelToValue(c.pixel.toFloat());
        EXPECT_NEAR(back.x, c.a, 0.01f);
        EXPECT_NEAR(back.y, c.b, 0.01f);
    }
    // Points at (0.1i, 0.2i): within sqrt(0.013) of one of them, or nothing.
    for (int i = 0; i < 5; ++i)
    {
        b.generator.mParams[40 + 2 * i].mValue = 0.1f * static_cast<float>(i);
        b.generator.mParams[41 + 2 * i].mValue = 0.2f * static_cast<float>(i);
    }
    // A single update for id 40 follows ten changed values, and the checks below rely on all five
    // points being current. Points count from 1, so i = 3 at (0.3, 0.6) is point 4. The reach is
    // about 0.11402: 0.114 to the side still holds point 5, while 0.115 misses.
    mixer.UpdateViewFromModel(40);
    EXPECT_EQ(mixer.NearestPoint(0.0f, 0.0f), 1);
    EXPECT_EQ(mixer.NearestPoint(0.3f, 0.6f), 4);
    EXPECT_EQ(mixer.NearestPoint(0.4f + 0.114f, 0.8f), 5);
    EXPECT_EQ(mixer.NearestPoint(0.4f + 0.115f, 0.8f), -1);
    EXPECT_EQ(mixer.NearestPoint(1.0f, 0.0f), -1);
}

TEST(EnvelopeMixerModel, CornerWeightsAndHighlights)
{
    Built b(MixerDocument(14, "compute-coeff=\"1\" hl-line-color=\"0xFFFF0000\""));
    const auto made = b.Make();
    auto& mixer = *dynamic_cast<EnvelopeMixer*>(made.get());
    struct Case
    {
        float u, v;
        float weights[4];
    };
    // The weights are bilinear shares of the four corners: (1-u)(1-v), u(1-v), uv and (1-u)v,
    // which add up to 1. For u = 0.25 and v = 0.5 that is 0.75 * 0.5 = 0.375, then 0.125, 0.125
    // and 0.375.
    const Case cases[] = {{1.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
                          {0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
                          {0.25f, 0.5f, {0.375f, 0.125f, 0.125f, 0.375f}}};
    for (const Case& c : cases)
    {
        // Point numbers start at 1, so point 3 writes ids 44 and 45. No bounds have been set on
        // this mixer: WriteParams works on values and needs no pixel mapping.
        mixer.WriteParams(3, c.u, c.v);
        EXPECT_FLOAT_EQ(b.generator.mParams[44].mValue, c.u);
        EXPECT_FLOAT_EQ(b.generator.mParams[45].mValue, c.v);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(b.generator.mParams[50 + k].mValue, c.weights[k]) << c.u << " " << c.v << " " << k;
    }
    // The lowest flagged segment wins; clearing it hands over to the next one.
    EXPECT_EQ(mixer.HighlightedSegment(), 0);
    CallSlot<e_void_void>(mixer, "segment-3-hl");
    CallSlot<e_void_void>(mixer, "segment-2-hl");
    EXPECT_EQ(mixer.HighlightedSegment(), 2);
    CallSlot<e_void_void>(mixer, "segment-2-no-hl");
    EXPECT_EQ(mixer.HighlightedSegment(), 3);
}

TEST(EnvelopeMixerModel, RefusesMissingPointsWeightsAndImages)
{
    // An unknown parameter name gives id -1 at X0.
    Built unknown("<envelopemixer><multiple_params param=\"NO_SUCH_PARAM\"/>" + std::string() +
                  "<multiple_params param=\"41\"/><multiple_params param=\"42\"/><multiple_params param=\"43\"/>"
                  "<multiple_params param=\"44\"/><multiple_params param=\"45\"/><multiple_params param=\"46\"/>"
                  "<multiple_params param=\"47\"/><multiple_params param=\"48\"/><multiple_params param=\"49\"/>"
                  "</envelopemixer>");
    EXPECT_EQ(MessageOf([&] { unknown.Make(); }), "EnvelopeMixer::Create : unable to find parameter attached to X0");
    // Nine parameters fill X0 to X4 but leave Y4 without one, so the message names the first gap
    // in the list.
    Built nine(MixerDocument(9));
    EXPECT_EQ(MessageOf([&] { nine.Make(); }), "EnvelopeMixer::Create : unable to find parameter attached to Y4");
    // Twelve parameters cover the ten coordinates and two weights, so the third weight, C, is the
    // first one missing. Weights are demanded here because "compute-coeff" is on; ten parameters
    // are enough without it.
    Built weights(MixerDocument(12, "compute-coeff=\"1\""));
    EXPECT_EQ(MessageOf([&] { weights.Make(); }), "EnvelopeMixer::Create : unable to find parameter attached to C");
    // The file name is the given path followed by the point's number from 0 and the state, so the
    // first picture looked for ends in "0Off.png".
    Built images(MixerDocument(10, "img-path=\"no/such/folder/pt\""));
    EXPECT_EQ(MessageOf([&] { images.Make("VectorPath"); }),
              "Can't find image no/such/folder/pt0Off.png for envelopemixer VectorPath");
    // Without "img-path" nothing is registered and no picture drawn.
    Built plain(MixerDocument(10));
    const auto made = plain.Make();
    made->setBounds(0, 0, 100, 100);
    made->UpdateAfterChildrenLoading();
    EXPECT_TRUE(made->GetStateImagePath("img-path0").empty());
    EXPECT_EQ(dynamic_cast<EnvelopeMixer*>(made.get())->mImageScale, juce::Point<float>());
}

TEST(AdsrEnvelopeModel, StackedViewsFollowTheirStatus)
{
    // Four envelopes in one panel; the status slot reaches every view, each takes its own.
    SmartComponent panel("panel");
    panel.setBounds(0, 0, 400, 200);
    panel.setVisible(true);
    panel.SetBackgroundColour(juce::Colour(0xFF1E2229u));
    // Declared ahead of the views, so the views are destroyed first and never outlive the
    // generators they read. Each Built sits behind a pointer because its builder was constructed
    // from its own generator: when the vector grows, only the pointers move.
    std::vector<std::unique_ptr<Built>> documents;
    std::vector<std::unique_ptr<SmartComponent>> views;
    for (int n = 1; n <= 4; ++n)
    {
        documents.push_back(std::make_unique<Built>(
            AdsrDocument("index=\"" + std::to_string(n) + "\" sustain-style=\"line\" sustain-size=\"0.5\" linear-time=\"0\"",
                         false)));
        Built& b = *documents.back();
        // Attack and sustain grow with n, so the four shapes differ and their points don't all lie
        // on top of each other.
        b.generator.mParams[1].mValue = 0.1f * static_cast<float>(n);
        b.generator.mParams[2].mValue = 0.2f;
        b.generator.mParams[3].mValue = 0.2f * static_cast<float>(n);
        b.generator.mParams[4].mValue = 0.3f;
        views.push_back(b.Make("Env" + std::to_string(n)));
        auto& view = *AsAdsr(views.back());
        view.SetForegroundColour(juce::Colour(0xFFF0A23Cu));
        panel.addAndMakeVisible(view);
        Lay(view);
    }
    // Envelope 3 active, 1 dimmed, 2 highlighted, 4 behind.
    const int statuses[] = {1, 2, 3, 0};
    // Every view hears every message and takes only the one with its own number. The order counts
    // for the stacking: envelope 3 comes to the front at n = 2, then envelope 4 goes to the back
    // at n = 3, which leaves them at child indices 3 and 0.
    for (int n = 0; n < 4; ++n)
        for (auto& view : views)
            CallSlot<e_void_int_int>(*view, "adsrenvelope_status", n, statuses[n]);
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ(AsAdsr(views[static_cast<std::size_t>(n)])->GetStatus(), statuses[n]);
        EXPECT_EQ(AsAdsr(views[static_cast<std::size_t>(n)])->GetPoint(2).isVisible(), statuses[n] == 3);
    }
    EXPECT_EQ(panel.getIndexOfChildComponent(views[3].get()), 0) << "status 0 goes behind";
    EXPECT_EQ(panel.getIndexOfChildComponent(views[2].get()), 3) << "the active one was brought last";
    // Only the active view takes a press on its point.
    const juce::Point<int> point = AsAdsr(views[2])->PointCentre(2);
    // All four views cover the whole panel, so the lookup has to get through to the dot itself and
    // not stop at a view.
    EXPECT_EQ(panel.getComponentAt(point), &AsAdsr(views[2])->GetPoint(2));
    const juce::Image picture = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    // The picture is written only when the variable is set; an ordinary run leaves no file behind.
    if (const char* dir = std::getenv("SOLVANE_TEST_SNAPSHOT_DIR"))
    {
        juce::File file(juce::String(dir) + "/adsr-stacked.png");
        // JUCE's FileOutputStream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // The highlighted view's line shows in its colour somewhere.
    bool blue = false;
    for (int y = 0; y < 200 && !blue; ++y)
        for (int x = 0; x < 400 && !blue; ++x)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            // The highlight colour at alpha 0.6 over the panel gives about 169 blue and 12 red.
            // The orange stays near 60 blue or lower, and one layer of the dimmed default colour
            // reaches about 91, so neither passes the 120 limit.
            blue = c.getBlue() > 120 && c.getRed() < 100;
        }
    EXPECT_TRUE(blue);
}

// The handle views share which handle a press holds.
TEST(HandleDragView, NearestWithinTakesTheFirstClosestHandleInReach)
{
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        float radiusSquared;
        int handle;
    };
    // Handles 1 (0, 0), 2 (1, 0), 3 (1, 0) again, 4 (0.5, 0.5).
    const Case cases[] = {
        {"on the first", {0.0f, 0.0f}, 0.01f, 1},
        {"nearer the fourth", {0.45f, 0.45f}, 0.01f, 4},
        {"a tie goes to the first of equals", {1.0f, 0.0f}, 0.01f, 2},
        {"exactly at the radius still holds", {0.0f, 0.1f}, 0.1f * 0.1f, 1},
        {"beyond the radius holds none", {0.0f, 0.2f}, 0.01f, -1},
        {"far from all", {5.0f, 5.0f}, 0.5f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandleDragView::NearestWithin({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}}, c.at,
                                                c.radiusSquared),
                  c.handle)
            << c.what;
    EXPECT_EQ(HandleDragView::NearestWithin({}, {0.0f, 0.0f}, 1.0f), -1) << "no handles";
}

// The millisecond scale of "time-scale" under envelopes as the instrument's presets give them,
// in a view of the shipped size at 80 %: every label drawn reads differently (the release's
// count from the sustain's end and say so), none overlaps another, a shown point's dot or the
// envelope's line, and the scale shows at least two of them.
TEST(AdsrEnvelopeModel, TimeScaleLabelsAreDistinctAndClearOfTheShape)
{
    struct Case
    {
        const char* what;
        float attack, decay, sustain, release; // ms, and the sustain level
    };
    const Case cases[] = {
        {"the filter envelope of Init", 1.5f, 0.5f, 1.0f, 0.5f},
        {"the amp envelope of Init", 1.5f, 0.5f, 1.0f, 50.0f},
        {"a pad", 800.0f, 1200.0f, 0.6f, 2500.0f},
        {"a pluck at no sustain", 2.0f, 300.0f, 0.0f, 200.0f},
        {"a short release at full sustain", 40.0f, 10.0f, 1.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Built b(AdsrDocument("sustain-style=\"line\" sustain-size=\"0.6\" points-inside=\"1\" time-scale=\"1\"", false));
        // These three are times on a straight 0 to 10000 ms range, so dividing by 10000 below
        // gives the stored value: 1.5 ms becomes 0.00015. Parameter 3 is a level and is set
        // directly.
        for (const int id : {1, 2, 4})
            b.generator.mParams[id].mMapping = Velmora::MappingTools::MappingDescriptor(0.0f, 10000.0f, 1, 0.0f);
        b.generator.mParams[1].mValue = c.attack / 10000.0f;
        b.generator.mParams[2].mValue = c.decay / 10000.0f;
        b.generator.mParams[3].mValue = c.sustain;
        b.generator.mParams[4].mValue = c.release / 10000.0f;
        const auto made = b.Make("FilterEnv_View");
        ADSREnvelope& view = *AsAdsr(made);
        view.setBounds(0, 0, 269, 219);
        view.UpdateAfterChildrenLoading();
        const ADSREnvelope::TimeScale scale = view.LayOutTimeScale();
        // With fewer than two labels the pairwise checks below would pass without comparing
        // anything. A failure here ends the whole test, so the remaining cases don't run.
        ASSERT_GE(scale.mLabels.size(), 2u);

        // The envelope's centre line as a dense row of points, so that curved pieces can be tested
        // against the label boxes too.
        std::vector<juce::Point<float>> line;
        const juce::Path path = view.BuildEnvelopePath();
        for (juce::PathFlatteningIterator it(path, {}, 0.25f); it.next();)
        {
            // Every half pixel along each flattened piece.
            const juce::Line<float> piece(it.x1, it.y1, it.x2, it.y2);
            // At least one step, so a piece of zero length doesn't divide by 0. A piece of 10
            // pixels gets 20 steps and 21 points.
            const int steps = std::max(1, static_cast<int>(piece.getLength() * 2.0f));
            for (int k = 0; k <= steps; ++k)
                line.push_back(piece.getPointAlongLineProportionally(static_cast<float>(k) / static_cast<float>(steps)));
        }
        for (std::size_t i = 0; i < scale.mLabels.size(); ++i)
        {
            const ADSREnvelope::TimeScale::Label& label = scale.mLabels[i];
            const std::string text = label.mText.toStdString();
            EXPECT_TRUE(view.getLocalBounds().toFloat().contains(label.mBounds)) << text;
            // Comparing with earlier labels only covers each pair once and never sets a label
            // against itself.
            for (std::size_t j = 0; j < i; ++j)
            {
                EXPECT_NE(label.mText, scale.mLabels[j].mText) << "drawn twice";
                EXPECT_FALSE(label.mBounds.intersects(scale.mLabels[j].mBounds))
                    << text << " over " << scale.mLabels[j].mText.toStdString();
            }
            for (int p = 1; p <= 4; ++p)
            {
                const DraggablePoint& point = view.GetPoint(p);
                // Only drawn dots can hide a label; without a delay its point is hidden and claims
                // no room.
                if (!point.isVisible())
                    continue;
                // The dot at its largest (hovered, with its ring).
                const float radius = 8.8f * static_cast<float>(point.getWidth()) / 26.0f;
                const juce::Point<float> centre = view.PointCentre(p).toFloat();
                // Clamping the centre to the box gives the box's closest point: for a label from x
                // 10 to 40 and a centre at x 50 it is 40. A centre inside the label gives distance
                // 0 and fails the check.
                const juce::Point<float> nearest(std::clamp(centre.x, label.mBounds.getX(), label.mBounds.getRight()),
                                                 std::clamp(centre.y, label.mBounds.getY(), label.mBounds.getBottom()));
                EXPECT_GT(nearest.getDistanceFrom(centre), radius) << text << " under the dot of point " << p;
            }
            // The stroke is 4 pixels wide.
            const juce::Rectangle<float> clear = label.mBounds.expanded(2.0f);
            EXPECT_TRUE(std::none_of(line.begin(), line.end(), [&](juce::Point<float> q) { return clear.contains(q); }))
                << text << " crosses the envelope's line";
        }
    }
}
