#include "wrapperlib/src/actions/PolyLimiter.h"

#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/TextNumbers.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/Preset/InstrumentTable.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

constexpr const char* kElement = "poly_limiter";
// Engine limits: "None", then "1" ... "512" voices; budgets "None", "1" ... "1000".
constexpr float kLimitStep = 1.0f / 512.0f;
constexpr double kBudgetStep = 0.001;
constexpr float kUnisonOn = 0.5f;

std::string TextAttribute(const xml_tools::Node* node, const char* name, const XMLReadContext& context)
{
    return UIBuilderUtils::GetAttribute(name, node, nullptr, std::string(), context.mTextConstants);
}

// An integer expression over the numeric constants, truncated toward zero.
int32_t IntAttribute(const xml_tools::Node* node, const char* name, int32_t defaultValue,
                     const XMLReadContext& context)
{
    return UIBuilderUtils::GetAttribute<int>(name, node, nullptr, defaultValue, context.mNumericConstants, INT_MAX);
}
}

PolyLimiter::Settings PolyLimiter::Read(const xml_tools::Node* element, uint32_t readSlot,
                                        const XMLReadContext& context)
{
    Settings settings;
    const int32_t slot = IntAttribute(element, "slot_id", static_cast<int32_t>(readSlot), context);
    // The controller keeps one limiter for each of its three slots; parameter ids of other
    // slot numbers would land in other ranges.
    if (slot < 0 || slot >= static_cast<int32_t>(ParamIds::kSlotCount))
        VELMORA_THROW(std::string(kElement) + ": slot_id out of range: " + std::to_string(slot));
    settings.mSlot = static_cast<uint32_t>(slot);

    for (const xml_tools::Node* instrument = element->first_node("instrument"); instrument;
         instrument = instrument->next_sibling("instrument"))
    {
        const std::string name =
            UIBuilderUtils::GetRequiredAttribute("name", instrument, nullptr, context.mTextConstants, "");
        const uint32_t id = VeziVarozedOra::Preset::InstrumentTable::GetInstrumentIdByName(name);
        if (id == 0)
            VELMORA_THROW(std::string(kElement) + ": Unknown instrument \"" + name + "\".");
        InstrumentLimits entry;
        entry.mMaxVoices = IntAttribute(instrument, "max_voices", 0, context);
        entry.mPolyParam = TextAttribute(instrument, "poly_param", context);
        entry.mUnisonParam = TextAttribute(instrument, "unison_param", context);
        entry.mUnisonOnParam = TextAttribute(instrument, "unison_on_param", context);
        entry.mBudget = IntAttribute(instrument, "budget", 0, context);
        settings.mLimits[static_cast<int32_t>(id)] = std::move(entry);
    }
    return settings;
}

std::unique_ptr<PolyLimiter> PolyLimiter::Create(Settings settings, IParamManager* controller)
{
    if (controller == nullptr)
        VELMORA_THROW("[PolyLimiter] created without a parameter manager");
    return std::make_unique<PolyLimiter>(settings.mSlot, std::move(settings.mLimits), controller);
}

std::unique_ptr<PolyLimiter> PolyLimiter::Create(const xml_tools::Node* element, uint32_t readSlot,
                                                 IParamManager* controller, const XMLReadContext& context)
{
    if (controller == nullptr)
        VELMORA_THROW("[PolyLimiter] created without a parameter manager");
    return Create(Read(element, readSlot, context), controller);
}

PolyLimiter::PolyLimiter(uint32_t slot, std::map<int32_t, InstrumentLimits> limits, IParamManager* controller)
    : mSlot(slot), mLimits(std::move(limits)), mController(controller)
{
    if (mController != nullptr)
        mChangeSource = mController->TakeListenerSourceId();
}

PolyLimiter::~PolyLimiter() = default; // the listener base leaves every parameter it followed

std::vector<int32_t> PolyLimiter::VoiceCounts(const ParamItemList& items)
{
    std::vector<int32_t> counts;
    counts.reserve(items.GetItemCount());
    for (std::size_t i = 0; i < items.GetItemCount(); ++i)
    {
        try
        {
            counts.push_back(StringToInt(items.GetItemText(i)));
        }
        catch (const std::exception&)
        {
            counts.push_back(items.GetProcessorValues()[i] + 1);
        }
    }
    return counts;
}

float PolyLimiter::CurrentValue(uint32_t id) const
{
    const ParamInterface* param = mController->GetParamInterface(id);
    return param != nullptr ? FloatOf(param->GetValue()) : 0.0f;
}

void PolyLimiter::Write(uint32_t id, float value)
{
    mController->performEdit(mChangeSource, id, ParamValue::FromFloat(value));
}

void PolyLimiter::BindLimitParam(const std::string& name, bool checkInternal, Binding& binding)
{
    binding.mVoiceCounts.clear();
    binding.mFound = false;
    if (name.empty())
        return;
    const uint32_t id = mController->GetSlotParamId(mSlot, name);
    if (id == ParamIds::kNoParam)
        return;
    binding.mId = id;
    if (checkInternal && mSlot == 0 && !InternalParamIds::IsInternalParam(id))
        VELMORA_THROW("PolyLimiter must be used with internal parameters only param:" + name);
    Subscribe(*mController, id, this);
    const ParameterDescriptor& descriptor = mController->GetParamDescriptor(id);
    if (descriptor.GetItemCount() == 0)
    {
        VELMORA_LOG("parameters", CLog::kError, "Polyphony parameter ", name, " in slot ", mSlot,
                    " should be discrete");
        return;
    }
    binding.mVoiceCounts = VoiceCounts(descriptor.GetItemList());
    binding.mFound = true;
}

void PolyLimiter::SetInstrument(uint32_t instrumentId)
{
    mInstrumentId = instrumentId;
    mPoly.mFound = false;
    mUnison.mFound = false;
    mUnisonOn.mFound = false;
    if (instrumentId == 0 || mController == nullptr)
        return;

    const auto entry = mLimits.find(static_cast<int32_t>(instrumentId));
    if (entry != mLimits.end())
    {
        const InstrumentLimits& limits = entry->second;
        BindLimitParam(limits.mPolyParam, true, mPoly);
        BindLimitParam(limits.mUnisonParam, false, mUnison);
        mUnisonOn.mId = limits.mUnisonOnParam.empty() ? ParamIds::kNoParam
                                                      : mController->GetSlotParamId(mSlot, limits.mUnisonOnParam);
        mUnisonOn.mFound = mUnisonOn.mId != ParamIds::kNoParam;
        if (mUnisonOn.mFound)
            Subscribe(*mController, mUnisonOn.mId, this);
        mMaxVoices = limits.mMaxVoices;
        if (limits.mBudget > 0)
        {
            const uint32_t budget = mController->GetSlotParamId(mSlot, "PolyBudget");
            if (budget != ParamIds::kNoParam)
                Write(budget, static_cast<float>(limits.mBudget * kBudgetStep));
        }
    }

    if (mPoly.mFound)
    {
        mLastAppliedValue = -1.0f;
        ApplyLimit();
        return;
    }
    const uint32_t limiter = mController->GetSlotParamId(mSlot, "PolyLimiter");
    if (limiter != ParamIds::kNoParam)
    {
        Write(limiter, static_cast<float>(mMaxVoices) * kLimitStep);
        mLastAppliedValue = static_cast<float>(mMaxVoices);
    }
}

void PolyLimiter::ApplyLimit()
{
    if (!mPoly.mFound || mController == nullptr)
        return;
    const bool unisonOn = !mUnisonOn.mFound || CurrentValue(mUnisonOn.mId) >= kUnisonOn;
    int32_t unison = 1;
    if (mUnison.mFound && unisonOn && !mUnison.mVoiceCounts.empty())
        unison = mUnison.mVoiceCounts[ItemIndex(CurrentValue(mUnison.mId), mUnison.mVoiceCounts.size())];
    // An item of no voices (or fewer) would divide by zero: it counts as one voice.
    if (unison < 1)
        unison = 1;

    const std::vector<int32_t>& counts = mPoly.mVoiceCounts;
    const float current = CurrentValue(mPoly.mId);
    const std::size_t chosen = ItemIndex(current, counts.size());
    const int32_t limit = mMaxVoices / unison;

    float value = current;
    if (mMaxVoices > 0 && counts[chosen] > limit)
    {
        std::size_t largest = 0;
        for (std::size_t i = counts.size(); i-- > 0;)
        {
            if (counts[i] <= limit)
            {
                largest = i;
                break;
            }
        }
        value = ItemValue(largest, counts.size());
    }
    // The last applied value alone would let a second over-the-limit choice of the same item
    // pass: the write is skipped only when the parameter already holds the value too.
    if (value == mLastAppliedValue && value == current)
        return;
    mLastAppliedValue = value;
    Write(mPoly.mId, value);
}

bool PolyLimiter::GetGovernedValue(uint32_t id, float& value) const
{
    if (mInstrumentId == 0 || !mPoly.mFound || mPoly.mId != id || mLastAppliedValue < 0.0f)
        return false;
    value = mLastAppliedValue;
    return true;
}

void PolyLimiter::ParamChangedNotification(uint32_t, const ParamValue*, uint32_t source)
{
    if (source != mChangeSource)
        ApplyLimit();
}
}
