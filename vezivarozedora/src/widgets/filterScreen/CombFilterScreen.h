#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "filterscreen_comb": the response of a feed-forward or feedback comb whose teeth fall on
// multiples of "Freq", their depth set by "Gain". Horizontal drags edit "Freq_Cont" (else
// "Freq"), vertical ones "Gain_Cont" (else "Gain").
class CombFilterScreen : public IFilterScreen
{
public:
    CombFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& ids, const std::vector<std::string>& names, bool withQ);
    ~CombFilterScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // A spacing of 0 Hz (before the first report) has no teeth: a flat 0 dB line.
    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void UpdateExtraParam(int32_t paramId, bool& dirty) override;
    int32_t GetHorizontalDragParam() const override;
    int32_t GetVerticalDragParam() const override;

    int32_t mFreqParam = -1;
    int32_t mFreqControlParam = -1;
    int32_t mGainParam = -1;
    int32_t mGainControlParam = -1;
    int32_t mFeedForwardParam = -1;
    ValueMapping mFreqMapping;
    ValueMapping mGainMapping;
    float mFreq = 0.0f;
    float mGain = 0.0f;
    bool mWithQ = false;
    bool mFeedForward = false;
};
}
