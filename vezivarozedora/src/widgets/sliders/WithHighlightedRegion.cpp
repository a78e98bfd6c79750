/*
 * Keeps a highlighted range in a data parameter, draws it behind the slider and lets the mouse
 * change its ends. The parameter's bytes are the source: ReadRegion decodes them when editing or
 * signalling, while painting uses the cached mRegion, which UpdateViewFromModel and SetRegion
 * refresh. The optional control parameters are looked up by title in Init and kept as positions,
 * with -1 for an absent one; ParamAt turns a position into an id at each use. Init must run first,
 * since the region's position stays -1 until then.
 */
#include "vezivarozedora/src/widgets/sliders/WithHighlightedRegion.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kColour = "highlight-color";
constexpr const char* kEditRange = "highlight-edit-range";

// The record is little-endian whatever the machine.
float ReadFloat(const uint8_t* bytes)
{
    // Each byte is widened to 32 bits before its shift, so the top byte never lands in the sign
    // bit of an int. The bytes 00 00 00 3F give 0x3F000000, which is 0.5.
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return std::bit_cast<float>(bits);
}

void WriteFloat(float value, uint8_t* bytes)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    // Lowest byte first, the exact mirror of ReadFloat: 0.5 is written as 00 00 00 3F.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}
}

// The signal is made here, so it already exists when Init hands its raw pointer to the slider;
// this object keeps the ownership.
WithHighlightedRegion::WithHighlightedRegion()
    : mHasHighlightSignal(std::make_unique<DeclarativeUI::SignalOf<DeclarativeUI::e_void_int>>())
{
}

WithHighlightedRegion::~WithHighlightedRegion() = default;

void WithHighlightedRegion::RegisterAttributes(AttributeTable& table)
{
    table.Add(kColour, MemberAttribute(kColour, AttributeKind::Colour, juce::Colour(0xFFFFFF00u),
                                       &WithHighlightedRegion::mHighlightColour));
    table.Add(kEditRange, MemberAttribute(kEditRange, AttributeKind::Bool, true, &WithHighlightedRegion::mEditRange));
}

void WithHighlightedRegion::Init(const Node* element, const std::string& title, XMLReadContext& context,
                                 const DeclarativeUI::ParametersAttributes& parameters)
{
    const SliderViewAttributes a(element, context);
    mHighlightColour = a.Colour(kColour, mHighlightColour);
    mEditRange = a.Bool(kEditRange, true);
    mRegionParamPos = FindTitledParam(parameters, kRegionTitle);
    // The region parameter is mandatory, and its size is checked below at load time. The three
    // controls looked up afterwards may be missing and then stay at -1.
    if (mRegionParamPos == -1)
        VELMORA_THROW(std::string("WithHighlightedRegion: Can't find highlighted-region parameter for component ") +
                      title);
    const DeclarativeUI::IParameterController* region = GetSlider().GetController(ParamAt(mRegionParamPos));
    if (!region->HasDataValue() || region->GetDataSize() != kRegionSize)
        VELMORA_THROW(std::string("WithHighlightedRegion: highlighted-region parameter must be a data of size 8. "
                                  "(min value & max value)") +
                      title);
    mOnParamPos = FindTitledParam(parameters, kOnTitle);
    mEditParamPos = FindTitledParam(parameters, kEditTitle);
    mHoverParamPos = FindTitledParam(parameters, kHoverTitle);
    ISlider& slider = GetSlider();
    slider.RegisterSignal("HasHighlight", mHasHighlightSignal.get());
    slider.RegisterSlot<DeclarativeUI::e_void_void>("RemoveHighlight", [this] { RemoveHighlight(); });
}

int32_t WithHighlightedRegion::ParamAt(int32_t position)
{
    return position == -1 ? -1 : GetSlider().GetParamIdFromIdx(position);
}

// An absent control reads as 0, the same as one switched off. Callers for which absence means
// something else test the position first, as IsHighlightShown does.
float WithHighlightedRegion::ControlValue(int32_t position)
{
    return position == -1 ? 0.0f : GetSlider().GetViewValue(ParamAt(position));
}

WithHighlightedRegion::Region WithHighlightedRegion::ReadRegion()
{
    if (mRegionParamPos == -1)
        return {};
    const DeclarativeUI::IParameterController::DataBlock block =
        GetSlider().GetController(ParamAt(mRegionParamPos))->GetValueData();
    // The block comes from the parameter's stored data (a preset, the host): anything but two
    // finite floats is no region, never an unchecked read or a drawing of a NaN.
    if (block.mData == nullptr || block.mSize != kRegionSize)
        return {};
    const Region region{ReadFloat(block.mData), ReadFloat(block.mData + 4)};
    if (!std::isfinite(region.mLower) || !std::isfinite(region.mUpper))
        return {};
    return region;
}

// Without an on control the region is always shown. With one at 0, a hover control above 0.5 still
// shows it.
bool WithHighlightedRegion::IsHighlightShown()
{
    if (mOnParamPos == -1 || ControlValue(mOnParamPos) > 0.5f)
        return true;
    return mHoverParamPos != -1 && ControlValue(mHoverParamPos) > 0.5f;
}

bool WithHighlightedRegion::IsHighlightEditable()
{
    return IsHighlightShown() && mEditParamPos != -1 && ControlValue(mEditParamPos) > 0.5f;
}

bool WithHighlightedRegion::IsHighlightHovered()
{
    return mHoverParamPos != -1 && ControlValue(mHoverParamPos) != 0.0f;
}

void WithHighlightedRegion::UpdateHasHighlight()
{
    // An editable or hovered state counts only if the parameter holds a region now, so this reads
    // the parameter and not the cache.
    const bool state = (IsHighlightEditable() || IsHighlightHovered()) && !ReadRegion().IsNone();
    if (state == mHasHighlight)
        return;
    // The new state is stored before the signal goes out, so a receiver that leads back here finds
    // no change and the signal is not sent twice.
    mHasHighlight = state;
    (*mHasHighlightSignal)(state ? 1 : 0);
}

void WithHighlightedRegion::UpdateViewFromModel(int32_t paramId)
{
    if (mRegionParamPos == -1)
        return;
    if (paramId == ParamAt(mRegionParamPos))
    {
        const Region region = ReadRegion();
        // Repaints only on a real change, but the signal state below is worked out either way,
        // because SetRegion may already have put the same region into the cache.
        if (!(region == mRegion))
        {
            mRegion = region;
            GetSlider().repaint();
        }
        UpdateHasHighlight();
        return;
    }
    // The position is tested before the id because ParamAt gives -1 for an absent control, which
    // would otherwise match a paramId of -1.
    for (const int32_t position : {mOnParamPos, mHoverParamPos, mEditParamPos})
        if (position != -1 && paramId == ParamAt(position))
        {
            GetSlider().repaint();
            UpdateHasHighlight();
            return;
        }
}

void WithHighlightedRegion::PaintBackground(juce::Graphics& g)
{
    // The cached region is drawn, so a change of the parameter shows only after
    // UpdateViewFromModel or SetRegion has refreshed the cache.
    if (mRegion.IsNone() || !IsHighlightShown())
        return;
    int options = 0;
    if (IsHighlightEditable())
        options |= ISlider::kRangeEndMarks;
    if (IsHighlightHovered())
        options |= ISlider::kRangeGlow;
    GetSlider().DrawRange(g, mRegion.mLower, mRegion.mUpper, mHighlightColour, juce::Colour(0x00FFFFFFu), options);
}

// Takes over presses, drags and double clicks meant for the drawn parameter while the region is
// editable, and leaves other events to the slider.
bool WithHighlightedRegion::InterceptMouseEvent(int kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (!mEditRange || mRegionParamPos == -1 || paramId != slider.GetDrawnParamId() || !IsHighlightEditable())
        return false;
    Region region = ReadRegion();
    // With no region there is nothing to grab and the slider keeps the event, so a double click
    // moves an existing region but never creates one; AddDefaultHighlight does that.
    if (region.IsNone())
        return false;
    const int32_t regionId = ParamAt(mRegionParamPos);
    // Read again at each event, so pressing or releasing Shift in the middle of a drag switches
    // the end being moved.
    const bool lower = e.mods.isShiftDown() || e.mods.isRightButtonDown();
    switch (kind)
    {
    case ISlider::kMouseDown:
        slider.BeginDrag(e, regionId, lower ? region.mLower : region.mUpper);
        mEditingLowerEnd = lower;
        return true;
    case ISlider::kMouseDrag:
    case ISlider::kWheelDrag:
    {
        // The last argument is true when the end differs from the one moved at the previous event,
        // which is why mEditingLowerEnd is updated only after this call.
        const float moved = slider.MouseDrag(e, regionId, lower ? region.mLower : region.mUpper, kEdgeSensitivity,
                                             false, lower != mEditingLowerEnd);
        if (lower)
        {
            region.mLower = moved;
            // The moved end pushes the other one ahead of it: with the upper end at 0.52, a lower
            // end dragged to 0.5 moves the upper to 0.55. At the top the pair stops at 0.95 and 1.
            if (region.mLower > region.mUpper - kMinimumWidth)
            {
                region.mUpper = std::min(region.mLower + kMinimumWidth, 1.0f);
                if (region.mUpper == 1.0f)
                    region.mLower = kTopLower;
            }
        }
        else
        {
            region.mUpper = moved;
            // The same push downwards: with the lower end at 0.2, an upper end dragged to 0.03
            // would need a lower end of -0.02, so the pair stops at 0 and 0.05.
            if (region.mLower > region.mUpper - kMinimumWidth)
            {
                region.mLower = std::max(region.mUpper - kMinimumWidth, 0.0f);
                if (region.mLower == 0.0f)
                    region.mUpper = kMinimumWidth;
            }
        }
        SetRegion(region.mLower, region.mUpper);
        mEditingLowerEnd = lower;
        return true;
    }
    case ISlider::kMouseDoubleClick:
    {
        const float value = slider.GetViewValue(slider.GetMainParamId());
        const float upper = std::min(value + kDefaultWidth, 1.0f);
        // A value of 0.5 gives 0.5 to 0.75. From 0.75 up the quarter no longer fits below the top,
        // and the region becomes 0.95 to 1.
        SetRegion(upper == 1.0f ? kTopLower : value, upper);
        return true;
    }
    default:
        // The release then ends the region's gesture, and a move makes it the edited parameter.
        paramId = regionId;
        return false;
    }
}

void WithHighlightedRegion::SetRegion(float lower, float upper)
{
    if (lower == mRegion.mLower && upper == mRegion.mUpper)
        return;
    // The cache is set before the parameter is written, so an update that comes back through
    // UpdateViewFromModel finds the region unchanged and does not repaint again.
    mRegion = {lower, upper};
    std::array<uint8_t, kRegionSize> bytes{};
    WriteFloat(lower, bytes.data());
    WriteFloat(upper, bytes.data() + 4);
    ISlider& slider = GetSlider();
    slider.SetParamValueRecord(ParamAt(mRegionParamPos), {bytes.data(), bytes.size()}, true);
    slider.repaint();
}

int32_t WithHighlightedRegion::GetHighlightParamIndex()
{
    return ParamAt(mRegionParamPos);
}

void WithHighlightedRegion::AddDefaultHighlight()
{
    if (!ReadRegion().IsNone())
        return;
    const float value = GetSlider().GetViewValue(GetSlider().GetMainParamId());
    const float upper = std::min(value + kDefaultWidth, 1.0f);
    // Unlike the double click, this keeps the value as the lower end where it can: 0.8 gives 0.8
    // to 1, and only values above 0.95 are pulled down to 0.95.
    SetRegion(upper == 1.0f ? std::min(value, kTopLower) : value, upper);
}

void WithHighlightedRegion::RemoveHighlight()
{
    // Two ends at -1 are the stored form of no region.
    SetRegion(-1.0f, -1.0f);
}
}
