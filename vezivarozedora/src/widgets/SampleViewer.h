#pragma once

#include "vezivarozedora/src/DeclarativeUI/SignalType.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/WidgetFactory.h"
#include "vezivarozedora/src/widgets/GLDrawing.h"
#include "vezivarozedora/src/widgets/MultiSampleMemory.h"
#include "vezivarozedora/src/widgets/WaveformZoomView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora::VeziVarozedOra
{
// The waveform outline of one slot of a sample memory ("sampleviewer"), drawn in the editor's
// OpenGL overlay: per column the minimum and maximum of its frames, or an interpolated point
// when zoomed in beyond one frame per column. The visible part follows "NewZoom" and is
// announced as "ZoomChanged", so a zoom ruler can drive and follow it. Without a waveform the
// drawable's text shows instead. Message thread, apart from the overlay paint.
class SampleViewer : public WaveformZoomView, public MultiSampleMemory::Listener
{
public:
    static constexpr uint32_t kDefaultCurveColour = 0xFFFFFFFFu;

    // memory may be none: the viewer then shows nothing.
    SampleViewer(const std::string& name, MultiSampleMemory* memory, int64_t slot, juce::Colour curveColour);
    ~SampleViewer() override;

    // Errors are CExceptions.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const DeclarativeUI::WidgetRequest& request);

    void mouseDown(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOpenGLOverlay() override;
    void LayoutChildren() override;
    bool RegisterSlots(const std::string& name) override;

    void SampleChanged(uint64_t slot) override;
    void MemoryDeleted() override {}

    // The slots ("NewZoom" is the base's).
    void ListenSlot(int slot);
    void SetCurveColor(const std::string& hexAARRGGBB);

    // Recomputes both outlines from the record at the current zoom and size.
    void BuildWaveform();
    virtual void GetWaveformMargins(float width, float height, float& xMargin, float& yMargin) const;

    const GLDrawing::FloatArray& GetOutline(int channel) const { return channel == 0 ? mOutline0 : mOutline1; }
    bool NeedsRebuild() const { return mRebuild; }
    juce::Colour GetCurveColour() const { return mCurveColour; }

protected:
    // Around the waveform's drawing, in its projection.
    virtual void BeforeWaveformDrawn() {}
    virtual void AfterWaveformDrawn() {}

private:
    void ZoomMoved() override { mRebuild = true; }
    const MultiSampleMemory::SampleRecord* OwnRecord() const;

    float mXMargin = 0.0f;
    float mYMargin = 0.0f;
    float mDrawingHeight = 0.0f;
    float mDrawingWidth = 0.0f;
    GLDrawing::FloatArray mOutline0;
    GLDrawing::FloatArray mOutline1;
    juce::Colour mCurveColour;
    bool mRebuild = false;
};
}
