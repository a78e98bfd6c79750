/*
 * Draws a soft knob from pictures: a tinted background, an extra picture while the ring is
 * hovered, and a centre picture with a hover variant. InitFromAttributes loads the pictures into
 * named image states, and the drawing methods fetch them by the same names.
 * UpdateAfterChildrenLoading then fixes the centre picture's size and the height its coordinates
 * refer to, so that later resizing scales it with the knob.
 */
#include "vezivarozedora/src/widgets/sliders/SoftImageKnob.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

namespace Velmora::VeziVarozedOra
{
namespace
{
using DeclarativeUI::e_void_string;

// The picture stretched over the area, then filled with the colour through its alpha.
void DrawTinted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour tint)
{
    // JUCE draws an image with the opacity of the current colour, so opaque white is set first to
    // show the picture at full strength. The second pass uses the picture only as a mask for the
    // tint.
    g.setColour(juce::Colours::white);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    if (tint.getAlpha() == 0)
        return;
    g.setColour(tint);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
}
}

const AttributeTable& SoftImageKnob::RegisterAttributes() const
{
    static const AttributeTable table = [this] {
        AttributeTable t(SoftKnob::RegisterAttributes(), kViewName);
        t.AddStateImage("center-image");
        t.AddStateImage("center-hover-image");
        t.AddStateImage("span-hover-image");
        t.AddColourMember<SoftImageKnob>("bg-image-color", &SoftImageKnob::mBgImageColor, juce::Colour(kNoColour));
        t.AddColourMember<SoftImageKnob>("span-hover-image-color", &SoftImageKnob::mSpanHoverImageColor,
                                         juce::Colour(kNoColour));
        // The accessors outlive this lambda inside the table, so they capture the index by value;
        // only the table itself is held by reference, for the call.
        const auto bound = [&t](const char* name, std::size_t index, int defaultValue) {
            t.Add(name, {name, AttributeKind::Int, defaultValue,
                         [index](const AttributesHolder& h) {
                             return AttributeValue(static_cast<const SoftImageKnob&>(h).mCenterImageBounds[index]);
                         },
                         [index](AttributesHolder& h, const AttributeValue& v) {
                             static_cast<SoftImageKnob&>(h).mCenterImageBounds[index] = v.AsInt();
                         },
                         {}, 0});
        };
        bound("center-image-x", 0, 0);
        bound("center-image-y", 1, 0);
        bound("center-image-w", 2, -1);
        bound("center-image-h", 3, -1);
        return t;
    }();
    return table;
}

void SoftImageKnob::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    SoftKnob::InitFromAttributes(element, context);
    RegisterSlot<e_void_string>("SetBgImageColor", [this](const std::string& text) {
        mBgImageColor = ColourFromHexString(text);
        repaint();
    });
    RegisterSlot<e_void_string>("SetSpanHoverImageColor", [this](const std::string& text) {
        mSpanHoverImageColor = ColourFromHexString(text);
        repaint();
    });
    const SliderViewAttributes a(element, context);
    const std::string name = getName().toStdString();
    mBgImageColor = a.Colour("bg-image-color", mBgImageColor);
    // A named picture that can't be loaded stops the initialisation with an exception naming the
    // state, the file and the component. Empty names don't reach this helper.
    const auto load = [&](const char* state, const std::string& file) {
        if (!LoadStateImage(state, file, false))
            VELMORA_THROW(std::string("Can't find ") + state + " " + file + " for component " + name);
    };
    const std::string centre = a.Text("center-image");
    const std::string centreHover = a.Text("center-hover-image");
    if (!centre.empty())
        load("center-image", centre);
    // Without a hover picture of its own, the centre picture is loaded into the hover state as
    // well, so the centre doesn't vanish when DrawCenter switches states.
    if (!centreHover.empty())
        load("center-hover-image", centreHover);
    else if (!centre.empty())
        load("center-hover-image", centre);
    const std::string spanHover = a.Text("span-hover-image");
    if (!spanHover.empty())
        load("span-hover-image", spanHover);
    mCenterImageBounds = {a.Int("center-image-x", 0), a.Int("center-image-y", 0), a.Int("center-image-w", -1),
                          a.Int("center-image-h", -1)};
    mSpanHoverImageColor = a.Colour("span-hover-image-color", mSpanHoverImageColor);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    // The centre coordinates are given for the knob at this height, so it must be taken here,
    // before any later resize.
    mReferenceHeight = getHeight();
    const juce::Image image = GetStateImage("center-image");
    if (!image.isValid())
        return;
    // -1 asks for the picture's own size. It can only be settled now, with the picture loaded, and
    // each dimension is settled separately.
    if (mCenterImageBounds[2] == -1)
        mCenterImageBounds[2] = image.getWidth();
    if (mCenterImageBounds[3] == -1)
        mCenterImageBounds[3] = image.getHeight();
}

juce::Rectangle<int> SoftImageKnob::GetScaledCenterImageBounds() const
{
    // The height alone drives the scale on both axes, and a reference of 0 means no scaling. From
    // 100 to 150 the factor is 1.5: x 11 and width 21 become 16.5 and 31.5, which rounds outwards
    // to 16 and 32.
    const float s = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    const juce::Rectangle<float> area(static_cast<float>(mCenterImageBounds[0]) * s,
                                      static_cast<float>(mCenterImageBounds[1]) * s,
                                      static_cast<float>(mCenterImageBounds[2]) * s,
                                      static_cast<float>(mCenterImageBounds[3]) * s);
    return area.getSmallestIntegerContainer();
}

void SoftImageKnob::DrawBackgroundImage(juce::Graphics& g)
{
    const juce::Rectangle<float> area = getLocalBounds().toFloat();
    const juce::Image background = GetStateImage("bg-image");
    if (background.isValid())
        DrawTinted(g, background, area, mBgImageColor);
    if (mHoverZone != kZoneRing)
        return;
    const juce::Image spanHover = GetStateImage("span-hover-image");
    if (!spanHover.isValid())
        return;
    // An unset colour shows the hover picture itself, a set but fully transparent one shows
    // nothing, and any other paints only the picture's shape in that colour.
    if (mSpanHoverImageColor.getARGB() == kNoColour)
        DrawTinted(g, spanHover, area, juce::Colour(kNoColour));
    else if (mSpanHoverImageColor.getAlpha() != 0)
    {
        g.setColour(mSpanHoverImageColor);
        g.drawImage(spanHover, area, juce::RectanglePlacement::stretchToFit, true);
    }
}

void SoftImageKnob::DrawCenter(juce::Graphics& g, bool hovered, bool)
{
    const juce::Colour overlay = GetOverlayColourOf(GetDrawnParamId());
    const juce::Image image = GetStateImage(hovered ? "center-hover-image" : "center-image");
    if (image.isValid())
    {
        const juce::Rectangle<float> area = GetScaledCenterImageBounds().toFloat();
        g.setColour(juce::Colours::white);
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
        if (overlay.getAlpha() != 0)
        {
            g.setColour(overlay);
            g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    // Drawn last so that it lies on top of the picture, and drawn even when there is no picture.
    DrawCenterValueLine(g, overlay);
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& e)
{
    // Calls ISlider's handler directly, bypassing any that SoftKnob has, as mouseExit does too.
    // The zone and cursor are therefore reset by hand there.
    ISlider::mouseEnter(e);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    if (mHasCenter)
    {
        mHoverZone = kZoneNone;
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    // The repaint is needed even without a centre, because the pointer leaving can change how the
    // knob is drawn.
    repaint();
}
}
