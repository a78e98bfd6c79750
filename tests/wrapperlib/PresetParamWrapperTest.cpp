/*
 * Checks which values PresetParamWrapper sends to a controller when a preset record is applied,
 * and which ones it keeps when a snapshot is built. A test registers the same descriptor under
 * matching ids in a description array and in a fake controller, since the wrapper is given both. A
 * Select call comes before a record is applied or a snapshot built: it fixes the parameters
 * concerned and the change source their edits carry. Edits are read back from mOffered in the
 * order sent. ApplyPreset also rewrites the record it is given, converting older values and
 * stamping the version, and that is checked too.
 */
#include "wrapperlib/src/Preset/PresetParamWrapper.h"

#include "FakeParamManager.h"
#include "common/LogCapture.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace SolvaneTest;

using Velmora::MappingTools::MappingDescriptor;
using Velmora::VeziVarozedOra::PresetData;
using Velmora::VeziVarozedOra::PresetDataId;
using Flag = ParameterDescriptor::Flag;
using Kind = InstrumentParamDesc::Kind;

namespace
{
constexpr uint32_t kLinear = 1;
constexpr uint32_t kNoFlags = 0;

// The controller as the wrapper sees it: records every edit it is offered, also those whose
// size the parameter would refuse.
class RecordingParams : public FakeParamManager
{
public:
    // Floats are kept in value and blocks in data, so a recorded block has value 0 and a recorded
    // float has no bytes. The block is copied because the caller's buffer need not outlive the
    // call.
    bool performEdit(uint32_t source, uint32_t id, const ParamValue& value) override
    {
        Call call{Call::Perform, source, id, 0.f, {}};
        if (value.IsFloat())
            call.value = value.GetFloat();
        else
        {
            const auto* bytes = static_cast<const unsigned char*>(value.GetData());
            call.data.assign(bytes, bytes + value.GetSize());
        }
        // Recorded before the base class handles the edit, so a 20-byte block for a 16-byte
        // parameter is seen here whatever the fake controller makes of it.
        mOffered.push_back(std::move(call));
        return FakeParamManager::performEdit(source, id, value);
    }

    std::vector<Call> mOffered;
};

class FakePresets : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    using IPresetManager::mCurrentPreset;
};

ParameterDescriptor FloatParam(const std::string& name, float fallback, uint32_t flags)
{
    ParameterDescriptor d;
    d.mName = name;
    d.mDisplayName = name + " shown";
    d.mDefaultValue = ParamValue::FromFloat(fallback);
    d.mFlags = flags;
    return d;
}

ParameterDescriptor DataParam(const std::string& name, uint64_t size, uint32_t flags)
{
    ParameterDescriptor d;
    d.mName = name;
    d.mDefaultValue.SetData(nullptr, size);
    d.mFlags = flags;
    return d;
}

std::vector<unsigned char> Bytes(std::size_t count, unsigned char fill, std::size_t zeros = 0)
{
    std::vector<unsigned char> bytes(count, fill);
    bytes.insert(bytes.end(), zeros, 0);
    return bytes;
}

// Built from iterators, not from a C string, so zero bytes inside a block are kept; records hold
// their blocks in strings like this one.
std::string Text(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Three slots, each with a description of its own (instrument indices 6, 7, 8); parameters are
// added to the description and to the fake controller under the same id.
class PresetParamWrapperSlots : public testing::Test
{
protected:
    // Registers one parameter on both sides and returns its id. The first call for a slot also
    // creates the slot's description and ties the slot to it; a slot never added to stays without
    // one, which the tests use for an empty part.
    uint32_t Add(uint32_t slot, Kind kind, ParameterDescriptor descriptor)
    {
        if (proxy.GetInstrumentIndexForSlot(slot) < 0)
        {
            array.EnsureEntry(6 + slot);
            proxy.SetInstrumentIndexForSlot(slot, static_cast<int32_t>(6 + slot));
        }
        InstrumentParamDesc& description = *array.GetEntry(6 + slot);
        const bool internal = kind == Kind::Internal;
        const auto index =
            static_cast<uint32_t>(internal ? description.GetInternalParamCount() : description.GetVstParamCount());
        const uint32_t id = ParamIds::MakeParamId(slot, index, internal);
        // Item lists live in the description.
        if (descriptor.mItemList != nullptr)
        {
            // The caller's list may be a local of the test, so the description gets a copy and the
            // descriptor points to that copy. This has to happen before both registrations below,
            // which receive the descriptor with its pointer.
            ParamItemList& list = description.NewItemList();
            list.Append(*descriptor.mItemList);
            descriptor.mItemList = &list;
            descriptor.mHasItems = true;
        }
        for (auto& entry : descriptor.mVersionedMappings)
        {
            if (entry.mItemList != nullptr)
            {
                ParamItemList& list = description.NewItemList();
                list.Append(*entry.mItemList);
                entry.mItemList = &list;
            }
        }
        // The fake controller is given the descriptor first, because the next line moves it away.
        params.Add(id, descriptor);
        description.AddDescriptor(kind, std::move(descriptor), ParamIds::MakeLocalId(index, internal));
        return id;
    }

    // The order of these members matters: proxy keeps the address of array, and wrapper is built
    // from params, proxy and presets, so each has to be constructed before its user and destroyed
    // after it.
    InstrumentParamDescArray array;
    InstrumentParamDescProxy proxy{&array};
    RecordingParams params;
    FakePresets presets;
    PresetParamWrapper wrapper{params, proxy, &presets};
};

ParamItemList Items(const std::vector<std::string>& texts)
{
    ParamItemList list;
    for (std::size_t i = 0; i < texts.size(); ++i)
        list.AddItem(texts[i], static_cast<int32_t>(i));
    return list;
}
}

// What one parameter's entry in a record (or its absence) sends to the controller, by flags
// and data size.
TEST(PresetParamWrapper, ApplyingOneValueFollowsFlagsAndDataSize)
{
    struct Case
    {
        const char* what;
        ParameterDescriptor descriptor;
        std::optional<float> storedFloat;
        // No value means that the record has no entry at all, while an empty vector stores an
        // empty string; both are expected to send zeros.
        std::optional<std::vector<unsigned char>> storedData;
        // The controller's value before the record is applied, which decides whether an optimised
        // load sends anything; without one the parameter stays as added.
        std::optional<float> current;
        bool sent;
        float sentFloat;
        std::vector<unsigned char> sentData;
        int logLevel; // -1: nothing logged on "preset"
        const char* logText;
    };
    // Default 0.25, reset 0.1 and stored 0.7 all differ, so the value sent tells which source was
    // used.
    ParameterDescriptor reset = FloatParam("Reset", 0.25f, Flag::kSavedInPreset | Flag::kResetOnLoad);
    reset.mResetValue = 0.1f;
    const uint32_t preset = Flag::kSavedInPreset;
    // An optimised load compares the value it would send with the controller's: 0.6 over 0.6 is
    // skipped, 0.6 over 0.5 is sent. For an absent entry the default takes that role, so 0.25 over
    // 0.25 is skipped. Blocks without kVariableSize leave with the declared size: 10 bytes of 16
    // gain six zeros and a warning, 20 are cut to 16 with an error.
    const Case cases[] = {
        {"stored float", FloatParam("F", 0.25f, preset), 0.7f, {}, {}, true, 0.7f, {}, -1, ""},
        {"absent float sends the default", FloatParam("F", 0.25f, preset), {}, {}, {}, true, 0.25f, {}, -1, ""},
        {"reset on load sends the reset value", reset, 0.7f, {}, {}, true, 0.1f, {}, -1, ""},
        {"optimised load skips an unchanged value", FloatParam("F", 0.25f, preset | Flag::kOptimizeLoad), 0.6f, {},
         0.6f, false, 0, {}, -1, ""},
        {"optimised load sends a changed value", FloatParam("F", 0.25f, preset | Flag::kOptimizeLoad), 0.6f, {}, 0.5f,
         true, 0.6f, {}, -1, ""},
        {"optimised load skips an absent value at default",
         FloatParam("F", 0.25f, preset | Flag::kOptimizeLoad), {}, {}, 0.25f, false, 0, {}, -1, ""},
        {"optimised load sends the default over another value",
         FloatParam("F", 0.25f, preset | Flag::kOptimizeLoad), {}, {}, 0.9f, true, 0.25f, {}, -1, ""},
        {"absent data sends the default block", DataParam("D", 16, preset), {}, {}, {}, true, 0, Bytes(16, 0), -1, ""},
        {"empty data sends zeros of the size", DataParam("D", 16, preset), {}, std::vector<unsigned char>{}, {}, true,
         0, Bytes(16, 0), -1, ""},
        {"data of the size", DataParam("D", 16, preset), {}, Bytes(16, 7), {}, true, 0, Bytes(16, 7), -1, ""},
        {"short data is padded", DataParam("D", 16, preset), {}, Bytes(10, 7), {}, true, 0, Bytes(10, 7, 6),
         CLog::kWarning, "Unexpected data size for parameter D in preset: Lead, in bank: Bank, expected:16, received: 10"},
        {"long data is cut", DataParam("D", 16, preset), {}, Bytes(20, 7), {}, true, 0, Bytes(16, 7), CLog::kError,
         "Data size too big for parameter D in preset: Lead, in bank: Bank, expected:16, received: 20"},
        {"variable size data goes as it is", DataParam("D", 16, preset | Flag::kVariableSize), {}, Bytes(20, 7), {},
         true, 0, Bytes(20, 7), -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        InstrumentParamDescArray array;
        InstrumentParamDescProxy proxy{&array};
        RecordingParams params;
        array.EnsureEntry(6);
        proxy.SetInstrumentIndexForSlot(0, 6);
        const bool internal = true;
        const uint32_t id = ParamIds::MakeParamId(0, 0, internal);
        params.Add(id, c.descriptor);
        array.GetEntry(6)->AddDescriptor(Kind::Internal, c.descriptor, ParamIds::MakeLocalId(0, internal));
        // Set through Change and not through performEdit, so that mOffered below holds the
        // wrapper's edits alone.
        if (c.current)
            params.Change(id, *c.current, ChangeSource::kSystem);

        PresetParamWrapper wrapper(params, proxy);
        wrapper.SelectForPreset();
        PresetData record;
        record.mId.mName = "Lead";
        record.mId.mPack = "Bank";
        if (c.storedFloat)
            record.mValues[c.descriptor.mName] = *c.storedFloat;
        if (c.storedData)
            record.mStringValues[c.descriptor.mName] = Text(*c.storedData);
        wrapper.ApplyParamValue(record, id);

        ASSERT_EQ(params.mOffered.size(), c.sent ? 1u : 0u);
        if (c.sent)
        {
            EXPECT_EQ(params.mOffered[0].source, ChangeSource::kPreset);
            if (c.descriptor.mDefaultValue.IsFloat())
            {
                EXPECT_EQ(params.mOffered[0].value, c.sentFloat);
            }
            else
            {
                EXPECT_EQ(params.mOffered[0].data, c.sentData);
            }
        }
        // Both levels are checked in each case. At the expected level the full text must appear
        // once; at the other, or at both when logLevel is -1, no message containing "for parameter
        // " may appear.
        for (int level : {CLog::kWarning, CLog::kError})
            EXPECT_EQ(log.Count("preset", level, c.logLevel == level ? c.logText : "for parameter "),
                      c.logLevel == level ? 1 : 0);
    }
}

// What a snapshot keeps of one parameter's live value, by flags.
TEST(PresetParamWrapper, SnapshotLeavesOutDefaultsResetsAndUnchangedMacroValues)
{
    struct Case
    {
        const char* what;
        ParameterDescriptor descriptor;
        std::optional<float> liveFloat;
        std::optional<std::vector<unsigned char>> liveData;
        bool macroChanged;
        bool stored;
    };
    const uint32_t preset = Flag::kSavedInPreset;
    // Being at the default does not drop a value by itself: 0.25 is kept without kOptimizeSave and
    // left out with it. kResetOnLoad leaves a value out even when it differs from the default, as
    // loading would replace it anyway, and a macro-dependent value needs the query to answer true.
    const Case cases[] = {
        {"a value at its default", FloatParam("F", 0.25f, preset), 0.25f, {}, false, true},
        {"optimised save drops the default", FloatParam("F", 0.25f, preset | Flag::kOptimizeSave), 0.25f, {}, false,
         false},
        {"optimised save keeps another value", FloatParam("F", 0.25f, preset | Flag::kOptimizeSave), 0.3f, {}, false,
         true},
        {"reset on load is never stored", FloatParam("F", 0.25f, preset | Flag::kResetOnLoad), 0.3f, {}, false, false},
        {"macro value without a changed macro", FloatParam("F", 0.25f, preset | Flag::kSavedInPresetIfMacroChanged),
         0.3f, {}, false, false},
        {"macro value after a changed macro", FloatParam("F", 0.25f, preset | Flag::kSavedInPresetIfMacroChanged), 0.3f,
         {}, true, true},
        {"optimised save drops a default block", DataParam("D", 4, preset | Flag::kOptimizeSave), {}, Bytes(4, 0), false,
         false},
        {"optimised save keeps another block", DataParam("D", 4, preset | Flag::kOptimizeSave), {}, Bytes(4, 9), false,
         true},
        {"macro block without a changed macro", DataParam("D", 4, preset | Flag::kSavedInPresetIfMacroChanged), {},
         Bytes(4, 9), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstrumentParamDescArray array;
        InstrumentParamDescProxy proxy{&array};
        RecordingParams params;
        array.EnsureEntry(6);
        proxy.SetInstrumentIndexForSlot(0, 6);
        const uint32_t id = ParamIds::MakeParamId(0, 0, true);
        params.Add(id, c.descriptor);
        array.GetEntry(6)->AddDescriptor(Kind::Internal, c.descriptor, ParamIds::MakeLocalId(0, true));
        if (c.liveFloat)
            params.Change(id, *c.liveFloat, ChangeSource::kSystem);
        if (c.liveData)
        {
            ParamValue block;
            block.SetData(c.liveData->data(), c.liveData->size());
            params.Param(id).SetValue(std::move(block), ChangeSource::kSystem, NotifyPolicy::Never);
        }
        FakePresets presets;
        // A stale entry of the current preset must go when the live value is not kept.
        presets.mCurrentPreset.mValues["F"] = 0.99f;
        // Neither stale value equals a live value of the cases, so a stored entry must also have
        // been overwritten to pass.
        presets.mCurrentPreset.mStringValues["D"] = "stale";
        PresetParamWrapper wrapper(params, proxy, &presets);
        wrapper.SetMacroChangedQuery([&] { return c.macroChanged; });
        wrapper.SelectForSnapshot();
        const PresetData snapshot = wrapper.BuildPresetData(0);

        if (c.liveFloat)
        {
            ASSERT_EQ(snapshot.mValues.count("F"), c.stored ? 1u : 0u);
            if (c.stored)
            {
                EXPECT_EQ(snapshot.mValues.at("F"), *c.liveFloat);
            }
        }
        else
        {
            ASSERT_EQ(snapshot.mStringValues.count("D"), c.stored ? 1u : 0u);
            if (c.stored)
            {
                EXPECT_EQ(snapshot.mStringValues.at("D"), Text(*c.liveData));
            }
        }
    }
}

TEST_F(PresetParamWrapperSlots, SelectionsChooseParametersAndChangeSource)
{
    const uint32_t both = Flag::kSavedInState | Flag::kSavedInPreset;
    const uint32_t volume = Add(0, Kind::Vst, FloatParam("Volume", 0.5f, both | Flag::kMidiAssignable));
    const uint32_t hold = Add(0, Kind::Internal, FloatParam("Hold", 0.0f, Flag::kSavedInState));
    const uint32_t mode = Add(0, Kind::Internal, FloatParam("Mode", 0.0f, Flag::kSavedInPreset));
    const uint32_t drive = Add(2, Kind::Vst, FloatParam("Drive", 0.5f, both));

    struct Case
    {
        const char* what;
        void (PresetParamWrapper::*select)();
        // Part 0 covers the parameters of all three slots, while part 2 covers slot 2 alone. Slot
        // 1 has no description, so part 1 gives an empty list.
        uint32_t part;
        std::vector<uint32_t> ids;
        uint32_t source;
    };
    // Within a slot the internal parameters come before the VST ones, although Volume was added
    // first; slots follow in ascending order. The change source depends on the selection: host
    // state and preset selections carry their own, while part edit and MIDI selections carry
    // kSystem.
    const Case cases[] = {
        {"host state", &PresetParamWrapper::SelectForHostState, 0, {hold, volume, drive}, ChangeSource::kHostState},
        {"preset", &PresetParamWrapper::SelectForPreset, 0, {mode, volume, drive}, ChangeSource::kPreset},
        {"snapshot", &PresetParamWrapper::SelectForSnapshot, 0, {mode, volume, drive}, ChangeSource::kPreset},
        {"part edit", &PresetParamWrapper::SelectForPartEdit, 0, {mode, volume, drive}, ChangeSource::kSystem},
        {"MIDI-assignable", &PresetParamWrapper::SelectMidiAssignable, 0, {volume}, ChangeSource::kSystem},
        {"one part", &PresetParamWrapper::SelectForPreset, 2, {drive}, ChangeSource::kPreset},
        {"an empty part", &PresetParamWrapper::SelectForPreset, 1, {}, ChangeSource::kPreset},
        {"nothing", &PresetParamWrapper::SelectNone, 0, {}, ChangeSource::kSystem},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        (wrapper.*c.select)();
        EXPECT_EQ(wrapper.GetParamIds(c.part), c.ids);

        params.mOffered.clear();
        PresetData record;
        record.mId.mName = "Lead";
        record.mId.mPack = "Bank";
        // Slot 0 values are stored under the bare name, slot 2 values under the name with the
        // prefix _Slot2_. Hold and Mode have no entry, yet they are still sent when selected, with
        // their default.
        record.mValues["Volume"] = 0.8f;
        record.mValues["_Slot2_Drive"] = 0.9f;
        EXPECT_TRUE(wrapper.ApplyPreset(record, c.part));
        std::vector<uint32_t> sent;
        for (const auto& call : params.mOffered)
        {
            sent.push_back(call.id);
            EXPECT_EQ(call.source, c.source);
        }
        EXPECT_EQ(sent, c.ids);
    }
    EXPECT_EQ(params.Value(drive), 0.9f);
    EXPECT_EQ(wrapper.GetParamName(drive), "Drive");
    EXPECT_EQ(wrapper.GetParamDisplayName(drive), "Drive shown");
    EXPECT_EQ(wrapper.GetParamName(ParamIds::MakeParamId(1, 0, false)), "");
}

TEST_F(PresetParamWrapperSlots, SnapshotStartsFromTheCurrentPresetWithoutUnselectedValues)
{
    Add(0, Kind::Vst, FloatParam("Volume", 0.5f, Flag::kSavedInPreset));
    const uint32_t hold = Add(0, Kind::Internal, FloatParam("Hold", 0.0f, Flag::kSavedInState));
    const uint32_t drive = Add(1, Kind::Vst, FloatParam("Drive", 0.5f, Flag::kSavedInPreset));
    params.Change(drive, 0.75f, ChangeSource::kSystem);
    params.Change(hold, 1.0f, ChangeSource::kSystem);
    presets.mCurrentPreset.mId.mName = "Lead";
    // Hold is known to a description but is no preset parameter, and Unknown is in no description.
    // The preset snapshot below has to drop the first and keep the second.
    presets.mCurrentPreset.mValues = {{"Hold", 0.3f}, {"Unknown", 0.4f}};

    // With nothing selected the current preset's values come back untouched: Hold stays at 0.3
    // although its live value is 1.0.
    wrapper.SelectNone();
    const PresetData unchanged = wrapper.BuildPresetData(0);
    EXPECT_EQ(unchanged.mValues, presets.mCurrentPreset.mValues);
    EXPECT_TRUE(wrapper.GetParamIds(0).empty());

    wrapper.SelectForPreset();
    // Volume enters with its default 0.5, as it lacks kOptimizeSave, and slot 1's Drive enters as
    // _Slot1_Drive with its live 0.75.
    const PresetData snapshot = wrapper.BuildPresetData(0);
    EXPECT_EQ(snapshot.mId.mName, "Lead");
    // "Hold" is not a preset parameter; a name no description knows stays as it was.
    EXPECT_EQ(snapshot.mValues, (std::map<std::string, float>{{"Unknown", 0.4f}, {"Volume", 0.5f}, {"_Slot1_Drive", 0.75f}}));
}

TEST(PresetParamWrapper, VersionTextsReadAsThreeNumbers)
{
    using W = Velmora::VeziVarozedOra::Preset::IPresetParamWrapper;
    // Three numbers count, so the fourth, 1843, is dropped. A missing part, or one without leading
    // digits, reads as 0. In "2x" the digits before the letter count, and the part after it is
    // still read.
    EXPECT_EQ(W::ParseVersion("3.9.1.1843"), (std::array<int32_t, 3>{3, 9, 1}));
    EXPECT_EQ(W::ParseVersion("3.9"), (std::array<int32_t, 3>{3, 9, 0}));
    EXPECT_EQ(W::ParseVersion(""), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(W::ParseVersion("4.B"), (std::array<int32_t, 3>{4, 0, 0}));
    EXPECT_EQ(W::ParseVersion("10.2x.7"), (std::array<int32_t, 3>{10, 2, 7}));
}

// Values stored under older descriptions of a parameter: discrete values keep their item text,
// continuous values keep their real value, as far as the preset's version reaches an entry.
TEST(PresetParamWrapper, VersionedValuesAreConvertedBeforeTheyAreApplied)
{
    // The new list, nine, gives the item at index i the value i / 8: c at 4 is 0.5 and z at 8 is
    // 1.0. In five the stored 0.5 is index 2, the c; in four the stored 1.0 is the last item, z.
    const ParamItemList five = Items({"a", "b", "c", "d", "e"});
    const ParamItemList four = Items({"w", "x", "y", "z"});
    const ParamItemList other = Items({"q", "r", "c", "s", "t"});
    const ParamItemList nine = Items({"n0", "n1", "n2", "n3", "c", "n5", "n6", "n7", "z"});
    using Entry = ParameterDescriptor::VersionedMapping;
    // A stored 0.3 is 30 in the old range and so 30 / 50 = 0.6 in the new one; 0.8 is 80, beyond
    // the new end, and is clamped to 50, which is 1.0.
    const MappingDescriptor oldRange(0.0f, 100.0f, kLinear, 1.0f);
    const MappingDescriptor newRange(0.0f, 50.0f, kLinear, 1.0f);

    struct Case
    {
        const char* what;
        std::vector<Entry> entries;
        bool discrete;
        const char* version;
        float stored;
        float expected;
        const char* logText; // empty: nothing logged
    };
    // When no entry is reached the kinds differ: a discrete value falls back to the default 0.25,
    // as it has no old text to look up, while a continuous value stays as stored. Version 3.9
    // reads as 3.9.0 and so lies below an entry at 3.9.1. With two entries reached, the later one
    // is used: 0.5 in other is c, a text that four does not have.
    const Case cases[] = {
        {"discrete: text found at a new place", {{{3, 0, 0}, &five, {}}}, true, "3.9", 0.5f, 0.5f, ""},
        {"discrete: 1.0 takes the last old text", {{{3, 0, 0}, &four, {}}}, true, "3.9", 1.0f, 1.0f, ""},
        {"discrete: the later applying entry wins", {{{3, 0, 0}, &four, {}}, {{3, 9, 0}, &other, {}}}, true, "3.9",
         0.5f, 0.5f, ""},
        {"discrete: an entry above the version does not apply", {{{3, 9, 1}, &five, {}}}, true, "3.9", 0.5f, 0.25f,
         "This preset [Lead] Had value [] for parameter [Wave] which does not exist anymore."},
        {"discrete: an old text no longer offered", {{{3, 0, 0}, &five, {}}}, true, "3.9", 0.0f, 0.25f,
         "This preset [Lead] Had value [a] for parameter [Wave] which does not exist anymore."},
        {"discrete: an empty version reads 0.0.0", {{{0, 0, 0}, &five, {}}}, true, "", 0.5f, 0.5f, ""},
        {"continuous: real value kept", {{{3, 0, 0}, nullptr, oldRange}}, false, "3.9.1.1843", 0.3f, 0.6f, ""},
        {"continuous: real value clamped", {{{3, 0, 0}, nullptr, oldRange}}, false, "3.9.1.1843", 0.8f, 1.0f, ""},
        {"continuous: no entry reached", {{{3, 0, 0}, nullptr, oldRange}}, false, "2.9", 0.3f, 0.3f,
         "Preset [Lead] was saved with version '2.9', which is not found in versionned descriptor for param Cutoff"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        InstrumentParamDescArray array;
        InstrumentParamDescProxy proxy{&array};
        RecordingParams params;
        InstrumentParamDesc& description = array.EnsureEntry(6);
        proxy.SetInstrumentIndexForSlot(0, 6);
        ParameterDescriptor d = FloatParam(c.discrete ? "Wave" : "Cutoff", 0.25f, Flag::kSavedInPreset);
        d.mVersionedMappings = c.entries;
        if (c.discrete)
            description.NewItemList(d).Append(nine);
        else
            d.mMapping = newRange;
        params.Add(0, d);
        description.AddDescriptor(Kind::Vst, d, 0);

        PresetParamWrapper wrapper(params, proxy);
        wrapper.SelectForPreset();
        PresetData record;
        record.mId = PresetDataId("Bank", "Lead", "", "");
        record.mId.mInstrumentId = 6;
        record.mId.mVersion = c.version;
        record.mValues[d.mName] = c.stored;
        ASSERT_TRUE(wrapper.ApplyPreset(record, 0));

        ASSERT_EQ(params.mOffered.size(), 1u);
        EXPECT_FLOAT_EQ(params.mOffered[0].value, c.expected);
        // ApplyPreset writes the converted value and the current version back into the record. The
        // two must change together: an old version beside a converted value would have it
        // converted again at the next load.
        EXPECT_FLOAT_EQ(record.mValues.at(d.mName), c.expected);
        EXPECT_EQ(record.mId.mVersion, "3.9.1.1843") << "the applied record carries the current version";
        EXPECT_EQ(log.Count("preset", CLog::kError, *c.logText != '\0' ? c.logText : "Preset"), *c.logText ? 1 : 0);
    }
}

TEST_F(PresetParamWrapperSlots, PartVersionsAndEmptyParts)
{
    // The two items have changed places, so a converted value differs from the stored one: a is 0
    // in the old list and 1 in the new.
    const ParamItemList old = Items({"a", "b"});
    const ParamItemList now = Items({"b", "a"});
    ParameterDescriptor wave = FloatParam("Wave", 0.0f, Flag::kSavedInPreset);
    ParamItemList current = now;
    wave.mItemList = &current;
    wave.mVersionedMappings = {{{3, 0, 0}, &old, {}}};
    const uint32_t id = Add(2, Kind::Vst, wave);

    // Part 2's identity holds the version of its values.
    PresetData record;
    record.mId = PresetDataId("Multi", "Both", "", "");
    record.mId.mInstrumentId = 60;
    record.mId.mMode = 1;
    // The multi-part preset's own version 1.0 would not reach the entry at 3.0.0, but part 2's
    // version 3.1 does. The conversion therefore happens only when the part's version is used.
    record.mId.mVersion = "1.0";
    record.mSlotIds = {PresetDataId("P", "One", "", ""), PresetDataId("P", "Two", "", "")};
    // Part numbers start at 1 and mSlotIds at 0, so index 1 is part 2.
    record.mSlotIds[1].mInstrumentId = 6;
    record.mSlotIds[1].mVersion = "3.1";
    record.mValues["_Slot2_Wave"] = 0.0f;
    wrapper.SelectForPreset();
    PresetData real = record;
    ASSERT_TRUE(wrapper.ApplyPreset(real, 2));
    EXPECT_EQ(params.Value(id), 1.0f) << "text a moved from index 0 to index 1";
    EXPECT_EQ(real.mSlotIds[1].mVersion, "3.9.1.1843");

    // A part without a pack is sent as stored, unconverted.
    PresetData empty = record;
    // An empty pack marks the part as empty. Its value 0.0 is still sent, but neither the value
    // nor the version 3.1 is changed.
    empty.mSlotIds[1].mPack.clear();
    params.mOffered.clear();
    ASSERT_TRUE(wrapper.ApplyPreset(empty, 2));
    ASSERT_EQ(params.mOffered.size(), 1u);
    EXPECT_EQ(params.mOffered[0].value, 0.0f);
    EXPECT_EQ(empty.mSlotIds[1].mVersion, "3.1");
}

TEST_F(PresetParamWrapperSlots, VersionStampsFollowEachIdentitysInstrument)
{
    array.EnsureEntry(9).SetVersionText("1.2.3");
    PresetData record;
    record.mId.mInstrumentId = 6;
    record.mSlotIds.resize(2);
    record.mSlotIds[0].mInstrumentId = 9;
    record.mSlotIds[1].mInstrumentId = 40; // no description loaded
    record.mSlotIdLists = {{PresetDataId()}, {}};
    record.mSlotIdLists[0][0].mInstrumentId = 9;
    record.mSlotIdLists[0][0].mVersion = "old";
    // Stamping replaces a version already there, as "old" shows, and looks each identity up by its
    // own instrument id: 9 gets 1.2.3, while 40, with no description, ends with an empty text.
    wrapper.StampVersions(record);
    EXPECT_EQ(record.mId.mVersion, "3.9.1.1843");
    EXPECT_EQ(record.mSlotIds[0].mVersion, "1.2.3");
    EXPECT_EQ(record.mSlotIds[1].mVersion, "");
    EXPECT_EQ(record.mSlotIdLists[0][0].mVersion, "1.2.3");
}
