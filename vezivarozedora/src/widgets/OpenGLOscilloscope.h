#pragma once

#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/Oscilloscope.h"

#include <array>

namespace Velmora::VeziVarozedOra
{
// The oscilloscope drawn through OpenGL as a glowing band ("opengl_oscilloscope"): the same
// sampling and display buffer, drawn in the editor's OpenGL frame as colour-graded quad strips
// (outer glow, inner band, line body). No texts.
class OpenGLOscilloscope : public Oscilloscope
{
public:
    // The point lists of one frame, in drawing order of their roles.
    struct Geometry
    {
        GLDrawing::Polyline mCentre, mUpper, mLower, mEdgeUp, mEdgeDown, mGlowTop, mGlowBottom, mMarkers;
    };

    OpenGLOscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds);
    ~OpenGLOscilloscope() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void PaintBackground(juce::Graphics& g) override;
    void PaintOpenGLOverlay() override;

    // The lists for a buffer at width x height, zoom and resolution scale.
    static Geometry BuildGeometry(const std::vector<float>& buffer, int width, int height, float zoom,
                                  float resolutionScale);
    // One quad per point pair between a and b (colours at a, then at b); nothing when the
    // lists differ in length.
    static GLDrawing::Batch BuildStrip(const GLDrawing::Polyline& a, juce::Colour colourA,
                                       const GLDrawing::Polyline& b, juce::Colour colourB);
    // Half width of the line body.
    static float LineHalfWidth(float resolutionScale);
};
}
