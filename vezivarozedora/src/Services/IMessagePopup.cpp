/*
 * Searches the component tree on each call and turns a null result into an exception, so callers
 * get a reference.
 */
#include "vezivarozedora/src/Services/IMessagePopup.h"

#include "vezivarozedora/src/FindInWindow.h"

#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
IMessagePopup& IMessagePopup::FindFrom(juce::Component& from)
{
    if (auto* popup = FindInWindow<IMessagePopup>(from, "MessagePopup"))
        return *popup;
    throw std::runtime_error("Mandatory component MessagePopup not found");
}
}
