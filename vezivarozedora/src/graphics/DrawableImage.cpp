#include "vezivarozedora/src/graphics/DrawableImage.h"

#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/DrawableKeywords.h"

#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace Utils = DeclarativeUI::UIBuilderUtils;
using namespace DrawableKeywords;

void DrawableImage::GetDrawableImageAttribute(DrawableImage& image, const Node* element, XMLReadContext& context)
{
    GetDrawableAttribute(element, image, context, false);
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    if (const auto* picture = Utils::FindAttribute(kBgImage, element, style))
        image.SetImage(Utils::SubstituteConstants(xml_tools::AttributeValue(picture), context.mTextConstants));
    if (const auto* tint = Utils::FindAttribute(kFgColor, element, style))
        image.mForegroundColour = VColour::GetColourFromAttribute(tint, context);
}

bool DrawableImage::SetImage(const std::string& path)
{
    if (path.empty())
    {
        mImagePath.clear();
        return true;
    }
    std::string fullName;
    if (!VelmoraImageManager::GetInstance()->FindImageFile(path, fullName, false, true))
        return false;
    mImagePath = fullName;
    return true;
}

void DrawableImage::Draw(juce::Graphics& g)
{
    DrawFill(g, false, false, juce::Colour(kNoColour), false);
    DrawImage(g);
    if (mForegroundColour.getARGB() != kNoColour)
        DrawFill(g, false, false, mForegroundColour, false);
    DrawBorder(g);
    DrawTextContent(g, false);
}

void DrawableImage::DrawImage(juce::Graphics& g)
{
    if (mImagePath.empty())
        return;
    VelmoraImageManager& images = *VelmoraImageManager::GetInstance();
    juce::Image picture = images.GetImage(mImagePath);
    if (picture.isNull())
    {
        images.ReloadImage(mImagePath);
        picture = images.GetImage(mImagePath);
        if (picture.isNull())
            return;
    }
    const float w = static_cast<float>(mParentBounds.getWidth());
    const float h = static_cast<float>(mParentBounds.getHeight());
    // Whole pixels; a float rounding short of a whole pixel counts as that pixel.
    const auto pixel = [](float v) { return static_cast<int>(std::trunc(v + 1e-3f)); };
    const juce::Rectangle<int> target(pixel(w * mRelX), pixel(h * mRelY), pixel(w * mRelW), pixel(h * mRelH));
    const float radius = GetCornerSizePixels();
    juce::Graphics::ScopedSaveState save(g);
    if (radius > 0.0f)
    {
        juce::Path clip;
        clip.addRoundedRectangle(target.toFloat(), radius);
        g.reduceClipRegion(clip);
    }
    g.drawImage(picture, target.toFloat(), juce::RectanglePlacement::stretchToFit);
}
}
