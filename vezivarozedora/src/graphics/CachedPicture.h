#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace Velmora::VeziVarozedOra
{
// One layer of a widget's painting kept as a picture while what it shows stays the same: painted
// once into a transparent image of the widget's size, then laid down again at whole pixels. One
// fill (a path, a gradient, an image drawn scaled) laid down this way gives the pixels that
// painting it would; several overlapping layers would not, so each layer keeps its own picture.
// Only a software frame that merely moves the widget (no scale, no rotation) is served from the
// picture; any other frame paints the layer as before. Message thread.
class CachedPicture
{
public:
    using Painter = std::function<void(juce::Graphics&)>;

    // Draws the layer at the widget's origin: from the picture while key holds the values it was
    // painted with, else painting it again first.
    void Draw(juce::Graphics& g, const juce::Component& widget, std::initializer_list<double> key, const Painter& paint);
    void Reset();
    // How often the layer was painted into its picture.
    int GetRenderCount() const { return mRenderCount; }

    // The frame lays pictures down at whole pixels, as they were painted.
    static bool ServesPictures(juce::Graphics& g, const juce::Component& widget);

private:
    juce::Image mImage;
    std::vector<double> mKey;
    int mRenderCount = 0;
};
}
