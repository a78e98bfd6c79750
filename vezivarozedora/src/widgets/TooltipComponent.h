#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/MessageEntry.h"
#include "vezivarozedora/src/widgets/sliders/SliderTimer.h"

#include <climits>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The message area's popup bubble: a rounded box with a pointer triangle, sized to its text,
// standing right of its target widget (left when the screen has no room on the right) or at a
// fixed place relative to it. It shows one message of a list. Its timer only stops itself: the
// message area takes a running timer as "the popup is due". Message thread only.
class TooltipComponent : public DeclarativeUI::SmartComponent, public SliderTimer
{
public:
    static constexpr int kNoPosition = INT_MAX;

    explicit TooltipComponent(const std::string& name);
    ~TooltipComponent() override;

    // "tooltipmode.txt" in the maker's program-data folder.
    static bool ReadTooltipMode();

    void ShowMessages(const std::vector<MessageEntry>& entries);
    void Reposition();
    // Where the clear placement puts the bubble, its side kept (0 above, 1 below, 2 right, 3 left).
    juce::Rectangle<int> ClearPlace(int& side) const;
    void PaintBackground(juce::Graphics& g) override;
    void timerCallback() override { Stop(); }

    // What the caller sets before Reposition.
    void SetTarget(juce::Rectangle<int> screenBounds) { mTargetBounds = screenBounds; }
    void SetFixedPosition(juce::Point<int> position) { mFixedPosition = position; }
    void SetOffsets(float left, float right, float vertical)
    {
        mLeftOffset = left;
        mRightOffset = right;
        mVerticalOffset = vertical;
    }
    void SetPlacedLeft(bool on) { mPlacedLeft = on; }
    void SetChooseSideOnShow(bool on) { mChooseSideOnShow = on; }
    void SetDefaultTextColour(juce::Colour colour) { mDefaultTextColour = colour; }
    void SetTooltipMode(bool on) { mTooltipMode = on; }
    // Inside the editor (limits: its bounds in the bubble's parent): the first of above, below,
    // right and left of the target that covers none of the other controls (obstacles), kept
    // inside the limits and off the target; the one covering least where each covers some.
    // Beside it, as by default, the bubble covers the next control of a row. The side holds
    // until the next call, so a bubble followed through a drag does not jump.
    void SetPlacedClear(bool on, juce::Rectangle<int> limits, std::vector<juce::Rectangle<int>> obstacles)
    {
        mPlacedClear = on;
        mLimits = limits;
        mObstacles = std::move(obstacles);
        mClearSide = kNoSide;
        mClearSideHeld = false;
    }
    bool IsPlacedClear() const { return mPlacedClear; }

    bool IsPlacedLeft() const { return mPlacedLeft; }
    bool GetTooltipMode() const { return mTooltipMode; }
    float GetBoxHeight() const { return mBoxHeight; }
    float GetPointerWidth() const { return mPointerWidth; }
    float GetCornerRadius() const { return mCornerRadius; }
    juce::Colour GetDefaultTextColour() const { return mDefaultTextColour; }

private:
    juce::Colour mDefaultTextColour{0xFFFFFFFFu};
    float mBoxHeight = 0.0f;
    float mPointerDepth = 0.0f;
    float mPointerWidth = 0.0f;
    juce::Rectangle<int> mTargetBounds;
    juce::Point<int> mFixedPosition{kNoPosition, kNoPosition};
    bool mPlacedLeft = false;
    bool mChooseSideOnShow = true;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
    float mVerticalOffset = 0.0f;
    bool mTooltipMode = false;
    static constexpr int kNoSide = -1;
    bool mPlacedClear = false;
    juce::Rectangle<int> mLimits;
    std::vector<juce::Rectangle<int>> mObstacles;
    int mClearSide = kNoSide;
    // Chosen by the first message shown at its own width, then held.
    bool mClearSideHeld = false;
    float mCornerRadius = 0.0f;
};
}
