#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class ViewComp;

// A container of the GUI document ("flex-horizontal", "flex-vertical") that places its smart
// children in a row or a column by JUCE's flexbox rules, each child's item built from the
// child's flex attributes and stored geometry. It lays out again whenever a child is resized,
// shown, hidden or deleted, and can grow or shrink itself along one axis to fit its content,
// optionally eased over time. Nothing is laid out before the whole GUI is loaded. Message
// thread only.
class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    using Node = rapidxml::xml_node<char>;
    // Milliseconds of a monotonic clock.
    using Clock = std::function<int64_t()>;

    // JUCE's numbers, plus "space-evenly", which the container spreads itself.
    static constexpr int kJustifySpaceEvenly = 5;
    static constexpr int kOpenLength = 100000;

    explicit Flex(const std::string& name);
    Flex(const std::string& name, int justifyContent, int alignContent, int alignItems, int wrap, int direction,
         bool ignoreVisibleState, bool forceScaleResize);
    ~Flex() override;

    // The container of an element "flex-horizontal" (a row) or "flex-vertical" (a column), its
    // attributes read with the fallback to the element's predefined style. An alignment or
    // wrap text outside its table throws CException "<attribute>: '<value>' doesn't exist.".
    static std::unique_ptr<Flex> Create(const Node* element, const std::string& name, XMLReadContext& context);

    const AttributeTable& RegisterAttributes() const override;

    // Which edge of the content the last (true) or first item gives, and the axis along which
    // the container adapts its own length, for a (direction, wrap) pair; a pair outside the
    // table takes the first row.
    static void GrowthFlagsFor(int direction, int wrap, bool& fromTheEnd, bool& vertical);
    void UpdateGrowthFlags();
    bool IsGrowingFromTheEnd() const { return mGrowFromTheEnd; }
    bool IsGrowingVertically() const { return mGrowVertically; }

    // Virtual so that a derived list can place its items itself; every relayout of the
    // container's own handlers goes through it.
    virtual void PerformLayout();

    // Widget base.
    void setVisible(bool visible) override;
    void NotifyVisibilityChanged(bool showing) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void NotifyChildrenRecursively() override;
    void AddSmartChild(SmartComponent* child) override;
    void RemoveSmartChild(SmartComponent* child) override;
    void DeleteAllSmartChildren() override;

    // Children's notifications.
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(SmartComponent* child) override;
    void onSmartComponentDeleted(SmartComponent* child) override;
    void onSmartComponentVisibilityChanged(SmartComponent* child, bool showing) override;

    // One animation step.
    void timerCallback() override;

    // Layout parameters.
    const juce::FlexBox& GetFlexBox() const { return mFlexBox; }
    // The numbers are stored as given; values outside the enumerations lay out as the
    // defaults of JUCE's flex box.
    int GetDirection() const { return mDirection; }
    void SetDirection(int direction);
    int GetWrap() const { return mWrap; }
    void SetWrap(int wrap);
    int GetJustifyContent() const { return mJustifyContent; }
    void SetJustifyContent(int value) { mJustifyContent = value; }
    int GetAlignContent() const { return mAlignContent; }
    void SetAlignContent(int value) { mAlignContent = value; }
    int GetAlignItems() const { return mAlignItems; }
    void SetAlignItems(int value) { mAlignItems = value; }

    void SetIgnoreVisibleState(bool on) { mIgnoreVisibleState = on; }
    bool GetIgnoreVisibleState() const { return mIgnoreVisibleState; }
    void SetIgnoreOwnVisibleState(bool on) { mIgnoreOwnVisibleState = on; }
    bool GetIgnoreOwnVisibleState() const { return mIgnoreOwnVisibleState; }
    void SetForceScaleResize(bool on) { mForceScaleResize = on; }
    bool GetForceScaleResize() const { return mForceScaleResize; }
    void SetAdaptToChildrenLength(bool on) { mAdaptToChildrenLength = on; }
    bool GetAdaptToChildrenLength() const { return mAdaptToChildrenLength; }
    void SetAnimateResize(bool on) { mAnimateResize = on; }
    bool GetAnimateResize() const { return mAnimateResize; }
    void SetAnimationDuration(int ms) { mAnimationDuration = ms; }
    int GetAnimationDuration() const { return mAnimationDuration; }
    void SetAnimationFramesPerSecond(int fps) { mAnimationFramesPerSecond = fps; }
    int GetAnimationFramesPerSecond() const { return mAnimationFramesPerSecond; }
    void SetEasingType(int type) { mEasingType = type; }
    int GetEasingType() const { return mEasingType; }
    // A derived list sets these: every item then spans the container's width (height).
    void SetFullWidthItems(bool on) { mFullWidthItems = on; }
    void SetFullHeightItems(bool on) { mFullHeightItems = on; }

    bool IsInitialised() const { return mInitialised; }
    bool IsAnimating() const { return mAnimating; }
    int GetAnimationTarget() const { return mAnimationTarget; }
    ViewComp* GetRootView() const { return mRootView; }
    // The clock of the resize animation; the high-resolution counter by default.
    void SetClock(Clock clock) { mClock = std::move(clock); }

private:
    // The length of the content along the growth axis, from the items just laid out.
    int ContentLength() const;
    void SetLength(int length);
    void StopAnimation();
    bool TakesPart(const SmartComponent* child) const;
    juce::FlexItem MakeItem(SmartComponent& child) const;
    // Spreads every line's items with equal gaps before, between and after them.
    void SpreadEvenly(float mainLength);
    // The stored numbers into the flex box.
    void ApplyLayoutParameters();
    bool IsRow() const { return mDirection == 0 || mDirection == 1; }
    bool IsWrapping() const { return mWrap == 1 || mWrap == 2; }
    int64_t Now() const;

    juce::FlexBox mFlexBox;
    int mDirection = 0;
    int mWrap = 0;
    int mAlignContent = 1;
    int mAlignItems = 1;
    int mJustifyContent = 0;
    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mInitialised = false;
    bool mAdaptToChildrenLength = false;
    int mOpenLength = kOpenLength;
    bool mAnimateResize = false;
    bool mGrowFromTheEnd = true;
    bool mGrowVertically = false;
    std::map<SmartComponent*, bool> mChildVisibility;
    bool mFullWidthItems = false;
    bool mFullHeightItems = false;
    bool mInLayout = false;
    bool mAnimating = false;
    double mAnimationProgress = 0.0;
    double mAnimationStepPerMs = 0.0;
    int mAnimationTarget = 0;
    int mAnimationStart = 0;
    int mAnimationDelta = 0;
    int64_t mAnimationLastTick = 0;
    bool mAnimationGrowing = false;
    int mAnimationDuration = 500;
    int mAnimationFramesPerSecond = 1000;
    int mEasingType = 2;
    ViewComp* mRootView = nullptr;
    bool mLastShowing = false;
    // The child being destroyed while it tells us so: it takes no part in the layout.
    SmartComponent* mDyingChild = nullptr;
    Clock mClock;
};
}
