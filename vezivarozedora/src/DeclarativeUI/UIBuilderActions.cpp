// The "actions" section: the action factory and the signal connections between components
// and actions.
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/BuilderHooks.h"
#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
namespace
{
constexpr std::array<std::string_view, 4> kMainViewOnlySources = {"Smart_preset_browser", "Toolbar_Preset_Lib",
                                                                  "Toolbar_MidiConfig_AssignOn", "Tutorial"};

std::string RequiredRewritten(const UIBuilder::Node* element, const char* name,
                              const XMLReadContext::TextConstants& constants)
{
    return UIBuilderUtils::SubstituteConstants(xml_tools::RequiredAttributeValue(element, name), constants);
}

std::string CannotConnect(const std::string& signal, const std::string& source, const std::string& slot,
                          const std::string& destination)
{
    return "Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot +
           " for component (" + destination + ")";
}
}

bool UIBuilder::IsMainViewOnlySource(const std::string& name)
{
    for (const std::string_view source : kMainViewOnlySources)
        if (name == source)
            return true;
    return false;
}

Signals* UIBuilder::FindSignalSource(const std::string& name) const
{
    if (const auto found = mContext.mComponents.find(name); found != mContext.mComponents.end() && found->second)
        return found->second;
    if (const auto found = mContext.mActions.find(name); found != mContext.mActions.end())
        return dynamic_cast<Signals*>(found->second);
    return nullptr;
}

Slots* UIBuilder::FindSlotTarget(const std::string& name) const
{
    if (const auto found = mContext.mComponents.find(name); found != mContext.mComponents.end() && found->second)
        return found->second;
    if (const auto found = mContext.mActions.find(name); found != mContext.mActions.end())
        return dynamic_cast<Slots*>(found->second);
    return nullptr;
}

bool UIBuilder::ConnectNamed(Signals* source, const std::string& signalName, Slots* target,
                             const std::string& slotName)
{
    return SignalConnector(source, target).Connect(signalName, slotName);
}

bool UIBuilder::BuildActionsNode(Node* element)
{
    if (element == nullptr)
        return true;
    bool ok = true;
    UIBuilderUtils::ExpandMacroNodes(
        element, mContext,
        [&](Node* child) {
            if (xml_tools::IsNamed(child, "actions"))
            {
                BuildActionsNode(child);
                return;
            }
            const std::string name = xml_tools::NameOf(child);
            const int64_t start = CTiming::NowTicks();
            if (mContext.mRecordUsedComponents)
                mContext.mUsedElementNames.insert(name);
            std::string kind = name;
            if (mContext.mSlot != 0 && mSlotName == "Ebonine" && kind == "sliding_tabbed_group")
                kind = "tabbed_group";
            const auto* title = child->first_attribute("title");
            if (title == nullptr)
                VELMORA_THROW(xml_tools::MissingAttributeMessage("title"));
            const std::string actionName =
                UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(title), mContext.mTextConstants);
            CLog::GetInstance()->Log("gui", CLog::kNotice, "[XML] Add actions ", kind, " (", actionName, ")");

            std::unique_ptr<ISmartComponentListener> action;
            if (kind == "connect")
                ok = Connect(child) && ok;
            else if (kind == "multi_connect")
                ok = MultiConnect(child) && ok;
            else
            {
                action = CreateAction(child, kind, actionName);
                if (action == nullptr && kind != "tuto_action")
                    VELMORA_THROW("Actions - Node not existing " + kind + " title = " + actionName);
            }
            mActionBuildTimes[kind] += (CTiming::NowTicks() - start) / 10;

            if (mContext.mComponents.count(actionName) != 0)
                VELMORA_THROW("Name already used for component " + actionName + ".");
            if (mContext.mActions.count(actionName) != 0)
                VELMORA_THROW("ComponentListener " + actionName + " already found.");
            if (kind == "tuto_action")
                mTutorialAction = action.get();
            if (action != nullptr)
            {
                mContext.mActions[actionName] = action.get();
                if (kind == "layout" || kind == "animated-layout")
                    mLayoutActions.push_back(action.get());
                mOwnedActions.push_back(std::move(action));
            }
        },
        UIBuilderUtils::kNumericLoopVariables);
    return ok;
}

std::unique_ptr<ISmartComponentListener> UIBuilder::CreateAction(Node* element, const std::string& elementName,
                                                                 const std::string& actionName)
{
    if (!elementName.empty())
        if (const ActionFactory::Creator creator = ActionFactory::Get().Find(WidgetFactory::HashName(elementName)))
            return creator(ActionRequest{element, elementName, actionName, mContext, *this});
    return CreateCustomAction(element, actionName);
}

std::unique_ptr<ISmartComponentListener> UIBuilder::CreateCustomAction(Node*, const std::string&)
{
    return nullptr;
}

bool UIBuilder::Connect(Node* element)
{
    const auto& texts = mContext.mTextConstants;
    const std::string source = RequiredRewritten(element, "src", texts);
    Signals* signals = FindSignalSource(source);
    if (mContext.mSlot != 0 && IsMainViewOnlySource(source))
        return true;
    if (signals == nullptr)
        VELMORA_THROW("Connector src (" + source + ") not found on component or listener");
    const std::string signal = RequiredRewritten(element, "signal", texts);
    const std::string slot = RequiredRewritten(element, "slot", texts);
    const std::string destination = RequiredRewritten(element, "dest", texts);
    bool subname = false;
    if (const auto* attribute = element->first_attribute("subname"))
        subname = UIBuilderUtils::IsNumericString(xml_tools::AttributeValue(attribute)) &&
                  std::stoll(xml_tools::AttributeValue(attribute)) > 0;

    if (destination == "*" || subname)
    {
        const bool every = destination == "*";
        for (const auto& [name, component] : mContext.mComponents)
        {
            if (component == nullptr || (!every && name.find(destination) == std::string::npos))
                continue;
            if (!ConnectNamed(signals, signal, component, slot))
                VELMORA_THROW(CannotConnect(signal, source, slot, name));
        }
        for (const auto& [name, action] : mContext.mActions)
        {
            auto* slots = dynamic_cast<Slots*>(action);
            SignalSlotRecord record;
            if (slots == nullptr || !slots->GetSlot(slot, record))
                continue;
            if (every || name.find(destination) != std::string::npos)
                ConnectNamed(signals, signal, slots, slot);
        }
        return true;
    }
    Slots* target = FindSlotTarget(destination);
    if (target == nullptr)
        VELMORA_THROW("Component dest (" + destination + ") not found on component or listener");
    if (!ConnectNamed(signals, signal, target, slot))
        VELMORA_THROW(CannotConnect(signal, source, slot, destination));
    return true;
}

bool UIBuilder::MultiConnect(Node* element)
{
    const auto& texts = mContext.mTextConstants;
    const std::string signal = RequiredRewritten(element, "signal", texts);
    const std::string slot = RequiredRewritten(element, "slot", texts);
    bool selfConnection = true;
    if (const auto* attribute = element->first_attribute("self_connection"))
        selfConnection = xml_tools::GetBoolAttribute(xml_tools::AttributeValue(attribute), xml_tools::NameOf(element),
                                                     "self_connection");
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const Node* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = xml_tools::NameOf(child);
        const auto* attribute = child->first_attribute("name");
        if ((name != "src" && name != "dest") || attribute == nullptr)
            VELMORA_THROW("[multi_connect] Unknown node " + name + ", or missing name attribute");
        (name == "src" ? sources : destinations)
            .push_back(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(attribute), texts));
    }
    if (sources.empty() || destinations.empty())
        VELMORA_THROW("[multi_connect] Missing sources or destinations");
    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            if (!selfConnection && source == destination)
                continue;
            Signals* signals = FindSignalSource(source);
            if (mContext.mSlot != 0 && IsMainViewOnlySource(source))
                return true;
            if (signals == nullptr)
                VELMORA_THROW("[multi_connect] Connector src (" + source + ") not found on component or listener");
            Slots* target = FindSlotTarget(destination);
            if (target == nullptr)
                VELMORA_THROW("[multi_connect] Component dest (" + destination +
                              ") not found on component or listener");
            if (!ConnectNamed(signals, signal, target, slot))
                VELMORA_THROW("[multi_connect] " + CannotConnect(signal, source, slot, destination));
        }
    return true;
}

void UIBuilder::ReadTabbedGroupPages(ISmartComponentListener* action, Node* element, const std::string& actionName)
{
    if (const auto read = BuilderHooks::Get().mReadTabbedGroupPages)
        read(*this, action, element, actionName);
}
}
