/*
 * Keeps a selector parameter and a group of parameters in step in both directions. Create reads
 * the ids and value sets from XML, and the constructor subscribes to the parameters and checks the
 * selector. After that the work starts in ParamChangedNotification: a selector change writes a
 * stored set, and a change of an affected parameter records the group's values and moves the
 * selector to its last item. mBusy keeps the first path from setting off the second.
 */
#include "wrapperlib/src/actions/CustomablePresetParam.h"

#include "basictools/CException.h"
#include "basictools/StringSplit.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <algorithm>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

constexpr const char* kElement = "customablepresetparam";
}

std::unique_ptr<CustomablePresetParam> CustomablePresetParam::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[CustomablePresetParam] created without a parameter manager");
    bool noRecall = false;
    if (const xml_tools::Attribute* attribute = element->first_attribute("no-recall"))
        noRecall = xml_tools::GetAttributeOrDefault(attribute, kElement, context.mNumericConstants);

    // When several preset_param nodes are given, the last one read wins; the flag shows whether
    // there was one at all.
    uint32_t selectorId = ParamIds::kNoParam;
    bool selectorDeclared = false;
    UIBuilderUtils::ExpandArrayNodes(
        element, context, "preset_param",
        [&](xml_tools::Node* child) {
            selectorId = resolver(ReadText(child, "name", context));
            selectorDeclared = true;
        },
        0);
    if (!selectorDeclared)
        VELMORA_THROW("[CustomablePresetParam] should declare one preset_param node");

    std::vector<uint32_t> affectedIds;
    UIBuilderUtils::ExpandArrayNodes(
        element, context, "param",
        [&](xml_tools::Node* child) { affectedIds.push_back(resolver(ReadText(child, "name", context))); }, 0);

    // Read after the param nodes, since each set's length is checked against the number of
    // affected ids.
    std::vector<std::vector<float>> valueSets;
    UIBuilderUtils::ExpandArrayNodes(
        element, context, "preset",
        [&](xml_tools::Node* child) { ReadPresetValues(child, context, affectedIds.size(), valueSets); }, 0);

    return std::make_unique<CustomablePresetParam>(selectorId, std::move(affectedIds), std::move(valueSets), noRecall,
                                                   controller);
}

void CustomablePresetParam::ReadPresetValues(const xml_tools::Node* preset, const XMLReadContext& context,
                                             std::size_t affectedCount, std::vector<std::vector<float>>& valueSets)
{
    const std::string text =
        UIBuilderUtils::GetAttribute("values", preset, nullptr, std::string(), context.mTextConstants);
    std::vector<float> values;
    // As the C library reads a number: a leading number counts, anything else reads 0.
    for (const std::string& piece : StringSplit::Split(text, ',', StringSplit::kSkipEmpty))
        values.push_back(ParamValueForms::FiniteFloat(piece, "[CustomablePresetParam] value"));
    // Empty pieces were skipped before this count: "0.1,,0.5" yields two values, which fits two
    // affected parameters and throws for three.
    if (values.size() != affectedCount)
        VELMORA_THROW("[CustomablePresetParam] not enough or too many values given in preset node according to the "
                      "number of affected parameter given");
    valueSets.push_back(std::move(values));
}

CustomablePresetParam::CustomablePresetParam(uint32_t selectorId, std::vector<uint32_t> affectedIds,
                                             std::vector<std::vector<float>> valueSets, bool noRecall,
                                             IParamManager* controller)
    : mSelectorId(selectorId), mAffectedIds(std::move(affectedIds)), mController(controller),
      mValueSets(std::move(valueSets)), mAffectedCount(static_cast<int>(mAffectedIds.size())), mNoRecall(noRecall)
{
    // Without a manager the object stays inert: nothing is subscribed, and
    // ParamChangedNotification returns at once.
    if (mController == nullptr)
        return;
    // A failed check below leaves through the listener base, which drops these subscriptions.
    for (const uint32_t id : mAffectedIds)
        Subscribe(*mController, id, this);
    Subscribe(*mController, mSelectorId, this);
    const ParamInterface& selector = mController->RequireParamInterface(mSelectorId);
    // A count of 0 must be refused before the unsigned mItemCount - 1 below, which would wrap.
    // With 4 items, 3 sets are needed, as the last item takes none.
    if (!selector.IsList() || selector.GetItemCount() == 0)
        VELMORA_THROW("[CustomablePresetParam] preset param must be discrete");
    mItemCount = selector.GetItemCount();
    if (mValueSets.size() < mItemCount - 1)
        VELMORA_THROW("[CustomablePresetParam] not enough preset nodes were given");
    mCustomValues.assign(mAffectedIds.size(), 0.0f);
}

// The listener base leaves every parameter still followed.
CustomablePresetParam::~CustomablePresetParam() = default;

// Asks the manager for the selector's present value rather than using the notified one, so both
// branches of the notification can call it.
std::size_t CustomablePresetParam::CurrentSelectorIndex()
{
    const ParamInterface* selector = mController->GetParamInterface(mSelectorId);
    return ItemIndex(FloatOf(selector != nullptr ? selector->GetValue() : nullptr), mItemCount);
}

// Writes as kSystem, a source the notification does not filter out, so mBusy has to be set around
// a call.
void CustomablePresetParam::WriteAffected(const std::vector<float>& values)
{
    for (std::size_t i = 0; i < mAffectedIds.size() && i < values.size(); ++i)
        mController->performEdit(ChangeSource::kSystem, mAffectedIds[i], ParamValue::FromFloat(values[i]));
}

void CustomablePresetParam::ParamChangedNotification(uint32_t id, const ParamValue*, uint32_t source)
{
    // A preset or host state brings its own values for these parameters; reacting to it could
    // overwrite them or turn the selector.
    if (mController == nullptr || mController->IsAnySlotFlagged() || mController->IsApplyingState() ||
        source == ChangeSource::kPreset || source == ChangeSource::kHostState)
        return;

    if (id == mSelectorId)
    {
        const std::size_t index = CurrentSelectorIndex();
        const ScopedFlag busy(mBusy);
        // With 4 items, index 3 is the custom one and indices 0 to 2 pick the first three value
        // sets; the constructor's size check keeps that in range.
        if (index + 1 == mItemCount)
        {
            if (!mNoRecall)
                WriteAffected(mCustomValues);
        }
        else
            WriteAffected(mValueSets[index]);
    }

    if (mBusy || std::find(mAffectedIds.begin(), mAffectedIds.end(), id) == mAffectedIds.end())
        return;
    // The whole group is recorded, not just the changed parameter, so that a recall restores all
    // of it. This must come before the selector edit, whose notification may write mCustomValues
    // straight back.
    for (std::size_t i = 0; i < mAffectedIds.size(); ++i)
    {
        const ParamInterface* param = mController->GetParamInterface(mAffectedIds[i]);
        mCustomValues[i] = FloatOf(param != nullptr ? param->GetValue() : nullptr);
    }
    // 1.0 is the top of the selector's range and so its last item. The edit is skipped when the
    // selector stands there already.
    if (CurrentSelectorIndex() + 1 != mItemCount)
        mController->performEdit(ChangeSource::kSystem, mSelectorId, ParamValue::FromFloat(1.0f));
}
}
