#pragma once

#include <iterator>
#include <ostream>

#include <rapidxml.hpp>

namespace xml_tools
{
using PrintOutput = std::ostream_iterator<char>;

// Writes node and its subtree as tab-indented XML, values escaped and non-ASCII characters
// written as character references, so the output is plain ASCII outside names and verbatim
// contents. Invalid UTF-8 in a value throws utf8::exception; what came before stays written.
PrintOutput PrintNode(PrintOutput out, const rapidxml::xml_node<char>* node, int indent);
}
