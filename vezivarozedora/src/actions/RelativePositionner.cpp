/*
 * Places one component beside another according to a list of rules, of which the first applicable
 * one wins. Create reads the rules through GetInfo, and the "reposition" slot runs Reposition,
 * which tries them in order with ApplyRule. The object listens to the components its rules refer
 * to, because the rules hold plain pointers to them. When one of these is deleted, the whole
 * object becomes inert and drops its rules, so mInert has to be tested after a call that may
 * delete components.
 */
#include "vezivarozedora/src/actions/RelativePositionner.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/actions/FloatInRange.h"
#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"

#include <cmath>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

namespace
{
using Node = rapidxml::xml_node<char>;

// Components are found by name in the context, so they must be there before this action is read. A
// null entry counts as not found.
SmartComponent* Lookup(const std::string& name, const std::string& title, const XMLReadContext& context)
{
    const auto found = context.mComponents.find(name);
    if (found == context.mComponents.end() || found->second == nullptr)
        VELMORA_THROW("Component " + name + " not found for Positionner " + title);
    return found->second;
}

// Absence of the attribute gives null, but an attribute that names an unknown component throws.
SmartComponent* OptionalComponent(const Node* node, const char* name, const std::string& title,
                                  const XMLReadContext& context)
{
    const auto* attribute = node->first_attribute(name);
    if (attribute == nullptr)
        return nullptr;
    return Lookup(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), context.mTextConstants),
                  title, context);
}

int Nearest(float v)
{
    return UIBuilderUtils::TruncateToCoordinate(std::floor(v + 0.5f));
}
}

RelativePositionner::RelativePositionner(const std::string& title, SmartComponent* positioned, std::vector<Rule> rules)
    : ISmartComponentListener(title), mPositioned(positioned), mRules(std::move(rules))
{
    RegisterSlot<e_void_void>("reposition", [this] { Reposition(); });
    for (const Rule& rule : mRules)
    {
        if (rule.mReference != nullptr)
            SmartComponent::AddListener(rule.mReference, this);
        if (rule.mCondition != nullptr)
            SmartComponent::AddListener(rule.mCondition, this);
    }
}

RelativePositionner::~RelativePositionner()
{
    StopListening();
}

// After a deletion has cleared the rules this has nothing left to do, so the destructor makes no
// call on a deleted component.
void RelativePositionner::StopListening()
{
    for (const Rule& rule : mRules)
    {
        if (rule.mReference != nullptr)
            SmartComponent::RemoveListener(rule.mReference, this);
        if (rule.mCondition != nullptr)
            SmartComponent::RemoveListener(rule.mCondition, this);
    }
}

std::unique_ptr<ISmartComponentListener> RelativePositionner::Create(const ActionRequest& request)
{
    const Node* node = request.mElement;
    const std::string& title = request.mActionName;
    const std::string name = UIBuilderUtils::GetRequiredAttribute("comp", node, nullptr, request.mContext.mTextConstants, "");
    SmartComponent* positioned = Lookup(name, title, request.mContext);
    std::vector<Rule> rules;
    // The order in the document is the priority of the rules.
    for (const Node* c = node->first_node("condition"); c != nullptr; c = c->next_sibling("condition"))
        rules.push_back(GetInfo(c, title, request.mContext));
    // Without "condition" children the element itself is read as the single rule, with the same
    // attributes.
    if (rules.empty())
        rules.push_back(GetInfo(node, title, request.mContext));
    return std::make_unique<RelativePositionner>(title, positioned, std::move(rules));
}

RelativePositionner::Rule RelativePositionner::GetInfo(const Node* node, const std::string& title,
                                                       const XMLReadContext& context)
{
    Rule rule;
    rule.mReference = OptionalComponent(node, "reference_comp", title, context);
    // A rule must have something to be placed against; one without would read a reference
    // that is not there each time it is applied.
    if (rule.mReference == nullptr)
        VELMORA_THROW("reference_comp is mandatory for repositionner " + title);
    rule.mCondition = OptionalComponent(node, "if_comp", title, context);
    // A missing direction keeps the default of Rule; an unknown one throws instead of falling back
    // to it.
    if (const auto* direction = node->first_attribute("direction"))
    {
        const std::string text =
            UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(direction), context.mTextConstants);
        static const std::pair<const char*, Direction> kNames[] = {
            {"top", kTop}, {"bottom", kBottom}, {"left", kLeft}, {"right", kRight}};
        bool known = false;
        for (const auto& [n, d] : kNames)
            if (text == n)
            {
                rule.mDirection = d;
                known = true;
            }
        if (!known)
            VELMORA_THROW("Direction " + text + " unknown for Positionner " + title);
    }
    // A factor of the positioned component's own height or width, not a number of pixels. Text
    // that is not a number gives 0.
    if (const auto* offset = node->first_attribute("offset"))
        rule.mOffset = FloatInRange(std::atof(xml_tools::AttributeValue(offset).c_str()));
    // The node can be a "condition" or the action element itself, so its name is looked up before
    // it is passed on.
    const std::string nodeName = xml_tools::NameOf(node);
    if (const auto* adapt = node->first_attribute("adapt_size"))
        rule.mAdaptSize = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(adapt), nodeName, "adapt_size");
    if (const auto* adapt = node->first_attribute("adapt_visibility"))
        rule.mAdaptVisibility =
            xml_tools::GetBoolAttribute(xml_tools::AttributeValue(adapt), nodeName, "adapt_visibility");
    return rule;
}

void RelativePositionner::Reposition()
{
    // Stopping on true also protects the loop. A rule can change visibility or bounds and so cause
    // a deletion that clears mRules; ApplyRule returns true in those cases, and the iterator is
    // not used again.
    for (const Rule& rule : mRules)
        if (ApplyRule(rule))
            break;
}

// True means that the rule was chosen, even if nothing was moved; false lets Reposition try the
// next one. The false results come before the component is changed.
bool RelativePositionner::ApplyRule(const Rule& rule)
{
    if (mInert || mPositioned == nullptr || rule.mReference == nullptr)
        return false;
    // A condition component that does not want to be visible rules this one out; a rule without
    // condition is not restricted.
    if (rule.mCondition != nullptr && !rule.mCondition->GetWantedVisibility())
        return false;
    SmartComponent* positioned = mPositioned.getComponent();
    const SmartComponent& reference = *rule.mReference;
    if (rule.mAdaptVisibility)
    {
        positioned->setVisible(reference.GetWantedVisibility());
        // Showing or hiding may have notified someone who deleted a listened component.
        if (mInert || mPositioned == nullptr)
            return true;
    }
    // A hidden component is not moved, but the rule still counts as applied, so a later rule
    // cannot place it.
    if (!positioned->GetWantedVisibility())
        return true;
    const int w = positioned->getWidth();
    const int h = positioned->getHeight();
    juce::Rectangle<int> bounds = positioned->getBounds();
    // Both rectangles are relative to the parent of their component, so the result fits components
    // that share a parent.
    const juce::Rectangle<int> r = reference.getBounds();
    switch (rule.mDirection)
    {
    case kTop:
    case kBottom:
        // A positive offset moves down in both directions. With the reference at y 100 and 40
        // high, h 20 and offset 0.5, top gives 100 - 20 + 10 = 90 and bottom gives 140 + 10 = 150.
        bounds.setY(rule.mDirection == kTop ? r.getY() - h + Nearest(static_cast<float>(h) * rule.mOffset)
                                            : r.getBottom() + Nearest(static_cast<float>(h) * rule.mOffset));
        bounds.setHeight(h);
        if (rule.mAdaptSize)
        {
            // Adapting the size also aligns the other axis, so the component spans exactly the
            // width of the reference.
            bounds.setX(r.getX());
            bounds.setWidth(r.getWidth());
        }
        break;
    default:
        // Left and right work the same way on x. With the reference at x 100 and 50 wide, w 30 and
        // offset -0.5, left gives 100 - 30 - 15 = 55 and right gives 150 - 15 = 135.
        bounds.setX(rule.mDirection == kLeft ? r.getX() - w + Nearest(static_cast<float>(w) * rule.mOffset)
                                             : r.getRight() + Nearest(static_cast<float>(w) * rule.mOffset));
        bounds.setWidth(w);
        if (rule.mAdaptSize)
        {
            bounds.setY(r.getY());
            bounds.setHeight(r.getHeight());
        }
        break;
    }
    positioned->setBounds(bounds);
    return true;
}

void RelativePositionner::onSmartComponentDeleted(SmartComponent* component)
{
    // One deleted reference or condition disables all rules, not just its own. The flag tells an
    // ApplyRule still in progress to stop before it uses its rule again.
    mInert = true;
    // The deleted one forgets us itself; the others are told now.
    for (const Rule& rule : mRules)
        for (SmartComponent* c : {rule.mReference, rule.mCondition})
            if (c != nullptr && c != component)
                SmartComponent::RemoveListener(c, this);
    // Dropped after the loop, which still needs the pointers to unregister from the remaining
    // components.
    mRules.clear();
}
}
