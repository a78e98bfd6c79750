/*
 * Drives the VST2 adapter the way a host does, through the AEffect dispatcher and process calls,
 * with a small VST3 synth behind it and a recording host in front. The fixture's Open builds the
 * effect from a factory, stops its timer and remembers the synth that was made; Close sends
 * effClose. Parameter changes reach the processor in the next Block, but the controller hears of
 * host changes when a test calls onTimer. Synth and host are reached through static pointers, so
 * one effect is open at a time and the host must be set before Open.
 */
#include "AdapterSynth.h"
#include "platform/vst3/CPluginFactory.h"
#include "wrapperlib/src/VST3/Vst2EditorWrapper.h"
#include "wrapperlib/src/VST3/Vst2SpeakerMap.h"
#include "wrapperlib/src/VST3/Vst2Wrapper.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using SolvaneTest::AdapterSynth;
using namespace SolvaneTest::AdapterParams;
using WrapperLib::Vst2Wrapper;

namespace
{
// These ids share one id space with the parameters AdapterSynth already has, so a new value must
// not repeat one of those.
enum MoreParams : ParamID
{
    kTransposeId = 20, // unit "semitones"
    kLongTitleId = 21, // 33 characters
    kFullTitleId = 22, // 32 characters
    kStepsId = 23,     // 4 steps
};

// A view that only reports a size.
class SizedView final : public IPlugView
{
public:
    tresult PLUGIN_API isPlatformTypeSupported(FIDString) override { return kResultTrue; }
    tresult PLUGIN_API attached(void*, FIDString) override { return kResultTrue; }
    tresult PLUGIN_API removed() override { return kResultTrue; }
    tresult PLUGIN_API onWheel(float) override { return kResultTrue; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) override
    {
        *size = ViewRect(0, 0, 640, 480);
        return kResultTrue;
    }
    tresult PLUGIN_API onSize(ViewRect*) override { return kResultTrue; }
    tresult PLUGIN_API onFocus(TBool) override { return kResultTrue; }
    tresult PLUGIN_API setFrame(IPlugFrame*) override { return kResultTrue; }
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultTrue; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // The macro adds a reference and returns on a match, so the lines after the two checks run
        // only for other interfaces, where the result pointer has to be cleared.
        QUERY_INTERFACE(iid, obj, FUnknown::iid, IPlugView)
        QUERY_INTERFACE(iid, obj, IPlugView::iid, IPlugView)
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefs; }
    uint32 PLUGIN_API release() override
    {
        if (--mRefs == 0)
        {
            delete this;
            // Returns a literal because mRefs no longer exists after the delete.
            return 0;
        }
        return mRefs;
    }

private:
    // Starts at one: whoever receives the new view already owns a reference, which is why
    // createView adds none.
    std::atomic<uint32> mRefs{1};
};

// The instrument under test: AdapterSynth plus four parameters, with counters and switches that
// let a test see what the adapter asked for and choose how the synth answers.
class Vst2Synth : public AdapterSynth
{
public:
    tresult PLUGIN_API initialize(FUnknown* context) SMTG_OVERRIDE
    {
        const tresult result = AdapterSynth::initialize(context);
        if (result != kResultOk)
            return result;
        // Refuses after taking the host context, and keeps it until terminated.
        if (sRefuse)
            return kResultFalse;
        // Each parameter covers one case: a unit longer than a VST2 label, a title one character
        // too long, a title that just fits with a step count of 1, and a step count of 4. The long
        // title has no automation flag, so it also serves as the parameter that cannot be
        // automated.
        parameters.addParameter(STR16("Transpose"), STR16("semitones"), 0, 0.5, ParameterInfo::kCanAutomate, kTransposeId);
        parameters.addParameter(STR16("A title of thirty-three characters"), nullptr, 0, 0.5, 0, kLongTitleId, kRootUnitId,
                                STR16("Short33"));
        parameters.addParameter(STR16("A title of thirty-two characters"), nullptr, 1, 0.0, ParameterInfo::kCanAutomate,
                                kFullTitleId, kRootUnitId, STR16("Full32"));
        parameters.addParameter(STR16("Steps"), nullptr, 4, 0.0, ParameterInfo::kCanAutomate, kStepsId);
        return kResultOk;
    }
    IPlugView* PLUGIN_API createView(FIDString name) SMTG_OVERRIDE
    {
        // Counted before the decision, so an attempt that yields no view still shows up as a
        // probe.
        ++mViewsMade;
        if (!mGiveView || std::strcmp(name, ViewType::kEditor) != 0)
            return nullptr;
        return new SizedView;
    }
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE
    {
        ++mLatencyReads;
        return mLatency;
    }

    tresult PLUGIN_API terminate() SMTG_OVERRIDE
    {
        ++sTerminations;
        return AdapterSynth::terminate();
    }

    // The factory constructs the synth inside Open, so a test cannot reach the instance
    // beforehand. What must hold from the start is therefore set in these statics; each instance
    // copies sGiveView when it is constructed.
    static bool sGiveView;
    static bool sRefuse;
    static int sTerminations;
    // Does not own the synth and is not cleared when it goes, so it may be followed only while the
    // effect is open.
    static Vst2Synth* sLast;
    int mViewsMade = 0;
    bool mGiveView = sGiveView;
    int mLatencyReads = 0;
    uint32 mLatency = 32;
};
bool Vst2Synth::sGiveView = true;
bool Vst2Synth::sRefuse = false;
int Vst2Synth::sTerminations = 0;
Vst2Synth* Vst2Synth::sLast = nullptr;

FUnknown* CreateVst2Synth(void*)
{
    Vst2Synth::sLast = new Vst2Synth;
    // The synth reaches FUnknown through several interfaces, so the cast names one of them to be
    // unambiguous.
    return static_cast<IAudioProcessor*>(Vst2Synth::sLast);
}

// The host side: answers from a few settings, every call recorded.
struct FakeHost
{
    struct Call
    {
        VstInt32 opcode;
        VstInt32 index;
        float opt;
    };

    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        // The callback has no argument for a user pointer, so the host is found through the
        // static. There is no null check: sCurrent has to be set before the first call, which can
        // come while the effect is still being created.
        FakeHost& host = *sCurrent;
        // Time and process level are queries made around processing. Leaving them out keeps the
        // exact call lists that the tests compare free of noise.
        if (opcode != audioMasterGetTime && opcode != audioMasterGetCurrentProcessLevel)
            host.mCalls.push_back({opcode, index, opt});
        switch (opcode)
        {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterGetProductString:
            // An empty product stands for a host that does not answer: the buffer stays untouched
            // and the result is 0.
            if (host.mProduct.empty())
                return 0;
            std::strcpy(static_cast<char*>(ptr), host.mProduct.c_str());
            return 1;
        case audioMasterCanDo:
            return std::strcmp(static_cast<const char*>(ptr), "NIMKPIVendorSpecificCallbacks") == 0 ? host.mNks : 0;
        case audioMasterGetTime:
            // Hands out the address of a member, so the time record stays valid for as long as the
            // fixture's host exists.
            return host.mGiveTime ? reinterpret_cast<VstIntPtr>(&host.mTime) : 0;
        case audioMasterGetCurrentProcessLevel:
            return host.mLevel;
        case audioMasterSizeWindow:
            // Recorded before the answer, so a refused request can be checked as well. The width
            // travels in index and the height in value.
            host.mSizeAsked = {index, static_cast<VstInt32>(value)};
            return host.mAllowResize ? 1 : 0;
        default:
            (void)value;
            return 1;
        }
    }

    std::vector<VstInt32> Opcodes() const
    {
        std::vector<VstInt32> out;
        for (const Call& c : mCalls)
            out.push_back(c.opcode);
        return out;
    }

    static FakeHost* sCurrent;
    std::string mProduct = "Test Host";
    VstIntPtr mNks = 0;
    bool mGiveTime = false;
    VstTimeInfo mTime{};
    VstInt32 mLevel = kVstProcessLevelRealtime;
    bool mAllowResize = true;
    std::pair<VstInt32, VstInt32> mSizeAsked{0, 0};
    std::vector<Call> mCalls;
};
FakeHost* FakeHost::sCurrent = nullptr;

class Vst2WrapperTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeHost::sCurrent = &mHost; }
    // Runs even when an ASSERT ended the test early, so the effect is closed and the shared view
    // switch is restored for the next test.
    void TearDown() override
    {
        Close();
        Vst2Synth::sGiveView = true;
    }

    // A factory of one class, as the module registers it.
    static IPluginFactory* MakeFactory(const char* classVendor = "", const char* version = "3.9.1.1843",
                                       const char* subCategories = "Instrument|Synth")
    {
        static const PFactoryInfo info("Factory Vendor", "", "", PFactoryInfo::kUnicode);
        auto* factory = new CPluginFactory(info);
        const PClassInfo2 cls(SolvaneTest::TestSynth::cid.toTUID(), PClassInfo::kManyInstances, kVstAudioEffectClass,
                              "Adapter Synth", 0, subCategories, classVendor, version, kVstVersionString);
        factory->registerClass(&cls, &CreateVst2Synth);
        return factory;
    }

    // The default argument is evaluated anew on each call, so every Open without one gets its own
    // factory. mWrapper and mEffect are null when creation fails; mSynth then still holds whatever
    // was made last and must not be used.
    Vst2Wrapper* Open(IPluginFactory* factory = MakeFactory())
    {
        AudioEffect* effect = Vst2Wrapper::create(factory, SolvaneTest::TestSynth::cid.toTUID(), Vst2Wrapper::kUniqueId,
                                                  &FakeHost::Callback);
        mWrapper = dynamic_cast<Vst2Wrapper*>(effect);
        mEffect = effect != nullptr ? effect->getAeffect() : nullptr;
        mSynth = Vst2Synth::sLast;
        // The test hands changes over itself, as the timer would.
        if (mWrapper != nullptr)
            mWrapper->stopTimer();
        return mWrapper;
    }
    void Close()
    {
        // effClose ends the life of the effect, so the pointers are cleared afterwards. That makes
        // a second Close harmless, which matters because TearDown calls it after tests that have
        // closed already.
        if (mEffect != nullptr)
            mEffect->dispatcher(mEffect, effClose, 0, 0, nullptr, 0.0f);
        mEffect = nullptr;
        mWrapper = nullptr;
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
    }
    std::string Text(VstInt32 opcode, VstInt32 index)
    {
        // Zeroed so that an opcode that writes nothing reads as an empty text, and far larger than
        // the limits under test so that an overlong text would show.
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }
    VstInt32 IndexOf(ParamID id) const { return mWrapper->getVst2Index(id); }
    void Block(VstInt32 frames = 64)
    {
        // The outputs live only for this call; tests look at the recorded changes and the process
        // data instead. The input pointer is null because the synth has no inputs.
        std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
        float* outputs[2] = {left.data(), right.data()};
        mEffect->processReplacing(mEffect, nullptr, outputs, frames);
    }
    // The changes the last blocks brought to the processor for one parameter.
    std::vector<double> ChangesOf(ParamID id) const
    {
        std::vector<double> out;
        for (const auto& c : mSynth->mChanges)
            if (c.id == id)
                out.push_back(c.value);
        return out;
    }

    FakeHost mHost;
    Vst2Wrapper* mWrapper = nullptr;
    AEffect* mEffect = nullptr;
    Vst2Synth* mSynth = nullptr;
};
}

// Each part keeps only its low byte: 1843 is 0x733 and gives 0x33, 300 is 0x12C and gives 0x2C.
// Absent parts count as zero, but a text without any leading number, such as an empty one or
// "beta", becomes 1.0.0.0.
TEST(Vst2WrapperPacking, VersionTextsPackOneByteEach)
{
    struct Case
    {
        const char* text;
        VstInt32 packed;
    } cases[] = {
        {"3.9.1.1843", 0x03090133}, {"1.2.3.4", 0x01020304}, {"1.2.3", 0x01020300}, {"1.2", 0x01020000},
        {"7", 0x07000000},          {"", 0x01000000},        {"beta", 0x01000000},  {"1.300.2.4", 0x012C0204},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vst2Wrapper::PackVersion(c.text), c.packed) << c.text;
}

// First means first in the order the categories are tested, not first in the text:
// "Instrument|Analyzer" gives analysis although Instrument stands in front.
TEST(Vst2WrapperPacking, SubCategoriesGiveTheFirstMatchingCategory)
{
    struct Case
    {
        const char* text;
        VstPlugCategory category;
    } cases[] = {
        {"Instrument|Synth", kPlugCategSynth}, {"Fx|Analyzer", kPlugCategAnalysis}, {"Fx|Delay", kPlugCategRoomFx},
        {"Fx|Reverb", kPlugCategRoomFx},       {"Fx|Dynamics", kPlugCategMastering}, {"Fx|Mastering", kPlugCategMastering},
        {"Fx|Restoration", kPlugCategRestoration}, {"Generator", kPlugCategGenerator}, {"Fx|Spatial", kPlugCategSpacializer},
        {"Fx|EQ", kPlugCategEffect},           {"Instrument|Analyzer", kPlugCategAnalysis}, {"", kPlugCategUnknown},
        {"Other", kPlugCategUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vst2Wrapper::CategoryOf(c.text), c.category) << c.text;
}

TEST_F(Vst2WrapperTest, CreationFillsTheRecordFromTheClass)
{
    ASSERT_NE(Open(MakeFactory("Class Vendor", "2.1")), nullptr);
    EXPECT_EQ(mEffect->magic, kEffectMagic);
    EXPECT_EQ(mEffect->uniqueID, Vst2FourCC('S', 'O', 'L', '3'));
    EXPECT_EQ(mEffect->numInputs, 0);
    EXPECT_EQ(mEffect->numOutputs, 2);
    EXPECT_EQ(mEffect->numPrograms, 8);
    // Gain, tune, bypass, cutoff and the four added here; not the meter or the program change.
    EXPECT_EQ(mEffect->numParams, 8);
    // This is the latency the synth reports by default, so it was read during creation.
    EXPECT_EQ(mEffect->initialDelay, 32);
    EXPECT_EQ(mEffect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth | effFlagsHasEditor |
                                  effFlagsNoSoundInStop);
    // The class version "2.1" packs to one byte per part, with zeros for the two that are absent.
    EXPECT_EQ(Dispatch(effGetVendorVersion), 0x02010000);
    EXPECT_EQ(Text(effGetVendorString, 0), "Class Vendor");
    EXPECT_EQ(Text(effGetEffectName, 0), "Adapter Synth");
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategSynth);
    Close();

    // Without a vendor of its own the class keeps the factory's; an effect is no synth.
    ASSERT_NE(Open(MakeFactory("", "1.0.0.0", "Fx|Delay")), nullptr);
    EXPECT_EQ(Text(effGetVendorString, 0), "Factory Vendor");
    EXPECT_EQ(mEffect->flags & effFlagsIsSynth, 0);
    EXPECT_EQ(Dispatch(effGetPlugCategory), kPlugCategRoomFx);

    // The instrument is told whose adapter it runs under, and can ask for it.
    FUnknownPtr<IVst3ToVst2Wrapper> marker(static_cast<IHostApplication*>(mWrapper));
    EXPECT_TRUE(marker);
    String128 name{};
    ASSERT_EQ(mWrapper->getName(name), kResultTrue);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"VST2 Wrapper");
    // The name itself is fixed, yet getName succeeds only if the host answers the product request.
    // An empty product makes the fake host return 0, and the call then fails.
    mHost.mProduct.clear();
    EXPECT_EQ(mWrapper->getName(name), kResultFalse);
}

// Covers two ways to fail: a factory with no class registered, and no factory at all. Both must
// give null, not an effect without an instrument.
TEST_F(Vst2WrapperTest, AClassThatCannotBeMadeGivesNoEffect)
{
    static const PFactoryInfo info("Vendor", "", "", PFactoryInfo::kUnicode);
    auto* factory = new CPluginFactory(info);
    EXPECT_EQ(Vst2Wrapper::create(factory, SolvaneTest::TestSynth::cid.toTUID(), Vst2Wrapper::kUniqueId, &FakeHost::Callback),
              nullptr);
    EXPECT_EQ(Vst2Wrapper::create(nullptr, SolvaneTest::TestSynth::cid.toTUID(), Vst2Wrapper::kUniqueId, &FakeHost::Callback),
              nullptr);
}

TEST_F(Vst2WrapperTest, AClassThatRefusesToStartIsTerminatedBeforeTheAdapterGoes)
{
    // The refusing class holds the adapter as its host context until terminated; released after
    // the adapter is deleted, it would release the adapter again (AddressSanitizer sees that).
    Vst2Synth::sRefuse = true;
    Vst2Synth::sTerminations = 0;
    EXPECT_EQ(Open(), nullptr);
    // The check above is an EXPECT, so this line is reached even if it fails and the refusal
    // cannot leak into later tests.
    Vst2Synth::sRefuse = false;
    EXPECT_EQ(Vst2Synth::sTerminations, 1);

    // A class that starts is terminated once, when its effect closes.
    Vst2Synth::sTerminations = 0;
    ASSERT_NE(Open(), nullptr);
    Close();
    EXPECT_EQ(Vst2Synth::sTerminations, 1);
}

// Without the NKS answer no view is made at opening, and the editor flag is set even if the synth
// would give none. With it, one view is requested as a probe and the flag follows the outcome. The
// unit "semitones" has nine characters: it is cut to eight for ordinary hosts and becomes "semi"
// for NKS hosts.
TEST_F(Vst2WrapperTest, NksHostsProbeTheEditorAndShortenSemitones)
{
    struct Case
    {
        VstIntPtr nksAnswer;
        bool giveView;
        int viewsMadeAtOpen;
        bool hasEditor;
        const char* transposeLabel;
    } cases[] = {
        {0, true, 0, true, "semitone"},
        {0, false, 0, true, "semitone"},
        {1, true, 1, true, "semi"},
        {1, false, 1, false, "semi"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "nks " << c.nksAnswer << " view " << c.giveView);
        mHost.mNks = c.nksAnswer;
        Vst2Synth::sGiveView = c.giveView;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(mSynth->mViewsMade, c.viewsMadeAtOpen);
        EXPECT_EQ((mEffect->flags & effFlagsHasEditor) != 0, c.hasEditor);
        EXPECT_EQ(Text(effGetParamLabel, IndexOf(kTransposeId)), c.transposeLabel);
        Close();
    }
}

TEST_F(Vst2WrapperTest, ParameterTextsKeepToTheirLimits)
{
    ASSERT_NE(Open(), nullptr);
    // A title of 33 characters is over the limit, so the short title stands in for it; the one
    // with 32 is passed on whole.
    EXPECT_EQ(Text(effGetParamName, IndexOf(kLongTitleId)), "Short33");
    EXPECT_EQ(Text(effGetParamName, IndexOf(kFullTitleId)), "A title of thirty-two characters");
    // numParams is one past the last index, so the text has to stay empty.
    EXPECT_EQ(Text(effGetParamName, mEffect->numParams), "");
    EXPECT_EQ(Text(effGetParamLabel, IndexOf(SolvaneTest::TestSynth::kGainId)), "%");

    struct Case
    {
        ParamID id;
        VstInt32 flags;
        VstInt32 maxInteger;
        const char* shortLabel;
    } cases[] = {
        {kCutoffId, kVstParameterCanRamp, 0, ""},
        {kFullTitleId, kVstParameterIsSwitch, 0, "Full32"},
        {kStepsId, kVstParameterUsesIntegerMinMax, 4, ""},
    };
    for (const Case& c : cases)
    {
        VstParameterProperties properties{};
        ASSERT_EQ(Dispatch(effGetParameterProperties, IndexOf(c.id), 0, &properties), 1) << c.id;
        EXPECT_EQ(properties.flags, c.flags) << c.id;
        EXPECT_EQ(properties.maxInteger, c.maxInteger) << c.id;
        EXPECT_STREQ(properties.shortLabel, c.shortLabel) << c.id;
    }
    VstParameterProperties none{};
    EXPECT_EQ(Dispatch(effGetParameterProperties, -1, 0, &none), 0);

    EXPECT_EQ(Dispatch(effCanBeAutomated, IndexOf(kCutoffId)), 1);
    EXPECT_EQ(Dispatch(effCanBeAutomated, IndexOf(kLongTitleId)), 0);

    // The display shows what the host set even before the controller has it.
    const VstInt32 cutoff = IndexOf(kCutoffId);
    // The value goes to the processor side at once and to the controller on the timer. The display
    // and getParameter therefore disagree until onTimer runs: "0.2500" against the old 0.5.
    mEffect->setParameter(mEffect, cutoff, 0.25f);
    EXPECT_EQ(Text(effGetParamDisplay, cutoff), "0.2500");
    EXPECT_DOUBLE_EQ(mEffect->getParameter(mEffect, cutoff), 0.5) << "the controller hears of it on the timer";
    mWrapper->onTimer();
    EXPECT_DOUBLE_EQ(mEffect->getParameter(mEffect, cutoff), 0.25);
    EXPECT_EQ(Text(effGetParamDisplay, cutoff), "0.2500");
    // An index out of range reads as zero.
    EXPECT_EQ(mEffect->getParameter(mEffect, 99), 0.0f);
}

// The dispatcher returns 0 for readable and unreadable text alike, so success has to be judged by
// the parameter value and by whether the host was told.
TEST_F(Vst2WrapperTest, TextToParameterChangesOnlyWhatItCanRead)
{
    ASSERT_NE(Open(), nullptr);
    const VstInt32 cutoff = IndexOf(kCutoffId);
    char bad[] = "loud";
    EXPECT_EQ(Dispatch(effString2Parameter, cutoff, 0, bad), 0);
    mWrapper->onTimer();
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, cutoff), 0.5f);
    // Opening may already have made calls, so the check only asks that the last one is no
    // automation.
    EXPECT_TRUE(mHost.Opcodes().empty() || mHost.Opcodes().back() != audioMasterAutomate);

    char good[] = "0.125";
    EXPECT_EQ(Dispatch(effString2Parameter, cutoff, 0, good), 0);
    mWrapper->onTimer();
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, cutoff), 0.125f);
    ASSERT_FALSE(mHost.mCalls.empty());
    EXPECT_EQ(mHost.mCalls.back().opcode, audioMasterAutomate);
    EXPECT_EQ(mHost.mCalls.back().index, cutoff);
    EXPECT_FLOAT_EQ(mHost.mCalls.back().opt, 0.125f);
}

TEST_F(Vst2WrapperTest, ControllerEditsBecomeHostAutomation)
{
    ASSERT_NE(Open(), nullptr);
    IComponentHandler* handler = mWrapper;
    const VstInt32 cutoff = IndexOf(kCutoffId);
    // Drops the calls made while opening, so the count of three below covers the edits alone.
    mHost.mCalls.clear();
    handler->beginEdit(kCutoffId);
    handler->performEdit(kCutoffId, 0.75);
    handler->endEdit(kCutoffId);
    // The meter is not exported: the host hears nothing of it, the processor still does.
    handler->beginEdit(kMeterId);
    handler->performEdit(kMeterId, 0.5);
    handler->endEdit(kMeterId);
    ASSERT_EQ(mHost.mCalls.size(), 3u);
    EXPECT_EQ(mHost.mCalls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(mHost.mCalls[1].opcode, audioMasterAutomate);
    EXPECT_FLOAT_EQ(mHost.mCalls[1].opt, 0.75f);
    EXPECT_EQ(mHost.mCalls[2].opcode, audioMasterEndEdit);
    for (const auto& c : mHost.mCalls)
        EXPECT_EQ(c.index, cutoff);

    // Edits reach the processor through the next block, whether or not the host has an index for
    // the parameter.
    Block();
    EXPECT_EQ(ChangesOf(kCutoffId), std::vector<double>{0.75});
    EXPECT_EQ(ChangesOf(kMeterId), std::vector<double>{0.5});
}

// The product name is matched with its case: "Ableton Live 11" counts as Live, "live recorder"
// does not. For Live the refresh is preceded by an edit of parameter 0 that goes to 0.75 and back
// to its current 0.25, so the host sees movement but ends on the true value.
TEST_F(Vst2WrapperTest, LiveHostsGetAnAutomationNudgeBeforeEachRefresh)
{
    struct Case
    {
        const char* product;
        std::vector<VstInt32> calls;
    } cases[] = {
        {"Ableton Live 11", {audioMasterBeginEdit, audioMasterAutomate, audioMasterAutomate, audioMasterEndEdit,
                             audioMasterUpdateDisplay}},
        {"live recorder", {audioMasterUpdateDisplay}},
    };
    for (const Case& c : cases)
    {
        mHost.mProduct = c.product;
        ASSERT_NE(Open(), nullptr);
        mSynth->setParamNormalized(0, 0.25);
        mHost.mCalls.clear();
        EXPECT_EQ(mWrapper->restartComponent(kParamValuesChanged), kResultTrue);
        EXPECT_EQ(mHost.Opcodes(), c.calls) << c.product;
        if (c.calls.size() == 5)
        {
            EXPECT_FLOAT_EQ(mHost.mCalls[1].opt, 0.75f);
            EXPECT_FLOAT_EQ(mHost.mCalls[2].opt, 0.25f);
            EXPECT_EQ(mHost.mCalls[1].index, 0);
        }
        Close();
    }
}

// The adapter holds rate and block size in both of its bases, BaseWrapper and AudioEffect, and the
// qualified calls read each copy. A request that has to wait must leave both alone, or they would
// disagree about the running setup.
TEST_F(Vst2WrapperTest, RateAndBlockSizeWaitWhileProcessing)
{
    ASSERT_NE(Open(), nullptr);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 0, 512);
    EXPECT_DOUBLE_EQ(mWrapper->BaseWrapper::getSampleRate(), 48000.0);
    EXPECT_EQ(mWrapper->AudioEffect::getBlockSize(), 512);
    Dispatch(effMainsChanged, 0, 1);
    Dispatch(effStartProcess);
    ASSERT_TRUE(mWrapper->isProcessing());

    const int reads = mSynth->mLatencyReads;
    // The new latency shows that a refused rate change still has an effect: the value is read
    // again and initialDelay moves from 32 to 64.
    mSynth->mLatency = 64;
    Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    Dispatch(effSetBlockSize, 0, 1024);
    EXPECT_DOUBLE_EQ(mWrapper->BaseWrapper::getSampleRate(), 48000.0);
    EXPECT_FLOAT_EQ(mWrapper->AudioEffect::getSampleRate(), 48000.0f);
    EXPECT_EQ(mWrapper->AudioEffect::getBlockSize(), 512);
    EXPECT_GT(mSynth->mLatencyReads, reads) << "the rate request re-reads the latency";
    EXPECT_EQ(mEffect->initialDelay, 64);

    // Processing stops before the mains go off, the reverse of the start. Only then is the same
    // rate request accepted, and the test sends it again to get it applied.
    Dispatch(effStopProcess);
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_DOUBLE_EQ(mWrapper->BaseWrapper::getSampleRate(), 96000.0);
    EXPECT_FLOAT_EQ(mWrapper->AudioEffect::getSampleRate(), 96000.0f);
}

TEST_F(Vst2WrapperTest, ProgramsBypassAndVendorRequests)
{
    ASSERT_NE(Open(), nullptr);
    Dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(Dispatch(effGetProgram), 3);
    Dispatch(effSetProgram, 0, 8); // past the last program
    EXPECT_EQ(Dispatch(effGetProgram), 3);
    EXPECT_EQ(Text(effGetProgramName, 0), "Program");
    char name[64] = {};
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 7, 0, name), 1);
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 8, 0, name), 0);

    EXPECT_EQ(Dispatch(effSetBypass, 0, 1), 1);
    Block();
    // Eight programs span the range 0 to 1 in seven steps, so program 3 becomes 3/7. The single
    // entry also shows that the refused program 8 sent nothing to the processor.
    EXPECT_EQ(ChangesOf(kProgramId), std::vector<double>{3.0 / 7.0});
    EXPECT_EQ(ChangesOf(kBypassId), std::vector<double>{1.0});
    char canDoBypass[] = "bypass";
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, canDoBypass), 1);

    char cid[16] = {};
    // The class id is copied into the caller's buffer, which must have room for 16 bytes.
    EXPECT_EQ(Dispatch(effVendorSpecific, Vst2FourCC('s', 't', 'C', 'A'), Vst2FourCC('F', 'U', 'I', 'D'), cid), 1);
    EXPECT_EQ(std::memcmp(cid, SolvaneTest::TestSynth::cid.toTUID(), 16), 0);
    // Differs from the request above in the case of the last letter and passes no buffer; the
    // answer has to be 0.
    EXPECT_EQ(Dispatch(effVendorSpecific, Vst2FourCC('s', 't', 'C', 'a'), Vst2FourCC('F', 'U', 'I', 'D'), nullptr), 0);
    EXPECT_EQ(Dispatch(effVendorSpecific, Vst2FourCC('s', 't', 'C', 'A'), Vst2FourCC('W', 'h', 'e', 'e'), nullptr, 1.0f), 1);
    std::int32_t property = 0;
    // The two halves form one index, 0x4E49000C. The answer comes in two parts: 1 as the result
    // for a known request, and the value 3 written through the pointer.
    EXPECT_EQ(Dispatch(effVendorSpecific, (0x4E49 << 16) | 12, 0, &property), 1);
    EXPECT_EQ(property, 3);
    EXPECT_EQ(Dispatch(effVendorSpecific, 0x12345678, 0, &property), 0);
}

// Host flags are translated one by one. kVstTransportChanged has no counterpart in the expected
// state, and a tempo without its valid flag is replaced by 120 even though the host record says
// 90.
TEST_F(Vst2WrapperTest, HostTimeBecomesTheProcessContext)
{
    ASSERT_NE(Open(), nullptr);
    Dispatch(effMainsChanged, 0, 1);
    struct Case
    {
        const char* name;
        bool give;
        VstInt32 flags;
        VstInt32 smpteRate;
        uint32 state;
        double tempo;
        uint32 fps;
        uint32 rateFlags;
    } cases[] = {
        {"no answer", false, 0, 0, 0, 0.0, 0, 0},
        {"nothing valid", true, 0, 0, 0, 120.0, 0, 0},
        {"playing with tempo", true, kVstTransportPlaying | kVstTempoValid | kVstTransportChanged, 0,
         ProcessContext::kPlaying | ProcessContext::kTempoValid, 90.0, 0, 0},
        {"SMPTE 29.97 drop", true, kVstSmpteValid, kVstSmpte2997dfps, ProcessContext::kSmpteValid, 120.0, 30,
         FrameRate::kPullDownRate | FrameRate::kDropRate},
        {"SMPTE of no known rate", true, kVstSmpteValid, 7, 0, 120.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        mHost.mGiveTime = c.give;
        // Starts each case from an empty record so that no field carries over. Tempo and offset
        // are then filled in whatever the flags say, which shows whether the adapter reads them
        // without permission.
        mHost.mTime = VstTimeInfo{};
        mHost.mTime.flags = c.flags;
        mHost.mTime.tempo = 90.0;
        mHost.mTime.sampleRate = 44100.0;
        mHost.mTime.smpteFrameRate = c.smpteRate;
        mHost.mTime.smpteOffset = 17;
        Block();
        // Read after the block, since the context is renewed with each one. It has to be null when
        // the host gives no time, not left over from an earlier block.
        const ProcessContext* context = mWrapper->getProcessData().processContext;
        if (!c.give)
        {
            EXPECT_EQ(context, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(context, nullptr) << c.name;
        EXPECT_EQ(context->state, c.state) << c.name;
        EXPECT_DOUBLE_EQ(context->tempo, c.tempo) << c.name;
        EXPECT_EQ(context->frameRate.framesPerSecond, c.fps) << c.name;
        EXPECT_EQ(context->frameRate.flags, c.rateFlags) << c.name;
        EXPECT_EQ(context->smpteOffsetSubframes, c.fps != 0 ? 17 : 0) << c.name;
    }
}

TEST_F(Vst2WrapperTest, ProcessLevelSetsTheModeAndTheWrongPrecisionIsSilent)
{
    ASSERT_NE(Open(), nullptr);
    Dispatch(effMainsChanged, 0, 1);
    // The level is asked again with each block, so a change takes effect without restarting the
    // effect.
    mHost.mLevel = kVstProcessLevelOffline;
    Block();
    EXPECT_EQ(mWrapper->getProcessData().processMode, kOffline);
    mHost.mLevel = kVstProcessLevelRealtime;
    Block();
    EXPECT_EQ(mWrapper->getProcessData().processMode, kRealtime);

    // The synth takes 32-bit samples only.
    EXPECT_EQ(Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64), 0);
    EXPECT_EQ(Dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
    // Filled with 0.5 so that the zeros expected afterwards prove the outputs were written, not
    // skipped.
    std::vector<double> left(64, 0.5), right(64, 0.5);
    double* outputs[2] = {left.data(), right.data()};
    mEffect->processDoubleReplacing(mEffect, nullptr, outputs, 64);
    EXPECT_EQ(left, std::vector<double>(64, 0.0));

    // A block longer than the host announced is silence, not an overrun.
    std::vector<float> big(4096, 0.5f), big2(4096, 0.5f);
    float* bigOutputs[2] = {big.data(), big2.data()};
    mEffect->processReplacing(mEffect, nullptr, bigOutputs, 4096);
    EXPECT_EQ(big, std::vector<float>(4096, 0.0f));
}

TEST_F(Vst2WrapperTest, PinsAndSpeakerArrangementsDescribeTheBuses)
{
    ASSERT_NE(Open(), nullptr);
    VstPinProperties pin{};
    // Pin 1 is the second channel of the stereo output. Index 2 is past the last channel, and the
    // synth has no inputs, so both of those give 0.
    ASSERT_EQ(Dispatch(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo | kVstPinUseSpeaker);
    EXPECT_EQ(Dispatch(effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effGetInputProperties, 0, 0, &pin), 0);

    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    // Two addresses travel in one call: the input arrangement's pointer goes through the integer
    // value, the output's through ptr.
    ASSERT_EQ(Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
    EXPECT_EQ(out->type, kSpeakerArrStereo);
    EXPECT_EQ(out->numChannels, 2);
    EXPECT_EQ(out->speakers[0].type, 1);
    EXPECT_STREQ(out->speakers[1].name, "R");

    // The same stereo pair changes nothing; a type without a mapping is refused.
    VstSpeakerArrangement stereo{};
    stereo.type = kSpeakerArrStereo;
    EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, 0, &stereo), 1);
    VstSpeakerArrangement odd{};
    odd.type = 99;
    EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, 0, &odd), 0);
}

// Each VST3 arrangement is a bit mask with one bit per speaker, and the table needs each pair to
// hold in both directions. A mask with no VST2 type, such as 0x5, becomes user defined, while an
// unknown VST2 type such as 29 is refused because no mask could be given for it.
TEST(Vst2SpeakerMap, ArrangementsMapBothWaysAndNameTheirSpeakers)
{
    using WrapperLib::Vst2SpeakerMap;
    struct Case
    {
        SpeakerArrangement vst3;
        VstInt32 type;
    } cases[] = {{0x80000, 0}, {0x3, 1}, {0x7, 6}, {0x3F, 15}, {0x6F03F, 28}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Vst2SpeakerMap::ToVst2Type(c.vst3), c.type);
        SpeakerArrangement back = 0;
        ASSERT_TRUE(Vst2SpeakerMap::ToVst3Arrangement(c.type, back));
        EXPECT_EQ(back, c.vst3);
    }
    EXPECT_EQ(Vst2SpeakerMap::ToVst2Type(0x5), kSpeakerArrUserDefined);
    SpeakerArrangement unused = 0;
    EXPECT_FALSE(Vst2SpeakerMap::ToVst3Arrangement(29, unused));

    // Twelve speakers do not fit the declared eight: the record grows, and a bit past the named
    // ones is named by its position.
    std::vector<std::uint64_t> storage;
    // 0x7FF sets bits 0 to 10, eleven speakers, and bit 40 adds the twelfth. That one is called
    // "12" after its place among the set bits, not after its bit number.
    const SpeakerArrangement twelve = 0x7FF | (SpeakerArrangement(1) << 40);
    VstSpeakerArrangement* record = Vst2SpeakerMap::Fill(storage, twelve);
    // Storage counts words of eight bytes. The first 8 bytes of the record hold its type and
    // channel count, and twelve speaker entries follow.
    EXPECT_GE(storage.size() * 8, 8 + 12 * sizeof(VstSpeakerProperties));
    EXPECT_EQ(record->numChannels, 12);
    const auto* speakers = record->speakers;
    EXPECT_STREQ(speakers[0].name, "L");
    EXPECT_STREQ(speakers[3].name, "Lfe");
    EXPECT_STREQ(speakers[10].name, "Sr");
    EXPECT_EQ(speakers[11].type, kSpeakerUndefined);
    EXPECT_STREQ(speakers[11].name, "12");
    // A smaller arrangement reuses the larger record.
    const std::size_t words = storage.size();
    record = Vst2SpeakerMap::Fill(storage, 0x80000);
    EXPECT_EQ(storage.size(), words);
    EXPECT_EQ(record->numChannels, 1);
    EXPECT_STREQ(record->speakers[0].name, "M");
    // The global scope picks the VST2 constant; the VST3 namespace, opened above, has a kSpeakerM
    // of its own.
    EXPECT_EQ(record->speakers[0].type, ::kSpeakerM);
}

// Two threads write different parameters at the same time while blocks run on one of them. Values
// in between may be replaced by newer ones, but the last value set for each parameter must reach
// both the processor and the controller.
TEST_F(Vst2WrapperTest, SetParameterFromHostAndAudioThreadsLosesNothing)
{
    ASSERT_NE(Open(), nullptr);
    Dispatch(effMainsChanged, 0, 1);
    const VstInt32 cutoff = IndexOf(kCutoffId);
    const VstInt32 gain = IndexOf(SolvaneTest::TestSynth::kGainId);
    std::atomic<bool> stop{false};
    // The audio thread sets the gain between its blocks; the host's GUI thread sets the cutoff.
    std::thread audio([&] {
        for (int i = 0; i < 200; ++i)
        {
            mEffect->setParameter(mEffect, gain, static_cast<float>(i) / 200.0f);
            Block(32);
        }
        // The closing values 0.875 and 0.625 are exact in float and are not produced by either
        // loop's last step, so finding them proves the final write arrived.
        mEffect->setParameter(mEffect, gain, 0.875f);
        Block(32);
        stop = true;
    });
    int sets = 0;
    while (!stop)
    {
        mEffect->setParameter(mEffect, cutoff, static_cast<float>(sets % 10) / 10.0f);
        ++sets;
        std::this_thread::yield();
    }
    audio.join();
    // After the join this thread is the only one left, so it may run a block and the timer itself.
    // The block carries the last cutoff to the processor, the timer carries both values to the
    // controller.
    mEffect->setParameter(mEffect, cutoff, 0.625f);
    Block(32);
    mWrapper->onTimer();
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, gain), 0.875f);
    EXPECT_FLOAT_EQ(mEffect->getParameter(mEffect, cutoff), 0.625f);
    ASSERT_FALSE(ChangesOf(SolvaneTest::TestSynth::kGainId).empty());
    EXPECT_DOUBLE_EQ(ChangesOf(SolvaneTest::TestSynth::kGainId).back(), 0.875f);
    EXPECT_DOUBLE_EQ(ChangesOf(kCutoffId).back(), 0.625f);
}

TEST_F(Vst2WrapperTest, TheEditorAsksTheHostBeforeItResizes)
{
    ASSERT_NE(Open(), nullptr);
    ERect* rect = nullptr;
    // The rectangle is requested before the editor is opened, as hosts need the size to make their
    // window. It has to match the 640 by 480 that SizedView reports.
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 640);
    EXPECT_EQ(rect->bottom, 480);
    // Any address will do as the parent window, since SizedView ignores it.
    int window = 0;
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &window), 1);
    auto* editor = dynamic_cast<WrapperLib::Vst2EditorWrapper*>(mWrapper->getEditor());
    ASSERT_NE(editor, nullptr);
    ViewRect wish(0, 0, 800, 600);
    mHost.mAllowResize = false;
    // A refusal by the host must come back as kResultFalse, and the size recorded by the host
    // shows that it was asked first.
    EXPECT_EQ(editor->resizeView(editor->getView(), &wish), kResultFalse);
    EXPECT_EQ(mHost.mSizeAsked, (std::pair<VstInt32, VstInt32>{800, 600}));
    mHost.mAllowResize = true;
    EXPECT_EQ(editor->resizeView(editor->getView(), &wish), kResultTrue);
    Dispatch(effEditClose);
    // Closing the editor drops the view, and without one a resize has to fail even though the host
    // would allow it.
    EXPECT_EQ(editor->getView(), nullptr);
    EXPECT_EQ(editor->resizeView(nullptr, &wish), kResultFalse);
}

TEST_F(Vst2WrapperTest, MidiProgramNamesComeFromTheChannelsProgramList)
{
    ASSERT_NE(Open(), nullptr);
    MidiProgramName name{};
    name.thisProgramIndex = 2;
    // The caller sets the program index in the record, and the result is the number of programs on
    // the channel, not a success flag. Index 8 is past the last of the eight and gives 0.
    EXPECT_EQ(Dispatch(effGetMidiProgramName, 0, 0, &name), 8);
    EXPECT_STREQ(name.name, "Program");
    EXPECT_EQ(name.midiProgram, 2);
    // -1 marks a bank number that is not specified.
    EXPECT_EQ(name.midiBankMsb, -1);
    EXPECT_EQ(name.midiBankLsb, -1);
    EXPECT_EQ(name.parentCategoryIndex, -1) << "the programs name no instrument category";
    name.thisProgramIndex = 8;
    EXPECT_EQ(Dispatch(effGetMidiProgramName, 0, 0, &name), 0);

    // The current program follows the channel unit's program-change parameter.
    mSynth->setParamNormalized(kProgramId, 3.0 / 7.0);
    MidiProgramName current{};
    EXPECT_EQ(Dispatch(effGetCurrentMidiProgram, 0, 0, &current), 3);
    EXPECT_EQ(current.thisProgramIndex, 3);
    EXPECT_EQ(current.midiProgram, 3);

    MidiProgramCategory category{};
    EXPECT_EQ(Dispatch(effGetMidiProgramCategory, 0, 0, &category), 0);
    MidiKeyName key{};
    key.thisKeyNumber = 60;
    EXPECT_EQ(Dispatch(effGetMidiKeyName, 0, 0, &key), 0) << "the synth names no keys";
    // Channels are numbered 0 to 15, so 16 is the first index outside the range.
    EXPECT_EQ(Dispatch(effGetMidiProgramName, 16, 0, &name), 0) << "no such channel";
}
