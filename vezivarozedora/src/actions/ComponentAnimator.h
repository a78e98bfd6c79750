#pragma once

#include "vezivarozedora/src/actions/ComponentMoves.h"
#include "vezivarozedora/src/actions/Layout.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// Where an animated item starts and ends, as fractions of the layout component's size.
struct ComponentPositions
{
    float mInitialX = 0.0f;
    float mInitialY = 0.0f;
    float mFinalX = 0.0f;
    float mFinalY = 0.0f;
};

// The "component-animator" action: a layout that does not relayout by itself. "animate"
// stacks its items again along the axis, each moved there over the duration, or sends an item
// between its initial and final positions; a second "animate" during a move turns it back. A
// smaller layout component and hides refused while a tabbed group is linked wait for the moves
// to end. The 1 ms timer runs only while something moves. Message thread only.
class ComponentAnimator : public Layout, public juce::Timer
{
public:
    ComponentAnimator(const std::string& title, const LayoutAttributes& attributes);
    ~ComponentAnimator() override;

    // The factory's row. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // Duration and step count of the whole animator, and the positions of items of that name.
    void SetItemPositions(const std::string& name, int32_t duration, int32_t stepCount,
                          const ComponentPositions& positions);
    void AnimateLayout();
    // A new size at once, a new position over time.
    void MoveItem(DeclarativeUI::SmartComponent* component, int x, int y, int width, int height);
    using Layout::FindItemIndex;

    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateLayout(bool) override {}
    void ResizeLayout(DeclarativeUI::SmartComponent*) override {}
    void SetLayoutSize(int width, int height) override;
    int32_t GetLayoutHeight() override;
    int32_t GetLayoutWidth() override;
    void timerCallback() override;

    void SetClock(AnimationClock clock) { mMoves.mClock = std::move(clock); }
    const ComponentMoves& GetMoves() const { return mMoves; }
    const std::map<std::string, ComponentPositions>& GetPositions() const { return mPositions; }

private:
    void Restart();

    ComponentMoves mMoves;
    std::map<std::string, ComponentPositions> mPositions;
};
}
