/*
 * Sizes a bubble to one message, places it by its target and paints it. ShowMessages picks the
 * entry, derives the width from its text and calls Reposition, which has three ways to place it:
 * at a fixed offset, right or left of the target with a pointer, or without a pointer on the side
 * ClearPlace finds. PaintBackground relies on the side, pointer size and corner radius these leave
 * behind.
 */
#include "vezivarozedora/src/widgets/TooltipComponent.h"

#include "platform/KnownFolders.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace Velmora::VeziVarozedOra
{
TooltipComponent::TooltipComponent(const std::string& name) : SmartComponent(name), mTooltipMode(ReadTooltipMode())
{
    mCornerFlags = kAllSides;
    // Clicks pass through the bubble to what lies under it, while child components can still take
    // them.
    setInterceptsMouseClicks(false, true);
}

TooltipComponent::~TooltipComponent()
{
    Stop();
}

bool TooltipComponent::ReadTooltipMode()
{
    const std::string folder = Platform::KnownFolders::ProgramData();
    if (folder.empty())
        return false;
    // Only whether the file can be opened counts; its content is not read. The constructor asks
    // once, so a later change does not reach an existing bubble.
    return std::ifstream(folder + "/Velmora/tooltipmode.txt").is_open();
}

void TooltipComponent::ShowMessages(const std::vector<MessageEntry>& entries)
{
    if (entries.empty())
        return;
    // The first entry with a nonzero priority wins, whatever its size: of priorities 0, 1 and 5
    // the entry with 1 is shown. With none flagged it is the first entry.
    const auto flagged =
        std::find_if(entries.begin(), entries.end(), [](const MessageEntry& e) { return e.mPriority != 0; });
    const MessageEntry& entry = flagged != entries.end() ? *flagged : entries.front();
    SetTextColour(entry.mColour == MessageEntry::kNoColour ? mDefaultTextColour : juce::Colour(entry.mColour));
    std::string text = entry.mText;
    if (mTooltipMode && !entry.mExtra1.empty())
        text += " [" + entry.mExtra2 + ":" + entry.mExtra1 + "]";
    if (text.empty())
        return;

    const auto h = static_cast<float>(getHeight());
    mBoxHeight = h;
    mPointerDepth = mPointerWidth = h * 0.33333334f;
    const juce::Font font = GetCurrentFont();
    const float tw = std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str())));
    // At a height of 30 and a text 80 wide the box is 101, above its minimum of 60, and the
    // pointer adds 10 for a total of 111.
    const float boxWidth = std::max(2.0f * h, 0.7f * h + tw) + mPointerWidth;
    setBounds(getX(), getY(), static_cast<int>(boxWidth), getHeight());
    // Without this the left side, once chosen, is kept by Reposition for the following messages.
    if (mChooseSideOnShow)
        mPlacedLeft = false;
    // Runs after setBounds because each placement depends on the new width.
    Reposition();
    // Held once it shows at its own size: before that its height may still be 0.
    mClearSideHeld = mPlacedClear && isShowing();
    mCornerRadius = 0.15f * h;
    SetText(text);
    repaint();
}

void TooltipComponent::Reposition()
{
    int x = 0;
    int y = 0;
    const bool free = mFixedPosition.x == kNoPosition && mFixedPosition.y == kNoPosition;
    if (free && mPlacedClear)
    {
        // Until the side is held, each call chooses afresh; afterwards the bubble does not hop to
        // another side when obstacles or target move.
        if (!mClearSideHeld)
            mClearSide = kNoSide;
        const juce::Rectangle<int> place = ClearPlace(mClearSide);
        x = place.getX();
        y = place.getY();
        mPlacedLeft = false;
    }
    else if (free)
    {
        const int x0 = mTargetBounds.getX() + mTargetBounds.getWidth() + 5;
        const int yc = mTargetBounds.getY() + mTargetBounds.getHeight() / 2 + DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(mVerticalOffset);
        const juce::Displays::Display* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint({x0, yc});
        // With no display at the right-hand spot the bubble stays where it was.
        if (display == nullptr)
            return;
        const juce::Rectangle<int> area = display->userArea;
        const int leftX =
            DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(mTargetBounds.getX() - 5.0 + mLeftOffset) - getWidth();
        // The right side is tried unless the left was already taken. For a target from 1800 to
        // 1845, x0 is 1850; a bubble 111 wide would end at 1961, beyond an area ending at 1920, so
        // it goes left to 1795 - 111 = 1684, with both offsets at 0.
        if (mPlacedLeft)
            x = leftX;
        else if (area.getX() + area.getWidth() < DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(mRightOffset) + getWidth() + x0)
        {
            mPlacedLeft = true;
            x = leftX;
        }
        else
        {
            mPlacedLeft = false;
            x = DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(x0 + static_cast<double>(mRightOffset));
        }
        y = yc - getHeight() / 2;
    }
    else
    {
        // Only the fixed offset is scaled; the target's bounds are added as they are.
        const float s = GetRenderScale();
        // Document values: kept to pixel range before the conversion.
        x = DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(static_cast<double>(mFixedPosition.x) * s) +
            mTargetBounds.getX();
        y = DeclarativeUI::UIBuilderUtils::TruncateToCoordinate(static_cast<double>(mFixedPosition.y) * s) +
            mTargetBounds.getY();
    }
    setBounds(x, y, getWidth(), getHeight());
}

// A side passed in is kept and only its place is computed. With kNoSide the four sides are
// compared by the area of obstacles they would cover, and the choice is written back for the
// caller to hold.
juce::Rectangle<int> TooltipComponent::ClearPlace(int& side) const
{
    constexpr int kGap = 4;
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<int> t = mTargetBounds;
    // The order above, below, right, left is also the order of preference, since a later side must
    // be strictly better to win.
    const juce::Point<int> at[] = {{t.getCentreX() - w / 2, t.getY() - kGap - h},
                                   {t.getCentreX() - w / 2, t.getBottom() + kGap},
                                   {t.getRight() + kGap, t.getCentreY() - h / 2},
                                   {t.getX() - kGap - w, t.getCentreY() - h / 2}};
    // A little off the editor's edge, as off the control.
    constexpr int kMargin = 2;
    const juce::Rectangle<int> inside = mLimits.reduced(kMargin);
    const auto placed = [&](int k) {
        juce::Rectangle<int> r(at[k].x, at[k].y, w, h);
        // Empty limits mean no clamping. The inner max covers a bubble larger than the limits:
        // std::clamp needs an upper bound not below the lower one, and the bubble then starts at
        // the left or top edge.
        if (!inside.isEmpty())
            r.setPosition(std::clamp(r.getX(), inside.getX(), std::max(inside.getX(), inside.getRight() - w)),
                          std::clamp(r.getY(), inside.getY(), std::max(inside.getY(), inside.getBottom() - h)));
        return r;
    };
    if (side != kNoSide)
        return placed(side);
    int best = kNoSide;
    int64_t bestCost = 0;
    for (int k = 0; k < 4; ++k)
    {
        const juce::Rectangle<int> r = placed(k);
        // Pushed back over the control it names: no place for it on that side.
        if (r.intersects(t))
            continue;
        int64_t cost = 0;
        for (const juce::Rectangle<int>& o : mObstacles)
        {
            const juce::Rectangle<int> over = r.getIntersection(o);
            // Widened before multiplying, as the area may not fit an int. Where obstacles overlap
            // each other, the shared part counts once for each.
            cost += static_cast<int64_t>(over.getWidth()) * over.getHeight();
        }
        if (best == kNoSide || cost < bestCost)
        {
            best = k;
            bestCost = cost;
        }
        // Nothing can beat a side that covers no obstacle.
        if (cost == 0)
            break;
    }
    // If each side would cover the target, the bubble goes above it all the same.
    side = best == kNoSide ? 0 : best;
    return placed(side);
}

void TooltipComponent::PaintBackground(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    juce::Path path;
    if (mPlacedClear)
    {
        // No pointer: the bubble stands clear of the control, on whichever side it fits.
        g.setColour(GetBackgroundColour());
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, mCornerRadius);
        g.setColour(GetTextColour());
        g.setFont(GetCurrentFont());
        g.drawText(juce::String::fromUTF8(GetText().c_str()), juce::Rectangle<float>(0.0f, 0.0f, w, h),
                   juce::Justification::centred, true);
        return;
    }
    // The tip points at the target, so it sits on the right edge when the bubble is on the left.
    // At a height of 30 it lies at y 15, with its base running from 10 to 20.
    if (mPlacedLeft)
        path.addTriangle(w, mBoxHeight / 2.0f, w - mPointerWidth, mBoxHeight - mPointerDepth, w - mPointerWidth,
                         mPointerDepth);
    else
        path.addTriangle(0.0f, mBoxHeight / 2.0f, mPointerWidth, mPointerDepth, mPointerWidth,
                         mBoxHeight - mPointerDepth);
    // Box and text both leave out the pointer's strip, so the text is centred in the box and not
    // in the whole component.
    const float x0 = mPlacedLeft ? 0.0f : mPointerWidth;
    path.addRoundedRectangle(x0, 0.0f, w - mPointerWidth, h, mCornerRadius);
    g.setColour(GetBackgroundColour());
    g.fillPath(path);

    g.setColour(GetTextColour());
    g.setFont(GetCurrentFont());
    g.drawText(juce::String::fromUTF8(GetText().c_str()),
               juce::Rectangle<float>(x0, 0.0f, w - mPointerWidth, h), juce::Justification::centred, true);
}
}
