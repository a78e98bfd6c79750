#include "wrapperlib/src/VelmoraProcessor/MappingTableReader.h"

#include "basictools/ThrowLogged.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/VelmoraProcessor/CLocaleNumbers.h"

#include <cmath>
#include <memory>

namespace Velmora::WrapperLib
{
namespace
{
bool IsSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == 'f';
}
}

std::vector<float> ParseMappingTableValues(const std::string& tableName, const std::string& values)
{
    std::vector<float> points;
    const char* const text = values.c_str();
    std::size_t at = 0;
    while (at < values.size())
    {
        if (IsSeparator(text[at]))
        {
            ++at;
            continue;
        }
        char* end = nullptr;
        const float value = StrToFloatC(text + at, &end);
        if (end == text + at)
            VELMORA_THROW_LOGGED("description", "mapping-table '" + tableName +
                                                    "': Can't convert value to float: " + values.substr(at));
        if (!std::isfinite(value))
            VELMORA_THROW_LOGGED("description", "mapping-table '" + tableName + "': " +
                                                    std::string(text + at, static_cast<std::size_t>(end - (text + at))) +
                                                    " is not a finite number");
        points.push_back(value);
        at = static_cast<std::size_t>(end - text);
    }
    return points;
}

void ReadMappingTables(const xml_tools::Node* node, InstrumentParamDesc& description)
{
    for (const xml_tools::Node* child = node->first_node("mapping-table"); child;
         child = child->next_sibling("mapping-table"))
    {
        const std::string name = xml_tools::GetRequiredAttribute(child, "name");
        const std::string values = xml_tools::GetRequiredAttribute(child, "values");
        // The law refuses an empty or not strictly increasing table with std::invalid_argument.
        auto law = std::make_unique<MappingTools::TablePotardMapping>(ParseMappingTableValues(name, values));
        if (!description.AddCustomMapping(name, std::move(law)))
            VELMORA_THROW_LOGGED("description", "Custom mapping '" + name + "' already defined");
    }
}
}
