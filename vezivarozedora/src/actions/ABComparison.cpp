#include "vezivarozedora/src/actions/ABComparison.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParameterGesture.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/Preset/IPresetManager.h"
#include "vezivarozedora/src/Services/IUndoSystem.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace ABCK = ABComparisonKeywords;

namespace
{
constexpr uint32_t kInternalBit = 0x80000000u;
}

ABComparison::ABComparison(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mABView(paramIds.back()),
      mSelf(std::make_shared<ABComparison*>(this))
{
    RegisterSlot<e_void_void>(ABCK::kSwitchStates, [this] { SwitchStates(); });
    RegisterSlot<e_void_void>(ABCK::kDuplicateState, [this] { DuplicateState(); });
    RegisterSignal(ABCK::kStartSwitchingStates, &mStartSwitchingStates);
    for (std::size_t i = 0; i + 1 < paramIds.size(); ++i)
    {
        const int32_t id = paramIds[i];
        IParameterController* controller = GetController(id);
        if (controller->HasDataValue())
        {
            mLiveData[id] = std::make_unique<DataBuffer>();
            mTrackedData[id] = std::make_unique<DataBuffer>();
            mOtherData[id] = std::make_unique<DataBuffer>();
            mLiveData[id]->fill(0);
            mTrackedData[id]->fill(0);
            mOtherData[id]->fill(0);
        }
        else
        {
            mLiveValues[id] = 0.0f;
            mOtherValues[id] = static_cast<float>(controller->GetDefaultValue());
        }
    }
}

ABComparison::~ABComparison() = default;

std::vector<int32_t> ABComparison::ChooseParams(IParameterControllerGenerator& generator, uint32_t lastVst,
                                                uint32_t lastInternal, int32_t abView)
{
    std::vector<int32_t> ids;
    // Only the parameters that exist: never a walk over every id up to the last one.
    for (const int32_t id : generator.GetExistingParamIds())
    {
        const auto u = static_cast<uint32_t>(id);
        const bool inRange = (u & kInternalBit) != 0 ? u <= lastInternal : u <= lastVst;
        if (!inRange || id == abView)
            continue;
        std::unique_ptr<IParameterController> controller(generator.CreateParameterController(id, nullptr, nullptr));
        if (controller != nullptr && controller->IsStorable() && !controller->IsExcluded())
            ids.push_back(id);
    }
    ids.push_back(abView);
    return ids;
}

std::unique_ptr<ISmartComponentListener> ABComparison::Create(const ActionRequest& request)
{
    const ParametersAttributes parameters =
        ParametersAttributes::ReadParameterAttributes(request.mElement, request.mActionName, request.mContext);
    const auto find = [&](const std::string& name) -> std::optional<int32_t> {
        for (std::size_t i = 0; i < parameters.mNames.size() && i < parameters.mIds.size(); ++i)
            if (parameters.mNames[i] == name)
                return parameters.mIds[i];
        return std::nullopt;
    };
    const auto lastVst = find(ABCK::kLastVSTParam);
    const auto lastInternal = find(ABCK::kLastInternalParam);
    const auto abView = find(ABCK::kABView);
    if (!lastVst || !lastInternal || !abView)
        VELMORA_THROW("[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.");
    IParameterControllerGenerator& generator = request.mBuilder;
    const std::vector<int32_t> ids = ChooseParams(generator, static_cast<uint32_t>(*lastVst),
                                                  static_cast<uint32_t>(*lastInternal), *abView);
    return std::make_unique<ABComparison>(request.mActionName, &generator, ids);
}

WrapperLib::IUndoSystem* ABComparison::GetUndoSystem()
{
    Preset::IPresetManager* presets = GetGenerator() != nullptr ? GetGenerator()->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoSystem() : nullptr;
}

const ABComparison::DataBuffer* ABComparison::GetOtherData(int32_t id) const
{
    const auto found = mOtherData.find(id);
    return found != mOtherData.end() ? found->second.get() : nullptr;
}

const ABComparison::DataBuffer* ABComparison::GetLiveData(int32_t id) const
{
    const auto found = mLiveData.find(id);
    return found != mLiveData.end() ? found->second.get() : nullptr;
}

std::size_t ABComparison::CurrentDataLength(int32_t id)
{
    const IParameterController::DataBlock block = GetController(id)->GetValueData();
    return block.mData != nullptr ? block.mSize : 0;
}

std::size_t ABComparison::CopyData(int32_t id, DataBuffer& buffer)
{
    const IParameterController::DataBlock block = GetController(id)->GetValueData();
    const std::size_t length = block.mData != nullptr ? block.mSize : 0;
    if (length > buffer.size())
        CLog::GetInstance()->Log("gui", CLog::kWarning, "[AB Comparison] the data of ", GetController(id)->GetName(),
                                 " holds ", length, " bytes, more than the ", buffer.size(), " kept: not compared");
    std::memcpy(buffer.data(), block.mData, std::min(length, buffer.size()));
    return length;
}

void ABComparison::SwitchStates()
{
    WrapperLib::IUndoSystem* undo = GetUndoSystem();
    bool disabledRecording = false;
    if (undo != nullptr && undo->IsEnabled() && !undo->IsBusy())
    {
        const std::weak_ptr<ABComparison*> weak = mSelf;
        const auto again = [weak] {
            if (const std::shared_ptr<ABComparison*> self = weak.lock())
            {
                ABComparison& ab = **self;
                ab.SwitchStates();
                IParameterController* view = ab.GetController(ab.mABView);
                const ParameterGesture gesture(*view);
                ab.SetParamNormalizedValue(ab.mABView, 1.0 - static_cast<double>(view->GetNormalizedValue()), false);
            }
            return true;
        };
        undo->PushLambda(again, again, "Switch A / B");
        undo->SetEnabled(false);
        disabledRecording = true;
    }
    Switch();
    if (disabledRecording)
        undo->SetEnabled(true);
}

void ABComparison::Switch()
{
    mStartSwitchingStates(1);
    mSwitching = true;

    // What the switch changes, before anything is written.
    std::vector<int32_t> changed;
    for (const auto& [id, value] : mOtherValues)
        if (value != mLiveValues.at(id))
            changed.push_back(id);
    std::map<int32_t, std::size_t> lengths;
    for (const auto& [id, other] : mOtherData)
    {
        const std::size_t length = CurrentDataLength(id);
        // A value longer than the buffers is left alone rather than cut.
        if (length > kDataBufferSize)
        {
            CLog::GetInstance()->Log("gui", CLog::kWarning, "[AB Comparison] the data of ",
                                     GetController(id)->GetName(), " is longer than ", kDataBufferSize,
                                     " bytes: not switched");
            continue;
        }
        lengths[id] = length;
        const IParameterController::DataBlock current = GetController(id)->GetValueData();
        const bool same = current.mData != nullptr && current.mSize == length &&
                          (length == 0 || std::memcmp(current.mData, other->data(), length) == 0);
        if (!same)
            changed.push_back(id);
    }
    // Every parameter the switch changes keeps its gesture open until all are written: a value
    // that moves another one (a macro mapping moving its destination) then reaches the host
    // inside that one's gesture, never as a change outside any.
    std::vector<std::unique_ptr<ParameterGesture>> gestures;
    gestures.reserve(changed.size());
    for (const int32_t id : changed)
        gestures.push_back(std::make_unique<ParameterGesture>(*GetController(id)));

    const std::map<int32_t, float> live = mLiveValues;
    for (const auto& [id, value] : mOtherValues)
        if (value != live.at(id))
            SetParamNormalizedValue(id, value, false);
    mLiveValues = mOtherValues;
    mOtherValues = live;

    for (const auto& [id, length] : lengths)
    {
        std::unique_ptr<DataBuffer>& other = mOtherData.at(id);
        SetParamValueRecord(id, {other->data(), length}, false);
        // live := other; other := tracked; tracked := live.
        std::swap(mLiveData[id], other);
        std::swap(other, mTrackedData[id]);
        *mTrackedData[id] = *mLiveData[id];
    }

    while (!gestures.empty())
        gestures.pop_back();
    mSwitching = false;
    mStartSwitchingStates(0);
}

void ABComparison::DuplicateState()
{
    Duplicate(true);
}

void ABComparison::Duplicate(bool withUndo)
{
    WrapperLib::IUndoSystem* undo = withUndo ? GetUndoSystem() : nullptr;
    if (undo != nullptr && !undo->IsBusy())
    {
        const std::weak_ptr<ABComparison*> weak = mSelf;
        auto savedData = std::make_shared<std::map<int32_t, DataBuffer>>();
        for (const auto& [id, buffer] : mOtherData)
            (*savedData)[id] = *buffer;
        const std::map<int32_t, float> savedValues = mOtherValues;
        undo->PushLambda(
            [weak] {
                if (const std::shared_ptr<ABComparison*> self = weak.lock())
                    (*self)->DuplicateState();
                return true;
            },
            [weak, savedValues, savedData] {
                if (const std::shared_ptr<ABComparison*> self = weak.lock())
                {
                    ABComparison& ab = **self;
                    ab.mOtherValues = savedValues;
                    for (const auto& [id, buffer] : *savedData)
                        *ab.mOtherData[id] = buffer;
                }
                return true;
            },
            "Duplicate A / B");
    }
    mOtherValues = mLiveValues;
    for (auto& [id, other] : mOtherData)
        *other = *mTrackedData[id];
}

void ABComparison::UpdateViewFromModel(int32_t paramId)
{
    if (mSwitching)
        return;
    if (const auto value = mLiveValues.find(paramId); value != mLiveValues.end())
    {
        value->second = GetController(paramId)->GetNormalizedValue();
        return;
    }
    if (const auto data = mLiveData.find(paramId); data != mLiveData.end())
    {
        CopyData(paramId, *data->second);
        *mTrackedData[paramId] = *data->second;
    }
}

void ABComparison::onAllGUILoaded()
{
    for (const auto& entry : std::map<int32_t, float>(mLiveValues))
        UpdateViewFromModel(entry.first);
    for (const auto& entry : mLiveData)
        UpdateViewFromModel(entry.first);
    // Both states equal the settings the editor opens with; opening it is no step to undo.
    Duplicate(false);
}
}
