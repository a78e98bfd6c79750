#pragma once

#include "vezivarozedora/src/widgets/Slider.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// A rotary knob drawn with OpenGL ring sectors instead of an image strip ("opengl_knob"): a
// dark ring track with a gap, a coloured value arc, a pointer, two end dots and, when bipolar,
// a centre dot. Everything else (dragging, snapping, binding, MIDI learn) is the older slider's.
// The drawing runs in the widget's OpenGL overlay pass; the software painter draws the same
// geometry, so snapshots without OpenGL show the knob as well.
class OpenGLSlider : public Slider
{
public:
    // One ring sector: points at (cx + r cos a, cy + r sin a), shaded from the inner colour at
    // the inner radius to the outer colour at the outer one. A dot has outer radius 0.
    struct Sector
    {
        int mSegments = 0;
        juce::Point<float> mCentre;
        float mInnerRadius = 0.0f;
        juce::Colour mInnerColour;
        float mOuterRadius = 0.0f;
        juce::Colour mOuterColour;
        float mStart = 0.0f;
        float mEnd = 0.0f;
    };

    // Everything the knob draws, in its own coordinates (x right, y away from the end dots),
    // in drawing order. The value arc is absent for a bipolar knob at its centre.
    struct Geometry
    {
        float mValue = 0.0f;
        float mValueAngle = 0.0f;
        juce::Colour mTrack;
        juce::Colour mGap;
        juce::Colour mDisc;
        juce::Colour mOverlay;
        Sector mTrackRing;
        Sector mGapRing;
        Sector mEndDots[2];
        std::optional<Sector> mArcInner;
        std::optional<Sector> mArcOuter;
        std::optional<Sector> mCentreDot;
        Sector mPointer;
        bool mOutline = false;

        // Every sector in drawing order.
        std::vector<Sector> Sectors() const;
    };

    static constexpr uint32_t kTrackColour = 0xFF252525u;
    static constexpr uint32_t kGapColour = 0xFF373737u;

    // The pure geometry of a knob W wide at the snapped value v. A learn overlay colour with a
    // non-zero alpha blends track, gap and disc halfway towards it.
    static Geometry ComputeGeometry(float v, bool bipolar, float width, juce::Colour disc, juce::Colour overlay,
                                    bool outline);

    OpenGLSlider(const std::string& name, const SliderAttribute& settings,
                 DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void SetDiscColour(juce::Colour colour) { mDiscColour = colour; }
    juce::Colour GetDiscColour() const { return mDiscColour; }
    void SetBipolar(bool on) { mBipolar = on; }
    bool IsBipolar() const { return mBipolar; }
    // The geometry for the current value and MIDI-learn state.
    Geometry CurrentGeometry();
    juce::Colour GetLastOverlayColour() const { return mLastOverlayColour; }
    bool WasOutlineDrawn() const { return mLastOutline; }

    void UpdateViewFromModel(int32_t paramId) override;
    void PaintOpenGLOverlay() override;
    void PaintBackground(juce::Graphics& g) override;

private:
    juce::Colour mDiscColour{0u};
    bool mBipolar = false;
    juce::Colour mLastOverlayColour{0u};
    bool mLastOutline = false;
};
}
