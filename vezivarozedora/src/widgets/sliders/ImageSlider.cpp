/*
 * Shows a slider as one frame of an image strip, with an optional second strip while hovered and
 * an optional marker taken from a strip of its own. Setup loads the strips and settles their frame
 * counts. Changes of the drawn parameter are then turned into a frame number counted from 1 and
 * kept in mCurrentFrame, which both painting and hit testing read, so the mouse is accepted
 * according to the frame in use.
 */
#include "vezivarozedora/src/widgets/sliders/ImageSlider.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VelmoraImageManager.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace Velmora::VeziVarozedOra
{
namespace
{
// Cuts towards zero: 7.9 gives 7 and -0.5 gives 0.
int Truncate(float value)
{
    return static_cast<int>(value);
}
}

ImageSlider::ImageSlider(const std::string& name, const ISliderAttribute& settings,
                         DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, settings, generator, paramIds)
{
}

ImageSlider::~ImageSlider() = default;

// Reads the count from the digits after the last underscore of the name without its extension:
// "knob_64.png" gives 64. Without an underscore the whole stem has to be the number, as in
// "64.png".
int ImageSlider::FrameCountFromName(const std::string& file, const std::string& attribute, const std::string& title)
{
    const std::size_t separator = file.find_last_of("\\/");
    const std::size_t dot = file.find_last_of('.');
    // A dot before the last separator belongs to a folder, so "v1.2/knob_64" is not cut at "v1".
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string stem = hasExtension ? file.substr(0, dot) : file;
    const std::size_t underscore = stem.find_last_of('_');
    const std::string number = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (!number.empty() && (std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '-' || number[0] == '+'))
    {
        // std::from_chars accepts a minus sign but no plus sign, so a plus is skipped by hand.
        const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
        const char* end = number.data() + number.size();
        int count = 0;
        const auto result = std::from_chars(begin, end, count);
        // The number has to reach the end of the stem: "knob_64b" throws, and so does a count too
        // large for an int.
        if (result.ec == std::errc() && result.ptr == end)
            return count;
    }
    VELMORA_THROW((title.empty() ? std::string() : title + ": ") + "Attribute (" + attribute + ") required not defined");
}

const AttributeTable& ImageSlider::RegisterAttributes() const
{
    // Built on the first call and shared by all image sliders. The accessors added here capture a
    // member pointer or an index, not the instance, and cast the holder they are given, which
    // therefore has to be an ImageSlider.
    static const AttributeTable table = [this] {
        AttributeTable t(ISlider::RegisterAttributes(), kViewName);
        const auto intEntry = [&t](const char* name, int defaultValue, int ImageSlider::*member) {
            t.Add(name, {name, AttributeKind::Int, defaultValue,
                         [member](const AttributesHolder& h) { return AttributeValue(static_cast<const ImageSlider&>(h).*member); },
                         [member](AttributesHolder& h, const AttributeValue& v) { static_cast<ImageSlider&>(h).*member = v.AsInt(); },
                         {}, 0});
        };
        intEntry("image-nb", 1, &ImageSlider::mFrameCount);
        intEntry("marker-image-nb", 0, &ImageSlider::mMarkerFrameCount);
        const auto markerEntry = [&t](const char* name, std::size_t index) {
            t.Add(name, {name, AttributeKind::Int, 0,
                         [index](const AttributesHolder& h) {
                             return AttributeValue(static_cast<const ImageSlider&>(h).mMarkerRect[index]);
                         },
                         [index](AttributesHolder& h, const AttributeValue& v) {
                             static_cast<ImageSlider&>(h).mMarkerRect[index] = v.AsInt();
                         },
                         {}, 0});
        };
        markerEntry("marker-x", 0);
        markerEntry("marker-y", 1);
        markerEntry("marker-w", 2);
        markerEntry("marker-h", 3);
        return t;
    }();
    return table;
}

void ImageSlider::InitFromAttributes(const Node* element, XMLReadContext& context)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const SliderViewAttributes a(element, context);
    const std::string title = getName().toStdString();
    const std::string image =
        Utils::GetRequiredAttribute("image", element, a.GetStyle(), context.mTextConstants, title);
    const int declared = a.Int("image-nb", -1);
    // -1 means undeclared, so writing -1 in the document also takes the count from the file name.
    mFrameCount = declared == -1 ? FrameCountFromName(image, "image-nb", title) : declared;
    if (!ReloadStateImage("image", image))
        VELMORA_THROW("Can't find image strip " + image + " for slider " + title);
    // Comes after the count and the strip are set, because the size of a single frame is wanted
    // and both are needed to find it.
    SetSizeFromStateImage("image");

    const std::string hover = a.Text("hover-image");
    mHasHoverStrip = !hover.empty();
    if (mHasHoverStrip && !ReloadStateImage("hover-image", hover))
        VELMORA_THROW("Can't find (hover) image strip " + hover + " for slider " + title);

    const std::string marker = a.Text("marker-image");
    if (!marker.empty())
    {
        const int markerDeclared = a.Int("marker-image-nb", -1);
        mMarkerFrameCount = markerDeclared == -1 ? FrameCountFromName(marker, "marker-image-nb", title) : markerDeclared;
        if (!ReloadStateImage("marker-image", marker))
            VELMORA_THROW("Can't find marker image strip " + marker + " for slider " + title);
        mMarkerRect[0] = a.Int("marker-x", 0);
        mMarkerRect[1] = a.Int("marker-y", 0);
        int width = 0;
        int height = 0;
        // The first marker frame gives the default width and height; declared ones replace them
        // separately.
        GetIndexedStateImageSize("marker-image", 1, width, height);
        mMarkerRect[2] = a.Int("marker-w", width);
        mMarkerRect[3] = a.Int("marker-h", height);
    }

    const std::string table = a.Text("image-mapping-table");
    if (!table.empty())
    {
        std::vector<float> values;
        for (const std::string& piece : StringSplit::Split(table, ','))
            values.push_back(static_cast<float>(ArithmeticExpression::evaluate(piece, context.mNumericConstants)));
        // The ends are read before the vector is moved into the mapping, after which its contents
        // can't be relied on.
        const float first = values.front();
        const float last = values.back();
        auto mapping = std::make_unique<MappingTools::TablePotardMapping>(std::move(values));
        if (first < 0.0f || last > 1.0f)
            VELMORA_THROW(std::string("Can't read attribute ") + "image-mapping-table" +
                          " (must be bounded between 0 and 1) for slider " + title);
        // Assigned only once the bounds check has passed, so a throw leaves the member as it was.
        mMappingTable = std::move(mapping);
    }
}

void ImageSlider::SetSizeFromStateImage(const std::string& state)
{
    // A size set in both directions wins. Otherwise only the missing direction comes from the
    // frame: a slider 40 wide with 64 by 64 frames becomes 40 by 64.
    if (getWidth() > 0 && getHeight() > 0)
        return;
    if (mFrameCount < 2)
    {
        SmartComponent::SetSizeFromStateImage(state);
        return;
    }
    int width = 0;
    int height = 0;
    if (GetIndexedStateImageSize(state, 1, width, height))
        setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

// ---------------------------------------------------------------------------------------------
// Frames

int ImageSlider::ComputeFrameIndex(float normalized) const
{
    // Frames follow the view value, so a reversed slider runs through its strip backwards; the
    // mapping table, if there is one, is applied after the turn.
    const float x = mReverse ? 1.0f - normalized : normalized;
    const float y = mMappingTable != nullptr ? mMappingTable->Map(x) : x;
    // Also keeps the clamp below from getting an upper limit under its lower one.
    if (mFrameCount <= 0)
        return 1;
    // With 64 frames, 0.5 gives 32 and so frame 33. A value of 1.0 gives 64, which is held at 63
    // so that it shows the last frame, 64.
    const int f = Truncate(y * static_cast<float>(mFrameCount));
    return std::clamp(f, 0, mFrameCount - 1) + 1;
}

int ImageSlider::ComputeFrameIndex() const
{
    const int32_t id = GetDrawnParamId();
    auto* self = const_cast<ImageSlider*>(this);
    // Passes the parameter's plain normalized value, not GetViewValue, because the overload does
    // the reversing; a view value would be turned round twice.
    return ComputeFrameIndex(self->GetController(id)->GetNormalizedValue());
}

void ImageSlider::UpdateFrame()
{
    // Without frames the number can't reveal a change, so each call repaints.
    if (mFrameCount == 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    const int frame = ComputeFrameIndex();
    // Value changes that stay within one frame cost no repaint.
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::UpdateViewFromModel(int32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    // A slider may be bound to several parameters, but only the drawn one chooses the frame.
    if (paramId == GetDrawnParamId())
        UpdateFrame();
}

void ImageSlider::SetParamIdxToPaint(int position)
{
    ISlider::SetParamIdxToPaint(position);
    // Another parameter is drawn from here on, so the frame is worked out again from its value.
    UpdateFrame();
}

juce::Image ImageSlider::GetFrame(const std::string& state, int frame) const
{
    const std::string path = GetStateImagePath(state);
    // The invalid image returned here is what callers test for. A negative frame would turn into a
    // huge number in the unsigned cast below.
    if (path.empty() || frame < 0)
        return {};
    return VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(frame));
}

// ---------------------------------------------------------------------------------------------
// Painting

bool ImageSlider::IsEnabledWithParent() const
{
    const juce::Component* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void ImageSlider::DrawFrame(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour tint)
{
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    const auto fill = [&](juce::Colour colour) {
        g.setColour(colour);
        // The last argument makes JUCE fill the image's alpha shape with the current colour, so
        // each tint follows the outline of the frame instead of covering the rectangle.
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, true);
    };
    if (tint.getAlpha() != 0)
        fill(tint);
    // The fills stack in this order, with the disabled overlay on top. A disabled slider gets no
    // hover colour, and fully transparent colours are skipped.
    const bool enabled = IsEnabledWithParent();
    if (enabled && isMouseOver(false) && GetHoverColour().getAlpha() != 0)
        fill(GetHoverColour());
    if (GetForegroundColour().getAlpha() != 0)
        fill(GetForegroundColour());
    if (!enabled && GetDisabledOverlayColour().getAlpha() != 0)
        fill(GetDisabledOverlayColour());
}

void ImageSlider::PaintBackground(juce::Graphics& g)
{
    if (mFrameCount <= 0)
        return;
    // Images are drawn with the opacity of the current colour, so an opaque one is set first; a
    // translucent colour left in the context would fade the strip.
    g.setColour(juce::Colours::white);
    // Both strips are read with the same frame number, so the hover strip has to follow the order
    // of the main one.
    const juce::Image image = GetFrame(mHasHoverStrip && mHovered ? "hover-image" : "image", mCurrentFrame);
    if (!image.isValid())
        return;
    DrawFrame(g, image, getLocalBounds().toFloat(), GetOverlayColourOf(GetDrawnParamId()));
}

juce::Rectangle<int> ImageSlider::GetMarkerBounds() const
{
    // The marker rectangle is given for the reference height. With a reference of 64 and a height
    // of 128, an x of 10 becomes 20; the height ratio scales both axes. Without a reference height
    // it is used unscaled.
    const float s = mReferenceHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mReferenceHeight) : 1.0f;
    return {Truncate(static_cast<float>(mMarkerRect[0]) * s), Truncate(static_cast<float>(mMarkerRect[1]) * s),
            Truncate(static_cast<float>(mMarkerRect[2]) * s), Truncate(static_cast<float>(mMarkerRect[3]) * s)};
}

void ImageSlider::DrawValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlay)
{
    if (mMarkerFrameCount < 1)
        return;
    // Only the opacity of this colour affects the marker image; its hue comes from the fills in
    // DrawFrame.
    g.setColour(colour);
    // The value is used as given, without the reversing and the mapping table of the main strip:
    // 0.25 of 32 frames gives 8, so frame 9.
    const int frame = std::clamp(Truncate(value * static_cast<float>(mMarkerFrameCount)), 0, mMarkerFrameCount - 1) + 1;
    const juce::Image image = GetFrame("marker-image", frame);
    if (image.isValid())
        DrawFrame(g, image, GetMarkerBounds().toFloat(), overlay);
}

void ImageSlider::RepaintValues()
{
    // The marker's area is enough, since UpdateFrame repaints the whole slider when the strip's
    // frame changes.
    repaint(GetMarkerBounds());
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool ImageSlider::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;
    if (IsAlphaHitTestOff())
        return true;
    // The main strip is tested even while the hover strip is shown, so the clickable shape doesn't
    // change under the pointer.
    const juce::Image image = GetFrame("image", mCurrentFrame);
    // Without a usable image the whole rectangle takes the mouse. The size checks also keep the
    // divisions below from dividing by zero.
    if (!image.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return true;
    // Turns the component point into a frame pixel: for a 64 pixel frame stretched to 128, x = 100
    // reads pixel 50.
    const auto px = static_cast<int>(static_cast<double>(image.getWidth()) / getWidth() * x);
    const auto py = static_cast<int>(static_cast<double>(image.getHeight()) / getHeight() * y);
    if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
        return false;
    // Where the frame is more transparent than the threshold, the point doesn't count as part of
    // the slider.
    return image.getPixelAt(px, py).getAlpha() >= kHitAlpha;
}

void ImageSlider::mouseEnter(const juce::MouseEvent& e)
{
    // Set before the base class runs, so a paint that follows already picks the hover strip.
    mHovered = true;
    ISlider::mouseEnter(e);
    if (mHasHoverStrip)
        repaint();
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    mHovered = false;
    ISlider::mouseExit(e);
    // The fade of the base class is separate; this repaint swaps the strip back.
    if (mHasHoverStrip)
        repaint();
}
}
