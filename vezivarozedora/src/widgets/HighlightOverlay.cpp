/*
 * Paints a veil by starting from its whole area, cutting out the rectangles of containers with a
 * region and of the named LEDs, and filling what remains. Containers are held as raw pointers, so
 * the link is undone from both sides: a container leaves through Unregister, and the destructor
 * tells the remaining ones to forget the overlay. The LEDs are resolved from their names only
 * after the whole GUI is loaded.
 */
#include "vezivarozedora/src/widgets/HighlightOverlay.h"

#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/HighlightContainer.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> ledNames)
    : OpenGLRenderedSmartComponent(name), mLedNames(std::move(ledNames))
{
    // Room for 300 avoids regrowth while containers register one by one; it is not a limit.
    mContainers.reserve(300);
    // Painted with its parent: no OpenGL pass, so no cached image either.
    SetWantsOpenGLOverlay(false);
}

HighlightOverlay::~HighlightOverlay()
{
    // The list is moved out before the loop, so a container that called Unregister from
    // ForgetOverlay could not disturb the iteration.
    const std::vector<HighlightContainer*> containers = std::move(mContainers);
    for (HighlightContainer* container : containers)
        container->ForgetOverlay(this);
}

std::unique_ptr<SmartComponent> HighlightOverlay::Create(const WidgetRequest& request)
{
    // Other widgets find the overlay by this fixed name, so an element named differently is
    // rejected while building.
    if (request.mComponentName != kName)
        VELMORA_THROW(std::string("highlight_overlay") + ": must be named " + kName);
    const std::string leds =
        Utils::GetAttribute("leds", request.mElement, nullptr, std::string(), request.mContext.mTextConstants);
    auto overlay = std::make_unique<HighlightOverlay>(request.mComponentName,
                                                      StringSplit::Split(leds, ',', StringSplit::kSkipEmpty));
    overlay->SetNoTipsText(Utils::GetAttribute("no-tips-text", request.mElement, nullptr, std::string(),
                                               request.mContext.mTextConstants));
    return overlay;
}

SmartComponent* HighlightOverlay::FindGuiRoot(SmartComponent& component)
{
    SmartComponent* root = &component;
    // The climb ends at the first parent that is no SmartComponent or does not list the current
    // one as a child.
    while (auto* parent = dynamic_cast<SmartComponent*>(root->getParentComponent()))
    {
        bool listed = false;
        for (int i = 0; i < parent->GetNumSmartChildren() && !listed; ++i)
            listed = parent->GetChild(i) == root;
        if (!listed)
            break;
        root = parent;
    }
    return root;
}

void HighlightOverlay::Register(HighlightContainer* container)
{
    // Null and repeated registrations are ignored, so each container is in the list once and is
    // told once when the overlay goes.
    if (container != nullptr && std::find(mContainers.begin(), mContainers.end(), container) == mContainers.end())
        mContainers.push_back(container);
}

void HighlightOverlay::Unregister(HighlightContainer* container)
{
    mContainers.erase(std::remove(mContainers.begin(), mContainers.end(), container), mContainers.end());
}

void HighlightOverlay::InitAfterAllGUILoaded()
{
    SmartComponent* root = FindGuiRoot(*this);
    // Starting from an empty list lets the lookup run again after a rebuild without doubling the
    // LEDs.
    mLeds.clear();
    for (const std::string& name : mLedNames)
    {
        SmartComponent* led = root->FindChild(name, true);
        if (led == nullptr)
            VELMORA_THROW(std::string("highlight_overlay") + ": component " + name + " not found.");
        mLeds.emplace_back(led);
    }
}

void HighlightOverlay::Open(const std::string& text)
{
    setAlwaysOnTop(true);
    OpenGLRenderedSmartComponent::Open(text);
}

void HighlightOverlay::Close(const std::string& text)
{
    setAlwaysOnTop(false);
    OpenGLRenderedSmartComponent::Close(text);
}

void HighlightOverlay::Subtract(juce::RectangleList<int>& area, juce::Component& component)
{
    // isShowing also looks at the parents, so a control on a hidden page cuts no hole.
    if (!component.isVisible() || !component.isShowing())
        return;
    // The bounds are converted into the overlay's coordinates first. A 40 by 20 control whose
    // corner lies at (100, 50) in the overlay removes the rectangle (100, 50, 40, 20).
    area.subtract(getLocalArea(&component, component.getLocalBounds()));
}

void HighlightOverlay::CollectUncoveredArea(juce::RectangleList<int>& area)
{
    for (HighlightContainer* container : mContainers)
        if (container->IsRegionSet())
            Subtract(area, *container);
    for (const auto& led : mLeds)
        if (led != nullptr)
            Subtract(area, *led);
}

void HighlightOverlay::PaintBackground(juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // The rectangles of a RectangleList do not overlap, so a translucent background colour is laid
    // on each pixel once and the veil stays even.
    juce::RectangleList<int> area(getLocalBounds());
    CollectUncoveredArea(area);
    g.setColour(GetBackgroundColour());
    for (const juce::Rectangle<int>& r : area)
        g.fillRect(r);
    // This test ignores visibility, unlike the holes: a region on a hidden container is enough to
    // suppress the text.
    if (mNoTipsText.empty() ||
        std::any_of(mContainers.begin(), mContainers.end(), [](HighlightContainer* c) { return c->IsRegionSet(); }))
        return;
    g.setColour(GetTextColour());
    g.setFont(GetCurrentFont());
    // An eighth of the width is kept free on each side, so an 800 pixel overlay leaves 600 for at
    // most two lines.
    g.drawFittedText(juce::String::fromUTF8(mNoTipsText.c_str()), getLocalBounds().reduced(getWidth() / 8, 0),
                     juce::Justification::centred, 2);
}
}
