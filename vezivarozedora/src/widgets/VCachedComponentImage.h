#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Velmora::VeziVarozedOra
{
// The cached image JUCE keeps for a widget drawn through OpenGL: JUCE's own painting of the
// widget does nothing, and every repaint is recorded as a dirty rectangle that the widget's
// OpenGL pass paints into its software image before uploading it. Message thread, and the
// OpenGL pass while the message thread waits.
class VCachedComponentImage : public juce::CachedComponentImage
{
public:
    explicit VCachedComponentImage(juce::Component& owner);

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> mDirty;
    juce::Image mImage;
    juce::Component& mOwner;
};
}
