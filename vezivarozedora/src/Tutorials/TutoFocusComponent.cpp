#include "vezivarozedora/src/Tutorials/TutoFocusComponent.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
using DeclarativeUI::SmartComponent;

TutoFocusComponent::TutoFocusComponent(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener")
{
}

TutoFocusComponent::~TutoFocusComponent() = default;

void TutoFocusComponent::SetFocusComponents(std::vector<SmartComponent*> widgets)
{
    mFocus = std::move(widgets);
}

void TutoFocusComponent::UpdateMask()
{
    mHighlight.clear();
    for (SmartComponent* widget : mFocus)
        if (widget != nullptr && widget->isVisible())
            mHighlight.add(getLocalArea(widget, widget->getLocalBounds()));
    for (const juce::Rectangle<int>& zone : mZones)
        mHighlight.add(zone);
    mHighlight.clipTo(getLocalBounds());
    mHighlight.consolidate();
    mMask = juce::RectangleList<int>(getLocalBounds());
    mMask.subtract(mHighlight);
    mMask.consolidate();
}

void TutoFocusComponent::onSmartComponentDeleted(SmartComponent* widget)
{
    mFocus.erase(std::remove(mFocus.begin(), mFocus.end(), widget), mFocus.end());
    mTopLevelPanels.erase(std::remove(mTopLevelPanels.begin(), mTopLevelPanels.end(), widget), mTopLevelPanels.end());
}
}
