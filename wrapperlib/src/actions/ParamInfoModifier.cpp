/*
 * Lets the current item of a discrete source parameter decide how another parameter is presented.
 * Create resolves both names and turns the child elements into a list of entries, and the
 * constructor subscribes to the source. Each notification then goes from value to item index to
 * entry, and the entry's settings are written to the destination through the controller. Entries
 * are matched by position, so the order of the children in the file must be the order of the
 * source's items.
 */
#include "wrapperlib/src/actions/ParamInfoModifier.h"

#include "basictools/CException.h"
#include "vezivarozedora/src/DeclarativeUI/UIBuilderUtils.h"
#include "wrapperlib/src/Controller/IParamManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/ParamMappingReader.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/actions/ParamActionSupport.h"

#include <cmath>

namespace Velmora::WrapperLib
{
namespace
{
using namespace ParamActionSupport;
namespace UIBuilderUtils = VeziVarozedOra::DeclarativeUI::UIBuilderUtils;

ParamInfoModifier::Entry ReadEntry(const xml_tools::Node* child, const XMLReadContext& context)
{
    ParamInfoModifier::Entry entry;
    entry.mDisplayName = UIBuilderUtils::GetRequiredAttribute("name", child, nullptr, context.mTextConstants, "");
    // The presence of the attribute sets the flag; its value is not read.
    entry.mResetOnChange = child->first_attribute("reset_on_change") != nullptr;

    // Curves by name only: the actions file has no description whose tables it could name.
    const ContentParseContext noDescription;
    // The mapping has to be read before the defaults, since defaultvalmapped is converted through
    // it.
    entry.mMapping = ReadMappingNode(child, entry.mDisplayName, noDescription);

    const xml_tools::Attribute* normalized = child->first_attribute("defaultvalnorm");
    if (const xml_tools::Attribute* mapped = child->first_attribute("defaultvalmapped"))
    {
        if (normalized != nullptr)
            VELMORA_THROW("Param " + entry.mDisplayName + ": can't have both defaultvalnorm and defaultvalmapped.");
        if (!entry.mMapping)
            VELMORA_THROW("Param " + entry.mDisplayName + ": can't defaultvalmapped without a mapping.");
        const std::string text = xml_tools::AttributeValue(mapped);
        const float mappedDefault = ParamValueForms::FiniteFloat(text, "Param " + entry.mDisplayName + ": defaultvalmapped");
        // The result is checked as well as the number, because a finite mapped value can still
        // lead to a normalized one that is not finite. With a linear mapping from 0 to 200, a
        // mapped default of 50 is stored as 0.25.
        entry.mDefault = static_cast<float>(ParamValueForms::RequireFinite(
            entry.mMapping->ToNormalized(mappedDefault), "Param " + entry.mDisplayName + ": defaultvalmapped", text));
    }
    else if (normalized != nullptr)
        entry.mDefault =
            ParamValueForms::FiniteFloat(xml_tools::AttributeValue(normalized), "Param " + entry.mDisplayName + ": defaultvalnorm");

    if (const xml_tools::Attribute* unit = child->first_attribute("unit"))
        entry.mUnit = xml_tools::AttributeValue(unit);
    return entry;
}
}

std::unique_ptr<ParamInfoModifier> ParamInfoModifier::Create(const ParamActionArgs& args)
{
    // Named references rather than a structured binding: lambdas below capture them, which
    // clang 14 (the fuzz build's compiler) does not allow for bindings.
    [[maybe_unused]] xml_tools::Node* const element = args.mElement;
    [[maybe_unused]] const std::string& elementName = args.mElementName;
    [[maybe_unused]] const ParamNameResolver& resolver = args.mResolver;
    [[maybe_unused]] IParamManager* const controller = args.mController;
    [[maybe_unused]] XMLReadContext& context = args.mContext;
    if (controller == nullptr)
        VELMORA_THROW("[ParamInfoModifier] created without a parameter manager");
    // Both parameters are resolved before the children are read, so an unknown name stops the
    // action early.
    const uint32_t sourceId = ResolveExisting(resolver, ReadText(element, "src", context), *controller);
    const uint32_t destinationId = ResolveExisting(resolver, ReadText(element, "dest", context), *controller);

    std::vector<Entry> entries;
    UIBuilderUtils::ExpandMacroNodes(
        element, context,
        [&](xml_tools::Node* child) {
            const std::string name = xml_tools::NameOf(child);
            if (name != "child")
                VELMORA_THROW("[DISCRETE PARAM CONVERTER] Unknown node " + name);
            // Nothing ties a child to an item's name: after macro expansion, the third child
            // serves item 2.
            entries.push_back(ReadEntry(child, context));
        },
        0);
    return std::make_unique<ParamInfoModifier>(std::move(entries), controller, sourceId, destinationId);
}

ParamInfoModifier::ParamInfoModifier(std::vector<Entry> entries, IParamManager* controller, uint32_t sourceId,
                                     uint32_t destinationId)
    : mEntries(std::move(entries)), mController(controller), mParamIds{sourceId, destinationId}
{
    // The source alone is followed, so edits to the destination do not come back to this object.
    if (mController != nullptr)
        Subscribe(*mController, sourceId, this);
}

ParamInfoModifier::~ParamInfoModifier() = default; // the listener base leaves the source

std::size_t ParamInfoModifier::EntryIndex(float value, std::size_t itemCount)
{
    // With zero items, itemCount - 1 would wrap round to a huge number.
    if (itemCount == 0)
        return 0;
    // Five items give trunc(4 * value): 0.49 is item 1, 0.5 is item 2, and item 4 needs the full
    // 1.0.
    const float scaled = std::trunc(static_cast<float>(itemCount - 1) * value);
    if (!(scaled > 0.0f)) // negative and NaN
        return 0;
    const auto last = static_cast<float>(itemCount - 1);
    // The bound is tested before the cast, because converting a float too large for size_t is
    // undefined. With five items, 1.7 gives 6 and is held at 4.
    return scaled >= last ? itemCount - 1 : static_cast<std::size_t>(scaled);
}

void ParamInfoModifier::ParamChangedNotification(uint32_t id, const ParamValue* value, uint32_t)
{
    if (mController == nullptr || mParamIds.size() != 2 || id != mParamIds[0])
        return;
    // The count is asked for at every change rather than kept, so it follows the descriptor.
    const std::size_t items = mController->GetParamDescriptor(mParamIds[0]).GetItemCount();
    const std::size_t index = EntryIndex(FloatOf(value), items);
    // The file may declare fewer children than the source has items: nothing to show then.
    if (index >= mEntries.size())
        return;

    const Entry& entry = mEntries[index];
    const uint32_t destination = mParamIds[1];
    mController->SetParamName(destination, entry.mDisplayName);
    // An entry without a mapping, unit or default makes no call for it, so the destination keeps
    // what an earlier entry set there.
    if (entry.mMapping)
        mController->SetParamMapping(destination, *entry.mMapping);
    if (entry.mUnit)
        mController->SetParamUnit(destination, *entry.mUnit);
    if (entry.mDefault)
        mController->SetParamDefaultValue(destination, *entry.mDefault);
    // The edit comes last, once the name, mapping, unit and default have been handed over. It
    // needs a default, so the flag alone has no effect, and it is sent as a system change whatever
    // source the triggering change had.
    if (entry.mResetOnChange && entry.mDefault)
        mController->performEdit(ChangeSource::kSystem, destination, ParamValue::FromFloat(*entry.mDefault));
}
}
