#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/SampleFile.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class IMessagePopup;

namespace DeclarativeUI
{
class SmartComponent;
}

// The samples whose paths some string parameters hold ("multi_sample_memory"), one slot per
// "sample-path-<k>" parameter. A path change loads the file (up to the maximum duration) on
// the message thread and tells the slot's listeners; a failed load empties the slot and shows
// why in the editor's "MessagePopup". Not a component: the builder keeps it for the editor's
// lifetime and the sample widgets find it by its memory index. Message thread only.
class MultiSampleMemory : public DeclarativeUI::IViewControlled
{
public:
    static constexpr int64_t kDefaultMaxDurationMs = 60000;
    static constexpr int64_t kMinDurationMs = 1;

    struct SampleRecord
    {
        int32_t mChannels = 0; // 0 none, 1 mono, 2 stereo
        float mSampleRate = 44100.0f;
        uint64_t mFrames = 0;
        std::vector<float> mChannel0;
        std::vector<float> mChannel1; // empty for mono
    };

    // Told when a slot's sample changed. A listener of slot -1 hears every slot.
    class Listener
    {
    public:
        explicit Listener(int64_t slot = -1) : mListenSlot(slot) {}
        // Leaves the memory while it lives.
        virtual ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

        virtual void SampleChanged(uint64_t slot) = 0;
        virtual void MemoryDeleted() = 0;

        int64_t GetListenSlot() const { return mListenSlot; }
        MultiSampleMemory* GetMemory() const { return mMemory; }

    protected:
        int64_t mListenSlot;
        MultiSampleMemory* mMemory = nullptr; // not owned; cleared when the memory goes

        friend class MultiSampleMemory;
    };

    // Every parameter id is bound; pathIds are the slots, in order. Throws CException when a
    // path parameter carries no data.
    MultiSampleMemory(DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                      const std::vector<int32_t>& pathIds, int64_t memoryIndex, int64_t maxDurationMs,
                      DeclarativeUI::SmartComponent* root);
    ~MultiSampleMemory() override;

    // The ids of the names "sample-path-1", "sample-path-2", ... met in that order in one walk
    // of the list (ids and names paired by position); others are skipped.
    static std::vector<int32_t> CollectSamplePathIds(const std::vector<int32_t>& ids,
                                                     const std::vector<std::string>& names);

    // A slot below the count, or -1 for every slot; other slots hear nothing, but the
    // listener is still let go of when the memory goes.
    void AddListener(Listener* listener, int64_t slot);
    void RemoveListener(Listener* listener, int64_t slot);
    // Out of every set, for a listener that goes.
    void Detach(Listener* listener);

    void UpdateViewFromModel(int32_t paramId) override;
    // False for a slot out of range or a failed load (the slot is then empty and the error
    // shown when there is one).
    bool LoadSample(uint64_t slot, const std::string& path);
    // Reads the file into record (untouched on failure). False with the reason in error.
    virtual bool LoadSampleFile(const std::string& path, SampleRecord& record, std::string& error, uint64_t slot);

    int64_t GetMemoryIndex() const { return mMemoryIndex; }
    int64_t GetMaxDuration() const { return mMaxDurationMs; }
    uint64_t GetSlotCount() const { return mSlotCount; }
    const SampleRecord& GetRecord(uint64_t slot) const { return mRecords.at(slot); }
    const std::string& GetCurrentPath(uint64_t slot) const { return mCurrentPaths.at(slot); }
    const std::vector<int32_t>& GetPathIds() const { return mPathIds; }
    const std::set<Listener*>& GetListeners(uint64_t slot) const { return mListeners.at(slot); }

private:
    void NotifySlot(uint64_t slot);
    void ShowError(const std::string& text);

    int64_t mMemoryIndex;
    int64_t mMaxDurationMs;
    int64_t mMinDurationMs = kMinDurationMs;
    uint64_t mSlotCount;
    std::vector<std::set<Listener*>> mListeners;
    // Every listener added, whatever its slot: all of them hold a pointer to the memory.
    std::set<Listener*> mAttached;
    std::vector<SampleRecord> mRecords;
    std::vector<std::string> mCurrentPaths;
    std::vector<int32_t> mPathIds;
    SampleFile mSampleFile;
    DeclarativeUI::SmartComponent* mRoot; // not owned
    IMessagePopup* mMessagePopup = nullptr; // not owned; found on the first error
};
}
