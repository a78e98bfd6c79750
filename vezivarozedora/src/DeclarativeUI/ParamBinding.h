#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"

#include <cstdint>
#include <memory>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// One parameter a view is bound to. A binding is never moved once its controller is attached
// to its MIDI-learn state: the controller points back at that state.
struct ParamBinding
{
    // Edits made on all flagged bindings, and the view's value reports, go to this parameter.
    bool mNotify = false;
    std::unique_ptr<IParameterController> mController;
    MidiAssignable mMidiLearn;
    int32_t mParamId = -1;
    // Whether the view shows this binding's value as its own; a drag handed between sliders
    // clears it on the sliders it passes and sets it again on release.
    bool mDisplay = true;
};
}
