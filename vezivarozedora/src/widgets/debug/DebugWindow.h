#pragma once

#include "vezivarozedora/src/widgets/debug/DebugController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Velmora::VeziVarozedOra::Debug
{
// The developer's window over the running editor ("Debug Tool Window"), holding the debug
// controller; its close button calls the close callback (the builder deletes the window).
// Message thread only.
class DebugWindow : public juce::DocumentWindow
{
public:
    static constexpr juce::uint32 kBackground = 0xFF1B1B20u;

    explicit DebugWindow(std::function<void()> onClose);
    ~DebugWindow() override;

    DebugController& GetController() { return mController; }
    void closeButtonPressed() override;

private:
    DebugController mController;
    std::function<void()> mOnClose;
};
}
