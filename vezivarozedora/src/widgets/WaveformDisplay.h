#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "waveformdisplay": one period of a basic waveform (sine, triangle, rising saw, falling saw,
// square) chosen by "WaveForm", shifted by "Phase", drawn with the look-and-feel's glow over a
// horizontal and an optional vertical axis, with a faint fill down to the bottom edge.
class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~WaveformDisplay() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    // An id it does not bind (the -1 refresh among them) changes nothing.
    void UpdateViewFromModel(int32_t paramId) override;

    // The n samples of one period of the current shape and phase; empty for an unknown shape.
    std::vector<float> Samples(int count) const;

    std::map<int32_t, std::string> mParamNames;
    float mPhase = 0.0f;
    int mWaveform = 0;
    juce::Colour mAxisColour{0xFF000000u};
    juce::Colour mWaveColour{0xFF7F0000u};
    bool mCentered = true;
    int mReferenceHeight = 0;
};
}
