/*
 * Loads XML in two ways: the constructor logs a missing file or root and leaves mLoaded false,
 * while ParseFile reports these failures by its result alone.
 */
#include "basictools/XMLReader.h"

#include <fstream>

#include "basictools/CLog.h"
#include "basictools/xml_tools.h"

namespace Velmora
{
XMLReader::XMLReader(const std::string& path)
{
    if (!std::ifstream(path).is_open())
    {
        VELMORA_LOG("gui", CLog::kError, " File not found : ", path);
        return;
    }
    mDocument = std::make_unique<rapidxml::xml_document<char>>();
    mRootNode = xml_tools::GetRootNode(path, *mDocument, mText);
    mLoaded = mRootNode != nullptr;
    if (!mLoaded)
        VELMORA_LOG("gui", CLog::kError, " Error on opening XML file : ", path);
}

XMLReader::~XMLReader() = default;

bool XMLReader::ParseFile(const std::string& path, std::unique_ptr<XMLDocument>& document)
{
    std::string text;
    if (!xml_tools::ReadFileJoiningLines(path, text) || text.empty())
        return false;
    // The new document is complete before it is assigned, so a parse error that throws leaves the
    // old one in place.
    document = std::make_unique<XMLDocument>(std::move(text));
    return true;
}
}
