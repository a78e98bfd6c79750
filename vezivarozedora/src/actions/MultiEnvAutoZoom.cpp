/*
 * Answers a request for the furthest last point among several envelope editors. Create looks the
 * editors up by name and stores them as pointers; the slot then polls them afresh on each request
 * and answers through the signal, so no position is cached.
 */
#include "vezivarozedora/src/actions/MultiEnvAutoZoom.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::e_void_void;

MultiEnvAutoZoom::MultiEnvAutoZoom(const std::string& title) : ISmartComponentListener(title)
{
    RegisterSignal("SendLastPtPosition", &mSendLastPtPosition);
    RegisterSlot<e_void_void>("LastPtPositionAsked", [this] { LastPtPositionAsked(); });
}

MultiEnvAutoZoom::~MultiEnvAutoZoom() = default;

std::unique_ptr<DeclarativeUI::ISmartComponentListener> MultiEnvAutoZoom::Create(const DeclarativeUI::ActionRequest& request)
{
    auto zoom = std::make_unique<MultiEnvAutoZoom>(request.mActionName);
    for (const auto* child = request.mElement->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text between elements is a sibling node in rapidxml too, and would otherwise be rejected
        // as an unknown node.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string element = xml_tools::NameOf(child);
        const auto* name = child->first_attribute("name");
        if (element != "comp" || name == nullptr)
            VELMORA_THROW("[MultiEnvAutoZoom] Unknown node " + element + ", or missing name attribute");
        // Taken as written: no constants.
        const std::string componentName = xml_tools::AttributeValue(name);
        const auto found = request.mContext.mComponents.find(componentName);
        if (found == request.mContext.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("The component " + componentName + " has not been found.");
        // Casts across from the widget to its editor interface; a widget that does not implement
        // it gives null and is refused.
        auto* editor = dynamic_cast<DraggablePoint::Owner*>(found->second);
        if (editor == nullptr)
            VELMORA_THROW("[MultiEnvAutoZoom] Node " + element + " is not a DraggablePoint::Owner");
        zoom->AddEditor(editor);
    }
    return zoom;
}

void MultiEnvAutoZoom::LastPtPositionAsked()
{
    // Starting from 0 gives the answer for no editors and keeps the result from being negative.
    // Positions 0.4, 0.9 and 0.7 send 0.9.
    float last = 0.0f;
    for (DraggablePoint::Owner* editor : mEditors)
        last = std::max(last, editor->GetLastPointPosition());
    mSendLastPtPosition(static_cast<double>(last));
}
}
