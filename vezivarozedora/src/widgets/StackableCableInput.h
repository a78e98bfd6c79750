#pragma once

#include "vezivarozedora/src/widgets/CableInput.h"
#include "vezivarozedora/src/widgets/IStackableCableIO.h"

namespace Velmora::VeziVarozedOra
{
// "stackable_cableinput": an input jack that knows whether a cable is plugged in and paints a
// ring of its own (when shown) instead of the common background.
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    using CableInput::CableInput;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    int Connect() override;
    void Disconnect() override;
    bool CanConnect() override;
    int GetConnectionCount() override;

    void SetShown(bool on) { mShown = on; }
    void SetHighlighted(bool on) { mHighlighted = on; }

private:
    bool mShown = false;
    bool mHighlighted = false;
    bool mFree = true;
};
}
