/*
 * Draws a thumb at a slider's value and decides how the mouse meets it. Init settles the look and
 * rejects contradictory settings, and GetThumbBounds then gives the rectangle that painting, hit
 * testing and the jump to the mouse share. Painting takes one of two paths: a valid picture is
 * stretched over the thumb and ends the work, otherwise DrawShape builds a vector path and layers
 * its effects. Sizes from the document are multiplied by ScaleFactor, except the border, which
 * follows the slider's render scale.
 */
#include "vezivarozedora/src/widgets/sliders/WithFader.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/MidiAssignable.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VLookAndFeel.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/graphics/GlowStroke.h"
#include "vezivarozedora/src/Utf8ToJuce.h"
#include "vezivarozedora/src/graphics/VDrawable.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kGuiChannel = "gui";
}

int32_t WithFader::ParseFaderShape(const std::string& text, const std::string& elementName)
{
    if (text == "rectangle")
        return kRectangle;
    if (text == "circle")
        return kCircle;
    if (text == "moustache-box")
        return kMoustacheBox;
    VELMORA_THROW(elementName + ": Fader shape " + text + " doesn't exists.");
}

void WithFader::RegisterAttributes(AttributeTable& table)
{
    const juce::Colour none(0x00000000u);

    table.AddStateImage(kImageState);
    table.Add("fader-size", MemberAttribute("fader-size", AttributeKind::Float, 0.0f, &WithFader::mSize));
    table.Add("fader-moustache-box-external-size",
              MemberAttribute("fader-moustache-box-external-size", AttributeKind::Float, 0.0f,
                              &WithFader::mMoustacheOuterSize));
    AttributeInfo shape =
        MemberAttribute("fader-shape", AttributeKind::Int, static_cast<int>(kRectangle), &WithFader::mShape);
    // The shape is stored as a number but written as a word, so this attribute needs its own
    // parser. It must be set before the entry is moved into the table.
    shape.parser = [](const std::string& text, const std::string& owner) {
        return AttributeValue(static_cast<int>(ParseFaderShape(text, owner)));
    };
    table.Add("fader-shape", std::move(shape));
    table.Add("fader-hover-size-ratio",
              MemberAttribute("fader-hover-size-ratio", AttributeKind::Float, 1.0f, &WithFader::mHoverSizeRatio));
    table.Add("fader-color", MemberAttribute("fader-color", AttributeKind::Colour, none, &WithFader::mColour));
    table.Add("fader-border-color",
              MemberAttribute("fader-border-color", AttributeKind::Colour, none, &WithFader::mBorderColour));
    table.Add("fader-glow", MemberAttribute("fader-glow", AttributeKind::Bool, false, &WithFader::mGlow));
    table.Add("fader-glow-size",
              MemberAttribute("fader-glow-size", AttributeKind::Float, kDefaultGlowSize, &WithFader::mGlowSize));
    table.Add("fader-inner-shadow-radius", MemberAttribute("fader-inner-shadow-radius", AttributeKind::Float, 0.0f,
                                                           &WithFader::mInnerShadowRadius));
    table.Add("fader-border-thickness",
              MemberAttribute("fader-border-thickness", AttributeKind::Float, 0.0f, &WithFader::mBorderThickness));
    table.Add("fader-corners-size",
              MemberAttribute("fader-corners-size", AttributeKind::Float, 0.0f, &WithFader::mCornerSize));
    table.Add("jump-to-mouse", MemberAttribute("jump-to-mouse", AttributeKind::Bool, true, &WithFader::mJumpToMouse));
    table.Add("fader-with-text",
              MemberAttribute("fader-with-text", AttributeKind::Bool, false, &WithFader::mWithText));
    table.Add("enable-hit-test",
              MemberAttribute("enable-hit-test", AttributeKind::Bool, false, &WithFader::mHitTestEnabled));
}

void WithFader::Init(const Node* element, const std::string& title, XMLReadContext& context,
                     const DeclarativeUI::ParametersAttributes&)
{
    const SliderViewAttributes a(element, context);
    ISlider& slider = GetSlider();
    const std::string image = a.Text(kImageState);
    // Zero means that no size was given: a picture can then supply one, while a vector thumb
    // cannot do without it.
    mSize = a.Float("fader-size", 0.0f);
    mMoustacheOuterSize = a.Float("fader-moustache-box-external-size", 0.0f);
    mShape = ParseFaderShape(a.Text("fader-shape", "rectangle"), title);
    if (!image.empty())
    {
        if (!slider.LoadStateImage(kImageState, image, true))
            VELMORA_THROW("Fader image " + image + " doesn't exists.");
        if (mSize == 0.0f)
        {
            // The picture file's own pixel size stands in for the missing size, measured along the
            // drag. A 40 by 12 picture gives 40 on drag axis 1 and 12 otherwise.
            const std::string path = slider.GetStateImagePath(kImageState);
            int width = 0;
            int height = 0;
            if (!VelmoraImageManager::ReadImageSize(VelmoraImageManager::GetInstance()->ResolvePath(path), width,
                                                    height))
                VELMORA_THROW("Can't get size of image: " + path);
            mSize = static_cast<float>(slider.GetDragAxis() == 1 ? width : height);
        }
    }
    else if (mSize == 0.0f)
        VELMORA_THROW("Fader " + title + " needs a " + kImageState + " or a " + "fader-size");
    mColour = a.Colour("fader-color", mColour);
    mJumpToMouse = a.Bool("jump-to-mouse", mJumpToMouse);
    // -1 marks a size that was not given. Giving a size turns the glow on by itself, so a document
    // need not set both attributes.
    const float glowSize = a.Float("fader-glow-size", -1.0f);
    if (glowSize != -1.0f)
    {
        mGlow = true;
        mGlowSize = glowSize;
    }
    else
        mGlowSize = kDefaultGlowSize;
    // Read after the size so that an explicit "fader-glow" wins: a glow size of 10 with
    // "fader-glow" false keeps the 10 but draws no glow.
    mGlow = a.Bool("fader-glow", mGlow);
    mInnerShadowRadius = a.Float("fader-inner-shadow-radius", mInnerShadowRadius);
    mHoverSizeRatio = a.Float("fader-hover-size-ratio", mHoverSizeRatio);
    mCornerSize = a.Float("fader-corners-size", mCornerSize);
    mWithText = a.Bool("fader-with-text", mWithText);
    mHitTestEnabled = a.Bool("enable-hit-test", mHitTestEnabled);
    mBorderThickness = a.Float("fader-border-thickness", mBorderThickness);
    mBorderColour = a.Colour("fader-border-color", mBorderColour);
    // This test needs the final values of both settings, so it has to stay below the lines that
    // read them.
    if (mGlow && mInnerShadowRadius > 0.0f)
        VELMORA_THROW(title + ": fader-glow and fader-inner-shadow-radius are exclusive.");
    // A styled fader puts the pointer back on its thumb after a drag, or in the middle when it
    // glides back to its default.
    if (a.GetStyle() != nullptr && !a.Has("drag-release-pos"))
        slider.mDragReleasePos = slider.mAutomaticResetMs == -1 ? DragReleasePos::Value : DragReleasePos::Middle;
    slider.RegisterSlot<DeclarativeUI::e_void_string>("SetFaderColor",
                                                     [this](const std::string& text) { SetColourFromText(text); });
}

void WithFader::SetColourFromText(const std::string& text)
{
    // A slot must not throw into the signal that called it: an unreadable colour is reported and
    // the thumb keeps its own.
    uint32_t colour = 0;
    ISlider& slider = GetSlider();
    if (!ReadHexColour(text, colour))
    {
        CLog::GetInstance()->Log(kGuiChannel, CLog::kError, slider.getName().toStdString(),
                                 ": SetFaderColor: colour '", text, "' unreadable; kept");
        return;
    }
    // Reached only with a readable colour; the repaint makes it visible at once.
    mColour = juce::Colour(colour);
    slider.repaint();
}

// How much larger the slider is than its reference height: 150 pixels against 100 gives 1.5. A
// reference of zero or less gives 1, which also avoids dividing by zero. Height alone decides,
// whichever way the slider is dragged.
float WithFader::ScaleFactor()
{
    ISlider& slider = GetSlider();
    const int reference = slider.GetReferenceHeight();
    return reference > 0 ? static_cast<float>(slider.getHeight()) / static_cast<float>(reference) : 1.0f;
}

// A drag counts as well as the highlight, so the thumb keeps its hover thickness while it is being
// moved, even if the highlight goes away.
bool WithFader::IsHoverThick()
{
    ISlider& slider = GetSlider();
    return slider.IsHoverHighlighted() || slider.IsDragging();
}

juce::Rectangle<float> WithFader::GetThumbBounds(bool withHover)
{
    ISlider& slider = GetSlider();
    float thickness = ScaleFactor() * mSize;
    if (withHover)
        thickness *= mHoverSizeRatio;
    // The cast drops the fraction: a size of 15 at scale 1.5 is 22.5 and becomes 22 pixels.
    return slider.GetValueBounds(slider.GetViewValue(slider.GetDrawnParamId()), static_cast<int>(thickness));
}

void WithFader::PaintBackground(juce::Graphics& g)
{
    ISlider& slider = GetSlider();
    const int32_t drawn = slider.GetDrawnParamId();
    const juce::Rectangle<float> thumb = GetThumbBounds(IsHoverThick());
    // A picture takes precedence over the vector shape, even when a colour is set as well.
    const juce::Image image = slider.GetStateImage(kImageState);
    if (image.isValid())
    {
        const juce::Rectangle<int> area = thumb.toNearestInt();
        g.setColour(juce::Colours::white);
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                    image.getHeight());
        const MidiAssignable* learn = slider.GetMidiLearnState(drawn);
        // With the last argument true, JUCE uses the picture's alpha as a mask for the current
        // brush. The second drawing therefore tints the thumb in the picture's own outline rather
        // than as a rectangle.
        if (learn != nullptr && learn->PaintMidiLearnOverlay(g))
            g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(),
                        image.getHeight(), true);
        const juce::Colour disabled = slider.GetDisabledOverlayColour();
        if (!slider.isEnabled() && disabled.getARGB() != VDrawable::kNoColour)
        {
            g.setColour(disabled);
            g.fillRect(area);
        }
        // A picture thumb is complete here: glow, inner shadow, border and value text belong to
        // DrawShape and are not drawn over a picture.
        return;
    }
    // The all-zero colour is the default and means that no vector thumb is wanted, so its border
    // and text are left out too. hitTest applies the same test.
    if (mColour.getARGB() == 0x00000000u)
        return;
    DrawShape(g, thumb, drawn);
}

// Paints from back to front, and the order matters: glow, fill, inner shadow, border, disabled
// overlay, text. Moving the fill lower would cover the shadow and the border.
void WithFader::DrawShape(juce::Graphics& g, juce::Rectangle<float> thumb, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const float s = ScaleFactor();
    const float corner = s * mCornerSize;
    // A corner size of zero or less gives square corners.
    const auto addBox = [corner](juce::Path& path, juce::Rectangle<float> box) {
        if (corner > 0.0f)
            path.addRoundedRectangle(box, corner);
        else
            path.addRectangle(box);
    };
    juce::Path path;
    if (mShape == kCircle)
    {
        // The diameter comes from the plain size and not from the thumb, so the hover ratio does
        // not enlarge a circle. Only the centre is taken from the thumb.
        const float d = s * mSize;
        path.addEllipse(thumb.getCentreX() - d / 2.0f, thumb.getCentreY() - d / 2.0f, d, d);
    }
    else if (mShape == kMoustacheBox)
    {
        // The outer box has its own thickness and is moved onto the thumb's centre, so both boxes
        // stay aligned.
        const juce::Rectangle<float> outer =
            slider.GetValueBounds(slider.GetViewValue(slider.GetDrawnParamId()), static_cast<int>(s * mMoustacheOuterSize))
                .withCentre(thumb.getCentre());
        addBox(path, outer);
        // The second box is the middle half of the thumb: for a thumb 40 wide it starts 10 in and
        // is 20 wide.
        addBox(path, {thumb.getX() + thumb.getWidth() * 0.25f, thumb.getY(), std::max(thumb.getWidth() * 0.5f, 0.0f),
                      thumb.getHeight()});
    }
    else
        addBox(path, thumb);

    if (mGlow)
        VLookAndFeel::GetInstance()->StrokePathWithGlow(g, path, 1.0f, s * mGlowSize, mColour);
    if (!g.getClipBounds().isEmpty() && !path.isEmpty())
    {
        g.setColour(mColour.overlaidWith(slider.GetOverlayColourOf(paramId)));
        g.fillPath(path);
    }
    if (mInnerShadowRadius > 0.0f)
        GlowStroke::Draw(g, path, juce::Colours::black.withAlpha(kInnerShadowAlpha), s * mInnerShadowRadius, 1.0f);
    if (mBorderThickness > 0.0f && mShape == kRectangle)
    {
        // Very thin borders are raised to 0.1, so a small render scale cannot make the line
        // vanish.
        float width = slider.GetRenderScale() * mBorderThickness;
        if (width <= 0.1f)
            width = 0.1f;
        // A rounded outline is stroked centred on its edge, so moving it in by half its width
        // keeps it within the thumb. The limits stop the rectangle from turning inside out: a
        // width of 6 on a thumb 4 high takes 2 from top and bottom, not 3.
        const juce::Rectangle<float> inside = thumb.reduced(std::min(width / 2.0f, thumb.getWidth() / 2.0f),
                                                            std::min(width / 2.0f, thumb.getHeight() / 2.0f));
        g.setColour(mBorderColour);
        if (corner > 0.0f)
            g.drawRoundedRectangle(inside, corner, width);
        else
            g.drawRect(inside, width);
    }
    const juce::Colour disabled = slider.GetDisabledOverlayColour();
    if (!slider.isEnabled() && disabled.getARGB() != VDrawable::kNoColour)
    {
        // The overlay covers the thumb's rectangle whatever the shape, and grows by the glow size
        // so that the halo is dimmed too.
        juce::Rectangle<float> area = thumb;
        if (mGlow)
            area = area.expanded(s * mGlowSize);
        g.setColour(disabled);
        g.fillRect(area);
    }
    // Text comes last so that it stays readable above the disabled overlay. The final argument of
    // drawText shortens text that does not fit with an ellipsis.
    if (mWithText)
    {
        std::string text;
        slider.GetController(paramId)->FormatValue(text);
        g.setFont(slider.GetCurrentFont());
        g.setColour(slider.GetTextColour());
        g.drawText(Utf8ToJuce(text), thumb.toNearestInt(), juce::Justification::centred, true);
    }
}

bool WithFader::hitTest(int x, int y)
{
    if (!mHitTestEnabled)
        return true;
    // The bounds are taken without hover thickness, so highlighting the thumb does not change the
    // area that takes the mouse. The test uses the rectangle, so the corners around a circle count
    // as well.
    const juce::Rectangle<float> thumb = GetThumbBounds(false);
    if (!GetSlider().GetStateImage(kImageState).isValid() && mColour.getARGB() == 0x00000000u)
        return false;
    return thumb.contains(static_cast<float>(x), static_cast<float>(y));
}

// Moves the value under the pointer before the slider handles the press. The answer is false on
// every path, because the press itself is left for the slider.
bool WithFader::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    // Only the drawn parameter has a thumb here to compare the press with, so presses for other
    // parameters are left alone.
    if (kind != ISlider::kMouseDown || !mJumpToMouse || paramId != slider.GetDrawnParamId())
        return false;
    const MidiAssignable* learn = slider.GetMidiLearnState(paramId);
    if (learn != nullptr && learn->IsOverlayShown())
        return false;
    // A press on the thumb must not shift the value, or grabbing it off centre would make it jump.
    if (GetThumbBounds(false).contains(e.position))
        return false;
    float value = 0.0f;
    // Pixels become a position from 0 to 1. On axis 1, x 30 of 120 gives 0.25; otherwise y 25 of
    // 100 gives 0.75, since y grows downwards while the value grows upwards. A slider without
    // extent gives 0 instead of dividing by zero.
    if (slider.GetDragAxis() == 1)
        value = slider.getWidth() > 0 ? e.position.x / static_cast<float>(slider.getWidth()) : 0.0f;
    else
        value = slider.getHeight() > 0 ? std::clamp(1.0f - e.position.y / static_cast<float>(slider.getHeight()), 0.0f, 1.0f)
                                       : 0.0f;
    slider.SetValue(value, paramId);
    return false;
}

float WithFader::GetMouseSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    ISlider& slider = GetSlider();
    const bool fine = e.mods.isCtrlDown() || e.mods.isRightButtonDown();
    // At a height of 200 each pixel is worth 0.0025, so the full range takes 400 pixels. With Ctrl
    // or the right button held this feature offers no sensitivity of its own and returns
    // kNoSensitivity.
    if (!fine && slider.GetParamIntProperty(paramId) > 0 && slider.GetDragAxis() == 0 && slider.getHeight() > 0)
        return 0.5f / static_cast<float>(slider.getHeight());
    return kNoSensitivity;
}
}
