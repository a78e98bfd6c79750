#pragma once

#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/SampleFile.h"
#include "vezivarozedora/src/widgets/SampleWidgetMath.h"
#include "vezivarozedora/src/widgets/WaveformZoomView.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// The waveform of the sample file a data parameter names ("samplewaveformviewer"): read whole
// when the path changes, reduced to one stroke per pixel column (or a polyline through the
// samples when zoomed in), drawn with a centre line and a glow in the OpenGL overlay, grown in
// after each load. It announces the length, the sample rate and its zoom for the sample
// markers, and follows "NewZoom". Message thread only.
class SampleWaveformViewer : public WaveformZoomView,
                             public DeclarativeUI::IViewControlled,
                             public juce::MultiTimer
{
public:
    static constexpr int kLoadTimer = 0;
    static constexpr int kGrowTimer = 1;
    static constexpr int kGrowIntervalMs = 33;

    SampleWaveformViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t paramId, juce::Colour curveColour, juce::Colour glowColour);
    ~SampleWaveformViewer() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    bool RegisterSignals(const std::string& name) override;
    bool RegisterSlots(const std::string& name) override;
    using DeclarativeUI::IViewControlled::RegisterSignals;
    using DeclarativeUI::IViewControlled::RegisterSlots;
    void UpdateViewFromModel(int32_t paramId) override;
    void InitAfterAllGUILoaded() override;
    void LayoutChildren() override;
    void PaintOpenGLOverlay() override;
    void mouseDown(const juce::MouseEvent& e) override;
    // Timer 0 loads a changed path; timer 1 grows the curve in. A failure of the sample-file
    // library is logged once and leaves the view empty: it never reaches the host's loop.
    void timerCallback(int timerId) override;

    virtual bool OpenSampleFile(const std::string& path, SampleFile& file);
    virtual double ReadSamples(const std::string& path, SampleFile& file, std::vector<float>& samples);
    virtual bool LoadSampleFile(const std::string& path);

    void ReduceToDisplay();

    const SampleWidgetMath::WaveformReduction& GetReduction() const { return mReduction; }
    const std::vector<float>& GetSamples() const { return mSamples; }
    double GetLength() const { return mLength; }
    float GetGain() const { return mGain; }
    bool NeedsRecompute() const { return mRecompute; }
    const std::string& GetLoadedPath() const { return mLoadedPath; }

private:
    void NotifyLength();
    void ZoomMoved() override { mRecompute = true; }
    void DrawWaveform();

    SampleFile mFile;
    std::string mRequestedPath;
    std::string mLoadedPath;
    std::vector<float> mSamples;
    double mLength = 0.0;
    double mSampleRate = 0.0;
    float mProgress = 1.0f;
    float mGain = 1.0f;
    bool mRecompute = true;
    bool mLibraryErrorLogged = false;
    SampleWidgetMath::WaveformReduction mReduction;
    juce::Colour mCurveColour;
    juce::Colour mGlowColour;

    std::unique_ptr<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>> mEmptySample;
};
}
