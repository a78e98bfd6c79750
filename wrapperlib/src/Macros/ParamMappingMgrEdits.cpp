// How the mapping manager changes mappings: assigning and clearing columns (undoable), shaping a
// new column so its destination stays where it stands, the end of a map-assign gesture, the
// selector's choices by name, the default macros of a multi-part preset, and the labels and
// names the editor shows for all of it.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/MidiModel/MidiConfigManager.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/IMacroPanelView.h"
#include "wrapperlib/src/Macros/IMappingSelectorView.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Macros/MappingCurve.h"
#include "wrapperlib/src/Macros/MappingParamIdFloat.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::MacroFamilyName;
using MappingColumns::SlotOf;
using MappingColumns::Column;
// Log channel for refused formulas; the warning in CompleteMapping goes to "macro" and the index
// error in GenerateDefaultMacros to "common".
constexpr const char* kChannel = "parameters";

}

// ---- small helpers ----

std::size_t ParamMappingMgr::MacroCount() const
{
    // The count is read from the item list of the "Macro Edited" parameter. It is 0 when that
    // parameter is not there, and the callers then do nothing: SelectMacro returns, and the scan
    // in AssignMapping has no macros to visit.
    const int32_t edited = ReservedId("Macro Edited");
    const ParamInterface* param =
        edited != kNoMappingParam ? mParamManager.GetParamInterface(static_cast<uint32_t>(edited)) : nullptr;
    return param != nullptr ? param->GetItemCount() : 0;
}

// Text is only padded, never cut. With a default block of 16 bytes, "Time" goes out as 4
// characters and 12 zeros, while a text of 20 characters keeps its 20 bytes. A parameter whose
// default is a float has no block size to follow, so its text is not padded.
void ParamMappingMgr::WriteText(uint32_t kind, int32_t id, const std::string& text)
{
    if (id == kNoMappingParam)
        return;
    // The parameter's whole block, zero padded: a name reads the same after a state round trip.
    const ParamValue& fallback = Descriptor(id).mDefaultValue;
    std::string block = text;
    if (!fallback.IsFloat() && block.size() < static_cast<std::size_t>(fallback.GetSize()))
        block.resize(static_cast<std::size_t>(fallback.GetSize()), '\0');
    ParamValue value;
    value.SetData(block.data(), block.size());
    mParamManager.performEdit(kind, static_cast<uint32_t>(id), value);
}

// Counterpart of WriteText: the text ends at the first zero byte, which drops the padding, or at
// the full size when the block holds no zero. A missing parameter, a float value or a value
// without data reads as an empty string.
std::string ParamMappingMgr::ValueText(int32_t id) const
{
    const ParamInterface* param = mParamManager.GetParamInterface(static_cast<uint32_t>(id));
    const ParamValue* value = param != nullptr ? param->GetValue() : nullptr;
    if (value == nullptr || value->IsFloat() || value->GetData() == nullptr)
        return {};
    const auto* bytes = static_cast<const char*>(value->GetData());
    const std::size_t size = static_cast<std::size_t>(value->GetSize());
    return std::string(bytes, std::find(bytes, bytes + size, '\0'));
}

// Calls visit for each view registered on the parameter in that slot; an unknown slot or parameter
// is skipped silently. The copy holds plain pointers, so visit must not destroy a view that is
// still waiting for its turn.
void ParamMappingMgr::ForEachView(uint32_t slot, int32_t param, const std::function<void(IMappingSelectorView&)>& visit)
{
    if (slot >= kSlotCount)
        return;
    const auto found = mSlots[slot].paramWidgets.find(param);
    if (found == mSlots[slot].paramWidgets.end())
        return;
    // A copy: a view may unregister itself while it is told.
    const std::vector<IMappingSelectorView*> views = found->second;
    for (IMappingSelectorView* view : views)
        visit(*view);
}

// A view can only join a parameter that already has an entry in paramWidgets; no entry is created
// here, and other parameters are ignored. A second registration of the same view has no effect, so
// it is not told twice about one change.
void ParamMappingMgr::RegisterSelectorView(uint32_t slot, int32_t param, IMappingSelectorView* view)
{
    if (slot >= kSlotCount || view == nullptr)
        return;
    const auto found = mSlots[slot].paramWidgets.find(param);
    if (found == mSlots[slot].paramWidgets.end())
        return;
    std::vector<IMappingSelectorView*>& views = found->second;
    if (std::find(views.begin(), views.end(), view) == views.end())
        views.push_back(view);
}

// The caller need not know where the view was registered: every list of every slot is searched.
// Emptied lists keep their entry, so the same parameter accepts a view again later.
void ParamMappingMgr::UnregisterSelectorView(IMappingSelectorView* view)
{
    for (SlotMappings& mappings : mSlots)
        for (auto& [param, views] : mappings.paramWidgets)
            std::erase(views, view);
}

// The index counts from 0 and the shown number from 1: index 1 gives "Timbre", index 4 gives
// "Macro 5".
std::string ParamMappingMgr::DefaultMacroName(int32_t index)
{
    static const char* const kNames[] = {"Brightness", "Timbre", "Time", "Movement"};
    if (index >= 0 && index < 4)
        return kNames[index];
    return "Macro " + std::to_string(index + 1);
}

// The message is one block of two 32-bit integers: the parameter id, then 1 for assigned or 0 for
// released. A slot without the reserved parameter is skipped.
void ParamMappingMgr::NotifyMacroAssigned(int32_t paramId, bool assigned, uint32_t slot, uint32_t kind)
{
    const uint32_t target = mParamManager.GetSlotParamId(slot, "MacroAssignedParamIdChanged");
    if (target == ParamIds::kNoParam)
        return;
    const int32_t block[2] = {paramId, assigned ? 1 : 0};
    ParamValue value;
    value.SetData(block, sizeof(block));
    mParamManager.performEdit(kind, target, value);
}

// Empty text gives the fallback, but text that cannot be evaluated gives -1 and a log entry, not
// the fallback. Without variables "12 Hz" reads as 12. With variables the whole text is evaluated
// as an expression, and a variable named "x" has to be written as $x in it.
float ParamMappingMgr::EvaluateMappingFormula(const std::string& text, float fallback,
                                              const std::map<std::string, double>& variables)
{
    if (text.empty())
        return fallback;
    try
    {
        if (variables.empty())
        {
            // A number from the start; what follows it is ignored.
            const char* begin = text.c_str();
            char* end = nullptr;
            // strtof sets errno on an error but does not clear it on success, so an old ERANGE
            // would make a good number look out of range.
            errno = 0;
            const float value = std::strtof(begin, &end);
            // Thrown only to reach the handler below, so that a text without a number, or one such
            // as 1e99 that overflows a float, is logged and answered like a bad expression.
            if (end == begin || errno == ERANGE)
                throw std::invalid_argument("no number");
            return value;
        }
        ArithmeticExpression::Constants constants;
        for (const auto& [name, value] : variables)
            constants["$" + name] = value;
        return static_cast<float>(ArithmeticExpression::evaluate(text, constants));
    }
    catch (const std::exception&)
    {
        CLog::GetInstance()->Log(kChannel, CLog::kError, "Invalid formula ", text);
        return -1.0f;
    }
}

// ---- columns ----

void ParamMappingMgr::ResetMappingParams(const MappableAmount& column)
{
    // A column without an amount parameter is a bare link with nothing to shape. Otherwise the
    // column becomes neutral: full amount, range 0 to 1 and a straight curve from (0, 0) to (1,
    // 1). Curve points after the second keep their old values.
    if (column.amountParam == kNoMappingParam)
        return;
    EditScope scope(*this);
    Write(8, column.amountParam, 1.0f);
    Write(8, column.baseValueParam, 0.0f);
    Write(8, column.totalValueParam, 0.0f);
    Write(8, column.minValueParam, 0.0f);
    Write(8, column.maxValueParam, 1.0f);
    const MappingEnvelopeParams& curve = column.envelope;
    Write(8, Column(curve.xParams, 0), 0.0f);
    Write(8, Column(curve.yParams, 0), 0.0f);
    Write(8, Column(curve.xParams, 1), 1.0f);
    Write(8, Column(curve.yParams, 1), 1.0f);
    // The step is written as the number of segments over the number of points: with 4 points, 0.25
    // stands for the single segment set here, and SetEnvelopeMidPoint writes 0.5 for two. The test
    // avoids a division by zero when there are no points.
    if (!curve.xParams.empty())
        Write(8, curve.stepParam, 1.0f / static_cast<float>(curve.xParams.size()));
}

// Points one column of a source at a destination, or clears it when the destination is
// kNoMappingParam. The selector is written first, then the old destination is released, then the
// new one is taken over at its present value, and last the names and labels are refreshed. An
// unknown source or column changes nothing.
void ParamMappingMgr::AssignMapping(int32_t source, int32_t destination, int32_t mapping)
{
    const MappableSource* found = FindSource(source);
    if (found == nullptr || mapping >= found->nbMapping)
        return;
    // Copied, so that the values used below do not depend on the source table staying untouched
    // during the edits and the nested assignments.
    const MappableSource entry = *found;
    // A source with fewer than two columns is a plain link to its destination. One with more is a
    // macro, whose columns each have an amount, a range and a curve to set up.
    const bool single = entry.nbMapping < 2;
    if (mapping == -1)
    {
        // A mapping of -1 means "the only column", so it is refused for a source with several,
        // where the choice would be unclear.
        if (!single)
            return;
        mapping = 0;
    }
    if (mapping < 0)
        return;
    int32_t selector = kNoMappingParam;
    MappableAmount column;
    if (!GetMappingRecord(source, mapping, selector, column))
        return;
    EditScope scope(*this);
    mMappingsChanged = true;

    const MappingFamily* record = FindFamily(entry.family);
    // The family decides which slot the stored id belongs to. A family marked kDestSlotCurrent, or
    // a source without a family record, uses the source's own slot, and a source without a slot of
    // its own uses the working slot.
    const int32_t ownSlot = entry.mappedSlot < 0 ? static_cast<int32_t>(mWorkingSlot) : entry.mappedSlot;
    const int32_t destSlot = record == nullptr || record->destSlot == kDestSlotCurrent ? ownSlot : record->destSlot;
    // Has to be read before the selector is overwritten: the undo step and the release of the old
    // destination both need it.
    const int32_t previous = GetSelectorDestination(selector, destSlot);

    // Both lambdas call this method again, and the busy test keeps those calls from pushing steps
    // of their own while the undo system is at work. An assignment that changes nothing leaves no
    // step either.
    if (mUndoSystem != nullptr && mUndoSystem->IsEnabled() && !mUndoSystem->IsBusy() && destination != previous)
    {
        const std::string name = Descriptor(source).mDisplayName + " : " + GetMappingDisplayName(previous, true) +
                                 " --> " + GetMappingDisplayName(destination, true);
        // The first lambda repeats the change and the second goes back to the previous
        // destination. Both select the source again so that the editor shows what changed. They
        // capture ids by value but the manager by pointer, so the manager has to outlive the
        // stored steps.
        mUndoSystem->PushLambda(
            [this, source, destination, mapping] {
                AssignMapping(source, destination, mapping);
                SelectMappingSource(source);
                return true;
            },
            [this, source, previous, mapping] {
                AssignMapping(source, previous, mapping);
                SelectMappingSource(source);
                return true;
            },
            name);
    }

    // Must come before the shaping below, because ApplyMappingRange reads the destination back
    // from the selector and returns early when it finds none.
    SetSelectorDestination(selector, destSlot, destination);

    if (previous != kNoMappingParam)
    {
        // Taken before the column is reset, so that RebaseDestination receives the value the
        // parameter had while it was still mapped.
        const float held = Value(previous);
        if (single)
            SetMappedParamsFromSource(2, previous, FindOrAddBaseValue(previous, held));
        else
        {
            ResetMappingParams(column);
            RebaseDestination(2, previous, held);
        }
    }

    if (destination != kNoMappingParam)
    {
        // The insert succeeds only the first time, so the destination is not listened to twice for
        // the same slot.
        if (mWorkingSlot < kSlotCount && mSlots[mWorkingSlot].listenedParams.insert(destination).second)
            Listen(destination);
        if (single)
            SetMappedParamsFromSource(2, destination, FindOrAddBaseValue(destination, Value(destination)));
        else
        {
            // One destination belongs to one macro column at a time.
            const std::size_t macros = MacroCount();
            for (uint32_t s = 0; s < kSlotCount; ++s)
            {
                for (std::size_t n = 0; n < macros; ++n)
                {
                    const auto familyIt = mSlots[s].families.find(MacroFamilyName(static_cast<int32_t>(n)));
                    if (familyIt == mSlots[s].families.end())
                        continue;
                    // A copy, because the nested AssignMapping below writes to the selectors of
                    // this family while the loop is still running.
                    const SlotFamily other = familyIt->second;
                    for (std::size_t i = 0; i < other.selectorParams.size(); ++i)
                    {
                        const int32_t owner = Column(other.selectorSources, i);
                        // The column being assigned already holds the destination, since its
                        // selector was written above. Without this test the scan would find it and
                        // clear it at once.
                        if (owner == source && static_cast<int32_t>(i) == mapping)
                            continue;
                        const int32_t stored = SelectorValue(other.selectorParams[i]);
                        // Selectors store ids relative to their slot, so the slot offset is added
                        // before comparing: 5 stored in slot 2 means 5 + 2 * kSlotStride. The sum
                        // is unsigned because overflow of a signed integer is undefined.
                        if (stored == kNoMappingParam ||
                            static_cast<int32_t>(static_cast<uint32_t>(stored) +
                                                 static_cast<uint32_t>(mSlots[s].slotIndex) * ParamIds::kSlotStride) !=
                                destination)
                            continue;
                        // Goes through the whole method again with no destination, so the other
                        // column is reset and its labels are refreshed as for a clear made by the
                        // user.
                        AssignMapping(owner, kNoMappingParam, static_cast<int32_t>(i));
                    }
                }
            }
            // Read only now, after the other columns have let go of the destination.
            const float held = Value(destination);
            ResetMappingParams(column);
            // ApplyMappingRange takes this total as the value the destination has to keep, so it
            // is written after the reset, which sets it to 0, and before that call.
            Write(8, column.totalValueParam, held);
            Write(8, column.amountParam, 1.0f);
            Write(8, column.baseValueParam, 0.0f);
            Write(8, column.minValueParam, 0.0f);
            Write(8, column.maxValueParam, 1.0f);
            SetBaseValue(destination, 0.0f);
            ApplyMappingRange(-1, mapping);
        }
    }

    RefreshMappingLabels(source, destination, mapping);
    RefreshDisplayNames(source);
    // A hardware control that points at the source shows the source's name, so its label follows
    // after the names were refreshed. Only the first such row is updated.
    for (const HardwareMappingEntry& row : ListHardwareMappings())
    {
        if (row.target == source)
        {
            RefreshMappingLabels(row.param, source, mapping);
            break;
        }
    }
    if (mMacroPanel != nullptr)
        mMacroPanel->Refresh();
}

// Makes the curve pass through (x, y) by placing its second point there. Returns false, without
// writing, when the curve already passes through that point. A curve with fewer than two points
// throws std::out_of_range.
bool ParamMappingMgr::SetEnvelopeMidPoint(const MappingEnvelopeParams& curve, float x, float y)
{
    const std::size_t points = std::min(curve.xParams.size(), curve.yParams.size());
    const std::size_t segments = MappingCurve::SegmentCount(points, Value(curve.stepParam));
    for (std::size_t i = 0; i < segments; ++i)
    {
        const float x0 = Value(curve.xParams[i]);
        const float y0 = Value(curve.yParams[i]);
        const float x1 = Value(curve.xParams[i + 1]);
        const float y1 = Value(curve.yParams[i + 1]);
        // The line equation solved for x. On the curve from (0, 0) to (1, 1), the point (0.5, 0.5)
        // gives x = 0.5 and lies on it, while (0.5, 0.25) gives 0.25 and does not. A flat segment
        // is compared by height first, since the division needs two different heights. The
        // comparison is exact, so a near miss counts as off the curve.
        if (x0 <= x && x <= x1 && ((y0 == y1 && y1 == y) || x == x0 + (x1 - x0) * (y - y0) / (y1 - y0)))
            return false;
    }
    if (curve.xParams.size() < 2 || curve.yParams.size() < 2)
        throw std::out_of_range("a curve needs two points");
    EditScope scope(*this);
    // The old second point is read before it is overwritten, because it may have to move to the
    // third place.
    const float x1 = Value(curve.xParams[1]);
    const float y1 = Value(curve.yParams[1]);
    // A curve of one segment gains a second one: its end moves to point 2 and the new point goes
    // in between. With 4 points, (0, 0)-(1, 1) and a new point (0.5, 0.8) become (0, 0), (0.5,
    // 0.8), (1, 1) with step 0.5. When x equals the end's x, when there are already more segments,
    // or when there is no third point, point 1 is simply replaced.
    if (segments == 1 && x != x1 && points >= 3)
    {
        Write(8, curve.stepParam, 2.0f / static_cast<float>(curve.xParams.size()));
        Write(8, curve.xParams[2], x1);
        Write(8, curve.yParams[2], y1);
    }
    Write(8, curve.xParams[1], x);
    Write(8, curve.yParams[1], y);
    return true;
}

// Shapes column a of a macro in the working slot so that its destination keeps the value stored as
// the column's total. The first column in use moves the macro; a later one bends its own curve,
// because moving the macro would disturb the earlier destinations. When all destinations are
// switches, a position that suits them all is searched instead. A macroIndex of -1 means the
// selected macro.
void ParamMappingMgr::ApplyMappingRange(int32_t macroIndex, int32_t a)
{
    if (mWorkingSlot >= kSlotCount || a < 0)
        return;
    if (macroIndex == -1)
        macroIndex = GetSelectedMacro();
    const auto found = mSlots[mWorkingSlot].families.find(MacroFamilyName(macroIndex));
    if (found == mSlots[mWorkingSlot].families.end())
        return;
    const SlotFamily family = found->second;
    const std::size_t column = static_cast<std::size_t>(a);
    if (column >= family.selectorParams.size())
        return;
    // Turns the id stored in column j into one valid across slots by adding the working slot's
    // offset. Slot 0 has no offset, and an empty column stays empty.
    const auto global = [&](std::size_t j) {
        const int32_t stored = SelectorValue(family.selectorParams[j]);
        if (stored == kNoMappingParam || mWorkingSlot == 0)
            return stored;
        return static_cast<int32_t>(static_cast<uint32_t>(stored) + mWorkingSlot * ParamIds::kSlotStride);
    };
    const int32_t destination = global(column);
    if (destination == kNoMappingParam)
        return;
    EditScope scope(*this);
    const int32_t source = Column(family.selectorSources, column);
    const MappingEnvelopeParams curve = column < family.envelopes.size() ? family.envelopes[column] : MappingEnvelopeParams{};
    // Only columns that have both a selector and a total parameter are looked at.
    const std::size_t active = std::min(family.totalValueParams.size(), family.selectorParams.size());

    // Stays true as long as no column drives something other than a switch; empty columns do not
    // count. One continuous destination is enough to choose the first way below.
    bool all2 = true;
    for (std::size_t i = 0; i < active; ++i)
    {
        const int32_t d = global(i);
        if (d != kNoMappingParam && !IsDiscreteToggle(d))
            all2 = false;
    }
    if (family.totalValueParams.empty())
        all2 = true;

    if (!all2)
    {
        // The total is the value to keep. With a range of 0.25 to 0.75 and a total of 0.5, the
        // curve has to give (0.5 - 0.25) / 0.5 = 0.5. When both ends are equal the curve output
        // makes no difference, and 1 is used to avoid dividing by zero.
        const float total = Value(Column(family.totalValueParams, column));
        const float lo = Value(Column(family.minValueParams, column));
        const float hi = Value(Column(family.maxValueParams, column));
        const float diff = hi - lo;
        // The signed width of the range, from -1 to 1, is stored as 0 to 1: a width of -1 gives 0,
        // no width gives 0.5, a width of 0.5 gives 0.75 and the full range gives 1.
        Write(8, Column(family.amountParams, column), (diff + 1.0f) * 0.5f);
        // The curve output that keeps the destination where it stands.
        const float w = diff == 0.0f ? 1.0f : (total - lo) / diff;
        // Only columns before this one count. Columns after it do not keep the macro from moving.
        bool earlier = false;
        for (std::size_t j = 0; j < column; ++j)
            earlier = earlier || global(j) != kNoMappingParam;
        if (earlier && curve.xParams.size() >= 2 && curve.yParams.size() >= 2)
        {
            // The macro already drives another destination: this column's curve bends instead.
            const float y0 = Value(curve.yParams[0]);
            const float y1 = Value(curve.yParams[1]);
            const float macro = Value(source);
            if (macro != 1.0f)
            {
                // If the curve was flat, its first point is raised to w as well and the second is
                // moved to at least 0.5. With the macro at 0.2 and w = 0.7 the curve then stays at
                // 0.7 from 0 to 0.5, so it still gives 0.7 at 0.2. The old heights were read
                // beforehand because SetEnvelopeMidPoint changes them.
                if (SetEnvelopeMidPoint(curve, macro, w) && y0 == y1)
                {
                    Write(8, curve.yParams[0], w);
                    Write(8, curve.xParams[1], std::max(macro, 0.5f));
                }
            }
            else
            {
                // At 1 the macro stands at the far end, where no further point fits behind it. The
                // curve goes back to a single segment that ends at (1, w); its first point stays.
                Write(8, curve.stepParam, 1.0f / static_cast<float>(curve.xParams.size()));
                Write(8, curve.yParams[1], w);
                Write(8, curve.xParams[1], macro);
            }
        }
        else if (!earlier)
        {
            // The macro moves to where its curve gives w.
            const std::size_t points = std::min(curve.xParams.size(), curve.yParams.size());
            // Looks for w in the segments from the left and stops at the first one that contains
            // it. On the reset curve from (0, 0) to (1, 1), w = 0.8 gives position 0.8.
            const std::size_t segments = MappingCurve::SegmentCount(points, Value(curve.stepParam));
            float position = -1.0f;
            for (std::size_t k = 0; k < segments && position == -1.0f; ++k)
            {
                const float x0 = Value(curve.xParams[k]);
                const float y0 = Value(curve.yParams[k]);
                const float x1 = Value(curve.xParams[k + 1]);
                const float y1 = Value(curve.yParams[k + 1]);
                // A flat segment at the right height gives w everywhere, so its start is taken. It
                // cannot go through the formula below, which divides by the difference in height.
                if (y0 == y1 && y1 == w)
                    position = x0;
                else if (std::min(y0, y1) <= w && w <= std::max(y0, y1) && y0 != y1)
                    position = x0 + (x1 - x0) * (w - y0) / (y1 - y0);
            }
            Write(8, source, position);
        }
        // Comes last, once the amount, the curve and the macro's position are written.
        ApplyMacroValue(2, destination, lo);
        return;
    }

    // Every destination is a switch: the macro moves to the first position where each of them
    // keeps its state.
    Write(8, Column(family.minValueParams, column), 0.0f);
    Write(8, Column(family.maxValueParams, column), 1.0f);
    Write(8, Column(family.amountParams, column), 1.0f);
    // The macro positions still allowed, narrowed by each switch in turn. Take one switch that is
    // on, with points (0, 0), (0.5, 1), (1, 1): it leaves 0.5 to 1. A second that is on, with
    // points (0, 1), (0.75, 0), (1, 0), leaves 0 to 0.75. Together they allow 0.5 to 0.75, and the
    // macro goes to 0.5.
    std::vector<std::pair<float, float>> ranges{{0.0f, 1.0f}};
    for (std::size_t u = 0; u < active; ++u)
    {
        const int32_t d = global(u);
        if (d == kNoMappingParam || !IsDiscreteToggle(d) || u >= family.envelopes.size())
            continue;
        const MappingEnvelopeParams& shape = family.envelopes[u];
        const float state = Value(d);
        const std::size_t points = std::min(shape.xParams.size(), shape.yParams.size());
        const std::size_t segments = MappingCurve::SegmentCount(points, Value(shape.stepParam));
        std::vector<std::pair<float, float>> kept;
        for (std::size_t i = 0; i < segments; ++i)
        {
            // For a switch, the height of a segment's left point counts for the whole segment;
            // nothing is interpolated as it is for continuous destinations.
            if (Value(shape.yParams[i]) != state)
                continue;
            const float low = Value(shape.xParams[i]);
            const float high = Value(shape.xParams[i + 1]);
            for (const auto& [rangeLow, rangeHigh] : ranges)
            {
                const float l = std::max(rangeLow, low);
                const float h = std::min(rangeHigh, high);
                // Ranges that only touch at one point are dropped, so the chosen position belongs
                // to a stretch and not to a border.
                if (l < h)
                    kept.emplace_back(l, h);
            }
        }
        // An empty result is kept too. From then on nothing can be added, and the fallback below
        // takes over.
        ranges = std::move(kept);
    }
    if (!ranges.empty())
    {
        Write(8, source, ranges.front().first);
        return;
    }
    // No position suits every switch. The macro goes to 1, and the curves of the columns up to
    // this one are changed to end at the present state of their switches; later columns keep their
    // curves.
    Write(8, source, 1.0f);
    for (std::size_t i = 0; i <= column && i < active; ++i)
    {
        const int32_t d = global(i);
        if (d == kNoMappingParam || !IsDiscreteToggle(d) || i >= family.envelopes.size())
            continue;
        const MappingEnvelopeParams& shape = family.envelopes[i];
        const std::size_t points = std::min(shape.xParams.size(), shape.yParams.size());
        const std::size_t segments = MappingCurve::SegmentCount(points, Value(shape.stepParam));
        // The last point in use has the index of the segment count, since n segments join n + 1
        // points.
        Write(8, Column(shape.yParams, segments), Value(d));
    }
}

// ---- gestures and choices ----

void ParamMappingMgr::CompleteMapping(int32_t param)
{
    // Ends the gesture on the selected macro of the current slot. A parameter the macro already
    // drives is only shown again. Otherwise it gets a column, and nothing happens when none is
    // left.
    if (param == kNoMappingParam || mCurrentSlot >= kSlotCount)
        return;
    const auto found = mSlots[mCurrentSlot].families.find(MacroFamilyName(GetSelectedMacro()));
    if (found == mSlots[mCurrentSlot].families.end())
        return;
    const SlotFamily family = found->second;
    // A macro in a part may drive that part's parameters but not those of slot 0, while a macro in
    // slot 0 has no such limit.
    if (mCurrentSlot != 0 && SlotOf(param) == 0)
    {
        CLog::GetInstance()->Log("macro", CLog::kWarning, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    EditScope scope(*this);
    for (int32_t selector : family.selectorParams)
    {
        if (SelectorValue(selector) == param)
        {
            SetEditedMacro(param);
            if (mMacroPanel != nullptr)
                mMacroPanel->Refresh();
            return;
        }
    }
    // The first free column after the last one in use.
    std::size_t free = family.selectorParams.size();
    // Counts back from the end, so a gap left by a cleared column is not filled. With columns 0
    // and 2 of 4 in use, column 3 is taken.
    while (free > 0 && SelectorValue(family.selectorParams[free - 1]) == kNoMappingParam)
        --free;
    if (free >= family.selectorParams.size() || family.selectorSources.empty())
        return;
    // The first column's source stands for the macro the whole family belongs to.
    const int32_t macro = family.selectorSources.front();
    mSelectedSource = macro;
    AssignMapping(macro, param, static_cast<int32_t>(free));
    SetEditedMacro(param);
    // Without a panel the assignment still stands, but assign mode is not ended here.
    if (mMacroPanel != nullptr)
    {
        // The page comes back over the part's pages, and assign mode ends.
        mMacroPanel->EmitOpenMacroPanel();
        SetMappingInProgress(false);
        SetEditedMacro(-1);
        NotifyMacroAssigned(-1, false);
        mMacroPanel->RefreshMacroIndicators();
    }
}

// Decides which source the editor works on, and returns it. An assignable parameter is selected
// itself; a plain link selects what it points to. This call can also change mappings: a link that
// points nowhere is given a free destination. Anything else selects nothing.
int32_t ParamMappingMgr::SelectMappingSource(int32_t param)
{
    const uint32_t slot = param == kNoMappingParam ? 0 : SlotOf(param);
    const MappableSource* entry = nullptr;
    if (slot < kSlotCount)
    {
        const auto found = mSlots[slot].sources.find(param);
        if (found != mSlots[slot].sources.end())
            entry = &found->second;
    }
    if (entry != nullptr && IsMappable(param))
    {
        if (Descriptor(param).HasMappingRole(ParameterDescriptor::kMapAssignable))
            mSelectedSource = param;
        else if (entry->nbMapping == 1)
        {
            int32_t destination = kNoMappingParam;
            if (GetMappingDestination(param, destination, 0))
                mSelectedSource = destination;
            else
            {
                // The first free assignable source of the shown part takes the parameter.
                for (const auto& [id, other] : mSlots[slot].sources)
                {
                    // A candidate needs both mapping roles, must belong to the shown part, and
                    // must not drive anything yet through its first column.
                    int32_t taken = kNoMappingParam;
                    const ParameterDescriptor& d = Descriptor(id);
                    if (!d.HasMappingRole(ParameterDescriptor::kMappable) ||
                        !d.HasMappingRole(ParameterDescriptor::kMapAssignable) ||
                        d.mMappedSlot != static_cast<int32_t>(mCurrentSlot) || GetMappingDestination(id, taken, 0))
                        continue;
                    mSelectedSource = id;
                    AssignMapping(param, id, 0);
                    break;
                }
            }
        }
        else
            mSelectedSource = kNoMappingParam;
    }
    else
        mSelectedSource = kNoMappingParam;

    const int32_t target = ReservedId("CurrentMapAssignTargetParamId");
    if (target != kNoMappingParam)
    {
        int32_t current = kNoMappingParam;
        // The target is only published for a source with at most one column, since a macro with
        // several has no single destination. When the lookup fails the value is set back to
        // "none", whatever the call left in it.
        if (mSelectedSource != kNoMappingParam && entry != nullptr && entry->nbMapping <= 1 &&
            !GetMappingDestination(mSelectedSource, current, 0))
            current = kNoMappingParam;
        Write(2, target, MappingParamIdFloat::Encode(current));
    }
    return mSelectedSource;
}

// Assigns a column by parameter names, following the destination's own mappings up to follow
// steps: with A linked to B and B to C, A and a follow of 2 give C. An unknown source returns
// false and assigns nothing. An unknown destination also returns false, but the column is cleared.
bool ParamMappingMgr::AssignMappingByNames(const std::string& sourceName, const std::string& destinationName,
                                           int32_t mapping, int32_t follow)
{
    EditScope scope(*this);
    // Assign mode is switched off first, so it ends even when the names cannot be resolved.
    Write(2, ReservedId("MapAssignModeOn"), 0.0f);
    const int32_t source = ResolveName(sourceName, 0);
    const MappableSource* entry = source != kNoMappingParam ? FindSource(source) : nullptr;
    if (entry == nullptr)
        return false;
    const MappingFamily* record = FindFamily(entry->family);
    // The same choice as in AssignMapping, except that a family open to any slot looks for the
    // name in the slot of the source.
    int32_t slot = entry->mappedSlot < 0 ? static_cast<int32_t>(mWorkingSlot) : entry->mappedSlot;
    if (record != nullptr && record->destSlot != kDestSlotCurrent)
        slot = record->destSlot == kDestSlotAny ? static_cast<int32_t>(SlotOf(source)) : record->destSlot;
    bool result = false;
    int32_t destination = slot >= 0 ? ResolveName(destinationName, static_cast<uint32_t>(slot)) : kNoMappingParam;
    if (destination != kNoMappingParam)
    {
        // Tells only that the name was found. It stays true when the chain below breaks off and
        // the column is cleared.
        result = true;
        // Bounded: a stored loop of single mappings ends here.
        for (int hops = 0; follow > 0 && IsMappable(destination) && hops <= kMaxChainDepth; ++hops, --follow)
        {
            int32_t next = kNoMappingParam;
            // A link that leads nowhere ends the search without a destination. A parameter that
            // cannot be mapped ends the loop earlier and is kept as the destination.
            if (!FindMappingFamily(destination, next))
            {
                destination = kNoMappingParam;
                break;
            }
            destination = next;
        }
    }
    // The part's widgets learn which parameter the macro now drives (the reserved parameter holds
    // a record: a bare 1.0 would be refused as a value of the wrong kind).
    NotifyMacroAssigned(destination, true, mCurrentSlot, 10);
    AssignMapping(source, destination, mapping);
    if (mPresetManager != nullptr)
        mPresetManager->NotifyPartPresetChanged(static_cast<uint32_t>(-1), 0, -1);
    return result;
}

// Fills the macros of slot 0 with what the same hardware controls reach in the parts. A parts
// value of 0 uses both parts, 1 only slot 1 and 2 only slot 2. Without an index all macros are
// done. The only failure is an index out of range.
bool ParamMappingMgr::GenerateDefaultMacros(int32_t parts, std::optional<int32_t> index)
{
    EditScope scope(*this);
    const uint32_t workingSlot = mWorkingSlot;
    const uint32_t currentSlot = mCurrentSlot;
    // Both slots point to slot 0 during the run, because CompleteMapping uses the current one and
    // the range shaping the working one. They are put back before each return.
    mWorkingSlot = mCurrentSlot = 0;
    const std::size_t count = mSlots[0].macroParams.size();
    std::vector<int32_t> macros;
    if (index)
    {
        if (*index < 0 || static_cast<std::size_t>(*index) >= count)
        {
            CLog::GetInstance()->Log("common", CLog::kError, "Trying to generate macro at ", *index);
            mWorkingSlot = workingSlot;
            mCurrentSlot = currentSlot;
            return false;
        }
        macros.push_back(*index);
    }
    else
        for (std::size_t d = 0; d < count; ++d)
            macros.push_back(static_cast<int32_t>(d));
    for (int32_t d : macros)
    {
        // CompleteMapping works on the selected macro, so this has to come first.
        SelectMacro(d);
        if (parts == 0 || parts == 1)
        {
            // Slot 1 is the working slot only for the search, which reads the part from it. It is
            // 0 again before the assignment, so that slot 0's macro is shaped.
            mWorkingSlot = 1;
            const int32_t target = FindPartMacroTarget(d);
            mWorkingSlot = 0;
            CompleteMapping(target);
            // The name is written even when no target was found, in which case CompleteMapping
            // returned at once. A run for slot 2 alone leaves the names as they are.
            WriteText(2, Column(mSlots[0].macroNameParams, static_cast<std::size_t>(d)), DefaultMacroName(d));
        }
        if (parts == 0 || parts == 2)
        {
            mWorkingSlot = 2;
            const int32_t target = FindPartMacroTarget(d);
            mWorkingSlot = 0;
            CompleteMapping(target);
        }
    }
    mWorkingSlot = workingSlot;
    mCurrentSlot = currentSlot;
    return true;
}

// Finds the hardware row that drives the macro in slot 0, takes the control in the same row of the
// working part, and follows two links from it. If macro 1 sits in row 3, the part's row 3 is used.
// The two families must therefore keep their rows in the same order. A broken link, or slot 0 as
// the working slot, gives no target.
int32_t ParamMappingMgr::FindPartMacroTarget(int32_t macroIndex)
{
    if (mWorkingSlot == 0 || mWorkingSlot >= kSlotCount || macroIndex < 0 ||
        static_cast<std::size_t>(macroIndex) >= mSlots[0].macroParams.size())
        return kNoMappingParam;
    const int32_t macro = mSlots[0].macroParams[static_cast<std::size_t>(macroIndex)];
    const auto main = mSlots[0].families.find("__HW_Mapped__");
    const auto part = mSlots[mWorkingSlot].families.find("__HW_Mapped__");
    if (main == mSlots[0].families.end() || part == mSlots[mWorkingSlot].families.end())
        return kNoMappingParam;
    for (std::size_t j = 0; j < main->second.selectorParams.size(); ++j)
    {
        // The stored id can be compared directly because slot 0 adds no offset.
        if (SelectorValue(main->second.selectorParams[j]) != macro)
            continue;
        const int32_t control = Column(part->second.selectorSources, j);
        int32_t link = kNoMappingParam;
        int32_t target = kNoMappingParam;
        if (control == kNoMappingParam || !FindMappingFamily(control, link) || !FindMappingFamily(link, target))
            return kNoMappingParam;
        return target;
    }
    return kNoMappingParam;
}

void ParamMappingMgr::SelectMacro(int32_t macroIndex)
{
    const int32_t edited = ReservedId("Macro Edited");
    const std::size_t n = MacroCount();
    if (edited == kNoMappingParam || n == 0)
        return;
    // The choice is written as a fraction of the last index: macro 2 of 4 gives 2 / 3. A single
    // macro is written as 0, since n - 1 would be a zero divisor. The index is not clamped, so
    // callers pass one in range.
    Write(10, edited, n == 1 ? 0.0f : static_cast<float>(macroIndex) / static_cast<float>(n - 1));
}

// ---- what the editor shows ----

void ParamMappingMgr::RefreshDisplayNames(int32_t source)
{
    // Shared by the whole walk, so that mappings that form a loop end at the first parameter seen
    // twice.
    std::set<int32_t> visited;
    RefreshDisplayNamesAt(source, visited);
}

// Renames a parameter, then the parameters linked to it, since a link's shown name depends on what
// it points to.
void ParamMappingMgr::RefreshDisplayNamesAt(int32_t source, std::set<int32_t>& visited)
{
    if (source == kNoMappingParam || !visited.insert(source).second)
        return;
    std::string name;
    try
    {
        name = GetMappingDisplayName(source, true);
    }
    catch (const std::out_of_range&)
    {
        // A slot without a valid instrument shows the description's names.
    }
    mParamManager.SetParamName(static_cast<uint32_t>(source), name);
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(source, columns);
    for (const MappableAmount& column : columns)
    {
        // Only plain links are followed. A column with an amount belongs to a macro, whose name is
        // not refreshed from here.
        if (column.source != kNoMappingParam && column.amountParam == kNoMappingParam)
            RefreshDisplayNamesAt(column.source, visited);
    }
}

// Updates the selector views registered on a source after one of its mappings changed. Without a
// destination the label is emptied and the view is marked as undefined.
void ParamMappingMgr::RefreshMappingLabels(int32_t source, int32_t destination, int32_t mapping)
{
    if (source == kNoMappingParam)
        return;
    const uint32_t slot = SlotOf(source);
    if (slot >= kSlotCount)
        return;
    const auto found = mSlots[slot].sources.find(source);
    if (found == mSlots[slot].sources.end())
        return;
    const MappableSource entry = found->second;
    std::string text;
    std::string prefix;
    if (destination != kNoMappingParam)
    {
        const MappingFamily* record = FindFamily(entry.family);
        const uint32_t destinationSlot = SlotOf(destination);
        if (record != nullptr && !record->slotPrefixes.empty() && destinationSlot < kSlotCount)
            prefix = record->slotPrefixes[0][destinationSlot];
        try
        {
            text = GetMappingDisplayName(destination, true);
        }
        catch (const std::out_of_range&)
        {
            text.clear();
        }
    }
    // With a destination, the indicator below shows whether that destination drives something
    // itself; without one it describes the source.
    const ParameterDescriptor& indicator = Descriptor(destination != kNoMappingParam ? destination : source);
    ForEachView(slot, source, [&](IMappingSelectorView& view) {
        const int32_t index = view.GetMappingIndex();
        // A macro's own selector shows its name, whichever mapping changed.
        const bool caption = index == -1 && entry.nbMapping > 1;
        if (!caption && (index == mapping || (index == -1 && entry.nbMapping == 1)))
        {
            // The prefix is never shown alone: an empty text stays empty even in a view that shows
            // prefixes.
            view.SetLabel(!view.ShowsPrefix() ? text : text.empty() ? std::string() : prefix + text);
            view.SetParamDefined(!text.empty());
        }
        else if (caption)
        {
            std::string name;
            if (mWorkingSlot < kSlotCount)
            {
                // The name comes from the working slot's list, where names and macros share their
                // positions. A source not in that list, or one with an empty name, shows its
                // description's name.
                const std::vector<int32_t>& macros = mSlots[mWorkingSlot].macroParams;
                const auto it = std::find(macros.begin(), macros.end(), source);
                const std::size_t position = std::size_t(it - macros.begin());
                if (it != macros.end() && position < mSlots[mWorkingSlot].macroNames.size())
                    name = mSlots[mWorkingSlot].macroNames[position];
            }
            view.SetLabel(name.empty() ? Descriptor(source).mDisplayName : name);
        }
        if (indicator.mNbMappings > 1)
            RefreshMappedIndicator(view, indicator);
    });
}

// Signals whether a macro drives anything. Its selectors have consecutive ids starting at the
// named one, so 4 mappings mean first to first + 3, and one in use is enough.
void ParamMappingMgr::RefreshMappedIndicator(IMappingSelectorView& widget, const ParameterDescriptor& macro)
{
    const int32_t first = ResolveName(macro.mMappingParamName, 0);
    if (first == kNoMappingParam)
        return;
    bool mapped = false;
    for (int32_t k = 0; k < macro.mNbMappings && !mapped; ++k)
        mapped = SelectorValue(first + k) != kNoMappingParam;
    widget.EmitSignal("SetAssociatedMacroDefined", mapped ? 1 : 0);
}

// Sets every hardware control back to neutral, then marks those whose second target needs another
// display. The reset comes first so that a control that lost its target or its controller does not
// keep old marks.
void ParamMappingMgr::RefreshHardwareAssignIndicators()
{
    for (const HardwareMappingEntry& row : ListHardwareMappings())
    {
        ForEachView(mWorkingSlot, row.param, [](IMappingSelectorView& view) {
            view.EmitSignal("SetNbDiscretizationSteps", 0);
            view.EmitSignal("SetBipolar", 0);
        });
        if (mMidiAssignments == nullptr || row.secondTarget == kNoMappingParam || mWorkingSlot >= kSlotCount)
            continue;
        const int32_t instrument = mSlots[mWorkingSlot].instrumentId;
        // The instrument id is used as an index into mInstrumentLists below, so ids outside the
        // table are skipped.
        if (instrument < 0 || static_cast<std::size_t>(instrument) >= kMappingInstrumentCount)
            continue;
        int32_t controller = -1;
        int32_t channel = -1;
        if (!mMidiAssignments->FindControllerForParam(row.param, false, controller, channel) || controller < 0)
            continue;
        const ParameterDescriptor& target = Descriptor(row.secondTarget);
        const std::vector<std::string>& bipolar = mInstrumentLists[static_cast<std::size_t>(instrument)].bipolarParams;
        const bool isBipolar = std::find(bipolar.begin(), bipolar.end(), target.mName) != bipolar.end();
        // A target with exactly two items is a switch, and its control is shown with two steps.
        const bool isSwitch = target.mHasItems && target.GetItemCount() == 2;
        ForEachView(mWorkingSlot, row.param, [&](IMappingSelectorView& view) {
            if (isBipolar)
                view.EmitSignal("SetBipolar", 1);
            if (isSwitch)
                view.EmitSignal("SetNbDiscretizationSteps", 2);
            if (view.AcceptsClicks())
            {
                view.TakeClicks();
                view.EmitSignal("EnableClick", 1);
            }
        });
    }
}

// Takes over a renamed macro: the stored name first, then the labels and names built from it.
// Ignored in reapply mode and for parameters that are not macro names.
void ParamMappingMgr::OnMacroNameChanged(int32_t param)
{
    if (mReapplyMode || param == kNoMappingParam ||
        !Descriptor(param).HasMappingRole(ParameterDescriptor::kIsMacroName))
        return;
    const uint32_t slot = SlotOf(param);
    if (slot >= kSlotCount)
        return;
    SlotMappings& mappings = mSlots[slot];
    const auto it = std::find(mappings.macroNameParams.begin(), mappings.macroNameParams.end(), param);
    if (it == mappings.macroNameParams.end())
        return;
    const std::size_t k = std::size_t(it - mappings.macroNameParams.begin());
    mMappingsChanged = true;
    // Must come before the refresh, because RefreshMappingLabels reads the caption from this list.
    if (k < mappings.macroNames.size())
        mappings.macroNames[k] = ValueText(param);
    if (k >= mappings.macroParams.size())
        return;
    const int32_t macro = mappings.macroParams[k];
    // With no destination and -1 as the mapping, a macro with several columns only has its caption
    // redrawn; the labels of its columns stay.
    RefreshMappingLabels(macro, kNoMappingParam, -1);
    RefreshDisplayNames(macro);
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(macro, columns);
    // Whatever drives this macro shows its name, so those labels are redrawn after the display
    // name was updated.
    for (const MappableAmount& column : columns)
        RefreshMappingLabels(column.source, macro, -1);
}
}
