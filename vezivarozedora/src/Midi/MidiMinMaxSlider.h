#pragma once

#include "vezivarozedora/src/widgets/sliders/IUncontrolledSlider.h"

#include <cstdint>
#include <string>

namespace Velmora::VeziVarozedOra
{
class IMidiAssignmentManager;
namespace DeclarativeUI
{
class IParameterController;
}

// The min or max of one controller assignment as a small drag slider: its value is the bound
// (0..1), its text the parameter's display value of that bound with the unit. A drag sets the
// bound in the edited configuration at once; min may end above max. Message thread only.
class MidiMinMaxSlider : public IUncontrolledSlider
{
public:
    static constexpr int32_t kMin = 0;
    static constexpr int32_t kMax = 1;

    // The parameter controller is the row's (may be null).
    MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                     const DeclarativeUI::IParameterController* parameter, int32_t controller, int32_t channel,
                     int32_t which);

    float GetValue() override { return mValue; }
    void SetValue(float value) override;
    // The bound as the configuration holds it now.
    void RefreshFromConfig();
    // The parameter's display value of the slider value, then its unit; empty without a
    // parameter.
    std::string GetValueText() const;

    int32_t GetWhich() const { return mWhich; }

private:
    IMidiAssignmentManager* mManager;                     // not owned
    const DeclarativeUI::IParameterController* mParameter; // the row's
    int32_t mController;
    int32_t mChannel;
    int32_t mWhich;
};
}
