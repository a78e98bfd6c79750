#pragma once

#include "wrapperlib/src/VST3/BaseController.h"

namespace SolvaneTest
{
// The controller of the test build of the plug-in module: the shipped instrument's, with the
// capabilities its product does not offer switched on, so a bundle whose description and actions
// declare them shows them in a real host. Today: a samples manager in slot 0 and the sound
// store's browser (connected to a catalogue only where the preferences name one).
class TestModuleController : public Velmora::WrapperLib::BaseController
{
public:
    // As BaseController::CreateInstance: null (logged) when construction fails.
    static Steinberg::FUnknown* CreateInstance(void* context);

    bool WantsSamplesManager() const override { return true; }
    bool WantsSoundStoreController() const override { return true; }
};
}
