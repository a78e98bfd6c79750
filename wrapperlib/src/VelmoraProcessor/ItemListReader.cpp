/*
 * Builds item lists, texts paired with whole processor values, from XML and attaches them to
 * parameters. Lists live in the description; the context's registry only maps names to them, so
 * several parameters can share one list. Named lists have to be registered before anything refers
 * to them, and generated ranges are registered under a key made from their bounds so that an equal
 * range is reused. A running counter passes through the readers to supply values for items that
 * give none.
 */
#include "wrapperlib/src/VelmoraProcessor/ItemListReader.h"

#include "basictools/ArithmeticExpression.h"
#include "basictools/CLog.h"
#include "basictools/ThrowLogged.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"
#include "wrapperlib/src/VelmoraProcessor/ContentParseContext.h"
#include "wrapperlib/src/VelmoraProcessor/DescriptionConstants.h"
#include "wrapperlib/src/VelmoraProcessor/ParamValueForms.h"
#include "wrapperlib/src/VelmoraProcessor/VersionText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <sstream>

namespace Velmora::WrapperLib
{
namespace
{
using xml_tools::ForEachChildElement;
using xml_tools::IsNamed;
using xml_tools::NameOf;
using xml_tools::OptionalAttribute;

constexpr const char* kLogChannel = "description";

#define ITEM_LIST_FAIL(message) VELMORA_THROW_LOGGED(kLogChannel, (message))

ParamItemList& RegisteredList(const ContentParseContext& context, const std::string& name)
{
    // Since an unknown name throws, a reference works only after the list it names has been
    // registered.
    const auto entry = context.mItemLists.find(name);
    if (entry == context.mItemLists.end())
        ITEM_LIST_FAIL("Item List " + name + " not existing");
    return *entry->second;
}

// The next automatic value after a list: its last value + 1, or 0 when it is empty. Kept in
// 64 bits: a run may end at the largest 32-bit value as long as no item follows it.
int64_t NextValueAfter(const ParamItemList& list)
{
    return list.GetProcessorValues().empty() ? 0 : int64_t{list.GetProcessorValues().back()} + 1;
}

void CheckItemCount(const std::string& listName, uint64_t count)
{
    // The count is taken in 64 bits and checked before items are added, so a huge range is refused
    // before memory is reserved for it.
    if (count > kMaxItemCount)
        ITEM_LIST_FAIL(listName + ": too many items (" + std::to_string(count) + "), at most " +
                       std::to_string(kMaxItemCount) + " are allowed");
}

// ParamItemList::Append shifts other's values by list's size; they must stay 32-bit numbers.
void AppendChecked(ParamItemList& list, const ParamItemList& other, const std::string& listName)
{
    CheckItemCount(listName, uint64_t{list.GetItemCount()} + other.GetItemCount());
    const auto& values = other.GetProcessorValues();
    // The largest value is searched for, not taken from the end, because explicit values may stand
    // in any order. Adding values 0 and 1 to a list of three items gives 3 and 4.
    if (!values.empty() &&
        int64_t{*std::max_element(values.begin(), values.end())} + static_cast<int64_t>(list.GetProcessorValues().size()) >
            std::numeric_limits<int32_t>::max())
        ITEM_LIST_FAIL(listName + ": processor values beyond the 32-bit range");
    list.Append(other);
}

void AddValuedItem(ParamItemList& list, const std::string& listName, std::string text, int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        ITEM_LIST_FAIL(listName + ": processor values beyond the 32-bit range");
    list.AddItem(std::move(text), static_cast<int32_t>(value));
}

// atoi, with values beyond the 32-bit range refused instead of undefined.
int64_t LeadingInteger(const std::string& text)
{
    // Text without a leading number gives 0, and "12abc" gives 12.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// The whole part of v as text when it fits 64 bits, else its truncation written in full.
std::string WholeText(double v)
{
    // The limit lies just below 2^63, about 9.223e18, so the cast to a 64-bit integer stays
    // defined.
    if (std::fabs(v) < 9.2e18)
        return std::to_string(static_cast<long long>(v));
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(0);
    text << std::trunc(v);
    return text.str();
}

bool IsWhole(double v)
{
    // Infinity equals its own truncation, so it has to be excluded separately.
    return std::isfinite(v) && std::trunc(v) == v;
}

std::string SixDecimals(double v)
{
    // The largest double needs 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, which fits.
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%f", v);
    return buffer;
}

const char* const kNoValueHint =
    "If you prefer to have automatic values use just never set the processor value for any of the items and values "
    "will be starting at zero like an enumeration ";
}

void ReadItemLists(const xml_tools::Node* node, ContentParseContext& context, bool emptyRegistryFirst)
{
    // Only the name table is emptied; the lists themselves belong to the description.
    if (emptyRegistryFirst)
        context.mItemLists.clear();
    for (const xml_tools::Node* child = node->first_node("item_list"); child; child = child->next_sibling("item_list"))
    {
        const std::string name = xml_tools::GetRequiredAttribute(child, "name");
        if (context.mItemLists.count(name) != 0)
            ITEM_LIST_FAIL("Duplicated Item List name " + name);
        // The name is registered after its items are read, so a list that refers to itself or to a
        // later one fails as not existing.
        ParamItemList& list = ReadUnversionnedItemList(child, context, name, false);
        context.mItemLists.emplace(name, &list);
    }
}

ParamItemList& ReadUnversionnedItemList(const xml_tools::Node* node, ContentParseContext& context,
                                        const std::string& listName, bool processorValuesRequired)
{
    std::size_t childCount = 0;
    const xml_tools::Node* onlyChild = nullptr;
    ForEachChildElement(node, [&](const xml_tools::Node* child) {
        ++childCount;
        onlyChild = child;
    });

    // A single reference or range needs no list of its own. This is decided before NewItemList, so
    // no empty list is left in the description.
    if (childCount == 1)
    {
        // The registered list itself is returned, not a copy, so its values are not shifted and
        // all its users share it.
        if (IsNamed(onlyChild, "item_list"))
            return RegisteredList(context, xml_tools::GetRequiredAttribute(onlyChild, "name"));
        if (onlyChild->first_attribute("from"))
        {
            // A null list asks for a shared, registered range; the counter's final value is not
            // needed here.
            int64_t counter = 0;
            return GetPrecomputedFromToList(nullptr, onlyChild, listName, context, counter);
        }
    }

    ParamItemList& list = context.mDescription->NewItemList();
    // The reservation is capped at the number of items a list may hold, whatever the file
    // contains.
    list.Reserve(std::min(childCount, kMaxItemCount));
    int64_t counter = 0;
    ForEachChildElement(node, [&](const xml_tools::Node* child) {
        if (IsNamed(child, "item_list"))
        {
            if (child->first_attribute("version"))
                ITEM_LIST_FAIL(listName + ": can't have versionned item_list inside another item_list.");
            const ParamItemList& other = RegisteredList(context, xml_tools::GetRequiredAttribute(child, "name"));
            AppendChecked(list, other, listName);
            // Numbering goes on after the appended items: two items (0, 1) followed by a list with
            // values 0 to 2 give 2, 3, 4, and the next automatic item gets 5.
            counter = NextValueAfter(list);
        }
        else if (IsNamed(child, "item") && child->first_attribute("from"))
            GetPrecomputedFromToList(&list, child, listName, context, counter);
        else if (IsNamed(child, "item"))
        {
            std::string text = xml_tools::GetRequiredAttribute(child, "text");
            if (text.size() > ParamItemList::kMaxItemTextLength)
                ITEM_LIST_FAIL("Item too long " + text);
            // The counter steps by one per item even when a value is given: in A, B with
            // "processorvalue" 10, C, the value computed for C is 2, not 11.
            int64_t value = counter;
            if (const auto explicitValue = OptionalAttribute(child, "processorvalue"))
            {
                // One explicit value turns automatic numbering off for the whole list; a later
                // item without a value is then logged as an error.
                list.SetAutomaticValues(false);
                const double number = AtofC(explicitValue->c_str());
                // 2.0 is accepted and 2.5 refused. The range is tested while the number is still a
                // double, so the cast below is defined.
                if (!(IsWhole(number) && number >= std::numeric_limits<int32_t>::min() &&
                      number <= std::numeric_limits<int32_t>::max()))
                    ITEM_LIST_FAIL(listName + " uses a non int discrete value, the items should be mapped to int "
                                              "values for the processor");
                value = static_cast<int64_t>(number);
            }
            else if (!list.HasAutomaticValues())
            {
                VELMORA_LOG(kLogChannel, CLog::kError, NameOf(child),
                            " uses item without specifying the value for the processor\n", kNoValueHint);
                // The attribute is known to be absent here; the call is made for the error it
                // raises.
                if (processorValuesRequired)
                    xml_tools::GetRequiredAttribute(child, "processorvalue");
            }
            CheckItemCount(listName, uint64_t{list.GetItemCount()} + 1);
            AddValuedItem(list, listName, std::move(text), value);
            ++counter;
        }
    });
    return list;
}

// With a list given, the range is added to it and that list is returned; with null, a registered
// list is found or created. The counter brings in the first automatic value and takes out the one
// after the last item.
ParamItemList& GetPrecomputedFromToList(ParamItemList* list, const xml_tools::Node* item, const std::string& listName,
                                        ContentParseContext& context, int64_t& counter)
{
    const auto fromText = OptionalAttribute(item, "from");
    if (!fromText)
        ITEM_LIST_FAIL("Internal error in GetPrecomputedFromToList.");
    const auto toText = OptionalAttribute(item, "to");
    const std::string text = OptionalAttribute(item, "text").value_or("");
    const auto nbText = OptionalAttribute(item, "nb");
    const auto stepText = OptionalAttribute(item, "step");
    const auto& constants = context.mNumericConstants;

    // The run: either whole numbers from..to, or count numbers from first by step.
    int32_t from = 0;
    int32_t to = 0;
    double first = 0.0;
    double step = 1.0;
    bool wholeMode = false;
    uint64_t count = 0;
    std::string key;
    if (toText)
    {
        if (nbText)
            ITEM_LIST_FAIL(listName + ": 'to' and 'nb' are mutually exclusive.");
        if (stepText)
            ITEM_LIST_FAIL(listName + ": 'to' and 'step' can't be used together. Use 'step' and 'nb' instead.");
        from = EvaluateInt32(*fromText, constants, listName + ": 'from'");
        to = EvaluateInt32(*toText, constants, listName + ": 'to'");
        // Both ends count, so 3 to 1 gives 3 items. The difference is taken in 64 bits because the
        // full 32-bit range has 4294967296 values.
        count = static_cast<uint64_t>(std::llabs(int64_t{to} - int64_t{from})) + 1;
        key = "__From" + std::to_string(from) + "_To" + std::to_string(to);
    }
    else if (nbText)
    {
        first = ParamValueForms::ToFloat(ArithmeticExpression::evaluate(*fromText, constants));
        ParamValueForms::RequireFinite(first, listName + ": 'from'", *fromText);
        if (stepText)
            step = ParamValueForms::RequireFinite(ArithmeticExpression::evaluate(*stepText, constants),
                                                  listName + ": 'step'", *stepText);
        const int32_t nb = EvaluateInt32(*nbText, constants, listName + ": 'nb'");
        if (nb < 0)
            ITEM_LIST_FAIL(listName + ": 'nb' can't be negative: " + std::to_string(nb));
        count = static_cast<uint64_t>(nb);
        // Both numbers must be whole for items to be written as integers: first 1, step 2, nb 3
        // gives the key "__From1_Step2_Nb3" and items 1, 3, 5. With first 0.5 and step 0.25 the
        // key is "__From0.500000_Step0.250000_Nb3" and the items are 0.5, 0.75, 1.
        wholeMode = IsWhole(step) && IsWhole(first);
        key = wholeMode ? "__From" + WholeText(first) + "_Step" + WholeText(step) + "_Nb" + std::to_string(nb)
                        : "__From" + SixDecimals(first) + "_Step" + SixDecimals(step) + "_Nb" + std::to_string(nb);
    }
    else
        ITEM_LIST_FAIL(listName + ": 'from' requires 'to' or 'nb'.");

    // The text goes into the key because it is part of each item: ranges with the same bounds but
    // different texts are different lists.
    const std::string registryName = text.empty() ? key : key + text + "_";
    if (const auto registered = context.mItemLists.find(registryName); registered != context.mItemLists.end())
    {
        if (!list)
        {
            counter = NextValueAfter(*registered->second);
            return *registered->second;
        }
        // A known range is copied into the caller's list, with its values shifted by that list's
        // size, instead of being generated again.
        AppendChecked(*list, *registered->second, listName);
        counter = NextValueAfter(*list);
        return *list;
    }

    CheckItemCount(listName, count + (list ? list->GetItemCount() : 0));
    ParamItemList* target = list;
    if (!target)
    {
        target = &context.mDescription->NewItemList();
        // Only a range standing alone is registered. One written into a larger list is mixed with
        // that list's other items and could not be shared.
        context.mItemLists.emplace(registryName, target);
    }
    const auto firstValueText = OptionalAttribute(item, "first-processor-value");
    // With "first-processor-value" 10, a range from 1 to 3 gets the values 10, 11, 12 and leaves
    // the counter at 13.
    const int64_t startValue = firstValueText ? LeadingInteger(*firstValueText) : counter;
    target->Reserve(target->GetItemCount() + count);
    int64_t value = startValue;
    if (toText)
    {
        const int64_t direction = to >= from ? 1 : -1;
        // The end test sits after the add so that the last number is included, and comparing for
        // equality serves both directions. The 64-bit index can step beyond either 32-bit limit
        // without overflow.
        for (int64_t i = from;; i += direction)
        {
            AddValuedItem(*target, listName, text + std::to_string(i), value++);
            if (i == to)
                break;
        }
    }
    else
    {
        double v = first;
        // An nb of 0 adds nothing and leaves the counter at the start value.
        for (uint64_t i = 0; i < count; ++i, v += step)
        {
            std::string itemText = text;
            if (wholeMode)
                itemText += WholeText(v);
            else
            {
                std::ostringstream number;
                number << v;
                itemText += number.str();
            }
            AddValuedItem(*target, listName, std::move(itemText), value++);
        }
    }
    counter = value;
    return *target;
}

void ReadParamItems(const xml_tools::Node* param, ContentParseContext& context, ParameterDescriptor& descriptor)
{
    // Item state from an earlier read is dropped first, because AddVersionedItemList appends to
    // the mappings and checks order against the last one.
    descriptor.mHasItems = true;
    descriptor.mItemList = nullptr;
    descriptor.mVersionedMappings.clear();

    // A param without child elements sets neither flag and takes the plain path, which gives it an
    // empty list.
    bool versioned = false;
    bool plain = false;
    ForEachChildElement(param, [&](const xml_tools::Node* child) {
        if (IsNamed(child, "item_list") && child->first_attribute("version"))
            versioned = true;
        else
            plain = true;
    });
    if (versioned && plain)
        ITEM_LIST_FAIL(descriptor.mName + ": can't have versionned item_list and normal items in the same param.");

    if (versioned)
        ForEachChildElement(param,
                            [&](const xml_tools::Node* child) { AddVersionedItemList(context, descriptor, child); });
    else
        descriptor.mItemList = &ReadUnversionnedItemList(param, context, descriptor.mName, descriptor.mSendToEngine);

    // This has to follow the choice of list, since the default index is checked against the
    // resulting item count.
    const std::size_t count = descriptor.GetItemCount();
    const auto defaultItem = OptionalAttribute(param, "default_item");
    if (!defaultItem || count == 0)
    {
        descriptor.mDefaultValue = ParamValue::FromFloat(0.0f);
        return;
    }
    const int64_t index = LeadingInteger(*defaultItem);
    if (index < 0 || static_cast<uint64_t>(index) >= count)
        ITEM_LIST_FAIL(descriptor.mName + ": default_item " + std::to_string(index) + " invalid. Parameter has " +
                       std::to_string(count) + " discrete values.");
    // The index is spread evenly over 0..1: item 3 of 5 becomes 3 / 4 = 0.75. A single item is set
    // to 0 directly, as the formula would divide by zero.
    const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    descriptor.mDefaultValue = ParamValue::FromFloat(value);
    descriptor.mResetValue = value;
}

void ReadParamValueNames(const std::string& listName, const ContentParseContext& context,
                         ParameterDescriptor& descriptor)
{
    // The test relies on mHasItems, so a parameter's items have to be read before its value names.
    if (descriptor.mHasItems)
        ITEM_LIST_FAIL(descriptor.mName + ": value-names is for a continuous parameter; its items name its values.");
    descriptor.mValueNames = &RegisteredList(context, listName);
}

void AddVersionedItemList(ContentParseContext& context, ParameterDescriptor& descriptor, const xml_tools::Node* itemList)
{
    const ParamItemList& list = RegisteredList(context, xml_tools::GetRequiredAttribute(itemList, "name"));
    const std::array<int32_t, 3> version =
        ParseVersionText(ResolveStringConstants(xml_tools::GetRequiredAttribute(itemList, "version"), context.mTextConstants));
    // Versions compare part by part as numbers, so 1.9.0 comes before 1.10.0, and equal versions
    // are accepted. Looking at the last entry is enough, because each one was checked when it was
    // added.
    if (!descriptor.mVersionedMappings.empty() && version < descriptor.mVersionedMappings.back().mVersion)
        ITEM_LIST_FAIL("Versionned item lists must be ordered by version number");

    ParameterDescriptor::VersionedMapping entry;
    entry.mVersion = version;
    entry.mItemList = &list;
    descriptor.mVersionedMappings.push_back(std::move(entry));
    // Each call replaces the plain list, so after the last one it is the list with the highest
    // version.
    descriptor.mItemList = &list;
}
}
