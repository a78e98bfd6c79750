#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/LogFrequencyScale.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The base of the filter screens: a filter's magnitude response in dB over a logarithmic axis
// from 20 Hz to 20 kHz, drawn in the OpenGL overlay as a thick curve with a shade under it, a
// two-pass blurred glow, a 0 dB line and edge shadows. A horizontal drag moves the cutoff, a
// vertical one the resonance, by 1/750 per pixel once the pointer has moved 15 pixels.
//
// The parameter callbacks and layout run on the message thread, the overlay on JUCE's OpenGL
// thread: every field both use is guarded by mStateLock, which the overlay holds while it
// recomputes and draws.
class IFilterScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;
    using ValueMapping = MappingTools::MappingDescriptor;

    // What one drag event asks for: a parameter and its change in pixels (none: -1).
    struct DragStep
    {
        int32_t mParam = -1;
        int mPixels = 0;
    };

    static constexpr float kDragPerPixel = 0.0013333333f;
    static constexpr int kDragThreshold = 15;

    IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~IFilterScreen() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintOpenGLOverlay() override;
    // Every change of what it draws comes through UpdateViewFromModel or a layout, which repaint.
    bool DrawsBetweenRepaints() const override { return false; }
    void OpenGLContextClosing() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;
    // Takes "fg-color" as the curve's colour and "bg-color" as the 0 dB line's, and no longer as
    // the widget's own fills: a widget paints its foreground colour over itself and its
    // background under its OpenGL drawing, which would be a box of that colour hiding the curve.
    void UpdateAfterChildrenLoading() override;
    // In a software picture (a snapshot, or an editor without OpenGL) the same curve, shade and
    // line are drawn here.
    void PaintBackground(juce::Graphics& g) override;
    // The software drawing of the response over the whole view.
    void PaintResponse(juce::Graphics& g);
    juce::Colour GetReferenceLineColour() const;
    juce::Colour GetCurveColour() const;

    // One dB value per frequency into out (as long as frequencies, zeros on entry). Called
    // with mStateLock held.
    virtual void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out) = 0;
    // A changed parameter that is none of cutoff and resonance; sets dirty when the curve
    // changes. Called with mStateLock held.
    virtual void UpdateExtraParam(int32_t paramId, bool& dirty) = 0;
    // The control parameters, else the plain ones: never an unbound id.
    virtual int32_t GetHorizontalDragParam() const;
    virtual int32_t GetVerticalDragParam() const;

    // Key tracking: "KeyTrack" (its display value is the percentage of full tracking, 100 %
    // moving the cutoff a semitone per key) and "Notes", the first of kNoteCount consecutive
    // per-key parameters (above 0 while the key is down). The curve shows the cutoff at the
    // last key pressed (middle C, which tracking leaves alone, before any).
    static constexpr int kNoteCount = 128;
    static constexpr int kReferenceNote = 60;
    // Adds the parameters of the keys after the first ("Notes") to a bound list.
    static void AddNoteParams(std::vector<int32_t>& ids, std::vector<std::string>& names);
    // The cutoff of a base cutoff at a note with a share of full tracking.
    static float TrackedCutoff(float cutoff, int note, float track);
    int GetTrackedNote() const;

    // "draw-shadows", "draw-glow", "dB-scale-max", "dB-scale-min".
    static void ReadCommonAttributes(IFilterScreen& screen, const Node* element, XMLReadContext& context);

    // The response and the geometry: mCurveStrip and mFillPolygon.
    void ComputeCurve();
    // The CPU part of an overlay frame: recomputes the curve when the message thread changed
    // something. True when it did.
    bool PrepareFrame();
    // The drag rule: the axis chosen past the threshold (that event moves nothing), then the
    // axis kept with a hysteresis of 1 and 2 pixels.
    DragStep TrackDrag(juce::Point<int> position);

    // Copies for the tests, taken under the lock.
    std::vector<float> GetCurveStrip() const;
    std::vector<float> GetFillPolygon() const;
    bool IsCurveDirty() const;

    std::vector<float> mFrequencies;
    float mCutoff = 1.0f;
    // The cutoff before key tracking, and the tracking applied.
    float mBaseCutoff = 1.0f;
    float mKeyTrack = 0.0f;
    int32_t mKeyTrackParam = -1;
    int32_t mFirstNoteParam = -1;
    int mTrackedNote = kReferenceNote;
    ValueMapping mCutoffMapping;
    int32_t mCutoffParam = -1;
    int32_t mCutoffControlParam = -1;
    float mResonance = 1.0f;
    ValueMapping mResonanceMapping;
    int32_t mResonanceParam = -1;
    int32_t mResonanceControlParam = -1;
    bool mCurveDirty = false;
    bool mBuffersDirty = false;
    GLDrawing::FloatArray mCurveStrip;
    GLDrawing::FloatArray mFillPolygon;
    std::unique_ptr<juce::OpenGLFrameBuffer> mGlowBuffer1;
    std::unique_ptr<juce::OpenGLFrameBuffer> mGlowBuffer2;
    ValueMapping mDbAxis;
    LogFrequencyScale mFrequencyAxis;
    juce::Point<int> mDownPosition;
    juce::Point<int> mLastPosition;
    bool mDragHorizontal = false;
    bool mDragVertical = false;
    bool mDrawShadows = true;
    bool mDrawGlow = true;
    // The colours once taken from "bg-color" and "fg-color" (until then those themselves).
    juce::Colour mReferenceLineColour;
    juce::Colour mCurveColour;
    bool mColoursTaken = false;

protected:
    // The normalized value of a bound parameter.
    float NormalizedValueOf(int32_t paramId);
    ValueMapping MappingOf(int32_t controlParam, int32_t plainParam);

    mutable std::mutex mStateLock;

private:
    // mCutoff from the base cutoff, the note and the tracking; true when it changed.
    bool ApplyKeyTracking();
    bool PrepareFrameLocked();
    void ReleaseGlowBuffers();
    void DrawGlowBuffers(float x, float h, float scale);

    // The bound ids, for a refresh of the whole view.
    std::vector<int32_t> mBoundIds;
    // The view's size as the message thread last laid it out.
    int mViewWidth = 0;
    int mViewHeight = 0;
};
}
