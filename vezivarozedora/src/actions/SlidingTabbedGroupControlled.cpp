/*
 * Turns a change of the bound parameter into a timed slide between two pages. SelectPage asks the
 * parameter which page to bring in, closes the pages not taking part and starts the timer;
 * timerCallback then moves, blurs, signals and settles, one step per tick. Both work on mFromPage,
 * mToPage, mStep and mDirection. A new target during a slide makes the incoming page the outgoing
 * one and counts the steps from zero again. Components are looked up again through FirstComponent,
 * since the pages can vanish while the timer runs.
 */
#include "vezivarozedora/src/actions/SlidingTabbedGroupControlled.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/BlurableComponent.h"
#include "vezivarozedora/src/widgets/Easing.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

namespace
{
// A null component fails the cast just as one that cannot blur does, so callers need no check of
// their own; EndBlur works the same way.
void Blur(SmartComponent* component, float amount, bool horizontal)
{
    if (auto* blurable = dynamic_cast<BlurableComponent*>(component))
        blurable->StartOrUpdateBlur(amount, horizontal);
}

void EndBlur(SmartComponent* component)
{
    if (auto* blurable = dynamic_cast<BlurableComponent*>(component))
        blurable->EndBlur();
}

int Truncated(float v)
{
    // Converting a float outside the int range is undefined, so such values give 0. The negated
    // test catches NaN too, because every comparison with NaN is false.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0;
    return static_cast<int>(v);
}
}

SlidingTabbedGroupControlled::SlidingTabbedGroupControlled(const std::string& name,
                                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                                           const DeclarativeUI::ParametersAttributes& parameters)
    : TabbedGroupControlled(name, generator, parameters)
{
}

// A tick must never reach a group that is half destroyed.
SlidingTabbedGroupControlled::~SlidingTabbedGroupControlled()
{
    stopTimer();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
SlidingTabbedGroupControlled::Create(const DeclarativeUI::ActionRequest& request)
{
    Node* defaultNode = request.mElement->first_node("default");
    if (defaultNode == nullptr)
        VELMORA_THROW("SlidingTabbedGroupControlled " + request.mActionName + " needs a default child naming its param");
    const DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::ParametersAttributes::ReadParameterAttributes(defaultNode, request.mActionName, request.mContext);
    // Owned here until it is returned: an exception while the attributes or pages are read
    // destroys the half-built group.
    auto group = std::make_unique<SlidingTabbedGroupControlled>(request.mActionName, &request.mBuilder, parameters);
    group->GetTabbedGroupAttributes(request.mElement, xml_tools::NameOf(request.mElement), request.mContext);
    request.mBuilder.ReadTabbedGroupPages(group.get(), request.mElement, request.mActionName);
    return group;
}

void SlidingTabbedGroupControlled::GetTabbedGroupAttributes(const Node* node, const std::string& nodeName,
                                                            const XMLReadContext& context)
{
    TabbedGroupControlled::GetTabbedGroupAttributes(node, nodeName);
    if (node == nullptr)
        return;
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const Node* style = Utils::FindPredefinedStyle(node->first_attribute("predefined-style"), context.mPredefinedStyles,
                                                   context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    // Looked up before being read, so an absent attribute leaves the member at its default; any
    // number other than 0 means true.
    if (Utils::FindAttribute("circular-order", node, style) != nullptr)
        mCircularOrder = Utils::GetAttribute<double>("circular-order", node, style, 0.0, numbers, HUGE_VAL) != 0.0;
    if (Utils::FindAttribute("horizontal-sliding", node, style) != nullptr)
        mHorizontalSliding =
            Utils::GetAttribute<double>("horizontal-sliding", node, style, 0.0, numbers, HUGE_VAL) != 0.0;
    if (Utils::FindAttribute("time-ms", node, style) != nullptr)
    {
        mDuration = Utils::GetAttribute<int>("time-ms", node, style, 0, numbers, INT_MAX);
        // The fraction is dropped: 120 ms gives 2 steps, and 30 ms gives 0, which timerCallback
        // raises to 1.
        mSteps = static_cast<int>(static_cast<float>(mDuration) / static_cast<float>(kStepPeriodMs));
    }
    if (const auto* easing = Utils::FindAttribute("easing", node, style))
        mEasing = ParseEasingType(xml_tools::AttributeValue(easing));
}

bool SlidingTabbedGroupControlled::IsPage(int page) const
{
    return page >= 0 && static_cast<std::size_t>(page) < GetPages().size();
}

SmartComponent* SlidingTabbedGroupControlled::FirstComponent(int page) const
{
    if (!IsPage(page))
        return nullptr;
    const auto& components = GetPages()[static_cast<std::size_t>(page)].mComponents;
    return components.empty() ? nullptr : components.front();
}

void SlidingTabbedGroupControlled::UpdateViewFromModel(int32_t)
{
    SelectPage(GetCurrentIndex(), false);
}

void SlidingTabbedGroupControlled::SelectPage(int, bool)
{
    const int k = GetCurrentIndex();
    const bool running = isTimerRunning();
    // Already heading for this page, or resting on it. It still counts as the first selection, so
    // the next change slides instead of jumping.
    if ((running && k == mToPage) || (!running && k == mFromPage))
    {
        mStarted = true;
        return;
    }
    // A value without a page (or pages dropped at teardown) leaves the group as it is, a
    // running slide included: retargeting it there would close the page being shown.
    if (!IsPage(k) || !IsPage(running ? mToPage : mFromPage))
        return;
    if (running)
    {
        EndBlur(FirstComponent(mFromPage));
        mFromPage = mToPage;
    }
    mToPage = k;
    const int pages = static_cast<int>(GetPages().size());
    // After a retarget this is the former incoming page, which may not have been opened yet if no
    // tick has run.
    if (SmartComponent* from = FirstComponent(mFromPage))
        from->Open("");
    // This also closes the page left by an interrupted slide, and the target if it is visible; the
    // first moving tick opens the target once it has been placed.
    for (int page = 0; page < pages; ++page)
        if (page != mFromPage)
            if (SmartComponent* other = FirstComponent(page); other != nullptr && other->isVisible())
                other->Close("");
    mStep = 0;
    if (mCircularOrder)
    {
        // Takes the shorter way round. With 5 pages, going from 4 to 0 gives d = -4 + 5 = 1, and 1
        // > 4 is false, so it moves forward; from 0 to 4, d = 4 > 1 moves backward. A tie, such as
        // 2 of 4, goes forward.
        int d = mToPage - mFromPage;
        if (d < 0)
            d += pages;
        mDirection = d > pages - d;
    }
    else
        mDirection = mFromPage > mToPage;
    // The timer is already ticking and picks up the new pages and the reset step at its next tick.
    if (running)
        return;
    if (mStarted)
    {
        mPreviousEased = mDirection ? 0.0f : 1.0f;
        startTimer(kStepPeriodMs);
        return;
    }
    // The first selection after building: shown at once.
    mStarted = true;
    for (int page = 0; page < pages; ++page)
        if (SmartComponent* component = FirstComponent(page))
        {
            if (page == mToPage)
                component->Open("");
            else
                component->Close("");
        }
    mFromPage = mToPage;
}

void SlidingTabbedGroupControlled::onAllGUILoaded()
{
    TabbedGroupControlled::onAllGUILoaded();
    // A slide moves the first component of a page and no other, so a second one would stay behind.
    // An empty page passes.
    for (const Page& page : GetPages())
        if (page.mComponents.size() > 1)
            VELMORA_THROW("SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:" + GetName());
}

// Runs in three phases: ticks below the step count move the pages, the tick equal to it signals
// and closes the old page, and the one after stops the timer and settles. With 10 steps that is
// ticks 1 to 9, 10 and 11.
void SlidingTabbedGroupControlled::timerCallback()
{
    ++mStep;
    SmartComponent* outgoing = FirstComponent(mFromPage);
    // Also when the pages were dropped while the slide ran.
    if (outgoing == nullptr)
    {
        stopTimer();
        return;
    }
    SmartComponent* incoming = FirstComponent(mToPage);
    // Fewer than one step (a duration under one period) still finishes and settles.
    const int steps = std::max(mSteps, 1);
    const float w = static_cast<float>(outgoing->getWidth());
    const float h = static_cast<float>(outgoing->getHeight());
    if (mStep < steps)
    {
        const float e = ApplyEasing(static_cast<float>(mStep) / static_cast<float>(steps), static_cast<EasingType>(mEasing));
        // With a width of 400 and an eased value of 0.25, mDirection true gives x = 100: outgoing
        // at 100, incoming at -300, both moving right. False gives x = 300: outgoing at -100,
        // incoming at 300, both moving left.
        const int x = mDirection ? Truncated(w * e) : Truncated(w - w * e);
        const int y = mDirection ? Truncated(h * e) : Truncated(h - h * e);
        if (incoming == nullptr)
            return;
        // The blur follows the speed: a step from 0.1 to 0.3 blurs both pages by 0.2.
        const float blur = std::fabs(e - mPreviousEased);
        mPreviousEased = e;
        Blur(outgoing, blur, mHorizontalSliding);
        Blur(incoming, blur, mHorizontalSliding);
        const int wi = static_cast<int>(w);
        const int hi = static_cast<int>(h);
        if (mHorizontalSliding)
        {
            outgoing->setTopLeftPosition(mDirection ? x : x - wi, 0);
            incoming->setTopLeftPosition(mDirection ? x - wi : x, 0);
        }
        else
        {
            outgoing->setTopLeftPosition(0, mDirection ? y : y - hi);
            incoming->setTopLeftPosition(0, mDirection ? y - hi : y);
        }
        // Opened after being placed, so the incoming page does not appear at its old position
        // first.
        if (!outgoing->isVisible())
            outgoing->Open("");
        if (!incoming->isVisible())
            incoming->Open("");
        return;
    }
    if (mStep == steps)
    {
        EndBlur(outgoing);
        EndBlur(incoming);
        // Listeners are told the page that is now shown, as by every other selection.
        const int shown = mToPage;
        // With a single step there was no moving tick to open the page.
        if (incoming != nullptr && incoming != outgoing && !incoming->isVisible())
            incoming->Open("");
        // Both signals get the copied index, because a slot of the first may select another page
        // and change mToPage.
        mSwitchVisible(shown);
        mChangeFinishedForComponent(shown);
        // A slot of those signals may have dropped the pages.
        if (SmartComponent* left = FirstComponent(mFromPage); left != nullptr && left != FirstComponent(mToPage))
            left->Close("");
        return;
    }
    stopTimer();
    if (incoming != nullptr)
    {
        // The last moving tick stops short of the origin: at an eased value of 0.9 and a width of
        // 400, about 40 pixels remain.
        incoming->setBounds(0, 0, incoming->getWidth(), incoming->getHeight());
        incoming->repaint();
        mFromPage = mToPage;
    }
    mChangeFinished();
}
}
