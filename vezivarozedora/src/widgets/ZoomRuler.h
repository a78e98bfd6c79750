#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// A ruler over 0 .. the maximum value showing a window [start, end] of it, as fractions of the
// whole ("zoomruler"). A sideways drag pans the window, a vertical one zooms it around the
// point pressed (down narrows), a double click shows everything. Every change goes out as
// "ZoomChanged"(visible length, start); "NewZoom" follows such a pair without answering, so a
// viewer and a ruler may be connected both ways. Message thread only.
class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    static constexpr double kDefaultMaxValue = 10.0;
    static constexpr double kDefaultMaxZoomFactor = 512.0;

    explicit ZoomRuler(const std::string& name);
    ~ZoomRuler() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;

    // The slots.
    void ResetZoom();
    void NewZoom(double length, double start);
    void SetMaxValue(double value);
    // "ZoomChanged" of the window, each value rounded to single precision.
    void EmitZoom();

    // The pan of one drag step: pixels to the left (dx > 0) move the window towards the end.
    void Pan(int dx);
    // The zoom of one drag step by dy pixels (down > 0 narrows) around the anchor.
    void Zoom(int dy);
    // Positive factors set the smallest window to 1 / factor; others to the whole.
    void SetMaxZoomFactor(double factor) { mMinimumWidth = factor > 0.0 ? 1.0 / factor : 1.0; }
    void SetDisplayMouse(bool on) { mDisplayMouse = on; }
    // The fraction of the width a drag zooms around (a press sets it).
    void SetAnchor(double anchor) { mAnchor = anchor; }

    // The width of the widest label: (maximum value + 0.25) with six decimals, in the font.
    int GetLabelWidth(const juce::Font& font) const;

    double GetStart() const { return mStart; }
    double GetEnd() const { return mEnd; }
    double GetAnchor() const { return mAnchor; }
    double GetMaxValue() const { return mMaxValue; }
    double GetMinimumWidth() const { return mMinimumWidth; }
    bool GetDisplayMouse() const { return mDisplayMouse; }

private:
    double mStart = 0.0;
    double mEnd = 1.0;
    double mAnchor = 0.0;
    int32_t mPointerX = 0;
    int32_t mPointerY = 0;
    double mMaxValue = kDefaultMaxValue;
    double mMinimumWidth = 1.0 / kDefaultMaxZoomFactor;
    bool mDisplayMouse = false;
    juce::Point<int> mPressPosition;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mZoomChanged;
};
}
