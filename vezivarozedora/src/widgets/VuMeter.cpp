/*
 * Shows one parameter as a level meter, with an optional falling level and a held peak. Create
 * reads the settings and loads the pictures; afterwards both the timer and parameter updates run
 * timerCallback, which moves the level and the peak and asks for a repaint when something visible
 * changes. PaintBackground then draws from that state without changing it. Level and peak share
 * one step per tick, so the order of the stages in timerCallback matters. Strip frames are
 * numbered from 1, while the peak index counts from 0 and uses -1 for no peak picture.
 */
#include "vezivarozedora/src/widgets/VuMeter.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/VColour.h"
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
// Applies to levels and peaks; the frame choice in strip mode compares frame numbers instead.
constexpr float kRepaintThreshold = 0.00001f;

// Pixel arithmetic on document values (a huge "edge-size" or "peak-cursor-size") stays in range.
int Pixels(double value)
{
    return Utils::TruncateToCoordinate(value);
}

// Frame k of a numbered picture: the path without its extension, k, the extension.
std::string FramePath(const std::string& path, int frame)
{
    // A dot before the last slash belongs to a folder: "a.b/meter" with frame 3 becomes
    // "a.b/meter3", while "x/meter.png" becomes "x/meter3.png".
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + std::to_string(frame);
    return path.substr(0, dot) + std::to_string(frame) + path.substr(dot);
}
}

VuMeter::VuMeter(const std::string& name, IParameterControllerGenerator* generator, int32_t paramId,
                 const Settings& s)
    : SmartComponent(name),
      IViewControlled(generator, paramId, this),
      mVertical(!s.mHorizontal),
      mInvert(s.mInvert),
      mGoBackToZero(s.mGoBackToZero),
      mFallTicks(s.mTimeToZero / 40),
      mShowPeak(s.mShowPeak),
      mPeakCursorSize(s.mPeakCursorSize),
      mHoldTicks(s.mTimeShowPeak / 40),
      mImageCount(s.mImageCount),
      mUseParamMapping(s.mUseParamMapping),
      mEdgeSize(s.mEdgeSize),
      mPeakOverlap(s.mPeakOverlap)
{
    // Times became whole ticks above: 400 ms is 10 ticks, and anything under 40 ms is 0. A meter
    // with neither fall nor peak needs no timer, as its level changes on parameter updates alone.
    if (mGoBackToZero || mShowPeak)
        Start(kTickMs);
}

VuMeter::~VuMeter()
{
    Stop();
}

std::unique_ptr<SmartComponent> VuMeter::Create(const WidgetRequest& request)
{
    Node* element = request.mElement;
    XMLReadContext& context = request.mContext;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto flag = [&](const char* name, bool byDefault) {
        return Utils::GetAttribute<bool>(name, element, style, byDefault, numbers, true);
    };
    const auto integer = [&](const char* name, int byDefault) {
        return Utils::GetAttribute<int>(name, element, style, byDefault, numbers, INT_MAX);
    };
    const auto path = [&](const char* name) {
        const auto* a = Utils::FindAttribute(name, element, style);
        return a != nullptr ? Utils::SubstituteConstants(xml_tools::AttributeValue(a), context.mTextConstants)
                            : std::string();
    };

    Settings s;
    s.mHorizontal = flag("horizontal", false);
    s.mInvert = flag("invert", false);
    s.mGoBackToZero = flag("go-back-to-zero", true);
    s.mTimeToZero = integer("time-to-zero", 400);
    s.mShowPeak = flag("show-peak", false);
    // Without the attribute the peak is off and the defaults in Settings stand.
    if (Utils::FindAttribute("show-peak", element, style) != nullptr)
    {
        s.mPeakCursorSize = integer("peak-cursor-size", 3);
        s.mTimeShowPeak = integer("time-show-peak", 400);
    }
    s.mEdgeSize = integer("edge-size", 4);
    s.mUseParamMapping = flag("use-param-mapping", false);
    const std::string fgPath = path("fg-image");
    // Neither default makes a strip, which takes a count above 1.
    s.mImageCount = integer("image-nb", fgPath.empty() ? 0 : 1);
    s.mPeakOverlap = integer("peak-image-overlap", 0);
    const std::string peakPath = path("peak-image");

    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(element, request.mComponentName, context);
    auto meter = std::make_unique<VuMeter>(request.mComponentName, &request.mBuilder, parameters.mId, s);
    ParametersAttributes::BindViewControlled(element, request.mComponentName, context, parameters, *meter, false);
    Utils::RegisterParamTooltip(meter.get(), meter.get(), context.mParamTooltipManager, parameters);
    // Whether the attribute exists is passed separately, because an absent one and an empty one
    // both read as an empty path but mean different things. The call comes after construction
    // since it uses the stored image count, direction and overlap.
    meter->LoadImages(fgPath, peakPath, Utils::FindAttribute("peak-image", element, style) != nullptr);
    if (const auto* a = Utils::FindAttribute("edge-color", element, style))
        meter->mEdgeColour = VColour::GetColourFromAttribute(a, context);
    return meter;
}

void VuMeter::LoadImages(const std::string& fgPath, const std::string& peakGiven, bool hasPeakPath)
{
    // An empty peak attribute given on purpose means no peak picture.
    mPeakImages = LoadMeterImages(*this, fgPath, peakGiven, !hasPeakPath, mImageCount, mVertical, mPeakOverlap);
}

std::vector<VuMeter::PeakImage> VuMeter::LoadMeterImages(SmartComponent& widget, const std::string& fgPath,
                                                         const std::string& peakGiven, bool defaultPeak,
                                                         int imageCount, bool vertical, int overlap)
{
    const std::string& name = widget.getName().toStdString();
    const bool strip = imageCount > 1;
    if (!fgPath.empty())
    {
        if (strip)
        {
            if (!widget.ReloadStateImage("fg-image", fgPath))
                VELMORA_THROW("Can't find image strip " + fgPath + " for vumeter " + name);
        }
        else if (!widget.LoadStateImage("fg-image", fgPath, true))
            VELMORA_THROW("Can't find image " + fgPath + " for vumeter " + name);
    }
    // A given path wins. Otherwise the default is derived from the foreground: the file of the
    // last frame for a strip, the same picture for a single image, and nothing when there is no
    // foreground or the default is declined.
    const std::string peakPath = !peakGiven.empty() ? peakGiven
                                 : fgPath.empty() || !defaultPeak ? std::string()
                                 : strip            ? FramePath(fgPath, imageCount)
                                                    : fgPath;
    if (peakPath.empty())
        return {};
    // A single picture needs no entries; the empty list makes PaintBackground cut the peak out of
    // that picture with a cursor rectangle.
    if (widget.LoadStateImage("peak-image", peakPath, false))
        return {};
    if (strip && widget.ReloadStateImage("peak-image", peakPath))
    {
        std::vector<float> sizes;
        // One entry fewer than there are frames: 10 frames give entries 0 to 8, for frames 1 to 9.
        // Sizes are taken along the direction of the meter.
        for (int j = 0; j <= imageCount - 2; ++j)
        {
            int w = 0;
            int h = 0;
            widget.GetIndexedStateImageSize("peak-image", j + 1, w, h);
            sizes.push_back(static_cast<float>(vertical ? h : w));
        }
        return LayoutPeakStrip(sizes, overlap);
    }
    VELMORA_THROW("Can't find image " + peakPath + " for vumeter " + name);
}

std::vector<VuMeter::PeakImage> VuMeter::LayoutPeakStrip(const std::vector<float>& frameSizes, int overlap)
{
    // Sizes 10, 10, 20 with an overlap of 2 are placed from the last: offsets 0, 18 and 26, total
    // 36. After the division the last entry starts at 0, the middle one at 0.5 and the first at
    // about 0.72. Entry 0 ends the run, so no overlap is taken off after it.
    std::vector<PeakImage> entries(frameSizes.size());
    float total = 0.0f;
    // The last frame's entry stands first, at the top (or left) of the meter.
    for (int j = static_cast<int>(frameSizes.size()) - 1; j >= 0; --j)
    {
        PeakImage& entry = entries[static_cast<std::size_t>(j)];
        entry.mOffset = total;
        entry.mSize = frameSizes[static_cast<std::size_t>(j)];
        total += entry.mSize - (j > 0 ? static_cast<float>(overlap) : 0.0f);
    }
    // An empty list or zero sizes would otherwise divide by zero.
    if (total > 0.0f)
        for (PeakImage& entry : entries)
        {
            entry.mOffset /= total;
            entry.mSize /= total;
        }
    return entries;
}

float VuMeter::VuLaw(float x)
{
    // In double: a float logarithm puts -20 dB a hair below 0.5, one strip frame too low.
    const double l = x > 0.0f ? std::log10(static_cast<double>(x)) : 0.0;
    // Straight lines over the logarithm, which meet at their limits: at 0.01 both neighbours give
    // 0.15. An amplitude of 0.5 gives 0.5 * -0.301 + 1 = 0.85. Zero, negative, NaN and very small
    // input stays at 0, while an amplitude above 1 gives a position above 1, which the peak and
    // the painting clamp.
    double y = 0.0;
    if (x > 0.1f)
        y = 0.5 * l + 1.0;
    else if (x > 0.031622775f)
        y = 0.4 * l + 0.9;
    else if (x > 0.01f)
        y = 0.3 * l + 0.75;
    else if (x > 0.0031622776f)
        y = 0.15 * l + 0.45;
    else if (x > 0.001f)
        y = 0.05 * l + 0.2;
    else if (x > 0.00031622776f)
        y = 0.1 * l + 0.35;
    return static_cast<float>(y);
}

int VuMeter::FrameForLevel(int imageCount, float level)
{
    // Level 0.5 of 10 frames is index 5, hence frame 6.
    return StripIndex(imageCount, level) + 1;
}

int VuMeter::StripIndex(int imageCount, float level)
{
    // Clamped before the conversion: a level from a parameter's mapping may be anything.
    const double scaled = static_cast<double>(imageCount) * static_cast<double>(level);
    // Written as a negation so that NaN also ends here. At the other end, level 1.0 of 10 frames
    // scales to 10 and is held at 9.
    if (!(scaled > 0.0) || imageCount < 1)
        return 0;
    return static_cast<int>(std::min(scaled, static_cast<double>(imageCount - 1)));
}

float VuMeter::ReadLevel()
{
    // Tested first, because without a parameter there is no controller to ask.
    if (GetNbParams() == 0)
        return 0.0f;
    IParameterController* controller = GetController(-1);
    const float value = controller->GetNormalizedValue();
    if (!mUseParamMapping)
        return VuLaw(value);
    const MappingTools::MappingDescriptor& mapping = controller->GetValueMapping();
    // The mapped level is the plain value over the width of the range: 3 in a range of 0 to 4
    // gives 0.75. A range of no width gives 0 instead of a division by zero.
    const float width = mapping.GetMaxValue() - mapping.GetMinValue();
    return width != 0.0f ? mapping.ToPlain(value) / width : 0.0f;
}

void VuMeter::Repaint()
{
    ++mRepaintCount;
    repaint();
}

void VuMeter::UpdateAfterChildrenLoading()
{
    // Kept as a fraction so that the cursor grows with the widget: 3 pixels of 120 give 0.025.
    // With no length yet the initial ratio stays.
    const int length = mVertical ? getHeight() : getWidth();
    if (length > 0)
        mPeakCursorRatio = static_cast<float>(mPeakCursorSize) / static_cast<float>(length);
}

void VuMeter::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const std::string path = GetStateImagePath("peak-image");
    // Entry j holds frame j + 1, the same pairing LoadMeterImages used for the sizes.
    if (!path.empty() && !mPeakImages.empty())
        for (std::size_t j = 0; j < mPeakImages.size(); ++j)
            mPeakImages[j].mImage =
                VelmoraImageManager::GetInstance()->GetImageFromStrip(path, static_cast<uint32_t>(j + 1));
    mScaledEdgeSize = std::max(1, Pixels(static_cast<double>(GetRenderScale()) * mEdgeSize));
}

void VuMeter::UpdateViewFromModel(int32_t)
{
    if (mShowPeak)
        mTarget = ReadLevel();
    // An update runs a full tick at once, so it also advances both countdowns, in addition to the
    // timer.
    timerCallback();
}

void VuMeter::timerCallback()
{
    // Kept so that the move towards the target can be told apart from the later fall. With a peak
    // shown, a rise is taken at once and a drop covers a fifth of the gap per tick: from 1.0
    // towards 0 the level goes to 0.8.
    const float startLevel = mLevel;
    // 1. Towards the target.
    if (mShowPeak)
        mLevel = mLevel > mTarget ? mLevel + (mTarget - mLevel) * 0.2f : mTarget;
    // 2. The frame, or the level.
    if (mImageCount > 1)
    {
        // Chosen before the parameter is read again below, so the frame shows the level left by
        // the previous tick plus any move towards the target.
        const int index = FrameForLevel(mImageCount, mLevel);
        if (index != mImageIndex)
        {
            mImageIndex = index;
            Repaint();
        }
    }
    else if (std::fabs(mLevel - startLevel) > kRepaintThreshold)
        Repaint();
    // 3. A new peak, and the step of its fall.
    if (mShowPeak)
    {
        if (mLevel > mPeak)
        {
            mPeak = std::clamp(mLevel, 0.0f, 1.0f);
            // One less than the strip index, to address the peak entries: a peak of 0.75 in 10
            // frames is index 7, entry 6. A peak in the lowest frame gives -1, nothing to draw.
            mPeakImageIndex = StripIndex(mImageCount, mPeak) - 1;
            // The peak is held while the countdown is above mFallTicks and falls during the rest:
            // 10 + 10 ticks with the default times.
            mPeakCountdown = mHoldTicks + mFallTicks;
        }
        // A countdown of 0 would divide by zero: the rest of the fall is then one step.
        if (mFallTicks > 0 && mPeakCountdown >= 0)
            mStep = (mPeak - mLevel) / static_cast<float>(std::max(1, std::min(mFallTicks, mPeakCountdown)));
        else if (mFallTicks <= 0)
            mStep = mPeak - mLevel;
    }
    // 4.
    --mLevelCountdown;
    // A negative countdown means at rest.
    --mPeakCountdown;
    // 5. The level.
    const float v = ReadLevel();
    const float before = mLevel;
    if (mGoBackToZero)
    {
        int n = mLevelCountdown;
        if (v > mLevel)
        {
            // A louder reading is taken at once and restarts the fall: 0.8 over 10 ticks makes a
            // step of 0.08. The step is taken off in the same tick, so a steady parameter settles
            // at 0.72 and stops causing repaints.
            mLevel = v;
            mLevelCountdown = mFallTicks;
            mStep = v / static_cast<float>(std::max(mFallTicks, 1));
            // The copy taken above may be negative from a level at rest, which would skip the
            // fall.
            n = mFallTicks;
        }
        // A level at rest stays; the peak still moves below.
        if (n >= 0)
        {
            mLevel -= mStep;
            // The negated test also catches NaN. At zero the countdown is set to rest, so nothing
            // more is subtracted until a louder reading.
            if (!(mLevel >= 0.0f))
            {
                mLevel = 0.0f;
                mLevelCountdown = -1;
            }
        }
    }
    else
        mLevel = v;
    if (std::fabs(mLevel - before) > kRepaintThreshold)
        Repaint();
    // 6. The peak: held, falling, or at rest.
    if (!mShowPeak || mPeakCountdown < 0 || mPeakCountdown > mFallTicks)
        return;
    const float peakBefore = mPeak;
    // Uses the shared step: the one worked out in stage 3 from the gap between peak and level, or
    // the level's own if it has just jumped.
    mPeak -= mStep;
    if (!(mPeak > 0.0f))
    {
        mPeak = 0.0f;
        mPeakCountdown = -1;
    }
    else if (mPeakCountdown == 0)
    {
        // Left at 0, the countdown would turn negative on the next tick and the peak would freeze
        // above zero. At 1 it comes through here again.
        mPeakCountdown = 1;
        mStep = (mPeak - mLevel) / static_cast<float>(std::max(mFallTicks, 1));
    }
    if (mImageCount > 1)
    {
        const int index = StripIndex(mImageCount, mPeak) - 1;
        if (index != mPeakImageIndex)
        {
            mPeakImageIndex = index;
            Repaint();
        }
    }
    else if (std::fabs(mPeak - peakBefore) > kRepaintThreshold)
        Repaint();
}

void VuMeter::PaintBackground(juce::Graphics& g)
{
    const int W = getWidth();
    const int H = getHeight();
    const float v = std::clamp(mLevel, 0.0f, 1.0f);
    const bool strip = mImageCount > 1;
    juce::Rectangle<int> region(0, 0, W, H);
    // A strip frame covers the whole widget; otherwise the region is the lit part, growing from
    // the bottom or the left, or from the opposite side when inverted. With a height of 200 and
    // level 0.25 it is the lowest 50 pixels, from y 150.
    if (!strip)
    {
        if (mVertical)
        {
            const int h = Pixels(static_cast<float>(H) * v);
            region = mInvert ? juce::Rectangle<int>(0, 0, W, h) : juce::Rectangle<int>(0, H - h, W, h);
        }
        else
        {
            const int w = Pixels(static_cast<float>(W) * v);
            region = mInvert ? juce::Rectangle<int>(W - w, 0, w, H) : juce::Rectangle<int>(0, 0, w, H);
        }
    }
    const std::string fgPath = GetStateImagePath("fg-image");
    juce::Image image;
    if (strip && !fgPath.empty())
        image = VelmoraImageManager::GetInstance()->GetImageFromStrip(fgPath, static_cast<uint32_t>(mImageIndex));
    else if (!fgPath.empty())
        image = GetStateImage("fg-image");
    // The part of a picture that stands for an area of the widget.
    const auto source = [&](const juce::Image& picture, juce::Rectangle<int> area) {
        // Picking the matching part uncovers the picture instead of squeezing it: y 150 and height
        // 50 of a 200 pixel widget are y 300 and height 100 of a 400 pixel picture. The product is
        // taken in 64 bits, and a source is at least one pixel in each direction.
        const int iw = picture.getWidth();
        const int ih = picture.getHeight();
        const auto scale = [](int v, int picture, int widget) {
            return widget > 0 ? static_cast<int>(static_cast<int64_t>(v) * picture / widget) : 0;
        };
        return juce::Rectangle<int>(scale(area.getX(), iw, W), scale(area.getY(), ih, H),
                                    std::max(1, scale(area.getWidth(), iw, W)), std::max(1, scale(area.getHeight(), ih, H)));
    };
    if (image.isValid())
    {
        SmartComponent::PaintBackground(g);
        if (!region.isEmpty())
        {
            const juce::Rectangle<int> src = source(image, region);
            g.drawImage(image, region.getX(), region.getY(), region.getWidth(), region.getHeight(), src.getX(),
                        src.getY(), src.getWidth(), src.getHeight());
        }
    }
    else
    {
        // Without a picture the background colour is the colour of the bar, and the base class
        // painting is not called.
        g.setColour(GetBackgroundColour());
        g.fillRect(region);
        if (mEdgeColour.getAlpha() != 0 && !region.isEmpty())
        {
            const int e = std::max(1, mScaledEdgeSize);
            g.setColour(mEdgeColour);
            // The edge marks the moving end of the bar: the top when vertical, the right when
            // horizontal, and the opposite end when inverted.
            if (mVertical)
                g.fillRect(region.getX(), mInvert ? region.getBottom() - e : region.getY(), region.getWidth(), e);
            else
                g.fillRect(mInvert ? region.getX() : region.getRight() - e, region.getY(), e, region.getHeight());
        }
    }

    // A peak at or below the level is hidden in the lit part.
    if (!mShowPeak || !(std::clamp(mPeak, 0.0f, 1.0f) > mLevel))
        return;
    const juce::Image peakImage = GetStateImage("peak-image");
    if (mPeakImages.empty())
    {
        // The peak's own frame is its index plus 2, since the index is one below the strip index
        // and frames count from 1. Once the shown frame reaches it there is nothing left to mark.
        if (strip && mImageIndex >= mPeakImageIndex + 2)
            return;
        const float peak = std::clamp(mPeak, 0.0f, 1.0f);
        // The peak picture is divided into one segment fewer than there are frames, so 10 frames
        // give ninths. A strip has at least 2 frames, which keeps the divisor above zero.
        const float w = strip ? 1.0f / static_cast<float>(mImageCount - 1) : 0.0f;
        juce::Rectangle<int> cursor;
        if (mVertical)
        {
            // On a bar, the cursor starts at the peak and extends down: peak 0.75, height 200 and
            // ratio 0.025 give y 50 and height 5. On a strip it is a segment: entry 6 of 10 frames
            // starts at the 2/9 line, y 45, with height 23.
            if (!strip)
                cursor = {0, Pixels((1.0f - peak) * static_cast<float>(H)), W,
                          Pixels(static_cast<float>(H) * mPeakCursorRatio)};
            else if (mPeakImageIndex >= 0)
                cursor = {0,
                          Pixels(std::ceil(
                              (1.0f - static_cast<float>(mPeakImageIndex + 1) * w) * static_cast<float>(H))),
                          W, Pixels(std::ceil(w * static_cast<float>(H)))};
        }
        else
        {
            if (!strip)
                cursor = {Pixels(static_cast<float>(W) * peak - static_cast<float>(W) * mPeakCursorRatio), 0,
                          Pixels(static_cast<float>(W) * mPeakCursorRatio), H};
            else if (mPeakImageIndex >= 0)
                cursor = {Pixels(std::ceil(static_cast<float>(mPeakImageIndex + 1) * w * static_cast<float>(W))),
                          0, Pixels(std::ceil(w * static_cast<float>(W))), H};
        }
        // Also covers a strip peak index of -1, which leaves the rectangle at its empty default.
        if (cursor.isEmpty())
            return;
        if (peakImage.isValid())
        {
            // The same part of the peak picture as of the widget, so a full-size peak picture
            // lines up with the foreground.
            const juce::Rectangle<int> src = source(peakImage, cursor);
            g.drawImage(peakImage, cursor.getX(), cursor.getY(), cursor.getWidth(), cursor.getHeight(), src.getX(),
                        src.getY(), src.getWidth(), src.getHeight());
        }
        else
        {
            g.setColour(GetBackgroundColour());
            g.fillRect(cursor);
        }
        return;
    }
    // SetPeakImages can install a list of another length, so the index is checked against the list
    // itself.
    if (mPeakImageIndex < 0 || mPeakImageIndex >= static_cast<int>(mPeakImages.size()) ||
        mImageIndex >= mPeakImageIndex + 2)
        return;
    const PeakImage& entry = mPeakImages[static_cast<std::size_t>(mPeakImageIndex)];
    // Frames are fetched in LayoutChildren; before that an entry has its size and offset but no
    // picture.
    if (!entry.mImage.isValid())
        return;
    // Entries are fractions of the length: offset 0.5 and size 0.25 on 200 pixels start at 100 and
    // take 50. The extent is rounded up so that a fraction of a pixel is not lost.
    const float length = static_cast<float>(mVertical ? H : W);
    const int at = Pixels(entry.mOffset * length);
    const int extent = Pixels(std::ceil(entry.mSize * length));
    if (mVertical)
        g.drawImage(entry.mImage, juce::Rectangle<float>(0.0f, static_cast<float>(at), static_cast<float>(W),
                                                         static_cast<float>(extent)));
    else
        g.drawImage(entry.mImage, juce::Rectangle<float>(static_cast<float>(at), 0.0f, static_cast<float>(extent),
                                                         static_cast<float>(H)));
}
}
