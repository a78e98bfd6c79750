/*
 * Switches three overlapping panels so that the one matching the current envelope's mode is open.
 * Create reads the count, the parameter ids and the panel widgets, and AddPanel stores them in
 * document order. The base class supplies the parameter side, while PanelOf turns a controller
 * into a panel number and OpenPanel applies it.
 */
#include "vezivarozedora/src/actions/EnvelopePanelManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"


namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace EPMK = EnvelopePanelManagerKeywords;

EnvelopePanelManager::EnvelopePanelManager(const std::string& name, IParameterControllerGenerator* generator,
                                           const std::vector<int32_t>& paramIds, int envelopeCount)
    : EnvelopeSwitchedPanels(name, generator, paramIds, envelopeCount, "[Envelope Panel Manager]"), mPanels(this)
{
}

std::unique_ptr<ISmartComponentListener> EnvelopePanelManager::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    // A missing attribute is read as a count of 0.
    const int count = ReadCount(xml_tools::OptionalAttribute(element, EPMK::kNbEnv).value_or("0"));
    auto action = std::make_unique<EnvelopePanelManager>(request.mActionName, &request.mBuilder, ReadIds(request), count);

    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>* child) {
        // Child elements of other names are skipped without an error.
        if (!xml_tools::IsNamed(child, EPMK::kPanel))
            return;
        const std::optional<std::string> name = xml_tools::OptionalAttribute(child, "name");
        if (!name)
            VELMORA_THROW("[Envelope Panel Manager] " + request.mActionName + ": a panel has no name attribute.");
        action->AddPanel(NamedComponent(request, *name, "[Env Panel Manager]"));
    });
    return action;
}

void EnvelopePanelManager::AddPanel(SmartComponent* panel)
{
    if (mPanels.size() >= kPanelCount)
        VELMORA_THROW("[Envelope Panel Manager] Trying to have more than 3 panels.");
    mPanels.Add(panel);
}

int EnvelopePanelManager::PanelOf(IParameterController* controller) const
{
    // Without a controller the first panel is chosen.
    return controller != nullptr ? controller->GetDiscreteIndex() : 0;
}

bool EnvelopePanelManager::OpenPanel(int panel)
{
    // Only the full set of panels is switched.
    if (mPanels.size() != kPanelCount)
        return false;
    // The position in the document is the mode index: panel 1 opens the second widget and closes
    // the first and third. A number above 2 closes all three.
    for (std::size_t i = 0; i < kPanelCount; ++i)
        if (mPanels[i] != nullptr)
            mPanels[i]->OpenOrClose(static_cast<int>(i) == panel ? 1 : 0);
    return true;
}

void EnvelopePanelManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // Keeps OpenPanel from reaching a widget that no longer exists.
    mPanels.Forget(widget);
}
}
