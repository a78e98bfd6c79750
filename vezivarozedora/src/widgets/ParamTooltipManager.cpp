#include "vezivarozedora/src/widgets/ParamTooltipManager.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
bool ParamTooltipManager::Register(DeclarativeUI::SmartComponent* widget, DeclarativeUI::IViewControlled* view)
{
    if (!mWidgets.emplace(widget, view).second)
        return false;
    DeclarativeUI::SmartComponent::AddListener(widget, this);
    return true;
}

bool ParamTooltipManager::IsRegistered(const DeclarativeUI::SmartComponent* widget) const
{
    return mWidgets.count(widget) != 0;
}

DeclarativeUI::IViewControlled* ParamTooltipManager::GetBinding(const DeclarativeUI::SmartComponent* widget) const
{
    const auto found = mWidgets.find(widget);
    return found != mWidgets.end() ? found->second : nullptr;
}

void ParamTooltipManager::onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget)
{
    mWidgets.erase(widget);
}
}
