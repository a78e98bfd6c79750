#pragma once

#include "vezivarozedora/src/widgets/sliders/IUncontrolledSlider.h"

#include <string>

namespace Velmora::VeziVarozedOra
{
class DispersionPanel;

// One voice's offset in -1..1 on a dispersion panel: it shows the value as text and reports
// every change to its panel, which writes the selected quantity. Message thread only.
class DispersionSlider : public IUncontrolledSlider
{
public:
    DispersionSlider(const std::string& name, DispersionPanel* panel);
    ~DispersionSlider() override;

    float GetValue() override { return mValue; }
    void SetValue(float value) override;

private:
    DispersionPanel* mPanel; // not owned
};
}
