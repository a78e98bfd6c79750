/*
 * Draws a slider's image at mCurrentValue instead of the slider's own value. Style, image path and
 * frame count are read from the real slider on each paint, and nothing is drawn once it is gone.
 * Knobs and faders with a strip show the frame chosen by FrameFor; other faders get a single
 * handle image, scaled and moved.
 */
#include "vezivarozedora/src/actions/FakeSlider.h"

#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/Slider.h"

#include <algorithm>

namespace Velmora::VeziVarozedOra
{
FakeSlider::FakeSlider(const std::string& name, Slider* slider) : SmartComponent(name), mSlider(slider)
{
}

FakeSlider::~FakeSlider()
{
    mSlider = nullptr;
}

Slider* FakeSlider::GetSlider() const
{
    // The pointer is held as the base type, so the cast recovers the slider; it gives null after
    // deletion.
    return dynamic_cast<Slider*>(mSlider.getComponent());
}

void FakeSlider::MatchBounds()
{
    if (const Slider* slider = GetSlider(); slider != nullptr && slider->getBounds() != getBounds())
        setBounds(slider->getBounds());
}

int FakeSlider::FrameFor(float value, int imageCount)
{
    if (imageCount <= 0)
        return 1;
    const float product = static_cast<float>(imageCount) * value;
    // The range test keeps NaN and huge products away from the integer conversion, sending them to
    // frame 1. With 64 images, 0.5 gives frame 33 and 1.0 is held to frame 64.
    const int k = product >= -2147483648.0f && product < 2147483648.0f ? static_cast<int>(product) : 0;
    return std::max(0, std::min(k, imageCount - 1)) + 1;
}

void FakeSlider::PaintBackground(juce::Graphics& g)
{
    const Slider* slider = GetSlider();
    if (slider == nullptr)
        return;
    const std::string path = slider->GetStateImagePath("image");
    if (path.empty())
        return;
    const int n = slider->GetSettings().mImageNb;
    const int style = slider->GetStyle();
    const float v = mCurrentValue;
    const int w = getWidth();
    const int h = getHeight();
    const auto strip = [&] {
        const juce::Image image =
            VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(FrameFor(v, n)));
        if (image.isValid())
            g.drawImage(image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
    };
    const bool fader = style == Slider::kVerticalFader || style == Slider::kHorizontalFader;
    if (style == Slider::kRotaryKnob || (fader && n > 0))
    {
        strip();
        return;
    }
    if (!fader)
        return;
    const juce::Image handle = slider->GetStateImage("image");
    if (!handle.isValid() || handle.getWidth() == 0 || handle.getHeight() == 0)
        return;
    const float iw = static_cast<float>(handle.getWidth());
    const float ih = static_cast<float>(handle.getHeight());
    if (style == Slider::kHorizontalFader)
    {
        // The handle fills the height and keeps its proportions: a 30 by 40 image in a 200 by 20
        // fader becomes 15 wide. The travel is then 185, so 0.5 puts it at x 92.
        const int hw = static_cast<int>(iw * static_cast<float>(h) / ih);
        const int x = static_cast<int>(static_cast<float>(w - hw) * v);
        g.drawImage(handle, x, 0, hw, h, 0, 0, handle.getWidth(), handle.getHeight());
    }
    else
    {
        const int hh = static_cast<int>(ih * static_cast<float>(w) / iw);
        // y grows downwards, so the value is inverted: 1 puts the handle at the top, 0 at the
        // bottom.
        const int y = static_cast<int>((1.0f - v) * static_cast<float>(h - hh));
        g.drawImage(handle, 0, y, w, hh, 0, 0, handle.getWidth(), handle.getHeight());
    }
}
}
