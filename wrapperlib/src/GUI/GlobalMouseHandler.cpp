#include "wrapperlib/src/GUI/GlobalMouseHandler.h"

#include "wrapperlib/src/GUI/ComputerKeyboard.h"

namespace Velmora::WrapperLib
{
bool GlobalMouseHandler::IsPopupMenu(const juce::Component* component)
{
    // JUCE's menu window is a private class; it is the component named "menu".
    for (; component != nullptr; component = component->getParentComponent())
        if (component->getName() == "menu")
            return true;
    return false;
}

void GlobalMouseHandler::globalFocusChanged(juce::Component* focusedComponent)
{
    if (mKeyboard != nullptr && IsPopupMenu(focusedComponent))
        mKeyboard->ReleaseAllKeys();
}
}
