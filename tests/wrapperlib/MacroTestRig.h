#pragma once

#include "FakeParamManager.h"

#include <gtest/gtest.h>
#include "common/FileBytes.h"
#include "common/TempDir.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SolvaneTest
{
using namespace Velmora::WrapperLib;

// Slot 0 of an instrument with macros: each macro drives `columns` mapping columns, each column
// with a selector, an amount, base/total/min/max mirrors and an envelope of `points` points.
// Destinations and macros are host-visible parameters; the mapping parameters are internal, as
// the instrument declares them. A hardware control maps directly (no amount) through
// "__HW_Mapped__0". The mapping file names the two families.
class MacroRig
{
public:
    struct Column
    {
        int32_t selector, amount, base, total, minimum, maximum, step;
        std::vector<int32_t> x, y;
    };

    // names: each macro also gets a name parameter ("MacroN_Name").
    MacroRig(int macros = 2, int columns = 3, int destinations = 4, uint64_t points = 3, bool names = false)
    {
        mDescription = &mDescriptions.EnsureEntry(1);
        mProxy.SetInstrumentIndexForSlot(0, 1);
        for (int d = 0; d < destinations; ++d)
            mDestinations.push_back(AddFloat("Dest" + std::to_string(d + 1), false, 0.5f));
        mToggle = AddFloat("Switch", false, 0.0f, 2);
        mDestinations.push_back(mToggle);
        for (int m = 1; m <= macros; ++m)
        {
            ParameterDescriptor macro = Float("Macro" + std::to_string(m), 0.0f);
            macro.mMappingRoles = ParameterDescriptor::kMappable;
            macro.mMappingParamName = "Macro" + std::to_string(m) + "_Mapped1";
            macro.mNbMappings = columns;
            mMacros.push_back(Add(std::move(macro), false));
        }
        for (int m = 1; names && m <= macros; ++m)
        {
            ParameterDescriptor name;
            name.mName = "Macro" + std::to_string(m) + "_Name";
            name.mDefaultValue.SetData(nullptr, 32);
            name.mMappingRoles = ParameterDescriptor::kIsMacroName;
            mNameParams.push_back(Add(std::move(name), true));
        }
        ParameterDescriptor hardware = Float("HW1", 0.0f);
        hardware.mMappingRoles = ParameterDescriptor::kMappable;
        hardware.mMappingParamName = "__HW_Mapped__0";
        mHardware = Add(std::move(hardware), false);
        mHardwareSelector = AddSelector("__HW_Mapped__0");

        for (int m = 1; m <= macros; ++m)
        {
            const std::string family = "Macro" + std::to_string(m) + "_Mapped";
            std::vector<Column>& list = mColumns.emplace_back();
            for (int c = 1; c <= columns; ++c)
            {
                const std::string n = std::to_string(c);
                Column column{};
                mColumnIndex = c - 1;
                column.selector = AddSelector(family + n);
                column.amount = AddRole("Macro" + std::to_string(m) + "_Amount" + n, family + "1",
                                        ParameterDescriptor::kIsMappingAmount, 0.5f);
                column.base = AddRole(family + "_Base" + n, family + "1", ParameterDescriptor::kIsMappingBaseValue);
                column.total = AddRole(family + "_Total" + n, family + "1", ParameterDescriptor::kIsMappingTotalValue);
                column.minimum = AddRole(family + "_Min" + n, family + "1", ParameterDescriptor::kIsMappingMinimum);
                column.maximum = AddRole(family + "_Max" + n, family + "1", ParameterDescriptor::kIsMappingMaximum);
                column.step = AddRole(family + "_Env" + n + "_Step", family + "1",
                                      ParameterDescriptor::kIsMappingEnvelopeAmount, 0.0f, points);
                for (uint64_t p = 0; p < points; ++p)
                    column.x.push_back(AddRole(family + "_Env" + n + "_X" + std::to_string(p), family + "1",
                                               ParameterDescriptor::kIsMappingEnvelopeAmount, 0.0f, points));
                for (uint64_t p = 0; p < points; ++p)
                    column.y.push_back(AddRole(family + "_Env" + n + "_Y" + std::to_string(p), family + "1",
                                               ParameterDescriptor::kIsMappingEnvelopeAmount, 0.0f, points));
                list.push_back(column);
            }
        }
        // The editor's reserved parameters the manager follows.
        mMapAssignModeOn = AddFloat("MapAssignModeOn", true, 0.0f);
        mMapControllerTab = AddFloat("MapControllerTab", true, 0.0f);
        mMacroEdited = AddFloat("Macro Edited", true, 0.0f, std::size_t(macros));
        mAssignTarget = AddFloat("CurrentMapAssignTargetParamId", true, -1.0f);
        mTabButton = AddFloat("ControllerTabSelect1", true, 0.0f);
        AddFloat("ControllerTabSelect2", true, 0.0f);
        AddFloat("ControllerTabSelect3", true, 0.0f);
        mMidiAssign = AddFloat("MIDI Assign", true, 0.0f);
        mMidiSelection = AddFloat("CurrentParamIdSelectedForMidiCCAssignment", true, 0.0f);
        {
            ParameterDescriptor assigned;
            assigned.mName = "MacroAssignedParamIdChanged";
            const int32_t none[2] = {-1, 0};
            assigned.mDefaultValue.SetData(none, sizeof(none));
            mMacroAssigned = Add(std::move(assigned), true);
        }

        WriteMappingFile("<dest name=\"Dest1\"/>", "<dest name=\"Dest1\"/>");
        mManager = std::make_unique<ParamMappingMgr>(mParams, mProxy);
    }

    // The mapping file: the destination descriptions of the macro and of the hardware family.
    void WriteMappingFile(const std::string& macroDescription, const std::string& hardwareDescription,
                          const std::string& hardwareAttributes = "", const std::string& more = "")
    {
        WriteBytes(mFolder / "mapping.pref.xml",
                   "<rootnode><block name=\"Macro\" nbblock=\"" + std::to_string(mMacros.size()) +
                       "\"><param name=\"Mapped\" dest_slot=\"current\">" + macroDescription +
                       "</param></block><param name=\"__HW_Mapped__\" dest_slot=\"current\" " + hardwareAttributes +
                       ">" + hardwareDescription + "</param>" + more + "</rootnode>");
    }

    // One more amount parameter of a source's mappings, declared after the others.
    int32_t AddAmount(const std::string& name, const std::string& source)
    {
        return AddRole(name, source, ParameterDescriptor::kIsMappingAmount, 0.5f);
    }

    // Init and slot 0's tables, as the controller does.
    void Start(Velmora::VeziVarozedOra::Preset::IPresetManager* presets = nullptr)
    {
        mManager->Init(presets, 6, mFolder.Path().string());
        mManager->InitializeSlot(0, 6);
    }

    // The text a data parameter holds, up to its first zero byte.
    std::string Text(int32_t id)
    {
        const ParamValue* value = mParams.Param(static_cast<uint32_t>(id)).GetValue();
        const char* bytes = static_cast<const char*>(value->GetData());
        if (bytes == nullptr)
            return {};
        const std::size_t size = static_cast<std::size_t>(value->GetSize());
        return std::string(bytes, std::find(bytes, bytes + size, '\0'));
    }

    // What a preset brings: the selector's stored value, written as the preset applies it.
    void Store(int32_t selector, int32_t stored)
    {
        ParamValue value;
        value.SetData(&stored, sizeof(stored));
        mParams.Param(static_cast<uint32_t>(selector)).SetValue(std::move(value), ChangeSource::kPreset, NotifyPolicy::Never);
    }

    ParamMappingMgr& Manager() { return *mManager; }
    InstrumentParamDesc& Description() { return *mDescription; }
    InstrumentParamDescProxy& Proxy() { return mProxy; }
    FakeParamManager& Params() { return mParams; }
    const std::filesystem::path& Folder() const { return mFolder.Path(); }

    float Value(int32_t id) { return mParams.Value(static_cast<uint32_t>(id)); }
    void Set(int32_t id, float value) { mParams.Change(static_cast<uint32_t>(id), value, ChangeSource::kSystem); }

    int32_t Selector(int32_t id)
    {
        int32_t stored = -1;
        std::memcpy(&stored, mParams.Param(static_cast<uint32_t>(id)).GetValue()->GetData(), sizeof(stored));
        return stored;
    }

    // Points the column at a destination and gives it amount, curve and base.
    void Map(int macro, int column, int32_t destination, float amount)
    {
        ASSERT_TRUE(mManager->SetSelectorDestination(mColumns[macro][column].selector, 0, destination));
        Set(mColumns[macro][column].amount, amount);
    }

    // Points of the column's curve, all of them in use.
    void Curve(int macro, int column, const std::vector<std::pair<float, float>>& points)
    {
        const Column& c = mColumns[macro][column];
        for (std::size_t p = 0; p < points.size(); ++p)
        {
            Set(c.x[p], points[p].first);
            Set(c.y[p], points[p].second);
        }
        Set(c.step, 1.0f);
    }

    // The engine host's value arrays, filled from the parameters.
    MappingValueArrays Arrays()
    {
        mVstValues.assign(mVstCount, 0.0f);
        mInternalValues.assign(mInternalCount, 0.0f);
        for (uint32_t i = 0; i < mVstCount; ++i)
            mVstValues[i] = FloatOrZero(ParamIds::MakeParamId(0, i, false));
        for (uint32_t i = 0; i < mInternalCount; ++i)
            mInternalValues[i] = FloatOrZero(ParamIds::MakeParamId(0, i, true));
        MappingValueArrays arrays;
        arrays.vst[0] = mVstValues;
        arrays.internal[0] = mInternalValues;
        return arrays;
    }

    std::vector<int32_t> mDestinations;
    std::vector<int32_t> mMacros;
    std::vector<int32_t> mNameParams;
    std::vector<std::vector<Column>> mColumns;
    int32_t mToggle = -1;
    int32_t mHardware = -1;
    int32_t mHardwareSelector = -1;
    int32_t mMapAssignModeOn = -1;
    int32_t mMacroAssigned = -1;
    int32_t mMapControllerTab = -1;
    int32_t mMacroEdited = -1;
    int32_t mAssignTarget = -1;
    int32_t mTabButton = -1; // the first of three part buttons
    int32_t mMidiAssign = -1;
    int32_t mMidiSelection = -1;

private:
    static ParameterDescriptor Float(const std::string& name, float value)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDisplayName = name;
        descriptor.mDefaultValue = ParamValue::FromFloat(value);
        return descriptor;
    }

    float FloatOrZero(uint32_t id)
    {
        const ParamInterface* param = mParams.GetParamInterface(id);
        return param != nullptr && param->GetValue()->IsFloat() ? param->GetValue()->GetFloat() : 0.0f;
    }

    int32_t Add(ParameterDescriptor descriptor, bool internal)
    {
        const uint32_t localId = internal ? ParamIds::MakeLocalId(mInternalCount++, true) : mVstCount++;
        mDescription->AddDescriptor(internal ? InstrumentParamDesc::Kind::Internal : InstrumentParamDesc::Kind::Vst,
                                    descriptor, localId);
        mParams.Add(localId, std::move(descriptor));
        return static_cast<int32_t>(localId);
    }

    int32_t AddFloat(const std::string& name, bool internal, float value, std::size_t items = 0)
    {
        ParameterDescriptor descriptor = Float(name, value);
        if (items > 0)
        {
            ParamItemList& list = mDescription->NewItemList(descriptor);
            for (std::size_t i = 0; i < items; ++i)
                list.AddItem("v" + std::to_string(i), static_cast<int32_t>(i));
            descriptor.mHasItems = true;
        }
        return Add(std::move(descriptor), internal);
    }

    int32_t AddSelector(const std::string& name)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        const int32_t none = -1;
        descriptor.mDefaultValue.SetData(&none, sizeof(none));
        descriptor.mMappingRoles = ParameterDescriptor::kIsMappingParam;
        descriptor.mMappableParamName = name;
        return Add(std::move(descriptor), true);
    }

    int32_t AddRole(const std::string& name, const std::string& source, uint32_t role, float value = 0.0f,
                    std::size_t items = 0)
    {
        ParameterDescriptor descriptor = Float(name, value);
        descriptor.mMappingRoles = role;
        descriptor.mMappableParamName = source;
        descriptor.mMappingIndex = mColumnIndex;
        if (items > 0)
        {
            ParamItemList& list = mDescription->NewItemList(descriptor);
            for (std::size_t i = 0; i < items; ++i)
                list.AddItem("p" + std::to_string(i), static_cast<int32_t>(i));
            descriptor.mHasItems = true;
        }
        return Add(std::move(descriptor), true);
    }

    FakeParamManager mParams;
    InstrumentParamDescArray mDescriptions;
    InstrumentParamDescProxy mProxy{&mDescriptions};
    InstrumentParamDesc* mDescription = nullptr;
    TempDir mFolder;
    int32_t mColumnIndex = -1; // mapping index of the column being declared
    uint32_t mVstCount = 0;
    uint32_t mInternalCount = 0;
    std::vector<float> mVstValues;
    std::vector<float> mInternalValues;
    std::unique_ptr<ParamMappingMgr> mManager;
};
}
