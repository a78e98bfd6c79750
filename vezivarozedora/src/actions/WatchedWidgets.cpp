/*
 * Keeps a listener registered with a set of widgets for as long as the list lives.
 */
#include "vezivarozedora/src/actions/WatchedWidgets.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

WatchedWidgets::WatchedWidgets(ISmartComponentListener* listener) : mListener(listener) {}

WatchedWidgets::~WatchedWidgets()
{
    // Works on a copy with the member already emptied, so a Forget during the loop cannot alter
    // the list being walked.
    const std::vector<SmartComponent*> widgets = mWidgets;
    mWidgets.clear();
    for (SmartComponent* widget : widgets)
        if (widget != nullptr)
            SmartComponent::RemoveListener(widget, mListener);
}

void WatchedWidgets::Add(SmartComponent* widget)
{
    SmartComponent::AddListener(widget, mListener);
    mWidgets.push_back(widget);
}

void WatchedWidgets::Forget(SmartComponent* widget)
{
    // Nulled, not erased, so later indices stay valid.
    for (SmartComponent*& entry : mWidgets)
        if (entry == widget)
            entry = nullptr;
}
}
