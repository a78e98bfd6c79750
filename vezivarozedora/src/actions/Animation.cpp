#include "vezivarozedora/src/actions/Animation.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <chrono>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Required(const Node* element, const char* name)
{
    return xml_tools::RequiredAttributeValue(element, name);
}

bool Flag(const Node* element, const char* name, bool fallback)
{
    const auto* attribute = element->first_attribute(name);
    return attribute != nullptr ? xml_tools::GetAttribute(attribute, std::string(element->name(), element->name_size()))
                                : fallback;
}
}

Animation::Animation(const std::string& title, SmartComponent* component, const Attributes& attributes)
    : ISmartComponentListener(title), mComponent(component), mAttributes(attributes),
      mTargetVisible(component != nullptr && component->isVisible()), mClock(&SteadyNanoseconds)
{
    if (mComponent != nullptr)
    {
        SmartComponent::AddListener(mComponent, this);
        if (!mAttributes.mImagePath.empty())
            for (int k = 0; k < mAttributes.mSteps; ++k)
                mComponent->LoadStateImage(GetFrameStateName(k), GetFrameFileName(k), true);
    }
    RegisterSignal("AnimationStarted", &mStarted);
    RegisterSignal("AnimationEnded", &mEnded);
    RegisterSignal("AnimationLastStep", &mLastStep);
    RegisterSlot<e_void_void>("TrigAnimation", [this] { TrigAnimation(); });
    RegisterSlot<e_void_void>("CancelAnimation", [this] { mCancelNext = true; });
    RegisterSlot<e_void_void>("ResetAnimationCancelled", [this] { mCancelNext = false; });
}

Animation::~Animation()
{
    stopTimer();
    if (mComponent != nullptr)
        SmartComponent::RemoveListener(mComponent, this);
}

std::unique_ptr<ISmartComponentListener> Animation::Create(const ActionRequest& request)
{
    SmartComponent* component =
        request.mBuilder.GetComponentFromAttribute(request.mElement->first_attribute("component"), "component",
                                                   request.mElementName, true);
    const Attributes attributes = GetAnimationAttributes(request.mElement, request.mContext);
    const std::string& title = request.mActionName;
    const std::string& type = attributes.mType;
    if ((type == "on" || type == "off") && dynamic_cast<Button*>(component) == nullptr)
        VELMORA_THROW(title + " should be a button to have access to type on or off");
    if (type != "show" && type != "hide" && type != "on" && type != "off")
        VELMORA_THROW("Type not known for animation " + title + ". Enabled are show or hide");
    return std::make_unique<Animation>(title, component, attributes);
}

Animation::Attributes Animation::GetAnimationAttributes(const Node* element, const XMLReadContext& context)
{
    Attributes a;
    a.mTime = std::atoi(Required(element, "time-ms").c_str());
    a.mSteps = std::atoi(Required(element, "nb-step").c_str());
    // The frame period divides by steps - 1 and the fade by the same: one picture is no strip,
    // and a loop over none would restart without end.
    if (a.mSteps < 2)
        VELMORA_THROW("Animation: nb-step must be 2 or more (is " + std::to_string(a.mSteps) + ")");
    a.mType = Required(element, "type");
    if (const auto* path = element->first_attribute("img-path"))
    {
        a.mImagePath = UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(path), context.mTextConstants);
        if (const auto* extension = element->first_attribute("img-ext"))
            a.mImageExtension = "." + xml_tools::AttributeValue(extension);
        VelmoraImageManager* images = VelmoraImageManager::GetInstance();
        for (int k = 1; k <= a.mSteps; ++k)
        {
            const std::string file = a.mImagePath + std::to_string(k) + a.mImageExtension;
            std::string found;
            if (!images->FindImageFile(file, found, false, false))
                VELMORA_THROW("Can't find image " + file + " for animation. ");
        }
    }
    a.mReverse = Flag(element, "reverse", false);
    const bool fading = element->first_attribute("alpha-fading") != nullptr;
    if (fading)
        (void)Flag(element, "alpha-fading", false);
    a.mDrawAsImage = Flag(element, "draw-as-image", false);
    if (fading)
    {
        a.mAlphaBegin = a.mType == "show" ? 0.0f : 1.0f;
        a.mAlphaEnd = a.mType == "show" ? 1.0f : 0.0f;
    }
    if (const auto* begin = element->first_attribute("alpha-begin"))
        a.mAlphaBegin = static_cast<float>(std::atof(xml_tools::AttributeValue(begin).c_str()));
    if (const auto* end = element->first_attribute("alpha-end"))
        a.mAlphaEnd = static_cast<float>(std::atof(xml_tools::AttributeValue(end).c_str()));
    a.mTrigOnSignal = Flag(element, "trig-on-signal", false);
    a.mTrigEvenOnFirstTime = Flag(element, "trig-even-on-first-time", false);
    if (const auto* easing = element->first_attribute("easing"))
        a.mEasing = ParseEasingType(xml_tools::AttributeValue(easing));
    a.mLoop = Flag(element, "loop", false);
    a.mRealTime = Flag(element, "real-time", false);
    // The real-time step divides by the time: a time of 0 gives NaN steps, and an end that a loop
    // restarts at once, inside the same call, without end. Counted in ticks the time only sets
    // the period, which the timer raises to 1 ms.
    if (a.mRealTime && a.mTime <= 0)
        VELMORA_THROW("Animation: time-ms must be more than 0 (is " + std::to_string(a.mTime) + ")");
    return a;
}

std::string Animation::GetFrameStateName(int k) const
{
    return GetName() + "img-path" + std::to_string(k);
}

std::string Animation::GetFrameFileName(int k) const
{
    const int number = mAttributes.mReverse ? mAttributes.mSteps - k : k + 1;
    return mAttributes.mImagePath + std::to_string(number) + mAttributes.mImageExtension;
}

void Animation::TrigAnimation()
{
    if (mAttributes.mTrigOnSignal)
        StartAnimation(mPendingVisible);
}

bool Animation::canSmartComponentChangeVisibility(SmartComponent*, bool visible)
{
    if (!mFirstRequestSeen)
    {
        mFirstRequestSeen = true;
        if (!mAttributes.mTrigEvenOnFirstTime)
        {
            mTargetVisible = visible;
            return true;
        }
    }
    if (visible == mTargetVisible)
        return false;
    if (!mAttributes.mTrigOnSignal)
        return StartAnimation(visible);
    mPendingVisible = visible;
    if ((mAttributes.mType == "hide" && visible) || (mAttributes.mType == "show" && !visible))
    {
        mTargetVisible = visible;
        return true;
    }
    return false;
}

void Animation::PreloadFrameImages()
{
    if (mComponent == nullptr || mAttributes.mImagePath.empty())
        return;
    for (int k = 0; k < mAttributes.mSteps; ++k)
        (void)mComponent->GetStateImage(GetFrameStateName(k));
}

bool Animation::StartAnimation(bool visible)
{
    if (mCancelNext)
    {
        mCancelNext = false;
        return false;
    }
    if (mComponent == nullptr)
        return false;
    PreloadFrameImages();
    mTargetVisible = visible;
    CLog::GetInstance()->Log("gui", CLog::kNotice, "I'm visible ", visible ? 1 : 0, " :",
                             mComponent->getName().toStdString(), " for animation ", GetName());
    mCurrentStep = 0;
    mStartTime = mClock();
    stopTimer();
    const std::string& type = mAttributes.mType;
    if (visible)
    {
        mComponent->juce::Component::setVisible(true);
        if (type != "show")
            return type == "hide";
    }
    else if (type != "hide")
    {
        return true;
    }
    if (mAttributes.mDrawAsImage)
    {
        mComponent->SetBuffered(true);
        mComponent->RequestBufferRefresh();
    }
    mStarted();
    timerCallback();
    return false;
}

void Animation::onSmartComponentStateChanged(SmartComponent* component)
{
    const auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr || component != mComponent)
        return;
    if (mAttributes.mType != (button->GetToggleState() ? "on" : "off"))
        return;
    mCurrentStep = 0;
    stopTimer();
    timerCallback();
}

void Animation::onSmartComponentDeleted(SmartComponent* component)
{
    if (component != mComponent)
        return;
    stopTimer();
    mComponent = nullptr;
}

void Animation::timerCallback()
{
    if (mComponent == nullptr)
        return;
    const int steps = mAttributes.mSteps;
    if (mAttributes.mRealTime)
    {
        const int64_t elapsedMs = (mClock() - mStartTime) / 1000000;
        mCurrentStep = static_cast<int>(static_cast<float>(elapsedMs) / static_cast<float>(mAttributes.mTime) *
                                        static_cast<float>(steps));
    }
    const int step = mCurrentStep;
    if (step >= 0 && step < steps)
    {
        if (step == steps - 1)
            mLastStep();
        const float begin = mAttributes.mAlphaBegin;
        const float end = mAttributes.mAlphaEnd;
        if (begin >= 0.0f && end >= 0.0f)
        {
            const float progress = static_cast<float>(step) / static_cast<float>(steps - 1);
            mComponent->setAlpha(ApplyEasing(begin + (end - begin) * progress, mAttributes.mEasing));
        }
        if (!mAttributes.mImagePath.empty() && !mAttributes.mDrawAsImage)
            mComponent->SetOverrideImage(mComponent->GetStateImage(GetFrameStateName(step)));
        mComponent->repaint();
        ++mCurrentStep;
        startTimer(mAttributes.mTime / (steps - 1));
        return;
    }

    mEnded();
    mCurrentStep = -1;
    if (mAttributes.mDrawAsImage)
    {
        mComponent->SetBuffered(false);
        mComponent->RequestBufferRefresh();
    }
    stopTimer();
    if (!mTargetVisible)
        mComponent->juce::Component::setVisible(false);
    if (mAttributes.mLoop)
    {
        (void)StartAnimation(mTargetVisible);
        return;
    }
    mComponent->SetOverrideImage(juce::Image());
    mComponent->repaint();
}
}
