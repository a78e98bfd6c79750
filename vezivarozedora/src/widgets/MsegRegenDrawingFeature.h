#pragma once

#include "basictools/XMLReadContext.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/widgets/IMultiPointEnvelopeEditor.h"
#include "vezivarozedora/src/widgets/LoopableMultipointEnvelopEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
class UIBuilder;
}

// Editing aids for a parameter-bound multi-point envelope editor T:
// - random regeneration of the levels: turning "Regen On" on draws a target level for every
//   point (its level plus a uniform offset in [-1, 1)), and "Regen Amount" then moves each
//   level from where it started towards its target;
// - a drawing tool ("Drawing Tool": off, flat step, rising ramp, falling ramp) that paints the
//   grid column under the mouse with four points;
// - removal of every point (but the first) inside a band dragged with the right button.
// It keeps the centre of every point, as the editor tells it of added, removed and moved ones.
template <typename T>
class MsegRegenDrawingFeature : public T, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    enum DrawingMode
    {
        kOff = 0,
        kFlatStep = 1,
        kRisingRamp = 2,
        kFallingRamp = 3,
    };

    MsegRegenDrawingFeature(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                            const DeclarativeUI::ParametersAttributes& attributes, rapidxml::xml_node<char>* element,
                            XMLReadContext& context);
    ~MsegRegenDrawingFeature() override;

    // The widget factory's entry: the element's parameters, bound through the builder.
    static MsegRegenDrawingFeature* Create(rapidxml::xml_node<char>* element, const std::string& name,
                                           DeclarativeUI::UIBuilder& builder);

    void GetEnvelopeAttributes(const DeclarativeUI::ParametersAttributes& attributes,
                               rapidxml::xml_node<char>* element, XMLReadContext& context) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintBorder(juce::Graphics& g) override;

    void PointAdded(int index) override;
    bool CanRemovePoint(int index) override;
    void PointPositionChanged(DraggablePoint& point, int index) override;

    int mRegenOnIndex = -1;
    bool mRegenOn = false;
    int mRegenAmountIndex = -1;
    float mLastAmount = 0.0f;
    std::mt19937 mRandom;
    std::vector<float> mRegenStart;
    std::vector<float> mRegenTarget;
    int mDrawingToolIndex = -1;
    int mDrawingMode = kOff;
    std::vector<juce::Point<int>> mPointCentres;
    juce::Rectangle<int> mBand;
    int mPaintedColumn = -1;
    std::vector<int> mColumnPoints;
    juce::Image mDrawingCursorImage;
    juce::Image mBandCursorImage;
    juce::MouseCursor mDrawingCursor;
    juce::MouseCursor mBandCursor;

private:
    bool IsParam(int index, int32_t paramId) const;
    void RebuildCentres();
    void Regenerate();
    void ApplyAmount(float amount);
    void PaintColumn(int column, int left, int right);
    void SetIdleCursor();
};

extern template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
extern template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;
}
