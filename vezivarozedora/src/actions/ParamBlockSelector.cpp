#include "vezivarozedora/src/actions/ParamBlockSelector.h"

#include "basictools/CException.h"
#include "basictools/xml_tools.h"
#include "vezivarozedora/src/DeclarativeUI/ActionFactory.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterController.h"
#include "vezivarozedora/src/DeclarativeUI/IParameterControllerGenerator.h"
#include "vezivarozedora/src/DeclarativeUI/ParametersAttributes.h"
#include "vezivarozedora/src/DeclarativeUI/SignalConnector.h"
#include "vezivarozedora/src/DeclarativeUI/SmartComponent.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilder.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "vezivarozedora/src/actions/ActionKeywords.h"
#include "vezivarozedora/src/widgets/BasicMultiPointEnvelopEditor.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <stdexcept>

namespace Velmora::VeziVarozedOra
{
using namespace DeclarativeUI;
namespace PBSK = ParamBlockSelectorKeywords;

namespace
{
std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

bool BoolAttribute(const rapidxml::xml_node<char>* element, const std::string& name, const XMLReadContext& context)
{
    const auto* attribute = element->first_attribute(name.c_str());
    return attribute != nullptr &&
           xml_tools::GetAttributeOrDefault(attribute, xml_tools::NameOf(element), context.mNumericConstants);
}
}

ParamBlockSelector::ParamBlockSelector(const std::string& name, IParameterControllerGenerator* generator,
                                       int32_t selectorParam, const std::vector<BlockFamily>& families,
                                       bool firstItemNone)
    : ISmartComponentListener(name), IViewControlled(generator, selectorParam, nullptr), mFamilies(families),
      mFirstItemNone(firstItemNone)
{
    const std::vector<ParamBinding>& bindings = GetBindings();
    const int64_t items =
        !bindings.empty() && bindings.front().mController != nullptr ? bindings.front().mController->GetNbDiscreteValues() : 0;
    for (const BlockFamily& family : mFamilies)
        if (items * static_cast<int64_t>(family.mSize) > INT_MAX ||
            static_cast<int64_t>(family.mFirst) + items * static_cast<int64_t>(family.mSize) > INT_MAX)
            VELMORA_THROW(name + ": Block size is way too big, there must be a problem in the parameters you gave.");
    RegisterSignal(PBSK::kBlockUpdating, &mBlockUpdating);
    RegisterSignal(PBSK::kBlockUpdated, &mBlockUpdated);
}

int32_t ParamBlockSelector::LookUpParam(XMLReadContext& context, const std::string& actionName, const std::string& name)
{
    if (!context.mParamLookup)
        return -1;
    bool internal = false;
    try
    {
        return context.mParamLookup(actionName, name, internal);
    }
    catch (const std::invalid_argument&)
    {
        // The base builder reads names as numbers; a name that is none resolves to nothing.
    }
    catch (const std::out_of_range&)
    {
    }
    return -1;
}

std::vector<ParamBlockSelector::BlockFamily> ParamBlockSelector::ReadBlockFamilies(
    const rapidxml::xml_node<char>* element, const std::string& actionName, XMLReadContext& context, int startValue)
{
    std::vector<BlockFamily> families;
    for (const auto* attribute = element->first_attribute(PBSK::kBlockStartParam.c_str()); attribute != nullptr;
         attribute = attribute->next_attribute(PBSK::kBlockStartParam.c_str()))
    {
        const std::string text = xml_tools::AttributeValue(attribute);
        const std::size_t count = Occurrences(text, PBSK::kBlockIdx);
        if (count == 0)
            VELMORA_THROW(actionName + ": " + PBSK::kBlockStartParam + " attribute MUST contain the " + PBSK::kBlockIdx +
                          " macro. It's required to compute the block size.");
        if (count > 1)
            VELMORA_THROW(actionName + ": " + PBSK::kBlockStartParam + " attribute must contain the " + PBSK::kBlockIdx +
                          " macro ONLY ONCE.");
        if (context.mTextConstants.count(PBSK::kBlockIdx) != 0)
            VELMORA_THROW(actionName + ": macro " + PBSK::kBlockIdx + " is already defined. Can't use param_block_selector :(");
        // The macro is one character: only 0..8 give two consecutive digits.
        if (startValue < 0 || startValue > 8)
            VELMORA_THROW(actionName + ": " + PBSK::kStartValue + " " + std::to_string(startValue) +
                          " gives no block names: it must be between 0 and 8.");
        context.mTextConstants[PBSK::kBlockIdx] = std::string(1, static_cast<char>('0' + startValue));
        const std::string first = UIBuilderUtils::SubstituteConstants(text, context.mTextConstants);
        context.mTextConstants[PBSK::kBlockIdx] = std::string(1, static_cast<char>('0' + startValue + 1));
        const std::string next = UIBuilderUtils::SubstituteConstants(text, context.mTextConstants);
        context.mTextConstants.erase(PBSK::kBlockIdx);
        const int32_t firstId = LookUpParam(context, actionName, first);
        const int32_t nextId = LookUpParam(context, actionName, next);
        // Bound as -1, every target would be measured against a parameter that is not there.
        for (const auto& [name, id] : {std::pair{first, firstId}, std::pair{next, nextId}})
            if (id < 0)
                VELMORA_THROW(actionName + ": " + PBSK::kBlockStartParam + " '" + text + "' names the unknown parameter '" +
                              name + "'.");
        if (firstId >= nextId)
            VELMORA_THROW(actionName + ": bad parameter. '" + first + "' is greater than '" + next + "'");
        families.push_back({firstId, nextId - firstId, text});
    }
    if (families.empty())
        VELMORA_THROW(actionName + ": param_block_selector needs at least one " + PBSK::kBlockStartParam + " attribute.");
    return families;
}

std::unique_ptr<ISmartComponentListener> ParamBlockSelector::Create(const ActionRequest& request)
{
    rapidxml::xml_node<char>* element = request.mElement;
    const std::string& name = request.mActionName;
    XMLReadContext& context = request.mContext;
    const ParametersAttributes record = ParametersAttributes::ReadParameterAttributes(element, name, context);
    const int startValue =
        UIBuilderUtils::GetAttribute<int>(PBSK::kStartValue, element, nullptr, 1, context.mNumericConstants, INT_MAX);
    const std::vector<BlockFamily> families = ReadBlockFamilies(element, name, context, startValue);
    const bool firstItemNone = BoolAttribute(element, PBSK::kParamFirstItemNone, context);
    auto selector = std::make_unique<ParamBlockSelector>(name, &request.mBuilder, record.mId, families, firstItemNone);
    const int maxBlock =
        UIBuilderUtils::GetAttribute<int>(PBSK::kMaxBlock, element, nullptr, 0, context.mNumericConstants, INT_MAX);
    if (maxBlock > 0)
        selector->SetLastBlock(maxBlock - 1);

    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](rapidxml::xml_node<char>* child) {
            const std::string kind = xml_tools::NameOf(child);
            if (kind != PBSK::kSmartComponent && kind != PBSK::kAction)
                return;
            const std::string title =
                UIBuilderUtils::GetRequiredAttribute("title", child, nullptr, context.mTextConstants, name);
            if (kind == PBSK::kAction)
            {
                const auto found = context.mActions.find(title);
                if (found == context.mActions.end() || found->second == nullptr)
                    VELMORA_THROW(name + ": action " + title + " not found.");
                auto* view = dynamic_cast<IViewControlled*>(found->second);
                if (view == nullptr)
                    VELMORA_THROW(name + ": action \"" + title + "\" is not a IViewControlled.");
                if (child->first_attribute(PBSK::kIncludeChildren.c_str()) != nullptr)
                    VELMORA_THROW(name + ": include-children is not accepted on actions.");
                selector->AddTarget(title, view);
                return;
            }
            const auto found = context.mComponents.find(title);
            if (found == context.mComponents.end() || found->second == nullptr)
                VELMORA_THROW(name + ": smartcomponent " + title + " not found.");
            SmartComponent* widget = found->second;
            std::set<std::string> excluded;
            for (const auto* exclude = child->first_attribute(PBSK::kExclude.c_str()); exclude != nullptr;
                 exclude = exclude->next_attribute(PBSK::kExclude.c_str()))
                excluded.insert(UIBuilderUtils::SubstituteConstants(xml_tools::AttributeValue(exclude), context.mTextConstants));
            if (!BoolAttribute(child, PBSK::kIncludeChildren, context))
            {
                auto* view = dynamic_cast<IViewControlled*>(widget);
                if (view == nullptr)
                    VELMORA_THROW(name + ": if include-children is false, smartcomponent \"" + title +
                                  "\" must be a IViewControlled.");
                if (!excluded.empty())
                    VELMORA_THROW(name + ": exclude is accepted only if include-children is true");
                selector->AddTarget(title, view);
                return;
            }
            std::function<void(SmartComponent*)> walk = [&](SmartComponent* parent) {
                for (int i = 0; i < parent->GetNumSmartChildren(); ++i)
                {
                    SmartComponent* descendant = parent->GetChild(i);
                    if (descendant == nullptr || excluded.count(descendant->GetName()) != 0)
                        continue;
                    if (auto* view = dynamic_cast<IViewControlled*>(descendant))
                        selector->AddTarget(descendant->GetName(), view);
                    walk(descendant);
                }
            };
            if (auto* view = dynamic_cast<IViewControlled*>(widget))
                selector->AddTarget(title, view);
            walk(widget);
        },
        0);
    return selector;
}

std::string ParamBlockSelector::ParamNameOf(int32_t paramId)
{
    std::unique_ptr<IParameterController> controller(GetGenerator()->CreateParameterController(paramId, nullptr, nullptr));
    return controller != nullptr ? controller->GetName() : std::string();
}

void ParamBlockSelector::AddTarget(const std::string& title, IViewControlled* target)
{
    Target entry{target, nullptr, false, {}};
    if (auto* widget = dynamic_cast<juce::Component*>(target))
    {
        entry.mWidget = widget;
        entry.mIsWidget = true;
    }
    for (std::size_t i = 0; i < target->GetNbParams(); ++i)
    {
        const int32_t param = target->GetParamIdFromIdx(static_cast<unsigned int>(i));
        std::vector<std::size_t> matches;
        for (std::size_t f = 0; f < mFamilies.size(); ++f)
            if (mFamilies[f].mFirst <= param && param < mFamilies[f].mFirst + mFamilies[f].mSize)
                matches.push_back(f);
        if (matches.size() > 1)
            VELMORA_THROW(GetName() + ": blocks managed by the same param_block_selector can't overlap !");
        if (matches.empty())
        {
            const IParameterController* controller = target->GetBindings()[i].mController.get();
            std::string ranges;
            for (std::size_t f = 0; f < mFamilies.size(); ++f)
            {
                const int first = mFamilies[f].mFirst;
                const int end = first + mFamilies[f].mSize;
                ranges += (f == 0 ? "" : "  or ") + std::string("between ") + ParamNameOf(first) + " (id " +
                          std::to_string(first) + ") and " + ParamNameOf(end) + " (id " + std::to_string(end) + ").\n";
            }
            VELMORA_THROW("ParamBlockSelector '" + GetName() + "': Bad parameter in target \"" + title + "\":\n  Got param " +
                          (controller != nullptr ? controller->GetName() : std::string()) + " (id " +
                          std::to_string(param) + ").\n  But expected a param " + ranges + "  You might want to add \"" +
                          title + "\" to the exclude list, or check the block-start-param attributes.\n");
        }
        entry.mFamilyOfPosition.push_back(matches.front());
    }
    mTargets.push_back(std::move(entry));
}

void ParamBlockSelector::UpdateViewFromModel(int32_t paramId)
{
    if (paramId != GetBindings().front().mParamId)
        return;
    int block = GetController(paramId)->GetDiscreteIndex();
    if (mFirstItemNone)
    {
        if (block == 0)
            return;
        --block;
    }
    if (block != mCurrentBlock && (mLastBlock < 0 || block <= mLastBlock))
        SelectBlock(block);
}

void ParamBlockSelector::DropDeletedTargets()
{
    mTargets.erase(std::remove_if(mTargets.begin(), mTargets.end(),
                                  [](const Target& t) { return t.mIsWidget && t.mWidget == nullptr; }),
                   mTargets.end());
}

void ParamBlockSelector::SelectBlock(int block)
{
    DropDeletedTargets();
    mBlockUpdating(1);
    const int64_t steps = static_cast<int64_t>(block) - mCurrentBlock;
    for (Target& target : mTargets)
        target.mTarget->OffsetParamIds([&](std::size_t position) {
            return static_cast<int32_t>(steps * mFamilies[target.mFamilyOfPosition[position]].mSize);
        });
    mCurrentBlock = block;
    mBlockUpdating(0);
    mBlockUpdated();
}

void ParamBlockSelector::onAllGUILoaded()
{
    DropDeletedTargets();
    for (const Target& target : mTargets)
        if (auto* editor = dynamic_cast<BasicMultiPointEnvelopEditor*>(target.mTarget))
            if (!SignalConnector(this, editor).Connect(PBSK::kBlockUpdating, PBSK::kUpdatingParamBlock))
                VELMORA_THROW("Cannot connect signal " + PBSK::kBlockUpdating + " from ParamBlockSelector to slot " +
                              PBSK::kUpdatingParamBlock + " from BasicMultiPointEnvelopEditor");
}
}
