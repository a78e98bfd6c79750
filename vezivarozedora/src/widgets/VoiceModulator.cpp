/*
 * Lights child widgets in an active colour as parameter updates arrive and puts them out again
 * when a timed hold ends. UpdateViewFromModel turns an update into a child index, from the value
 * itself with one parameter or from the parameter id with a list, and LightChild recolours that
 * child and starts the hold. The timer callback ends the hold by putting out whatever is still
 * lit. UpdateAfterChildrenLoading has to run first: it sizes the lit flags, and updates are
 * dropped while there are none.
 */
#include "vezivarozedora/src/widgets/VoiceModulator.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <cmath>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// A remainder in [0, n): ids below the base still name a child.
int Wrap(int64_t value, int n)
{
    // C++ gives a negative remainder for a negative value: -1 % 4 is -1, which becomes child 3.
    const int64_t r = value % n;
    return static_cast<int>(r < 0 ? r + n : r);
}
}

// With a single parameter the base id stays 0, so subtracting it in UpdateViewFromModel leaves the
// value-derived index unchanged.
VoiceModulator::VoiceModulator(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, bool multiParameter, juce::Colour activeColour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mActiveColour(activeColour),
      mFirstParamId(multiParameter && !paramIds.empty() ? paramIds.front() : 0), mOneChildPerParam(multiParameter)
{
}

namespace
{
// The list's first id is child 0's: a list without one is refused before anything is bound.
const std::vector<int32_t>& NonEmpty(const std::vector<int32_t>& ids)
{
    if (ids.empty())
        throw std::out_of_range("invalid vector subscript");
    return ids;
}
}

VoiceModulator::VoiceModulator(const std::string& name, IParameterControllerGenerator* generator,
                               std::vector<int32_t> ids)
    : SmartComponent(name), IViewControlled(generator, NonEmpty(ids), this), mActiveColour(0x00000000u),
      mSavedColour(0x00000000u), mFirstParamId(ids.front()), mOneChildPerParam(true)
{
}

VoiceModulator::~VoiceModulator()
{
    // The tick uses the clock and the lit flags, which are destroyed before the Timer base is.
    stopTimer();
}

std::unique_ptr<SmartComponent> VoiceModulator::Create(const WidgetRequest& request)
{
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mComponentName, context);
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", request.mElement, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const Utils::Attribute* colour = Utils::FindAttribute("active-color", request.mElement, style);
    const juce::Colour active = colour != nullptr ? VColour::GetColourFromAttribute(colour, context) : juce::Colour();
    if (!parameters.mIds.empty())
    {
        // The list constructor leaves the active colour transparent, so it is set right
        // afterwards.
        auto modulator = std::make_unique<VoiceModulator>(request.mComponentName, &request.mBuilder, parameters.mIds);
        modulator->SetActiveColour(active);
        return modulator;
    }
    return std::make_unique<VoiceModulator>(request.mComponentName, &request.mBuilder,
                                            std::vector<int32_t>{parameters.mId}, false, active);
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    mLitChildren.assign(static_cast<std::size_t>(GetNumSmartChildren()), false);
}

bool VoiceModulator::IsLit(int child) const
{
    // Indices outside the flags, such as the initial -1 of the last lit child, count as unlit.
    return child >= 0 && static_cast<std::size_t>(child) < mLitChildren.size() && mLitChildren[static_cast<std::size_t>(child)];
}

void VoiceModulator::UpdateViewFromModel(int32_t paramId)
{
    if (!isShowing())
        return;
    const int n = static_cast<int>(mLitChildren.size());
    // Without children there is nothing to light (and no remainder to take).
    if (n == 0)
        return;
    const float v = GetController(paramId)->GetNormalizedValue();
    if (!mOneChildPerParam)
    {
        // The value is spread over the children from first to last: with 5 children, 0.5 gives
        // round(0.5 * 4) = child 2.
        const auto r = static_cast<int64_t>(std::round(static_cast<double>(v) * (n - 1)));
        const int i = Wrap(r - mFirstParamId, n);
        // Has to come before LightChild: relighting a child that is still lit would save the
        // active colour as the one to restore.
        PutOutAll();
        LightChild(i);
        return;
    }
    // With base id 100 and 8 children, id 103 drives child 3 and id 109 wraps to child 1. The
    // subtraction is done in 64 bits so that distant ids can't overflow.
    const int i = Wrap(static_cast<int64_t>(paramId) - mFirstParamId, n);
    if (v == 1.0f && !IsLit(i))
        LightChild(i);
    else if (i == mLastLitChild)
        StartHold();
    else if (IsLit(i))
        PutOutChild(i);
}

void VoiceModulator::LightChild(int i)
{
    stopTimer();
    SmartComponent* child = GetChild(i);
    if (child == nullptr)
        return;
    // Read before the active colour replaces it, since PutOutChild restores from here.
    mSavedColour = child->GetForegroundColour();
    child->SetForegroundColour(mActiveColour);
    child->repaint();
    repaint();
    mLitChildren[static_cast<std::size_t>(i)] = true;
    mLastLitChild = i;
    StartHold();
}

void VoiceModulator::PutOutChild(int i)
{
    if (!IsLit(i))
        return;
    mLitChildren[static_cast<std::size_t>(i)] = false;
    if (SmartComponent* child = GetChild(i))
    {
        child->SetForegroundColour(mSavedColour);
        child->repaint();
    }
}

void VoiceModulator::PutOutAll()
{
    for (int i = 0; i < static_cast<int>(mLitChildren.size()); ++i)
        PutOutChild(i);
}

void VoiceModulator::StartHold()
{
    // Each call measures the hold afresh from now, and startTimer replaces a pending tick.
    mHoldStart = mClock();
    startTimer(kHoldMs);
}

void VoiceModulator::timerCallback()
{
    // The lights stay for the hold as the clock counts it: a late or early tick waits for the
    // rest.
    const juce::uint32 elapsed = mClock() - mHoldStart;
    // The unsigned difference survives a wrap of the counter: a start 256 ms before the wrap and a
    // reading of 44 give 300. A tick after 120 ms waits another 180.
    if (elapsed < static_cast<juce::uint32>(kHoldMs))
    {
        startTimer(kHoldMs - static_cast<int>(elapsed));
        return;
    }
    // A JUCE timer repeats until stopped.
    stopTimer();
    PutOutAll();
}
}
