/*
 * Creates tabbed groups, plain or resizable, bound to a parameter or not, and fills them with
 * pages. CreateTabbedGroup picks one of four classes, reads the group's attributes and then calls
 * ReadTabbedGroupPages, which the builder can also reach through its hooks for an action that
 * already exists. Pages are added first, then the default is applied, because the default is found
 * by searching those pages. The builder resolves the named components, and the group is given
 * plain pointers to them.
 */
#include "vezivarozedora/src/Catalogue/TabbedGroupRows.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ResizableTabbedGroup.h"
#include "vezivarozedora/src/actions/ResizableTabbedGroupControlled.h"
#include "vezivarozedora/src/actions/TabbedGroup.h"
#include "vezivarozedora/src/actions/TabbedGroupControlled.h"
#include "vezivarozedora/src/widgets/Button.h"

#include <algorithm>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
// One "controller": its optional "control" button, its "component"s and "component_off".
void ReadTabbedGroupController(UIBuilder& builder, TabbedGroup& group, UIBuilder::Node* controller,
                               const std::string& actionName)
{
    const std::string name = xml_tools::NameOf(controller);
    SmartComponent* control = builder.GetComponentFromAttribute(controller->first_attribute("control"), "control", name, false);
    // Casting null gives null, so a controller without "control" passes as a page with no button.
    // Only a component that exists and is not a Button throws.
    auto* button = dynamic_cast<Button*>(control);
    if (control != nullptr && button == nullptr)
        VELMORA_THROW("Controller (" + control->getName().toStdString() + ") on group " + actionName +
                      " should be a toggle button");
    std::vector<SmartComponent*> components;
    // "component" may be repeated on one element; the walk goes from one attribute of that name to
    // the next and keeps document order.
    for (const auto* attribute = controller->first_attribute("component"); attribute != nullptr;
         attribute = attribute->next_attribute("component"))
        components.push_back(builder.GetComponentFromAttribute(attribute, "component", name, false));
    SmartComponent* off =
        builder.GetComponentFromAttribute(controller->first_attribute("component_off"), "component_off", name, false);
    group.AddPage(button, std::move(components), off);
}
}

void ReadTabbedGroupPages(UIBuilder& builder, ISmartComponentListener* action, UIBuilder::Node* element,
                          const std::string& actionName)
{
    auto* group = dynamic_cast<TabbedGroup*>(action);
    // A null action ends here too, since the cast of null is null.
    if (group == nullptr || element == nullptr)
        return;
    UIBuilder::Node* defaultNode = element->first_node("default");
    UIBuilderUtils::ExpandArrayNodes(
        element, builder.mContext, "controller",
        [&](UIBuilder::Node* controller) { ReadTabbedGroupController(builder, *group, controller, actionName); }, 0);

    if (defaultNode != nullptr)
    {
        const auto& pages = group->GetPages();
        if (const auto* attribute = defaultNode->first_attribute("component"))
        {
            SmartComponent* component = builder.GetComponentFromAttribute(attribute, "component", "default", true);
            // With a single page the default decides between on and off: naming the group's off
            // component gives false, and another component gives true.
            if (pages.size() == 1)
                group->SetSingleButtonState(component != group->GetOffComponent());
            else if (group->IsSetActiveOnShow())
                for (std::size_t i = 0; i < pages.size(); ++i)
                {
                    // A component may sit on several pages; each page that lists it is selected in
                    // turn, in index order. The qualified call runs TabbedGroup's own SelectPage
                    // even when the group is of a derived class.
                    const auto& list = pages[i].mComponents;
                    if (std::find(list.begin(), list.end(), component) != list.end())
                        group->TabbedGroup::SelectPage(static_cast<int>(i), false);
                }
        }
        else if (const auto* idx = defaultNode->first_attribute("idx"))
        {
            // "idx" is looked at only when "default" has no "component". This call is unqualified,
            // unlike the one above, so an override in a derived group would run.
            if (group->IsSetActiveOnShow())
                group->SelectPage(TabbedGroup::ReadIndex(xml_tools::AttributeValue(idx)), false);
        }
        else if (group->IsSetActiveOnShow())
            group->SelectPage(-1, false);
    }
    // The check comes last, when the pages and the default are in place.
    if (builder.mContext.mStrict)
        group->CheckParameter();
}

std::unique_ptr<ISmartComponentListener> CreateTabbedGroup(const ActionRequest& request)
{
    UIBuilder::Node* element = request.mElement;
    const std::string& elementName = request.mElementName;
    const std::string& actionName = request.mActionName;
    UIBuilder& builder = request.mBuilder;
    const bool resizable = elementName == "resizable_tabbed_group";
    UIBuilder::Node* defaultNode = element->first_node("default");
    std::unique_ptr<TabbedGroup> group;
    // A second, non-owning view of the same object. It stays null for the groups that are not
    // resizable and is needed because the owner below is held as a TabbedGroup.
    ResizableTabbedGroupBase* resize = nullptr;
    // A "default" without "param" still gives an unbound group; its "component" or "idx" is used
    // later, when the pages are read.
    if (defaultNode != nullptr && defaultNode->first_attribute("param") != nullptr)
    {
        const ParametersAttributes parameters =
            ParametersAttributes::ReadParameterAttributes(defaultNode, actionName, builder.mContext);
        if (resizable)
        {
            auto controlled = std::make_unique<ResizableTabbedGroupControlled>(actionName, &builder, parameters);
            // Taken before the move, which leaves the local pointer empty. The object itself does
            // not move, so the address stays good.
            resize = controlled.get();
            group = std::move(controlled);
        }
        else
            group = std::make_unique<TabbedGroupControlled>(actionName, &builder, parameters);
    }
    else if (resizable)
    {
        auto plain = std::make_unique<ResizableTabbedGroup>(actionName);
        resize = plain.get();
        group = std::move(plain);
    }
    else
        group = std::make_unique<TabbedGroup>(actionName);
    // Attributes are read before the pages, so the group is set up by the time its pages and
    // default are handled.
    group->GetTabbedGroupAttributes(element, xml_tools::NameOf(element));
    // The controlled resizable group reads them too, or its base could never be set.
    if (resize != nullptr)
        resize->GetResizeAttributes(element, builder.mContext);
    ReadTabbedGroupPages(builder, group.get(), element, actionName);
    return group;
}
}
