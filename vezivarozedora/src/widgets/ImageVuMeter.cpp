#include "vezivarozedora/src/widgets/ImageVuMeter.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
int Pixels(double value)
{
    return Utils::TruncateToCoordinate(value);
}

int Scale(int v, int picture, int widget)
{
    return widget > 0 ? static_cast<int>(static_cast<int64_t>(v) * picture / widget) : 0;
}
}

ImageVuMeter::ImageVuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

std::unique_ptr<SmartComponent> ImageVuMeter::Create(const WidgetRequest& request)
{
    return CreateBound(request, [&request](int32_t paramId) {
        return std::make_unique<ImageVuMeter>(request.mComponentName, &request.mBuilder, paramId);
    });
}

void ImageVuMeter::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    IVuMeter::InitFromAttributes(element, context);
    const Node* style = StyleOf(element, context);
    const auto& numbers = context.mNumericConstants;
    const auto path = [&](const char* name) {
        return Utils::GetAttribute(name, element, style, std::string(), context.mTextConstants);
    };
    mImageCount = Utils::GetAttribute<int>("image-nb", element, style, 0, numbers, INT_MAX);
    const int overlap = Utils::GetAttribute<int>("peak-image-overlap", element, style, 0, numbers, INT_MAX);
    mPeakStrip = VuMeter::LoadMeterImages(*this, path("fg-image"), path("peak-image"), true, mImageCount, mVertical,
                                          overlap);
    mShowPeak = mPeakHoldTicks > 0;
}

int ImageVuMeter::ValueFrameOf(float level) const
{
    return VuMeter::FrameForLevel(mImageCount, level);
}

int ImageVuMeter::PeakFrameOf(float level) const
{
    return VuMeter::StripIndex(mImageCount, level) - 1;
}

bool ImageVuMeter::NeedsRepaint(float a, float b, bool peak)
{
    if (mImageCount <= 1)
        return std::fabs(a - b) > 0.00001f;
    return peak ? PeakFrameOf(a) != PeakFrameOf(b) : ValueFrameOf(a) != ValueFrameOf(b);
}

void ImageVuMeter::UpdateValueFrame()
{
    if (mImageCount > 1)
        mValueFrame = ValueFrameOf(mLevel);
}

void ImageVuMeter::UpdatePeakFrame()
{
    if (mImageCount > 1)
        mPeakFrame = PeakFrameOf(mPeakLevel);
}

void ImageVuMeter::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const std::string path = GetStateImagePath("peak-image");
    for (std::size_t j = 0; j < mPeakStrip.size() && !path.empty(); ++j)
        mPeakStrip[j].mImage = VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(j + 1));
}

void ImageVuMeter::PaintBackground(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float v = std::clamp(mLevel, 0.0f, 1.0f);
    const bool strip = mImageCount > 1;
    juce::Rectangle<int> area(0, 0, W, H);
    if (!strip && mVertical)
    {
        const int k = Pixels(static_cast<float>(H) * v);
        area = {0, mInvert ? 0 : H - k, W, k};
    }
    else if (!strip)
    {
        const int k = Pixels(static_cast<float>(W) * v);
        area = {mInvert ? W - k : 0, 0, k, H};
    }
    const std::string fgPath = GetStateImagePath("fg-image");
    juce::Image image;
    if (!fgPath.empty())
        image = strip ? VelmoraImageManager::GetInstance()->GetImageFromStrip(fgPath, static_cast<uint32_t>(mValueFrame))
                      : GetStateImage("fg-image");
    if (image.isValid())
    {
        SmartComponent::PaintBackground(g);
        if (!area.isEmpty())
            g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                        Scale(area.getX(), image.getWidth(), W), Scale(area.getY(), image.getHeight(), H),
                        Scale(area.getWidth(), image.getWidth(), W), Scale(area.getHeight(), image.getHeight(), H));
    }

    const float p = std::clamp(mPeakLevel, 0.0f, 1.0f);
    if (!mShowPeak || !(p > mLevel))
        return;
    if (!mPeakStrip.empty())
    {
        if (mPeakFrame < 0 || mValueFrame >= mPeakFrame + 2 || mPeakFrame >= static_cast<int>(mPeakStrip.size()))
            return;
        const VuMeter::PeakImage& entry = mPeakStrip[static_cast<std::size_t>(mPeakFrame)];
        if (!entry.mImage.isValid())
            return;
        const juce::Rectangle<int> at =
            mVertical ? juce::Rectangle<int>(0, Pixels(static_cast<float>(H) * entry.mOffset), W,
                                             Pixels(std::ceil(static_cast<float>(H) * entry.mSize)))
                      : juce::Rectangle<int>(Pixels(static_cast<float>(W) * entry.mOffset), 0,
                                             Pixels(std::ceil(static_cast<float>(W) * entry.mSize)), H);
        g.drawImage(entry.mImage, at.toFloat());
        return;
    }
    juce::Rectangle<int> at;
    const auto fw = static_cast<float>(W);
    const auto fh = static_cast<float>(H);
    if (!strip)
        at = mVertical ? juce::Rectangle<int>(0, Pixels((1.0f - p) * fh), W, Pixels(fh * mPeakCursorRatio))
                       : juce::Rectangle<int>(Pixels(fw * p - fw * mPeakCursorRatio), 0, Pixels(fw * mPeakCursorRatio), H);
    else
    {
        if (mValueFrame >= mPeakFrame + 2)
            return;
        const float F = 1.0f / static_cast<float>(mImageCount - 1);
        const auto slot = static_cast<float>(mPeakFrame + 1);
        at = mVertical ? juce::Rectangle<int>(0, Pixels(std::ceil((1.0f - slot * F) * fh)), W, Pixels(std::ceil(fh * F)))
                       : juce::Rectangle<int>(Pixels(std::ceil(slot * F * fw)), 0, Pixels(std::ceil(fw * F)), H);
    }
    const juce::Image peak = GetStateImage("peak-image");
    if (!peak.isValid() || at.isEmpty())
        return;
    g.drawImage(peak, at.getX(), at.getY(), at.getWidth(), at.getHeight(), Scale(at.getX(), peak.getWidth(), W),
                Scale(at.getY(), peak.getHeight(), H), std::max(1, Scale(at.getWidth(), peak.getWidth(), W)),
                std::max(1, Scale(at.getHeight(), peak.getHeight(), H)));
}
}
