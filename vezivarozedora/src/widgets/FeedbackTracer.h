#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// "feedbacktracer": the recent history of a value the engine reports through a data
// parameter, as a line scrolling from right to left over a fixed number of samples. The
// history is kept as a polyline whose vertices each stand for up to 8 samples of nearly
// constant slope; a full and flat history stops the repaints. Message thread only.
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Vertex
    {
        float mCount = 0.0f; // samples since the vertex before
        float mValue = 0.0f;
    };

    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~FeedbackTracer() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    using DeclarativeUI::IViewControlled::RegisterSlots;
    bool RegisterSlots(const std::string& name) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void SetParamIdForIndex(int position, int32_t paramId) override;

    // Appends values as a data update does; true when the widget asked for a repaint.
    bool Append(const float* values, std::size_t n);
    // The trace's points in widget pixels (empty when nothing is drawn).
    std::vector<juce::Point<float>> TracePoints() const;
    void SetHistorySize(uint64_t samples) { mHistorySize = samples; }
    void SetByteData(bool on) { mByteData = on; }
    void SetFeedbackColour(juce::Colour colour);
    void SetBipolar(bool on);
    void ShowFeedback(bool on);

    const std::deque<Vertex>& GetVertices() const { return mVertices; }
    uint64_t GetReceivedCount() const { return mReceivedCount; }
    uint64_t GetHistorySize() const { return mHistorySize; }
    float GetFlatValue() const { return mFlatValue; }
    bool IsShown() const { return mShown; }
    bool IsBipolar() const { return mBipolar; }
    juce::Colour GetFeedbackColour() const { return mFeedbackColour; }
    int GetRepaintCount() const { return mRepaintCount; }

private:
    void Clear();
    void Repaint();
    void DropFront(float d);
    // Margin and plot size in pixels; false when there is no room to draw in.
    bool Geometry(float& a, float& pw, float& ph) const;
    float PlotY(float value) const;

    juce::Colour mFeedbackColour{0xFFFF0000u};
    juce::Colour mCentreColour{kNoColour};
    juce::Colour mGraduationColour{kNoColour};
    float mLineThickness = 1.0f;
    bool mByteData = false;
    uint64_t mReceivedCount = 0;
    std::deque<Vertex> mVertices;
    uint64_t mHistorySize = 0;
    float mFlatValue = -1.0f;
    bool mPretty = true;
    bool mBipolar = false;
    bool mShown = true;
    bool mWithAlpha = false;
    bool mGraduationGradient = false;
    std::vector<float> mScratch;
    int mRepaintCount = 0;
};
}
