#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A round XY pad ("vocalfilter"): a cursor dragged inside a disc sets the first parameter from
// its horizontal position and the second from its vertical one (upwards). It draws the disc, a
// ring through the cursor and the cursor. Message thread only.
class VocalFilterComponentXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    VocalFilterComponentXY(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds);
    ~VocalFilterComponentXY() override;

    // Errors are CExceptions; fewer than two bound parameters is one.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The pointer at (mx, my) of a w x h pad, pulled onto the limit circle (radius sqrt(w/2 h/2)
    // around the centre) when outside it: the cursor as fractions of the width and height.
    static juce::Point<float> CursorOf(int w, int h, float mx, float my);
    // The "initcurrentxy" slot: a pad still at its creation position moves to 0.6 / 0.4.
    void InitCurrentXY();
    float GetX() const { return mX; }
    float GetY() const { return mY; }

    void UpdateViewFromModel(int32_t paramId) override;
    // The pad's parameters, then those of every bound child.
    void ResetAllToDefault(bool notify) override;
    void UpdateAfterChildrenLoading() override;
    // The children keep their places and take their share of the pad's size.
    void LayoutChildren() override;
    void PaintBackground(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

private:
    DeclarativeUI::IParameterController* ControllerAt(unsigned int position);

    float mX = 0.5f;
    float mY = 0.5f;
    bool mDragging = false;
    int mReferenceHeight = 0;
};
}
