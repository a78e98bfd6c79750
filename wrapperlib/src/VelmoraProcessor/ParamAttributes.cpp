/*
 * Indexes the attributes of one XML element by a fixed enum, so that later readers reach an
 * attribute by array position instead of searching by name. A single name table serves both
 * directions: a position gives the text used in messages, and a hash map built from the same table
 * gives the position of a name. The constructor walks the element once and stores pointers to its
 * attributes rather than their values, so the parsed document must outlive the object.
 */
#include "wrapperlib/src/VelmoraProcessor/ParamAttributes.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

namespace Velmora::WrapperLib
{
namespace
{
// The order must follow the Index enum entry by entry, because a position here is used directly as
// an Index: "unit" stands at position 5, the value of kUnit.
constexpr const char* kNames[] = {
    "name",
    "display_name",
    "text_desc",
    "processor_instance",
    "processor_paramname",
    "unit",
    "resetable",
    "resetvalnorm",
    "defaultvalnorm",
    "defaultvalnormeval",
    "defaultvalmapped",
    "default_item",
    "midiassignable",
    "midiprefixname",
    "mappable",
    "mapping_param",
    "nb_mapping",
    "mapped_slot",
    "map_assignable",
    "is_mapping_param",
    "is_mapping_amount_param",
    "is_mapping_amount_env_param",
    "is_mapping_basevalue_param",
    "is_mapping_totalvalue_param",
    "is_mapping_minvalue_param",
    "is_mapping_maxvalue_param",
    "mappable_param",
    "mapping_index",
    "is_macro_name_param",
    "ignoreonload",
    "resetonload",
    "notsetmodified",
    "sendatendloading",
    "singleid",
    "enginelistener",
    "can-lose-message-from-processor",
    "stream",
    "optimizesave",
    "optimizeload",
    "optimizesaveload",
    "hide-on-mono",
    "datasize",
    "variablesize",
    "datainitval",
    "datainittype",
    "vstunitid",
    "vstnoflag",
    "bypass",
    "automatable",
    "midicc",
    "ismetervalue",
    "isprogramchange",
    "savedinstate",
    "savedinpreset",
    "savedinpreffile",
    "savedinpresetifuserchangemacro",
    "transmittedtoprocessor",
    "historyignorefromUI",
    "historyignorefromprocessor",
    "is_file_indexer",
    "indexer_max_paths_count",
    "is_audio_sample_object",
    "is_audio_sample_path",
    "rpnscalefactor",
    "realtimemidi",
    "mapping",
    "mapping-min",
    "mapping-max",
    "mapping-precision",
    "mapping-precision-finetune",
    "mapping-flipped",
    "mapping-table",
    "value-names",
};
// Stops the build when a name or an enumerator is added on one side only. Two swapped names keep
// the count and still compile.
static_assert(std::size(kNames) == ParamAttributes::kCount);

// Built once per process (thread-safe static initialisation), read-only afterwards.
const std::unordered_map<std::string_view, ParamAttributes::Index>& NameMap()
{
    static const auto sMap = [] {
        // The keys are views of the string literals above, which live as long as the program, so
        // no text is copied.
        std::unordered_map<std::string_view, ParamAttributes::Index> map;
        map.reserve(ParamAttributes::kCount);
        for (int i = 0; i < ParamAttributes::kCount; ++i)
            map.emplace(kNames[i], static_cast<ParamAttributes::Index>(i));
        return map;
    }();
    return sMap;
}
}

ParamAttributes::ParamAttributes(const xml_tools::Node* param)
{
    const auto& names = NameMap();
    for (const xml_tools::Attribute* attribute = param->first_attribute(); attribute;
         attribute = attribute->next_attribute())
    {
        const auto found = names.find(std::string_view(attribute->name(), attribute->name_size()));
        if (found != names.end())
            mAttributes[found->second] = attribute;
    }
}

// Accepts kCount, the answer of Find for an unknown name, and gives "" for it. Get, Has and Text
// index the array without such a check, so kCount must not reach them.
const char* ParamAttributes::GetName(Index index)
{
    return index >= 0 && index < kCount ? kNames[index] : "";
}

ParamAttributes::Index ParamAttributes::Find(std::string_view name)
{
    const auto& names = NameMap();
    const auto found = names.find(name);
    return found == names.end() ? kCount : found->second;
}

std::string ParamAttributes::Text(Index index) const
{
    const xml_tools::Attribute* attribute = mAttributes[index];
    return attribute ? xml_tools::AttributeValue(attribute) : std::string();
}

// Separates an absent attribute from one written as "", which Text reports alike.
std::optional<std::string> ParamAttributes::Optional(Index index) const
{
    if (!mAttributes[index])
        return std::nullopt;
    return Text(index);
}
}
