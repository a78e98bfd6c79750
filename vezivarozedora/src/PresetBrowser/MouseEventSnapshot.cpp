/*
 * Makes a mouse event from the stored fields, with zero pressure and angles; mEventComponent is
 * not owned and must still exist.
 */
#include "vezivarozedora/src/PresetBrowser/MouseEventSnapshot.h"

namespace Velmora::VeziVarozedOra
{
juce::MouseEvent MouseEventSnapshot::Rebuild() const
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), mPosition, mModifiers, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, mEventComponent, nullptr, juce::Time(), mMouseDownPosition,
                            juce::Time(), 0, false);
}
}
