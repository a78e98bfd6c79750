#pragma once

#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "filterscreen_multimode": the response of a multimode filter of cascaded second-order
// sections (low-pass, high-pass, band-pass, notch at 12, 24 or 36 dB per octave) and of the
// first-order low-pass and high-pass. The type comes from a "Type" parameter, from "Family"
// and "Slope" parameters, or from the "mode" attribute.
class MultiModeBiquadScreen : public IFilterScreen
{
public:
    MultiModeBiquadScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& ids, const std::vector<std::string>& names, bool withQ);
    ~MultiModeBiquadScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) override;
    void UpdateExtraParam(int32_t paramId, bool& dirty) override;

    // True when the type changed; the first-order types keep the slope.
    bool SetType(int type);
    // The "mode" names in type order; "Unknown mode" for any other.
    static int TypeOfMode(const std::string& mode);
    void ApplyMode(const std::string& mode);
    // The resonance as a Q.
    float GetQ() const;

    int mType = 1;
    int mFamily = 0;
    int mSlope = 0;
    int32_t mTypeParam = -1;
    int32_t mFamilyParam = -1;
    int32_t mSlopeParam = -1;
    ValueMapping mQMapping;
    bool mWithQ = false;
};
}
