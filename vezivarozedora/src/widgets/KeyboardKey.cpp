/*
 * Writes a key's velocity to its parameter as one edit and hands mouse events to the component
 * base, past the button classes between.
 */
#include "vezivarozedora/src/widgets/KeyboardKey.h"

#include "basictools/CLog.h"

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;

KeyboardKey::KeyboardKey(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId, int note)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    SetClickOnPress(true);
    SetAnchorMode(kRenderScale);
}

void KeyboardKey::SendVelocity(int velocity)
{
    // Maps 0-127 to 0-1: 127 gives 1, and 0 is the release.
    const float value = static_cast<float>(velocity) * (1.0f / 127.0f);
    IParameterController* controller = GetController(-1);
    CLog::GetInstance()->Log("gui_event", 2, "Keyboard key clicked, param:", controller->GetName(), " velocity:", value);
    // Each call is one closed edit, so a press and its release make two.
    controller->BeginEdit();
    SetNormalizedValueOnAll(value, true);
    controller->EndEdit();
}

void KeyboardKey::mouseDown(const juce::MouseEvent& e)
{
    SmartComponent::mouseDown(e);
}

void KeyboardKey::mouseUp(const juce::MouseEvent& e)
{
    SmartComponent::mouseUp(e);
}
}
