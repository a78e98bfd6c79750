// The host's state chunk: the current preset record as a text archive, written by getState and
// read back by setState, then applied on the message thread.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

#include "basictools/CLog.h"
#include "basictools/Resources.h"
#include "basictools/pathutils.h"
#include "pluginterfaces/base/ibstream.h"
#include "wrapperlib/src/Controller/HostDetection.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Preset/PresetManager.h"
#include "wrapperlib/src/VST3/PostMessageToMessageQueue.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsManager.h"
#include "wrapperlib/src/VelmoraProcessor/PlugInsMixer.h"
#include "wrapperlib/src/VelmoraProcessor/ProcessDataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Velmora::WrapperLib
{
using namespace Steinberg;
using VeziVarozedOra::PresetData;

namespace
{
const char* const kChannel = "state";
// How many editor pages the state's page number counts: states written before this key had five,
// and their page number keeps its page when later pages are added.
const char* const kPageCountKey = "__STATE__RESERVED__EDITOR_PAGES";
const char* const kPageParameter = "StartPage";
// Stands in for the page count when a state lacks kPageCountKey; KeepEditorPage then reads the
// saved position as one of five pages. Changing the number would move the page restored from such
// states.
constexpr int kPagesWithoutCount = 5;

void Trace(const char* what, int line, const char* function)
{
    CLog::GetInstance()->Log(kChannel, CLog::kInfo, what, CLog::SourcePosition(__FILE__, line, function));
}

// A copy of a chunk for diagnosis, only while "state" logs at debug level.
void KeepDebugCopy(const std::string& name, const std::string& bytes)
{
    // Returns before any disk access at other log levels, but the caller has already built the
    // bytes by then. That is why getState and setState test the level themselves before calling
    // ArchiveText.
    if (!CLog::GetInstance()->IsEnabled(kChannel, CLog::kDebug))
        return;
    // The instrument's data folder: the installed bundle may be read-only.
    const std::string data = Resources::GetInstance()->GetUserDataFolder();
    if (data.empty())
        return;
    // With an error code the call doesn't throw. A folder that could not be made shows up below as
    // a file that fails to open, which is logged, so a failed diagnosis copy doesn't fail the
    // host's call.
    std::error_code error;
    std::filesystem::create_directories(data + "/tmp", error);
    std::ofstream file(data + "/tmp/" + name, std::ios::binary);
    if (!file)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Error when writing file to stream: ", name);
        return;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The host's bytes as they came, from the stream's position to its end; the position is kept.
void KeepDebugCopyOfStream(const std::string& name, IBStream& stream)
{
    // Tested before the stream is touched, so that in normal running the host's stream is neither
    // sought nor read an extra time.
    if (!CLog::GetInstance()->IsEnabled(kChannel, CLog::kDebug))
        return;
    int64 start = 0;
    int64 end = 0;
    if (stream.tell(&start) != kResultOk || stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
        return;
    std::string bytes;
    // A stream claiming more than one read can hold is not copied.
    if (end > start && end - start <= std::numeric_limits<int32>::max())
    {
        stream.seek(start, IBStream::kIBSeekSet, nullptr);
        bytes.resize(static_cast<std::size_t>(end - start));
        int32 read = 0;
        if (stream.read(bytes.data(), static_cast<int32>(bytes.size()), &read) != kResultOk)
            read = 0;
        // Cuts the buffer to what was really read. The clamp keeps a negative or oversized count
        // reported by the host from resizing beyond the bytes asked for: 100 asked and 40 reported
        // keeps 40, while a failed read keeps none.
        bytes.resize(static_cast<std::size_t>(std::clamp<int32>(read, 0, static_cast<int32>(bytes.size()))));
    }
    // setState hands the same stream to readState afterwards, which starts at the current
    // position. Without this seek it would find nothing left and take the state for an empty one.
    stream.seek(start, IBStream::kIBSeekSet, nullptr);
    if (end == 0)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Error when writing file to stream");
        return;
    }
    KeepDebugCopy(name, bytes);
}

std::string ArchiveText(PresetData& record)
{
    std::ostringstream out;
    PresetData::WriteToStream(out, record);
    return out.str();
}

// The bytes from the stream's position to its end. A stream that knows its end is read in one
// call and must give every byte; one that cannot seek is read until it gives nothing more.
std::string ReadChunkBytes(IBStream& stream)
{
    // Finding the length moves the stream to its end, so the third call returns it to where it
    // stood. If one of the three calls fails, the length is not relied on and the loop further
    // down reads in pieces instead.
    int64 start = 0;
    int64 end = 0;
    if (stream.tell(&start) == kResultOk && stream.seek(0, IBStream::kIBSeekEnd, &end) == kResultOk &&
        stream.seek(start, IBStream::kIBSeekSet, nullptr) == kResultOk)
    {
        const int64 length = end - start;
        // An empty string means "no state" and is no error: ReadStateFromStream turns it into
        // false and readState into kInvalidArgument. Oversized or short chunks throw instead,
        // which readState reports as kResultFalse.
        if (length <= 0)
            return {};
        // Checked before the allocation and before the cast to int32 below, so a stream that
        // claims an absurd length costs no memory.
        if (length > BaseController::kMaxStateSize)
            throw std::runtime_error("state chunk of " + std::to_string(length) + " bytes is larger than " +
                                     std::to_string(BaseController::kMaxStateSize));
        std::string bytes(static_cast<std::size_t>(length), '\0');
        int32 got = 0;
        // A short read counts as a failure even when the call itself succeeds. Half an archive is
        // not passed on to the parser.
        if (stream.read(bytes.data(), static_cast<int32>(length), &got) != kResultOk || got != length)
        {
            CLog::GetInstance()->Log("preset", CLog::kError, "error while reading in IBstream");
            throw std::runtime_error("state chunk short: " + std::to_string(got) + " of " + std::to_string(length) +
                                     " bytes read");
        }
        return bytes;
    }
    std::string bytes;
    char buffer[65536];
    for (;;)
    {
        int32 got = 0;
        if (stream.read(buffer, sizeof buffer, &got) != kResultOk || got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Here the length isn't known beforehand, so the limit is tested after each piece. The
        // string can exceed it by at most one buffer of 65536 bytes before the read is given up.
        if (static_cast<int64>(bytes.size()) > BaseController::kMaxStateSize)
            throw std::runtime_error("state chunk larger than " + std::to_string(BaseController::kMaxStateSize));
    }
    return bytes;
}
}

// Writes the archive in a single call and succeeds if the host took every byte. The size is
// checked first, against the same limit that ReadChunkBytes applies, so that a state too large to
// be read back is not written in the first place.
bool BaseController::WriteStateToStream(IBStream& stream, PresetData& record)
{
    const std::string text = ArchiveText(record);
    if (text.size() > static_cast<std::size_t>(kMaxStateSize))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "state of ", text.size(), " bytes is too large to write");
        return false;
    }
    int32 written = 0;
    const tresult result = stream.write(const_cast<char*>(text.data()), static_cast<int32>(text.size()), &written);
    if (result != kResultOk || written != static_cast<int32>(text.size()))
    {
        CLog::GetInstance()->Log("preset", CLog::kError, "error while writing in IBstream");
        return false;
    }
    return true;
}

// Returns false for an empty stream and leaves the record untouched then. Other failures arrive as
// exceptions from ReadChunkBytes or the parser, so a caller needs a try block, as readState has.
bool BaseController::ReadStateFromStream(PresetData& record, IBStream& stream)
{
    const std::string bytes = ReadChunkBytes(stream);
    if (bytes.empty())
        return false;
    std::istringstream in(bytes);
    PresetData::LoadFromStream(record, in);
    return true;
}

// Builds a snapshot of the current preset, adds the keys that setStateFromPresetData and
// KeepEditorPage look for on the way back, and writes it. Exceptions are turned into kResultFalse
// here because they must not cross into the host.
tresult PLUGIN_API BaseController::getState(IBStream* state)
{
    try
    {
        Trace("In : ", __LINE__, "Velmora::WrapperLib::BaseController::getState");
        if (state == nullptr)
            return kResultFalse;
        // Held until the function returns, so that the preset is read and the snapshot finished
        // under one and the same access to the message thread's data.
        VeziVarozedOra::MessageThread::ScopedAccess access;
        PresetData snapshot;
        if (mPresetManager)
        {
            PresetParamWrapper& wrapper = mPresetManager->GetParamWrapper();
            // The selection steers what BuildPresetData gathers, so it has to come first, and it
            // is taken back right afterwards so that it doesn't linger for later users of the
            // wrapper.
            wrapper.SelectForHostState();
            snapshot = wrapper.BuildPresetData(mPresetManager->GetCurrentPreset(), 0);
            wrapper.SelectNone();
        }
        // If either the name or the pack is missing, both are replaced. A preset with a name but
        // no pack is therefore stored as "STATE" in pack "STATE". Without a preset manager the
        // snapshot is empty and gets the same names.
        if (snapshot.mId.mName.empty() || snapshot.mId.mPack.empty())
            snapshot.mId.mName = snapshot.mId.mPack = "STATE";
        const bool modified = mPresetManager && mPresetManager->IsCurrentPresetModified();
        snapshot.mStringValues[kStateModifiedKey].assign(1, modified ? '1' : '0');
        // A count of 0 means that the page list could not be found. The key is left out then, and
        // KeepEditorPage would read the state as one of five pages.
        if (const int pages = EditorPageCount(); pages > 0)
            snapshot.mStringValues[kPageCountKey] = std::to_string(pages);
        if (!WriteStateToStream(*state, snapshot))
            return kResultFalse;
        OnStateWritten(snapshot);
        if (CLog::GetInstance()->IsEnabled(kChannel, CLog::kDebug))
            KeepDebugCopy("debug_getStateController.bin", ArchiveText(snapshot));
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__, e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__);
    }
    return kResultFalse;
}

// Reads the chunk into mStateRecord and posts a message to have it applied later. kResultOk
// therefore tells the host that the chunk was read, or deliberately passed over, not that the
// preset has been loaded.
tresult PLUGIN_API BaseController::setState(IBStream* state)
{
    try
    {
        Trace("In : ", __LINE__, "Velmora::WrapperLib::BaseController::setState");
        if (state == nullptr)
        {
            CLog::GetInstance()->LogWithSource(kChannel, CLog::kNotice, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                                               "Empty state");
            return kResultOk;
        }
        VeziVarozedOra::MessageThread::ScopedAccess access;
        // Counts calls with a stream, including those dropped just below; a null stream has
        // returned before this. The number serves both the names of the diagnosis copies and the
        // pairing, so an extra increment elsewhere would make the AAX branch drop the wrong half.
        const int32_t n = ++mSetStateCount;
        // Every call is copied, also the half of a pair that the wrapper's doubling makes us drop.
        KeepDebugCopyOfStream("debug_setStateControllerIBStream" + std::to_string(n) + ".bin", *state);
        // The wrapper sends every state twice: the second of each pair is the one to use.
        if (IsHostedThroughAax() && n % 2 == 1)
        {
            CLog::GetInstance()->Log(kChannel, CLog::kNotice,
                                     "[PROTOOLS] Do not process this state (aax send states in double)");
            return kResultOk;
        }
        // Read into a local record first: a chunk that is refused leaves the previously loaded
        // mStateRecord as it was.
        PresetData read;
        const tresult result = readState(state, read);
        // This is readState's answer to an empty stream. The host gets success, the current preset
        // stays, and no apply message is posted.
        if (result == kInvalidArgument)
            return kResultOk;
        if (result != kResultOk)
            return result;
        mStateRecord = std::move(read);
        mStateLoaded = true;
        if (mPresetManager)
            mPresetManager->AddUsageKey("State", "SetState", 1);
        if (CLog::GetInstance()->IsEnabled(kChannel, CLog::kDebug))
            KeepDebugCopy("debug_setStateController" + std::to_string(n) + ".bin", ArchiveText(mStateRecord));
        // The flag is set by readState, so it tells that setComponentState has stored a record.
        // Its values override equal names in the controller's state. The record is emptied
        // afterwards, or its values would also leak into the next state loaded.
        if (mComponentStateRecord.mId.mFromHostState)
        {
            for (const auto& [name, value] : mComponentStateRecord.mValues)
                mStateRecord.mValues[name] = value;
            mComponentStateRecord = PresetData();
        }
        PostControllerMessage(PostMessageToMessageQueue::kApplyLoadedState, 2, ParamValue::FromFloat(0.0f));
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__, e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__);
    }
    return kResultFalse;
}

// Shared by setState and setComponentState. It answers kInvalidArgument for a null or empty stream
// and kResultFalse for a chunk that could not be read, and it assigns the record as its last step,
// so both failures leave the caller's record alone. It catches exceptions itself because
// setComponentState has no try block.
tresult BaseController::readState(IBStream* state, PresetData& record)
{
    try
    {
        Trace("In : ", __LINE__, "Velmora::WrapperLib::BaseController::readState");
        if (state == nullptr)
        {
            CLog::GetInstance()->LogWithSource(kChannel, CLog::kNotice, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                                               "Empty component state");
            return kInvalidArgument;
        }
        PresetData read;
        if (!ReadStateFromStream(read, *state))
        {
            CLog::GetInstance()->LogWithSource(kChannel, CLog::kNotice, __FILE__, __LINE__, __PRETTY_FUNCTION__,
                                               "Size null");
            return kInvalidArgument;
        }
        read.mId.mFromHostState = true;
        // The new record replaces the old one as a whole, so the host state text held in
        // mStateRecord is carried over by hand. With mStateRecord itself as the target the text is
        // not carried over.
        if (&record != &mStateRecord)
            read.mId.mHostStateText = mStateRecord.mId.mHostStateText;
        read.mId.mConvertedToMulti = false;
        read.mId.mConvertedWithParts = false;
        read.NormalizeAfterLoad();
        record = std::move(read);
        return kResultOk;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__,
                                              std::string("state chunk refused: ") + e.what());
    }
    catch (...)
    {
        CLog::GetInstance()->LogAssertFailure(kChannel, "false", __FILE__, __LINE__, "state chunk refused");
    }
    return kResultFalse;
}

// Stores the component's record for the setState call that follows, which merges it. For other
// hosts the stream is left unread and success is reported.
tresult PLUGIN_API BaseController::setComponentState(IBStream* state)
{
    if (IsHostedByAuWrapper() && HostDetection::DetectHostKind() == 15)
        return readState(state, mComponentStateRecord);
    return kResultOk;
}

// Applies the record that setState left in mStateRecord. A failure is logged and returned as
// false; the host has had its answer from setState by then.
bool BaseController::ApplyLoadedState()
{
    try
    {
        const bool result = setStateFromPresetData(mStateRecord, true);
        if (!IsStandaloneHost())
            ResetMidiControllerForState();
        return result;
    }
    catch (const std::exception& e)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "applying the host state failed: ", e.what());
    }
    return false;
}

void BaseController::ResetMidiControllerForState()
{
    std::string name;
    const int32_t nameId = mReservedIds.GetInternal(ReservedIdTables::Internal::kMidiControllerName);
    if (ParamInterface* param = nameId == -1 ? nullptr : GetParamInterface(static_cast<uint32_t>(nameId)))
    {
        const ParamValue* value = param->GetValue();
        if (value != nullptr && !value->IsFloat() && value->GetData() != nullptr)
        {
            // The stored bytes need not end in a zero, so the search for one stops at the value's
            // size. A plain string assignment could read past the data.
            const auto* bytes = static_cast<const char*>(value->GetData());
            name.assign(bytes, strnlen(bytes, static_cast<std::size_t>(value->GetSize())));
        }
    }
    // The state was restored without telling its listeners: the hardware controller it was made
    // with is selected here. The standalone application keeps the one it has opened.
    if (mOutputMidiManager && !name.empty() && name != mOutputMidiManager->GetCurrentName())
        mOutputMidiManager->SelectControllerByName(name);
    CLog::GetInstance()->Log(kChannel, CLog::kNotice, "Reset the midi controller config to ", name,
                             " for state except for standalone");
    const int32_t listId = mReservedIds.GetInternal(ReservedIdTables::Internal::kMIDIController);
    if (name.empty() || listId == -1 || FindParameter(static_cast<uint32_t>(listId)) == nullptr)
        return;
    const ParameterDescriptor& descriptor = mDescriptors.GetDescriptor(static_cast<uint32_t>(listId));
    const std::size_t count = descriptor.GetItemCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (descriptor.GetItemList().GetItemText(i) != name)
            continue;
        // List parameters are set by normalized position: item 2 of 5 becomes 2 / 4 = 0.5. A list
        // with one item has no range to divide by and gets 0.
        const float value = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        performEdit(ChangeSource::kSystem, static_cast<uint32_t>(listId), ParamValue::FromFloat(value));
        return;
    }
}

// Makes a number from a saved state fit for its parameter. A host-visible value of 1.3 becomes
// 1.0, whereas an internal bit mask of 12 without an item list stays 12, since clamping would
// destroy it. Values that are not floats pass through unchanged.
ParamValue BaseController::FitHostStateValue(uint32_t paramId, const ParameterDescriptor& descriptor,
                                             const ParamValue& value) const
{
    if (!value.IsFloat())
        return value;
    const float v = value.GetFloat();
    // No number at all: the parameter's default.
    if (!std::isfinite(v))
        return ParamValue::FromFloat(descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.0f);
    // Host-visible values and list items are normalized; other internal values (bit masks, ids)
    // are taken as they stand.
    if (!InternalParamIds::IsInternalParam(paramId) || descriptor.GetItemCount() > 0)
        return ParamValue::FromFloat(std::clamp(v, 0.0f, 1.0f));
    return value;
}

bool BaseController::setStateFromPresetData(PresetData& record, bool setModified)
{
    Trace("In : ", __LINE__, "Velmora::WrapperLib::BaseController::setStateFromPresetData");
    if (!mPresetManager)
        return false;
    // Records of an instrument the loader refuses are not this build's to apply.
    if (mPresetManager->GetPresetLoader().IsKindRefused(record))
    {
        CLog::GetInstance()->Log(kChannel, CLog::kWarning, "State of a refused instrument kind not applied: ",
                                 record.mId.mName);
        return false;
    }
    // Raises mApplyingState for the rest of this function. The destructor lowers it on every way
    // out, exceptions included. BindSlotsToEnginesLocked passes a different argument to the slot
    // binding while the flag is up.
    struct ApplyingState
    {
        int32_t& mFlag;
        explicit ApplyingState(int32_t& flag) : mFlag(flag) { mFlag = 1; }
        ~ApplyingState() { mFlag = 0; }
    } applying(mApplyingState);
    // Must run before Load, which takes its values from this same record.
    KeepEditorPage(record);
    const bool result = mPresetManager->Load(record, 0);
    ShowHardwareDisplayText("Preset:\n" + record.mId.mName);
    const auto modified = record.mStringValues.find(kStateModifiedKey);
    // The mark is restored after Load, so that it lands on the preset just loaded. It needs the
    // caller's consent, a finished initialisation and a stored "1"; a state without the key leaves
    // the mark alone.
    if (setModified && mIsInitialized && modified != record.mStringValues.end() && modified->second == "1")
        mPresetManager->SetCurrentPresetModified(true);
    Trace("Out : ", __LINE__, "Velmora::WrapperLib::BaseController::setStateFromPresetData");
    return result;
}

// Binds one slot, or every slot when the argument is 0. Given 3 it handles slot 3 alone; given 0
// it runs from 0 to kSlotCount - 1, stopping early if the manager has fewer slots. Slots whose
// kind is 0 are skipped. Without a mixer the work goes to BindSlotsToEngines.
bool BaseController::BindSlotsToEnginesLocked(uint32_t slot)
{
    if (!mPlugInsManager || !mProcessDataManager)
        return false;
    if (!mPlugInsMixer)
        return BindSlotsToEngines(slot);
    bool result = true;
    const uint32_t first = slot == 0 ? 0 : slot;
    const uint32_t last = slot == 0 ? kSlotCount - 1 : slot;
    for (uint32_t s = first; s <= last && s < mPlugInsManager->GetSlotCount(); ++s)
    {
        if (mSlots[s].mKind == 0)
            continue;
        mPlugInsMixer->ChangeSlotLocked(s, [&] {
            // The call stands before "&& result" so that short-circuiting cannot skip it: after
            // one slot fails, the following ones are still bound, and the failure is kept in the
            // result.
            result = mPlugInsManager->InitBindingParamIdForSlot(s, mApplyingState != 0 ? 0 : 1) && result;
            mProcessDataManager->SetUpSlot(s);
        });
    }
    return result;
}

VeziVarozedOra::Preset::IPresetManager* BaseController::GetPresetManager()
{
    return mPresetManager.get();
}

// Returns 0 when the page parameter is missing or is no list. Callers take that as "unknown":
// getState writes no count and KeepEditorPage leaves the page alone.
int BaseController::EditorPageCount() const
{
    const int32_t id = GetReservedTableId(ReservedIdTables::kReserved, ReservedIdTables::General::kStartPage, 0);
    // The page is an internal parameter, no host one: its item list counts the pages.
    ParamInterface* pages =
        id == -1 ? nullptr : const_cast<BaseController*>(this)->GetParamInterface(static_cast<uint32_t>(id));
    return pages != nullptr && pages->IsList() ? static_cast<int>(pages->GetItemCount()) : 0;
}

// The page is saved as a normalized position, so the same number means another page once the count
// changes. With 5 pages, 0.5 is index 2; in an editor of 7 pages that index has to become 2 / 6 =
// 0.333.
void BaseController::KeepEditorPage(PresetData& record) const
{
    const auto page = record.mValues.find(kPageParameter);
    if (page == record.mValues.end())
        return;
    int before = kPagesWithoutCount;
    // Text that is no number gives 0, which the check below treats like an unknown count, leaving
    // the page as saved.
    if (const auto count = record.mStringValues.find(kPageCountKey); count != record.mStringValues.end())
        before = std::atoi(count->second.c_str());
    const int now = EditorPageCount();
    // Fewer than two pages would make one of the divisors or factors below zero, and equal counts
    // need no conversion.
    if (before < 2 || now < 2 || before == now)
        return;
    const float index = std::round(std::clamp(page->second, 0.0f, 1.0f) * static_cast<float>(before - 1));
    // A page beyond the current last one falls back to the last: index 6 of 7 pages, opened with
    // 5, gives min(6, 4) / 4 = 1.
    page->second = std::min(index, static_cast<float>(now - 1)) / static_cast<float>(now - 1);
}
}
