/*
 * Turns shapes such as arcs, ellipses, Bezier curves and thick lines into vertex lists and sends
 * them to fixed-function OpenGL. The builders fill caller-owned arrays on the CPU; the drawing
 * functions wrap such arrays in a Batch for Emit, which uses either a client vertex array or
 * glBegin and glEnd. State changes travel as named steps through Call. Emit, Call and SetColour
 * first look at one thread-local recorder pointer, which diverts them from OpenGL. Several steps
 * leave matrices, blending or the viewport changed, so a caller sets the state it needs before
 * drawing.
 */
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include "vezivarozedora/src/DeclarativeUI/GLRenderContext.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra::GLDrawing
{
using namespace juce::gl;

namespace
{
thread_local CallRecorder* tRecorder = nullptr;

constexpr float kInv255 = 1.0f / 255.0f;

juce::Point<float> Unit(juce::Point<float> v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // A zero-length step has no direction; the callers fall back to a plain offset.
    return length > 0.0f ? juce::Point<float>(v.x / length, v.y / length) : juce::Point<float>();
}

// The unit vector turned a quarter turn anticlockwise.
juce::Point<float> Normal(juce::Point<float> v)
{
    return {-v.y, v.x};
}

float Dot(juce::Point<float> a, juce::Point<float> b)
{
    return a.x * b.x + a.y * b.y;
}

void Push(FloatArray& out, juce::Point<float> p)
{
    out.push_back(p.x);
    out.push_back(p.y);
}

void ColourOf(juce::Colour colour, float* rgba)
{
    rgba[0] = static_cast<float>(colour.getRed()) * kInv255;
    rgba[1] = static_cast<float>(colour.getGreen()) * kInv255;
    rgba[2] = static_cast<float>(colour.getBlue()) * kInv255;
    rgba[3] = static_cast<float>(colour.getAlpha()) * kInv255;
}

// The bisector of two unit directions and the distance along it that keeps the offset edges
// h away from the line; a join with no bisector (a reversal or a zero-length step) is square.
void Miter(juce::Point<float> a, juce::Point<float> b, float h, juce::Point<float>& m, float& length)
{
    // For a right-angle turn with a = (1, 0) and b = (0, 1) the normals are (0, 1) and (-1, 0), so
    // m is (-0.707, 0.707), along is 0.707 and the length is 1.414 h.
    m = Unit(Normal(a) + Normal(b));
    const float along = Dot(m, Normal(b));
    if (m.isOrigin() || std::abs(along) < 1.0e-6f)
    {
        m = Normal(b);
        length = h;
        return;
    }
    length = h / along;
}
}

// Keeping the earlier pointer lets recorders nest. They must be destroyed in reverse order on the
// thread that created them, and the recorder must outlive this object.
ScopedCallRecorder::ScopedCallRecorder(CallRecorder& recorder) : mPrevious(tRecorder)
{
    tRecorder = &recorder;
}

ScopedCallRecorder::~ScopedCallRecorder()
{
    tRecorder = mPrevious;
}

CallRecorder* GetRecorder()
{
    return tRecorder;
}

// gl runs before this returns or not at all, so a lambda may capture locals by reference. While
// recording it is skipped, so later code must not depend on its side effects.
void Call(const char* what, const std::function<void()>& gl)
{
    if (tRecorder != nullptr)
    {
        tRecorder->mCalls.emplace_back(what);
        return;
    }
    gl();
}

bool CanDrawOverlay(const DeclarativeUI::GLRenderContext* context)
{
    return tRecorder != nullptr || (context != nullptr && context->mContext != nullptr);
}

void SetOverlayProjection(double left, double right, double bottom, double top, double nearZ, double farZ,
                          bool blend)
{
    Call("ortho", [=] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, nearZ, farZ);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Without blend the blending state stays as the caller left it; it is not switched off.
        if (!blend)
            return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    });
}

void SetColour(juce::Colour colour)
{
    if (tRecorder != nullptr)
    {
        tRecorder->mCalls.push_back("colour " + colour.toDisplayString(true).toStdString());
        return;
    }
    float rgba[4];
    ColourOf(colour, rgba);
    glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void Emit(const Batch& batch)
{
    if (tRecorder != nullptr)
    {
        tRecorder->mBatches.push_back(batch);
        return;
    }
    const std::size_t count = batch.VertexCount();
    if (batch.mColours.size() == 1)
        SetColour(batch.mColours.front());
    if (batch.mVertexArray)
    {
        if (count == 0)
            return;
        // OpenGL reads the floats from the batch's own memory during glDrawArrays, so the batch
        // only has to live through this call. The array is disabled afterwards so that no later
        // draw reads a dead pointer. This path uses neither texture coordinates nor per-vertex
        // colours.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, batch.mVertices.data());
        glDrawArrays(batch.mMode, 0, static_cast<GLsizei>(count));
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }
    // A lone vertex got its one colour from SetColour above, hence count > 1. Colours that number
    // neither 1 nor the vertex count are ignored, and the current colour applies.
    const bool perVertex = batch.mColours.size() == count && count > 1;
    const bool textured = batch.mTexCoords.size() == batch.mVertices.size();
    glBegin(batch.mMode);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (perVertex)
        {
            float rgba[4];
            ColourOf(batch.mColours[i], rgba);
            glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        if (textured)
            glTexCoord2f(batch.mTexCoords[2 * i], batch.mTexCoords[2 * i + 1]);
        glVertex2f(batch.mVertices[2 * i], batch.mVertices[2 * i + 1]);
    }
    glEnd();
}

void FlattenPathToPolylines(const juce::Path& path, std::vector<Polyline>& out)
{
    if (path.isEmpty())
        return;
    juce::PathFlatteningIterator it(path, juce::AffineTransform(), 0.6f);
    bool startNew = true;
    while (it.next())
    {
        if (startNew)
            out.emplace_back();
        out.back().emplace_back(it.x1, it.y1);
        startNew = it.closesSubPath;
        // No following line supplies the end point of a closing line, so both its ends go in. A
        // triangle gives four points, the last equal to the first, which is how
        // DrawPolylineEdgeBand recognises a closed outline.
        if (it.closesSubPath)
            out.back().emplace_back(it.x2, it.y2);
    }
}

void AppendArcPoints(Polyline& out, juce::Point<float> centre, float radius, uint64_t segments, float start,
                     float end)
{
    out.reserve(out.size() + segments + 1);
    if (end <= start || segments == 0)
        return;
    const float step = (end - start) / static_cast<float>(segments);
    // Both ends are included: 4 segments from 0 to pi give 5 points, pi / 4 apart. Multiplying by
    // i instead of adding up the step keeps rounding errors from growing along the arc.
    for (uint64_t i = 0; i <= segments; ++i)
    {
        const float angle = start + static_cast<float>(i) * step;
        out.emplace_back(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
}

void DrawArcBand(uint64_t segments, juce::Point<float> centre, float radius1, juce::Colour colour1, float radius2,
                 juce::Colour colour2, float start, float end)
{
    Polyline arc1;
    Polyline arc2;
    AppendArcPoints(arc1, centre, radius1, segments, start, end);
    AppendArcPoints(arc2, centre, radius2, segments, start, end);
    Batch batch;
    batch.mMode = GL_QUADS;
    for (std::size_t i = 0; i + 1 < arc1.size(); ++i)
    {
        // The corners run round the quad, forwards on arc 1 and back on arc 2; swapping the last
        // two would make it cross itself.
        Push(batch.mVertices, arc1[i]);
        Push(batch.mVertices, arc1[i + 1]);
        Push(batch.mVertices, arc2[i + 1]);
        Push(batch.mVertices, arc2[i]);
        batch.mColours.insert(batch.mColours.end(), {colour1, colour1, colour2, colour2});
    }
    Emit(batch);
}

void DrawPolylineEdgeBand(const Polyline& outline, juce::Colour a, juce::Colour b)
{
    const std::size_t n = outline.size();
    if (n < 3)
        return;
    // A closed outline repeats its first point, so the neighbours of that shared point are at n -
    // 2 and 1; the repeated point itself would give a zero-length step.
    const bool closed = outline.back() == outline.front();
    Batch batch;
    batch.mMode = GL_QUAD_STRIP;
    for (std::size_t i = 0; i < n; ++i)
    {
        Push(batch.mVertices, outline[i]);
        batch.mColours.push_back(a);
        // An open outline keeps its end points' own segment direction.
        const std::size_t previous = i == 0 ? (closed ? n - 2 : 0) : i - 1;
        const std::size_t next = i == n - 1 ? (closed ? 1 : n - 1) : i + 1;
        // At an open end one of the two differences is zero and Unit returns (0, 0) for it, so the
        // sum keeps only the real segment's direction. Travelling along (1, 0), the offset is (0,
        // -5).
        const juce::Point<float> d1 = Unit(outline[i] - outline[previous]);
        const juce::Point<float> d2 = Unit(outline[next] - outline[i]);
        const juce::Point<float> s = Unit(d1 + d2);
        Push(batch.mVertices, outline[i] + juce::Point<float>(s.y, -s.x) * 5.0f);
        batch.mColours.push_back(b);
    }
    Emit(batch);
}

int EllipseSegmentCount(float radiusX, float radiusY)
{
    return static_cast<int>(std::max(0.5f * std::max(radiusX, radiusY), 20.0f));
}

namespace
{
// Visits n + 1 points of the unit circle as (s, c), starting at (0, 1); the last meets the first
// so that the shape closes. Each point is the one before it rotated by theta, which takes one sine
// and one cosine for the whole ellipse. With n = 20 each step is 18 degrees and vertex is called
// 21 times.
template <typename Vertex>
void WalkEllipse(float radiusX, float radiusY, Vertex&& vertex)
{
    const int n = EllipseSegmentCount(radiusX, radiusY);
    const float theta = 6.2831855f / static_cast<float>(n);
    const float sinT = std::sin(theta);
    const float cosT = std::cos(theta);
    float s = 0.0f;
    float c = 1.0f;
    for (int k = 0; k <= n; ++k)
    {
        vertex(s, c);
        // Both new values need the old pair, so neither may be overwritten before the other is
        // computed.
        const float s2 = s * cosT - c * sinT;
        const float c2 = s * sinT + c * cosT;
        s = s2;
        c = c2;
    }
}
}

void BuildEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, float thickness, FloatArray& out)
{
    out.clear();
    // The thickness is split evenly about the radius: radius 50 and thickness 4 give rims at 52
    // and 48.
    const float h = thickness / 2.0f;
    WalkEllipse(radiusX, radiusY, [&](float s, float c) {
        Push(out, {centre.x + (radiusX + h) * s, centre.y + (radiusY + h) * c});
        Push(out, {centre.x + (radiusX - h) * s, centre.y + (radiusY - h) * c});
    });
}

void BuildEllipseFan(juce::Point<float> centre, float radiusX, float radiusY, FloatArray& out)
{
    out.clear();
    Push(out, centre);
    WalkEllipse(radiusX, radiusY,
                [&](float s, float c) { Push(out, {centre.x + radiusX * s, centre.y + radiusY * c}); });
}

void DrawVertexArray(const FloatArray& vertices, unsigned int mode, juce::Colour colour)
{
    Batch batch;
    batch.mMode = mode;
    batch.mVertices = vertices;
    batch.mColours = {colour};
    batch.mVertexArray = true;
    Emit(batch);
}

void DrawEllipseRing(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour, float thickness)
{
    FloatArray vertices;
    BuildEllipseRing(centre, radiusX, radiusY, thickness, vertices);
    DrawVertexArray(vertices, GL_QUAD_STRIP, colour);
}

void FillEllipse(juce::Point<float> centre, float radiusX, float radiusY, juce::Colour colour)
{
    FloatArray vertices;
    BuildEllipseFan(centre, radiusX, radiusY, vertices);
    DrawVertexArray(vertices, GL_TRIANGLE_FAN, colour);
}

void FlattenBezierSegments(const std::vector<BezierSegment>& segments, Polyline& out)
{
    out.clear();
    if (segments.empty())
        return;
    out.reserve(20 * segments.size() + 1);
    // Each segment is sampled from its start but not at its end, where the next one is expected to
    // begin; only the last segment's end is added, after the loop.
    for (const BezierSegment& p : segments)
        for (float t = 0.0f; t < 1.0f; t += 0.05f)
        {
            const float u = 1.0f - t;
            const float a = u * u * u;
            const float b = 3.0f * t * u * u;
            const float c = 3.0f * t * t * u;
            const float d = t * t * t;
            out.emplace_back(a * p[0] + b * p[2] + c * p[4] + d * p[6], a * p[1] + b * p[3] + c * p[5] + d * p[7]);
        }
    out.emplace_back(segments.back()[6], segments.back()[7]);
}

void BuildThickLineStrip(const Polyline& points, FloatArray& out, float width)
{
    out.clear();
    const std::size_t n = points.size();
    if (n < 2)
        return;
    const float h = width / 2.0f;
    // e is the line with an extra neighbour at each end, so that e[i - 1] and e[i + 2] exist for
    // every segment and the loop needs no special case.
    Polyline e(points);
    std::size_t last = 0;
    if (n > 2 && points.front().getDistanceFrom(points.back()) < 0.0001f)
    {
        // A closed line snaps its last point onto the first and runs one segment further, over the
        // first side again, so that the closing corner gets a join. A square stored as 5 points
        // gives 8 entries and 5 segments.
        e[n - 1] = e[0];
        e.push_back(points[1]);
        e.push_back(points[2]);
        e.insert(e.begin(), points[n - 2]);
        last = n;
    }
    else
    {
        // The extra points continue the end segments straight on, which makes the ends
        // perpendicular: (0, 0), (10, 0) becomes (-10, 0), (0, 0), (10, 0), (20, 0).
        e.push_back(points[n - 1] * 2.0f - points[n - 2]);
        e.insert(e.begin(), points[0] * 2.0f - points[1]);
        last = n - 1;
    }
    // A segment adds at most 7 vertices, 3 for a wedge and 4 for the body, of 2 floats each.
    out.reserve(last * 14);
    for (std::size_t i = 1; i <= last; ++i)
    {
        const juce::Point<float> p = e[i];
        const juce::Point<float> q = e[i + 1];
        const juce::Point<float> a = Unit(p - e[i - 1]);
        const juce::Point<float> b = Unit(q - p);
        const juce::Point<float> c = Unit(e[i + 2] - q);
        juce::Point<float> m;
        float length = h;
        // The dot product is the cosine of the turn. Down to -0.75 the mitre reaches at most about
        // 2.83 h from the corner; closer to a reversal it would grow without limit, so the corner
        // is cut instead.
        if (Dot(a, b) >= -0.75f)
            Miter(a, b, h, m, length);
        else
        {
            // The wedge closes the gap on the outer side of the turn: the right side of a
            // left turn, the left side of a right turn.
            const float cross = a.x * b.y - a.y * b.x;
            if (cross > 0.0f)
            {
                Push(out, p - Normal(b) * h);
                Push(out, p - Normal(a) * h);
            }
            else
            {
                Push(out, p + Normal(a) * h);
                Push(out, p + Normal(b) * h);
            }
            Push(out, p);
            m = Normal(b);
        }
        // The far end applies the same test to the next corner, so a mitred join ends on the very
        // points where the next segment starts and the strip has no gap.
        juce::Point<float> m2;
        float length2 = h;
        if (Dot(b, c) >= -0.75f)
            Miter(b, c, h, m2, length2);
        else
            m2 = Normal(b);
        Push(out, p + m * length);
        Push(out, p - m * length);
        Push(out, q + m2 * length2);
        Push(out, q - m2 * length2);
    }
}

void FillPolygonThroughStencil(const FloatArray& polygon, std::function<void()> fill)
{
    if (polygon.empty())
        return;
    // The stencil test is set never to pass, so the fan colours nothing and only flips the stencil
    // where it covers a pixel. The target needs a stencil buffer; without one fill would not be
    // confined.
    Call("stencil begin", [] {
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_NEVER, 0, 1);
        glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    });
    // The fan triangles of a concave polygon overlap or spill outside it. A pixel flipped twice is
    // back at 0 and counts as outside; one flipped once or three times is inside.
    Batch fan;
    fan.mMode = GL_TRIANGLE_FAN;
    fan.mVertices = polygon;
    fan.mVertexArray = true;
    Emit(fan);
    Call("stencil fill", [] {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A pixel's stencil is zeroed as soon as fill touches it, so overlapping parts of fill
        // colour it once and translucent colours do not build up. fill must leave the stencil
        // state alone.
        glStencilFunc(GL_EQUAL, 1, 1);
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
    });
    if (fill)
        fill();
    Call("stencil end", [] {
        glDisable(GL_STENCIL_TEST);
        glClear(GL_STENCIL_BUFFER_BIT);
    });
}

void PointsToFloatArray(const Polyline& points, FloatArray& out)
{
    out.resize(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        out[2 * i] = points[i].x;
        out[2 * i + 1] = points[i].y;
    }
}

uint32_t RenderIntoFrameBuffer(juce::OpenGLFrameBuffer* buffer, juce::Colour clear, std::function<void()> draw,
                               juce::Rectangle<float> area)
{
    if (buffer == nullptr)
        return 0xFFFFFFFFu;
    int width = 0;
    int height = 0;
    // Without storage nothing is bound and the size stays 0, but draw still runs; the empty
    // scissor box then keeps it from marking whatever framebuffer is bound, unless draw changes
    // the scissor.
    const bool storage = buffer->isValid();
    if (storage)
    {
        const GLuint id = buffer->getFrameBufferID();
        Call("bind framebuffer", [id] { glBindFramebuffer(GL_FRAMEBUFFER, id); });
        width = buffer->getWidth();
        height = buffer->getHeight();
    }
    // Only the size of area counts, not its position. An area of 100 x 50 on a 512 x 256 buffer
    // maps 100 units across 512 pixels.
    const bool own = area.getWidth() > 0.0f && area.getHeight() > 0.0f;
    const double w = own ? area.getWidth() : static_cast<double>(width);
    const double h = own ? area.getHeight() : static_cast<double>(height);
    float rgba[4];
    ColourOf(clear, rgba);
    Call("frame buffer set-up", [&] {
        glViewport(0, 0, width, height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    if (draw)
        draw();
    uint32_t result = 0;
    if (storage)
    {
        result = buffer->getTextureID();
        Call("bind default framebuffer", [] { glBindFramebuffer(GL_FRAMEBUFFER, 0); });
    }
    // A later clear that sets no colour of its own, such as the one in DrawTextureQuad, then
    // clears to transparent black.
    Call("clear colour 0", [] { glClearColor(0.0f, 0.0f, 0.0f, 0.0f); });
    return result;
}

void DrawTextureQuad(uint32_t textureId, juce::Rectangle<int> area, bool halfTurn, bool clear)
{
    const float w = static_cast<float>(area.getWidth());
    const float h = static_cast<float>(area.getHeight());
    Call("texture quad set-up", [&] {
        // glOrtho multiplies into the current matrix, so the caller must have loaded the identity
        // for the quad to span the viewport.
        glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureId);
        if (clear)
            glClear(GL_COLOR_BUFFER_BIT);
    });
    const float t0 = halfTurn ? 1.0f : 0.0f;
    const float t1 = halfTurn ? 0.0f : 1.0f;
    Batch quad;
    quad.mMode = GL_QUADS;
    quad.mVertices = {0.0f, 0.0f, 0.0f, h, w, h, w, 0.0f};
    quad.mTexCoords = {t0, t0, t0, t1, t1, t1, t1, t0};
    Emit(quad);
    Call("texture quad done", [] {
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    });
}

void DrawEdgeShadow(float width, float height, float sideDepth, float topBottomDepth)
{
    const juce::Colour dark = juce::Colours::black.withAlpha(static_cast<juce::uint8>(153));
    const juce::Colour clear = juce::Colours::transparentBlack;
    const float w = width;
    const float h = height;
    const float d = sideDepth;
    const float e = topBottomDepth;
    // In each row the first two points lie on the edge and the last two at the depth inwards,
    // matching the colour order below. With width 100 and side depth 10 the right quad runs from
    // 100 to 90.
    const float quads[4][8] = {
        {0.0f, 0.0f, 0.0f, h, d, h, d, 0.0f},
        {w, 0.0f, w, h, w - d, h, w - d, 0.0f},
        {0.0f, 0.0f, w, 0.0f, w, e, 0.0f, e},
        {0.0f, h, w, h, w, h - e, 0.0f, h - e},
    };
    // The quads overlap in the corners, so with blending on, which is up to the caller, the shadow
    // is darker there: 0.6 over 0.6 gives 0.84.
    for (const auto& q : quads)
    {
        Batch batch;
        batch.mMode = GL_QUADS;
        batch.mVertices.assign(std::begin(q), std::end(q));
        batch.mColours = {dark, dark, clear, clear};
        Emit(batch);
    }
}
}
