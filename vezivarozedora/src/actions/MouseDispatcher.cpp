/*
 * Forwards mouse events from one listened-to component to a list of others. Create resolves the
 * mask and the targets by name, then builds the dispatcher, whose constructor registers with the
 * mask. The three mouse handlers share ForSelected, which picks targets by the buttons in the
 * event and calls the handler's action on each. Deletion of the mask empties the list and turns
 * later events into no-ops.
 */
#include "vezivarozedora/src/actions/MouseDispatcher.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;
namespace MDK = MouseDispatcherKeywords;

MouseDispatcher::MouseDispatcher(const std::string& name, SmartComponent* mask)
    : ISmartComponentListener(name), mMask(mask)
{
    SmartComponent::AddListener(mMask, this);
}

MouseDispatcher::~MouseDispatcher()
{
    // A deleted mask has already been set to null, so a dead component is not touched here.
    if (mMask != nullptr)
        SmartComponent::RemoveListener(mMask, this);
    mTargets.clear();
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener> MouseDispatcher::Create(
    const DeclarativeUI::ActionRequest& request)
{
    XMLReadContext& context = request.mContext;
    const auto substitute = [&](const std::string& text) {
        return DeclarativeUI::UIBuilderUtils::SubstituteConstants(text, context.mTextConstants);
    };
    const auto lookup = [&](const std::string& name) -> SmartComponent* {
        const auto found = context.mComponents.find(name);
        return found != context.mComponents.end() ? found->second : nullptr;
    };
    const std::string maskName = substitute(xml_tools::RequiredAttributeValue(request.mElement, MDK::kMaskName));
    SmartComponent* mask = lookup(maskName);
    if (mask == nullptr)
        VELMORA_THROW("Maskcomponent " + maskName + " not found for MouseDispatcher " + request.mActionName);

    // The targets are read before the dispatcher listens to anything, so a refused element
    // leaves no listener behind.
    std::vector<Target> targets;
    for (xml_tools::Node* child = request.mElement->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Any other child name refuses the whole element instead of being skipped.
        const std::string name = xml_tools::NameOf(child);
        if (name != "smartcomponent")
            VELMORA_THROW("[MOUSE DISPATCHER] Unknown node " + name);
        const std::string title = substitute(xml_tools::RequiredAttributeValue(child, "title"));
        SmartComponent* component = lookup(title);
        if (component == nullptr)
            VELMORA_THROW("The MouseDispatcher target component " + title + " has not been found.");
        const std::string type = xml_tools::RequiredAttributeValue(child, MDK::kEventType);
        // Only the exact text "right_click" selects the right button; every other value means
        // left. Unlike the title, this text is compared without substituting constants.
        targets.push_back({component, type == "right_click" ? kRightButton : kLeftButton});
    }
    auto dispatcher = std::make_unique<MouseDispatcher>(request.mActionName, mask);
    for (const Target& target : targets)
        dispatcher->AddTarget(target.mComponent, target.mKind);
    return dispatcher;
}

void MouseDispatcher::AddTarget(SmartComponent* component, ButtonKind kind)
{
    // Duplicates are kept: a component added twice for one button gets each event twice, and one
    // added for both buttons answers to either.
    mTargets.push_back({component, kind});
}

// With both buttons held, the right-button targets are visited and then the left-button ones. This
// also works for releases, because JUCE leaves the released button set in a mouseUp event's
// modifiers.
template <typename Visit>
void MouseDispatcher::ForSelected(const juce::MouseEvent& event, Visit&& visit)
{
    if (mMask == nullptr)
        return;
    // A target's handler may delete the mask (and so clear the list): walk a copy and stop then.
    const std::vector<Target> targets = mTargets;
    for (const ButtonKind kind : {kRightButton, kLeftButton})
    {
        const bool held = kind == kRightButton ? event.mods.isRightButtonDown() : event.mods.isLeftButtonDown();
        if (!held)
            continue;
        for (const Target& target : targets)
        {
            if (mMask == nullptr)
                return;
            // The copied list holds safe pointers too, so a target deleted by an earlier visit
            // reads as null here.
            if (target.mKind == kind && target.mComponent != nullptr)
                visit(*target.mComponent.getComponent());
        }
    }
}

void MouseDispatcher::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& event)
{
    ForSelected(event, [&](SmartComponent& target) { target.mouseDown(event); });
}

void MouseDispatcher::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& event)
{
    ForSelected(event, [&](SmartComponent& target) { target.mouseUp(event); });
}

void MouseDispatcher::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& event)
{
    ForSelected(event, [&](SmartComponent& target) {
        // The target is raised for its drag, then the mask is raised again so that it stays above
        // the target. The mask is tested afterwards because the drag handler may have deleted it,
        // and the target is not used again after its handler returns.
        target.toFront(true);
        target.mouseDrag(event);
        if (mMask != nullptr)
            mMask->toFront(true);
    });
}

// The argument can be ignored, since the mask is the one component this object registers with.
void MouseDispatcher::onSmartComponentDeleted(SmartComponent*)
{
    mTargets.clear();
    mMask = nullptr;
}
}
