#include "vezivarozedora/src/widgets/VoiceModulator.h"

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = DeclarativeUI::UIBuilderUtils;

namespace
{
// A remainder in [0, n): ids below the base still name a child.
int Wrap(int64_t value, int n)
{
    const int64_t r = value % n;
    return static_cast<int>(r < 0 ? r + n : r);
}
}

VoiceModulator::VoiceModulator(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, bool multiParameter, juce::Colour activeColour)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mMultiParameter(multiParameter),
      mBaseParam(multiParameter && !paramIds.empty() ? paramIds.front() : 0), mActiveColour(activeColour)
{
}

VoiceModulator::~VoiceModulator()
{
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
    const bool multi = !parameters.mIds.empty();
    const std::vector<int32_t> ids = multi ? parameters.mIds : std::vector<int32_t>{parameters.mId};
    return std::make_unique<VoiceModulator>(request.mComponentName, &request.mBuilder, ids, multi, active);
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    mLit.assign(static_cast<std::size_t>(GetNumSmartChildren()), false);
}

bool VoiceModulator::IsLit(int child) const
{
    return child >= 0 && static_cast<std::size_t>(child) < mLit.size() && mLit[static_cast<std::size_t>(child)];
}

void VoiceModulator::UpdateViewFromModel(int32_t paramId)
{
    if (!isShowing())
        return;
    const int n = static_cast<int>(mLit.size());
    // Without children there is nothing to light (and no remainder to take).
    if (n == 0)
        return;
    const float v = GetController(paramId)->GetNormalizedValue();
    if (!mMultiParameter)
    {
        const auto r = static_cast<int64_t>(std::round(static_cast<double>(v) * (n - 1)));
        const int i = Wrap(r - mBaseParam, n);
        PutOutAll();
        LightChild(i);
        return;
    }
    const int i = Wrap(static_cast<int64_t>(paramId) - mBaseParam, n);
    if (v == 1.0f && !IsLit(i))
        LightChild(i);
    else if (i == mCurrentChild)
        startTimer(kHoldMs);
    else if (IsLit(i))
        PutOutChild(i);
}

void VoiceModulator::LightChild(int i)
{
    stopTimer();
    SmartComponent* child = GetChild(i);
    if (child == nullptr)
        return;
    mSavedColour = child->GetForegroundColour();
    child->SetForegroundColour(mActiveColour);
    child->repaint();
    repaint();
    mLit[static_cast<std::size_t>(i)] = true;
    mCurrentChild = i;
    startTimer(kHoldMs);
}

void VoiceModulator::PutOutChild(int i)
{
    if (!IsLit(i))
        return;
    mLit[static_cast<std::size_t>(i)] = false;
    if (SmartComponent* child = GetChild(i))
    {
        child->SetForegroundColour(mSavedColour);
        child->repaint();
    }
}

void VoiceModulator::PutOutAll()
{
    for (int i = 0; i < static_cast<int>(mLit.size()); ++i)
        PutOutChild(i);
}

void VoiceModulator::timerCallback()
{
    stopTimer();
    PutOutAll();
}
}
