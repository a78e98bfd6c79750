#pragma once
// A picture of a component with what its OpenGL overlay widgets would draw, for screenshots on
// a server without OpenGL: each overlay's recorded batches are painted over the component's
// snapshot with juce::Graphics (quads, triangles, lines and line strips, the first colour of a
// primitive for the whole of it).
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace SolvaneTest
{
namespace OverlaySnapshotDetail
{
inline juce::Colour ColourAt(const Velmora::VeziVarozedOra::GLDrawing::Batch& batch, std::size_t vertex)
{
    if (batch.mColours.empty())
        return juce::Colours::white;
    return batch.mColours.size() == 1 ? batch.mColours[0] : batch.mColours[std::min(vertex, batch.mColours.size() - 1)];
}

inline void PaintBatch(juce::Graphics& g, const Velmora::VeziVarozedOra::GLDrawing::Batch& batch)
{
    namespace gl = juce::gl;
    const auto& v = batch.mVertices;
    const std::size_t n = batch.VertexCount();
    const auto at = [&v](std::size_t i) { return juce::Point<float>(v[2 * i], v[2 * i + 1]); };
    const auto polygon = [&](std::size_t first, std::size_t count) {
        juce::Path path;
        path.startNewSubPath(at(first));
        for (std::size_t i = 1; i < count; ++i)
            path.lineTo(at(first + i));
        path.closeSubPath();
        g.setColour(ColourAt(batch, first));
        g.fillPath(path);
    };
    if (batch.mMode == gl::GL_QUADS)
        for (std::size_t i = 0; i + 3 < n; i += 4)
            polygon(i, 4);
    else if (batch.mMode == gl::GL_TRIANGLES)
        for (std::size_t i = 0; i + 2 < n; i += 3)
            polygon(i, 3);
    else if (batch.mMode == gl::GL_LINES)
        for (std::size_t i = 0; i + 1 < n; i += 2)
        {
            g.setColour(ColourAt(batch, i));
            g.drawLine({at(i), at(i + 1)}, 1.0f);
        }
    else if (batch.mMode == gl::GL_LINE_STRIP && n >= 2)
    {
        juce::Path path;
        path.startNewSubPath(at(0));
        for (std::size_t i = 1; i < n; ++i)
            path.lineTo(at(i));
        g.setColour(ColourAt(batch, 0));
        g.strokePath(path, juce::PathStrokeType(1.5f));
    }
}
}

// The root's snapshot at the scale, with the overlays of the given widgets (in drawing order);
// the root's children in front of the overlays' own (a popup) are painted over them again, as
// the editor's overlay pass draws each widget before the ones in front of it.
inline juce::Image SnapshotWithOverlays(juce::Component& root,
                                        const std::vector<Velmora::VeziVarozedOra::DeclarativeUI::SmartComponent*>& overlays,
                                        float scale = 1.0f)
{
    namespace GLDrawing = Velmora::VeziVarozedOra::GLDrawing;
    juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), true, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    for (auto* overlay : overlays)
    {
        if (overlay == nullptr || !overlay->isShowing())
            continue;
        GLDrawing::CallRecorder recorder;
        {
            GLDrawing::ScopedCallRecorder scope(recorder);
            overlay->PaintOpenGLOverlay();
        }
        const juce::Rectangle<int> area = root.getLocalArea(overlay, overlay->getLocalBounds());
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(area);
        g.setOrigin(area.getPosition());
        for (const auto& batch : recorder.mBatches)
            OverlaySnapshotDetail::PaintBatch(g, batch);
    }
    // At each level from an overlay up to the root, the siblings in front of it.
    const auto holdsOverlay = [&overlays](juce::Component* c) {
        for (auto* overlay : overlays)
            if (overlay == c || c->isParentOf(overlay))
                return true;
        return false;
    };
    std::vector<juce::Component*> inFront;
    for (auto* overlay : overlays)
        for (juce::Component* c = overlay; c != nullptr && c != &root; c = c->getParentComponent())
        {
            juce::Component* parent = c->getParentComponent();
            if (parent == nullptr)
                break;
            for (int i = parent->getIndexOfChildComponent(c) + 1; i < parent->getNumChildComponents(); ++i)
            {
                juce::Component* sibling = parent->getChildComponent(i);
                if (sibling->isVisible() && !holdsOverlay(sibling) &&
                    std::find(inFront.begin(), inFront.end(), sibling) == inFront.end())
                    inFront.push_back(sibling);
            }
        }
    for (juce::Component* c : inFront)
    {
        const juce::Image picture = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
        g.drawImageAt(picture, root.getLocalArea(c, c->getLocalBounds()).getX(),
                      root.getLocalArea(c, c->getLocalBounds()).getY());
    }
    return image;
}
}
