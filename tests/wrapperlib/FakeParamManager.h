/*
 * Keeps parameters, descriptors and item lists in memory and implements the manager interface on
 * top of them. The Add functions store a descriptor and build the parameter from it. Edits then go
 * through BeginEdit, performEdit and EndEdit, which log to mCalls and, when a recorder is wired,
 * also feed the undo side. Change() skips that path and sets a parameter directly. The public
 * flags and pointers stand in for controller state and are set by the test itself.
 */
#pragma once

#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Controller/UndoRecorder.h"
#include "wrapperlib/src/Controller/UndoSystem.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/VstParam.h"

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SolvaneTest
{
using namespace Velmora::WrapperLib;

// A plug-in object reduced to what parameter listeners and actions use: parameters made from
// descriptors, a synchronous edit path that records every call with its change source, and
// the controller states as plain flags.
// Records every preset flagged as modified.
class FakePresetManager : public Velmora::VeziVarozedOra::Preset::IPresetManager
{
public:
    struct Modified
    {
        uint32_t paramId;
        uint32_t slot;
        int32_t singleId;
        bool operator==(const Modified&) const = default;
    };

    void NotifyPartPresetChanged(uint32_t paramId, uint32_t slot, int32_t singleId) override
    {
        mModified.push_back({paramId, slot, singleId});
    }

    std::vector<Modified> mModified;
};

class FakeParamManager : public IParamManager
{
public:
    // One logged step of an edit. Fields that do not apply to a step stay at zero or empty, so the
    // equality below can compare whole sequences, with floats matched exactly.
    struct Call
    {
        enum Kind
        {
            Begin,
            Perform,
            End,
        };
        Kind kind;
        uint32_t source;
        uint32_t id;
        float value; // Perform of a float only
        std::vector<unsigned char> data; // Perform of a byte block only

        bool operator==(const Call& other) const
        {
            return kind == other.kind && source == other.source && id == other.id && value == other.value &&
                   data == other.data;
        }
    };

    // A parameter made from the descriptor, starting at its default value.
    uint32_t Add(uint32_t id, ParameterDescriptor descriptor)
    {
        // The parameter is built from the stored descriptor, not from the argument, because the
        // argument dies on return while a map entry keeps its address when others are added.
        auto& stored = mDescriptors[id] = std::move(descriptor);
        // A byte block has no float default, so its normalized default is 0.
        const float normalizedDefault = stored.mDefaultValue.IsFloat() ? stored.mDefaultValue.GetFloat() : 0.0f;
        mParams[id] = std::make_unique<InternalParam>(id, stored.mName, stored.GetItemCount() > 0, stored.mItemList,
                                                      stored.mUnit, normalizedDefault, stored.mDefaultValue);
        return id;
    }

    // A float parameter; with items > 0 a discrete one whose items are "i0", "i1", ...
    uint32_t AddFloat(uint32_t id, const std::string& name, std::size_t items = 0, float value = 0.0f)
    {
        // With items = 3 the list is i0, i1, i2. With items = 0 it stays empty and AddList makes a
        // continuous parameter.
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < items; ++i)
            texts.push_back("i" + std::to_string(i));
        return AddList(id, name, texts, value);
    }

    uint32_t AddList(uint32_t id, const std::string& name, const std::vector<std::string>& items, float value = 0.0f)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDefaultValue = ParamValue::FromFloat(value);
        if (!items.empty())
        {
            // A deque does not move its existing elements when it grows at the end, so descriptors
            // can keep raw pointers to their lists. A vector would leave them dangling once it
            // reallocated.
            ParamItemList& list = mItemLists.emplace_back();
            for (std::size_t i = 0; i < items.size(); ++i)
                list.AddItem(items[i], static_cast<int32_t>(i));
            descriptor.mItemList = &list;
            descriptor.mHasItems = true;
        }
        return Add(id, std::move(descriptor));
    }

    // A continuous host-visible parameter with its unit and mapping, at its default value.
    uint32_t AddVst(uint32_t id, const std::string& name, const std::string& unit,
                    const Velmora::MappingTools::MappingDescriptor& mapping, float value = 0.0f)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mUnit = unit;
        descriptor.mMapping = mapping;
        descriptor.mDefaultValue = ParamValue::FromFloat(value);
        // Does not go through Add(), which builds an InternalParam. The mapping is passed from the
        // stored descriptor so that it lives as long as the parameter.
        auto& stored = mDescriptors[id] = std::move(descriptor);
        mParams[id] = std::make_unique<VstParam>(id, false, name, unit, value, ParameterDescriptor::kCanAutomate,
                                                 nullptr, 0, stored.mMapping);
        return id;
    }

    // A byte-block parameter of the given size, all zero.
    uint32_t AddData(uint32_t id, const std::string& name, uint64_t size)
    {
        ParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mDefaultValue.SetData(nullptr, size);
        return Add(id, std::move(descriptor));
    }

    ParameterDescriptor& Descriptor(uint32_t id) { return mDescriptors.at(id); }
    BaseParameter& Param(uint32_t id) { return *mParams.at(id); }
    // For float parameters only. An unknown id throws std::out_of_range, as it does in the two
    // accessors above.
    float Value(uint32_t id) { return mParams.at(id)->GetValue()->GetFloat(); }

    // A change from outside the actions (host, preset, MIDI, ...): stored, then every listener
    // is told with that source, whatever it is.
    void Change(uint32_t id, float value, uint32_t source)
    {
        // Nothing reaches mCalls or the undo recorder this way, so a test can tell outside changes
        // from edits made by the code under test.
        mParams.at(id)->SetValue(ParamValue::FromFloat(value), source, NotifyPolicy::Always);
    }

    // Name -> id for the actions' resolver; unknown names give "no parameter".
    uint32_t Resolve(const std::string& name) const
    {
        // The map is walked in id order, so if two parameters share a name the lowest id wins.
        for (const auto& [id, descriptor] : mDescriptors)
        {
            if (descriptor.mName == name)
                return id;
        }
        return ParamIds::kNoParam;
    }

    // The performed edits only.
    std::vector<Call> Performs() const
    {
        std::vector<Call> performs;
        for (const Call& call : mCalls)
        {
            if (call.kind == Call::Perform)
                performs.push_back(call);
        }
        return performs;
    }

    uint32_t AddParamListener(uint32_t id, IParamListener* listener) override
    {
        // Throws for an unknown id before a source id is used up.
        RequireParamInterface(id).AddListener(listener);
        // Every registration gets its own source id, even for the same listener. Ids advance by
        // two, so the first three handed out are kFirstListener, +2 and +4.
        const uint32_t source = mNextListenerSource;
        mNextListenerSource += 2;
        return source;
    }

    void RemoveParamListener(uint32_t id, IParamListener* listener) override
    {
        // An unknown id is ignored here, unlike when adding.
        if (ParamInterface* param = GetParamInterface(id))
            param->RemoveListener(listener);
    }

    void BeginEdit(uint32_t source, uint32_t id) override
    {
        mCalls.push_back({Call::Begin, source, id, 0.f, {}});
        // The call is logged whether or not it is undoable. Only the recorder is checked for null,
        // so a test that sets mUndoRecorder must set mUndoSystem too.
        if (mUndoRecorder != nullptr && mUndoRecorder->IsUndoableEdit(source, id))
            mUndoSystem->BeginGesture(id);
    }

    void EndEdit(uint32_t source, uint32_t id) override
    {
        mCalls.push_back({Call::End, source, id, 0.f, {}});
        // Uses the same condition as BeginEdit, so a gesture is closed only if the recorder gives
        // the same answer at both ends.
        if (mUndoRecorder != nullptr && mUndoRecorder->IsUndoableEdit(source, id))
            mUndoSystem->EndGesture(id);
    }

    // Offers the edit to the recorder, checks it, logs it, then applies it in a way that depends
    // on the source. The recorder is called directly, so these offers do not show up in
    // mUndoSteps, and it runs while the parameter still holds its old value.
    bool performEdit(uint32_t source, uint32_t id, const ParamValue& value) override
    {
        // The controller offers every edit to the undo history before anything is stored.
        if (mUndoRecorder != nullptr && source != ChangeSource::kHostState && source != ChangeSource::kPreset &&
            source != 8)
            mUndoRecorder->PushParameterUndo(source, id, value, false);
        const auto it = mParams.find(id);
        if (it == mParams.end())
            return false;
        const ParamValue& described = mDescriptors.at(id).mDefaultValue;
        // The default value fixes the type and the largest size. A parameter with a 16-byte
        // default accepts a block of 8 bytes but refuses one of 17 or a float. Refused edits are
        // not logged.
        if (value.IsFloat() != described.IsFloat() || (!value.IsFloat() && value.GetSize() > described.GetSize()))
            return false;
        Call call{Call::Perform, source, id, 0.f, {}};
        if (value.IsFloat())
            call.value = value.GetFloat();
        else
        {
            const auto* bytes = static_cast<const unsigned char*>(value.GetData());
            // The bytes are copied, so the log stays valid after the caller's block is gone.
            call.data.assign(bytes, bytes + value.GetSize());
        }
        // Logged before the value is applied, so an edit that a listener makes in response comes
        // later in mCalls than the one that caused it.
        mCalls.push_back(std::move(call));

        BaseParameter& param = *it->second;
        // Host state and presets are stored without telling listeners. A show-only change does the
        // reverse: listeners get the value and no setter is called. Sources not named in this
        // chain go through SetValueCopy.
        if (source == ChangeSource::kHostState || source == ChangeSource::kPreset)
            param.SetValue(ParamValue(value), source, NotifyPolicy::Never);
        else if (source == ChangeSource::kShowOnly)
            param.NotifyListenersWith(value, source);
        else if (source == ChangeSource::kData)
        {
            param.SetValue(ParamValue(value), source, NotifyPolicy::Never);
            // The block has been logged and stored by now, so false from this source does not mean
            // the edit was refused.
            return false;
        }
        else
            param.SetValueCopy(value, source);
        return true;
    }

    ParamInterface* GetParamInterface(uint32_t id) override
    {
        const auto it = mParams.find(id);
        return it != mParams.end() ? it->second.get() : nullptr;
    }

    ParamInterface& RequireParamInterface(uint32_t id) override
    {
        if (ParamInterface* param = GetParamInterface(id))
            return *param;
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }

    const ParameterDescriptor& GetParamDescriptor(uint32_t id) const override
    {
        const auto it = mDescriptors.find(id);
        // The result is a reference, so unknown ids need a member to refer to. A local empty
        // descriptor would dangle.
        return it != mDescriptors.end() ? it->second : mEmptyDescriptor;
    }

    void SetParamLinkedMaster(uint32_t id, uint32_t masterId) override
    {
        mDescriptors.at(id).mLinkedMasterId = static_cast<int32_t>(masterId);
    }

    uint32_t GetSlotParamId(uint32_t slot, const std::string& name) const override
    {
        for (const auto& [id, descriptor] : mDescriptors)
        {
            // The same name may exist in several slots, so the slot taken from the id has to match
            // as well. The lowest matching id wins.
            if (descriptor.mName == name && ParamIds::GetSlot(id) == slot)
                return id;
        }
        return ParamIds::kNoParam;
    }

    uint32_t TakeListenerSourceId() override
    {
        // Draws from the same counter as AddParamListener, so an id taken here never equals one
        // given to a listener.
        const uint32_t source = mNextListenerSource;
        mNextListenerSource += 2;
        return source;
    }

    int32_t SetParamName(uint32_t id, const std::string& name) override
    {
        ParameterDescriptor& descriptor = mDescriptors.at(id);
        // An empty name brings back the descriptor's display name. The descriptor's mName is left
        // alone, so lookups by name still find the parameter after a rename.
        const std::string shown = name.empty() ? descriptor.mDisplayName : name;
        // The result is 0 either way, so callers cannot tell whether the name changed.
        if (mParams.at(id)->GetName() == shown)
            return 0;
        mParams.at(id)->SetName(shown);
        return 0;
    }

    // Only the parameter changes. The descriptor keeps its original default, which performEdit
    // goes on using for its type and size check.
    void SetParamDefaultValue(uint32_t id, float value) override { mParams.at(id)->SetDefaultValue(value); }

    void SetParamMapping(uint32_t id, const Velmora::MappingTools::MappingDescriptor& mapping) override
    {
        mDescriptors.at(id).mMapping = mapping;
    }

    void SetParamUnit(uint32_t id, const std::string& unit) override { mDescriptors.at(id).mUnit = unit; }

    Velmora::VeziVarozedOra::Preset::IPresetManager* GetPresetManager() override { return mPresetManager; }

    // mBindingSlots turns on both this and IsPresetLoading(), while mSlotBusy turns on this one
    // alone.
    bool IsAnySlotFlagged() const override { return mBindingSlots || mSlotBusy; }
    bool IsApplyingState() const override { return mApplyingState; }
    bool IsApplyingUndoRedo() const override { return mApplyingUndoRedo; }
    bool IsPresetLoading() const override { return mBindingSlots; }
    void PushParameterUndo(uint32_t source, uint32_t id, const ParamValue& value, bool forced) override
    {
        // Logged even without a recorder, so tests can check requests on their own. A byte block
        // is logged with value 0.
        mUndoSteps.push_back({source, id, value.IsFloat() ? value.GetFloat() : 0.0f, forced});
        if (mUndoRecorder != nullptr)
            mUndoRecorder->PushParameterUndo(source, id, value, forced);
    }

    struct UndoStep
    {
        uint32_t source;
        uint32_t id;
        float value;
        bool forced;
        bool operator==(const UndoStep&) const = default;
    };
    // The undo steps asked for through PushParameterUndo, in order.
    std::vector<UndoStep> mUndoSteps;
    // Grows until the test clears it; nothing in this class does.
    std::vector<Call> mCalls;
    bool mBindingSlots = false;
    bool mSlotBusy = false;
    bool mApplyingState = false;
    bool mApplyingUndoRedo = false;
    // Not owned. Stays null until a test points it at a preset manager that outlives its use here.
    Velmora::VeziVarozedOra::Preset::IPresetManager* mPresetManager = nullptr;
    // The controller's undo side, when a test wires both: edits are offered to the recorder and
    // undoable gestures reach the history, as the controller's edit path does it.
    UndoRecorder* mUndoRecorder = nullptr;
    // Not owned, and needed whenever mUndoRecorder is set.
    UndoSystem* mUndoSystem = nullptr;

private:
    // Parameters are destroyed before the descriptors and item lists they point at.
    std::deque<ParamItemList> mItemLists;
    std::map<uint32_t, ParameterDescriptor> mDescriptors;
    ParameterDescriptor mEmptyDescriptor;
    std::map<uint32_t, std::unique_ptr<BaseParameter>> mParams;
    uint32_t mNextListenerSource = ChangeSource::kFirstListener;
};
}
