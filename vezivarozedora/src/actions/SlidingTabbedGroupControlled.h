#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct ActionRequest;
}

// "sliding_tabbed_group": a parameter-bound tabbed group whose page changes slide. When the
// parameter moves to another page, the page being left slides out while the new one comes in
// from the other side, horizontally or vertically, eased, one step per 50 ms tick; blurable
// pages are drawn with a motion blur while they move. A change during a slide retargets it.
// Each page holds one component; the pages share a parent, sit at its origin and have one size.
// The first selection after building is shown at once. Message thread only.
class SlidingTabbedGroupControlled : public TabbedGroupControlled, public juce::Timer
{
public:
    static constexpr int kStepPeriodMs = 50;

    SlidingTabbedGroupControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const DeclarativeUI::ParametersAttributes& parameters);
    ~SlidingTabbedGroupControlled() override;

    // The group from its element: the parameter of its first "default" child, the attributes,
    // then the pages and the first page as for every tabbed group. Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener> Create(const DeclarativeUI::ActionRequest& request);

    // The controlled group's attributes, then "circular-order", "horizontal-sliding", "time-ms"
    // and "easing", each from the element or else its predefined style.
    void GetTabbedGroupAttributes(const Node* node, const std::string& nodeName, const XMLReadContext& context);
    using TabbedGroupControlled::GetTabbedGroupAttributes;

    // Every parameter change, frozen or not, moves towards the parameter's page.
    void UpdateViewFromModel(int32_t paramId) override;
    // The arguments are ignored: starts, retargets or skips a slide towards the parameter's page.
    void SelectPage(int index, bool byClick) override;
    // "SwitchVisible" with the parameter's page; throws for a page of several components.
    void onAllGUILoaded() override;
    // One step of the slide.
    void timerCallback() override;

    int GetStepCount() const { return mSteps; }
    int GetDuration() const { return mDuration; }
    int GetEasing() const { return mEasing; }
    int GetFromPage() const { return mFromPage; }
    int GetToPage() const { return mToPage; }
    int GetStep() const { return mStep; }
    bool GetDirection() const { return mDirection; }
    bool IsCircularOrder() const { return mCircularOrder; }
    bool IsHorizontalSliding() const { return mHorizontalSliding; }
    bool IsStarted() const { return mStarted; }
    float GetPreviousEasedValue() const { return mPreviousEased; }

private:
    // The first component of a page; none for a page that does not exist (the pages are
    // dropped when a listened component is deleted) or has no component.
    DeclarativeUI::SmartComponent* FirstComponent(int page) const;
    bool IsPage(int page) const;

    int mDuration = 0;
    int mSteps = 1;
    int mEasing = 0;
    int mFromPage = 0;
    int mToPage = 0;
    int mStep = 0;
    float mPreviousEased = 0.0f;
    bool mDirection = true;
    bool mStarted = false;
    bool mCircularOrder = false;
    bool mHorizontalSliding = true;
};
}
