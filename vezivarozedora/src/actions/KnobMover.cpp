#include "vezivarozedora/src/actions/KnobMover.h"

#include "basictools/CException.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/Slider.h"

#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

SmartComponent* Child(const Node* child, const XMLReadContext& context)
{
    const std::string name = UIBuilderUtils::GetRequiredAttribute("title", child, nullptr, context.mTextConstants, "");
    const auto found = context.mComponents.find(name);
    if (found == context.mComponents.end() || found->second == nullptr)
        VELMORA_THROW("The child component " + name + " has not been found.");
    return found->second;
}

float ValueOf(const FakeSlider& copy)
{
    Slider* slider = copy.GetSlider();
    if (slider == nullptr)
        return 0.5f;
    return slider->SnapToSteps(slider->GetController(-1)->GetNormalizedValue());
}
}

KnobMover::KnobMover(const std::string& title, SmartComponent* target, int32_t time, int32_t stepCount,
                     const std::string& type)
    : ISmartComponentListener(title), mTarget(target), mTime(time), mStepCount(stepCount), mType(type)
{
    RegisterSignal("AnimationEnded", &mEnded);
    RegisterSignal("AnimationLastStep", &mLastStep);
    RegisterSlot<e_void_void>("StartAnimation", [this] { StartAnimation(); });
    RegisterSlot<e_void_void>("StopAnimation", [this] { StopAnimation(); });
    // Told of the panel's deletion, so that the copies go with it and nothing is touched after.
    if (mTarget != nullptr)
        SmartComponent::AddListener(mTarget, this);
}

KnobMover::~KnobMover()
{
    stopTimer();
    DeleteCopies();
    if (mTarget != nullptr)
        SmartComponent::RemoveListener(mTarget, this);
}

std::unique_ptr<ISmartComponentListener> KnobMover::Create(const ActionRequest& request)
{
    SmartComponent* target = request.mBuilder.GetComponentFromAttribute(request.mElement->first_attribute("component"),
                                                                       "component", request.mElementName, true);
    const KnobMoverAttributes a = GetKnobMoverAttributes(request.mElement);
    auto mover = std::make_unique<KnobMover>(request.mActionName, target, a.mTime, a.mStepCount, a.mType);
    mover->GetComponents(request.mElement, request.mContext);
    return mover;
}

KnobMoverAttributes KnobMover::GetKnobMoverAttributes(const Node* node)
{
    KnobMoverAttributes a;
    a.mTime = std::atoi(xml_tools::RequiredAttributeValue(node, "time-ms").c_str());
    a.mStepCount = std::atoi(xml_tools::RequiredAttributeValue(node, "nb-step").c_str());
    a.mType = xml_tools::RequiredAttributeValue(node, "type");
    if (a.mType != "show" && a.mType != "hide")
        VELMORA_THROW("Invalid type for knob mover: valid types are 'show' and 'hide'.");
    // The tick period divides by the step count and a run ends at step count - 1.
    if (a.mStepCount < 2)
        VELMORA_THROW("Knob mover: nb-step must be 2 or more (is " + std::to_string(a.mStepCount) + ")");
    return a;
}

void KnobMover::DeleteCopies()
{
    mKnobs.clear();
    mComponents.clear();
}

void KnobMover::GetComponents(const Node* node, const XMLReadContext& context)
{
    DeleteCopies();
    for (const Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        if (name == "knob")
        {
            SmartComponent* component = Child(child, context);
            auto* slider = dynamic_cast<Slider*>(component);
            if (slider == nullptr)
                VELMORA_THROW("The child component " + component->GetName() + " is not a slider.");
            mKnobs.push_back(std::make_unique<FakeSlider>("Fake " + slider->GetName(), slider));
        }
        else if (name == "smartcomponent")
        {
            SmartComponent* component = Child(child, context);
            mComponents.push_back(std::make_unique<FakeComponent>("Fake " + component->GetName(), component));
        }
        else
            VELMORA_THROW("[Fake Animator] Unknown node " + name);
    }
    if (mTarget == nullptr)
        return;
    const auto place = [this](SmartComponent& copy) {
        mTarget->addChildComponent(copy);
        copy.juce::Component::setVisible(false);
    };
    for (auto& copy : mKnobs)
    {
        copy->MatchBounds();
        place(*copy);
    }
    for (auto& copy : mComponents)
    {
        copy->MatchBounds();
        place(*copy);
    }
    mTarget->setVisible(false);
}

void KnobMover::StartAnimation()
{
    stopTimer();
    if (mTarget == nullptr || (mType != "show" && mType != "hide"))
        return;
    const bool show = mType == "show";
    for (auto& copy : mKnobs)
    {
        const float v = ValueOf(*copy);
        copy->mStartValue = copy->mCurrentValue = show ? 0.5f : v;
        copy->mTargetValue = show ? v : 0.5f;
        copy->MatchBounds();
        copy->setVisible(true);
    }
    for (auto& copy : mComponents)
    {
        copy->MatchBounds();
        copy->setVisible(true);
        copy->setAlpha(show ? 0.0f : 1.0f);
    }
    mTarget->setVisible(true);
    if (mTarget != nullptr)
        startTimer(mTime / mStepCount);
}

void KnobMover::StopAnimation()
{
    stopTimer();
}

void KnobMover::timerCallback()
{
    const int n = mStepCount;
    if (mTarget == nullptr)
    {
        stopTimer();
        return;
    }
    if (mStepCounter >= n - 1)
    {
        stopTimer();
        for (auto& copy : mKnobs)
            copy->setVisible(false);
        mEnded();
        mStepCounter = 0;
        if (mTarget != nullptr)
            mTarget->setVisible(false);
        return;
    }
    if (mStepCounter == n - 2)
        mLastStep();
    for (auto& copy : mKnobs)
        copy->mCurrentValue += (copy->mTargetValue - copy->mStartValue) / static_cast<float>(n);
    float a = static_cast<float>(mStepCounter) / static_cast<float>(n);
    if (mType == "hide")
        a = 1.0f - a;
    for (auto& copy : mComponents)
        copy->setAlpha(a);
    if (mTarget != nullptr)
        mTarget->repaint();
    ++mStepCounter;
}

void KnobMover::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mTarget)
        return;
    stopTimer();
    DeleteCopies();
    mTarget = nullptr;
}
}
