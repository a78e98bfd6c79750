/*
 * Shows one of two panels, each with an optional companion widget, according to a parameter value.
 * Create builds the manager and fills both lists from the element's children in document order.
 * PanelOf turns a controller's value into a panel index, and OpenPanel opens that index and closes
 * the other. Panels and companions are matched by position, so the order in which they are added
 * matters.
 */
#include "vezivarozedora/src/actions/MsegPanelManager.h"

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
namespace MPMK = MsegPanelManagerKeywords;

MsegPanelManager::MsegPanelManager(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, int envelopeCount)
    : EnvelopeSwitchedPanels(name, generator, paramIds, envelopeCount, "[Mseg Panel Manager]"), mCompanions(this),
      mPanels(this)
{
}

std::unique_ptr<ISmartComponentListener> MsegPanelManager::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    // A missing count attribute is read as "0".
    const int count = ReadCount(xml_tools::OptionalAttribute(element, MPMK::kNbEnvs).value_or("0"));
    auto action = std::make_unique<MsegPanelManager>(request.mActionName, &request.mBuilder, ReadIds(request), count);

    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>* child) {
        const bool panel = xml_tools::IsNamed(child, MPMK::kPanel);
        // Children of other kinds are ignored, while a panel or presets child without a name is an
        // error.
        if (!panel && !xml_tools::IsNamed(child, MPMK::kPresets))
            return;
        const std::optional<std::string> name = xml_tools::OptionalAttribute(child, "name");
        if (!name)
            VELMORA_THROW("[Mseg Panel Manager] " + request.mActionName + ": a " + xml_tools::NameOf(child) +
                          " element has no name attribute.");
        SmartComponent* widget = NamedComponent(request, *name, "[Mseg Panel Manager]");
        if (panel)
            action->AddPanel(widget);
        else
            action->AddCompanion(widget);
    });
    return action;
}

void MsegPanelManager::AddPanel(SmartComponent* panel)
{
    // Tested before adding, so a refused third panel leaves the list unchanged.
    if (mPanels.size() >= kPanelCount)
        VELMORA_THROW("[Envelope Panel Manager] Trying to have more than 2 panels.");
    mPanels.Add(panel);
}

void MsegPanelManager::AddCompanion(SmartComponent* companion)
{
    if (mCompanions.size() >= kPanelCount)
        VELMORA_THROW("[Envelope Panel Manager] Trying to have more than 2 presets.");
    mCompanions.Add(companion);
}

// A null controller or a value of 0 selects panel 0; anything above 0, such as 0.01, selects panel
// 1.
int MsegPanelManager::PanelOf(IParameterController* controller) const
{
    return controller != nullptr && controller->GetNormalizedValue() > 0.0f ? 1 : 0;
}

bool MsegPanelManager::OpenPanel(int panel)
{
    // Nothing is opened or closed until both panels are present; the result tells the caller
    // whether the switch was applied.
    if (mPanels.size() != kPanelCount)
        return false;
    for (std::size_t i = 0; i < kPanelCount; ++i)
    {
        // An index matching neither position, such as -1, closes both panels.
        const int open = static_cast<int>(i) == panel ? 1 : 0;
        if (mPanels[i] != nullptr)
            mPanels[i]->OpenOrClose(open);
        // Companions may be fewer than panels, so the index is checked against their own list.
        if (i < mCompanions.size() && mCompanions[i] != nullptr)
            mCompanions[i]->OpenOrClose(open);
    }
    return true;
}

void MsegPanelManager::onSmartComponentDeleted(SmartComponent* widget)
{
    // The widget may belong to either list, so both are told to drop it.
    mPanels.Forget(widget);
    mCompanions.Forget(widget);
}
}
