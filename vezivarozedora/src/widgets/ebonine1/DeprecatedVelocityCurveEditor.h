#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/ebonine1/DeprecatedBasicCurveEditor.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

// The older velocity curve ("velocitycurveeditor" in the older product's further slots): the
// older curve editor bound to 128 velocity-monitor parameters (list positions 0..127), a point
// count (128) and x/y pairs of point parameters (129 on). Every user edit writes the count and
// all points back; played velocities show as grey bars under the curve that fade out in 20
// ticks of 60 ms. Message thread only.
class DeprecatedVelocityCurveEditor : public DeprecatedBasicCurveEditor,
                                      public DeclarativeUI::IViewControlled,
                                      public juce::Timer
{
public:
    static constexpr int kMonitorSlots = 128;
    static constexpr int kFullIntensity = 20;
    static constexpr int kFadeMs = 60;

    // Throws CException for fewer than 129 ids or an odd number of point ids.
    DeprecatedVelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                  const std::vector<int32_t>& ids, bool seqXAxisConstraint, bool firstXAxisFixed,
                                  bool lastXAxisFixed, int gapSize);
    ~DeprecatedVelocityCurveEditor() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void MovePoint(int index, int x, int y) override;
    void OnPointMouseDown(int index, const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    // Every point as (x, y) fractions of its travel, y = 0 at the bottom.
    std::vector<std::pair<float, float>> GetCurvePoints() const;
    void WritePointsToModel();

    int32_t mCountParamId = -1;
    std::vector<int32_t> mPointParamIds;
    std::vector<int32_t> mMonitorParamIds;
    std::vector<int> mMonitorIntensity;
    std::vector<float> mMonitorVelocity;
};
}
