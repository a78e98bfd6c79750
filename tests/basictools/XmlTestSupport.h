#pragma once

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "basictools/xml_printer.h"
#include "basictools/xml_tools.h"
#include "common/FileBytes.h"

namespace SolvaneTest
{
// The message of a CException without the "(file:line)" the throw appends.
inline std::string MessageOf(const std::exception& error)
{
    const std::string text = error.what();
    const std::size_t open = text.rfind('(');
    const std::size_t colon = text.rfind(':');
    const bool positioned = !text.empty() && text.back() == ')' && open != std::string::npos &&
                            colon != std::string::npos && colon > open + 1 && colon + 2 < text.size() &&
                            text.find_first_not_of("0123456789", colon + 1) == text.size() - 1;
    return positioned ? text.substr(0, open) : "<no source position: " + text + ">";
}

inline std::string Print(const rapidxml::xml_node<char>* node, int indent = 0)
{
    std::ostringstream stream;
    xml_tools::PrintNode(std::ostream_iterator<char>(stream), node, indent);
    return stream.str();
}

// Documents carry a 64 KiB pool; tests keep them on the heap.
inline std::unique_ptr<xml_tools::Document> NewDocument()
{
    return std::make_unique<xml_tools::Document>();
}
}
