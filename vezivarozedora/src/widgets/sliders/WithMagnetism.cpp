/*
 * Maps between the slider's value and a separate drag position through a sorted list of zones, so
 * that some stretches of the drag hold one value and others run through a range. Init reads,
 * checks and sorts the zones; the lookups and the wheel code rely on that order and on the list
 * not being empty. A drag converts the starting value to a position, adds the movement and
 * converts back, while the mouse hook tracks whether the drag has just begun. The wheel steps from
 * zone to zone, and a zone's tooltip template supplies the text for MIDI learn.
 */
#include "vezivarozedora/src/widgets/sliders/WithMagnetism.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/FormatFloat.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/widgets/sliders/SliderViewAttributes.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace Velmora::VeziVarozedOra
{
namespace
{
constexpr const char* kGuiChannel = "gui";
constexpr const char* kZone = "zone";
constexpr const char* kSkip = "skip-at-drag-start";
// Marks an absent "val" attribute, so a zone cannot use -100 as its single value.
constexpr float kNoValue = -100.0f;
}

WithMagnetism::Zone WithMagnetism::ReadZone(const Node* node, const std::string& title, XMLReadContext& context)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const std::string where = std::string(kZone) + " (" + title + ")";
    const auto& numbers = context.mNumericConstants;
    const auto required = [&](const char* name) {
        return Utils::GetRequiredAttribute<float>(name, node, nullptr, numbers, where, FLT_MAX);
    };
    Zone zone;
    zone.mFrom = required("from");
    zone.mTo = required("to");
    const float value = Utils::GetAttribute<float>("val", node, nullptr, kNoValue, numbers, FLT_MAX);
    // A single "val" fills both ends of the value range; without it both "val-from" and "val-to"
    // are required.
    if (value != kNoValue)
    {
        zone.mValueFrom = value;
        zone.mValueTo = value;
    }
    else
    {
        zone.mValueFrom = required("val-from");
        zone.mValueTo = required("val-to");
    }
    zone.mSkipAtDragStart = Utils::GetAttribute<bool>(kSkip, node, nullptr, false, numbers, true);
    zone.mTooltip = Utils::GetAttribute("tooltip", node, nullptr, "", context.mTextConstants);
    if (zone.IsPunctual() && !zone.IsMagnet())
        VELMORA_THROW("(" + title + ") WithMagnetism: punctual zone can't have a val-from and a val-to");
    // Equal ends pass this check; only a reversed zone is refused.
    if (zone.mFrom > zone.mTo)
        VELMORA_THROW("(" + title + ") WithMagnetism: zone attribute 'to' must be greater than attribute 'from'.");
    if (!zone.IsMagnet() && zone.mSkipAtDragStart)
        VELMORA_THROW("(" + title + ") WithMagnetism: " + kSkip + " is only for zones with a single 'val'.");
    return zone;
}

void WithMagnetism::Init(const Node* element, const std::string& title, XMLReadContext& context,
                         const DeclarativeUI::ParametersAttributes&)
{
    namespace Utils = DeclarativeUI::UIBuilderUtils;
    const SliderViewAttributes a(element, context);
    const auto readZones = [&](const Node* node) {
        // The expander walks the children in place; it leaves the element itself unchanged.
        Utils::ExpandArrayNodes(const_cast<Node*>(node), context, kZone,
                                [&](Node* zone) { mZones.push_back(ReadZone(zone, title, context)); }, 0);
    };
    // Zones from the style are added to the element's own and do not replace them.
    readZones(element);
    if (a.GetStyle() != nullptr)
        readZones(a.GetStyle());
    // Sorted by start, then by end. The sort is stable, so for two zones with the same limits the
    // element's one stays ahead of the style's and is found first.
    std::stable_sort(mZones.begin(), mZones.end(), [](const Zone& x, const Zone& y) {
        return x.mFrom != y.mFrom ? x.mFrom < y.mFrom : x.mTo < y.mTo;
    });
    if (mZones.empty())
        VELMORA_THROW("(" + title + ") WithMagnetism: need at least one <zone>.");
    // The slider's own tooltip stays on only if no zone has a text.
    GetSlider().mSliderTooltip =
        std::none_of(mZones.begin(), mZones.end(), [](const Zone& zone) { return !zone.mTooltip.empty(); });
}

// A zone includes its start but not its end, so where two zones touch, the position belongs to the
// upper one. The equality test also lets a zone of zero length be found. Null means the position
// lies in a gap.
const WithMagnetism::Zone* WithMagnetism::FindZoneForPosition(float position) const
{
    for (const Zone& zone : mZones)
        if (zone.mFrom == position || (zone.mFrom < position && position < zone.mTo))
            return &zone;
    return nullptr;
}

// Looks first for a zone whose value range holds the value, then falls back to the nearest one.
// Once Init has run the list is not empty, so the result is not null.
const WithMagnetism::Zone* WithMagnetism::FindZoneForValue(float value) const
{
    for (const Zone& zone : mZones)
        if (zone.mValueFrom == value || (zone.mValueFrom < value && value < zone.mValueTo))
            return &zone;
    const Zone* candidate = nullptr;
    for (const Zone& zone : mZones)
    {
        if (zone.mValueFrom < value)
        {
            candidate = &zone;
            continue;
        }
        // Compares the distance to this zone's start with the distance to the end of the last zone
        // below; a tie stays with the lower one. With single values at 0.2 and 0.8, a value of 0.6
        // goes to 0.8 and 0.4 goes to 0.2.
        if (candidate == nullptr || std::fabs(zone.mValueFrom - value) < std::fabs(value - candidate->mValueTo))
            return &zone;
    }
    return candidate;
}

// Only follows the progress of a drag for ComputeDraggedValue and never takes the event.
bool WithMagnetism::InterceptMouseEvent(int kind, const juce::MouseEvent&, int32_t& paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.GetDrawnParamId())
    {
        mRecordedValue = -1.0f;
        return false;
    }
    const float current = slider.GetViewValue(paramId);
    if (kind == ISlider::kMouseDown)
    {
        mRecordedValue = current;
        mAtDragStart = true;
        mFirstMove = false;
    }
    else if (kind == ISlider::kMouseDrag)
    {
        // The drag counts as just begun until the value has really changed. The first drag event
        // that sees a new value sets mFirstMove, and the next one clears it.
        if (mAtDragStart && current == mRecordedValue)
            return false;
        mFirstMove = mAtDragStart;
        mAtDragStart = false;
    }
    return false;
}

// With a linear zone at positions 0 to 0.4 and values 0 to 1, a start of 0.5 lies at position 0.2;
// a delta of 0.1 leads to 0.3, which maps back to 0.75.
ISlider::DraggedValue WithMagnetism::ComputeDraggedValue(float start, float delta, int32_t paramId)
{
    ISlider& slider = GetSlider();
    if (paramId != slider.GetDrawnParamId())
        return {kNoDraggedValue, false};
    const Zone* z = FindZoneForValue(start);
    float position = start;
    if (z != nullptr)
    {
        if (z->IsPunctual())
            position = z->mFrom;
        else if (z->IsMagnet())
        {
            // A drag starting in a skipping zone begins at the edge it moves towards, so the
            // smallest movement leaves the zone. From 0.4 to 0.6, a delta of 0.01 gives 0.61;
            // starting from the middle would give 0.51 and hold the value.
            if ((mAtDragStart || mFirstMove) && z->mSkipAtDragStart)
                position = delta > 0.0f ? z->mTo : z->mFrom;
            else
                position = (z->mFrom + z->mTo) * 0.5f;
        }
        else
            position = z->mFrom + (start - z->mValueFrom) / (z->mValueTo - z->mValueFrom) * (z->mTo - z->mFrom);
    }
    position += delta;
    // The end of the last zone in sort order serves as the length of the whole travel.
    const float length = mZones.back().mTo;
    // A zero length leaves nothing to wrap into.
    if (slider.mValueWrap && length > 0.0f)
    {
        // fmod keeps the sign of the position, hence the correction below: with a length of 1, 1.2
        // becomes 0.2 and -0.1 becomes 0.9.
        position = std::fmod(position, length);
        if (position < 0.0f)
            position += length;
    }
    // In a gap between zones the position itself is used as the value.
    float value = position;
    if (const Zone* at = FindZoneForPosition(position))
    {
        if (at->IsPunctual() || at->IsMagnet())
            value = at->mValueFrom;
        else
            value = at->mValueFrom + (position - at->mFrom) / (at->mTo - at->mFrom) * (at->mValueTo - at->mValueFrom);
    }
    return {value, z != nullptr && z->mSkipAtDragStart && mFirstMove};
}

bool WithMagnetism::InterceptMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel, int32_t&)
{
    // Inertial and purely horizontal movement is left to the slider.
    if (wheel.isInertial || wheel.deltaY == 0.0f)
        return false;
    ISlider& slider = GetSlider();
    const float v = slider.GetViewValue(slider.GetDrawnParamId());
    const Zone* z = FindZoneForValue(v);
    if (z == nullptr)
        return false;
    const bool up = wheel.deltaY > 0.0f;
    // Inside a linear zone the ordinary wheel moves the value up to the zone's edge.
    if (!z->IsMagnet() && (up ? v != z->mValueTo : v != z->mValueFrom))
        return false;
    const Zone* neighbour = nullptr;
    float best = 0.0f;
    for (const Zone& other : mZones)
    {
        // A zone of zero length would pass the tests below as its own neighbour, so the current
        // one is skipped.
        if (&other == z)
            continue;
        // Only zones lying wholly on the side of the movement count, and the smallest gap in
        // position wins. Going up from a zone ending at 0.3, one starting at 0.5 is chosen over
        // one starting at 0.8.
        if (!up && other.mTo <= z->mFrom)
        {
            const float gap = z->mFrom - other.mTo;
            if (neighbour == nullptr || gap < best)
            {
                neighbour = &other;
                best = gap;
            }
        }
        else if (up && other.mFrom >= z->mTo)
        {
            const float gap = other.mFrom - z->mTo;
            if (neighbour == nullptr || gap < best)
            {
                neighbour = &other;
                best = gap;
            }
        }
    }
    // Past the outermost zone the wheel event is swallowed, so the value stays where it is.
    if (neighbour == nullptr)
        return true;
    // Enters the neighbour at its near edge: its first value when going up, its last when going
    // down.
    const float target = up ? neighbour->mValueFrom : neighbour->mValueTo;
    if (up ? v >= target : v <= target)
        return false;
    slider.QuantizeForParam(target);
    return true;
}

std::string WithMagnetism::BuildTooltip(const Zone& zone, float value)
{
    ISlider& slider = GetSlider();
    const int32_t drawn = slider.GetDrawnParamId();
    DeclarativeUI::IParameterController* controller = slider.GetController(drawn);
    double shown = 0.0;
    const int steps = controller->GetNbDiscreteValues();
    if (steps > 0)
    {
        // The clamp keeps the top of the range on the last step: with 4 steps, 0.5 gives index 2,
        // and 1 gives 4, which becomes 3.
        const int index = std::clamp(static_cast<int>(static_cast<float>(steps) * std::max(value, 0.0f)), 0, steps - 1);
        shown = index + slider.mDiscreteValueOffset;
    }
    else
    {
        const ISlider::ValueMapping& mapping = slider.mHasOwnMapping ? slider.mMapping : controller->GetValueMapping();
        shown = mapping.ToPlain(controller->GetNormalizedValue());
    }
    // Names usable in a template: nval is the value passed in, zval its place within the zone's
    // value range (1 for a single-value zone), and mval the step number or plain value worked out
    // above.
    const ArithmeticExpression::Constants variables = {
        {"nval", value},
        {"zval", zone.IsMagnet() ? 1.0 : (value - zone.mValueFrom) / (zone.mValueTo - zone.mValueFrom)},
        {"mval", shown},
    };
    std::string text = zone.mTooltip;
    std::size_t from = 0;
    while (true)
    {
        // Replaces each {expression} or {expression:decimals} in turn; "{nval:2}" evaluates nval
        // and formats it with 2 decimals. A brace that is never closed ends the loop and stays in
        // the text.
        const std::size_t open = text.find('{', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        const std::size_t colon = text.find(':', open);
        // The colon found may belong to later text, so it counts only if it comes before the
        // closing brace.
        const bool withDecimals = colon != std::string::npos && colon < close;
        const std::size_t end = withDecimals ? colon : close;
        int decimals = -1;
        if (withDecimals)
        {
            const char* first = text.data() + colon + 1;
            int read = 0;
            // Decimals that cannot be read leave -1, the same as giving none.
            if (std::from_chars(first, text.data() + close, read).ec == std::errc())
                decimals = read;
        }
        const double result = ArithmeticExpression::evaluate(std::string_view(text).substr(open + 1, end - open - 1),
                                                             variables);
        const std::string formatted = FormatFloat(static_cast<float>(result), decimals);
        text.replace(open, close - open + 1, formatted);
        // Continues after the inserted text, so a result is never scanned for braces itself.
        from = open + formatted.size();
    }
    return text;
}

void WithMagnetism::DescribeForMidiLearn(std::vector<DeclarativeUI::MidiLearnDescription>& list)
{
    ISlider& slider = GetSlider();
    const int32_t drawn = slider.GetDrawnParamId();
    const float v = slider.GetViewValue(drawn);
    const Zone* z = FindZoneForValue(v);
    if (z == nullptr || z->mTooltip.empty())
    {
        // The slider's own entries again, called on the base: the composition's own description
        // would come back here. What the features before this one added stays.
        std::vector<DeclarativeUI::MidiLearnDescription> added = std::move(list);
        list.clear();
        slider.ISlider::DescribeForMidiLearn(list);
        // The slider's own entries come first, and an earlier entry for the same parameter is
        // dropped in favour of them.
        for (DeclarativeUI::MidiLearnDescription& entry : added)
            if (std::none_of(list.begin(), list.end(),
                             [&entry](const DeclarativeUI::MidiLearnDescription& own) { return own.mParamId == entry.mParamId; }))
                list.push_back(std::move(entry));
        return;
    }
    try
    {
        DeclarativeUI::MidiLearnDescription entry;
        entry.mParamId = drawn;
        entry.mDisplayName = slider.GetParamDisplayName(drawn);
        // The entry joins the list only after its text has been built, so a failing expression is
        // logged and leaves the list as it was.
        entry.mValueText = BuildTooltip(*z, v);
        list.push_back(std::move(entry));
    }
    catch (const CException&)
    {
        CLog::GetInstance()->Log(kGuiChannel, CLog::kError, slider.getName().toStdString(),
                                 "Failed to evaluate expression ", z->mTooltip);
    }
}
}
