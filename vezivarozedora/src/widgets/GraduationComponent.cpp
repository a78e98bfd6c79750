/*
 * Draws a scale of tick lines with value labels along one axis of a component. Create reads the
 * settings and the value mapping, from a parameter or from the element's own attributes, and
 * rejects a step that is too fine for the range. ComputeTicks turns them into pairs of pixel
 * position and label value, at loading and at each layout, and PaintBackground draws the stored
 * pairs. The size at loading is the reference: padding, line length and font scale with the
 * current size against it, while the minimum distance between ticks stays in pixels.
 */
#include "vezivarozedora/src/widgets/GraduationComponent.h"

#include "basictools/CException.h"
#include "basictools/FormatFloat.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Utf8ToJuce.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace Utils = UIBuilderUtils;

namespace
{
using Node = rapidxml::xml_node<char>;

// More intermediate values than any scale can show: a step this fine is a document error,
// not a scale, and would keep the editor busy for minutes.
constexpr double kMaxSteps = 100000.0;

// The match is exact, and the index becomes mStyle, so the order of the names is part of its
// meaning.
int StyleOfText(const std::string& text, const std::string& name)
{
    static const char* const kStyles[] = {"bottom-to-top", "top-to-bottom", "left-to-right", "right-to-left"};
    for (int i = 0; i < 4; ++i)
        if (text == kStyles[i])
            return i;
    VELMORA_THROW("Graduation component " + name + ": unknown style '" + text + "'.");
}
}

GraduationComponent::GraduationComponent(const std::string& name, Settings settings)
    : SmartComponent(name), mSettings(std::move(settings))
{
    // Clicks pass through to whatever lies beneath the scale.
    setInterceptsMouseClicks(false, false);
}

GraduationComponent::~GraduationComponent() = default;

std::unique_ptr<SmartComponent> GraduationComponent::Create(const WidgetRequest& request)
{
    Node* element = request.mElement;
    XMLReadContext& context = request.mContext;
    const std::string& name = request.mComponentName;
    const Node* style = Utils::FindPredefinedStyle(Utils::FindAttribute("predefined-style", element, nullptr),
                                                   context.mPredefinedStyles, context.mTextConstants);
    const auto& numbers = context.mNumericConstants;
    const auto number = [&](const char* attribute, float fallback) {
        return Utils::GetAttribute<float>(attribute, element, style, fallback, numbers, FLT_MAX);
    };
    const auto integer = [&](const char* attribute, int fallback) {
        return Utils::GetAttribute<int>(attribute, element, style, fallback, numbers, INT_MAX);
    };

    Settings s;
    s.mPadding = integer("padding", 0);
    // The mapping comes from the parameter or from these attributes, never both. With neither, or
    // when no controller is created, the one that Settings starts with stays.
    const bool hasMappingAttributes = Utils::FindAttribute("mapping-type", element, style) != nullptr ||
                                      Utils::FindAttribute("mapping-min", element, style) != nullptr ||
                                      Utils::FindAttribute("mapping-max", element, style) != nullptr;
    if (Utils::FindAttribute("param", element, style) != nullptr)
    {
        if (hasMappingAttributes)
            VELMORA_THROW("Graduation component " + name +
                          ": can't define mapping-type, mapping-min or mapping-max if param is defined.");
        const ParametersAttributes parameter = ParametersAttributes::GetParamId(element, name, "param", context);
        // Only the mapping is wanted: the controller goes at once.
        std::unique_ptr<IParameterController> controller(
            request.mBuilder.CreateParameterController(parameter.mId, nullptr, nullptr));
        if (controller != nullptr)
            s.mMapping = controller->GetValueMapping();
    }
    else if (hasMappingAttributes)
    {
        const std::string type = Utils::GetAttribute("mapping-type", element, style, "linear", context.mTextConstants);
        s.mMapping = MappingTools::MappingDescriptor(MappingTools::CreatePotardMappingByName(type),
                                                     number("mapping-min", 0.0f), number("mapping-max", 1.0f), -1, -1,
                                                     false);
    }
    if (Utils::FindAttribute("mapping-precision", element, style) != nullptr)
    {
        // Applied last, so it overrides the precision that came with a parameter. The descriptor
        // is rebuilt with its other values carried over; the new one is complete before the
        // assignment overwrites the object m refers to.
        const int precision = integer("mapping-precision", -1);
        const MappingTools::MappingDescriptor& m = s.mMapping;
        s.mMapping = MappingTools::MappingDescriptor(m.GetMappingVariant(), m.GetMinValue(), m.GetMaxValue(), precision,
                                                     precision, m.IsFlipped());
    }
    s.mStep = number("graduation-step", 0.1f);
    s.mMinDistance = integer("min-distance", 15);
    s.mFactor = number("factor", 1.0f);
    if (Utils::FindAttribute("style", element, style) != nullptr)
        s.mStyle = StyleOfText(Utils::GetAttribute("style", element, style, "", context.mTextConstants), name);
    s.mDrawText = integer("draw-text", 1) > 0;
    s.mLineWidth = number("graduation-line-width", 8.0f);

    const float a = s.mMapping.ToPlain(0.0f);
    const float b = s.mMapping.ToPlain(1.0f);
    const double range = std::fabs(static_cast<double>(b) - a);
    // A range of 1 with step 0.1 gives 10 steps and passes; step 0.000001 gives a million and
    // throws. The negated comparison rejects NaN as well as 0, and the finite checks keep the
    // division meaningful.
    if (!(std::fabs(s.mStep) > 0.0f) || !std::isfinite(s.mStep) || !std::isfinite(range) ||
        range / std::fabs(static_cast<double>(s.mStep)) > kMaxSteps)
        VELMORA_THROW("Graduation component " + name + ": graduation-step " +
                      Utils::GetAttribute("graduation-step", element, style, "0.1", context.mTextConstants) +
                      " gives no usable ticks over the range.");
    return std::make_unique<GraduationComponent>(name, std::move(s));
}

void GraduationComponent::ComputeTicks()
{
    mTicks.clear();
    const bool vertical = IsVertical();
    const auto length = static_cast<float>(vertical ? getHeight() : getWidth());
    const int reference = vertical ? mReferenceHeight : mReferenceWidth;
    float s = 1.0f;
    // A component loaded 200 high with padding 10 and now 400 high has s = 2, so 20 pixels of
    // padding and a span of 360. While either reference size is 0 the scale stays 1.
    if (mReferenceHeight != 0 && mReferenceWidth != 0 && reference != 0)
        s = length / static_cast<float>(reference);
    if (s == 0.0f)
        s = 1.0f;

    const bool ascending = IsAscending();
    float start = static_cast<float>(mSettings.mPadding) * s;
    const float span = length - 2.0f * static_cast<float>(mSettings.mPadding) * s;
    // A descending scale starts at the far end: length 200 with padding 10 starts at 190 and runs
    // down to 10.
    if (!ascending)
        start += span;
    const MappingTools::MappingDescriptor& mapping = mSettings.mMapping;
    const float a = mapping.ToPlain(0.0f);
    const float b = mapping.ToPlain(1.0f);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // The walk goes from a towards b, so a mapping whose plain values fall needs the step's sign
    // turned.
    const float step = a > b ? -mSettings.mStep : mSettings.mStep;
    const auto along = [&](float u) {
        const float p = span * mapping.ToNormalized(u);
        return ascending ? start + p : start - p;
    };
    const auto minDistance = static_cast<float>(mSettings.mMinDistance);

    mTicks.emplace_back(start, a * mSettings.mFactor);
    // Intermediate ticks fall on whole multiples of the step, not at offsets from a. With a rising
    // linear mapping from 2.5 and step 1, trunc gives 2, which lies before the start, so u moves
    // on to 3; from -3.5 it gives -3, which is already inside.
    float u = std::trunc(a / step) * step;
    if (!(mapping.ToNormalized(u) > 0.0f))
        u += step;
    for (int guard = 0; lo < u && u < hi && guard < static_cast<int>(kMaxSteps) + 2; ++guard)
    {
        const float position = along(u);
        // The distance is measured from the last tick kept. On a linear scale from 0 to 1 over 100
        // pixels, with step 0.1 and minimum 15, candidates lie 10 pixels apart and every second
        // one is kept.
        if (std::fabs(position - mTicks.back().first) > minDistance)
            mTicks.emplace_back(position, u * mSettings.mFactor);
        const float next = u + step;
        // Far from zero a small step can vanish in float rounding, as in 16777216 + 1, and u would
        // then stop moving.
        if (next == u)
            break;
        u = next;
    }
    const float end = along(u);
    // The end value takes precedence over a neighbour that crowds it, but the start tick is not
    // removed, hence size > 1.
    if (mTicks.size() > 1 && std::fabs(mTicks.back().first - end) < minDistance)
        mTicks.pop_back();
    mTicks.emplace_back(end, b * mSettings.mFactor);
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    ComputeTicks();
    // From here on the loaded size is the baseline against which later layouts and paints are
    // scaled.
    mReferenceHeight = getHeight();
    mReferenceWidth = getWidth();
}

void GraduationComponent::LayoutChildren()
{
    ComputeTicks();
}

std::string GraduationComponent::LabelOf(float value) const
{
    return FormatFloat(value, mSettings.mMapping.GetPrecision());
}

void GraduationComponent::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    g.setColour(GetTextColour());
    const bool vertical = IsVertical();
    const int width = getWidth();
    const int height = getHeight();
    // A component loaded at zero size draws at scale 1.
    const int reference = vertical ? mReferenceHeight : mReferenceWidth;
    const float s = reference > 0 ? static_cast<float>(vertical ? height : width) / static_cast<float>(reference) : 1.0f;
    const juce::Font base = GetCurrentFont();
    const juce::Font font = base.withHeight(base.getHeight() * s);
    g.setFont(font);
    const juce::Justification justification(GetJustification());
    // On a vertical scale the text justification also picks the edge for the tick lines: left,
    // right, or both when neither flag is set.
    const bool left = justification.testFlags(juce::Justification::left);
    const bool right = justification.testFlags(juce::Justification::right);

    for (const Tick& tick : mTicks)
    {
        const std::string label = LabelOf(tick.second);
        if (vertical)
        {
            const float y = tick.first;
            const int m = static_cast<int>(std::floor(s * mSettings.mLineWidth));
            const int yi = Utils::TruncateToCoordinate(y);
            float boxX = 0.0f;
            float boxW = static_cast<float>(width);
            if (left)
            {
                g.fillRect(0, yi, m, 1);
                // The label begins half a line length beyond the line: a line width of 8 at scale
                // 1.5 gives 12 pixels, so the text starts at 18.
                boxX = 1.5f * static_cast<float>(m);
                boxW = static_cast<float>(width) - 1.5f * static_cast<float>(m);
            }
            else if (right)
            {
                g.fillRect(width - m, yi, m, 1);
                boxW = static_cast<float>(width) - 1.5f * static_cast<float>(m);
            }
            else
            {
                g.fillRect(0, yi, m, 1);
                g.fillRect(width - m, yi, m, 1);
            }
            if (mSettings.mDrawText)
            {
                // The box is centred on the tick and cut to whole pixels: y = 50 and h = 13 give a
                // top of 43.
                const float h = base.getHeight() * s;
                g.drawText(Utf8ToJuce(label),
                           juce::Rectangle<float>(boxX, static_cast<float>(static_cast<int>(y - h / 2.0f)), boxW,
                                                  static_cast<float>(static_cast<int>(h))),
                           justification, false);
            }
        }
        else
        {
            const int x = Utils::TruncateToCoordinate(tick.first);
            g.fillRect(x, 0, 1, 2);
            if (mSettings.mDrawText)
            {
                const int tw = static_cast<int>(std::ceil(base.getStringWidthFloat(Utf8ToJuce(label))));
                g.drawText(Utf8ToJuce(label), static_cast<int>(tick.first - static_cast<float>(tw / 2)), 0, tw, height,
                           justification, false);
            }
        }
    }
}
}
