#include "vezivarozedora/src/Tutorials/TutoViewportLink.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/widgets/ZoomableComponent.h"

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

ZoomableComponent* TutoViewportLink::Connect(SmartComponent& overlay, const std::string& value,
                                             DeclarativeUI::UIBuilder& builder)
{
    if (value.empty())
        return nullptr;
    const std::string name = overlay.getName().toStdString();
    SmartComponent* widget = builder.GetComponent(value);
    if (widget == nullptr)
        VELMORA_THROW(name + ": viewport comp " + value + " not found.");
    auto* container = dynamic_cast<ZoomableComponent*>(widget);
    if (container == nullptr)
    {
        CLog::GetInstance()->Log("common", CLog::kWarning,
                                 "The main viewport of this plugin is not a zoomable component.");
        return nullptr;
    }
    DeclarativeUI::SignalConnector connector(container, &overlay);
    if (!connector.Connect("IsScrolling", "ViewportScrolled"))
        VELMORA_THROW(name + ": can't connect to signal IsScrolling of zoomable " + container->getName().toStdString());
    return container;
}

SmartComponent* TutoViewportLink::FindContent(ZoomableComponent* container)
{
    return container != nullptr ? container->FindChild(container->GetAttachedName(), false) : nullptr;
}

int TutoViewportLink::GetScrollPosition(ZoomableComponent* container)
{
    return FindContent(container) != nullptr ? container->GetViewport().getViewPositionY() : 0;
}

void TutoViewportLink::ForwardWheel(juce::Component& overlay, ZoomableComponent* container, const juce::MouseEvent& e,
                                    const juce::MouseWheelDetails& wheel)
{
    juce::Component* target = FindContent(container);
    if (target == nullptr)
        target = overlay.getParentComponent();
    if (target != nullptr)
        target->mouseWheelMove(e.getEventRelativeTo(target), wheel);
}
}
