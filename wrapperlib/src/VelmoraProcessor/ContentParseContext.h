#pragma once

#include "basictools/XMLReadContext.h"
#include "basictools/xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora::WrapperLib
{
class ContentLoader;
class InstrumentParamDesc;
class ParamItemList;

// A file included by the description, parsed once per read.
struct IncludedFile
{
    std::string mText; // the parsed nodes point into it: never moved once parsed
    std::unique_ptr<xml_tools::Document> mDocument;
    xml_tools::Node* mRoot = nullptr;
};

// What every reader of the instrument description shares during one read. The numeric and
// text constants come from the XML read context, so the XML tools' 0/1 readers can use them.
struct ContentParseContext : XMLReadContext
{
    // Named and generated item lists; the lists belong to the description.
    std::unordered_map<std::string, ParamItemList*> mItemLists;
    // Included files by canonical path, parsed once per read and dropped when it ends.
    std::map<std::string, IncludedFile> mIncludedFiles;
    // The file whose elements are being read; included files are found beside it.
    std::string mCurrentFilePath;
    // Canonical paths of the included files being read, outermost first: a file that is
    // already on this stack would include itself.
    std::vector<std::string> mIncludeStack;
    InstrumentParamDesc* mDescription = nullptr;
    ContentLoader* mLoader = nullptr;
};
}
