// The editor's parameter bindings over the plug-in object made from the instrument's own
// description: value texts, the edit path, name resolution and rebinding, and the MIDI learn and
// macro highlights.
#include "ControllerTestRig.h"
#include "FakeParamManager.h"
#include "common/LogCapture.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/MessageThread.h"
#include "wrapperlib/src/GUI/ZirovGuiParamController.h"
#include "wrapperlib/src/GUI/ZirovUIBuilder.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmora;
using namespace Velmora::WrapperLib;
using namespace SolvaneTest;
namespace DUI = Velmora::VeziVarozedOra::DeclarativeUI;

namespace
{
// A widget's binding side that writes down what its controllers tell it.
class TestView : public DUI::IViewControlled
{
public:
    // The base class gets one binding per id through the generator, in the order of the ids, so
    // Controller(i) belongs to ids[i].
    TestView(DUI::IParameterControllerGenerator& generator, const std::vector<int32_t>& ids)
        : IViewControlled(&generator, ids, nullptr)
    {
    }
    void UpdateViewFromModel(int32_t id) override { mUpdates.push_back(id); }
    // The id is dropped, so the recorded values can be told apart only in a view bound to a single
    // parameter.
    void NotifyParamValue(int32_t, double value) override { mValues.push_back(value); }
    void AnimateToValue(int32_t, float value) override { mAnimations.push_back(value); }
    // A slider answers its mapped value here; empty: the base class's "%f" of the normalized value.
    std::string GetParamNormalizedText(int32_t id) override
    {
        return mText.empty() ? IViewControlled::GetParamNormalizedText(id) : mText;
    }
    // Both steps fail loudly: at() throws for an index without a binding, and the reference cast
    // throws if the controller has another type.
    ZirovGuiParamController& Controller(std::size_t i = 0)
    {
        return dynamic_cast<ZirovGuiParamController&>(*GetBindings().at(i).mController);
    }

    std::vector<int32_t> mUpdates;
    std::vector<double> mValues;
    std::vector<float> mAnimations;
    std::string mText;
};

// Without descriptions of its own the builder uses those of the controller; a test passes its own
// to give a slot another instrument.
std::unique_ptr<ZirovUIBuilder> MakeBuilder(TestController& c, uint32_t slot = 0,
                                            InstrumentParamDescProxy* descriptors = nullptr)
{
    return std::make_unique<ZirovUIBuilder>(&c, descriptors != nullptr ? descriptors : &c.GetParamDescriptors(),
                                            c.GetParamMappingMgr(), slot, nullptr, &c.GetMidiConfig(), nullptr);
}

// The count may include listeners other than the test's, so tests compare it with a count taken
// beforehand rather than with a fixed number.
std::size_t ListenerCount(TestController& c, uint32_t id)
{
    return dynamic_cast<BaseParameter&>(c.RequireParamInterface(id)).GetListenerCount();
}

// Packs the words as raw bytes in the machine's order; {7, 1} becomes a value of 8 bytes.
ParamValue Record(const std::vector<int32_t>& words)
{
    ParamValue value;
    value.SetData(words.data(), words.size() * sizeof(int32_t));
    return value;
}
}

TEST(ZirovGuiParamController, FormatsValuesByItemsAndUnits)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    ASSERT_NE(cutoff, ParamIds::kNoParam);

    struct Case
    {
        const char* label;
        std::vector<std::string> items;
        std::string unit;
        float value;
        std::string ownerText; // empty: the default "%f" of the value
        bool withOwner;
        std::string expected;
    };
    // In "s-ms-prec-2-1" the first number gives the decimals of seconds and the second those of
    // milliseconds: 1.25 shows as "1.25 s" and 0.5 as "500.0 ms". Without them milliseconds have
    // no decimals, so 0.0123 s is "12 ms", and seconds have three, so 1500 ms is "1.500 s".
    const std::vector<Case> cases = {
        {"4 items at 1.0 is the last", {"Saw", "Square", "Tri", "Sine"}, "", 1.0f, "", true, "Sine"},
        {"4 items at 0.49 is item 1", {"Saw", "Square", "Tri", "Sine"}, "", 0.49f, "", true, "Square"},
        {"a list keeps its unit", {"0", "50", "100"}, "%", 0.5f, "", true, "50 %"},
        {"a list needs no owner", {"Off", "On"}, "", 1.0f, "", false, "On"},
        {"s-ms below 1 s from the default text", {}, "s-ms-prec-2-1", 0.5f, "", true, "500.0 ms"},
        {"s-ms at 1.25 s", {}, "s-ms-prec-2-1", 0.5f, "1.25", true, "1.25 s"},
        {"s-ms without precision", {}, "s-ms", 0.5f, "0.0123", true, "12 ms"},
        {"ms-s above 1000 ms", {}, "ms-s", 0.5f, "1500", true, "1.500 s"},
        {"ms-s below 1000 ms has no decimals", {}, "ms-s", 0.5f, "12.4", true, "12 ms"},
        {"another unit follows the text", {}, "Hz", 0.5f, "440.0", true, "440.0 Hz"},
        {"no unit", {}, "", 0.25f, "", true, "0.250000"},
        {"a continuous value without owner", {}, "Hz", 0.5f, "", false, ""},
        {"a malformed number is shown plain", {}, "s-ms", 0.5f, "fast", true, "fast"},
        {"a number out of range is shown plain", {}, "ms-s", 0.5f, "1e99999", true, "1e99999"},
        {"a malformed precision is shown plain", {}, "s-ms-prec-x-1", 0.5f, "0.5", true, "0.5"},
    };

    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        TestView view(*builder, {static_cast<int32_t>(cutoff)});
        // The descriptors point into this container. A deque leaves its elements in place when it
        // grows at the end, while a vector could move them and leave those pointers dangling.
        std::deque<ParamItemList> lists;
        for (const Case& test : cases)
        {
            // A copy, so that changing the unit and the items leaves the controller's own
            // description as it is.
            ParameterDescriptor descriptor = c.GetParamDescriptor(cutoff);
            descriptor.mUnit = test.unit;
            descriptor.mItemList = nullptr;
            if (!test.items.empty())
            {
                ParamItemList& list = lists.emplace_back();
                for (std::size_t i = 0; i < test.items.size(); ++i)
                    list.AddItem(test.items[i], static_cast<int32_t>(i));
                descriptor.mItemList = &list;
                descriptor.mHasItems = true;
            }
            // The text is made from the parameter's current value, so the value has to be set
            // before formatting.
            ASSERT_TRUE(c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(test.value)));
            view.mText = test.ownerText;
            // Built directly instead of through the view, so that it uses the altered descriptor
            // and can go without an owner. A continuous value takes its number from the owner's
            // text and is empty without one; a list finds its text in the items.
            ZirovGuiParamController controller(&c, cutoff, 0, test.withOwner ? &view : nullptr, &descriptor,
                                               c.GetParamMappingMgr());
            // Starts with leftover text to show that it is replaced even where the expected result
            // is empty.
            std::string text = "stale";
            EXPECT_NO_THROW(controller.FormatValue(text)) << test.label;
            EXPECT_EQ(text, test.expected) << test.label;
            // The names a GUI document's resolution list is held against.
            EXPECT_EQ(controller.GetTextArray(), test.items) << test.label;
        }
    });
    // Unmended, the conversion's exception would have reached the painting widget.
    EXPECT_THROW(ZirovGuiParamController::FormatTimeText("fast", "s-ms"), std::invalid_argument);
    // Here the number is valid and the precision is not. The conversion itself throws in both
    // calls, whereas FormatValue turned the same inputs into the plain text in the table above.
    EXPECT_THROW(ZirovGuiParamController::FormatTimeText("0.5", "s-ms-prec-x-1"), std::invalid_argument);
}

// The editor's frame rate reads with its unit in the settings panel, as the host writes it.
TEST(ZirovGuiParamController, FrameRateReadsInFramesPerSecond)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t rate = rig.Id("FrameLimiter");
    ASSERT_NE(rate, ParamIds::kNoParam);
    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        TestView view(*builder, {static_cast<int32_t>(rate)});
        std::string text;
        // No edit comes before this, so the text shows the value the parameter starts with.
        view.Controller().FormatValue(text);
        EXPECT_EQ(text, "50 fps");
        EXPECT_EQ(view.Controller().GetUnitText(), "fps");
    });
}

TEST(ZirovGuiParamController, AnEditReachesTheHostAndTheOtherWidgetOnly)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        TestView first(*builder, {static_cast<int32_t>(cutoff)});
        TestView second(*builder, {static_cast<int32_t>(cutoff)});
        ZirovGuiParamController& controller = first.Controller();
        // The musician's name (the description's display name, the host's title) until the
        // parameter object is renamed, never the engine's name.
        EXPECT_EQ(controller.GetDisplayName(), "S5 Filter Cutoff");
        // The description's name, and the name the parameter object shows now.
        c.SetParamName(cutoff, "Brightness");
        EXPECT_EQ(controller.GetName(), "CUTOFF_FILTER");
        EXPECT_EQ(controller.GetDisplayName(), "Brightness");
        // Drops whatever the renaming sent to the host, so that the calls counted below belong to
        // the gesture alone.
        rig.Handler().Clear();

        EXPECT_TRUE(controller.BeginEdit());
        // The false flag marks a change within a gesture: the host and the other widget learn of
        // it, but the acting widget is not refreshed.
        EXPECT_TRUE(controller.SetNormalizedValue(0.25f, false));
        EXPECT_TRUE(controller.EndEdit());
        const auto calls = rig.Handler().Calls();
        ASSERT_EQ(calls.size(), 3u);
        // Begin, perform and end must arrive in this order; a VST3 host uses the pair around the
        // change to record it as one gesture.
        EXPECT_EQ(calls[0].mKind, 'b');
        EXPECT_EQ(calls[1].mKind, 'p');
        EXPECT_EQ(calls[2].mKind, 'e');
        for (const auto& call : calls)
            EXPECT_EQ(call.mId, cutoff);
        // 0.25 has an exact float form, so it stays equal after widening to double.
        EXPECT_DOUBLE_EQ(calls[1].mValue, 0.25);
        EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.25f);

        EXPECT_TRUE(first.mUpdates.empty()) << "a widget never hears its own edit back";
        EXPECT_EQ(second.mUpdates, (std::vector<int32_t>{static_cast<int32_t>(cutoff)}));
        ASSERT_EQ(second.mValues.size(), 1u);
        EXPECT_FLOAT_EQ(static_cast<float>(second.mValues[0]), 0.25f);

        // The end of a gesture refreshes the widget that made it.
        controller.SetNormalizedValue(0.5f, true);
        EXPECT_EQ(first.mUpdates, (std::vector<int32_t>{static_cast<int32_t>(cutoff)}));
        // One update came from the 0.25 above and one from this 0.5; the second widget is told of
        // each change, whatever the flag.
        EXPECT_EQ(second.mUpdates.size(), 2u);

        // A value shown only animates the widgets instead.
        c.performEdit(ChangeSource::kShowOnly, cutoff, ParamValue::FromFloat(0.75f));
        EXPECT_EQ(first.mAnimations, (std::vector<float>{0.75f}));
        // Still two: a value with the show-only source goes to the animation and does not count as
        // an update.
        EXPECT_EQ(second.mUpdates.size(), 2u);
    });
}

TEST(ZirovGuiParamController, EditorHooksCarryTheWidgetCookie)
{
    // A manager that records the editor hooks besides the edits.
    class HookedManager : public FakeParamManager
    {
    public:
        void EditorBeginEdit(uint32_t id, uint64_t cookie) override { mHooks.push_back({'b', id, cookie}); }
        void EditorEndEdit(uint32_t id, uint64_t cookie) override { mHooks.push_back({'e', id, cookie}); }
        void EditorPerformEdit(uint32_t id, uint64_t cookie) override { mHooks.push_back({'p', id, cookie}); }
        struct Hook
        {
            char kind;
            uint32_t id;
            uint64_t cookie;
            // Lets the recorded hooks be compared as whole vectors, so their order, ids and
            // cookies are checked at once.
            bool operator==(const Hook&) const = default;
        };
        std::vector<Hook> mHooks;
    };
    // Asks for info lines on the gui channel, because the edit message counted at the end is
    // logged at that level.
    LogCapture log("LogInRelease 1\ngui info\n");
    HookedManager manager;
    ParameterDescriptor descriptor;
    descriptor.mName = "Level";
    descriptor.mFlags = 0;     // neither MIDI-assignable
    descriptor.mHostFlags = 0; // nor a macro target: no reserved parameter needed
    manager.Add(7, descriptor);
    // There is no owner and no mapping manager here. The third argument is the cookie that each
    // hook has to hand back unchanged.
    ZirovGuiParamController controller(&manager, 7, 0xC00C1Eu, nullptr, &manager.Descriptor(7), nullptr);
    // The controller puts this id on its edits as their source, so it is the source expected in
    // each recorded call.
    const uint32_t source = controller.GetSourceId();

    controller.BeginEdit();
    controller.SetNormalizedValue(0.5f, false);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    // The refusal has to come before anything is sent: neither the calls nor the hooks below
    // contain a trace of it.
    controller.SetValueData({bytes, 4}, true); // refused: a float parameter
    controller.EndEdit();
    using Call = FakeParamManager::Call;
    EXPECT_EQ(manager.mCalls, (std::vector<Call>{{Call::Begin, source, 7, 0.f, {}},
                                                  {Call::Perform, source, 7, 0.5f, {}},
                                                  {Call::End, source, 7, 0.f, {}}}));
    EXPECT_EQ(manager.mHooks, (std::vector<HookedManager::Hook>{{'b', 7, 0xC00C1Eu}, {'p', 7, 0xC00C1Eu},
                                                                 {'e', 7, 0xC00C1Eu}}));
    // A float edit is logged at info level; a data edit is not.
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "Gui change to 0.5 - update value for parameter Level id:7"), 1);
    // The same count with a shorter pattern shows that the line matched above is the only one, so
    // the refused data edit logged nothing.
    EXPECT_EQ(log.Count("gui", CLog::kInfo, "Gui change to"), 1);
}

// The constructor fails on the first reserved parameter it cannot find. C++ runs no destructor for
// an object whose constructor threw, so a registration already made has to be undone on the way
// out.
TEST(ZirovGuiParamController, AMissingReservedParameterLeavesNothingRegistered)
{
    FakeParamManager manager;
    manager.AddFloat(7, "Level"); // MIDI-assignable by default, and this manager has no "MIDI Assign"
    try
    {
        ZirovGuiParamController controller(&manager, 7, 0, nullptr, &manager.Descriptor(7), nullptr);
        // Reached only if construction succeeds, which would mean that the missing parameter went
        // unnoticed.
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "ParamInterface for reserved internal CurrentParamIdSelectedForMidiCCAssignment not found");
    }
    // A listener left here would be a pointer to the controller that was never completed.
    EXPECT_EQ(manager.Param(7).GetListenerCount(), 0u);
}

TEST(ZirovUIBuilder, ResolvesNamesOfItsSlot)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    // Slot 1 holds the same instrument as slot 0 in this builder's view of the descriptions.
    InstrumentParamDescProxy descriptors(&c.GetParamDescriptors().GetArray());
    descriptors.SetInstrumentIndexForSlot(0, c.GetParamDescriptors().GetInstrumentIndexForSlot(0));
    descriptors.SetInstrumentIndexForSlot(1, c.GetParamDescriptors().GetInstrumentIndexForSlot(0));
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t voices = rig.Id("NBR_VOICES");
    // Makes sure that the test has one parameter of each kind, since the two kinds are numbered
    // differently below.
    ASSERT_TRUE(InternalParamIds::IsInternalParam(voices));

    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c, 1, &descriptors);
        bool internal = false;
        // Each slot adds 1000000 to the id, so in slot 1 a parameter with id 5 would resolve to
        // 1000005.
        EXPECT_EQ(builder->ResolveParamId("knob", "CUTOFF_FILTER", internal), static_cast<int32_t>(1000000 + cutoff));
        internal = false;
        // Internal ids have bit 31 set and add the slot's offset to their index. As int32_t such
        // an id is negative, so the sum is compared as unsigned.
        EXPECT_EQ(static_cast<uint32_t>(builder->ResolveParamId("knob", "NBR_VOICES", internal)),
                  0x80000000u + 1000000u + InternalParamIds::GetParamIndex(voices));
        EXPECT_FALSE(internal) << "left as it was outside strict mode";
        EXPECT_EQ(builder->ResolveParamId("knob", "NO_SUCH_PARAM", internal), -1);

        // Strict mode changes two things: the flag now reports which kind was found, and an
        // unknown name throws instead of giving -1.
        builder->SetOptions(DUI::UIBuilder::kOptionStrict);
        EXPECT_EQ(static_cast<uint32_t>(builder->ResolveParamId("knob", "NBR_VOICES", internal)),
                  0x80000000u + 1000000u + InternalParamIds::GetParamIndex(voices));
        EXPECT_TRUE(internal);
        EXPECT_EQ(builder->ResolveParamId("knob", "CUTOFF_FILTER", internal), static_cast<int32_t>(1000000 + cutoff));
        // The flag was true from the call before, so strict mode also has to reset it for a
        // host-visible parameter.
        EXPECT_FALSE(internal);
        for (const bool asInternal : {false, true})
        {
            // For an unknown name the incoming flag matters: it decides whether the message speaks
            // of an internal or a Vst parameter.
            internal = asInternal;
            try
            {
                builder->ResolveParamId("knob", "NO_SUCH_PARAM", internal);
                // ADD_FAILURE records the failure and goes on, so the second kind is still tried.
                ADD_FAILURE() << "no exception";
            }
            catch (const CException& e)
            {
                const std::string text = e.what();
                EXPECT_NE(text.find(std::string(asInternal ? "Internal" : "Vst") +
                                    " Parameter (name:NO_SUCH_PARAM,idx:-1) not defined for component knob"),
                          std::string::npos)
                    << text;
            }
        }
        // The document's lookup goes through the same resolution.
        internal = false;
        EXPECT_EQ(builder->mContext.mParamLookup("knob", "CUTOFF_FILTER", internal), static_cast<int32_t>(1000000 + cutoff));
    });
}

TEST(ZirovUIBuilder, RebindingMovesTheListenerOnlyForANewId)
{
    LogCapture log;
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    // Counts taken before any widget exists; the expectations below are relative to them.
    const std::size_t cutoffBefore = ListenerCount(c, cutoff);
    const std::size_t tuneBefore = ListenerCount(c, tune);
    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        TestView view(*builder, {static_cast<int32_t>(cutoff)});
        ZirovGuiParamController& controller = view.Controller();
        EXPECT_EQ(ListenerCount(c, cutoff), cutoffBefore + 1);

        // The same id: the registration stays, the change is heard once.
        EXPECT_TRUE(builder->RebindParameterController(&controller, static_cast<int32_t>(cutoff)));
        // A second registration of the same controller would raise the count and deliver the next
        // edit twice.
        EXPECT_EQ(ListenerCount(c, cutoff), cutoffBefore + 1);
        c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(0.3f));
        // Exactly one update proves that rebinding to the same id left a single registration.
        EXPECT_EQ(view.mUpdates.size(), 1u);

        // Another id: the registration moves, the descriptor and the ids follow.
        EXPECT_TRUE(builder->RebindParameterController(&controller, static_cast<int32_t>(tune)));
        EXPECT_EQ(ListenerCount(c, cutoff), cutoffBefore);
        EXPECT_EQ(ListenerCount(c, tune), tuneBefore + 1);
        // Id, name and registration have to move together, or the widget would show one parameter
        // and edit another.
        EXPECT_EQ(controller.GetParamId(), static_cast<int32_t>(tune));
        EXPECT_EQ(controller.GetName(), "TUNE_GENERAL");
        c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(0.4f));
        // The edit of the former parameter no longer arrives, so the count stays at one.
        EXPECT_EQ(view.mUpdates.size(), 1u);
        c.performEdit(ChangeSource::kSystem, tune, ParamValue::FromFloat(0.6f));
        // Each update carries the id bound at that moment: first the old one, then the new one.
        EXPECT_EQ(view.mUpdates, (std::vector<int32_t>{static_cast<int32_t>(cutoff), static_cast<int32_t>(tune)}));

        EXPECT_FALSE(builder->RebindParameterController(nullptr, static_cast<int32_t>(tune)));

        // An id without a parameter: the old parameter lets the controller go, and says why.
        EXPECT_FALSE(builder->RebindParameterController(&controller, static_cast<int32_t>(ParamIds::kNoParam - 5)));
        EXPECT_EQ(ListenerCount(c, tune), tuneBefore);
        EXPECT_EQ(log.Count("internal", CLog::kError, "newparam != nullptr"), 1);
        c.performEdit(ChangeSource::kSystem, tune, ParamValue::FromFloat(0.7f));
        // After the failed rebinding the controller listens to neither parameter, so this edit is
        // not heard.
        EXPECT_EQ(view.mUpdates.size(), 2u);
    });
    // The view and its controller are gone: every registration went with them.
    EXPECT_EQ(ListenerCount(c, cutoff), cutoffBefore);
    EXPECT_EQ(ListenerCount(c, tune), tuneBefore);
}

TEST(ZirovGuiParamController, MidiLearnDrivesTheHighlightAndTakesClicks)
{
    LogCapture log;
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    const uint32_t tune = rig.Id("TUNE_GENERAL");
    const auto midiAssign = static_cast<uint32_t>(c.GetMidiAssignParamId());
    const auto recordId = static_cast<uint32_t>(c.GetMidiAssignmentChangedParamId());

    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        // Declared before the views, so the widgets are destroyed after the views that were set up
        // with them.
        juce::Component volumeWidget;
        juce::Component tuneWidget;
        juce::Component learnWidget;
        TestView volumeView(*builder, {static_cast<int32_t>(volume)});
        TestView tuneView(*builder, {static_cast<int32_t>(tune)});
        TestView learnView(*builder, {static_cast<int32_t>(midiAssign)});
        // Ties the view's controller, the MIDI configuration and the widget together; the
        // highlight read through GetHighlight below depends on this step.
        VeziVarozedOra::MidiAssignable::Init(volumeView, &c.GetMidiConfig(), &volumeWidget);
        VeziVarozedOra::MidiAssignable::Init(tuneView, &c.GetMidiConfig(), &tuneWidget);
        VeziVarozedOra::MidiAssignable::Init(learnView, &c.GetMidiConfig(), &learnWidget);
        ZirovGuiParamController& volumeControl = volumeView.Controller();
        ZirovGuiParamController& tuneControl = tuneView.Controller();
        // A reference to the live highlight, so later checks see each change without fetching it
        // again.
        const VeziVarozedOra::MidiAssignable& highlight = *volumeControl.GetHighlight();
        ASSERT_TRUE(highlight.IsAssignable());

        // Learn off, no macro mode: clicks are the widgets' own.
        EXPECT_FALSE(volumeControl.Select(false, false));
        EXPECT_FALSE(highlight.GetMode1());

        // The click that turns learn on selects the parameter; from then on every click but the
        // one on "MIDI Assign" is taken by learning.
        EXPECT_TRUE(volumeControl.SelectForMidiAssignment(false, true));
        EXPECT_TRUE(c.IsMidiAssignModeOn());
        EXPECT_TRUE(highlight.GetMode1());
        // Learn mode lights up both assignable widgets, while the outline marks only the selected
        // one.
        EXPECT_TRUE(tuneControl.GetHighlight()->GetMode1());
        EXPECT_TRUE(highlight.GetOutline()) << "selected for assignment";
        EXPECT_TRUE(volumeControl.IsSelectedForMidiAssignment());
        EXPECT_FALSE(tuneControl.GetHighlight()->GetOutline());
        // The return value says whether the click was taken. In learn mode it is, and the
        // selection moves to this parameter.
        EXPECT_TRUE(tuneControl.Select(false, false));
        EXPECT_FALSE(highlight.GetOutline()) << "the selection moved on";
        EXPECT_TRUE(tuneControl.GetHighlight()->GetOutline());
        // This click has to pass through to the widget, or learn mode could not be switched off by
        // its own button.
        EXPECT_FALSE(learnView.Controller().Select(false, false));
        EXPECT_EQ(c.MIDICCAssignmentParamChanged(), -1) << "clicking MIDI Assign clears the selection";
        EXPECT_FALSE(tuneControl.GetHighlight()->GetOutline());

        // An assignment record for the parameter sets its controller and channel.
        ASSERT_TRUE(c.SetMIDICCAssigned(static_cast<int32_t>(volume), 21, 2, false, false));
        EXPECT_EQ(highlight.GetAssignedController(), 21);
        EXPECT_EQ(highlight.GetAssignedChannel(), 2);
        ASSERT_FALSE(volumeView.mAnimations.empty());
        // An assignment also animates the assigned widget, with -1 in place of a value.
        EXPECT_EQ(volumeView.mAnimations.back(), -1.0f);
        EXPECT_EQ(tuneControl.GetHighlight()->GetAssignedController(), -1);

        // A record shorter than 24 bytes is logged and not read.
        const ParamValue shortRecord = Record({static_cast<int32_t>(volume), 99});
        // Calls the notification directly, so the short record reaches the controller without
        // passing through the parameter.
        volumeControl.ParamChangedNotification(recordId, &shortRecord, ChangeSource::kSystem);
        EXPECT_EQ(log.Count("gui", CLog::kError, "ParamIdMidiAssignmentChanged data value size is wrong for param :" +
                                                     std::to_string(recordId) + ", is 8 should be :24"),
                  1);
        // Still 21 and not 99, so nothing was taken from the short record.
        EXPECT_EQ(highlight.GetAssignedController(), 21);

        c.SetMidiAssignMode(false);
        EXPECT_FALSE(highlight.GetMode1());
        // Leaving learn mode drops the selection as well, so the next click belongs to the widget
        // again.
        EXPECT_FALSE(volumeControl.IsSelectedForMidiAssignment());
        EXPECT_FALSE(volumeControl.Select(false, false));
    });
}

namespace
{
// The reserved parameters of MIDI learn and macro assignment, and the selections made.
class AssignManager : public FakeParamManager
{
public:
    // Ids from 900 up stay clear of the small ids the tests give their own parameters.
    static constexpr uint32_t kMidiAssign = 900;
    static constexpr uint32_t kSelected = 901;
    static constexpr uint32_t kRecord = 902;
    static constexpr uint32_t kMapMode = 903;
    static constexpr uint32_t kTarget = 904;
    static constexpr uint32_t kMacroChanged = 905;

    AssignManager()
    {
        // These have to exist before a controller is built for an assignable parameter or a macro
        // target, because its constructor throws if a reserved one is missing.
        AddFloat(kMidiAssign, "MIDI Assign");
        AddFloat(kSelected, "CurrentParamIdSelectedForMidiCCAssignment");
        AddData(kRecord, "ParamIdMidiAssignmentChanged", 24);
        AddFloat(kMapMode, "MapAssignModeOn");
        AddFloat(kTarget, "CurrentMapAssignTargetParamId");
        // Eight bytes hold two 32-bit words, the first of which is the parameter id the highlights
        // compare with their own.
        AddData(kMacroChanged, "MacroAssignedParamIdChanged", 8);
    }
    // Translates table and index into the ids above. Only slot 0 has reserved parameters; other
    // combinations answer -1.
    int32_t GetReservedTableId(uint32_t table, uint32_t index, uint32_t slot) const override
    {
        using T = ReservedIdTables;
        if (slot != 0)
            return -1;
        if (table == T::kReservedInternal)
            switch (index)
            {
            case T::Internal::kMIDIAssign: return kMidiAssign;
            case T::Internal::kCurrentParamIdSelectedForMidiCCAssignment: return kSelected;
            case T::Internal::kParamIdMidiAssignmentChanged: return kRecord;
            default: return -1;
            }
        if (table == T::kReserved)
            switch (index)
            {
            case T::General::kMapAssignModeOn: return kMapMode;
            case T::General::kCurrentMapAssignTargetParamId: return kTarget;
            case T::General::kMacroAssignedParamIdChanged: return kMacroChanged;
            default: return -1;
            }
        return -1;
    }
    bool IsMidiAssignModeOn() const override
    {
        // Value is not callable on a const object, hence the cast. A value above 0 counts as on.
        return const_cast<AssignManager*>(this)->Value(kMidiAssign) > 0.0f;
    }
    // Only notes the id, so a test can see which parameter a click selected.
    void SetLastSelectedParameterId(uint32_t id, bool, bool) override { mSelections.push_back(id); }

    std::vector<uint32_t> mSelections;
};
}

TEST(ZirovGuiParamController, MacroAssignModeDrivesTheHighlightAndTakesClicks)
{
    // Held for the whole test, so the message thread is there for the call below, which returns
    // only when the body has run.
    VeziVarozedOra::MessageThread::Ref thread;
    VeziVarozedOra::MessageThread::GetInstance()->CallAndWait([] {
        using M = AssignManager;
        M manager;
        manager.AddFloat(7, "Level");
        manager.AddFloat(8, "Other");
        manager.AddFloat(10, "Macro");
        // Each controller of a macro target listens to the map mode parameter, so this count
        // stands for the registrations as a whole.
        const auto listeners = [&] { return manager.Param(M::kMapMode).GetListenerCount(); };
        juce::Component widget;
        juce::Component otherWidget;
        {
            ZirovGuiParamController level(&manager, 7, 0, nullptr, &manager.Descriptor(7), nullptr);
            ZirovGuiParamController other(&manager, 8, 0, nullptr, &manager.Descriptor(8), nullptr);
            EXPECT_EQ(listeners(), 2u);
            // Declared after the controllers and therefore destroyed first; each highlight is
            // given a pointer to its controller below.
            VeziVarozedOra::MidiAssignable highlight;
            VeziVarozedOra::MidiAssignable otherHighlight;
            highlight.SetContext(nullptr, &widget);
            otherHighlight.SetContext(nullptr, &otherWidget);
            highlight.SetMidiLearnState(&level);
            otherHighlight.SetMidiLearnState(&other);
            ASSERT_TRUE(highlight.GetThirdQuery()) << "a macro target";

            manager.Change(M::kMapMode, 1.0f, ChangeSource::kSystem);
            // Macro mode drives the second and third mode; the first belongs to MIDI learn and
            // stays off.
            EXPECT_TRUE(highlight.GetMode2());
            EXPECT_TRUE(highlight.GetMode3());
            EXPECT_FALSE(highlight.GetMode1());
            // The id travels as a plain float and is not normalized; 7.0 means parameter 7.
            manager.Change(M::kTarget, 7.0f, ChangeSource::kSystem);
            EXPECT_TRUE(highlight.GetSecondSelection());
            EXPECT_FALSE(otherHighlight.GetSecondSelection());
            // The first word of the record is the id, so {7, 1} marks parameter 7 only.
            ASSERT_TRUE(manager.performEdit(ChangeSource::kSystem, M::kMacroChanged, Record({7, 1})));
            EXPECT_TRUE(highlight.GetFirstSelection());
            EXPECT_FALSE(otherHighlight.GetFirstSelection());
            ASSERT_TRUE(manager.performEdit(ChangeSource::kSystem, M::kMacroChanged, Record({8, 1})));
            EXPECT_TRUE(highlight.GetFirstSelection()) << "another parameter's record changes nothing here";
            ASSERT_TRUE(manager.performEdit(ChangeSource::kSystem, M::kMacroChanged, Record({-1, 1})));
            // An id of -1 names no parameter and takes the mark away, while the record for
            // parameter 8 left it in place.
            EXPECT_FALSE(highlight.GetFirstSelection());
            EXPECT_FALSE(otherHighlight.GetFirstSelection());

            // Learn off, macro mode on: a click on a macro target is taken.
            EXPECT_TRUE(level.Select(false, false));
            // The single entry shows that the click was passed on once, with the controller's own
            // id.
            EXPECT_EQ(manager.mSelections, (std::vector<uint32_t>{7}));

            manager.Change(M::kMapMode, 0.0f, ChangeSource::kSystem);
            EXPECT_FALSE(highlight.GetMode2());
            EXPECT_FALSE(highlight.GetMode3());
            EXPECT_FALSE(level.Select(false, false));
            // Learn on: every click but the one on "MIDI Assign" is taken.
            manager.Change(M::kMidiAssign, 1.0f, ChangeSource::kSystem);
            EXPECT_TRUE(highlight.GetMode1());
            // Macro mode is off by now, so it is learn mode alone that takes this click.
            EXPECT_TRUE(level.Select(false, false));
            manager.Change(M::kSelected, 7.0f, ChangeSource::kSystem);
            EXPECT_TRUE(highlight.GetOutline());
            EXPECT_FALSE(otherHighlight.GetOutline());
            // The largest 32-bit number has no exact float and rounds up to 4294967296, one beyond
            // the uint32_t range, so it cannot simply be cast back to an id.
            manager.Change(M::kSelected, 4294967296.0f, ChangeSource::kSystem); // the float of "none"
            EXPECT_FALSE(highlight.GetOutline());
            // Switches learn off again, so the part after this block starts with both modes off.
            manager.Change(M::kMidiAssign, 0.0f, ChangeSource::kSystem);
        }
        EXPECT_EQ(listeners(), 0u) << "every registration went with the controllers";

        // A widget with a linked (macro) controller: in macro mode its clicks are refused, else
        // the linked parameter is the one selected; its RPN/NRPN values mirror onto the widget's
        // flagged bindings.
        ZirovUIBuilder builder(&manager, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
        TestView view(builder, {8});
        // The linked controller is for parameter 10 while the view's own binding is for parameter
        // 8; the different ids show which of the two acted.
        view.SetMacroController(std::make_unique<ZirovGuiParamController>(&manager, 10, 0, &view, nullptr, nullptr));
        manager.mSelections.clear();
        manager.Change(M::kMapMode, 1.0f, ChangeSource::kSystem);
        EXPECT_FALSE(view.Controller().Select(false, false));
        // A refused click must not select anything, neither parameter 8 nor the linked 10.
        EXPECT_TRUE(manager.mSelections.empty());
        manager.Change(M::kMapMode, 0.0f, ChangeSource::kSystem);
        manager.Change(M::kMidiAssign, 1.0f, ChangeSource::kSystem);
        EXPECT_TRUE(view.Controller().Select(false, false));
        // The click landed on the binding of parameter 8, but the linked parameter 10 is the one
        // recorded.
        EXPECT_EQ(manager.mSelections, (std::vector<uint32_t>{10}));
        manager.mCalls.clear();
        manager.Change(10, 0.7f, ChangeSource::kMidi);
        // The mirrored edit goes to parameter 8 with the system as its source and the same value
        // of 0.7.
        EXPECT_EQ(manager.Performs(), (std::vector<FakeParamManager::Call>{
                                          {FakeParamManager::Call::Perform, ChangeSource::kSystem, 8, 0.7f, {}}}));
        manager.Change(10, 0.2f, ChangeSource::kHost);
        EXPECT_EQ(manager.Performs().size(), 1u) << "only values from MIDI are mirrored";
    });
}

TEST(ZirovUIBuilder, ListsTheSlotsParametersOnTheDesktop)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    TempDir home;
    std::filesystem::create_directories(home.Path() / "Desktop");
    // Points the home folder at a temporary one, so the listing lands there and not on the real
    // desktop.
    ScopedEnv homeVariable("HOME", home.Path().string());
    // Under the XDG convention an unset variable means the .config folder below HOME, so settings
    // of the real user cannot redirect the desktop folder.
    ScopedEnv configVariable("XDG_CONFIG_HOME", std::nullopt);
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t voices = rig.Id("NBR_VOICES");
    const std::filesystem::path listing = home.Path() / "Desktop" / "param.txt";

    // Opens the file anew on each call, so each check sees the latest listing.
    auto read = [&] {
        std::ifstream file(listing);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        // Moves on by one character after a hit, so overlapping matches would count too.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // Fills up to 20 characters and leaves longer texts as they are; without the max, resize would
    // cut them.
    auto pad = [](std::string text) {
        text.resize(std::max<std::size_t>(text.size(), 20), ' ');
        return text;
    };

    rig.OnMessageThread([&] {
        // Sets a known value first, since the listing prints current values and "0.25" is
        // expected.
        c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(0.25f));
        auto builder = MakeBuilder(c);
        ASSERT_TRUE(builder->DumpParameters(false));
        const std::string text = read();
        EXPECT_NE(text.find("Param: " + pad("CUTOFF_FILTER") + " - Id:" + pad(std::to_string(cutoff)) + " - Val: " +
                            pad("0.25") + "\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Param: " + pad("NBR_VOICES") + " - Id:" + pad(std::to_string(voices))), std::string::npos)
            << "internal parameters follow with bit 31 in their ids";
        EXPECT_GT(count(text, "\n ---- "), 0u) << "the items of list parameters";
        EXPECT_EQ(count(text, "MIDI CC helper "), 0u);
        // No temporary file may stay beside the finished listing.
        EXPECT_FALSE(std::filesystem::exists(listing.string() + ".tmp"));

        ASSERT_TRUE(builder->DumpParameters(true));
        // With the argument true the helpers are listed as well, one line for each; the first
        // listing had none.
        EXPECT_EQ(count(read(), "MIDI CC helper "), static_cast<std::size_t>(ParamIds::kMidiCCHelperCount));
    });

    // No desktop to write to: refused, and no file anywhere.
    ScopedEnv missingHome("HOME", (home.Path() / "gone").string());
    rig.OnMessageThread([&] { EXPECT_FALSE(MakeBuilder(c)->DumpParameters(false)); });
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "gone"));
}

// The builder lists the parameters that exist in its slot (host-visible ones first, each group
// ascending) and their controllers tell which ones presets keep.
TEST(ZirovUIBuilder, ListsTheExistingParametersWithTheirPresetFlags)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    rig.OnMessageThread([&] {
        auto builder = MakeBuilder(c);
        const std::vector<int32_t> ids = builder->GetExistingParamIds();
        // The number of host-visible parameters is also the index at which the internal ones
        // begin.
        const std::size_t vst = c.GetParamDescriptors().GetVstParamCount(0);
        ASSERT_EQ(ids.size(), vst + c.GetParamDescriptors().GetInternalParamCount(0));
        // Only the first group is checked for order here. Ids with bit 31 are negative as int32_t,
        // so the list as a whole could not be ascending.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(vst)));
        // Checks the border from both sides: no internal id before it and no host-visible one
        // after it.
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(InternalParamIds::IsInternalParam(static_cast<uint32_t>(ids[i])), i >= vst) << i;
        for (const char* name : {"CUTOFF_FILTER", "NBR_VOICES", "GUI_ABView"})
            EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<int32_t>(rig.Id(name))), ids.end()) << name;

        // The order of the ids decides the index: controller 0 is the cutoff and controller 1 the
        // view setting.
        TestView view(*builder, {static_cast<int32_t>(rig.Id("CUTOFF_FILTER")),
                                 static_cast<int32_t>(rig.Id("GUI_ABView"))});
        EXPECT_TRUE(view.Controller(0).IsStorable());
        EXPECT_FALSE(view.Controller(0).IsExcluded());
        EXPECT_FALSE(view.Controller(0).IsFilePath());
        // Saved neither in the state nor in presets and marking nothing modified: a view setting.
        EXPECT_FALSE(view.Controller(1).IsStorable());
    });
}
