/*
 * Maps the drawn value to an alpha and puts it into the slider's background colour. Init validates
 * the three settings and derives mRange from them; AlphaFor does the arithmetic, and both update
 * methods end in the same colour write and repaint.
 */
#include "vezivarozedora/src/widgets/sliders/WithVaryingColor.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kMinAlpha = "min-alpha";
constexpr const char* kMaxAlpha = "max-alpha";
constexpr const char* kOrigin = "alpha-origin";

bool InUnit(float x)
{
    // NaN fails both comparisons and so counts as outside.
    return x >= 0.0f && x <= 1.0f;
}
}

void WithVaryingColor::RegisterAlphaAttributes(AttributeTable& table)
{
    table.Add(kMinAlpha, MemberAttribute(kMinAlpha, AttributeKind::Float, 0.5f, &WithVaryingColor::mMinAlpha));
    table.Add(kMaxAlpha, MemberAttribute(kMaxAlpha, AttributeKind::Float, 1.0f, &WithVaryingColor::mMaxAlpha));
    table.Add(kOrigin, MemberAttribute(kOrigin, AttributeKind::Float, 0.5f, &WithVaryingColor::mOrigin));
}

void WithVaryingColor::Init(const Node* element, const std::string& title, XMLReadContext& context,
                            const DeclarativeUI::ParametersAttributes&)
{
    const SliderViewAttributes a(element, context);
    mMinAlpha = a.Float(kMinAlpha, 0.5f);
    if (!InUnit(mMinAlpha))
        VELMORA_THROW("(" + title + ") WithVaryingColor: Invalid min alpha");
    mMaxAlpha = a.Float(kMaxAlpha, 1.0f);
    if (!(mMinAlpha >= 0.0f && mMaxAlpha >= mMinAlpha && mMaxAlpha <= 1.0f))
        VELMORA_THROW("(" + title + ") WithVaryingColor: Invalid max alpha");
    mOrigin = a.Float(kOrigin, 0.5f);
    if (!InUnit(mOrigin))
        VELMORA_THROW("(" + title + ") WithVaryingColor: Invalid alpha origin");
    // Never negative, since min is at most max; it is 0 only when both equal the origin.
    mRange = std::max(mMaxAlpha - mOrigin, mOrigin - mMinAlpha);
}

uint8_t WithVaryingColor::AlphaFor(float value) const
{
    // With min = max = origin the range is empty: every value sits at the origin.
    const float distance = mRange > 0.0f ? std::clamp(std::fabs(value - mOrigin) / mRange, 0.0f, 1.0f) : 0.0f;
    // With the defaults the range is 0.5: a value of 0.75 lies halfway, giving alpha 0.75 and byte
    // 191, while 0 and 1 both give 255.
    const float alpha = mMinAlpha + distance * (mMaxAlpha - mMinAlpha);
    // Written as a negation so that a NaN alpha returns 0 here instead of reaching the integer
    // cast.
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(alpha * 255.0f));
}

void WithVaryingColor::UpdateViewFromModel(int32_t paramId)
{
    ISlider& slider = GetSlider();
    const int32_t drawn = slider.GetDrawnParamId();
    if (paramId != drawn)
        return;
    // Only the alpha is replaced; the colour's red, green and blue are kept.
    slider.SetBackgroundColour(slider.GetBackgroundColour().withAlpha(AlphaFor(slider.GetViewValue(drawn))));
    slider.repaint();
}

void WithVaryingColor::UpdateAfterChildrenLoading()
{
    // Passing the drawn parameter's own id gets past the filter in UpdateViewFromModel.
    UpdateViewFromModel(GetSlider().GetDrawnParamId());
}
}
