#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// "distortion-screen": the tanh transfer curve of a soft clipper at the drive of one
// parameter, over four quadrant panels in "bg-color", the curve in "fg-color".
class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr std::array<float, 11> kDriveTable = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f,
                                                          3.0f, 3.7f, 4.5f, 5.45f, 6.0f};

    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId);
    ~DistortionScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    // The drive factor of a normalized value: the table read by tenths, linearly between.
    static float DriveOf(float normalized);
    // The curve's points over the integer columns of a width and height.
    juce::Path BuildTransferCurve(int width, int height) const;

    int32_t mParam = -1;
    float mThickness = 3.0f;
    float mDrive = 0.0f;

private:
    void PaintTransferCurve(juce::Graphics& g);
};
}
