#pragma once

#include "vezivarozedora/src/actions/ComponentMoves.h"
#include "vezivarozedora/src/actions/Layout.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The "animated-layout" action: a layout whose shown items glide to their new places over the
// duration (their new size is applied at once). The layout component does not shrink while
// moves run, and with a linked tabbed group a hidden page stays on screen until they end, so
// a page change slides the others into place first. The 1 ms timer runs only while something
// moves. Message thread only.
class AnimatedLayout : public Layout, public juce::Timer
{
public:
    AnimatedLayout(const std::string& title, const LayoutAttributes& attributes);
    ~AnimatedLayout() override;

    // The factory's row. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void ResizeLayout(DeclarativeUI::SmartComponent* component) override;
    void SetItemBounds(DeclarativeUI::SmartComponent* component, int x, int y, int width, int height) override;
    void SetLayoutSize(int width, int height) override;
    void timerCallback() override;
    using Layout::FindItemIndex;

    void SetDuration(int32_t duration, int32_t stepCount);
    void SetClock(AnimationClock clock) { mMoves.mClock = std::move(clock); }
    const ComponentMoves& GetMoves() const { return mMoves; }

private:
    void Restart();

    ComponentMoves mMoves;
};
}
