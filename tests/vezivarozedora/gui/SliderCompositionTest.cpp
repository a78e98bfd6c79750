// Composed sliders: the factory's choice of class from an element, the rules by which a
// composition combines its view with its features (spy features), creation and its failures.
#include "ParamControllerFakes.h"
#include "basictools/XMLDocument.h"
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "vezivarozedora/UIBuilderTestSupport.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignableTable.h"
#include "vezivarozedora/src/widgets/sliders/ISlider.h"
#include "vezivarozedora/src/widgets/sliders/SliderComposer.h"
#include "vezivarozedora/src/widgets/sliders/Sliders.h"
#include "vezivarozedora/src/widgets/sliders/SoftKnob.h"
#include "vezivarozedora/src/widgets/sliders/WithCustomResetValue.h"
#include "vezivarozedora/src/widgets/sliders/WithMouseDownParam.h"
#include "vezivarozedora/src/widgets/sliders/WithNoFeature.h"
#include "vezivarozedora/src/widgets/sliders/WithNotifyOnMouseUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Velmora::VeziVarozedOra;
using SolvaneTest::FakeGenerator;
using SolvaneTest::MessageOf;

namespace
{
// A builder whose parameters 3, 7 and 9 exist, with the document's constants and styles.
struct FactoryRig
{
    FactoryRig()
    {
        for (const int32_t id : {3, 7, 9})
            generator.mParams[id].mValue = 0.1f * static_cast<float>(id);
        builder.mContext.mRecordUsedComponents = true;
        builder.mContext.mTextConstants["TYPE_C"] = "customreset";
    }

    std::unique_ptr<ISlider> Make(const std::string& xml)
    {
        document = std::make_unique<XMLDocument>(xml);
        return MakeSlider(document->GetRootNode(), "S", nullptr, builder.mContext);
    }

    FakeGenerator generator;
    SolvaneTest::FakeBuilder builder{generator};
    std::unique_ptr<XMLDocument> document;
};

std::string TypeOf(const ISlider& slider)
{
    return slider.RegisterAttributes().GetAttribute("type").getter(slider).AsString();
}

template <typename Tag, typename... Features>
const std::type_info& PlainClass()
{
    return typeid(SliderComposer<ISlider, Tag, Features...>);
}
}

TEST(SliderFactory, ElementsPickTheirCompositionOrFailWithTheFactorysMessage)
{
    const struct
    {
        const char* xml;
        const std::type_info* cls; // null: the creation fails with message
        const char* type;
        const char* key;
        const char* message;
    } cases[] = {
        {"<slider param='7'/>", &PlainClass<NoFeature, WithNoFeature>(), "", "slider", nullptr},
        {"<slider param='7' type=''/>", &PlainClass<NoFeature, WithNoFeature>(), "", "slider", nullptr},
        {"<slider param='7' type='slider'/>", &PlainClass<NoFeature, WithNoFeature>(), "", "slider_slider", nullptr},
        {"<slider param='7' view='slider' type='customreset'/>", &PlainClass<CustomReset, WithCustomResetValue>(),
         "customreset", "customreset_slider", nullptr},
        {"<slider param='7' type='TYPE_C'/>", &PlainClass<CustomReset, WithCustomResetValue>(), "customreset",
         "customreset_slider", nullptr},
        {"<slider param='7' type='mousedownparam'><multiple_params param='9' title='mouse-down-param'/></slider>",
         &PlainClass<MouseDownParam, WithMouseDownParam>(), "mousedownparam", "mousedownparam_slider", nullptr},
        {"<slider param='7' type='mouseupnotifier'><multiple_params param='9' title='secondary'/></slider>",
         &PlainClass<MouseUpNotifier, WithNotifyOnMouseUp>(), "mouseupnotifier", "mouseupnotifier_slider", nullptr},
        // A value on the style counts as written on the element; the element's own wins.
        {"<slider param='7' predefined-style='reset'/>", &PlainClass<CustomReset, WithCustomResetValue>(),
         "customreset", "customreset_slider", nullptr},
        {"<slider param='7' predefined-style='reset' type=''/>", &PlainClass<NoFeature, WithNoFeature>(), "", "slider",
         nullptr},
        {"<slider param='7' view='knob'/>", nullptr, nullptr, nullptr, "ISlider: view unknown:'knob'"},
        {"<slider param='7' view='knob' type='fader'/>", nullptr, nullptr, nullptr,
         "ISlider: slider unknown. view:'knob', type='fader'"},
        {"<slider param='7' type='Customreset'/>", nullptr, nullptr, nullptr,
         "ISlider: slider unknown. view:'slider', type='Customreset'"},
        {"<textslider param='7' type='MouseUpNotifier'/>", nullptr, nullptr, nullptr,
         "ISlider: slider unknown. view:'textslider', type='MouseUpNotifier'"},
        // A near miss of a known type is unknown.
        {"<slider param='7' type='magneticswitchfader'/>", nullptr, nullptr, nullptr,
         "ISlider: slider unknown. view:'slider', type='magneticswitchfader'"},
        // "view" counts on a "slider" element only.
        {"<softknob param='7' view='slider'/>", &typeid(SliderComposer<SoftKnob, NoFeature, WithNoFeature>), "",
         "softknob", nullptr},
        {"<slider param='7' predefined-style='none'/>", nullptr, nullptr, nullptr, "Style none not existing"},
        // The view from the style, through a constant; the element's own view wins.
        {"<slider param='7' predefined-style='knobview'/>", nullptr, nullptr, nullptr, "ISlider: view unknown:'knob'"},
        {"<slider param='7' predefined-style='knobview' view='slider'/>", &PlainClass<NoFeature, WithNoFeature>(), "",
         "slider", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        FactoryRig rig;
        XMLDocument styles("<style type='customreset'/>");
        rig.builder.mContext.mPredefinedStyles["reset"] = styles.GetRootNode();
        XMLDocument knobView("<style view='VIEW_K'/>");
        rig.builder.mContext.mPredefinedStyles["knobview"] = knobView.GetRootNode();
        rig.builder.mContext.mTextConstants["VIEW_K"] = "knob";
        if (c.cls == nullptr)
        {
            EXPECT_EQ(MessageOf([&] { rig.Make(c.xml); }), c.message);
            EXPECT_TRUE(rig.builder.mContext.mUsedElementNames.empty());
            EXPECT_EQ(rig.generator.mLive, 0);
            continue;
        }
        std::unique_ptr<ISlider> slider = rig.Make(c.xml);
        ASSERT_NE(slider, nullptr);
        const ISlider& made = *slider;
        EXPECT_TRUE(typeid(made) == *c.cls) << typeid(made).name();
        EXPECT_EQ(TypeOf(*slider), c.type);
        EXPECT_EQ(slider->RegisterAttributes().GetName(), std::string(c.xml).rfind("<softknob", 0) == 0 ? "softknob" : "slider");
        EXPECT_EQ(rig.builder.mContext.mUsedElementNames, (std::set<std::string>{"ISlider", c.key}));
        EXPECT_EQ(slider->getName(), "S");
    }
}

TEST(SliderFactory, ViewNamesAreExact)
{
    for (const char* name : {"softbar", "softknob", "softimageknob", "slidingknob", "imageslider", "textslider",
                             "imagetextslider"})
        EXPECT_TRUE(IsSliderViewName(name)) << name;
    for (const char* name : {"slider", "SoftKnob", "softknob ", "", "knob"})
        EXPECT_FALSE(IsSliderViewName(name)) << name;
}

TEST(SliderFactory, TheTypeAttributeIsAConstantAndTablesAreSharedPerClass)
{
    FactoryRig rig;
    std::unique_ptr<ISlider> first = rig.Make("<slider param='7' type='customreset' custom-reset-value='0.2'/>");
    std::unique_ptr<ISlider> second = rig.Make("<slider param='9' type='customreset'/>");
    const AttributeTable& table = first->RegisterAttributes();
    EXPECT_EQ(&table, &second->RegisterAttributes());
    // The view's entries, the type and the feature's.
    EXPECT_NO_THROW(table.GetAttribute("reverse"));
    table.GetAttribute("type").setter(*first, AttributeValue(std::string("fader")));
    EXPECT_EQ(TypeOf(*first), "customreset");

    const AttributeInfo& reset = table.GetAttribute("custom-reset-value");
    EXPECT_FLOAT_EQ(reset.getter(*first).AsFloat(), 0.2f);
    EXPECT_FLOAT_EQ(reset.getter(*second).AsFloat(), 0.5f);
    reset.setter(*second, AttributeValue(0.75f));
    EXPECT_FLOAT_EQ(reset.getter(*first).AsFloat(), 0.2f);
    EXPECT_FLOAT_EQ(dynamic_cast<WithCustomResetValue&>(*second).GetCustomResetValue(), 0.75f);
    // The plain class has no such entry.
    std::unique_ptr<ISlider> plain = rig.Make("<slider param='7'/>");
    EXPECT_THROW(plain->RegisterAttributes().GetAttribute("custom-reset-value"), std::out_of_range);
}

TEST(SliderFactory, TheDefaultParameterGoesFirstAndTitlesMoveBack)
{
    FactoryRig rig;
    rig.generator.mParams[3].mValue = 0.3f;
    std::unique_ptr<ISlider> slider =
        rig.Make("<slider param='3' type='mouseupnotifier'><multiple_params param='7' title='other'/>"
                 "<multiple_params param='9' title='secondary'/></slider>");
    std::vector<int32_t> ids;
    for (const auto& binding : slider->GetBindings())
        ids.push_back(binding.mParamId);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, 9}));
    // "secondary" stood second of the list and is third now, behind the empty title.
    EXPECT_EQ(dynamic_cast<WithNotifyOnMouseUp&>(*slider).GetNotifiedParamPosition(), 2);
    EXPECT_FLOAT_EQ(slider->GetDisplayedValue(), 0.3f);

    // A list that starts with the default parameter is kept as it is.
    std::unique_ptr<ISlider> same =
        rig.Make("<slider param='9' type='mouseupnotifier'><multiple_params param='9' title='secondary'/></slider>");
    ASSERT_EQ(same->GetNbParams(), 1u);
    EXPECT_EQ(dynamic_cast<WithNotifyOnMouseUp&>(*same).GetNotifiedParamPosition(), 0);
}

TEST(SliderFactory, AFailingElementLeavesNoMidiAssignableEntryAndNoController)
{
    FactoryRig rig;
    const DeclarativeUI::MidiAssignableTable& table = rig.builder.GetMidiAssignables();
    std::unique_ptr<ISlider> good = rig.Make("<slider param='7' type='customreset'/>");
    ASSERT_EQ(table.Size(), 1u);
    EXPECT_TRUE(table.Contains(good.get()));
    const int live = rig.generator.mLive;

    const struct
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<slider param='7' type='mouseupnotifier'/>",
         "(S) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "},
        {"<slider param='7' type='mousedownparam'><multiple_params param='9' title='other'/></slider>",
         "(S) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" "},
        {"<slider param='7' type='customreset' custom-reset-value='0.5x'/>", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const std::string message = MessageOf([&] { rig.Make(c.xml); });
        if (c.message != nullptr)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_NE(message, "<no error>");
        EXPECT_EQ(table.Size(), 1u);
        EXPECT_EQ(rig.generator.mLive, live);
    }
}

// ---------------------------------------------------------------------------------------------
// The combination rules, with spy features

namespace
{
struct SpyTag
{
    static constexpr std::string_view kName = "spy";
};

// What a spy answers and what it was asked.
struct SpyScript
{
    float mSensitivity = SliderFeature::kNoSensitivity;
    ISlider::DraggedValue mDragged{SliderFeature::kNoDraggedValue, false};
    bool mHit = true;
    bool mTakes = false;
    int32_t mRedirect = -2; // -2: leaves the index alone
    int32_t mDescribeId = -3; // -3: adds no entry
    std::vector<std::string>* mLog = nullptr;
    std::string mName;
};

template <int N>
class Spy : public SliderFeature
{
public:
    SpyScript mScript;
    int32_t mSeenParam = -100;

    void Note(const std::string& what)
    {
        if (mScript.mLog != nullptr)
            mScript.mLog->push_back(mScript.mName + " " + what);
    }
    bool hitTest(int, int)
    {
        Note("hit");
        return mScript.mHit;
    }
    void PaintBackground(juce::Graphics&) { Note("paint"); }
    bool InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t& paramId)
    {
        Note("intercept " + std::to_string(kind));
        mSeenParam = paramId;
        if (mScript.mRedirect != -2)
            paramId = mScript.mRedirect;
        return mScript.mTakes;
    }
    float GetMouseSensitivity(const juce::MouseEvent&, int32_t)
    {
        Note("sensitivity");
        return mScript.mSensitivity;
    }
    ISlider::DraggedValue ComputeDraggedValue(float, float, int32_t)
    {
        Note("dragged");
        return mScript.mDragged;
    }
    void UpdateViewFromModel(int32_t paramId) { Note("update " + std::to_string(paramId)); }
    void DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
    {
        if (mScript.mDescribeId == -3)
            return;
        DeclarativeUI::MidiLearnDescription entry;
        entry.mParamId = mScript.mDescribeId;
        entry.mDisplayName = mScript.mName;
        list.push_back(entry);
    }
};

// The base view with a painting and an intercept switch to watch.
class SpyView : public ISlider
{
public:
    using ISlider::ISlider;
    void PaintBackground(juce::Graphics&) override
    {
        if (mLog != nullptr)
            mLog->push_back("view paint");
    }
    bool CanFeaturesIntercept() override { return mFeaturesMayIntercept; }
    bool InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t&) override
    {
        if (mLog != nullptr)
            mLog->push_back("view intercept " + std::to_string(kind));
        return false;
    }
    void SetHovered(int32_t id) { mHoveredParamIdx = id; }

    std::vector<std::string>* mLog = nullptr;
    bool mFeaturesMayIntercept = true;
};

using SpySlider = SliderComposer<SpyView, SpyTag, Spy<1>, Spy<2>>;

struct SpyRig
{
    SpyRig()
    {
        generator.mParams[7].mValue = 0.25f;
        slider = std::make_unique<SpySlider>("Spy", ISliderAttribute{}, &generator, std::vector<int32_t>{7, 9});
        slider->setBounds(0, 0, 40, 200);
        slider->mLog = &log;
        first().mScript.mLog = &log;
        first().mScript.mName = "first";
        second().mScript.mLog = &log;
        second().mScript.mName = "second";
    }
    Spy<1>& first() { return *slider; }
    Spy<2>& second() { return *slider; }
    juce::MouseEvent Event()
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, slider.get(), slider.get(), juce::Time(),
                                {10.0f, 10.0f}, juce::Time(), 1, false);
    }

    FakeGenerator generator;
    std::vector<std::string> log;
    std::unique_ptr<SpySlider> slider;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(SliderComposition, SensitivityAndDraggedValueTakeTheFirstOpinion)
{
    const struct
    {
        float first;
        float second;
        float expected;
    } sensitivities[] = {
        {1000.0f, 1000.0f, 1000.0f}, {-1000.0f, 0.5f, -1000.0f}, {1000.0f, 0.5f, 0.5f},
        {0.25f, 0.01f, 0.25f},       {kNaN, 0.5f, 0.5f},         {kNaN, kNaN, 1000.0f},
    };
    for (const auto& c : sensitivities)
    {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        SpyRig rig;
        rig.first().mScript.mSensitivity = c.first;
        rig.second().mScript.mSensitivity = c.second;
        EXPECT_EQ(rig.slider->GetMouseSensitivity(rig.Event(), 7), c.expected);
    }

    const struct
    {
        ISlider::DraggedValue first;
        ISlider::DraggedValue second;
        ISlider::DraggedValue expected;
    } dragged[] = {
        {{-1.0f, false}, {-1.0f, false}, {0.35f, false}},
        {{-1.0f, true}, {-1.0f, false}, {0.35f, false}},
        {{-1.0f, true}, {0.8f, true}, {0.8f, true}},
        {{0.1f, false}, {0.8f, true}, {0.1f, false}},
        {{kNaN, true}, {-1.0f, false}, {0.35f, false}},
    };
    for (const auto& c : dragged)
    {
        SpyRig rig;
        rig.first().mScript.mDragged = c.first;
        rig.second().mScript.mDragged = c.second;
        const ISlider::DraggedValue got = rig.slider->ComputeDraggedValue(0.25f, 0.1f, 7);
        EXPECT_FLOAT_EQ(got.mValue, c.expected.mValue);
        EXPECT_EQ(got.mReanchor, c.expected.mReanchor);
    }

    // The first opinion ends the question: the second is not asked.
    SpyRig rig;
    rig.first().mScript.mSensitivity = 0.5f;
    rig.slider->GetMouseSensitivity(rig.Event(), 7);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"first sensitivity"}));
}

TEST(SliderComposition, HitTestAsksEveryoneUnlessAlphaHitTestIsOff)
{
    SpyRig rig;
    rig.first().mScript.mHit = false;
    EXPECT_FALSE(rig.slider->hitTest(5, 5));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"first hit", "second hit"}));

    rig.log.clear();
    rig.first().mScript.mHit = true;
    EXPECT_TRUE(rig.slider->hitTest(5, 5));
    // The view's own test says no (it takes no clicks): no, and every feature is still asked.
    rig.slider->setInterceptsMouseClicks(false, false);
    rig.log.clear();
    EXPECT_FALSE(rig.slider->hitTest(5, 5));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"first hit", "second hit"}));
    rig.slider->setInterceptsMouseClicks(true, true);

    // "alpha-hit-test" set to "0": true at once, nobody asked.
    rig.first().mScript.mHit = false;
    rig.slider->SetAlphaHitTest(false);
    rig.log.clear();
    EXPECT_TRUE(rig.slider->hitTest(5, 5));
    EXPECT_TRUE(rig.log.empty());
}

TEST(SliderComposition, DisplayModeOneLeavesOnlyTheFeaturesPainting)
{
    for (const int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        SpyRig rig;
        rig.slider->SetFeatureDisplayMode(mode);
        juce::Image image(juce::Image::ARGB, 40, 200, true);
        juce::Graphics g(image);
        rig.slider->PaintBackground(g);
        std::vector<std::string> expected = {"first paint", "second paint"};
        if (mode != 1)
            expected.insert(expected.begin(), "view paint");
        EXPECT_EQ(rig.log, expected);
    }
}

TEST(SliderComposition, TheFirstFeatureThatTakesTheEventWinsAndRedirectsReachTheLaterOnes)
{
    {
        SpyRig rig;
        rig.first().mScript.mRedirect = 9;
        int32_t param = 7;
        EXPECT_FALSE(rig.slider->InterceptMouseEvent(ISlider::kMouseDown, rig.Event(), param));
        EXPECT_EQ(rig.second().mSeenParam, 9);
        EXPECT_EQ(param, 9);
        EXPECT_EQ(rig.log, (std::vector<std::string>{"first intercept 0", "second intercept 0", "view intercept 0"}));
    }
    {
        SpyRig rig;
        rig.first().mScript.mTakes = true;
        int32_t param = 7;
        EXPECT_TRUE(rig.slider->InterceptMouseEvent(ISlider::kMouseUp, rig.Event(), param));
        EXPECT_EQ(rig.log, (std::vector<std::string>{"first intercept 1"}));
    }
    {
        // A view that lets no feature intercept decides alone.
        SpyRig rig;
        rig.first().mScript.mTakes = true;
        rig.slider->mFeaturesMayIntercept = false;
        int32_t param = 7;
        EXPECT_FALSE(rig.slider->InterceptMouseEvent(ISlider::kMouseDown, rig.Event(), param));
        EXPECT_EQ(rig.log, (std::vector<std::string>{"view intercept 0"}));
    }
}

TEST(SliderComposition, UpdatesReachEveryFeatureAndTheHoveredEntryIsMarked)
{
    SpyRig rig;
    rig.slider->UpdateViewFromModel(9);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"first update 9", "second update 9"}));

    rig.first().mScript.mDescribeId = 9;
    rig.second().mScript.mDescribeId = 9;
    std::vector<DeclarativeUI::MidiLearnDescription> list;
    rig.slider->DescribeForMidiLearn(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].mParamId, 7);
    EXPECT_EQ(list[1].mDisplayName, "first");
    EXPECT_EQ(list[2].mDisplayName, "second");
    for (const auto& entry : list)
        EXPECT_EQ(entry.mSecond, 0);

    rig.slider->SetHovered(9);
    rig.slider->DescribeForMidiLearn(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].mSecond, 0);
    EXPECT_EQ(list[1].mSecond, 1);
    EXPECT_EQ(list[2].mSecond, 0);
}

TEST(SliderFactory, TheBuilderMakesSliderElementsAndLeavesTheirChildrenToThem)
{
    SolvaneTest::TempDir temp;
    FakeGenerator generator;
    generator.mParams[7].mValue = 0.4f;
    SolvaneTest::FakeBuilder builder(generator);
    DeclarativeUI::SmartComponent root("View Component");
    builder.SetRootComponent(&root);
    const std::string path = (temp / "Test_gui.xml").string();

    SolvaneTest::WriteBytes(path, "<rootnode><components x='0' y='0' w='300' h='300'>"
                                  "<slider title='A' param='7' x='10' y='10' w='40' h='200'>"
                                  "<label title='NotBuilt' x='0' y='0' w='5' h='5'/></slider>"
                                  "<slider title='B' param='7' type='customreset' x='60' y='10' w='40' h='120'/>"
                                  "</components></rootnode>");
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetErrorText();
    auto* a = dynamic_cast<ISlider*>(builder.GetComponent("A"));
    auto* b = dynamic_cast<ISlider*>(builder.GetComponent("B"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(builder.GetComponent("NotBuilt"), nullptr);
    EXPECT_EQ(a->GetNumSmartChildren(), 0);
    EXPECT_EQ(b->GetReferenceHeight(), 120);
    EXPECT_FLOAT_EQ(a->GetDisplayedValue(), 0.4f);
    EXPECT_EQ(builder.GetMidiAssignables().Size(), 2u);

    SolvaneTest::WriteBytes(path, "<rootnode><components x='0' y='0' w='300' h='300'>"
                                  "<slider title='C' param='7' type='magneticswitch' x='10' y='10' w='40' h='200'/>"
                                  "</components></rootnode>");
    SolvaneTest::FakeBuilder second(generator);
    DeclarativeUI::SmartComponent secondRoot("View Component");
    second.SetRootComponent(&secondRoot);
    EXPECT_FALSE(second.BuildUI(path, "", false));
    // Known, but without zones: its creation fails part-way, at the first of its features.
    EXPECT_NE(second.GetErrorText().find("(C) WithMagnetism: need at least one <zone>."), std::string::npos)
        << second.GetErrorText();
    EXPECT_EQ(second.GetComponent("C"), nullptr);
    EXPECT_EQ(second.GetMidiAssignables().Size(), 0u);

    // A slider the builder cannot keep (its name is taken) leaves the table with it.
    SolvaneTest::WriteBytes(path, "<rootnode><components x='0' y='0' w='300' h='300'>"
                                  "<slider title='D' param='7' x='10' y='10' w='40' h='200'/>"
                                  "<slider title='D' param='7' x='60' y='10' w='40' h='200'/>"
                                  "</components></rootnode>");
    SolvaneTest::FakeBuilder third(generator);
    DeclarativeUI::SmartComponent thirdRoot("View Component");
    third.SetRootComponent(&thirdRoot);
    EXPECT_FALSE(third.BuildUI(path, "", false));
    EXPECT_NE(third.GetErrorText().find("Component D already found."), std::string::npos) << third.GetErrorText();
    ASSERT_EQ(third.GetMidiAssignables().Size(), 1u);
    EXPECT_EQ(third.GetMidiAssignables().GetEntries().front().mComponent, third.GetComponent("D"));
}
