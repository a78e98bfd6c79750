// The XML reader on arbitrary text: parse errors are expected, crashes are not, and whatever
// parses is never nested deeper than the reader allows (its depth scan and the parser agree).
#include "basictools/CException.h"
#include "basictools/XMLDocument.h"
#include "basictools/xml_printer.h"
#include "basictools/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
std::size_t Depth(const rapidxml::xml_node<char>* node)
{
    std::size_t deepest = 0;
    for (const rapidxml::xml_node<char>* child = node->first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            deepest = std::max(deepest, 1 + Depth(child));
    }
    return deepest;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        XMLDocument document(std::move(text));
        if (Depth(&document.GetDocument()) > xml_tools::kMaxElementDepth)
            std::abort();
        std::ostringstream printed;
        xml_tools::PrintNode(std::ostream_iterator<char>(printed), &document.GetDocument(), 0);
    }
    catch (const Velmora::CException&)
    {
    }
    catch (const std::exception&)
    {
        // The printer refuses invalid UTF-8 with a standard exception.
    }
    return 0;
}
