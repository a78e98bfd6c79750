/*
 * Ties one widget to one parameter: values, texts and flags go to the widget, and its edits go to
 * the parameter manager. Fixed facts such as names, items and flags come from the descriptor,
 * while the value is fetched from the manager on each read. The object also listens to a few
 * reserved parameters that carry the state of MIDI and macro assignment. Their changes enter
 * through ParamChangedNotification, which turns them into highlight flags and then passes the
 * change to the base class. Without a manager, edits change nothing and reading the current value
 * throws std::out_of_range.
 */
#include "wrapperlib/src/GUI/ZirovGuiParamController.h"

#include "basictools/CLog.h"
#include "basictools/HostValueText.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/MappingParamIdFloat.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/ReservedIdTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using Internal = ReservedIdTables::Internal;
using General = ReservedIdTables::General;

// Highlight fields of MidiAssignable as this controller drives them.
constexpr int kMidiLearnOn = 1;   // display mode 1
constexpr int kMacroAllows = 2;   // display mode 2
constexpr int kMacroModeOn = 3;   // display mode 3
// Counting starts at 1 again because these choose a flag in SetSelection, while the three above
// choose one in SetMode. Both helpers take a plain int, so a mix-up compiles and changes the wrong
// flag.
constexpr int kHasMacro = 1;      // first selection
constexpr int kCurrentTarget = 2; // second selection
constexpr int kSelectedForMidi = 3; // outline

// Six 32-bit words, of which UpdateHighlight reads three: the parameter's id and the two numbers
// given to SetAssignment.
constexpr std::size_t kMidiAssignmentRecordSize = 24;
// Two 32-bit words: the parameter's id, then nonzero when a macro is assigned to it.
constexpr std::size_t kMacroAssignedRecordSize = 8;

// Stands in for a missing descriptor, so mDescriptor is never null and the getters read it without
// a test. Being static, it outlives the controllers that point to it.
const ParameterDescriptor& EmptyDescriptor()
{
    static const ParameterDescriptor empty;
    return empty;
}

// A float holding a parameter id; the float of 0xFFFFFFFF stands for "none".
int64_t IdFromFloat(float value)
{
    // 0xFFFFFFFF has no exact float and rounds up to 4294967296, so that is the number to compare
    // with. Without this test it would come out as a large positive id.
    if (value == 4294967296.0f)
        return -1;
    // Converting infinity or NaN to an integer is undefined in C++, so both count as no id.
    if (!std::isfinite(value))
        return -1;
    // 64 bits hold the whole unsigned 32-bit range next to -1, so "none" cannot be mistaken for a
    // real id. A float carries whole numbers exactly only up to 16777216; larger ids may arrive
    // rounded.
    return static_cast<int64_t>(value);
}

// The caller has to check the size first: word 2 needs at least 12 bytes. memcpy is used because
// the data need not be aligned for an int32_t.
int32_t ReadWord(const ParamValue& value, std::size_t index)
{
    int32_t word = 0;
    std::memcpy(&word, static_cast<const unsigned char*>(value.GetData()) + index * sizeof(int32_t), sizeof(word));
    return word;
}

// Rounds to the given number of decimals, so 1.5 with precision 3 gives "1.500". Text beyond 63
// characters is cut off by snprintf rather than written past the buffer.
std::string Fixed(double value, int precision)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", precision, value);
    return text;
}
}

// Follows its own parameter plus the reserved ones its widget can show. A missing internal id is
// an error and throws; a missing general id is passed over, and that highlight then does not
// change.
ZirovGuiParamController::ZirovGuiParamController(IParamManager* manager, uint32_t paramId, uint64_t editCookie,
                                                 IViewControlled* owner, const ParameterDescriptor* descriptor,
                                                 ParamMappingMgr* macros)
    : GuiParamController(manager, paramId, editCookie), mInterfaceParamId(paramId), mViewOwner(owner),
      mDescriptor(descriptor != nullptr ? descriptor : &EmptyDescriptor()), mMacros(macros)
{
    const bool midi = IsMidiAssignable();
    const bool macroTarget = IsMappable() || CanBeMacroTarget();
    // Every look-up first, so a missing parameter throws before anything is registered.
    std::vector<uint32_t> wanted;
    // Collects the id without registering anything. An object whose constructor throws never
    // reaches its own destructor, so listeners added before the throw would not be removed there.
    auto requireInternal = [&](uint32_t index) {
        const int32_t id = ReservedInternalId(index);
        if (id == -1)
            throw std::out_of_range("ParamInterface for reserved internal " +
                                    std::string(ReservedIdTables::Name(ReservedIdTables::kReservedInternal, index)) +
                                    " not found");
        wanted.push_back(static_cast<uint32_t>(id));
    };
    if (manager != nullptr)
    {
        // Needed by both kinds of widget, since the selected id drives the outline in MIDI and in
        // macro assignment alike.
        if (midi || macroTarget)
            requireInternal(Internal::kCurrentParamIdSelectedForMidiCCAssignment);
        if (midi)
        {
            requireInternal(Internal::kParamIdMidiAssignmentChanged);
            requireInternal(Internal::kMIDIAssign);
        }
        if (macroTarget)
        {
            for (uint32_t index :
                 {General::kMapAssignModeOn, General::kCurrentMapAssignTargetParamId, General::kMacroAssignedParamIdChanged})
            {
                const int32_t id = ReservedGeneralId(index);
                if (id != -1)
                    wanted.push_back(static_cast<uint32_t>(id));
            }
        }
    }
    // The own parameter first; the loop below relies on it when it leaves that id out. With a null
    // manager the list is empty, so the loop does not touch the pointer.
    Register();
    for (uint32_t id : wanted)
    {
        // The own parameter is followed already; one registration per parameter.
        if (id == mParamId || manager->GetParamInterface(id) == nullptr ||
            std::find(mReservedRegistrations.begin(), mReservedRegistrations.end(), id) != mReservedRegistrations.end())
            continue;
        manager->AddParamListener(id, this);
        // Kept so that the destructor removes just what was added here.
        mReservedRegistrations.push_back(id);
    }
}

ZirovGuiParamController::~ZirovGuiParamController()
{
    if (mParamManager == nullptr)
        return;
    if (mStreamClaimed)
        mParamManager->ReleaseSampleStream(mParamId, this);
    // Rebind may have made a listed id the own one; the test leaves that registration out of this
    // loop.
    for (uint32_t id : mReservedRegistrations)
    {
        if (id != mParamId)
            mParamManager->RemoveParamListener(id, this);
    }
}

// ---- values ----

bool ZirovGuiParamController::IsStreamData() const
{
    return mDescriptor->mHasStream;
}

// Looked up afresh on each call and not kept here. Null when there is no manager, no stream, no
// parameter or no value.
VeziVarozedOra::SampleHistoryBuffer* ZirovGuiParamController::GetStream() const
{
    if (mParamManager == nullptr || !mDescriptor->mHasStream)
        return nullptr;
    const ParamInterface* param = mParamManager->GetParamInterface(mParamId);
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr ? mParamManager->ResolveSampleStream(*value) : nullptr;
}

// Can be called repeatedly: once granted, the claim is remembered and returned without asking
// again, while a refused one is tried anew on the next call. The destructor gives it back.
bool ZirovGuiParamController::ClaimStream()
{
    if (mStreamClaimed)
        return true;
    mStreamClaimed = mParamManager != nullptr && mDescriptor->mHasStream && mParamManager->ClaimSampleStream(mParamId, this);
    return mStreamClaimed;
}

// The shared way to the live value for the getters below. It returns a reference to the
// parameter's own value, so the result should be used at once and not stored.
const ParamValue& ZirovGuiParamController::CurrentValue() const
{
    if (mParamManager == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(mParamId) + " not found");
    const ParamValue* value = mParamManager->RequireParamInterface(mParamId).GetValue();
    if (value == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(mParamId) + " not found");
    return *value;
}

// A parameter holding data instead of a float reads as 0, not as an error.
float ZirovGuiParamController::GetNormalizedValue() const
{
    const ParamValue& value = CurrentValue();
    return value.IsFloat() ? value.GetFloat() : 0.0f;
}

int ZirovGuiParamController::GetNbDiscreteValues() const
{
    return static_cast<int>(mDescriptor->GetItemCount());
}

// Cuts 0 to 1 into n equal parts: with 4 items, 0.5 gives 2 and 0.74 gives 2. The value 1.0 would
// give 4, one past the end, and is held at 3. Without items the answer is 0.
int ZirovGuiParamController::GetDiscreteIndex() const
{
    const int n = GetNbDiscreteValues();
    if (n < 1)
        return 0;
    const double scaled = std::trunc(static_cast<double>(n) * static_cast<double>(GetNormalizedValue()));
    // Written as a negated comparison so that NaN also ends up at 0; NaN fails each ordered
    // comparison and would otherwise reach the integer cast.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= n - 1 ? n - 1 : static_cast<int>(scaled);
}

int ZirovGuiParamController::GetDefaultIndex() const
{
    const int n = GetNbDiscreteValues();
    if (n < 1)
        return 0;
    // The same division as GetDiscreteIndex, so the default and the current value agree on an
    // item: with 3 items, a default of 0.5 gives 1.5 and so item 1.
    const double scaled = std::trunc(static_cast<double>(n) * GetDefaultValue());
    if (!(scaled > 0.0))
        return 0;
    return scaled >= n - 1 ? n - 1 : static_cast<int>(scaled);
}

double ZirovGuiParamController::GetDefaultValue() const
{
    if (mParamManager == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(mParamId) + " not found");
    return mParamManager->RequireParamInterface(mParamId).GetDefaultValue();
}

// Scales to the 0 to 127 range of a MIDI controller and rounds halves up: 0.5 gives 63.5 and so
// 64. The clamp keeps a default outside 0 to 1 within that range.
int ZirovGuiParamController::GetMidiDefault() const
{
    return static_cast<int>(std::lround(std::clamp(GetDefaultValue(), 0.0, 1.0) * 127.0));
}

const std::string& ZirovGuiParamController::GetName() const
{
    return mDescriptor->mName;
}

const std::string& ZirovGuiParamController::GetDisplayName() const
{
    if (mParamManager == nullptr)
        throw std::out_of_range("ParamInterface " + std::to_string(mParamId) + " not found");
    const std::string& name = mParamManager->RequireParamInterface(mParamId).GetName();
    // The parameter object starts under the engine's name; the musician reads the description's
    // display name (the host's title) until the object is renamed.
    if (name == mDescriptor->mName && !mDescriptor->mDisplayName.empty())
        return mDescriptor->mDisplayName;
    return name;
}

const std::string* ZirovGuiParamController::GetInfoText() const
{
    return &mDescriptor->mDescriptionText;
}

// Hands out a pointer and a size without copying the bytes, so the block must not be kept beyond a
// change of the value.
ZirovGuiParamController::DataBlock ZirovGuiParamController::GetValueData() const
{
    const ParamValue& value = CurrentValue();
    return {static_cast<const uint8_t*>(value.GetData()), static_cast<std::size_t>(static_cast<uint32_t>(value.GetSize()))};
}

// Takes the bytes up to the first zero, or all of them when there is none, so data without a
// terminator is not read past its end. Eight bytes holding "ab" and zeros give "ab".
std::string ZirovGuiParamController::GetValueString() const
{
    const DataBlock data = GetValueData();
    if (data.mData == nullptr || data.mSize == 0)
        return {};
    const auto* end = static_cast<const uint8_t*>(std::memchr(data.mData, 0, data.mSize));
    return std::string(reinterpret_cast<const char*>(data.mData),
                       end != nullptr ? static_cast<std::size_t>(end - data.mData) : data.mSize);
}

bool ZirovGuiParamController::HasName() const
{
    return !mDescriptor->mName.empty();
}

bool ZirovGuiParamController::IsList() const
{
    return mDescriptor->mHasItems;
}

bool ZirovGuiParamController::IsResetable() const
{
    return mDescriptor->mResetable;
}

int32_t ZirovGuiParamController::GetEngineParamIndex() const
{
    return mDescriptor->mEngineParamIndex;
}

std::string ZirovGuiParamController::GetMidiPrefixName() const
{
    return mDescriptor->mMidiPrefixName;
}

const std::string& ZirovGuiParamController::GetTextDescription() const
{
    return mDescriptor->mDescriptionText;
}

// The unit as the descriptor writes it, including forms such as "s-ms" that FormatValue takes
// apart. GetUnitText gives the form meant for display.
std::string ZirovGuiParamController::GetUnit() const
{
    return mDescriptor->mUnit;
}

std::string ZirovGuiParamController::GetUnitText() const
{
    return VstParam::HostUnit(ShownDescriptor().mUnit);
}

// A parameter that sets the minimum or maximum of a macro mapping is shown on the scale of the
// parameter it maps to, so its unit and range read like the destination's. It falls back to its
// own descriptor when there is no macro manager, no destination, or the destination has no name.
const ParameterDescriptor& ZirovGuiParamController::ShownDescriptor() const
{
    if (mMacros == nullptr ||
        !mDescriptor->HasMappingRole(ParameterDescriptor::kIsMappingMinimum | ParameterDescriptor::kIsMappingMaximum))
        return *mDescriptor;
    int32_t destination = -1;
    if (!mMacros->GetDestinationOfMappingParam(static_cast<int32_t>(mParamId), destination) || destination == -1)
        return *mDescriptor;
    const ParameterDescriptor& target = mMacros->GetParamDescriptors().GetDescriptor(static_cast<uint32_t>(destination));
    // A list destination keeps the plain number: its items do not scale.
    return target.mName.empty() || target.GetItemCount() > 0 ? *mDescriptor : target;
}

// For continuous parameters with named points: the name closest to the current value. Real lists
// give an empty text here because FormatValue reads their items by index.
std::string ZirovGuiParamController::GetValueName() const
{
    if (mDescriptor->mValueNames == nullptr || mDescriptor->mHasItems)
        return {};
    return mDescriptor->mValueNames->GetNearestItemText(GetNormalizedValue());
}

const std::vector<std::string>& ZirovGuiParamController::GetValueNames() const
{
    return mDescriptor->GetItemList().GetItemTexts();
}

const MappingTools::MappingDescriptor& ZirovGuiParamController::GetMapping() const
{
    return ShownDescriptor().mMapping;
}

bool ZirovGuiParamController::IsMidiAssignable() const
{
    return mDescriptor->HasFlag(ParameterDescriptor::kMidiAssignable);
}

bool ZirovGuiParamController::IsMappable() const
{
    return mDescriptor->HasMappingRole(ParameterDescriptor::kMappable);
}

// The host must be able to automate the parameter, and it may have one mapping at most. This is a
// different question from IsMappable, which looks at the role in the descriptor.
bool ZirovGuiParamController::CanBeMacroTarget() const
{
    return (mDescriptor->mHostFlags & ParameterDescriptor::kCanAutomate) != 0 && mDescriptor->mNbMappings <= 1;
}

// False only when all three conditions meet. A parameter flagged kDoesNotSetModified that is also
// saved in the state still returns true.
bool ZirovGuiParamController::SetsPresetModified() const
{
    return !(mDescriptor->HasFlag(ParameterDescriptor::kDoesNotSetModified) &&
             !mDescriptor->HasFlag(ParameterDescriptor::kSavedInState) &&
             !mDescriptor->HasFlag(ParameterDescriptor::kSavedInPreset));
}

bool ZirovGuiParamController::IsBypass() const
{
    return (mDescriptor->mHostFlags & ParameterDescriptor::kIsBypass) != 0;
}

// The type of the default value decides, so the answer does not depend on the current value or on
// a manager.
bool ZirovGuiParamController::IsDataParam() const
{
    return !mDescriptor->mDefaultValue.IsFloat();
}

// 4 bytes for a float parameter, otherwise the size of the default data; the current data may have
// another length.
uint32_t ZirovGuiParamController::GetDataSize() const
{
    return mDescriptor->mDefaultValue.IsFloat() ? static_cast<uint32_t>(sizeof(float))
                                                : static_cast<uint32_t>(mDescriptor->mDefaultValue.GetSize());
}

bool ZirovGuiParamController::IsStorable() const
{
    // A parameter that marks nothing modified and is saved neither in the state nor in presets
    // is a view setting of the editor.
    using D = ParameterDescriptor;
    // The same three flags as in SetsPresetModified, so both methods give the same answer for a
    // parameter.
    return !(mDescriptor->HasFlag(D::kDoesNotSetModified) && !mDescriptor->HasFlag(D::kSavedInState) &&
             !mDescriptor->HasFlag(D::kSavedInPreset));
}

bool ZirovGuiParamController::IsExcluded() const
{
    return mDescriptor->HasFlag(ParameterDescriptor::kResetOnLoad);
}

bool ZirovGuiParamController::IsAudioSamplePath() const
{
    return mDescriptor->HasFlag(ParameterDescriptor::kIsAudioSamplePath);
}

bool ZirovGuiParamController::IsAudioSampleObject() const
{
    return mDescriptor->HasFlag(ParameterDescriptor::kIsAudioSampleObject);
}

// ---- value text ----

std::string ZirovGuiParamController::FormatTimeText(const std::string& numberText, const std::string& unit)
{
    // "s-ms" means the number is in seconds, anything else that it is in milliseconds. In both
    // cases the text switches units at one second.
    const bool secondsFirst = unit.rfind("s-ms", 0) == 0;
    int secondsPrecision = 3;
    int millisecondsPrecision = 0;
    // Digits sit at fixed places: in "s-ms-prec-2-1" position 10 holds the decimals for seconds
    // and position 12 those for milliseconds. Without the second digit, milliseconds are shown
    // whole.
    if (unit.size() >= 11 && unit.compare(5, 5, "prec-") == 0)
    {
        secondsPrecision = std::stoi(unit.substr(10, 1));
        millisecondsPrecision = unit.size() >= 13 && unit[11] == '-' ? std::stoi(unit.substr(12, 1)) : 0;
    }
    // Reads the number at the start of the text. When there is none, or it is out of range, stof
    // throws a kind of std::logic_error, which FormatValue catches.
    const double x = std::stof(numberText);
    // With the default precisions, "1.5" in seconds gives "1.500 s" and "0.25" gives "250 ms"; in
    // milliseconds "1500" gives "1.500 s".
    if (secondsFirst)
        return x >= 1.0 ? Fixed(x, secondsPrecision) + " s" : Fixed(x * 1000.0, millisecondsPrecision) + " ms";
    return x >= 1000.0 ? Fixed(x * 0.001, secondsPrecision) + " s" : Fixed(x, millisecondsPrecision) + " ms";
}

// Tries the sources from the most specific to the most general: list item, named value, level in
// dB, then the number supplied by the view, with time units split into s and ms. The first that
// applies ends the search. Without a view the last sources are not available and the text stays
// empty.
void ZirovGuiParamController::FormatValue(std::string& text) const
{
    text.clear();
    // GetUnit returns a temporary; binding it to a const reference keeps it alive to the end of
    // the function.
    const std::string& unit = GetUnit();
    const std::string shown = VstParam::HostUnit(unit);
    try
    {
        const int n = GetNbDiscreteValues();
        if (n > 0)
        {
            // GetDiscreteIndex keeps the index within 0 to n - 1, so a value outside the range
            // still finds an item.
            text = mDescriptor->GetItemList().GetItemText(static_cast<std::size_t>(GetDiscreteIndex()));
            if (!shown.empty())
                text += " " + shown;
            return;
        }
        if (text = GetValueName(); !text.empty())
            return;
        // A level's plain value is its gain: only its level reads in dB.
        if (shown == "dB")
        {
            text = HostValueText(mDescriptor->mMapping.ToPlain(GetNormalizedValue()), shown);
            return;
        }
        if (mViewOwner == nullptr)
            return;
        const std::string number = mViewOwner->GetParamNormalizedText(GetParamId());
        if (unit.rfind("s-ms", 0) == 0 || unit.rfind("ms-s", 0) == 0)
        {
            try
            {
                text = FormatTimeText(number, unit);
            }
            catch (const std::logic_error&)
            {
                // A number or unit that does not read: the plain value text.
                text = number;
            }
            return;
        }
        text = shown.empty() ? number : number + " " + shown;
    }
    catch (const std::exception& e)
    {
        // Painting asks for this text: nothing may escape into it.
        VELMORA_LOG("gui", CLog::kError, "FormatValue failed for param ", mParamId, ": ", e.what());
        // The text may be half built when the exception arrives, so it is emptied: the caller gets
        // a complete text or none.
        text.clear();
    }
}

// ---- edits ----

bool ZirovGuiParamController::BeginEdit()
{
    if (mParamManager == nullptr)
        return true;
    // The manager hears of the gesture first, the editor side second; EndEdit keeps the same
    // order. Each begin needs its end, as the two calls enclose the edits of one gesture.
    mParamManager->BeginEdit(mSourceId, mParamId);
    mParamManager->EditorBeginEdit(mParamId, mOwner);
    return true;
}

bool ZirovGuiParamController::EndEdit()
{
    if (mParamManager == nullptr)
        return true;
    mParamManager->EndEdit(mSourceId, mParamId);
    mParamManager->EditorEndEdit(mParamId, mOwner);
    return true;
}

// Each step of a drag goes to the manager, but only the last one (endOfGesture) tells the editor
// side and has the view read the value back. The value is passed on as given, without clamping it
// here.
bool ZirovGuiParamController::SetNormalizedValue(float value, bool endOfGesture)
{
    if (mParamManager == nullptr)
        return false;
    CLog::GetInstance()->Log("gui", CLog::kInfo, "Gui change to ", value, " - update value for parameter ", GetName(),
                             " id:", mParamId);
    const bool done = mParamManager->performEdit(mSourceId, mParamId, ParamValue::FromFloat(value));
    if (endOfGesture)
    {
        mParamManager->EditorPerformEdit(mParamId, mOwner);
        // Reads back what the model now holds, which may differ from what the widget sent.
        if (mViewOwner != nullptr)
            mViewOwner->UpdateViewFromModel(GetParamId());
    }
    return done;
}

// The counterpart of SetNormalizedValue for data parameters, with the same steps at the end of the
// gesture.
bool ZirovGuiParamController::SetValueData(const DataBlock& value, bool endOfGesture)
{
    if (mParamManager == nullptr)
        return false;
    ParamValue data;
    data.SetData(value.mData, value.mSize);
    const bool done = mParamManager->performEdit(mSourceId, mParamId, data);
    if (endOfGesture)
    {
        mParamManager->EditorPerformEdit(mParamId, mOwner);
        if (mViewOwner != nullptr)
            mViewOwner->UpdateViewFromModel(GetParamId());
    }
    return done;
}

// ---- assignment modes ----

int32_t ZirovGuiParamController::ReservedInternalId(uint32_t index) const
{
    return mParamManager != nullptr ? mParamManager->GetReservedTableId(ReservedIdTables::kReservedInternal, index, 0)
                                    : -1;
}

int32_t ZirovGuiParamController::ReservedGeneralId(uint32_t index) const
{
    return mParamManager != nullptr ? mParamManager->GetReservedTableId(ReservedIdTables::kReserved, index, 0) : -1;
}

// A missing parameter and one that holds data both read as 0, so an assignment mode that does not
// exist counts as switched off.
float ZirovGuiParamController::ValueOf(int32_t id) const
{
    if (id == -1 || mParamManager == nullptr)
        return 0.0f;
    const ParamInterface* param = mParamManager->GetParamInterface(static_cast<uint32_t>(id));
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    return value != nullptr && value->IsFloat() ? value->GetFloat() : 0.0f;
}

// Records which parameter was clicked and tells whether the click served an assignment instead of
// an ordinary edit.
bool ZirovGuiParamController::Select(bool remove, bool toggleLearnMode)
{
    if (mParamManager == nullptr)
        return false;
    const int32_t mapMode = ReservedGeneralId(General::kMapAssignModeOn);
    const bool macroAssigning = mapMode != -1 && ValueOf(mapMode) > 0.0f;
    IParameterController* linked = mViewOwner != nullptr ? mViewOwner->GetMacroController() : nullptr;
    // While macros are being assigned, a widget already linked to one is left out, and the
    // selection stays as it was.
    if (macroAssigning && linked != nullptr)
        return false;
    // A linked widget stands for its macro: with own id 20 and a linked controller of id 5,
    // parameter 5 becomes the selected one.
    const uint32_t selected = linked != nullptr ? static_cast<uint32_t>(linked->GetParamId()) : mParamId;
    mParamManager->SetLastSelectedParameterId(selected, remove, toggleLearnMode);
    // MIDI assignment takes precedence over macros. The parameter that switches this mode answers
    // false, so its own widget keeps working and the mode can be left.
    if (mParamManager->IsMidiAssignModeOn())
        return static_cast<int32_t>(mParamId) != ReservedInternalId(Internal::kMIDIAssign);
    return macroAssigning && CanBeMacroTarget();
}

bool ZirovGuiParamController::IsSelectedForMidiAssignment() const
{
    return mParamManager != nullptr && mParamManager->IsMidiAssignModeOn() &&
           mParamManager->MIDICCAssignmentParamChanged() == static_cast<int32_t>(mParamId);
}

void ZirovGuiParamController::ClearMidiAssignmentSelection()
{
    if (mParamManager != nullptr)
        mParamManager->ClearMidiAssignmentSelection();
}

bool ZirovGuiParamController::AnySlotFlagSet() const
{
    return mParamManager != nullptr && mParamManager->IsAnySlotFlagged();
}

// Points the controller at another parameter without building a new one. Only the registration for
// the own parameter moves; those for the reserved parameters stay.
bool ZirovGuiParamController::Rebind(uint32_t newParamId, const ParameterDescriptor* descriptor)
{
    mInterfaceParamId = newParamId;
    // Replaced even when the id stays the same, so a changed description takes effect before the
    // early return.
    mDescriptor = descriptor != nullptr ? descriptor : &EmptyDescriptor();
    if (newParamId == mParamId)
        return true;
    bool moved = true;
    // Needs the old id to find the registration, so mParamId changes only afterwards.
    if (mParamManager != nullptr && mRegistered)
        moved = mParamManager->ReplaceParamListener(this, mParamId, newParamId);
    mParamId = newParamId;
    return moved;
}

// ---- listener side ----

void ZirovGuiParamController::Repaint() const
{
    if (mHighlight != nullptr && mHighlight->GetParent() != nullptr)
        mHighlight->GetParent()->repaint();
}

// The highlight takes its three modes together, so all are read, one is changed and all are
// written back. which runs from 1 to 3 and mHighlight must not be null, as
// ParamChangedNotification ensures.
void ZirovGuiParamController::SetMode(int which, bool on)
{
    bool modes[3] = {mHighlight->GetMode1(), mHighlight->GetMode2(), mHighlight->GetMode3()};
    // No change means no repaint, which matters because one mode change reaches all the listening
    // widgets at once.
    if (modes[which - 1] == on)
        return;
    modes[which - 1] = on;
    mHighlight->SetDisplayModes(modes[0], modes[1], modes[2]);
    Repaint();
}

// Works like SetMode, on the two selections and the outline.
void ZirovGuiParamController::SetSelection(int which, bool on)
{
    bool flags[3] = {mHighlight->GetFirstSelection(), mHighlight->GetSecondSelection(), mHighlight->GetOutline()};
    if (flags[which - 1] == on)
        return;
    flags[which - 1] = on;
    mHighlight->SetSelectionFlags(flags[0], flags[1], flags[2]);
    Repaint();
}

// The id tells which reserved parameter changed, and one branch answers for each. A change to an
// ordinary parameter matches none and leaves the highlight alone.
void ZirovGuiParamController::UpdateHighlight(uint32_t id, const ParamValue& value)
{
    const bool showsMidi = mHighlight->IsAssignable();
    const bool showsMappable = mHighlight->GetSecondQuery();
    const bool showsMacroTarget = mHighlight->GetThirdQuery();
    int32_t family = -1;
    // True only with a macro manager present; the last branch relies on this when it uses mMacros
    // without a test of its own.
    const bool inFamily = IsMappable() && mMacros != nullptr && mMacros->FindMappingFamily(static_cast<int32_t>(mParamId), family);
    const float number = value.IsFloat() ? value.GetFloat() : 0.0f;
    const int32_t self = static_cast<int32_t>(mParamId);

    if (static_cast<int32_t>(id) == ReservedInternalId(Internal::kMIDIAssign))
    {
        if (showsMidi)
            SetMode(kMidiLearnOn, number > 0.0f);
    }
    else if (static_cast<int32_t>(id) == ReservedInternalId(Internal::kCurrentParamIdSelectedForMidiCCAssignment))
    {
        const int64_t selected = IdFromFloat(number);
        const int32_t mapMode = ReservedGeneralId(General::kMapAssignModeOn);
        bool on = false;
        if (mapMode != -1 && ValueOf(mapMode) > 0.0f)
        {
            // With macro assignment on, the outline goes by family and not by id: selecting 12
            // lights the members of family 12. A parameter already mapped to something that cannot
            // be mapped is left out, unless it is the very macro being edited.
            const int64_t editedMacro = MappingParamIdFloat::Decode(ValueOf(ReservedGeneralId(General::kCurrentMapAssignTargetParamId)));
            const bool blocked = mMacros != nullptr && mMacros->IsMappedToNonMappable(self) && editedMacro != self;
            on = inFamily && selected == family && !blocked;
        }
        else
            on = selected == static_cast<int64_t>(mParamId);
        if (showsMidi || showsMappable)
            SetSelection(kSelectedForMidi, on);
    }
    else if (static_cast<int32_t>(id) == ReservedInternalId(Internal::kParamIdMidiAssignmentChanged))
    {
        // The size must match exactly before any word is read; a float or a record of another
        // length is logged and dropped.
        if (value.IsFloat() || value.GetSize() != kMidiAssignmentRecordSize)
        {
            VELMORA_LOG("gui", CLog::kError, "ParamIdMidiAssignmentChanged data value size is wrong for param :", id,
                        ", is ", value.IsFloat() ? 0 : value.GetSize(), " should be :", kMidiAssignmentRecordSize);
            return;
        }
        const int32_t changed = ReadWord(value, 0);
        const IParameterController* linked = mViewOwner != nullptr ? mViewOwner->GetMacroController() : nullptr;
        // A changed id of -1 speaks to all widgets. Otherwise the record counts when it names this
        // parameter, the linked controller's or the family this one belongs to.
        if (changed == -1 || changed == self || (linked != nullptr && changed == linked->GetParamId()) ||
            (inFamily && changed == family))
        {
            if (showsMidi)
            {
                mHighlight->SetAssignment(ReadWord(value, 1), ReadWord(value, 2));
                Repaint();
            }
            if (mViewOwner != nullptr)
                mViewOwner->AnimateToValue(self, -1.0f);
        }
    }
    else if (static_cast<int32_t>(id) == ReservedGeneralId(General::kMacroAssignedParamIdChanged))
    {
        if (value.IsFloat() || value.GetSize() != kMacroAssignedRecordSize)
        {
            VELMORA_LOG("gui", CLog::kError, "MacroAssignedParamIdChanged data value size is wrong for param :", id,
                        ", is ", value.IsFloat() ? 0 : value.GetSize(), " should be :", kMacroAssignedRecordSize);
            return;
        }
        const int32_t changed = ReadWord(value, 0);
        // Records about other parameters are ignored; -1 goes on and clears the mark, since it
        // cannot equal the own id in the next test.
        if (changed != self && changed != -1)
            return;
        if (showsMacroTarget)
            SetSelection(kHasMacro, changed == self && ReadWord(value, 1) != 0);
    }
    else if (static_cast<int32_t>(id) == ReservedGeneralId(General::kCurrentMapAssignTargetParamId))
    {
        // Set when the decoded id is the own one and cleared for any other, so choosing a new
        // target also takes the mark off the previous one.
        if (showsMacroTarget)
            SetSelection(kCurrentTarget, MappingParamIdFloat::Decode(number) == self);
    }
    else if (static_cast<int32_t>(id) == ReservedGeneralId(General::kMapAssignModeOn))
    {
        // Members of a family mapped to a list parameter stay unmarked while the mode is on.
        // Switching the mode off clears the mark for all, because both conditions are needed.
        if (showsMappable || showsMacroTarget)
            SetMode(kMacroAllows, number > 0.0f && !(inFamily && mMacros->IsMappedToListParam(self)));
        if (showsMacroTarget)
            SetMode(kMacroModeOn, number > 0.0f);
    }
}

// Entry point for the own parameter as well as the reserved ones. The highlight is brought up to
// date first, and the base class gets the change in any case except a null value.
void ZirovGuiParamController::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (value == nullptr)
        return;
    // A change that is only shown leaves the assignment marks alone.
    if (mHighlight != nullptr && source != ChangeSource::kShowOnly)
        UpdateHighlight(id, *value);

    // A linked controller's value from RPN/NRPN is mirrored onto the widget's flagged bindings.
    if (source == ChangeSource::kMidi && mViewOwner != nullptr && mParamManager != nullptr)
    {
        const IParameterController* linked = mViewOwner->GetMacroController();
        if (linked != nullptr && static_cast<uint32_t>(linked->GetParamId()) == id)
        {
            for (const auto& binding : mViewOwner->GetBindings())
            {
                // Only bindings flagged mNotify follow. The edits carry kSystem and not kMidi, the
                // source tested above, so they are not taken for another incoming MIDI value. Each
                // gets its own copy of the value.
                if (binding.mNotify)
                    mParamManager->performEdit(ChangeSource::kSystem, static_cast<uint32_t>(binding.mParamId),
                                               ParamValue(*value));
            }
        }
    }
    GuiParamController::ParamChangedNotification(id, value, source);
}

// The view first reads the model again and only then passes the number on, so whoever is notified
// finds it already up to date. Data values refresh the view but carry no number to report.
void ZirovGuiParamController::OnParamValueChanged(const ParamValue* value)
{
    if (mViewOwner == nullptr)
        return;
    mViewOwner->UpdateViewFromModel(GetParamId());
    if (value != nullptr && value->IsFloat())
        mViewOwner->NotifyParamValue(GetParamId(), value->GetFloat());
}

// Moves the widget to a value without reading the model, for values that are shown but not set.
// Data cannot be animated and is ignored.
void ZirovGuiParamController::OnParamValueShown(const ParamValue* value)
{
    if (mViewOwner != nullptr && value != nullptr && value->IsFloat())
        mViewOwner->AnimateToValue(GetParamId(), value->GetFloat());
}
}
