#pragma once

#include "platform/fft/RealFft.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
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

// The frequency spectrum of one or more engine sample streams ("spectrum"). A message-thread
// timer drains the streams into overlapping Hann-windowed frames; each frame goes through a real
// FFT, its bins are reduced to one value per pixel column on a log or linear axis, tilted,
// averaged over time and turned into dB. The grid and the curves are drawn in the OpenGL
// overlay, the scale texts in software. Every buffer is sized on layout or rate change: a frame
// allocates nothing. Message thread only (the overlay reads what the timer wrote, unlocked).
class Spectrum : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    using Node = DeclarativeUI::UIBuilderUtils::Node;
    static constexpr float kSilenceDb = -300.0f;

    // Binds boundParams (the streams first) and checks that each stream carries a stream of its
    // own; throws CException otherwise.
    Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& streamParams, const std::vector<int32_t>& boundParams,
             float alphaMappingOrder);
    ~Spectrum() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    // Reads the attributes for streamCount streams; errors are CExceptions.
    virtual void InitFromAttributes(const Node* node, const std::string& name, uint64_t streamCount,
                                    XMLReadContext& context);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOpenGLOverlay() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void timerCallback() override;

    // Analysis set-up for a rate (nothing for a rate <= 0).
    void SetSampleRate(float rate);
    void SetupFrequencyMapping();
    // Drains every stream; true when a frame was analysed.
    bool PullStreams();
    void AnalyseFrame(std::size_t stream);
    void BuildCurve(std::size_t stream);
    void DrawGradientColumns(std::size_t stream);
    float FrequencyToX(float frequency) const;
    // log10 by a third-degree polynomial of the mantissa.
    static float FastLog10(float x);

    // Lets a test analyse a widget that is not on screen.
    void SetAssumeShowing(bool on) { mAssumeShowing = on; }

    std::size_t GetStreamCount() const { return mStreamParams.size(); }
    SampleHistoryBuffer* GetStream(std::size_t s) const { return mStreams[s]; }
    uint64_t GetFftSize() const { return mFftSize; }
    uint64_t GetHopSize() const { return mHopSize; }
    float GetSampleRate() const { return mSampleRate; }
    float GetSmoothing() const { return mSmoothing; }
    float GetBinWidth() const { return mBinWidth; }
    float GetMinFrequency() const { return mMinFrequency; }
    float GetMaxFrequency() const { return mMaxFrequency; }
    // The highest frequency the columns reach.
    float GetTopFrequency() const { return mTopFrequency; }
    float GetMinDb() const { return mMinDb; }
    float GetMaxDb() const { return mMaxDb; }
    int GetDisplayMode() const { return mDisplayMode; }
    int GetFrequencyAxis() const { return mFrequencyAxis; }
    int GetDbLinesInterval() const { return mDbLinesInterval; }
    int GetPullPeriodMs() const { return mPullPeriodMs; }
    juce::Colour GetSpectrumColour(std::size_t s) const { return mSpectrumColours[s]; }
    juce::Colour GetOutlineColour(std::size_t s) const { return mOutlineColours[s]; }
    bool HasData(std::size_t s) const { return mHasData[s]; }
    bool IsDisplayed(std::size_t s) const { return mDisplayed[s]; }
    const std::vector<float>& GetLevelsDb(std::size_t s) const { return mLevelsDb[s]; }
    const std::vector<float>& GetMagnitudes(std::size_t s) const { return mMagnitudes[s]; }
    const std::vector<float>& GetColumnEdges() const { return mColumnEdges; }
    const std::vector<float>& GetColumnCentres() const { return mColumnCentres; }
    const std::vector<float>& GetLinePositions() const { return mLinePositions; }
    const std::vector<float>& GetLineShortened() const { return mLineShortened; }
    const std::vector<float>& GetLabelPositions() const { return mLabelPositions; }
    const std::vector<std::string>& GetLabelTexts() const { return mLabelTexts; }
    const GLDrawing::FloatArray& GetStrip(std::size_t s) const { return mStrips[s]; }
    const GLDrawing::FloatArray& GetPolygon(std::size_t s) const { return mPolygons[s]; }
    const std::vector<juce::Point<float>>& GetCurvePoints(std::size_t s) const { return mCurvePoints[s]; }
    const std::vector<juce::Point<float>>& GetAlphaPoints(std::size_t s) const { return mAlphaPoints[s]; }

    // Every stream has its source: the timer pulls only then.
    bool AllStreamsBound() const;

protected:
    bool IsOnScreen() const { return mAssumeShowing || isShowing(); }
    // The dB range the grid and labels use.
    float GridTop() const;
    float GridBottom() const;
    void Rect(float x0, float y0, float x1, float y1, juce::Colour colour);

    std::vector<int32_t> mStreamParams;
    std::vector<juce::Colour> mSpectrumColours;
    std::vector<juce::Colour> mOutlineColours;
    juce::Colour mGridColour{0xFF4F4F4Fu};
    juce::Colour mGridHighlightColour{0xFF717171u};
    uint64_t mWindowSizeSamples = 16384;
    bool mWindowFollowsSampleRate = false;
    float mMinDb = -160.0f;
    float mMaxDb = 0.0f;
    bool mDbAutoScale = false;
    int mFrequencyAxis = 1;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    float mOverlapFactor = -1.0f;
    float mHopSizeMs = -1.0f;
    float mTimeAverageMs = 70.0f;
    int mPullPeriodMs = 10;
    float mTiltAmount = 0.0f;
    float mTiltCenterFrequency = 1000.0f;
    int mDisplayMode = 0;
    int mDbLinesInterval = 12;
    bool mShowFrequencyLabels = true;
    bool mShowAmplitudeLabels = true;
    bool mFrequencyLabelsOnTop = true;
    bool mFlipCurve = false;
    float mCurveThickness = 4.0f;
    bool mClipCurve = true;
    bool mExpAlphaMapping = false;
    float mAlphaMappingOrder = 4.0f;

    std::vector<SampleHistoryBuffer*> mStreams; // owned by the engine host
    float mSampleRate = 0.0f;
    uint64_t mFftSize = 16384;
    uint64_t mHopSize = 8192;
    std::vector<uint64_t> mFillCount;
    std::vector<std::vector<float>> mInput;
    std::vector<std::vector<float>> mOverlap;
    std::vector<std::vector<float>> mMagnitudes;
    std::vector<std::vector<float>> mLevelsDb;
    std::vector<bool> mHasData;
    std::vector<bool> mDisplayed;
    std::vector<float> mWindow;
    float mWindowGain = 1.0f;
    float mSmoothing = 1.0f;
    Platform::RealFft mFft;
    std::vector<float> mFftInput;
    std::vector<float> mFftOutput;

    std::size_t mColumns = 0;
    float mBinWidth = 0.0f;
    uint64_t mBinCount = 0;
    float mTopFrequency = 0.0f;
    std::vector<float> mBinMagnitudes;
    std::vector<float> mColumnEdges;
    std::vector<float> mColumnCentres;
    std::vector<float> mTiltGains;
    std::vector<float> mColumnValues;

    std::vector<float> mLinePositions;
    std::vector<float> mLineShortened;
    std::vector<float> mLabelPositions;
    std::vector<std::string> mLabelTexts;

    std::vector<std::vector<juce::Point<float>>> mCurvePoints;
    std::vector<std::vector<juce::Point<float>>> mAlphaPoints;
    std::vector<GLDrawing::FloatArray> mStrips;
    std::vector<GLDrawing::FloatArray> mPolygons;
    GLDrawing::Batch mColumnsBatch;
    bool mAssumeShowing = false;
};
}
