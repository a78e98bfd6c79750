/*
 * Turns JUCE drag callbacks and a one-shot timer into a single colour, mCurrentColour, which
 * PaintBorder fills in, and into signals for the rest of the GUI. On a target that takes drops,
 * enter, exit, drop and the flash all write that colour, so the drag callbacks stop the timer
 * first, or the next tick would paint over their choice. A drop ends in mSlotToLoad with a path
 * and the slot number.
 */
#include "vezivarozedora/src/PresetBrowser/DropPresetComponent.h"

#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/DropComponentMouseGroup.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/Preset/PresetRow.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/IPresetDragSource.h"

#include <cmath>

namespace Velmora::VeziVarozedOra::PresetBrowser
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// Transparent white stands for no colour. PaintBorder compares all four channels with it, so
// another colour faded to alpha 0 still reaches DrawFill.
constexpr juce::uint32 kUnsetColour = 0x00FFFFFFu;

IPresetDragSource* DragSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    // JUCE holds the source weakly: get() is null once that component is deleted, and the cast
    // passes the null on, as it gives null for a component of another kind.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
}
}

DropPresetComponent::DropPresetComponent(const std::string& name, int32_t slot, bool dragOnly)
    : SmartComponent(name), mSlot(slot), mDragOnly(dragOnly)
{
    RegisterSignal("SlotToLoad", &mSlotToLoad);
    RegisterSignal("DragEnteredOnDragOnly", &mDragEnteredOnDragOnly);
    RegisterSignal("DragEnter", &mDragEnter);
    RegisterSignal("DragExit", &mDragExit);
    RegisterSignal("DragIsOver", &mDragIsOver);
    RegisterSlot<e_void_void>("StartDraggingPreset", [this] { StartFlash(); });
}

DropPresetComponent::~DropPresetComponent() { stopTimer(); }

std::unique_ptr<SmartComponent> DropPresetComponent::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    // Read like std::stoi: "3a" is 3, text without a number throws while the GUI is built.
    const std::string slotText = Utils::GetAttribute("slot", request.mElement, style, "0", context.mTextConstants);
    const int32_t slot = std::stoi(slotText, nullptr, 10);
    // Present at all, whatever its value, makes the target drag-only.
    const bool dragOnly = Utils::FindAttribute("drag_only", request.mElement, style) != nullptr;
    auto target = std::make_unique<DropPresetComponent>(request.mComponentName, slot, dragOnly);
    // Without the attribute the drag colour has alpha 0, so both the flash and the hover colour
    // equal kUnsetColour and nothing is filled.
    target->SetDragColour(
        VColour::GetColourAttributeOr("fg_drag_color", request.mElement, style, juce::Colour(kUnsetColour), context));
    return target;
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const IPresetDragSource* source = DragSourceOf(details);
    if (source == nullptr)
        return false;
    // A drag-only target accepts a preset source with a payload of any size; a real slot takes
    // exactly one.
    return mDragOnly || source->CountDragPayload() == 1;
}

void DropPresetComponent::StartFlash()
{
    if (mDragOnly)
        return;
    mFadeCountdown = kFlashSteps;
    startTimer(kFirstStepMs);
}

void DropPresetComponent::timerCallback()
{
    // JUCE timers repeat, so the short first period is stopped here and each step asks for its own
    // 100 ms.
    stopTimer();
    // Counted down past 0: the flash is over.
    if (mDragOnly || static_cast<uint32_t>(mFadeCountdown) > static_cast<uint32_t>(kFlashSteps))
        return;
    // The countdown scales the colour's own alpha: for an opaque colour, 10 gives 255, 5 gives 0.5
    // and so 128, and 0 gives 0. The step at 0 is still painted and leaves -1, which as unsigned
    // is above kFlashSteps and ends the fade on the next tick.
    const double x = mDragColour.getFloatAlpha() * mFadeCountdown * 0.1;
    const juce::uint8 alpha = x <= 0.0 ? 0 : x >= 1.0 ? 255 : static_cast<juce::uint8>(std::lround(x * 255.0));
    mCurrentColour = mDragColour.withAlpha(alpha);
    repaint();
    --mFadeCountdown;
    startTimer(kStepMs);
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    if (isTimerRunning())
        stopTimer();
    mDragEnter();
    mDragIsOver(1);
    if (mDragOnly)
        mDragEnteredOnDragOnly(1);
    else
    {
        mCurrentColour = mDragColour;
        repaint();
    }
    // JUCE reports a drag to the innermost interested target, so the enclosing groups are told
    // from here. Groups already inside are passed over, so they don't enter twice.
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DropComponentMouseGroup*>(parent); group != nullptr && !group->IsDragInside())
            group->itemDragEnter(details);
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
        return;
    if (isTimerRunning())
        stopTimer();
    mDragExit();
    mDragIsOver(0);
    if (!mDragOnly)
    {
        mCurrentColour = mNormalColour;
        repaint();
    }
    // A group leaves its drag state only on an exit at the origin (its own rule).
    for (juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* group = dynamic_cast<DropComponentMouseGroup*>(parent); group != nullptr && group->IsDragInside())
            group->itemDragExit(details);
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details) || mDragOnly)
        return;
    if (isTimerRunning())
        stopTimer();
    // A drop comes in place of an exit, so the resting colour has to be put back here as well.
    mCurrentColour = mNormalColour;
    repaint();
    IPresetDragSource* source = DragSourceOf(details);
    if (source == nullptr)
        return;
    std::string path = source->GetFirstDraggedPresetPath();
    // A source that keeps no drag path of its own (a playlist) gives its one selected preset.
    if (path.empty() && source->CountDragPayload() == 1)
    {
        const std::vector<PresetRow> presets = source->GetSelectedPresets();
        if (!presets.empty())
            path = presets.front().mFilePath;
    }
    CLog::GetInstance()->Log("gui", CLog::kNotice, "drop on slot " + std::to_string(mSlot) + " preset " + path);
    // With no path the attempt is logged but no load is asked for.
    if (!path.empty())
        mSlotToLoad(path, mSlot);
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Exit and drop go back to this colour; mCurrentColour itself isn't changed here.
    if (!mDragOnly)
        mNormalColour = GetForegroundColour();
}

void DropPresetComponent::PaintBorder(juce::Graphics& g)
{
    SmartComponent::PaintBorder(g);
    if (mCurrentColour.getARGB() == kUnsetColour)
        return;
    DrawFill(g, isEnabled() && isShowing(), IsHovered(), mCurrentColour, false);
}
}
