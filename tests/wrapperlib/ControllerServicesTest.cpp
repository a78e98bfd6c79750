// The plug-in object's small services: the mono settings, the description flags by name, the
// hardware display's two lines, undo switched off, the live record of a slot, the parameter-name
// list, the loader and output manager it makes, the hook after a state is written, the
// variation, the macro mapping services and the hook on the current preset.
#include "ControllerTestRig.h"
#include "ShippedDescriptionResources.h"

#include "common/FileBytes.h"
#include "common/ScopedEnv.h"
#include "common/TempDir.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentVariations.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"
#include "wrapperlib/src/VelmoraProcessor/ContentLoader.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace Velmora::WrapperLib;
using SolvaneTest::ControllerRig;
using SolvaneTest::TempDir;
using SolvaneTest::TestController;

namespace ServicesTest
{
// The instrument's description with the mono settings and parameters of known storage flags.
constexpr const char* kServiceParams = R"(
    <param name="Mono" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="MonoInput" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="MonoOutput" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
    <param name="Svc Optimized" defaultvalnorm="0.25" optimizesave="1" transmittedtoprocessor="0"/>
    <param name="Svc Reset" defaultvalnorm="0.5" resetonload="1" transmittedtoprocessor="0"/>
    <param name="Svc Not In State" defaultvalnorm="0.75" savedinstate="0" transmittedtoprocessor="0"/>
    <param name="Variations" defaultvalnorm="0" notsetmodified="1" transmittedtoprocessor="0"/>
)";

// The instrument "ServicesTester" in a resources folder of its own.
class ServicesRig
{
public:
    // Prepare comes first because the loading below names an instrument whose description files it
    // writes. The resources are then loaded before initialize, which runs with that instrument in
    // place.
    ServicesRig()
    {
        Prepare();
        mController = new TestController;
        mController->mOwnPresets = true;
        mController->LoadInstrumentResources("ServicesTester");
        // The result is stored, not asserted: gtest's ASSERT macros return from the enclosing
        // function and cannot be used in a constructor. Tests check Ready() before they touch the
        // controller.
        mInitResult = mController->initialize(nullptr);
    }
    // Takes the controller down in order: the empty job is waited for so that work posted earlier
    // to the message thread is through, then terminate, then release. The object is reference
    // counted, so it is given up by releasing the reference from new, not by delete.
    ~ServicesRig()
    {
        OnMessageThread([] {});
        mController->terminate();
        static_cast<Steinberg::Vst::IEditController*>(mController)->release();
        std::error_code error;
        // The error_code overload reports a missing folder or a failed removal without throwing,
        // which a destructor must not do. Only "tmp" goes; the description files beside it stay,
        // because Prepare writes them once and later rigs need them.
        std::filesystem::remove_all(Home().Path() / "tmp", error);
    }
    // A copy would hold the same raw pointer, and both destructors would then terminate and
    // release one controller.
    ServicesRig(const ServicesRig&) = delete;
    ServicesRig& operator=(const ServicesRig&) = delete;

    bool Ready() const { return mInitResult == Steinberg::kResultOk; }
    TestController& Controller() { return *mController; }
    // Blocks until fn has run on the message thread. The lambdas in these tests rely on that: they
    // capture locals by reference and the results are read on the very next line.
    void OnMessageThread(const std::function<void()>& fn)
    {
        Velmora::VeziVarozedOra::MessageThread::GetInstance()->CallAndWait(fn);
    }
    // Names are looked up in slot 0 only.
    uint32_t Id(const std::string& name) const { return mController->GetSlotParamId(0, name); }
    float Value(const std::string& name) { return mController->GetParamValue(Id(name)); }

private:
    // One folder for the whole process, made on first use and removed at exit. The rigs share it,
    // so what one leaves there the next one finds.
    static TempDir& Home()
    {
        static TempDir home;
        return home;
    }
    static void Prepare()
    {
        // A function-local static is initialised once, so the lambda writes the files for the
        // first rig and is skipped for later ones. The returned bool has no meaning of its own.
        static const bool prepared = [] {
            SolvaneTest::AddShippedDescriptionResources(Home().Path(), "ServicesTester", kServiceParams);
            return true;
        }();
        (void)prepared;
    }

    TestController* mController = nullptr;
    // Starts as a failure, so Ready() can be true only after initialize has answered kResultOk.
    Steinberg::tresult mInitResult = Steinberg::kResultFalse;
};

// Keeps the record each written state hands to the hook.
class StateHookController : public TestController
{
public:
    // Stores a copy of the record, so the entries can be read after the call is over, and the
    // length of mWritten is the number of calls.
    void OnStateWritten(const Velmora::VeziVarozedOra::PresetData& record) override
    {
        mWritten.push_back(record);
    }
    std::vector<Velmora::VeziVarozedOra::PresetData> mWritten;
};
}

using ServicesTest::ServicesRig;

// "Mono" is 1 only when both flags are set, while the other two settings follow one flag each.
// Input alone, for example, gives Mono 0, MonoInput 1 and MonoOutput 0.
TEST(ControllerServices, MonoModeSetsTheThreeSettingsByTheirFlags)
{
    ServicesRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    struct Case
    {
        bool mIn, mOut;
        float mMono, mMonoIn, mMonoOut;
    };
    // The order matters a little: each case starts from the values the one before left. Going from
    // 1, 1, 1 to 0, 1, 0 shows that a flag that is off writes 0 and does not merely skip the
    // parameter.
    const Case cases[] = {
        {true, true, 1.0f, 1.0f, 1.0f},
        {true, false, 0.0f, 1.0f, 0.0f},
        {false, true, 0.0f, 0.0f, 1.0f},
        {false, false, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        // Starts at the opposite of the expected answer, so a job that never ran would fail the
        // check.
        bool answer = false;
        rig.OnMessageThread([&] { answer = c.SetMonoMode(k.mIn, k.mOut); });
        EXPECT_TRUE(answer);
        EXPECT_FLOAT_EQ(rig.Value("Mono"), k.mMono) << k.mIn << k.mOut;
        EXPECT_FLOAT_EQ(rig.Value("MonoInput"), k.mMonoIn) << k.mIn << k.mOut;
        EXPECT_FLOAT_EQ(rig.Value("MonoOutput"), k.mMonoOut) << k.mIn << k.mOut;
    }

    // The instrument's own description has none of the three: nothing is edited.
    ControllerRig plain;
    ASSERT_TRUE(plain.Ready());
    // Starts true, so the false checked below has to come from the call.
    bool answer = true;
    plain.OnMessageThread([&] { answer = plain.Controller().SetMonoMode(true, true); });
    EXPECT_FALSE(answer);
}

TEST(ControllerServices, DescriptionFlagsAreReadByParameterName)
{
    ServicesRig rig;
    ASSERT_TRUE(rig.Ready());
    const TestController& c = rig.Controller();

    // No parameter read here has a default of -1, so -1 afterwards means the call left the out
    // value alone. It is set again before each call whose out value is checked.
    float d = -1.0f;
    EXPECT_TRUE(c.IsOptimizeSaveParam("Svc Optimized", d));
    EXPECT_FLOAT_EQ(d, 0.25f);
    d = -1.0f;
    EXPECT_FALSE(c.IsOptimizeSaveParam("Svc Reset", d));
    EXPECT_FLOAT_EQ(d, 0.5f) << "the default comes with either answer";
    EXPECT_TRUE(c.IsResetOnLoadParam("Svc Reset"));
    EXPECT_FALSE(c.IsResetOnLoadParam("Svc Optimized"));
    d = -1.0f;
    // savedinstate="0" takes the parameter out of the state but not out of the preset, so the two
    // queries answer differently for the same name. The default 0.75 is delivered even with the
    // answer false.
    EXPECT_FALSE(c.IsSavedInStateParam("Svc Not In State", d));
    EXPECT_FLOAT_EQ(d, 0.75f);
    EXPECT_TRUE(c.IsSavedInPresetParam("Svc Not In State", d));
    EXPECT_TRUE(c.IsSavedInStateParam("Svc Optimized", d));

    // A data default leaves the out value as it was.
    d = -1.0f;
    EXPECT_TRUE(c.IsSavedInStateParam("MidiControllerName", d));
    EXPECT_FLOAT_EQ(d, -1.0f);

    // Unknown names, and a part slot without an instrument, answer false and leave it too.
    for (const std::string name : {"No Such Param", "", "_Slot1_Svc Optimized", "_Slot7_Mono"})
    {
        // Set once per name, not per call: if one of the three queries below wrote to it, the last
        // check would fail. The value -2 also sets it apart from the -1 used above.
        d = -2.0f;
        EXPECT_FALSE(c.IsOptimizeSaveParam(name, d)) << name;
        EXPECT_FALSE(c.IsSavedInStateParam(name, d)) << name;
        EXPECT_FALSE(c.IsSavedInPresetParam(name, d)) << name;
        EXPECT_FALSE(c.IsResetOnLoadParam(name)) << name;
        EXPECT_FLOAT_EQ(d, -2.0f) << name;
    }
}

TEST(ControllerServices, FloatValuesOfParametersAndOfNone)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    // 0.375 is three eighths and has an exact float form, so storing it brings in no rounding.
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(0.375f)); });
    EXPECT_FLOAT_EQ(c.GetParamFloatValue(cutoff), 0.375f);
    EXPECT_FLOAT_EQ(c.GetParamValue(cutoff), 0.375f);
    bool changed = false;
    EXPECT_FLOAT_EQ(c.GetParamValueWithFlag(cutoff, changed), 0.375f);

    const uint32_t dataParam = rig.Id("MidiControllerName");
    ASSERT_NE(dataParam, ParamIds::kNoParam);
    // The first id exists but holds data, not a float. The others belong to no parameter: numbers
    // far beyond the table, one of them with the top bit set, and the "no parameter" id itself.
    // The answer -1 lies outside the normalised range 0 to 1, so a caller can tell it from a real
    // value.
    for (const uint32_t id : {dataParam, 999'999u, 0x80000000u + 999'999u, 5'000'000u, ParamIds::kNoParam})
    {
        EXPECT_FLOAT_EQ(c.GetParamFloatValue(id), -1.0f) << id;
        // Set to true before each call, so the false expected for an unknown id must have been
        // written by the call. For the data parameter the flag is left unchecked.
        changed = true;
        EXPECT_FLOAT_EQ(c.GetParamValueWithFlag(id, changed), -1.0f) << id;
        if (id != dataParam)
        {
            EXPECT_FALSE(changed) << id;
        }
    }
}

// Each line holds at most 16 characters. A name of 14 gets its colon and makes 15, a name of 15
// goes without one, and a name of 19 is cut to its first 16. The value's line spends one place on
// the leading space, so 15 characters of the value are left: "twenty characters!!!" becomes
// "twenty characte". Empty input still gives the colon, the line break and the space.
TEST(ControllerServices, HardwareDisplayTextIsTwoCutLines)
{
    struct Case
    {
        const char* mName;
        const char* mValue;
        const char* mText;
    };
    const Case cases[] = {
        {"Cutoff", "1234 Hz", "Cutoff:\n 1234 Hz"},
        {"Fourteen chars", "x", "Fourteen chars:\n x"},
        {"Fifteen letters", "x", "Fifteen letters\n x"},
        {"A name of twenty ch", "x", "A name of twenty\n x"},
        {"V", "fourteen chars", "V:\n fourteen chars"},
        {"V", "fifteen letters", "V:\n fifteen letters"},
        {"V", "twenty characters!!!", "V:\n twenty characte"},
        {"", "", ":\n "},
    };
    for (const Case& k : cases)
        EXPECT_EQ(BaseController::FormatHardwareDisplayText(k.mName, k.mValue), k.mText) << k.mName << "|" << k.mValue;
}

// A rename the host can show asks it to read the titles again; the same name, or an internal
// parameter's rename, asks for nothing. An empty name brings the description's name back.
TEST(ControllerServices, RenamingAParameterTellsTheHostOnlyOfItsOwnTitles)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    const uint32_t voices = rig.Id("NBR_VOICES");
    ASSERT_TRUE(Velmora::WrapperLib::InternalParamIds::IsInternalParam(voices));
    rig.OnMessageThread([&] {
        // Drops the restarts recorded so far, so the list checked below holds only what the
        // renames ask for.
        rig.Handler().Clear();
        c.SetParamName(cutoff, "Brightness");
        c.SetParamName(cutoff, "Brightness");
        c.SetParamName(voices, "Voices");
        // The internal parameter does take its new name; only the request to the host is left out.
        EXPECT_EQ(c.GetParamInterface(voices)->GetName(), "Voices");
        // Three calls, one entry: the first rename of the cutoff. The repeated name and the
        // internal rename added nothing.
        EXPECT_EQ(rig.Handler().Restarts(), std::vector<Steinberg::int32>{Steinberg::Vst::kParamTitlesChanged});
        c.SetParamName(cutoff, "");
        EXPECT_EQ(c.GetParamInterface(cutoff)->GetName(), "S5 Filter Cutoff");
    });
}

TEST(ControllerServices, UndoSwitchedOffEmptiesTheHistory)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    constexpr uint32_t kWidgetSource = ChangeSource::kFirstListener;
    // One complete gesture, with begin, edit and end from the same source on the same parameter.
    // It makes a single history entry, as the size check after the first drag shows.
    const auto drag = [&](float value) {
        rig.OnMessageThread([&] {
            c.BeginEdit(kWidgetSource, cutoff);
            c.performEdit(kWidgetSource, cutoff, ParamValue::FromFloat(value));
            c.EndEdit(kWidgetSource, cutoff);
        });
    };
    drag(0.2f);
    UndoSystem& undo = c.GetUndoSystem();
    ASSERT_EQ(undo.GetHistorySize(), 1u);
    EXPECT_TRUE(c.IsUndoEnabled());

    // Undo is already on here, so this call must not be taken for a change that empties the
    // history.
    rig.OnMessageThread([&] { c.SetUndoEnabled(true); });
    EXPECT_EQ(undo.GetHistorySize(), 1u) << "switched on, the history stays";
    rig.OnMessageThread([&] { c.SetUndoEnabled(false); });
    EXPECT_FALSE(c.IsUndoEnabled());
    EXPECT_EQ(undo.GetHistorySize(), 0u);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FLOAT_EQ(rig.Value(cutoff), 0.2f) << "emptying the history changes no value";
}

TEST(ControllerServices, PresetRecordHoldsTheSlotsLiveValues)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t cutoff = rig.Id("CUTOFF_FILTER");
    rig.OnMessageThread([&] { c.performEdit(ChangeSource::kSystem, cutoff, ParamValue::FromFloat(0.625f)); });
    Velmora::VeziVarozedOra::PresetData record;
    rig.OnMessageThread([&] { record = c.GetPresetRecord(0); });
    // The key is checked first because at() throws when it is missing, which would end the test
    // with an exception in place of a readable failure.
    ASSERT_EQ(record.mValues.count("CUTOFF_FILTER"), 1u);
    EXPECT_FLOAT_EQ(record.mValues.at("CUTOFF_FILTER"), 0.625f);
    // Slot 3 holds no instrument, so the record comes back empty. It replaces the filled one from
    // slot 0, so old values would show up here.
    rig.OnMessageThread([&] { record = c.GetPresetRecord(3); });
    EXPECT_TRUE(record.mValues.empty());
    EXPECT_TRUE(record.mId.mName.empty());

    // Before initialize there is no preset manager: an empty record.
    auto* bare = new TestController;
    Velmora::VeziVarozedOra::PresetData none;
    // The message thread belongs to the process, not to one controller, so the rig can run a job
    // for this other controller too.
    rig.OnMessageThread([&] { none = bare->GetPresetRecord(0); });
    EXPECT_TRUE(none.mValues.empty());
    // This controller was never initialised, so it is released without terminate.
    static_cast<Steinberg::Vst::IEditController*>(bare)->release();
}

TEST(ControllerServices, ParameterNamesGoToTheDesktopList)
{
    TempDir home;
    std::filesystem::create_directories(home / "Desktop");
    // Both variables point into the temporary folder before the rig is built, so the controller
    // sees them from its start. The folder is declared first and therefore outlives them.
    SolvaneTest::ScopedEnv homeEnv("HOME", home.Path().string());
    SolvaneTest::ScopedEnv configEnv("XDG_CONFIG_HOME", (home / "config").string());

    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const std::filesystem::path file = home / "Desktop" / "Solvane V3_ParamNames.txt";
    EXPECT_EQ(c.ParamNamesFilePath(0), file.string());

    bool answer = false;
    rig.OnMessageThread([&] { answer = c.DumpParamNames(0); });
    EXPECT_TRUE(answer);
    std::istringstream text(SolvaneTest::ReadBytes(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    const std::size_t vst = static_cast<std::size_t>(c.getParameterCount());
    const std::size_t internal = c.GetSlot(0).mInternalParameters.size();
    // These three are ASSERTs because the checks below index into the lines: with no host-visible
    // parameter, vst - 1 would wrap around to a huge index, and front() and back() need a
    // non-empty list.
    ASSERT_EQ(lines.size(), vst + internal);
    ASSERT_GT(vst, 0u);
    ASSERT_GT(internal, 0u);
    EXPECT_EQ(lines.front(), "[VST] " + c.GetParamInterface(0)->GetName());
    EXPECT_EQ(lines[vst - 1], "[VST] " + c.GetParamInterface(static_cast<uint32_t>(vst - 1))->GetName());
    EXPECT_EQ(lines[vst], "[Internal] " + c.GetSlot(0).mInternalParameters.front()->GetName());
    EXPECT_EQ(lines.back(), "[Internal] " + c.GetSlot(0).mInternalParameters.back()->GetName());

    // A slot beyond the table writes nothing.
    std::filesystem::remove(file);
    // The answer is still true from the dump of slot 0, so the false below comes from this call.
    rig.OnMessageThread([&] { answer = c.DumpParamNames(3); });
    EXPECT_FALSE(answer);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A desktop that cannot be written to is skipped; the answer stays true.
    std::filesystem::remove_all(home / "Desktop");
    // Covers the HOME set above until the end of the test; the two are undone in reverse order.
    // The folder it names does not exist, and the last check makes sure the dump does not create
    // it.
    SolvaneTest::ScopedEnv noHome("HOME", (home / "gone").string());
    rig.OnMessageThread([&] { answer = c.DumpParamNames(0); });
    EXPECT_TRUE(answer);
    EXPECT_FALSE(std::filesystem::exists(home / "gone"));
}

TEST(ControllerServices, ContentLoadersAreBoundToTheDescriptionsThereAre)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const std::unique_ptr<ContentLoader> loader = c.CreateContentLoader(0, {"Keys 49", "Keys 61"});
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetInstrumentIndex(), 0u);
    EXPECT_EQ(loader->GetMidiControllerNames(), (std::vector<std::string>{"Keys 49", "Keys 61"}));
    EXPECT_NE(loader->GetParseContext().mDescription, nullptr);
    EXPECT_TRUE(loader->GetHostName().empty());
    EXPECT_TRUE(loader->GetMainProcessorInstanceName().empty());
    EXPECT_TRUE(loader->HasTonariumParams());
    EXPECT_FALSE(loader->AllowsAssignableInternalParams());
    EXPECT_TRUE(loader->IsMidiAssignableByDefault());

    // An index beyond the table still gives a loader, only without a description. A caller has to
    // test the description, since the loader pointer alone says nothing about the index.
    const std::unique_ptr<ContentLoader> beyond = c.CreateContentLoader(100'000, {});
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->GetParseContext().mDescription, nullptr);
}

TEST(ControllerServices, TheOutputManagerInUseByTheEngineHostIsKept)
{
    ControllerRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    ASSERT_NE(c.GetProcessDataManager(), nullptr);
    OutputMidiManager* const before = c.GetOutputMidiManager();
    ASSERT_NE(before, nullptr);
    OutputMidiManager* answer = nullptr;
    // With an engine host in place the call makes nothing new and hands back the manager already
    // in use, so a pointer the host holds stays valid.
    rig.OnMessageThread([&] { answer = c.CreateOutputMidiManager(); });
    EXPECT_EQ(answer, before);
    EXPECT_EQ(c.GetOutputMidiManager(), before);
    // Read through the interface, the output queue is the very same object as the controller's
    // manager.
    EXPECT_EQ(static_cast<IProcessDataController&>(c).GetOutputMidiQueue(), before);

    // Without an engine host a new one takes the place of the old.
    auto* bare = new TestController;
    rig.OnMessageThread([&] {
        OutputMidiManager* first = bare->CreateOutputMidiManager();
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(bare->GetOutputMidiManager(), first);
        // The first pointer must not be used after this call. It is not compared with the second
        // one either, because the address of a replaced object may be handed out again.
        OutputMidiManager* second = bare->CreateOutputMidiManager();
        EXPECT_NE(second, nullptr);
        EXPECT_EQ(bare->GetOutputMidiManager(), second);
    });
    static_cast<Steinberg::Vst::IEditController*>(bare)->release();
}

TEST(ControllerServices, TheHookSeesEachStateWritten)
{
    ControllerRig resources; // the instrument's folder and the process's message thread
    // A controller of its own, since the rig's has no such hook. The rig is declared first and so
    // is destroyed last, after this controller has been released.
    auto* c = new ServicesTest::StateHookController;
    c->LoadInstrumentResources("Solvane V3");
    ASSERT_EQ(c->initialize(nullptr), Steinberg::kResultOk);
    Steinberg::MemoryStream stream;
    EXPECT_EQ(c->getState(&stream), Steinberg::kResultOk);
    ASSERT_EQ(c->mWritten.size(), 1u);
    // The record handed over is the written state's: it carries the state's "modified" entry among
    // its string values.
    EXPECT_EQ(c->mWritten[0].mStringValues.count(BaseController::kStateModifiedKey), 1u);
    // A null stream is refused with kResultFalse before the hook is reached.
    EXPECT_EQ(c->getState(nullptr), Steinberg::kResultFalse);
    EXPECT_EQ(c->mWritten.size(), 1u) << "nothing written, no call";
    resources.OnMessageThread([] {});
    c->terminate();
    static_cast<Steinberg::Vst::IEditController*>(c)->release();
}

namespace
{
// A selector parameter keeps the id of its destination as four raw bytes, with -1 for no
// destination. They are copied out with memcpy because the data pointer carries no promise of
// alignment; the value must hold at least four bytes.
int32_t StoredSelector(TestController& c, uint32_t selector)
{
    int32_t value = 0;
    std::memcpy(&value, c.GetParamInterface(selector)->GetValue()->GetData(), sizeof(value));
    return value;
}

// Writes the same four-byte form that StoredSelector reads, so the two must change together. It
// goes through performEdit and expects the edit to be accepted.
void SetSelector(TestController& c, uint32_t selector, int32_t destination)
{
    ParamValue value;
    value.SetData(&destination, sizeof(destination));
    EXPECT_TRUE(c.performEdit(ChangeSource::kSystem, selector, value));
}

// Text is kept as bytes padded with zeros. strnlen stops at the first zero or at the value's size,
// so "Custom" in 32 bytes reads back as 6 characters, and text that fills the whole value without
// a final zero is not read past its end.
std::string StoredText(TestController& c, uint32_t id)
{
    const ParamValue* value = c.GetParamInterface(id)->GetValue();
    const char* bytes = static_cast<const char*>(value->GetData());
    return std::string(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize())));
}
}

// The controller's own macro services over the instrument's four macros: whether any macro is
// mapped (to anything, or to an internal parameter), the default macros made again, and a slot's
// mappings re-applied (as they stand, or one macro's default).
TEST(ControllerServices, MacroMappingQueriesAndCommands)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    ASSERT_NE(c.GetParamMappingMgr(), nullptr);
    const uint32_t first = rig.Id("Macro1_Mapped1");
    ASSERT_NE(first, ParamIds::kNoParam);
    const int32_t cutoff = static_cast<int32_t>(rig.Id("CUTOFF_FILTER"));
    // The whole sequence runs as one job on the message thread, each step building on the
    // selectors the step before left. An ASSERT that fails in here leaves only the lambda.
    rig.OnMessageThread([&] {
        // The default mappings name host-visible parameters only.
        ASSERT_EQ(StoredSelector(c, first), cutoff);
        EXPECT_TRUE(c.HasMappingA());
        EXPECT_FALSE(c.HasMappingB());

        // One selector on an internal parameter: both hold.
        const uint32_t internal = rig.Id("MATRIX_LINE_1");
        ASSERT_TRUE(InternalParamIds::IsInternalParam(internal));
        const uint32_t spare = rig.Id("Macro2_Mapped4");
        SetSelector(c, spare, static_cast<int32_t>(internal));
        // Internal ids have the top bit set, so as a signed number they are negative: 0x80000005,
        // for example, reads as -2147483643. Only -1 means "no destination"; a test for any
        // negative value would take internal destinations for cleared ones.
        ASSERT_LT(StoredSelector(c, spare), -1);
        EXPECT_TRUE(c.HasMappingA());
        EXPECT_TRUE(c.HasMappingB());

        // Every selector cleared: neither.
        for (int m = 1; m <= 4; ++m)
            for (int k = 1; k <= 4; ++k)
                SetSelector(c, rig.Id("Macro" + std::to_string(m) + "_Mapped" + std::to_string(k)), -1);
        EXPECT_FALSE(c.HasMappingA());
        EXPECT_FALSE(c.HasMappingB());

        // Re-applied as they stand, the cleared mappings stay cleared; with a macro named, that
        // macro gets its default mapping back, and only that one.
        EXPECT_TRUE(c.ReloadSlotMappings(0, std::nullopt));
        EXPECT_EQ(StoredSelector(c, first), -1);
        EXPECT_FALSE(c.HasMappingA());
        // The second argument counts macros from zero, so 0 is the macro whose parameters are
        // named "Macro1".
        EXPECT_TRUE(c.ReloadSlotMappings(0, 0));
        EXPECT_EQ(StoredSelector(c, first), cutoff);
        EXPECT_EQ(StoredSelector(c, rig.Id("Macro2_Mapped1")), -1);
        EXPECT_TRUE(c.HasMappingA());

        // The default macros' names come back with them; a macro beyond the four is refused.
        const uint32_t name = rig.Id("Macro1_Name");
        const std::string custom = "Custom";
        ParamValue text;
        std::string bytes = custom;
        // The name is filled up with zeros to 32 bytes before it is stored. The separate copy
        // keeps the plain text for the comparison below.
        bytes.resize(32, '\0');
        text.SetData(bytes.data(), bytes.size());
        EXPECT_TRUE(c.performEdit(ChangeSource::kSystem, name, text));
        // Makes sure the custom name is really in place; without that, finding "Brightness"
        // afterwards would not show that anything was replaced.
        ASSERT_EQ(StoredText(c, name), custom);
        EXPECT_TRUE(c.GenerateDefaultMacros(1, 0));
        EXPECT_EQ(StoredText(c, name), "Brightness");
        // Counted from zero, 4 would be a fifth macro.
        EXPECT_FALSE(c.GenerateDefaultMacros(1, 4));
    });
}

// "MIDI Controller" back to its first item, names of slot 0 to ids, the current preset's
// snapshot from the controller, and the hook that hears of a change of the current preset (only
// of that, not of the manager's other changes).
TEST(ControllerServices, ControllerResetsLooksUpAndHearsOfTheCurrentPreset)
{
    ControllerRig rig({}, true);
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    const uint32_t controller = rig.Id("MIDI Controller");
    ASSERT_NE(controller, ParamIds::kNoParam);
    const uint32_t volume = rig.Id("VOLUME_GENERAL");
    rig.OnMessageThread([&] {
        // If the setting were already at its first item, the reset below could do nothing and
        // still pass.
        ASSERT_NE(rig.Value(controller), 0.0f) << "the setting starts away from its first item";
        c.ResetMidiController();
        EXPECT_EQ(rig.Value(controller), 0.0f);

        EXPECT_EQ(c.GetParamIdByName("VOLUME_GENERAL"), static_cast<int32_t>(volume));
        EXPECT_EQ(c.GetParamIdByName("MIDI Controller"), static_cast<int32_t>(controller));
        // The lookup answers with a signed number so that -1 can stand for an unknown name.
        EXPECT_EQ(c.GetParamIdByName("No Such Parameter"), -1);

        // The edit comes before the snapshot and is found in it, so the snapshot holds live values
        // and not those the preset was loaded with.
        EXPECT_TRUE(c.performEdit(ChangeSource::kSystem, volume, ParamValue::FromFloat(0.3125f)));
        const Velmora::VeziVarozedOra::PresetData snapshot = c.GetCurrentPresetSnapshot();
        ASSERT_EQ(snapshot.mValues.count("VOLUME_GENERAL"), 1u);
        EXPECT_FLOAT_EQ(snapshot.mValues.at("VOLUME_GENERAL"), 0.3125f);

        Velmora::VeziVarozedOra::Preset::IPresetManager& presets = *c.GetPlugInPresetManager();
        // The count may already have gone up during initialize, so only the difference is checked.
        const int before = c.mPresetNotifications;
        presets.PostAsyncMessage(Velmora::VeziVarozedOra::Preset::IPresetManager::kNoticeManagerChanged);
        EXPECT_EQ(c.mPresetNotifications, before);
        presets.PostAsyncMessage(Velmora::VeziVarozedOra::Preset::IPresetManager::kNoticeCurrentPresetChanged);
        // The count is read straight after posting, in the same job, so the hook must have run by
        // the time the call returns on the message thread.
        EXPECT_EQ(c.mPresetNotifications, before + 1);
    });
}

// The variation message, from any thread: "Variations" takes the value, and the current preset's
// identity the variation it names among the instrument's (x = 0 the first, 1 the last).
TEST(ControllerServices, TheVariationMessageSetsTheParameterAndThePresetsVariation)
{
    ServicesRig rig;
    ASSERT_TRUE(rig.Ready());
    TestController& c = rig.Controller();
    ASSERT_TRUE(InternalParamIds::IsInternalParam(rig.Id("Variations")));
    const auto* row = Velmora::VeziVarozedOra::Preset::InstrumentVariations::Find(6);
    ASSERT_NE(row, nullptr);
    // The position x runs over the indexes 0 to last, so the last index is the number of names
    // less one.
    const int32_t last = static_cast<int32_t>(row->variationNames.size()) - 1;
    // With a single variation, x = 0 and x = 1 would name the same one and the cases below could
    // not be told apart.
    ASSERT_GE(last, 1);
    // Starts with 1 because the parameter's default is 0, and each later value differs from the
    // one before, so every message has a visible effect. The middle uses whole-number division:
    // with four variations last is 3, and x = 0.5 gives index 1.
    for (const auto& [x, index] : {std::pair{1.0f, last}, std::pair{0.0f, 0}, std::pair{0.5f, last / 2}})
    {
        SCOPED_TRACE(x);
        // Sent from the test's own thread, not from the message thread, so the effect cannot be
        // read yet when this call returns.
        c.PostControllerMessage(PostMessageToMessageQueue::kSetVariation, 0, ParamValue::FromFloat(x));
        // An empty job that is waited for: once it has run, the message posted before it has been
        // handled.
        rig.OnMessageThread([] {});
        // An exact comparison is enough, since 0, 0.5 and 1 have exact float forms.
        EXPECT_EQ(rig.Value("Variations"), x);
        EXPECT_EQ(c.GetPlugInPresetManager()->GetCurrentPreset().mId.mVariantIndex, index);
    }
}
