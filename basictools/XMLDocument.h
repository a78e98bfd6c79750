#pragma once

#include <string>

#include <rapidxml.hpp>

// A parsed document together with the text it was parsed from: RapidXML parses in place, so
// the nodes point into mText and the two must live and die together.
class XMLDocument
{
public:
    // Parses text (taking it); a parse error throws CException naming the file "<string>".
    explicit XMLDocument(std::string text);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    rapidxml::xml_document<char>& GetDocument() { return mDocument; }
    // The first top-level node, or null.
    rapidxml::xml_node<char>* GetRootNode() const { return mRootNode; }

private:
    rapidxml::xml_document<char> mDocument;
    std::string mText;
    rapidxml::xml_node<char>* mRootNode = nullptr;
};
