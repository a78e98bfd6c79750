#include "basictools/XMLDocument.h"

#include "basictools/xml_tools.h"

XMLDocument::XMLDocument(std::string text)
    : mText(std::move(text))
{
    try
    {
        mDocument.parse<rapidxml::parse_default>(mText.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        xml_tools::ThrowParseError(error, mText, "<string>");
    }
    mRootNode = mDocument.first_node();
}
