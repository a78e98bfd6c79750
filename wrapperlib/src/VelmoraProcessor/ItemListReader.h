#pragma once

#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Velmora::WrapperLib
{
struct ContentParseContext;
class ParamItemList;
class ParameterDescriptor;

// A list longer than this could not be told apart item by item through a float normalised
// value, so larger lists (and generated runs) are refused instead of being built.
inline constexpr std::size_t kMaxItemCount = std::size_t{1} << 24;

// Registers the named "item_list" children of a file's root, emptying the registry first when
// asked (the description itself, not its included files).
void ReadItemLists(const xml_tools::Node* node, ContentParseContext& context, bool emptyRegistryFirst);

// The list that node's children describe: a registered list when the only child names one, a
// generated run when the only child has "from", else a new list of the description.
ParamItemList& ReadUnversionnedItemList(const xml_tools::Node* node, ContentParseContext& context,
                                        const std::string& listName, bool processorValuesRequired);

// A generated run of items ("from" with "to", or with "nb" and "step"), built once per read
// and shared through the registry. Appended to list when one is given; counter is the next
// automatic value, in and out (64 bits: a run may end at the last 32-bit value when no item
// follows it).
ParamItemList& GetPrecomputedFromToList(ParamItemList* list, const xml_tools::Node* item, const std::string& listName,
                                        ContentParseContext& context, int64_t& counter);

// The items of one parameter element (plain or versioned lists) and its "default_item".
void ReadParamItems(const xml_tools::Node* param, ContentParseContext& context, ParameterDescriptor& descriptor);

// "value-names": the registered list naming the steps of a continuous parameter. A discrete
// parameter already has names, and a list it does not know is an error (CException).
void ReadParamValueNames(const std::string& listName, const ContentParseContext& context,
                         ParameterDescriptor& descriptor);

// One versioned "item_list" of a parameter; versions must not decrease.
void AddVersionedItemList(ContentParseContext& context, ParameterDescriptor& descriptor,
                          const xml_tools::Node* itemList);
}
