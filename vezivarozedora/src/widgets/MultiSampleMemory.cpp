/*
 * Keeps a row of audio sample slots in step with their path parameters and passes each change on.
 * UpdateViewFromModel turns a parameter id into a slot, LoadSample fills or empties that slot's
 * record through LoadSampleFile, and NotifySlot then calls the listeners. The slots share one
 * mSampleFile, which is closed again at the end of each load. Listeners are held twice: mListeners
 * decides who hears a slot, mAttached decides who is told when the memory is destroyed.
 */
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/Services/IMessagePopup.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

MultiSampleMemory::Listener::~Listener()
{
    // The memory's destructor sets this pointer to null, so a listener that outlives the memory
    // does not call into a destroyed object here.
    if (mMemory != nullptr)
        mMemory->Detach(this);
}

MultiSampleMemory::MultiSampleMemory(IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                                     const std::vector<int32_t>& pathIds, int64_t memoryIndex, int64_t maxDurationMs,
                                     SmartComponent* root)
    // No owner: the memory must not take over the root's signals and slots.
    : IViewControlled(generator, paramIds, nullptr), mMemoryIndex(memoryIndex), mMaxDurationMs(maxDurationMs),
      mSlotCount(pathIds.size()), mPathIds(pathIds), mRoot(root)
{
    // Checked before the slot vectors are sized, so a wrong parameter kind stops construction. The
    // body reads no file: a slot stays empty until an update or a LoadSample call.
    for (const int32_t id : mPathIds)
        if (!GetController(id)->HasDataValue())
            VELMORA_THROW("MultiSampleMemory : sample path parameters should all be data.");
    mListeners.resize(mSlotCount);
    mRecords.resize(mSlotCount);
    mCurrentPaths.resize(mSlotCount);
}

MultiSampleMemory::~MultiSampleMemory()
{
    // Listeners may outlive the memory: each one is told once and lets go of it. A listener of
    // a slot out of range is in no slot's set but holds the pointer all the same.
    const std::set<Listener*> attached = std::move(mAttached);
    // A moved-from set has an unspecified content, hence the explicit clear. With both containers
    // empty, a Detach made from inside MemoryDeleted finds nothing to erase, and the loop runs on
    // its own copy.
    mAttached.clear();
    mListeners.clear();
    for (Listener* listener : attached)
    {
        listener->MemoryDeleted();
        // Written after the call, so GetMemory still answers inside MemoryDeleted; the listener
        // must therefore still exist when that call returns.
        listener->mMemory = nullptr;
    }
}

std::vector<int32_t> MultiSampleMemory::CollectSamplePathIds(const std::vector<int32_t>& ids,
                                                             const std::vector<std::string>& names)
{
    std::vector<int32_t> paths;
    uint64_t k = 1;
    // Only the next expected number matches. Names "sample-path-2", "sample-path-1",
    // "sample-path-2" give ids[1] and ids[2]: the first is met while k is 1 and skipped. After a
    // gap, as in 1 then 3, the rest is left out.
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
        if (names[i] == "sample-path-" + std::to_string(k))
        {
            paths.push_back(ids[i]);
            ++k;
        }
    return paths;
}

// Joining a slot does not leave an earlier one, so a listener that moves calls RemoveListener for
// the old slot. Being sets, the containers ignore a second insertion and the listener is still
// called once per change.
void MultiSampleMemory::AddListener(Listener* listener, int64_t slot)
{
    if (listener == nullptr)
        return;
    mAttached.insert(listener);
    if (slot == -1)
        for (auto& set : mListeners)
            set.insert(listener);
    else if (slot >= 0 && static_cast<uint64_t>(slot) < mSlotCount)
        mListeners[static_cast<std::size_t>(slot)].insert(listener);
}

// Leaves mAttached alone: a listener that hears no slot any more is still told when the memory
// goes. Detach is the full removal.
void MultiSampleMemory::RemoveListener(Listener* listener, int64_t slot)
{
    if (slot == -1)
        for (auto& set : mListeners)
            set.erase(listener);
    else if (slot >= 0 && static_cast<uint64_t>(slot) < mSlotCount)
        mListeners[static_cast<std::size_t>(slot)].erase(listener);
}

void MultiSampleMemory::Detach(Listener* listener)
{
    for (auto& set : mListeners)
        set.erase(listener);
    mAttached.erase(listener);
}

void MultiSampleMemory::UpdateViewFromModel(int32_t paramId)
{
    uint64_t slot = 0;
    // Stops at the first match, so an id used for two slots would load only the first. An id that
    // is bound but is no path runs to mSlotCount and is ignored.
    while (slot < mSlotCount && mPathIds[slot] != paramId)
        ++slot;
    if (slot == mSlotCount)
        return;
    const std::string path = GetController(paramId)->GetValueString();
    if (path.empty())
    {
        // A failed load keeps its path in mCurrentPaths, so clearing the parameter afterwards
        // still notifies once; a second empty text does not.
        if (mCurrentPaths[slot].empty())
            return;
        mCurrentPaths[slot].clear();
        mRecords[slot] = SampleRecord{};
        NotifySlot(slot);
        return;
    }
    // Every change reloads, the same text included: the file may have changed.
    mCurrentPaths[slot] = path;
    // A failed load has emptied the slot: its listeners must drop the old waveform too.
    LoadSample(slot, path);
    NotifySlot(slot);
}

bool MultiSampleMemory::LoadSample(uint64_t slot, const std::string& path)
{
    if (slot >= mSlotCount)
        return false;
    std::string error;
    // Neither mCurrentPaths nor the listeners are touched in this method; UpdateViewFromModel
    // handles both around the call.
    if (LoadSampleFile(path, mRecords[slot], error, slot))
        return true;
    mRecords[slot] = SampleRecord{};
    if (!error.empty())
        ShowError(error);
    return false;
}

bool MultiSampleMemory::LoadSampleFile(const std::string& path, SampleRecord& record, std::string& error, uint64_t)
{
    bool loaded = false;
    try
    {
        // A file that does not open or holds nothing is said so, as any other refused file:
        // a silent failure would leave the user with an empty slot and no reason.
        if (!mSampleFile.Open(path) || !mSampleFile.IsOpen())
        {
            const std::string reason = mSampleFile.LastErrorText();
            error = "The sample " + path + " could not be opened" + (reason.empty() ? "." : ": " + reason);
        }
        else if (mSampleFile.GetFrames() <= 0)
        {
            error = "The sample " + path + " holds no audio frames.";
        }
        else
        {
            std::vector<float> left;
            std::vector<float> right;
            // A negative maximum becomes 0 and one too large for 32 bits is capped, so the cast
            // below cannot wrap.
            const int64_t limit = mMaxDurationMs < 0 ? 0 : mMaxDurationMs;
            const auto limitMs = static_cast<uint32_t>(std::min<int64_t>(limit, std::numeric_limits<uint32_t>::max()));
            // Other channel counts read nothing and so fail the duration check below.
            mSampleFile.ReadAll(left, right, limitMs);
            const int32_t channels = mSampleFile.GetChannels();
            const auto rate = static_cast<float>(mSampleFile.GetSampleRate());
            // Counts the frames actually read, not those the file declares. At 44100 Hz, 44 frames
            // give about 0.998 ms and are refused, 45 give about 1.02 ms and pass.
            const auto frames = static_cast<uint64_t>(left.size());
            const float duration = rate > 0.0f ? 999.99994f / rate * static_cast<float>(frames) : 0.0f;
            if (duration >= static_cast<float>(mMinDurationMs) && (channels == 1 || channels == 2))
            {
                // The record is first written here, after the reading and the checks, which is
                // what leaves it untouched on failure.
                record.mChannels = channels;
                record.mSampleRate = rate;
                record.mFrames = frames;
                record.mChannel0 = std::move(left);
                record.mChannel1 = channels == 2 ? std::move(right) : std::vector<float>{};
                loaded = true;
            }
            else
            {
                error = path + " length is less than " + std::to_string(mMinDurationMs) + "ms.";
            }
        }
    }
    catch (const std::exception& e)
    {
        error = "The following error occured when trying to load the sample " + path + ": " + e.what();
    }
    catch (...)
    {
        error = "An unknown error occured when trying to load the sample " + path +
                ". It is possible that you are trying to load a file too heavy for your system.";
    }
    // Reached after success, refusal and exception alike, since both handlers end inside the
    // method.
    mSampleFile.Close();
    return loaded;
}

void MultiSampleMemory::NotifySlot(uint64_t slot)
{
    // A listener may move to another slot from inside its call.
    const std::set<Listener*> listeners = mListeners[slot];
    for (Listener* listener : listeners)
    {
        // The loop runs on a copy, so a listener removed by an earlier callback is looked up again
        // and skipped before its pointer is used.
        if (mListeners.size() <= slot || mListeners[slot].count(listener) == 0)
            continue;
        // Set membership is not enough: a listener added with -1 whose own slot is 2 sits in each
        // set but is called for slot 2 only.
        const int64_t own = listener->GetListenSlot();
        if (own == -1 || (own >= 0 && static_cast<uint64_t>(own) == slot))
            listener->SampleChanged(slot);
    }
}

void MultiSampleMemory::ShowError(const std::string& text)
{
    VELMORA_LOG("gui", CLog::kError, "[MultiSampleMemory] ", text);
    // The search is repeated on each error until it succeeds, then the pointer is kept, so the
    // popup must live as long as errors can be shown. Without one the error is only logged.
    if (mMessagePopup == nullptr && mRoot != nullptr)
        mMessagePopup = dynamic_cast<IMessagePopup*>(mRoot->FindChild("MessagePopup", true));
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset();
    mMessagePopup->SetTitle("Error");
    mMessagePopup->SetMessage(text);
    mMessagePopup->FitToMessage(text);
    mMessagePopup->Open("");
}
}
