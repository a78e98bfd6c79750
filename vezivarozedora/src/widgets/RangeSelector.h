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
// A zone on its keyboard child ("rangeselector", child "<name>_Child"): a start and a stop
// handle, each a normalized parameter, dragged along the keyboard's top edge; the keys outside
// the zone are dimmed. Handles cross over instead of pushing each other. Optional split
// parameters move the handles when they change. A drag is one edit gesture per parameter it
// moves. Message thread only.
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int kStart = 0;
    static constexpr int kStop = 1;
    // Presses this far below the top edge never take a handle.
    static constexpr int kGrabHeight = 10;

    // The stop value below the start value, or either outside 0..1, is a CException.
    RangeSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& paramIds, std::vector<juce::Image> handleImages);
    ~RangeSelector() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetSplitParams(int32_t stopId, int32_t startId);
    void SetSelectorColour(juce::Colour colour) { mSelectorColour = colour; }
    void SetSelectedValue(float value);

    juce::Component* GetKeyboard() const { return mKeyboard.getComponent(); }
    // The handle's x in this widget for a value.
    int HandleX(float value) const;
    float GetValue(int position);
    int GetSelected() const { return mSelected; }
    bool IsDragging() const { return mDragging; }
    float GetGrabTolerance() const { return mTolerance; }
    std::size_t GetHandleImageCount() const { return mImages.size(); }

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintBorder(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void SetChildDrawing(bool on);
    void CloseGestures();

    juce::Component::SafePointer<juce::Component> mKeyboard;
    bool mDragging = false;
    int mSelected = kStart;
    int32_t mSplitStop = -1;
    int32_t mSplitStart = -1;
    int mReferenceWidth = 1;
    float mTolerance = 10.0f;
    std::vector<juce::Image> mImages;
    juce::Colour mSelectorColour{0x00FFFFFFu};
    bool mGesture[2] = {false, false};
};
}
