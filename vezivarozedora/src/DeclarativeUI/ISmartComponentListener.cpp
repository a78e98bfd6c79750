#include "vezivarozedora/src/DeclarativeUI/ISmartComponentListener.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
ISmartComponentListener::~ISmartComponentListener()
{
    mDestroying = true;
    // ForgetSmartComponent leaves the set alone while destroying, so walking it is safe.
    const std::vector<SmartComponent*> watched(mWatched.begin(), mWatched.end());
    for (SmartComponent* widget : watched)
        SmartComponent::RemoveListener(widget, this);
}

void ISmartComponentListener::ForgetSmartComponent(SmartComponent* widget)
{
    if (widget != nullptr && !mDestroying)
        mWatched.erase(widget);
}
}
