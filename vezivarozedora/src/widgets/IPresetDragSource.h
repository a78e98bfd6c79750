#pragma once

#include "vezivarozedora/src/Preset/PresetRow.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A view whose selected entries can be dragged onto preset drop targets. The receiving side
// may leave an action to run once the mouse is released, and may give the records it takes
// as the payload instead of the source's count.
class IPresetDragSource
{
public:
    virtual ~IPresetDragSource() = default;
    // The file of the dragged preset when exactly one is dragged, else empty.
    virtual std::string GetFirstDraggedPresetPath() const { return {}; }
    // The presets of the selected entries, read from their files.
    virtual std::vector<PresetBrowser::PresetRow> GetSelectedPresets() = 0;
    // Selected entries, headers not counted.
    virtual std::size_t CountSelectedEntries() const = 0;
    // A drop of these entries onto another list moved them: a source that keeps entries (a
    // playlist) asks the user and removes them; others keep theirs.
    virtual void DeleteCurrentSelection() {}

    void SetPendingDropAction(std::function<void()> action) { mPendingDropAction = std::move(action); }
    bool HasPendingDropAction() const { return static_cast<bool>(mPendingDropAction); }
    // The action, cleared here, so it runs at most once.
    std::function<void()> TakePendingDropAction() { return std::exchange(mPendingDropAction, nullptr); }

    void SetPayload(std::vector<PresetBrowser::PresetRow> presets)
    {
        mPayload = std::move(presets);
        mPayloadIsList = true;
    }
    void ClearPayload()
    {
        mPayload.clear();
        mPayloadIsList = false;
    }
    const std::vector<PresetBrowser::PresetRow>& GetPayload() const { return mPayload; }
    // What a drop target counts: the payload when one was given, else the source's entries.
    std::size_t CountDragPayload() const { return mPayloadIsList ? mPayload.size() : CountSelectedEntries(); }

private:
    std::function<void()> mPendingDropAction;
    std::vector<PresetBrowser::PresetRow> mPayload;
    bool mPayloadIsList = false;
};
}
