#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Velmora::WrapperLib
{
// Routes the host's MIDI-controller parameters, which exist only in slot 0, to the part slots 1
// and 2. One slot-0 id may lead to both parts, so it is a multimap; an entry without a target id
// forwards nothing. Message thread only.
class SlotTransferMap
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr uint32_t kControllerCount = 14;

    struct Entry
    {
        uint32_t mTargetSlot = 1;
        uint32_t mControllerIndex = 0;
        // Takes its target from the part's controller-parameter row; otherwise from the part's
        // "Panic".
        bool mUsesControllerTable = false;
        std::optional<uint32_t> mTargetId;
    };

    // The full id of a name in a slot's description, if it has one.
    using Lookup = std::function<std::optional<uint32_t>(uint32_t slot, const std::string& name)>;

    // The controller parameter names, in controller-index order.
    static std::string_view ControllerName(uint32_t index);

    // Builds the map from slot 0's names when it is empty, then gives the entries aimed at the
    // slot their target ids (none at all when the slot holds no instrument). Slot 0 and slots
    // beyond the table change nothing.
    void Update(uint32_t slot, bool slotHasInstrument, const Lookup& lookup);

    // A part's own parameter for a controller index, filled from the part instrument's MIDI
    // configuration; absent until set.
    void SetControllerParam(uint32_t slot, uint32_t index, std::optional<uint32_t> id);
    std::optional<uint32_t> GetControllerParam(uint32_t slot, uint32_t index) const;

    // The ids an edit of a slot-0 id is forwarded to (entries without a target left out).
    std::vector<uint32_t> GetTargets(uint32_t id) const;
    const std::unordered_multimap<uint32_t, Entry>& GetEntries() const { return mEntries; }
    bool IsEmpty() const { return mEntries.empty(); }

private:
    void Build(const Lookup& lookup);

    std::unordered_multimap<uint32_t, Entry> mEntries;
    std::array<std::array<std::optional<uint32_t>, kControllerCount>, kSlotCount> mControllerParams{};
};
}
