#include "vezivarozedora/src/actions/ParamBlockModifier.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/ParameterGesture.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/actions/ParamBlockSelector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace PBMK = ParamBlockModifierKeywords;

namespace
{
// A document could ask for millions of bindings: far beyond any instrument's blocks.
constexpr int64_t kMaxBoundParams = 1 << 16;


// Walks a sorted ignore list in step with increasing parameter indices.
class IgnoreCursor
{
public:
    explicit IgnoreCursor(const std::vector<unsigned>& list) : mList(list) {}
    bool Contains(unsigned index)
    {
        while (mAt < mList.size() && mList[mAt] < index)
            ++mAt;
        return mAt < mList.size() && mList[mAt] == index;
    }

private:
    const std::vector<unsigned>& mList;
    std::size_t mAt = 0;
};
}

ParamBlockModifier::ParamBlockModifier(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds, const std::vector<Family>& families)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mFamilies(families)
{
    RegisterSlot<e_void_int>(PBMK::kResetBlock, [this](int block) { ResetBlock(block); });
    RegisterSlot<e_void_int_int>(PBMK::kCopyPasteBlock, [this](int s, int d) { CopyPasteBlock(s, d); });
    RegisterSlot<e_void_int_int>(PBMK::kCutPasteBlock, [this](int s, int d) { CutPasteBlock(s, d); });
    RegisterSlot<e_void_int_int>(PBMK::kSwapBlock, [this](int a, int b) { SwapBlock(a, b); });
}

std::unique_ptr<ISmartComponentListener> ParamBlockModifier::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;
    const auto* style = UIBuilderUtils::FindPredefinedStyle(
        UIBuilderUtils::FindAttribute(PBMK::kPredefinedStyle, element, nullptr), context.mPredefinedStyles,
        context.mTextConstants);
    const int startValue =
        UIBuilderUtils::GetAttribute<int>(PBMK::kStartValue, element, nullptr, 1, context.mNumericConstants, INT_MAX);

    std::vector<Family> families;
    for (const ParamBlockSelector::BlockFamily& family :
         ParamBlockSelector::ReadBlockFamilies(element, name, context, startValue))
        families.push_back({family.mFirst, family.mSize, {}, {}, family.mTemplate});

    for (rapidxml::xml_node<char>* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string kind = xml_tools::NameOf(child);
        if (kind != PBMK::kCopyIgnore && kind != PBMK::kSwapIgnore)
            continue;
        const std::string which =
            UIBuilderUtils::GetRequiredAttribute(PBMK::kBlockStartParam, child, nullptr, context.mTextConstants, name);
        const auto family = std::find_if(families.begin(), families.end(),
                                         [&](const Family& f) { return f.mTemplate == which; });
        if (family == families.end())
            VELMORA_THROW(which + " is not a valid param name");
        std::vector<unsigned>& list = kind == PBMK::kCopyIgnore ? family->mCopyIgnore : family->mSwapIgnore;
        context.mTextConstants[PBMK::kBlockIdx] = std::string(1, static_cast<char>('0' + startValue));
        try
        {
            for (rapidxml::xml_node<char>* entry = child->first_node(PBMK::kMultipleParams.c_str()); entry != nullptr;
                 entry = entry->next_sibling(PBMK::kMultipleParams.c_str()))
            {
                const std::string param =
                    UIBuilderUtils::GetRequiredAttribute(PBMK::kParam, entry, nullptr, context.mTextConstants, name);
                list.push_back(static_cast<unsigned>(ParamBlockSelector::LookUpParam(context, name, param)));
            }
        }
        catch (...)
        {
            context.mTextConstants.erase(PBMK::kBlockIdx);
            throw;
        }
        context.mTextConstants.erase(PBMK::kBlockIdx);
        if (list.empty())
            VELMORA_THROW("No parameters found to add to the list of parameters to ignore");
        std::sort(list.begin(), list.end());
    }

    const int maxBlock = UIBuilderUtils::GetRequiredAttribute<int>(PBMK::kMaxBlock, element, nullptr,
                                                                   context.mNumericConstants, name, INT_MAX);
    int blockSize = -1;
    if (const auto* size = UIBuilderUtils::FindAttribute(PBMK::kBlockSize, element, style))
    {
        const double value = ArithmeticExpression::evaluate(xml_tools::AttributeValue(size), context.mNumericConstants);
        for (const Family& family : families)
            if (!(value <= family.mSize))
                VELMORA_THROW(name + ": param_block_selector block-size is greater than the size of the block");
        blockSize = std::max(0, static_cast<int>(value));
    }

    // Every block that may be touched has a controller; at least block 0 keeps the binding whole.
    const int64_t blocks = std::max(1, maxBlock);
    int64_t total = 0;
    for (const Family& family : families)
        total += blocks * family.mSize;
    if (total > kMaxBoundParams)
        VELMORA_THROW(name + ": too many block parameters: " + std::to_string(blocks) + " blocks of " +
                      std::to_string(total / blocks) + " parameters");
    std::vector<int32_t> ids;
    ids.reserve(static_cast<std::size_t>(total));
    for (const Family& family : families)
        for (int64_t i = 0; i < blocks * family.mSize; ++i)
        {
            const int64_t id = family.mFirst + i;
            if (id > INT32_MAX)
                VELMORA_THROW(name + ": block parameter out of range : " + std::to_string(id));
            ids.push_back(static_cast<int32_t>(id));
        }
    auto modifier = std::make_unique<ParamBlockModifier>(name, &request.mBuilder, ids, families);
    if (maxBlock > 0)
        modifier->SetLastBlock(maxBlock - 1);
    modifier->SetBlockSize(blockSize);
    return modifier;
}

bool ParamBlockModifier::RegisterSignals(const std::string& name)
{
    // The registry keeps the first record of a name, and asks only on a miss: made once.
    std::unique_ptr<SignalOf<e_void_void>>* signal =
        name == PBMK::kBeforePaste ? &mBeforePaste : (name == PBMK::kAfterPaste ? &mAfterPaste : nullptr);
    if (signal == nullptr)
        return false;
    if (*signal == nullptr)
        *signal = std::make_unique<SignalOf<e_void_void>>();
    RegisterSignal(name, signal->get());
    return true;
}

bool ParamBlockModifier::IsValidBlock(int block) const
{
    if (block >= 0 && block <= mLastBlock)
        return true;
    VELMORA_LOG("gui", CLog::kError, "Trying to reset slot: ", block, " whereas mMaxIndex=", mLastBlock);
    return false;
}

int ParamBlockModifier::Touched(const Family& family) const
{
    return mBlockSize != -1 ? mBlockSize : family.mSize;
}

void ParamBlockModifier::ResetParam(int32_t paramId)
{
    IParameterController* controller = GetController(paramId);
    if (!controller->CanResetToDefault())
        return;
    if (controller->HasDataValue())
        WriteRecord(paramId, {}, true);
    else
        WriteValue(paramId, static_cast<float>(controller->GetDefaultValue()), true);
}

void ParamBlockModifier::CopyParam(int32_t from, int32_t to)
{
    IParameterController* source = GetController(from);
    if (source->HasDataValue())
    {
        // The record may point into the source's own storage.
        const IParameterController::DataBlock data = source->GetValueData();
        const std::vector<uint8_t> bytes(data.mData, data.mData + (data.mData != nullptr ? data.mSize : 0));
        WriteRecord(to, bytes, true);
    }
    else
        WriteValue(to, source->GetNormalizedValue(), true);
}

void ParamBlockModifier::WriteValue(int32_t paramId, float value, bool refresh)
{
    IParameterController* target = GetController(paramId);
    // A value a macro derived may differ from the same setting in its last bits: that is no change.
    if (std::abs(target->GetNormalizedValue() - value) < 1e-6f)
        return;
    ParameterGesture gesture(*target);
    SetParamNormalizedValue(paramId, value, refresh);
}

void ParamBlockModifier::WriteRecord(int32_t paramId, const std::vector<uint8_t>& bytes, bool refresh)
{
    IParameterController* target = GetController(paramId);
    const IParameterController::DataBlock current = target->GetValueData();
    const std::size_t size = current.mData != nullptr ? current.mSize : 0;
    if (size == bytes.size() && (size == 0 || std::equal(bytes.begin(), bytes.end(), current.mData)))
        return;
    ParameterGesture gesture(*target);
    SetParamValueRecord(paramId, {bytes.data(), bytes.size()}, refresh);
}

void ParamBlockModifier::ResetBlock(int block)
{
    if (!IsValidBlock(block))
        return;
    for (const Family& family : mFamilies)
    {
        const int touched = Touched(family);
        for (int t = 0; t < touched; ++t)
            ResetParam(family.mFirst + block * family.mSize + t);
    }
}

void ParamBlockModifier::CopyPasteBlock(int source, int destination)
{
    if (!IsValidBlock(source) || !IsValidBlock(destination))
        return;
    if (source == destination)
    {
        VELMORA_LOG("gui", CLog::kError, "inSrcIdx: ", source, "must be different than inDestIdx:", destination);
        return;
    }
    if (mBeforePaste != nullptr)
        (*mBeforePaste)();
    for (const Family& family : mFamilies)
    {
        IgnoreCursor ignored(family.mCopyIgnore);
        const int touched = Touched(family);
        for (int t = 0; t < touched; ++t)
            if (!ignored.Contains(static_cast<unsigned>(family.mFirst + t)))
                CopyParam(family.mFirst + source * family.mSize + t, family.mFirst + destination * family.mSize + t);
    }
    if (mAfterPaste != nullptr)
        (*mAfterPaste)();
}

void ParamBlockModifier::CutPasteBlock(int source, int destination)
{
    if (!IsValidBlock(source) || !IsValidBlock(destination))
        return;
    if (source == destination)
    {
        VELMORA_LOG("gui", CLog::kError, "inSrcIdx: ", source, "must be different than inDestIdx:", destination);
        return;
    }
    for (const Family& family : mFamilies)
    {
        IgnoreCursor ignored(family.mCopyIgnore);
        const int touched = Touched(family);
        for (int t = 0; t < touched; ++t)
        {
            const int32_t from = family.mFirst + source * family.mSize + t;
            if (!ignored.Contains(static_cast<unsigned>(family.mFirst + t)))
                CopyParam(from, family.mFirst + destination * family.mSize + t);
            ResetParam(from);
        }
    }
}

void ParamBlockModifier::SwapBlock(int a, int b)
{
    if (!IsValidBlock(a) || !IsValidBlock(b))
        return;
    if (a == b)
    {
        VELMORA_LOG("gui", CLog::kError, "inLIdx: ", a, "must be different than inRIdx:", b);
        return;
    }
    for (const Family& family : mFamilies)
    {
        // Every read of the family before its writes, so the exchange is exact.
        std::vector<std::pair<int32_t, float>> values;
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> records;
        const auto bytesOf = [](const IParameterController::DataBlock& data) {
            return std::vector<uint8_t>(data.mData, data.mData + (data.mData != nullptr ? data.mSize : 0));
        };
        IgnoreCursor ignored(family.mSwapIgnore);
        const int touched = Touched(family);
        for (int t = 0; t < touched; ++t)
        {
            if (ignored.Contains(static_cast<unsigned>(family.mFirst + t)))
                continue;
            const int32_t i = family.mFirst + a * family.mSize + t;
            const int32_t j = family.mFirst + b * family.mSize + t;
            IParameterController* left = GetController(i);
            IParameterController* right = GetController(j);
            if (left->HasDataValue())
            {
                records.emplace_back(j, bytesOf(left->GetValueData()));
                records.emplace_back(i, bytesOf(right->GetValueData()));
            }
            else
            {
                values.emplace_back(j, left->GetNormalizedValue());
                values.emplace_back(i, right->GetNormalizedValue());
            }
        }
        for (const auto& [id, value] : values)
            WriteValue(id, value, false);
        for (const auto& [id, bytes] : records)
            WriteRecord(id, bytes, false);
    }
}
}
