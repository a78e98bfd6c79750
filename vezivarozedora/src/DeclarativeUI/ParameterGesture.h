#pragma once

#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
// A host gesture around one parameter's writes: begun when made, ended when it goes, whatever
// the writes do, so the host sees each change the editor makes as an edit of its own.
class ParameterGesture
{
public:
    explicit ParameterGesture(IParameterController& controller) : mController(controller) { mController.BeginEdit(); }
    ~ParameterGesture() { mController.EndEdit(); }
    ParameterGesture(const ParameterGesture&) = delete;
    ParameterGesture& operator=(const ParameterGesture&) = delete;

private:
    IParameterController& mController;
};
}
