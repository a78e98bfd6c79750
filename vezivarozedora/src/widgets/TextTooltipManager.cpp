#include "vezivarozedora/src/widgets/TextTooltipManager.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
bool TextTooltipManager::Register(DeclarativeUI::SmartComponent* widget)
{
    if (widget == nullptr || !mWidgets.insert(widget).second)
        return false;
    DeclarativeUI::SmartComponent::AddListener(widget, this);
    return true;
}

bool TextTooltipManager::IsRegistered(const DeclarativeUI::SmartComponent* widget) const
{
    return mWidgets.count(widget) != 0;
}

void TextTooltipManager::onSmartComponentDeleted(DeclarativeUI::SmartComponent* widget)
{
    mWidgets.erase(widget);
}
}
