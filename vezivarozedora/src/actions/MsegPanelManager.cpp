#include "vezivarozedora/src/actions/MsegPanelManager.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace MPMK = MsegPanelManagerKeywords;

namespace
{
int DecimalValue(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return value < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(value);
}

std::vector<int32_t> CheckedIds(const std::vector<int32_t>& ids, int envelopeCount)
{
    if (envelopeCount < 0 || ids.size() != static_cast<std::size_t>(envelopeCount) + 1)
        VELMORA_THROW("[Envelope Panel Manager] Wrong number of parameters, expected : " +
                      std::to_string(static_cast<int64_t>(envelopeCount) + 1) + ", actual : " +
                      std::to_string(ids.size()));
    return ids;
}

void Forget(std::vector<SmartComponent*>& list, SmartComponent* widget)
{
    for (SmartComponent*& entry : list)
        if (entry == widget)
            entry = nullptr;
}
}

MsegPanelManager::MsegPanelManager(const std::string& name, IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, int envelopeCount)
    : IViewControlled(generator, CheckedIds(paramIds, envelopeCount), nullptr), ISmartComponentListener(name),
      mEnvelopeCount(envelopeCount)
{
}

MsegPanelManager::~MsegPanelManager()
{
    std::vector<SmartComponent*> widgets = mPanels;
    widgets.insert(widgets.end(), mCompanions.begin(), mCompanions.end());
    mPanels.clear();
    mCompanions.clear();
    for (SmartComponent* widget : widgets)
        if (widget != nullptr)
            SmartComponent::RemoveListener(widget, this);
}

std::unique_ptr<ISmartComponentListener> MsegPanelManager::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const ParametersAttributes record =
        ParametersAttributes::ReadParameterAttributes(element, request.mActionName, request.mContext);
    std::vector<int32_t> ids = record.mIds;
    if (ids.empty() && element->first_attribute("param") != nullptr)
        ids.push_back(record.mId);
    const int count = DecimalValue(xml_tools::OptionalAttribute(element, MPMK::kNbEnvs).value_or("0"));
    auto action = std::make_unique<MsegPanelManager>(request.mActionName, &request.mBuilder, ids, count);

    xml_tools::ForEachChildElement(element, [&](rapidxml::xml_node<char>* child) {
        const bool panel = xml_tools::IsNamed(child, MPMK::kPanel);
        if (!panel && !xml_tools::IsNamed(child, MPMK::kPresets))
            return;
        const std::optional<std::string> name = xml_tools::OptionalAttribute(child, "name");
        if (!name)
            VELMORA_THROW("[Mseg Panel Manager] " + request.mActionName + ": a " + xml_tools::NameOf(child) +
                          " element has no name attribute.");
        const auto found = request.mContext.mComponents.find(*name);
        if (found == request.mContext.mComponents.end() || found->second == nullptr)
            VELMORA_THROW("[Mseg Panel Manager] Component " + *name + " does not exist.");
        if (panel)
            action->AddPanel(found->second);
        else
            action->AddCompanion(found->second);
    });
    return action;
}

void MsegPanelManager::AddPanel(SmartComponent* panel)
{
    if (mPanels.size() >= kPanelCount)
        VELMORA_THROW("[Envelope Panel Manager] Trying to have more than 2 panels.");
    SmartComponent::AddListener(panel, this);
    mPanels.push_back(panel);
}

void MsegPanelManager::AddCompanion(SmartComponent* companion)
{
    if (mCompanions.size() >= kPanelCount)
        VELMORA_THROW("[Envelope Panel Manager] Trying to have more than 2 presets.");
    SmartComponent::AddListener(companion, this);
    mCompanions.push_back(companion);
}

void MsegPanelManager::UpdateViewFromModel(int32_t paramId)
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    std::size_t position = 0;
    while (position < bindings.size() && bindings[position].mParamId != paramId)
        ++position;
    if (position == bindings.size())
        return;
    std::size_t deciding = position;
    if (position == 0)
    {
        const int selected = bindings[0].mController != nullptr ? bindings[0].mController->GetDiscreteIndex() : 0;
        if (selected < 0 || selected > mEnvelopeCount)
        {
            VELMORA_LOG("gui", CLog::kError, "[Mseg Panel Manager] ", GetName(), ": selector index ", selected,
                        " beyond the ", mEnvelopeCount, " envelopes");
            return;
        }
        mCurrentEnvelope = selected - 1;
        deciding = static_cast<std::size_t>(selected);
    }
    else if (static_cast<int>(position) > mEnvelopeCount || static_cast<int>(position) != mCurrentEnvelope + 1)
        return;
    IParameterController* controller = bindings[deciding].mController.get();
    ShowPanel(controller != nullptr && controller->GetNormalizedValue() > 0.0f ? 1 : 0);
}

void MsegPanelManager::ShowPanel(int panel)
{
    if (mPanels.size() != kPanelCount)
        return;
    for (std::size_t i = 0; i < kPanelCount; ++i)
    {
        const int open = static_cast<int>(i) == panel ? 1 : 0;
        if (mPanels[i] != nullptr)
            mPanels[i]->OpenOrClose(open);
        if (i < mCompanions.size() && mCompanions[i] != nullptr)
            mCompanions[i]->OpenOrClose(open);
    }
    mCurrentPanel = panel;
}

void MsegPanelManager::onAllGUILoaded()
{
    UpdateViewFromModel(GetBindings().front().mParamId);
}

void MsegPanelManager::onSmartComponentDeleted(SmartComponent* widget)
{
    Forget(mPanels, widget);
    Forget(mCompanions, widget);
}
}
