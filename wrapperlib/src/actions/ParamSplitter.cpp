#include "wrapperlib/src/actions/ParamSplitter.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "basictools/CLog.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <cmath>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;

constexpr std::size_t kMaxPatternLength = 32;

// The expression's name of a variable: _c_.
std::string VariableName(int8_t variable)
{
    return std::string("_") + static_cast<char>(variable) + "_";
}

uint64_t BitsOf(uint64_t value, uint64_t low, uint64_t high)
{
    return (value >> low) & ((uint64_t{1} << (high - low)) - 1);
}

ArithmeticExpression::Constants Bindings(const ParamSplitter::BitPattern& pattern, uint64_t index)
{
    ArithmeticExpression::Constants bindings;
    for (const auto& [variable, range] : pattern.mVariables)
        bindings[VariableName(variable)] = static_cast<double>(BitsOf(index, range.first, range.second));
    return bindings;
}

// Evaluation fails only on the text itself (syntax, a name without a binding), never on the
// bound values: one evaluation here proves every later one succeeds.
void CheckExpression(const ParamSplitter::SplitterCase& splitterCase)
{
    try
    {
        ArithmeticExpression::evaluate(splitterCase.mValueExpression, Bindings(splitterCase.mPattern, 0));
    }
    catch (const std::exception& error)
    {
        VELMORA_THROW("[param_splitter] value expression cannot be evaluated: " + splitterCase.mValueExpression +
                      " - " + error.what());
    }
}

void CheckMergeCase(const ParamSplitter::SplitterCase& splitterCase, const std::string& pattern,
                    const ParameterDescriptor& source, const ParameterDescriptor& target)
{
    const auto& variables = splitterCase.mPattern.mVariables;
    if (variables.size() != 1)
        VELMORA_THROW("Only 1 variable is allowed when using the `merge` attribute ");
    if (!IsDiscrete(target))
        VELMORA_THROW("Parameter declared with attribute `merge` are required to be discrete: `" + target.mName + "`");
    const auto [low, high] = variables.begin()->second;
    const uint64_t targetItems = target.GetItemCount();
    if (targetItems > (uint64_t{1} << (high - low)))
        VELMORA_THROW("The value does not fit in the bit pattern");
    // The largest index the write-back can make must be one of the source's items.
    const uint64_t largest = splitterCase.mPattern.mFixedBits | ((targetItems - 1) << low);
    if (largest >= source.GetItemCount())
        VELMORA_THROW("[param_splitter] merge would write item " + std::to_string(largest) + " of a source of " +
                      std::to_string(source.GetItemCount()) + " items: " + pattern);
}
}

ParamSplitter::BitPattern ParamSplitter::ParseBitPattern(const std::string& pattern)
{
    if (pattern.size() > kMaxPatternLength)
        VELMORA_THROW("[param_splitter] bit_pattern is too long: " + pattern);
    BitPattern result;
    uint64_t bit = pattern.size();
    for (const char c : pattern)
    {
        --bit;
        const uint32_t mask = uint32_t{1} << bit;
        if (c == '0')
            result.mFixedMask |= mask;
        else if (c == '1')
        {
            result.mFixedBits |= mask;
            result.mFixedMask |= mask;
        }
        else if (c != '?')
        {
            const auto variable = static_cast<int8_t>(c);
            const auto found = result.mVariables.find(variable);
            if (found == result.mVariables.end())
                result.mVariables[variable] = {bit, bit + 1};
            else if (found->second.first == bit + 1)
                found->second.first = bit;
            else
                VELMORA_THROW(std::string("[param_splitter] pattern for variable ") + c +
                              " is not continguous: " + pattern);
        }
    }
    return result;
}

std::unique_ptr<ParamSplitter> ParamSplitter::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[param_splitter] created without a parameter manager");
    const uint32_t sourceId = ResolveExisting(resolver, ReadText(element, "param", context), *controller);
    const ParameterDescriptor& source = controller->GetParamDescriptor(sourceId);
    if (!IsDiscrete(source))
        VELMORA_THROW("[param_splitter] source param must be discrete: " + source.mName);

    std::vector<SplitterCase> cases;
    VeziVarozedOra::DeclarativeUI::UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](xml_tools::Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name != "case")
                VELMORA_THROW("[param_splitter] unknown node '" + name + "'");
            SplitterCase splitterCase;
            const std::string pattern = ReadText(child, "bit_pattern", context);
            splitterCase.mTargetId = ResolveExisting(resolver, ReadText(child, "param", context), *controller);
            splitterCase.mValueExpression = ReadText(child, "value", context);
            if (const xml_tools::Attribute* merge = child->first_attribute("merge"))
                splitterCase.mMerge = xml_tools::ReadAttributeValue(merge, name, context, context.mTextConstants);
            splitterCase.mPattern = ParseBitPattern(pattern);
            CheckExpression(splitterCase);
            if (splitterCase.mMerge)
                CheckMergeCase(splitterCase, pattern, source, controller->GetParamDescriptor(splitterCase.mTargetId));
            cases.push_back(std::move(splitterCase));
        },
        0);
    return std::make_unique<ParamSplitter>(sourceId, std::move(cases), controller);
}

ParamSplitter::ParamSplitter(uint32_t sourceId, std::vector<SplitterCase> cases, IParamManager* controller)
    : mSourceId(sourceId), mCases(std::move(cases)), mController(controller)
{
    if (mController == nullptr)
        return;
    Subscribe(*mController, mSourceId, this);
    for (const SplitterCase& splitterCase : mCases)
    {
        if (splitterCase.mMerge)
            Subscribe(*mController, splitterCase.mTargetId, this);
    }
}

// The listener base leaves every parameter still followed.
ParamSplitter::~ParamSplitter() = default;

void ParamSplitter::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (mBusy || mController == nullptr)
        return;
    if (id == mSourceId)
    {
        // A case that writes its own source, or actions that lead back to it, would split again
        // inside the split until the stack runs out: the source's change is split once.
        if (mSplitting)
            return;
        const ScopedFlag splitting(mSplitting);
        SplitSource(value, source);
    }
    else if (source != ChangeSource::kPreset && source != ChangeSource::kMidi && source != ChangeSource::kShowOnly)
        MergeTarget(id, value, source);
}

void ParamSplitter::SplitSource(const ParamValue* value, uint32_t source)
{
    const uint64_t index = ItemIndex(FloatOf(value), mController->GetParamDescriptor(mSourceId).GetItemCount());
    for (const SplitterCase& splitterCase : mCases)
    {
        const BitPattern& pattern = splitterCase.mPattern;
        if ((index & pattern.mFixedMask) != pattern.mFixedBits)
            continue;
        float result = 0.0f;
        try
        {
            result = ParamValueForms::ToFloat(
                ArithmeticExpression::evaluate(splitterCase.mValueExpression, Bindings(pattern, index)));
        }
        catch (const std::exception& error)
        {
            // Checked when the splitter was made; a change must never throw into the edit.
            VELMORA_LOG("parameters", CLog::kError, "[param_splitter] ", error.what());
            return;
        }
        const std::size_t targetItems = mController->GetParamDescriptor(splitterCase.mTargetId).GetItemCount();
        if (targetItems > 0)
            result = targetItems == 1 ? 0.0f : std::trunc(result) / static_cast<float>(targetItems - 1);
        if (!(result > 0.0f))
            result = 0.0f; // NaN too
        else if (result > 1.0f)
            result = 1.0f;
        mController->performEdit(source, splitterCase.mTargetId, ParamValue::FromFloat(result));
        return;
    }
}

void ParamSplitter::MergeTarget(uint32_t id, const ParamValue* value, uint32_t source)
{
    for (const SplitterCase& splitterCase : mCases)
    {
        if (splitterCase.mTargetId != id)
            continue;
        const uint64_t targetIndex = ItemIndex(FloatOf(value), mController->GetParamDescriptor(id).GetItemCount());
        uint64_t merged = splitterCase.mPattern.mFixedBits;
        for (const auto& [variable, range] : splitterCase.mPattern.mVariables)
        {
            const auto [low, high] = range;
            const uint64_t field = ((uint64_t{1} << (high - low)) - 1) << low;
            merged = (merged & ~field) | ((targetIndex << low) & field);
        }
        const std::size_t sourceItems = mController->GetParamDescriptor(mSourceId).GetItemCount();
        if (sourceItems > 0 && merged >= sourceItems)
            merged = sourceItems - 1;
        const ScopedFlag busy(mBusy);
        mController->performEdit(source, mSourceId, ParamValue::FromFloat(ItemValue(merged, sourceItems)));
        return;
    }
}
}
