#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlledWithParamList.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
class SampleHistoryBuffer;

// The last few seconds of engine sample streams as a scrolling trace drawn through OpenGL
// ("streamfeedbacktracer"): audio streams ("AudioStream0", ...) as a filled min/max envelope per
// pixel column, value streams ("ValStream0", ...) as a line; unipolar (0 to 1 from the bottom) or
// bipolar (-1 to 1 about the middle). A 20 ms timer pulls whole columns of samples and the trace
// scrolls by that many columns; only those are rebuilt at the next paint. Message thread only.
class StreamFeedbackTracer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlledWithParamList,
                             public juce::Timer
{
public:
    // A circular buffer that is always full: the last Capacity() samples, oldest first.
    class History
    {
    public:
        History(std::size_t capacity, float fill) : mData(capacity, fill) {}
        std::size_t Capacity() const { return mData.size(); }
        float operator[](std::size_t i) const { return mData[(mHead + i) % mData.size()]; }
        // Drops as many oldest samples as it appends (only the last Capacity() of a longer run).
        void Append(const float* samples, std::size_t n);

    private:
        std::vector<float> mData;
        std::size_t mHead = 0;
    };

    StreamFeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& nodeIds, const std::vector<std::string>& nodeNames,
                         float secondsShown, uint64_t audioStreams, uint64_t valueStreams,
                         const std::vector<std::string>& streamNames);
    ~StreamFeedbackTracer() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOpenGLOverlay() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    // One pull of whole pixel columns from every stream, then a repaint.
    void Pull();
    // Rebuilds the scrolled columns of every stream's geometry.
    void BuildTraces();
    // Samples per pixel column: at least 1, so that a history shorter than the width still scrolls.
    uint64_t SamplesPerColumn() const;

    std::size_t GetStreamCount() const { return mStreams.size(); }
    const History* GetHistory(std::size_t stream) const { return mHistory[stream].get(); }
    SampleHistoryBuffer* GetStream(std::size_t stream) const { return mStreams[stream]; }
    const std::vector<juce::Point<float>>& GetPoints(std::size_t stream) const { return mPoints[stream]; }
    const GLDrawing::FloatArray& GetVertices(std::size_t stream) const { return mVertices[stream]; }
    const GLDrawing::FloatArray& GetOutlineVertices(std::size_t stream) const { return mOutlineVertices[stream]; }
    uint64_t GetPendingColumns() const { return mPendingColumns; }
    float GetSampleRate() const { return mSampleRate; }
    float GetUsableHeight() const { return mUsableHeight; }
    bool IsBipolar() const { return mBipolar; }
    float GetRelativeMargin() const { return mRelativeMargin; }
    juce::Colour GetFillColour(std::size_t stream) const { return mFillColours[stream]; }
    juce::Colour GetLineColour(std::size_t stream) const { return mLineColours[stream]; }
    float GetLineThickness(std::size_t stream) const { return mLineThickness[stream]; }
    float GetDefault(std::size_t stream) const { return mDefaults[stream]; }
    bool IsInverted(std::size_t stream) const { return mInvert[stream]; }
    const std::vector<float>& GetXGridLines() const { return mXGridLines; }
    const std::vector<float>& GetYGridLines() const { return mYGridLines; }
    juce::Colour GetGridColour() const { return mGridLinesColour; }
    float GetGridThickness() const { return mGridLinesThickness; }
    // The per-vertex fill colours of the shading quad strip, in strip order.
    std::vector<juce::Colour> FillColours(juce::Colour colour) const;
    // The colour's alpha times factor, rounded half to even, at most 255.
    static juce::Colour ScaleAlpha(juce::Colour colour, float factor);

private:
    void ReadAttributes(const DeclarativeUI::UIBuilderUtils::Node* node, const DeclarativeUI::UIBuilderUtils::Node* style,
                        XMLReadContext& context);
    bool IsAudio(std::size_t stream) const { return stream < mNbAudioStreams; }
    void BuildTrace(std::size_t stream);
    void AdoptSampleRate(float rate);

    std::vector<std::unique_ptr<History>> mHistory;
    std::vector<SampleHistoryBuffer*> mStreams; // owned by the engine host
    uint64_t mNbAudioStreams = 0;
    uint64_t mPendingColumns = 0;
    float mSampleRate = 0.0f;
    bool mBipolar = false;
    float mSecondsShown = 3.0f;
    std::vector<std::string> mStreamNames;
    std::vector<juce::Colour> mFillColours;
    std::vector<GLDrawing::FloatArray> mVertices;
    std::vector<GLDrawing::FloatArray> mOutlineVertices;
    std::vector<juce::Colour> mLineColours;
    std::vector<std::vector<juce::Point<float>>> mPoints;
    std::vector<float> mDefaults;
    std::vector<bool> mInvert;
    std::vector<float> mLineThickness;
    float mRelativeMargin = 0.05f;
    float mMarginPixels = 0.0f;
    float mUsableHeight = 0.0f;
    std::vector<float> mXGridLines;
    std::vector<float> mYGridLines;
    float mGridLinesThickness = 1.0f;
    juce::Colour mGridLinesColour{0xFFFFE4C4u};
    std::vector<float> mPullBuffer;
};
}
