#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/math/mapping/MappingDescriptor.h"
#include "vezivarozedora/src/DeclarativeUI/IViewControlled.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{

// "lfoscreen": one period of the oscillator as the engine shapes it (a morph between two
// neighbouring basic shapes, symmetry warp, phase, one-pole smoothing), the phase dot the
// engine reports and an optional fade-in overlay, drawn in the OpenGL overlay. Horizontal
// drags edit "SymmetryEdit", vertical ones "ShapeEdit", by 1/600 per pixel after 15 pixels.
//
// Parameter callbacks run on the message thread and the overlay on JUCE's OpenGL thread:
// every field both use is guarded by mStateLock.
class LfoShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using Node = rapidxml::xml_node<char>;

    enum Role : int
    {
        kShape,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount
    };
    enum Waveform : int32_t
    {
        kSine,
        kTriangle,
        kSquare,
        kSampleAndHold,
        kSaw,
        kRamp,
        kWaveformCount
    };
    static const std::array<const char*, kRoleCount> kRoleNames;
    static const std::array<const char*, kWaveformCount> kWaveformNames;
    static constexpr float kDragPerPixel = 0.0016666667f;
    static constexpr int kDragThreshold = 15;

    // What one drag event writes: a role and its change in pixels (none: role -1).
    struct DragStep
    {
        int mRole = -1;
        int mPixels = 0;
    };

    LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~LfoShapeScreen() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintOpenGLOverlay() override;
    // Every change of what it draws comes through UpdateViewFromModel or a layout, which repaint.
    bool DrawsBetweenRepaints() const override { return false; }
    // In a software picture (a snapshot, or an editor without OpenGL) the same zero line, shade
    // and curve are drawn here.
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t paramId) override;

    virtual void InitFromAttributes(const Node* element, XMLReadContext& context);
    // Called with mStateLock held.
    virtual void DrawFill(float width, juce::Colour colour);
    virtual void DrawOutline(juce::Colour colour);

    // The base table formula of a waveform at phase g.
    static float BaseValue(int32_t waveform, float g);
    // The phase shift of the morph from a to b at fraction e, for a quarter period q.
    static float PhaseShift(int32_t a, int32_t b, float e, float q);

    // Rebuilds the curve and its geometry (mStateLock held).
    void RebuildCurve();
    // The CPU part of a frame: rebuilds when something changed. True when it did.
    bool PrepareFrame();
    // The drag rule: the axis chosen past the threshold, then kept with a hysteresis.
    DragStep TrackDrag(juce::Point<int> position);
    int GetRebuildCount() const { return mRebuilds; }
    // "disable-color" while disabled (unless fully transparent), else "fg-color".
    juce::Colour DrawColour() const;

    std::array<int32_t, kRoleCount> mParamIdx{};
    float mShapePosition = 0.0f;
    float mSymmetry = 0.5f;
    bool mUnipolar = false;
    std::vector<int32_t> mWaveforms;
    float mSampleHoldWeight = 0.0f;
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    float mPhase = 0.0f;
    int32_t mSelectedSetting = 0;
    std::array<float, 3> mSettings{0.0f, 0.0f, 0.0f};
    bool mShowFade = false;
    juce::Colour mFadeColour{0xFFFFFFFFu};
    std::array<std::vector<float>, kWaveformCount> mBaseTables;
    std::vector<float> mCurve;
    bool mDrawAlpha = true;
    float mMargin = 0.0f;
    float mDrawHeight = 1.0f;
    float mZeroLineThickness = 1.0f;
    GLDrawing::FloatArray mOutlineStrip;
    GLDrawing::FloatArray mFillVertices;
    bool mNeedsRebuild = false;
    juce::Point<int> mDragLast;
    juce::Point<int> mDragDown;
    bool mDragHorizontal = false;
    bool mDragVertical = false;

    // Draws a frame of w x h pixels (the lock held; recordable without a context).
    void DrawFrame(float w, float h);

    mutable std::mutex mStateLock;
    // "fg-color" once taken as the curve's colour.
    juce::Colour mCurveColour;
    bool mCurveColourTaken = false;

private:
    float ValueOf(int role);

    MappingTools::MappingDescriptor mSmoothMapping;
    std::vector<int32_t> mGestures;
    float mRenderScale = 1.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    int mRebuilds = 0;
};
}
