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
// A row of slider images, one per bound parameter, whose heights follow the values so the row
// draws a wave ("dravella-wavedrawer"); a click or drag sets the slider nearest the pointer to
// the pointer's height. Ctrl at the press holds one slider for the whole gesture. A slider
// leans right as it goes down, for a perspective look. Message thread only.
class DravellaWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    DravellaWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, int sliderCount, const std::string& image);

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // The index (0 .. count - 1) of the slider nearest a point.
    int SliderAt(float x, float y) const;
    bool IsFixed() const { return mFixed; }
    DeclarativeUI::SmartComponent* GetSlider(int32_t paramId) const;
    int GetBaseX(int32_t paramId) const;
    const std::vector<int32_t>& GetSliderParameters() const { return mSliderParameters; }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    void PlaceSlider(int32_t paramId);
    int ChooseSlider(const juce::MouseEvent& e);
    float ValueAt(float y) const;

    std::vector<int32_t> mSliderParameters;
    int mSliderCount;
    bool mLoaded = false;
    bool mFixed;
    int mLoadWidth = 0;
    std::string mImageFolder;
    std::map<int32_t, DeclarativeUI::SmartComponent*> mSliders; // owned as smart children
    std::map<int32_t, int> mBaseX;
    int mLockedSlider = -1;
};
}
