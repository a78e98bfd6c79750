// Reads an XML file with the system's reader (line breaks dropped, entities expanded) and
// prints it with the system's printer, headed by the declaration a save writes. Shows what
// survives a load and save of the file.

#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include "basictools/xml_printer.h"
#include "basictools/xml_tools.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    {
        std::cerr << "usage: xml-print FILE\n"
                     "Reads FILE as the system reads its XML files and prints it as a save writes it.\n";
        return 2;
    }
    const std::string path = argv[1];
    try
    {
        // A document carries a 64 KiB pool: keep it off the stack.
        auto document = std::make_unique<rapidxml::xml_document<char>>();
        std::string buffer;
        if (!xml_tools::LoadFile(path, *document, buffer))
        {
            std::cerr << "xml-print: cannot read " << path << " (missing or empty)\n";
            return 1;
        }
        document->prepend_node(xml_tools::CreateDeclaration(*document));
        xml_tools::PrintNode(std::ostream_iterator<char>(std::cout), document.get(), 0);
        std::cout.flush();
        return std::cout.good() ? 0 : 1;
    }
    catch (const std::exception& error)
    {
        std::cout.flush();
        std::cerr << "xml-print: " << error.what() << "\n";
        return 1;
    }
}
