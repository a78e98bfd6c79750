/*
 * Turns visibility changes of an ordered set of widgets into one index signal. Create resolves
 * each XML child to a registered widget, and AddComponent both records it and subscribes to it, so
 * list and subscriptions grow together. Every visibility change then rescans the list from the
 * start. The destructor and the deletion of a watched widget both empty the list before they
 * unsubscribe.
 */
#include "vezivarozedora/src/actions/MultiComponentListener.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

MultiComponentListener::MultiComponentListener(const std::string& name) : ISmartComponentListener(name)
{
    RegisterSignal(MultiComponentListenerKeywords::kSendFirstVisible, &mSendFirstVisible);
}

MultiComponentListener::~MultiComponentListener()
{
    // The loop runs on a copy and the member is emptied first, so nothing called meanwhile finds
    // widgets in it.
    const std::vector<SmartComponent*> components = mComponents;
    mComponents.clear();
    for (SmartComponent* component : components)
        SmartComponent::RemoveListener(component, this);
}

std::unique_ptr<MultiComponentListener> MultiComponentListener::Create(rapidxml::xml_node<char>* element,
                                                                      const std::string& name,
                                                                      XMLReadContext& context)
{
    // If a later child throws, unwinding destroys the listener, whose destructor unsubscribes from
    // the widgets added so far.
    auto listener = std::make_unique<MultiComponentListener>(name);
    DeclarativeUI::UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](rapidxml::xml_node<char>* child) {
            const std::string childName = xml_tools::NameOf(child);
            if (childName != "smartcomponent")
                VELMORA_THROW("[MultiComponentListener] Unknown node " + childName);
            const std::string title = DeclarativeUI::UIBuilderUtils::SubstituteConstants(
                xml_tools::RequiredAttributeValue(child, "title"), context.mTextConstants);
            const auto found = context.mComponents.find(title);
            if (found == context.mComponents.end() || found->second == nullptr)
                VELMORA_THROW("The component " + title + " has not been found.");
            listener->AddComponent(found->second);
        },
        0);
    return listener;
}

void MultiComponentListener::AddComponent(SmartComponent* component)
{
    // The order of calls fixes the positions sent later. The pointer must not be null, because the
    // visibility scan dereferences it.
    mComponents.push_back(component);
    SmartComponent::AddListener(component, this);
}

void MultiComponentListener::onSmartComponentVisibilityChanged(SmartComponent*, bool)
{
    // Which widget changed does not matter. With the first of three hidden and the others visible
    // it sends 1; once the second is hidden too, it sends 2.
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        if (mComponents[i]->isVisible())
        {
            mSendFirstVisible(static_cast<int>(i));
            return;
        }
}

void MultiComponentListener::onSmartComponentDeleted(SmartComponent* component)
{
    // The others may still be there: stop listening to them, so none calls back later.
    const std::vector<SmartComponent*> components = mComponents;
    mComponents.clear();
    for (SmartComponent* other : components)
        if (other != component)
            SmartComponent::RemoveListener(other, this);
}
}
