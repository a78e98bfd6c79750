#pragma once

#include "basictools/CException.h"

#include <string>
#include <string_view>

#include <rapidxml.hpp>

namespace Velmora::VeziVarozedOra
{
// The attribute on node, else on styleNode (when given): an element's own attribute wins over
// its style's. A null node throws.
inline const rapidxml::xml_attribute<char>* FindAttribute(std::string_view name, const rapidxml::xml_node<char>* node,
                                                          const rapidxml::xml_node<char>* styleNode)
{
    if (node == nullptr)
        VELMORA_THROW("Node null when accessing to attribute " + std::string(name));
    if (const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name.data(), name.size()))
        return attribute;
    if (styleNode != nullptr)
        return styleNode->first_attribute(name.data(), name.size());
    return nullptr;
}
}
