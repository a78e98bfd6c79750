/*
 * Takes over the text, parses it in place and remembers the first node.
 */
#include "basictools/XMLDocument.h"

#include "basictools/xml_tools.h"

XMLDocument::XMLDocument(std::string text)
    : mText(std::move(text))
{
    xml_tools::ParseBuffer(mDocument, mText, "<string>");
    mRootNode = mDocument.first_node();
}
