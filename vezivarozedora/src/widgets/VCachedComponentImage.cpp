#include "vezivarozedora/src/widgets/VCachedComponentImage.h"

namespace Velmora::VeziVarozedOra
{
VCachedComponentImage::VCachedComponentImage(juce::Component& owner) : mOwner(owner)
{
}

bool VCachedComponentImage::invalidateAll()
{
    mDirty.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mDirty.push_back(mOwner.getLocalBounds());
    // The repaint still goes up to the view, so that a frame gets drawn.
    return true;
}

bool VCachedComponentImage::invalidate(const juce::Rectangle<int>& area)
{
    mDirty.push_back(area);
    return true;
}
}
