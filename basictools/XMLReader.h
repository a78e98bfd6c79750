#pragma once

#include <memory>
#include <string>

#include <rapidxml.hpp>

#include "basictools/XMLDocument.h"

namespace Velmora
{
// Loads an XML file of the system and finds its "rootnode" element. A missing file or one
// without "rootnode" is logged and leaves the reader not loaded; a parse error throws.
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;
    virtual ~XMLReader();

    // Parses the file into a new document that replaces document's old one. False, leaving
    // document unchanged, when the file cannot be opened or holds no text.
    static bool ParseFile(const std::string& path, std::unique_ptr<XMLDocument>& document);

    bool IsLoaded() const { return mLoaded; }
    rapidxml::xml_node<char>* GetRootNode() const { return mRootNode; }

private:
    bool mLoaded = false;
    std::unique_ptr<rapidxml::xml_document<char>> mDocument;
    std::string mText;
    rapidxml::xml_node<char>* mRootNode = nullptr;
};
}
