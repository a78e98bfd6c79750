#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
struct WidgetRequest;
}

namespace Velmora::VeziVarozedOra::PresetBrowser
{
// A place one engine slot's preset is dropped on ("droppresetcomponent"): a single preset
// dragged from the result list or a playlist asks, through "SlotToLoad" (path, slot), to be
// loaded into that slot. It flashes its drag colour when such a drag starts anywhere, shows it
// while the drag is over it, and tells the drop groups around it. A drag-only target takes no
// drop: it only reports drags. Message thread only.
class DropPresetComponent : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget, public juce::Timer
{
public:
    static constexpr int32_t kFlashSteps = 10;
    static constexpr int kFirstStepMs = 10;
    static constexpr int kStepMs = 100;

    DropPresetComponent(const std::string& name, int32_t slot, bool dragOnly);
    ~DropPresetComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void UpdateAfterChildrenLoading() override;
    void PaintBorder(juce::Graphics& g) override;
    void timerCallback() override;

    // The "StartDraggingPreset" slot: a single-preset drag began somewhere.
    void StartFlash();
    int32_t GetSlot() const { return mSlot; }
    bool IsDragOnly() const { return mDragOnly; }
    int32_t GetFadeCountdown() const { return mFadeCountdown; }
    juce::Colour GetDragColour() const { return mDragColour; }
    void SetDragColour(juce::Colour colour) { mDragColour = colour; }
    juce::Colour GetCurrentColour() const { return mCurrentColour; }

private:
    int32_t mSlot = 0;
    int32_t mFadeCountdown = kFlashSteps;
    bool mDragOnly = false;
    juce::Colour mDragColour{0x00FFFFFFu};
    juce::Colour mNormalColour{0x00FFFFFFu};
    juce::Colour mCurrentColour{0x00FFFFFFu};

    DeclarativeUI::SignalOf<DeclarativeUI::e_void_string_int> mSlotToLoad;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mDragEnteredOnDragOnly;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mDragEnter;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_void> mDragExit;
    DeclarativeUI::SignalOf<DeclarativeUI::e_void_int> mDragIsOver;
};
}
