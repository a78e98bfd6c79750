#pragma once

#include "vezivarozedora/src/graphics/VDrawable.h"

namespace Velmora::VeziVarozedOra
{
// A drawable that paints a picture of the image cache over its own fill, optionally tinted.
// It draws whatever the cache holds for its path, so skin and size changes reach it at the
// next paint.
class DrawableImage : public VDrawable
{
public:
    explicit DrawableImage(std::string name) : VDrawable(std::move(name)) {}

    // The drawable's attributes, then "bg-image" and "fg-color".
    static void GetDrawableImageAttribute(DrawableImage& image, const Node* element, XMLReadContext& context);
    // An empty path clears the picture; false when the file is not found (the path stays).
    bool SetImage(const std::string& path);
    const std::string& GetImagePath() const { return mImagePath; }
    juce::Colour GetForegroundColour() const { return mForegroundColour; }

    void Draw(juce::Graphics& g) override;
    void DrawImage(juce::Graphics& g);

private:
    std::string mImagePath;
    juce::Colour mForegroundColour{kNoColour};
};
}
