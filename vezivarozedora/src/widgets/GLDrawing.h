#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::VeziVarozedOra::DeclarativeUI
{
class GLRenderContext;
}

namespace Velmora::VeziVarozedOra::GLDrawing
{
// The drawing functions the OpenGL widgets share. The geometry is plain CPU code; every GL
// call goes through Emit or Call below, so that a test can install a CallRecorder and see
// what would be drawn without a context. Without a recorder they draw into whatever
// projection the caller set, on the thread whose OpenGL context is current. No state is kept.
using Polyline = std::vector<juce::Point<float>>;
// x, y, x, y...: a client vertex array of two floats per vertex.
using FloatArray = std::vector<float>;
// Start, first control, second control, end: x then y of each.
using BezierSegment = std::array<float, 8>;

// One primitive batch: its GL mode, its vertices (x, y pairs) and, per vertex or for the whole
// batch, colours and texture coordinates.
struct Batch
{
    unsigned int mMode = 0;
    FloatArray mVertices;
    // Empty: the current colour. One entry: for the whole batch. Else one per vertex.
    std::vector<juce::Colour> mColours;
    // Empty, or one (s, t) pair per vertex.
    FloatArray mTexCoords;
    // Drawn from a client vertex array (glDrawArrays) rather than between glBegin and glEnd.
    bool mVertexArray = false;

    std::size_t VertexCount() const { return mVertices.size() / 2; }
};

// What the drawing functions would have sent to OpenGL: the batches, and every other call as
// a short text ("stencil begin", "bind framebuffer 7", ...), in order.
struct CallRecorder
{
    std::vector<Batch> mBatches;
    std::vector<std::string> mCalls;
};

// Installs a recorder for the calling thread while it lives.
class ScopedCallRecorder
{
public:
    explicit ScopedCallRecorder(CallRecorder& recorder);
    ~ScopedCallRecorder();
    ScopedCallRecorder(const ScopedCallRecorder&) = delete;
    ScopedCallRecorder& operator=(const ScopedCallRecorder&) = delete;

private:
    CallRecorder* mPrevious;
};

// The calling thread's recorder, or null when the calls go to OpenGL.
CallRecorder* GetRecorder();
// Draws a batch (or records it).
void Emit(const Batch& batch);
// Records a call's text when recording, else runs it.
void Call(const char* what, const std::function<void()>& gl);
// glColor4f of the colour's bytes / 255.
void SetColour(juce::Colour colour);
// Whether an overlay draws now: into a recorder, or into the live context of the renderer.
bool CanDrawOverlay(const DeclarativeUI::GLRenderContext* context);
// An overlay's flat projection (glOrtho over the box, identity model view), with alpha
// blending switched on when asked; one "ortho" call.
void SetOverlayProjection(double left, double right, double bottom, double top, double nearZ, double farZ,
                          bool blend);

// Appends the flattened outline (tolerance 0.6) as polylines; an empty path adds nothing.
void FlattenPathToPolylines(const juce::Path& path, std::vector<Polyline>& out);
// n + 1 points from start to end angle on the circle; nothing (but the reservation) when end <= start.
void AppendArcPoints(Polyline& out, juce::Point<float> centre, float radius, uint64_t segments, float start,
                     float end);
// A ring sector shaded from colour 1 along radius 1 to colour 2 along radius 2, as GL_QUADS.
void DrawArcBand(uint64_t segments, juce::Point<float> centre, float radius1, juce::Colour colour1, float radius2,
                 juce::Colour colour2, float start, float end);
// A closed outline in colour A with a parallel curve 5 units to its right in colour B.
void DrawPolylineEdgeBand(const Polyline& outline, juce::Colour a, juce::Colour b);
// Segments of an ellipse: one per 2 units of the larger radius, at least 20.
int EllipseSegmentCount(float radiusX, float radiusY);
// The vertex arrays of the ring (GL_QUAD_STRIP, 2(n + 1) vertices) and the fill
// (GL_TRIANGLE_FAN, centre then n + 1 rim vertices).
void BuildEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, float thickness, FloatArray& out);
void BuildEllipseFan(juce::Point<float> centre, float radiusX, float radiusY, FloatArray& out);
void DrawEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour, float thickness);
void FillEllipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour);
// 20 points per segment and the last end point; an empty list gives an empty polyline.
void FlattenBezierSegments(const std::vector<BezierSegment>& segments, Polyline& out);
// A GL_TRIANGLE_STRIP covering the polyline at the width: mitred joins, a bevel at corners
// sharper than about 138.6 degrees, square ends; a closed polyline joins its ends.
void BuildThickLineStrip(const Polyline& points, FloatArray& out, float width);
// Draws a vertex array in one colour (the strips of BuildThickLineStrip, for example).
void DrawVertexArray(const FloatArray& vertices, unsigned int mode, juce::Colour colour);
// Draws what fill draws only inside the polygon (even-odd rule, through the stencil buffer).
// An empty polygon draws nothing and never calls fill.
void FillPolygonThroughStencil(const FloatArray& polygon, std::function<void()> fill);
void PointsToFloatArray(const Polyline& points, FloatArray& out);
// Renders draw into the buffer over area (or the buffer's size) and returns its texture id;
// 0 when the buffer holds no storage; all bits set, without calling draw, for a null buffer.
uint32_t RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* buffer, juce::Colour clear, std::function<void()> draw,
                               juce::Rectangle<float> area);
// The texture over (0, 0)-(width, height) of area; the half turn mirrors both texture axes.
void DrawTextureQuad(uint32_t textureId, juce::Rectangle<int> area, bool halfTurn, bool clear);
// Shadows along the inner edges: black at alpha 153 at the edge fading to transparent.
void DrawEdgeShadow(float width, float height, float sideDepth, float topBottomDepth);
}
