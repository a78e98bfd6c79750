#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/widgets/BasicCurveEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The velocity curve: the basic curve editor bound to a point-count parameter and an X and a
// Y parameter per point, written in steps of 1/127. List positions 0..127 report played
// velocities; each is drawn as a grey line under the curve that fades out in 20 ticks of
// 60 ms.
class VelocityCurveEditor : public BasicCurveEditor, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int kHitSlots = 128;
    static constexpr int kFadeMs = 60;

    VelocityCurveEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids, bool firstXFixed, bool lastXFixed, int gapSize);
    ~VelocityCurveEditor() override;

    // "velocitycurveeditor": at least 129 bound parameters.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void PointDragged(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointPressed(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void PointReleased(DraggablePoint& point, int i, juce::Point<int> centre, const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateViewFromModel(int32_t id) override;
    // One fade step of every velocity line.
    void timerCallback() override;

    void WritePointsToModel();

    int32_t mPointCountParam = -1;
    std::vector<int32_t> mCurvePointParams;
    std::vector<int32_t> mVelocityHitParams;
    std::array<int, kHitSlots> mHitIntensity{};
    std::array<float, kHitSlots> mHitPosition{};

private:
    float ValueOf(int32_t id);
    // A press to its release is one edit gesture of the count and every point parameter.
    void BeginGestures();
    void EndGestures();

    bool mGestureOpen = false;
};
}
