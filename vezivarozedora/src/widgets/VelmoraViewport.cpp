#include "vezivarozedora/src/widgets/VelmoraViewport.h"

#include <vector>

namespace Velmora::VeziVarozedOra
{
void VelmoraViewport::AddListener(IListener* listener)
{
    if (listener != nullptr)
        mListeners.insert(listener);
}

void VelmoraViewport::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

void VelmoraViewport::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    // A listener may remove itself from inside its call.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
        if (mListeners.count(listener) != 0)
            listener->VisibleAreaChanged(area);
}
}
