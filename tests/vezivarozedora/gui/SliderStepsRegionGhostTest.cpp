// The stepped, highlighted-region, ghost and hide-and-vary slider types as the factory makes
// them from their elements: the rounding of dragged values, the region parameter and its
// signal, the ghost span, the cover at the default and the varying alpha.
#include "DrawableTestSupport.h"
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/WithDiscretization.h"
#include "vezivarozedora/src/widgets/sliders/WithHighlightedRegion.h"
#include "vezivarozedora/src/widgets/sliders/WithVaryingColor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::FakeParam;
using SolvaneTest::MessageOf;
using Velmora::MappingTools::MappingDescriptor;

namespace
{
// Parameter ids. The XML in the tests repeats them as literal numbers (param='7', and 9 to 17 in
// the child strings below), so a change here has to be made there too.
constexpr int32_t kMain = 7;
constexpr int32_t kRegion = 9;
constexpr int32_t kOn = 11;
constexpr int32_t kEdit = 13;
constexpr int32_t kHover = 15;
constexpr int32_t kAmount = 17;

MappingDescriptor Linear(float low, float high, bool flipped = false)
{
    return MappingDescriptor(Velmora::MappingTools::CreatePotardMappingByName("linear"), low, high, -1, -1, flipped);
}

// Builds the region record: the lower end in bytes 0 to 3, the upper in 4 to 7, both as the
// float's bits with the lowest byte first. 1.0f is 0x3F800000 and becomes 00 00 80 3F. Shifting
// the bits instead of copying memory gives the same bytes whatever the machine's byte order.
std::vector<uint8_t> Bytes(float lower, float upper)
{
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 4; ++i)
    {
        bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::bit_cast<uint32_t>(lower) >> (8 * i));
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<uint8_t>(std::bit_cast<uint32_t>(upper) >> (8 * i));
    }
    return bytes;
}

// The declared size and the bytes are separate fields, which lets a test make them disagree:
// creation is tried with a declared size of 4, and reports are later sent with blocks shorter or
// longer than 8.
FakeParam RegionParam(float lower, float upper)
{
    FakeParam p;
    p.mDataParam = true;
    p.mDataSize = 8;
    p.mData = Bytes(lower, upper);
    return p;
}

// Counts the repaints of the component it is set on.
struct RepaintSpy : juce::CachedComponentImage
{
    explicit RepaintSpy(int& count) : mCount(count) {}
    void paint(juce::Graphics&) override {}
    // JUCE asks a visible component's cached image through this method when the whole component is
    // repainted and through invalidate() when a part is, so one repaint counts once. Returning
    // true lets the repaint go on as usual; with false JUCE would stop it here.
    bool invalidateAll() override
    {
        ++mCount;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++mCount;
        return true;
    }
    void releaseResources() override {}
    // Refers to the counter in Rig. The component owns the spy, and Rig destroys its slider in
    // Drop(), before the counter goes away.
    int& mCount;
};

// Holds the fake parameters and at most one slider made from XML as the factory and the builder
// would make it. Parameters the slider should see while loading are set in generator before
// Make(); later changes go through Report() or ReportRegion(). Make() may be called again, and
// replaces the slider but keeps the parameters.
struct Rig
{
    Rig()
    {
        for (const int32_t id : {kMain, kOn, kEdit, kHover, kAmount})
            generator.mParams[id] = FakeParam(0.0f);
        // Both ends at -1 is how the record says that there is no region.
        generator.mParams[kRegion] = RegionParam(-1.0f, -1.0f);
    }
    // Member destruction alone would delete the slider but not take it out of the builder's MIDI
    // assignables first.
    ~Rig() { Drop(); }
    // The order follows loading: factory, parent, common attributes, bounds, end of loading, and
    // then the counters are cleared. The returned reference is good until the next Make() or
    // Drop().
    ISlider& Make(std::string xml, int w = 40, int h = 200)
    {
        Drop();
        // Placed over the whole of its parent, as a document would place it.
        xml.insert(xml.find_first_of(" />"), " x='0' y='0' w='" + std::to_string(w) + "' h='" + std::to_string(h) + "'");
        // Documents stay until the Rig ends, so nodes handed to the slider remain valid, also
        // across a second Make(). The unique_ptr keeps a document in place when the vector grows.
        documents.push_back(std::make_unique<XMLDocument>(xml));
        slider = MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext);
        parent.setSize(w, h);
        // addChildComponent leaves the slider invisible, so it is shown further down, once it has
        // its bounds and is fully loaded.
        parent.addChildComponent(*slider);
        // As the builder goes on: the component's own attributes, then the end of loading.
        DeclarativeUI::SmartComponent::GetSmartComponentAttribute(documents.back()->GetRootNode(), *slider,
                                                                  builder.mContext);
        slider->setBounds(0, 0, w, h);
        slider->UpdateAfterChildrenLoading();
        // Has to come before the tests count: JUCE drops the repaint of an invisible component
        // before it asks the cached image, and the spy would count nothing.
        slider->setVisible(true);
        slider->setCachedComponentImage(new RepaintSpy(repaints));
        // Setting a cached image repaints by itself, and loading may have left calls in the
        // generator. Both records are emptied so that a test sees just what it causes.
        repaints = 0;
        generator.Take();
        return *slider;
    }
    // Does nothing without a slider, so the first Make() and the destructor can call it freely.
    // The slider leaves its parent and the assignables while it still exists; reset() comes last.
    void Drop()
    {
        if (slider == nullptr)
            return;
        parent.removeChildComponent(slider.get());
        builder.GetMidiAssignables().Remove(slider.get());
        slider.reset();
    }
    // Runs the factory alone and returns the error's text. The slider member is left as it was,
    // and the XML is parsed outside MessageOf, so a parse error is not mistaken for the factory's
    // message.
    std::string Fails(const std::string& xml)
    {
        documents.push_back(std::make_unique<XMLDocument>(xml));
        return MessageOf([&] { MakeSlider(documents.back()->GetRootNode(), "S", nullptr, builder.mContext); });
    }
    // Finds a feature class in the object the factory made. The cast goes sideways from ISlider to
    // another base, which needs dynamic_cast.
    template <typename Feature>
    Feature& Part()
    {
        auto* feature = dynamic_cast<Feature*>(slider.get());
        EXPECT_NE(feature, nullptr);
        return *feature;
    }
    // The model changes first and the slider is told afterwards. The other way round it would read
    // the old value and show it until the next report.
    void Report(int32_t id, float value)
    {
        generator.mParams[id].mValue = value;
        slider->UpdateViewFromModel(id);
    }
    void ReportRegion(const std::vector<uint8_t>& bytes)
    {
        generator.mParams[kRegion].mData = bytes;
        slider->UpdateViewFromModel(kRegion);
    }
    // Reverses Bytes() on what was last written to the region parameter. A block of the wrong size
    // answers -2, which neither "no region" (-1) nor a region within 0..1 can equal.
    WithHighlightedRegion::Region Stored()
    {
        const std::vector<uint8_t>& d = generator.mParams[kRegion].mData;
        if (d.size() != 8)
            return {-2.0f, -2.0f};
        const auto word = [&d](std::size_t at) {
            return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
                   (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
        };
        return {std::bit_cast<float>(word(0)), std::bit_cast<float>(word(4))};
    }
    // Calls the background painting directly on an image of the slider's size, so no window is
    // needed and the pixels can be read at once.
    SolvaneTest::Canvas Paint()
    {
        SolvaneTest::Canvas canvas(slider->getWidth(), slider->getHeight());
        juce::Graphics g(canvas.Image());
        slider->PaintBackground(g);
        return canvas;
    }
    // K has to be the slot's own signal type, as any_cast throws on another one. ASSERT is
    // possible because the function returns void.
    template <DeclarativeUI::SignalType K, typename... Args>
    void CallSlot(const std::string& name, Args... args)
    {
        DeclarativeUI::SignalSlotRecord record;
        ASSERT_TRUE(slider->GetSlot(name, record)) << name;
        boost::any_cast<DeclarativeUI::SlotOf<K>>(record.mHandle)(args...);
    }

    // Declared first because the builder is made from it, and so destroyed last. The slider
    // likewise stands after the parent and the documents it uses.
    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::vector<std::unique_ptr<XMLDocument>> documents;
    DeclarativeUI::SmartComponent parent{"Parent"};
    std::unique_ptr<ISlider> slider;
    int repaints = 0;
};

// The bounding box of the opaque red pixels.
juce::Rectangle<int> RedArea(const SolvaneTest::Canvas& canvas)
{
    // An empty rectangle means that no pixel matched. The colour must match exactly, so edge
    // pixels blended with the background are left out; callers allow one pixel of tolerance for
    // that.
    juce::Rectangle<int> area;
    SolvaneTest::Canvas& c = const_cast<SolvaneTest::Canvas&>(canvas);
    for (int y = 0; y < c.Image().getHeight(); ++y)
        for (int x = 0; x < c.Image().getWidth(); ++x)
            if (canvas.At(x, y) == juce::Colour(0xFFFF0000u))
                area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : area.getUnion({x, y, 1, 1});
    return area;
}

// Goes through the attribute table, so a test that uses it checks the registered getter along with
// the value.
AttributeValue Get(const ISlider& slider, const std::string& name)
{
    return slider.RegisterAttributes().GetAttribute(name).getter(slider);
}

void Set(ISlider& slider, const std::string& name, const AttributeValue& value)
{
    slider.RegisterAttributes().GetAttribute(name).setter(slider, value);
}

// The title gives a child its role and param the id. The numbers must agree with kRegion, kOn,
// kEdit and kHover.
const std::string kRegionChildren = "<multiple_params param='9' title='highlighted-region'/>"
                                    "<multiple_params param='11' title='highlight-on'/>"
                                    "<multiple_params param='13' title='highlight-edit'/>"
                                    "<multiple_params param='15' title='highlight-hover'/>";
const std::string kAmountChild = "<multiple_params param='17' title='mod-amount'/>";
}

TEST(SliderDiscretization, DraggedValuesRoundToPlainMultiplesOfTheStep)
{
    // The step is the plain range divided by steps - 1, so 11 steps on 0..100 lie 10 apart. From
    // 50 a drag to 54 rounds back to 50 and one to 56 gives 60. reanchor is expected where the
    // answer differs from the start, not where rounding took place. On 20..20000 with 4 steps,
    // 6014 / 6660 = 0.90 rounds to 1, and 219.8 rounds to 0, which lies below the range and is
    // brought up to 20.
    const struct
    {
        const char* name;
        MappingDescriptor mapping;
        int steps;
        float start;
        float delta;
        float plain; // the plain value answered
        bool reanchor;
    } cases[] = {
        {"0..100 by 11: 54 stays on 50", Linear(0, 100), 11, 0.5f, 0.04f, 50.0f, false},
        {"0..100 by 11: 56 goes to 60", Linear(0, 100), 11, 0.5f, 0.06f, 60.0f, true},
        {"0..100 by 11: 95 rounds away from zero", Linear(0, 100), 11, 0.9f, 0.05f, 100.0f, true},
        // The step is 6660: multiples of it, not offsets from 20.
        {"20..20000 by 4: 6014 to 6660", Linear(20, 20000), 4, 0.0f, 0.3f, 6660.0f, true},
        {"20..20000 by 4: 13000 to 13320", Linear(20, 20000), 4, 0.0f, (13000.0f - 20.0f) / 19980.0f, 13320.0f, true},
        {"20..20000 by 4: the top to 19980", Linear(20, 20000), 4, 0.0f, 1.0f, 19980.0f, true},
        {"20..20000 by 4: near the bottom to the range start", Linear(20, 20000), 4, 0.5f, -0.49f, 20.0f, true},
        {"two steps: below the middle", Linear(0, 1), 2, 0.0f, 0.49f, 0.0f, false},
        {"two steps: the middle jumps", Linear(0, 1), 2, 0.0f, 0.5f, 1.0f, true},
        {"clamped above", Linear(0, 100), 11, 0.9f, 0.5f, 100.0f, true},
        {"clamped below", Linear(0, 100), 11, 0.1f, -0.5f, 0.0f, true},
        {"reversed mapping: same positions", Linear(0, 100, true), 11, 0.5f, 0.06f, 40.0f, true},
        {"reversed mapping: 54 stays on 50", Linear(0, 100, true), 11, 0.5f, -0.04f, 50.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.generator.mParams[kMain].mMapping = c.mapping;
        ISlider& slider = rig.Make("<softknob param='7' type='discretized' steps='" + std::to_string(c.steps) + "'/>");
        // Start and delta are positions in 0..1, not plain values. The answer is a position too,
        // hence the conversion before it is compared.
        const ISlider::DraggedValue answer = slider.ComputeDraggedValue(c.start, c.delta, kMain);
        EXPECT_NEAR(c.mapping.ToPlain(answer.mValue), c.plain, 0.01f);
        EXPECT_EQ(answer.mReanchor, c.reanchor);
    }
}

TEST(SliderDiscretization, RangeOffTheStepGridGivesOnlyTheMultiplesInside)
{
    Rig rig;
    // The step is (10 - 1) / 3 = 3, so its multiples do not start at the range's low end. 0 lies
    // below the range and becomes 1, and the top, 10 / 3 = 3.33, goes back to 9: 10 itself is not
    // reached by dragging.
    rig.generator.mParams[kMain].mMapping = Linear(1, 10);
    ISlider& slider = rig.Make("<softbar param='7' type='discretized' steps='4'/>");
    std::set<float> seen;
    // Starts at 1 because a zero delta is not rounded. Rounding to whole numbers takes out float
    // error, which would otherwise put near-equal values into the set as separate entries.
    for (int i = 1; i <= 100; ++i)
        seen.insert(std::round(rig.generator.mParams[kMain].mMapping.ToPlain(
            slider.ComputeDraggedValue(0.0f, static_cast<float>(i) / 100.0f, kMain).mValue)));
    EXPECT_EQ(seen, (std::set<float>{1.0f, 3.0f, 6.0f, 9.0f}));
}

TEST(SliderDiscretization, ZeroDeltaEmptyRangeSlotAndAttribute)
{
    Rig rig;
    rig.generator.mParams[kMain].mMapping = Linear(0, 100);
    ISlider& slider = rig.Make("<slider param='7' type='discretized' steps='11'/>");
    // A value set outright is not rounded, on a position or not.
    EXPECT_FLOAT_EQ(slider.ComputeDraggedValue(0.37f, 0.0f, kMain).mValue, 0.37f);
    EXPECT_FALSE(slider.ComputeDraggedValue(0.37f, 0.0f, kMain).mReanchor);
    // Another parameter is rounded with the current one's mapping.
    EXPECT_FLOAT_EQ(slider.ComputeDraggedValue(0.5f, 0.06f, kAmount).mValue, 0.6f);

    // Fewer than two steps give no usable step (with one, steps - 1 is 0), so 0, 1 and -3 leave
    // 0.53 as it is. With 5 steps 53 goes to the nearest multiple of 25, which is 50; with 2 the
    // step is 100 and 53 jumps to the top.
    const struct
    {
        int steps;
        float expected;
    } slots[] = {{0, 0.53f}, {1, 0.53f}, {5, 0.5f}, {-3, 0.53f}, {2, 1.0f}};
    for (const auto& s : slots)
    {
        SCOPED_TRACE(s.steps);
        rig.CallSlot<DeclarativeUI::e_void_int>("SetNbDiscretizationSteps", s.steps);
        // The count is kept as given, even one that rounds nothing: -3 reads back as -3.
        EXPECT_EQ(Get(slider, "steps").AsInt(), s.steps);
        EXPECT_FLOAT_EQ(slider.ComputeDraggedValue(0.5f, 0.03f, kMain).mValue, s.expected);
    }
    // The slot changes nothing on screen.
    EXPECT_EQ(rig.repaints, 0);
    // The table's setter and the slot reach the same count, seen here through the feature itself.
    Set(slider, "steps", AttributeValue(11));
    EXPECT_EQ(rig.Part<WithDiscretization>().GetNbSteps(), 11);
    EXPECT_EQ(slider.RegisterAttributes().GetAttribute("steps").defaultValue.AsInt(), -1);

    // An empty plain range rounds nothing: no step, no division by it.
    rig.generator.mParams[kMain].mMapping = Linear(50, 50);
    // The mapping was swapped under the finished slider without a report, so it is read at the
    // time of the drag. With the earlier 0..100 and 11 steps the answer would be 0.3 instead of
    // the plain sum 0.2 + 0.13 = 0.33.
    const ISlider::DraggedValue flat = slider.ComputeDraggedValue(0.2f, 0.13f, kMain);
    EXPECT_FLOAT_EQ(flat.mValue, 0.33f);
    EXPECT_FALSE(flat.mReanchor);
}

TEST(SliderDiscretization, CompositionsAskTheirFeaturesInOrder)
{
    Rig rig;
    // Sensitivity from the curve, rounding from the steps.
    ISlider& mapped = rig.Make("<softbar param='7' type='discretizedmappedsensitivity' steps='5' "
                               "min-sensitivity='0.001' max-sensitivity='0.01'/>");
    // 0.5 + 0.2 = 0.7 lies 2.8 steps of 0.25 up and rounds to 3 steps, 0.75.
    EXPECT_FLOAT_EQ(mapped.ComputeDraggedValue(0.5f, 0.2f, kMain).mValue, 0.75f);
    EXPECT_EQ(Get(mapped, "type").AsString(), "discretizedmappedsensitivity");
    EXPECT_EQ(Get(mapped, "steps").AsInt(), 5);
    EXPECT_FALSE(Get(mapped, "bipolar-sensitivity").AsBool());

    // The ghost with a fader thumb and steps: rounded drags, a repaint for every second value.
    ISlider& ghostFader = rig.Make("<softbar param='7' type='ghostfader' fader-size='8' steps='5'/>");
    // With a step of 0.25, 0.3 is 1.2 steps and goes to 0.25, while 0.1 is 0.4 steps and falls
    // back to 0.
    EXPECT_FLOAT_EQ(ghostFader.ComputeDraggedValue(0.0f, 0.3f, kMain).mValue, 0.25f);
    EXPECT_FLOAT_EQ(ghostFader.ComputeDraggedValue(0.0f, 0.1f, kMain).mValue, 0.0f);
    ghostFader.SetSecondaryViewValue(kMain, 0.4f);
    ghostFader.SetSecondaryViewValue(kMain, 0.4f);
    EXPECT_EQ(rig.repaints, 2);
    EXPECT_EQ(Get(ghostFader, "type").AsString(), "ghostfader");
    EXPECT_EQ(Get(ghostFader, "ghost-color").AsColour(), juce::Colour(0x3FFFFFFFu));

    // The amount's dead zone answers first; without it the amount is rounded with the main
    // parameter's steps.
    for (const bool deadZone : {true, false})
    {
        SCOPED_TRACE(deadZone);
        ISlider& modulated = rig.Make("<softknob param='7' type='modulationdiscretized' steps='5'" +
                                      std::string(deadZone ? "" : " mod-dead-zone='0'") + ">" + kAmountChild +
                                      "</softknob>");
        // The sum is 0.33 in both rounds. The dead zone's answer passes it on unrounded; with the
        // zone at 0 the steps get their turn and give 0.25. The main parameter is rounded either
        // way, and the default width of the zone is 0.075.
        EXPECT_FLOAT_EQ(modulated.ComputeDraggedValue(0.2f, 0.13f, kAmount).mValue, deadZone ? 0.33f : 0.25f);
        EXPECT_FLOAT_EQ(modulated.ComputeDraggedValue(0.2f, 0.13f, kMain).mValue, 0.25f);
        EXPECT_EQ(Get(modulated, "steps").AsInt(), 5);
        EXPECT_FLOAT_EQ(Get(modulated, "mod-dead-zone").AsFloat(), deadZone ? 0.075f : 0.0f);
    }
}

TEST(SliderHighlight, CreationNeedsAnEightByteRegionParameter)
{
    Rig rig;
    EXPECT_EQ(rig.Fails("<softbar param='7' type='highlight'/>"),
              "WithHighlightedRegion: Can't find highlighted-region parameter for component S");
    // The component's name follows the closing bracket without a space. The comparison is exact,
    // so that belongs to the expected text.
    const std::string size8 =
        "WithHighlightedRegion: highlighted-region parameter must be a data of size 8. (min value & max value)S";
    rig.generator.mParams[kRegion] = FakeParam(0.0f);
    EXPECT_EQ(rig.Fails("<softbar param='7' type='highlight'>" + kRegionChildren + "</softbar>"), size8);
    rig.generator.mParams[kRegion] = RegionParam(0.2f, 0.4f);
    // The bytes are still eight here and just the declared size is 4: creation goes by the
    // declared size.
    rig.generator.mParams[kRegion].mDataSize = 4;
    EXPECT_EQ(rig.Fails("<softbar param='7' type='modulationhighlight'>" + kAmountChild + kRegionChildren +
                        "</softbar>"),
              size8);
    // No slider has been kept so far, so the generator's live count has to be back at 0 after the
    // failed creations.
    EXPECT_EQ(rig.generator.mLive, 0);

    rig.generator.mParams[kRegion] = RegionParam(0.2f, 0.4f);
    ISlider& made = rig.Make("<softbar param='7' type='highlight' highlight-color='0xFF00FF00' highlight-edit-range='0'>" +
                             kRegionChildren + "</softbar>");
    EXPECT_EQ(Get(made, "highlight-color").AsColour(), juce::Colour(0xFF00FF00u));
    EXPECT_FALSE(Get(made, "highlight-edit-range").AsBool());
    EXPECT_EQ(made.RegisterAttributes().GetAttribute("highlight-color").defaultValue.AsColour(),
              juce::Colour(0xFFFFFF00u));
    // The XML switched this off, so reading true from the feature shows that the table's setter
    // reaches it.
    Set(made, "highlight-edit-range", AttributeValue(true));
    EXPECT_TRUE(rig.Part<WithHighlightedRegion>().IsEditRange());
    Highlightable* highlightable = Highlightable::Find(&made);
    ASSERT_NE(highlightable, nullptr);
    EXPECT_EQ(highlightable->GetHighlightParamIndex(), kRegion);
    // Made with its main parameter first: the region is read when its own parameter reports.
    EXPECT_TRUE(rig.Part<WithHighlightedRegion>().GetCachedRegion().IsNone());
}

TEST(SliderHighlight, TheRegionFollowsItsParameterAndIsReadChecked)
{
    Rig rig;
    rig.Make("<softbar param='7' type='highlight'>" + kRegionChildren + "</softbar>");
    WithHighlightedRegion& region = rig.Part<WithHighlightedRegion>();
    // The rows run in order on one slider, and a repaint is expected when the region differs from
    // the row before. The long block clears a region and repaints once; the empty block and the
    // NaN after it find no region already and repaint nothing. A block of the wrong length is
    // refused whole, even though twelve bytes would hold two floats.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        float lower, upper;
        int repaints;
    } cases[] = {
        {"a region", Bytes(0.2f, 0.6f), 0.2f, 0.6f, 1},
        {"the same again: nothing to draw anew", Bytes(0.2f, 0.6f), 0.2f, 0.6f, 0},
        {"one end at -1 is a region", Bytes(-1.0f, 0.5f), -1.0f, 0.5f, 1},
        {"inverted, kept as written", Bytes(0.6f, 0.2f), 0.6f, 0.2f, 1},
        {"a short block is no region", {1, 2, 3, 4}, -1.0f, -1.0f, 1},
        {"a region again", Bytes(0.1f, 0.3f), 0.1f, 0.3f, 1},
        {"a long block is no region", std::vector<uint8_t>(12, 0), -1.0f, -1.0f, 1},
        {"an empty block is no region", {}, -1.0f, -1.0f, 0},
        {"a NaN end is no region", Bytes(std::nanf(""), 0.5f), -1.0f, -1.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.repaints = 0;
        rig.ReportRegion(c.bytes);
        // Compared exactly: the floats travel as their bits, so nothing is lost on the way.
        EXPECT_EQ(region.GetCachedRegion().mLower, c.lower);
        EXPECT_EQ(region.GetCachedRegion().mUpper, c.upper);
        EXPECT_EQ(rig.repaints, c.repaints);
    }
    // Other parameters leave it alone; the control parameters repaint.
    rig.repaints = 0;
    // This parameter is not bound to the slider, unlike highlight-on below.
    rig.Report(kAmount, 0.3f);
    EXPECT_EQ(rig.repaints, 0);
    rig.Report(kOn, 1.0f);
    EXPECT_EQ(rig.repaints, 1);
}

TEST(SliderHighlight, SignalSlotAndHighlightableWriteTheRecord)
{
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.8f;
    rig.generator.mParams[kOn].mValue = 1.0f;
    ISlider& made = rig.Make("<softknob param='7' type='highlight'>" + kRegionChildren + "</softknob>");
    WithHighlightedRegion& region = rig.Part<WithHighlightedRegion>();
    DeclarativeUI::SignalSlotRecord record;
    ASSERT_TRUE(made.GetSignal("HasHighlight", record));
    // Checked before the cast below, which throws if the signal has another type.
    ASSERT_EQ(record.mType, DeclarativeUI::e_void_int);
    std::vector<int> emitted;
    // Declared after emitted and so disconnected before it is destroyed. The slider lives longer
    // than both, in rig, and could otherwise still call into a dead vector.
    boost::signals2::scoped_connection connection =
        boost::any_cast<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>*>(record.mHandle)->connect(
            0, [&](int v) { emitted.push_back(v); });

    Highlightable& highlightable = *Highlightable::Find(&made);
    // The default region starts at the value and is 0.25 wide, cut off at the top: 0.3 gives
    // 0.3..0.55 and 0.8 gives 0.8..1.0. Near the top the start is held at 0.95, so 0.97 still gets
    // a region 0.05 wide.
    const struct
    {
        float value;
        float lower, upper;
    } defaults[] = {{0.8f, 0.8f, 1.0f}, {0.3f, 0.3f, 0.55f}, {0.97f, 0.95f, 1.0f}, {0.0f, 0.0f, 0.25f}};
    for (const auto& d : defaults)
    {
        SCOPED_TRACE(d.value);
        rig.generator.mParams[kRegion].mData = Bytes(-1.0f, -1.0f);
        // The region of the row before has to be reported as gone, or AddDefaultHighlight() would
        // find one and write nothing.
        rig.ReportRegion(Bytes(-1.0f, -1.0f));
        rig.generator.mParams[kMain].mValue = d.value;
        rig.generator.Take();
        rig.repaints = 0;
        highlightable.AddDefaultHighlight();
        // One write of 8 bytes to parameter 9 and no other call: the two ends go out together, so
        // no reader can meet a new lower end beside an old upper one.
        EXPECT_EQ(rig.generator.Take(), (std::vector<std::string>{"record 9 8 1"}));
        EXPECT_FLOAT_EQ(rig.Stored().mLower, d.lower);
        EXPECT_FLOAT_EQ(rig.Stored().mUpper, d.upper);
        EXPECT_EQ(rig.repaints, 1);
        // There is one now: a second call leaves it.
        highlightable.AddDefaultHighlight();
        EXPECT_TRUE(rig.generator.Take().empty());
    }
    // Neither editable nor hovered: nothing to announce yet.
    EXPECT_TRUE(emitted.empty());
    // The signal carries a yes or no and is sent when that answer changes: switching edit on gives
    // 1, and 0.9 afterwards is still a yes, so nothing more is sent.
    rig.Report(kEdit, 1.0f);
    EXPECT_EQ(emitted, (std::vector<int>{1}));
    rig.Report(kEdit, 0.9f);
    EXPECT_EQ(emitted, (std::vector<int>{1}));

    // The slot clears it; the signal follows once the change comes back.
    rig.repaints = 0;
    rig.CallSlot<DeclarativeUI::e_void_void>("RemoveHighlight");
    EXPECT_EQ(rig.generator.Take(), (std::vector<std::string>{"record 9 8 1"}));
    EXPECT_EQ(rig.Stored().mLower, -1.0f);
    EXPECT_EQ(rig.Stored().mUpper, -1.0f);
    EXPECT_EQ(rig.repaints, 1);
    EXPECT_EQ(emitted, (std::vector<int>{1}));
    // Plays the host's part by reporting the parameter back. The picture was already updated by
    // the slot, but listeners hear of the change here.
    made.UpdateViewFromModel(kRegion);
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
    // Writing the region that is there writes and repaints nothing.
    rig.repaints = 0;
    region.SetRegion(-1.0f, -1.0f);
    highlightable.RemoveHighlight();
    EXPECT_TRUE(rig.generator.Take().empty());
    EXPECT_EQ(rig.repaints, 0);
    // A hover preview alone announces a region.
    rig.Report(kEdit, 0.0f);
    rig.ReportRegion(Bytes(0.1f, 0.2f));
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
    // 0.2 is enough for this: being hovered needs no half-way value, unlike a preview that shows
    // the region by itself, as the next test has it.
    rig.Report(kHover, 0.2f);
    EXPECT_EQ(emitted, (std::vector<int>{1, 0, 1}));
}

TEST(SliderHighlight, ShownWhileOnOrHoveredWithReversalApplied)
{
    // "highlight-on" and the preview show the region from about the middle upwards: 0.6 and 0.7
    // do, 0.2 and 0.3 do not. Hovered is already true at 0.3. Editable needs the region switched
    // on as well as edit, so the "off" row with edit at 1 is not editable. Reversed, 0.2 counts as
    // 0.8 and shows, and a hover of 1.0 counts as 0.
    const struct
    {
        const char* name;
        const char* attributes;
        float on, hover, edit;
        bool shown, editable, hovered;
    } cases[] = {
        {"off", "", 0.2f, 0.0f, 1.0f, false, false, false},
        {"on", "", 0.6f, 0.0f, 1.0f, true, true, false},
        {"hover preview", "", 0.0f, 0.7f, 0.0f, true, false, true},
        {"hover below a half: marked, not shown", "", 0.0f, 0.3f, 1.0f, false, false, true},
        // Reversed, every control is read turned round: "highlight-on" 0.2 shows.
        {"highlight-on 0.2 reversed", "reverse='1'", 0.2f, 1.0f, 0.2f, true, true, false},
        {"highlight-on 0.6 reversed", "reverse='1'", 0.6f, 1.0f, 0.2f, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.generator.mParams[kOn].mValue = c.on;
        rig.generator.mParams[kHover].mValue = c.hover;
        rig.generator.mParams[kEdit].mValue = c.edit;
        rig.generator.mParams[kRegion] = RegionParam(0.25f, 0.75f);
        rig.Make(std::string("<softbar param='7' type='highlight' highlight-color='0xFFFF0000' bg-color='0xFF000000' ") +
                 c.attributes + ">" + kRegionChildren + "</softbar>");
        // Loading does not read the region, so without this report there would be nothing to draw.
        rig.slider->UpdateViewFromModel(kRegion);
        WithHighlightedRegion& region = rig.Part<WithHighlightedRegion>();
        EXPECT_EQ(region.IsHighlightShown(), c.shown);
        EXPECT_EQ(region.IsHighlightEditable(), c.editable);
        EXPECT_EQ(region.IsHighlightHovered(), c.hovered);
        // Outlined on the bar from 0.25 (y 150) to 0.75 (y 50) of the height, in its colour.
        const juce::Rectangle<int> red = RedArea(rig.Paint());
        // Ties the picture to IsHighlightShown(): a state that says "shown" without red pixels
        // fails, and so does the reverse.
        EXPECT_EQ(!red.isEmpty(), c.shown);
        if (c.shown)
        {
            EXPECT_NEAR(red.getY(), 50, 1);
            EXPECT_NEAR(red.getBottom(), 150, 1);
        }
    }

    // Without "highlight-on" a region is always drawn; an inverted one never is.
    Rig rig;
    rig.generator.mParams[kRegion] = RegionParam(0.25f, 0.75f);
    rig.Make("<softbar param='7' type='highlight' highlight-color='0xFFFF0000'>"
             "<multiple_params param='9' title='highlighted-region'/></softbar>");
    rig.slider->UpdateViewFromModel(kRegion);
    EXPECT_FALSE(RedArea(rig.Paint()).isEmpty());
    // The inverted ends are kept as they came, as the test of the reads shows; it is the drawing
    // that leaves them out.
    rig.ReportRegion(Bytes(0.75f, 0.25f));
    EXPECT_TRUE(RedArea(rig.Paint()).isEmpty());
}

TEST(SliderGhost, SecondValueDrawsASpanAndRepaints)
{
    Rig rig;
    rig.generator.mParams[kMain].mValue = 0.7f;
    ISlider& made = rig.Make("<softbar param='7' type='ghost' ghost-color='0xFF00FF00' bg-color='0xFF000000'/>");
    EXPECT_EQ(made.RegisterAttributes().GetAttribute("ghost-color").defaultValue.AsColour(), juce::Colour(0x3FFFFFFFu));
    const juce::Colour green(0xFF00FF00u);
    // Painted before any second value is set, as the reference for the pixels outside the span.
    const SolvaneTest::Canvas before = rig.Paint();
    EXPECT_NE(before.At(20, 100), green);

    made.SetSecondaryViewValue(kMain, 0.3f);
    EXPECT_EQ(rig.repaints, 1);
    EXPECT_FLOAT_EQ(made.GetGhostValue(), 0.3f);
    const SolvaneTest::Canvas ghost = rig.Paint();
    // From 0.3 (y 140) up to the value 0.7 (y 60), nowhere else.
    EXPECT_EQ(ghost.At(20, 100), green);
    EXPECT_EQ(ghost.At(20, 130), green);
    EXPECT_EQ(ghost.At(20, 70), green);
    EXPECT_EQ(ghost.At(20, 20), before.At(20, 20));
    EXPECT_EQ(ghost.At(20, 180), before.At(20, 180));

    // The same value repaints again; -1 removes the span.
    made.SetSecondaryViewValue(kMain, 0.3f);
    EXPECT_EQ(rig.repaints, 2);
    made.SetSecondaryViewValue(kMain, -1.0f);
    EXPECT_EQ(rig.repaints, 3);
    EXPECT_NE(rig.Paint().At(20, 100), green);

    // A slider without the feature only stores it.
    ISlider& plain = rig.Make("<softbar param='7' type='discretized'/>");
    // Bounds the feature: the base slider keeps the value for GetGhostValue(), and the repaint
    // belongs to the ghost.
    plain.SetSecondaryViewValue(kMain, 0.3f);
    EXPECT_EQ(rig.repaints, 0);
    EXPECT_FLOAT_EQ(plain.GetGhostValue(), 0.3f);
}

TEST(SliderHideAndVary, CoverAtTheDefaultAndAlphaByDistance)
{
    const juce::Colour grey(0xFF555555u);
    // Alpha runs from the minimum to the maximum with the distance from the origin. By default 0.6
    // is 0.1 / 0.5 = 0.2 of the way from 0.5 to 1, so 0.6 x 255 = 153. In the row with range 0.8
    // the distance is 0.4 / 0.8 = 0.5, the alpha 0.2 + 0.6 x 0.5 = 0.5, or 128. With minimum,
    // maximum and origin all equal there is no range to divide by, and the distance counts as 0.
    const struct
    {
        const char* name;
        const char* attributes;
        float value;
        double defaultValue;
        bool covered;
        int alpha;
    } cases[] = {
        {"at the default", "", 0.5f, 0.5, true, 128},
        {"off the default", "", 0.6f, 0.5, false, 153},
        {"at the bottom", "", 0.0f, 0.0, true, 255},
        {"at the top", "", 1.0f, 0.5, false, 255},
        {"a quarter", "", 0.25f, 0.5, false, 191},
        {"range 0.8 from origin 0", "min-alpha='0.2' max-alpha='0.8' alpha-origin='0'", 0.4f, 0.5, false, 128},
        {"min = max = origin: distance 0", "min-alpha='0.5' max-alpha='0.5' alpha-origin='0.5'", 0.5f, 0.1, false, 128},
        {"min = max = origin, off it", "min-alpha='0.5' max-alpha='0.5' alpha-origin='0.5'", 0.9f, 0.1, false, 128},
        {"no alpha at all", "min-alpha='0' max-alpha='0'", 0.9f, 0.1, false, 0},
        // Reversed: the turned value against the default as the parameter gives it.
        {"reversed: 0.25 shows 0.75, the default", "reverse='1'", 0.25f, 0.75, true, 191},
        {"reversed: at its default 0.75", "reverse='1'", 0.75f, 0.75, false, 191},
        {"own colour", "hidding-color='0xFF0000FF'", 0.5f, 0.5, true, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.generator.mParams[kMain] = FakeParam(c.value, 0, c.defaultValue);
        ISlider& made = rig.Make(std::string("<softbar param='7' type='hiddenandvarying' bg-color='0xFF336699' ") +
                                 c.attributes + "/>");
        // Read straight after Make(), with no report: loading has to set the alpha already.
        EXPECT_EQ(made.GetBackgroundColour().getAlpha(), c.alpha);
        // With the alpha put back to full the colour must be the one from the XML, so varying
        // touches nothing but the alpha.
        EXPECT_EQ(made.GetBackgroundColour().withAlpha(static_cast<juce::uint8>(0xFF)), juce::Colour(0xFF336699u));
        const juce::Colour cover = std::string(c.attributes).find("hidding") != std::string::npos
                                       ? juce::Colour(0xFF0000FFu)
                                       : grey;
        const SolvaneTest::Canvas canvas = rig.Paint();
        // Two opposite corners and the middle: the cover has to fill the whole 40 x 200 area, not
        // just the bar.
        for (const juce::Point<int> p : {juce::Point<int>(1, 1), juce::Point<int>(20, 100), juce::Point<int>(38, 198)})
            EXPECT_EQ(canvas.At(p.x, p.y) == cover, c.covered) << p.toString();
    }

    // The alpha follows parameter changes of the drawn parameter only, each with a repaint.
    Rig rig;
    rig.generator.mParams[kMain] = FakeParam(0.5f, 0, 0.5);
    ISlider& made = rig.Make("<softbar param='7' type='hiddenandvarying' bg-color='0xFF336699'/>");
    rig.Report(kMain, 1.0f);
    EXPECT_EQ(made.GetBackgroundColour().getAlpha(), 255);
    // The count is remembered instead of fixed, as one change of value may repaint more than once.
    // What matters is that the unrelated parameter below adds nothing to it.
    const int repainted = rig.repaints;
    EXPECT_GE(repainted, 1);
    rig.Report(kAmount, 0.5f);
    EXPECT_EQ(made.GetBackgroundColour().getAlpha(), 255);
    EXPECT_EQ(rig.repaints, repainted);
    // The four entries of the pair, with their defaults.
    const AttributeTable& table = made.RegisterAttributes();
    EXPECT_EQ(table.GetAttribute("hidding-color").defaultValue.AsColour(), juce::Colour(0xFF555555u));
    EXPECT_FLOAT_EQ(table.GetAttribute("min-alpha").defaultValue.AsFloat(), 0.5f);
    EXPECT_FLOAT_EQ(table.GetAttribute("max-alpha").defaultValue.AsFloat(), 1.0f);
    EXPECT_FLOAT_EQ(table.GetAttribute("alpha-origin").defaultValue.AsFloat(), 0.5f);
    Set(made, "alpha-origin", AttributeValue(0.25f));
    EXPECT_FLOAT_EQ(rig.Part<WithVaryingColor>().GetOrigin(), 0.25f);
}

TEST(SliderHideAndVary, AlphaLimitsAreChecked)
{
    // The limits are 0 and 1 for all three attributes. The maximum is also checked against the
    // minimum, so 0.4 under a minimum of 0.6 is reported as an invalid maximum although it lies
    // within 0..1.
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {"min-alpha='1.5'", "(S) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='-0.1'", "(S) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='0.6' max-alpha='0.4'", "(S) WithVaryingColor: Invalid max alpha"},
        {"max-alpha='1.2'", "(S) WithVaryingColor: Invalid max alpha"},
        {"alpha-origin='-0.1'", "(S) WithVaryingColor: Invalid alpha origin"},
        {"alpha-origin='1.01'", "(S) WithVaryingColor: Invalid alpha origin"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Rig rig;
        EXPECT_EQ(rig.Fails(std::string("<softknob param='7' type='hiddenandvarying' ") + c.attributes + "/>"),
                  c.message);
        // An error thrown during creation must leave no live count behind in the generator.
        EXPECT_EQ(rig.generator.mLive, 0);
    }
}

// The ghost span and the region on a bar and on a knob, written out to be looked at: the span
// from the value 0.7 down to the ghost 0.3 (green), the region 0.25..0.75 (red, editable: end
// ticks on the knob).
TEST(SliderGhost, SnapshotOfGhostAndRegionOnBarAndKnob)
{
    // Four columns of 110 pixels. Panels are at most 100 wide and 200 high and are placed at x 5
    // and y 10, so they do not touch. The software image type keeps the page in plain memory.
    juce::Image page(juce::Image::ARGB, 4 * 110, 220, true, juce::SoftwareImageType());
    {
        juce::Graphics g(page);
        g.fillAll(juce::Colour(0xFF181C24u));
    }
    // The first two panels show the ghost, the last two the region. ink is the colour looked for
    // in the panel, and it must match the ghost-color or highlight-color in the XML beside it.
    const struct
    {
        std::string xml;
        int w, h;
        juce::Colour ink;
    } panels[] = {
        {"<softbar param='7' type='ghost' ghost-color='0xFF00FF00' bg-color='0xFF2C323C' fg-color='0xFF36C2BE'/>", 40,
         200, juce::Colour(0xFF00FF00u)},
        {"<softknob param='7' type='ghost' ghost-color='0xFF00FF00' bg-color='0xFF2C323C' fg-color='0xFF36C2BE' "
         "ring-thickness='0.2' radius='0.9'/>",
         100, 100, juce::Colour(0xFF00FF00u)},
        {"<softbar param='7' type='highlight' highlight-color='0xFFFF0000' bg-color='0xFF2C323C' fg-color='0xFF36C2BE'>" +
             kRegionChildren + "</softbar>",
         40, 200, juce::Colour(0xFFFF0000u)},
        {"<softknob param='7' type='highlight' highlight-color='0xFFFF0000' bg-color='0xFF2C323C' "
         "fg-color='0xFF36C2BE' ring-thickness='0.2' radius='0.9'>" +
             kRegionChildren + "</softknob>",
         100, 100, juce::Colour(0xFFFF0000u)},
    };
    int x = 5;
    for (const auto& p : panels)
    {
        SCOPED_TRACE(p.xml);
        Rig rig;
        rig.generator.mParams[kMain].mValue = 0.7f;
        // On and edit are needed for the region panels: without the first nothing is drawn,
        // without the second the region is not editable. The ghost panels are not bound to these
        // parameters.
        rig.generator.mParams[kOn].mValue = 1.0f;
        rig.generator.mParams[kEdit].mValue = 1.0f;
        rig.generator.mParams[kRegion] = RegionParam(0.25f, 0.75f);
        ISlider& slider = rig.Make(p.xml, p.w, p.h);
        slider.UpdateViewFromModel(kRegion);
        // Done for the region panels too, where the value is stored and draws nothing.
        slider.SetSecondaryViewValue(kMain, 0.3f);
        const SolvaneTest::Canvas canvas = rig.Paint();
        // Exact matches are counted, so blended edges are left out. The thresholds are low limits
        // that prove something was drawn, not a measure of its shape: the span on the bar is 0.4 x
        // 200 = 80 pixels high and needs just over 40 matches.
        int ink = 0;
        for (int yy = 0; yy < p.h; ++yy)
            for (int xx = 0; xx < p.w; ++xx)
                ink += canvas.At(xx, yy) == p.ink ? 1 : 0;
        EXPECT_GT(ink, p.w == 40 ? 40 : 150);
        juce::Graphics g(page);
        g.drawImageAt(const_cast<SolvaneTest::Canvas&>(canvas).Image(), x, 10);
        x += 110;
    }
    const std::filesystem::path folder = std::filesystem::path(SOLVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    const juce::File file((folder / "SliderGhostAndRegion.png").string());
    // A juce::FileOutputStream on an existing file writes at its end. Without the delete a second
    // run would add its picture behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // Checks that encoding and writing worked; the stream closes the file when the test ends.
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(page, out));
}
