/*
 * Draws the value name of a discrete parameter as three pictures from one strip: a sign place and
 * two digit places. InitFromAttributes loads the strip under the state name "image", and
 * UpdateAfterChildrenLoading then measures one of its frames against the component's height. When
 * painting, the controller's current name goes through GlyphFrames to frame numbers and through
 * GlyphBounds to rectangles. No text is cached here, so a model change needs only a repaint.
 */
#include "vezivarozedora/src/widgets/sliders/ImageTextSlider.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <cctype>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr int kMinusFrame = 10;
constexpr int kBlankFrame = 11;

int DigitFrame(char c)
{
    return c - '0';
}
}

ImageTextSlider::ImageTextSlider(const std::string& name, const ISliderAttribute& settings,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : ImageSlider(name, settings, generator, paramIds)
{
    // This view takes its frames from the text through GlyphFrames, so these inherited counters
    // stay at fixed values.
    mFrameCount = 1;
    mCurrentFrame = 0;
    mHasHoverStrip = false;
    mHovered = false;
    mMarkerFrameCount = 0;
    mMarkerRect = {};
}

std::array<int, 3> ImageTextSlider::GlyphFrames(const std::string& text)
{
    if (text.empty())
        return {-1, -1, -1};
    // A name starting with '0' becomes a minus sign in the middle: "0" gives {11, 10, 11}.
    if (text[0] == '0')
        return {kBlankFrame, kMinusFrame, kBlankFrame};
    const bool negative = text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    // -1 marks a place without a glyph; for a lone "-" it stays in the middle and right places.
    std::array<int, 3> frames{negative ? kMinusFrame : kBlankFrame, -1, -1};
    const std::size_t remaining = text.size() - start;
    if (remaining >= 2)
    {
        frames[1] = DigitFrame(text[start]);
        frames[2] = DigitFrame(text[start + 1]);
    }
    else if (remaining == 1)
    {
        // A single digit is padded with a zero: "-5" gives {10, 0, 5}, while "12" takes the branch
        // above and gives {11, 1, 2}.
        frames[1] = 0;
        frames[2] = DigitFrame(text[start]);
    }
    return frames;
}

void ImageTextSlider::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    // ImageSlider::InitFromAttributes is not called, so "image" is the only picture attribute read
    // here.
    const SliderViewAttributes a(element, context);
    const std::string title = getName().toStdString();
    const std::string image = DeclarativeUI::UIBuilderUtils::GetRequiredAttribute("image", element, a.GetStyle(),
                                                                                  context.mTextConstants, title);
    if (!ReloadStateImage("image", image))
        VELMORA_THROW("Can't find image strip " + image + " for slider " + title);
}

void ImageTextSlider::UpdateCursor()
{
    const juce::Component* parent = getParentComponent();
    const bool enabled = isEnabled() && (parent == nullptr || parent->isEnabled());
    setMouseCursor(enabled ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    ImageSlider::enablementChanged();
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    ImageSlider::UpdateAfterChildrenLoading();
    UpdateCursor();
    const juce::Image blank = GetFrame("image", kBlankFrame);
    // The scale is taken once, at the loaded size: a 20 pixel frame in a 40 pixel slider gives
    // 0.5, and a later resize to 80 draws 40 pixel glyphs. The height check prevents a division by
    // zero and leaves the scale at 1.
    if (blank.isValid() && getHeight() > 0)
        mGlyphScale = static_cast<float>(blank.getHeight()) / static_cast<float>(getHeight());
}

void ImageTextSlider::UpdateViewFromModel(int32_t paramId)
{
    // Goes straight to ISlider, past ImageSlider's own update, because there is no frame index to
    // refresh.
    ISlider::UpdateViewFromModel(paramId);
    if (paramId == GetDrawnParamId())
        repaint();
}

std::array<juce::Rectangle<int>, 3> ImageTextSlider::GlyphBounds(const std::array<int, 3>& frames) const
{
    const int w = getWidth();
    const int h = getHeight();
    // With w = 200, h = 40, scale 0.5 and a 10 x 20 frame, glyphs are 10 x 20 at y = 10, with a
    // margin e of 15 and an inner width m of 170. The x positions are then 15, 95 and 175.
    const int glyphHeight = static_cast<int>(static_cast<float>(h) * mGlyphScale);
    const int y = (h - glyphHeight) / 2;
    const int e = static_cast<int>(static_cast<float>(w) * 0.075f);
    const int m = static_cast<int>(static_cast<float>(w) * 0.85f);
    std::array<juce::Rectangle<int>, 3> bounds{};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const juce::Image image = GetFrame("image", frames[i]);
        // A skipped place keeps its empty rectangle, and the other glyphs do not move to fill it.
        if (!image.isValid() || image.getHeight() <= 0)
            continue;
        const int glyphWidth = static_cast<int>(static_cast<float>(glyphHeight) * static_cast<float>(image.getWidth()) /
                                                static_cast<float>(image.getHeight()));
        int x = e;
        if (i == 1)
            x = e + (m - glyphWidth) / 2;
        else if (i == 2)
            x = m + e - glyphWidth;
        bounds[i] = {x, y, glyphWidth, glyphHeight};
    }
    return bounds;
}

void ImageTextSlider::PaintBackground(juce::Graphics& g)
{
    DeclarativeUI::IParameterController* controller = GetController(GetDrawnParamId());
    if (controller == nullptr || !controller->IsDiscrete())
        return;
    const std::vector<std::string> names = controller->GetTextArray();
    const int index = controller->GetDiscreteIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size() || names[index].empty())
        return;
    const std::array<int, 3> frames = GlyphFrames(names[index]);
    const std::array<juce::Rectangle<int>, 3> bounds = GlyphBounds(frames);
    // JUCE draws images with the opacity of the current colour, so an opaque one is set first.
    g.setColour(juce::Colours::white);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const juce::Image image = GetFrame("image", frames[i]);
        if (image.isValid())
            g.drawImage(image, bounds[i].toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}
}
