#pragma once

#include "basictools/xml_tools.h"

#include <string>
#include <vector>

namespace Velmora::WrapperLib
{
class InstrumentParamDesc;

// Reads every "mapping-table" child of node into a named table law of the description. Errors
// throw; the tables read before a failing one stay.
void ReadMappingTables(const xml_tools::Node* node, InstrumentParamDesc& description);

// The points of a "values" text: numbers separated by any mix of ',', ' ', tab and 'f'.
std::vector<float> ParseMappingTableValues(const std::string& tableName, const std::string& values);
}
