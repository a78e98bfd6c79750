#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmora::VeziVarozedOra
{
namespace DeclarativeUI
{
class SmartComponent;
}

// The cached image JUCE keeps for a widget drawn through OpenGL: JUCE's own painting of the
// widget does nothing, and every repaint is recorded as a dirty area (overlapping rectangles
// merged) that the widget's OpenGL pass paints into its snapshot before uploading it. Message
// thread, and the OpenGL pass while the message thread waits.
class VCachedComponentImage : public juce::CachedComponentImage
{
public:
    explicit VCachedComponentImage(DeclarativeUI::SmartComponent& owner);

    // Nothing is painted in software; while the editor draws through OpenGL the widget's area of
    // the component image is cleared, so that its texture shows.
    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    juce::RectangleList<int> mDirtyArea;
    juce::Image mSnapshot;
    DeclarativeUI::SmartComponent& mOwner;
};
}
