#include "vezivarozedora/src/widgets/SampleWaveformViewer.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
juce::Colour WaveformAlpha(juce::Colour colour, int alpha)
{
    return colour.withAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}
}

SampleWaveformViewer::SampleWaveformViewer(const std::string& name, IParameterControllerGenerator* generator,
                                           int32_t paramId, juce::Colour curveColour, juce::Colour glowColour)
    : WaveformZoomView(name), IViewControlled(generator, paramId, this), mCurveColour(curveColour),
      mGlowColour(glowColour)
{
    SetWantsOpenGLOverlay(true);
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    stopTimer(kLoadTimer);
    stopTimer(kGrowTimer);
}

std::unique_ptr<SmartComponent> SampleWaveformViewer::Create(const WidgetRequest& request)
{
    const std::string& name = request.mComponentName;
    XMLReadContext& context = request.mContext;
    const ParametersAttributes parameters = ParametersAttributes::ReadParameterAttributes(request.mElement, name, context);
    if (parameters.mId == -1)
        VELMORA_THROW("Missing parameters for component '" + name + "' ");
    const Utils::Node* node = request.mElement;
    const Utils::Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", node, nullptr),
                                                          context.mPredefinedStyles, context.mTextConstants);
    const juce::Colour curve = VColour::GetColourAttributeOr("curve-color", node, style, juce::Colour(0u), context);
    const juce::Colour glow = VColour::GetColourAttributeOr("glow-color", node, style, juce::Colour(0u), context);
    return std::make_unique<SampleWaveformViewer>(name, &request.mBuilder, parameters.mId, curve, glow);
}

bool SampleWaveformViewer::RegisterSignals(const std::string& name)
{
    if (name != "EmptySample")
        return WaveformZoomView::RegisterSignals(name);
    ProvideSignal(name, mEmptySample);
    return true;
}

// Named here: the parameter side has slots of its own.
bool SampleWaveformViewer::RegisterSlots(const std::string& name)
{
    return WaveformZoomView::RegisterSlots(name);
}

void SampleWaveformViewer::UpdateViewFromModel(int32_t paramId)
{
    mRequestedPath = GetController(paramId)->GetValueString();
    if (mEmptySample)
        (*mEmptySample)(mRequestedPath.empty() ? 1 : 0);
    if (!isTimerRunning(kLoadTimer))
        startTimer(kLoadTimer, 0);
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == kLoadTimer)
    {
        stopTimer(kLoadTimer);
        if (mRequestedPath == mLoadedPath)
            return;
        mRecompute = true;
        mLoadedPath = mRequestedPath;
        bool loaded = false;
        try
        {
            loaded = LoadSampleFile(mLoadedPath);
        }
        catch (const std::exception& e)
        {
            // Without the sample-file library nothing can be shown; one line tells why.
            mSamples.clear();
            mLength = 0.0;
            if (!mLibraryErrorLogged)
                VELMORA_LOG("internal", CLog::kError, "[SampleWaveformViewer] ", getName().toStdString(),
                            ": cannot read samples: ", e.what());
            mLibraryErrorLogged = true;
        }
        // A file that cannot be shown leaves no waveform of the one before it on screen.
        if (!loaded)
        {
            repaint();
            return;
        }
        SetZoomPending();
        mProgress = -0.1f;
        mGain = 0.0f;
        if (!isTimerRunning(kGrowTimer))
            startTimer(kGrowTimer, kGrowIntervalMs);
        repaint();
    }
    else if (timerId == kGrowTimer)
    {
        if (!SampleWidgetMath::GrowInStep(mProgress, mGain))
            stopTimer(kGrowTimer);
        repaint();
    }
}

bool SampleWaveformViewer::OpenSampleFile(const std::string& path, SampleFile& file)
{
    return file.Open(path);
}

double SampleWaveformViewer::ReadSamples(const std::string&, SampleFile& file, std::vector<float>& samples)
{
    return file.ReadAll(samples, samples) ? static_cast<double>(samples.size()) : 0.0;
}

bool SampleWaveformViewer::LoadSampleFile(const std::string& path)
{
    if (path.empty())
    {
        mFile.Close();
        mSamples.clear();
        mLength = 0.0;
        mRequestedPath.clear();
        return false;
    }
    if (!OpenSampleFile(path, mFile) || mFile.GetChannels() > 2)
    {
        const std::string error = mFile.LastErrorText();
        if (!error.empty())
            VELMORA_LOG("internal", CLog::kError, "Failed to read file ", path, " with error: ", error);
        mSamples.clear();
        mLength = 0.0;
        return false;
    }
    if (mFile.GetFrames() < 0)
    {
        mSamples.clear();
        mLength = 0.0;
        mRequestedPath.clear();
        return false;
    }
    mSampleRate = mFile.GetSampleRate();
    mLength = ReadSamples(path, mFile, mSamples);
    mFile.Close();
    ShowWholeSample();
    NotifyLength();
    return true;
}

void SampleWaveformViewer::NotifyLength()
{
    if (mLengthChanged)
        (*mLengthChanged)(mSampleRate == 0.0 ? 0.0 : mLength / mSampleRate);
    if (mSampleLength)
        (*mSampleLength)(static_cast<int>(mLength));
    if (mSampleLengthAndSR)
        (*mSampleLengthAndSR)(mLength, mSampleRate);
}

void SampleWaveformViewer::InitAfterAllGUILoaded()
{
    NotifyLength();
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    if (mRequestedPath.empty())
        EmitClickOnEmptyWaveform();
}

void SampleWaveformViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mRecompute = true;
    ReduceToDisplay();
}

void SampleWaveformViewer::ReduceToDisplay()
{
    mRecompute = false;
    SampleWidgetMath::ReduceWaveform(mSamples, mLength, getWidth(), mZoomStart, mZoomEnd, mReduction);
}

void SampleWaveformViewer::PaintOpenGLOverlay()
{
    GLRenderContext* context = GetRenderContext();
    if (!GLDrawing::CanDrawOverlay(context))
        return;
    const auto width = static_cast<double>(getWidth());
    const auto height = static_cast<double>(getHeight());
    GLDrawing::SetOverlayProjection(0.0, width - 1.0, height, 0.0, -(width - 1.0), 0.0, true);
    if (mReduction.IsEmpty())
        mRecompute = true;
    if (mRecompute)
        ReduceToDisplay();
    DrawWaveform();
    AnnouncePendingZoom();
}

void SampleWaveformViewer::DrawWaveform()
{
    using namespace juce::gl;
    GLRenderContext* context = GetRenderContext();
    const float lw = context != nullptr ? 2.0f * context->mRenderScale : 2.0f;
    const auto width = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float yc = h * 0.5f;
    const float ys = h * mGain * 0.4f;
    const float g = h * mGain * 0.05f;
    const auto lineWidth = [](float w) {
        GLDrawing::Call(("line width " + juce::String(w, 2).toStdString()).c_str(), [w] { glLineWidth(w); });
    };

    GLDrawing::Call("line smooth on", [] { glEnable(GL_LINE_SMOOTH); });
    lineWidth(lw * 0.5f);
    GLDrawing::Batch centre;
    centre.mMode = GL_LINES;
    centre.mVertices = {0.0f, yc, width, yc};
    centre.mColours = {WaveformAlpha(mCurveColour, static_cast<int>(std::lround(mCurveColour.getAlpha() / 2.0)))};
    GLDrawing::Emit(centre);

    lineWidth(lw);
    const bool polyline = mReduction.mPolyline && mReduction.mPoints.size() >= 2;
    const bool columns = !mReduction.mPolyline && mReduction.mTops.size() == mReduction.mBottoms.size();
    GLDrawing::Batch curve;
    curve.mMode = GL_LINE_STRIP;
    curve.mColours = {mCurveColour};
    if (polyline)
    {
        for (const auto& p : mReduction.mPoints)
            curve.mVertices.insert(curve.mVertices.end(), {p[0], ys * p[1] + yc});
    }
    else if (columns)
    {
        for (std::size_t w = 0; w < mReduction.mTops.size(); ++w)
        {
            const auto x = static_cast<float>(w);
            curve.mVertices.insert(curve.mVertices.end(), {x, ys * mReduction.mTops[w] + yc - 1.0f, x,
                                                           ys * mReduction.mBottoms[w] + yc + 1.0f});
        }
    }
    if (!curve.mVertices.empty())
        GLDrawing::Emit(curve);
    GLDrawing::Call("line smooth off", [] { glDisable(GL_LINE_SMOOTH); });

    const juce::Colour outer = WaveformAlpha(mGlowColour, 0);
    GLDrawing::Batch glow;
    if (polyline)
    {
        const juce::Colour inner = WaveformAlpha(mGlowColour, 51);
        glow.mMode = GL_QUADS;
        const auto& points = mReduction.mPoints;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            const float ax = points[i][0];
            const float ay = ys * points[i][1] + yc;
            const float bx = points[i + 1][0];
            const float by = ys * points[i + 1][1] + yc;
            for (const float d : {g, -g})
            {
                glow.mVertices.insert(glow.mVertices.end(), {ax, ay, bx, by, bx, by + d, ax, ay + d});
                glow.mColours.insert(glow.mColours.end(), {inner, inner, outer, outer});
            }
        }
    }
    else if (columns)
    {
        const juce::Colour inner = WaveformAlpha(mGlowColour, 26);
        glow.mMode = GL_LINES;
        for (std::size_t w = 0; w < mReduction.mTops.size(); ++w)
        {
            const auto x = static_cast<float>(w);
            const float top = ys * mReduction.mTops[w] + yc - 1.0f;
            const float bottom = ys * mReduction.mBottoms[w] + yc + 1.0f;
            glow.mVertices.insert(glow.mVertices.end(), {x, top, x, top - g, x, bottom + g, x, bottom});
            glow.mColours.insert(glow.mColours.end(), {inner, outer, outer, inner});
        }
    }
    if (!glow.mVertices.empty())
        GLDrawing::Emit(glow);
}
}
