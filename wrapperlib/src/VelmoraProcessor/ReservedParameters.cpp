#include "wrapperlib/src/VelmoraProcessor/ReservedParameters.h"

#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"
#include "basictools/math/mapping/LinearPotardMapping.h"
#include "basictools/pathutils.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace Velmora::WrapperLib
{
namespace
{
constexpr const char* kLogChannel = "description";

using Flag = ParameterDescriptor::Flag;
using HostFlag = ParameterDescriptor::HostFlag;

constexpr int kProgramChangeCount = 16;
constexpr int kMidiProgramCount = 128;
constexpr int kMpeChannelCount = 16;
constexpr int32_t kAftertouchController = 128;
constexpr int32_t kPitchBendController = 129;
constexpr int32_t kBrightnessController = 74;
constexpr int32_t kAnyChannel = -1;
constexpr int kMappingHolderCount = 20;
constexpr int kPolyLimiterMaximum = 512;
constexpr int kPolyBudgetMaximum = 1000;
constexpr uint64_t kParamIdSetSize = 24;
constexpr uint64_t kControllerNameSize = 32;

struct BrowsingRow
{
    const char* name;
    const char* displayName; // null: the name
    bool midiAssignable;
};

// Rows 12 and 13 (Previous/Next Preset) depend on the description file, see BrowsingRows.
constexpr BrowsingRow kBrowsingRows[] = {
    {"Select Preset Timeout", nullptr, false},
    {"Browse Preset", "Navigate through presets", true},
    {"Validate Preset", "Select Preset", true},
    {"Browse Filter", "Navigate through filters", true},
    {"Validate Filter", "Add/Remove selected filter", true},
    {"Select Multi Filter", nullptr, false},
    {"Clear Filters", nullptr, false},
    {"Active Filter Preset", nullptr, false},
    {"Active Filter Category", nullptr, false},
    {"Browse Back", nullptr, false},
    {"SendValuesToMIDIController", nullptr, false},
    {"Previous Preset", nullptr, true},
    {"Next Preset", nullptr, true},
    {"Select KeyvaneMk2 Filter", nullptr, false},
    {"Oct Minus", nullptr, false},
    {"Oct Plus", nullptr, false},
};
static_assert(std::size(kBrowsingRows) == 16);
constexpr std::size_t kFirstZeroDefaultBrowsingRow = 11;
// The one instrument whose hardware uses the previous/next buttons for something else.
constexpr std::string_view kInstrumentWithoutPresetStepping = "Ebonine";

// The names a file may declare itself; the loader then keeps the file's own parameter.
constexpr const char* kConditionalInternalNames[] = {
    "CPU",
    "MIDI Channel",
    "MIDI Assign",
    "ParamIdMidiAssignmentChanged",
    "CurrentParamIdSelectedForMidiCCAssignment",
};

ParameterDescriptor NotSent(std::string name, uint32_t flags, float defaultValue)
{
    ParameterDescriptor descriptor;
    descriptor.mName = std::move(name);
    descriptor.mSendToEngine = false;
    descriptor.mFlags = flags;
    descriptor.mDefaultValue.SetFloat(defaultValue);
    return descriptor;
}

ParameterDescriptor SentToMain(std::string name, int32_t mainProcessorIndex, uint32_t flags, float defaultValue)
{
    ParameterDescriptor descriptor;
    descriptor.mEngineParamName = name;
    descriptor.mName = std::move(name);
    descriptor.mProcessorIndex = mainProcessorIndex;
    descriptor.mFlags = flags;
    descriptor.mDefaultValue.SetFloat(defaultValue);
    return descriptor;
}

ParameterDescriptor WithData(ParameterDescriptor descriptor, uint64_t size)
{
    descriptor.mDefaultValue.SetData(nullptr, size);
    return descriptor;
}

// Every list keeps the engine value of each item equal to its index, as automatic numbering
// gives, so texts and values always stay in step.
ParamItemList& NewItems(InstrumentParamDesc& description, ParameterDescriptor& descriptor, std::size_t count)
{
    ParamItemList& list = description.NewItemList(descriptor);
    list.Reserve(count);
    descriptor.mHasItems = true;
    return list;
}

void AddItem(ParamItemList& list, std::string text)
{
    list.AddItem(std::move(text), static_cast<int32_t>(list.GetItemCount()));
}

void SetItems(InstrumentParamDesc& description, ParameterDescriptor& descriptor,
              std::initializer_list<const char*> texts)
{
    ParamItemList& list = NewItems(description, descriptor, texts.size());
    for (const char* text : texts)
        AddItem(list, text);
}

// first, then "1" to "last".
void SetNumberItems(InstrumentParamDesc& description, ParameterDescriptor& descriptor, const char* first, int last)
{
    ParamItemList& list = NewItems(description, descriptor, static_cast<std::size_t>(last) + 1);
    AddItem(list, first);
    for (int i = 1; i <= last; ++i)
        AddItem(list, std::to_string(i));
}

[[noreturn]] void ThrowNoMainProcessor()
{
    VELMORA_THROW_LOGGED(kLogChannel, "No main processor !");
}

MappingTools::MappingDescriptor LinearMapping(float minimum, float maximum)
{
    return MappingTools::MappingDescriptor(MappingTools::PotardMappingVariant(MappingTools::LinearPotardMapping()),
                                           minimum, maximum, -1, -1, false);
}

void AddMpeParameters(InstrumentParamDesc& description, const ReservedParameters::Insert& insert,
                      int32_t mainProcessorIndex)
{
    const auto add = [&](const std::string& name, const MappingTools::MappingDescriptor& mapping, int32_t channel,
                         int32_t controller) {
        ParameterDescriptor descriptor = SentToMain(name, mainProcessorIndex, Flag::kIgnoreOnLoad, 0.5f);
        descriptor.mHostFlags = HostFlag::kIsHidden;
        descriptor.mMapping = mapping;
        insert(std::move(descriptor));
        description.AddChannelControllerParam(name, channel, controller);
    };
    const MappingTools::MappingDescriptor bipolar = LinearMapping(-1.0f, 1.0f);
    const MappingTools::MappingDescriptor unipolar = LinearMapping(0.0f, 1.0f);
    for (int j = 0; j < kMpeChannelCount; ++j)
        add("MPE_PitchBend_" + std::to_string(j), bipolar, j, kPitchBendController);
    for (int j = 0; j < kMpeChannelCount; ++j)
        add("MPE_Aftertouch_" + std::to_string(j), unipolar, j, kAftertouchController);
    for (int j = 0; j < kMpeChannelCount; ++j)
        add("MPE_Brightness_" + std::to_string(j), unipolar, j, kBrightnessController);
    add("MPE_GlobalBrightness", unipolar, kAnyChannel, kBrightnessController);

    description.AddChannelControllerParam("VST3_PitchBend", kAnyChannel, kPitchBendController);
    description.AddChannelControllerParam("VST3_AfterTouch", kAnyChannel, kAftertouchController);
}

void AddMidiControllerHelpers(InstrumentParamDesc& description, const ReservedParameters::Insert& insert)
{
    description.SetFirstMIDICCHelperVstIndex(static_cast<uint32_t>(description.GetVstParamCount()));
    for (uint32_t channel = 1; channel <= ParamIds::kMidiChannelCount; ++channel)
    {
        for (uint32_t controller = 0; controller < ParamIds::kMidiControllerNumbers; ++controller)
        {
            ParameterDescriptor descriptor = NotSent(
                "MIDI CC helper " + std::to_string(controller) + " [" + std::to_string(channel) + "]", 0, -1.0f);
            descriptor.mResetValue = -1.0f;
            descriptor.mHostFlags = HostFlag::kIsHidden;
            insert(std::move(descriptor));
        }
    }
}

// KeyboardNote1..128 (or NoteColor...) on consecutive ids, when the first one exists.
bool CheckNumberedRun(const InstrumentParamDesc& description, const std::string& stem)
{
    uint32_t first = 0;
    if (!description.FindParamIdByName(stem + "1", first))
        return true;
    const bool internal = InternalParamIds::IsInternalParam(first);
    const auto& group = internal ? description.GetInternalDescriptors() : description.GetVstDescriptors();
    const std::size_t start = InternalParamIds::GetParamIndex(first);
    for (std::size_t k = 1; k <= 128; ++k)
    {
        const std::size_t position = start + k - 1;
        if (position >= group.size() || group[position].mName != stem + std::to_string(k))
            return false;
    }
    return true;
}

void MakeMandatoryNotStored(ParameterDescriptor& descriptor)
{
    descriptor.SetFlag(Flag::kSavedInState, false);
    descriptor.SetFlag(Flag::kSavedInPreset, false);
    descriptor.SetFlag(Flag::kIgnoreOnLoad, true);
}
}

ParameterDescriptor ReservedParameters::MakeProgramChangeDescriptor(InstrumentParamDesc& description, int n)
{
    ParameterDescriptor descriptor = NotSent("VST_ProgramChange_" + std::to_string(n), Flag::kIgnoreOnLoad, 0.0f);
    descriptor.mDisplayName = descriptor.mName;
    descriptor.mHostFlags = HostFlag::kIsProgramChange;
    descriptor.mHostUnitId = 1;
    ParamItemList& list = NewItems(description, descriptor, kMidiProgramCount);
    for (int program = 0; program < kMidiProgramCount; ++program)
        AddItem(list, std::to_string(program));
    return descriptor;
}

void ReservedParameters::InitVstReservedParameters(InstrumentParamDesc& description, const Insert& insert,
                                                   std::optional<int32_t> mainProcessorIndex, bool midiHelpersWanted,
                                                   const std::string& descriptionPath)
{
    for (int n = 0; n < kProgramChangeCount; ++n)
        insert(MakeProgramChangeDescriptor(description, n));

    const bool withoutPresetStepping =
        pathutils::GetFileName(pathutils::RemoveFileExtension(descriptionPath)) == kInstrumentWithoutPresetStepping;
    ParameterDescriptor browsing = NotSent("", Flag::kIgnoreOnLoad, 0.5f);
    browsing.mHostFlags = HostFlag::kIsReadOnly;
    for (std::size_t row = 0; row < std::size(kBrowsingRows); ++row)
    {
        BrowsingRow entry = kBrowsingRows[row];
        if (withoutPresetStepping && row == 11)
            entry = {"Unused", nullptr, false};
        else if (withoutPresetStepping && row == 12)
            entry = {"Unused2", nullptr, false};
        if (row == kFirstZeroDefaultBrowsingRow)
            browsing.mDefaultValue.SetFloat(0.0f);
        browsing.mName = entry.name;
        browsing.mDisplayName = entry.displayName != nullptr ? entry.displayName : entry.name;
        browsing.SetFlag(Flag::kMidiAssignable, entry.midiAssignable);
        insert(ParameterDescriptor(browsing));
    }

    if (!mainProcessorIndex)
        ThrowNoMainProcessor();
    AddMpeParameters(description, insert, *mainProcessorIndex);

    if (midiHelpersWanted)
        AddMidiControllerHelpers(description, insert);
}

void ReservedParameters::AddAutomaticInternalParameters(InstrumentParamDesc& description, const Insert& insert,
                                                        std::optional<int32_t> mainProcessorIndex,
                                                        bool tonariumParams,
                                                        const std::vector<std::string>& midiControllerNames)
{
    if (!mainProcessorIndex)
        ThrowNoMainProcessor();
    const int32_t main = *mainProcessorIndex;

    for (const char* name : kConditionalInternalNames)
    {
        uint32_t existing = 0;
        if (description.FindParamIdByName(name, existing))
        {
            CLog::GetInstance()->Log(kLogChannel, CLog::kWarning, "Internal parameter ", name,
                                     " is automatically added on the ContentLoader - please remove it from the param "
                                     "xml file");
            continue;
        }
        const std::string_view which = name;
        if (which == "CPU")
            insert(NotSent(name, Flag::kDoesNotSetModified, 0.0f));
        else if (which == "MIDI Channel")
        {
            ParameterDescriptor descriptor =
                NotSent(name, Flag::kSavedInState | Flag::kSavedInPreferencesFile, 0.0f);
            SetNumberItems(description, descriptor, "All", 16);
            insert(std::move(descriptor));
        }
        else if (which == "MIDI Assign")
        {
            ParameterDescriptor descriptor = NotSent(name, Flag::kDoesNotSetModified | Flag::kIgnoreOnLoad, 0.0f);
            SetItems(description, descriptor, {"Off", "On"});
            insert(std::move(descriptor));
        }
        else if (which == "ParamIdMidiAssignmentChanged")
            insert(WithData(NotSent(name, Flag::kDoesNotSetModified | Flag::kIgnoreOnLoad, 0.0f), kParamIdSetSize));
        else
            insert(NotSent(name, Flag::kDoesNotSetModified | Flag::kIgnoreOnLoad, -1.0f));
    }

    if (tonariumParams)
    {
        for (const char* stem : {"__Mapped__", "__HW_Mapped__"})
        {
            for (int i = 0; i < kMappingHolderCount; ++i)
            {
                ParameterDescriptor descriptor =
                    NotSent(stem + std::to_string(i), Flag::kSavedInState | Flag::kSavedInPreset, 0.0f);
                const int32_t noMapping = -1;
                descriptor.mDefaultValue.SetData(&noMapping, sizeof(noMapping));
                descriptor.mMappingRoles = ParameterDescriptor::kIsMappingParam;
                insert(std::move(descriptor));
            }
        }
    }

    {
        ParameterDescriptor descriptor = NotSent("MIDI Controller", Flag::kIgnoreOnLoad, 0.5f);
        descriptor.mHostFlags = HostFlag::kIsReadOnly;
        ParamItemList& list = NewItems(description, descriptor, std::max<std::size_t>(midiControllerNames.size(), 1));
        if (midiControllerNames.empty())
            AddItem(list, "None");
        for (const std::string& controllerName : midiControllerNames)
            AddItem(list, controllerName);
        insert(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor =
            WithData(NotSent("MidiControllerName", Flag::kSavedInState | Flag::kDoesNotSetModified, 0.0f),
                     kControllerNameSize);
        descriptor.mHostFlags = HostFlag::kIsReadOnly;
        insert(std::move(descriptor));
    }
    insert(WithData(NotSent("Hardware Display", Flag::kDoesNotSetModified, 0.0f), kControllerNameSize));
    insert(NotSent("Preview Mode", Flag::kDoesNotSetModified, 0.0f));
    {
        ParameterDescriptor descriptor = NotSent("Hardware KeyvaneMk2 Filter Display", Flag::kDoesNotSetModified, 0.0f);
        SetItems(description, descriptor, {"Off", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"});
        insert(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = NotSent("Hardware KeyvaneMk2 Filter Mode", Flag::kDoesNotSetModified, 0.0f);
        SetItems(description, descriptor, {"Category", "Preset"});
        insert(std::move(descriptor));
    }
    insert(SentToMain("GUI Visible", main, Flag::kDoesNotSetModified, 0.0f));
    {
        ParameterDescriptor descriptor = NotSent("PluginHostType", Flag::kDoesNotSetModified, 0.0f);
        descriptor.mEngineParamName = descriptor.mName;
        const auto& names = HostDetection::GetHostKindNames();
        ParamItemList& list = NewItems(description, descriptor, names.size());
        for (std::string_view hostName : names)
            AddItem(list, std::string(hostName));
        insert(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = SentToMain("PolyLimiter", main, Flag::kDoesNotSetModified, 0.0f);
        SetNumberItems(description, descriptor, "None", kPolyLimiterMaximum);
        insert(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = SentToMain("PolyBudget", main, Flag::kDoesNotSetModified, 0.0f);
        SetNumberItems(description, descriptor, "None", kPolyBudgetMaximum);
        insert(std::move(descriptor));
    }
    {
        ParameterDescriptor descriptor = NotSent("HardwareMappingChanged", Flag::kSavedInPreset, 0.0f);
        SetItems(description, descriptor, {"Off", "On"});
        insert(std::move(descriptor));
    }
}

bool ReservedParameters::CheckVelmoraMandatoryParameterDescriptors(InstrumentParamDesc& description,
                                                                   uint32_t instrumentIndex, std::string* failure)
{
    const auto fail = [failure](const std::string& message) {
        CLog::GetInstance()->Log(kLogChannel, CLog::kError, message);
        if (failure)
            *failure = message;
        return false;
    };
    uint32_t id = 0;
    if (description.FindParamIdByName("PresetLoading", id))
        MakeMandatoryNotStored(description.GetDescriptorForVelmoraMandatoryParameter(id));

    if (!CheckNumberedRun(description, "KeyboardNote"))
        return fail("[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard gui "
                    "automatically");
    if (!CheckNumberedRun(description, "NoteColor"))
        return fail("[XML] One parameter NoteColor is defined - 128 need to be defined to handle the note colours "
                    "automatically");
    if (instrumentIndex != 0)
        return true;

    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
    {
        if (!description.FindParamIdByName(name, id))
            return fail(std::string("[XML] Cannot find mandatory parameter ") + name);
        MakeMandatoryNotStored(description.GetDescriptorForVelmoraMandatoryParameter(id));
    }
    return true;
}
}
