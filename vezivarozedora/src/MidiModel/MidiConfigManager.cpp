/*
 * Manages the user and controller configurations and turns incoming controller values into
 * parameter values on two threads. The message thread edits mEditedConfig, a working copy of the
 * current user configuration, and CommitEditedConfig writes it back to the list. Changes reach the
 * audio thread when PublishAssignments builds a new snapshot and swaps the pointer; the audio
 * thread pins that snapshot through a hazard pointer, and the message thread frees old ones. Each
 * thread has its own takeover table, and a reset crosses over as a counter that the owning thread
 * compares with the last value it handled.
 */
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"

#include "basictools/pathutils.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>

#include <utf8.h>

namespace Velmora::VeziVarozedOra
{
namespace
{
using Dims = MidiAssignmentConfig;
namespace Names = MidiConfigXmlNames;

constexpr const char* kLogChannel = "midi";
constexpr const char* kFileErrorChannel = "description";

// The text a caught exception adds to a file error line.
std::string ExceptionSuffix(const std::exception& error)
{
    const std::string text = error.what();
    return text.empty() ? std::string() : " : " + text;
}

std::string ValidUtf8(const std::string& text)
{
    if (utf8::is_valid(text.begin(), text.end()))
        return text;
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    return valid;
}

// Builds a configuration document with fill and saves it over path; any failure, thrown or not,
// keeps the previous file and is logged in the name of operation, the caller.
template <typename Fill>
bool SaveConfigFile(const std::string& path, const char* operation, const Fill& fill)
{
    // Logs under the caller's name, so a failure points at the save or export that hit it and not
    // at this helper.
    const auto log = [operation](const char* channel, int level, const auto&... pieces) {
        CLog::GetInstance()->LogWithSource(channel, level, __FILE__, __LINE__, operation, pieces...);
    };
    try
    {
        auto doc = std::make_unique<xml_tools::Document>();
        xml_tools::Node* root = xml_tools::CreateDocument(doc.get());
        if (!root)
        {
            log(kLogChannel, CLog::kError, " Error on opening XML document.");
            return false;
        }
        // The whole document is built in memory first; an exception from fill leaves before the
        // file at path is touched.
        fill(*doc, root);
        std::string error;
        if (!xml_tools::SaveFileChecked(path, *doc, error))
        {
            log(kLogChannel, CLog::kError, " Failed to save midi config pref on file ", path);
            log(kLogChannel, CLog::kWarning, "MIDI configuration file not replaced: ", error);
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        log(kFileErrorChannel, CLog::kError, "[XML] Error on write midi config file ", path, ExceptionSuffix(error));
        return false;
    }
}

// The root node of a configuration file, or null when the file cannot be read or parsed or has no
// root; doc and buffer hold what the node points into. The callers log the failure, so the log
// names them.
const xml_tools::Node* OpenConfigFile(const std::string& path, xml_tools::Document& doc, std::string& buffer)
{
    const xml_tools::Node* root = nullptr;
    try
    {
        if (xml_tools::LoadFile(path, doc, buffer))
            root = doc.first_node(xml_tools::kRootNodeName);
    }
    catch (const std::exception&)
    {
        root = nullptr;
    }
    return root;
}


float ClampUnit(float value) noexcept
{
    if (!(value > 0.0f))
        return 0.0f; // NaN too
    return value > 1.0f ? 1.0f : value;
}
}

MidiConfigManager::MidiConfigManager()
    : mSnapshot(std::make_unique<const MidiAssignmentSnapshot>())
{
    // Published from construction on, so the audio thread finds an empty snapshot rather than a
    // null pointer before the first configuration is loaded.
    mPublished.store(mSnapshot.get(), std::memory_order_seq_cst);
}

MidiConfigManager::~MidiConfigManager() = default;

// ---- Lists ----

int32_t MidiConfigManager::IndexOfConfigInList(const std::string& name, const ConfigList& list) const
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].GetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool MidiConfigManager::HasConfigInList(const std::string& name, const ConfigList& list) const
{
    return IndexOfConfigInList(name, list) >= 0;
}

bool MidiConfigManager::HasConfig(const std::string& name) const
{
    return HasConfigInList(name, mUserConfigs);
}

bool MidiConfigManager::HasControllerConfig(const std::string& name) const
{
    return HasConfigInList(name, mControllerConfigs);
}

const MidiConfig& MidiConfigManager::FindConfigInList(const std::string& name, const ConfigList& list) const
{
    const int32_t index = IndexOfConfigInList(name, list);
    // The reference points into the list or at the shared empty configuration; storing into or
    // erasing from the list can invalidate it.
    return index < 0 ? mEmptyConfig : list[static_cast<std::size_t>(index)];
}

const MidiConfig& MidiConfigManager::FindConfig(const std::string& name) const
{
    return FindConfigInList(name, mUserConfigs);
}

std::vector<std::string> MidiConfigManager::GetConfigNames() const
{
    std::vector<std::string> names;
    names.reserve(mUserConfigs.size());
    for (const MidiConfig& config : mUserConfigs)
        names.push_back(config.GetName());
    return names;
}

int32_t MidiConfigManager::GetConfigCount() const
{
    return static_cast<int32_t>(mUserConfigs.size());
}

void MidiConfigManager::StoreConfigInList(const std::string& name, MidiConfig& config, ConfigList& list)
{
    config.SetModified(false);
    // Entries are found by their own GetName, so name has to equal config.GetName(); otherwise
    // storing twice under one name appends a second entry instead of replacing the first.
    const int32_t index = IndexOfConfigInList(name, list);
    if (index >= 0)
        list[static_cast<std::size_t>(index)] = config;
    else
        list.push_back(config);
    PublishAssignments();
}

void MidiConfigManager::StoreConfig(const std::string& name, MidiConfig& config, bool toControllerList)
{
    StoreConfigInList(name, config, ListFor(toControllerList));
}

int32_t MidiConfigManager::DeleteConfig(const std::string& name)
{
    const int32_t index = IndexOfConfigInList(name, mUserConfigs);
    if (index < 0)
        return -1;
    mUserConfigs.erase(mUserConfigs.begin() + index);
    // Falling back on the empty configuration also publishes. Deleting another one needs no
    // publish, because snapshots read mEditedConfig and not the user list.
    if (name == mCurrentConfigName)
        SetCurrentConfig(kEmptyConfigName);
    return index;
}

// ---- Current configurations ----

const MidiConfig& MidiConfigManager::GetCurrentOrEditedConfig(bool controller) const
{
    return controller ? FindConfigInList(mCurrentControllerConfigName, mControllerConfigs) : mEditedConfig;
}

const std::string& MidiConfigManager::GetCurrentConfigName() const
{
    return mCurrentConfigName;
}

std::string MidiConfigManager::GetCurrentControllerConfigName() const
{
    return mCurrentControllerConfigName;
}

void MidiConfigManager::SetCurrentConfig(const std::string& name)
{
    // Compared with the old name before that is overwritten, and reset before the publish below,
    // which carries the new reset count to the audio thread.
    if (name != mCurrentConfigName)
        ResetAllTakeoverCells();
    mCurrentConfigName = name;
    const int32_t index = IndexOfConfigInList(name, mUserConfigs);
    if (index >= 0)
    {
        // Uncommitted edits are replaced here, so CommitEditedConfig has to run first if they are
        // to be kept. A name that is not listed becomes current without changing the edited
        // assignments.
        mEditedConfig = mUserConfigs[static_cast<std::size_t>(index)];
        mEditedConfig.SetModified(false);
    }
    PublishAssignments();
}

void MidiConfigManager::SetCurrentControllerConfig(const std::string& name)
{
    if (name != mCurrentControllerConfigName)
        ResetAllTakeoverCells();
    // Unlike in SetCurrentConfig, a name that is not listed is not kept: the current name becomes
    // empty.
    mCurrentControllerConfigName = HasControllerConfig(name) ? name : std::string();
    PublishAssignments();
}

void MidiConfigManager::MarkCurrentConfigModified(bool skip)
{
    if (skip)
        return;
    // The first edit of a reserved configuration turns the copy into a new user configuration,
    // so the reserved one stays as it is. Without any configuration file there is no current
    // name at all: the edits then get a user configuration too, or they would not be saved
    // under a name that is selected again at the next start.
    if (!mEditedConfig.IsModified() && (mCurrentConfigName.empty() || mCurrentConfigName == kDefaultConfigName ||
                                        mCurrentConfigName == kEmptyConfigName))
    {
        // The new name is not in the list yet; CommitEditedConfig finds no entry for it and
        // appends one.
        const std::string name = MakeNewUserConfigName();
        mCurrentConfigName = name;
        mEditedConfig.SetName(name);
    }
    // Set last: the test above relies on the flag still being clear at the first edit.
    mEditedConfig.SetModified(true);
}

std::string MidiConfigManager::MakeNewUserConfigName() const
{
    // Counts from 1 each time, so gaps are filled: with User1 and User3 listed, the result is
    // User2.
    for (uint32_t n = 1; n < std::numeric_limits<uint32_t>::max(); ++n)
    {
        std::string candidate = "User" + std::to_string(n);
        if (!HasConfig(candidate))
            return candidate;
    }
    return std::string();
}

void MidiConfigManager::CommitEditedConfig()
{
    if (!mEditedConfig.IsModified())
        return;
    mEditedConfig.SetModified(false);
    const int32_t index = IndexOfConfigInList(mCurrentConfigName, mUserConfigs);
    if (index >= 0)
    {
        mUserConfigs[static_cast<std::size_t>(index)] = mEditedConfig;
    }
    else
    {
        // A configuration newly named by MarkCurrentConfigModified comes through here on its first
        // commit, so the warning is expected then.
        mUserConfigs.push_back(mEditedConfig);
        VELMORA_LOG(kLogChannel, CLog::kWarning, "Cannot find current midi config in list. A new one will be created.");
    }
}

// ---- Edits ----

void MidiConfigManager::SetAssignmentRelative(bool relative, int32_t controller, int32_t channel,
                                              bool /*fromControllerConfig*/)
{
    mEditedConfig.SetAssignmentRelative(controller, channel, relative);
    MarkCurrentConfigModified(false);
    PublishAssignments();
}

void MidiConfigManager::SetAssignmentRange(float min, float max, int32_t controller, int32_t channel,
                                           bool /*fromControllerConfig*/)
{
    mEditedConfig.SetAssignmentRange(controller, channel, min, max);
    MarkCurrentConfigModified(false);
    PublishAssignments();
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnAssignmentRangeChanged(controller, channel, min, max);
}

bool MidiConfigManager::SetMIDICCAssigned(int32_t paramId, int32_t controller, int32_t channel,
                                          bool /*fromControllerConfig*/, bool /*notifyHost*/)
{
    VELMORA_LOG(kLogChannel, CLog::kInfo, "MidiConfigManager::SetMIDICCAssigned [CC ", controller, ",Ch", channel, "]");
    float max = 1.0f;
    // Controller -1 means unassign: the cell is looked up from the parameter, and the channel
    // passed in is ignored. A parameter that is free or driven by an RPN or NRPN returns false
    // with nothing changed.
    if (controller == -1)
    {
        const ParamAssignmentRef* ref = mEditedConfig.FindParamAssignment(paramId);
        if (!ref || ref->kind != ParamAssignmentRef::kController)
            return false;
        // From here on controller and channel name the freed cell, so the reset and the
        // notification below apply to it. Listeners are then told kNoParam with the range 0..0.
        controller = ref->key % Dims::kNbControllersPerChannel;
        channel = ref->key / Dims::kNbControllersPerChannel;
        mEditedConfig.RemoveControllerAssignment(controller, channel);
        paramId = MidiConfig::kNoParam;
        max = 0.0f;
    }
    else if (!Dims::IsValidCell(controller, channel))
    {
        CLog::GetInstance()->LogAssertFailure("internal", "false", __FILE__, __LINE__);
        return false;
    }
    else
    {
        mEditedConfig.AssignController(controller, channel, paramId);
        mEditedConfig.SetAssignmentRange(controller, channel, 0.0f, 1.0f);
    }
    MarkCurrentConfigModified(false);
    // Before the publish, because the snapshot copies the reset counts; the other way round, the
    // audio thread would keep the old takeover state until some later publish.
    ResetTakeoverCell(controller, channel);
    PublishAssignments();
    NotifyAssignmentChanged(paramId, controller, channel, max);
    return true;
}

bool MidiConfigManager::FindControllerForParam(int32_t paramId, bool fromControllerConfig, int32_t& controller,
                                               int32_t& channel) const
{
    const ParamAssignmentRef* ref = GetCurrentOrEditedConfig(fromControllerConfig).FindParamAssignment(paramId);
    // A parameter driven by an RPN or NRPN counts as not found, since its key would decode to a
    // meaningless controller and channel.
    if (ref && ref->kind == ParamAssignmentRef::kController)
    {
        controller = ref->key % Dims::kNbControllersPerChannel;
        channel = ref->key / Dims::kNbControllersPerChannel;
        return true;
    }
    controller = -1;
    channel = -1;
    return false;
}

// ---- Notifications ----

void MidiConfigManager::NotifyAssignmentChanged(int32_t paramId, int32_t controller, int32_t channel, float max)
{
    // A listener may remove itself while it is told.
    const std::set<IListener*> listeners = mListeners;
    // A listener taken out by another during the loop is still called from the copy, so its object
    // has to live until the loop ends.
    for (IListener* listener : listeners)
        listener->OnAssignmentChanged(paramId, controller, channel, 0.0f, max);
}

void MidiConfigManager::NotifyMidiConfigChanged()
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnMidiConfigChanged();
}

void MidiConfigManager::NotifyParamSelectedForAssignment(int32_t paramId)
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
        listener->OnParamSelectedForAssignment(paramId);
}

// ---- Lookup ----

MidiAssignment MidiConfigManager::LookupAssignment(int32_t controller, int32_t channel, bool useControllerConfig) const
{
    return MidiAssignmentSnapshot::ResolveAssignment(GetCurrentOrEditedConfig(true), mEditedConfig,
                                                     mGlobalTakeoverMode, controller, channel, useControllerConfig);
}

void MidiConfigManager::PublishAssignments()
{
    auto next = std::make_unique<const MidiAssignmentSnapshot>(GetCurrentOrEditedConfig(true), mEditedConfig,
                                                               mGlobalTakeoverMode, mAudioTableResets,
                                                               mAudioCellResets);
    // The new pointer goes out before the old snapshot is retired and the hazard pointer is read.
    // In the other order the audio thread could pin the old snapshot just after the check and read
    // it while it is freed.
    mPublished.store(next.get(), std::memory_order_seq_cst);
    mRetiredSnapshots.push_back(std::move(mSnapshot));
    mSnapshot = std::move(next);
    CollectRetiredSnapshots();
}

void MidiConfigManager::CollectRetiredSnapshots()
{
    // The audio thread announces a snapshot before it checks that it is still the published
    // one, so any snapshot it may still read is the one in the hazard pointer.
    const MidiAssignmentSnapshot* inUse = mAudioHazard.load(std::memory_order_seq_cst);
    // With no snapshot announced, the whole list is freed; otherwise one entry at most stays
    // behind and is tried again at the next publish.
    std::erase_if(mRetiredSnapshots, [inUse](const auto& retired) { return retired.get() != inUse; });
}

// ---- Takeover ----

int32_t MidiConfigManager::GetTakeoverCellIndex(int32_t controller, int32_t channel) const
{
    const int32_t inMidiCC = controller;
    VELMORA_ASSERT_MSG(inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel, "internal", "out of range CC");
    VELMORA_ASSERT_MSG(channel < MidiAssignmentConfig::kNbChannels, "internal", "out of range channel");
    // Controller 7 on channel 2 gives 7 + 2 * 130 = 267. Controller -1 on channel 1 gives 129,
    // which lies in the table but belongs to channel 0.
    const int32_t result = inMidiCC + channel * MidiAssignmentConfig::kNbControllersPerChannel;
    VELMORA_ASSERT_MSG(result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers, "internal",
                       "out of range controller index");
    // A negative number can still give an index inside the table, of another cell.
    VELMORA_ASSERT_MSG(inMidiCC >= 0 && channel >= 0, "internal", "negative CC or channel");
    return Dims::IsValidCell(controller, channel) ? result : -1;
}

void MidiConfigManager::ResetTakeoverCell(int32_t controller, int32_t channel)
{
    const int32_t index = GetTakeoverCellIndex(controller, channel);
    if (index < 0)
        return;
    MessageThreadCell(index).Reset();
    // The audio table belongs to the other thread, so the reset is only counted here and reaches
    // that cell after the next publish. Counts are compared for inequality, so a wrap to 0 still
    // reads as a new reset.
    ++mAudioCellResets[static_cast<std::size_t>(index)];
}

void MidiConfigManager::ResetPickUpState()
{
    ResetAllTakeoverCells();
    PublishAssignments();
}

void MidiConfigManager::ResetAllTakeoverCells()
{
    for (TakeoverCell& cell : mMessageTable)
        cell.Reset();
    ++mAudioTableResets;
}

TakeoverCell& MidiConfigManager::MessageThreadCell(int32_t cellIndex)
{
    // Pairs with the release in UpdateTransportOnAudioThread, which asks for this reset when the
    // transport starts. It is carried out here at the next access, and several requests in between
    // lead to one pass over the table.
    const uint32_t requests = mMessageTableResetRequests.load(std::memory_order_acquire);
    if (requests != mMessageTableResetsDone)
    {
        for (TakeoverCell& cell : mMessageTable)
            cell.Reset();
        mMessageTableResetsDone = requests;
    }
    return mMessageTable[static_cast<std::size_t>(cellIndex)];
}

TakeoverCell& MidiConfigManager::AudioThreadCell(const MidiAssignmentSnapshot& snapshot, int32_t cellIndex) noexcept
{
    if (snapshot.GetTableResets() != mAudioTableResetsSeen)
    {
        for (TakeoverCell& cell : mAudioTable)
            cell.Reset();
        mAudioTableResetsSeen = snapshot.GetTableResets();
        // A full reset covers pending single-cell ones, so their counts are taken over; without
        // this a cell would be reset again on its next access and lose the takeover state built up
        // since.
        mAudioCellResetsSeen = snapshot.GetAllCellResets();
    }
    const auto index = static_cast<std::size_t>(cellIndex);
    // Cells catch up one by one as they are used, so the audio thread does not scan all the counts
    // at each new snapshot.
    if (snapshot.GetCellResets(cellIndex) != mAudioCellResetsSeen[index])
    {
        mAudioTable[index].Reset();
        mAudioCellResetsSeen[index] = snapshot.GetCellResets(cellIndex);
    }
    return mAudioTable[index];
}

bool MidiConfigManager::ApplyTakeoverOnCell(TakeoverCell& cell, TakeoverMode mode, float incoming,
                                            float& value) const noexcept
{
    if (mode == TakeoverMode::Global)
        mode = mGlobalTakeoverMode;
    if (mode == TakeoverMode::LegacyRelative)
    {
        value = TakeoverCell::ConvertLegacyRelative(incoming);
        return true;
    }
    return cell.Apply(mode, incoming, value);
}

bool MidiConfigManager::ApplyTakeoverMode(int32_t table, int32_t controller, int32_t channel, TakeoverMode mode,
                                          float incoming, float& value)
{
    // Each table belongs to one thread, so the caller has to name the table of the thread it runs
    // on.
    if (table == kMessageThreadTable)
    {
        // Converting a legacy relative byte touches no takeover state.
        const TakeoverMode resolved = mode == TakeoverMode::Global ? mGlobalTakeoverMode : mode;
        if (resolved == TakeoverMode::LegacyRelative)
        {
            value = TakeoverCell::ConvertLegacyRelative(incoming);
            return true;
        }
        const int32_t index = GetTakeoverCellIndex(controller, channel);
        if (index < 0)
            return false;
        return ApplyTakeoverOnCell(MessageThreadCell(index), resolved, incoming, value);
    }
    if (table == kAudioThreadTable)
    {
        const TakeoverMode resolved = mode == TakeoverMode::Global ? mGlobalTakeoverMode : mode;
        if (resolved == TakeoverMode::LegacyRelative)
        {
            value = TakeoverCell::ConvertLegacyRelative(incoming);
            return true;
        }
        if (!Dims::IsValidCell(controller, channel))
            return false;
        const MidiAssignmentSnapshot& snapshot = AcquireAudioSnapshot();
        const bool result = ApplyTakeoverOnCell(
            AudioThreadCell(snapshot, static_cast<int32_t>(Dims::CellKey(controller, channel))), resolved, incoming,
            value);
        ReleaseAudioSnapshot();
        return result;
    }
    return false;
}

bool MidiConfigManager::ApplyControllerValue(int32_t table, const MidiAssignment& assignment, int32_t controller,
                                             int32_t channel, float cellValue, float currentValue, float& newValue)
{
    return ApplyControllerValueWith(table, assignment, controller, channel, cellValue, currentValue, newValue);
}

bool MidiConfigManager::ApplyControllerValueWith(int32_t table, const MidiAssignment& assignment, int32_t controller,
                                                 int32_t channel, float cellValue, float currentValue,
                                                 float& newValue) noexcept
{
    // newValue is left as it was whenever the result is false.
    if (!assignment.IsAssigned())
        return false;
    // Host values are normalized; anything else (NaN included) is held to 0..1.
    const float v = ClampUnit(cellValue);
    const float span = assignment.max - assignment.min;
    // Maps the full travel onto the assigned range: with 0.25 to 0.75, an input of 0.5 gives 0.5
    // and 1.0 gives 0.75.
    float scaled = assignment.min + v * span;
    if (assignment.takeover == TakeoverMode::LegacyRelative)
        scaled = TakeoverCell::ConvertLegacyRelative(scaled);

    if (assignment.relative)
    {
        // 64/127 is the rest position: 65/127 adds one 127th of the span, 63/127 takes one away.
        // From 0.5 with the range 0..1, 70/127 adds 6/127 and gives about 0.547.
        float sum = currentValue + (v - 64.0f / 127.0f) * span;
        if (sum < assignment.min)
            sum = assignment.min;
        else if (sum > assignment.max)
            sum = assignment.max;
        // Relative steps build on the current value, so they return here without consulting or
        // changing a takeover cell.
        newValue = sum;
        return true;
    }
    if (assignment.takeover == TakeoverMode::LegacyRelative)
    {
        newValue = scaled;
        return true;
    }
    float value = currentValue;
    bool apply = false;
    if (table == kAudioThreadTable)
    {
        if (!Dims::IsValidCell(controller, channel))
            return false;
        // Inside an AudioThreadScope this returns the snapshot already held, so the resets applied
        // to the cell match the assignment that was looked up.
        const MidiAssignmentSnapshot& snapshot = AcquireAudioSnapshot();
        apply = ApplyTakeoverOnCell(AudioThreadCell(snapshot, static_cast<int32_t>(Dims::CellKey(controller, channel))),
                                    assignment.takeover, scaled, value);
        ReleaseAudioSnapshot();
    }
    else if (table == kMessageThreadTable)
    {
        if (!Dims::IsValidCell(controller, channel))
            return false;
        apply = ApplyTakeoverOnCell(MessageThreadCell(static_cast<int32_t>(Dims::CellKey(controller, channel))),
                                    assignment.takeover, scaled, value);
    }
    if (apply)
        newValue = value;
    return apply;
}

TakeoverCell MidiConfigManager::GetTakeoverCell(int32_t table, int32_t controller, int32_t channel)
{
    if (!Dims::IsValidCell(controller, channel))
        return TakeoverCell{};
    const auto index = static_cast<int32_t>(Dims::CellKey(controller, channel));
    if (table == kMessageThreadTable)
        return MessageThreadCell(index);
    if (table == kAudioThreadTable)
    {
        const MidiAssignmentSnapshot& snapshot = AcquireAudioSnapshot();
        // Copied before the release; fetching the cell also carries out its pending resets, so
        // this read can change the table.
        const TakeoverCell cell = AudioThreadCell(snapshot, index);
        ReleaseAudioSnapshot();
        return cell;
    }
    return TakeoverCell{};
}

// ---- Audio thread ----

const MidiAssignmentSnapshot& MidiConfigManager::AcquireAudioSnapshot() noexcept
{
    // Nested calls only count the depth and reuse the held snapshot; a second pass through the
    // loop could pick a newer one in the middle of a scope.
    if (mAudioScopeDepth++ > 0)
        return *mAudioHeld;
    const MidiAssignmentSnapshot* snapshot = mPublished.load(std::memory_order_seq_cst);
    // Announce, then check again: if the published pointer changed between the load and the store,
    // the message thread may have read the hazard pointer too early and freed the snapshot, so it
    // is not touched and the newer one is tried. Sequentially consistent order on both sides
    // guarantees that either this check sees the new pointer or the message thread sees the
    // announcement.
    for (;;)
    {
        mAudioHazard.store(snapshot, std::memory_order_seq_cst);
        const MidiAssignmentSnapshot* again = mPublished.load(std::memory_order_seq_cst);
        if (again == snapshot)
            break;
        snapshot = again;
    }
    mAudioHeld = snapshot;
    return *snapshot;
}

void MidiConfigManager::ReleaseAudioSnapshot() noexcept
{
    // Only the outermost release lets go, so each acquire needs its own release; a missing one
    // would keep the snapshot announced for good.
    if (--mAudioScopeDepth > 0)
        return;
    mAudioHeld = nullptr;
    // Once this is stored, a publish may free the snapshot, so references taken from it must no
    // longer be used.
    mAudioHazard.store(nullptr, std::memory_order_seq_cst);
}

void MidiConfigManager::UpdateTransportOnAudioThread(bool playing, bool offline) noexcept
{
    // Relaxed is enough, as the audio thread reads back a flag that it stores itself.
    const bool running = mTransportRunning.load(std::memory_order_relaxed);
    if ((playing || offline) && !running)
    {
        const MidiAssignmentSnapshot& snapshot = AcquireAudioSnapshot();
        // Pending resets of the snapshot count as done: everything is reset now.
        mAudioTableResetsSeen = snapshot.GetTableResets();
        mAudioCellResetsSeen = snapshot.GetAllCellResets();
        ReleaseAudioSnapshot();
        for (TakeoverCell& cell : mAudioTable)
            cell.Reset();
        // The message table is not this thread's to write, so a request is counted and
        // MessageThreadCell carries it out.
        mMessageTableResetRequests.fetch_add(1, std::memory_order_release);
        mTransportRunning.store(true, std::memory_order_release);
    }
    else if (!playing && !offline && running)
    {
        mTransportRunning.store(false, std::memory_order_release);
    }
}

// Pins one snapshot for the life of the scope, so lookups inside it agree with each other even if
// the message thread publishes in between.
MidiConfigManager::AudioThreadScope::AudioThreadScope(MidiConfigManager& manager) noexcept
    : mManager(manager), mSnapshot(manager.AcquireAudioSnapshot())
{
}

MidiConfigManager::AudioThreadScope::~AudioThreadScope()
{
    mManager.ReleaseAudioSnapshot();
}

const MidiAssignment& MidiConfigManager::AudioThreadScope::LookupAssignment(int32_t controller,
                                                                            int32_t channel) const noexcept
{
    return mSnapshot.Lookup(controller, channel);
}

bool MidiConfigManager::AudioThreadScope::ApplyControllerValue(int32_t controller, int32_t channel, float cellValue,
                                                               float currentValue, int32_t& paramId,
                                                               float& newValue) noexcept
{
    const MidiAssignment& assignment = mSnapshot.Lookup(controller, channel);
    // Set before the test, so the caller gets the cell's parameter number even when no value is
    // applied.
    paramId = assignment.paramId;
    if (!assignment.IsAssigned())
        return false;
    return mManager.ApplyControllerValueWith(kAudioThreadTable, assignment, controller, channel, cellValue,
                                             currentValue, newValue);
}

// ---- Files ----

bool MidiConfigManager::LoadUserMIDIConfigs(const std::string& path)
{
    return LoadMIDIConfigs(path, false, nullptr);
}

bool MidiConfigManager::LoadSavedMIDIConfigs(const std::string& path, std::string& keptAside)
{
    keptAside.clear();
    if (LoadUserMIDIConfigs(path))
        return true;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    constexpr int kMaxKept = 10;
    // A later save to this path replaces the file, so without this step its content would be lost.
    keptAside = pathutils::KeepFileAside(path, true, kMaxKept, error);
    if (!keptAside.empty())
    {
        VELMORA_LOG(kLogChannel, CLog::kWarning, " Unreadable MIDI configuration file kept as ", keptAside);
        return false;
    }
    VELMORA_LOG(kLogChannel, CLog::kError, " Could not keep the unreadable MIDI configuration file aside : ", path,
                error ? " : " + error.message() : std::string(" : too many kept already"));
    return false;
}

bool MidiConfigManager::LoadControllerMIDIConfigs(const std::string& path, ParamNameResolver resolver)
{
    if (!LoadMIDIConfigs(path, true, std::move(resolver)))
        VELMORA_THROW("Failed to load controller MIDI Config on file " + path);
    return true;
}

bool MidiConfigManager::LoadMIDIConfigs(const std::string& path, bool toControllerList, ParamNameResolver resolver)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenConfigFile(path, *doc, buffer);
    if (!root)
    {
        VELMORA_LOG(kLogChannel, CLog::kError, " Error on opening XML file : filename_plug_prefmidi = ", path);
        return false;
    }

    try
    {
        std::vector<MidiConfig> configs;
        // Parsed into a local list first, so a file that fails here leaves the stored
        // configurations untouched.
        GetMidiConfigsFromXmlDocument(configs, root, std::move(resolver));
        for (MidiConfig& config : configs)
        {
            // The factory's reserved configurations stay as they are.
            const std::string name = config.GetName();
            if (!toControllerList && (name == kDefaultConfigName || name == kEmptyConfigName) && HasConfig(name))
                continue;
            StoreConfig(name, config, toControllerList);
        }

        // The configurations are stored by now: without this node or its name attribute the load
        // reports failure, but they stay in the list.
        const xml_tools::Node* defaultNode = root->first_node(Names::kDefaultConfig);
        if (!defaultNode)
            VELMORA_THROW(std::string("Node (") + Names::kDefaultConfig + ") required not defined ");
        const auto defaultName = xml_tools::OptionalAttribute(defaultNode, Names::kName);
        if (!defaultName)
            VELMORA_THROW(xml_tools::MissingAttributeMessage(Names::kName));
        // MidiConfig::SetName repairs names in the same way, so a name with bad bytes still
        // matches its entry.
        std::string name = ValidUtf8(*defaultName);

        // Done before a configuration is selected, since the empty one may be the one selected,
        // and DeleteConfig falls back on it as well.
        if (!HasConfig(kEmptyConfigName))
        {
            MidiConfig empty(kEmptyConfigName);
            StoreConfig(kEmptyConfigName, empty, false);
            if (name.empty())
                name = kEmptyConfigName;
        }
        if (toControllerList)
            SetCurrentControllerConfig(name);
        else
            SetCurrentConfig(name);
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG(kFileErrorChannel, CLog::kError, "[XML] Error on parse midi config file ", path,
                    ExceptionSuffix(error));
        return false;
    }
}

bool MidiConfigManager::SaveMIDIConfigs(const std::string& path)
{
    return SaveConfigFile(path, __PRETTY_FUNCTION__, [this](xml_tools::Document& doc, xml_tools::Node* root) {
        // Edits reach the list here, before it is written, and stay there even if the file cannot
        // be saved. The reserved names are passed over, so their list entries are written
        // unchanged.
        if (mCurrentConfigName != kDefaultConfigName && mCurrentConfigName != kEmptyConfigName &&
            mEditedConfig.IsModified())
            CommitEditedConfig();
        xml_tools::Node* defaultNode = xml_tools::AppendNode(doc, Names::kDefaultConfig, root);
        xml_tools::AppendAttribute(doc, defaultNode, Names::kName, ValidUtf8(mCurrentConfigName));
        for (const MidiConfig& config : mUserConfigs)
            WriteMidiConfigNode(doc, root, config);
    });
}

bool MidiConfigManager::ExportCurrentMIDIConfigOnFile(const std::string& path, const std::string& name)
{
    return SaveConfigFile(path, __PRETTY_FUNCTION__, [this, &name](xml_tools::Document& doc, xml_tools::Node* root) {
        // A copy of the edited state, uncommitted edits included, so the new name stays in the
        // exported file. No default configuration node is written, which LoadMIDIConfigs requires
        // but ImportMIDIConfigFromFile does not look for.
        MidiConfig copy = mEditedConfig;
        copy.SetName(name);
        WriteMidiConfigNode(doc, root, copy);
    });
}

bool MidiConfigManager::ImportMIDIConfigFromFile(const std::string& path)
{
    auto doc = std::make_unique<xml_tools::Document>();
    std::string buffer;
    const xml_tools::Node* root = OpenConfigFile(path, *doc, buffer);
    if (!root)
    {
        VELMORA_LOG(kLogChannel, CLog::kError, " Error on opening XML file : filename_plug_prefmidi = ", path);
        return false;
    }

    try
    {
        std::vector<MidiConfig> configs;
        GetMidiConfigsFromXmlDocument(configs, root, nullptr);
        for (MidiConfig& config : configs)
        {
            std::string name = config.GetName();
            // A taken name grows until it is free: Lead becomes Lead_1, then Lead_1_1. Growth
            // stops above 99 bytes, which keeps the longest suffixed name at 101 bytes, below the
            // 127 that SetName cuts at; a name still taken then replaces the entry it matches.
            while (HasConfig(name) && name.size() <= 99)
                name += "_1";
            config.SetName(name);
            // The name is read back from config because SetName may have changed it, and entries
            // are found by that name. The current selection is left alone.
            StoreConfigInList(config.GetName(), config, mUserConfigs);
        }
        return true;
    }
    catch (const std::exception& error)
    {
        VELMORA_LOG(kFileErrorChannel, CLog::kError, "[XML] Error on parse midi config file ", path,
                    ExceptionSuffix(error));
        return false;
    }
}
}
