#include "vezivarozedora/src/widgets/ComponentFlasher.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"

#include <climits>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;
}

ComponentFlasher::ComponentFlasher(const std::string& title, const ComponentFlasherAttributes& attributes)
    : ISmartComponentListener(title), ComponentFlasherAttributes(attributes)
{
    RegisterSlot<e_void_void>("FinishFlash", [this] { StopFlash(); });
    RegisterSlot<e_void_void>("FlashComponents", [this] { StartFlash(); });
    RegisterSlot<e_void_int>("FlashComponentsInt", [this](int) { StartFlash(); });
}

ComponentFlasher::~ComponentFlasher()
{
    stopTimer();
    for (auto& [component, entry] : mEntries)
        SmartComponent::RemoveListener(component, this);
}

std::unique_ptr<ISmartComponentListener> ComponentFlasher::Create(const ActionRequest& request)
{
    const Node* element = request.mElement;
    const XMLReadContext& context = request.mContext;
    const auto& numbers = context.mNumericConstants;
    const std::string& title = request.mActionName;
    const int refresh = UIBuilderUtils::GetAttribute<int>("refresh-rate", element, nullptr, 20, numbers, INT_MAX);
    const int fadeIn = UIBuilderUtils::GetAttribute<int>("fade-in", element, nullptr, 0, numbers, INT_MAX);
    const int fadeOut = UIBuilderUtils::GetAttribute<int>("fade-out", element, nullptr, 1000, numbers, INT_MAX);
    // The timer's period is 1000 / rate: a rate of 0 or less has none.
    if (refresh <= 0)
        VELMORA_THROW("component-flasher " + title + ": refresh-rate must be above 0");
    if (fadeIn < 0 || fadeOut < 0)
        VELMORA_THROW("component-flasher " + title + ": fade-in and fade-out must not be negative");

    ComponentFlasherAttributes a;
    a.mRefreshRate = static_cast<uint32_t>(refresh);
    a.mFadeInSteps = static_cast<uint32_t>(static_cast<uint64_t>(refresh) * static_cast<uint32_t>(fadeIn) / 1000u);
    a.mFadeOutSteps = static_cast<uint32_t>(static_cast<uint64_t>(refresh) * static_cast<uint32_t>(fadeOut) / 1000u);
    if (a.mFadeOutSteps < 1)
        a.mFadeOutSteps = 1;
    if (const auto* colour = element->first_attribute("flash-color"))
    {
        const juce::Colour c = VColour::GetColourFromAttribute(colour, context);
        a.mAmount = static_cast<float>(c.getAlpha()) / 255.0f;
        a.mFlashColour = c.withAlpha(static_cast<juce::uint8>(255));
    }
    auto flasher = std::make_unique<ComponentFlasher>(title, a);

    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element || std::string(child->name(), child->name_size()) != "smartcomponent")
            continue;
        const std::string name = UIBuilderUtils::SubstituteConstants(xml_tools::RequiredAttributeValue(child, "title"),
                                                                     context.mTextConstants);
        const std::string type = xml_tools::RequiredAttributeValue(child, "flash-type");
        const auto found = context.mComponents.find(name);
        if (found == context.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("[ComponentFlasher] Unknown component " + name);
        int32_t kind = kBackground;
        if (type == "bg-color")
            kind = kBackground;
        else if (type == "fg-color")
            kind = kForeground;
        else if (type == "text-color")
            kind = kText;
        else
            VELMORA_THROW("Unknown flash-type in component-flasher " + title + ": " + type);
        juce::Colour colour(kNoColour);
        if (const auto* own = child->first_attribute("flash-color"))
            colour = VColour::GetColourFromAttribute(own, context);
        flasher->AddComponent(found->second, kind, colour);
    }
    return flasher;
}

juce::Colour ComponentFlasher::ColourOf(const SmartComponent& component, int32_t kind)
{
    switch (kind)
    {
    case kForeground:
        return component.GetForegroundColour();
    case kText:
        return component.GetTextColour();
    default:
        return component.GetBackgroundColour();
    }
}

void ComponentFlasher::Write(SmartComponent& component, int32_t kind, juce::Colour colour)
{
    switch (kind)
    {
    case kForeground:
        component.SetForegroundColour(colour);
        break;
    case kText:
        component.VDrawable::SetTextColour(colour);
        break;
    default:
        component.SetBackgroundColour(colour);
        break;
    }
    component.repaint();
}

void ComponentFlasher::AddComponent(SmartComponent* component, int32_t kind, juce::Colour colour)
{
    if (component == nullptr)
        return;
    FlashEntry entry;
    entry.mKind = kind;
    if (colour.getARGB() == kNoColour)
    {
        entry.mFlashColour = mFlashColour;
        entry.mAmount = mAmount;
    }
    else
    {
        entry.mAmount = static_cast<float>(colour.getAlpha()) / 255.0f;
        entry.mFlashColour = colour.withAlpha(static_cast<juce::uint8>(255));
    }
    entry.mSaved = entry.mCurrent = ColourOf(*component, kind);
    mEntries[component] = entry;
    SmartComponent::AddListener(component, this);
}

void ComponentFlasher::StartFlash()
{
    Start(nullptr);
}

void ComponentFlasher::FlashComponent(SmartComponent* component)
{
    if (component == nullptr || mEntries.count(component) == 0)
        return;
    Start(component);
}

void ComponentFlasher::Start(SmartComponent* only)
{
    StopFlash();
    mFadingIn = mFadeInSteps != 0;
    mCurrentStep = mFadingIn ? 0 : mFadeOutSteps;
    const auto divisor = static_cast<float>(mFadingIn ? mFadeInSteps : mFadeOutSteps);
    for (auto& [component, entry] : mEntries)
    {
        if (component == nullptr || (only != nullptr && component != only))
            continue;
        entry.mSaved = ColourOf(*component, entry.mKind);
        const float proportion = static_cast<float>(mCurrentStep) * entry.mAmount / divisor;
        entry.mCurrent = entry.mSaved.interpolatedWith(entry.mFlashColour, proportion);
        entry.mModified = true;
        Write(*component, entry.mKind, entry.mCurrent);
    }
    startTimer(static_cast<int>(1000.0f / static_cast<float>(mRefreshRate)));
}

void ComponentFlasher::timerCallback()
{
    if (mFadingIn && mCurrentStep >= mFadeInSteps)
    {
        mCurrentStep = mFadeOutSteps;
        mFadingIn = false;
    }
    uint32_t divisor = 0;
    if (mFadingIn)
    {
        ++mCurrentStep;
        divisor = mFadeInSteps;
    }
    else
    {
        if (mCurrentStep == 0)
        {
            stopTimer();
            return;
        }
        --mCurrentStep;
        divisor = mFadeOutSteps;
    }
    for (auto& [component, entry] : mEntries)
    {
        if (component == nullptr || !entry.mModified)
            continue;
        if (ColourOf(*component, entry.mKind) != entry.mCurrent)
        {
            // Someone else set a colour: theirs stays.
            entry.mModified = false;
            continue;
        }
        const float proportion = static_cast<float>(mCurrentStep) * entry.mAmount / static_cast<float>(divisor);
        entry.mCurrent = entry.mSaved.interpolatedWith(entry.mFlashColour, proportion);
        Write(*component, entry.mKind, entry.mCurrent);
        if (!mFadingIn && mCurrentStep == 0)
            entry.mModified = false;
    }
}

void ComponentFlasher::StopFlash()
{
    stopTimer();
    mCurrentStep = 0;
    for (auto& [component, entry] : mEntries)
    {
        if (component == nullptr || !entry.mModified)
            continue;
        Write(*component, entry.mKind, entry.mSaved);
        entry.mCurrent = entry.mSaved;
        // A later flash starts from what the component shows then, not from this one's colours.
        entry.mModified = false;
    }
}

void ComponentFlasher::onSmartComponentDeleted(SmartComponent* component)
{
    mEntries.erase(component);
}
}
