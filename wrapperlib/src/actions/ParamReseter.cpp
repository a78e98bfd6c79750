/*
 * Writes prepared values into other parameters when a discrete source parameter changes. Create
 * turns the XML into lists of float and data resets, a pair for each child element plus a common
 * pair, so parsing and checking are finished before the first change arrives.
 * ParamChangedNotification filters out changes that come with loaded state, finds the case by the
 * item's name and sends its lists, then the common ones, through Write. Two members carry over
 * between calls: mLastSourceValue filters out a repeated value, and mResetting stops one reset
 * from starting another.
 */
#include "wrapperlib/src/actions/ParamReseter.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

constexpr const char* kElement = "param_reseter";
constexpr const char* kNameOrRange =
    "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" attributes.";

// nb is a plain decimal integer (leading blanks and a sign allowed, as the C library reads it).
long long ReadCount(const xml_tools::Attribute* attribute)
{
    const std::string text = xml_tools::AttributeValue(attribute);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look bad.
    errno = 0;
    const long long count = std::strtoll(text.c_str(), &end, 10);
    // Text without digits leaves end at its start. The int limits are narrower than those of long
    // long, so 3000000000 is refused although strtoll can read it.
    if (end == text.c_str() || errno == ERANGE || count > INT_MAX || count < INT_MIN)
        VELMORA_THROW("[ParamReseter] nb must be a decimal integer: " + text);
    return count;
}

// The normalized reset value of a float parameter.
float DefaultOf(const xml_tools::Node* param, const ParameterDescriptor& descriptor,
                const XMLReadContext::NumericConstants& constants)
{
    const xml_tools::Attribute* normalized = param->first_attribute("defaultvalnorm");
    const xml_tools::Attribute* mapped = param->first_attribute("defaultvalmapped");
    const xml_tools::Attribute* item = param->first_attribute("default_item");
    // Two of the three attributes together are refused, whichever two they are, so the order of
    // the tests below does not matter.
    if ((normalized != nullptr && (mapped != nullptr || item != nullptr)) || (mapped != nullptr && item != nullptr))
        VELMORA_THROW("[ParamReseter] param " + descriptor.mName +
                      ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive.");
    const std::string what = "[ParamReseter] param " + descriptor.mName + ": default value";
    if (normalized != nullptr)
    {
        // The text is an arithmetic expression that may use the numeric constants, so 0.5 + 0.25
        // gives 0.75. ParamInfoModifier, by contrast, reads its defaults as plain numbers.
        const std::string text = xml_tools::AttributeValue(normalized);
        return static_cast<float>(ParamValueForms::RequireFinite(
            ParamValueForms::ToFloat(ArithmeticExpression::evaluate(text, constants)), what, text));
    }
    if (mapped != nullptr)
    {
        const std::string text = xml_tools::AttributeValue(mapped);
        const float value = ParamValueForms::ToFloat(ArithmeticExpression::evaluate(text, constants));
        // Checked once as a mapped value and again after conversion, since the parameter's mapping
        // may turn a finite number into one that is not.
        ParamValueForms::RequireFinite(value, what, text);
        return static_cast<float>(ParamValueForms::RequireFinite(descriptor.mMapping.ToNormalized(value), what, text));
    }
    if (item != nullptr)
    {
        const std::string text = xml_tools::AttributeValue(item);
        // Fractions are cut off, so an expression that gives 2.9 means item 2.
        const double value = std::trunc(ArithmeticExpression::evaluate(text, constants));
        const std::size_t count = descriptor.GetItemCount();
        // Items count from 0, so with 4 items 0 to 3 are accepted. The negated range also refuses
        // NaN, which fails both comparisons, and refuses any number when the parameter has no
        // items.
        if (!(value >= 0.0 && value < static_cast<double>(count)))
        {
            // The cast to long long is undefined for NaN and for numbers outside its range, so
            // from 1e15 on the message shows the attribute's text instead.
            const std::string shown =
                std::isfinite(value) && std::fabs(value) < 1e15 ? std::to_string(static_cast<long long>(value)) : text;
            VELMORA_THROW("[ParamReseter] " + descriptor.mName + ": default_item " + shown +
                          " invalid. Parameter has " + std::to_string(count) + " discrete values.");
        }
        return ItemValue(static_cast<std::size_t>(value), count);
    }
    // With none of the three attributes, the descriptor's own reset value is used.
    return descriptor.mResetValue;
}

// The byte block written into a data parameter: its described size, filled from datainitval.
std::vector<unsigned char> DataBlockOf(const xml_tools::Node* param, const ParameterDescriptor& descriptor)
{
    const xml_tools::Attribute* initial = param->first_attribute("datainitval");
    if (initial == nullptr)
        VELMORA_THROW("[ParamReseter] When using data, you must provide a data reset value.");
    const xml_tools::Attribute* typeAttribute = param->first_attribute("datainitype");
    const std::string type = typeAttribute != nullptr ? xml_tools::AttributeValue(typeAttribute) : std::string("float");
    const std::string text = xml_tools::AttributeValue(initial);
    // The size comes from the parameter's default value, not from the file. The block starts out
    // zeroed and stays so when datainitype names neither float nor byte.
    std::vector<unsigned char> block(static_cast<std::size_t>(descriptor.mDefaultValue.GetSize()), 0);
    if (type == "float")
    {
        // The loop below writes four bytes at a time, so a block of 10 bytes would be overrun; one
        // of 16 bytes holds four copies of the value.
        if (block.size() % 4 != 0)
            VELMORA_THROW("When using datainitval, the datasize should be a multiple of " + std::string("4"));
        const float value = ParamValueForms::FiniteFloat(text, "[ParamReseter] param " + descriptor.mName + ": datainitval");
        // memcpy places the float's bytes in the machine's own order and does not need the byte
        // block to be aligned for floats.
        for (std::size_t offset = 0; offset < block.size(); offset += 4)
            std::memcpy(block.data() + offset, &value, 4);
    }
    else if (type == "byte")
    {
        const int32_t value = ParamValueForms::Integer(text);
        // Tested before the cast below, which would quietly turn 256 into 0.
        if (value < 0 || value > 255)
            VELMORA_THROW("byte datainitval must be between 0 and 255.");
        std::fill(block.begin(), block.end(), static_cast<unsigned char>(value));
    }
    return block;
}

// One param element into the float and data resets.
void ReadParam(const xml_tools::Node* param, const ParamNameResolver& resolver, IParamManager& controller,
               const XMLReadContext& context, std::vector<ParamReseter::FloatReset>& floats,
               std::vector<ParamReseter::DataReset>& data)
{
    const xml_tools::Attribute* name = param->first_attribute("name");
    const xml_tools::Attribute* first = param->first_attribute("first");
    const xml_tools::Attribute* count = param->first_attribute("nb");
    // Both ways of naming parameters end in this one list, so the checks and the choice of reset
    // value further down are the same for a single name and for a range.
    std::vector<uint32_t> ids;
    if (name != nullptr)
    {
        if (first != nullptr || count != nullptr)
            VELMORA_THROW(kNameOrRange);
        ids.push_back(
            resolver(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(name), context.mTextConstants)));
    }
    else
    {
        if (first == nullptr || count == nullptr)
            VELMORA_THROW(kNameOrRange);
        // A range relies on consecutive ids: a first id of 100 with nb 3 gives 100, 101 and 102.
        // An nb of zero or less gives no ids, so the element adds no reset.
        const uint32_t firstId =
            resolver(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(first), context.mTextConstants));
        const long long nb = ReadCount(count);
        for (long long i = 0; i < nb; ++i)
            ids.push_back(firstId + static_cast<uint32_t>(i));
    }
    for (const uint32_t id : ids)
    {
        // A reset must land on a parameter of the slot: a name or range reaching past the
        // slot's parameters is refused now rather than failing at every change.
        controller.RequireParamInterface(id);
        // The reset is worked out for each id, not once for the element. The same defaultvalmapped
        // over a range can give different normalized values where the mappings differ, and each id
        // goes into the list that fits its type.
        const ParameterDescriptor& descriptor = controller.GetParamDescriptor(id);
        if (descriptor.mDefaultValue.IsFloat())
            floats.push_back({id, DefaultOf(param, descriptor, context.mNumericConstants)});
        else
            data.push_back({id, DataBlockOf(param, descriptor)});
    }
}
}

std::unique_ptr<ParamReseter> ParamReseter::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[ParamReseter] created without a parameter manager");
    const uint32_t sourceId = ResolveExisting(resolver, ReadText(element, "src", context), *controller);
    const ParameterDescriptor& source = controller->GetParamDescriptor(sourceId);
    // Cases are chosen by item text, so each source value has to stand for a named item.
    if (!IsDiscrete(source))
        VELMORA_THROW("[ParamReseter] SrcParam must be discrete: " + source.mName + " [" + elementName + "]");
    // This refers to the source's own item list, and the lambda below reads it until the expansion
    // ends.
    const std::vector<std::string>& itemNames = source.GetItemList().GetItemTexts();

    std::vector<ResetCase> cases;
    // The common lists gather the params of every all element, so several such elements add up.
    std::vector<FloatReset> commonFloats;
    std::vector<DataReset> commonData;
    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](xml_tools::Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name == "child")
            {
                ResetCase resetCase{xml_tools::RequiredAttributeValue(child, "name"), {}, {}};
                // Matching by text rather than by position lets the children come in any order,
                // and a misspelt item is reported while the file is read instead of going
                // unnoticed at a change.
                if (std::find(itemNames.begin(), itemNames.end(), resetCase.mItemName) == itemNames.end())
                    VELMORA_THROW("[ParamReseter] Child name:  " + resetCase.mItemName + " not in params names.");
                UIBuilderUtils::ExpandArrayNodes(
                    child, context, "param",
                    [&](xml_tools::Node* param) {
                        ReadParam(param, resolver, *controller, context, resetCase.mFloatResets,
                                  resetCase.mDataResets);
                    },
                    UIBuilderUtils::kNumericLoopVariables);
                cases.push_back(std::move(resetCase));
            }
            else if (name == "all")
                UIBuilderUtils::ExpandArrayNodes(
                    child, context, "param",
                    [&](xml_tools::Node* param) {
                        ReadParam(param, resolver, *controller, context, commonFloats, commonData);
                    },
                    UIBuilderUtils::kNumericLoopVariables);
            else
                VELMORA_THROW("[ParamReseter] Unknown node " + name);
        },
        UIBuilderUtils::kNumericLoopVariables);
    // The children are counted after macro expansion. A source with 4 items needs 4 child
    // elements, so an item with nothing to reset still needs its own.
    if (cases.size() != source.GetItemCount())
        VELMORA_THROW("[ParamReseter] Number of child:  " + std::to_string(cases.size()) +
                      " != Numbers of param values: " + std::to_string(source.GetItemCount()));

    auto reseter = std::make_unique<ParamReseter>(sourceId, std::move(cases), std::move(commonFloats),
                                                  std::move(commonData), controller);
    // Without the attribute the setter is not called and the member keeps its initial value.
    if (const xml_tools::Attribute* bypass = element->first_attribute("bypass-on-undo-redo"))
        reseter->SetBypassOnUndoRedo(xml_tools::GetAttributeOrDefault(bypass, kElement, context.mNumericConstants));
    return reseter;
}

ParamReseter::ParamReseter(uint32_t sourceId, std::vector<ResetCase> cases, std::vector<FloatReset> commonFloats,
                           std::vector<DataReset> commonData, IParamManager* controller)
    : mCommonFloatResets(std::move(commonFloats)), mCommonDataResets(std::move(commonData)), mSourceId(sourceId),
      mCases(std::move(cases)), mController(controller)
{
    // Without a controller nothing is subscribed, and ParamChangedNotification returns at once if
    // it is called directly.
    if (mController != nullptr)
        Subscribe(*mController, mSourceId, this);
}

// The listener base leaves the source.
ParamReseter::~ParamReseter() = default;

void ParamReseter::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t source)
{
    if (mController == nullptr)
        return;
    // A reset during such a change could overwrite values that the same preset, host state or undo
    // step brings back. Undo and redo count here just when the bypass option is set.
    if (mController->IsAnySlotFlagged() || mController->IsApplyingState() || source == ChangeSource::kPreset ||
        source == ChangeSource::kHostState || (mBypassOnUndoRedo && mController->IsApplyingUndoRedo()))
    {
        // Remembered, so that the same value arriving later does not reset anything.
        if (id == mSourceId)
            mLastSourceValue = FloatOf(value);
        return;
    }
    if (id != mSourceId)
        return;
    // This compares values, not items. With 4 items, 0.4 and 0.5 are both item 1, yet moving from
    // one to the other resets again. A null or non-float value is not treated as a repeat.
    if (value != nullptr && value->IsFloat() && value->GetFloat() == mLastSourceValue)
        return;
    // Stored before the nesting test below. If the source moves to 0.5 and its case writes 1.0
    // back to it, the nested call records 1.0, and a later change to 1.0 does nothing.
    mLastSourceValue = FloatOf(value);
    // A case that writes its own source, or actions that lead back to it, would reset again
    // inside the reset until the stack runs out: a source change resets once, and the value it
    // led to is only remembered.
    if (mResetting)
        return;
    // The flag has to cover both Write calls below, since their edits are what can lead back into
    // this method.
    const ScopedFlag resetting(mResetting);

    const ParamItemList& items = mController->GetParamDescriptor(mSourceId).GetItemList();
    const std::size_t count = items.GetItemCount();
    // Values outside 0..1 would point past the item list: clamped to it.
    const float scaled = count > 0 ? std::trunc(static_cast<float>(count - 1) * mLastSourceValue) : 0.0f;
    std::size_t index = 0;
    // NaN fails this test and leaves index 0. The upper bound is tested before the cast, so with 4
    // items 1.2 gives 3.6, cut to 3, the last item.
    if (scaled > 0.0f)
        index = scaled >= static_cast<float>(count - 1) ? count - 1 : static_cast<std::size_t>(scaled);
    const std::string& itemName = items.GetItemText(index);

    // The name is looked up before anything is written, so the edits below can't affect which case
    // is chosen.
    const auto chosen = std::find_if(mCases.begin(), mCases.end(),
                                     [&](const ResetCase& resetCase) { return resetCase.mItemName == itemName; });
    if (chosen != mCases.end())
        Write(chosen->mFloatResets, chosen->mDataResets, source);
    // The common resets run whether or not a case matched. They come after it, so a parameter
    // listed in both is written last with the common value.
    Write(mCommonFloatResets, mCommonDataResets, source);
}

void ParamReseter::Write(const std::vector<FloatReset>& floats, const std::vector<DataReset>& data, uint32_t source)
{
    // Floats go out before data blocks, each list in the order it was read, and the edits are sent
    // with the source of the change that caused them.
    for (const FloatReset& reset : floats)
        mController->performEdit(source, reset.mId, ParamValue::FromFloat(reset.mValue));
    for (const DataReset& reset : data)
    {
        ParamValue block;
        // The bytes stay in the reset list, which this object owns, so the same block can be
        // written again at later changes.
        block.SetData(reset.mBytes.data(), reset.mBytes.size());
        mController->performEdit(source, reset.mId, block);
    }
}
}
