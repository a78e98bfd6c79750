// Bringing a loaded preset's mapping state into the working slot's tables: the selectors are
// checked and lined up with the mapping families (optionally read again from the mapping file,
// optionally given the instrument's default macros), then every mapping is applied again.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "basictools/CLog.h"
#include "basictools/CTiming.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Macros/IMappingSelectorView.h"
#include "wrapperlib/src/Macros/MappingColumns.h"
#include "wrapperlib/src/Macros/MappingCurve.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"

#include <algorithm>
#include <cmath>

namespace Velmora::WrapperLib
{
namespace
{
using MappingColumns::Column;
constexpr const char* kChannel = "parameters";

int32_t Offset(int32_t stored, int32_t slot)
{
    return static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(slot) * ParamIds::kSlotStride);
}
}

void ParamMappingMgr::SetReapplyMode(bool on)
{
    EditScope scope(*this);
    mReapplyMode = on;
    for (const HardwareMappingEntry& row : ListHardwareMappings())
        RefreshMappingLabels(row.param, row.target, row.index);
    if (mCurrentSlot >= kSlotCount)
        return;
    const std::vector<int32_t> names = mSlots[mCurrentSlot].macroNameParams;
    for (int32_t id : names)
        OnMacroNameChanged(id);
}

void ParamMappingMgr::LoadCurrentSlot(uint32_t sourceKind, bool reloadMappings, bool applyDefaultMacros,
                                      uint32_t slot, std::optional<int32_t> macroOverride)
{
    CTiming timing("LoadCurrentSlot " + std::to_string(slot) + " Mappings (" + (reloadMappings ? "1" : "0") +
                   ") and macros (" + (applyDefaultMacros ? "1" : "0") + ")");
    const uint32_t remembered = mWorkingSlot;
    if (macroOverride)
        mWorkingSlot = slot;
    const uint32_t working = mWorkingSlot;
    if (working >= kSlotCount)
    {
        mWorkingSlot = remembered;
        return;
    }
    EditScope scope(*this);
    // A preset brings its own selectors as plain values: the audio side's tables are rebuilt from
    // them when the scope ends, or it would go on driving the previous preset's destinations.
    mTablesDirty = true;
    // The selectors come from a preset, which is outside input: a value naming no parameter or
    // closing a loop of mappings is cleared before anything follows it.
    CheckStoredSelectors(working);

    for (auto& [param, views] : mSlots[working].paramWidgets)
        for (IMappingSelectorView* view : views)
            view->SetLabel({});

    std::vector<MappingRow> rows;
    // Names first: default macros may add families to the map while it is walked.
    std::vector<std::string> names;
    for (const auto& [name, family] : mSlots[working].families)
        names.push_back(name);
    for (const std::string& name : names)
    {
        const MappingFamily* found = FindFamily(name);
        if (found == nullptr)
        {
            CLog::GetInstance()->Log(kChannel, CLog::kNotice, "Can't find mapping family ", name);
            continue;
        }
        const MappingFamily record = *found;
        const int32_t destSlot = record.destSlot == kDestSlotCurrent ? static_cast<int32_t>(working) : record.destSlot;
        const int32_t page = GetCurrentMappingPage(record.kind);
        if (page < 0 || static_cast<std::size_t>(page) >= record.destinations.size())
        {
            std::string place;
            if (record.kind == MappingFamily::kPerInstrument)
                place = " in instrument " + (static_cast<std::size_t>(page) < kMappingInstrumentCount
                                                 ? VeziVarozedOra::Preset::InstrumentTable::GetInstrumentNameById(uint32_t(page))
                                                 : std::string());
            else if (record.kind == MappingFamily::kPerSlot)
                place = " in slot " + std::to_string(page);
            CLog::GetInstance()->Log(kChannel, CLog::kError, "No mapping for param ", name, place);
            continue;
        }
        const MappingDestinationList& list = record.destinations[static_cast<std::size_t>(page)];
        const SlotFamily family = mSlots[working].families[name];
        const bool hardware = name == "__HW_Mapped__";
        const bool common = name == "__Mapped__";
        int32_t mapping = 0;
        for (std::size_t i = 0; i < family.selectorParams.size(); ++i)
        {
            const int32_t selector = family.selectorParams[i];
            const int32_t source = Column(family.selectorSources, i);
            mapping = (i > 0 && source != kNoMappingParam && family.selectorSources[i - 1] == source) ? mapping + 1 : 0;
            int32_t destination = SelectorValue(selector);
            if (destination != kNoMappingParam && destSlot != kDestSlotAny)
                destination = Offset(destination, destSlot);

            const auto lookUp = [&](const std::string& target) {
                const int32_t id = destSlot >= 0 ? ResolveName(target, static_cast<uint32_t>(destSlot)) : kNoMappingParam;
                if (id == kNoMappingParam && !target.empty())
                    CLog::GetInstance()->Log(kChannel, CLog::kError, "ParamMappingMgr: Can't find parameter '",
                                             target, "' in slot ", working);
                return id;
            };

            if (hardware && !macroOverride)
            {
                if (!reloadMappings)
                    SetSelectorDestination(selector, destSlot, destination);
                else
                {
                    std::string target = i < list.size() ? list[i].name : std::string();
                    if (i < list.size())
                    {
                        const int32_t controller = mParamManager.GetReservedTableId(2, 7, 0);
                        const ParamInterface* param =
                            controller != kNoMappingParam ? mParamManager.GetParamInterface(uint32_t(controller)) : nullptr;
                        std::string layoutName;
                        if (param != nullptr && param->GetItemCount() > 0)
                        {
                            const std::vector<std::string>& texts = Descriptor(controller).GetItemList().GetItemTexts();
                            const int32_t at = ValueIndex(param->GetItemCount(), Value(controller));
                            if (static_cast<std::size_t>(at) < texts.size())
                                layoutName = texts[static_cast<std::size_t>(at)];
                        }
                        for (const MappingLayout& layout : list[i].layouts)
                            if (layout.name == layoutName)
                                target = layout.param;
                    }
                    const int32_t id = lookUp(target);
                    if (id != kNoMappingParam)
                    {
                        destination = id;
                        SetSelectorDestination(selector, destSlot, destination);
                    }
                }
            }
            else if (common && !macroOverride)
            {
                if (!reloadMappings)
                {
                    if (destination != kNoMappingParam)
                    {
                        const std::string& destinationName = Descriptor(destination).mName;
                        const bool listed = std::any_of(list.begin(), list.end(), [&](const MappingDestination& d) {
                            return d.name == destinationName;
                        });
                        if (!listed)
                            mSlots[working].families[name].extraDestinations.insert(destinationName);
                    }
                }
                else
                {
                    destination = kNoMappingParam;
                    if (!record.defaultMapping || i >= list.size())
                    {
                        ForEachView(working, source, [](IMappingSelectorView& view) { view.SetLabel({}); });
                        continue;
                    }
                    const std::string target = ResolveConditions(list[i], working).first;
                    if (target.empty())
                        SetSelectorDestination(selector, destSlot, kNoMappingParam);
                    else
                    {
                        const int32_t id = lookUp(target);
                        if (id != kNoMappingParam)
                        {
                            destination = id;
                            SetSelectorDestination(selector, destSlot, destination);
                        }
                    }
                }
            }
            else if (applyDefaultMacros || (macroOverride && *macroOverride == record.blockIndex))
                ApplyDefaultMacro(working, name, record, i, destSlot, destination, rows);

            // Accept.
            ListenToParam(destination);
            if (destination != kNoMappingParam &&
                mParamManager.GetParamInterface(static_cast<uint32_t>(destination)) == nullptr)
            {
                CLog::GetInstance()->Log("common", CLog::kError, "Mapped Param Id not found ",
                                         static_cast<uint32_t>(destination));
                SetSelectorDestination(selector, destSlot, kNoMappingParam);
                continue;
            }
            rows.push_back({source, destination, mapping});
        }
    }

    ReapplyRows(sourceKind, rows);

    if (working == 0)
    {
        const std::vector<int32_t> macroNames = mSlots[0].macroNameParams;
        for (int32_t id : macroNames)
            OnMacroNameChanged(id);
    }
    const auto hardware = mSlots[working].families.find("__HW_Mapped__");
    if (hardware != mSlots[working].families.end())
    {
        const std::vector<int32_t> sources = hardware->second.selectorSources;
        for (int32_t source : sources)
        {
            int32_t destination = kNoMappingParam;
            if (source != kNoMappingParam && FindMappingFamily(source, destination) && destination != kNoMappingParam)
                Write(9, source, Value(destination));
        }
    }
    RefreshHardwareAssignIndicators();
    if (macroOverride)
        mWorkingSlot = remembered;
}

float ParamMappingMgr::ResultFromBase(int32_t destination, float base) const
{
    std::vector<MappableAmount> columns;
    GetAllMappablesAndAmountsForMapped(destination, columns);
    float sum = 0.0f;
    for (const MappableAmount& column : columns)
        sum += ComputeMappingContribution(column, destination);
    return MappingCurve::ClampUnit(base + sum);
}

void ParamMappingMgr::ReapplyRows(uint32_t sourceKind, const std::vector<MappingRow>& rows)
{
    std::set<int32_t> sources;
    for (const MappingRow& row : rows)
    {
        MappableAmount record;
        int32_t selector = kNoMappingParam;
        bool found = false;
        if (row.source != kNoMappingParam)
        {
            found = GetMappingRecord(row.source, row.mapping, selector, record);
            if (found && record.amountParam != kNoMappingParam &&
                GetSelectorDestination(selector, kDestSlotAny) == kNoMappingParam)
                ResetMappingParams(record);
        }
        if (row.destination != kNoMappingParam)
        {
            const float value = Value(row.destination);
            const float base = FindOrAddBaseValue(row.destination, value);
            if (found && record.minValueParam != kNoMappingParam && record.maxValueParam != kNoMappingParam)
            {
                // The loaded value stays: a base stored with the mapping that still gives it is kept
                // as it is (deriving it again would move its low bits), otherwise the base is
                // derived from the value. A base left from before the load never moves it.
                const float stored = Value(record.baseValueParam);
                if (record.baseValueParam != kNoMappingParam && ResultFromBase(row.destination, stored) == value)
                    ApplyMacroValue(sourceKind, row.destination, stored);
                else
                    RebaseDestination(sourceKind, row.destination, value);
            }
            else if (NbMapping(row.destination) > 1)
            {
                if (record.source != kNoMappingParam)
                {
                    Write(8, record.source, base);
                    for (int32_t other : GetMappablesOfMapped(record.source))
                        Write(8, other, base);
                }
                ApplyMacroChange(row.destination, value);
            }
            else
                RebaseDestination(sourceKind, row.destination, value);
        }
        RefreshMappingLabels(row.source, row.destination, row.mapping);
        if (row.source != kNoMappingParam)
            sources.insert(row.source);
    }
    for (int32_t source : sources)
        RefreshDisplayNames(source);
}

void ParamMappingMgr::ApplyDefaultMacro(uint32_t working, const std::string& familyName, const MappingFamily& record,
                                        std::size_t i, int32_t destSlot, int32_t& destination,
                                        std::vector<MappingRow>& rows)
{
    // Compared unsigned: -1 (a family read per instrument or per slot) never names a macro.
    const auto m = static_cast<uint32_t>(record.blockIndex);
    uint32_t instrument = static_cast<uint32_t>(mSlots[working].instrumentId);
    if (mPresetManager != nullptr)
        instrument = mPresetManager->GetCurrentPreset().GetInstrumentIdOfSlot(working);
    // An instrument outside the table has no default macros.
    const std::vector<DefaultMacro> none;
    if (instrument >= kMappingInstrumentCount)
        CLog::GetInstance()->Log("macro", CLog::kError, "No default macros for instrument ", instrument, " of slot ",
                                 working);
    const std::vector<DefaultMacro>& macros = instrument < kMappingInstrumentCount ? mDefaultMacros[instrument] : none;
    const SlotFamily family = mSlots[working].families[familyName];
    const int32_t selector = family.selectorParams[i];

    const DefaultMacro* macro = m < macros.size() ? &macros[m] : nullptr;
    MappingEnvelope envelope;
    if (macro != nullptr)
    {
        std::string target;
        if (i < macro->destinations.size())
            std::tie(target, envelope) = ResolveConditions(macro->destinations[i], working);
        if (!target.empty())
        {
            const int32_t id = ResolveName(target, working);
            if (id == kNoMappingParam)
                CLog::GetInstance()->Log(kChannel, CLog::kError, "ParamMappingMgr: Can't find parameter '", target,
                                         "' in slot ", working);
            else
            {
                const std::size_t count = MacroCount();
                for (uint32_t s = 0; s < kSlotCount; ++s)
                {
                    for (std::size_t n = 1; n <= count; ++n)
                    {
                        const auto other = mSlots[s].families.find("Macro" + std::to_string(n) + "_Mapped");
                        if (other == mSlots[s].families.end())
                            continue;
                        const SlotFamily columns = other->second;
                        for (std::size_t j = 0; j < columns.selectorParams.size(); ++j)
                        {
                            if (s == working && n == m + 1 && j == i)
                                continue;
                            const int32_t stored = SelectorValue(columns.selectorParams[j]);
                            if (stored == kNoMappingParam || Offset(stored, mSlots[s].slotIndex) != id)
                                continue;
                            CLog::GetInstance()->Log("macro", CLog::kError,
                                                     "Safety handling of parameters shared between multiple macros - "
                                                     "should never happen");
                            const int32_t owner = Column(columns.selectorSources, j);
                            AssignMapping(owner, kNoMappingParam, static_cast<int32_t>(j));
                            for (MappingRow& row : rows)
                                if (row.source == owner)
                                    row.destination = kNoMappingParam;
                        }
                    }
                }
                destination = id;
                SetSelectorDestination(selector, destSlot, id);
            }
        }
    }
    else
    {
        SetSelectorDestination(selector, kDestSlotAny, kNoMappingParam);
        if (i == 0 && m < mSlots[working].macroParams.size())
            Write(8, mSlots[working].macroParams[m], 0.0f);
    }

    if (i == 0 && m < mSlots[working].macroNameParams.size())
    {
        std::string text = macro != nullptr ? macro->name : std::string();
        const std::string display = macro != nullptr ? macro->displayParamName : std::string();
        const int32_t holder = display.empty() ? kNoMappingParam : ResolveName(display, working);
        if (holder != kNoMappingParam)
            text = ValueText(holder);
        WriteText(2, mSlots[working].macroNameParams[m], text);
    }

    if (destination == kNoMappingParam || i >= family.envelopes.size())
        return;
    const float v = Value(destination);
    const std::map<std::string, double> variables{{"_CUR_", v}};
    const auto formula = [&](const std::string& text, float fallback) {
        return EvaluateMappingFormula(text, fallback, variables);
    };
    Write(8, Column(family.totalValueParams, i), v);
    const MappingEnvelopeParams& curve = family.envelopes[i];
    const std::size_t points = curve.xParams.size();
    if (points > 0)
        Write(8, curve.stepParam, 1.0f / static_cast<float>(points));
    Write(8, Column(curve.xParams, 0), 0.0f);
    Write(8, Column(curve.yParams, 0), formula(envelope.envYMin, 0.0f));
    Write(8, Column(curve.xParams, 1), 1.0f);
    Write(8, Column(curve.yParams, 1), formula(envelope.envYMax, 1.0f));
    if (!envelope.envYMid.empty())
    {
        if (curve.xParams.size() >= 2 && curve.yParams.size() >= 2)
            SetEnvelopeMidPoint(curve, formula(envelope.envXMid, 0.5f), formula(envelope.envYMid, 0.5f));
    }
    else if (!envelope.steps.empty())
    {
        // n steps give n + 1 points; the last step is held to the end.
        std::vector<std::string> steps = envelope.steps;
        const std::size_t n = steps.size();
        steps.push_back(steps.back());
        for (std::size_t j = 0; j <= n; ++j)
        {
            Write(8, Column(curve.xParams, j), static_cast<float>(j) / static_cast<float>(n));
            Write(8, Column(curve.yParams, j), formula(steps[j], 0.0f));
        }
        if (points > 0)
            Write(8, curve.stepParam, static_cast<float>(n) / static_cast<float>(points));
    }
    const float lo = formula(envelope.min, 0.0f);
    const float hi = formula(envelope.max, 1.0f);
    // The stored range always takes in the destination's current value.
    if (lo < hi)
    {
        Write(8, Column(family.minValueParams, i), std::min(v, lo));
        Write(8, Column(family.maxValueParams, i), std::max(v, hi));
    }
    else
    {
        Write(8, Column(family.minValueParams, i), std::max(v, lo));
        Write(8, Column(family.maxValueParams, i), std::min(v, hi));
    }
    const uint32_t workingBefore = mWorkingSlot;
    mWorkingSlot = working;
    ApplyMappingRange(static_cast<int32_t>(m), static_cast<int32_t>(i));
    mWorkingSlot = workingBefore;
    // The range moved the macro with edits its own listener ignores; the engine side's macro
    // expansion starts from the source's mirror, so that follows too.
    const int32_t source = Column(family.selectorSources, i);
    if (source != kNoMappingParam && mPresetManager != nullptr)
        mPresetManager->SetSlotParamValueDirect(static_cast<uint32_t>(source), Value(source));
}
}
