/*
 * Resolves the interface with a run-time cross-cast, which needs juce::Component complete; null
 * yields null.
 */
#include "vezivarozedora/src/widgets/sliders/Highlightable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra
{
Highlightable* Highlightable::Find(juce::Component* component)
{
    return dynamic_cast<Highlightable*>(component);
}
}
