#include "vezivarozedora/src/graphics/CachedPicture.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
bool CachedPicture::ServesPictures(juce::Graphics& g, const juce::Component& widget)
{
    juce::LowLevelGraphicsContext& context = g.getInternalContext();
    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&context) == nullptr ||
        context.getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    // A turned widget keeps the scale of 1 that the test above sees.
    for (const juce::Component* c = &widget; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
            return false;
    return true;
}

void CachedPicture::Draw(juce::Graphics& g, const juce::Component& widget, std::initializer_list<double> key,
                         const Painter& paint)
{
    const int w = widget.getWidth();
    const int h = widget.getHeight();
    if (w <= 0 || h <= 0)
        return;
    if (!ServesPictures(g, widget))
    {
        paint(g);
        return;
    }
    const bool same = mImage.isValid() && mImage.getWidth() == w && mImage.getHeight() == h &&
                      std::equal(key.begin(), key.end(), mKey.begin(), mKey.end());
    if (!same)
    {
        if (!mImage.isValid() || mImage.getWidth() != w || mImage.getHeight() != h)
            mImage = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            mImage.clear(mImage.getBounds());
        mKey.assign(key.begin(), key.end());
        juce::Graphics picture(mImage);
        paint(picture);
        ++mRenderCount;
    }
    // Laid down whole: the colour the painter last set must not fade it.
    const juce::Graphics::ScopedSaveState save(g);
    g.setOpacity(1.0f);
    g.drawImageAt(mImage, 0, 0);
}

void CachedPicture::Reset()
{
    mImage = {};
    mKey.clear();
}
}
