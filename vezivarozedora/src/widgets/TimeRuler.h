#pragma once

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A horizontal ruler of time values ("timeruler") and the zoom master of the editors under
// it: the component is the visible window's width times the zoom and moves to negative x to
// scroll. A vertical drag in its band zooms around the pressed point, a sideways drag
// scrolls; every change of the visible range goes out as "ZoomChanged"(visible fraction,
// start fraction), and "NewZoom" follows such a pair without answering. Message thread only.
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kDefaultMaxZoom = 256;

    TimeRuler(const std::string& name, float maxTime, int rulerHeight, float defaultZoom);
    ~TimeRuler() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // A tick's text: "%.f" for whole values, "%.2f" for quarters, else "%.3f".
    static std::string FormatTickLabel(float t);
    // The list of "specific-zoom-levels"; false (levels untouched) unless the whole text is a
    // comma-separated list of decimal numbers.
    static bool ParseZoomLevels(const std::string& text, std::vector<float>& levels);

    struct TickSteps
    {
        float mStep = 1.0f;
        float mMajor = 1.0f;
        // The labels only at multiples of the major step.
        bool mOnlyMajorLabels = false;
    };
    // 0.125, 0.25, 0.5, 1, 5, 10, 20, 100, 500, 1000.
    static const std::vector<float>& DefaultZoomLevels();
    // The first level whose double spans more than a label, the next one as the major step.
    static TickSteps ChooseTickSteps(const std::vector<float>& levels, float pixelsPerUnit, int labelWidth);

    // Multiplies the zoom, the time under the last press staying where it is in the window.
    void ApplyZoomFactor(float factor);
    // Scrolls by dx pixels, clamped so the content leaves no gap; the anchor moves by dx.
    void ScrollBy(int dx);
    // A zoom not above 0 means the default zoom; back at the start, then "ZoomChanged".
    void ResetZoom(float zoom);
    void SetMaxValue(float value);
    // The slots "NewZoom" and "AutoZoom".
    void NewZoom(double visibleFraction, double startFraction);
    void AutoZoom(double fraction);

    float GetZoom() const { return mZoom; }
    int GetMaxZoom() const { return mMaxZoom; }
    float GetMaxTime() const { return mMaxTime; }
    float GetDefaultZoom() const { return mDefaultZoom; }
    bool GetDisplayMouse() const { return mDisplayMouse; }
    const std::vector<float>& GetZoomLevels() const { return mZoomLevels; }
    // Read and moved by the mouse-bounds scroll action as ScrollBy does.
    int GetBaseWidth() const { return mBaseWidth; }
    int GetAnchorX() const { return mAnchorX; }
    void SetAnchorX(int x) { mAnchorX = x; }
    // Height of the ruler band, in pixels.
    int GetBandHeight() const;

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    // Reads the attributes both rulers share after construction.
    void ReadZoomResetAttributes(const DeclarativeUI::WidgetRequest& request, const rapidxml::xml_node<char>* style);
    void EmitZoomChanged();
    // The plain time painting.
    void PaintTimeTicks(juce::Graphics& g);
    void SetMaxZoom(int zoom) { mMaxZoom = zoom < 1 ? 1 : zoom; }
    void SetMaxTime(float time) { mMaxTime = time; }
    float GetRulerHeightRatio() const { return mRulerHeightRatio; }

private:
    // The pointer position a drag step is measured in; false without a display under the press.
    bool PointerPosition(const juce::MouseEvent& e, int& x, int& y) const;

    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_double_double>> mZoomChangedSignal;
    float mMaxTime;
    float mRulerHeightRatio = 1.0f;
    int mRulerHeight;
    int mBaseWidth = 0;
    float mZoom = 1.0f;
    float mAnchorFraction = 0.0f;
    int mAnchorX = 0;
    int mLastDragX = 0;
    int mLastDragY = 0;
    bool mDragStarted = false;
    int mLastLayoutHeight = 0;
    int mLastLayoutWidth = 0;
    bool mPressed = false;
    bool mZoomResetOnDoubleClick = false;
    bool mAutoZoomReset = false;
    float mDefaultZoom;
    int mMaxZoom = kDefaultMaxZoom;
    float mMinTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    std::vector<float> mZoomLevels = DefaultZoomLevels();
    bool mApplyingZoom = false;
    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_void>> mAutoZoomResetSignal;
    juce::Point<int> mPressScreenPosition;
};
}
