#include "vezivarozedora/src/widgets/VCachedComponentImage.h"

#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"

namespace Velmora::VeziVarozedOra
{
VCachedComponentImage::VCachedComponentImage(DeclarativeUI::SmartComponent& owner) : mOwner(owner)
{
}

void VCachedComponentImage::paint(juce::Graphics& g)
{
    if (mOwner.PaintsIntoOpenGLImage(g))
        mOwner.ClearOpenGLImageArea(g);
}

bool VCachedComponentImage::invalidateAll()
{
    mDirtyArea.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mDirtyArea.add(mOwner.getLocalBounds());
    // The repaint still goes up to the view, so that a frame gets drawn.
    return true;
}

bool VCachedComponentImage::invalidate(const juce::Rectangle<int>& area)
{
    mDirtyArea.add(area);
    return true;
}
}
