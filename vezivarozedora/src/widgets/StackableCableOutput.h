#pragma once

#include "vezivarozedora/src/widgets/CableOutput.h"
#include "vezivarozedora/src/widgets/IStackableCableIO.h"

#include <cstdint>

namespace Velmora::VeziVarozedOra
{
// "stackable_cableoutput": an output jack that takes up to "stack-max" cables and paints a
// ring of its own (when shown) instead of the common background.
class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    StackableCableOutput(const std::string& name, const std::string& outTarget, juce::Colour cableColour, int stackMax);
    ~StackableCableOutput() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    int Connect() override;
    void Disconnect() override;
    bool CanConnect() override;
    int GetConnectionCount() override;

    void SetShown(bool on) { mShown = on; }
    void SetHighlighted(bool on) { mHighlighted = on; }
    int GetStackMax() const { return mStackMax; }

private:
    bool mShown = false;
    bool mHighlighted = false;
    uint32_t mConnectionCount = 0;
    int mStackMax;
};
}
